// The first stage of the offset: every element offset on its own, each run
// of one source entity repaired (its pieces joined, loops within it cut,
// a run that closes on itself closed), and runs of short pieces collapsed.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "geometry/curve_helpers.h"
#include "geometry/intersect.h"
#include "geometry/plane_geometry.h"
#include "wirepath/offset_join.h"
#include "wirepath/offset_work.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"

using namespace tolerance;

namespace {

// Two segments meeting within both (the exact line-line intersection).
bool SegmentsMeet(const x_Vector& a1, const x_Vector& a2, const x_Vector& b1, const x_Vector& b2, x_Vector& at)
{
    const x_VectorList hits =
        IntersectLineLine(MakeLineRecord(a1.x, a1.y, a2.x, a2.y), MakeLineRecord(b1.x, b1.y, b2.x, b2.y), 1);
    for (const x_Vector& p : hits.points) {
        if (PointOnSegment(a1, a2, p) && PointOnSegment(b1, b2, p)) {
            at = p;
            return true;
        }
    }
    return false;
}

// Offsets one element; running is the end of the previous offset element.
void OffsetElement(x_TrailData& e, double d, int side, x_Vector& running)
{
    if (e.IsLine()) {
        const double a = Into2Pi(x_Vector::AngleTo(e.start, e.end) + (side != 0 ? kPi / 2 : -kPi / 2));
        const x_Vector shift(d * std::cos(a), d * std::sin(a));
        e.start = e.start + shift;
        e.end = e.end + shift;
        running = e.end;
        return;
    }
    const double r = ((e.direction != 0) == (side != 0)) ? e.radius + d : e.radius - d;
    if (r < kNoRadius) {
        MakePlaceholder(e, running);
        return;
    }
    e.radius = r;
    running = e.centre + x_Vector::FromPolar(r, e.endAngle);
}

// A run whose own ends meet (a closed spline alone) has its first and last
// element side by side at the closing point, and the tests below always
// hit there: such a run collapsed to a point. It is never taken as inverted.
bool InvertedRunPoint(const OffsetWork& wk, int i, int j, x_Vector& at)
{
    const x_TrailData& wi = wk.w[i];
    const x_TrailData& wj = wk.w[j];
    const x_TrailData& ii = wk.in[i];
    const x_TrailData& ij = wk.in[j];
    if (Meets(ii.StartPoint(), ij.EndPoint()))
        return false;
    if (SegmentsMeet(wi.start, wi.end, wj.start, wj.end, at))
        return true;
    if (SegmentsMeet(ii.StartPoint(), wi.StartPoint(), ij.EndPoint(), wj.EndPoint(), at))
        return true;
    return SegmentsMeet(ii.EndPoint(), wi.EndPoint(), ij.StartPoint(), wj.StartPoint(), at);
}

void JoinArcRun(OffsetWork& wk, int i, int j)
{
    for (int k = i + 1; k <= j; ++k) {
        if (wk.w[k - 1].kind != 2 && wk.w[k].kind != 3)
            continue;
        x_TrailData a = wk.w[k - 1], b = wk.w[k];
        x_Vector p;
        if (JoinOffsetElements(a, b, p, 0) == kJoined) {
            wk.w[k - 1] = a;
            wk.w[k] = b;
        }
    }
}

// The segments of a run's elements in a uniform grid, so that the loop
// test of each element looks only at earlier elements near it (testing
// every earlier one is quadratic in a run of thousands of pieces).
// An element whose ends move is entered again; candidates are deduplicated.
class RunGrid {
public:
    RunGrid(const OffsetWork& wk, int i, int j) : m_wk(wk), m_seen(static_cast<size_t>(j - i + 1), -1), m_first(i)
    {
        double sum = 0.0;
        for (int k = i; k <= j; ++k)
            sum += x_Vector::Distance(wk.w[k].start, wk.w[k].end);
        m_cell = std::max(2.0 * sum / (j - i + 1), kMinCell);
    }
    void Enter(int u)
    {
        const x_TrailData& e = m_wk.w[u];
        std::int64_t x0, y0, x1, y1;
        Cells(e.start, e.end, x0, y0, x1, y1);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
            m_wide.push_back(u);
            return;
        }
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x)
                m_cells[Key(x, y)].push_back(u);
    }
    // Elements entered whose boxes may meet the segment a-b, ascending.
    std::vector<int> Near(const x_Vector& a, const x_Vector& b, int query)
    {
        std::vector<int> out;
        std::int64_t x0, y0, x1, y1;
        Cells(a, b, x0, y0, x1, y1);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
            for (const auto& cell : m_cells)
                for (const int u : cell.second)
                    Take(u, query, out);
        } else {
            for (std::int64_t y = y0; y <= y1; ++y)
                for (std::int64_t x = x0; x <= x1; ++x) {
                    const auto found = m_cells.find(Key(x, y));
                    if (found != m_cells.end())
                        for (const int u : found->second)
                            Take(u, query, out);
                }
        }
        for (const int u : m_wide)
            Take(u, query, out);
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    static constexpr std::int64_t kMaxCells = 4096;
    // Adds element u to the candidates of this query, once.
    void Take(int u, int query, std::vector<int>& out)
    {
        int& seen = m_seen[static_cast<size_t>(u - m_first)];
        if (seen != query) {
            seen = query;
            out.push_back(u);
        }
    }
    static std::int64_t Key(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }
    void Cells(const x_Vector& a, const x_Vector& b, std::int64_t& x0, std::int64_t& y0, std::int64_t& x1,
               std::int64_t& y1) const
    {
        // A margin of one cell covers the tolerance of the segment test.
        x0 = static_cast<std::int64_t>(std::floor(std::min(a.x, b.x) / m_cell)) - 1;
        y0 = static_cast<std::int64_t>(std::floor(std::min(a.y, b.y) / m_cell)) - 1;
        x1 = static_cast<std::int64_t>(std::floor(std::max(a.x, b.x) / m_cell)) + 1;
        y1 = static_cast<std::int64_t>(std::floor(std::max(a.y, b.y) / m_cell)) + 1;
    }

    const OffsetWork& m_wk;
    std::unordered_map<std::int64_t, std::vector<int>> m_cells;
    std::vector<int> m_wide;
    std::vector<int> m_seen;
    int m_first;
    double m_cell = 1.0;
};

