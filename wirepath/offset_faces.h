#pragma once

// The upper contour of a variable taper: every face of the cut offset at
// its own distance (the offset ± tan(its angle) × thickness), each joined
// to the next where their offsets meet.
//
//   faces meeting at a corner: the two offset carriers' meeting; a face
//   whose offset lies behind its neighbours' meeting is cut away (left
//   as a point, partner of its lower element);
//   faces meeting at a tangent point: where the flatter face's offset,
//   carried on past the point, meets the more curved face's offset, else
//   a straight step along the normal there (the wire turns about its foot).

#include <cstdint>

#include "geometry/x_TrailData.h"

// The upper contour of a variable taper, as OffsetTrail makes the offset:
// the output is emptied first and left empty on failure; every element of
// `in` has its partner in `out` (a point where its offset was cut away),
// and inserted steps and corner arcs carry tag 100. Lists of one distance
// go to OffsetTrail.
int OffsetFaces(int negate, const x_TrailDataArray& in, x_TrailDataArray& out, std::uint8_t closed, int side,
                double offset, double thickness);
