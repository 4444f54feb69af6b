#pragma once

// The steps the junction passes of the offset share between their files.

#include <cstdint>
#include <utility>
#include <vector>

#include "wirepath/offset_work.h"
#include "wirepath/tolerances.h"

namespace junctions {

using tolerance::kJoinRule;

// The corner arcs the join pass found, each with the index of the element
// it goes before (the count of elements appends it).
using CornerArcs = std::vector<std::pair<int, x_TrailData>>;

// Join on copies; written back only on success.
int TryJoin(OffsetWork& wk, int i, int j, x_Vector& p, std::uint8_t flag);
// The first usable element of [from, to] (the last of [downTo, from]); -1
// when none is.
int FirstUsable(const OffsetWork& wk, int from, int to);
int LastUsable(const OffsetWork& wk, int from, int downTo);
// Joins on both elements need the two to come near each other.
bool MayMeet(const OffsetWork& wk, int i, int j);
// Moves an element's start (or end) onto p; an arc by its angle.
void MoveStart(x_TrailData& e, const x_Vector& p);
void MoveEnd(x_TrailData& e, const x_Vector& p);

// Where the carriers of two elements meet nearest to p.
bool CarrierMeeting(const x_TrailData& a, const x_TrailData& b, const x_Vector& p, x_Vector& at);
// A joint on both elements (flag 1), moved to where their carriers meet
// when that is near.
bool JoinSharp(OffsetWork& wk, int a, int b, x_Vector& p);
// Whether the carriers' meeting at lies within the reach of a sharp joint
// of both ends (see JoinSharp).
bool WithinSharpReach(const x_TrailData& a, const x_TrailData& b, const x_Vector& at, const x_Vector& ea,
                      const x_Vector& sb);
// Whether moving a line's end (or start) onto p turns it round.
bool TurnsRound(const x_TrailData& e, const x_Vector& p, bool end);
// Closes the small step between ends that agree within 0.001. Where the
// point would turn a line round, nothing is moved unless forced, and the
// side that would turn is returned (1 the first, 2 the second); else 0.
int CloseSmallStep(OffsetWork& wk, int i, int j, bool force = false);

// Whether the gap from element i's end to element j's start, next to each
// other in the input, goes round the outside of the corner between them.
bool GoesRoundConvexCorner(const OffsetWork& wk, int i, int j);
// Inserts the corner arcs found by the join pass.
void ApplyCornerArcs(OffsetWork& wk, CornerArcs& corners);

// The arc of the loop from p to m, exclusive, whose offset the cut point
// lies inside; -1 if none.
int ArcTheCutEnters(const OffsetWork& wk, int p, int m, const x_Vector& at);
// Spans a loop by the offset of the notch's arc q instead of its cut; the
// elements changed are [first, last]. False, with nothing changed, when
// the arc's offset does not span it.
bool SpanNotchArc(OffsetWork& wk, int q, int& first, int& last);
// An arc that a cut leaves turning over half a turn where its drawn arc
// turns under half.
bool TurnedInsideOut(const OffsetWork& wk, int k);

} // namespace junctions
