#include "wirepath/trail_offset.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "geometry/curve_helpers.h"
#include "wirepath/offset_work.h"
#include "wirepath/trail_lists.h"

namespace {

bool FirstElementUsable(OffsetWork& wk)
{
    if (!IsDegenerate(wk.w[0]))
        return true;
    for (int i = 1; i < wk.Count(); ++i) {
        if (!IsDegenerate(wk.w[i])) {
            MakePlaceholder(wk.w[0], wk.w[i].StartPoint());
            return true;
        }
    }
    return false;
}

// A closed list of several elements left with fewer than two that have a
// length (a full circle alone is one): the final pass made points of all
// the others, since no part of the contour remains at this offset.
bool EnclosesNothing(const OffsetWork& wk)
{
    if (!wk.closed || wk.Count() < 2)
        return false;
    int kept = 0;
    for (const x_TrailData& e : wk.w)
        if (!IsDegenerate(e) && ++kept == 2)
            return false;
    return true;
}

// Ends within 0.001 that are not one point become one: a line's end moves
// (an arc's is fixed by its angle); of two arcs the later one's start turns
// to the earlier one's end. (Some joints were left micrometres apart.)
void CloseJoint(x_TrailData& previous, x_TrailData& next)
{
    const x_Vector end = previous.EndPoint();
    if (end == next.StartPoint())
        return;
    if (next.IsLine())
        next.start = end;
    else if (previous.IsLine())
        previous.end = next.StartPoint();
    else
        next.startAngle = (end - next.centre).Angle();
}

x_TrailData ConnectingLine(const x_TrailData& like, const x_Vector& from, const x_Vector& to)
{
    x_TrailData link = like;
    link.kind = 1;
    link.tag = 100;
    link.role = 0;
    link.attribute = 0;
    link.joinMark = 0;
    link.start = from;
    link.end = to;
    return link;
}

// The closing joint of a closed list: from the end of its last element to
// the start of its first one with a length (the points before that one
// stand there): a point moved to the last end would stand away from the
// element after it.
void CloseChain(x_TrailDataArray& out)
{
    const int n = out.GetSize();
    int first = 0;
    while (first < n && IsDegenerate(out[first]))
        ++first;
    if (first == n || first + 1 == n)
        return;
    const x_Vector end = out[n - 1].EndPoint(), start = out[first].StartPoint();
    if (!Meets(end, start))
        out.Add(ConnectingLine(out[first], end, start));
    else
        CloseJoint(out[n - 1], out[first]);
    // The join may have moved that start: the points stand on it.
    const x_Vector moved = out[first].StartPoint();
    for (int i = 0; i < first; ++i)
        out[i].start = out[i].end = moved;
}

// Where the chain starts: points in front stand where the first element
// with a length starts (the final pass may have made the first element a
// point elsewhere).
struct ChainStart {
    int first = 0;
    x_Vector r;
};

ChainStart StartOfChain(const OffsetWork& wk)
{
    ChainStart s;
    const int n = wk.Count();
    while (s.first < n && IsDegenerate(wk.w[s.first]))
        ++s.first;
    if (s.first < n)
        s.r = wk.w[s.first].StartPoint();
    return s;
}

// Chains the elements in place, up to the first one that needs a piece
// inserted before it: degenerate elements become points at the running
// end r, and each start closes onto the end before it. Returns that
// element's index (n when none needs one), `before` holding the element
// before it as it was.
int ChainInPlace(OffsetWork& wk, const ChainStart& s, x_Vector& r, x_TrailData& before)
{
    const int n = wk.Count();
    for (int i = 0; i < n; ++i) {
        x_TrailData& e = wk.w[i];
        if (i >= s.first && i >= 1 && !IsDegenerate(e) && !Meets(r, e.StartPoint()))
            return i;
        before = e;
        if (i < s.first || (i >= 1 && IsDegenerate(e))) {
            e.kind = 1;
            e.start = e.end = r;
        } else if (i >= 1) {
            CloseJoint(wk.w[i - 1], e);
        }
        r = e.EndPoint();
    }
    return n;
}

// The rest of the chain from element `from` on, into out (which holds the
// elements before it): a gap gets a connecting line, or an arc where it
// goes round a convex kink between two pieces of one curve (a line across
// it passed nearer the corner than the offset).
void ChainInto(const OffsetWork& wk, int from, x_Vector r, x_TrailDataArray& out)
{
    for (int i = from; i < wk.Count(); ++i) {
        x_TrailData e = wk.w[i];
        x_TrailData arc;
        if (IsDegenerate(e)) {
            e.kind = 1;
            e.start = e.end = r;
        } else if (!Meets(r, e.StartPoint())) {
            const bool kink = !IsDegenerate(wk.w[i - 1]) && ConvexCornerArc(wk, i - 1, i, e, arc);
            out.Add(kink ? arc : ConnectingLine(e, r, e.StartPoint()));
        } else {
            CloseJoint(out[out.GetSize() - 1], e);
        }
        r = e.EndPoint();
        out.Add(e);
    }
}

// Degenerate elements become points at the running end; gaps get
// connecting pieces. Where none is needed (the common case) the elements
// are chained where they lie and the output takes their list over: a
// list between them cost another copy of every record and, in a fresh
// process, the faults of its pages.
void ChainElements(OffsetWork& wk, x_TrailDataArray& out)
{
    const int n = wk.Count();
    const ChainStart s = StartOfChain(wk);
    x_Vector r = s.r;
    x_TrailData before;
    const int stop = ChainInPlace(wk, s, r, before);
    if (stop == n) {
        out.RemoveAll();
        out.SwapStorage(wk.w);
    } else {
        out.Reserve(n + 8);
        for (int i = 0; i < stop; ++i)
            out.Add(wk.w[i]);
        // The kink test reads the element before as the passes left it.
        wk.w[stop - 1] = before;
        ChainInto(wk, stop, r, out);
    }
    if (wk.closed)
        CloseChain(out);
}

// Stage 1 reads the caller's list (`source`, from element `start` round)
// and takes the elements of kinds 0 to 3 only: when it leaves one out, the
// input it keeps in step is a list of its own (the list is then offset
// from its first element).
void TakeInput(OffsetWork& wk, const x_TrailDataArray& in, int start, OffsetInput& source)
{
    source.View(in.GetData(), in.GetSize(), start);
    const bool all = std::all_of(in.begin(), in.end(), [](const x_TrailData& e) { return e.kind <= 3; });
    if (all) {
        wk.in.View(in.GetData(), in.GetSize(), start);
        return;
    }
    std::vector<x_TrailData> taken;
    taken.reserve(static_cast<size_t>(in.GetSize()));
    std::copy_if(in.begin(), in.end(), std::back_inserter(taken), [](const x_TrailData& e) { return e.kind <= 3; });
    wk.in.Adopt(taken);
}

// The loop walk tells runs behind by their numbers: a list offset from
// another element than its first numbers its runs from there. (Stage 1
// compares neighbours' groups only, so it may take them as they were.)
void RenumberFromStart(OffsetWork& wk)
{
    RenumberTrailGroups(wk.w.data(), wk.Count());
    for (int k = 0; k < wk.Count(); ++k)
        wk.runs[k].group = wk.w[k].group;
}

// Lists of up to this many elements stay with the thread between calls.
constexpr size_t kKeptElements = 20000;

// The working lists of the last call on this thread. The path worker
// offsets contour after contour; lists freed at every return let the
// allocator hand their pages back to the system, and each offset faulted
// them in again (a 1,000-element offset took three times as long). The
// elements' list mostly leaves with the result, which takes it over; the
// run table stays.
struct KeptLists {
    CompactVector<x_TrailData> w;
    std::vector<x_TrailListPN> runs;
};
thread_local KeptLists t_kept;

// Lends the kept lists to a call's work and takes them back, emptied, when
// the call ends on any path; lists grown past kKeptElements are freed.
class LentLists {
public:
    explicit LentLists(OffsetWork& wk) : m_wk(wk) { Swap(); }
    ~LentLists()
    {
        Swap();
        t_kept.w.clear();
        t_kept.runs.clear();
        if (t_kept.w.capacity() > kKeptElements)
            t_kept = KeptLists();
    }
    LentLists(const LentLists&) = delete;
    LentLists& operator=(const LentLists&) = delete;

private:
    void Swap()
    {
        m_wk.w.swap(t_kept.w);
        m_wk.runs.swap(t_kept.runs);
    }
    OffsetWork& m_wk;
};

// Neighbours at a list's ends whose offsets keep this many times the
// offset's length leave its last joint to the junction passes as it is.
constexpr double kSafeWrap = 4.0;

// The length an element's offset keeps (none where an arc's vanishes).
double OffsetLength(const x_TrailData& e, double d, int side)
{
    if (e.IsLine())
        return x_Vector::Distance(e.start, e.end);
    const double r = ((e.direction != 0) == (side != 0)) ? e.radius + d : e.radius - d;
    return r > 0.0 ? r * SweepAngleAbs(e.direction, e.startAngle, e.endAngle) : 0.0;
}

// The distance an element is offset by: with a variable taper, offset ±
// tan(its angle) × thickness.
double OffsetDistance(const x_TrailData& e, int mode, int negate, double offset, double thickness)
{
    return mode == kOffsetVarTaper ? FaceDistance(e, offset, negate, thickness) : offset;
}

// Where a closed list is best offset from: the start of a run, between
// the two neighbours whose offsets keep the most length. The junction
// passes take the list's own end and start for its last joint; where the
// elements there vanish under the offset (the lead-in point in the root
// of a gear space that the offset closes, or on a tip it passes over)
// their repairs would reach across that end in part only and the path
// be refused. 0 when the list is offset as it stands: open, of one run,
// with inserted elements (tag 100, which the offset's own insertions are
// told apart by) or elements it leaves out.
int OffsetStart(const x_TrailDataArray& in, bool closed, int mode, int negate, int side, double offset,
                double thickness)
{
    const int n = in.GetSize();
    if (!closed || n < 3)
        return 0;
    for (const x_TrailData& e : in)
        if (e.kind > 3 || e.tag == 100)
            return 0;
    auto distance = [&](int k) { return OffsetDistance(in[k], mode, negate, offset, thickness); };
    auto length = [&](int k) { return OffsetLength(in[k], distance(k), side); };
    const double reach = std::max(std::fabs(distance(n - 1)), std::fabs(distance(0)));
    if (std::min(length(n - 1), length(0)) >= kSafeWrap * reach && in[0].group != in[n - 1].group)
        return 0;
    // The run whose offset keeps the most length.
    int best = 0, first = 0;
    double most = -1.0, run = 0.0;
    for (int k = 0; k <= n; ++k) {
        if (k == n || (k > 0 && in[k].group != in[k - 1].group)) {
            if (run > most) {
                most = run;
                best = first;
            }
            first = k;
            run = 0.0;
        }
        if (k < n)
            run += length(k);
    }
    return best;
}

// An offset made from element `start` on, turned back in place to begin
// with the offset of element 0: after the elements the offset inserted
// (tag 100) that stand before the n - start th element of its own.
void RotateBack(x_TrailDataArray& out, int n, int start)
{
    int own = 0;
    for (int k = 0; k < out.GetSize(); ++k) {
        if (out[k].tag == 100)
            continue;
        if (own++ == n - start) {
            RotateTrailList(out, k);
            RenumberTrailGroups(out);
            return;
        }
    }
}

int OffsetTrailFromStart(int mode, int negate, const x_TrailDataArray& in, int start, x_TrailDataArray& out,
                         bool closed, int side, double offset, double thickness, bool taperSurface);

} // namespace

