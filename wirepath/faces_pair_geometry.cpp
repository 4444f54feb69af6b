/*
 * Plane geometry on lines and arcs, each treated as a piece of an unbounded carrier: a straight
 * line, or a full circle. Meetings, CircleMeetings and OnCarrier give points on carriers, which
 * may lie beyond the element itself; OnElement and OffEnd tell where such a point falls, and
 * MoveStart and MoveEnd then trim or extend the element to it. Lines are worked on through their
 * end points and arcs through centre, radius, angles and direction. Elements too short or too
 * small, as judged by Stays, have no usable carrier and are screened out before meetings are
 * computed.
 */
#include "wirepath/faces_pair_geometry.h"

#include <algorithm>

#include "geometry/curve_helpers.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace pairing {

double AngleOf(const x_Vector& d)
{
    const double a = std::atan2(d.y, d.x);
    return a < 0.0 ? a + kTwoPi : a;
}

namespace {

int LineCircle(const x_Vector& a, const x_Vector& u, const x_Vector& c, double r, x_Vector out[2])
{
    // u must be of unit length, or the foot of the perpendicular lands in the wrong place. With r
    // = 5 and the centre 3 off the line, half is 4; out[0] comes before out[1] along u.
    const x_Vector foot = a + u * Dot(c - a, u);
    const double h = Norm(c - foot);
    if (h > r)
        return 0;
    const double half = std::sqrt(std::max(0.0, r * r - h * h));
    out[0] = foot - u * half;
    out[1] = foot + u * half;
    return half > 0.0 ? 2 : 1;
}

int CircleCircle(const x_Vector& c1, double r1, const x_Vector& c2, double r2, x_Vector out[2])
{
    const x_Vector d = c2 - c1;
    const double l = Norm(d);
    // The negated test refuses concentric circles, which would divide by zero below; the others
    // refuse circles too far apart or one inside the other.
    if (!(l > 0.0) || l > r1 + r2 || l < std::fabs(r1 - r2))
        return 0;
    // Distance from c1 to the common chord: radii 5 and 5 with centres 6 apart give 3, and half
    // the chord is then 4.
    const double along = (l * l + r1 * r1 - r2 * r2) / (2.0 * l);
    // At a touch, rounding can bring along just past r1; the clamp keeps the root real.
    const double half = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    const x_Vector m = c1 + d * (along / l), across(-d.y / l, d.x / l);
    out[0] = m - across * half;
    out[1] = m + across * half;
    return half > 0.0 ? 2 : 1;
}

double Sweep(const x_TrailData& e)
{
    return SweepAngleAbs(e.direction, e.startAngle, e.endAngle);
}

// An arc whose ends lie at one angle reads as a whole circle (SweepAngleAbs):
// where the builder's part or bridge of an arc turns by less than a rounding,
// its chord (a point, near enough) stands in for it.
x_TrailData ChordIfNoTurn(const x_TrailData& e)
{
    // The smaller way round is measured, so angles just either side of zero count as equal. A
    // nearly whole circle looks the same here, which is why MoveStart and MoveEnd test for one
    // first.
    const double d = std::fmod(std::fabs(e.endAngle - e.startAngle), kTwoPi);
    if (std::min(d, kTwoPi - d) >= kArcEndSlack)
        return e;
    return LineOf(e, e.StartPoint(), e.EndPoint());
}

} // namespace

bool Stays(const x_TrailData& e)
{
    if (e.IsLine())
        return !(Norm(e.end - e.start) > kPieceNoLength);
    return !(e.radius > kNoRadius);
}

x_Vector TangentAt(const x_TrailData& e, bool atEnd)
{
    if (e.IsLine())
        return Unit(e.end - e.start);
    // The tangent is the radius turned a quarter left, negated for a clockwise arc: at angle 0 it
    // is (0, 1) or (0, -1).
    const double a = atEnd ? e.endAngle : e.startAngle;
    const double k = e.direction != 0 ? -1.0 : 1.0;
    return x_Vector(-std::sin(a) * k, std::cos(a) * k);
}

