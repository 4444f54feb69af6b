// The faces of a variable taper as lines and arcs whose ends move along
// their carriers, and where two carriers meet.

#include <algorithm>
#include <cmath>

#include "geometry/curve_helpers.h"
#include "wirepath/offset_faces_internal.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace faces {

namespace {

// A zero vector comes back as zero instead of dividing by zero, so a line without length gets no
// direction; MakeFace marks such a face gone.
x_Vector Unit(const x_Vector& v)
{
    const double n = std::hypot(v.x, v.y);
    return n > 0.0 ? v / n : x_Vector(0.0, 0.0);
}

// The turn from angle `from` to the direction of x about the centre, in
// the arc's direction, in [0, 2π).
double TurnTo(const Face& f, double from, const x_Vector& x)
{
    // Multiplying by turn measures clockwise arcs clockwise: from 0 to a point at -90 degrees,
    // turn -1 gives 90, turn 1 gives 270.
    return NormalAngle(f.turn * (std::atan2(x.y - f.c.y, x.x - f.c.x) - from));
}

x_Vector OnCircle(const Face& f, double angle)
{
    return f.c + x_Vector(std::cos(angle), std::sin(angle)) * f.r;
}

// The unit direction of travel of an arc at an angle.
x_Vector ArcTangent(double angle, double turn)
{
    return x_Vector(-std::sin(angle), std::cos(angle)) * turn;
}

int LineLine(const Face& p, const Face& q, x_Vector out[2])
{
    // Both directions are unit vectors, so d is the sine of the angle between them; near zero the
    // lines are parallel and the division below would blow up.
    const double d = Cross(p.u, q.u);
    if (std::fabs(d) < kLastBits)
        return 0;
    // Crossing with q.u drops q's own unknown distance. With p along x from (0, 0) and q going up
    // through (3, -2), this gives 3 / 1, the point (3, 0).
    out[0] = p.a + p.u * (Cross(q.a - p.a, q.u) / d);
    return 1;
}

int LineCircle(const Face& line, const Face& circle, x_Vector out[2])
{
    const double along = Dot(circle.c - line.a, line.u);
    const x_Vector foot = line.a + line.u * along;
    const double h = std::hypot(circle.c.x - foot.x, circle.c.y - foot.y);
    if (h > circle.r)
        return 0;
    const double half = std::sqrt(std::max(0.0, circle.r * circle.r - h * h));
    out[0] = foot - line.u * half;
    out[1] = foot + line.u * half;
    return half > 0.0 ? 2 : 1;
}

int CircleCircle(const Face& p, const Face& q, x_Vector out[2])
{
    const x_Vector d = q.c - p.c;
    const double l = std::hypot(d.x, d.y);
    // Concentric circles, even equal ones, count as not meeting, as do circles too far apart or
    // one inside the other.
    if (!(l > 0.0) || l > p.r + q.r || l < std::fabs(p.r - q.r))
        return 0;
    // Distance from p's centre to the common chord: radii 5 and 5 with centres 6 apart give 36 /
    // 12 = 3, and half the chord is 4.
    const double along = (l * l + p.r * p.r - q.r * q.r) / (2.0 * l);
    const double half = std::sqrt(std::max(0.0, p.r * p.r - along * along));
    const x_Vector m = p.c + d * (along / l), across(-d.y / l, d.x / l);
    out[0] = m - across * half;
    out[1] = m + across * half;
    return half > 0.0 ? 2 : 1;
}

} // namespace

x_Vector Face::Start() const
{
    return arc ? OnCircle(*this, s) : a;
}

x_Vector Face::End() const
{
    return arc ? OnCircle(*this, s + turn * w) : b;
}

double Face::EndShift(const x_Vector& x) const
{
    if (!arc)
        return Dot(x - b, u);
    const double t = TurnTo(*this, s, x);
    if (t <= w)
        return -(w - t) * r;
    // Past the end, or back before the start: the nearer way round.
    const double past = t - w, before = kTwoPi - t;
    // With r 10 and w 1, a point at t = 2 gives +10; one at t = 6 is nearer the start and gives
    // about -12.8, beyond -Length.
    return past <= before ? past * r : -(w + before) * r;
}

double Face::StartShift(const x_Vector& x) const
{
    if (!arc)
        return Dot(x - a, u);
    const double t = TurnTo(*this, s, x);
    if (t <= w)
        return t * r;
    const double past = t - w, before = kTwoPi - t;
    return before <= past ? -before * r : t * r;
}

void Face::SetEnd(const x_Vector& x)
{
    if (!arc) {
        b = x;
        return;
    }
    const double shift = EndShift(x);
    // The start angle stays; a point before the start would make the sweep negative, so it stops
    // at zero.
    w = std::max(0.0, w + shift / r);
}

void Face::SetStart(const x_Vector& x)
{
    if (!arc) {
        a = x;
        return;
    }
    const double shift = StartShift(x);
    s += turn * shift / r;
    // The sweep loses what the start gained, which keeps the end in place unless the start passes
    // it.
    w = std::max(0.0, w - shift / r);
}

Face MakeFace(const x_TrailData& e, double due, int side)
{
    Face f;
    f.e = e;
    f.due = due;
    f.arc = e.IsArc();
    f.inStart = e.StartPoint();
    f.inEnd = e.EndPoint();
    if (!f.arc) {
        f.u = Unit(e.end - e.start);
        f.inTanStart = f.inTanEnd = f.u;
        const x_Vector normal = side != 0 ? x_Vector(-f.u.y, f.u.x) : x_Vector(f.u.y, -f.u.x);
        f.a = e.start + normal * due;
        f.b = e.end + normal * due;
        f.offStart = f.a;
        f.offEnd = f.b;
        f.gone = !(std::hypot(e.end.x - e.start.x, e.end.y - e.start.y) > 0.0);
        return f;
    }
    f.turn = e.direction != 0 ? -1.0 : 1.0;
    f.c = e.centre;
    // The radius grows where the side is the outside of the bend: clockwise with left,
    // counter-clockwise with right. A negative due reverses this.
    f.r = ((e.direction != 0) == (side != 0)) ? e.radius + due : e.radius - due;
    f.s = e.startAngle;
    f.w = SweepAngleAbs(e.direction, e.startAngle, e.endAngle);
    // Taken from the drawn radius, not the offset one, because JoinFaces compares the drawn faces
    // at a tangent point.
    f.curvature = e.radius > 0.0 ? 1.0 / e.radius : 0.0;
    f.inTanStart = ArcTangent(e.startAngle, f.turn);
    f.inTanEnd = ArcTangent(e.startAngle + f.turn * f.w, f.turn);
    // An offset that shrinks the arc to its centre or beyond leaves no face; OffsetFaces then
    // never puts it on the stack.
    f.gone = !(f.r >= kNoRadius) || !(e.radius > 0.0);
    f.offStart = f.Start();
    f.offEnd = f.End();
    return f;
}

int CarrierMeetings(const Face& p, const Face& q, x_Vector out[2])
{
    if (!p.arc && !q.arc)
        return LineLine(p, q, out);
    if (!p.arc)
        return LineCircle(p, q, out);
    // Swapping the arguments makes the two points follow q's direction; callers choose by distance
    // or shift, so the order does not matter.
    if (!q.arc)
        return LineCircle(q, p, out);
    return CircleCircle(p, q, out);
}

} // namespace faces
