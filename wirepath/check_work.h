#pragma once

// What the path check's files share while they check one contour: the
// sampling of pieces, the storage kept per thread, the contour's work and
// the grids made on first use. Only the check's own files include it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "wirepath/check_reference.h"
#include "wirepath/check_runs.h"
#include "wirepath/check_segments.h"
#include "wirepath/path_check.h"
#include "wirepath/tolerances.h"

namespace contour_check {

using tolerance::kSampleStep;
constexpr int kMaxSamples = 256;

// Points taken along a piece: its start and every kSampleStep after it (its
// end is the next piece's start; the last piece of an open chain adds it).
inline int Samples(const CheckPiece& q)
{
    // ceil without the library call
    const double k = std::min(q.Length() / kSampleStep, static_cast<double>(kMaxSamples));
    const int n = static_cast<int>(k);
    return std::max(n < k ? n + 1 : n, 1);
}

inline int LastSample(int n, bool lastOfOpen)
{
    return lastOfOpen ? n : n - 1;
}

PathCheckResult Fault(PathFault f, int element, const x_Vector& where, double measured, double intended);
PathCheckResult Unplaced(PathFault f);

// The box of a reference piece grown by the distance it is due at less the
// rule: a contour piece whose box keeps out of it keeps away from the piece.
struct GrownBox {
    double x0, y0, x1, y1;
};

// Storage kept from one check to the next on each thread (the path
// worker's): a contour of 10,000 elements takes some megabytes, which fresh
// pages made as slow as the check itself.
struct CheckScratch {
    std::vector<CheckPiece> pieces;
    Reference ref;
    GridStorage grids[4];
    Chunks chunks;
    std::vector<int> candidates;
    std::vector<int> nearRef;
    std::vector<GrownBox> grown;
    std::vector<int> order;
    std::vector<std::uint8_t> advancing;
    std::vector<x_Vector> crossings;
    ConvexRuns runs;
};
CheckScratch& Scratch();

// Intermediate values of one contour check.
struct ContourWork {
    explicit ContourWork(const std::vector<CheckPiece>& contour) : pieces(contour) {}
    const x_TrailData* list = nullptr;
    int count = 0;
    int extraFrom = 0;
    bool closed = false;
    const std::vector<CheckPiece>& pieces;  // the contour's elements with geometry
    const x_TrailDataArray* reference = nullptr;
    const SurfaceIntent* intent = nullptr;
    Reference& ref = Scratch().ref;
    const ConvexRuns* runs = nullptr;       // stretches proven whole, with a reference
};

// A grid built on its first use: the contour's and the corners' grids
// serve only the points their neighbours did not.
class LazyGrid {
public:
    LazyGrid(const std::vector<CheckPiece>& pieces, double reach, GridStorage& storage)
        : m_pieces(pieces), m_reach(reach), m_storage(storage)
    {
    }
    PieceGrid* operator->()
    {
        if (!m_grid)
            m_grid.emplace(m_pieces, m_reach, m_storage);
        return &*m_grid;
    }

private:
    const std::vector<CheckPiece>& m_pieces;
    double m_reach;
    GridStorage& m_storage;
    std::optional<PieceGrid> m_grid;
};

// A distance fault beside reference piece j (-1: none near) found near p:
// the offset due there, in its parts, and a variable taper's faces there.
PathCheckResult DueFault(const ContourWork& w, PathFault f, int element, const x_Vector& where, double measured,
                         int j, const x_Vector& p);
// Every sampled point of the contour within its offset of the reference,
// or where a convex corner or faces of two dues allow.
PathCheckResult CheckFar(ContourWork& w, LazyGrid& refGrid, LazyGrid& zoneGrid);
// Each sampled point of the reference, moved by its offset, on the
// contour, unless something lets the offset leave it there.
PathCheckResult CheckCovered(ContourWork& w, LazyGrid& refGrid, LazyGrid& contourGrid, LazyGrid& zoneGrid);

} // namespace contour_check
