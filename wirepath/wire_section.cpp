#include "wirepath/wire_section.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "wirepath/check_reference.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace wire {

namespace {

// Whether a direction from an arc's centre lies past its end, the way it
// runs (the nearer half turn decides).
bool PastEnd(const CheckPiece& q, const x_Vector& x)
{
    if (!q.arc)
        return Dot(x - q.b, q.u0) > 0.0;
    const double turn = Cross(q.u1, x - q.c);
    return q.sweep > 0.0 ? turn > 0.0 : turn < 0.0;
}

bool BeforeStart(const CheckPiece& q, const x_Vector& x)
{
    if (!q.arc)
        return Dot(x - q.a, q.u0) < 0.0;
    const double turn = Cross(q.u0, x - q.c);
    return q.sweep > 0.0 ? turn < 0.0 : turn > 0.0;
}

double AngleOf(const x_Vector& d)
{
    const double a = std::atan2(d.y, d.x);
    return a < 0.0 ? a + kTwoPi : a;
}

// The part of q's carrier from `from` to `to` (both on it), running the
// way q does; false when it has no length.
bool CarrierPart(const CheckPiece& q, const x_Vector& from, const x_Vector& to, CheckPiece& out)
{
    if (!(Dist(from, to) > kPieceNoLength))
        return false;
    // An arc's part turning less than the angles' slack would read as its
    // whole circle.
    if (q.arc && !(Dist(from, to) > 2.0 * q.r * kAngleSlack))
        return false;
    x_TrailData e;
    if (!q.arc) {
        e.kind = 1;
        e.start = from;
        e.end = to;
    } else {
        e.kind = q.sweep < 0.0 ? 2 : 3;
        e.direction = q.sweep < 0.0 ? 1 : 0;
        e.centre = q.c;
        e.radius = q.r;
        e.startAngle = AngleOf(from - q.c);
        e.endAngle = AngleOf(to - q.c);
    }
    return MakePiece(e, x_Vector(0.0, 0.0), out);
}

bool Segment(const x_Vector& a, const x_Vector& b, CheckPiece& out)
{
    if (!(Dist(a, b) > kPieceNoLength))
        return false;
    x_TrailData e;
    e.kind = 1;
    e.start = a;
    e.end = b;
    return MakePiece(e, x_Vector(0.0, 0.0), out);
}

// The fraction of x (on q's carrier) nearest `near`: a point of an arc's
// circle outside its span lies before its start or past its end, and a
// joint's meeting moves on from the drawn end as the height grows (the
// piece after's start from 0, the piece before's end from 1), so the one
// nearer that end is taken (a keyhole's circle carried back to a wall
// that leans in lay nearer its other end, and was taken as gone).
double FractionNear(const CheckPiece& q, const x_Vector& x, double near)
{
    const double f = FractionOn(q, x);
    if (!q.arc || (f >= 0.0 && f <= 1.0))
        return f;
    const double turn = kTwoPi / std::fabs(q.sweep);
    const double other = f < 0.0 ? f + turn : f - turn;
    return std::fabs(other - near) < std::fabs(f - near) ? other : f;
}

SectionJoint Cliff(const CheckPiece& p, const CheckPiece& q)
{
    SectionJoint j;
    j.kind = Segment(p.b, q.a, j.cliff) ? kCliff : kSmooth;
    return j;
}

} // namespace

int Section::Next(int j) const
{
    if (j + 1 < Count())
        return j + 1;
    return drawn->closed ? 0 : -1;
}

int Section::Previous(int j) const
{
    if (j > 0)
        return j - 1;
    return drawn->closed ? Count() - 1 : -1;
}

void Section::Prepare() const
{
    prepared = true;
    // Kept from one check to the next: a long contour's check would
    // otherwise fault in megabytes of fresh pages.
    thread_local HeightTable<SectionJoint> t_next, t_alive;
    thread_local HeightTable<LeftPart> t_left;
    // Every height of a thousand pieces: more than lie near any pair. A
    // joint past a vanished piece is rare.
    constexpr size_t kSlots = size_t{1} << 14;
    alive.assign(static_cast<size_t>(Count()) * kHeights, 0);
    nearAlive.assign(static_cast<size_t>(Count()) * kHeights, 0);
    gaps.clear();
    t_next.Reset(Count(), kSlots);
    t_alive.Reset(Count(), kSlots / 16);
    t_left.Reset(Count(), kSlots);
    nextJoint = &t_next;
    aliveJoint = &t_alive;
    leftPart = &t_left;
}

