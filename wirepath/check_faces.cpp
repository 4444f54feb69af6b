// Where a variable taper's faces meet, worked out for the check from the
// faces and their dues: pieces in order on a stack, each next one met
// with the top one at the meeting of their offset carriers (nearest the
// corner; at a tangent point on the more curved face, the flatter one's
// offset carried to it), a piece whose offset lies behind the meeting
// taken off as cut away.

#include "wirepath/check_faces.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace {

constexpr int kLookAhead = 8;               // pieces a cut may pass over

// pivot: pieces with others cut away between them whose offsets do not
// meet near.
enum class Met { joined, firstCut, secondCut, pivot };

double Curvature(const CheckPiece& q)
{
    return q.arc && q.r > 0.0 ? 1.0 / q.r : 0.0;
}

// The rule's slack as a fraction of piece q.
double FractionSlack(const CheckPiece& q)
{
    return kRule / std::max(q.length, kRule);
}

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

class FaceJoins {
public:
    FaceJoins(Reference& ref, bool closed) : m_ref(ref), m_closed(closed) {}
    void Run();

private:
    bool Linked(int a, int b) const;
    bool OneCarrier(int a, int b) const;
    bool Tangent(int a, int b) const;
    bool Convex(int a, int b) const;
    x_Vector OffsetPoint(int k, bool atEnd) const;
    x_Vector OffsetAt(int k, double t) const;
    bool ChooseMeeting(int a, int b, bool adjacent, x_Vector& at) const;
    Met Join(int a, int b);
    void Meet(int a, int b, double ta, double tb);
    void Unmet(int a, int b, bool adjacent, bool far);
    void Round(int a, int b);
    void Add(int i);
    void Close();
    // A piece's state at both ends, to put back.
    struct Ends {
        int piece;
        double from, to;
        std::uint8_t ends;
        int startPartner, endPartner, startStep, endStep;
    };
    Ends EndsOf(int k) const;
    bool MeetsNearAcross(int a, int b) const;
    bool CutByAlike(int a) const;
    void Restore(const Ends& e);

    Reference& m_ref;
    bool m_closed;
    std::vector<CheckPiece> m_carrier;
    std::vector<std::uint8_t> m_hasCarrier;
    std::deque<int> m_kept;
    std::vector<Ends> m_tried;
};

// Whether two pieces' offsets lie on one line or circle.
bool FaceJoins::OneCarrier(int a, int b) const
{
    const CheckPiece& ca = m_carrier[static_cast<size_t>(a)];
    const CheckPiece& cb = m_carrier[static_cast<size_t>(b)];
    if (ca.arc != cb.arc)
        return false;
    if (ca.arc)
        return Dist(ca.c, cb.c) <= kSamePoint && std::fabs(ca.r - cb.r) <= kSamePoint
               && (ca.sweep > 0.0) == (cb.sweep > 0.0);
    return Dot(ca.u0, cb.u0) > 0.0 && std::fabs(Cross(ca.u0, cb.a - ca.a)) <= kSamePoint
           && std::fabs(Cross(ca.u0, cb.u0)) < kTangentSine;
}

bool FaceJoins::Linked(int a, int b) const
{
    return m_ref.next[static_cast<size_t>(a)] == b;
}

bool FaceJoins::Tangent(int a, int b) const
{
    const x_Vector u = m_ref.pieces[static_cast<size_t>(a)].Tangent(1.0);
    const x_Vector v = m_ref.pieces[static_cast<size_t>(b)].Tangent(0.0);
    return std::fabs(Cross(u, v)) < kTangentSine && Dot(u, v) > 0.0;
}

// A corner turning away from the side both offsets lie on.
bool FaceJoins::Convex(int a, int b) const
{
    const int side = m_ref.side[static_cast<size_t>(a)];
    if (side != m_ref.side[static_cast<size_t>(b)])
        return false;
    const x_Vector u = m_ref.pieces[static_cast<size_t>(a)].Tangent(1.0);
    const x_Vector v = m_ref.pieces[static_cast<size_t>(b)].Tangent(0.0);
    const double turn = Cross(u, v);
    if (std::fabs(turn) < kTangentSine)
        return Dot(u, v) < 0.0;
    return side == 1 ? turn < 0.0 : turn > 0.0;
}

// Piece k's offset point at its end (or start).
x_Vector FaceJoins::OffsetPoint(int k, bool atEnd) const
{
    const CheckPiece& q = m_ref.pieces[static_cast<size_t>(k)];
    const CheckPiece& c = m_carrier[static_cast<size_t>(k)];
    if (!q.arc)
        return atEnd ? c.b : c.a;
    return c.c + (atEnd ? q.u1 : q.u0) * c.r;
}

