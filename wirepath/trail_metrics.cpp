/*
 * Measures lines and arcs, singly and in whole lists: sweeps, lengths, end points, travel
 * directions and boxes. The metrics pass walks each list once, carrying the end of the last
 * measured element forward, and writes lengths back into the elements while it adds up totals and
 * grows a box. Those results go into the path's parameters, and the boxes are merged into its
 * extents. The other length functions work from the geometry and do not read the stored lengths.
 */
#include "wirepath/trail_metrics.h"

#include <cmath>

#include "geometry/curve_helpers.h"
#include "wirepath/TrailPath.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

ArcRecord ArcOf(const x_TrailData& e)
{
    ArcRecord a;
    a.centre = e.centre;
    a.radius = e.radius;
    a.startAngle = e.startAngle;
    a.endAngle = e.endAngle;
    a.direction = e.direction;
    return a;
}

// Only the five arc fields are written; the element's start and end points stay as they were.
void SetArcOf(x_TrailData& e, const ArcRecord& a)
{
    e.centre = a.centre;
    e.radius = a.radius;
    e.startAngle = a.startAngle;
    e.endAngle = a.endAngle;
    e.direction = a.direction;
}

double ArcLength(const ArcRecord& arc)
{
    return arc.radius * SweepAngleAbs(arc.direction, arc.startAngle, arc.endAngle);
}

// The result is a size, not a sign: for angles within one turn it is never negative.
// Counter-clockwise from 3π/2 to π/2 gives π/2 + 2π - 3π/2 = π. Equal angles give 2π, but
// counter-clockwise from 2π to 0 gives 0.
double SignedSweep(double a, double b, std::uint8_t direction)
{
    double sweep;
    if (direction != 0)
        sweep = a < b + kAngleSlack ? a + kTwoPi - b : a - b;
    else
        sweep = a > b - kAngleSlack ? b + kTwoPi - a : b - a;
    return std::fabs(sweep) < kAngleSlack ? 0.0 : sweep;
}

double TrailElementLength(const x_TrailData& e)
{
    if (e.IsLine())
        return x_Vector::Distance(e.start, e.end);
    if (e.IsArc())
        return ArcLength(ArcOf(e));
    return 0.0;
}

double TrailLength(const x_TrailDataArray& list)
{
    double sum = 0.0;
    for (const x_TrailData& e : list)
        sum += TrailElementLength(e);
    return sum;
}

x_Vector ElementStartPoint(const x_TrailData& e)
{
    return e.StartPoint();
}

x_Vector ElementEndPoint(const x_TrailData& e)
{
    return e.EndPoint();
}

// An arc's tangent is its radius angle turned a quarter: at angle 0 that is π/2 counter-clockwise
// and, after folding, 3π/2 clockwise. A sum of exactly 2π is not folded to 0.
double ElementTravelAngle(const x_TrailData& e, bool atEnd)
{
    if (e.IsLine())
        return x_Vector::AngleTo(e.start, e.end);
    double a = atEnd ? e.endAngle : e.startAngle;
    a = e.direction != 0 ? a - kPi / 2 : a + kPi / 2;
    if (a > kTwoPi + kAngleSlack)
        a -= kTwoPi;
    if (a < 0.0)
        a += kTwoPi;
    return a;
}

x_Vector TrailStartPoint(const TrailPath& path)
{
    const x_TrailDataArray& list = path.lists[0];
    if (list.IsEmpty() || list[0].kind > 3)
        return {0.0, 0.0, 1};
    return ElementStartPoint(list[0]);
}

x_Vector TrailEndPoint(const TrailPath& path)
{
    const x_TrailDataArray& list = path.lists[0];
    if (list.IsEmpty() || list[list.GetSize() - 1].kind > 3)
        return {0.0, 0.0, 1};
    return ElementEndPoint(list[list.GetSize() - 1]);
}

// Starts from the box of the two end points and widens it to each axis extreme the arc passes
// through. The fixed test angles need arc angles within 0 to 2π.
void ArcBounds(const ArcRecord& arc, const x_Vector& p1, const x_Vector& p2, x_Vector& min, x_Vector& max)
{
    min = x_Vector::MinCorner(p1, p2);
    max = x_Vector::MaxCorner(p1, p2);
    min.valid = max.valid = 1;
    // Counter-clockwise from v to u.
    const double u = arc.direction != 0 ? arc.startAngle : arc.endAngle;
    const double v = arc.direction != 0 ? arc.endAngle : arc.startAngle;
    // True when the arc passes angle 0, or when its angles are equal, which makes it a full
    // circle. From 3π/2 to π/2 it wraps, so the right extreme counts and the left one does not.
    const bool wraps = v > u - kSpanSlack;
    auto inside = [&](double x) { return (v < x && u > x) || (wraps && u > x) || (wraps && v < x); };
    const x_Vector& c = arc.centre;
    if (inside(kPi))
        min.x = std::fmin(min.x, c.x - arc.radius);
    if (inside(1.5 * kPi))
        min.y = std::fmin(min.y, c.y - arc.radius);
    if (inside(0.5 * kPi))
        max.y = std::fmax(max.y, c.y + arc.radius);
    if (wraps)
        max.x = std::fmax(max.x, c.x + arc.radius);
}

