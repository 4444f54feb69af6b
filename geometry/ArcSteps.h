#pragma once

#include <cstddef>
#include <cstdint>

// A solid curve's points on the raster, worked out before its loop runs
// (raster_curves.cpp): four steps a group, the four first points from the
// centre, and the turn that takes each point four steps on.
struct ArcSteps {
    int groups;
    double c4, s4;     // the turn of four steps, y downwards
    double x[4], y[4]; // the first four points from the centre
    double left, top;  // the centre + 0.5: truncation then rounds half up
};

// Solid curves wholly on the raster that a frame's batch holds, field by
// field, so that their steps are worked out four curves at once: centre
// and radius in pixels (rows downwards), the start's cosine and sine, the
// sweep, and where each draws.
struct HeldCurves {
    static constexpr std::size_t kCount = 32;
    double cx[kCount], cy[kCount], r[kCount], cos[kCount], sin[kCount], sweep[kCount];
    std::uint16_t* pixels[kCount];
    std::ptrdiff_t strideWords[kCount];
};