// A run that starts and ends at one point (a closed spline or ellipse alone
// in a closed contour) runs from the lead-in point round to it, and its last
// pieces meet its first ones there.
bool ClosesOnItself(const OffsetWork& wk, int i, int j)
{
    return wk.closed && i == 0 && j == wk.Count() - 1 && Meets(wk.in[i].StartPoint(), wk.in[j].EndPoint());
}

// Where the current element crosses an earlier one of the run, the part
// between becomes one point. True on any crossing. In a run that closes on
// itself a crossing with fewer pieces beyond it, at both ends, than between
// is its closing joint, not a loop (cutting there collapsed the contour).
bool CutRunLoops(OffsetWork& wk, RunGrid& grid, int i, int k, int closingEnd)
{
    bool hit = false;
    const x_TrailData& original = wk.w[k];
    for (const int u : grid.Near(original.start, original.end, k)) {
        if (u < i || u > k - 2)
            continue;
        if (closingEnd >= 0 && (closingEnd - k) + (u - i) < k - u - 1)
            continue;
        x_TrailData& cur = wk.w[k];
        x_TrailData& wu = wk.w[u];
        if (cur.start == cur.end || wu.start == wu.end)
            continue;
        x_Vector p;
        if (!IntersectSegments(cur.start, cur.end, wu.start, wu.end, p))
            continue;
        for (int v = u + 1; v <= k - 1; ++v)
            wk.w[v].start = wk.w[v].end = p;
        wu.end = p;
        cur.start = p;
        hit = true;
    }
    return hit;
}

