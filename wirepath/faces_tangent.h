#pragma once

// The wire's way through an arc's tangent planes where a face meets an arc
// whose centre lies in the part at a joint where their offsets cross
// (faces_tangent.cpp): the variable taper's walk and the uniform taper's
// pairing both take it.

#include <vector>

#include "geometry/x_TrailData.h"
#include "platform/core/CompactVector.h"

namespace pairing {

// Lower and upper elements run together, inserted after a joint.
struct Bridge {
    std::vector<x_TrailData> lower, upper;
    void Add(const x_TrailData& l, const x_TrailData& u)
    {
        lower.push_back(l);
        upper.push_back(u);
    }
    // A bridge built on the lists run backwards, turned round and added.
    void AddReversed(const Bridge& b);
};

// Each lower element with its upper, and after each the bridge that
// follows it, into the two lists.
void EmitBridged(const std::vector<x_TrailData>& low, const std::vector<x_TrailData>& up,
                 const std::vector<Bridge>& after, CompactVector<x_TrailData>& outLow,
                 CompactVector<x_TrailData>& outUp);

// Whether the wire runs outside arc e (its centre on the part's side).
bool ArcOutside(const x_TrailData& e, int side);
// Face A (a line or an arc) joined to arc face B where their offsets
// cross (A's lower and upper ends on B's, the arc's centre in the part):
// the wire's way through the cone's tangent planes between the two
// joints' angles (A's end moved, B's start moved, the bridge between).
// False, nothing changed, where the joints lie at one angle or the
// elements do not fit.
// `aOutside`: the wire runs outside A too, and keeps off both cones.
bool TangentTransition(x_TrailData& lowA, x_TrailData& upA, x_TrailData& lowB, x_TrailData& upB, bool aOutside,
                       Bridge& out);

} // namespace pairing
