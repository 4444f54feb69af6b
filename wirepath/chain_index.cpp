#include "wirepath/chain_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/CArc.h"
#include "geometry/CUnit.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace {

enum TypeId {
    kRectangle = 0, kLine = 1, kEllipse = 5, kEllipseArc = 6, kCircle = 7, kArc = 8, kPolyline = 9,
    kPolygon = 10, kSpline = 11,
};
// Grown by more than the 0.001 mm of the point tests, so that a point on a
// box edge is never missed by rounding.
constexpr double kPad = 0.01;
constexpr int kMaxCellsPerSide = 2048;
constexpr long kMaxCellsPerUnit = 256;

} // namespace

struct UnitGridIndex::Box {
    x_Vector min, max;
};

namespace {

using Box = UnitGridIndex::Box;

void Grow(Box& b, const x_Vector& p)
{
    b.min = x_Vector::MinCorner(b.min, p);
    b.max = x_Vector::MaxCorner(b.max, p);
}

bool PointsBox(const CArray<x_Vector>& points, Box& b)
{
    if (points.IsEmpty())
        return false;
    b.min = b.max = points[0];
    for (const x_Vector& p : points)
        Grow(b, p);
    return true;
}

// The box of what an arc's point tests accept: its ends, the points a
// thousandth of a radian past them (the tolerance of AngleInArc, which
// reaches far on a large radius) and the extremes of its circle that lie
// on it. The box of the whole circle would do, but a nearly straight
// bulge of a polyline has a radius of metres, and a box that size put the
// piece among the units asked at every point of the drawing.
void ArcBox(CUnit& u, Box& b)
{
    const ArcRecord& arc = u.geometry.arc;
    b.min = b.max = ArcPointAt(arc, arc.startAngle);
    for (const double t : {arc.startAngle - kJoinRule, arc.startAngle + kJoinRule, arc.endAngle, arc.endAngle - kJoinRule,
                           arc.endAngle + kJoinRule})
        Grow(b, ArcPointAt(arc, t));
    for (int k = 0; k < 4; ++k) {
        const double t = k * (kPi / 2);
        if (AngleInArc(t, arc.startAngle, arc.endAngle, arc.direction != 0))
            Grow(b, ArcPointAt(arc, t));
    }
}

// A box that holds the whole unit; false when the type has none we trust.
// exact: every point that the unit's own point tests take lies in it, so
// that a question at a point outside it need not ask the unit; the boxes
// of the other types only place the unit in cells.
bool UnitBox(CUnit& u, Box& b, bool& exact)
{
    exact = false;
    switch (u.GetType()) {
    case kLine: {
        const x_Vector& a = u.geometry.line.p1;
        const x_Vector& e = u.geometry.line.p2;
        b.min = b.max = a;
        Grow(b, e);
        // A line's point test (PointOnSegment) takes the points whose
        // distances to the ends add up to less than its length L plus
        // e = 0.001: an ellipse that reaches sqrt(2 L e + e^2) / 2 from the
        // middle of the line (0.17 mm at 60 mm) and e / 2 past its ends.
        const double reach = 0.5 * std::sqrt(2 * kJoinRule * x_Vector::Distance(a, e) + kJoinRule * kJoinRule) + kBoxPad;
        b.min = {b.min.x - reach, b.min.y - reach};
        b.max = {b.max.x + reach, b.max.y + reach};
        exact = true;
        return true;
    }
    case kCircle: {
        const x_Vector c = u.geometry.circle.centre;
        const double r = u.geometry.circle.radius;
        b.min = {c.x - r, c.y - r};
        b.max = {c.x + r, c.y + r};
        exact = true;
        return true;
    }
    case kArc:
        ArcBox(u, b);
        exact = true;
        return true;
    case kEllipse:
    case kEllipseArc: {
        const x_Vector c = u.geometry.ellipse.centre;
        const double a = u.geometry.ellipse.majorAxis.Length();
        b.min = {c.x - a, c.y - a};
        b.max = {c.x + a, c.y + a};
        return true;
    }
    case kSpline:
        if (u.flatPoints.GetSize() >= 2)
            return PointsBox(u.flatPoints, b);
        return false;
    case kRectangle:
    case kPolyline:
    case kPolygon:
        return PointsBox(u.nodes, b);
    default:
        return false;
    }
}

} // namespace

int UnitGridIndex::Grid::CellOf(double v, double origin, int cells) const
{
    const int c = static_cast<int>(std::floor((v - origin) / cell));
    return std::clamp(c, 0, cells - 1);
}

bool UnitGridIndex::Grid::Cells(const x_Vector& lo, const x_Vector& hi, int& x0, int& x1, int& y0, int& y1) const
{
    x0 = CellOf(lo.x - kPad, min.x, nx);
    x1 = CellOf(hi.x + kPad, min.x, nx);
    y0 = CellOf(lo.y - kPad, min.y, ny);
    y1 = CellOf(hi.y + kPad, min.y, ny);
    return static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxCellsPerUnit;
}

void UnitGridIndex::Grid::Range(const x_Vector& p, int& begin, int& end) const
{
    begin = end = 0;
    if (nx == 0)
        return;
    const double fx = (p.x - min.x) / cell, fy = (p.y - min.y) / cell;
    if (fx >= 0 && fy >= 0 && fx < nx && fy < ny) {
        const size_t c = static_cast<size_t>(fy) * nx + static_cast<size_t>(fx);
        begin = cellStart[c];
        end = cellStart[c + 1];
    }
}

