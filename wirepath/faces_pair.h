#pragma once

// The upper list of a variable taper made from its lower list, element by
// element, so that the wire between lower element i and upper element i
// keeps each face's due at every height:
//
//   each face's upper element is its lower element moved along the face's
//   normal by the face's taper (an arc about the same centre over the
//   same angles, through the centre where its radius would pass zero);
//   faces of one taper join where their moved offsets meet, as the lower
//   ones do;
//   faces of two tapers at a corner join where their offsets meet when
//   the part's faces meet near the corner there;
//   elsewhere (a tangent point, faces nearly in line) the part has a cliff
//   between the two faces' ends: the upper goes round the cliff's top at
//   the wire's distance and down its side, the lower moving along the
//   lower face meanwhile, so the wire stays off the cliff at every height
//   (at a corner the cliff runs straight from one moved end to the other,
//   off the bisector);
//   where a face between two of other tapers is cut off at the top by
//   them, the cliff between those two is gone round so, the lower walking
//   over the vanishing face.
//
//      upper  ────╮            face a, its top standing out
//                 │ cliff      the upper round the cliff's top and down
//                 ╰─────────   face b
//      lower  ───────────────  (a smooth joint: no cliff at the bottom)

#include <cstdint>
#include <vector>

#include "geometry/x_TrailData.h"

// `lower`: the offset (OffsetTrail) of `base` by `offset` to `side`, its
// inserted elements tagged 100; `moves`: each base element's taper at
// the top (towards the wire). Fills `upper` with as many elements as
// `lower`, inserting partners into both where the wire turns round a
// cliff. A code of OffsetTrail's: kOffsetFailed when the lists do not
// pair.
// A closed contour's lists start before the pairs that turn round its
// last joint where a lead-in from `thread` (none where not valid) would
// come to the upper's start from the part's side of that turn, and comes
// to the turn's start from the wire's.
int BuildFacesPair(x_TrailDataArray& lower, const x_TrailDataArray& base, x_TrailDataArray& upper,
                   std::uint8_t closed, int side, double offset, std::vector<double> moves,
                   const x_Vector& thread);
// Each element's move for a variable taper: tan(its angle) x thickness,
// negated where `negate`.
std::vector<double> VariableMoves(const x_TrailDataArray& base, double offset, int negate, double thickness);
// Whether every element moves alike (a variable taper with one angle on
// every face, built and judged as a taper).
bool OneMove(const std::vector<double>& moves);