void RelinkLineRun(OffsetWork& wk, int i, int j)
{
    x_Vector r = wk.w[i].end;
    for (int k = i + 1; k < j; ++k) {
        x_TrailData& e = wk.w[k];
        e.start = r;
        if (e.joinMark == 4)
            e.end = e.start;
        else
            r = e.end;
    }
    r = wk.w[j].start;
    wk.w[j - 1].end = r;
    for (int k = i; k <= j; ++k)
        wk.w[k].joinMark = 1;
}

void JoinLineRun(OffsetWork& wk, int i, int j, bool closing)
{
    RunGrid grid(wk, i, j);
    int previous = i;
    for (int k = i + 1; k <= j; ++k) {
        if (k - 2 >= i)
            grid.Enter(k - 2);
        if (CutRunLoops(wk, grid, i, k, closing ? j : -1)) {
            previous = k;
            continue;
        }
        x_TrailData a = wk.w[previous], b = wk.w[k];
        x_Vector p;
        if (JoinOffsetElements(a, b, p, 0) == kJoined) {
            wk.w[previous] = a;
            wk.w[k] = b;
            // An element already entered may have moved its end outside its box.
            if (previous <= k - 2)
                grid.Enter(previous);
            previous = k;
        } else {
            wk.w[k].joinMark = 4;           // skipped: the next joins past it
        }
    }
    RelinkLineRun(wk, i, j);
}

bool JoinOnCopies(OffsetWork& wk, int a, int b, std::uint8_t flag, x_Vector& p)
{
    x_TrailData ea = wk.w[a], eb = wk.w[b];
    if (JoinOffsetElements(ea, eb, p, flag) != kJoined)
        return false;
    wk.w[a] = ea;
    wk.w[b] = eb;
    return true;
}

// Ends within 0.001 that the join leaves apart (two arcs) meet where
// their carriers do, when that point is that near both.
void CloseExactly(OffsetWork& wk, int a, int b)
{
    x_TrailData& ea = wk.w[a];
    x_TrailData& eb = wk.w[b];
    if (!ea.IsArc() || !eb.IsArc() || ea.EndPoint() == eb.StartPoint())
        return;
    const x_VectorList hits = IntersectArcArc(ArcOf(ea), ArcOf(eb));
    for (const x_Vector& p : hits.points) {
        if (Meets(p, ea.EndPoint()) && Meets(p, eb.StartPoint())) {
            ea.endAngle = (p - ea.centre).Angle();
            eb.startAngle = (p - eb.centre).Angle();
            return;
        }
    }
}

// The closing joint of a run that closes on itself: where its last pieces
// cross its first ones the pieces beyond become points there; otherwise
// the last and the first usable piece are joined. (No junction pass sees
// this joint, which would leave the contour open by a few micrometres, its
// first and last pieces crossing.)
void CloseRun(OffsetWork& wk, int i, int j)
{
    const x_Vector at = wk.in[i].StartPoint();
    // Its offset lies the offset from the point (where the first pieces
    // vanished, their points stood elsewhere and the reach took the whole
    // run, whose far pieces then closed it).
    const double reach = 4.0 * std::fabs(wk.OffsetAt(i)) + kNearEnd;
    auto near = [&](int k) { return x_Vector::Distance(wk.w[k].StartPoint(), at) <= reach; };
    int tail = j, head = i;
    while (tail > i + 1 && near(tail))
        --tail;
    while (head < j - 1 && near(head + 1))
        ++head;
    x_Vector p;
    for (int k = j; k >= tail; --k) {
        for (int u = i; u <= head && u < k - 1; ++u) {
            if (!IsUsable(wk.w[k]) || !IsUsable(wk.w[u]) || !JoinOnCopies(wk, k, u, 1, p))
                continue;
            for (int v = k + 1; v <= j; ++v)
                MakePlaceholder(wk.w[v], p);
            for (int v = i; v < u; ++v)
                MakePlaceholder(wk.w[v], p);
            return;
        }
    }
    int last = j, first = i;
    while (last > i && !IsUsable(wk.w[last]))
        --last;
    while (first < last && !IsUsable(wk.w[first]))
        ++first;
    if (first < last && JoinOnCopies(wk, last, first, 0, p))
        CloseExactly(wk, last, first);
}