// The meeting of the two offsets; at a tangent point only one on the more
// curved piece (the flatter offset carried past the point to it).
bool FaceJoins::ChooseMeeting(int a, int b, bool adjacent, x_Vector& at) const
{
    const CheckPiece& pa = m_ref.pieces[static_cast<size_t>(a)];
    const CheckPiece& pb = m_ref.pieces[static_cast<size_t>(b)];
    const bool tangent = adjacent && Tangent(a, b);
    const x_Vector near = adjacent ? pa.b : (pa.b + pb.a) / 2.0;
    x_Vector m[2];
    const int n = CarrierMeetings(m_carrier[static_cast<size_t>(a)], m_carrier[static_cast<size_t>(b)], m);
    bool found = false;
    for (int k = 0; k < n; ++k) {
        if (tangent) {
            const double ta = FractionOn(pa, m[k]), tb = FractionOn(pb, m[k]);
            const double ka = Curvature(pa), kb = Curvature(pb);
            const bool onA = ka > kb + kSameCurvature && ta <= 1.0 + FractionSlack(pa) && tb <= FractionSlack(pb);
            const bool onB = kb > ka + kSameCurvature && ta >= 1.0 - FractionSlack(pa) && tb >= -FractionSlack(pb);
            if (!onA && !onB)
                continue;
        }
        if (!found || Dist(m[k], near) < Dist(at, near)) {
            at = m[k];
            found = true;
        }
    }
    return found;
}

void FaceJoins::Meet(int a, int b, double ta, double tb)
{
    const size_t aa = static_cast<size_t>(a), bb = static_cast<size_t>(b);
    // The pieces cut away between lie under these two offsets.
    const int n = static_cast<int>(m_ref.pieces.size());
    for (int k = (a + 1) % n; k != b; k = (k + 1) % n) {
        m_ref.startPartner[static_cast<size_t>(k)] = a;
        m_ref.endPartner[static_cast<size_t>(k)] = b;
    }
    m_ref.spanTo[aa] = ta;
    m_ref.spanFrom[bb] = tb;
    m_ref.faceEnds[aa] |= kFacesAtEnd;
    m_ref.faceEnds[bb] |= kFacesAtStart;
    m_ref.endPartner[aa] = b;
    m_ref.startPartner[bb] = a;
    // The surface there may lie that far from either piece.
    m_ref.facesReach = std::max({m_ref.facesReach, Dist(OffsetAt(a, ta), m_ref.pieces[aa].b),
                                 Dist(OffsetAt(b, tb), m_ref.pieces[bb].a)});
}

// The offset point of piece k at fraction t (off its ends along its
// carrier).
x_Vector FaceJoins::OffsetAt(int k, double t) const
{
    const CheckPiece& q = m_ref.pieces[static_cast<size_t>(k)];
    const CheckPiece& c = m_carrier[static_cast<size_t>(k)];
    if (!q.arc)
        return c.a + (c.b - c.a) * t;
    const double angle = q.a0 + q.sweep * t;
    return c.c + x_Vector(std::cos(angle), std::sin(angle)) * c.r;
}

// A convex corner rounded about its vertex at the farther due: the
// zone's rules, as for corners of one due.
void FaceJoins::Round(int a, int b)
{
    const CheckPiece& pa = m_ref.pieces[static_cast<size_t>(a)];
    CornerZone z;
    z.v = pa.b;
    z.in = pa.Tangent(1.0);
    z.out = m_ref.pieces[static_cast<size_t>(b)].Tangent(0.0);
    z.due = std::max(m_ref.due[static_cast<size_t>(a)], m_ref.due[static_cast<size_t>(b)]);
    m_ref.roundCorners.push_back(z);
    m_ref.faceEnds[static_cast<size_t>(a)] |= kRoundAtEnd;
    m_ref.faceEnds[static_cast<size_t>(b)] |= kRoundAtStart;
}

// Offsets that do not meet near the corner: the arc round a convex
// corner, the step at a tangent point or where faces nearly in line meet
// far off (`far`); else nothing excuses the surface there.
void FaceJoins::Unmet(int a, int b, bool adjacent, bool far)
{
    if (adjacent && !Tangent(a, b) && Convex(a, b) && !far) {
        Round(a, b);
        return;
    }
    Meet(a, b, m_ref.spanTo[static_cast<size_t>(a)], m_ref.spanFrom[static_cast<size_t>(b)]);
    if (!adjacent || !(Tangent(a, b) || far))
        return;
    m_ref.steps.push_back({OffsetPoint(a, true), OffsetPoint(b, false)});
    m_ref.endStep[static_cast<size_t>(a)] = m_ref.startStep[static_cast<size_t>(b)] =
        static_cast<int>(m_ref.steps.size()) - 1;
}

