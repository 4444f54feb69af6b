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

#include "wirepath/check_segments.h"
#include "wirepath/check_fast.h"
#include "wirepath/check_faces.h"
#include "wirepath/check_reference.h"
#include "wirepath/check_runs.h"

namespace {

constexpr double kSampleStep = 0.25;        // mm between sampled points of an element
constexpr int kMaxSamples = 256;

// Points taken along a piece: its start and every kSampleStep after it (its
// end is the next piece's start; the last piece of an open chain adds it).
int Samples(const CheckPiece& q)
{
    // ceil without the library call
    const double k = std::min(q.Length() / kSampleStep, static_cast<double>(kMaxSamples));
    const int n = static_cast<int>(k);
    return std::max(n < k ? n + 1 : n, 1);
}

int LastSample(int n, bool lastOfOpen)
{
    return lastOfOpen ? n : n - 1;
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

constexpr size_t kStretchChunk = 32;       // within one proven stretch, whose pairs need no test

// The box of a reference piece grown by the distance it is due at less the
// rule: a contour piece whose box keeps out of it keeps away from the piece.
struct GrownBox {
    double x0, y0, x1, y1;
};

// Storage kept from one check to the next on each thread (the path
// worker's): a contour of 10,000 elements takes some megabytes, which fresh
// pages made as slow as the check itself.
struct CheckScratch {
    std::vector<CheckPiece> pieces;
    Reference ref;
    GridStorage grids[4];
    Chunks chunks;
    std::vector<int> candidates;
    std::vector<int> nearRef;
    std::vector<GrownBox> grown;
    std::vector<int> order;
    std::vector<std::uint8_t> advancing;
    std::vector<x_Vector> crossings;
    ConvexRuns runs;
};
thread_local CheckScratch t_scratch;


// Intermediate values of one contour check.
struct ContourWork {
    explicit ContourWork(const std::vector<CheckPiece>& contour) : pieces(contour) {}
    const x_TrailData* list = nullptr;
    int count = 0;
    int extraFrom = 0;
    bool closed = false;
    const std::vector<CheckPiece>& pieces;  // the contour's elements with geometry
    const x_TrailDataArray* reference = nullptr;
    const SurfaceIntent* intent = nullptr;
    Reference& ref = t_scratch.ref;
    const ConvexRuns* runs = nullptr;       // stretches proven whole, with a reference
};

FaceNote NoteOf(const ContourWork& w, int j)
{
    const CheckPiece& q = w.ref.pieces[static_cast<size_t>(j)];
    FaceNote n;
    n.set = true;
    n.arc = q.arc;
    n.from = q.a;
    n.to = q.b;
    n.angle = TypedAngle(*w.intent, *w.reference, q.element);
    return n;
}

// The piece, not j nor next to it, whose offset passes p (the surface
// there comes from across a narrow place); -1 none. Only on a refusal.
int FaceAcross(const ContourWork& w, int j, const x_Vector& p)
{
    const size_t jj = static_cast<size_t>(j);
    for (size_t k = 0; k < w.ref.pieces.size(); ++k) {
        const int kk = static_cast<int>(k);
        if (kk == j || kk == w.ref.previous[jj] || kk == w.ref.next[jj])
            continue;
        if (PointPieceDistance(p, w.ref.pieces[k]) <= w.ref.due[k] + kRule)
            return kk;
    }
    return -1;
}

// A variable taper's faces at a fault beside piece j near p: j, and the
// piece of another angle it meets at its end nearer p (when p lies near
// that corner), or the face across whose offset the surface follows.
void NameFaces(const ContourWork& w, int j, const x_Vector& p, PathCheckResult& r)
{
    if (!w.intent->perElementTaper || j < 0)
        return;
    const size_t jj = static_cast<size_t>(j);
    r.faces[0] = NoteOf(w, j);
    const CheckPiece& q = w.ref.pieces[jj];
    const bool atStart = Dist(p, q.a) < Dist(p, q.b);
    int k = atStart ? w.ref.startPartner[jj] : w.ref.endPartner[jj];
    if (k < 0)
        k = atStart ? w.ref.previous[jj] : w.ref.next[jj];
    const double reach = k >= 0 ? 2.0 * (w.ref.due[jj] + w.ref.due[static_cast<size_t>(k)]) : 0.0;
    if (k >= 0 && !DueAlike(w.ref, j, k) && Dist(p, atStart ? q.a : q.b) <= reach) {
        r.faces[1] = NoteOf(w, k);
        return;
    }
    k = FaceAcross(w, j, p);
    if (k >= 0) {
        r.faces[1] = NoteOf(w, k);
        r.across = true;
    }
}

// A distance fault beside reference piece j (-1: none near) found near p:
// the offset due there, in its parts, and a variable taper's faces there.
PathCheckResult DueFault(const ContourWork& w, PathFault f, int element, const x_Vector& where, double measured,
                         int j, const x_Vector& p)
{
    const size_t jj = static_cast<size_t>(j);
    PathCheckResult r = Fault(f, element, where, measured, j >= 0 ? w.ref.due[jj] : 0.0);
    r.due = IntentParts(*w.intent, *w.reference, j >= 0 ? w.ref.pieces[jj].element : -1);
    NameFaces(w, j, p, r);
    return r;
}

// A grid built on its first use: the contour's and the corners' grids
// serve only the points their neighbours did not.
class LazyGrid {
public:
    LazyGrid(const std::vector<CheckPiece>& pieces, double reach, GridStorage& storage)
        : m_pieces(pieces), m_reach(reach), m_storage(storage)
    {
    }
    PieceGrid* operator->()
    {
        if (!m_grid)
            m_grid.emplace(m_pieces, m_reach, m_storage);
        return &*m_grid;
    }

private:
    const std::vector<CheckPiece>& m_pieces;
    double m_reach;
    GridStorage& m_storage;
    std::optional<PieceGrid> m_grid;
};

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

// Whether contour piece e keeps its distance from reference piece j (their
// boxes tried by the caller). Two lines' chord gap is their distance.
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
        if (!(std::fabs(PointPieceDistance(tries[k], q, &at) - d) <= 1e-9) || at != kAtInside)
            continue;
        const double left = Cross(q.u0, tries[k] - q.a);
        return side == 1 ? left < -kRule : left > kRule;
    }
    return false;
}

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
    if (std::fabs(PointPieceDistance(q.a, e) - d) <= 1e-9 && d >= DueLow(w.ref, j, kAtStart) - kRule)
        return true;
    if (std::fabs(PointPieceDistance(q.b, e) - d) <= 1e-9 && d >= DueLow(w.ref, j, kAtEnd) - kRule)
        return true;
    // Beyond a line due farther than others, across it from its offset
    // (the other face of a thin spike or wall, due nearer): its own due does
    // not reach through it.
    const size_t jj = static_cast<size_t>(j);
    if (d >= w.ref.minDue - kRule && AcrossLine(e, q, w.ref.side[jj], d))
        return true;
    measured = d;
    near = e.At(0.5);
    return w.ref.faceEnds[jj] != 0 && !NearUnexcused(w.ref, jj, e, measured, near);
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
    void NearRun(size_t c, PathCheckResult& nearFault);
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

