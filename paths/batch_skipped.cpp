// Batch generation, what it left: the selected closed figures that got no
// path because no lead line reached them. The units left over are taken
// as a graph (pieces as edges between their end points); a connected part
// holds edges - vertices + 1 independent loops, each a figure. That is one
// look at each piece: walking a chain from every piece left made a long
// open chain quadratic.

#include <limits>
#include <numeric>
#include <optional>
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

// What a part of the left pieces is: its pieces and vertices (so its
// loops), whether one is selected, where a user finds it (its leftmost
// end, the lowest of those), and where an unselected lead line meets it.
struct LeftParts {
    explicit LeftParts(int n)
        : edges(2 * n, 0), vertices(2 * n, 0), selected(2 * n, 0), leadAt(2 * n),
          place(2 * n, x_Vector(kFar, kFar))
    {
    }

    static constexpr double kFar = std::numeric_limits<double>::infinity();

    std::vector<int> edges, vertices;
    std::vector<std::uint8_t> selected;
    std::vector<std::optional<x_Vector>> leadAt;
    std::vector<x_Vector> place;

    void Near(int part, const x_Vector& p)
    {
        x_Vector& q = place[part];
        if (p.x < q.x || (p.x == q.x && p.y < q.y))
            q = p;
    }
};

// Per part: pieces, vertices, a selected piece and the place; partOf
// maps each unit to its part (-1: none).
void MeasureParts(BatchRun& run, LeftGraph& g, const std::vector<std::uint8_t>& alone, LeftParts& parts,
                  std::vector<int>& partOf)
{
    for (int i = 0; i < run.n; ++i) {
        if (alone[i]) {
            partOf[i] = 2 * i;
            parts.edges[2 * i] = parts.vertices[2 * i] = parts.selected[2 * i] = 1;
            parts.place[2 * i] = run.Unit(i)->GetStartPoint();
            continue;
        }
        if (!g.piece[i])
            continue;
        const int part = partOf[i] = g.parts.Find(2 * i);
        ++parts.edges[part];
        parts.selected[part] |= run.Unit(i)->selected;
        for (int k = 0; k < 2; ++k) {
            parts.vertices[part] += g.ends.Find(2 * i + k) == 2 * i + k ? 1 : 0;
            parts.Near(part, EndOf(*run.Unit(i), k));
        }
    }
}

// An unselected line that would lead into a figure names the reason.
void FindUnselectedLeads(BatchRun& run, LeftGraph& g, LeftParts& parts)
{
    for (int i = 0; i < run.n && !run.Cancelled(); ++i) {
        BatchFigure f;
        if (run.Free(i) && !run.Unit(i)->selected && run.Unit(i)->GetType() == kLine && FindLeadEnds(run, i, f))
            parts.leadAt[g.piece[f.unit] ? g.parts.Find(2 * f.unit) : 2 * f.unit] = f.leadIn;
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
    LeftParts parts(n);
    std::vector<int> partOf(static_cast<size_t>(n), -1);
    MeasureParts(run, g, alone, parts, partOf);
    FindUnselectedLeads(run, g, parts);
    // Each part once, in the order of its first piece in the drawing.
    std::vector<std::uint8_t> told(2 * static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const int p = partOf[i];
        if (p < 0 || told[p])
            continue;
        told[p] = 1;
        const int loops = parts.edges[p] - parts.vertices[p] + 1;
        if (!parts.selected[p] || loops <= 0)
            continue;
        const int unselectedLead = parts.leadAt[p] ? 1 : 0;
        if (unselectedLead)
            run.leadUnselected.Add(*parts.leadAt[p]);
        if (loops > unselectedLead)
            run.leadMissing.Add(parts.place[p], loops - unselectedLead);
    }
}