Met FaceJoins::Join(int a, int b)
{
    const bool adjacent = Linked(a, b);
    const size_t aa = static_cast<size_t>(a), bb = static_cast<size_t>(b);
    // What an earlier join set at these ends went with a piece now cut away.
    m_ref.spanTo[aa] = 1.0;
    m_ref.spanFrom[bb] = 0.0;
    m_ref.faceEnds[aa] &= static_cast<std::uint8_t>(~(kFacesAtEnd | kRoundAtEnd));
    m_ref.faceEnds[bb] &= static_cast<std::uint8_t>(~(kFacesAtStart | kRoundAtStart));
    m_ref.endPartner[aa] = m_ref.startPartner[bb] = -1;
    m_ref.endStep[aa] = m_ref.startStep[bb] = -1;
    x_Vector at;
    if (!adjacent && OneCarrier(a, b)) {
        Meet(a, b, FractionOn(m_ref.pieces[aa], OffsetPoint(b, false)), 0.0);
        return Met::joined;
    }
    if (!ChooseMeeting(a, b, adjacent, at)) {
        if (!adjacent)
            return Met::pivot;
        Unmet(a, b, adjacent, false);
        return Met::joined;
    }
    const CheckPiece& pa = m_ref.pieces[aa];
    const CheckPiece& pb = m_ref.pieces[bb];
    const double ta = FractionOn(pa, at), tb = FractionOn(pb, at);
    // Faces meeting farther off than a miter may reach do not cut each
    // other there: a far convex miter is rounded, else the step.
    if (Dist(at, pa.b) > kFarCorner * std::max(m_ref.due[aa], m_ref.due[bb])) {
        if (!adjacent)
            return Met::pivot;
        if (ta > 1.0 && tb < 0.0 && Convex(a, b))
            Round(a, b);
        else
            Unmet(a, b, adjacent, true);
        return Met::joined;
    }
    if (ta < m_ref.spanFrom[aa] + FractionSlack(pa)) {
        m_ref.faceEnds[aa] |= kFaceCutAway | kFacesAtEnd;
        m_ref.endPartner[aa] = b;
        return Met::firstCut;
    }
    if (tb > 1.0 - FractionSlack(pb)) {
        m_ref.faceEnds[bb] |= kFaceCutAway | kFacesAtStart;
        m_ref.startPartner[bb] = a;
        return Met::secondCut;
    }
    Meet(a, b, ta, tb);
    return Met::joined;
}

FaceJoins::Ends FaceJoins::EndsOf(int k) const
{
    const size_t kk = static_cast<size_t>(k);
    return {k, m_ref.spanFrom[kk], m_ref.spanTo[kk], m_ref.faceEnds[kk], m_ref.startPartner[kk],
            m_ref.endPartner[kk], m_ref.startStep[kk], m_ref.endStep[kk]};
}

void FaceJoins::Restore(const Ends& e)
{
    const size_t kk = static_cast<size_t>(e.piece);
    m_ref.spanFrom[kk] = e.from;
    m_ref.spanTo[kk] = e.to;
    m_ref.faceEnds[kk] = e.ends;
    m_ref.startPartner[kk] = e.startPartner;
    m_ref.endPartner[kk] = e.endPartner;
    m_ref.startStep[kk] = e.startStep;
    m_ref.endStep[kk] = e.endStep;
}

// As the builder: where, the pieces cut, the new one meets none of those
// before near, nothing is cut, and the corner gets the step.
void FaceJoins::Add(int i)
{
    const int top = m_kept.empty() ? -1 : m_kept.back();
    const Ends own = EndsOf(i);
    m_tried.clear();
    while (!m_kept.empty()) {
        const int a = m_kept.back();
        if (Linked(a, i) && DueAlike(m_ref, a, i) && !CutByAlike(a))
            break;
        m_tried.push_back(EndsOf(a));
        if (Linked(a, i) && DueAlike(m_ref, a, i)) {
            m_ref.faceEnds[static_cast<size_t>(a)] |= kFaceCutAway;
            m_kept.pop_back();
            continue;
        }
        const Met r = Join(a, i);
        if (r == Met::pivot && a != top && Linked(top, i)) {
            for (const Ends& e : m_tried)
                Restore(e);
            Restore(own);
            for (size_t k = m_tried.size() - 1; k-- > 0;)
                m_kept.push_back(m_tried[k].piece);
            if (!DueAlike(m_ref, top, i))
                Unmet(top, i, true, true);
            break;
        }
        if (r == Met::pivot)
            Unmet(a, i, false, false);
        if (r == Met::joined || r == Met::pivot)
            break;
        if (r == Met::secondCut) {
            // Cut only where the piece after meets this one across it.
            if (!Linked(a, i) || MeetsNearAcross(a, i))
                return;
            Restore(own);
            Unmet(a, i, true, true);
            break;
        }
        m_kept.pop_back();
    }
    m_kept.push_back(i);
}