bool CrossingAndNear::Run(PathCheckResult& nearFault)
{
    const bool crossing = m_ordered >= 3;
    if (!crossing && !m_reference)
        return false;
    PieceGrid grid(m_chunks.boxes, kTouch, t_scratch.grids[3]);
    const size_t runs = m_contourChunks;
    // Runs of two chunks that advance: their pairs need no test.
    std::vector<std::uint8_t>& advancing = t_scratch.advancing;
    advancing.resize(runs);
    for (size_t c = 0; crossing && c < runs; ++c)
        advancing[c] = m_chunks.stretch[c] < 0
                               && AdvancingRun(m_w.pieces, m_order, static_cast<size_t>(m_chunks.boxes[c].element),
                                               static_cast<size_t>(m_chunks.end[std::min(c + 1, runs - 1)]))
                           ? 1
                           : 0;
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
        if (!crossing)
            continue;
        if (nearDone && m_nearRuns.empty())
            continue;
        for (size_t k = static_cast<size_t>(box.element); k < static_cast<size_t>(m_chunks.end[c]); ++k) {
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

// Pieces next to the one that served the last point are tried first: a
// contour and its reference run side by side.
template <class Test> bool WitnessNear(int& last, int count, bool closed, Test&& test)
{
    for (const int step : {0, 1, -1, 2}) {
        int k = last + step;
        if (closed)
            k = k < 0 ? k + count : (k >= count ? k - count : k);
        if (k >= 0 && k < count && test(k)) {
            last = k;
            return true;
        }
    }
    return false;
}

bool WithinDue(const ContourWork& w, int j, const x_Vector& p)
{
    NearestAt at;
    const double d = PointPieceDistance(p, w.ref.pieces[static_cast<size_t>(j)], &at);
    return d <= FarthestDue(w.ref, j, at, p) + kRule && !BeyondKeptSpan(w.ref, static_cast<size_t>(j), p);
}

// Where faces of two dues meet: along either one's offset as kept.
bool OnFaceOffsets(const ContourWork& w, int j, const x_Vector& p)
{
    const size_t jj = static_cast<size_t>(j);
    return w.ref.faceEnds[jj] != 0 && OnKeptOffsets(w.ref, jj, p);
}

// A point of the contour farther from the reference than due: how far,
// and the due there, for the report.
PathCheckResult FarFault(ContourWork& w, LazyGrid& refGrid, const CheckPiece& e, const x_Vector& p)
{
    double nearest = 1e300;
    int piece = -1;
    refGrid->Near(p.x, p.y, p.x, p.y, w.ref.maxDue + kRule, [&](int j) {
        const double d = PointPieceDistance(p, w.ref.pieces[static_cast<size_t>(j)]);
        if (d < nearest) {
            nearest = d;
            piece = j;
        }
        return true;
    });
    return DueFault(w, kCheckTooFar, e.element, p, nearest, piece, p);
}

// The points of contour piece e where its distance from reference piece q
// may peak between samples (up to six): where e crosses the normals at q's
// ends (the nearest point of q passes to its end), and where the distance
// from q's carrier turns (an arc's points on the line of centres, a line's
// foot from q's centre, an arc's points farthest along q's normal).
int DistancePeaks(const CheckPiece& e, const CheckPiece& q, x_Vector out[6])
{
    int n = 0;
    auto onArc = [&](const x_Vector& u) {
        if (InSpan(e, u))
            out[n++] = e.c + u * e.r;
    };
    for (const double t : {0.0, 1.0}) {
        const x_Vector v = t == 0.0 ? q.a : q.b, dir = q.Tangent(t);
        if (!e.arc) {
            const double den = Dot(e.b - e.a, dir);
            const double s = den != 0.0 ? Dot(v - e.a, dir) / den : -1.0;
            if (s > 0.0 && s < 1.0)
                out[n++] = e.a + (e.b - e.a) * s;
            continue;
        }
        // Dot(c + r u - v, dir) = 0 for the unit direction u from the centre.
        const double k = Dot(v - e.c, dir) / e.r;
        if (!(std::fabs(k) <= 1.0))
            continue;
        const double w = std::sqrt(1.0 - k * k);
        const x_Vector across(-dir.y, dir.x);
        onArc(dir * k + across * w);
        onArc(dir * k - across * w);
    }
    if (!e.arc && q.arc) {
        const double s = Dot(q.c - e.a, e.u0);
        if (s > 0.0 && s < e.length)
            out[n++] = e.a + e.u0 * s;
    } else if (e.arc) {
        const x_Vector toward = q.arc ? q.c - e.c : x_Vector(-q.u0.y, q.u0.x);
        const double len = Norm(toward);
        if (len > 0.0) {
            onArc(toward / len);
            onArc(toward / -len);
        }
    }
    return n;
}

// Every sampled point of the contour within its offset of the reference,
// or in the miter of a convex corner. Besides the samples, each piece is
// tried where its distance from a reference piece near it may peak (a
// joint moved back along a neighbour's circle ran 0.0014 out over 0.1 mm
// between two samples).
PathCheckResult CheckFar(ContourWork& w, LazyGrid& refGrid, LazyGrid& zoneGrid)
{
    const double reach = w.ref.maxDue + kRule;
    const int refCount = static_cast<int>(w.ref.pieces.size());
    int witness = 0;
    auto within = [&](const x_Vector& p) {
        bool ok = WitnessNear(witness, refCount, w.closed, [&](int j) { return WithinDue(w, j, p); });
        if (!ok)
            refGrid->Near(p.x, p.y, p.x, p.y, reach, [&](int j) {
                ok = WithinDue(w, j, p);
                if (ok)
                    witness = j;
                return !ok;
            });
        if (!ok && w.ref.facesMeet)
            refGrid->Near(p.x, p.y, p.x, p.y, std::max(reach, w.ref.facesReach + kRule), [&](int j) {
                ok = OnFaceOffsets(w, j, p);
                return !ok;
            });
        if (!ok)
            zoneGrid->Near(p.x, p.y, p.x, p.y, 0.0, [&](int z) {
                ok = InZone(w.ref.zones[static_cast<size_t>(z)], p);
                return !ok;
            });
        return ok;
    };
    std::vector<x_Vector>& crossings = t_scratch.crossings;
    for (size_t i = 0; i < w.pieces.size(); ++i) {
        if (w.runs != nullptr && w.runs->farProven[i] != 0)
            continue;
        const CheckPiece& e = w.pieces[i];
        const int n = Samples(e);
        for (int s = 0, last = LastSample(n, !w.closed && i + 1 == w.pieces.size()); s <= last; ++s) {
            const x_Vector p = e.At(static_cast<double>(s) / n);
            if (!within(p))
                return FarFault(w, refGrid, e, p);
        }
        crossings.clear();
        refGrid->Near(e.x0, e.y0, e.x1, e.y1, reach, [&](int j) {
            x_Vector x[6];
            const int k = DistancePeaks(e, w.ref.pieces[static_cast<size_t>(j)], x);
            crossings.insert(crossings.end(), x, x + k);
            return true;
        });
        for (const x_Vector& p : crossings)
            if (!within(p))
                return FarFault(w, refGrid, e, p);
    }
    return {};
}

// Whether a point lies nearer to the reference than its offset allows:
// the offset of the contour cannot pass there. (Without a margin of the
// rule's size: at a concave corner under an offset of 0.001 the points
// beside it are due, and barely nearer.)
bool Shadowed(ContourWork& w, LazyGrid& refGrid, const x_Vector& o)
{
    bool shadowed = false;
    refGrid->Near(o.x, o.y, o.x, o.y, w.ref.maxDue, [&](int j) {
        NearestAt at;
        const double d = PointPieceDistance(o, w.ref.pieces[static_cast<size_t>(j)], &at);
        shadowed = d < DueLow(w.ref, j, at) - kShadowSlack;
        return !shadowed;
    });
    for (const CornerZone& z : w.ref.roundCorners)
        shadowed = shadowed || Dist(o, z.v) < z.due - kShadowSlack;
    return shadowed;
}

// Whether a point lies in the miter of a convex corner beyond the circle
// of the offset about it: a miter contour may pass outside it there.
bool BeyondCorner(ContourWork& w, LazyGrid& zoneGrid, const x_Vector& o)
{
    bool beyond = false;
    zoneGrid->Near(o.x, o.y, o.x, o.y, 0.0, [&](int k) {
        const CornerZone& z = w.ref.zones[static_cast<size_t>(k)];
        beyond = InZone(z, o) && Dist(o, z.v) > z.due + kShadowSlack;
        return !beyond;
    });
    return beyond;
}

// Each sampled point of the reference, moved by its offset, lies on the
// contour, unless a nearer part of the reference keeps the offset away,
// or the point lies where a convex corner's miter passes beyond it.
PathCheckResult CheckCovered(ContourWork& w, LazyGrid& refGrid, LazyGrid& contourGrid, LazyGrid& zoneGrid)
{
    const int count = static_cast<int>(w.pieces.size());
    int witness = 0;
    auto onContour = [&](int k, const x_Vector& o) {
        return PointPieceDistance(o, w.pieces[static_cast<size_t>(k)]) <= kRule;
    };
    for (size_t j = 0; j < w.ref.pieces.size(); ++j) {
        if (w.runs != nullptr && w.runs->coveredProven[j] != 0)
            continue;
        const CheckPiece& q = w.ref.pieces[j];
        const int n = Samples(q);
        // The middle of what the neighbours leave of the piece's offset where
        // they cut it: the offset points of a short piece's ends may both be
        // cut away while a loop of the offset runs beside its middle.
        const double from = std::max(w.ref.spanFrom[j], 0.0), to = std::min(w.ref.spanTo[j], 1.0);
        const bool cut = (from > 0.0 || to < 1.0) && from < to;
        // Both ends of every piece: where it meets the next one at a corner
        // the two offset points differ.
        for (int s = 0, last = w.ref.smoothEnd[j] != 0 ? n - 1 : n; s <= last + (cut ? 1 : 0); ++s) {
            const double t = s <= last ? static_cast<double>(s) / n : (from + to) / 2.0;
            x_Vector p, tangent;
            q.PointAndTangent(t, p, tangent);
            if (!InKeptSpan(w.ref, j, t))
                continue;
            const x_Vector o = p + Normal(tangent, w.ref.side[j]) * w.ref.due[j];
            bool hit = WitnessNear(witness, count, w.closed, [&](int k) { return onContour(k, o); });
            if (!hit)
                contourGrid->Near(o.x, o.y, o.x, o.y, kRule, [&](int k) {
                    hit = onContour(k, o);
                    if (hit)
                        witness = k;
                    return !hit;
                });
            if (!hit && !Shadowed(w, refGrid, o) && !BeyondCorner(w, zoneGrid, o))
                return DueFault(w, kCheckUncovered, q.element, p, 0.0, static_cast<int>(j), p);
        }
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
