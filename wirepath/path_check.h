#pragma once

// The check every path passes before it is stored or reported as built:
// its joints closed, no crossings, both surfaces running the same way
// round, and each compensated contour the true offset of its contour
// within 0.001 mm: no point nearer than the offset (the wire would cut
// into the part), none farther away from the joins of convex corners, and
// every offset point of the contour reached (nothing collapsed or lost).
// Lead lines (role 1), links and moves (role 4) and corner excursions
// (role 7) keep only the joint rule. The check returns a record of what
// failed and where; it never words it.

#include <cstdint>
#include <vector>

#include "geometry/x_TrailData.h"

struct TrailPath;
struct CheckPiece;
struct DrawnContour;

// What one surface was built to be: its contour (a list before
// compensation, moved by `shift`) offset to one side.
struct SurfaceIntent {
    bool set = false;
    int reference = 0;                  // which list before compensation
    int side = 0;                       // 0 right, 1 left of the direction of travel
    double offset = 0.0;                // signed: negative lies on the other side
    // The parts of offset besides the compensation, for the report.
    double allowance = 0.0;             // a pass's allowance
    double taper = 0.0;                 // ± tan(taper) × thickness
    bool perElementTaper = false;       // ± tan(element's angle) × thickness more
    // With perElementTaper: the angle typed for the drawing's entity each
    // element of the reference was made from (the element's own field when
    // empty). The builder's angles may not stand in for them.
    std::vector<double> typedAngles;
    bool negate = false;                // minus instead of plus
    double thickness = 0.0;
    x_Vector shift{0.0, 0.0};
};

enum PathFault : int {
    kCheckOk = 0,
    kCheckEmpty,                        // no contour element at all
    kCheckJointOpen,                    // an element does not start where the one before ends
    kCheckClosingOpen,                  // a closed contour does not return to its start
    kCheckCrossing,                     // two elements that do not follow each other meet
    kCheckOrientation,                  // the upper contour runs the other way round
    kCheckTooNear,                      // nearer to the contour than its offset
    kCheckTooFar,                       // farther from the contour than its offset
    kCheckUncovered,                    // a stretch of the contour has no offset beside it
    kCheckCounts,                       // lower and upper lists of different counts
    kCheckOffsetFailed,                 // the offset left no contour (or no corner could join it)
    kCheckAngle,                        // a taper or incline angle of 90 degrees or more
    kCheckFaceVanishes,                 // a face of the part vanishes before the top
    kCheckTooNarrow,                    // a face across a narrow place leaves no room to cut one
    kCheckLeadCrosses,                  // a lead line runs into the part
    kCheckInsidePart,                   // the wire runs on the part's side of its faces
    kCheckOwnStep,                      // a taper steps between entities of differing own compensations
};

// A distance a surface is due at, as it was made: the compensation handed
// to the builder, the pass's allowance and the taper term (signed; a
// variable taper's is the element's there, 0 when no element is known).
struct DueParts {
    double compensation = 0.0;
    double allowance = 0.0;
    double taper = 0.0;
    bool taperPerElement = false;
};

// A face of a variable taper named in a refusal: its piece of the contour
// and the angle typed for it.
struct FaceNote {
    bool set = false;
    bool arc = false;
    x_Vector from, to;
    double angle = 0.0;
};

// What failed and where: the record the engine returns for a path it
// refuses; the path commands word it for the user.
struct PathCheckResult {
    PathFault fault = kCheckOk;
    int surface = 0;                    // 0 lower, 1 upper
    int pass = 0;                       // 1-based pass of a multi-pass path, else 0
    int element = -1;                   // in the list checked
    bool placed = false;                // where is known
    x_Vector where;
    // A fault of the wire between the surfaces: the height it was found at
    // (mm above the lower surface).
    bool wire = false;
    bool upright = false;               // a plain path's wire: the same at every height
    double height = 0.0;
    double measured = 0.0;              // the distance or gap found; kCheckAngle: the angle
    double intended = 0.0;              // the offset due there
    DueParts due;                       // distance faults and failed offsets: the parts of the offset
    bool drawingCrosses = false;        // kCheckCrossing: the contour before compensation crosses there
    int counts[2] = {0, 0};             // kCheckCounts: elements of the lower and upper lists
    int cutMode = 0;
    bool inclined = false;              // an incline shifts a list: the wire leans at the threading point
    // A variable taper's distance faults: the face whose due was missed
    // and, where it meets one of another angle there or the surface comes
    // from a face across a narrow place (`across`), that face.
    FaceNote faces[2];
    bool across = false;
    bool beside = false;                // kCheckUncovered: not at the face's middle but beside it

