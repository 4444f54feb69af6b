// One walk along a surface's list and, in step with it, its reference:
//
//   list:       lead | c0 c1 c2 ... cK | over-cut | lead      joints, closing, area
//   reference:         q5 q6 q7 ... q4                        each ci beside its qj
//
// Each contour piece must lie on the offset of the reference piece after
// the last one's (or the same one), within its reach; each reference
// piece's offset must be covered by the pieces beside it; the reference's
// stretches that turn one way are found as the walk reaches them. Then the
// pieces of different stretches, and the few outside any, are tested in
// pairs as the full check tests them, their pieces made only then.

#include "wirepath/check_fast.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "wirepath/check_runs.h"
#include "wirepath/check_segments.h"
#include "wirepath/path_check.h"

using namespace runs;

namespace {

std::atomic<bool> s_shortcuts{true};

constexpr size_t kStretchChunk = 128;       // between a stretch's ends
constexpr int kConflict = -2;               // a reference piece beside pieces of two stretches

struct Box {
    double x0, y0, x1, y1;
};

// What the pair tests need of a contour piece.
enum : std::uint8_t {
    kLong = 1,                          // long enough for a stretch
    kTight = 2,                         // joined tightly to the piece before
    kWholeSpan = 4,                     // an arc over the whole span of the arc beside it
    kOverCut = 8,
    kArcPiece = 16,
    kOrdered = 32,                      // in the crossing rule: before the over-cut, not a mere touch long
};

struct ContourEntry {
    int element;
    int partner;
    std::uint8_t flags;
};

// The reference pieces near the walk's place, made when first asked for,
// kAhead at a time: pieces made in a row overlap their roots and divisions.
// A piece asked for stays where it is while the walk asks for those a few
// before or after it.
class ReferenceRing {
public:
    ReferenceRing(const x_TrailDataArray& list, const x_Vector& shift)
        : m_list(list.GetData()), m_shift(shift), m_n(list.GetSize())
    {
    }
    const CheckPiece* At(int j)
    {
        Slot& s = m_slots[static_cast<size_t>(j) % kSlots];
        if (s.index != j) {
            for (int k = j; k < std::min(j + kAhead, m_n); ++k) {
                Slot& t = m_slots[static_cast<size_t>(k) % kSlots];
                t.index = k;
                t.ok = MakeLeanPiece(m_list[k], m_shift, t.piece);
            }
        }
        return s.ok ? &s.piece : nullptr;
    }
    // Piece j when it is an arc of the same angles and direction as e (an
    // offset arc keeps its reference arc's), else null.
    const CheckPiece* SameAngles(int j, const x_TrailData& e)
    {
        if (j < 0 || !e.IsArc())
            return nullptr;
        const x_TrailData& r = m_list[j];
        return r.IsArc() && r.startAngle == e.startAngle && r.endAngle == e.endAngle && r.direction == e.direction
                   ? At(j)
                   : nullptr;
    }

private:
    static constexpr int kAhead = 8;
    static constexpr size_t kSlots = 2 * kAhead;
    struct Slot {
        int index = -1;
        bool ok = false;
        CheckPiece piece;
    };
    const x_TrailData* m_list;          // indices come from the walk, within [0, m_n)
    x_Vector m_shift;
    int m_n;
    Slot m_slots[kSlots];
};

// Storage kept from one check to the next on each thread.
struct FastScratch {
    std::vector<ContourEntry> contour;
    std::vector<Box> contourBoxes, referenceBoxes;
    std::vector<int> candidate;                 // per reference piece
    std::vector<std::uint8_t> intoTurn;         // per candidate stretch
    std::vector<int> contourRun, referenceRun, order;
    Chunks chunks;
    std::vector<int> madeContour, madeReference;
    std::vector<CheckPiece> made;
    std::vector<int> byX, active;               // the chunks' sweep
};
thread_local FastScratch t_fast;

struct ContourSlot {
    int index = -1;
    bool ok = false;
    CheckPiece piece;
};

class Walk {
public:
    Walk(const x_TrailDataArray& list, int first, int last, const x_TrailDataArray& reference,
         const SurfaceIntent& intent, bool closed);
    // Joints, closing, area; every contour piece beside its reference
    // piece and within reach; every reference piece covered; the
    // stretches.
    bool Pieces();
    // Pairs across stretches.
    bool PairsApart();

