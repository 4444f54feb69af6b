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

// Where a line or an arc meets an arc whose part lies inside its circle,
// a uniform taper's corner may move along it on the way up: the lower arc
// starts before the upper one, and no wire between the two offsets keeps
// the arc's due there (the lower arc's points need upper partners on
// their own tangent planes). The upper instead goes back from its corner
// to the lower arc's angle, the lower standing at its corner meanwhile,
// and from there the arcs run together: a loop of the upper surface in
// the corner's zone, beyond the faces at the top.
//
//   lower  line ────────|        arc ==========
//   upper  line ──|\______      arc ==========
//                corner   back to the lower's angle, then on through the corner
//
// Arc-then-line (or arc) corners alike, backwards; a closed contour's
// last element and its first too. `side`: the wire's side of the lists' direction (0
// right, 1 left).
void SameStartArcs(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, bool closed);

// Where a face meets an arc whose part lies inside its circle at a corner
// where their offsets cross (the contour turns towards the wire), a
// uniform taper's lower and upper corners that SameStartArcs leaves at
// other angles about the arc's centre are joined by a chord of the arc's
// cone of due, which cuts into it. Where it cuts farther than the path
// check allows, the wire runs through the cone's tangent planes instead
// (pairing::TangentTransition): both surfaces keep their offsets, one cut
// short where it meets the tangent at the other's corner's angle, and a
// pair between runs one surface's arc from the one corner's angle to the
// other's while the other runs on to its corner. Arc-then-face corners
// alike, backwards. A closed contour's corner at its start alike, its
// pairs between at the list's end or its start, whichever keeps the lower
// starting at its corner (where the lead-in ends). Left as they are: a
// corner of two such arcs, and one whose surfaces would have to run on
// past it.
void CornersThroughTangentPlanes(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, bool closed);

// A uniform taper's arc whose part lies inside its circle and shrinks on
// the way up vanishes where the arc's offset radius reaches none: its upper
// is the point where its neighbours' uppers meet, and the wire from the
// lower arc to that point cuts through the cone the arc's due makes (its
// apex below the top). The wire instead runs through the apex: the upper
// becomes the arc about the same centre whose radius is the height above
// the apex times the taper, each point opposite its lower partner, and the
// neighbours' uppers run on to its ends, past their meeting: a loop of the
// upper surface beyond the faces at the top. A line so closed (a chamfer)
// alike: its upper is its own offset between its neighbours', run
// backwards, the wire on the line's plane through the point where it
// closes.
//
//   lower  line ──────╮ arc            upper  line ──────┼─╮
//                     │                                  ╰─┼── loop
//                     line                                 line
void PivotVanishedFaces(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, bool closed);
