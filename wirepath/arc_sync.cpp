#include "wirepath/arc_sync.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/curve_helpers.h"
#include "platform/core/CompactVector.h"
#include "wirepath/faces_pair_geometry.h"
#include "wirepath/faces_tangent.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace {

constexpr double kSameAngle = 1e-12;        // rad: ends this close need no fan

// An angle brought into (-pi, pi].
double Wrapped(double a)
{
    a = std::fmod(a, kTwoPi);
    if (a > kPi)
        a -= kTwoPi;
    else if (a <= -kPi)
        a += kTwoPi;
    return a;
}

double Normal(double a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

// The part of arc e from `from` to `to`, turns counted from angle `base`
// the way e runs.
x_TrailData Part(const x_TrailData& e, double base, double from, double to)
{
    const double k = e.direction != 0 ? -1.0 : 1.0;
    x_TrailData out = e;
    out.startAngle = Normal(base + k * from);
    out.endAngle = Normal(base + k * to);
    return out;
}

x_Vector PointAt(const x_TrailData& e, double base, double turn)
{
    const double a = base + (e.direction != 0 ? -turn : turn);
    return e.centre + x_Vector(std::cos(a), std::sin(a)) * e.radius;
}

x_TrailData Standing(const x_TrailData& like, const x_Vector& at)
{
    x_TrailData e = like;
    e.role = like.role;
    e.kind = 1;
    e.tag = 100;
    e.start = e.end = at;
    return e;
}

// Part() where the two may turn by less than an arc can: ends at one
// angle read as a whole circle, so a line joins them.
x_TrailData Fan(const x_TrailData& e, double base, double from, double to)
{
    if (std::fabs(to - from) > kAngleSlack)
        return Part(e, base, from, to);
    x_TrailData line = Standing(e, PointAt(e, base, from));
    line.end = PointAt(e, base, to);
    return line;
}

struct Out {
    CompactVector<x_TrailData> lower, upper;
    void Add(const x_TrailData& l, const x_TrailData& u)
    {
        lower.push_back(l);
        upper.push_back(u);
    }
};

// Lower arc l and upper arc u about one centre, split where their angles
// differ; false (nothing added) where they span no angles in common.
bool Split(const x_TrailData& l, const x_TrailData& u, Out& out)
{
    const double k = l.direction != 0 ? -1.0 : 1.0;
    const double base = l.startAngle;
    const double sweep = SweepAngleAbs(l.direction, l.startAngle, l.endAngle);
    const double d0 = Wrapped(k * (u.startAngle - l.startAngle));
    const double d1 = Wrapped(k * (u.endAngle - l.endAngle));
    if (std::fabs(d0) <= kSameAngle && std::fabs(d1) <= kSameAngle)
        return false;
    const double from = std::max(0.0, d0), to = std::min(sweep, sweep + d1);
    if (!(to - from > kAngleSlack))
        return false;
    if (d0 < -kSameAngle)
        out.Add(Standing(l, l.StartPoint()), Fan(u, base, d0, 0.0));
    else if (d0 > kSameAngle)
        out.Add(Fan(l, base, 0.0, d0), Standing(u, PointAt(u, base, d0)));
    out.Add(Part(l, base, from, to), Part(u, base, from, to));
    if (d1 > kSameAngle)
        out.Add(Standing(l, l.EndPoint()), Fan(u, base, sweep, sweep + d1));
    else if (d1 < -kSameAngle)
        out.Add(Fan(l, base, sweep + d1, sweep), Standing(u, PointAt(u, base, sweep + d1)));
    return true;
}

} // namespace

bool Concentric(const x_TrailData& a, const x_TrailData& b)
{
    return a.IsArc() && b.IsArc() && (a.direction != 0) == (b.direction != 0)
           && std::fabs(a.centre.x - b.centre.x) <= kSamePoint && std::fabs(a.centre.y - b.centre.y) <= kSamePoint
           && a.radius > kNoRadius && b.radius > kNoRadius;
}

void SplitTwistedArcs(x_TrailDataArray& lower, x_TrailDataArray& upper)
{
    const int n = lower.GetSize();
    if (upper.GetSize() != n)
        return;
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        any = Concentric(lower[i], upper[i]);
    if (!any)
        return;
    Out out;
    out.lower.reserve(static_cast<size_t>(n) + 8);
    out.upper.reserve(static_cast<size_t>(n) + 8);
    for (int i = 0; i < n; ++i)
        if (!Concentric(lower[i], upper[i]) || !Split(lower[i], upper[i], out))
            out.Add(lower[i], upper[i]);
    lower.SwapStorage(out.lower);
    upper.SwapStorage(out.upper);
}

