#pragma once

// A two-profile path once both contours are built into the lists of one
// path: the threading points aligned, the lists paired element by element,
// and a single pass's over-cut, lead lines and check. Step 10 of the path
// command runs these; they read the machining settings.

#include "geometry/x_Vector.h"
#include "wirepath/path_check.h"

struct TrailParams;
struct TrailPath;

// The origin and the alignment of the moved surface.
struct ProfileAlignment {
    int origin = 0;                     // 0 lower, 1 upper threading point
    x_Vector vector{0.0, 0.0};          // moved surface's shift is minus this
    double sx = 0.0, sy = 0.0;          // shift of the upper lead lines
};

// The threading points aligned: on the origin's (0 lower, 1 upper), or by
// the incline, or each kept where it is (no merge), as the settings say.
ProfileAlignment AlignProfiles(TrailParams& p, int origin);
// The lists paired by the settings' sync, by length share or by sectors
// about each contour's centroid: 1, -7 when the sync fails,
// kProfileCountsDiffer when the lists' counts differ after it.
constexpr int kProfileCountsDiffer = -8;
int PairProfileLists(TrailPath& work, const ProfileAlignment& a);
// A single pass finished: over-cut on both lists, lead lines (an open cut
// ends at `exit`), full circles halved; what the check says of it.
PathCheckResult FinishProfilePass(TrailPath& work, const ProfileAlignment& a, const x_Vector& exit);
