#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/GeometryState.h"
#include "geometry/SolidWalk.h"

// Solid segments of one colour held back during a frame's runs of lines
// and drawn together, walks of equal step counts one after another: the
// pixel loop then ends where it ended for the walk before, where a walk
// per line sent the processor down the wrong path at the end of nearly
// every one. The order of pixels of one colour changes nothing on the
// raster. While a batch is open (g_RasterLineBatch), a frame's lines go
// into it (DrawWorldLineCurrentStyle), and whatever else is about to draw
// on the raster draws what it holds first: the raster's other ways of
// drawing (DrawHeldLines), and the view's frame before any unit that is
// not a plain line and before grips.
class SolidLineBatch {
public:
    // Opens the batch for the raster's line drawing; one at a time.
    SolidLineBatch();
    // Draws what it holds and closes.
    ~SolidLineBatch();
    SolidLineBatch(const SolidLineBatch&) = delete;
    SolidLineBatch& operator=(const SolidLineBatch&) = delete;

    // Holds the walk (0 < n < kClosedFormSteps, see raster.h) in word;
    // what the batch holds in another word is drawn first.
    void Hold(const SolidWalk& walk, std::uint16_t word)
    {
        if (word != m_word) {
            Draw();
            m_word = word;
        }
        const std::size_t bucket = BucketOf(walk.n);
        Entry& e = m_entries[bucket][m_count[bucket]];
        e = {walk.at, walk.majStep, walk.minStep, static_cast<std::int32_t>(walk.n),
             static_cast<std::int32_t>(walk.m)};
        ++m_held;
        if (++m_count[bucket] == kPerBucket)
            Draw();
    }
    // Draws what it holds.
    void Draw()
    {
        if (m_held != 0)
            DrawHeld();
    }

private:
    // Walks of n steps take (n - 1) / 4 turns of the AVX2 loop; up to 64
    // steps each count has a bucket of its own, the rest share the last.
    static constexpr std::size_t kBuckets = 17;
    static constexpr std::size_t kPerBucket = 32;
    static std::size_t BucketOf(std::int64_t n)
    {
        const auto turns = static_cast<std::size_t>((n - 1) >> 2);
        return turns < kBuckets - 1 ? turns : kBuckets - 1;
    }
    struct Entry {
        std::uint8_t* at;
        std::ptrdiff_t majStep, minStep;
        std::int32_t n, m;
    };
    void DrawHeld();

    std::uint16_t m_word = 0;
    std::size_t m_held = 0;
    std::size_t m_count[kBuckets] = {};
    Entry m_entries[kBuckets][kPerBucket];
};

// Draws what the frame's batch holds: the raster's ways of drawing call it
// before they draw.
inline void DrawHeldLines()
{
    if (g_RasterLineBatch != nullptr)
        g_RasterLineBatch->Draw();
}