namespace {

enum class Place : char { none, fine, coarse, everywhere };

// Two passes over the boxes of the units placed in the grid (count per
// cell, then fill): one flat array, the units of each cell in drawing order.
void Fill(UnitGridIndex::Grid& grid, const std::vector<Box>& boxes, const std::vector<Place>& place, Place mine)
{
    const auto eachCell = [&](const auto& visit) {
        int x0, x1, y0, y1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (place[i] != mine)
                continue;
            grid.Cells(boxes[i].min, boxes[i].max, x0, x1, y0, y1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    visit(static_cast<size_t>(y) * grid.nx + x, static_cast<int>(i));
        }
    };
    grid.cellStart.assign(static_cast<size_t>(grid.nx) * grid.ny + 1, 0);
    eachCell([&](size_t cell, int) { ++grid.cellStart[cell + 1]; });
    for (size_t c = 1; c < grid.cellStart.size(); ++c)
        grid.cellStart[c] += grid.cellStart[c - 1];
    grid.entries.resize(grid.cellStart.back());
    std::vector<int> next(grid.cellStart.begin(), grid.cellStart.end() - 1);
    eachCell([&](size_t cell, int unit) { grid.entries[next[cell]++] = unit; });
}

} // namespace

void UnitGridIndex::Build(const CUnitArray& list, int count)
{
    m_count = m_tail = count;
    m_fine = m_coarse = Grid();
    m_everywhere.clear();
    constexpr double kAll = std::numeric_limits<double>::infinity();
    m_boxMin.assign(static_cast<size_t>(count), x_Vector(-kAll, -kAll));
    m_boxMax.assign(static_cast<size_t>(count), x_Vector(kAll, kAll));
    std::vector<Box> boxes(count);
    std::vector<Place> place(count, Place::none);
    Box all;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        CUnit* u = list[i];
        if (u == nullptr || u->deleted)
            continue;
        bool exactBox = false;
        if (!UnitBox(*u, boxes[i], exactBox) || !std::isfinite(boxes[i].min.x) || !std::isfinite(boxes[i].max.y)) {
            place[i] = Place::everywhere;
            continue;
        }
        place[i] = Place::fine;
        if (exactBox) {
            m_boxMin[i] = {boxes[i].min.x - kPad, boxes[i].min.y - kPad};
            m_boxMax[i] = {boxes[i].max.x + kPad, boxes[i].max.y + kPad};
        }
        if (!any)
            all = boxes[i];
        Grow(all, boxes[i].min);
        Grow(all, boxes[i].max);
        any = true;
    }
    if (any) {
        const double w = all.max.x - all.min.x + 2 * kPad, h = all.max.y - all.min.y + 2 * kPad;
        // About one cell per unit, never so fine that a side passes the limit.
        m_fine.cell =
            std::max({std::sqrt(w * h / std::max(count, 1)), w / kMaxCellsPerSide, h / kMaxCellsPerSide, kJoinRule});
        m_coarse.cell = 16 * m_fine.cell;
        for (Grid* grid : {&m_fine, &m_coarse}) {
            grid->min = {all.min.x - kPad, all.min.y - kPad};
            grid->nx = std::max(1, static_cast<int>(std::ceil(w / grid->cell)));
            grid->ny = std::max(1, static_cast<int>(std::ceil(h / grid->cell)));
        }
        int x0, x1, y0, y1;
        for (int i = 0; i < count; ++i) {
            if (place[i] != Place::fine || m_fine.Cells(boxes[i].min, boxes[i].max, x0, x1, y0, y1))
                continue;
            // Only a unit asked where its box holds the point may go to the
            // coarse cells (its box is finite then).
            const bool filtered = std::isfinite(m_boxMin[i].x);
            place[i] = filtered && m_coarse.Cells(boxes[i].min, boxes[i].max, x0, x1, y0, y1) ? Place::coarse
                                                                                              : Place::everywhere;
        }
        Fill(m_fine, boxes, place, Place::fine);
        Fill(m_coarse, boxes, place, Place::coarse);
    }
    for (int i = 0; i < count; ++i)
        if (place[i] == Place::everywhere)
            m_everywhere.push_back(i);
}

void UnitGridIndex::Near(const x_Vector& p, std::vector<int>& out) const
{
    out.clear();
    const auto holds = [&](int i) {
        const auto k = static_cast<size_t>(i);
        return m_boxMin[k].x <= p.x && p.x <= m_boxMax[k].x && m_boxMin[k].y <= p.y && p.y <= m_boxMax[k].y;
    };
    // The units of the fine and the coarse cell of p and those of
    // everywhere, each list ascending, merged; of them only those whose box
    // holds p, which spares the callers a look at each of the others (a
    // cell of a dense drawing meets a few dozen boxes). Asking every unit
    // too large for the fine cells at every point would make a batch run
    // quadratic where nearly straight bulges and large arcs lie among a
    // hundred thousand units.
    const auto mergeHeld = [&](auto first, auto last) {
        const auto mid = static_cast<std::ptrdiff_t>(out.size());
        for (; first != last; ++first)
            if (holds(*first))
                out.push_back(*first);
        if (mid > 0 && mid < static_cast<std::ptrdiff_t>(out.size()))
            std::inplace_merge(out.begin(), out.begin() + mid, out.end());
    };
    int begin, end;
    m_fine.Range(p, begin, end);
    mergeHeld(m_fine.entries.begin() + begin, m_fine.entries.begin() + end);
    m_coarse.Range(p, begin, end);
    mergeHeld(m_coarse.entries.begin() + begin, m_coarse.entries.begin() + end);
    mergeHeld(m_everywhere.begin(), m_everywhere.end());
}
