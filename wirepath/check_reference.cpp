/*
 * Works out what distance and side a compensated path owes each piece of its reference, and what
 * happens at the corners between pieces. BuildReferencePieces fills the pieces, then
 * SetReferenceDues derives the rest from them and the intent: dues and sides first, then links,
 * smooth joints and corner zones, then the span left to each offset, and last the faces. Each step
 * reads what the earlier ones stored in the Reference, so their order matters. FarthestDue and
 * InZone answer questions about single points afterwards.
 */
#include "wirepath/check_reference.h"

#include <algorithm>
#include <cmath>

#include "wirepath/check_faces.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace {

// A variable taper's term of element i, signed.
double ElementTaper(const SurfaceIntent& intent, const x_TrailDataArray& list, int i)
{
    // The angle is in degrees: 3 degrees through a thickness of 10 gives about 0.524.
    const double t = std::tan(TypedAngle(intent, list, i) * kPi / 180.0) * intent.thickness;
    return intent.negate ? -t : t;
}

double ElementOffset(const SurfaceIntent& intent, const x_TrailDataArray& list, int i)
{
    if (!intent.perElementTaper)
        return intent.offset;
    return intent.offset + ElementTaper(intent, list, i);
}

bool SmoothJoint(const Reference& ref, int i, int j)
{
    const CheckPiece& a = ref.pieces[static_cast<size_t>(i)];
    const CheckPiece& b = ref.pieces[static_cast<size_t>(j)];
    // A reversal has a zero cross product as well, so the dot product must be positive. Dues are
    // compared exactly: tangent pieces with different tapers do not join smoothly.
    const x_Vector u = a.Tangent(1.0), v = b.Tangent(0.0);
    return ref.side[static_cast<size_t>(i)] == ref.side[static_cast<size_t>(j)]
           && ref.due[static_cast<size_t>(i)] == ref.due[static_cast<size_t>(j)]
           && Dist(a.b, b.a) < kSamePoint && std::fabs(Cross(u, v)) < kTangentSine && Dot(u, v) > 0.0;
}

// A convex corner of two pieces due alike: the zone up to the miter of
// their offsets.
void AddZone(Reference& ref, int i, int j)
{
    const CheckPiece& a = ref.pieces[static_cast<size_t>(i)];
    const CheckPiece& b = ref.pieces[static_cast<size_t>(j)];
    const int side = ref.side[static_cast<size_t>(i)];
    CornerZone z;
    z.v = a.b;
    z.in = a.Tangent(1.0);
    z.out = b.Tangent(0.0);
    // With side 1, the left, a right turn (negative) opens a gap between the two offsets, and only
    // such a corner gets a zone. CornerCut handles the opposite turn.
    const double turn = Cross(z.in, z.out);
    if (!(side == 1 ? turn < 0.0 : turn > 0.0))
        return;
    const double d = ref.due[static_cast<size_t>(i)];
    // The miter of the tangent lines, then the carriers' meeting nearest it.
    // cos of half the turn, from its cosine.
    const double cosHalf = std::sqrt(std::max(0.0, (1.0 + Dot(z.in, z.out)) / 2.0));
    // A square corner has cosHalf 0.7071, so a due of 1 reaches 1.414. The floor keeps a near
    // reversal from dividing by zero.
    const double tangentReach = d / std::max(cosHalf, kNoCosine);
    // A miter within the rule of the circle about the corner needs no zone
    // (most corners of a flattened curve); arcs' carriers may reach farther.
    const bool arcs = a.arc || b.arc;
    if ((!arcs && tangentReach - d < kRule / 2) || std::fabs(turn) < kTangentSine)
        return;
    // The guess lies on the bisector at the tangent lines' miter. It only serves to choose between
    // two carrier meetings; without any meeting, tangentReach stays the reach.
    const x_Vector bisector = Normal(z.in, side) + Normal(z.out, side);
    const x_Vector guess = z.v + bisector * (tangentReach / std::max(Norm(bisector), kNoLength));
    z.reach = tangentReach;
    z.due = d;
    CheckPiece ca, cb;
    if (OffsetCarrier(a, d, side, ca) && OffsetCarrier(b, d, side, cb)) {
        x_Vector m[2];
        const int n = CarrierMeetings(ca, cb, m);
        double best = -1.0;
        for (int k = 0; k < n; ++k)
            if (best < 0.0 || Dist(m[k], guess) < best) {
                best = Dist(m[k], guess);
                z.reach = std::max(Dist(m[k], z.v), d);
            }
    }
    // Farther out the offset goes round the corner, within the due of it.
    if (z.reach > kFarCorner * z.due)
        return;
    AddZoneBox(ref, z);
}

