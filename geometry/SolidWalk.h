#pragma once

#include <cstddef>
#include <cstdint>

// The closed form's walk of a solid segment on the raster: its first
// pixel, the steps along both axes (in bytes) and their counts.
struct SolidWalk {
    std::uint8_t* at;
    std::ptrdiff_t majStep, minStep;
    std::int64_t n, m;                  // steps, minor length
};