namespace {

constexpr double kTinyLead = 1e-9;          // rad: corners this near one angle run together
constexpr double kMostLead = kPi / 4;       // farther apart, the corners are left as they are

double AngleAbout(const x_TrailData& arc, const x_Vector& p)
{
    return x_Vector::AngleTo(arc.centre, p);
}

// How far p lies on the wire's side of element e's carrier (the wire on
// side `side` of e: 0 right, 1 left).
double WireSideOf(const x_TrailData& e, const x_Vector& p, int side)
{
    if (e.IsArc()) {
        // Left of a counter-clockwise arc is its centre.
        const double outside = x_Vector::Distance(p, e.centre) - e.radius;
        return (side == 1) == (e.direction != 0) ? outside : -outside;
    }
    const x_Vector d = e.end - e.start;
    const double length = x_Vector::Distance(e.start, e.end);
    const double left = (d.x * (p.y - e.start.y) - d.y * (p.x - e.start.x)) / length;
    return side == 1 ? left : -left;
}

// Lines or arcs (lower, upper) then concentric arcs whose part lies inside
// their circle, the lower arc starting first: the upper's loop.
bool SameStart(const x_TrailData& ll, const x_TrailData& ul, const x_TrailData& la, const x_TrailData& ua, int side,
               Out& out)
{
    const bool ccw = la.direction == 0;
    // The part inside the circle, shrinking on the way up (its corner then
    // moves along the arc; where it grows the corner is a cone about the
    // vertex, and the arcs' fan keeps its due).
    if (ccw != (side == 0) || !(ua.radius < la.radius))
        return false;
    const x_Vector i0 = ll.EndPoint(), i1 = ul.EndPoint();
    if (x_Vector::Distance(i0, la.StartPoint()) > kOnCarrier || x_Vector::Distance(i1, ua.StartPoint()) > kOnCarrier
        || !(x_Vector::Distance(ul.StartPoint(), i1) > 0.0))
        return false;
    const double k = ccw ? 1.0 : -1.0;
    const double lead = Wrapped(k * (AngleAbout(ua, i1) - AngleAbout(la, i0)));
    if (!(lead > kTinyLead) || lead >= kMostLead)
        return false;
    const double upperSweep = SweepAngleAbs(ua.direction, ua.startAngle, ua.endAngle);
    const x_TrailData arc = Part(ua, ua.startAngle, -lead, upperSweep);
    // The loop keeps to the wire's side of the upper face before (the
    // upper arc crosses it at the corner and runs back on that side).
    const x_Vector back = arc.StartPoint(), middle = PointAt(ua, ua.startAngle, -lead / 2.0);
    if (WireSideOf(ul, back, side) < 0.0 || WireSideOf(ul, middle, side) < 0.0)
        return false;
    x_TrailData loop = Standing(ul, i1);
    loop.end = back;
    out.Add(ll, ul);
    out.Add(Standing(ll, i0), loop);
    out.Add(la, arc);
    return true;
}

bool Cutting(const x_TrailData& e)
{
    return e.role == 0;
}

// Whether a pair is a face's: two lines, or arcs about one centre.
bool FacePair(const x_TrailData& lower, const x_TrailData& upper)
{
    return (lower.IsLine() && upper.IsLine()) || Concentric(lower, upper);
}

bool FacePair(const x_TrailDataArray& lower, const x_TrailDataArray& upper, int i)
{
    return FacePair(lower[i], upper[i]);
}

// Whether pairs i (a face's) and j (concentric arcs) may meet at such a
// corner.
bool LineThenArc(const x_TrailDataArray& lower, const x_TrailDataArray& upper, int i, int j)
{
    return Cutting(lower[i]) && Cutting(lower[j]) && Cutting(upper[i]) && Cutting(upper[j])
           && FacePair(lower, upper, i) && Concentric(lower[j], upper[j]);
}

void SameStartForward(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, bool closed)
{
    const int n = lower.GetSize();
    Out out;
    bool any = false;
    // A closed contour's last element meets its first: that corner's pairs
    // go before the first (after the lead-in, which ends at both corners).
    int first = 0, last = n - 1;
    while (first < n && !Cutting(lower[first]))
        ++first;
    while (last > first && !Cutting(lower[last]))
        --last;
    Out wrap;
    const bool wrapped = closed && last > first && LineThenArc(lower, upper, last, first)
                         && SameStart(lower[last], upper[last], lower[first], upper[first], side, wrap);
    for (int i = 0; i < n; ++i) {
        if (wrapped && i == first) {
            out.Add(wrap.lower[1], wrap.upper[1]);
            out.Add(wrap.lower[2], wrap.upper[2]);
            continue;
        }
        if (i + 1 < n && LineThenArc(lower, upper, i, i + 1)
            && SameStart(lower[i], upper[i], lower[i + 1], upper[i + 1], side, out)) {
            any = true;
            ++i;
            continue;
        }
        out.Add(lower[i], upper[i]);
    }
    if (!any && !wrapped)
        return;
    lower.SwapStorage(out.lower);
    upper.SwapStorage(out.upper);
}

// In place, elements other than lines and arcs kept as they are (Reverse
// would clear them, and the lists are turned back after).
void Reversed(x_TrailDataArray& list)
{
    const int n = list.GetSize();
    for (int i = 0; i < n / 2; ++i)
        std::swap(list[i], list[n - 1 - i]);
    for (int i = 0; i < n; ++i)
        if (list[i].IsLine() || list[i].IsArc())
            list[i].Reverse();
}

} // namespace

