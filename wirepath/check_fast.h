#pragma once

// The path check's rules proven in one walk along a surface and its
// reference, for the usual contour: every compensated piece on the offset
// of its own reference piece, in order, all at one distance. Stretches
// that turn one way (check_runs.h) prove the distance and crossing rules
// for their pieces; pairs across stretches are tested as the full check
// tests them. Where anything cannot be proven here the walk gives up and
// the full check decides, so a path is never passed here that the full
// check would refuse.

#include "geometry/x_TrailData.h"

struct SurfaceIntent;

// True when the contour of list [first, last] (a surface, its lead lines
// outside) passes every rule of the check against its intent; twice its
// signed area is then in `area`. False: not proven, for the full check.
bool ProveSurface(const x_TrailDataArray& list, int first, int last, const x_TrailDataArray& reference,
                  const SurfaceIntent& intent, bool closed, double& area);

// Tests compare the full check with and without the shortcuts.
void UsePathCheckShortcuts(bool on);
bool PathCheckShortcuts();
