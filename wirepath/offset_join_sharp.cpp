// Joining the ends of offset elements at a junction: the small steps every
// junction pass takes, sharp joints on both elements, and small steps
// closed where the carriers meet.

#include <algorithm>
#include <cmath>

#include "geometry/intersect.h"
#include "wirepath/offset_join.h"
#include "wirepath/offset_junctions_internal.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"

using namespace tolerance;

namespace {

// Ends that agree (0.001 in x and y) lie up to 0.0014 apart; their
// carriers' meeting, when it is the joint, lies about as near (kSharpReach)
// where they cross square, farther at a shallower angle (see JoinSharp).
constexpr double kShallowestCrossing = 0.25;    // sin: the reach grows to 0.008 at most

// Axis boxes grown by what the exact hit tests forgive: a line passes
// points whose distance sum exceeds its length by less than 0.001.
struct Box {
    double x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

Box TolerantBox(const x_TrailData& e)
{
    x_Vector a = e.StartPoint(), b = e.EndPoint();
    double grow = 2.0 * kJoinRule;
    if (e.IsLine()) {
        grow += std::sqrt(kJoinRule / 2.0 * x_Vector::Distance(a, b));
    } else {
        // The whole circle: cheaper than the arc's box and never too small.
        a = e.centre - x_Vector(e.radius, e.radius);
        b = e.centre + x_Vector(e.radius, e.radius);
    }
    return {std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow, std::max(a.x, b.x) + grow,
            std::max(a.y, b.y) + grow};
}

// The carrier of a line element.
x_LineData LineOfElement(const x_TrailData& e)
{
    x_LineData l;
    l.p1 = e.start;
    l.p2 = e.end;
    return l;
}

// The unit direction of travel through a point of an element's carrier.
x_Vector TravelAt(const x_TrailData& e, const x_Vector& p)
{
    if (e.IsLine()) {
        const x_Vector d = e.end - e.start;
        const double len = d.Length();
        return len > 0.0 ? d / len : x_Vector(0.0, 0.0);
    }
    const x_Vector r = p - e.centre;
    const double len = r.Length();
    if (!(len > 0.0))
        return x_Vector(0.0, 0.0);
    return e.direction != 0 ? x_Vector(r.y, -r.x) / len : x_Vector(-r.y, r.x) / len;
}

} // namespace

namespace junctions {

// Join on copies; written back only on success.
int TryJoin(OffsetWork& wk, int i, int j, x_Vector& p, std::uint8_t flag)
{
    x_TrailData a = wk.w[i], b = wk.w[j];
    const int r = JoinOffsetElements(a, b, p, flag);
    if (r == kJoined) {
        wk.w[i] = a;
        wk.w[j] = b;
    }
    return r;
}

int FirstUsable(const OffsetWork& wk, int from, int to)
{
    for (int k = from; k <= to; ++k)
        if (IsUsable(wk.w[k]))
            return k;
    return -1;
}

int LastUsable(const OffsetWork& wk, int from, int downTo)
{
    for (int k = from; k >= downTo; --k)
        if (IsUsable(wk.w[k]))
            return k;
    return -1;
}

// Joins on both elements need the two to come near each other.
bool MayMeet(const OffsetWork& wk, int i, int j)
{
    return TolerantBox(wk.w[i]).Overlaps(TolerantBox(wk.w[j]));
}

// Moves an element's start (or end) onto p; an arc by its angle.
void MoveStart(x_TrailData& e, const x_Vector& p)
{
    if (e.IsLine())
        e.start = p;
    else
        e.startAngle = (p - e.centre).Angle();
}

void MoveEnd(x_TrailData& e, const x_Vector& p)
{
    if (e.IsLine())
        e.end = p;
    else
        e.endAngle = (p - e.centre).Angle();
}

// Where the carriers of two elements meet nearest to p.
bool CarrierMeeting(const x_TrailData& a, const x_TrailData& b, const x_Vector& p, x_Vector& at)
{
    // Two lines meet once at most; asked at nearly every joint, so no list.
    if (a.IsLine() && b.IsLine())
        return LineLinePoint(LineOfElement(a), LineOfElement(b), 0, at);
    x_VectorList hits;
    if (a.IsArc() && b.IsArc())
        hits = IntersectArcArc(ArcOf(a), ArcOf(b));
    else
        hits = IntersectLineArc(ArcOf(a.IsArc() ? a : b), LineOfElement(a.IsLine() ? a : b));
    bool found = false;
    for (const x_Vector& h : hits.points) {
        if (!found || x_Vector::Distance(h, p) < x_Vector::Distance(at, p))
            at = h;
        found = true;
    }
    return found;
}

// A joint on both elements (flag 1). Taken where the ends agreed within
// 0.001, it moves to where the two carriers meet when that is near: the
// later element's start stood there instead, up to 0.0014 off the earlier
// one's line, and a loop cut there left the path 0.0011 mm from its offset.
// Carriers crossing at an angle a meet up to 0.0014 / sin a from such ends
// (the two flanks' offsets in a gear's notch, 30 degrees apart: 0.0024).
bool JoinSharp(OffsetWork& wk, int a, int b, x_Vector& p)
{
    const x_TrailData ea = wk.w[a], eb = wk.w[b];
    if (TryJoin(wk, a, b, p, 1) != kJoined)
        return false;
    x_Vector at;
    if (!CarrierMeeting(ea, eb, p, at) || at == p)
        return true;
    const x_Vector u = TravelAt(ea, at), v = TravelAt(eb, at);
    const double crossing = std::max(std::fabs(u.x * v.y - u.y * v.x), kShallowestCrossing);
    if (x_Vector::Distance(at, p) >= kSharpReach / crossing)
        return true;
    at.valid = 1;
    MoveEnd(wk.w[a], at);
    MoveStart(wk.w[b], at);
    p = at;
    return true;
}

// Whether the carriers' meeting at lies within the reach of a sharp joint
// of both ends (see JoinSharp).
bool WithinSharpReach(const x_TrailData& a, const x_TrailData& b, const x_Vector& at, const x_Vector& ea,
                      const x_Vector& sb)
{
    const x_Vector u = TravelAt(a, at), v = TravelAt(b, at);
    const double reach = kSharpReach / std::max(std::fabs(u.x * v.y - u.y * v.x), kShallowestCrossing);
    return x_Vector::Distance(at, ea) < reach && x_Vector::Distance(at, sb) < reach;
}

// Whether moving a line's end (or start) onto p turns it round.
bool TurnsRound(const x_TrailData& e, const x_Vector& p, bool end)
{
    if (!e.IsLine())
        return false;
    const x_Vector d = e.end - e.start, kept = end ? p - e.start : e.end - p;
    return d.x * kept.x + d.y * kept.y < 0.0;
}

// Ends that agree within 0.001 but not exactly are joined where the two
// carriers meet (a miter exact to the last digit) when that point lies
// within 0.001 of both ends, or within the reach of a sharp joint of both
// when neither line turns round, else at the start of the later element.
// Left apart, they would leave a step of up to 0.0007 mm in the contour;
// and at a corner of 30 degrees offset by under 0.001 the later start
// stands up to 0.0019 off the joint.
// Where the point would turn a line round, nothing is moved unless forced,
// and the side that would turn is returned (1 the first, 2 the second);
// else 0.
int CloseSmallStep(OffsetWork& wk, int i, int j, bool force)
{
    x_TrailData& a = wk.w[i];
    x_TrailData& b = wk.w[j];
    const x_Vector ea = a.EndPoint(), sb = b.StartPoint();
    // Ends a rounding apart (tangent neighbours) stay as they are.
    if (x_Vector::Distance(ea, sb) < kSamePoint)
        return 0;
    x_Vector p = sb, at;
    if (CarrierMeeting(a, b, (ea + sb) / 2.0, at)) {
        if (Meets(at, ea) && Meets(at, sb))
            p = at;
        else if (WithinSharpReach(a, b, at, ea, sb) && !TurnsRound(a, at, true) && !TurnsRound(b, at, false))
            p = at;
    }
    const int turned = TurnsRound(a, p, true) ? 1 : TurnsRound(b, p, false) ? 2 : 0;
    if (turned != 0 && !force)
        return turned;
    p.valid = 1;
    MoveEnd(a, p);
    MoveStart(b, p);
    return 0;
}

} // namespace junctions
