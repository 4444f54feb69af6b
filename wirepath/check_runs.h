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
#include <cstdlib>
#include <limits>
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
constexpr double kMaxTurn = 2.8;            // rad: a stretch turns by less than half a turn

// The bodies below stay inline: out of line, ProveConvexRuns takes a fifth more instructions.

inline int TurnSign(double sine, double noise = 0.0)
{
    const double straight = kStraightSine + noise;
    return sine > straight ? 1 : (sine < -straight ? -1 : 0);
}

// How far rounding may turn a piece's direction at its ends: a line's
// comes from its end points, whose last bits are ~2e-16 of their size, so
// a short line far from the origin turns by its rounding alone (the
// joints of a 100,000-piece contour of tangent arcs and lines turn either
// way by 1e-12, which would end a stretch at every second joint).
inline double DirectionNoise(const CheckPiece& q)
{
    if (q.arc)
        return tolerance::kLastBits;
    const double size = std::max({std::fabs(q.a.x), std::fabs(q.a.y), std::fabs(q.b.x), std::fabs(q.b.y), 1.0});
    return 8.0 * tolerance::kUnitRounding * size / std::max(q.length, std::numeric_limits<double>::min());
}

inline int ArcSign(const CheckPiece& q)
{
    return q.arc ? (q.sweep > 0.0 ? 1 : -1) : 0;
}

// The direction of travel at a piece's ends, from its end directions.
inline x_Vector StartTangent(const CheckPiece& q)
{
    if (!q.arc)
        return q.u0;
    return q.sweep > 0.0 ? x_Vector(-q.u0.y, q.u0.x) : x_Vector(q.u0.y, -q.u0.x);
}

inline x_Vector EndTangent(const CheckPiece& q)
{
    if (!q.arc)
        return q.u0;
    return q.sweep > 0.0 ? x_Vector(-q.u1.y, q.u1.x) : x_Vector(q.u1.y, -q.u1.x);
}

// How far past a segment's span a point may lie along it and across it
// and stay within reach: the distance to a segment, by its ends beyond it.
inline bool EndWithin(double along, double across, double length, double reach)
{
    // Without branches: whether a contour piece stops short of its
    // reference piece or runs past it varies from corner to corner, and
    // where the two end together it is the sign of a rounding. max(x, 0)
    // as (x + |x|) / 2, exact (2x halves exactly): std::max is a branch
    // on processors without a blend instruction.
    auto positivePart = [](double x) { return (x + std::fabs(x)) * 0.5; };
    const double past = positivePart(-along) + positivePart(along - length);
    return past * past + across * across <= reach * reach;
}

inline void Stretch::Start(const CheckPiece& q)
{
    sign = ArcSign(q);
    turned = q.arc ? std::fabs(q.sweep) : 0.0;
    noTurn = gaps = 0.0;
    length = q.length;
}

// Takes q after p when the chain stays convex, turning one way by less
// than kMaxTurn (a turn of angle a < 90 degrees is at most pi/2 sin a).
inline bool Stretch::Take(const CheckPiece& p, const CheckPiece& q)
{
    const x_Vector d = q.a - p.b;
    const double gap2 = Dot(d, d);
    const x_Vector t1 = EndTangent(p), t2 = StartTangent(q);
    const double sine = Cross(t1, t2);
    if (!(gap2 <= kTightJoint * kTightJoint) || !(Dot(t1, t2) > 0.0))
        return false;
    // The noise only where the turn is small (it stays below 1e-8 for
    // pieces of a stretch, at least kStretchPiece long).
    const double noise = std::fabs(sine) < tolerance::kNoCosine ? DirectionNoise(p) + DirectionNoise(q) : 0.0;
    const int joint = TurnSign(sine, noise), own = ArcSign(q);
    if ((joint != 0 && own != 0 && joint != own)
        || (sign != 0 && ((joint != 0 && joint != sign) || (own != 0 && own != sign))))
        return false;
    const double turn = (joint != 0 ? kPi / 2.0 * std::fabs(sine) : 0.0) + (q.arc ? std::fabs(q.sweep) : 0.0);
    const double noTurnAfter = noTurn + (joint == 0 ? std::fabs(sine) : 0.0);
    // Whether a joint's ends agree to the last bit is the sign of a
    // rounding: the root is taken either way, not chosen by a branch.
    const double gap = std::sqrt(gap2);
    const double lengthAfter = length + q.length;
    if (turned + turn > kMaxTurn || noTurnAfter * lengthAfter > kNoTurnDrift || gaps + gap > kGapBudget)
        return false;
    sign = sign != 0 ? sign : (joint != 0 ? joint : own);
    turned += turn;
    noTurn = noTurnAfter;
    length = lengthAfter;
    gaps += gap;
    return true;
}

