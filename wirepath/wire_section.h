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
//                        miter reaches (kFarCorner of the larger move);
//                        farther, or where they do not meet: the cliff.
//
// Only the wire check's files include it.

#include <vector>

#include "wirepath/check_segments.h"
#include "wirepath/drawn_contour.h"

namespace wire {

// What the section has at the joint after a drawn piece, at one height.
enum JointKind : std::uint8_t { kSmooth, kCrossing, kExtended, kCliff };

struct SectionJoint {
    JointKind kind = kSmooth;
    bool extendsBefore = false;         // the piece before is carried on to the meeting
    bool extendsAfter = false;          // the piece after is carried back to it
    CheckPiece before, after, cliff;    // the carried parts, or the cliff
    double endBefore = 1.0;             // where the piece before ends (a fraction of it)
    double startAfter = 0.0;            // where the piece after starts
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
};

// Piece j moved at height s (a fraction of the thickness); false where it
// vanished (an arc's radius gone).
bool MovedPiece(const Section& sec, int j, double s, CheckPiece& out);
// Pieces that vanish one after the other are passed over so many at most.
constexpr int kMostVanished = 8;

// The joint of piece j with piece k after it at height s (k next to j, or
// only vanished pieces between them).
SectionJoint JointBetween(const Section& sec, int j, int k, double s);
// Whether piece j is left of at height s: its arc's radius stays, and the
// faces next to it leave a part of it.
bool Alive(const Section& sec, int j, double s);
// The next (previous) piece left of at height s, -1 none.
int NextAlive(const Section& sec, int j, double s);
int PreviousAlive(const Section& sec, int j, double s);
// The joint after piece j with the next piece left of, at height s.
SectionJoint JointAt(const Section& sec, int j, double s);
// The part of piece j its joints leave at height s (fractions of it);
// false where nothing is left.
bool Trimmed(const Section& sec, int j, double s, double& from, double& to);
// The part of q from fraction `from` to `to` of it; false when it has no
// length.
bool PartOf(const CheckPiece& q, double from, double to, CheckPiece& out);

} // namespace wire
