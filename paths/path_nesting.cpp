#include "paths/path_nesting.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "paths/CTrail.h"
#include "wirepath/check_segments.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"

namespace {

constexpr double kQuarterTurn = kPi / 2;
// Areas closer than this are one contour cut twice, which holds nothing.
constexpr double kSameArea = 1e-6;

// The first pass of a path's lower list, as elements and as pieces.
struct Outline {
    Outline() = default;
    Outline(Outline&&) = default;
    Outline(const Outline&) = delete;   // `loop` may point into `own`
    std::span<const x_TrailData> loop;  // in the path's list, or in `own`
    std::vector<x_TrailData> own;       // the elements when others lie between them
    mutable std::vector<CheckPiece> pieces;     // the elements and the gaps, once asked for
    x_Vector min, max;                  // box of the pieces
    double area = 0.0;                  // 0 unless closed
    bool closed = false;
    int group = 0;
};

bool ContourElement(const x_TrailData& e)
{
    const int pass = e.subKind == 0 || e.subKind > 7 ? 1 : e.subKind;
    return e.role == 0 && pass == 1 && e.kind <= 3;
}

// Angle through which segment a-b turns as seen from p, in (-pi, pi].
double SubtendedLine(const x_Vector& p, const x_Vector& a, const x_Vector& b)
{
    const x_Vector u = a - p, v = b - p;
    return std::atan2(Cross(u, v), Dot(u, v));
}

// Signed sweep of an arc element: positive counter-clockwise.
double ArcSweep(const x_TrailData& e)
{
    const double sweep = SignedSweep(e.startAngle, e.endAngle, e.direction);
    const double turn = sweep == 0.0 ? kTwoPi : sweep;
    return e.direction != 0 ? -turn : turn;
}

// The arc in pieces of at most a quarter turn: each piece turns as its chord
// does, plus a full turn when p lies between the piece and its chord
// (counter-clockwise pieces have that segment to the right of the chord). The
// chord's turn takes its sign from the same cross product as that test, and a
// point on the chord sees the piece turn half a turn its way, so a point on a
// chord is never taken as inside.
double SubtendedArc(const x_Vector& p, const x_TrailData& e)
{
    const double sweep = ArcSweep(e);
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kQuarterTurn)));
    const double step = sweep / pieces;
    const bool inCircle = x_Vector::Distance(p, e.centre) < e.radius;
    double total = 0.0;
    for (int k = 0; k < pieces; ++k) {
        const x_Vector a = e.centre + x_Vector::FromPolar(e.radius, e.startAngle + k * step);
        const x_Vector b = e.centre + x_Vector::FromPolar(e.radius, e.startAngle + (k + 1) * step);
        const double side = Cross(b - a, p - a);
        if (inCircle && side == 0.0) {
            total += step > 0 ? kPi : -kPi;
            continue;
        }
        total += std::atan2(side, Dot(a - p, b - p));
        if (inCircle && (step > 0 ? side < 0 : side > 0))
            total += step > 0 ? kTwoPi : -kTwoPi;
    }
    return total;
}

// Winding number test; gaps between elements and the end back to the
// start count as straight lines.
bool Winds(const Outline& o, const x_Vector& p)
{
    const x_Vector first = ElementStartPoint(o.loop.front());
    x_Vector previous = first;
    double total = 0.0;
    for (const x_TrailData& e : o.loop) {
        const x_Vector s = ElementStartPoint(e);
        total += SubtendedLine(p, previous, s);
        total += e.IsArc() ? SubtendedArc(p, e) : SubtendedLine(p, s, e.end);
        previous = ElementEndPoint(e);
    }
    total += SubtendedLine(p, previous, first);
    return std::lround(total / kTwoPi) != 0;
}

// Makes each piece of the contour in turn and hands it to visit: the
// elements, the gaps between them and, closed, the gap back to the start.
// The pieces of every path at once took more memory than the order is
// worth; they are kept only for the contours that need them.
template <class Visit> void ForEachPiece(const Outline& o, Visit&& visit)
{
    CheckPiece q;
    auto gap = [&](const x_Vector& from, const x_Vector& to) {
        if (from.x == to.x && from.y == to.y)
            return;
        x_TrailData line;
        line.kind = 1;
        line.start = from;
        line.end = to;
        if (MakePiece(line, x_Vector(0, 0), q))
            visit(q);
    };
    for (size_t k = 0; k < o.loop.size(); ++k) {
        if (k > 0)
            gap(ElementEndPoint(o.loop[k - 1]), ElementStartPoint(o.loop[k]));
        if (MakePiece(o.loop[k], x_Vector(0, 0), q))
            visit(q);
    }
    if (o.closed)
        gap(ElementEndPoint(o.loop.back()), ElementStartPoint(o.loop.front()));
}

const std::vector<CheckPiece>& PiecesOf(const Outline& o)
{
    if (o.pieces.empty())
        ForEachPiece(o, [&](const CheckPiece& q) { o.pieces.push_back(q); });
    return o.pieces;
}

