#pragma once

// Stretches of a contour that turn one way, and what they prove for the
// path check without its pair tests.
//
// Where a stretch of the reference turns one way by less than half a turn
// (a convex chain) and each compensated piece beside it lies on the offset
// carrier of its own reference piece, the whole stretch keeps its offset:
//
//   offset away from the turn        offset into the turn
//      x  contour                       ╭──╮ reference
//   ───────── tangent line at y        ╱ x  ╲ contour: a convex chain too,
//      ╭─y─╮  the chain lies behind   ╱      ╲ inside the offset of every
//     ╱     ╲ every tangent line              tangent line of the reference
//
// Either way a point x of the contour lies at least the offset from every
// point y of the stretch's reference, and the contour pieces of a stretch,
// each advancing along the stretch's mean direction, never come near each
// other. The pair tests then run only where two pieces lie in different
// stretches, and the distance rules sample only the pieces these proofs
// leave out.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "wirepath/check_reference.h"
#include "wirepath/tolerances.h"

namespace runs {

using tolerance::kGapBudget;
using tolerance::kOnCarrier;
using tolerance::kStretchPiece;
using tolerance::kTightJoint;
constexpr int kMaxBeside = 3;               // contour pieces noted beside one reference piece
// A point of an offset carrier this far past a contour piece's end lies
// within the rule of it.
constexpr double kReachPastEnd = kRule - 2.0 * kOnCarrier;

// The way a stretch of the reference turns so far, and what it may still
// take: one way, by less than half a turn, its joints tight.
struct Stretch {
    int sign = 0;                       // 1 left, -1 right, 0 not yet
    double turned = 0.0, noTurn = 0.0, gaps = 0.0;
    double length = 0.0;                // of the pieces taken

    void Start(const CheckPiece& q);
    bool Take(const CheckPiece& p, const CheckPiece& q);
    // Whether an offset to `side` lies on the side the stretch turns to.
    bool IntoTurn(int side) const { return sign != 0 && (sign > 0) == (side == 1); }
};

using tolerance::kNoTurnDrift;
using tolerance::kSameDirection;
using tolerance::kStraightSine;

// Whether reference piece q may lie in a stretch at all.
inline bool Eligible(const CheckPiece& q)
{
    return q.length >= kStretchPiece && (!q.arc || std::fabs(q.sweep) < kPi);
}

// Whether contour piece e lies on the offset carrier of reference piece q
// (due d to `side`), running its way and, for an arc, within q's span;
// `far` tells whether all of e lies within d and the rule of q.
bool Beside(const CheckPiece& e, const CheckPiece& q, double d, int side, bool& far);

// Whether the pieces beside line q (up to kMaxBeside) cover its offset
// from end to end, but for stretches at its ends that its neighbours'
// offsets cut away (a corner turning into the offset):
// shadowed(atEnd, from, to) tells whether the neighbour at q's start
// (atEnd false) or end shadows q's offset from `from` to `to` along q.
template <class Shadowed>
bool LineSpansCovered(const CheckPiece& q, const CheckPiece* const* beside, int count, Shadowed shadowed)
{
    double lo[kMaxBeside] = {}, hi[kMaxBeside] = {};
    for (int i = 0; i < count; ++i) {
        lo[i] = Dot(beside[i]->a - q.a, q.u0);
        hi[i] = Dot(beside[i]->b - q.a, q.u0);
    }
    // The few spans sorted by their starts.
    for (int i = 1; i < count; ++i)
        for (int k = i; k > 0 && lo[k] < lo[k - 1]; --k) {
            std::swap(lo[k], lo[k - 1]);
            std::swap(hi[k], hi[k - 1]);
        }
    double reached = hi[0];
    for (int i = 1; i < count; ++i) {
        if (lo[i] > reached + 2.0 * kReachPastEnd)
            return false;
        reached = std::max(reached, hi[i]);
    }
    return (lo[0] <= kReachPastEnd || shadowed(false, 0.0, lo[0] - kReachPastEnd))
           && (q.length - reached <= kReachPastEnd || shadowed(true, reached + kReachPastEnd, q.length));
}

// Whether line q's carrier moved by n (its offset), from `from` to `to`
// along q, lies nearer than `least` to line p, so that no offset due
// `least` or more can pass there: the distance to a segment is convex
// along a line, so the two ends tell.
bool OffsetNearer(const CheckPiece& q, const x_Vector& n, const CheckPiece& p, double least, double from,
                  double to);

// Whether arc e runs over the whole of arc q's span.
inline bool SameSpan(const CheckPiece& e, const CheckPiece& q)
{
    return Within(e.u0, q.u0, kSameDirection) && Within(e.u1, q.u1, kSameDirection);
}

// Whether the arc pieces beside arc q (one, or two that meet) cover its
// span from end to end.
bool ArcSpansCovered(const CheckPiece& q, const CheckPiece* const* beside, int count);

} // namespace runs

