#pragma once

#include <cstdint>

#include "platform/core/simd_variant.h"

// Widens RGB565 to 0xFFRRGGBB by repeating each channel's high bits, as
// FromDevice and Qt's converter do: count pixels of a row, by the given
// variant's loop (one the processor runs). Every variant writes the same
// words.
void Rgb565RowToXrgb32(SimdVariant loop, const std::uint16_t* from, std::uint32_t* to, int count);
// The same by the process's variant.
void Rgb565RowToXrgb32(const std::uint16_t* from, std::uint32_t* to, int count);