bool MovedPiece(const Section& sec, int j, int h, CheckPiece& out)
{
    return MovePiece(sec.pieces[static_cast<size_t>(j)], Fraction(h) * sec.move[static_cast<size_t>(j)],
                     sec.drawn->wireSide, out);
}

bool MovePiece(const CheckPiece& q, double d, int wireSide, CheckPiece& out)
{
    out = q;
    if (d == 0.0)
        return true;
    if (!q.arc) {
        const x_Vector n = SideNormal(q.u0, wireSide) * d;
        out.a = q.a + n;
        out.b = q.b + n;
        out.x0 += n.x, out.x1 += n.x, out.y0 += n.y, out.y1 += n.y;
        return true;
    }
    // Left of a counter-clockwise arc is its centre.
    const bool towardCentre = (q.sweep > 0.0) == (wireSide == 1);
    out.r = towardCentre ? q.r - d : q.r + d;
    if (!(out.r > kNoRadius))
        return false;
    const double k = out.r / q.r;
    out.a = q.c + q.u0 * out.r;
    out.b = q.c + q.u1 * out.r;
    out.length = q.length * k;
    out.chordLength = q.chordLength * k;
    out.sagitta = q.sagitta * k;
    out.x0 = q.c.x + (q.x0 - q.c.x) * k, out.x1 = q.c.x + (q.x1 - q.c.x) * k;
    out.y0 = q.c.y + (q.y0 - q.c.y) * k, out.y1 = q.c.y + (q.y1 - q.c.y) * k;
    return true;
}

bool PartOf(const CheckPiece& q, double from, double to, CheckPiece& out)
{
    const x_Vector a = q.At(from), b = q.At(to);
    if (!q.arc)
        return Segment(a, b, out);
    return CarrierPart(q, a, b, out);
}

