#pragma once

#include "geometry/x_Vector.h"

// Distances from a point to a straight segment, shared by the entities that
// hold one (the line, the auxiliary line, the construction line).

// The end of a..b nearer point (a on a tie); its distance in *distance
// when given.
x_Vector NearerSegmentEnd(const x_Vector& a, const x_Vector& b, const x_Vector& point, double* distance);
// The distance from point to the segment a..b: to the nearer end when point
// lies past either end, else to the carrier; 1e10 when a..b is shorter than
// 1e-6, and the distance to an end within 0.0001 of it as it is.
double SegmentDistance(const x_Vector& a, const x_Vector& b, const x_Vector& point);
