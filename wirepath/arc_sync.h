#pragma once

// The machine runs lower element i and upper element i together; two arcs
// about one centre run alike only over the same angles: where their
// angles differ the straight wire between them is a chord, nearer the
// centre than either arc. Each such pair is cut into the angles both
// span, run together, and before and after them a fan: the part of one
// arc that the other does not span, run while the other stands at its
// end.
//
//   lower  ────────|===========|
//   upper  ──|-----|===========|----|
//            fan    together    fan

#include "geometry/x_TrailData.h"

// Whether lower arc a and upper arc b turn alike about one centre: the
// pairs the split below runs over the same angles.
bool Concentric(const x_TrailData& a, const x_TrailData& b);

// Lists of equal counts, changed in place (both get the same inserts).
void SplitTwistedArcs(x_TrailDataArray& lower, x_TrailDataArray& upper);
