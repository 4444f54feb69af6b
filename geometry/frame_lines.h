#pragma once

#include <cstdint>

#include "geometry/CLine.h"
#include "geometry/GeometryState.h"
#include "geometry/UnitGeometry.h"
#include "geometry/raster.h"

// What CLine::Draw does on the raster (any mode but 0): inline, so that a
// frame's loop over the units draws its lines without a virtual call and
// the tests of the other modes; a large drawing's frame draws a hundred
// thousand of them.
[[gnu::always_inline]] inline void DrawLineOnRaster(CLine& line, std::uint8_t* raster)
{
    g_DashPhase = 0;
    const UnitDrawStyle style = line.ChooseDrawStyle(DrawRule::line);
    g_RasterDrawColor = style.colour;
    g_RasterDrawStyle = style.rasterPattern;
    DrawWorldLineCurrentStyle(raster, line.geometry.line.p1, line.geometry.line.p2);
    if (g_cmdStep != 4)
        AssignIfChanged(line.workGeometry.line, line.geometry.line);
}
