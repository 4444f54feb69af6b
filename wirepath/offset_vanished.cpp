// Stretches of a taper's surface where every element between two pieces
// of one carrier vanished under the offset: a gear's tooth (or a rack's)
// narrower than twice the offset, passed over whole, between two spaces
// whose roots lie on one circle (or line).
//
// The true offset there is the miter of the tooth's two foot corners: the
// roots' offsets run on along their carrier, each up to where it meets
// the offset of the tooth's flank next to it; when these two reaches
// overlap, nothing of the tooth is left and the two pieces meet on the
// carrier. The passes left such stretches in several shapes (pieces
// running past each other on the circle and a link back, a corner arc
// about one foot with the other mitered, a sliver of a flank's offset
// inside the tooth); the stretch is rebuilt alike every time: the two
// pieces meet halfway between their own ends, and every element between
// stays a point there, partner of its drawn element.

#include <algorithm>
#include <cmath>

#include "geometry/UnitGeometry.h"
#include "geometry/intersect.h"
#include "wirepath/offset_join.h"
#include "wirepath/offset_work.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"

using namespace tolerance;

namespace {

constexpr double kLongestBridge = kPi / 2;  // the turn a bridge over a tooth may span on its circle

// Whether offset elements a and b lie on one circle, run the same way.
bool OneCircle(const x_TrailData& a, const x_TrailData& b)
{
    return a.IsArc() && b.IsArc() && (a.direction != 0) == (b.direction != 0)
           && x_Vector::Distance(a.centre, b.centre) < kSameDrawnPoint && std::fabs(a.radius - b.radius) < kSameDrawnPoint;
}

// Whether line elements a and b lie on one line, run the same way.
bool OneLine(const x_TrailData& a, const x_TrailData& b)
{
    if (!a.IsLine() || !b.IsLine())
        return false;
    const x_Vector u = a.end - a.start, v = b.end - b.start;
    const double lu = u.Length(), lv = v.Length();
    if (!(lu > 0.0) || !(lv > 0.0) || (u.x * v.x + u.y * v.y) / (lu * lv) < 1.0 - kRelativeRounding)
        return false;
    const x_Vector w = b.start - a.start;
    return std::fabs(u.x * w.y - u.y * w.x) / lu < kSameDrawnPoint;
}

// The turn from angle `from` to angle `to` in the arc's direction, in
// (-pi, pi]: negative where `to` lies behind `from`.
double TurnAlong(const x_TrailData& arc, double from, double to)
{
    double t = arc.direction != 0 ? from - to : to - from;
    t = std::remainder(t, kTwoPi);
    return t <= -kPi ? t + kTwoPi : t;
}

// A carrier (the offset element c, circle or line) with positions along it
// measured in its direction of travel: turn for a circle, length for a line.
struct Carrier {
    const x_TrailData& c;
    double Along(const x_Vector& from, const x_Vector& to) const
    {
        if (c.IsArc())
            return TurnAlong(c, (from - c.centre).Angle(), (to - c.centre).Angle());
        const x_Vector u = (c.end - c.start) / x_Vector::Distance(c.start, c.end);
        return (to.x - from.x) * u.x + (to.y - from.y) * u.y;
    }
    x_Vector At(const x_Vector& from, double along) const
    {
        if (c.IsArc())
            return c.centre + x_Vector::FromPolar(c.radius, (from - c.centre).Angle() + (c.direction != 0 ? -along : along));
        const x_Vector u = (c.end - c.start) / x_Vector::Distance(c.start, c.end);
        return from + u * along;
    }
    // The point of the carrier nearest to p.
    x_Vector Foot(const x_Vector& p) const
    {
        if (c.IsArc())
            return c.centre + x_Vector::FromPolar(c.radius, (p - c.centre).Angle());
        const x_Vector u = (c.end - c.start) / x_Vector::Distance(c.start, c.end);
        return c.start + u * ((p.x - c.start.x) * u.x + (p.y - c.start.y) * u.y);
    }
};

// The carrier of drawn element k's offset, as a line or arc element.
bool OffsetCarrier(const OffsetWork& wk, int k, x_TrailData& out)
{
    const x_TrailData& e = wk.in[k];
    const double d = wk.OffsetAt(k);
    out = e;
    if (e.IsLine()) {
        const x_Vector u = e.end - e.start;
        const double len = u.Length();
        if (!(len > 0.0))
            return false;
        const x_Vector left(-u.y / len, u.x / len);
        const x_Vector shift = left * (wk.side != 0 ? d : -d);
        out.start = e.start + shift;
        out.end = e.end + shift;
        return true;
    }
    out.radius = (e.direction != 0) == (wk.side != 0) ? e.radius + d : e.radius - d;
    return out.radius >= kNoRadius;
}

// Where the carriers of two elements cross.
x_VectorList Crossings(const x_TrailData& a, const x_TrailData& b)
{
    auto line = [](const x_TrailData& e) { return MakeLineRecord(e.start.x, e.start.y, e.end.x, e.end.y); };
    auto circle = [](const x_TrailData& e) { return MakeArcRecord(e.centre, e.radius, 0.0, kTwoPi); };
    if (a.IsArc() && b.IsArc())
        return IntersectArcArc(circle(a), circle(b));
    if (a.IsArc() || b.IsArc())
        return IntersectLineArc(circle(a.IsArc() ? a : b), line(a.IsArc() ? b : a));
    x_VectorList out;
    x_Vector at;
    if (LineLinePoint(line(a), line(b), 0, at))
        out.Add(at);
    return out;
}

// How far along the carrier from `from` (forward, or backward) it runs
// before it meets the offset of drawn element k: the reach of the miter
// of the corner there. Negative when it never does.
double MiterReach(const OffsetWork& wk, const Carrier& carrier, const x_Vector& from, int k, bool forward)
{
    x_TrailData flank;
    if (!OffsetCarrier(wk, k, flank))
        return -1.0;
    double best = -1.0;
    for (const x_Vector& p : Crossings(carrier.c, flank).points) {
        const double t = forward ? carrier.Along(from, p) : -carrier.Along(from, p);
        if (t >= -kSamePoint && (best < 0.0 || t < best))
            best = std::max(t, 0.0);
    }
    return best;
}

// The distance from p to a drawn element.
double DistanceToDrawn(const x_Vector& p, const x_TrailData& e)
{
    if (e.IsLine()) {
        const x_Vector d = e.end - e.start;
        const double len2 = d.x * d.x + d.y * d.y;
        double t = len2 > 0.0 ? ((p.x - e.start.x) * d.x + (p.y - e.start.y) * d.y) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return x_Vector::Distance(p, e.start + d * t);
    }
    const x_Vector v = p - e.centre;
    if (TurnAlong(e, e.startAngle, v.Angle()) >= 0.0 && TurnAlong(e, v.Angle(), e.endAngle) >= 0.0)
        return std::fabs(v.Length() - e.radius);
    return std::min(x_Vector::Distance(p, e.StartPoint()), x_Vector::Distance(p, e.EndPoint()));
}

// A point of an element, inside it.
x_Vector MiddleOf(const x_TrailData& e)
{
    if (e.IsLine())
        return (e.start + e.end) / 2.0;
    const double t = TurnAlong(e, e.startAngle, e.endAngle);
    return e.centre + x_Vector::FromPolar(e.radius, e.startAngle + (e.direction != 0 ? -t : t) / 2.0);
}

// Whether element k of the offset, between elements i and j, is no part
// of the true offset: a point, an element the offset inserted (a corner
// arc about a foot's vertex), a line's offset wholly beyond the line's own
// ends (a miter run on past the tooth), or a piece nearer to a drawn
// element between i and j than the offset (the tooth's other side).
bool LeftOfVanished(const OffsetWork& wk, int i, int j, int k)
{
    const x_TrailData& e = wk.w[k];
    if (!IsUsable(e) || e.tag == 100)
        return true;
    const x_TrailData& drawn = wk.in[k];
    if (e.IsLine() && drawn.IsLine()) {
        const double length = x_Vector::Distance(drawn.start, drawn.end);
        if (length > 0.0) {
            const x_Vector u = (drawn.end - drawn.start) / length;
            const double a = (e.start.x - drawn.start.x) * u.x + (e.start.y - drawn.start.y) * u.y;
            const double b = (e.end.x - drawn.start.x) * u.x + (e.end.y - drawn.start.y) * u.y;
            if (std::max(a, b) <= 0.0 || std::min(a, b) >= length)
                return true;
        }
    }
    const int n = wk.Count();
    const x_Vector m = MiddleOf(e);
    const double due = std::fabs(wk.OffsetAt(k)) - kCutOff;
    for (int q = (i + 1) % n; q != j; q = (q + 1) % n)
        if (wk.in[q].kind <= 3 && DistanceToDrawn(m, wk.in[q]) < due)
            return true;
    return false;
}

// The piece of a's carrier after a, within kBridgeReach elements, offset by a's
// distance; -1 when none is.
int NextOnCarrier(const OffsetWork& wk, int i)
{
    const int n = wk.Count();
    const x_TrailData& a = wk.w[i];
    for (int s = 1; s <= kBridgeReach && s < n && (wk.closed || i + s < n); ++s) {
        const int k = (i + s) % n;
        const x_TrailData& b = wk.w[k];
        if (IsUsable(b) && b.tag != 100 && (OneCircle(a, b) || OneLine(a, b))
            && std::fabs(wk.OffsetAt(i) - wk.OffsetAt(k)) <= kSameDistance)
            return k;
    }
    return -1;
}

// The bridge from piece i to piece j of one carrier: the point p halfway
// between the offsets of drawn i's end and drawn j's start, when the
// miters of the corners after i and before j both reach it.
bool BridgePoint(const OffsetWork& wk, int i, int j, x_Vector& p)
{
    const int n = wk.Count();
    int after = (i + 1) % n, before = (j - 1 + n) % n;
    while (after != j && IsDegenerate(wk.in[after]))
        after = (after + 1) % n;
    while (before != i && IsDegenerate(wk.in[before]))
        before = (before - 1 + n) % n;
    if (after == j || before == i)
        return false;
    const Carrier carrier{wk.w[i]};
    const x_Vector end = carrier.Foot(wk.in[i].EndPoint()), start = carrier.Foot(wk.in[j].StartPoint());
    const double span = carrier.Along(end, start);
    if (!(span >= 0.0) || (wk.w[i].IsArc() && !(span < kLongestBridge)))
        return false;
    const double reachAfter = MiterReach(wk, carrier, end, after, true);
    const double reachBefore = MiterReach(wk, carrier, start, before, false);
    if (reachAfter < 0.0 || reachBefore < 0.0 || reachAfter < span / 2.0 - kSamePoint || reachBefore < span / 2.0 - kSamePoint)
        return false;
    p = carrier.At(end, span / 2.0);
    p.valid = 1;
    return true;
}

// Moves a's end and b's start onto p. False, with nothing changed, when
// either would turn over.
bool MeetAt(x_TrailData& a, x_TrailData& b, const x_Vector& p)
{
    const Carrier ca{a}, cb{b};
    if (!(ca.Along(a.StartPoint(), p) > kSamePoint) || !(cb.Along(p, b.EndPoint()) > kSamePoint))
        return false;
    if (a.IsLine()) {
        a.end = p;
        b.start = p;
        return true;
    }
    x_TrailData ea = a, eb = b;
    if (!SetArcAngleToPoint(ea, 1, p) || !SetArcAngleToPoint(eb, 0, p))
        return false;
    a = ea;
    b = eb;
    return true;
}

} // namespace

void BridgeVanishedStretches(OffsetWork& wk)
{
    const int n = wk.Count();
    if (n < 3)
        return;
    const int last = wk.closed ? n : n - 1;
    for (int i = 0; i < last; ++i) {
        if (!IsUsable(wk.w[i]) || wk.w[i].tag == 100)
            continue;
        const int j = NextOnCarrier(wk, i);
        if (j < 0 || j == (i + 1) % n)
            continue;
        bool vanished = true;
        for (int k = (i + 1) % n; k != j && vanished; k = (k + 1) % n)
            vanished = LeftOfVanished(wk, i, j, k);
        x_Vector p;
        if (!vanished || !BridgePoint(wk, i, j, p) || !MeetAt(wk.w[i], wk.w[j], p))
            continue;
        CollapseBetween(wk, i, j, p);
    }
}