struct ConvexRuns {
    std::vector<int> partner;                   // per contour piece: the reference piece it lies beside, -1 none
    std::vector<int> contourRun;                // per contour piece: its stretch, -1 none
    std::vector<int> referenceRun;              // per reference piece: its stretch, -1 none
    std::vector<std::uint8_t> farProven;        // per contour piece: nowhere farther than its offset
    std::vector<std::uint8_t> coveredProven;    // per reference piece: its offset lies on the contour
    // Working storage kept between checks.
    std::vector<int> candidate;                 // per reference piece: its stretch before pairing
    std::vector<std::uint8_t> intoTurn;         // per candidate stretch
    std::vector<int> beside;                    // per reference piece: up to kMaxBeside contour pieces
    std::vector<std::uint8_t> besideCount;
};

constexpr size_t kChunk = 8;                // pieces boxed together outside a stretch and at its ends

// Runs of consecutive boxes (anything with x0, y0, x1, y1), the first
// `count` of `from`, as pieces for the pair tests, never across two
// stretches of `stretchOf` (null: none): kChunk long outside any stretch
// and at a stretch's ends, where the pieces of the next stretch come near;
// up to `longest` between. Each box grown by `grow`, its element the run's
// first; per run its end and its stretch (-1 none).
struct Chunks {
    std::vector<CheckPiece> boxes;
    std::vector<int> end;
    std::vector<int> stretch;

    void Clear()
    {
        boxes.clear();
        end.clear();
        stretch.clear();
    }
    template <class Box>
    void Add(const std::vector<Box>& from, size_t count, const std::vector<int>* stretchOf, size_t longest,
             double grow = 0.0)
    {
        size_t runStart = 0, runEnd = 0;
        for (size_t i = 0, k; i < count; i = k) {
            const int s = stretchOf != nullptr ? (*stretchOf)[i] : -1;
            if (i >= runEnd) {
                runStart = i;
                for (runEnd = i + 1; runEnd < count && (stretchOf == nullptr || (*stretchOf)[runEnd] == s); ++runEnd) {
                }
            }
            const size_t toEnd = runEnd - i;
            const size_t size = s < 0 || i == runStart || toEnd <= kChunk ? kChunk : std::min(longest, toEnd - kChunk);
            const size_t limit = std::min(i + size, runEnd);
            CheckPiece& box = boxes.emplace_back();
            box.x0 = from[i].x0, box.y0 = from[i].y0, box.x1 = from[i].x1, box.y1 = from[i].y1;
            for (k = i + 1; k < limit; ++k) {
                box.x0 = std::min(box.x0, from[k].x0);
                box.y0 = std::min(box.y0, from[k].y0);
                box.x1 = std::max(box.x1, from[k].x1);
                box.y1 = std::max(box.y1, from[k].y1);
            }
            box.x0 -= grow, box.y0 -= grow, box.x1 += grow, box.y1 += grow;
            box.element = static_cast<int>(i);
            end.push_back(static_cast<int>(k));
            stretch.push_back(s);
        }
    }
};

// The crossing rule for two contour pieces at places a and b of its
// order (-1: left out, as the over-cut and pieces shorter than the touch
// distance are): they keep apart unless they follow each other (the last
// and the first of a closed contour do).
bool OrderedApart(int a, int b, int ordered, bool closed, const CheckPiece& e, const CheckPiece& f);

// Fills runs for the contour pieces of elements before extraFrom in travel
// order (the over-cut from extraFrom on gets no stretch) against the
// reference with its dues set.
void ProveConvexRuns(const std::vector<CheckPiece>& contour, int extraFrom, bool closed, const Reference& ref,
                     ConvexRuns& runs);
