// Batch generation, what it left: the selected closed figures that got no
// path because no lead line reached them. The units left over are taken
// as a graph (pieces as edges between their end points); a connected part
// holds edges - vertices + 1 independent loops, each a figure. That is one
// look at each piece: walking a chain from every piece left made a long
// open chain quadratic.

#include <numeric>
#include <vector>

#include "geometry/CUnit.h"
#include "paths/batch_run.h"

namespace {

enum TypeId { kLine = 1, kEllipseArc = 6, kArc = 8, kSpline = 11 };

struct Joins {
    std::vector<int> parent;

    explicit Joins(int n) : parent(static_cast<size_t>(n)) { std::iota(parent.begin(), parent.end(), 0); }
    int Find(int a)
    {
        while (parent[a] != a)
            a = parent[a] = parent[parent[a]];
        return a;
    }
    void Join(int a, int b) { parent[Find(a)] = Find(b); }
};

// A piece a chain can run through: the pieces figures are made of.
bool ChainPiece(CUnit& u)
{
    const int t = u.GetType();
    if (t != kLine && t != kArc && t != kEllipseArc && t != kSpline)
        return false;
    return !ClosedByItself(u) && !(t == kLine && u.GetStartPoint().IsEqual(u.GetEndPoint()));
}

// End k of piece i is node 2i + k. Ends that meet are one vertex (ends);
// a piece joins its two ends into one part (parts).
struct LeftGraph {
    explicit LeftGraph(int n) : ends(2 * n), parts(2 * n), piece(static_cast<size_t>(n), 0) {}

    Joins ends, parts;
    std::vector<std::uint8_t> piece;
};

x_Vector EndOf(CUnit& u, int k)
{
    return k == 0 ? u.GetStartPoint() : u.GetEndPoint();
}

void JoinMeetingEnds(BatchRun& run, LeftGraph& g)
{
    std::vector<int> near;
    for (int i = 0; i < run.n; ++i) {
        if (!g.piece[i])
            continue;
        CUnit& u = *run.Unit(i);
        g.parts.Join(2 * i, 2 * i + 1);
        if (EndOf(u, 0).IsEqual(EndOf(u, 1)))
            g.ends.Join(2 * i, 2 * i + 1);
        for (int k = 0; k < 2; ++k) {
            const x_Vector p = EndOf(u, k);
            run.index.Near(p, near);
            for (int j : near)
                for (int kj = 0; j > i && g.piece[j] && kj < 2; ++kj)
                    if (EndOf(*run.Unit(j), kj).IsEqual(p)) {
                        g.ends.Join(2 * i + k, 2 * j + kj);
                        g.parts.Join(2 * i + k, 2 * j + kj);
                    }
        }
    }
}

} // namespace

void CountFiguresLeft(BatchRun& run)
{
    const int n = run.n;
    LeftGraph g(n);
    // A closed spline left over is a figure of its own, part 2i.
    std::vector<std::uint8_t> alone(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (!run.Free(i) || run.done[i])
            continue;
        CUnit& u = *run.Unit(i);
        g.piece[i] = ChainPiece(u) ? 1 : 0;
        alone[i] = u.selected && ClosedByItself(u) ? 1 : 0;
    }
    JoinMeetingEnds(run, g);
    // Per part (its root node): pieces, vertices, a selected piece.
    std::vector<int> edges(2 * n, 0), vertices(2 * n, 0);
    std::vector<std::uint8_t> selected(2 * n, 0), unselectedLead(2 * n, 0);
    for (int i = 0; i < n; ++i) {
        if (alone[i]) {
            edges[2 * i] = vertices[2 * i] = selected[2 * i] = 1;
            continue;
        }
        if (!g.piece[i])
            continue;
        const int part = g.parts.Find(2 * i);
        ++edges[part];
        selected[part] |= run.Unit(i)->selected;
        for (int k = 0; k < 2; ++k)
            vertices[part] += g.ends.Find(2 * i + k) == 2 * i + k ? 1 : 0;
    }
    // An unselected line that would lead into a figure names the reason.
    for (int i = 0; i < n && !run.Cancelled(); ++i) {
        BatchFigure f;
        if (run.Free(i) && !run.Unit(i)->selected && run.Unit(i)->GetType() == kLine && FindLeadEnds(run, i, f))
            unselectedLead[g.piece[f.unit] ? g.parts.Find(2 * f.unit) : 2 * f.unit] = 1;
    }
    for (int p = 0; p < 2 * n; ++p) {
        const int loops = edges[p] - vertices[p] + 1;
        if (edges[p] == 0 || !selected[p] || loops <= 0)
            continue;
        run.leadUnselected += unselectedLead[p];
        run.leadMissing += loops - unselectedLead[p];
    }
}
