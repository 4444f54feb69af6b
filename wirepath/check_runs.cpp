#include "wirepath/check_runs.h"

#include <algorithm>
#include <cmath>

using namespace runs;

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
