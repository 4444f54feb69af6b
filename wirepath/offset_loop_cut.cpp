// Loop cutting at the junctions of the offset: each element of the current
// run is looked for a crossing over the runs before it, and the loop
// between the two is cut there. A walk over packed records of the elements
// passes the smooth stretches quickly.

#include <cmath>
#include <cstdint>
#include <vector>

#include "wirepath/offset_junctions_internal.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

using namespace junctions;

namespace {

constexpr int kLoopGroupReach = 15;         // loop cutting looks this many groups back

bool Differs(const x_Vector& a, const x_Vector& b, double by)
{
    return std::fabs(a.x - b.x) >= by || std::fabs(a.y - b.y) >= by;
}

// What the loop walk reads of an element, packed and kept up to date: the
// walk passes over up to 16 groups behind every junction, and reading
// whole records (an arc's end points cost a sine and a cosine each) took
// a third of the offset of a long contour.
struct WalkItem {
    double sx, sy, ex, ey;              // start and end point
    std::int32_t group;
    bool placeholder;                   // joinMark 4
    bool degenerate;
    // Neither of the above, and the end meets the next element's start as
    // the walk's gap test asks: the walk passes it without a gap.
    bool quiet;

    x_Vector Start() const { return {sx, sy}; }
    x_Vector End() const { return {ex, ey}; }
};

WalkItem WalkItemOf(const x_TrailData& e)
{
    const x_Vector s = e.StartPoint(), t = e.EndPoint();
    return {s.x, s.y, t.x, t.y, e.group, e.joinMark == 4, IsDegenerate(e), false};
}

void SetQuiet(std::vector<WalkItem>& items, int k)
{
    WalkItem& e = items[k];
    const WalkItem& next = items[(k + 1) % items.size()];
    e.quiet = !e.placeholder && !e.degenerate && !Differs(e.End(), next.Start(), kBrokenChain);
}

// Whether the walk from l1 would pass only quiet elements of other groups
// than the current element's until it stops: it then sets no gap and does
// nothing, and a smooth contour skips it for a scan of flags and groups.
bool QuietWalk(const std::vector<WalkItem>& items, int l1, std::int32_t reachLimit, std::int32_t own)
{
    for (int p = l1; p >= 0; --p) {
        const WalkItem& e = items[p];
        if (!e.quiet)
            return false;
        if (e.group >= 1 && e.group < reachLimit)
            return true;
        if (e.group == own)
            return false;
    }
    return true;
}

// The search of one junction, shared by its elements.
struct LoopSearch {
    std::int32_t reachLimit;            // groups below it (from 1) lie out of reach
    bool gap;                           // the walk has passed a break in the chain
    int tries;                          // elements the search tried to join
};

// Refreshes the walk's records of the elements from `from` to `to` (wrap).
void RefreshWalkItems(const OffsetWork& wk, std::vector<WalkItem>& items, int from, int to)
{
    const int n = wk.Count();
    const int last = to < from ? to + n : to;
    for (int k = from; k <= last; ++k)
        items[k % n] = WalkItemOf(wk.w[k % n]);
    // The element before the first leads into its new start.
    for (int k = from - 1; k <= last; ++k)
        SetQuiet(items, (k + n) % n);
}

// Cuts the loop between elements p and m, joined at `at` (wp and wm as
// they were before): its elements become points, unless the cut point lies
// inside the offset of an arc of the loop. The span changed is [from, to].
void CutJoinedLoop(OffsetWork& wk, int p, int m, const x_Vector& at, const x_TrailData& wp, const x_TrailData& wm,
                   int& from, int& to)
{
    from = p;
    to = m;
    const int notch = ArcTheCutEnters(wk, p, m, at);
    if (notch < 0) {
        CollapseBetween(wk, p, m, at);
        return;
    }
    // Undo the join; the notch's arc spans the loop instead.
    const x_TrailData jp = wk.w[p], jm = wk.w[m];
    wk.w[p] = wp;
    wk.w[m] = wm;
    if (SpanNotchArc(wk, notch, from, to))
        return;
    wk.w[p] = jp;
    wk.w[m] = jm;
    CollapseBetween(wk, p, m, at);
    from = p;
    to = m;
}

// Joins elements p and m where they cross and cuts the loop between them;
// false, with nothing changed, when they do not cross or the cut would
// turn an arc inside out.
bool CutLoop(OffsetWork& wk, std::vector<WalkItem>& items, int p, int m)
{
    x_Vector at;
    const x_TrailData wp = wk.w[p], wm = wk.w[m];
    if (!JoinSharp(wk, p, m, at))
        return false;
    if (TurnedInsideOut(wk, p) || TurnedInsideOut(wk, m)) {
        wk.w[p] = wp;
        wk.w[m] = wm;
        return false;
    }
    int from = p, to = m;
    CutJoinedLoop(wk, p, m, at, wp, wm, from, to);
    RefreshWalkItems(wk, items, from, to);
    return true;
}

// Walks back from the junction, over the groups in reach, for an element
// that element m of the current run crosses, and cuts the loop there.
void CutLoopBefore(OffsetWork& wk, std::vector<WalkItem>& items, const Junction& jn, int m, LoopSearch& s)
{
    const int n = wk.Count();
    const WalkItem& im = items[m];
    x_Vector before = items[(jn.l1 + 1) % n].Start();
    for (int p = jn.l1; p >= 0; --p) {
        const WalkItem& e = items[p];
        if (e.placeholder)
            continue;
        if (e.group >= 1 && e.group < s.reachLimit)
            break;
        if (e.group == im.group || e.degenerate)
            continue;
        if (!s.gap && Differs(e.End(), before, kBrokenChain))
            s.gap = true;
        before = e.Start();
        if (!s.gap)
            continue;
        if (s.tries == 0 && Meets(e.End(), im.Start()))
            continue;
        ++s.tries;
        if (!MayMeet(wk, p, m))
            continue;
        if (CutLoop(wk, items, p, m)) {
            s.gap = false;
            return;
        }
    }
}

// One junction of the loop cutting.
bool CutLoopsAt(OffsetWork& wk, std::vector<WalkItem>& items, const Junction& jn)
{
    const int n = wk.Count();
    LoopSearch s{items[jn.f1].group - kLoopGroupReach, false, 0};
    for (int m = jn.f2; m <= jn.l2; ++m) {
        const WalkItem& im = items[m];
        if (im.placeholder || im.degenerate)
            continue;
        if (!s.gap && Differs(items[(jn.f2 - 1 + n) % n].End(), im.Start(), kBrokenChain))
            s.gap = true;
        if (!s.gap && QuietWalk(items, jn.l1, s.reachLimit, im.group))
            continue;
        CutLoopBefore(wk, items, jn, m, s);
    }
    return true;
}

} // namespace

bool CutLoopsAtJunctions(OffsetWork& wk)
{
    const int n = wk.Count();
    std::vector<WalkItem> items(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        items[k] = WalkItemOf(wk.w[k]);
    for (int k = 0; k < n; ++k)
        SetQuiet(items, k);
    return ForEachJunction(wk, [&](const Junction& jn) { return CutLoopsAt(wk, items, jn); });
}
