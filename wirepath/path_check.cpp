// The rules of the path check on one compensated contour. The reference is
// the contour before compensation; each of its elements is due at its own
// distance (a variable taper gives every element its own), and where two
// elements meet either distance is due.
//
//      reference  ──────────V
//                           │╲   a point of the contour beside V is due
//      contour    ──────────┼─M  within the miter M of a convex corner

#include "wirepath/path_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "wirepath/check_faces.h"
#include "wirepath/check_fast.h"
#include "wirepath/check_reference.h"
#include "wirepath/check_runs.h"
#include "wirepath/check_segments.h"
#include "wirepath/check_work.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

using namespace contour_check;

namespace contour_check {

thread_local CheckScratch t_scratch;

CheckScratch& Scratch()
{
    return t_scratch;
}

PathCheckResult Fault(PathFault f, int element, const x_Vector& where, double measured, double intended)
{
    PathCheckResult r;
    r.fault = f;
    r.element = element;
    r.placed = true;
    r.where = where;
    r.measured = measured;
    r.intended = intended;
    return r;
}

PathCheckResult Unplaced(PathFault f)
{
    PathCheckResult r;
    r.fault = f;
    return r;
}

} // namespace contour_check

namespace {

constexpr size_t kStretchChunk = 32;       // within one proven stretch, whose pairs need no test

// Whether the pieces of run [from, to) that do not follow each other keep
// apart by their advance along one direction: when every piece moves on
// along it all the way (an arc turning by less than half a turn), two
// pieces with one between them lie at least that one's advance apart,
// less the gaps of the joints.
bool AdvancingRun(const std::vector<CheckPiece>& pieces, const std::vector<int>& order, size_t from, size_t to)
{
    const x_Vector chord = pieces[to - 1].b - pieces[from].a;
    const double length = Norm(chord);
    if (!(length > 0.0))
        return false;
    const x_Vector d = chord / length;
    double advance = 1e300, gaps = 0.0;
    for (size_t i = from; i < to; ++i) {
        const CheckPiece& q = pieces[i];
        if (order[i] < 0)
            return false;
        // An arc's tangent turns monotonically: both ends ahead, all ahead.
        if (q.arc ? !(std::fabs(q.sweep) < kPi && Dot(q.Tangent(0.0), d) > 0.0 && Dot(q.Tangent(1.0), d) > 0.0)
                  : !(Dot(q.u0, d) > 0.0))
            return false;
        advance = std::min(advance, Dot(q.b - q.a, d));
        if (i + 1 < to)
            gaps += Dist(q.b, pieces[i + 1].a);
    }
    return advance - gaps > 2.0 * kTouch;
}

constexpr int kFaceSamples = 4;             // per sample step where faces of two dues meet

// A contour piece too near reference piece j where the check of the
// faces' meetings does not excuse it; samples the piece (such pieces lie
// at the joints of faces due at different distances only).
bool NearUnexcused(const Reference& ref, size_t j, const CheckPiece& e, double& d, x_Vector& p)
{
    if (PieceExcused(ref, j, e))
        return false;
    const int n = Samples(e) * kFaceSamples;
    for (int s = 0; s <= n; ++s) {
        p = e.At(static_cast<double>(s) / n);
        NearestAt at;
        d = PointPieceDistance(p, ref.pieces[j], &at);
        if (d < DueLow(ref, static_cast<int>(j), at) - kRule && !FaceExcused(ref, j, p, at))
            return true;
    }
    return false;
}

// Whether piece e comes nearest to the line q (within its span, d away)
// across q from the side its offset lies on (1 left, 0 right). Only
// e's ends and the feet of q's ends on a line e are tried: where none of
// them is d from q, the answer is no.
bool AcrossLine(const CheckPiece& e, const CheckPiece& q, int side, double d)
{
    if (q.arc)
        return false;
    x_Vector tries[4] = {e.a, e.b, e.a, e.b};
    int n = 2;
    if (!e.arc && e.length > 0.0)
        for (const x_Vector& p : {q.a, q.b})
            tries[n++] = e.a + e.u0 * std::clamp(Dot(p - e.a, e.u0), 0.0, e.length);
    for (int k = 0; k < n; ++k) {
        NearestAt at = kAtInside;
        if (!(std::fabs(PointPieceDistance(tries[k], q, &at) - d) <= kSamePoint) || at != kAtInside)
            continue;
        const double left = Cross(q.u0, tries[k] - q.a);
        return side == 1 ? left < -kRule : left > kRule;
    }
    return false;
}

// Whether contour piece e keeps its distance from reference piece j (their
// boxes tried by the caller). Two lines' chord gap is their distance.
// Where it does not, how near and (sampled) where: `near`.
bool KeepsAway(const ContourWork& w, const CheckPiece& e, int j, double& measured, x_Vector& near)
{
    const CheckPiece& q = w.ref.pieces[static_cast<size_t>(j)];
    const double due = w.ref.due[static_cast<size_t>(j)];
    const double least = due - kRule;
    if (!(least > 0.0) || CarrierGapAtLeast(e, q, least) || ChordGapAtLeast(e, q, least))
        return true;
    const double d = PieceDistance(e, q);
    if (d >= due - kRule)
        return true;
    // Nearest at a corner whose other piece is due nearer.
    if (std::fabs(PointPieceDistance(q.a, e) - d) <= kSamePoint && d >= DueLow(w.ref, j, kAtStart) - kRule)
        return true;
    if (std::fabs(PointPieceDistance(q.b, e) - d) <= kSamePoint && d >= DueLow(w.ref, j, kAtEnd) - kRule)
        return true;
    // Beyond a line due farther than others, across it from its offset
    // (the other face of a thin spike or wall, due nearer): its own due does
    // not reach through it.
    const size_t jj = static_cast<size_t>(j);
    if (d >= w.ref.minDue - kRule && AcrossLine(e, q, w.ref.side[jj], d))
        return true;
    measured = d;
    near = e.At(0.5);
    // Where faces of two dues meet, their rules judge.
    return FacesJudge(w.ref, jj) && !NearUnexcused(w.ref, jj, e, measured, near);
}

// Pairs of pieces of the contour that do not follow each other keep apart
// (the over-cut run over the start and pieces shorter than the touch
// distance, which only join their neighbours, left out), and with a
// reference each piece of the contour keeps its distance from it. Runs of
// pieces are boxed, the contour's and the reference's in one grid: a run
// of the contour looks up the runs near it once, and a piece tries the
// pieces of a run only when their box comes near it.
class CrossingAndNear {
public:
    explicit CrossingAndNear(ContourWork& w, bool withReference);
    // True on a crossing; a piece too near is kept in `nearFault` (a
    // crossing is reported before it).
    bool Run(PathCheckResult& nearFault);
    // After a crossing: where the two pieces meet, the later one's element.
    PathCheckResult CrossingFault() const;

private:
    void MarkAdvancing(size_t runs);
    void NearRun(size_t c, PathCheckResult& nearFault);
    bool CrossingIn(size_t c);
    bool Apart(size_t k, size_t o) const;
    // Whether contour piece k and contour or reference piece o lie in one
    // proven stretch (their pair needs no test).
    bool SameRun(size_t k, size_t o) const
    {
        const int r = m_w.runs->contourRun[k];
        return r >= 0 && r == m_w.runs->contourRun[o];
    }
    bool SameRunAsReference(size_t k, size_t j) const
    {
        if (m_w.runs == nullptr)
            return false;
        const int r = m_w.runs->contourRun[k];
        return r >= 0 && r == m_w.runs->referenceRun[j];
    }