// A run of one source entity, after its elements were offset.
void RepairRun(OffsetWork& wk, int i, int j)
{
    for (int k = i; k <= j; ++k) {
        wk.runs[k].count = j - i + 1;
        wk.runs[k].first = i;
        wk.runs[k].last = j;
    }
    x_Vector at;
    if (wk.w[i].IsLine() && InvertedRunPoint(wk, i, j, at)) {
        wk.w[i].joinMark = wk.w[j].joinMark = 2;
        for (int k = i + 1; k < j; ++k)
            MakePlaceholder(wk.w[k], at);
        return;
    }
    for (int k = i; k <= j; ++k)
        wk.w[k].joinMark = 1;
    const bool closing = ClosesOnItself(wk, i, j);
    if (wk.w[i].IsArc())
        JoinArcRun(wk, i, j);
    else
        JoinLineRun(wk, i, j, closing);
    if (closing)
        CloseRun(wk, i, j);
}

} // namespace

bool OffsetEveryElement(OffsetWork& wk, const OffsetInput& in)
{
    const int n = in.Count();
    // A first element that vanishes stands at the drawn start, not at (0, 0).
    x_Vector running = n > 0 ? in[0].StartPoint() : x_Vector();
    std::int32_t previousGroup = -1;
    int runStart = -1;
    for (int w = 0; w < n; ++w) {
        if (PathRunCancelled())
            return false;
        x_TrailData e = in[w];
        if (e.kind > 3)
            continue;
        e.joinMark = 0;
        const double d = wk.OffsetOf(e);
        const int index = wk.Count();
        int first = -1, last = -1;
        if (index >= 1 && e.group == previousGroup) {
            if (runStart < 0)
                runStart = index - 1;
            if (w == n - 1) {
                first = runStart;
                last = index;
            }
        } else if (runStart >= 0) {
            first = runStart;
            last = index - 1;
            runStart = -1;
        }
        previousGroup = e.group;
        wk.runs.push_back({e.group, e.kind, 1, index, index});
        OffsetElement(e, d, wk.side, running);
        wk.w.push_back(e);
        if (first >= 0 && last > first)
            RepairRun(wk, first, last);
    }
    return true;
}

// Runs of one source entity whose pieces are short and whose ends nearly
// meet collapse to their first and last element.
void RemoveShortRuns(OffsetWork& wk)
{
    const int n = wk.Count();
    for (int i = 0; i < n; i = wk.runs[i].last + 1) {
        const int j = wk.runs[i].last;
        x_TrailData& wi = wk.w[i];
        if (wi.joinMark != 1 || !wi.IsLine() || wk.runs[i].count < 2)
            continue;
        x_TrailData& wj = wk.w[j];
        if (Meets(wi.EndPoint(), wj.StartPoint()))
            continue;
        if (x_Vector::Distance(wi.StartPoint(), wj.EndPoint()) >= kShortRunGap)
            continue;
        double chords = 0.0;
        for (int k = i; k <= j; ++k)
            chords += x_Vector::Distance(wk.w[k].start, wk.w[k].end);
        if (chords >= kShortRunChords)
            continue;
        x_TrailData a = wi, b = wj;
        x_Vector p;
        if (JoinOffsetElements(a, b, p, 0) == kJoined) {
            wi = a;
            wj = b;
            for (int k = i + 1; k < j; ++k)
                wk.w[k].start = wk.w[k].end = p;
        } else {
            wi.joinMark = wj.joinMark = 2;
            const x_Vector end = wi.EndPoint();
            for (int k = i + 1; k < j; ++k) {
                wk.w[k].start = wk.w[k].end = end;
                wk.w[k].joinMark = 2;
            }
        }
    }
}
