// The last step of a two-profile path (step 10 of command 66): the origin
// pick aligns the two threading points, the two contours are synchronised
// so that element i of one is cut with element i of the other, and the
// path gets its over-cut and lead lines, or goes to multi-pass finishing.

#include <cmath>
#include <mutex>

#include "app/AppState.h"
#include "app/MachiningSettings.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "geometry/view_transform.h"
#include "paths/CTrail.h"
#include "paths/multi_pass_finish.h"
#include "paths/path_build.h"
#include "paths/path_refusal_text.h"
#include "paths/two_profile.h"
#include "view/CZorvaView.h"
#include "wirepath/TrailPath.h"
#include "wirepath/WirepathState.h"
#include "wirepath/contour_build.h"
#include "wirepath/path_check.h"
#include "wirepath/profile_sync.h"
#include "wirepath/trail_lists.h"
#include "wirepath/trail_metrics.h"

namespace {

constexpr int kOriginBox = 8;               // pixels left/up of the click, excluded right/down
constexpr std::uint8_t kMergeTag = 100;     // 'd': element made to keep the lists in step

// `why`: what failed, when the engine said.
void FailWith(CZorvaView& v, int code, bool freePath, const PathCheckResult& why = {})
{
    // The pointer is cleared together with the delete, so the view keeps no dangling path. The one
    // caller that passes false has found the pointer null already.
    if (freePath) {
        delete v.m_path.trail;
        v.m_path.trail = nullptr;
    }
    CString text;
    text.Format(u"#轨迹生成失败，请检查参数! code：%d", code);
    // The words are made now because `why` is only a reference and the queued lambda runs later;
    // the lambda holds its own copies of both texts.
    const RefusalWords words = why.Ok() ? RefusalWords() : WordRefusal(why);
    v.Later([text, words](CZorvaView& w) {
        w.PrintLine(text);
        PrintHints(w, CString(), words);
        w.SetCommand(0);
    });
}

// Compares in screen pixels, so the catch range doesn't change with the zoom. The box is half
// open: a click at x = 100 accepts points from 92 to 107. A point not marked valid never matches.
bool NearClick(const PathPick& pick, const x_Vector& p)
{
    if (!p.valid)
        return false;
    const POINT s = WorldToScreen(p);
    const int cx = pick.clickPixel[0], cy = pick.clickPixel[1];
    return s.x >= cx - kOriginBox && s.x < cx + kOriginBox && s.y >= cy - kOriginBox && s.y < cy + kOriginBox;
}

// Gives the sideways shift over the workpiece thickness. The setting is either that distance
// already or an angle in degrees: 45 degrees at thickness 40 gives tan(45°) * 40 = 40.
double InclineValue(const MachiningSettings& m, double value)
{
    if (value == 0.0)
        return 0.0;
    return m.inclineAsDistances != 0 ? value : std::tan(value * kPi / 180.0) * m.thickness;
}

// False when the merge needs an origin and the click is on neither
// threading point (no flag set).
bool Align(const PathPick& pick, TrailParams& p, ProfileAlignment& a)
{
    // With an incline or without merging the click isn't looked at, and origin stays 0.
    const MachiningSettings& m = g_MachiningSettings;
    int origin = 0;
    if (m.profileUsesIncline == 0 && m.profileNoMerge == 0) {
        // The lower point is tested first, so it wins when both lie in the box.
        if (NearClick(pick, p.threadPoint[0]))
            origin = 0;
        else if (NearClick(pick, p.threadPoint[1]))
            origin = 1;
        else
            return false;
    }
    // This also changes the threading points in p, which AddLeads reads later.
    a = AlignProfiles(p, origin);
    return true;
}

// The wire runs over the start once more and comes back, on both lists at
// corresponding places.
void AddOverCut(TrailPath& work)
{
    const double overCut = g_MachiningSettings.overCut;
    // Written as a negated comparison so that a NaN over-cut also leaves here, as zero does.
    if (!work.params.closedCut || !(std::fabs(overCut) > 0.0))
        return;
    // The elements are taken from these copies, since the lists in work grow while they are
    // appended to.
    x_TrailDataArray lower = work.lists[0], upper = work.lists[1];
    SplitPlace place;
    const int f = LocateTrailDistance(lower, 0, 0, overCut, place);
    if (f < 0)
        return;
    // The upper list is divided at the place found on the lower one, not at its own distance, so
    // that both wires' ends turn back at matching elements.
    const int g = SplitPartnerAt(upper, place, f);
    for (int i = 0; i < f; ++i)
        work.lists[0].Add(lower[i]);
    AppendReversed(work.lists[0], lower, 0, f);
    if (g < 0)
        return;
    for (int i = 0; i < g; ++i)
        work.lists[1].Add(upper[i]);
    AppendReversed(work.lists[1], upper, 0, g);
}

// Needs a lower list with at least one element, and must run after AddOverCut: the lead-out starts
// at the end of whatever element is last by then.
void AddLeads(const x_Vector& exit, const ProfileAlignment& a, TrailPath& work)
{
    const MachiningSettings& m = g_MachiningSettings;
    const x_Vector thread = work.params.threadPoint[0];
    LeadLines lead;
    lead.in.p1 = thread;
    lead.in.p2 = ElementStartPoint(work.lists[0][0]);
    lead.out.p1 = ElementEndPoint(work.lists[0][work.lists[0].GetSize() - 1]);
    // A closed cut returns to its threading point; an open one leaves towards the exit point.
    lead.out.p2 = work.params.closedCut ? thread : exit;
    const std::uint8_t endAt = m.endAfterCutOff != 0 ? 1 : 0;
    // After a merge both threading points are equal, so one pair of lead lines serves both lists.
    // Otherwise the upper lines need the shift kept in sx and sy.
    if (m.profileUsesIncline == 0 && m.profileNoMerge == 0) {
        AddLeadInOut(work, 0, lead, endAt);
        AddLeadInOut(work, 1, lead, endAt);
        return;
    }
    AddLeadLines(work, lead, m.inclineSwapSurfaces != 0, m.inclineEntryFirst != 0 && m.pauseAfterIncline != 0, a.sx,
                 a.sy, endAt != 0);
}

bool StoreSinglePass(CZorvaView& v, CTrail& trail, TrailPath& work, const ProfileAlignment& a)
{
    // The check comes before the trail is touched: a refused path is neither given to the trail
    // nor appended.
    const PathCheckResult check = FinishProfilePass(work, a, v.m_path.pickPointsLower[3]);
    if (!check.Ok()) {
        RefuseCheckedPath(v, check, false, true);
        return false;
    }
    CopySegmentAttribute(work.lists[0], work.lists[1]);
    ComputeTrailMetrics(work);
    TrailParams& p = work.params;
    // On a closed cut whose lower contour has outward 0 the compensation changes sign; an open cut
    // keeps it.
    if (work.outward[0] == 0 && p.closedCut)
        p.compensation = -p.compensation;
    p.cutCount = 1;
    p.multiPass = g_MachiningSettings.multiPass;
    p.cuts[0] = g_CutParams;
    p.surfaceCount = 2;
    // The parameters above are set through a reference into work, so they must be filled in before
    // the trail takes it over.
    trail.TakeBuilt(work);
    trail.temporary = 0;
    trail.complete = 1;
    AppendFinishedTrail(v, trail);
    QueuePathDone(v);
    return true;
}

} // namespace

