#include "wirepath/check_reference.h"

#include <algorithm>
#include <cmath>

namespace {

// A variable taper's term of element i, signed.
double ElementTaper(const SurfaceIntent& intent, const x_TrailDataArray& list, int i)
{
    const bool typed = intent.typedAngles.size() == static_cast<size_t>(list.GetSize());
    const double angle = typed ? intent.typedAngles[static_cast<size_t>(i)] : list[i].taperAngle;
    const double t = std::tan(angle * kPi / 180.0) * intent.thickness;
    return intent.negate ? -t : t;
}

double ElementOffset(const SurfaceIntent& intent, const x_TrailDataArray& list, int i)
{
    if (!intent.perElementTaper)
        return intent.offset;
    return intent.offset + ElementTaper(intent, list, i);
}

// The carrier of a piece moved by d to a side: a line, or a circle of the
// radius the offset gives (none when it vanishes).
bool OffsetCarrier(const CheckPiece& q, double d, int side, CheckPiece& out)
{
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

bool SmoothJoint(const Reference& ref, int i, int j)
{
    const CheckPiece& a = ref.pieces[static_cast<size_t>(i)];
    const CheckPiece& b = ref.pieces[static_cast<size_t>(j)];
    const x_Vector u = a.Tangent(1.0), v = b.Tangent(0.0);
    return ref.side[static_cast<size_t>(i)] == ref.side[static_cast<size_t>(j)]
           && ref.due[static_cast<size_t>(i)] == ref.due[static_cast<size_t>(j)]
           && Dist(a.b, b.a) < 1e-9 && std::fabs(Cross(u, v)) < 1e-9 && Dot(u, v) > 0.0;
}

// Two neighbours offset to opposite sides: their offset carriers meet at
// M across the reference, and nothing near the corner is due at either
// distance.
void AddFlip(Reference& ref, int i, int j)
{
    const CheckPiece& a = ref.pieces[static_cast<size_t>(i)];
    const CheckPiece& b = ref.pieces[static_cast<size_t>(j)];
    const double da = ref.due[static_cast<size_t>(i)], db = ref.due[static_cast<size_t>(j)];
    double reach = 2.0 * std::max(da, db);
    CheckPiece ca, cb;
    x_Vector m[2];
    if (OffsetCarrier(a, da, ref.side[static_cast<size_t>(i)], ca)
        && OffsetCarrier(b, db, ref.side[static_cast<size_t>(j)], cb)) {
        const int n = CarrierMeetings(ca, cb, m);
        for (int k = 0; k < n; ++k)
            reach = std::min(reach, Dist(m[k], a.b));
        if (n > 0)
            reach = std::max(reach, std::max(da, db));
    }
    ref.flipEnd[static_cast<size_t>(i)] = reach + kRule;
    ref.flipStart[static_cast<size_t>(j)] = reach + kRule;
}

// The fraction of piece q at the foot of a point of its offset carrier.
double FractionOn(const CheckPiece& q, const x_Vector& x)
{
    if (!q.arc)
        return Dot(x - q.a, q.u0) / q.length;
    const x_Vector d = x - q.c;
    double turn = std::atan2(Cross(q.u0, d), Dot(q.u0, d));
    if (q.sweep < 0.0)
        turn = -turn;
    const double span = std::fabs(q.sweep);
    if (turn < 0.0 && turn + kTwoPi <= span)
        turn += kTwoPi;
    return turn / span;
}

// The lean corner of lines i (before it) and j (after it), if they make
// one: same side, different dues, a turn away from the offset, and the
// offset carriers meeting on the farther piece's side of the normal at
// the corner.
bool FindLean(const Reference& ref, int i, int j, LeanCorner& lean)
{
    const size_t ii = static_cast<size_t>(i), jj = static_cast<size_t>(j);
    const CheckPiece& a = ref.pieces[ii];
    const CheckPiece& b = ref.pieces[jj];
    const int side = ref.side[ii];
    if (a.arc || b.arc || side != ref.side[jj] || ref.due[ii] == ref.due[jj])
        return false;
    const double turn = Cross(a.Tangent(1.0), b.Tangent(0.0));
    if (!(side == 1 ? turn < -1e-9 : turn > 1e-9))
        return false;
    CheckPiece ca, cb;
    x_Vector m[2];
    if (!OffsetCarrier(a, ref.due[ii], side, ca) || !OffsetCarrier(b, ref.due[jj], side, cb)
        || CarrierMeetings(ca, cb, m) != 1)
        return false;
    lean.farEnds = ref.due[ii] > ref.due[jj];
    lean.far = lean.farEnds ? i : j;
    lean.near = lean.farEnds ? j : i;
    lean.meet = m[0];
    lean.cut = FractionOn(ref.pieces[static_cast<size_t>(lean.far)], m[0]);
    return lean.farEnds ? lean.cut < 1.0 - 1e-9 : lean.cut > 1e-9;
}

void AddZone(Reference& ref, int i, int j)
{
    const CheckPiece& a = ref.pieces[static_cast<size_t>(i)];
    const CheckPiece& b = ref.pieces[static_cast<size_t>(j)];
    const int side = ref.side[static_cast<size_t>(i)];
    if (side != ref.side[static_cast<size_t>(j)]) {
        AddFlip(ref, i, j);
        return;
    }
    LeanCorner lean;
    if (FindLean(ref, i, j, lean)) {
        ref.leanEnd[static_cast<size_t>(i)] = static_cast<int>(ref.leans.size());
        ref.leanStart[static_cast<size_t>(j)] = static_cast<int>(ref.leans.size());
        ref.leans.push_back(lean);
        return;
    }
    CornerZone z;
    z.v = a.b;
    z.in = a.Tangent(1.0);
    z.out = b.Tangent(0.0);
    const double turn = Cross(z.in, z.out);
    if (!(side == 1 ? turn < 0.0 : turn > 0.0))
        return;
    const double da = ref.due[static_cast<size_t>(i)], db = ref.due[static_cast<size_t>(j)];
    // The miter of the tangent lines, then the carriers' meeting nearest it.
    // cos of half the turn, from its cosine.
    const double cosHalf = std::sqrt(std::max(0.0, (1.0 + Dot(z.in, z.out)) / 2.0));
    const double tangentReach = std::max(da, db) / std::max(cosHalf, 1e-6);
    // A miter within the rule of the circle about the corner needs no zone
    // (most corners of a flattened curve); arcs' carriers may reach farther.
    const bool arcs = a.arc || b.arc;
    if ((!arcs && tangentReach - std::max(da, db) < kRule / 2) || std::fabs(turn) < 1e-9)
        return;
    const x_Vector bisector = Normal(z.in, side) + Normal(z.out, side);
    const x_Vector guess = z.v + bisector * (tangentReach / std::max(Norm(bisector), 1e-12));
    z.reach = tangentReach;
    z.due = std::max(da, db);
    CheckPiece ca, cb;
    if (OffsetCarrier(a, da, side, ca) && OffsetCarrier(b, db, side, cb)) {
        x_Vector m[2];
        const int n = CarrierMeetings(ca, cb, m);
        double best = -1.0;
        for (int k = 0; k < n; ++k)
            if (best < 0.0 || Dist(m[k], guess) < best) {
                best = Dist(m[k], guess);
                z.reach = std::max(Dist(m[k], z.v), std::max(da, db));
            }
    }
    if (da != db && !arcs && z.reach > 0.0) {
        CheckPiece ca, cb;
        x_Vector m[2];
        if (OffsetCarrier(a, da, side, ca) && OffsetCarrier(b, db, side, cb) && CarrierMeetings(ca, cb, m) == 1) {
            z.quad = true;
            z.endIn = ca.b;
            z.miter = m[0];
            z.startOut = cb.a;
        }
    }
    // Farther out the offset goes round the corner, within the due of it.
    if (z.reach > kFarCorner * z.due) {
        if (da != db)
            ref.roundCorners.push_back(z);
        return;
    }
    CheckPiece box;
    box.a = z.v;
    box.x0 = z.v.x - z.reach - kRule;
    box.x1 = z.v.x + z.reach + kRule;
    box.y0 = z.v.y - z.reach - kRule;
    box.y1 = z.v.y + z.reach + kRule;
    ref.zones.push_back(z);
    ref.zoneBoxes.push_back(box);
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
    if (!(side == 1 ? turn > 1e-9 : turn < -1e-9))
        return false;
    CheckPiece ca, cb;
    x_Vector m[2];
    if (!OffsetCarrier(a, ref.due[ii], side, ca) || !OffsetCarrier(b, ref.due[jj], side, cb))
        return false;
    const int n = CarrierMeetings(ca, cb, m);
    if (n == 0)
        return false;
    at = n == 2 && Dist(m[1], a.b) < Dist(m[0], a.b) ? m[1] : m[0];
    return true;
}

void SetOffsetSpans(Reference& ref)
{
    const size_t m = ref.pieces.size();
    ref.spanFrom.assign(m, 0.0);
    ref.spanTo.assign(m, 1.0);
    for (size_t i = 0; i < m; ++i) {
        const int j = ref.next[i];
        x_Vector at;
        if (j >= 0 && ref.leanEnd[i] >= 0) {
            // The far piece's offset ends at the meeting.
            const LeanCorner& lean = ref.leans[static_cast<size_t>(ref.leanEnd[i])];
            if (lean.farEnds)
                ref.spanTo[i] = lean.cut;
            else
                ref.spanFrom[static_cast<size_t>(j)] = lean.cut;
            continue;
        }
        if (j < 0 || !CornerCut(ref, static_cast<int>(i), j, at))
            continue;
        ref.spanTo[i] = std::min(1.0, FractionOn(ref.pieces[i], at));
        ref.spanFrom[static_cast<size_t>(j)] = std::max(0.0, FractionOn(ref.pieces[static_cast<size_t>(j)], at));
    }
}

} // namespace

void Reference::ClearDues()
{
    for (auto* v : {&due, &flipStart, &flipEnd, &spanFrom, &spanTo})
        v->clear();
    for (auto* v : {&side, &previous, &next})
        v->clear();
    zones.clear();
    zoneBoxes.clear();
    leans.clear();
    leanStart.clear();
    leanEnd.clear();
    roundCorners.clear();
    smoothEnd.clear();
    maxDue = 0.0;
    minDue = 0.0;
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
    const size_t m = ref.pieces.size();
    ref.due.reserve(m);
    ref.side.reserve(m);
    for (const CheckPiece& q : ref.pieces) {
        const double o = ElementOffset(intent, list, q.element);
        ref.due.push_back(std::fabs(o));
        ref.side.push_back(o >= 0.0 ? intent.side : 1 - intent.side);
        ref.maxDue = std::max(ref.maxDue, std::fabs(o));
        ref.minDue = ref.due.size() == 1 ? std::fabs(o) : std::min(ref.minDue, std::fabs(o));
    }
    ref.previous.assign(m, -1);
    ref.next.assign(m, -1);
    ref.flipStart.assign(m, -1.0);
    ref.flipEnd.assign(m, -1.0);
    ref.smoothEnd.assign(m, 0);
    ref.leanStart.assign(m, -1);
    ref.leanEnd.assign(m, -1);
    const int n = static_cast<int>(m);
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : (closed && n > 1 ? 0 : -1);
        if (j < 0 || Dist(ref.pieces[static_cast<size_t>(i)].b, ref.pieces[static_cast<size_t>(j)].a) > kSameVertex)
            continue;
        ref.next[static_cast<size_t>(i)] = j;
        ref.previous[static_cast<size_t>(j)] = i;
        ref.smoothEnd[static_cast<size_t>(i)] = SmoothJoint(ref, i, j) ? 1 : 0;
        AddZone(ref, i, j);
    }
    SetOffsetSpans(ref);
}

