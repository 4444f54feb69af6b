#pragma once

// Where the copies of a rectangular or polar array go: the offset of each
// copy from its source and, on the polar page, its turn.

#include <vector>

#include "app/settings_blocks.h"
#include "geometry/x_Vector.h"
#include "platform/core/CString.h"

// More copies than this in one generation are refused: places times the
// selected entities, and so places alone (the counts come from typed text).
constexpr long long kMaxArrayCopies = 100000;
// The refusal of too many places; the panel tells it with the numbers
// (ArrayTooManyLine).
extern const char16_t* const kArrayTooMany;

struct ArrayPlace {
    x_Vector offset;
    double turn = 0.0;              // radians, polar page only
};

// The places that page 0 (rectangular) or 1 (polar) of s asks for.
long long ArrayPlaceCount(const ArraySettings& s, int page);
// The refusal of places x sources copies, which names the limit:
//   "#阵列数量过多：共120000个，最多100000个"
//   "#阵列数量过多：3个实体×40000个=120000个，最多100000个"
CString ArrayTooManyLine(long long places, int sources);

// The places in order, or the refusal line to print (null on success).
const char16_t* RectangularArrayPlaces(const ArraySettings& s, std::vector<ArrayPlace>& out);
const char16_t* PolarArrayPlaces(const ArraySettings& s, std::vector<ArrayPlace>& out);