// Fills either vector, which the pairing uses, or sx and sy, which the lead lines use, or both for
// an incline. It overwrites a threading point except without merging, so a second call on the same
// parameters would give another result.
ProfileAlignment AlignProfiles(TrailParams& p, int origin)
{
    const MachiningSettings& m = g_MachiningSettings;
    ProfileAlignment a;
    if (m.profileUsesIncline != 0) {
        a.sx = InclineValue(m, m.inclineAngleX);
        a.sy = InclineValue(m, m.inclineAngleY);
        const x_Vector shift(a.sx, a.sy);
        // Taken before the upper point is overwritten. With points (0,0) and (10,2) and shift
        // (3,0) the vector is (7,2), and the upper point less the vector is (3,0), where it is
        // then put.
        a.vector = p.threadPoint[1] - p.threadPoint[0] - shift;
        p.threadPoint[1] = p.threadPoint[0] + shift;
        return a;
    }
    if (m.profileNoMerge != 0) {
        // Each surface keeps its threading point, so the upper contour stays
        // where it was drawn; its lead lines are shifted to it and meet it.
        const x_Vector d = p.threadPoint[1] - p.threadPoint[0];
        a.sx = d.x;
        a.sy = d.y;
        return a;
    }
    a.origin = origin;
    const int other = 1 - a.origin;
    // The difference must be taken first; after the next line it would be zero.
    a.vector = p.threadPoint[other] - p.threadPoint[a.origin];
    p.threadPoint[other] = p.threadPoint[a.origin];
    return a;
}