// Whether piece a's offset, cut short at its start where it meets a face
// of another due, ends before that at the corner with the next piece due
// alike: nothing of it is left.
bool FaceJoins::CutByAlike(int a) const
{
    const size_t aa = static_cast<size_t>(a);
    return (m_ref.faceEnds[aa] & kFacesAtStart) != 0
           && m_ref.spanTo[aa] < m_ref.spanFrom[aa] - FractionSlack(m_ref.pieces[aa]);
}

// Whether piece a, were piece b cut away, meets one of the pieces after
// it near (those it cuts away too passed over); yes where it cannot tell.
bool FaceJoins::MeetsNearAcross(int a, int b) const
{
    for (int c = m_ref.next[static_cast<size_t>(b)], k = 0; c > b && k < kLookAhead; c = m_ref.next[static_cast<size_t>(c)], ++k) {
        if (m_hasCarrier[static_cast<size_t>(c)] == 0)
            continue;
        x_Vector at;
        const double reach = kFarCorner * std::max(m_ref.due[static_cast<size_t>(a)], m_ref.due[static_cast<size_t>(c)]);
        if (OneCarrier(a, c))
            return true;
        if (!ChooseMeeting(a, c, false, at) || Dist(at, m_ref.pieces[static_cast<size_t>(a)].b) > reach)
            return false;
        const CheckPiece& pc = m_ref.pieces[static_cast<size_t>(c)];
        if (FractionOn(pc, at) <= 1.0 - FractionSlack(pc))
            return true;
    }
    return true;
}

void FaceJoins::Close()
{
    const int n = static_cast<int>(m_ref.pieces.size());
    for (int tries = 0; tries < n && m_kept.size() >= 2; ++tries) {
        const int a = m_kept.back(), b = m_kept.front();
        if (Linked(a, b) && DueAlike(m_ref, a, b))
            return;
        const Met r = Join(a, b);
        if (r == Met::pivot)
            Unmet(a, b, false, false);
        if (r == Met::joined || r == Met::pivot)
            return;
        if (r == Met::firstCut)
            m_kept.pop_back();
        else
            m_kept.pop_front();
    }
}

void FaceJoins::Run()
{
    const size_t m = m_ref.pieces.size();
    m_carrier.resize(m);
    m_hasCarrier.assign(m, 0);
    bool linkedAll = m > 1;
    for (size_t k = 0; k < m; ++k) {
        m_hasCarrier[k] = OffsetCarrier(m_ref.pieces[k], m_ref.due[k], m_ref.side[k], m_carrier[k]) ? 1 : 0;
        if (m_hasCarrier[k] == 0)
            m_ref.faceEnds[k] |= kFaceCutAway;
        linkedAll = linkedAll && m_ref.next[k] >= 0;
    }
    for (size_t k = 0; k < m; ++k) {
        // A gap in the contour starts it again.
        if (k > 0 && m_ref.previous[k] < 0)
            m_kept.clear();
        if (m_hasCarrier[k] != 0)
            Add(static_cast<int>(k));
    }
    if (m_closed && linkedAll)
        Close();
}

constexpr int kCarrierPieces = 8;           // pieces of one entity's carrier followed at most
constexpr int kShortRunPieces = 8;          // short pieces followed to a meeting at most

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

} // namespace

void JoinReferenceFaces(Reference& ref, bool closed)
{
    const size_t m = ref.pieces.size();
    ref.faceEnds.assign(m, 0);
    ref.startPartner.assign(m, -1);
    ref.endPartner.assign(m, -1);
    ref.startStep.assign(m, -1);
    ref.endStep.assign(m, -1);
    ref.steps.clear();
    bool differ = false;
    for (size_t k = 0; k < m && !differ; ++k)
        differ = ref.next[k] >= 0 && !DueAlike(ref, static_cast<int>(k), ref.next[k]);
    ref.facesMeet = differ;
    if (differ)
        FaceJoins(ref, closed).Run();
}

namespace {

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

} // namespace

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

int AlikeNeighbour(const Reference& ref, size_t j, bool atEnd)
{
    const int k = atEnd ? ref.next[j] : ref.previous[j];
    return k >= 0 && DueAlike(ref, static_cast<int>(j), k) ? k : -1;
}

namespace {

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

bool ExcusedAtShortRun(const Reference& ref, size_t j, const x_Vector& p, NearestAt at)
{
    const int b = ShortRunToFaces(ref, j, at == kAtEnd);
    if (b < 0)
        return false;
    NearestAt onB = kAtInside;
    PointPieceDistance(p, ref.pieces[static_cast<size_t>(b)], &onB);
    return onB == at && FaceExcused(ref, static_cast<size_t>(b), p, onB);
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
