#pragma once

// Uniform grids over the boxes of the drawing's units, so that the batch
// run finds the units at a point (lead-line ends, chain ends) without a
// walk of the whole drawing per question. Built once per run over the
// units that exist when the run starts; units appended later (split
// pieces, paths) are not in it and callers look at them directly.

#include <cstdint>
#include <vector>

#include "geometry/CUnitDocument.h"
#include "geometry/x_Vector.h"

class UnitGridIndex {
public:
    // Boxes of units [0, count) of list; deleted units are left out.
    void Build(const CUnitArray& list, int count);
    // Drawing-list indices, ascending, of the indexed units near p: every
    // one whose box (grown by the point tolerance) holds p among them.
    void Near(const x_Vector& p, std::vector<int>& out) const;
    int Count() const { return m_count; }
    // Units appended from here on are looked at one by one; the ones
    // between Count() and it (paths the run made, pieces of figures done)
    // never continue a chain.
    int Tail() const { return m_tail; }
    void SetTail(int first) { m_tail = first > m_count ? first : m_count; }

    // The index's parts, public for the helpers that build it.
    struct Box;
    // One uniform grid: per cell the units whose grown box meets it.
    struct Grid {
        double cell = 1.0;
        x_Vector min;
        int nx = 0, ny = 0;
        std::vector<int> cellStart;     // per cell, its first entry in entries; one more at the end
        std::vector<int> entries;       // unit indices, ascending within a cell
        int CellOf(double v, double origin, int cells) const;
        // Cells of a box; false when it would spread over too many of them.
        bool Cells(const x_Vector& min, const x_Vector& max, int& x0, int& x1, int& y0, int& y1) const;
        // The entries of the cell that holds p (none outside the grid).
        void Range(const x_Vector& p, int& begin, int& end) const;
    };

private:
    int m_count = 0;
    int m_tail = 0;
    // About one cell per unit, and cells sixteen times as wide for the
    // boxes that spread over too many of those; a unit is in one of them.
    Grid m_fine, m_coarse;
    // Units whose box spreads over too many cells of both, and units of no
    // known box (an infinite one); ascending.
    std::vector<int> m_everywhere;
    // The grown boxes of the units whose point tests stay within them, by
    // unit index (infinite for the others): a unit is asked only when its
    // box holds the point. Only those units go to the coarse grid.
    std::vector<x_Vector> m_boxMin, m_boxMax;
};
