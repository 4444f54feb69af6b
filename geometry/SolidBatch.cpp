#include "geometry/SolidBatch.h"

#include "geometry/GeometryState.h"
#include "geometry/raster.h"
#include "geometry/raster_curves.h"

SolidBatch::SolidBatch()
{
    g_RasterBatch = this;
}

SolidBatch::~SolidBatch()
{
    Draw();
    g_RasterBatch = nullptr;
}

// Walks bucket by bucket: within one, every walk's loop turns as often as
// the one before (but in the last). Then the curves.
void SolidBatch::DrawHeld()
{
    for (std::size_t b = 0; b < kBuckets; ++b)
        DrawBucket(b);
    DrawCurves();
}

void SolidBatch::DrawBucket(std::size_t bucket)
{
    DrawSolidWalks(m_walks[bucket], m_walkCount[bucket], m_word);
    m_held -= m_walkCount[bucket];
    m_walkCount[bucket] = 0;
}

void SolidBatch::DrawCurves()
{
    DrawHeldCurves(m_curves, m_curveCount, m_word);
    m_held -= m_curveCount;
    m_curveCount = 0;
}
