#pragma once

// Which paths lie inside which. A path whose contour lies inside the
// closed contour of another path is cut before it: cut the other way, the
// part drops out of the plate and the wire then cuts in air.

#include <vector>

class CUnit;

// For each path, the indices of the other paths whose closed contour holds
// its contour (first pass of the lower list; lead lines and moves left
// out). A contour that crosses or touches another is not held by it. A
// holder has the larger area, so holding never goes both ways; the two
// paths of a pair (one non-zero group) never hold one another.
std::vector<std::vector<int>> PathHolders(const std::vector<CUnit*>& paths);