// Whether reference piece q may lie in a stretch at all.
inline bool Eligible(const CheckPiece& q)
{
    return q.length >= kStretchPiece && (!q.arc || std::fabs(q.sweep) < kPi);
}

// Whether contour piece e lies on the offset carrier of reference piece q
// (due d to `side`), running its way and, for an arc, within q's span;
// `far` tells whether all of e lies within d and the rule of q.
inline bool Beside(const CheckPiece& e, const CheckPiece& q, double d, int side, bool& far)
{
    if (e.arc != q.arc)
        return false;
    if (!e.arc) {
        // Parallel within what the carrier rule leaves: a line joined to a
        // nearly straight arc ends a few 1e-11 mm off its carrier, which a
        // bound of 1e-9 on the sine would refuse for a short one (and give
        // the whole contour to the full check).
        if (!(Dot(e.u0, q.u0) > 0.0) || std::fabs(Cross(e.u0, q.u0)) * e.length > kOnCarrier)
            return false;
        const x_Vector n = Normal(q.u0, side);
        const x_Vector wa = e.a - q.a, wb = e.b - q.a;
        const double ha = Dot(wa, n), hb = Dot(wb, n);
        if (!(std::fabs(ha - d) <= kOnCarrier) || !(std::fabs(hb - d) <= kOnCarrier))
            return false;
        // The distance to a segment is convex along a line: both ends near, all near.
        const double reach = d + kRule;
        far = EndWithin(Dot(wa, q.u0), ha, q.length, reach) && EndWithin(Dot(wb, q.u0), hb, q.length, reach);
        return true;
    }
    if ((e.sweep > 0.0) != (q.sweep > 0.0) || !Within(e.c, q.c, kOnCarrier))
        return false;
    const bool towardCentre = (q.sweep > 0.0) == (side == 1);
    const double r = towardCentre ? q.r - d : q.r + d;
    // Up to half a turn, an arc no longer than q whose ends lie in q's span
    // lies in it.
    if (!(std::fabs(e.r - r) <= kOnCarrier) || std::fabs(e.sweep) > std::fabs(q.sweep) || !InSpan(q, e.a - q.c)
        || !InSpan(q, e.b - q.c))
        return false;
    far = true;
    return true;
}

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
inline bool OffsetNearer(const CheckPiece& q, const x_Vector& n, const CheckPiece& p, double least, double from,
                         double to)
{
    for (const double t : {from, to})
        if (!(PointPieceDistance(q.a + q.u0 * t + n, p) < least - kShadowSlack))
            return false;
    return true;
}

// Whether arc e runs over the whole of arc q's span.
inline bool SameSpan(const CheckPiece& e, const CheckPiece& q)
{
    return Within(e.u0, q.u0, kSameDirection) && Within(e.u1, q.u1, kSameDirection);
}

// Whether the arc pieces beside arc q (one, or two that meet) cover its
// span from end to end.
inline bool ArcSpansCovered(const CheckPiece& q, const CheckPiece* const* beside, int count)
{
    const CheckPiece& a = *beside[0];
    const double slack = kReachPastEnd / std::max(a.r, tolerance::kPieceNoLength);
    if (count == 1)
        return Within(a.u0, q.u0, slack) && Within(a.u1, q.u1, slack);
    if (count != 2)
        return false;
    const CheckPiece& b = *beside[1];
    auto chain = [&](const CheckPiece& first, const CheckPiece& second) {
        return Within(first.u0, q.u0, slack) && Within(first.u1, second.u0, slack) && Within(second.u1, q.u1, slack);
    };
    return chain(a, b) || chain(b, a);
}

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
inline bool OrderedApart(int a, int b, int ordered, bool closed, const CheckPiece& e, const CheckPiece& f)
{
    const int d = std::abs(b - a);
    if (a < 0 || b < 0 || d <= 1 || (closed && d == ordered - 1))
        return true;
    return BoxGap(e.x0, e.y0, e.x1, e.y1, f) > kTouch || PieceDistance(e, f) >= kTouch;
}

// Fills runs for the contour pieces of elements before extraFrom in travel
// order (the over-cut from extraFrom on gets no stretch) against the
// reference with its dues set.
void ProveConvexRuns(const std::vector<CheckPiece>& contour, int extraFrom, bool closed, const Reference& ref,
                     ConvexRuns& runs);
