#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "geometry/GeometryState.h"
#include "geometry/SolidBatch.h"
#include "geometry/raster.h"
#include "geometry/raster_curves.h"
#include "geometry/x_Vector.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

class Batch : public testing::Test {
protected:
    void SetUp() override
    {
        ResetGeometryState();
        g_RasterWidth = kWidth;
        g_RasterHeight = kHeight;
        g_RasterStride = 2 * kWidth;
        g_ViewScale = 2.0;
        g_ViewOriginX = kWidth / 2;
        g_ViewOriginY = kHeight / 2;
    }
    std::vector<std::uint8_t> Raster() const { return std::vector<std::uint8_t>(2 * kWidth * kHeight, 0); }
};

struct Segment {
    std::array<int, 4> ends;
    std::uint16_t word;
};

// Held segments, drawn when the batch is, give the pixels of the same
// segments drawn one after the other: walks of every length the buckets
// tell apart and longer, in every octant, more of one length than a bucket
// holds, and words that change between segments crossing each other.
TEST_F(Batch, HeldSegmentsDrawThePixelsOfSegmentsDrawnInTurn)
{
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
    const auto random = [&](int count, std::uint16_t word) {
        std::vector<Segment> s;
        for (int i = 0; i < count; ++i)
            s.push_back({{x(rng), y(rng), x(rng), y(rng)}, word});
        return s;
    };
    const auto ofEveryLength = [](std::uint16_t word) {
        std::vector<Segment> s;
        for (int n = 1; n <= 100; ++n)
            for (int octant = 0; octant < 8; ++octant) {
                const int m = (n * (octant + 1)) / 9, a = octant & 1 ? -n : n, b = octant & 2 ? -m : m;
                const int cx = 80, cy = 60;
                if (std::abs(a) < 60)
                    s.push_back({octant & 4 ? std::array{cx, cy, cx + b, cy + a} : std::array{cx, cy, cx + a, cy + b},
                                 word});
            }
        return s;
    };
    std::vector<Segment> alternating;
    for (int i = 0; i < 40; ++i)
        alternating.push_back({{10 + i, 5, 10 + i, 100}, static_cast<std::uint16_t>(i % 2 ? 0xF800 : 0x07E0)});
    std::vector<Segment> sameLength;
    for (int i = 0; i < 100; ++i) {
        const auto word = static_cast<std::uint16_t>(i < 70 ? 0x001F : 0xFFFF);
        sameLength.push_back({{i % 150, i % 110, i % 150 + 9, i % 110 + 3}, word});
    }
    std::vector<Segment> mixed = random(300, 0xF800);
    for (Segment& s : random(200, 0x07E0))
        mixed.push_back(s);
    for (Segment& s : random(5, 0xF800))
        mixed.push_back(s);
    const struct {
        const char* name;
        std::vector<Segment> segments;
    } kCases[] = {
        {"every length and octant", ofEveryLength(0xFFFF)},
        {"crossing in alternating words", alternating},
        {"more of one length than a bucket holds, then another word", sameLength},
        {"random, in runs of two words", mixed},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> expected = Raster(), held = Raster();
        for (const Segment& s : c.segments)
            DrawSolidInside(expected.data(), g_RasterStride, s.ends[0], s.ends[1], s.ends[2], s.ends[3], s.word);
        {
            SolidBatch batch;
            for (const Segment& s : c.segments)
                if (s.ends[0] != s.ends[2] || s.ends[1] != s.ends[3])
                    batch.Hold(SolidWalkOf(held.data(), g_RasterStride, s.ends[0], s.ends[1], s.ends[2], s.ends[3]),
                               s.word);
        }
        EXPECT_TRUE(held == expected);
    }
}

