#include "geometry/SolidLineBatch.h"

#include "geometry/GeometryState.h"
#include "geometry/raster.h"

SolidLineBatch::SolidLineBatch()
{
    g_RasterLineBatch = this;
}

SolidLineBatch::~SolidLineBatch()
{
    Draw();
    g_RasterLineBatch = nullptr;
}

// Bucket by bucket: within one, every walk's loop turns as often as the one
// before (but in the last).
void SolidLineBatch::DrawHeld()
{
    for (std::size_t b = 0; b < kBuckets; ++b) {
        for (std::size_t i = 0; i < m_count[b]; ++i) {
            const Entry& e = m_entries[b][i];
            DrawSolidWalk({e.at, e.majStep, e.minStep, e.n, e.m}, m_word);
        }
        m_count[b] = 0;
    }
    m_held = 0;
}
