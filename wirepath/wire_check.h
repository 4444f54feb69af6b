#pragma once

// The check of the wire a path makes the machine run: lower element i and
// upper element i together, each from its start to its end, the straight
// wire between them cutting the part. At heights 0, 1/4, 1/2, 3/4 and 1
// of the thickness (1/16 apart where a wire comes near its due) every
// point of the wire keeps the wire's distance from the part's section
// there (wire_section.h) on the wire's side; every face's middle is cut at
// its due, unless the face's own curve or the faces it meets keep the wire
// out (an inner corner, a fillet smaller than the wire); a face that
// vanishes before the top, or that a face across a narrow place leaves no
// room to cut, refuses the path; lead lines keep clear of the part.
// Beside an open contour the part lies on each piece's far side from the
// wire; past a free end it has no side (a lead that passes round one
// keeps none from before it), and a lead line is judged only as deep as
// the wire's due and a millimetre more.
//
// It reads the part from the drawing (DrawnContour) and the path's lists,
// nothing the builder recorded besides them.

#include <cstdint>
#include <vector>

#include "geometry/x_TrailData.h"
#include "wirepath/path_check.h"

struct DrawnContour;

// How the faces move towards the top and how far the wire keeps from them.
struct WireRule {
    double compensation = 0.0;          // a pass's allowance included
    double thickness = 0.0;
    // Each face moves at the top towards the wire by tan(the angle typed
    // for it) x thickness, negated where `negate` (cut outside).
    bool negate = false;
    // Pairs whose section moves straight are proven for every height at
    // once (wire_straight.h); false judges every pair height by height.
    bool straight = true;
    // Only the lead lines are judged (a plain path, whose surface's check
    // judges its contour).
    bool leadsOnly = false;
    // A uniform taper (wire_uniform.cpp): every face moves by `move` at
    // the top, towards the wire, whatever angle the drawing gives it.
    bool uniform = false;
    double move = 0.0;
    double angle = 0.0;                 // the uniform taper's, as refusals name it
};

// `anchored`: per element, 1 where the pair is proven already
// (wire_anchor.h).
PathCheckResult CheckWire(const DrawnContour& drawn, const WireRule& rule, const x_TrailDataArray& lower,
                          const x_TrailDataArray& upper, const std::vector<std::uint8_t>* anchored = nullptr);

// Between the bottom and the top a uniform taper's wire may come so much
// nearer the part than its due, besides the rule (wire_uniform.cpp).
constexpr double kUniformStray = 0.004;

// A taper over entities of differing own compensations: each entity's
// copy, moved by its extra, must meet the next where their extras differ
// (their carriers within kOwnMeetingReach times the copies' gap). At a
// tangent point, or a gentle corner whose carriers meet far off, the
// copies stand apart and the path steps across; no straight wire keeps
// both faces' distances over such a step at every height: kCheckOwnStep.
// `uniformAngle`: a uniform taper's, which the refusal names its faces by.
PathCheckResult CheckOwnSteps(const DrawnContour& drawn, const double* uniformAngle);

// How far a face typed `degrees` moves at the top towards the wire.
double FaceMove(double degrees, double thickness, bool negate);

// The lead lines alone, by the rule whose compensation is signed (negative
// lies on the other side). A plain path passes one list as both: its wire
// stands upright, and the result names no height.
PathCheckResult CheckLeadLines(const DrawnContour& drawn, WireRule rule, const x_TrailDataArray& lower,
                               const x_TrailDataArray& upper);

// A list moved back by its shift. An inclined top leans the part and the
// wire alike: the lists with their shifts taken off are the same job
// standing upright, and are judged so.
void TakeShiftOff(x_TrailDataArray& list, const x_Vector& shift);

// Where a fault found with the lists' shifts taken off lies on the
// leaning job: on a surface, moved by its shift; on the wire at its
// height, by the shifts' share there.
x_Vector LeaningPlace(const PathCheckResult& r, const x_Vector& lowerShift, const x_Vector& upperShift,
                      double thickness);

// An inclined top's lead lines, the lists' shifts taken off: the part
// stands upright (whatever angles the drawing gives its faces), the wire
// leans where the top moves to its shift and back at the threading point.
PathCheckResult CheckInclinedLeads(const DrawnContour& drawn, double compensation, double thickness,
                                   const x_TrailDataArray& lower, const x_TrailDataArray& upper);
