// The first junction passes of the offset: the overlap search, and the
// join of each run to the next (past short or turned lines, with far
// corners rounded and corner arcs where the two do not meet).

#include <cmath>

#include "wirepath/offset_join.h"
#include "wirepath/offset_junctions_internal.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_offset.h"

using namespace tolerance;

using namespace junctions;

namespace {

// An element of the current run that crosses one of the run before is
// joined to it there, and the elements between become points; the first
// such pair ends the search.
bool SearchOverlapAt(OffsetWork& wk, const Junction& jn)
{
    for (int m = jn.f2; m <= jn.l2; ++m) {
        if (!IsUsable(wk.w[m]))
            continue;
        const x_Vector sm = wk.w[m].StartPoint();
        for (int p = jn.l1; p >= jn.f1; --p) {
            if (!IsUsable(wk.w[p]))
                continue;
            if (Meets(wk.w[p].EndPoint(), sm))
                break;
            if (!MayMeet(wk, p, m))
                continue;
            x_Vector at;
            if (JoinSharp(wk, p, m, at)) {
                CollapseBetween(wk, p, m, at);
                return true;
            }
        }
    }
    return true;
}

} // namespace

bool OverlapSearchAtJunctions(OffsetWork& wk)
{
    return ForEachJunction(wk, [&](const Junction& jn) { return SearchOverlapAt(wk, jn); });
}

