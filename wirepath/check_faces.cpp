// The rules of the path check where faces due at different distances
// meet, from the meetings, spans, partners and steps JoinReferenceFaces
// worked out: what excuses a point nearer to a face than its due, or
// farther, and which offset points the surface must pass.

#include "wirepath/check_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "wirepath/tolerances.h"

using namespace tolerance;

namespace {

// Signed distance of p from piece k's carrier towards the side its
// offset lies on.
double TowardOffset(const Reference& ref, size_t k, const x_Vector& p)
{
    const CheckPiece& q = ref.pieces[k];
    const int side = ref.side[k];
    if (!q.arc)
        return Dot(p - q.a, Normal(q.u0, side));
    const bool towardCentre = (q.sweep > 0.0) == (side == 1);
    return towardCentre ? q.r - Dist(p, q.c) : Dist(p, q.c) - q.r;
}

constexpr int kCarrierPieces = 8;           // pieces of one entity's carrier followed at most
constexpr int kShortRunPieces = 8;          // short pieces followed to a meeting at most

// The piece meeting j's end (or start) due alike; -1 where none does.
int AlikeNeighbour(const Reference& ref, size_t j, bool atEnd)
{
    const int k = atEnd ? ref.next[j] : ref.previous[j];
    return k >= 0 && DueAlike(ref, static_cast<int>(j), k) ? k : -1;
}

// The piece that goes on from j's end (or start) along the same line or
// circle, due alike; -1 where none does.
int ContinuedOnCarrier(const Reference& ref, size_t j, bool atEnd)
{
    const int k = atEnd ? ref.next[j] : ref.previous[j];
    if (k < 0 || !DueAlike(ref, static_cast<int>(j), k))
        return -1;
    const CheckPiece& q = ref.pieces[j];
    const CheckPiece& n = ref.pieces[static_cast<size_t>(k)];
    if (q.arc != n.arc || !(Dist(atEnd ? q.b : q.a, atEnd ? n.a : n.b) <= kJointExact))
        return -1;
    if (q.arc)
        return Dist(q.c, n.c) <= kSamePoint && std::fabs(q.r - n.r) <= kSamePoint && (q.sweep > 0.0) == (n.sweep > 0.0)
                   ? k
                   : -1;
    return Dot(q.u0, n.u0) > 0.0 && std::fabs(Cross(q.u0, n.u0)) < kTangentSine ? k : -1;
}

// Whether p, on piece k's offset carrier past its end (or start), lies in
// the miter where that carrier runs to the offset of the next piece due
// alike at a convex corner: not yet within that one's due, and no farther
// from the corner than a miter may reach.
bool InMiter(const Reference& ref, size_t k, const x_Vector& p, bool atEnd)
{
    const int n = AlikeNeighbour(ref, k, atEnd);
    if (n < 0)
        return false;
    const x_Vector corner = atEnd ? ref.pieces[k].b : ref.pieces[k].a;
    return TowardOffset(ref, static_cast<size_t>(n), p) >= ref.due[static_cast<size_t>(n)] - kRule
           && Dist(p, corner) <= kFarCorner * ref.due[k];
}

// Whether p lies on piece k's offset as kept; past an end where the piece
// goes on along its carrier kept to there, on the next one's.
bool OnOffset(const Reference& ref, int k, const x_Vector& p, int pieces = kCarrierPieces)
{
    if (k < 0)
        return false;
    const size_t kk = static_cast<size_t>(k);
    if ((ref.faceEnds[kk] & kFaceCutAway) != 0 || !(std::fabs(TowardOffset(ref, kk, p) - ref.due[kk]) <= kRule))
        return false;
    const double t = FractionOn(ref.pieces[kk], p), slack = FractionSlack(ref.pieces[kk]);
    if (t >= ref.spanFrom[kk] - slack && t <= ref.spanTo[kk] + slack)
        return true;
    const bool atEnd = t > ref.spanTo[kk];
    if (pieces <= 1 || (atEnd ? ref.spanTo[kk] < 1.0 - slack : ref.spanFrom[kk] > slack))
        return false;
    return InMiter(ref, kk, p, atEnd) || OnOffset(ref, ContinuedOnCarrier(ref, kk, atEnd), p, pieces - 1);
}

bool OnStep(const Reference& ref, int s, const x_Vector& p)
{
    if (s < 0)
        return false;
    const FaceStep& step = ref.steps[static_cast<size_t>(s)];
    const x_Vector d = step.to - step.from;
    const double len2 = Dot(d, d);
    const double t = len2 > 0.0 ? std::clamp(Dot(p - step.from, d) / len2, 0.0, 1.0) : 0.0;
    return Dist(p, step.from + d * t) <= kRule;
}

// Whether p lies beyond piece k's offset on the side away from the part.
bool FreeOf(const Reference& ref, int k, const x_Vector& p)
{
    const size_t kk = static_cast<size_t>(k);
    const double h = TowardOffset(ref, kk, p);
    return ref.side[kk] == ref.intentSide ? h > ref.due[kk] + kRule : h < ref.due[kk] - kRule;
}

// Whether all of line e lies past line j's end (or start) where it meets a
// face of another due, and beyond j's offset or that line's (a line's
// distance from a line is linear along it: the ends tell).
bool PastEndAndFree(const Reference& ref, size_t j, const CheckPiece& e, bool atEnd)
{
    const CheckPiece& q = ref.pieces[j];
    const int k = atEnd ? ref.endPartner[j] : ref.startPartner[j];
    if (q.arc || k < 0 || (ref.faceEnds[j] & (atEnd ? kFacesAtEnd : kFacesAtStart)) == 0)
        return false;
    const double along = atEnd ? 1.0 : -1.0;
    const x_Vector v = atEnd ? q.b : q.a;
    if (!(Dot(e.a - v, q.u0) * along >= 0.0 && Dot(e.b - v, q.u0) * along >= 0.0))
        return false;
    const int jj = static_cast<int>(j);
    if (FreeOf(ref, jj, e.a) && FreeOf(ref, jj, e.b))
        return true;
    return !ref.pieces[static_cast<size_t>(k)].arc && FreeOf(ref, k, e.a) && FreeOf(ref, k, e.b);
}

// Whether p lies on the offset of a piece after partner k (before it, at
// j's start), due alike with it, starting within j's due of j's end.
bool OnPartnerRun(const Reference& ref, size_t j, int k, const x_Vector& p, bool atEnd)
{
    if (k < 0)
        return false;
    const x_Vector corner = atEnd ? ref.pieces[j].b : ref.pieces[j].a;
    const double reach = ref.due[j] + kRule;
    int r = k;
    for (int pieces = 0; pieces < kCarrierPieces; ++pieces) {
        const int q = atEnd ? ref.next[static_cast<size_t>(r)] : ref.previous[static_cast<size_t>(r)];
        if (q < 0 || q == static_cast<int>(j) || !DueAlike(ref, k, q))
            return false;
        const CheckPiece& piece = ref.pieces[static_cast<size_t>(q)];
        if (!(Dist(atEnd ? piece.a : piece.b, corner) <= reach))
            return false;
        if (OnOffset(ref, q, p))
            return true;
        r = q;
    }
    return false;
}

// Whether the pieces due alike that go on from j's end (or start) come,
// within a few, to one that meets a face of another due.
bool AlikeRunMeetsFaces(const Reference& ref, size_t j, bool atEnd)
{
    size_t r = j;
    for (int pieces = 0; pieces < kShortRunPieces; ++pieces) {
        const int n = AlikeNeighbour(ref, r, atEnd);
        if (n < 0 || n == static_cast<int>(j))
            return false;
        r = static_cast<size_t>(n);
        if (ref.faceEnds[r] != 0)
            return true;
    }
    return false;
}

// Whether p, nearer to the piece due alike at j's end (or start) than to
// j, keeps that piece's due or is excused beside it.
bool JudgedByNeighbour(const Reference& ref, size_t j, const x_Vector& p, bool atEnd)
{
    const int n = AlikeNeighbour(ref, j, atEnd);
    if (n < 0)
        return false;
    const size_t nn = static_cast<size_t>(n);
    NearestAt onN = kAtInside;
    const double d = PointPieceDistance(p, ref.pieces[nn], &onN);
    if (!(d < PointPieceDistance(p, ref.pieces[j]) - kShadowSlack))
        return false;
    return d >= DueLow(ref, n, onN) - kRule || FaceExcused(ref, nn, p, onN);
}

// The last of the pieces due alike that j's end (or start) runs into, all
// within j's due of it, where that one meets a face of another due at its
// other end; -1 where none does.
int ShortRunToFaces(const Reference& ref, size_t j, bool atEnd)
{
    const x_Vector corner = atEnd ? ref.pieces[j].b : ref.pieces[j].a;
    const double reach = ref.due[j] + kRule;
    size_t r = j;
    for (int pieces = 0; pieces < kShortRunPieces; ++pieces) {
        const int b = atEnd ? ref.next[r] : ref.previous[r];
        if (b < 0 || b == static_cast<int>(j) || !DueAlike(ref, static_cast<int>(j), b))
            return -1;
        r = static_cast<size_t>(b);
        const CheckPiece& q = ref.pieces[r];
        if (!(Dist(atEnd ? q.b : q.a, corner) <= reach))
            return -1;
        const bool meets = atEnd ? ref.endPartner[r] >= 0 || ref.endStep[r] >= 0
                                 : ref.startPartner[r] >= 0 || ref.startStep[r] >= 0;
        if (meets)
            return b;
    }
    return -1;
}

// Whether p, nearest j's end (at) where short pieces run on from it to a
// meeting of faces of two dues (a flank drawn as short pieces into a root
// circle), is nearest that meeting on the last and excused there: the
// meeting's rules judge it.
bool ExcusedAtShortRun(const Reference& ref, size_t j, const x_Vector& p, NearestAt at)
{
    const int b = ShortRunToFaces(ref, j, at == kAtEnd);
    if (b < 0)
        return false;
    NearestAt onB = kAtInside;
    PointPieceDistance(p, ref.pieces[static_cast<size_t>(b)], &onB);
    return onB == at && FaceExcused(ref, static_cast<size_t>(b), p, onB);
}

} // namespace

