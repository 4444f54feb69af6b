// Where two faces of a variable taper join: the meeting of their offsets,
// a step at a tangent point where they do not meet, a corner arc round a
// convex corner (about its vertex, at the farther distance).
//
//   corner:        the meeting nearest the vertex (two plane faces meet
//                  in a line through it); a meeting farther off than a
//                  miter may reach is not taken: a convex corner is
//                  rounded there, faces nearly in line get the step
//   tangent point: the flatter face's offset carried on past the point
//                  until it meets the more curved one's, which it cuts;
//                  no such meeting: the step along the normal
//                    ───────┐ step
//                           └─────── (the wire turns about its foot)

#include <algorithm>
#include <cmath>

#include "wirepath/offset_faces_internal.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_offset.h"

using namespace tolerance;

namespace faces {

namespace {

double Distance(const x_Vector& p, const x_Vector& q)
{
    return std::hypot(q.x - p.x, q.y - p.y);
}

bool Tangent(const Face& a, const Face& b)
{
    return std::fabs(Cross(a.inTanEnd, b.inTanStart)) < kTangentSine && Dot(a.inTanEnd, b.inTanStart) > 0.0;
}

// The side the face's offset lies on (0 right, 1 left).
int OffsetSide(const Face& f, int side)
{
    return f.due >= 0.0 ? side : 1 - side;
}

// Whether the corner turns away from the side both offsets lie on: they
// leave a gap round it.
bool ConvexCorner(const Face& a, const Face& b, int side)
{
    const int sa = OffsetSide(a, side);
    if (sa != OffsetSide(b, side))
        return false;
    const double turn = Cross(a.inTanEnd, b.inTanStart);
    if (std::fabs(turn) < kTangentSine)
        return Dot(a.inTanEnd, b.inTanStart) < 0.0;
    return sa == 1 ? turn < 0.0 : turn > 0.0;
}

// At a tangent point the meeting must lie on the more curved face, the
// flatter one's offset carried past the point to it.
bool MeetsOnCurvedFace(const Face& a, const Face& b, const x_Vector& x)
{
    const double ea = a.EndShift(x), sb = b.StartShift(x);
    if (a.curvature > b.curvature + kSameCurvature)
        return ea <= kSamePoint && sb <= kSamePoint;
    if (b.curvature > a.curvature + kSameCurvature)
        return ea >= -kSamePoint && sb >= -kSamePoint;
    return false;
}

// The meeting of the two offsets where they join; false where they have
// none (at a tangent point: none on the more curved face).
bool ChooseMeeting(const Face& a, const Face& b, bool tangent, const x_Vector& near, x_Vector& at)
{
    x_Vector m[2];
    const int n = CarrierMeetings(a, b, m);
    bool found = false;
    for (int k = 0; k < n; ++k) {
        if (tangent && !MeetsOnCurvedFace(a, b, m[k]))
            continue;
        if (!found || Distance(m[k], near) < Distance(at, near)) {
            at = m[k];
            found = true;
        }
    }
    return found;
}

x_TrailData Inserted(const Face& like)
{
    x_TrailData e = like.e;
    e.tag = 100;
    e.joinMark = 0;
    e.role = 0;
    e.attribute = 0;
    return e;
}

} // namespace

void StepBetween(Face& a, const Face& b)
{
    x_TrailData e = Inserted(b);
    e.kind = 1;
    e.start = a.End();
    e.end = b.Start();
    a.bridge = e;
    a.bridged = true;
}

namespace {

double AngleOf(const x_Vector& v)
{
    const double t = std::atan2(v.y, v.x);
    return t < 0.0 ? t + kTwoPi : t;
}

void InsertArc(Face& a, const Face& b, const x_Vector& centre, bool counterClockwise)
{
    x_TrailData e = Inserted(b);
    e.kind = counterClockwise ? 3 : 2;
    e.direction = counterClockwise ? 0 : 1;
    e.centre = centre;
    e.radius = Distance(centre, a.End());
    e.startAngle = AngleOf(a.End() - centre);
    e.endAngle = AngleOf(b.Start() - centre);
    a.bridge = e;
    a.bridged = true;
}

// Moves the end of face f (or its start) back onto the circle about v of
// radius d (its offset point at the corner lies inside the circle, which
// the corner's arc keeps the face's offset out of); false when it misses.
bool EndOnCircle(Face& f, const x_Vector& v, double d, bool end)
{
    Face round;
    round.arc = true;
    round.c = v;
    round.r = d;
    x_Vector m[2];
    const int n = CarrierMeetings(f, round, m);
    int best = -1;
    double bestShift = 0.0;
    for (int k = 0; k < n; ++k) {
        const double shift = end ? -f.EndShift(m[k]) : f.StartShift(m[k]);
        if (shift >= 0.0 && shift < f.Length() && (best < 0 || shift < bestShift)) {
            best = k;
            bestShift = shift;
        }
    }
    if (best < 0)
        return false;
    if (end)
        f.SetEnd(m[best]);
    else
        f.SetStart(m[best]);
    return true;
}

// The face's end (or start) on the circle about v of radius d: its own
// offset end there when its distance is d, else where its carrier meets
// the circle.
bool OnCornerCircle(Face& f, const x_Vector& v, double d, bool end)
{
    if (std::fabs(f.due) < d)
        return EndOnCircle(f, v, d, end);
    if (end)
        f.SetEnd(f.offEnd);
    else
        f.SetStart(f.offStart);
    return true;
}

// A convex corner rounded about its vertex at the farther face's
// distance; the nearer face's offset ends on that arc. False, with
// nothing changed, when the nearer face's offset does not reach it.
bool RoundCorner(Face& a, Face& b, int side)
{
    const x_Vector v = a.inEnd;
    const double d = std::max(std::fabs(a.due), std::fabs(b.due));
    const Face keptA = a, keptB = b;
    if (!OnCornerCircle(a, v, d, true) || !OnCornerCircle(b, v, d, false)) {
        a = keptA;
        b = keptB;
        return false;
    }
    InsertArc(a, b, v, OffsetSide(a, side) == 0);
    return true;
}

// Offsets that do not meet: the step at a tangent point, the arc round a
// convex corner, else a straight line from one to the other (which the
// path check judges).
JoinResult Bridge(Face& a, Face& b, bool adjacent, bool tangent, int side)
{
    if (adjacent && !tangent && ConvexCorner(a, b, side) && RoundCorner(a, b, side))
        return kFacesJoined;
    StepBetween(a, b);
    return adjacent ? kFacesJoined : kFacesBridged;
}

// A meeting farther from the corner than a miter may reach (faces nearly
// in line, or a spike).
bool FarMeeting(const Face& a, const Face& b, const x_Vector& at)
{
    return Distance(at, a.inEnd) > kFarCorner * std::max(std::fabs(a.due), std::fabs(b.due));
}

// Both offsets carried on past a convex corner to the meeting.
bool Miter(const Face& a, const Face& b, const x_Vector& at, int side)
{
    return ConvexCorner(a, b, side) && a.EndShift(at) > 0.0 && b.StartShift(at) < 0.0;
}

// Offsets on one carrier (one line, one circle): the faces between are
// passed over along it.
bool OneCarrier(const Face& a, const Face& b)
{
    if (a.arc != b.arc)
        return false;
    if (a.arc)
        return Distance(a.c, b.c) <= kSamePoint && std::fabs(a.r - b.r) <= kSamePoint && a.turn == b.turn;
    return Dot(a.u, b.u) > 0.0 && std::fabs(Cross(a.u, b.a - a.a)) <= kSamePoint && std::fabs(Cross(a.u, b.u)) < kTangentSine;
}

} // namespace

JoinResult JoinFaces(Face& a, Face& b, bool adjacent, int side)
{
    a.bridged = false;
    if (Distance(a.End(), b.Start()) <= kSamePoint) {
        b.SetStart(a.End());
        return kFacesJoined;
    }
    const bool tangent = adjacent && Tangent(a, b);
    const x_Vector near = adjacent ? a.inEnd : (a.inEnd + b.inStart) / 2.0;
    x_Vector at;
    if (!adjacent && OneCarrier(a, b)) {
        a.SetEnd(b.Start());
        return kFacesJoined;
    }
    if (!ChooseMeeting(a, b, tangent, near, at))
        return Bridge(a, b, adjacent, tangent, side);
    // Faces meeting far off do not cut each other there: a far miter is
    // rounded, else the wire turns about its foot as at a tangent point.
    if (FarMeeting(a, b, at)) {
        if (!adjacent || tangent || !Miter(a, b, at, side) || !RoundCorner(a, b, side))
            StepBetween(a, b);
        return adjacent ? kFacesJoined : kFacesBridged;
    }
    if (a.EndShift(at) < -(a.Length() - kPieceNoLength))
        return kFirstCutAway;
    if (b.StartShift(at) > b.Length() - kPieceNoLength)
        return kSecondCutAway;
    a.SetEnd(at);
    b.SetStart(at);
    return kFacesJoined;
}

} // namespace faces
