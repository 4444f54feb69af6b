#pragma once

// The path check where faces due at different distances meet (a variable
// taper): from the faces and their dues alone, where each face's offset
// meets the next one's, which offsets lie behind such a meeting (cut
// away), and where a tangent point leaves a step along the normal. The
// rules then hold a surface to it:
//
//   nearer to a face than its due only on a step, or along the offset of
//   the face it meets (carried past that one's end or not): that face
//   cuts this one there;
//   farther only along such an offset, and not along a face's offset
//   past its meeting on the side the other face leaves free (the offset
//   there would leave a lip of the part standing);
//   each face's offset traced between its meetings.

#include <algorithm>

#include "wirepath/check_reference.h"

// The joins are worked out in check_faces_join.cpp, the rules that read
// them in check_faces.cpp.

// The rule's slack as a fraction of piece q.
inline double FractionSlack(const CheckPiece& q)
{
    return tolerance::kRule / std::max(q.length, tolerance::kRule);
}

// Fills the faces' meetings, spans, partners and steps of a reference
// whose dues and corners are set; nothing where all pieces are due alike.
void JoinReferenceFaces(Reference& ref, bool closed);
// Whether p, nearer to piece j (at `at` of it) than j's due, lies on a
// step at one of j's ends or on the offset, as kept, of a piece j meets
// there; or, past j's end where it meets another piece, beyond either
// one's offset carried on (the other face, or j's own, leaves it free).
bool FaceExcused(const Reference& ref, size_t j, const x_Vector& p, NearestAt at);
// Whether the rules of faces of two dues judge a contour too near piece
// j: at a piece meeting such faces, offset towards the part, going on
// along its carrier, or next to one due alike that meets such faces
// (directly or through short pieces).
bool FacesJudge(const Reference& ref, size_t j);
// Whether all of contour piece e lies on a step at one of j's ends or on
// the offset, as kept, of a piece j meets there.
bool PieceExcused(const Reference& ref, size_t j, const CheckPiece& e);
// Whether p lies on piece j's own offset as kept (carried past its ends
// included), or is excused beside it.
bool OnKeptOffsets(const Reference& ref, size_t j, const x_Vector& p);
// Whether p lies beyond the meeting where piece j's offset ends, on the
// side the face it meets there leaves free.
bool BeyondKeptSpan(const Reference& ref, size_t j, const x_Vector& p);
// Whether the offset point of piece j at fraction t is one the surface
// must pass.
bool InKeptSpan(const Reference& ref, size_t j, double t);
