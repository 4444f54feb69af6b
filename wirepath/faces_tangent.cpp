// Where a face (a line or an arc) meets an arc face whose centre lies in
// the part (the wire runs outside the arc's cone), at a joint where their
// offsets cross, the lower and the upper joint lie at other angles about
// the arc's centre. A straight wire between them is a chord of the cone,
// nearer its axis than the cone: it cuts into the arc's face. The wire
// keeps off the cone by lying in its tangent planes: the face's last wire
// runs from the joint of one surface to where the other surface's line
// (or circle) meets the arc's tangent there; then, as one surface runs
// along the arc from the one joint's angle to the other's, the other runs
// back to its joint.
//
//      upper  ───────────T      T: the upper line meets the tangent of
//                  J1 ←──┘         the upper circle at the lower joint's angle
//      lower  ────J0 ╮ along the lower arc to J1's angle
//                     ╰───

#include "wirepath/faces_tangent.h"

#include <cmath>
#include <vector>

#include "wirepath/faces_pair_geometry.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace pairing {

namespace {

constexpr double kSameAngle = 1e-9;         // rad: joints at one angle need nothing
constexpr double kOnCone = 1e-7;            // mm: a point this near a cone's circle lies on it
constexpr double kMostExcursion = 20.0;     // W's distance from its joint, in the joints' distances

double Wrapped(double a)
{
    a = std::fmod(a, kTwoPi);
    return a > kPi ? a - kTwoPi : (a <= -kPi ? a + kTwoPi : a);
}

// Where e's carrier meets the tangent of the circle (c, r) at angle a: a
// line's; an arc's circle nearest e's end (the arc run on or cut back).
bool OnTangent(const x_TrailData& e, const x_Vector& c, double r, double a, x_Vector& at)
{
    const x_Vector radial(std::cos(a), std::sin(a));
    if (e.IsLine()) {
        const x_Vector v = Unit(e.end - e.start);
        const double across = Dot(v, radial);
        if (std::fabs(across) < kNoCosine)
            return false;
        at = e.start + v * ((r - Dot(e.start - c, radial)) / across);
        return true;
    }
    const x_Vector foot = c + radial * r;
    x_Vector m[2];
    const int n = CircleMeetings(e.centre, e.radius, LineOf(e, foot, foot + x_Vector(-radial.y, radial.x)), m);
    if (n == 0)
        return false;
    const x_Vector end = e.EndPoint();
    at = n == 2 && Norm(m[1] - end) < Norm(m[0] - end) ? m[1] : m[0];
    return true;
}

// The way back along e's carrier from `from` to `to`, the other surface's
// joint: a line, or the shorter arc of e's circle.
x_TrailData Back(const x_TrailData& e, const x_Vector& from, const x_Vector& to)
{
    if (e.IsLine())
        return LineOf(e, from, to);
    const double a = AngleOf(from - e.centre), b = AngleOf(to - e.centre);
    return ArcOf(e, e.centre, e.radius, a, b, Wrapped(b - a) > 0.0);
}

// Adds to b the elements of a bridge pair: `mine` on the upper surface
// where `upper`, else on the lower; `other` on the other.
void AddOn(Bridge& b, bool upper, const x_TrailData& mine, const x_TrailData& other)
{
    if (upper)
        b.Add(other, mine);
    else
        b.Add(mine, other);
}

// Whether the wire from l (bottom) to u (top) keeps off the cone of arcs
// low and up, the wire outside it, where it touches the cone at one end:
// the other end lies on or beyond the tangent plane there.
bool InTangentPlanes(const x_Vector& l, const x_Vector& u, const x_TrailData& low, const x_TrailData& up)
{
    const x_Vector c = low.centre;
    if (std::fabs(Norm(l - c) - low.radius) <= kOnCone)
        return Dot(u - c, Unit(l - c)) >= up.radius - kOnCone;
    if (std::fabs(Norm(u - c) - up.radius) <= kOnCone)
        return Dot(l - c, Unit(u - c)) >= low.radius - kOnCone;
    return true;
}

// Where A too is an arc the wire runs outside of and the upper joint lies
// farther on (or behind) along both arcs, the joints' wires keep off both
// cones crossing over: one surface runs A's last part from the angle of
// the other's joint while the other runs B's first part to the angle of
// the first's (each wire there in the tangent planes of the cone it starts
// or ends on).
//
//      upper  ──A──p──J1          p: A's upper at J0's angle
//      lower  ──A──J0──B──q──     q: B's lower at J1's angle
//
// (the upper lying behind: the same with the surfaces' roles exchanged).
bool Crossover(x_TrailData& lowA, x_TrailData& upA, x_TrailData& lowB, x_TrailData& upB, bool upperAhead,
               Bridge& out)
{
    // The surface whose joint lies farther on ends A early, at the other
    // joint's angle; the other starts B late, at this joint's angle.
    x_TrailData& endsEarly = upperAhead ? upA : lowA;
    x_TrailData& startsLate = upperAhead ? lowB : upB;
    const x_Vector far = endsEarly.EndPoint(), near = (upperAhead ? lowA : upA).EndPoint();
    const x_Vector p = OnCarrier(endsEarly, near), q = OnCarrier(startsLate, far);
    x_TrailData a = endsEarly, b = startsLate;
    if (!OnElement(endsEarly, p) || !OnElement(startsLate, q) || !MoveEnd(a, p) || !MoveStart(b, q) || Stays(a)
        || Stays(b))
        return false;
    // The bridge's first and last wires lie in the tangent planes of the
    // cones they touch; where the faces' moves do not allow it, the other
    // way is left to the caller.
    const x_Vector l0 = upperAhead ? near : p, u0 = upperAhead ? p : near;
    const x_Vector l1 = upperAhead ? q : far, u1 = upperAhead ? far : q;
    for (const x_TrailData* low : {&lowA, &lowB}) {
        const x_TrailData& up = low == &lowA ? upA : upB;
        if (!InTangentPlanes(l0, u0, *low, up) || !InTangentPlanes(l1, u1, *low, up))
            return false;
    }
    const x_TrailData tailA = CarrierPart(endsEarly, p, far), headB = CarrierPart(startsLate, near, q);
    Bridge bridge;
    AddOn(bridge, upperAhead, tailA, headB);
    endsEarly = a;
    startsLate = b;
    out = bridge;
    return true;
}

// Where A too is an arc the wire runs outside of, the wire at the joint
// lying behind (the lower's where `upper`) must lie in the tangent planes
// of both cones: its other end goes out to W, where the two tangents at
// that joint's angles meet, while A's element of the same surface runs its
// last part (from the angle of the other joint), and back while B's turns.
//
//      upper  ──────J1──W      W: A's and B's upper tangents at J0's angles
//      lower  ───q───J0 ╮      q: on A's lower at J1's angle
//                        ╰──
bool BothCones(x_TrailData& lowA, x_TrailData& upA, x_TrailData& lowB, x_TrailData& upB, bool upper, Bridge& out)
{
    // The surface going out to W (`go`), and the one whose joint lies
    // behind (`stay`), each A's and B's.
    const x_TrailData& goA = upper ? upA : lowA;
    const x_TrailData& goB = upper ? upB : lowB;
    x_TrailData& stayA = upper ? lowA : upA;
    const x_Vector j = stayA.EndPoint(), jGo = goA.EndPoint();
    const x_Vector nA = Unit(j - lowA.centre), nB = Unit(j - lowB.centre);
    const double dA = goA.radius + Dot(nA, lowA.centre), dB = goB.radius + Dot(nB, lowB.centre);
    const double det = Cross(nA, nB);
    if (std::fabs(det) < kNoCosine)
        return false;
    const x_Vector w((dA * nB.y - dB * nA.y) / det, (nA.x * dB - nB.x * dA) / det);
    // A wedge this sharp sends the wire far out: left to the single arc's
    // way.
    if (Norm(w - jGo) > kMostExcursion * Norm(jGo - j))
        return false;
    const x_Vector q = OnCarrier(stayA, jGo);
    x_TrailData stay = stayA;
    if (!OnElement(stayA, q) || Norm(q - j) <= kSamePoint || !MoveEnd(stay, q) || Stays(stay))
        return false;
    const x_TrailData tail = CarrierPart(stayA, q, j);
    const x_TrailData out0 = LineOf(goA, jGo, w), back = LineOf(goA, w, jGo);
    Bridge bridge;
    AddOn(bridge, upper, out0, tail);
    // B's element of the surface staying behind turns from one joint's
    // angle to the other's.
    x_TrailData nextB = upper ? lowB : upB;
    const x_Vector c = lowB.centre;
    const x_TrailData turn = ArcOf(nextB, c, nextB.radius, AngleOf(j - c), AngleOf(jGo - c), lowB.direction == 0);
    if (!MoveStart(nextB, OnCarrier(nextB, jGo)) || Stays(nextB))
        return false;
    AddOn(bridge, upper, back, turn);
    stayA = stay;
    (upper ? lowB : upB) = nextB;
    out = bridge;
    return true;
}

// Where A too is an arc the wire runs outside of and neither way above
// keeps the joints' wires in the cones' tangent planes, the surface whose
// joint lies behind runs on along A's carrier, in step with the other, to
// the angle of the joint ahead; there the other stands while it crosses
// straight to B's carrier at that joint's angle about B's centre, from
// where B's element of that surface starts, in step again. Past its own
// joint that surface lies beyond B's face (A's carrier runs outside B's
// there), so each face keeps its wires on its own cone.
//
//      upper  ──A──J1──r          r: A's upper at J0's angle
//                     ╱           q: B's upper at J0's angle
//      upper  ──B──q ╯
//      lower  ──A──J0──B──
bool Overrun(x_TrailData& lowA, x_TrailData& upA, x_TrailData& lowB, x_TrailData& upB, bool upperAhead, Bridge& out)
{
    x_TrailData& runsA = upperAhead ? lowA : upA;
    x_TrailData& runsB = upperAhead ? lowB : upB;
    const x_TrailData& standsA = upperAhead ? upA : lowA;
    if (!runsA.IsArc() || !runsB.IsArc())
        return false;
    const x_Vector ahead = standsA.EndPoint();
    const x_Vector r = OnCarrier(runsA, ahead), q = OnCarrier(runsB, ahead);
    if (!OffEnd(runsA, r, true))
        return false;
    x_TrailData a = runsA, b = runsB;
    if (!MoveEnd(a, r) || !MoveStart(b, q) || Stays(a) || Stays(b))
        return false;
    Bridge bridge;
    AddOn(bridge, !upperAhead, LineOf(runsA, r, q), PointOf(standsA, ahead));
    runsA = a;
    runsB = b;
    out = bridge;
    return true;
}

} // namespace

