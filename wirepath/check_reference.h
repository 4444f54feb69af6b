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
#include "wirepath/tolerances.h"

using tolerance::kJointExact;
using tolerance::kRule;
using tolerance::kSameVertex;
using tolerance::kShadowSlack;
using tolerance::kTouch;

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
};

// Where faces due at different distances meet (a variable taper), their
// offsets are joined where they meet (each offset carried on past its
// piece's end or cut short there, a piece's whole offset cut away when it
// lies behind the meeting), or at a tangent point where they do not meet
// by the step along the normal. Per piece: which ends so join, and the
// piece each meets there.
enum FaceEnds : std::uint8_t {
    kFacesAtStart = 1,
    kFacesAtEnd = 2,
    kFaceCutAway = 4,
    // A convex corner of two dues rounded about its vertex at the farther
    // one: nothing nearer to the vertex than that passes there.
    kRoundAtStart = 8,
    kRoundAtEnd = 16,
};

// A step along the normal at a tangent point, between two offsets.
struct FaceStep {
    x_Vector from, to;
};

// The reference pieces with their due distances and sides.
struct Reference {
    std::vector<CheckPiece> pieces;
    std::vector<double> due;            // |offset| of each piece
    std::vector<int> side;              // the side each piece's offset lies on
    int intentSide = 0;                 // the side a positive offset lies on (away from the part)
    std::vector<int> previous, next;    // the piece meeting it at its start, its end; -1 none
    // 1 where a piece runs on into the next without a corner or a change
    // of offset: the offset point at its end is the next one's first.
    std::vector<std::uint8_t> smoothEnd;
    // The part of each piece (fractions from its start) whose offset the
    // contour traces: 0 and 1 where its neighbours leave it whole; within
    // where a corner turns into the offset and the two offset carriers
    // meet; beyond 0 or 1 where a face's offset is carried on past its end.
    std::vector<double> spanFrom, spanTo;
    std::vector<CornerZone> zones;
    // Convex corners sharper than a miter may reach whose two pieces are
    // due at different distances (a variable taper's spike): the offset
    // rounds them at the farther distance, and what lies nearer to the
    // vertex than that is cut off (the nearer face's offset ends there).
    std::vector<CornerZone> roundCorners;
    bool facesMeet = false;             // some neighbours are due at different distances
    double facesReach = 0.0;            // how far such faces' meetings lie from their pieces at most
    std::vector<std::uint8_t> faceEnds; // FaceEnds bits of each piece
    std::vector<int> startPartner, endPartner;  // the piece whose offset meets it there; -1 none
    std::vector<FaceStep> steps;
    std::vector<int> startStep, endStep;        // index in steps; -1 none
    std::vector<CheckPiece> zoneBoxes;  // the zones' boxes, for a grid
    double maxDue = 0.0;
    double minDue = 0.0;                // the least due of any piece

    void ClearDues();                   // all but the pieces, keeping the storage
};

// The carrier of a piece moved by d to a side: a line, or a circle of the
// radius the offset gives (false when it vanishes).
bool OffsetCarrier(const CheckPiece& q, double d, int side, CheckPiece& out);
// The fraction of piece q at the foot of a point of its offset carrier
// (below 0 or above 1 off its ends, an arc's the nearer way round).
double FractionOn(const CheckPiece& q, const x_Vector& x);

// Whether two pieces are due at one distance on one side.
inline bool DueAlike(const Reference& ref, int i, int j)
{
    return ref.due[static_cast<size_t>(i)] == ref.due[static_cast<size_t>(j)]
           && ref.side[static_cast<size_t>(i)] == ref.side[static_cast<size_t>(j)];
}
// Adds a convex corner's zone and its box.
void AddZoneBox(Reference& ref, const CornerZone& z);

// Fills ref with the pieces of list moved by shift; then with what an
// intent makes of them (distances, sides, corners), the pieces kept.
void BuildReferencePieces(Reference& ref, const x_TrailDataArray& list, const x_Vector& shift);
void SetReferenceDues(Reference& ref, const x_TrailDataArray& list, const SurfaceIntent& intent, bool closed);
// The due of the piece meeting j at the end `at` names (j's own inside
// or where none meets it).
inline double NeighbourDue(const Reference& ref, int j, NearestAt at)
{
    const size_t jj = static_cast<size_t>(j);
    const std::uint8_t own = at == kAtStart ? kFacesAtStart : kFacesAtEnd;
    const int k = at == kAtStart ? ref.previous[jj] : (at == kAtEnd ? ref.next[jj] : -1);
    return ref.due[k >= 0 && (ref.faceEnds[jj] & own) == 0 ? static_cast<size_t>(k) : jj];
}
// Whether j's end `at` is a corner of two dues rounded about its vertex.
inline bool RoundEnd(const Reference& ref, int j, NearestAt at)
{
    const std::uint8_t round = at == kAtStart ? kRoundAtStart : (at == kAtEnd ? kRoundAtEnd : 0);
    return (ref.faceEnds[static_cast<size_t>(j)] & round) != 0;
}
// The distances due at a point of piece j: its own, or at a corner either
// of the two pieces' (the lower as the least, the higher as the most),
// but where the faces join at their offsets' meeting or a step (a
// variable taper's): there each piece is held to its own, and at a corner
// rounded at the farther due nothing nearer than that.
inline double DueLow(const Reference& ref, int j, NearestAt at)
{
    const double own = ref.due[static_cast<size_t>(j)], other = NeighbourDue(ref, j, at);
    return RoundEnd(ref, j, at) ? std::max(own, other) : std::min(own, other);
}
inline double DueHigh(const Reference& ref, int j, NearestAt at)
{
    return std::max(ref.due[static_cast<size_t>(j)], NeighbourDue(ref, j, at));
}
// The most a point p nearest to piece j at `at` may lie from it: DueHigh,
// but at a corner of two dues only in its wedge (where p's nearest point
// of the other piece is the corner too): over the other's span that one's
// own due holds.
double FarthestDue(const Reference& ref, int j, NearestAt at, const x_Vector& p);
// Whether a point lies in a convex corner's zone.
bool InZone(const CornerZone& z, const x_Vector& p);
