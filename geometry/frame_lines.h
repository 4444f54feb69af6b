#pragma once

#include <cstdint>

#include "geometry/CLine.h"
#include "geometry/GeometryState.h"
#include "geometry/UnitGeometry.h"
#include "geometry/raster.h"

// What CLine::Draw does on the raster (any mode but 0): inline, so that a
// frame's loop over the units draws its lines without the virtual call and
// the tests of the other modes, which cost a large drawing's frame more
// than a line's own set-up.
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