namespace {

// Whether the faces of pieces j and k meet at the top farther from their
// corner v than a miter reaches, one carried past its end: then they
// leave a cliff at every height (an edge that is a miter at the top is
// one all the way up, as a cliff is).
bool FarAtTop(const Section& sec, int j, int k, const x_Vector& v)
{
    CheckPiece p, q;
    if (!MovedPiece(sec, j, kSteps, p) || !MovedPiece(sec, k, kSteps, q))
        return true;
    x_Vector m[2];
    const int n = CarrierMeetings(p, q, m);
    if (n == 0)
        return true;
    const x_Vector x = n == 2 && Dist(m[1], v) < Dist(m[0], v) ? m[1] : m[0];
    if (!PastEnd(p, x) && !BeforeStart(q, x))
        return false;
    const double mj = sec.move[static_cast<size_t>(j)], mk = sec.move[static_cast<size_t>(k)];
    const double reach = std::max(std::fabs(mj), std::fabs(mk)) + Dist(sec.pieces[static_cast<size_t>(j)].b,
                                                                       sec.pieces[static_cast<size_t>(k)].a);
    return Dist(x, v) > kFarCorner * reach + kSameDrawnPoint;
}

// The joint of piece j and piece k after it, worked out.
SectionJoint MakeJoint(const Section& sec, int j, int k, int h)
{
    CheckPiece p, q;
    if (k < 0 || !MovedPiece(sec, j, h, p) || !MovedPiece(sec, k, h, q))
        return {};
    const double s = Fraction(h);
    const double ep = s * sec.move[static_cast<size_t>(j)], eq = s * sec.move[static_cast<size_t>(k)];
    const CheckPiece& dp = sec.pieces[static_cast<size_t>(j)];
    const CheckPiece& dq = sec.pieces[static_cast<size_t>(k)];
    const x_Vector tp = dp.Tangent(1.0), tq = dq.Tangent(0.0);
    const bool tangent = std::fabs(Cross(tp, tq)) < kTangentJoint && Dot(tp, tq) > 0.0;
    // Pieces an entity's own compensation moved apart step across too.
    if (tangent && sec.Next(j) == k)
        return ep == eq && Dist(dp.b, dq.a) <= kSameDrawnPoint ? SectionJoint() : Cliff(p, q);
    x_Vector m[2];
    const int n = CarrierMeetings(p, q, m);
    if (n == 0)
        return Cliff(p, q);
    const x_Vector v = (dp.b + dq.a) / 2.0;
    const x_Vector x = n == 2 && Dist(m[1], v) < Dist(m[0], v) ? m[1] : m[0];
    SectionJoint r;
    r.extendsBefore = PastEnd(p, x);
    r.extendsAfter = BeforeStart(q, x);
    if (!r.extendsBefore && !r.extendsAfter) {
        r.kind = kCrossing;
        r.endBefore = FractionNear(p, x, 1.0);
        r.startAfter = FractionNear(q, x, 0.0);
        return r;
    }
    if (FarAtTop(sec, j, k, v))
        return Cliff(p, q);
    r.kind = kExtended;
    r.endBefore = FractionNear(p, x, 1.0);
    r.startAfter = FractionNear(q, x, 0.0);
    if (r.extendsBefore)
        r.extendsBefore = CarrierPart(p, p.b, x, r.before);
    if (r.extendsAfter)
        r.extendsAfter = CarrierPart(q, x, q.a, r.after);
    return r;
}

// The joint of piece j with the piece after it, kept.
const SectionJoint& NextJoint(const Section& sec, int j, int h)
{
    sec.Ready();
    return sec.nextJoint->Get(j, h, [&](SectionJoint& out) { out = MakeJoint(sec, j, sec.Next(j), h); });
}

// Whether piece k after j runs on from it as one: on one carrier, moving
// alike, the joint smooth (two entities drawn along one line or circle).
bool RunsOn(const Section& sec, int j, int k)
{
    const CheckPiece& p = sec.pieces[static_cast<size_t>(j)];
    const CheckPiece& q = sec.pieces[static_cast<size_t>(k)];
    if (sec.move[static_cast<size_t>(j)] != sec.move[static_cast<size_t>(k)] || p.arc != q.arc
        || Dist(p.b, q.a) > kSameDrawnPoint)
        return false;
    if (!p.arc)
        return std::fabs(Cross(p.u0, q.u0)) < kTangentJoint && Dot(p.u0, q.u0) > 0.0
               && std::fabs(Cross(p.u0, q.b - p.a)) <= kSameDrawnPoint;
    return Dist(p.c, q.c) <= kSameDrawnPoint && std::fabs(p.r - q.r) <= kSameDrawnPoint
           && (p.sweep > 0.0) == (q.sweep > 0.0);
}

// How far a piece runs along its carrier: a line's length, an arc's sweep
// (which its move leaves as it is).
double RunOf(const CheckPiece& q)
{
    return q.arc ? q.sweep : q.length;
}

// Piece j left of by its joints with the pieces next to it (taken as left
// too), and not shrunk to nothing. Pieces that run on as one are taken as one:
// a meeting beyond the run decides each piece's ends but where it meets
// the next of the run (a face drawn as two lines vanishes as one).
bool FindNearAlive(const Section& sec, int j, int h)
{
    CheckPiece q;
    bool left = MovedPiece(sec, j, h, q);
    if (left) {
        int first = j, last = j;
        for (int step = 0; step < kMostVanished; ++step) {
            const int b = sec.Previous(first);
            if (b < 0 || b == j || !RunsOn(sec, b, first))
                break;
            first = b;
        }
        for (int step = 0; step < kMostVanished; ++step) {
            const int a = sec.Next(last);
            if (a < 0 || a == first || !RunsOn(sec, last, a))
                break;
            last = a;
        }
        const int before = sec.Previous(first), after = sec.Next(last);
        // Carried wholly onto its carrier beyond an end, it is still there.
        double from = before >= 0 ? NextJoint(sec, before, h).startAfter : 0.0;
        double to = after >= 0 ? NextJoint(sec, last, h).endBefore : 1.0;
        // A fraction of `first` or `last` as one of j, along the run.
        const double own = RunOf(sec.pieces[static_cast<size_t>(j)]);
        if (first != j) {
            double along = RunOf(sec.pieces[static_cast<size_t>(first)]) * from;
            for (int k = first; k != j; k = sec.Next(k))
                along -= RunOf(sec.pieces[static_cast<size_t>(k)]);
            from = std::max(0.0, along / own);
        }
        if (last != j) {
            double along = RunOf(sec.pieces[static_cast<size_t>(last)]) * to;
            for (int k = j; k != last; k = sec.Next(k))
                along += RunOf(sec.pieces[static_cast<size_t>(k)]);
            to = std::min(1.0, along / own);
        }
        left = to > from;
    }
    sec.nearAlive[static_cast<size_t>(j) * kHeights + static_cast<size_t>(h)] = left ? 1 : 2;
    return left;
}

bool NearAlive(const Section& sec, int j, int h)
{
    if (h == 0)
        return true;
    sec.Ready();
    const std::int8_t known = sec.nearAlive[static_cast<size_t>(j) * kHeights + static_cast<size_t>(h)];
    return known == 0 ? FindNearAlive(sec, j, h) : known == 1;
}

double LengthOf(const Section& sec, int j)
{
    return sec.pieces[static_cast<size_t>(j)].length;
}

constexpr int kOpenEnd = -1;            // the open contour ends there
constexpr int kNoneNear = -2;           // none left of within a walk's reach

// The first piece before (after, `forward`) piece j that its own
// neighbours leave a part of, passing over those they do not as far as a
// walk may, and not reaching `stop`.
int NearAliveBeyond(const Section& sec, int j, int stop, int h, bool forward)
{
    double run = 0.0;
    int k = j;
    for (int steps = 0; MayPassOver(sec, steps, run); ++steps) {
        k = forward ? sec.Next(k) : sec.Previous(k);
        if (k < 0)
            return kOpenEnd;
        if (k == j || k == stop)
            return kNoneNear;
        if (NearAlive(sec, k, h))
            return k;
        run += LengthOf(sec, k);
    }
    return kNoneNear;
}

// The pieces left out at height h about piece g, which the pieces next to
// it leave nothing of: with it, those beside it that vanish too, and those
// the faces past them leave nothing of, one by one, as far as a walk may
// pass over.
std::pair<int, int> GapAbout(const Section& sec, int g, int h)
{
    sec.Ready();
    const std::int64_t key = static_cast<std::int64_t>(g) * kHeights + h;
    const auto known = sec.gaps.find(key);
    if (known != sec.gaps.end())
        return known->second;
    int first = g, last = g;
    int steps = 1;
    double run = LengthOf(sec, g);
    while (MayPassOver(sec, steps, run)) {
        const int a = sec.Previous(first), b = sec.Next(last);
        if (a < 0 || b < 0 || a == b || a == last || b == first)
            break;
        int take = -1;
        if (!NearAlive(sec, a, h)) {
            take = a;
        } else if (!NearAlive(sec, b, h)) {
            take = b;
        } else {
            // The faces either side of the gap meet: one of them may be
            // left nothing between that meeting and its other joint.
            // Its other joint is with the piece past those beside it that
            // vanish (a chamfer gone at each end of a tooth's side).
            const SectionJoint across = MakeJoint(sec, a, b, h);
            const int pa = NearAliveBeyond(sec, a, b, h, false), nb = NearAliveBeyond(sec, b, a, h, true);
            const double fromA = pa == kOpenEnd ? 0.0
                                 : pa == sec.Previous(a) ? NextJoint(sec, pa, h).startAfter
                                 : pa >= 0 ? MakeJoint(sec, pa, a, h).startAfter : 0.0;
            const double toB = nb == kOpenEnd ? 1.0
                               : nb == sec.Next(b) ? NextJoint(sec, b, h).endBefore
                               : nb >= 0 ? MakeJoint(sec, b, nb, h).endBefore : 1.0;
            if (pa != kNoneNear && across.endBefore <= fromA)
                take = a;
            else if (nb != kNoneNear && across.startAfter >= toB)
                take = b;
        }
        if (take < 0)
            break;
        (take == a ? first : last) = take;
        ++steps;
        run += LengthOf(sec, take);
    }
    sec.gaps.emplace(key, std::make_pair(first, last));
    return {first, last};
}

bool InGap(const Section& sec, const std::pair<int, int>& gap, int j)
{
    for (int k = gap.first, step = 0; step <= kMostCut; k = sec.Next(k), ++step) {
        if (k == j)
            return true;
        if (k == gap.second)
            break;
    }
    return false;
}

} // namespace

