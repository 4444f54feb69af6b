#pragma once

// Elements of a variable taper's lists as lines and arcs whose ends move
// along their carriers (faces_pair*.cpp only).

#include <cmath>

#include "geometry/x_TrailData.h"

namespace pairing {

inline double Cross(const x_Vector& p, const x_Vector& q) { return p.x * q.y - p.y * q.x; }
inline double Dot(const x_Vector& p, const x_Vector& q) { return p.x * q.x + p.y * q.y; }
inline double Norm(const x_Vector& v) { return std::hypot(v.x, v.y); }
inline x_Vector Unit(const x_Vector& v)
{
    const double n = Norm(v);
    return n > 0.0 ? v / n : x_Vector(0.0, 0.0);
}
// The angle of a direction, in [0, 2 pi).
double AngleOf(const x_Vector& d);
// The unit normal towards a side (1 left, 0 right) of a direction.
inline x_Vector SideNormal(const x_Vector& t, int side)
{
    return side == 1 ? x_Vector(-t.y, t.x) : x_Vector(t.y, -t.x);
}

bool Stays(const x_TrailData& e);
// Whether the wire's side of arc e is its centre's.
bool TowardCentre(const x_TrailData& e, int side);
// Arc e's radius moved d towards the wire, negative past its centre.
double MovedRadius(const x_TrailData& e, double d, int side);
// The unit direction of travel at an end.
x_Vector TangentAt(const x_TrailData& e, bool atEnd);
// The tangent of e's carrier where the radius through `at` meets it (a
// line's direction): an arc's at a point of a circle about its centre.
x_Vector TangentThrough(const x_TrailData& e, const x_Vector& at);
// e moved by d to a side (an arc about its centre, through it where its
// radius would pass zero).
x_TrailData Moved(const x_TrailData& e, double d, int side);
// e run the other way.
x_TrailData Reversed(const x_TrailData& e);
// Where the carriers of two elements meet (0, 1 or 2 points); an element
// that stays has none.
int Meetings(const x_TrailData& a, const x_TrailData& b, x_Vector out[2]);
// The meeting of a circle (centre, radius) with an element's carrier.
int CircleMeetings(const x_Vector& centre, double r, const x_TrailData& e, x_Vector out[2]);
// Moves e's start (end) onto a point of its carrier; false, e unchanged,
// where an arc would turn the other way round or a line reverse.
bool MoveStart(x_TrailData& e, const x_Vector& p);
bool MoveEnd(x_TrailData& e, const x_Vector& p);
// The point of e's carrier nearest p.
x_Vector OnCarrier(const x_TrailData& e, const x_Vector& p);
// Whether a point of e's carrier lies on e (between its ends).
bool OnElement(const x_TrailData& e, const x_Vector& p);
// Whether a point of e's carrier off e lies past its end (`atEnd`) or
// before its start; round a circle, whichever of the two is nearer.
bool OffEnd(const x_TrailData& e, const x_Vector& p, bool atEnd);
// Elements like `like` (its fields kept): a line, a point, an arc about c
// from a to b (both at radius r) turning `ccw` or not.
x_TrailData LineOf(const x_TrailData& like, const x_Vector& a, const x_Vector& b);
x_TrailData PointOf(const x_TrailData& like, const x_Vector& at);
x_TrailData ArcOf(const x_TrailData& like, const x_Vector& c, double r, double from, double to, bool ccw);
// The part of e's carrier from a to b (points of it), running as e does.
x_TrailData CarrierPart(const x_TrailData& e, const x_Vector& a, const x_Vector& b);

} // namespace pairing