// Where the offset of piece i (before the corner) and of piece j (after
// it) meet, at a corner that turns into the offset on the side both lie
// on: the meeting of their offset carriers nearest the corner. False where
// the corner turns away (the offset goes round it) or none meet.
bool CornerCut(const Reference& ref, int i, int j, x_Vector& at)
{
    const size_t ii = static_cast<size_t>(i), jj = static_cast<size_t>(j);
    const int side = ref.side[ii];
    if (side != ref.side[jj])
        return false;
    const CheckPiece& a = ref.pieces[ii];
    const CheckPiece& b = ref.pieces[jj];
    const double turn = Cross(a.Tangent(1.0), b.Tangent(0.0));
    if (!(side == 1 ? turn > kTangentSine : turn < -kTangentSine))
        return false;
    CheckPiece ca, cb;
    x_Vector m[2];
    if (!OffsetCarrier(a, ref.due[ii], side, ca) || !OffsetCarrier(b, ref.due[jj], side, cb))
        return false;
    const int n = CarrierMeetings(ca, cb, m);
    if (n == 0)
        return false;
    // Two carriers with an arc among them can meet twice; the meeting nearer the corner is the one
    // that cuts the offsets.
    at = n == 2 && Dist(m[1], a.b) < Dist(m[0], a.b) ? m[1] : m[0];
    return true;
}

// Corners of pieces due alike whose offsets overlap.
void SetOffsetSpans(Reference& ref)
{
    // Fractions along each reference piece between which its offset remains. Lines (0, 0) to (10,
    // 0) to (10, 10) with a due of 1 on the left have offsets meeting at (9, 1), so the first ends
    // at 0.9 and the second starts at 0.1.
    const size_t m = ref.pieces.size();
    ref.spanFrom.assign(m, 0.0);
    ref.spanTo.assign(m, 1.0);
    for (size_t i = 0; i < m; ++i) {
        const int j = ref.next[i];
        x_Vector at;
        if (j < 0 || !DueAlike(ref, static_cast<int>(i), j) || !CornerCut(ref, static_cast<int>(i), j, at))
            continue;
        ref.spanTo[i] = std::min(1.0, FractionOn(ref.pieces[i], at));
        ref.spanFrom[static_cast<size_t>(j)] = std::max(0.0, FractionOn(ref.pieces[static_cast<size_t>(j)], at));
    }
}

} // namespace

bool OffsetCarrier(const CheckPiece& q, double d, int side, CheckPiece& out)
{
    // Only what CarrierMeetings reads is moved: both points of a line, the radius of an arc. The
    // box, and an arc's a and b, stay those of q. False means the offset reached or passed the
    // centre, as with radius 3 and 5 toward it.
    out = q;
    if (!q.arc) {
        const x_Vector n = Normal(q.Tangent(0.0), side);
        out.a = q.a + n * d;
        out.b = q.b + n * d;
        return true;
    }
    // Left of a counter-clockwise arc is its centre.
    const bool towardCentre = (q.sweep > 0.0) == (side == 1);
    out.r = towardCentre ? q.r - d : q.r + d;
    return out.r > 0.0;
}

double FractionOn(const CheckPiece& q, const x_Vector& x)
{
    if (!q.arc)
        return Dot(x - q.a, q.u0) / q.length;
    const x_Vector d = x - q.c;
    double turn = std::atan2(Cross(q.u0, d), Dot(q.u0, d));
    if (q.sweep < 0.0)
        turn = -turn;
    // atan2 gives at most half a turn either way. On a sweep of 270 degrees a point 200 degrees
    // along reads as -160 and is put back to 200. On a sweep of 90, -150 is 120 past the end but
    // 150 before the start, so it becomes 210 and the fraction 2.33.
    const double span = std::fabs(q.sweep);
    if (turn < 0.0 && turn + kTwoPi <= span)
        turn += kTwoPi;
    // Beyond the end rather than before the start when that is nearer.
    if (turn < 0.0 && (turn + kTwoPi) - span < -turn)
        turn += kTwoPi;
    return turn / span;
}

void AddZoneBox(Reference& ref, const CornerZone& z)
{
    // Zones and boxes share their index, so they must be added and cleared together. The box is
    // widened by kRule because InZone accepts points that far beyond the reach.
    CheckPiece box;
    box.a = z.v;
    box.x0 = z.v.x - z.reach - kRule;
    box.x1 = z.v.x + z.reach + kRule;
    box.y0 = z.v.y - z.reach - kRule;
    box.y1 = z.v.y + z.reach + kRule;
    ref.zones.push_back(z);
    ref.zoneBoxes.push_back(box);
}

void Reference::ClearDues()
{
    // The pieces stay, so dues can be set again for another intent. Anything new that is derived
    // from dues has to be cleared here too, or it would carry over.
    for (auto* v : {&due, &spanFrom, &spanTo})
        v->clear();
    for (auto* v : {&side, &previous, &next, &startPartner, &endPartner, &startStep, &endStep})
        v->clear();
    zones.clear();
    zoneBoxes.clear();
    roundCorners.clear();
    smoothEnd.clear();
    faceEnds.clear();
    steps.clear();
    maxDue = 0.0;
    minDue = 0.0;
    facesReach = 0.0;
}

