// The last junction passes of the offset: runs cut by the loop cutting are
// joined again, and the final pass joins each run to the last one left
// before it, past runs whose offsets vanished.

#include <algorithm>
#include <vector>

#include "geometry/plane_geometry.h"
#include "wirepath/offset_join.h"
#include "wirepath/offset_junctions_internal.h"
#include "wirepath/path_check.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_offset.h"

using namespace junctions;

bool RejoinCutRuns(OffsetWork& wk)
{
    const int n = wk.Count();
    for (int k = 0; k < n;) {
        if (PathRunCancelled())
            return false;
        const int f = wk.runs[k].first, l = wk.runs[k].last;
        if (wk.w[k].joinMark == 2 && f < l && !IsDegenerate(wk.w[f]) && !IsDegenerate(wk.w[l])) {
            x_Vector at;
            if (TryJoin(wk, f, l, at, 1) == kJoined)
                for (int m = f + 1; m < l; ++m)
                    MakePlaceholder(wk.w[m], at);
        }
        k = std::max(k + 1, l + 1);
    }
    return true;
}

namespace {

void CollapseRunAtStarts(OffsetWork& wk, int first, int last)
{
    for (int k = first; k <= last; ++k)
        MakePlaceholder(wk.w[k], wk.w[k].StartPoint());
}

// The last usable element of the runs before run [f1, l1], skipping runs
// that failed their join (last element marked 10); -1 when none is left
// before the run that starts at `current`. A closed list goes on from its
// end: where its first element vanished, the search stopped there and a
// line bridged the gap to where that element's carrier met the next one.
int UsableBefore(const OffsetWork& wk, int& f1, int& l1, int current)
{
    const int n = wk.Count();
    for (int steps = 0; steps < n; ++steps) {
        if (f1 == 0 && !wk.closed)
            return -1;
        l1 = f1 == 0 ? n - 1 : f1 - 1;
        f1 = wk.runs[l1].first;
        if (f1 <= current && current <= l1)
            return -1;
        if (wk.w[l1].joinMark == 10)
            continue;
        const int i = LastUsable(wk, l1, f1);
        if (i >= 0)
            return i;
    }
    return -1;
}

bool OnElement(const x_TrailData& e, const x_Vector& p)
{
    return e.IsLine() ? PointOnSegment(e.start, e.end, p) : PointOnArcElement(e, p);
}

// When one element would turn back to meet the other at a junction, an
// element of its run further away may meet that other one on itself: the
// run's pieces in between lie inside the other's offset (a flank's end
// under a tip circle) and vanish. Walks the run from `from` to `to` (step
// -1 for the run before the junction, joined at its end to `fixed`; +1 for
// the run after it, joined at its start). Joins there; false when no
// element of the run does, rather than make the whole run points and
// bridge it with a line from the run before.
bool JoinFurtherInRun(OffsetWork& wk, int fixed, int from, int to, int step)
{
    const bool runFirst = step < 0;
    for (int k = from; step < 0 ? k >= to : k <= to; k += step) {
        if (!IsUsable(wk.w[k]))
            continue;
        const int first = runFirst ? k : fixed, second = runFirst ? fixed : k;
        x_TrailData a = wk.w[first], b = wk.w[second];
        x_Vector p;
        const int r = JoinOffsetElements(a, b, p, 0);
        if (r == kJoined && OnElement(wk.w[k], p)) {
            wk.w[first] = a;
            wk.w[second] = b;
            CollapseBetween(wk, first, second, p);
            return true;
        }
        // The run's own element refused: the one beyond may still meet.
        if (r != (runFirst ? kJoinRefusedA : kJoinRefusedB))
            return false;
    }
    return false;
}

// Twice the signed area a chain of elements encloses, the gaps between
// them and the closing one taken as chords.
double TwiceChainArea(const x_TrailData* list, int count)
{
    double sum = TwiceArea(list, count);
    for (int m = 0; m < count; ++m) {
        const x_Vector a = list[m].EndPoint(), b = list[(m + 1) % count].StartPoint();
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Where element i cannot join the run at `from`: an element a few further
// on may cross i, the elements between running round a loop the other way
// from the whole (a tooth that vanished whole, whose flank's offset ends
// past the next root's offset). i then ends there and that element starts
// there; the elements between become points. False when none does.
bool JoinPastVanishedRun(OffsetWork& wk, int i, int from)
{
    const int n = wk.Count();
    double whole = 0.0;
    for (int step = 0; step < tolerance::kVanishedRunReach && step < n - 2; ++step) {
        const int k = wk.closed ? (from + step) % n : from + step;
        if (k >= n || k == i)
            return false;
        if (!IsUsable(wk.w[k]))
            continue;
        x_TrailData a = wk.w[i], b = wk.w[k];
        x_Vector p;
        if (JoinOffsetElements(a, b, p, 1) != kJoined || !OnElement(wk.w[i], p) || !OnElement(wk.w[k], p))
            continue;
        // The loop from p along what follows i back to p along k.
        std::vector<x_TrailData> loop;
        x_TrailData tail = wk.w[i], head = wk.w[k];
        if (tail.IsLine())
            tail.start = p;
        else if (!SetArcAngleToPoint(tail, 0, p))
            continue;
        loop.push_back(tail);
        for (int m = (i + 1) % n; m != k; m = (m + 1) % n)
            loop.push_back(wk.w[m]);
        if (head.IsLine())
            head.end = p;
        else if (!SetArcAngleToPoint(head, 1, p))
            continue;
        loop.push_back(head);
        if (whole == 0.0)
            whole = TwiceChainArea(wk.w.data(), n);
        const double area = TwiceChainArea(loop.data(), static_cast<int>(loop.size()));
        if (!RunsAgainst(area, whole))
            continue;
        wk.w[i] = a;
        wk.w[k] = b;
        CollapseBetween(wk, i, k, p);
        return true;
    }
    return false;
}

// Ends that meet within the joint rule across pieces whose offset vanished
// between them (a fillet smaller than the offset at the bottom of a narrow
// notch) are joined where their carriers meet, within the reach of a sharp
// joint. The later one's start stood there instead: in a notch of 38
// degrees the carriers met 0.0014 from it, and the path stood that far off
// its offset, 0.0009 inside it.
void MeetAcrossVanished(OffsetWork& wk, int i, int j)
{
    const int n = wk.Count();
    if ((j - i + n) % n < 2)
        return;
    x_TrailData& a = wk.w[i];
    x_TrailData& b = wk.w[j];
    const x_Vector ea = a.EndPoint(), sb = b.StartPoint();
    x_Vector at;
    if (ea == sb || !CarrierMeeting(a, b, (ea + sb) / 2.0, at) || !WithinSharpReach(a, b, at, ea, sb)
        || TurnsRound(a, at, true) || TurnsRound(b, at, false))
        return;
    at.valid = 1;
    MoveEnd(a, at);
    MoveStart(b, at);
    CollapseBetween(wk, i, j, at);
}

// One junction of the final pass; true when it made the current run points.
bool FinalJunction(OffsetWork& wk, const Junction& jn)
{
    const int n = wk.Count();
    const int j = FirstUsable(wk, jn.f2, jn.l2);
    int f1 = jn.f1, l1 = jn.l1;
    int i = LastUsable(wk, jn.l1, 0);
    if (i < 0 && wk.closed && jn.at < n)
        i = LastUsable(wk, n - 1, jn.l2 + 1);
    if (i >= 0 && (i < f1 || i > jn.l2)) {
        f1 = wk.runs[i].first;
        l1 = wk.runs[i].last;
    }
    if (i < 0 || j < 0)
        return false;
    if (Meets(wk.w[i].EndPoint(), wk.w[j].StartPoint())) {
        MeetAcrossVanished(wk, i, j);
        return false;
    }
    if (wk.w[j].joinMark == 10) {
        CollapseRunAtStarts(wk, jn.f2, jn.l2);
        return true;
    }
    while (i >= 0) {
        x_TrailData a = wk.w[i], b = wk.w[j];
        x_Vector p;
        const int r = JoinOffsetElements(a, b, p, 0);
        if (r == kJoined) {
            const bool apart = (jn.f2 - i + n) % n >= 2;
            if (apart && a.kind == 1 && b.kind == 1) {
                const double reach = 3.0 * x_Vector::Distance(wk.w[i].EndPoint(), wk.w[j].StartPoint());
                if (x_Vector::Distance(p, wk.w[i].EndPoint()) > reach
                    || x_Vector::Distance(p, wk.w[j].StartPoint()) > reach)
                    return false;
            }
            wk.w[i] = a;
            wk.w[j] = b;
            return false;
        }
        if (r == kJoinRefusedB) {
            if (JoinFurtherInRun(wk, i, j + 1, jn.l2, 1))
                return false;
            CollapseRunAtStarts(wk, jn.f2, jn.l2);
            return true;
        }
        if (r != kJoinRefusedA && r != kJoinBothReverse)
            return false;
        if (r == kJoinRefusedA && JoinFurtherInRun(wk, j, i - 1, f1, -1))
            return false;
        if (JoinPastVanishedRun(wk, i, j))
            return true;
        CollapseRunAtStarts(wk, f1, l1);
        i = UsableBefore(wk, f1, l1, jn.f2);
    }
    return false;
}

} // namespace

bool FinalJunctionPass(OffsetWork& wk)
{
    const int n = wk.Count();
    bool firstRunGone = false;
    const bool walked = ForEachJunction(wk, [&](const Junction& jn) {
        firstRunGone = FinalJunction(wk, jn) && jn.at == n;
        return true;
    });
    // The wrap junction comes last: when it made the first run points, the
    // junction after that run and any runs of points behind it (already
    // passed) is joined again, past them, rather than bridged by a closing
    // line from the last element to the second.
    if (!walked || !firstRunGone)
        return walked;
    int after = wk.runs[0].last + 1;
    while (after < n && FirstUsable(wk, after, wk.runs[after].last) < 0)
        after = wk.runs[after].last + 1;
    if (after < n)
        FinalJunction(wk, {after, wk.runs[after - 1].first, after - 1, after, wk.runs[after].last});
    return true;
}
