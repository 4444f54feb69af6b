#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/ArcSteps.h"
#include "geometry/GeometryState.h"
#include "geometry/SolidWalk.h"

// Solid lines and curves of one colour held back during a frame and drawn
// together. Line walks of equal step counts are drawn one after another:
// the pixel loop then ends where it ended for the walk before, where a walk
// per line sent the processor down the wrong path at the end of nearly
// every one. Curves are held as they come and their first points worked
// out four at a time when the batch draws; their loops then run two curves
// at once, so that neither waits for its own last turn. The order of
// pixels of one colour changes nothing on the raster. While a batch is
// open (g_RasterBatch), a frame's lines, arcs and circles go into it
// (DrawWorldLineCurrentStyle, DrawArcRGB565), and whatever else is about to
// draw on the raster draws what it holds first: the raster's other ways of
// drawing (DrawHeldBatch), those units before they draw through the device
// context, and the view's frame before any other unit and before grips.
class SolidBatch {
public:
    // Opens the batch for the raster's drawing; one at a time.
    SolidBatch();
    // Draws what it holds and closes.
    ~SolidBatch();
    SolidBatch(const SolidBatch&) = delete;
    SolidBatch& operator=(const SolidBatch&) = delete;

    // Holds the walk (0 < n < kClosedFormSteps, see raster.h) in word;
    // what the batch holds in another word is drawn first.
    void Hold(const SolidWalk& walk, std::uint16_t word)
    {
        TakeWord(word);
        const std::size_t bucket = BucketOf(walk.n);
        // Field by field: a copy of the whole went through the stack, and
        // its wide loads of the narrower stores there waited for them.
        SolidWalk& held = m_walks[bucket][m_walkCount[bucket]];
        held.at = walk.at;
        held.majStep = walk.majStep;
        held.minStep = walk.minStep;
        held.n = walk.n;
        held.m = walk.m;
        ++m_held;
        if (++m_walkCount[bucket] == kWalksPerBucket)
            DrawBucket(bucket);
    }
    // Holds a solid curve wholly on the raster (HeldCurves, raster_curves.h)
    // in word on pixels of strideWords a row.
    void HoldCurve(double cx, double cy, double r, double startCos, double startSin, double sweep,
                   std::uint16_t* pixels, std::ptrdiff_t strideWords, std::uint16_t word)
    {
        TakeWord(word);
        const std::size_t i = m_curveCount;
        m_curves.cx[i] = cx;
        m_curves.cy[i] = cy;
        m_curves.r[i] = r;
        m_curves.cos[i] = startCos;
        m_curves.sin[i] = startSin;
        m_curves.sweep[i] = sweep;
        m_curves.pixels[i] = pixels;
        m_curves.strideWords[i] = strideWords;
        ++m_held;
        if (++m_curveCount == HeldCurves::kCount)
            DrawCurves();
    }
    // Draws what it holds.
    void Draw()
    {
        if (m_held != 0)
            DrawHeld();
    }

private:
    // Walks of n steps go in bucket (n - 1) / 4; up to 64 steps each
    // bucket holds four counts, the rest share the last.
    static constexpr std::size_t kBuckets = 17;
    static constexpr std::size_t kWalksPerBucket = 32;
    static std::size_t BucketOf(std::int64_t n)
    {
        const auto turns = static_cast<std::size_t>((n - 1) >> 2);
        return turns < kBuckets - 1 ? turns : kBuckets - 1;
    }
    void TakeWord(std::uint16_t word)
    {
        if (word != m_word) {
            Draw();
            m_word = word;
        }
    }
    void DrawHeld();
    // A full bucket, or the full set of curves, draws alone: the pixels of
    // the rest stay held, and a burst of stores stays short.
    void DrawBucket(std::size_t bucket);
    void DrawCurves();

    std::uint16_t m_word = 0;
    std::size_t m_held = 0;
    std::size_t m_walkCount[kBuckets] = {};
    std::size_t m_curveCount = 0;
    SolidWalk m_walks[kBuckets][kWalksPerBucket];
    HeldCurves m_curves;
};

// Draws what the frame's batch holds: the raster's ways of drawing call it
// before they draw.
inline void DrawHeldBatch()
{
    if (g_RasterBatch != nullptr)
        g_RasterBatch->Draw();
}