x_Vector TangentThrough(const x_TrailData& e, const x_Vector& at)
{
    if (e.IsLine())
        return Unit(e.end - e.start);
    const x_Vector r = Unit(at - e.centre);
    return e.direction != 0 ? x_Vector(r.y, -r.x) : x_Vector(-r.y, r.x);
}

bool TowardCentre(const x_TrailData& e, int side)
{
    // Left of a counter-clockwise arc is its centre.
    return (e.direction == 0) == (side == 1);
}

double MovedRadius(const x_TrailData& e, double d, int side)
{
    return TowardCentre(e, side) ? e.radius - d : e.radius + d;
}

x_TrailData Moved(const x_TrailData& e, double d, int side)
{
    x_TrailData out = e;
    if (d == 0.0 || Stays(e))
        return out;
    if (e.IsLine()) {
        const x_Vector by = SideNormal(Unit(e.end - e.start), side) * d;
        out.start = e.start + by;
        out.end = e.end + by;
        return out;
    }
    const double r = MovedRadius(e, d, side);
    // The collapsed arc comes back as a line of no length, so callers cannot count on an arc
    // staying an arc.
    if (std::fabs(r) <= kNoRadius)
        return PointOf(e, e.centre);
    out.radius = std::fabs(r);
    // Past the centre each point comes out on the opposite side, hence the half turn. Radius 5
    // moved 7 towards the centre gives -2: radius 2, with a start at angle 0 now at pi.
    if (r < 0.0) {
        out.startAngle = std::fmod(e.startAngle + kPi, kTwoPi);
        out.endAngle = std::fmod(e.endAngle + kPi, kTwoPi);
    }
    return out;
}

x_TrailData Reversed(const x_TrailData& e)
{
    x_TrailData out = e;
    if (e.IsLine()) {
        out.start = e.end;
        out.end = e.start;
        return out;
    }
    out.startAngle = e.endAngle;
    out.endAngle = e.startAngle;
    out.direction = e.direction != 0 ? 0 : 1;
    out.kind = out.direction != 0 ? 2 : 3;
    return out;
}

int Meetings(const x_TrailData& a, const x_TrailData& b, x_Vector out[2])
{
    if (Stays(a) || Stays(b))
        return 0;
    if (a.IsLine() && b.IsLine()) {
        const x_Vector u = Unit(a.end - a.start), v = Unit(b.end - b.start);
        const double d = Cross(u, v);
        // d is the sine of the angle between the lines; near-parallel ones would divide by almost
        // nothing.
        if (std::fabs(d) < kLastBits)
            return 0;
        out[0] = a.start + u * (Cross(b.start - a.start, v) / d);
        return 1;
    }
    if (a.IsLine())
        return LineCircle(a.start, Unit(a.end - a.start), b.centre, b.radius, out);
    // The two points are now ordered along b, not a, so callers should choose between them by
    // position rather than by index.
    if (b.IsLine())
        return LineCircle(b.start, Unit(b.end - b.start), a.centre, a.radius, out);
    return CircleCircle(a.centre, a.radius, b.centre, b.radius, out);
}

int CircleMeetings(const x_Vector& centre, double r, const x_TrailData& e, x_Vector out[2])
{
    if (Stays(e))
        return 0;
    if (e.IsLine())
        return LineCircle(e.start, Unit(e.end - e.start), centre, r, out);
    return CircleCircle(centre, r, e.centre, e.radius, out);
}

bool MoveStart(x_TrailData& e, const x_Vector& p)
{
    if (e.IsLine()) {
        // A start landing exactly on the end is refused too. A line that is already a point has no
        // direction to reverse and takes any p.
        if (!Stays(e) && Dot(e.end - p, e.end - e.start) <= 0.0)
            return false;
        e.start = p;
        return true;
    }
    x_TrailData t = e;
    t.startAngle = AngleOf(p - e.centre);
    // A start carried past the end wraps the sweep nearly all the way round: a 10 degree arc whose
    // start moves on 20 degrees would read 350, a change of 340, and is refused.
    if (std::fabs(Sweep(t) - Sweep(e)) >= kPi)
        return false;
    // A whole circle moved stays one.
    e = Sweep(e) > kTwoPi - kArcEndSlack ? t : ChordIfNoTurn(t);
    return true;
}