void SameStartArcs(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, bool closed)
{
    const int n = lower.GetSize();
    if (upper.GetSize() != n || n == 0)
        return;
    // Most lists have no corner of a line and arcs about one centre whose
    // lower and upper lie at other angles (a tangent arc's lie at one).
    auto apart = [](const x_TrailData& arc, const x_Vector& a, const x_Vector& b) {
        return std::fabs(Wrapped(AngleAbout(arc, a) - AngleAbout(arc, b))) > kTinyLead;
    };
    bool any = false;
    for (int i = 0; i + 1 < n + (closed ? 1 : 0) && !any; ++i) {
        const int j = (i + 1) % n;
        if (FacePair(lower, upper, i) && Concentric(lower[j], upper[j]))
            any = apart(lower[j], lower[j].StartPoint(), upper[j].StartPoint());
        if (!any && FacePair(lower, upper, j) && Concentric(lower[i], upper[i]))
            any = apart(lower[i], lower[i].EndPoint(), upper[i].EndPoint());
    }
    if (!any)
        return;
    SameStartForward(lower, upper, side, closed);
    // Arc-then-line corners are line-then-arc ones run backwards, the wire
    // on the other side.
    Reversed(lower);
    Reversed(upper);
    SameStartForward(lower, upper, 1 - side, closed);
    Reversed(lower);
    Reversed(upper);
}

