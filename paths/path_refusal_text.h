#pragma once

// The words of a path refusal: the engine returns what failed and where (a
// PathCheckResult); these texts tell the user, with the distance in the
// parts they set and what would let the path be built. Interactive, batch,
// two-profile and multi-pass runs all word their refusals here.

#include "platform/core/CString.h"

struct PathCheckResult;
struct x_Vector;

// What the caller added to the compensation it handed to the builder: the
// straight path of a batch pair carries the taper term of its partner and
// the figure's added offset (加偏移).
struct CompensationMade {
    double taper = 0.0;
    double added = 0.0;
};

// The two hints under a refusal, without the "*" in front: what failed
// and where ("轨迹检查：..."), and what would let the path be built
// ("请...").
struct RefusalWords {
    CString what;
    CString remedy;
};
RefusalWords WordRefusal(const PathCheckResult& r, const CompensationMade& made = {});
// Both in one line, joined by "；".
CString PathCheckHint(const PathCheckResult& r, const CompensationMade& made = {});
// The distance as its parts: "补偿0.12+锥度0.6984mm".
CString DistanceInParts(const PathCheckResult& r, const CompensationMade& made = {});
// The forms of the path messages, one for each kind of number: a length
// measured in the drawing or the path, "0.0050mm" (a value the user set
// is shown as set, "补偿0.1"); a point, "(12.500,-3.000)"; an angle,
// "1.000°" as the angle labels read.
CString MeasuredLength(double v);
CString PointText(const x_Vector& p);
// The output line of a failed multi-pass finishing.
CString PassFailureText(int code);
