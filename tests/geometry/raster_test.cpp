/*
 * Tests the line drawing of a 16-bit RGB565 raster by drawing into a buffer in memory and
 * comparing pixels, colour state, dash phase and damage with expected values. The short tests
 * compare rows written out as text; the long ones compare whole buffers with two plain reference
 * drawers, one that walks step by step and one that evaluates a closed form per step. The drawing
 * code takes its raster size, pen, colour and dash phase from shared g_ variables, so a test must
 * set the ones it depends on before each draw. Segments leave out their end pixel throughout, so
 * chained lines do not draw a joint twice. Random segments come from fixed seeds, which makes a
 * failure repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "geometry/GeometryState.h"
#include "geometry/raster.h"

namespace {

// A small RGB565 raster set up as the view does.
class Raster : public testing::Test {
protected:
    // gtest builds a new fixture for each test, but the g_ variables outlive it, so a size or
    // phase left by one test must not reach the next.
    void SetUp() override
    {
        ResetGeometryState();
        Resize(24, 6);
    }
    // Gives the raster a new size and clears it. The buffer may move, so a pointer taken from
    // m_bits before the call must not be used after it.
    void Resize(int w, int h)
    {
        g_RasterWidth = w;
        g_RasterHeight = h;
        // Rows are padded to a multiple of 4 bytes: 3 pixels take 6 bytes and get a stride of (6 +
        // 3) / 4 * 4 = 8, while 24 pixels take 48 and need no padding.
        g_RasterStride = (2 * w + 3) / 4 * 4;
        m_bits.assign(static_cast<size_t>(g_RasterStride * h), 0);
    }
    // Does no range check: x and y must lie on the raster.
    std::uint16_t Pixel(int x, int y) const
    {
        return *reinterpret_cast<const std::uint16_t*>(m_bits.data() + y * g_RasterStride + 2 * x);
    }
    // Row y as text: '#' drawn, '.' not.
    std::string Row(int y) const
    {
        // Any nonzero word counts as drawn, so a line drawn in black would read as empty. The
        // tests that use this draw in white or red.
        std::string s;
        for (int x = 0; x < g_RasterWidth; ++x)
            s += Pixel(x, y) ? '#' : '.';
        return s;
    }
    std::vector<std::uint8_t> m_bits;
};

TEST_F(Raster, Rgb565Conversion)
{
    EXPECT_EQ(ToRgb565(RGB(255, 0, 0)), 0xF800);
    EXPECT_EQ(ToRgb565(RGB(0, 255, 0)), 0x07E0);
    EXPECT_EQ(ToRgb565(RGB(0, 0, 255)), 0x001F);
    // The smallest value that survives in each channel: 8 >> 3, 4 >> 2 and 8 >> 3 are each 1,
    // which gives 0x0800 + 0x0020 + 0x0001.
    EXPECT_EQ(ToRgb565(RGB(8, 4, 8)), 0x0821);
    DrawLineRGB565(m_bits.data(), 0, 0, 1, 0, RGB(8, 4, 8), 0);
    EXPECT_EQ(Pixel(0, 0), 0x0821);
    // Drawing leaves both forms of the colour behind in the shared state, and the two must agree,
    // because a later line in the same colour may rely on them.
    EXPECT_EQ(g_RasterColor, RGB(8, 4, 8));
    EXPECT_EQ(g_RasterColor565, 0x0821);
}

TEST_F(Raster, PatternsAndEndPixel)
{
    // The rows hold 24 pixels, enough for more than one period of each pattern. Dash-dot repeats
    // after 10 + 3 + 3 + 4 = 20 pixels, so its last 4 show the next dash starting. The backwards
    // line covers x = 10 down to 1, since its end, x = 0, is left out.
    const struct { const char* name; int x0, x1; std::uint8_t pattern; const char* row; } kCases[] = {
        {"solid, end left out", 0, 10, 0, "##########.............."},
        {"solid backwards", 10, 0, 0, ".##########............."},
        {"style above 3 is solid", 0, 3, 9, "###....................."},
        {"dashed 6 on 4 off", 0, 24, 1, "######....######....####"},
        {"dotted 2 on 2 off", 0, 24, 2, "##..##..##..##..##..##.."},
        {"dash-dot 10 3 3 4", 0, 24, 3, "##########...###....####"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::fill(m_bits.begin(), m_bits.end(), 0);
        // The phase carries over from line to line, so without this each case would start where
        // the previous pattern stopped.
        g_DashPhase = 0;
        DrawLineRGB565(m_bits.data(), c.x0, 1, c.x1, 1, RGB(255, 255, 255), c.pattern);
        EXPECT_EQ(Row(1), c.row);
        EXPECT_EQ(Row(0), std::string(24, '.'));
    }
}

TEST_F(Raster, PhaseRunsOnAndZeroLengthKeepsIt)
{
    g_DashPhase = 0;
    DrawLineRGB565(m_bits.data(), 0, 0, 4, 0, RGB(255, 255, 255), 1);
    // The first line used phases 0 to 3, so this one starts at phase 4: x = 4 and 5 finish the
    // dash of 6, x = 6 to 9 are the gap, and x = 10 and 11 begin the next dash.
    DrawLineRGB565(m_bits.data(), 4, 0, 12, 0, RGB(255, 255, 255), 1);
    EXPECT_EQ(Row(0), "######....##............");
    const std::uint32_t phase = g_DashPhase;
    DrawLineRGB565(m_bits.data(), 5, 5, 5, 5, RGB(255, 255, 255), 1);
    EXPECT_EQ(g_DashPhase, phase);
    EXPECT_EQ(Row(5), std::string(24, '.'));
}

TEST_F(Raster, ClipsAtTheRasterEdge)
{
    // At 4 pixels the stride is 8 bytes with no padding, so an unclipped x = -1 on row 2 would
    // land on x = 3 of row 1, and x = 4 would lie past the end of the buffer. That is why row 1 is
    // checked as well.
    Resize(4, 3);
    DrawLineRGB565(m_bits.data(), -5, 2, 5, 2, RGB(255, 255, 255), 0);
    EXPECT_EQ(Row(2), "####");
    EXPECT_EQ(Row(1), "....");
}

TEST_F(Raster, DrawLineCurrentStyle)
{
    g_RasterDrawColor = RGB(255, 0, 0);
    g_RasterDrawStyle = 7;                         // counts as solid
    DrawLineCurrentStyle(m_bits.data(), 0, 3, 3, 3);
    EXPECT_EQ(Row(3).substr(0, 4), "###.");
    EXPECT_EQ(Pixel(0, 3), 0xF800);
    DrawLineCurrentStyle(nullptr, 0, 3, 3, 3);     // no raster: nothing
}

// The drawer as first written: every step walked, 64-bit so it can serve as
// the reference for long segments.
void ReferenceLine(std::vector<std::uint8_t>& bits, long long x0, long long y0, long long x1,
                   long long y1, std::uint8_t pattern, std::uint32_t& phase)
{
    // The ends are widened to 64 bits because the difference of two int32 values can need 33 bits.
    const long long dx = x1 - x0, dy = y1 - y0;
    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long m = std::max(adx, ady);
    // The error starts at minus half the length, and the minor axis steps once it rises above
    // zero. For 4 across and 2 down it starts at -2 and runs 0, 2 (step, back to -2), 0, 2, so the
    // pixels are (0,0), (1,0), (2,1) and (3,1).
    long long err = -(m >> 1);
    long long x = x0, y = y0;
    for (long long i = 0; i < m; ++i) {
        // DashStep must stay first in the condition: it advances the phase, and steps off the
        // raster have to count too. Behind the range checks, short-circuiting would skip it and
        // the dashes would shift at the raster's edge.
        if (DashStep(phase, pattern) && x >= 0 && x < g_RasterWidth && y >= 0 && y < g_RasterHeight)
            *reinterpret_cast<std::uint16_t*>(bits.data() + y * g_RasterStride + 2 * x) = 0xFFFF;
        // On a tie x leads. An exact diagonal moves both axes at each step either way, but the
        // drawer under test must round other slopes along the same leading axis.
        if (adx >= ady) {
            x += sx;
            err += ady;
            if (err > 0) { y += sy; err -= adx; }
        } else {
            y += sy;
            err += adx;
            if (err > 0) { x += sx; err -= ady; }
        }
    }
}

TEST_F(Raster, ClippedWalkDrawsTheSamePixelsAndPhase)
{
    Resize(40, 30);
    std::mt19937 rng(7);
    // The range is far larger than the 40 by 30 raster, so segments enter, cross and miss it from
    // many sides.
    std::uniform_int_distribution<int> coord(-400, 440);
    for (int i = 0; i < 3000; ++i) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        const std::uint8_t pattern = static_cast<std::uint8_t>(i % 4);
        // 4 and 23 share no factor, so 3000 rounds pair each pattern with each start phase. Phases
        // up to 22 also go beyond the longest period, 20.
        const std::uint32_t startPhase = static_cast<std::uint32_t>(i % 23);
        std::vector<std::uint8_t> expected(m_bits.size(), 0);
        std::uint32_t expectedPhase = startPhase;
        ReferenceLine(expected, x0, y0, x1, y1, pattern, expectedPhase);

        std::fill(m_bits.begin(), m_bits.end(), 0);
        g_DashPhase = startPhase;
        DrawLineRGB565(m_bits.data(), x0, y0, x1, y1, 0xFFFFFF, pattern);
        SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " -> " << x1 << "," << y1
                                        << " pattern " << int(pattern));
        ASSERT_EQ(g_DashPhase, expectedPhase);
        ASSERT_EQ(m_bits, expected);
    }
}

// Segments wholly on a raster the size of a large window take the walk's
// closed form; every pixel must be the walk's, up to the longest segment
// the raster holds and the slopes where the walk's rounding turns. So must
// those drawn as a curve's chords.
TEST_F(Raster, SegmentsOnTheRasterDrawTheWalksPixels)
{
    Resize(2600, 1500);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(0, 2599), y(0, 1499);
    // Draws one segment through three entry points and compares each with the walk. The buffer is
    // cleared between them, otherwise pixels left by one would hide gaps in the next. A failed
    // ASSERT leaves only this lambda, so the remaining segments are still checked.
    auto check = [&](int x0, int y0, int x1, int y1) {
        std::vector<std::uint8_t> expected(m_bits.size(), 0);
        std::uint32_t phase = 0;
        ReferenceLine(expected, x0, y0, x1, y1, 0, phase);
        std::fill(m_bits.begin(), m_bits.end(), 0);
        DrawLineRGB565(m_bits.data(), x0, y0, x1, y1, 0xFFFFFF, 0);
        ASSERT_TRUE(m_bits == expected) << x0 << "," << y0 << " -> " << x1 << "," << y1;
        // The curves' chords: the same pixels without the bookkeeping.
        std::fill(m_bits.begin(), m_bits.end(), 0);
        DrawSolidInside(m_bits.data(), g_RasterStride, x0, y0, x1, y1, 0xFFFF);
        ASSERT_TRUE(m_bits == expected) << "chord " << x0 << "," << y0 << " -> " << x1 << "," << y1;
        // A line entity's solid pen takes a path of its own.
        std::fill(m_bits.begin(), m_bits.end(), 0);
        g_RasterDrawColor = 0xFFFFFF;
        g_RasterDrawStyle = 0;
        DrawLineCurrentStyle(m_bits.data(), x0, y0, x1, y1);
        ASSERT_TRUE(m_bits == expected) << "current style " << x0 << "," << y0 << " -> " << x1 << "," << y1;
    };
    for (int i = 0; i < 300; ++i)
        check(x(rng), y(rng), x(rng), y(rng));
    check(0, 0, 2599, 1499);
    check(2599, 0, 0, 1499);
    check(0, 1499, 2599, 0);
    for (int m = 0; m <= 12; ++m) {              // every slope of a short run
        check(5, 5, 17, 5 + m);
        check(17, 5 + m, 5, 5);
        check(5, 5, 5 + m, 17);
    }
    // The error starts at -1299 and gains 1 per step, so it first exceeds zero after 1300 steps
    // and y becomes 1 from x = 1300 on.
    check(0, 0, 2599, 1);                         // one step in 2599
    check(0, 0, 2599, 1298);                      // about half
    check(0, 0, 2599, 1299);
}

// The closed form of the walk one step at a time, each step's minor offset
// from its own product: step k of n is at k along the leading axis and
// ((n - 1 - n / 2 + k m) ceil(2^40 / n)) >> 40 across.
void ReferenceClosedForm(std::vector<std::uint8_t>& bits, std::ptrdiff_t stride, int x0, int y0, int x1, int y1,
                         std::uint16_t word)
{
    const long long adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
    const bool xMajor = adx >= ady;
    const long long n = xMajor ? adx : ady, m = xMajor ? ady : adx;
    const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    // A zero length draws nothing, and it would also divide by zero below.
    if (n == 0)
        return;
    // Multiplying by the rounded-up reciprocal and shifting by 40 stands in for dividing by n. For
    // n up to 8191 the numerator stays below 2^26 and the rounding adds less than 2^13, so their
    // product stays under 2^40 and cannot push the quotient to the next integer. With n = 4 and m
    // = 2 the numerators 1, 3, 5, 7 give 0, 0, 1, 1, as in the walk.
    const std::uint64_t reciprocal = ((std::uint64_t(1) << 40) + std::uint64_t(n) - 1) / std::uint64_t(n);
    for (long long k = 0; k < n; ++k) {
        const long long across = static_cast<long long>((std::uint64_t(n - 1 - n / 2 + k * m) * reciprocal) >> 40);
        const long long x = x0 + sx * (xMajor ? k : across), y = y0 + sy * (xMajor ? across : k);
        // Nothing is clipped here, so both the segment and the buffer must fit the stride that is
        // passed in.
        std::memcpy(bits.data() + y * stride + 2 * x, &word, 2);
    }
}

// Segments of every octant and length, the short ones of curve chords
// (every slope up to 8 steps) and the longest the closed form takes, on
// rasters as wide or as tall as 8192 pixels.
std::vector<std::array<int, 4>> LineLoopSegments(int w, int h, std::mt19937& rng)
{
    std::vector<std::array<int, 4>> s;
    const int cx = w / 2, cy = h / 2;
    for (int n = 1; n <= 8; ++n)
        for (int m = 0; m <= n; ++m)
            for (int octant = 0; octant < 8; ++octant) {
                // Bits 1 and 2 of the octant flip the signs and bit 4 swaps the axes. Runs reach
                // at most 8 pixels from the centre, which fits even the rasters 24 pixels wide or
                // high.
                const int a = octant & 1 ? -n : n, b = octant & 2 ? -m : m;
                s.push_back(octant & 4 ? std::array{cx, cy, cx + b, cy + a} : std::array{cx, cy, cx + a, cy + b});
            }
    std::uniform_int_distribution<int> len(0, 3000), x(0, w - 1), y(0, h - 1);
    for (int i = 0; i < 400; ++i) {
        // The length is capped by the shorter side so that the segment fits along either axis. The
        // roll favours the slopes where rounding turns: flat, diagonal, one short of diagonal and
        // just over half.
        const int n = std::min({len(rng), w - 1, h - 1}), mRoll = i % 6;
        const int m = mRoll == 0 ? 0 : mRoll == 1 ? n : mRoll == 2 ? std::max(n - 1, 0) : mRoll == 3 ? n / 2 + 1
                                                                                          : len(rng) % (n + 1);
        const int a = i & 1 ? -n : n, b = i & 2 ? -m : m;
        // A start that runs backwards is moved in by the segment's length: with a = -n, x0 is at
        // least n, so x0 + a cannot go below 0. The same holds for y0 and m.
        const int x0 = i & 1 ? n + x(rng) % (w - n) : x(rng) % (w - n), y0 = i & 2 ? m + y(rng) % (h - m) : y(rng) % (h - m);
        // The start was chosen for the unswapped segment, so the axes are swapped only if the
        // swapped end is still on the raster.
        s.push_back(i & 4 && x0 + b >= 0 && x0 + b < w && y0 + a >= 0 && y0 + a < h
                        ? std::array{x0, y0, x0 + b, y0 + a}
                        : std::array{x0, y0, x0 + a, y0 + b});
    }
    const int longest = std::max(w, h) - 1, across = std::min(w, h) - 1;
    for (int n = longest - 6; n <= longest; ++n)
        for (const int m : {0, 1, across / 2, across}) {
            // Wide rasters run right and down from the top left corner, the others up and left
            // from the bottom right one, so the longest runs are tried with both signs of the byte
            // steps.
            if (w > h)
                s.push_back({0, 0, n, m});
            else
                s.push_back({across, longest, across - m, longest - n});
        }
    return s;
}

// Every loop of the closed form, DrawSolidInside with the loop it chose
// and the batch's run of walks draw the reference's pixels and no other.
TEST_F(Raster, LinePixelLoopsDrawTheClosedFormsPixels)
{
    using Draw = std::function<void(std::uint8_t*, std::ptrdiff_t, int, int, int, int, std::uint16_t)>;
    // Adapts a bare pixel loop to the common signature. The loop gets the address of the first
    // pixel and two signed byte steps, first along the leading axis and then across it: 2 or -2
    // for x, the stride or its negative for y.
    const auto viaLoop = [](auto loop) -> Draw {
        return [loop](std::uint8_t* raster, std::ptrdiff_t stride, int x0, int y0, int x1, int y1, std::uint16_t word) {
            const long long dx = x1 - x0, dy = y1 - y0;
            const bool xMajor = std::llabs(dx) >= std::llabs(dy);
            const std::ptrdiff_t sx = dx > 0 ? 2 : -2, sy = dy > 0 ? stride : -stride;
            const long long n = std::max(std::llabs(dx), std::llabs(dy)), m = std::min(std::llabs(dx), std::llabs(dy));
            if (n > 0)
                loop(raster + y0 * stride + 2 * x0, xMajor ? sx : sy, xMajor ? sy : sx, n, m, word);
        };
    };
    std::vector<std::pair<std::string, Draw>> loops = {
        {"scalar", viaLoop(SolidClosedForm)},
        {"chosen", [](std::uint8_t* raster, std::ptrdiff_t stride, int x0, int y0, int x1, int y1,
                      std::uint16_t word) { DrawSolidInside(raster, stride, x0, y0, x1, y1, word); }},
        {"walks", [](std::uint8_t* raster, std::ptrdiff_t stride, int x0, int y0, int x1, int y1,
                     std::uint16_t word) {
             const SolidWalk walk = SolidWalkOf(raster, stride, x0, y0, x1, y1);
             // The batch takes only walks of at least one step and fewer than kClosedFormSteps;
             // other segments go through DrawSolidInside.
             if (walk.n > 0 && walk.n < kClosedFormSteps)
                 DrawSolidWalks(&walk, 1, word);
             else
                 DrawSolidInside(raster, stride, x0, y0, x1, y1, word);
         }},
    };

    std::mt19937 rng(11);
    for (const auto& [w, h] : {std::pair{3100, 3100}, std::pair{8192, 24}, std::pair{24, 8192}}) {
        Resize(w, h);
        const auto segments = LineLoopSegments(w, h, rng);
        std::vector<std::uint8_t> expected(m_bits.size(), 0);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const auto& [x0, y0, x1, y1] = segments[i];
            // Each segment gets its own nonzero word, so where segments cross, a pixel shows which
            // one wrote it last.
            ReferenceClosedForm(expected, g_RasterStride, x0, y0, x1, y1, static_cast<std::uint16_t>(i + 1));
        }
        for (const auto& [name, draw] : loops) {
            SCOPED_TRACE(testing::Message() << name << " on " << w << "x" << h);
            std::fill(m_bits.begin(), m_bits.end(), 0);
            // Grows in step with m_bits, so that after each segment the two can be compared while
            // both hold the same segments.
            std::vector<std::uint8_t> reference(m_bits.size(), 0);
            for (std::size_t i = 0; i < segments.size(); ++i) {
                const auto& [x0, y0, x1, y1] = segments[i];
                const auto word = static_cast<std::uint16_t>(i + 1);
                draw(m_bits.data(), g_RasterStride, x0, y0, x1, y1, word);
                ReferenceClosedForm(reference, g_RasterStride, x0, y0, x1, y1, word);
                // The rows the segment spans, so that a fault names its segment.
                const std::ptrdiff_t top = std::min(y0, y1) * g_RasterStride, bottom = (std::max(y0, y1) + 1) * g_RasterStride;
                ASSERT_TRUE(std::equal(m_bits.begin() + top, m_bits.begin() + bottom, reference.begin() + top))
                    << x0 << "," << y0 << " -> " << x1 << "," << y1;
            }
            // The check per segment sees only the rows the segment spans. This one covers the
            // whole buffer and so finds pixels written outside them.
            ASSERT_TRUE(m_bits == expected);
        }
    }
}

// A segment between world points takes its own way when solid, on the
// raster and in the colour of the line before; every case must draw the
// pixels, damage, colour state and dash phase of the ends converted one
// way and then drawn by DrawLineCurrentStyle.
TEST_F(Raster, WorldSegmentsDrawThePixelsOfTheirEnds)
{
    Resize(40, 30);
    const struct {
        const char* name;
        x_Vector a, b;
    } kSegments[] = {
        {"shallow", {-9.2, 3.1}, {8.4, -2.0}},
        {"steep backwards", {2.0, 6.2}, {-1.1, -6.9}},
        {"one pixel", {0.1, 0.1}, {0.4, 0.2}},
        {"ends in one pixel", {0.1, 0.1}, {0.2, 0.2}},
        {"rounding halves", {-0.25, 0.75}, {5.25, -3.25}},
        {"on the last column and row", {-10.0, -7.25}, {9.75, 7.5}},
        {"one column past the right edge", {0.0, 0.0}, {10.0, 1.0}},
        {"one row past the bottom", {0.0, 0.0}, {1.0, -7.5}},
        {"left of the raster", {-10.5, 0.0}, {3.0, 1.0}},
        {"far out", {-3e9, 2.0}, {4.0, 1.0}},
        {"not a number", {std::nan(""), 2.0}, {4.0, 1.0}},
    };
    const struct {
        const char* name;
        std::uint8_t style;
        // before is the colour the raster holds from the previous line. Equal to colour, it tries
        // the case where nothing needs converting; different, it shows whether the colour state is
        // brought up to date.
        COLORREF colour, before;
    } kStyles[] = {
        {"solid, colour kept", 0, RGB(255, 0, 0), RGB(255, 0, 0)},
        {"solid, new colour", 0, RGB(0, 255, 0), RGB(255, 0, 0)},
        {"style past 3 counts as solid", 9, RGB(0, 0, 255), RGB(0, 0, 255)},
        {"dashed", 1, RGB(255, 0, 0), RGB(255, 0, 0)},
        {"dotted", 2, RGB(255, 0, 0), RGB(255, 0, 0)},
        {"dash-dot", 3, RGB(255, 0, 0), RGB(255, 0, 0)},
    };
    // The large origins push ordinary ends hundreds of millions of pixels to the right of the
    // raster, and the far-out segment starts 6 * 10^9 pixels left of the origin, beyond what an
    // int32 holds.
    for (const int originX : {20, 600000000, 1 << 30})
        for (const auto& st : kStyles)
            for (const auto& c : kSegments) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << st.name << ", origin " << originX);
                g_ViewScale = 2.0;
                g_ViewOriginX = originX;
                g_ViewOriginY = 15;
                g_RasterDrawStyle = st.style;
                g_RasterDrawColor = st.colour;
                // Both ways must start from the same colour, phase, damage and cleared pixels,
                // because drawing changes them; only then can a difference come from the path
                // taken.
                const auto draw = [&](bool world, std::vector<std::uint8_t>& bits, RowDamage& damage) {
                    g_RasterColor = st.before;
                    g_RasterColor565 = ToRgb565(st.before);
                    g_DashPhase = 3;
                    damage.Reset(g_RasterWidth, g_RasterHeight);
                    g_RasterDamage = &damage;
                    std::fill(bits.begin(), bits.end(), 0);
                    if (world) {
                        DrawWorldLineCurrentStyle(bits.data(), c.a, c.b);
                    } else {
                        POINT pa, pb;
                        WorldToPixels(c.a, c.b, pa, pb);
                        DrawLineCurrentStyle(bits.data(), pa.x, pa.y, pb.x, pb.y);
                    }
                    // The damage object belongs to the loop body, so the shared pointer must not
                    // outlive it.
                    g_RasterDamage = nullptr;
                };
                std::vector<std::uint8_t> expected(m_bits.size());
                RowDamage expectedDamage, damage;
                draw(false, expected, expectedDamage);
                // Saved before the second draw, which resets and overwrites the same shared
                // variables.
                const std::uint32_t colour = g_RasterColor, phase = g_DashPhase;
                draw(true, m_bits, damage);
                EXPECT_TRUE(m_bits == expected);
                EXPECT_EQ(g_RasterColor, colour);
                EXPECT_EQ(g_DashPhase, phase);
                for (int b = 0; b < damage.Bands(); ++b) {
                    EXPECT_EQ(damage.Left(b), expectedDamage.Left(b)) << "band " << b;
                    EXPECT_EQ(damage.Right(b), expectedDamage.Right(b)) << "band " << b;
                }
            }
}

TEST_F(Raster, SegmentMillionsOfPixelsLongIsClippedNotWalked)
{
    // Two billion steps: walking them all took seconds per segment.
    g_DashPhase = 0;
    DrawLineRGB565(m_bits.data(), -1000000000, 1, 1000000000, 1, RGB(255, 255, 255), 1);
    EXPECT_EQ(Row(1), "######....######....####");   // x = 0 is step 10^9, phase 0
    EXPECT_EQ(g_DashPhase, 0u);                        // 2·10^9 steps, period 10
    // The full int32 range: the 32-bit deltas once overflowed.
    DrawLineRGB565(m_bits.data(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, RGB(255, 255, 255), 0);
    // The segment runs along the diagonal x = y, so it passes through (3, 3) although each delta
    // is 2^32 - 1.
    EXPECT_EQ(Pixel(3, 3), 0xFFFF);
    // No pixels are compared here: the call only has to return, with a delta of -(2^32 - 1) in x
    // and a dash pattern to carry along.
    DrawLineRGB565(m_bits.data(), INT32_MAX, 0, INT32_MIN, 5, RGB(255, 255, 255), 3);
}

} // namespace
