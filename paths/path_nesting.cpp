#include "paths/path_nesting.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "paths/CTrail.h"
#include "wirepath/check_segments.h"
#include "wirepath/trail_metrics.h"

namespace {

constexpr double kQuarterTurn = kPi / 2;
// Areas closer than this are one contour cut twice, which holds nothing.
constexpr double kSameArea = 1e-6;
// Contours nearer than this touch (the joint tolerance of a path): a
// contour that touches or crosses another is never held by it.
constexpr double kTouch = 0.001;

// The first pass of a path's lower list, as elements and as pieces.
struct Outline {
    std::vector<x_TrailData> loop;
    std::vector<CheckPiece> pieces;     // the elements and the gaps between them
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

// The arc in pieces of at most a quarter turn: each piece turns as its
// chord does, plus a full turn when p lies between the piece and its chord
// (counter-clockwise pieces have that segment to the right of the chord).
// The chord's turn takes its sign from the same cross product as that
// test, and a point on the chord sees the piece turn half a turn its way:
// there the sign of a zero decided before, and a point on a chord could
// be taken as inside.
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

// A straight piece over a gap between two elements.
void AddGap(Outline& o, const x_Vector& from, const x_Vector& to)
{
    x_TrailData gap;
    gap.kind = 1;
    gap.start = from;
    gap.end = to;
    AddPiece(o.pieces, gap, x_Vector(0, 0), -1);
}

void AddElement(Outline& o, const x_TrailData& e)
{
    if (!o.loop.empty())
        AddGap(o, ElementEndPoint(o.loop.back()), ElementStartPoint(e));
    o.loop.push_back(e);
    AddPiece(o.pieces, e, x_Vector(0, 0), static_cast<int>(o.loop.size()) - 1);
}

// The box of the pieces and, closed, the area they bound (each piece's
// chord from the origin plus an arc's segment).
void Measure(Outline& o)
{
    double twice = 0.0;
    for (size_t k = 0; k < o.pieces.size(); ++k) {
        const CheckPiece& q = o.pieces[k];
        o.min = k == 0 ? x_Vector(q.x0, q.y0) : x_Vector::MinCorner(o.min, x_Vector(q.x0, q.y0));
        o.max = k == 0 ? x_Vector(q.x1, q.y1) : x_Vector::MaxCorner(o.max, x_Vector(q.x1, q.y1));
        twice += TwiceAreaPart(q);
    }
    o.area = o.closed ? std::fabs(twice) / 2.0 : 0.0;
}

Outline OutlineOf(CUnit* u)
{
    Outline o;
    auto* t = dynamic_cast<CTrail*>(u);
    if (t == nullptr)
        return o;
    o.group = t->group;
    for (const x_TrailData& e : t->trails[0])
        if (ContourElement(e))
            AddElement(o, e);
    o.closed = t->params.closedCut != 0 && !o.loop.empty();
    if (o.closed)
        AddGap(o, ElementEndPoint(o.loop.back()), ElementStartPoint(o.loop.front()));
    if (o.pieces.empty()) {
        o.loop.clear();
        o.closed = false;
        return o;
    }
    Measure(o);
    return o;
}

bool Inside(const x_Vector& min, const x_Vector& max, const Outline& outer)
{
    return min.x >= outer.min.x && min.y >= outer.min.y && max.x <= outer.max.x && max.y <= outer.max.y;
}

// Whether a piece of inner comes within kTouch of a piece of the outer
// contour, whose pieces the grid holds.
bool Meet(PieceGrid& outerGrid, const Outline& outer, const Outline& inner)
{
    bool meet = false;
    for (const CheckPiece& p : inner.pieces) {
        outerGrid.Near(p.x0, p.y0, p.x1, p.y1, kTouch, [&](int k) {
            meet = PieceDistance(p, outer.pieces[static_cast<size_t>(k)]) < kTouch;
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

// The grid over one holder's pieces, made for its first candidate.
class HolderGrid {
public:
    explicit HolderGrid(const Outline& outer) : m_outer(outer) {}
    // Contours that do not meet lie wholly inside or wholly outside each
    // other: one point of the inner one tells which.
    bool Holds(const Outline& inner)
    {
        if (!MayHold(m_outer, inner) || !Winds(m_outer, ElementStartPoint(inner.loop.front())))
            return false;
        if (!m_grid)
            m_grid.emplace(m_outer.pieces, kTouch, m_storage);
        return !Meet(*m_grid, m_outer, inner);
    }

private:
    const Outline& m_outer;
    GridStorage m_storage;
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
    for (int h = 0; h < n; ++h) {
        const Outline& outer = outlines[h];
        if (!outer.closed)
            continue;
        HolderGrid grid(outer);
        auto at = std::lower_bound(byLeft.begin(), byLeft.end(), std::make_pair(outer.min.x, -1));
        for (; at != byLeft.end() && at->first <= outer.max.x; ++at)
            if (at->second != h && grid.Holds(outlines[at->second]))
                holders[at->second].push_back(h);
    }
    return holders;
}