bool MayPassOver(const Section& sec, int steps, double run)
{
    return steps < kMostVanished || (steps < kMostCut && run <= kGoneReach * sec.maxMove);
}

bool FindAlive(const Section& sec, int j, int h)
{
    sec.Ready();
    bool left = NearAlive(sec, j, h);
    // The nearest piece each way that its neighbours leave nothing of, as
    // far as a gap may reach: the gap about it may take j in.
    for (const bool forward : {true, false}) {
        int steps = 1;
        double run = LengthOf(sec, j);
        for (int k = j; left && MayPassOver(sec, steps, run); ++steps) {
            k = forward ? sec.Next(k) : sec.Previous(k);
            if (k < 0 || k == j)
                break;
            if (!NearAlive(sec, k, h)) {
                left = !InGap(sec, GapAbout(sec, k, h), j);
                break;
            }
            run += LengthOf(sec, k);
        }
    }
    sec.alive[static_cast<size_t>(j) * kHeights + static_cast<size_t>(h)] = left ? 1 : 2;
    return left;
}

namespace {

int StepAlive(const Section& sec, int j, int h, bool forward)
{
    int k = forward ? sec.Next(j) : sec.Previous(j);
    double run = 0.0;
    for (int step = 0; MayPassOver(sec, step, run) && k >= 0 && k != j && !Alive(sec, k, h); ++step) {
        run += LengthOf(sec, k);
        k = forward ? sec.Next(k) : sec.Previous(k);
    }
    return k == j ? -1 : k;
}

} // namespace

