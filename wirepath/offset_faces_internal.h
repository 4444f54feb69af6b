#pragma once

// The faces of a variable taper's upper contour while they are joined:
// each element's offset as a line or arc whose ends move, and what is
// inserted after it.

#include <cmath>

#include "geometry/x_TrailData.h"
#include "wirepath/tolerances.h"

namespace faces {

using tolerance::kNoRadius;
using tolerance::kPieceNoLength;
using tolerance::kSameCurvature;
using tolerance::kSamePoint;
using tolerance::kTangentSine;

inline double Cross(const x_Vector& p, const x_Vector& q)
{
    return p.x * q.y - p.y * q.x;
}

inline double Dot(const x_Vector& p, const x_Vector& q)
{
    return p.x * q.x + p.y * q.y;
}

// An angle brought into [0, 2π).
inline double NormalAngle(double a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

struct Face {
    x_TrailData e;                      // the input element, its fields kept
    double due = 0.0;                   // signed: positive to the offset's side
    bool arc = false;
    bool gone = false;                  // vanished or cut away: a point in the output
    // The drawn element: its ends and directions there, and its curvature.
    x_Vector inStart, inEnd, inTanStart, inTanEnd;
    double curvature = 0.0;
    // The offset: a line from a to b along u, or an arc about c of radius
    // r from angle s by w (> 0) in the direction `turn` (1 counter-clockwise).
    x_Vector a, b, u, c;
    double r = 0.0, s = 0.0, w = 0.0, turn = 1.0;
    x_Vector offStart, offEnd;          // the drawn ends moved by the offset
    bool bridged = false;               // an element is inserted after it
    x_TrailData bridge;

    x_Vector Start() const;
    x_Vector End() const;
    double Length() const { return arc ? r * w : std::hypot(b.x - a.x, b.y - a.y); }
    // How far the end would move along the carrier to reach x there:
    // positive past the end, negative back (below -Length: past the start).
    double EndShift(const x_Vector& x) const;
    // How far the start would move: positive forward (beyond Length: past
    // the end), negative back before it.
    double StartShift(const x_Vector& x) const;
    void SetEnd(const x_Vector& x);
    void SetStart(const x_Vector& x);
};

// The face of element e offset by `due` to `side` (0 right, 1 left).
Face MakeFace(const x_TrailData& e, double due, int side);
// Where the offset carriers (whole lines, whole circles) of two faces
// meet: 0, 1 or 2 points.
int CarrierMeetings(const Face& p, const Face& q, x_Vector out[2]);

// kFacesBridged: faces with others cut away between them whose offsets
// do not meet near (a line is inserted between them).
enum JoinResult : int { kFacesJoined, kFirstCutAway, kSecondCutAway, kFacesBridged };

// Joins face A to the face B after it (`adjacent`: no element between them
// in the drawing); A's end and B's start move onto their meeting, or an
// element is inserted after A. A face cut away is left as it was.
JoinResult JoinFaces(Face& a, Face& b, bool adjacent, int side);
// The straight step from A's end to B's start, inserted after A.
void StepBetween(Face& a, const Face& b);

} // namespace faces
