#pragma once

// The export order of wire paths: number labels at their starts and the
// travel lines between them, temporary entities that are never saved.

#include <vector>

#include "geometry/x_Vector.h"
#include "platform/core/CString.h"

class CUnit;

// A temporary "%d" label at point (12-pixel number label, green).
CUnit* MakeOrderLabel(const x_Vector& at, int number);
// A temporary dotted travel line (role 3).
CUnit* MakeTravelLine(const x_Vector& from, const x_Vector& to);
// Orders the selected paths from first (drawing-list index) by nearness,
// each path inside another's closed contour before it, refills
// g_SelectedTrailIds and numbers them with travel lines.
void NumberPathsForExport(CUnit* first, int index);
// The cutting order of a batch run: the selected paths from first (its
// drawing-list index), each next one the nearest, each path inside
// another's closed contour before it, numbered on the drawing.
void OrderAndNumberPaths(CUnit* first, int index);
// The selected paths into g_SelectedTrailIds in the order of the numbers
// last drawn on them (those never numbered after them, in drawing-list
// order), each path inside another's closed contour before it, a pair's
// paths together; numbered on the drawing with travel lines.
void OrderSelectedPathsForExport();
// The export order becomes the order the numbers show (g_NumberedTrailIds).
void RememberPathNumbers();
// Whether the numbers of an order stand on the drawing.
bool PathNumbersShown();
// Numbers the live paths of g_NumberedTrailIds again, as the export of them
// would order them (after an undo or redo took paths away or back); the
// ids of paths gone stay in their places, so a redo numbers them as before.
void NumberRememberedPaths();
// A path freed for good leaves that order.
void ForgetNumberedPath(const CUnit& path);
// One "*" line for each path of g_SelectedTrailIds that comes after a path
// around it (the export keeps the order it was given).
std::vector<CString> ExportOrderWarnings();