// The distances due at a point of piece j: its own, or at a corner either
// of the two pieces' (the lower as the least, the higher as the most).


bool TrimmedPastCorner(const Reference& ref, int j, NearestAt at, const x_Vector& o)
{
    const size_t jj = static_cast<size_t>(j);
    const int k = at == kAtStart ? ref.previous[jj] : (at == kAtEnd ? ref.next[jj] : -1);
    if (k < 0)
        return false;
    const size_t kk = static_cast<size_t>(k);
    const int side = ref.side[jj];
    if (ref.side[kk] != side || ref.due[kk] == ref.due[jj])
        return false;
    const CheckPiece& q = ref.pieces[jj];
    const CheckPiece& n = ref.pieces[kk];
    const double turn = at == kAtEnd ? Cross(q.Tangent(1.0), n.Tangent(0.0)) : Cross(n.Tangent(1.0), q.Tangent(0.0));
    if (!(side == 1 ? turn > 1e-9 : turn < -1e-9))
        return false;
    // How far o lies from j's carrier towards the offset's side.
    double into = 0.0;
    if (q.arc) {
        const bool towardCentre = (q.sweep > 0.0) == (side == 1);
        into = towardCentre ? q.r - Dist(o, q.c) : Dist(o, q.c) - q.r;
    } else {
        const x_Vector v = at == kAtEnd ? q.b : q.a;
        into = Dot(o - v, Normal(q.Tangent(0.0), side));
    }
    return into > -kShadowSlack && into < ref.due[jj] - kShadowSlack;
}

