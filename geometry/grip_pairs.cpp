#include "geometry/grip_pairs.h"

#include <unordered_set>

#include "geometry/GeometryState.h"

namespace {

std::uint64_t KeyOf(std::int32_t x, std::int32_t y)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(y);
}

// The pixels of g_GripPairList, for the look-up: a search of the list per
// grip made a frame with a whole large drawing selected quadratic (127,000
// units, minutes a frame). Rebuilt whenever the list was changed elsewhere
// (cleared for a new frame).
std::unordered_set<std::uint64_t> g_gripPixels;

} // namespace

bool AddUniquePair(std::int32_t x, std::int32_t y)
{
    if (g_gripPixels.size() != static_cast<std::size_t>(g_GripPairList.GetSize())) {
        g_gripPixels.clear();
        for (int i = 0; i < g_GripPairList.GetSize(); ++i)
            g_gripPixels.insert(KeyOf(g_GripPairList[i].x, g_GripPairList[i].y));
    }
    if (!g_gripPixels.insert(KeyOf(x, y)).second)
        return true;
    g_GripPairList.Add(POINT{x, y});
    return false;
}