    ContourWork& m_w;
    std::vector<int>& m_order = t_scratch.order;
    Chunks& m_chunks = t_scratch.chunks;
    std::vector<GrownBox>& m_grown = t_scratch.grown;
    std::vector<int>& m_nearRuns = t_scratch.candidates;
    std::vector<int>& m_nearRef = t_scratch.nearRef;
    size_t m_contourChunks = 0;
    int m_ordered = 0;                  // pieces in the crossing rule
    size_t m_crossA = 0, m_crossB = 0;  // the pieces that crossed
    bool m_reference;
};

CrossingAndNear::CrossingAndNear(ContourWork& w, bool withReference) : m_w(w), m_reference(withReference)
{
    const size_t n = w.pieces.size();
    m_order.assign(n, -1);
    for (size_t k = 0; k < n; ++k)
        if (w.pieces[k].element < w.extraFrom && w.pieces[k].length >= kTouch)
            m_order[k] = m_ordered++;
    m_chunks.Clear();
    m_chunks.Add(w.pieces, w.pieces.size(), w.runs != nullptr ? &w.runs->contourRun : nullptr, kStretchChunk);
    m_contourChunks = m_chunks.boxes.size();
    if (!m_reference)
        return;
    const std::vector<CheckPiece>& ref = w.ref.pieces;
    m_grown.resize(ref.size());
    for (size_t j = 0; j < ref.size(); ++j) {
        const CheckPiece& q = ref[j];
        // A piece due at no distance (or none to speak of) keeps away from
        // all: its own box serves.
        const double least = w.ref.due[j] - kRule;
        const double g = least > 0.0 ? least : 0.0;
        m_grown[j] = {q.x0 - g, q.y0 - g, q.x1 + g, q.y1 + g};
    }
    m_chunks.Add(m_grown, m_grown.size(), w.runs != nullptr ? &w.runs->referenceRun : nullptr, kStretchChunk);
}

bool CrossingAndNear::Apart(size_t k, size_t o) const
{
    return OrderedApart(m_order[k], m_order[o], m_ordered, m_w.closed, m_w.pieces[k], m_w.pieces[o]);
}

// The pieces of contour run c against the reference runs near it.
void CrossingAndNear::NearRun(size_t c, PathCheckResult& nearFault)
{
    for (size_t k = static_cast<size_t>(m_chunks.boxes[c].element); k < static_cast<size_t>(m_chunks.end[c]); ++k) {
        const CheckPiece& e = m_w.pieces[k];
        for (const int r : m_nearRef) {
            const CheckPiece& run = m_chunks.boxes[static_cast<size_t>(r)];
            if (e.x1 <= run.x0 || e.x0 >= run.x1 || e.y1 <= run.y0 || e.y0 >= run.y1)
                continue;
            const size_t first = static_cast<size_t>(run.element), end = static_cast<size_t>(m_chunks.end[static_cast<size_t>(r)]);
            for (size_t j = first; j < end; ++j) {
                const GrownBox& g = m_grown[j];
                if (e.x1 <= g.x0 || e.x0 >= g.x1 || e.y1 <= g.y0 || e.y0 >= g.y1 || SameRunAsReference(k, j))
                    continue;
                double measured = 0.0;
                x_Vector near;
                if (!KeepsAway(m_w, e, static_cast<int>(j), measured, near)) {
                    nearFault = DueFault(m_w, kCheckTooNear, e.element, e.At(0.5), measured, static_cast<int>(j), near);
                    return;
                }
            }
        }
    }
}

// Marks the runs of two chunks that advance: their pairs need no test.
void CrossingAndNear::MarkAdvancing(size_t runs)
{
    std::vector<std::uint8_t>& advancing = t_scratch.advancing;
    for (size_t c = 0; c < runs; ++c)
        advancing[c] = m_chunks.stretch[c] < 0
                               && AdvancingRun(m_w.pieces, m_order, static_cast<size_t>(m_chunks.boxes[c].element),
                                               static_cast<size_t>(m_chunks.end[std::min(c + 1, runs - 1)]))
                           ? 1
                           : 0;
}

// Whether a piece of contour run c crosses one of the runs near it
// (m_nearRuns); the pair is kept.
bool CrossingAndNear::CrossingIn(size_t c)
{
    for (size_t k = static_cast<size_t>(m_chunks.boxes[c].element); k < static_cast<size_t>(m_chunks.end[c]); ++k) {
        if (m_order[k] < 0)
            continue;
        const CheckPiece& e = m_w.pieces[k];
        for (const int o : m_nearRuns) {
            const CheckPiece& other = m_chunks.boxes[static_cast<size_t>(o)];
            if (BoxGap(e.x0, e.y0, e.x1, e.y1, other) > kTouch)
                continue;
            const size_t first = static_cast<size_t>(other.element);
            for (size_t q = std::max(first, k + 1); q < static_cast<size_t>(m_chunks.end[static_cast<size_t>(o)]); ++q)
                if (!Apart(k, q) && !(m_w.runs != nullptr && SameRun(k, q))) {
                    m_crossA = k;
                    m_crossB = q;
                    return true;
                }
        }
    }
    return false;
}

bool CrossingAndNear::Run(PathCheckResult& nearFault)
{
    const bool crossing = m_ordered >= 3;
    if (!crossing && !m_reference)
        return false;
    PieceGrid grid(m_chunks.boxes, kTouch, t_scratch.grids[3]);
    const size_t runs = m_contourChunks;
    std::vector<std::uint8_t>& advancing = t_scratch.advancing;
    advancing.resize(runs);
    if (crossing)
        MarkAdvancing(runs);
    bool nearDone = !m_reference;
    for (size_t c = 0; c < runs; ++c) {
        m_nearRuns.clear();
        m_nearRef.clear();
        const CheckPiece& box = m_chunks.boxes[c];
        // Chunks of one proven stretch need no test.
        const int stretch = m_chunks.stretch[c];
        grid.Near(box.x0, box.y0, box.x1, box.y1, kTouch, [&](int o) {
            const size_t u = static_cast<size_t>(o);
            if (stretch >= 0 && m_chunks.stretch[u] == stretch)
                return true;
            if (u >= runs)
                m_nearRef.push_back(o);
            else if (u >= c && !(advancing[c] != 0 && u <= c + 1))
                m_nearRuns.push_back(o);
            return true;
        });
        if (!nearDone) {
            NearRun(c, nearFault);
            nearDone = !nearFault.Ok();
        }
        if (!crossing || (nearDone && m_nearRuns.empty()))
            continue;
        if (CrossingIn(c))
            return true;
    }
    return false;
}

PathCheckResult CrossingAndNear::CrossingFault() const
{
    const CheckPiece& a = m_w.pieces[m_crossA];
    const CheckPiece& b = m_w.pieces[m_crossB];
    return Fault(kCheckCrossing, b.element, MeetingPoint(a, b), 0.0, 0.0);
}

PathCheckResult ClosingFault(const ContourWork& w)
{
    if (w.closed) {
        const x_Vector s = w.list[0].StartPoint(), e = w.list[w.extraFrom - 1].EndPoint();
        const double gap = Dist(s, e);
        if (!(gap <= kJointExact))
            return Fault(kCheckClosingOpen, w.extraFrom - 1, e, gap, 0.0);
    }
    return {};
}

} // namespace