namespace {

void MarkRun(OffsetWork& wk, int first, int last, std::uint8_t mark)
{
    for (int k = first; k <= last; ++k)
        wk.w[k].joinMark = mark;
}

// A line shorter than 0.001 next to an arc counts as degenerate to the join
// (a flank's last piece before a tip circle): the elements beyond such
// lines, within the two runs, are joined and the lines become points. The
// joint stayed open, and a line bridged it into the part.
bool JoinPastShortLines(OffsetWork& wk, const Junction& jn, int r, int i, int j, x_Vector& p)
{
    while (r == kJoinDegenerateA || r == kJoinDegenerateB) {
        if (r == kJoinDegenerateA)
            i = LastUsable(wk, i - 1, jn.f1);
        else
            j = FirstUsable(wk, j + 1, jn.l2);
        if (i < 0 || j < 0)
            return false;
        r = TryJoin(wk, i, j, p, 0);
        if (r == kJoined) {
            CollapseBetween(wk, i, j, p);
            return true;
        }
    }
    return false;
}

// A line whose join moved one end past the other.
bool TurnedRound(const x_TrailData& before, const x_TrailData& after)
{
    if (!after.IsLine() || !before.IsLine())
        return false;
    const x_Vector u = before.end - before.start, v = after.end - after.start;
    return u.x * v.x + u.y * v.y < 0.0;
}

// A line shorter than the trim of its joint with element i (or j) is
// turned round by it: the element beyond the line is joined instead, as
// past a short line, and the line becomes a point rather than a sliver
// crossing its neighbour. False, with nothing changed, when nothing beyond
// meets.
bool JoinPastTurnedLine(OffsetWork& wk, const Junction& jn, bool firstTurned, int i, int j)
{
    x_Vector p;
    return JoinPastShortLines(wk, jn, firstTurned ? kJoinDegenerateA : kJoinDegenerateB, i, j, p);
}

bool ShortLine(const x_TrailData& e)
{
    return e.IsLine() && x_Vector::Distance(e.start, e.end) < kJoinRule;
}

// A line shorter than 0.001 that starts the current run (or ends the one
// before) after an arc: the arc may cross the element beyond it, the line
// being the end of a loop too small for the passes to see. Joined there on
// both, the line becomes a point (else the two cross, and the path is
// refused).
bool CrossPastShortLine(OffsetWork& wk, const Junction& jn, int i, int j)
{
    int a = i, b = j;
    if (wk.w[i].IsArc() && ShortLine(wk.w[j]))
        b = FirstUsable(wk, j + 1, jn.l2);
    else if (wk.w[j].IsArc() && ShortLine(wk.w[i]))
        a = LastUsable(wk, i - 1, jn.f1);
    else
        return false;
    if (a < 0 || b < 0)
        return false;
    x_Vector p;
    if (TryJoin(wk, a, b, p, 1) != kJoined)
        return false;
    CollapseBetween(wk, a, b, p);
    return true;
}

// A sharp convex corner whose offsets meet farther than kFarCorner times
// the offset from its vertex is rounded about the vertex (the true offset
// there). A 0.3-degree spike at 2.03 mm sent the wire 1 km out.
bool RoundFarCorner(OffsetWork& wk, const Junction& jn, int i, int j, const x_Vector& p, CornerArcs& corners)
{
    const x_Vector c = wk.in[j].StartPoint();
    if (!(x_Vector::Distance(p, c) > kFarCorner * std::fabs(wk.CornerOffset(i, j))))
        return false;
    x_TrailData arc;
    if (!ConvexCornerArc(wk, i, j, wk.w[j], arc) && !FarCornerOfTwoDistances(wk, i, j, wk.w[j], arc))
        return false;
    arc.group = wk.cornerCounter--;
    corners.emplace_back(jn.at == wk.Count() ? wk.Count() : jn.f2, arc);
    return true;
}

// Ends that agree within 0.001: a short line between them may hide a
// crossing, else the small step between them is closed (past a line it
// would turn round, or turning it when nothing beyond meets).
void CloseMeetingEnds(OffsetWork& wk, const Junction& jn, int i, int j)
{
    if (CrossPastShortLine(wk, jn, i, j))
        return;
    const int turned = CloseSmallStep(wk, i, j);
    if (turned != 0 && !JoinPastTurnedLine(wk, jn, turned == 1, i, j))
        CloseSmallStep(wk, i, j, true);
}

// Writes the outcome of a join of elements i and j at p into the runs;
// false when they have no joint and the gap wants a corner arc.
bool ApplyJoinResult(OffsetWork& wk, const Junction& jn, int i, int j, int r, const x_Vector& p)
{
    switch (r) {
    case kJoined:
        CollapseBetween(wk, i, j, p);
        return true;
    case kJoinRefusedA:
        MoveStart(wk.w[j], p);
        MarkRun(wk, jn.f1, jn.l1, 10);
        return true;
    case kJoinRefusedB:
        MoveEnd(wk.w[i], p);
        MarkRun(wk, jn.f2, jn.l2, 10);
        return true;
    case kJoinBothReverse:
        MarkRun(wk, jn.f1, jn.l1, 10);
        MarkRun(wk, jn.f2, jn.l2, 10);
        return true;
    case kNoJoint:
        return false;
    default:
        return true;
    }
}

// Joins the last usable element i of the run before the junction to the
// first j of the current one; false when the gap between them wants a
// corner arc (pastShortLine: past a short line nothing beyond met).
bool JoinRunEnds(OffsetWork& wk, const Junction& jn, int i, int j, CornerArcs& corners, bool& pastShortLine)
{
    x_Vector p;
    // Joined on copies, written back below: a join that turns a line
    // round joins past it instead.
    x_TrailData ja = wk.w[i], jb = wk.w[j];
    const int r = JoinOffsetElements(ja, jb, p, 0);
    if (r == kJoined && RoundFarCorner(wk, jn, i, j, p, corners))
        return true;
    if (r == kJoined) {
        const bool turnedA = TurnedRound(wk.w[i], ja);
        if ((turnedA || TurnedRound(wk.w[j], jb)) && JoinPastTurnedLine(wk, jn, turnedA, i, j))
            return true;
        wk.w[i] = ja;
        wk.w[j] = jb;
    }
    if (r == kJoinDegenerateA || r == kJoinDegenerateB) {
        if (JoinPastShortLines(wk, jn, r, i, j, p))
            return true;
        // Nothing beyond the short line meets: a convex corner is
        // rounded as any other. A line bridged it, into the part.
        if (!GoesRoundConvexCorner(wk, i, j))
            return true;
        pastShortLine = true;
        return false;
    }
    return ApplyJoinResult(wk, jn, i, j, r, p);
}

// The corner arc between runs that follow each other directly; false when
// none could be made where one was due (failed is set and the walk stops).
bool AddCornerArc(OffsetWork& wk, const Junction& jn, int i, int j, bool pastShortLine, CornerArcs& corners,
                  bool& failed)
{
    const int n = wk.Count();
    const x_TrailData& firstPrev = wk.w[jn.f1];
    const x_TrailData& firstCur = wk.w[jn.f2];
    if (firstPrev.joinMark != 0 && firstCur.joinMark != 0 && firstPrev.IsLine() && firstCur.IsLine())
        return true;
    if ((jn.f2 - jn.l1 + n) % n != 1)
        return true;
    x_TrailData corner;
    x_TrailData a = wk.w[i], b = wk.w[j];
    if (TransitionAngles(corner, wk.in[jn.f2].StartPoint(), a, b, wk.side, wk.CornerOffset(i, j)) == 0) {
        if (pastShortLine)
            return true;
        failed = true;
        return false;
    }
    wk.w[i] = a;
    wk.w[j] = b;
    corner.group = wk.cornerCounter--;
    corner.tag = 100;
    corner.joinMark = 0;
    corner.role = 0;
    corners.emplace_back(jn.at == n ? n : jn.f2, corner);
    return true;
}

// One junction of the join pass; false stops the walk.
bool JoinAtJunction(OffsetWork& wk, const Junction& jn, CornerArcs& corners, bool& failed)
{
    const int j = FirstUsable(wk, jn.f2, jn.l2);
    const int i = LastUsable(wk, jn.l1, jn.f1);
    if (i < 0 || j < 0)
        return true;
    if (Meets(wk.w[i].EndPoint(), wk.w[j].StartPoint())) {
        CloseMeetingEnds(wk, jn, i, j);
        return true;
    }
    bool pastShortLine = false;
    if (JoinRunEnds(wk, jn, i, j, corners, pastShortLine))
        return true;
    return AddCornerArc(wk, jn, i, j, pastShortLine, corners, failed);
}

} // namespace

bool JoinAtJunctions(OffsetWork& wk, bool& failed)
{
    CornerArcs corners;
    const bool walked =
        ForEachJunction(wk, [&](const Junction& jn) { return JoinAtJunction(wk, jn, corners, failed); });
    if (!walked || failed)
        return false;
    if (!corners.empty())
        ApplyCornerArcs(wk, corners);
    return true;
}