// The box of the pieces and, closed, the area they bound (each piece's
// chord from the origin plus an arc's segment); false without a piece.
bool Measure(Outline& o)
{
    double twice = 0.0;
    bool any = false;
    ForEachPiece(o, [&](const CheckPiece& q) {
        o.min = any ? x_Vector::MinCorner(o.min, x_Vector(q.x0, q.y0)) : x_Vector(q.x0, q.y0);
        o.max = any ? x_Vector::MaxCorner(o.max, x_Vector(q.x1, q.y1)) : x_Vector(q.x1, q.y1);
        twice += TwiceAreaPart(q);
        any = true;
    });
    o.area = o.closed ? std::fabs(twice) / 2.0 : 0.0;
    return any;
}

// The contour's elements where they stand in the path's list when they
// follow each other there (the lead lines before and after them), copied
// otherwise.
void TakeContour(const x_TrailDataArray& list, Outline& o)
{
    int first = -1, last = -1, count = 0;
    for (int i = 0; i < list.GetSize(); ++i) {
        if (!ContourElement(list[i]))
            continue;
        first = first < 0 ? i : first;
        last = i;
        ++count;
    }
    if (count == 0)
        return;
    if (count == last - first + 1) {
        o.loop = std::span<const x_TrailData>(list.GetData() + first, static_cast<size_t>(count));
        return;
    }
    for (const x_TrailData& e : list)
        if (ContourElement(e))
            o.own.push_back(e);
    o.loop = o.own;
}

Outline OutlineOf(CUnit* u)
{
    Outline o;
    auto* t = dynamic_cast<CTrail*>(u);
    if (t == nullptr)
        return o;
    o.group = t->group;
    TakeContour(t->trails[0], o);
    o.closed = t->params.closedCut != 0 && !o.loop.empty();
    if (!Measure(o)) {
        o.loop = {};
        o.closed = false;
    }
    return o;
}

bool Inside(const x_Vector& min, const x_Vector& max, const Outline& outer)
{
    return min.x >= outer.min.x && min.y >= outer.min.y && max.x <= outer.max.x && max.y <= outer.max.y;
}

// Whether a piece of inner comes within a path's joint rule of a piece of
// the outer contour, whose pieces the grid holds: contours that touch or
// cross are never nested.
bool Meet(PieceGrid& outerGrid, const Outline& outer, const Outline& inner)
{
    bool meet = false;
    for (const CheckPiece& p : PiecesOf(inner)) {
        outerGrid.Near(p.x0, p.y0, p.x1, p.y1, tolerance::kJoinRule, [&](int k) {
            meet = PieceDistance(p, outer.pieces[static_cast<size_t>(k)]) < tolerance::kJoinRule;
            return !meet;
        });
        if (meet)
            return true;
    }
    return false;
}

// Everything but the meeting of the contours, which needs the grid.
bool MayHold(const Outline& outer, const Outline& inner)
{
    if (!outer.closed || inner.loop.empty() || (outer.group != 0 && outer.group == inner.group))
        return false;
    return inner.area < outer.area - kSameArea && Inside(inner.min, inner.max, outer);
}

// The grid over one holder's pieces, made for its first candidate; the
// holders take turns with one storage.
class HolderGrid {
public:
    HolderGrid(const Outline& outer, GridStorage& storage) : m_outer(outer), m_storage(storage) {}
    // Contours that do not meet lie wholly inside or wholly outside each
    // other: one point of the inner one tells which.
    bool Holds(const Outline& inner)
    {
        if (!MayHold(m_outer, inner) || !Winds(m_outer, ElementStartPoint(inner.loop.front())))
            return false;
        if (!m_grid)
            m_grid.emplace(PiecesOf(m_outer), tolerance::kJoinRule, m_storage);
        return !Meet(*m_grid, m_outer, inner);
    }

private:
    const Outline& m_outer;
    GridStorage& m_storage;
    std::optional<PieceGrid> m_grid;
};

} // namespace

std::vector<std::vector<int>> PathHolders(const std::vector<CUnit*>& paths)
{
    const int n = static_cast<int>(paths.size());
    std::vector<Outline> outlines;
    outlines.reserve(n);
    for (CUnit* u : paths)
        outlines.push_back(OutlineOf(u));
    // Paths by their left edge: a holder looks only at those that begin
    // inside its own width.
    std::vector<std::pair<double, int>> byLeft;
    for (int i = 0; i < n; ++i)
        if (!outlines[i].loop.empty())
            byLeft.emplace_back(outlines[i].min.x, i);
    std::sort(byLeft.begin(), byLeft.end());
    std::vector<std::vector<int>> holders(n);
    GridStorage storage;
    for (int h = 0; h < n; ++h) {
        const Outline& outer = outlines[h];
        if (!outer.closed)
            continue;
        HolderGrid grid(outer, storage);
        auto at = std::lower_bound(byLeft.begin(), byLeft.end(), std::make_pair(outer.min.x, -1));
        for (; at != byLeft.end() && at->first <= outer.max.x; ++at)
            if (at->second != h && grid.Holds(outlines[at->second]))
                holders[at->second].push_back(h);
    }
    return holders;
}
