/*
 * Supplies the angle, point-list and chain helpers that path building uses when it cuts entities
 * into pieces and follows a contour from one to the next. Leaving directions collect in
 * g_TrailDirections and chained pieces in g_CreateTrailPoints, while the pieces themselves join
 * the current document. The search for the next unit goes through an installable hook, so
 * ContinueChainFrom can find a continuation elsewhere only after that hook is set.
 */
#include "geometry/path_services.h"

#include <cmath>
#include <mutex>

#include "geometry/CUnit.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "geometry/x_TrailData.h"

double SweepAngle(ArcRecord arc)
{
    double sweep;
    if (arc.direction == 0) {
        // Lifts the end by one turn when it is not clearly past the start, so the difference comes
        // out positive: from 350° to 10° gives 370 - 350 = 20°. The other branch lifts the start
        // instead.
        const double e = arc.startAngle > arc.endAngle - 1e-10 ? arc.endAngle + kTwoPi : arc.endAngle;
        sweep = e - arc.startAngle;
    } else {
        const double s = arc.startAngle < arc.endAngle + 1e-10 ? arc.startAngle + kTwoPi : arc.startAngle;
        sweep = s - arc.endAngle;
    }
    // Angles exactly one turn apart cancel out after the lift, as with start 2π and end 0, and
    // mean a full circle rather than an empty arc.
    return std::fabs(sweep) < 1e-10 ? kTwoPi : sweep;
}

double ResamplePoints(CArray<x_Vector>& out, const x_Vector* p, int n, double tol, bool keepEnds)
{
    out.RemoveAll();
    double total = 0.0;
    for (int i = 1; i < n; ++i)
        total += x_Vector::Distance(p[i - 1], p[i]);
    if (n <= 2) {
        for (int i = 0; i < n; ++i)
            out.Add(p[i]);
        return total;
    }
    out.Add(p[0]);
    bool inRun = false;
    x_Vector base;
    double theta = 0.0, walked = 0.0;
    for (int i = 1; i <= n - 2; ++i) {
        if (inRun && !(keepEnds && i == n - 2)) {
            // Points sampled closer than 0.001 are tested too: a curve
            // sampled that finely had all its points passed over, and a
            // gear's flank left as one chord 0.011 mm off its curve.
            walked += x_Vector::Distance(p[i], p[i - 1]);
            if (walked < 0.001)
                continue;
            // Predicts where the point would lie had the run gone straight on from base. With base
            // (1,0), heading 0 and 2 walked it expects (3,0), and a sample there is dropped.
            // Walked length adds up over dropped points, so slow drift is measured from base and
            // not from the previous sample.
            const x_Vector along = base + x_Vector::FromPolar(walked, theta);
            if (std::fabs(along.x - p[i].x) < tol && std::fabs(along.y - p[i].y) < tol)
                continue;
        }
        out.Add(p[i]);
        inRun = true;
        base = p[i];
        theta = x_Vector::AngleTo(p[i - 1], p[i]);
        walked = 0.0;
    }
    out.Add(p[n - 1]);
    return total;
}

x_Vector PolygonCentroid(const x_Vector* p, int n)
{
    if (n <= 3)
        return {0.0, 0.0, 0};
    double area = 0.0, cx = 0.0, cy = 0.0;
    for (int i = 1; i + 1 < n; ++i) {
        const x_Vector a = p[i] - p[0], b = p[i + 1] - p[0];
        // The sign follows the turn, so in a concave outline the triangles of the fan that fall
        // outside subtract themselves. For the closed unit square from (0,0) the two triangles
        // give 1 each, cx sums to 1, and the centroid's x is 1 / 2 = 0.5.
        const double twice = a.x * b.y - a.y * b.x;        // twice the triangle's area
        area += twice;
        cx += twice * (p[0].x + p[i].x + p[i + 1].x) / 3.0;
        cy += twice * (p[0].y + p[i].y + p[i + 1].y) / 3.0;
    }
    // A closed list of collinear points has no area; dividing gave NaN.
    if (std::fabs(area) < 1e-12)
        return {0.0, 0.0, 0};
    return {cx / area, cy / area};
}

