/*
 * Draws each of the count prepared walks in turn, all in one word.
 */
#include "geometry/raster.h"

void DrawSolidWalks(const SolidWalk* walks, std::size_t count, std::uint16_t word)
{
    for (std::size_t i = 0; i < count; ++i)
        SolidClosedForm(walks[i].at, walks[i].majStep, walks[i].minStep, walks[i].n, walks[i].m, word);
}