int PairProfileLists(TrailPath& work, const ProfileAlignment& a)
{
    const int r = g_MachiningSettings.syncByCentre != 0 ? PairProfiles(work, a.origin, a.vector)
                                                        : SyncTrailsByLength(work, a.origin, a.vector);
    // Whatever the sync returned, callers see only -7 for its failure.
    if (r != 1)
        return -7;
    if (work.lists[0].GetSize() != work.lists[1].GetSize())
        return kProfileCountsDiffer;
    // The mark has served its purpose once the counts agree; other tags are left as they are.
    for (x_TrailDataArray& list : work.lists)
        for (x_TrailData& e : list)
            if (e.tag == kMergeTag)
                e.tag = 0;
    return 1;
}

PathCheckResult FinishProfilePass(TrailPath& work, const ProfileAlignment& a, const x_Vector& exit)
{
    // The over-cut goes first because the lead-out is attached to the last element, and the check
    // goes last so that it sees the path as it will be cut.
    AddOverCut(work);
    AddLeads(exit, a, work);
    FinishProfilePair(work.lists[0]);
    FinishProfilePair(work.lists[1]);
    return CheckFinishedPath(work);
}

bool BuildTwoProfileTrail(CZorvaView& v)
{
    PathPick& pick = v.m_path;
    if (g_CutMode != 2) {
        FailWith(v, -5, true);
        return false;
    }
    auto* trail = static_cast<CTrail*>(pick.trail);
    if (trail == nullptr) {
        FailWith(v, -6, false);
        return false;
    }
    ProfileAlignment a;
    TrailPath work;
    trail->GiveToEngine(work);
    if (!Align(pick, work.params, a)) {
        v.Later([](CZorvaView& w) { w.PrintLine(CString(u"#请选择原点为同步点")); });
        return false;
    }
    const int r = PairProfileLists(work, a);
    if (r != 1) {
        PathCheckResult why;
        if (r == kProfileCountsDiffer) {
            why = CountsDiffer(work.lists[0], work.lists[1]);
            why.cutMode = 2;
        }
        FailWith(v, r, true, why);
        return false;
    }
    // Multi-pass with a pass count that clamps to 1 is still built as a single pass.
    if (g_MachiningSettings.multiPass != 0 && ClampPassCount(g_MachiningSettings.passCount) != 1) {
        // The finishing passes get the pick points of the surface that stayed in place, lower for
        // origin 0 and upper for origin 1.
        for (int i = 0; i < 4; ++i)
            g_TrailPickPoints[i] = a.origin == 0 ? pick.pickPointsLower[i] : pick.pickPointsUpper[i];
        // The paired lists go back into the trail first, since FinishTrailPasses is given only the
        // view.
        trail->TakeBuilt(work);
        return FinishTrailPasses(v, false);
    }
    return StoreSinglePass(v, *trail, work, a);
}