namespace {

// A corner's chord that comes no farther into the arc's cone than this
// (mm) is left: within the allowance the path check gives a uniform taper.
constexpr double kChordAllowance = 0.005;

// Whether the contour turns towards the wire (side 0 right, 1 left) where
// e ends and f starts: their offsets cross there.
bool TurnsToWire(const x_TrailData& e, const x_TrailData& f, int side)
{
    const double turn = pairing::Cross(pairing::TangentAt(e, true), pairing::TangentAt(f, false));
    return side == 1 ? turn > kKeptDirection : turn < -kKeptDirection;
}

// Whether a pair is an arc about one centre whose part lies inside it.
bool HoldsPart(const x_TrailData& lower, const x_TrailData& upper, int side)
{
    return Concentric(lower, upper) && pairing::ArcOutside(upper, side);
}

// Whether pair a or pair b, not both, is such an arc (most corners have
// none).
bool OneArcHoldsPart(const x_TrailData& la, const x_TrailData& ua, const x_TrailData& lb, const x_TrailData& ub,
                     int side)
{
    return HoldsPart(la, ua, side) != HoldsPart(lb, ub, side);
}

// Pair a's and pair b's corner on both surfaces through the tangent planes
// of the arc whose part lies inside it: a's and b's elements changed and
// the pairs between in `out`; false, nothing changed.
bool TangentCorner(x_TrailData& la, x_TrailData& ua, x_TrailData& lb, x_TrailData& ub, int side,
                   pairing::Bridge& out)
{
    const bool aOutside = HoldsPart(la, ua, side);
    const bool bOutside = HoldsPart(lb, ub, side);
    if (aOutside == bOutside || !Cutting(la) || !Cutting(ua) || !Cutting(lb) || !Cutting(ub) || Concentric(la, lb)
        || x_Vector::Distance(la.EndPoint(), lb.StartPoint()) > kOnCarrier
        || x_Vector::Distance(ua.EndPoint(), ub.StartPoint()) > kOnCarrier || !TurnsToWire(la, lb, side))
        return false;
    // Each surface keeps to its offset: the elements at the corner are only
    // cut short, never run on past it (and back over themselves).
    auto kept = [](const x_TrailData& was, const x_Vector& p) {
        return x_Vector::Distance(p, was.StartPoint()) <= kOnCarrier
               || x_Vector::Distance(p, was.EndPoint()) <= kOnCarrier || pairing::OnElement(was, p);
    };
    auto within = [&](const x_TrailData& a0, const x_TrailData& b0, const x_TrailData& a, const x_TrailData& b) {
        return kept(a0, a.EndPoint()) && kept(b0, b.StartPoint());
    };
    // A chord that keeps within the taper's allowance of the arc's cone is
    // left as it is.
    const x_TrailData& cone = bOutside ? lb : la;
    const double topRadius = bOutside ? ub.radius : ua.radius;
    double cut = 0.0;
    for (const double h : {0.25, 0.5, 0.75}) {
        const x_Vector at = la.EndPoint() * (1.0 - h) + ua.EndPoint() * h;
        cut = std::max(cut, cone.radius + (topRadius - cone.radius) * h - x_Vector::Distance(at, cone.centre));
    }
    // (Where the wire runs outside both arcs, keeping off both cones takes
    // a surface out past its corner and back: such corners are left.)
    if (!(cut > kChordAllowance))
        return false;
    x_TrailData a = la, u = ua, b = lb, v = ub;
    pairing::Bridge bridge;
    if (bOutside) {
        if (!FacePair(la, ua) || !pairing::TangentTransition(a, u, b, v, false, bridge))
            return false;
    } else {
        if (!FacePair(lb, ub))
            return false;
        // The arc before the face: the same run backwards.
        x_TrailData ra = pairing::Reversed(lb), ru = pairing::Reversed(ub), rb = pairing::Reversed(la),
                    rv = pairing::Reversed(ua);
        pairing::Bridge back;
        if (!pairing::TangentTransition(ra, ru, rb, rv, false, back))
            return false;
        a = pairing::Reversed(rb), u = pairing::Reversed(rv), b = pairing::Reversed(ra), v = pairing::Reversed(ru);
        bridge.AddReversed(back);
    }
    if (!within(la, lb, a, b) || !within(ua, ub, u, v))
        return false;
    la = a, ua = u, lb = b, ub = v;
    out = bridge;
    return true;
}

} // namespace

void CornersThroughTangentPlanes(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, bool closed)
{
    const int n = lower.GetSize();
    if (upper.GetSize() != n || n == 0)
        return;
    // Most lists have no such corner: none is copied then.
    std::vector<pairing::Bridge> after;
    std::vector<x_TrailData> low, up;
    auto copy = [&] {
        if (!after.empty())
            return;
        low.assign(lower.GetData(), lower.GetData() + n);
        up.assign(upper.GetData(), upper.GetData() + n);
        after.resize(static_cast<size_t>(n));
    };
    // Element i as it stands: changed by a corner before, once copied.
    auto lowAt = [&](int i) -> const x_TrailData& { return after.empty() ? lower[i] : low[static_cast<size_t>(i)]; };
    auto upAt = [&](int i) -> const x_TrailData& { return after.empty() ? upper[i] : up[static_cast<size_t>(i)]; };
    for (int i = 0; i + 1 < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!OneArcHoldsPart(lowAt(i), upAt(i), lowAt(i + 1), upAt(i + 1), side))
            continue;
        x_TrailData la = lowAt(i), ua = upAt(i), lb = lowAt(i + 1), ub = upAt(i + 1);
        pairing::Bridge bridge;
        if (!TangentCorner(la, ua, lb, ub, side, bridge))
            continue;
        copy();
        low[k] = la, up[k] = ua, low[k + 1] = lb, up[k + 1] = ub;
        after[k] = bridge;
    }
    // A closed contour's last element meets its first where the lead-in
    // ends: the pairs between go after the last where the first still
    // starts at the lower corner, else before the first where they start
    // there.
    pairing::Bridge before;
    const size_t last = static_cast<size_t>(n - 1);
    if (closed && n > 1 && OneArcHoldsPart(lowAt(n - 1), upAt(n - 1), lowAt(0), upAt(0), side)) {
        x_TrailData la = lowAt(n - 1), ua = upAt(n - 1), lb = lowAt(0), ub = upAt(0);
        const x_Vector corner = lb.StartPoint();
        pairing::Bridge bridge;
        if (TangentCorner(la, ua, lb, ub, side, bridge) && !bridge.lower.empty()) {
            const bool atEnd = x_Vector::Distance(lb.StartPoint(), corner) <= kOnCarrier;
            if (atEnd || x_Vector::Distance(bridge.lower.front().StartPoint(), corner) <= kOnCarrier) {
                copy();
                low[last] = la, up[last] = ua, low[0] = lb, up[0] = ub;
                (atEnd ? after[last] : before) = bridge;
            }
        }
    }
    if (after.empty())
        return;
    CompactVector<x_TrailData> outLow, outUp;
    for (size_t j = 0; j < before.lower.size(); ++j) {
        outLow.push_back(before.lower[j]);
        outUp.push_back(before.upper[j]);
    }
    pairing::EmitBridged(low, up, after, outLow, outUp);
    lower.SwapStorage(outLow);
    upper.SwapStorage(outUp);
}