namespace {

// How far o lies from line piece q's carrier towards its offset side.
double Into(const Reference& ref, int q, const x_Vector& o)
{
    const CheckPiece& p = ref.pieces[static_cast<size_t>(q)];
    return Dot(o - p.a, Normal(p.u0, ref.side[static_cast<size_t>(q)]));
}

bool BeyondCarriers(const Reference& ref, const LeanCorner& lean, const x_Vector& p)
{
    return Into(ref, lean.far, p) > ref.due[static_cast<size_t>(lean.far)] + kRule
           || Into(ref, lean.near, p) > ref.due[static_cast<size_t>(lean.near)] + kRule;
}

} // namespace

bool BeyondLeanCarriers(const Reference& ref, int j, NearestAt at, const x_Vector& p)
{
    if (ref.leans.empty())
        return false;
    const size_t jj = static_cast<size_t>(j);
    for (const int c : {ref.leanStart[jj], ref.leanEnd[jj]}) {
        if (c < 0)
            continue;
        const LeanCorner& lean = ref.leans[static_cast<size_t>(c)];
        const bool atCorner = c == ref.leanStart[jj] ? at == kAtStart : at == kAtEnd;
        bool pastMeet = false;
        if (lean.far == j && at == kAtInside) {
            const double t = FractionOn(ref.pieces[jj], p);
            pastMeet = lean.farEnds ? t > lean.cut : t < lean.cut;
        }
        if ((atCorner || pastMeet) && BeyondCarriers(ref, lean, p))
            return true;
    }
    return false;
}

