#pragma once

// The part's section at a height, as the wire check states it from the
// drawn faces alone: each face moved by its share of the taper towards
// the wire, and where two faces meet,
//
//   at a tangent point:  a straight cliff between the two moved ends
//                        (along the common normal);
//   at a corner:         the moved carriers' meeting nearest the vertex:
//                        where the moved faces cross there, each ends at
//                        the crossing; where one (or both) must be carried
//                        on past its end to reach it, it is, as far as a
//                        miter reaches (kFarCorner of the larger move),
//                        told at the top for every height (an edge is a
//                        miter all the way up or a cliff); farther, or
//                        where they do not meet: the cliff.
//
// Only the wire check's files include it.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "wirepath/check_segments.h"
#include "wirepath/drawn_contour.h"

namespace wire {

// Heights are sixteenths of the thickness, h = 0 at the bottom.
constexpr int kSteps = 16;
constexpr int kHeights = kSteps + 1;
inline double Fraction(int h)
{
    return static_cast<double>(h) / kSteps;
}

// The unit normal towards a side (1 left, 0 right) of a direction.
inline x_Vector SideNormal(const x_Vector& t, int side)
{
    return side == 1 ? x_Vector(-t.y, t.x) : x_Vector(t.y, -t.x);
}

// What the section has at the joint after a drawn piece, at one height.
enum JointKind : std::uint8_t { kSmooth, kCrossing, kExtended, kCliff };

struct SectionJoint {
    JointKind kind = kSmooth;
    bool extendsBefore = false;         // the piece before is carried on to the meeting
    bool extendsAfter = false;          // the piece after is carried back to it
    CheckPiece before, after, cliff;    // the carried parts, or the cliff
    // Where the piece before ends and the piece after starts, as fractions
    // of them: past 1 (before 0) where one is carried on to the meeting.
    double endBefore = 1.0;
    double startAfter = 0.0;
};

// Values for (piece, height) kept as they are asked for: a slot holds the
// last asked of the keys that share it. The pairs of a path are judged in
// its order, so the pieces near one are asked again and again.
template <class T>
class HeightTable {
public:
    // Empty, with a slot for each height of so many pieces, but not more
    // than `most` slots.
    void Reset(int pieces, size_t most);
    // The value for piece j at height h; fill(value) computes it when the
    // slot holds another. A reference stays good until the next Get.
    template <class Fill>
    const T& Get(int j, int h, Fill&& fill);

private:
    std::vector<std::int64_t> m_key;
    std::vector<T> m_value;
    size_t m_mask = 0;
};

// A piece moved and trimmed by its joints at one height.
struct LeftPart {
    bool alive = false;                 // Alive(): its meetings leave it a place on its carrier
    bool trimmed = false;               // a part of the piece itself is left
    bool left = false;                  // and that part has a length
    double from = 0.0, to = 1.0;        // the part, as fractions of the piece
    // Where its meetings are, as fractions: both past its end (before its
    // start) where the faces next to it carry it wholly onto its carrier.
    double meetFrom = 0.0, meetTo = 1.0;
    int previous = -1, next = -1;       // the pieces left of before and after it
    CheckPiece q;
};

// The drawn contour with every piece's move and the wire's distance.
struct Section {
    const DrawnContour* drawn = nullptr;
    std::vector<CheckPiece> pieces;     // the drawn pieces
    std::vector<double> move;           // each piece's move at the top, towards the wire
    std::vector<double> distance;       // the wire's distance due from each piece
    double maxMove = 0.0;
    double maxDistance = 0.0;

    int Count() const { return static_cast<int>(move.size()); }
    // The piece after j at a joint, -1 at the end of an open contour.
    int Next(int j) const;
    int Previous(int j) const;
    // Sizes the tables below for the pieces when first asked for: a path
    // whose pairs are all proven at once asks for none.
    void Ready() const
    {
        if (!prepared)
            Prepare();
    }

    // What the functions below work out, kept: each joint and each piece's
    // part is asked for by every pair near it at every height.
    mutable std::vector<std::int8_t> alive;     // j * kHeights + h: 0 not known, 1 left of, 2 gone
    mutable std::vector<std::int8_t> nearAlive; // the same by the pieces next to it alone
    mutable std::unordered_map<std::int64_t, std::pair<int, int>> gaps; // pieces left out about one, by height
    mutable HeightTable<SectionJoint>* nextJoint = nullptr;     // with the piece after
    mutable HeightTable<SectionJoint>* aliveJoint = nullptr;    // with the next piece left of
    mutable HeightTable<LeftPart>* leftPart = nullptr;

private:
    void Prepare() const;
    mutable bool prepared = false;
};

// Piece j moved at height h; false where it vanished (an arc's radius
// gone).
bool MovedPiece(const Section& sec, int j, int h, CheckPiece& out);
// Piece q moved by d towards the wire's side (`wireSide` as DrawnContour's);
// false where an arc's radius is gone.
bool MovePiece(const CheckPiece& q, double d, int wireSide, CheckPiece& out);
// Pieces that vanish one after the other are passed over so many at most,
// or more (up to kMostCut) while they are no longer in all than
// kGoneReach times the most any face moves: a face at another angle cuts
// off many short pieces of a spline beside it.
constexpr int kMostVanished = 8;
constexpr int kMostCut = 256;
constexpr double kGoneReach = 2.0;
// Whether a walk over vanished pieces may pass over one more, having
// passed over `steps` pieces `run` long.
bool MayPassOver(const Section& sec, int steps, double run);

// Whether piece j is left of at height h: its arc's radius stays, the
// faces next to it leave a part of it, and so do the faces next to any
// pieces beside it that vanish (the pieces between left out).
bool FindAlive(const Section& sec, int j, int h);
inline bool Alive(const Section& sec, int j, int h)
{
    if (h == 0)
        return true;
    sec.Ready();
    const std::int8_t known = sec.alive[static_cast<size_t>(j) * kHeights + static_cast<size_t>(h)];
    return known == 0 ? FindAlive(sec, j, h) : known == 1;
}
// The next (previous) piece left of at height h, -1 none.
int NextAlive(const Section& sec, int j, int h);
int PreviousAlive(const Section& sec, int j, int h);
// The joint after piece j with k = NextAlive(sec, j, h), at height h
// (good until the next call).
const SectionJoint& JointAt(const Section& sec, int j, int k, int h);
// The part of piece j its joints leave at height h, moved there (good
// until the next call for another).
const LeftPart& LeftPartAt(const Section& sec, int j, int h);
// The part of q from fraction `from` to `to` of it; false when it has no
// length.
bool PartOf(const CheckPiece& q, double from, double to, CheckPiece& out);

template <class T>
void HeightTable<T>::Reset(int pieces, size_t most)
{
    size_t slots = 64;
    while (slots < most && slots < static_cast<size_t>(pieces) * kHeights)
        slots *= 2;
    m_key.assign(slots, -1);
    if (m_value.size() < slots)
        m_value.resize(slots);
    m_mask = slots - 1;
}

template <class T>
template <class Fill>
const T& HeightTable<T>::Get(int j, int h, Fill&& fill)
{
    const std::int64_t key = static_cast<std::int64_t>(j) * kHeights + h;
    const size_t slot = static_cast<size_t>(key) & m_mask;
    if (m_key[slot] != key) {
        fill(m_value[slot]);
        m_key[slot] = key;
    }
    return m_value[slot];
}

} // namespace wire
