#pragma once

// A uniform taper's pairs proven at every height from the check of one of
// its surfaces, without looking at the part near them.
//
// The distance from the part (negative inside it) changes no faster than a
// point moves. The wire at height h lies (1 - h)|U - L| from its upper
// point U and h|U - L| from its lower point L. Where the taper grows the
// part's section towards the top (move g >= 0), U keeps comp + g from the
// part, so the wire keeps comp + g - (1 - h)|U - L|, its due comp + h g
// wherever |U - L| <= g; where it shrinks it (g < 0), L keeps comp and the
// wire comp - h|U - L|, again its due wherever |U - L| <= -g. A surface
// keeps its distance where its check passed (each piece on its reference
// piece's offset, every piece its due less the rule from every other)
// against a reference that is the part as drawn, on the wire's side.

#include <cstdint>
#include <vector>

#include "geometry/x_TrailData.h"
#include "wirepath/path_check.h"

struct DrawnContour;
struct WireRule;

// A surface as its check passed it.
struct CheckedSurface {
    const x_TrailDataArray* list = nullptr;
    const x_TrailDataArray* reference = nullptr;
    double offset = 0.0;                // signed: negative lies on the other side
    int side = 0;                       // 0 right, 1 left of the reference's direction
};

// A surface whose check against `reference` by `intent` passed (`list`
// as checked); none for an upper whose faces are each due apart.
CheckedSurface SurfaceChecked(const x_TrailDataArray& list, const x_TrailDataArray& reference,
                              const SurfaceIntent& intent);

// The wire check of lower and upper by `rule`, with the pairs the two
// surfaces' checks prove taken as proven (while the check's shortcuts are
// on).
PathCheckResult CheckAnchoredWire(const DrawnContour& drawn, const WireRule& rule, const x_TrailDataArray& lower,
                                  const x_TrailDataArray& upper, const CheckedSurface& lowerChecked,
                                  const CheckedSurface& upperChecked);

// Per pair of lower[i] and upper[i]: 1 where proven, the others (lead
// lines among them) left to the wire check. `lowerChecked` and
// `upperChecked`: the two surfaces' checks (the one the taper's sign
// needs is used). Empty where nothing is proven.
std::vector<std::uint8_t> AnchoredPairs(const DrawnContour& drawn, const WireRule& rule,
                                        const x_TrailDataArray& lower, const x_TrailDataArray& upper,
                                        const CheckedSurface& lowerChecked, const CheckedSurface& upperChecked);

// Whether `reference` runs along the drawn contour as one closed curve,
// each element on a drawn piece the same way, every piece covered (within
// `slack`).
bool SameClosedContour(const x_TrailDataArray& reference, const DrawnContour& drawn, double slack);