bool PastLeanMeeting(const Reference& ref, size_t j, double t)
{
    if (ref.leans.empty())
        return false;
    const int s = ref.leanStart[j], e = ref.leanEnd[j];
    if (s >= 0 && ref.leans[static_cast<size_t>(s)].far == static_cast<int>(j) && t < ref.leans[static_cast<size_t>(s)].cut)
        return true;
    return e >= 0 && ref.leans[static_cast<size_t>(e)].far == static_cast<int>(j) && t > ref.leans[static_cast<size_t>(e)].cut;
}

bool AlongLeanNearCarrier(const Reference& ref, size_t j, const CheckPiece& e)
{
    if (ref.leans.empty() || e.arc)
        return false;
    for (const int c : {ref.leanStart[j], ref.leanEnd[j]}) {
        if (c < 0)
            continue;
        const LeanCorner& lean = ref.leans[static_cast<size_t>(c)];
        const double due = ref.due[static_cast<size_t>(lean.near)];
        if (lean.far == static_cast<int>(j) && std::fabs(Into(ref, lean.near, e.a) - due) <= kRule
            && std::fabs(Into(ref, lean.near, e.b) - due) <= kRule)
            return true;
    }
    return false;
}

bool InZone(const CornerZone& z, const x_Vector& p)
{
    const x_Vector d = p - z.v;
    return Dot(d, z.in) >= -kRule && Dot(d, z.out) <= kRule && Norm(d) <= z.reach + kRule;
}

bool InsideMiterFill(const CornerZone& z, const x_Vector& p)
{
    if (!z.quad)
        return false;
    const x_Vector corners[4] = {z.v, z.endIn, z.miter, z.startOut};
    double sign = 0.0;
    for (int k = 0; k < 4; ++k) {
        const x_Vector& a = corners[k];
        const x_Vector& b = corners[(k + 1) % 4];
        const double length = Dist(a, b);
        if (!(length > 0.0))
            return false;
        const double side = Cross(b - a, p - a) / length;
        if (std::fabs(side) <= kShadowSlack || (sign != 0.0 && (side > 0.0) != (sign > 0.0)))
            return false;
        sign = side;
    }
    return true;
}

DueParts IntentParts(const SurfaceIntent& intent, const x_TrailDataArray& reference, int element)
{
    DueParts p;
    p.allowance = intent.allowance;
    p.taper = intent.taper;
    p.compensation = intent.offset - intent.allowance - intent.taper;
    if (intent.perElementTaper) {
        p.taperPerElement = true;
        p.taper = element >= 0 && element < reference.GetSize() ? ElementTaper(intent, reference, element) : 0.0;
    }
    return p;
}
