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

#include <cmath>

#include "wirepath/faces_pair_geometry.h"
#include "wirepath/faces_pair_internal.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace pairing {

namespace {

constexpr double kSameAngle = 1e-9;         // rad: joints at one angle need nothing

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

} // namespace

bool ArcOutside(const x_TrailData& e, int side)
{
    // Left of a counter-clockwise arc is its centre.
    return e.IsArc() && (e.direction == 0) != (side == 1);
}

bool TangentTransition(x_TrailData& lowA, x_TrailData& upA, x_TrailData& lowB, x_TrailData& upB, Bridge& out)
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