bool FacesJudge(const Reference& ref, size_t j)
{
    if (ref.faceEnds[j] != 0)
        return true;
    if (!ref.facesMeet)
        return false;
    if (ref.side[j] != ref.intentSide)
        return true;
    for (const bool atEnd : {false, true})
        if (ContinuedOnCarrier(ref, j, atEnd) >= 0 || AlikeRunMeetsFaces(ref, j, atEnd))
            return true;
    return false;
}

bool FaceExcused(const Reference& ref, size_t j, const x_Vector& p, NearestAt at)
{
    // A face offset towards the part (its taper term above the
    // compensation) holds nothing on its free side: its top lies inside by
    // the taper term, farther than the compensation from any point there.
    if (ref.side[j] != ref.intentSide && TowardOffset(ref, j, p) < -kRule)
        return true;
    // At an end where the piece goes on along its carrier, due alike (an
    // entity split where the path starts): one face with the next piece.
    // A point nearer that one is judged with it; one nearest their joint
    // is excused where either's ends excuse it.
    const int n = at == kAtInside ? -1 : ContinuedOnCarrier(ref, j, at == kAtEnd);
    if (n >= 0) {
        const double here = PointPieceDistance(p, ref.pieces[j]);
        if (PointPieceDistance(p, ref.pieces[static_cast<size_t>(n)]) < here - kShadowSlack
            || FaceExcused(ref, static_cast<size_t>(n), p, kAtInside))
            return true;
    }
    // At an end where the next piece goes on due alike (a flank drawn as
    // short lines), a point nearer that piece is judged with it: the corner
    // is a point of both, and that one's rules hold it nearer still.
    if (at != kAtInside && JudgedByNeighbour(ref, j, p, at == kAtEnd))
        return true;
    // Past an end where faces of two dues meet: beyond either one's offset
    // carried on there is free of the part (where the corner turns into
    // the offsets, the other one's own band holds what lies over it).
    const int k = at == kAtStart ? ref.startPartner[j] : (at == kAtEnd ? ref.endPartner[j] : -1);
    if (k >= 0 && (FreeOf(ref, static_cast<int>(j), p) || FreeOf(ref, k, p)))
        return true;
    if (OnStep(ref, ref.startStep[j], p) || OnStep(ref, ref.endStep[j], p) || OnOffset(ref, ref.startPartner[j], p)
        || OnOffset(ref, ref.endPartner[j], p))
        return true;
    // Nearest j's end or beside it, on the offset of a piece that goes on
    // from the partner there, due alike (a curve drawn as short pieces):
    // the meeting bounds j's reach as it bounds the partner's.
    if (at == kAtInside)
        return OnPartnerRun(ref, j, ref.startPartner[j], p, false) || OnPartnerRun(ref, j, ref.endPartner[j], p, true);
    if (k >= 0)
        return OnPartnerRun(ref, j, k, p, at == kAtEnd);
    return ExcusedAtShortRun(ref, j, p, at);
}