PathCheckResult CheckJoints(const x_TrailDataArray& list)
{
    const x_TrailData* previous = nullptr;
    for (int i = 0; i < list.GetSize(); ++i) {
        const x_TrailData& e = list[i];
        if (e.kind > 3)
            continue;
        if (previous != nullptr) {
            const x_Vector end = previous->EndPoint(), start = e.StartPoint();
            const double gap = Dist(end, start);
            if (!(gap <= kJointExact))
                return Fault(kCheckJointOpen, i, start, gap, 0.0);
        }
        previous = &e;
    }
    return {};
}

PathCheckResult CheckContour(const x_TrailData* list, int count, int extraFrom, const x_TrailDataArray& reference,
                             const SurfaceIntent& intent, bool closed)
{
    std::vector<CheckPiece>& pieces = t_scratch.pieces;
    pieces.clear();
    pieces.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (ContourRole(list[i].role))
            AddPiece(pieces, list[i], x_Vector(0.0, 0.0), i);
    return CheckContourPieces(list, pieces, count, extraFrom, reference, intent, closed, false);
}

PathCheckResult CheckContourPieces(const x_TrailData* list, const std::vector<CheckPiece>& pieces, int count,
                                   int extraFrom, const x_TrailDataArray& reference, const SurfaceIntent& intent,
                                   bool closed, bool sameReference)
{
    ContourWork w(pieces);
    w.list = list;
    w.count = count;
    w.extraFrom = std::clamp(extraFrom, 0, count);
    w.closed = closed;
    w.reference = &reference;
    w.intent = &intent;
    if (w.pieces.empty() || w.extraFrom == 0)
        return Unplaced(kCheckEmpty);
    PathCheckResult r = ClosingFault(w);
    if (!r.Ok())
        return r;
    if (intent.set) {
        if (!sameReference)
            BuildReferencePieces(w.ref, reference, intent.shift);
        SetReferenceDues(w.ref, reference, intent, closed);
    }
    const bool rules = intent.set && !w.ref.pieces.empty();
    if (rules && PathCheckShortcuts()) {
        ProveConvexRuns(w.pieces, w.extraFrom, closed, w.ref, t_scratch.runs);
        w.runs = &t_scratch.runs;
    }
    CrossingAndNear pairs(w, rules);
    if (pairs.Run(r)) {
        r = pairs.CrossingFault();
        // Where the drawing crosses itself, that is the place to mend.
        const PathCheckResult drawn = intent.set ? CheckCrossing(reference, closed) : PathCheckResult();
        if (!drawn.Ok()) {
            r.drawingCrosses = true;
            r.where = drawn.where;
        }
        return r;
    }
    if (!intent.set)
        return {};
    if (!rules)
        return Unplaced(kCheckEmpty);
    const double reach = w.ref.maxDue + kRule;
    LazyGrid refGrid(w.ref.pieces, reach, t_scratch.grids[0]);
    LazyGrid contourGrid(w.pieces, reach, t_scratch.grids[1]), zoneGrid(w.ref.zoneBoxes, reach, t_scratch.grids[2]);
    if (r.Ok())
        r = CheckCovered(w, refGrid, contourGrid, zoneGrid);
    if (r.Ok())
        r = CheckFar(w, refGrid, zoneGrid);
    return r;
}