bool MoveEnd(x_TrailData& e, const x_Vector& p)
{
    if (e.IsLine()) {
        if (!Stays(e) && Dot(p - e.start, e.end - e.start) <= 0.0)
            return false;
        e.end = p;
        return true;
    }
    x_TrailData t = e;
    t.endAngle = AngleOf(p - e.centre);
    if (std::fabs(Sweep(t) - Sweep(e)) >= kPi)
        return false;
    // A whole circle moved stays one.
    e = Sweep(e) > kTwoPi - kArcEndSlack ? t : ChordIfNoTurn(t);
    return true;
}

x_Vector OnCarrier(const x_TrailData& e, const x_Vector& p)
{
    if (e.IsLine()) {
        const x_Vector u = Unit(e.end - e.start);
        return e.start + u * Dot(p - e.start, u);
    }
    // Only the direction from the centre counts; p at the centre has none and yields the centre
    // itself.
    return e.centre + Unit(p - e.centre) * e.radius;
}

bool OnElement(const x_TrailData& e, const x_Vector& p)
{
    if (Stays(e))
        return false;
    if (e.IsLine()) {
        const x_Vector d = e.end - e.start;
        const double t = Dot(p - e.start, d);
        return t >= 0.0 && t <= Dot(d, d);
    }
    x_TrailData t = e;
    t.endAngle = AngleOf(p - e.centre);
    return Sweep(t) <= Sweep(e);
}

bool OffEnd(const x_TrailData& e, const x_Vector& p, bool atEnd)
{
    if (OnElement(e, p))
        return false;
    if (e.IsLine()) {
        const double t = Dot(p - e.start, e.end - e.start);
        return atEnd ? t > 0.0 : t < 0.0;
    }
    x_TrailData t = e;
    t.endAngle = AngleOf(p - e.centre);
    // The gap beyond the end against the gap before the start: on a 90 degree arc, a point 120
    // degrees from the start is 30 past the end and 240 before the start, so it is off the end. A
    // tie goes to the start.
    const double past = Sweep(t) - Sweep(e), before = kTwoPi - Sweep(t);
    return atEnd ? past < before : before <= past;
}

x_TrailData LineOf(const x_TrailData& like, const x_Vector& a, const x_Vector& b)
{
    x_TrailData e = like;
    e.kind = 1;
    e.tag = 100;
    e.joinMark = 0;
    e.start = a;
    e.end = b;
    return e;
}

x_TrailData PointOf(const x_TrailData& like, const x_Vector& at)
{
    return LineOf(like, at, at);
}

x_TrailData ArcOf(const x_TrailData& like, const x_Vector& c, double r, double from, double to, bool ccw)
{
    x_TrailData e = like;
    e.kind = ccw ? 3 : 2;
    e.direction = ccw ? 0 : 1;
    e.tag = 100;
    e.joinMark = 0;
    e.centre = c;
    e.radius = r;
    // fmod keeps the sign of its argument, so two turns are added first: -pi/2 becomes 3.5 pi,
    // then 1.5 pi.
    e.startAngle = std::fmod(from + 2 * kTwoPi, kTwoPi);
    e.endAngle = std::fmod(to + 2 * kTwoPi, kTwoPi);
    return ChordIfNoTurn(e);
}

x_TrailData CarrierPart(const x_TrailData& e, const x_Vector& a, const x_Vector& b)
{
    if (e.IsLine())
        return LineOf(e, a, b);
    // Only the angles of a and b are used, so the part keeps e's radius even where they lie
    // slightly off the circle.
    return ArcOf(e, e.centre, e.radius, AngleOf(a - e.centre), AngleOf(b - e.centre), e.direction == 0);
}

} // namespace pairing
