#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/GeometryState.h"

// Points the raster globals at a width x height RGB565 raster of rows 2 x
// width bytes, seen at scale pixels a millimetre with world (0, 0) at
// (originX, originY); returns the raster's bytes, cleared.
inline std::vector<std::uint8_t> AimRgb565Raster(int width, int height, double scale, int originX, int originY)
{
    g_RasterWidth = width;
    g_RasterHeight = height;
    g_RasterStride = 2 * width;
    g_ViewScale = scale;
    g_ViewOriginX = originX;
    g_ViewOriginY = originY;
    return std::vector<std::uint8_t>(static_cast<std::size_t>(g_RasterStride) * static_cast<std::size_t>(height), 0);
}