void ClearTrailDirections()
{
    g_TrailDirections.RemoveAll();
    g_TrailDirections.FreeExtra();
}

void SetCollectCrossingsHook(CollectCrossingsFn hook)
{
    g_CollectCrossingsHook = hook;
}

int CollectCrossings(std::uint64_t skipUnitId, x_Vector t, x_Vector& out)
{
    if (g_CollectCrossingsHook != nullptr)
        return g_CollectCrossingsHook(skipUnitId, t, out);
    out = t;
    return 0;
}

void AppendTrailDirection(const CUnit& unit, const x_Vector& point, const x_Vector& point2, double angle,
                          int kind)
{
    x_TrailDirectionData r;
    r.angle = angle;
    r.point = point;
    r.point2 = point2;
    r.direction = kind;
    r.unitId = unit.unitId;
    r.listIndex = unit.listIndex;
    r.active = 1;
    g_TrailDirections.Add(r);
}

void AppendTrailDirection(const CUnit& unit, const x_Vector& point, double angle, int kind)
{
    AppendTrailDirection(unit, point, point, angle, kind);
}

double ReverseAngle(double angle)
{
    double reverse = angle + kPi;
    // The comparison is strict, so a sum of exactly 2π stays 2π and does not become 0.
    if (reverse > kTwoPi)
        reverse -= kTwoPi;
    return reverse;
}

void AppendTrailDirectionsBothWays(const CUnit& unit, const x_Vector& point, double forward)
{
    AppendTrailDirection(unit, point, forward, 2);
    AppendTrailDirection(unit, point, ReverseAngle(forward), 1);
}

std::uint64_t SplitSource(const CUnit& unit)
{
    return unit.edit->splitFrom;
}

double TypedAngleOf(const CUnitDocument& doc, const CUnit& u)
{
    const std::uint64_t from = SplitSource(u);
    if (from == 0)
        return u.taperAngle;
    for (const CUnit* owner : doc.m_unitList)
        if (owner != nullptr && owner->unitId == from && !owner->deleted)
            return owner->taperAngle;
    // With no live owner in the list, the piece's own copy, set in AppendSplitPiece, still
    // answers.
    return u.taperAngle;
}

void AppendSplitPiece(CUnit* piece, const CUnit& owner, bool chained)
{
    if (g_pDoc == nullptr) {
        delete piece;
        return;
    }
    // A piece cut again passes on the first owner's id: if 12 was cut from 7, a piece of 12 also
    // records 7. TypedAngleOf relies on this, as it looks up one level only.
    piece->edit->splitFrom = SplitSource(owner) != 0 ? SplitSource(owner) : owner.unitId;
    // Each piece keeps what its owner was given for the path.
    piece->taperAngle = owner.taperAngle;
    piece->compensation = owner.compensation;
    // Held over both steps, because the list size read here is the index the piece is about to
    // get. Listing it after the append would record an index one too high.
    std::lock_guard<std::recursive_mutex> lock(g_pDoc->m_listMutex);
    if (chained)
        g_CreateTrailPoints.Add({g_pDoc->m_unitList.GetSize(), owner.listIndex});
    g_pDoc->AppendUnit(piece);
}

int ContinueChainFrom(CUnit& unit, std::uint64_t skipUnitId, const x_Vector& t, const x_Vector& p,
                      x_Vector& out)
{
    const int q = CollectCrossings(skipUnitId, t, out);
    // Both conditions are needed to end the chain; a count of 0 with out away from p still returns
    // 1.
    if (out == p && q == 0) {
        unit.selected = 0;
        return 0;
    }
    return q == 2 ? 2 : 1;
}