int NextAlive(const Section& sec, int j, int h)
{
    return StepAlive(sec, j, h, true);
}

int PreviousAlive(const Section& sec, int j, int h)
{
    return StepAlive(sec, j, h, false);
}

const SectionJoint& JointAt(const Section& sec, int j, int k, int h)
{
    if (k >= 0 && k == sec.Next(j))
        return NextJoint(sec, j, h);
    sec.Ready();
    return sec.aliveJoint->Get(j, h, [&](SectionJoint& out) { out = MakeJoint(sec, j, k, h); });
}

namespace {

// The joint of j with k after it, kept where k is the next piece or the
// next left of (good until the next call).
const SectionJoint& JointWith(const Section& sec, int j, int k, int h)
{
    thread_local SectionJoint t_other;
    if (k == sec.Next(j) || k == NextAlive(sec, j, h))
        return JointAt(sec, j, k, h);
    t_other = MakeJoint(sec, j, k, h);
    return t_other;
}

} // namespace

const LeftPart& LeftPartAt(const Section& sec, int j, int h)
{
    sec.Ready();
    return sec.leftPart->Get(j, h, [&](LeftPart& out) {
        out.alive = Alive(sec, j, h);
        out.previous = PreviousAlive(sec, j, h);
        out.next = NextAlive(sec, j, h);
        // Where its meetings with the pieces left of before and after it
        // are (unbounded), and the part of the piece itself they leave.
        out.meetFrom = out.alive && out.previous >= 0 ? JointWith(sec, out.previous, j, h).startAfter : 0.0;
        out.meetTo = out.alive && out.next >= 0 ? JointWith(sec, j, out.next, h).endBefore : 1.0;
        out.from = std::max(0.0, out.meetFrom);
        out.to = std::min(1.0, out.meetTo);
        out.trimmed = out.alive && out.to > out.from;
        out.left = out.trimmed && MovedPiece(sec, j, h, out.q)
                   && (!(out.from > 0.0 || out.to < 1.0) || PartOf(out.q, out.from, out.to, out.q));
    });
}

} // namespace wire