    double area = 0.0;

private:
    bool Element(int i);
    ContourSlot& ContourAt(int i);
    bool ContourPiece(int i, const CheckPiece& e, bool overCut);
    std::uint8_t PieceFlags(const CheckPiece& e, bool overCut) const;
    bool MoveOn(int j);
    void JoinStretch(size_t k);
    int Partner(const CheckPiece& e, bool& far);
    void Reach(int j, const CheckPiece* q);
    bool Finalise(int j, const CheckPiece* q, const CheckPiece* const* beside, int count);
    bool Shadowed(const CheckPiece& q, int neighbour, double from, double to);
    int Neighbour(int j, int step);
    const CheckPiece& MadeContour(size_t k);
    const CheckPiece& MadeReference(size_t j);
    bool ChunkKeepsAway(size_t c, size_t r);
    bool ChunksApart(size_t c, size_t o);
    bool ChunkPair(size_t a, size_t b);
    bool Apart(size_t k, size_t o) const;
    bool KeepsAway(const CheckPiece& e, const CheckPiece& q) const;

    const x_TrailDataArray& m_list;
    const x_TrailData* const m_items;   // m_list's, read per element without its bounds check
    const int m_size;
    const x_TrailDataArray& m_reference;
    const int m_first, m_last, m_n;
    const bool m_closed;
    const double m_due;
    const int m_side;
    const x_Vector m_shift;
    ReferenceRing m_ring;
    FastScratch& m_s = t_fast;
    // The walk's place.
    bool m_havePrevious = false;
    x_Vector m_previousEnd, m_start;
    bool m_returned = false, m_ended = false;
    int m_end = -1;                     // the first element of the over-cut
    int m_cursor = -1;                  // the last contour piece's reference piece
    // Reference pieces the walk holds (in the ring): the one Partner found
    // last, the one the walk is on, the last one taken into a stretch.
    const CheckPiece* m_found = nullptr;
    const CheckPiece* m_partnerPiece = nullptr;
    const CheckPiece* m_reachedPiece = nullptr;
    int m_partner = -1, m_firstPartner = -1, m_advances = 0;
    int m_reached = -1;                 // the last reference piece taken into a stretch
    Stretch m_stretch;
    int m_covered = 0;
    // Copies of the contour pieces beside the first reference piece, which
    // the contour's end comes back to.
    CheckPiece m_firstBeside[kMaxBeside];
    CheckPiece m_other;                 // an element outside the contour
    // The contour pieces of the elements ahead, made kAhead at a time as
    // the reference's are; those the walk holds (the last few) stay.
    static constexpr int kAhead = 8, kHeld = 20;
    ContourSlot m_contourSlots[4 * kAhead];
    int m_oldestHeld = 0;               // element of the oldest piece the walk holds
    const CheckPiece* m_beside[kMaxBeside];
    const CheckPiece* m_firstPointers[kMaxBeside];
    int m_besideCount = 0, m_firstCount = -1;
    const CheckPiece* m_lastPiece = nullptr;
    int m_ordered = 0;
    size_t m_contourChunks = 0;
    size_t m_count = 0;                 // contour pieces
    int m_runs = 0;                     // stretches of the contour so far
};

Walk::Walk(const x_TrailDataArray& list, int first, int last, const x_TrailDataArray& reference,
           const SurfaceIntent& intent, bool closed)
    : m_list(list), m_items(list.GetData()), m_size(list.GetSize()), m_reference(reference), m_first(first), m_last(last), m_n(reference.GetSize()), m_closed(closed),
      m_due(std::fabs(intent.offset)), m_side(intent.offset >= 0.0 ? intent.side : 1 - intent.side),
      m_shift(intent.shift), m_ring(reference, intent.shift)
{
    // Room for every element, kept: the walk writes in place.
    const size_t most = static_cast<size_t>(list.GetSize());
    if (m_s.contour.size() < most) {
        m_s.contour.resize(most);
        m_s.contourBoxes.resize(most);
        m_s.contourRun.resize(most);
        m_s.order.resize(most);
    }
    m_s.referenceRun.assign(static_cast<size_t>(m_n), -1);
    m_s.referenceBoxes.resize(static_cast<size_t>(m_n));
    m_s.candidate.assign(static_cast<size_t>(m_n), -1);
    m_s.intoTurn.clear();
}

bool Walk::Pieces()
{
    for (int i = 0; i < m_size; ++i)
        if (!Element(i))
            return false;
    if (m_closed) {
        if (!m_returned)
            return false;
        if (!m_ended)
            m_end = m_last + 1;
        // As the full check: the list's own ends, where the contour closes.
        const double gap = Dist(m_list[m_first].StartPoint(), m_list[m_end - 1].EndPoint());
        if (!(gap <= kJointExact))
            return false;
    }
    if (m_partner < 0)
        return false;
    // The piece the walk is on, and the first one, which the contour's end
    // may have come back to.
    if (m_firstCount < 0)
        return Finalise(m_partner, m_partnerPiece, m_beside, m_besideCount) && m_covered == m_n;
    for (int i = 0; i < m_firstCount; ++i)
        m_firstPointers[i] = &m_firstBeside[i];
    if (m_partner == m_firstPartner) {
        if (m_firstCount + m_besideCount > kMaxBeside)
            return false;
        std::copy(m_beside, m_beside + m_besideCount, m_firstPointers + m_firstCount);
        m_firstCount += m_besideCount;
    } else if (!Finalise(m_partner, m_partnerPiece, m_beside, m_besideCount)) {
        return false;
    }
    return Finalise(m_firstPartner, m_ring.At(m_firstPartner), m_firstPointers, m_firstCount) && m_covered == m_n;
}

bool Walk::Element(int i)
{
    const x_TrailData& e = m_items[i];
    if (e.kind > 3)
        return true;
    const bool inSpan = i >= m_first && i <= m_last;
    const bool contourRole = inSpan && ContourRole(e.role);
    if (contourRole && m_count > 0 && m_oldestHeld < i - kHeld)
        return false;
    ContourSlot* slot = contourRole ? &ContourAt(i) : nullptr;
    CheckPiece& q = slot != nullptr ? slot->piece : m_other;
    const bool piece = slot != nullptr ? slot->ok : MakeLeanPiece(e, x_Vector(0.0, 0.0), q);
    const bool contour = contourRole && piece;
    // The ends the full check takes: a contour piece's, else the element's own.
    const x_Vector start = contour ? q.a : e.StartPoint();
    const x_Vector end = contour ? q.b : e.EndPoint();
    if (m_havePrevious && !Within(m_previousEnd, start, kJointExact))
        return false;
    m_havePrevious = true;
    m_previousEnd = end;
    if (!inSpan)
        return true;
    if (i == m_first)
        m_start = start;
    bool inContour = !m_closed || !m_ended;
    // A piece longer than the rule by far does not stay (the element's own
    // length, as the full check takes it, may differ in the last places).
    const bool stays = !(piece && q.length > 2.0 * kJointExact) && ElementStays(e);
    if (m_closed && !m_returned) {
        if (e.role != kRoleExcursion && !stays) {
            m_returned = Within(end, m_start, kJointExact);
        }
    } else if (m_closed && !m_ended && !(e.role == kRoleExcursion || stays)) {
        m_ended = true;
        m_end = i;
        inContour = false;
    }
    if (inContour && piece)
        area += TwiceAreaPart(q);
    return !contour || ContourPiece(i, q, !inContour);
}

// The contour piece of element i, made with those of the elements after it.
// A contour arc most often lies beside the reference arc after the last
// one's, on its angles.
ContourSlot& Walk::ContourAt(int i)
{
    constexpr size_t kSlots = sizeof m_contourSlots / sizeof m_contourSlots[0];
    ContourSlot& slot = m_contourSlots[static_cast<size_t>(i) % kSlots];
    if (slot.index == i)
        return slot;
    int step = 1;
    for (int k = i; k < std::min(i + kAhead, m_last + 1); ++k) {
        const x_TrailData& e = m_items[k];
        if (e.kind > 3 || !ContourRole(e.role))
            continue;
        const CheckPiece* same = m_cursor >= 0 ? m_ring.SameAngles(Neighbour(m_cursor, step++), e) : nullptr;
        ContourSlot& t = m_contourSlots[static_cast<size_t>(k) % kSlots];
        t.index = k;
        t.ok = MakeLeanPiece(e, x_Vector(0.0, 0.0), t.piece, same);
    }
    return slot;
}

bool Walk::ContourPiece(int i, const CheckPiece& e, bool overCut)
{
    bool far = false;
    const int j = Partner(e, far);
    if (j < 0 || !far)
        return false;
    const std::uint8_t flags = PieceFlags(e, overCut);
    const size_t k = m_count++;
    m_s.contour[k] = {i, j, flags};
    m_s.contourBoxes[k] = {e.x0, e.y0, e.x1, e.y1};
    m_s.order[k] = (flags & kOrdered) != 0 ? m_ordered++ : -1;
    m_s.contourRun[k] = -1;
    m_lastPiece = &e;
    m_cursor = j;
    if (overCut) {
        m_oldestHeld = i;
        return true;
    }
    if (j != m_partner && !MoveOn(j))
        return false;
    JoinStretch(k);
    if (m_besideCount == kMaxBeside)
        return false;
    if (m_besideCount == 0)
        m_oldestHeld = i;
    m_beside[m_besideCount++] = &e;
    return true;
}

// What the pair tests and the crossing rule need to know of contour piece
// e, found beside m_found.
std::uint8_t Walk::PieceFlags(const CheckPiece& e, bool overCut) const
{
    std::uint8_t flags = 0;
    if (e.length >= kStretchPiece)
        flags |= kLong;
    if (m_count > 0) {
        const x_Vector d = e.a - m_lastPiece->b;
        if (Dot(d, d) <= kTightJoint * kTightJoint)
            flags |= kTight;
    }
    if (e.arc) {
        flags |= kArcPiece;
        if (SameSpan(e, *m_found))
            flags |= kWholeSpan;
    }
    if (overCut)
        flags |= kOverCut;
    else if (e.length >= kTouch)
        flags |= kOrdered;
    return flags;
}

// Moving on to reference piece j: the piece left behind has all the
// pieces beside it, but for the first, which the contour's end comes back
// to. False where the piece left behind is not proven.
bool Walk::MoveOn(int j)
{
    if (m_partner >= 0) {
        if (m_firstCount < 0 && m_partner == m_firstPartner) {
            for (int b = 0; b < m_besideCount; ++b)
                m_firstBeside[b] = *m_beside[b];
            m_firstCount = m_besideCount;
        } else if (!Finalise(m_partner, m_partnerPiece, m_beside, m_besideCount)) {
            return false;
        }
        // Once round at most; the first piece's stretch is taken.
        if (++m_advances > m_n)
            return false;
    } else {
        m_firstPartner = j;
    }
    m_partner = j;
    m_partnerPiece = m_found;
    m_besideCount = 0;
    if (m_advances < m_n)
        Reach(j, m_found);
    return true;
}

// The reference piece after `step` pieces, -1 past an open chain's end.
int Walk::Neighbour(int j, int step)
{
    const int k = j + step;
    if (m_closed)
        return k >= m_n ? k - m_n : (k < 0 ? k + m_n : k);
    return k >= 0 && k < m_n ? k : -1;
}

// The reference piece beside which a contour piece lies: most often the one
// after the last one's, else the same one (a split piece); the first one
// searched for among those whose box comes near.
int Walk::Partner(const CheckPiece& e, bool& far)
{
    auto beside = [&](int j) {
        const CheckPiece* q = j >= 0 ? m_ring.At(j) : nullptr;
        m_found = q;
        return q != nullptr && Beside(e, *q, m_due, m_side, far);
    };
    // (A piece passed over would have no offset beside it.)
    if (m_cursor >= 0) {
        for (const int step : {1, 0})
            if (const int j = Neighbour(m_cursor, step); beside(j))
                return j;
        return -1;
    }
    const double reach = m_due + 1.0;
    for (int j = 0; j < m_n; ++j) {
        const x_TrailData& r = m_reference[j];
        double x0, y0, x1, y1;
        if (r.IsLine()) {
            x0 = std::min(r.start.x, r.end.x), x1 = std::max(r.start.x, r.end.x);
            y0 = std::min(r.start.y, r.end.y), y1 = std::max(r.start.y, r.end.y);
        } else {
            x0 = r.centre.x - r.radius, x1 = r.centre.x + r.radius;
            y0 = r.centre.y - r.radius, y1 = r.centre.y + r.radius;
        }
        const double px = e.a.x - m_shift.x, py = e.a.y - m_shift.y;
        if (px >= x0 - reach && px <= x1 + reach && py >= y0 - reach && py <= y1 + reach && beside(j))
            return j;
    }
    return -1;
}

// Takes reference piece j, the one after the last taken, into the
// stretches, in the walk's order.
void Walk::Reach(int j, const CheckPiece* q)
{
    const CheckPiece* p = m_reachedPiece;
    m_reachedPiece = q;
    if (m_reached < 0) {
        m_s.referenceBoxes[static_cast<size_t>(j)] = {q->x0, q->y0, q->x1, q->y1};
        if (Eligible(*q)) {
            m_stretch.Start(*q);
            m_s.intoTurn.push_back(m_stretch.IntoTurn(m_side) ? 1 : 0);
            m_s.candidate[static_cast<size_t>(j)] = 0;
        }
        m_reached = j;
        return;
    }
    m_s.referenceBoxes[static_cast<size_t>(j)] = {q->x0, q->y0, q->x1, q->y1};
    if (Eligible(*q)) {
        const bool joins = m_s.candidate[static_cast<size_t>(m_reached)] >= 0 && m_stretch.Take(*p, *q);
        if (!joins) {
            m_stretch.Start(*q);
            m_s.intoTurn.push_back(0);
        }
        m_s.intoTurn.back() = m_stretch.IntoTurn(m_side) ? 1 : 0;
        m_s.candidate[static_cast<size_t>(j)] = static_cast<int>(m_s.intoTurn.size()) - 1;
    }
    m_reached = j;
}

bool Walk::Finalise(int j, const CheckPiece* q, const CheckPiece* const* beside, int count)
{
    if (q == nullptr || count == 0)
        return false;
    const bool covered = q->arc ? ArcSpansCovered(*q, beside, count)
                                : LineSpansCovered(*q, beside, count, [&](bool atEnd, double from, double to) {
                                      return Shadowed(*q, Neighbour(j, atEnd ? 1 : -1), from, to);
                                  });
    m_covered += covered ? 1 : 0;
    return covered;
}

// Whether q's offset from `from` to `to` lies nearer to the line next to it
// than the offset (no offset can pass there). The neighbour must meet q at
// a corner, as the full check's neighbours do.
bool Walk::Shadowed(const CheckPiece& q, int neighbour, double from, double to)
{
    const CheckPiece* p = neighbour >= 0 ? m_ring.At(neighbour) : nullptr;
    if (p == nullptr || p->arc || !(Within(p->b, q.a, kSameVertex) || Within(p->a, q.b, kSameVertex)))
        return false;
    return OffsetNearer(q, Normal(q.u0, m_side) * m_due, *p, m_due, from, to);
}

// The stretch of contour piece k (its partner taken into the reference's
// stretches): that of the piece before when both lie beside consecutive
// pieces of one stretch of the reference, joined tightly, none short; into
// the turn an arc only beside the whole of its reference arc. A reference
// piece takes the stretch of the pieces beside it when they agree.
void Walk::JoinStretch(size_t k)
{
    const ContourEntry& c = m_s.contour[k];
    const int candidate = m_s.candidate[static_cast<size_t>(c.partner)];
    if ((c.flags & kLong) == 0 || candidate < 0
        || ((c.flags & kArcPiece) != 0 && m_s.intoTurn[static_cast<size_t>(candidate)] != 0
            && (c.flags & kWholeSpan) == 0))
        return;
    bool goesOn = false;
    if (k > 0 && m_runs > 0 && m_s.contourRun[k - 1] == m_runs - 1 && (c.flags & kTight) != 0) {
        const int p = m_s.contour[k - 1].partner;
        // Two arcs beside one arc would turn by its sweep twice.
        goesOn = m_s.candidate[static_cast<size_t>(p)] == candidate
                 && (c.partner == Neighbour(p, 1) || (c.partner == p && (c.flags & kArcPiece) == 0));
    }
    const int id = goesOn ? m_runs - 1 : m_runs++;
    m_s.contourRun[k] = id;
    int& r = m_s.referenceRun[static_cast<size_t>(c.partner)];
    r = r == -1 ? id : (r == id ? id : kConflict);
}

const CheckPiece& Walk::MadeContour(size_t k)
{
    int& slot = m_s.madeContour[k];
    if (slot < 0) {
        slot = static_cast<int>(m_s.made.size());
        MakePiece(m_list[m_s.contour[k].element], x_Vector(0.0, 0.0), m_s.made.emplace_back());
    }
    return m_s.made[static_cast<size_t>(slot)];
}

const CheckPiece& Walk::MadeReference(size_t j)
{
    int& slot = m_s.madeReference[j];
    if (slot < 0) {
        slot = static_cast<int>(m_s.made.size());
        MakePiece(m_reference[static_cast<int>(j)], m_shift, m_s.made.emplace_back());
    }
    return m_s.made[static_cast<size_t>(slot)];
}

// Two pieces of the contour that do not follow each other keep apart.
bool Walk::Apart(size_t k, size_t o) const
{
    return OrderedApart(m_s.order[k], m_s.order[o], m_ordered, m_closed, m_s.made[static_cast<size_t>(m_s.madeContour[k])],
                        m_s.made[static_cast<size_t>(m_s.madeContour[o])]);
}

// A contour piece keeps the offset from a reference piece (all pieces due
// alike, so a corner's neighbour is due no nearer).
bool Walk::KeepsAway(const CheckPiece& e, const CheckPiece& q) const
{
    const double least = m_due - kRule;
    return !(least > 0.0) || CarrierGapAtLeast(e, q, least) || ChordGapAtLeast(e, q, least)
           || PieceDistance(e, q) >= least;
}

// The contour pieces of chunk c keep their offset from the reference
// pieces of chunk r.
bool Walk::ChunkKeepsAway(size_t c, size_t r)
{
    const double grow = std::max(m_due - kRule, 0.0);
    const CheckPiece& run = m_s.chunks.boxes[r];
    const size_t rEnd = static_cast<size_t>(m_s.chunks.end[r]);
    for (size_t k = static_cast<size_t>(m_s.chunks.boxes[c].element); k < static_cast<size_t>(m_s.chunks.end[c]); ++k) {
        const Box& e = m_s.contourBoxes[k];
        if (e.x1 <= run.x0 || e.x0 >= run.x1 || e.y1 <= run.y0 || e.y0 >= run.y1)
            continue;
        const int own = m_s.contourRun[k];
        for (size_t j = static_cast<size_t>(run.element); j < rEnd; ++j) {
            const Box& b = m_s.referenceBoxes[j];
            if ((own >= 0 && own == m_s.referenceRun[j]) || e.x1 <= b.x0 - grow || e.x0 >= b.x1 + grow
                || e.y1 <= b.y0 - grow || e.y0 >= b.y1 + grow)
                continue;
            const CheckPiece& made = MadeContour(k);
            if (!KeepsAway(made, MadeReference(j)))
                return false;
        }
    }
    return true;
}

// The contour pieces of chunk c keep apart from those of chunk o (o >= c:
// later pieces).
bool Walk::ChunksApart(size_t c, size_t o)
{
    const CheckPiece& other = m_s.chunks.boxes[o];
    const size_t oEnd = static_cast<size_t>(m_s.chunks.end[o]);
    for (size_t k = static_cast<size_t>(m_s.chunks.boxes[c].element); k < static_cast<size_t>(m_s.chunks.end[c]); ++k) {
        const Box& e = m_s.contourBoxes[k];
        if (m_s.order[k] < 0 || BoxGap(e.x0, e.y0, e.x1, e.y1, other) > kTouch)
            continue;
        const int own = m_s.contourRun[k];
        for (size_t q = std::max(static_cast<size_t>(other.element), k + 1); q < oEnd; ++q) {
            const Box& f = m_s.contourBoxes[q];
            if ((own >= 0 && own == m_s.contourRun[q])
                || std::max({f.x0 - e.x1, e.x0 - f.x1, f.y0 - e.y1, e.y0 - f.y1}) > kTouch)
                continue;
            MadeContour(k);
            MadeContour(q);
            if (!Apart(k, q))
                return false;
        }
    }
    return true;
}

// Two chunks whose boxes come near: their pieces, unless both lie in one
// stretch (or both in the reference).
bool Walk::ChunkPair(size_t a, size_t b)
{
    const int s = m_s.chunks.stretch[a];
    if ((s >= 0 && s == m_s.chunks.stretch[b]) || (a >= m_contourChunks && b >= m_contourChunks))
        return true;
    if (a >= m_contourChunks)
        return ChunkKeepsAway(b, a);
    if (b >= m_contourChunks)
        return ChunkKeepsAway(a, b);
    return a < b ? ChunksApart(a, b) : ChunksApart(b, a);
}

// The chunks' boxes swept along x: each pair that comes within kTouch is
// tested (a chunk outside any stretch also against itself).
bool Walk::PairsApart()
{
    const size_t m = m_count;
    m_s.chunks.Clear();
    m_s.chunks.Add(m_s.contourBoxes, m, &m_s.contourRun, kStretchChunk);
    m_contourChunks = m_s.chunks.boxes.size();
    m_s.chunks.Add(m_s.referenceBoxes, static_cast<size_t>(m_n), &m_s.referenceRun, kStretchChunk,
                   std::max(m_due - kRule, 0.0));
    m_s.madeContour.assign(m, -1);
    m_s.madeReference.assign(static_cast<size_t>(m_n), -1);
    m_s.made.clear();
    // Room for every piece: a made piece stays where it is.
    m_s.made.reserve(m + static_cast<size_t>(m_n));
    for (size_t c = 0; c < m_contourChunks; ++c)
        if (m_s.chunks.stretch[c] < 0 && !ChunksApart(c, c))
            return false;
    const std::vector<CheckPiece>& boxes = m_s.chunks.boxes;
    std::vector<int>& byX = m_s.byX;
    std::vector<int>& active = m_s.active;
    byX.resize(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        byX[i] = static_cast<int>(i);
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return boxes[static_cast<size_t>(a)].x0 < boxes[static_cast<size_t>(b)].x0; });
    active.clear();
    for (const int i : byX) {
        const CheckPiece& b = boxes[static_cast<size_t>(i)];
        for (size_t a = 0; a < active.size();) {
            const CheckPiece& o = boxes[static_cast<size_t>(active[a])];
            if (o.x1 < b.x0 - kTouch) {
                active[a] = active.back();
                active.pop_back();
                continue;
            }
            if (o.y0 <= b.y1 + kTouch && b.y0 <= o.y1 + kTouch
                && !ChunkPair(static_cast<size_t>(active[a]), static_cast<size_t>(i)))
                return false;
            ++a;
        }
        active.push_back(i);
    }
    return true;
}

} // namespace

bool ProveSurface(const x_TrailDataArray& list, int first, int last, const x_TrailDataArray& reference,
                  const SurfaceIntent& intent, bool closed, double& area)
{
    if (!s_shortcuts.load(std::memory_order_relaxed) || !intent.set || intent.perElementTaper
        || reference.IsEmpty())
        return false;
    Walk w(list, first, last, reference, intent, closed);
    if (!w.Pieces() || !w.PairsApart())
        return false;
    area = w.area;
    return true;
}

void UsePathCheckShortcuts(bool on)
{
    s_shortcuts.store(on, std::memory_order_relaxed);
}

bool PathCheckShortcuts()
{
    return s_shortcuts.load(std::memory_order_relaxed);
}