    bool Ok() const { return fault == kCheckOk; }
};

// Every joint of the list exact (ends 1e-6 mm apart at most).
PathCheckResult CheckJoints(const x_TrailDataArray& list);
// One compensated contour: list[0 .. count) in travel order; elements from
// `extraFrom` on (an over-cut run over the start) keep to the distance
// rules only. Roles 1, 4 and 7 are left out of the contour.
PathCheckResult CheckContour(const x_TrailData* list, int count, int extraFrom, const x_TrailDataArray& reference,
                             const SurfaceIntent& intent, bool closed);
// The same with the contour's pieces made by the caller (elements of
// contour roles with geometry, `element` their index in list). With
// `sameReference` the reference pieces of the thread's last contour check
// serve again: the caller knows it was the same list, moved the same way.
PathCheckResult CheckContourPieces(const x_TrailData* list, const std::vector<CheckPiece>& pieces, int count,
                                   int extraFrom, const x_TrailDataArray& reference, const SurfaceIntent& intent,
                                   bool closed, bool sameReference);
// Twice the signed area a list encloses (positive counter-clockwise).
double TwiceArea(const x_TrailData* list, int count);
// Whether two closed contours run the same way round.
bool SameOrientation(const x_TrailData* a, int countA, const x_TrailData* b, int countB);
// A single-pass or two-profile path as built: each surface's lists from
// its lead lines to its over-cut, against the intents contour building
// recorded in the path; with the part as drawn, the wire too.
PathCheckResult CheckFinishedPath(const TrailPath& path, const DrawnContour* drawn = nullptr);
// The record of a lower and an upper list of different counts.
PathCheckResult CountsDiffer(const x_TrailDataArray& lower, const x_TrailDataArray& upper);
// A uniform taper's upper as its offset rule sees it: where it goes back
// from a corner to an arc's earlier angle and runs on through the corner
// (a line from P to Q, then an arc from Q through P, or backwards), the
// arc starts at P and the line is left out; the wire check holds that
// loop.
// Before those, where two elements cross and a line or an arc of less than
// a half turn loops from the first's end to the second's start beyond
// their crossing, running against its lower partner (a vanished arc's or
// line's upper, the wire turning through the point where its due closes),
// each ends at the crossing and the loop is the point there. `closed`:
// the last cutting element runs on into the first.
x_TrailDataArray WithoutCornerLoops(const x_TrailDataArray& upper, const x_TrailDataArray& lower, bool closed);
// Whether the upper has such a loop (without it, WithoutCornerLoops gives
// the upper as it is).
bool HasCornerLoops(const x_TrailDataArray& upper, const x_TrailDataArray& lower);
// An element that goes nowhere: a point, or a line or arc whose length is
// within the joint rule (a loop cut left such a stub where the contour
// starts, and the contour seemed to close there).
bool ElementStays(const x_TrailData& e);
// The parts of the distance an intent puts element i of its reference at.
DueParts IntentParts(const SurfaceIntent& intent, const x_TrailDataArray& reference, int element);
// The angle typed for element i of a variable taper's reference.
double TypedAngle(const SurfaceIntent& intent, const x_TrailDataArray& reference, int element);
// Where a list (of contour roles) crosses itself: a kCheckCrossing record
// with the place, or an Ok one.
PathCheckResult CheckCrossing(const x_TrailDataArray& list, bool closed);
// The record of an offset of reference that failed (`crossed`: its result
// crosses itself, and where, or where the reference itself does; else it
// left no contour), with the distance in its parts.
PathCheckResult OffsetFault(bool crossed, const x_TrailDataArray& offset, const x_TrailDataArray& reference,
                            const SurfaceIntent& intent, bool closed);
