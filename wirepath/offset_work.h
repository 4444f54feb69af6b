#pragma once

// Working storage of one OffsetTrail call, shared by its pass files.

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/x_TrailData.h"
#include "platform/core/CompactVector.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_offset.h"

// One run-table record per element of W: the run the element belongs to.
struct x_TrailListPN {
    std::int32_t group = 0;
    std::uint8_t kind = 0;
    std::int32_t count = 1;
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// A boundary between two consecutive runs: previous run [f1, l1], current
// run [f2, l2]; at is the walk index (n for the wrap junction).
struct Junction {
    int at = 0;
    int f1 = 0, l1 = 0, f2 = 0, l2 = 0;
};

// The input of an offset, kept in step with the offset elements: the
// caller's list itself while every element of it was taken and no corner
// arc was inserted, else a list of its own. A copy of every input would
// cost as much as a tenth of the offset, and in a fresh process the faults
// of its pages. A closed list offset from another element than its first
// is read from there round (element k is the caller's start + k), where
// two turned copies of it, and of the result, cost the offset of a
// 10,000-element polygon twenty times Clipper's.
class OffsetInput {
public:
    void View(const x_TrailData* elements, int count, int start = 0)
    {
        m_elements = elements;
        m_count = count;
        m_start = start;
    }
    // Takes the list (leaving the one given empty) and reads from it.
    void Adopt(std::vector<x_TrailData>& own)
    {
        m_own.swap(own);
        View(m_own.data(), static_cast<int>(m_own.size()));
    }
    const x_TrailData& operator[](int k) const
    {
        const int i = k + m_start;
        return m_elements[i < m_count ? i : i - m_count];
    }
    int Count() const { return m_count; }

private:
    const x_TrailData* m_elements = nullptr;
    int m_count = 0;
    int m_start = 0;
    std::vector<x_TrailData> m_own;
};

struct OffsetWork {
    // The offset elements, in the storage of an element list, which the
    // result takes over when it needs no elements inserted.
    CompactVector<x_TrailData> w;
    OffsetInput in;                     // the input, kept in step with w
    std::vector<x_TrailListPN> runs;
    bool closed = false;
    int side = 0;
    double offset = 0.0;
    int cornerCounter = -10;
    // Variable taper: each element's own distance, offset ± tan(its
    // angle) × thickness.
    bool perElement = false;
    int negate = 0;
    double thickness = 0.0;

    int Count() const { return static_cast<int>(w.size()); }
    int Wrap(int i) const { return i % Count(); }
    // The distance element k of the input was offset by.
    double OffsetOf(const x_TrailData& input) const
    {
        return perElement ? FaceDistance(input, offset, negate, thickness) : offset;
    }
    double OffsetAt(int k) const { return OffsetOf(in[k]); }
    // At the corner between elements i and j: the farther of their two.
    double CornerOffset(int i, int j) const
    {
        const double a = OffsetAt(i), b = OffsetAt(j);
        return std::fabs(a) >= std::fabs(b) ? a : b;
    }
};

// Inline: every pass asks these of every element it passes.
// Degenerate: a line (kind 0 or 1; kind 0 is a line here as everywhere
// else in the engine) with start exactly equal to end, or an arc of radius
// below 1e-10.
inline bool IsDegenerate(const x_TrailData& e)
{
    if (e.IsLine())
        return e.start == e.end;
    return !(e.radius >= tolerance::kNoRadius);
}
inline bool IsUsable(const x_TrailData& e)
{
    return !IsDegenerate(e) && e.joinMark != 4;
}
// Both coordinates within 0.001.
inline bool Meets(const x_Vector& a, const x_Vector& b)
{
    return std::fabs(a.x - b.x) < tolerance::kJoinRule && std::fabs(a.y - b.y) < tolerance::kJoinRule;
}
// Line of length zero at p, joinMark 4.
void MakePlaceholder(x_TrailData& e, const x_Vector& p);
// Elements strictly between i and j (wrap) become placeholders at p.
void CollapseBetween(OffsetWork& wk, int i, int j, const x_Vector& p);
// Runs the visitor at every junction in walk order; false when cancelled.
// The visitor returns false to stop the whole walk.
template <class Visit> bool ForEachJunction(OffsetWork& wk, Visit&& visit);

// The offset of every element on its own, with each run of one source
// entity repaired; false when cancelled.
bool OffsetEveryElement(OffsetWork& wk, const OffsetInput& in);
// Runs of short pieces whose ends nearly meet collapse to their first and
// last element.
void RemoveShortRuns(OffsetWork& wk);
// The passes after the offset of single elements.
bool OverlapSearchAtJunctions(OffsetWork& wk);
bool JoinAtJunctions(OffsetWork& wk, bool& failed);
bool CutLoopsAtJunctions(OffsetWork& wk);
bool RejoinCutRuns(OffsetWork& wk);
bool FinalJunctionPass(OffsetWork& wk);
// Two pieces of one circle (or line) with only points between, where the
// elements between them vanished under the offset: they meet on it, in
// the middle of the gap or overlap the passes left between them.
void BridgeVanishedStretches(OffsetWork& wk);
// A copy of the input whose runs are split where a piece turns back from
// the one before into a spike (a corner whose miter lies over ten offsets
// from its vertex); false, with nothing copied, when no run has one.
bool SplitRunsAtSpikes(const x_TrailDataArray& in, x_TrailDataArray& out);
// The arc about the corner between elements i and j (next to each other in
// the input) that the gap between their offsets goes round, outside the
// corner; false when the gap does not, or its ends stand at different
// distances from the corner.
bool ConvexCornerArc(const OffsetWork& wk, int i, int j, const x_TrailData& like, x_TrailData& arc);
// An inserted arc about centre from one offset end to the next, running
// counter-clockwise round a left turn; its other fields copied from like.
void MakeCornerArc(const x_TrailData& like, bool left, const x_Vector& centre, double radius, const x_Vector& from,
                   const x_Vector& to, x_TrailData& arc);
// The same where the faces' offsets stand at two distances (a variable
// taper): the arc about the corner at the farther one, the nearer face's
// offset ending where it meets that arc (the true offset there, the
// vertex lying on both faces). Trims that face in wk; false, with nothing
// changed, when the ends are not the faces' own ends round a convex
// corner.
bool FarCornerOfTwoDistances(OffsetWork& wk, int i, int j, const x_TrailData& like, x_TrailData& arc);

#include "wirepath/offset_work_walk.h"