bool PieceExcused(const Reference& ref, size_t j, const CheckPiece& e)
{
    if (!e.arc && (PastEndAndFree(ref, j, e, false) || PastEndAndFree(ref, j, e, true)))
        return true;
    // A line's distance from a line, and an arc's from its own circle, is
    // the same all along (or linear): the ends (and an arc's middle) tell.
    for (const int k : {ref.startPartner[j], ref.endPartner[j]}) {
        if (k < 0 || e.arc != ref.pieces[static_cast<size_t>(k)].arc)
            continue;
        if (OnOffset(ref, k, e.a) && OnOffset(ref, k, e.b) && (!e.arc || OnOffset(ref, k, e.At(0.5))))
            return true;
    }
    if (e.arc)
        return false;
    for (const int s : {ref.startStep[j], ref.endStep[j]})
        if (OnStep(ref, s, e.a) && OnStep(ref, s, e.b))
            return true;
    return false;
}

bool OnKeptOffsets(const Reference& ref, size_t j, const x_Vector& p)
{
    return OnOffset(ref, static_cast<int>(j), p) || FaceExcused(ref, j, p, kAtInside);
}

bool BeyondKeptSpan(const Reference& ref, size_t j, const x_Vector& p)
{
    const std::uint8_t ends = ref.faceEnds[j];
    if ((ends & (kFacesAtStart | kFacesAtEnd)) == 0)
        return false;
    const double t = FractionOn(ref.pieces[j], p), slack = FractionSlack(ref.pieces[j]);
    if ((ends & kFacesAtEnd) != 0 && ref.endPartner[j] >= 0 && t > ref.spanTo[j] + slack)
        return FreeOf(ref, ref.endPartner[j], p);
    if ((ends & kFacesAtStart) != 0 && ref.startPartner[j] >= 0 && t < ref.spanFrom[j] - slack)
        return FreeOf(ref, ref.startPartner[j], p);
    return false;
}

bool InKeptSpan(const Reference& ref, size_t j, double t)
{
    const std::uint8_t ends = ref.faceEnds[j];
    if ((ends & kFaceCutAway) != 0)
        return false;
    const double slack = FractionSlack(ref.pieces[j]);
    return !((ends & kFacesAtStart) != 0 && t < ref.spanFrom[j] - slack)
           && !((ends & kFacesAtEnd) != 0 && t > ref.spanTo[j] + slack);
}