namespace {

// Where the wire meets upper element `e`'s carrier on its way from centre
// c against direction n (at c - rho n): rho, or a negative value where the
// carrier is not met square there. `atEnd`: e's end side (else its start)
// against the lower element `lowerNear` beside it.
double PivotReach(const x_TrailData& e, const x_TrailData& lowerNear, bool atEnd, const x_Vector& c,
                  const x_Vector& n)
{
    if (e.IsLine()) {
        const double length = x_Vector::Distance(e.start, e.end);
        if (!(length > 0.0))
            return -1.0;
        const x_Vector t = (e.end - e.start) / length;
        const double square = t.x * n.y - t.y * n.x;
        if (std::fabs(std::fabs(square) - 1.0) > kTangentJoint)
            return -1.0;
        const x_Vector d = c - e.start;
        return (t.x * d.y - t.y * d.x) / square;
    }
    // An arc about its own centre: the wire reaches it at the lower's angle
    // there (the two arcs touch on the line through both centres).
    const x_Vector at = atEnd ? lowerNear.EndPoint() : lowerNear.StartPoint();
    const x_Vector u = x_Vector::FromPolar(e.radius, x_Vector::AngleTo(e.centre, at));
    const x_Vector p = e.centre + u;
    const double rho = -((p.x - c.x) * n.x + (p.y - c.y) * n.y);
    return x_Vector::Distance(p, c - n * rho) <= kOnCarrier ? rho : -1.0;
}

// How far face pair j's upper lies from its lower (a line's carrier, or
// an arc's radius).
double PairMove(const x_TrailData& lower, const x_TrailData& upper)
{
    if (upper.IsArc())
        return std::fabs(lower.radius - upper.radius);
    const double length = x_Vector::Distance(lower.start, lower.end);
    if (!(length > 0.0))
        return -1.0;
    const x_Vector d = lower.end - lower.start, p = upper.start - lower.start;
    return std::fabs(d.x * p.y - d.y * p.x) / length;
}

// Whether the contour turns towards the part where element e (its end,
// else its start) meets a line along t: the part's corner there.
bool PartTurns(const x_TrailData& e, const x_Vector& t, bool atEnd, int side)
{
    const x_Vector d = pairing::TangentAt(e, atEnd);
    // The turn from the element into the line, or from the line into it.
    const double turn = atEnd ? d.x * t.y - d.y * t.x : t.x * d.y - t.y * d.x;
    // The wire on the left (side 1): the part on the right, its corners
    // turning right.
    return side == 1 ? turn < 0.0 : turn > 0.0;
}

// The face pairs before and after pair i whose uppers meet at q, upper
// i's point, around a closed list; false where there are no such two.
bool PivotNeighbours(const x_TrailDataArray& lower, const x_TrailDataArray& upper, int i, int first, int last,
                     bool closed, int& prev, int& next)
{
    prev = i > first ? i - 1 : (closed ? last : -1);
    next = i < last ? i + 1 : (closed ? first : -1);
    if (prev < 0 || next < 0 || prev == next || !FacePair(lower, upper, prev) || !FacePair(lower, upper, next)
        || !Cutting(upper[prev]) || !Cutting(upper[next]))
        return false;
    const x_Vector q = upper[i].start;
    return x_Vector::Distance(upper[prev].EndPoint(), q) <= kOnCarrier
           && x_Vector::Distance(upper[next].StartPoint(), q) <= kOnCarrier;
}

// Upper i turned into `turned`, its neighbours run on to its ends past
// their meeting; false, nothing changed, where they do not lie past it.
bool RunOnTo(x_TrailDataArray& upper, int i, int prev, int next, const x_TrailData& turned)
{
    const x_Vector us = turned.StartPoint(), ue = turned.EndPoint();
    x_TrailData before = upper[prev], after = upper[next];
    if (!pairing::OffEnd(before, us, true) || !pairing::OffEnd(after, ue, false) || !pairing::MoveEnd(before, us)
        || !pairing::MoveStart(after, ue))
        return false;
    upper[prev] = before;
    upper[i] = turned;
    upper[next] = after;
    return true;
}

// Where the carriers of a and b meet nearest q.
bool Nearest(const x_TrailData& a, const x_TrailData& b, const x_Vector& q, x_Vector& at)
{
    x_Vector m[2];
    const int n = pairing::Meetings(a, b, m);
    if (n == 0)
        return false;
    at = n == 2 && x_Vector::Distance(m[1], q) < x_Vector::Distance(m[0], q) ? m[1] : m[0];
    return true;
}

// A line the taper closes before the top (a chamfer): its wire runs on its
// own plane through the point where it closes, the upper the line's own
// offset between its neighbours' uppers, run backwards.
void PivotVanishedLine(x_TrailDataArray& lower, x_TrailDataArray& upper, int i, int first, int last, int side,
                       bool closed)
{
    const x_TrailData& la = lower[i];
    int prev = -1, next = -1;
    if (!PivotNeighbours(lower, upper, i, first, last, closed, prev, next))
        return;
    const x_Vector q = upper[i].start;
    const double length = x_Vector::Distance(la.start, la.end);
    const double move = PairMove(lower[prev], upper[prev]);
    if (!(length > 0.0) || !(move > kSamePoint) || std::fabs(PairMove(lower[next], upper[next]) - move) > kOnCarrier)
        return;
    // The part lies on the side away from the wire and turns towards it at
    // both ends (a corner of the part, not of the waste); the line moves
    // into it.
    const x_Vector t = (la.end - la.start) / length;
    if (!PartTurns(lower[prev], t, true, side) || !PartTurns(lower[next], t, false, side))
        return;
    const x_Vector a = la.start + pairing::SideNormal(t, 1 - side) * move;
    const x_TrailData carrier = pairing::LineOf(upper[i], a, a + t);
    x_Vector us, ue;
    if (!Nearest(carrier, upper[prev], q, us) || !Nearest(carrier, upper[next], q, ue))
        return;
    const x_Vector run = ue - us;
    x_TrailData line = upper[i];
    line.start = us;
    line.end = ue;
    if (run.x * t.x + run.y * t.y < 0.0)
        RunOnTo(upper, i, prev, next, line);
}

} // namespace