// Twice the signed area: chords by the shoelace, arcs by their segments.
double TwiceArea(const x_TrailData* list, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        CheckPiece q;
        if (MakePiece(list[i], x_Vector(0.0, 0.0), q))
            sum += TwiceAreaPart(q);
    }
    return sum;
}

bool SameOrientation(const x_TrailData* a, int countA, const x_TrailData* b, int countB)
{
    const double sa = TwiceArea(a, countA), sb = TwiceArea(b, countB);
    return (sa > 0.0 && sb > 0.0) || (sa < 0.0 && sb < 0.0);
}

PathCheckResult CheckCrossing(const x_TrailDataArray& list, bool closed)
{
    const PathCheckResult r =
        CheckContour(list.GetData(), list.GetSize(), list.GetSize(), list, SurfaceIntent(), closed);
    return r.fault == kCheckCrossing ? r : PathCheckResult();
}

PathCheckResult OffsetFault(bool crossed, const x_TrailDataArray& offset, const x_TrailDataArray& reference,
                            const SurfaceIntent& intent, bool closed)
{
    PathCheckResult r;
    if (crossed) {
        const PathCheckResult drawn = CheckCrossing(reference, closed);
        r = drawn.Ok() ? CheckCrossing(offset, closed) : drawn;
        r.fault = kCheckCrossing;
        r.drawingCrosses = !drawn.Ok();
    } else {
        r.fault = kCheckOffsetFailed;
    }
    r.due = IntentParts(intent, reference, -1);
    return r;
}
