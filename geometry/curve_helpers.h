#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/UnitGeometry.h"
#include "geometry/x_Vector.h"
#include "platform/core/CArray.h"

using x_VectorArray = CArray<x_Vector>;

// At most this many points per flattening: angles read from files may be
// huge, and the step loop never ended on them.
constexpr int kMaxFlattenPoints = 100000;

// Polyline of a circular arc; segments = 0 picks the step from the radius.
// Radii below 0.0001 and non-finite input give an empty list.
void FlattenArc(x_VectorArray& out, const x_Vector& centre, double radius, double start,
                double end, std::uint8_t direction, int segments);
// Polyline of an elliptic arc (eccentric-angle parameters, first axis a turned
// by axisAngle); step 0 picks the step from the axes.
void FlattenEllipseArc(const x_Vector& centre, std::uint8_t direction, x_VectorArray& out,
                       double a, double b, double axisAngle, double start, double end,
                       double step);
// How far an arc turns, positive; equal angles give a full turn. Inline:
// a frame asks it of every arc. The turn is added as a chosen term, not
// under a branch: whether it is needed falls either way from one arc to
// the next (an arc past angle 0 or not). Adding 0 changes at most the sign
// of a zero, which the absolute value drops.
inline double SweepAngleAbs(std::uint8_t direction, double s, double e)
{
    double sweep;
    if (direction == 0) {
        e += s > e - 1e-10 ? kTwoPi : 0.0;
        sweep = std::fabs(e - s);
    } else {
        s += s < e + 1e-10 ? kTwoPi : 0.0;
        sweep = std::fabs(s - e);
    }
    return sweep < 1e-10 ? kTwoPi : sweep;
}
// An angle less than a turn outside [0, 2π] (a direction plus or minus a
// right angle), brought in by one turn.
inline double Into2Pi(double a)
{
    if (a > kTwoPi)
        a -= kTwoPi;
    if (a < 0.0)
        a += kTwoPi;
    return a;
}
bool ArcFromThreePoints(ArcRecord& out, const x_Vector& p1, const x_Vector& p2, const x_Vector& p3);
x_Vector Circumcentre(const x_Vector& a, const x_Vector& b, const x_Vector& c);