void MakePlaceholder(x_TrailData& e, const x_Vector& p)
{
    e.kind = 1;
    e.joinMark = 4;
    e.start = e.end = p;
}

void CollapseBetween(OffsetWork& wk, int i, int j, const x_Vector& p)
{
    const int n = wk.Count();
    if (j <= i)
        j += n;
    for (int k = i + 1; k < j; ++k)
        MakePlaceholder(wk.w[k % n], p);
}

int OffsetTrail(int mode, int negate, const x_TrailDataArray& in, x_TrailDataArray& out, std::uint8_t closed,
                int side, double offset, double thickness, bool taperSurface)
{
    out.RemoveAll();
    x_TrailDataArray split;
    if (SplitRunsAtSpikes(in, split))
        return OffsetTrail(mode, negate, split, out, closed, side, offset, thickness, taperSurface);
    const int start = OffsetStart(in, closed != 0, mode, negate, side, offset, thickness);
    const int r =
        OffsetTrailFromStart(mode, negate, in, start, out, closed != 0, side, offset, thickness, taperSurface);
    if (r == kOffsetOk && start != 0)
        RotateBack(out, in.GetSize(), start);
    return r;
}

namespace {

int OffsetTrailFromStart(int mode, int negate, const x_TrailDataArray& in, int start, x_TrailDataArray& out,
                         bool closed, int side, double offset, double thickness, bool taperSurface)
{
    out.RemoveAll();
    if (in.IsEmpty())
        return kOffsetFailed;
    OffsetWork wk;
    const LentLists lent(wk);
    wk.closed = closed;
    wk.side = side;
    wk.offset = offset;
    wk.perElement = mode == kOffsetVarTaper;
    wk.negate = negate;
    wk.thickness = thickness;
    wk.w.reserve(static_cast<size_t>(in.GetSize()) + 16);
    wk.runs.reserve(wk.w.capacity());
    OffsetInput source;
    TakeInput(wk, in, start, source);
    if (!OffsetEveryElement(wk, source) || wk.w.empty())
        return kOffsetFailed;
    if (start != 0)
        RenumberFromStart(wk);
    RemoveShortRuns(wk);
    bool cornerFailed = false;
    if (!OverlapSearchAtJunctions(wk) || !JoinAtJunctions(wk, cornerFailed) || cornerFailed
        || !CutLoopsAtJunctions(wk) || !RejoinCutRuns(wk))
        return kOffsetFailed;
    if (!FirstElementUsable(wk) || !FinalJunctionPass(wk) || PathRunCancelled() || EnclosesNothing(wk))
        return kOffsetFailed;
    if (taperSurface)
        BridgeVanishedStretches(wk);
    ChainElements(wk, out);
    return out.IsEmpty() ? kOffsetFailed : kOffsetOk;
}

} // namespace

