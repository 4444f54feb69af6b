#include "wirepath/contour_build.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/GeometryState.h"
#include "wirepath/PathSettings.h"
#include "wirepath/TrailPath.h"
#include "wirepath/arc_sync.h"
#include "wirepath/chain_collect.h"
#include "wirepath/faces_pair.h"
#include "wirepath/offset_faces.h"
#include "wirepath/path_check.h"
#include "wirepath/path_codes.h"
#include "wirepath/trail_metrics.h"
#include "wirepath/trail_offset.h"

namespace {

// Intermediate values of one build.
struct BuildWork {
    BuildWork(const ChainRequest& r, const PathSettings& ps, TrailPath& p) : req(r), s(ps), path(p) {}
    const ChainRequest& req;
    const PathSettings& s;
    TrailPath& path;
    int k = 0;                          // the list being built
    std::uint8_t closed = 0;
    bool pause = false;                 // the pause falls at the end of the list
    SplitPlace overCutPlace;
    int overCutCount = -1;              // elements the lower over-cut runs over
    double sx = 0.0, sy = 0.0;          // incline shift

    int Side() const { return req.sideKey - 1; }
    bool SinglePass() const { return !s.IsMultiPass(); }
};

// What each surface of a single-pass path is built to be: the compensated
// contour of list k, and the upper contour of the cut mode, both from the
// list before compensation.
SurfaceIntent OwnIntent(const BuildWork& w)
{
    SurfaceIntent own;
    own.set = true;
    own.reference = w.k;
    own.side = w.Side();
    own.offset = w.req.offset;
    return own;
}

SurfaceIntent UpperIntent(const BuildWork& w)
{
    SurfaceIntent upper = OwnIntent(w);
    if (w.s.cutMode == 1) {
        upper.offset = TaperOffset(w.s, w.req.offset, 0.0, w.path.outward[0]);
        upper.taper = TaperTerm(w.s, w.path.outward[0]);
    } else if (w.s.cutMode == 3) {
        upper.perElementTaper = true;
        upper.negate = w.path.outward[0] != 0;
        upper.thickness = w.s.thickness;
        upper.typedAngles = w.path.typedAngles[w.k];
    }
    return upper;
}

// A failed offset of list s: what failed and where, for the report.
int OffsetRefused(BuildWork& w, int result, int s, const SurfaceIntent& intent)
{
    const bool crossed = result == kOffsetSelfCrossing;
    w.path.check = OffsetFault(crossed, w.path.lists[s], w.path.unshifted[w.k], intent, w.closed != 0);
    w.path.check.surface = s;
    w.path.check.cutMode = w.s.cutMode;
    return crossed ? kPathSelfCrossing : kPathBuildFailed;
}

// An offset contour that crosses itself (a neck narrower than twice the
// compensation, a join bridged by a line) is refused, unless what crosses
// is a loop running the other way round, which is cut away.
int CheckedOffset(int result, x_TrailDataArray& list, std::uint8_t closed)
{
    if (result != kOffsetOk)
        return result;
    return UncrossedOrLoopsCut(list, closed != 0) ? kOffsetOk : kOffsetSelfCrossing;
}

void MarkPauseBeforeCutOff(BuildWork& w)
{
    if (w.k != 0 || !w.SinglePass() || !w.s.pauseBeforeCutOff)
        return;
    ComputeTrailMetrics(w.path);
    if (w.s.pauseDistance <= 0.0 || SplitTrailFromEnd(w.path.lists[0], w.s.pauseDistance) < 0)
        w.pause = true;
}

bool OverCutWanted(const BuildWork& w)
{
    return w.SinglePass() && w.s.cutMode != 2 && std::fabs(w.s.overCut) > 0.0 && w.closed != 0;
}

// The wire runs on past the closing point along the start of the contour
// and comes back: elements 0..f-1 of a split copy, then the same reversed.
void AppendOverCut(BuildWork& w, x_TrailDataArray& list, int f, const x_TrailDataArray& split)
{
    if (f < 0)
        return;
    for (int i = 0; i < f; ++i)
        list.Add(split[i]);
    if (w.pause && w.s.pauseDistance == 0.0 && f > 0) {
        list[list.GetSize() - 1].attribute = 1;
        w.pause = false;
    }
    AppendReversed(list, split, 0, f);
}

void OverCutLower(BuildWork& w)
{
    x_TrailDataArray t = w.path.lists[0];
    const int f = LocateTrailDistance(t, 0, 0, w.s.overCut, w.overCutPlace);
    w.overCutCount = f;
    AppendOverCut(w, w.path.lists[0], f, t);
}

// The upper list gets its over-cut at the same element and fraction as the
// lower one. (Appended to the lower list alone, it left lists of different
// counts in taper modes.)
void OverCutUpper(BuildWork& w)
{
    if (w.overCutPlace.index < 0 || w.path.lists[1].IsEmpty())
        return;
    x_TrailDataArray t = w.path.lists[1];
    const int f = SplitPartnerAt(t, w.overCutPlace, w.overCutCount);
    const bool pause = w.pause;
    AppendOverCut(w, w.path.lists[1], f, t);
    w.pause = pause;
}

// Cut modes 1 and 3: the upper contour from the list before compensation
// (a variable taper's with faces of different angles from the lower
// list, element by element).
int BuildTaperUpper(BuildWork& w)
{
    const x_TrailDataArray& base = w.path.unshifted[w.k];
    x_TrailDataArray& upper = w.path.lists[1];
    x_TrailDataArray& lower = w.path.lists[0];
    const double d = w.req.offset;
    std::vector<double> moves;
    if (w.s.cutMode == 3)
        moves = VariableMoves(base, d, w.path.outward[0], w.s.thickness);
    if (w.s.cutMode == 1 || OneMove(moves)) {
        const int r = CheckedOffset(
            w.s.cutMode == 1 ? OffsetTrailTaper(w.s, base, upper, w.Side(), w.closed, d, 0.0, w.path.outward[0])
                             : OffsetFaces(w.path.outward[0], base, upper, w.closed, w.Side(), d, w.s.thickness),
            upper, w.closed);
        if (r != kOffsetOk)
            return OffsetRefused(w, r, 1, UpperIntent(w));
        if (!lower.IsEmpty())
            PairUniformTaper(lower, upper, w.Side(), w.closed != 0);
        return kPathOk;
    }
    if (lower.IsEmpty())
        return OffsetRefused(w, kOffsetFailed, 1, UpperIntent(w));
    const int r = BuildFacesPair(lower, base, upper, w.closed, w.Side(), d, std::move(moves), w.req.pickPoints[0]);
    if (r != kOffsetOk)
        return OffsetRefused(w, r, 1, UpperIntent(w));
    SplitTwistedArcs(lower, upper);
    return kPathOk;
}

// The upper contour by cut mode, with the over-cut on both lists.
int BuildUpperContour(BuildWork& w)
{
    const bool overCut = OverCutWanted(w);
    if (!w.SinglePass() || (w.s.cutMode != 1 && w.s.cutMode != 3 && w.s.cutMode != 4)) {
        if (overCut)
            OverCutLower(w);
        return kPathOk;
    }
    if (w.s.cutMode == 1 || w.s.cutMode == 3) {
        const int r = BuildTaperUpper(w);
        if (r != kPathOk)
            return r;
        if (overCut) {
            OverCutLower(w);
            OverCutUpper(w);
        }
    } else {
        if (overCut)
            OverCutLower(w);
        w.path.lists[1] = w.path.lists[0];
    }
    // The incline shifts the contour already built, taper modes' too.
    if (w.s.InclineShiftsUpper())
        ApplyInclineShift(w.s, w.path.lists[w.s.inclineOnLower ? 0 : 1], w.sx, w.sy);
    return kPathOk;
}

// What the check holds each surface of a single-pass path to, the
// shifted one moved.
void RecordIntents(BuildWork& w)
{
    if (!w.SinglePass())
        return;
    w.path.intent[w.k] = OwnIntent(w);
    if (w.s.cutMode == 2 || w.path.lists[1].IsEmpty())
        return;
    w.path.intent[1] = UpperIntent(w);
    if (w.s.InclineShiftsUpper())
        w.path.intent[w.s.inclineOnLower ? 0 : 1].shift = x_Vector(w.sx, w.sy);
}

void AddLeads(BuildWork& w)
{
    if (!w.SinglePass())
        return;
    LeadLines lead;
    lead.in.p1 = w.req.pickPoints[0];
    lead.out.p2 = w.req.pickPoints[3];
    const std::uint8_t end = w.s.endAtCutOff ? 1 : 0;
    if (w.s.InclineShiftsUpper()) {
        if (w.s.inclineMoves) {
            AddLeadLines(w.path, lead, w.s.inclineOnLower, w.s.inclinePause && w.s.inclineMoves, w.sx, w.sy,
                         w.s.endAtCutOff);
        } else {
            AddLeadInOut(w.path, 0, lead, end);
            AddLeadInOut(w.path, 1, lead, end);
        }
    } else if (w.s.cutMode == 1 || w.s.cutMode == 3) {
        AddLeadInOut(w.path, 0, lead, end);
        AddLeadInOut(w.path, 1, lead, end);
    } else if (w.s.cutMode == 0) {
        AddLeadInOut(w.path, w.k, lead, end);
    }
}

void FillParams(BuildWork& w)
{
    TrailParams& p = w.path.params;
    p.closedCut = w.closed;
    p.cutCount = w.s.singlePassCutCount;
    p.compensation = w.s.noOffset ? 0.0 : w.req.offset;
    p.cutMode = w.s.cutMode;
    p.taperAngle = w.s.cutMode == 1 ? w.s.taperAngle : 0.0;
    p.thickness = w.s.thickness;
    p.sequence = 0;
    p.overCut = w.s.overCut;
    if (w.s.cutMode == 2) {
        p.threadPoint[w.k] = w.req.pickPoints[0];
    } else if (w.k == 0) {
        p.threadPoint[0] = p.threadPoint[1] = w.req.pickPoints[0];
    }
    p.surfaceCount = w.path.lists[1].IsEmpty() ? 1 : 2;
    w.path.temporary = 1;
    w.path.complete = 1;
    w.path.ownerNo = w.req.ownerNo;
    w.path.unitId = ++g_UnitIdCounter;
}

// The typed angle of each element of list, which was converted from the
// copies (`raw`, each element's copy in `sources`) and then got wear steps
// (a step stands for the element after it, as its copy does) and the
// pause's split (the second half is its first half's element).
std::vector<double> TypedAngles(const x_TrailDataArray& raw, const std::vector<int>& sources,
                                const std::vector<double>& typed, const x_TrailDataArray& list)
{
    std::vector<double> out;
    out.reserve(static_cast<size_t>(list.GetSize()));
    const int n = raw.GetSize();
    auto angle = [&](int j) {
        const size_t c = static_cast<size_t>(sources[static_cast<size_t>(std::clamp(j, 0, n - 1))]);
        return c < typed.size() ? typed[c] : 0.0;
    };
    int j = 0;
    for (const x_TrailData& e : list) {
        const x_Vector at = e.StartPoint();
        if (j < n && at == raw[j].StartPoint()) {
            out.push_back(angle(j++));
        } else if (j == 0 || at == raw[j - 1].EndPoint()) {
            out.push_back(angle(j < n ? j : 0));
        } else {
            out.push_back(angle(j - 1));
        }
    }
    return out;
}

} // namespace

