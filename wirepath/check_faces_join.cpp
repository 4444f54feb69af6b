// Where a variable taper's faces meet, worked out for the check from the
// faces and their dues: pieces in order on a stack, each next one met
// with the top one at the meeting of their offset carriers (nearest the
// corner; at a tangent point on the more curved face, the flatter one's
// offset carried to it), a piece whose offset lies behind the meeting
// taken off as cut away.

#include "wirepath/check_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "wirepath/tolerances.h"

using namespace tolerance;

namespace {

// pivot: pieces with others cut away between them whose offsets do not
// meet near.
enum class Met { joined, firstCut, secondCut, pivot };

double Curvature(const CheckPiece& q)
{
    return q.arc && q.r > 0.0 ? 1.0 / q.r : 0.0;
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
    void Unjoin(int a, int b);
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

// What an earlier join set at a's end and b's start cleared: it went with
// a piece now cut away.
void FaceJoins::Unjoin(int a, int b)
{
    const size_t aa = static_cast<size_t>(a), bb = static_cast<size_t>(b);
    m_ref.spanTo[aa] = 1.0;
    m_ref.spanFrom[bb] = 0.0;
    m_ref.faceEnds[aa] &= static_cast<std::uint8_t>(~(kFacesAtEnd | kRoundAtEnd));
    m_ref.faceEnds[bb] &= static_cast<std::uint8_t>(~(kFacesAtStart | kRoundAtStart));
    m_ref.endPartner[aa] = m_ref.startPartner[bb] = -1;
    m_ref.endStep[aa] = m_ref.startStep[bb] = -1;
}

Met FaceJoins::Join(int a, int b)
{
    const bool adjacent = Linked(a, b);
    const size_t aa = static_cast<size_t>(a), bb = static_cast<size_t>(b);
    Unjoin(a, b);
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

// Piece i joined to the pieces kept so far, those its offset passes
// behind taken off as cut away; one due alike with the top one goes on
// from it (unless the top one's offset ends before their corner: that one
// is cut away). Where, the pieces cut, the new one meets none of those
// before near, nothing is cut and the corner gets the step: the wire
// turns about its foot there.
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
    for (int c = m_ref.next[static_cast<size_t>(b)], k = 0; c > b && k < kCutLookAhead;
         c = m_ref.next[static_cast<size_t>(c)], ++k) {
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