void CloseSmallJoints(x_TrailDataArray& list, bool closed)
{
    const int n = list.GetSize();
    for (int i = 1; i < n + (closed ? 1 : 0) && n > 1; ++i) {
        x_TrailData& previous = list[i - 1];
        x_TrailData& next = list[i % n];
        if (previous.kind <= 3 && next.kind <= 3 && Meets(previous.EndPoint(), next.StartPoint()))
            CloseJoint(previous, next);
    }
}

void RenumberTrailGroups(x_TrailData* list, int count)
{
    std::int32_t counter = -1, previous = 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t old = list[i].group;
        if (i == 0 || old != previous)
            ++counter;
        previous = old;
        list[i].group = counter;
    }
}

void RenumberTrailGroups(x_TrailDataArray& list)
{
    RenumberTrailGroups(list.GetData(), list.GetSize());
}

void RemoveZeroLengthLines(x_TrailDataArray& list)
{
    x_TrailDataArray kept;
    for (const x_TrailData& e : list)
        if (!(e.IsLine() && e.start == e.end))
            kept.Add(e);
    list.Copy(kept);
}

void RemoveZeroLengthPairs(x_TrailDataArray& a, x_TrailDataArray& b)
{
    x_TrailDataArray keptA, keptB;
    const int n = std::min(a.GetSize(), b.GetSize());
    for (int i = 0; i < n; ++i) {
        const bool zeroA = a[i].IsLine() && a[i].start == a[i].end;
        const bool zeroB = b[i].IsLine() && b[i].start == b[i].end;
        if (zeroA && zeroB)
            continue;
        keptA.Add(a[i]);
        keptB.Add(b[i]);
    }
    a.Copy(keptA);
    b.Copy(keptB);
}