void BuildReferencePieces(Reference& ref, const x_TrailDataArray& list, const x_Vector& shift)
{
    ref.pieces.clear();
    ref.pieces.reserve(static_cast<size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i)
        AddPiece(ref.pieces, list[i], shift, i);
}

void SetReferenceDues(Reference& ref, const x_TrailDataArray& list, const SurfaceIntent& intent, bool closed)
{
    ref.ClearDues();
    ref.intentSide = intent.side;
    const size_t m = ref.pieces.size();
    ref.due.reserve(m);
    ref.side.reserve(m);
    for (const CheckPiece& q : ref.pieces) {
        // The element index looks up the taper, so list must be the one the pieces were built
        // from. The sign moves into the side: an offset of -0.2 with intent side 1 becomes due 0.2
        // on side 0.
        const double o = ElementOffset(intent, list, q.element);
        ref.due.push_back(std::fabs(o));
        ref.side.push_back(o >= 0.0 ? intent.side : 1 - intent.side);
        ref.maxDue = std::max(ref.maxDue, std::fabs(o));
        // The first piece sets the minimum, which would otherwise stay at the 0 from ClearDues.
        ref.minDue = ref.due.size() == 1 ? std::fabs(o) : std::min(ref.minDue, std::fabs(o));
    }
    ref.previous.assign(m, -1);
    ref.next.assign(m, -1);
    ref.smoothEnd.assign(m, 0);
    const int n = static_cast<int>(m);
    for (int i = 0; i < n; ++i) {
        // In a closed contour of four pieces, 3 links back to 0. A single piece gets no neighbour,
        // and neither does an end with a gap beyond kSameVertex.
        const int j = i + 1 < n ? i + 1 : (closed && n > 1 ? 0 : -1);
        if (j < 0 || Dist(ref.pieces[static_cast<size_t>(i)].b, ref.pieces[static_cast<size_t>(j)].a) > kSameVertex)
            continue;
        ref.next[static_cast<size_t>(i)] = j;
        ref.previous[static_cast<size_t>(j)] = i;
        ref.smoothEnd[static_cast<size_t>(i)] = SmoothJoint(ref, i, j) ? 1 : 0;
        if (DueAlike(ref, i, j))
            AddZone(ref, i, j);
    }
    SetOffsetSpans(ref);
    JoinReferenceFaces(ref, closed);
}

double FarthestDue(const Reference& ref, int j, NearestAt at, const x_Vector& p)
{
    const size_t jj = static_cast<size_t>(j);
    // Only a neighbour with a larger due needs a closer look. If p is nearest to the shared corner
    // on that piece as well, DueHigh decides; if it is nearer to another part of the neighbour,
    // the piece's own due holds.
    const int k = at == kAtStart ? ref.previous[jj] : (at == kAtEnd ? ref.next[jj] : -1);
    if (k < 0 || ref.due[static_cast<size_t>(k)] <= ref.due[jj])
        return DueHigh(ref, j, at);
    NearestAt atK;
    PointPieceDistance(p, ref.pieces[static_cast<size_t>(k)], &atK);
    return atK == (at == kAtStart ? kAtEnd : kAtStart) ? DueHigh(ref, j, at) : ref.due[jj];
}

bool InZone(const CornerZone& z, const x_Vector& p)
{
    // The zone is the wedge past the end of the incoming piece and before the start of the
    // outgoing one. With in (1, 0) and out (0, -1), the offset (1, 1) from the corner gives 1 and
    // -1 and lies inside if the reach allows 1.414.
    const x_Vector d = p - z.v;
    return Dot(d, z.in) >= -kRule && Dot(d, z.out) <= kRule && Norm(d) <= z.reach + kRule;
}

double TypedAngle(const SurfaceIntent& intent, const x_TrailDataArray& reference, int element)
{
    // Typed angles count only when there is one for each element of the reference; otherwise the
    // element's own taperAngle is used. The index is not checked here, so IntentParts tests it
    // first.
    const bool typed = intent.typedAngles.size() == static_cast<size_t>(reference.GetSize());
    return typed ? intent.typedAngles[static_cast<size_t>(element)] : reference[element].taperAngle;
}

DueParts IntentParts(const SurfaceIntent& intent, const x_TrailDataArray& reference, int element)
{
    DueParts p;
    p.allowance = intent.allowance;
    p.taper = intent.taper;
    // Compensation is what remains of the offset: 0.35 with allowance 0.1 and taper 0.05 leaves
    // 0.2.
    p.compensation = intent.offset - intent.allowance - intent.taper;
    if (intent.perElementTaper) {
        p.taperPerElement = true;
        p.taper = element >= 0 && element < reference.GetSize() ? ElementTaper(intent, reference, element) : 0.0;
    }
    return p;
}