// While lines are held, each of the raster's other ways of drawing draws
// them first: what it draws over them stays on top, as if the lines had
// been drawn when they were held.
TEST_F(Batch, OtherRasterDrawingComesAfterTheHeldLines)
{
    const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);
    const auto holdRedLines = [](std::uint8_t* raster) {
        g_RasterDrawColor = g_RasterColor = kRed;
        g_RasterColor565 = ToRgb565(kRed);
        g_RasterDrawStyle = 0;
        g_DashPhase = 0;
        for (int i = -20; i <= 20; i += 4)
            DrawWorldLineCurrentStyle(raster, {-30.0, i * 0.5}, {30.0, i * 0.6});
    };
    const struct {
        const char* name;
        std::function<void(std::uint8_t*)> draw;
    } kWriters[] = {
        {"a line of any style", [&](std::uint8_t* r) { DrawLineRGB565(r, 80, 0, 80, 119, kGreen, 0); }},
        {"a dashed line", [&](std::uint8_t* r) { DrawLineRGB565(r, 80, 0, 80, 119, kGreen, 1); }},
        {"a chord", [&](std::uint8_t* r) { DrawSolidInside(r, g_RasterStride, 80, 0, 81, 119, ToRgb565(kGreen)); }},
        {"a line in the current style", [&](std::uint8_t* r) {
             g_RasterDrawColor = kGreen;
             DrawLineCurrentStyle(r, 80, 0, 79, 119);
         }},
        {"a world line in a new colour", [&](std::uint8_t* r) {
             g_RasterDrawColor = kGreen;
             DrawWorldLineCurrentStyle(r, {0.0, -29.0}, {0.5, 29.0});
         }},
        {"a dotted world line", [&](std::uint8_t* r) {
             g_RasterDrawColor = kGreen;
             g_RasterDrawStyle = 2;
             DrawWorldLineCurrentStyle(r, {0.0, -29.0}, {0.5, 29.0});
         }},
        {"an arc", [&](std::uint8_t* r) { DrawArcRGB565(r, {0.0, 0.0}, 20.0, 0.0, 6.0, kGreen, 0); }},
        {"an arc's point loop", [&](std::uint8_t* r) {
             DrawSolidArcRGB565(SimdVariant::plain, r, g_RasterStride, 80.0, 60.0, 40.0, 0.0, 6.0, ToRgb565(kGreen));
         }},
    };
    for (const auto& w : kWriters) {
        SCOPED_TRACE(w.name);
        std::vector<std::uint8_t> expected = Raster(), held = Raster();
        holdRedLines(expected.data());
        w.draw(expected.data());
        {
            SolidBatch batch;
            holdRedLines(held.data());
            w.draw(held.data());
        }
        EXPECT_TRUE(held == expected);
    }
}

// Lines and curves of a frame, in runs of one colour and another, held and
// drawn when the batch is, give the pixels of drawing each in turn: curves
// on the raster (held), curves past its edge or dashed (drawn at once, over
// what was held), more curves of one colour than the batch holds, circles,
// and lines between them.
TEST_F(Batch, HeldCurvesAndLinesDrawThePixelsOfDrawingInTurn)
{
    const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
    struct Item {
        bool arc;
        x_Vector a;                     // line: from; arc: centre
        x_Vector b;                     // line: to; arc: (radius, start)
        double sweep;
        COLORREF colour;
        std::uint8_t pattern;
    };
    std::vector<Item> items;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(-35, 35), y(-25, 25), radius(0.3, 12), angle(-7, 7);
    for (int run = 0; run < 12; ++run) {
        const COLORREF colour = run % 3 == 0 ? kRed : run % 3 == 1 ? kGreen : kBlue;
        const int count = run == 4 ? 45 : 3 + run % 5;
        for (int i = 0; i < count; ++i) {
            const bool arc = (i + run) % 3 != 0;
            const std::uint8_t pattern = run == 7 && i == 1 ? 1 : 0;
            if (arc)
                items.push_back({true, {x(rng), y(rng)}, {radius(rng), angle(rng)}, angle(rng), colour, pattern});
            else
                items.push_back({false, {x(rng), y(rng)}, {x(rng), y(rng)}, 0, colour, pattern});
        }
        items.push_back({true, {0, 0}, {radius(rng), 0}, kTwoPi, colour, 0});            // a circle
        items.push_back({true, {39, 0}, {5, 1}, 3.0, colour, 0});                          // past the right edge
    }
    const auto drawAll = [&](std::uint8_t* raster) {
        g_RasterColor = 0;
        g_RasterColor565 = 0;
        for (const Item& it : items) {
            g_DashPhase = 0;
            if (it.arc) {
                DrawArcRGB565(raster, it.a, it.b.x, it.b.y, it.sweep, it.colour, it.pattern);
            } else {
                g_RasterDrawColor = it.colour;
                g_RasterDrawStyle = it.pattern;
                DrawWorldLineCurrentStyle(raster, it.a, it.b);
            }
        }
    };
    std::vector<std::uint8_t> expected = Raster(), held = Raster();
    drawAll(expected.data());
    {
        SolidBatch batch;
        drawAll(held.data());
    }
    EXPECT_NE(std::count(held.begin(), held.end(), 0), static_cast<std::ptrdiff_t>(held.size()));
    EXPECT_TRUE(held == expected);
}

} // namespace
