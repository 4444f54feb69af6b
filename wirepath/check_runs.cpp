#include "wirepath/check_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace runs;

namespace runs {

namespace {

constexpr double kMaxTurn = 2.8;            // rad: a stretch turns by less than half a turn

int TurnSign(double sine, double noise = 0.0)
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

int ArcSign(const CheckPiece& q)
{
    return q.arc ? (q.sweep > 0.0 ? 1 : -1) : 0;
}

// The direction of travel at a piece's ends, from its end directions.
x_Vector StartTangent(const CheckPiece& q)
{
    if (!q.arc)
        return q.u0;
    return q.sweep > 0.0 ? x_Vector(-q.u0.y, q.u0.x) : x_Vector(q.u0.y, -q.u0.x);
}

x_Vector EndTangent(const CheckPiece& q)
{
    if (!q.arc)
        return q.u0;
    return q.sweep > 0.0 ? x_Vector(-q.u1.y, q.u1.x) : x_Vector(q.u1.y, -q.u1.x);
}

// How far past a segment's span a point may lie along it and across it
// and stay within reach: the distance to a segment, by its ends beyond it.
bool EndWithin(double along, double across, double length, double reach)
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

} // namespace

void Stretch::Start(const CheckPiece& q)
{
    sign = ArcSign(q);
    turned = q.arc ? std::fabs(q.sweep) : 0.0;
    noTurn = gaps = 0.0;
    length = q.length;
}

// Takes q after p when the chain stays convex, turning one way by less
// than kMaxTurn (a turn of angle a < 90 degrees is at most pi/2 sin a).
bool Stretch::Take(const CheckPiece& p, const CheckPiece& q)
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

bool Beside(const CheckPiece& e, const CheckPiece& q, double d, int side, bool& far)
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

bool OffsetNearer(const CheckPiece& q, const x_Vector& n, const CheckPiece& p, double least, double from,
                  double to)
{
    for (const double t : {from, to})
        if (!(PointPieceDistance(q.a + q.u0 * t + n, p) < least - kShadowSlack))
            return false;
    return true;
}

bool ArcSpansCovered(const CheckPiece& q, const CheckPiece* const* beside, int count)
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

bool OrderedApart(int a, int b, int ordered, bool closed, const CheckPiece& e, const CheckPiece& f)
{
    const int d = std::abs(b - a);
    if (a < 0 || b < 0 || d <= 1 || (closed && d == ordered - 1))
        return true;
    return BoxGap(e.x0, e.y0, e.x1, e.y1, f) > kTouch || PieceDistance(e, f) >= kTouch;
}

namespace {

// Stretches of the reference that turn one way, before pairing; and for
// each, whether the offset lies on the side it turns to.
void CandidateStretches(const Reference& ref, ConvexRuns& runs)
{
    const size_t n = ref.pieces.size();
    runs.candidate.assign(n, -1);
    runs.intoTurn.clear();
    Stretch s;
    bool open = false;
    for (size_t j = 0; j < n; ++j) {
        const CheckPiece& q = ref.pieces[j];
        if (!Eligible(q) || ref.faceEnds[j] != 0) {
            open = false;
            continue;
        }
        const bool joins = open && ref.previous[j] == static_cast<int>(j) - 1 && ref.due[j] == ref.due[j - 1]
                           && ref.side[j] == ref.side[j - 1] && s.Take(ref.pieces[j - 1], q);
        if (!joins) {
            s.Start(q);
            runs.intoTurn.push_back(0);
        }
        runs.intoTurn.back() = s.IntoTurn(ref.side[j]) ? 1 : 0;
        runs.candidate[j] = static_cast<int>(runs.intoTurn.size()) - 1;
        open = true;
    }
}

// The reference piece beside which contour piece k lies: most often the
// one after the last one's, else the same one (a split piece), or one
// further on (a piece whose offset vanished between).
int FindPartner(const CheckPiece& e, int last, bool closed, const Reference& ref, bool& far)
{
    const int n = static_cast<int>(ref.pieces.size());
    auto tryAt = [&](int j) {
        if (closed)
            j = j >= n ? j - n : j;
        return j >= 0 && j < n
               && Beside(e, ref.pieces[static_cast<size_t>(j)], ref.due[static_cast<size_t>(j)],
                         ref.side[static_cast<size_t>(j)], far);
    };
    if (last >= 0) {
        for (const int step : {1, 0, 2})
            if (tryAt(last + step))
                return closed && last + step >= n ? last + step - n : last + step;
        return -1;
    }
    // The first piece: any reference piece whose box is near.
    const double reach = ref.maxDue + 1.0;
    for (int j = 0; j < n; ++j) {
        const CheckPiece& q = ref.pieces[static_cast<size_t>(j)];
        if (e.a.x < q.x0 - reach || e.a.x > q.x1 + reach || e.a.y < q.y0 - reach || e.a.y > q.y1 + reach)
            continue;
        if (tryAt(j))
            return j;
    }
    return -1;
}

void PairPieces(const std::vector<CheckPiece>& contour, int extraFrom, bool closed, const Reference& ref,
                ConvexRuns& runs)
{
    const size_t m = contour.size();
    runs.partner.assign(m, -1);
    runs.farProven.assign(m, 0);
    runs.besideCount.assign(ref.pieces.size(), 0);
    runs.beside.resize(ref.pieces.size() * kMaxBeside);
    int last = -1;
    for (size_t k = 0; k < m; ++k) {
        if (contour[k].element >= extraFrom)
            break;
        bool far = false;
        const int j = FindPartner(contour[k], last, closed, ref, far);
        if (j < 0)
            continue;
        last = j;
        runs.partner[k] = j;
        runs.farProven[k] = far ? 1 : 0;
        std::uint8_t& count = runs.besideCount[static_cast<size_t>(j)];
        if (count < kMaxBeside)
            runs.beside[static_cast<size_t>(j) * kMaxBeside + count] = static_cast<int>(k);
        count = count < kMaxBeside + 1 ? count + 1 : count;
    }
}

// Stretches of the contour: consecutive pieces beside consecutive pieces
// of one candidate stretch, joined tightly, none short; into the turn, an
// arc beside the whole of its reference arc (the contour's tangent lines
// there must be the reference's, offset). A reference piece belongs to the
// stretch of the pieces beside it when they agree.
void MarkStretches(const std::vector<CheckPiece>& contour, const Reference& ref, ConvexRuns& runs)
{
    const size_t m = contour.size();
    runs.contourRun.assign(m, -1);
    runs.referenceRun.assign(ref.pieces.size(), -1);
    constexpr int kConflict = -2;
    int id = -1;
    double gaps = 0.0;
    for (size_t k = 0; k < m; ++k) {
        const CheckPiece& e = contour[k];
        const int j = runs.partner[k];
        const int candidate = j >= 0 ? runs.candidate[static_cast<size_t>(j)] : -1;
        bool ok = candidate >= 0 && e.length >= kStretchPiece;
        if (ok && e.arc && runs.intoTurn[static_cast<size_t>(candidate)] != 0)
            ok = SameSpan(e, ref.pieces[static_cast<size_t>(j)]);
        if (!ok)
            continue;
        bool goesOn = false;
        if (k > 0 && runs.contourRun[k - 1] == id && id >= 0) {
            const int p = runs.partner[k - 1];
            const double gap = Dist(contour[k - 1].b, e.a);
            // Two arcs beside one arc would turn by its sweep twice.
            goesOn = runs.candidate[static_cast<size_t>(p)] == candidate && (j == p + 1 || (j == p && !e.arc))
                     && gap <= kTightJoint && gaps + gap <= kGapBudget;
            gaps += goesOn ? gap : 0.0;
        }
        if (!goesOn) {
            ++id;
            gaps = 0.0;
        }
        runs.contourRun[k] = id;
        int& r = runs.referenceRun[static_cast<size_t>(j)];
        r = r == -1 ? id : (r == id ? id : kConflict);
    }
    for (int& r : runs.referenceRun)
        r = r == kConflict ? -1 : r;
}

// Whether the offset of line q, from `from` to `to` along it, lies nearer
// to line p than any due there (so no offset can pass there).
bool ShadowedStretch(const Reference& ref, size_t j, int p, double from, double to)
{
    if (p < 0 || ref.pieces[static_cast<size_t>(p)].arc)
        return false;
    const CheckPiece& q = ref.pieces[j];
    const size_t pp = static_cast<size_t>(p);
    const double least = std::min({ref.due[pp], NeighbourDue(ref, p, kAtStart), NeighbourDue(ref, p, kAtEnd)});
    return OffsetNearer(q, Normal(q.u0, ref.side[j]) * ref.due[j], ref.pieces[pp], least, from, to);
}

void ProveCovered(const std::vector<CheckPiece>& contour, const Reference& ref, ConvexRuns& runs)
{
    const size_t n = ref.pieces.size();
    runs.coveredProven.assign(n, 0);
    for (size_t j = 0; j < n; ++j) {
        const int count = runs.besideCount[j];
        if (count == 0 || count > kMaxBeside || ref.faceEnds[j] != 0)
            continue;
        const CheckPiece* beside[kMaxBeside];
        for (int i = 0; i < count; ++i)
            beside[i] = &contour[static_cast<size_t>(runs.beside[j * kMaxBeside + static_cast<size_t>(i)])];
        const CheckPiece& q = ref.pieces[j];
        const bool covered = q.arc ? ArcSpansCovered(q, beside, count)
                                   : LineSpansCovered(q, beside, count, [&](bool atEnd, double from, double to) {
                                         return ShadowedStretch(ref, j, atEnd ? ref.next[j] : ref.previous[j], from, to);
                                     });
        runs.coveredProven[j] = covered ? 1 : 0;
    }
}

} // namespace

void ProveConvexRuns(const std::vector<CheckPiece>& contour, int extraFrom, bool closed, const Reference& ref,
                     ConvexRuns& runs)
{
    CandidateStretches(ref, runs);
    PairPieces(contour, extraFrom, closed, ref, runs);
    MarkStretches(contour, ref, runs);
    ProveCovered(contour, ref, runs);
}