void Bridge::AddReversed(const Bridge& b)
{
    for (size_t k = b.lower.size(); k-- > 0;)
        Add(Reversed(b.lower[k]), Reversed(b.upper[k]));
}

void EmitBridged(const std::vector<x_TrailData>& low, const std::vector<x_TrailData>& up,
                 const std::vector<Bridge>& after, CompactVector<x_TrailData>& outLow,
                 CompactVector<x_TrailData>& outUp)
{
    for (size_t k = 0; k < low.size(); ++k) {
        outLow.push_back(low[k]);
        outUp.push_back(up[k]);
        for (size_t j = 0; j < after[k].lower.size(); ++j) {
            outLow.push_back(after[k].lower[j]);
            outUp.push_back(after[k].upper[j]);
        }
    }
}

bool ArcOutside(const x_TrailData& e, int side)
{
    // Left of a counter-clockwise arc is its centre.
    return e.IsArc() && (e.direction == 0) != (side == 1);
}

bool TangentTransition(x_TrailData& lowA, x_TrailData& upA, x_TrailData& lowB, x_TrailData& upB, bool aOutside,
                       Bridge& out)
{
    if (!lowB.IsArc() || !upB.IsArc() || Stays(lowA) || Stays(upA) || lowA.IsArc() != upA.IsArc())
        return false;
    const x_Vector c = lowB.centre, j0 = lowA.EndPoint(), j1 = upA.EndPoint();
    const double k = lowB.direction != 0 ? -1.0 : 1.0;
    const double lowAt = AngleOf(j0 - c), upAt = AngleOf(j1 - c);
    const double ahead = Wrapped(k * (upAt - lowAt));
    if (std::fabs(ahead) < kSameAngle)
        return false;
    const bool ccw = lowB.direction == 0;
    x_TrailData la = lowA, ua = upA, lb = lowB, ub = upB;
    Bridge bridge;
    const bool upperAhead = ahead > 0.0;
    if (aOutside
        && (BothCones(la, ua, lb, ub, upperAhead, bridge) || Crossover(la, ua, lb, ub, upperAhead, bridge)
            || Overrun(la, ua, lb, ub, upperAhead, bridge))) {
        lowA = la, upA = ua, lowB = lb, upB = ub;
        out = bridge;
        return true;
    }
    x_Vector t;
    if (ahead > 0.0) {
        // The upper joint lies farther on: the upper line out to the
        // tangent at the lower joint's angle, back while the lower turns.
        if (!OnTangent(ua, c, ub.radius, lowAt, t) || !MoveEnd(ua, t))
            return false;
        bridge.Add(ArcOf(lb, c, lb.radius, lowAt, upAt, ccw), Back(upA, t, j1));
        if (!MoveStart(lb, c + x_Vector(std::cos(upAt), std::sin(upAt)) * lb.radius))
            return false;
    } else {
        if (!OnTangent(la, c, lb.radius, upAt, t) || !MoveEnd(la, t))
            return false;
        bridge.Add(Back(lowA, t, j0), ArcOf(ub, c, ub.radius, upAt, lowAt, ccw));
        if (!MoveStart(ub, c + x_Vector(std::cos(lowAt), std::sin(lowAt)) * ub.radius))
            return false;
    }
    if (Stays(lb) || Stays(ub))
        return false;
    lowA = la, upA = ua, lowB = lb, upB = ub;
    out = bridge;
    return true;
}

} // namespace pairing
