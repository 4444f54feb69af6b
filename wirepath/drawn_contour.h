#pragma once

// The part as drawn, for the wire check: the entities of a picked chain,
// read from the drawing itself (never from the builder's lists), as
// pieces in the direction the path runs, each with the angle typed for
// its entity and the entity's own extra compensation. A line or an arc is
// one piece; an ellipse or a spline is a fine polyline whose pieces share
// one face.

#include <vector>

#include "geometry/x_TrailData.h"
#include "platform/core/CArray.h"

class CUnitDocument;
struct create_trail_pt_t;
struct ChainRequest;
struct PathSettings;

struct DrawnPiece {
    x_TrailData e;                      // a line or an arc along the direction of travel
    int face = 0;                       // its entity's place in the chain
    double angle = 0.0;                 // degrees typed for the entity
    double extra = 0.0;                 // the entity's extra compensation
    double slack = 0.0;                 // how far the builder's fit of a curve may stray from it
};

struct DrawnContour {
    std::vector<DrawnPiece> pieces;
    int faces = 0;
    bool closed = false;
    int wireSide = 0;                   // 0 right, 1 left of the direction of travel
    // Entities' own compensations move their copies, which meet at the
    // corners (a wear correction's steps and a batch's stay as they are).
    bool joinCopies = false;

    bool Empty() const { return pieces.empty(); }
    // Whether every face has the same angle.
    bool OneAngle() const;
};

// The chain's entities as the wire check reads them; `wireSide` from the
// request's side key, closed as the path is (the chain returns to its
// lead-in point).
DrawnContour ReadDrawnContour(const CUnitDocument& doc, const CArray<create_trail_pt_t>& chain,
                              const PathSettings& settings, const ChainRequest& request);