int TrailToPointList(const x_TrailDataArray& list, CArray<x_Vector>& out)
{
    bool lineSeen = false;
    CArray<x_Vector> arcPoints;
    for (const x_TrailData& e : list) {
        if (e.IsLine()) {
            // Later lines add their end only, so a gap before one leaves no point of its own.
            if (!lineSeen)
                out.Add(e.start);
            lineSeen = true;
            out.Add(e.end);
        } else if (e.IsArc()) {
            arcPoints.RemoveAll();
            FlattenArc(arcPoints, e.centre, e.radius, e.startAngle, e.endAngle, e.direction, 0);
            out.Append(arcPoints);
        }
    }
    return 1;
}

int TrailToPointList(const TrailPath& path, int list, CArray<x_Vector>& out)
{
    return TrailToPointList(path.lists[list != 0 ? 1 : 0], out);
}

namespace {

struct ListMetrics {
    double length = 0.0, noLead = 0.0, cut = 0.0;
    x_Vector min, max;
    bool boxSet = false;
};

ListMetrics MeasureList(x_TrailDataArray& list)
{
    ListMetrics m;
    x_Vector running(0.0, 0.0, 0);
    for (x_TrailData& e : list) {
        // Skipped elements keep their stored length and do not move the running end.
        if (e.kind > 3)
            continue;
        double length;
        x_Vector endPoint, lo, hi;
        if (e.IsLine()) {
            if (!running.valid)
                running = e.start;
            // Measured from the running end, not the line's own start, so a gap counts: after an
            // end at (0, 0), a line from (1, 0) to (5, 0) gets 5, where TrailElementLength gives
            // 4.
            length = x_Vector::Distance(running, e.end);
            endPoint = e.end;
            lo = x_Vector::MinCorner(running, e.end);
            hi = x_Vector::MaxCorner(running, e.end);
        } else {
            const ArcRecord arc = ArcOf(e);
            length = ArcLength(arc);
            endPoint = e.EndPoint();
            if (!running.valid)
                running = e.StartPoint();
            ArcBounds(arc, running, endPoint, lo, hi);
        }
        e.length = length;
        m.length += length;
        if (e.role != 1)
            m.noLead += length;
        if (e.role == 0 && e.subKind <= 1)
            m.cut += length;
        if (!m.boxSet) {
            m.min = lo;
            m.max = hi;
            m.boxSet = true;
        } else {
            m.min = x_Vector::MinCorner(m.min, lo);
            m.max = x_Vector::MaxCorner(m.max, hi);
        }
        running = endPoint;
        // Without the flag the next element would begin again from its own start.
        running.valid = 1;
    }
    return m;
}

} // namespace

void ComputeTrailMetrics(TrailPath& path)
{
    TrailParams& p = path.params;
    const int lists = path.lists[1].IsEmpty() ? 1 : 2;
    // Both lists are cleared, so a path whose second list is now empty keeps no old totals there.
    for (int k = 0; k < 2; ++k)
        p.length[k] = p.lengthNoLead[k] = p.cutLength[k] = 0.0;
    for (int k = 0; k < lists; ++k) {
        const ListMetrics m = MeasureList(path.lists[k]);
        p.length[k] = m.length;
        p.lengthNoLead[k] = m.noLead;
        p.cutLength[k] = m.cut;
        // An empty list keeps its previous box.
        if (m.boxSet) {
            p.boxMin[k] = m.min;
            p.boxMax[k] = m.max;
        }
    }
    path.extentMin = p.boxMin[0];
    path.extentMax = p.boxMax[0];
    // The second box is merged only when that list has elements, since otherwise it may be left
    // from an earlier pass.
    if (lists == 2) {
        path.extentMin = x_Vector::MinCorner(path.extentMin, p.boxMin[1]);
        path.extentMax = x_Vector::MaxCorner(path.extentMax, p.boxMax[1]);
    }
}