void PivotVanishedFaces(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, bool closed)
{
    const int n = lower.GetSize();
    if (upper.GetSize() != n)
        return;
    // A closed list's first cutting pair follows its last one (the lead
    // lines come later, from its ends).
    int first = 0, last = n - 1;
    while (first < n && !Cutting(lower[first]))
        ++first;
    while (last > first && !Cutting(lower[last]))
        --last;
    for (int i = first; i <= last; ++i) {
        const x_TrailData& la = lower[i];
        const x_TrailData& up = upper[i];
        if (!Cutting(la) || !Cutting(up) || !up.IsLine() || up.start != up.end)
            continue;
        if (la.IsLine()) {
            PivotVanishedLine(lower, upper, i, first, last, side, closed);
            continue;
        }
        int prev = -1, next = -1;
        if (!la.IsArc() || !(la.radius > kNoRadius) || (la.direction == 0) != (side == 0)
            || !PivotNeighbours(lower, upper, i, first, last, closed, prev, next))
            continue;
        const x_Vector c = la.centre;
        const x_Vector ns = (la.StartPoint() - c) / la.radius, ne = (la.EndPoint() - c) / la.radius;
        const double rs = PivotReach(upper[prev], lower[prev], true, c, ns);
        const double re = PivotReach(upper[next], lower[next], false, c, ne);
        if (!(rs > kSamePoint) || !(re > kSamePoint) || std::fabs(rs - re) > kOnCarrier)
            continue;
        x_TrailData arc = la;
        arc.radius = 0.5 * (rs + re);
        arc.startAngle = Normal(la.startAngle + kPi);
        arc.endAngle = Normal(la.endAngle + kPi);
        arc.tag = up.tag;
        arc.start = arc.StartPoint();
        arc.end = arc.EndPoint();
        RunOnTo(upper, i, prev, next, arc);
    }
}