int BuildContourTrail(const ChainRequest& req, const PathSettings& s, const CUnitArray& copies, bool closed,
                      TrailPath& path, const std::vector<double>& typedAngles, bool extraChanged)
{
    BuildWork w(req, s, path);
    w.k = req.list != 0 ? 1 : 0;
    w.closed = closed ? 1 : 0;
    path.check = PathCheckResult();
    path.check.surface = w.k;
    path.check.cutMode = s.cutMode;
    if (AnglesRefused(s, copies, path.check.measured)) {
        path.check.fault = kCheckAngle;
        return kPathAngleRefused;
    }
    x_TrailDataArray& list = path.lists[w.k];
    list.RemoveAll();
    std::vector<int> sources;
    if (!ConvertCopies(copies, s, list, &sources))
        return kPathCancelled;
    // Joined in place, each element still stands for its copy (a typed
    // angle finds it); the steps follow.
    const bool joinCopies = extraChanged && !s.wearCorrection;
    if (joinCopies)
        JoinMovedCopies(list, w.closed != 0);
    const x_TrailDataArray raw = s.cutMode == 3 && !typedAngles.empty() ? list : x_TrailDataArray();
    if (s.wearCorrection || joinCopies)
        AddWearSteps(list, w.closed != 0);
    MarkPauseBeforeCutOff(w);
    path.unshifted[w.k] = list;
    path.typedAngles[w.k].clear();
    if (!raw.IsEmpty())
        path.typedAngles[w.k] = TypedAngles(raw, sources, typedAngles, list);
    // A pass count of 1 is a single pass and gets its compensation here.
    if (w.SinglePass()) {
        const int r = CheckedOffset(
            OffsetTrail(kOffsetTaper, 0, path.unshifted[w.k], list, w.closed, w.Side(), req.offset), list, w.closed);
        if (r != kOffsetOk)
            return OffsetRefused(w, r, w.k, OwnIntent(w));
    }
    const int upper = BuildUpperContour(w);
    if (upper != kPathOk)
        return upper;
    if (w.pause && !list.IsEmpty())
        list[list.GetSize() - 1].attribute = 1;
    RecordIntents(w);
    AddLeads(w);
    ComputeTrailMetrics(path);
    FillParams(w);
    if (s.cutMode != 2 && !path.lists[1].IsEmpty() && path.lists[0].GetSize() != path.lists[1].GetSize()) {
        path.check = CountsDiffer(path.lists[0], path.lists[1]);
        path.check.cutMode = s.cutMode;
        return kPathListMismatch;
    }
    return kPathOk;
}
