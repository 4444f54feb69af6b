#pragma once

// The reference of the path check: the contour before compensation as
// pieces, each with the distance and side its offset is due at, which
// pieces meet at corners, the convex corners' miter zones and the corners
// where a variable taper moves the offset to the other side.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/x_TrailData.h"
#include "wirepath/check_segments.h"
#include "wirepath/path_check.h"
#include "wirepath/trail_offset.h"

constexpr double kRule = 0.001;             // mm: how far a contour may stray from its offset
constexpr double kShadowSlack = 1e-7;       // mm: rounding of distances computed two ways
constexpr double kJointExact = 1e-6;        // mm: ends this close are one point
constexpr double kTouch = 1e-7;             // mm: contour pieces this close touch
constexpr double kSameVertex = 0.01;        // mm: reference ends this close form a corner

// The roles of a path's elements that the check tells apart.
constexpr std::uint8_t kRoleLead = 1;
constexpr std::uint8_t kRoleExcursion = 7;  // a corner excursion, inside the contour
constexpr std::uint8_t kRoleDieMark = 0x50; // 'P', a contour element of a multi-pass path

inline bool ContourRole(std::uint8_t role)
{
    return role == 0 || role == kRoleDieMark;
}

// The unit normal towards a side (1 left, 0 right) of a direction.
inline x_Vector Normal(const x_Vector& t, int side)
{
    return side == 1 ? x_Vector(-t.y, t.x) : x_Vector(t.y, -t.x);
}

// A convex corner of the reference: points of the contour in its wedge
// may lie as far from V as the miter of the two offset carriers.
struct CornerZone {
    x_Vector v, in, out;                // the corner and the tangents there
    double due = 0.0;                   // the larger offset of its two pieces
    double reach = 0.0;
    // Two lines due at different distances (a variable taper): the
    // quadrilateral their miter fills, from the vertex to the end of the
    // first offset, the miter and the start of the second; else unset.
    bool quad = false;
    x_Vector endIn, miter, startOut;
};

// A convex corner of two lines due at different distances where the
// farther one's offset crosses the nearer one's offset carrier before its
// own end (a variable taper's flank meeting a tip or root that leans
// otherwise): the two faces meet in a line, and the offset runs along the
// farther line up to the meeting, then along the nearer one, which starts
// behind its own piece. No miter: beyond either offset carrier the offset
// does not pass.
struct LeanCorner {
    int far = -1, near = -1;            // the pieces due farther and nearer
    bool farEnds = true;                // the corner lies at the far piece's end (else its start)
    x_Vector meet;                      // where the two offset carriers meet
    double cut = 1.0;                   // the fraction of the far piece at the meeting's foot
};

// The reference pieces with their due distances and sides.
struct Reference {
    std::vector<CheckPiece> pieces;
    std::vector<double> due;            // |offset| of each piece
    std::vector<int> side;              // the side each piece's offset lies on
    std::vector<int> previous, next;    // the piece meeting it at its start, its end; -1 none
    // Where a variable taper puts two neighbours on opposite sides, the
    // contour crosses the reference near their corner: the radius about
    // the corner at a piece's start and end where the rules wait (-1 none).
    std::vector<double> flipStart, flipEnd;
    // 1 where a piece runs on into the next without a corner or a change
    // of offset: the offset point at its end is the next one's first.
    std::vector<std::uint8_t> smoothEnd;
    // The part of each piece (fractions from its start) whose offset its
    // neighbours' offsets leave, where a corner turns into the offset and
    // the two offset carriers meet; 0 and 1 where none is cut.
    std::vector<double> spanFrom, spanTo;
    std::vector<CornerZone> zones;
    // Convex corners sharper than a miter may reach whose two pieces are
    // due at different distances (a variable taper's spike): the offset
    // rounds them at the farther distance, and what lies nearer to the
    // vertex than that is cut off (the nearer face's offset ends there).
    std::vector<CornerZone> roundCorners;
    std::vector<LeanCorner> leans;
    std::vector<int> leanStart, leanEnd; // the lean corner at a piece's start, end; -1 none
    std::vector<CheckPiece> zoneBoxes;  // the zones' boxes, for a grid
    double maxDue = 0.0;
    double minDue = 0.0;                // the least due of any piece

    void ClearDues();                   // all but the pieces, keeping the storage
};

// Fills ref with the pieces of list moved by shift; then with what an
// intent makes of them (distances, sides, corners), the pieces kept.
void BuildReferencePieces(Reference& ref, const x_TrailDataArray& list, const x_Vector& shift);
void SetReferenceDues(Reference& ref, const x_TrailDataArray& list, const SurfaceIntent& intent, bool closed);
// The distances due at a point of piece j: its own, or at a corner either
// of the two pieces' (the lower as the least, the higher as the most).
// The due of the piece meeting j at the end `at` names (j's own inside
// or where none meets it).
inline double NeighbourDue(const Reference& ref, int j, NearestAt at)
{
    const size_t jj = static_cast<size_t>(j);
    const int k = at == kAtStart ? ref.previous[jj] : (at == kAtEnd ? ref.next[jj] : -1);
    return ref.due[k >= 0 ? static_cast<size_t>(k) : jj];
}
inline double DueLow(const Reference& ref, int j, NearestAt at)
{
    return std::min(ref.due[static_cast<size_t>(j)], NeighbourDue(ref, j, at));
}
inline double DueHigh(const Reference& ref, int j, NearestAt at)
{
    return std::max(ref.due[static_cast<size_t>(j)], NeighbourDue(ref, j, at));
}
// Whether o lies within piece j's offset band carried on past its end
// `at`, where j meets a neighbour of another due at a corner that the
// offset overlaps (on the inside of the turn). A variable taper's faces
// meet there: the neighbour's offset ends where it crosses j's carrier,
// and what lies beyond, nearer to j's carrier than j's due, is cut off.
bool TrimmedPastCorner(const Reference& ref, int j, NearestAt at, const x_Vector& o);
// Whether p, near piece j's end `at` (or, on a lean corner's far piece,
// past the meeting's foot), lies beyond either offset carrier of a lean
// corner there: no offset passes there.
bool BeyondLeanCarriers(const Reference& ref, int j, NearestAt at, const x_Vector& p);
// Whether the offset point of piece j at fraction t lies past the meeting
// of a lean corner, cut off by the nearer face.
bool PastLeanMeeting(const Reference& ref, size_t j, double t);
// Whether line piece e runs along the nearer piece's offset carrier of a
// lean corner of piece j (the far piece): it is the offset there, nearer
// to j than j's due.
bool AlongLeanNearCarrier(const Reference& ref, size_t j, const CheckPiece& e);
// Whether a point lies in a convex corner's zone.
bool InZone(const CornerZone& z, const x_Vector& p);
// Whether a point lies inside the quadrilateral a miter of two distances
// fills, farther than the rounding from its sides: no offset passes there.
bool InsideMiterFill(const CornerZone& z, const x_Vector& p);
// Whether a point lies within a corner of piece j where the offset
// changes side.
inline bool InFlip(const Reference& ref, size_t j, const x_Vector& p)
{
    const CheckPiece& q = ref.pieces[j];
    return (ref.flipStart[j] >= 0.0 && Dist(p, q.a) <= ref.flipStart[j])
           || (ref.flipEnd[j] >= 0.0 && Dist(p, q.b) <= ref.flipEnd[j]);
}
