#pragma once

// The tolerances of the wire-path engine, each named once with its reason.
// Lengths in mm, angles in radians. The names live in their own namespace
// so that a file outside the engine may keep a name of its own.

namespace tolerance {

// ---- the rules ----
constexpr double kJoinRule = 0.001;         // ends this close are one point, a drawn joint or an offset's
constexpr double kRule = 0.001;             // how far a checked contour may stray from its offset
constexpr double kSameVertex = 0.01;        // checked reference ends this close form a corner
constexpr double kBrokenChain = 0.005;      // ends of an offset chain farther apart are a break in it
// A convex corner's miter reaches this many offsets from its vertex at
// most; a sharper corner's offset is the arc about the vertex, and the
// check allows a miter no farther (a ratio, not a length).
constexpr double kFarCorner = 10.0;
// Copies of entities moved apart by their own compensations join where
// their carriers meet within this many times the gap of their ends (the
// builder joins them there, the check's section meets them alike).
constexpr double kOwnMeetingReach = 10.0;

// ---- points and lengths, computed ----
constexpr double kJointExact = 1e-6;        // checked ends this close are one point
constexpr double kTouch = 1e-7;             // contour pieces this close touch
constexpr double kShadowSlack = 1e-7;       // distances computed two ways differ by this much rounding
constexpr double kOnCarrier = 1e-7;         // a piece this near its offset carrier lies on it (rounding is ~1e-10)
constexpr double kSamePoint = 1e-9;         // points (or positions along a carrier) computed two ways are one
constexpr double kPieceNoLength = 1e-9;     // a piece this short carries no geometry
constexpr double kNoRadius = 1e-10;         // an arc of a smaller radius, drawn or offset, is degenerate
constexpr double kNoLength = 1e-12;         // a vector this short has no direction
constexpr double kSameDistance = 1e-12;     // offset distances this close are one
constexpr double kMaxRadius = 1e10;         // an arc of a larger radius is a line
constexpr double kCutOff = 1e-4;            // a piece this much nearer than its offset is cut off
constexpr double kSameDrawnPoint = 1e-6;    // drawn ends, centres and radii this close are one
constexpr double kSameDrawnValue = 1e-4;    // drawn radii, angles and parameters this close are one entity's
constexpr double kMinCell = 1e-6;           // a grid's cells are never narrower
constexpr double kBoxPad = 1e-6;            // a computed reach grown by this against rounding

// ---- angles and directions ----
constexpr double kAngleSlack = 1e-10;       // angles this close are one; a smaller sweep is none
constexpr double kArcEndSlack = 1e-9;       // a point this near an arc's end angle is at its end
constexpr double kSpanSlack = 1e-12;        // a point at an arc's end is on it; a fraction past a line's end
constexpr double kFullTurnSlack = 1e-8;     // an arc's sweep this near none or a full turn is taken as such
constexpr double kKeptDirection = 0.01;     // an offset piece turned less than this keeps its direction
constexpr double kTangentSine = 1e-9;       // the sine of a turn taken as none (a tangent point)
constexpr double kTangentJoint = 1e-6;      // the sine of a drawn joint's turn taken as a tangent point
constexpr double kStraightSine = 1e-12;     // the sine of a joint's turn taken as none within a stretch
constexpr double kSameDirection = 1e-9;     // between the end directions of an arc and its reference arc
constexpr double kNoCosine = 1e-6;          // a half turn's cosine floor: miters stay finite
constexpr double kSameCurvature = 1e-12;    // 1/mm: equally curved faces at a tangent point

// ---- rounding ----
constexpr double kRelativeRounding = 1e-12; // the rounding of a product or quotient, relative to it
constexpr double kLastBits = 1e-15;         // a few last bits of a value, relative to its size
constexpr double kUnitRounding = 2.3e-16;   // a double's last bit, relative to its size

// ---- the offset's own rules ----
constexpr double kShortRunGap = 0.05;       // a short run whose ends lie nearer collapses...
constexpr double kShortRunChords = 0.2;     // ...when its chords add up to less
constexpr double kNearEnd = 0.01;           // a run's end pieces searched this much past four offsets
constexpr double kSharpReach = 0.002;       // a sharp joint's carriers' meeting searched this far at least
                                            // (ends agreeing in x and y lie up to 0.0014 apart)
constexpr int kBridgeReach = 64;            // elements a bridge over a vanished stretch may pass over
constexpr int kVanishedRunReach = 16;       // elements a join past a vanished tooth may pass over
// Faces a cut may pass over: a face whose offset meets none of the next
// this many is not cut. The offset and the check agree on it.
constexpr int kCutLookAhead = 8;

// ---- the check's samples ----
// Between a checked piece's samples its distance from the reference is
// also taken where it can peak, so the step sets the check's cost, not
// what it may miss.
constexpr double kSampleStep = 0.25;

// ---- the check's stretches of reference ----
constexpr double kTightJoint = 1e-9;        // joints of a stretch (the engine's meet to rounding)
constexpr double kGapBudget = 1e-5;         // the joint gaps of one stretch together
constexpr double kStretchPiece = 1e-5;      // a shorter piece ends a stretch
// The sines of the joints taken as no turn, summed, times the stretch's
// length: how far such joints, were they turns the other way, could bend
// the stretch from convex (a thousandth of the rule).
constexpr double kNoTurnDrift = 1e-6;

// ---- drawings to contours ----
constexpr double kWearStep = 0.001;         // one wire-wear correction
constexpr double kMinWearStep = 1e-4;       // a wear table of a smaller step is refused
constexpr double kMinSize = 1e-4;           // a drawn entity smaller than this is dropped
constexpr double kEllipseFit = 0.001;       // arcs fitted to an ellipse stray from it by less
constexpr double kSplineFit = 1e-4;         // arcs fitted to a spline stray from it by less
constexpr double kSplineStepInvolute = 0.001;   // an involute spline sampled this finely
constexpr double kSplineStepCurve = 0.01;   // any other spline sampled this finely
constexpr double kSplineThinning = 0.001;   // sampled points this near the chord are dropped
constexpr double kMinFittedRadius = 1e-4;   // a fitted arc of a smaller radius is none
constexpr double kMaxArcGap = 0.1;          // a fitted arc's length exceeds its chord by less
constexpr double kSameShare = 1e-4;         // two profiles' element ends this close in share are one

} // namespace tolerance
