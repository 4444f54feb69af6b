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

#include <cstdint>
#include <vector>

#include "wirepath/check_reference.h"

namespace runs {

constexpr double kOnCarrier = 1e-7;         // mm: a piece this near its offset carrier lies on it (rounding is ~1e-10)
constexpr double kTightJoint = 1e-9;        // mm: joints of a stretch (the engine's meet to rounding)
constexpr double kGapBudget = 1e-5;         // mm: the joint gaps of one stretch together
constexpr double kMinPiece = 1e-5;          // mm: a shorter piece ends a stretch
// A point of an offset carrier this far past a contour piece's end lies
// within the rule of it.
constexpr double kReachPastEnd = kRule - 2.0 * kOnCarrier;

// The way a stretch of the reference turns so far, and what it may still
// take: one way, by less than half a turn, its joints tight.
struct Stretch {
    int sign = 0;                       // 1 left, -1 right, 0 not yet
    double turned = 0.0, noTurn = 0.0, gaps = 0.0;

    void Start(const CheckPiece& q);
    bool Take(const CheckPiece& p, const CheckPiece& q);
    // Whether an offset to `side` lies on the side the stretch turns to.
    bool IntoTurn(int side) const { return sign != 0 && (sign > 0) == (side == 1); }
};

// Whether reference piece q may lie in a stretch at all.
bool Eligible(const CheckPiece& q);
// Whether contour piece e lies on the offset carrier of reference piece q
// (due d to `side`), running its way and, for an arc, within q's span;
// `far` tells whether all of e lies within d and the rule of q.
bool Beside(const CheckPiece& e, const CheckPiece& q, double d, int side, bool& far);
// Whether arc e runs over the whole of arc q's span.
bool SameSpan(const CheckPiece& e, const CheckPiece& q);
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

// Fills runs for the contour pieces of elements before extraFrom in travel
// order (the over-cut from extraFrom on gets no stretch) against the
// reference with its dues set.
void ProveConvexRuns(const std::vector<CheckPiece>& contour, int extraFrom, bool closed, const Reference& ref,
                     ConvexRuns& runs);
