/*
 * Measures how far a point lies from a straight segment, to its nearer end or to the segment
 * itself, without keeping any state.
 */
#include "geometry/line_distance.h"

#include <cmath>

x_Vector NearerSegmentEnd(const x_Vector& a, const x_Vector& b, const x_Vector& point, double* distance)
{
    const double d1 = x_Vector::Distance(point, a);
    const double d2 = x_Vector::Distance(point, b);
    if (distance != nullptr)
        *distance = d2 < d1 ? d2 : d1;
    return d2 < d1 ? b : a;
}

double SegmentDistance(const x_Vector& a, const x_Vector& b, const x_Vector& point)
{
    const double d1 = x_Vector::Distance(point, a);
    if (d1 < 0.0001)
        return d1;
    const double d2 = x_Vector::Distance(point, b);
    if (d2 < 0.0001)
        return d2;
    const x_Vector u = b - a;
    const double length = u.Length();
    if (length < 1e-6)
        return 1e10;
    const x_Vector w = point - a, w2 = point - b;
    // The two projections, from a towards b and from b towards a, add up to length, so one
    // exceeding it means the point is past the other end. For a (0,0), b (10,0), point (13,4) they
    // are 13 and -3, and the result is d2 = 5.
    const double along1 = (w.x * u.x + w.y * u.y) / length;
    const double along2 = -(w2.x * u.x + w2.y * u.y) / length;
    if (along1 > length || along2 > length)
        return d2 < d1 ? d2 : d1;
    return std::fabs(w.x * u.y - w.y * u.x) / length;
}
