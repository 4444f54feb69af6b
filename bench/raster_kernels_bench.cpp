// The vector kernels of a frame, each by each loop the processor runs, on
// a frame's work at 1920x1080: the shapes of the reference drawing
// (bench/heavy_drawing.h: 100,000 lines of 1-60 mm and 25,000 arcs and
// circles, uniformly over 2,000 x 1,400 mm) in the view that shows it
// whole, and the conversion of the whole RGB565 frame to 32 bits that a
// window's image takes. Kernels:
//  - line_ends: both ends of every line to pixels and tested on the raster
//    (plain, sse2);
//  - line_walks: the pixels of every line, walks in the order the frame's
//    batch draws them, by step count (plain only: an AVX2 loop of four
//    steps at once measured 4.03-4.12 ms against the plain 4.06-4.17 and
//    was dropped);
//  - curves: every arc and circle by the point loop, 32 held at a time as
//    the frame's batch holds them (plain, sse2, avx2);
//  - conversion: RGB565 rows widened to 0xFFRRGGBB (plain, sse2, avx2).
// The memory is warm (each kernel runs on the same buffers frame after
// frame); medians of 31 frames. The whole frame by each variant is
// view_render_bench run with ZORVA_SIMD set.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/heavy_drawing.h"
#include "geometry/ArcSteps.h"
#include "geometry/GeometryState.h"
#include "geometry/raster.h"
#include "geometry/raster_curves.h"
#include "geometry/sin_cos.h"
#include "geometry/view_transform.h"
#include "platform/core/simd_variant.h"
#include "platform/gdi/rgb565_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080, kStride = 2 * kWidth;
constexpr int kFrames = 31;
constexpr int kLines = 100000, kCurves = 25000;
constexpr double kPi = 3.14159265358979323846;

struct Curve {
    x_Vector centre;
    double radius, start, sweep;
};

struct Frame {
    std::vector<std::pair<x_Vector, x_Vector>> lines;
    std::vector<Curve> curves;
    std::vector<std::uint8_t> raster = std::vector<std::uint8_t>(std::size_t(kStride) * kHeight);
};

// The reference drawing's mix, drawn anew with a fixed seed, and the view
// of view_render_bench's ShowWhole.
Frame& TheFrame()
{
    static Frame f = [] {
        Frame frame;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < kLines; ++i) {
            const x_Vector a{u(rng) * kHeavyWidthMm, u(rng) * kHeavyHeightMm};
            const double length = 1 + 59 * u(rng), angle = 2 * kPi * u(rng);
            frame.lines.push_back({a, {a.x + length * std::cos(angle), a.y + length * std::sin(angle)}});
        }
        for (int i = 0; i < kCurves; ++i) {
            const bool circle = i % 5 == 4;
            const double radius = circle ? 0.5 + 24.5 * u(rng) : 0.5 + 39.5 * u(rng);
            const double sweep = circle ? 2 * kPi : (10 + 290 * u(rng)) * kPi / 180;
            frame.curves.push_back({{u(rng) * kHeavyWidthMm, u(rng) * kHeavyHeightMm}, radius, 2 * kPi * u(rng), sweep});
        }
        return frame;
    }();
    ResetGeometryState();
    g_RasterWidth = kWidth;
    g_RasterHeight = kHeight;
    g_RasterStride = kStride;
    const double w = kHeavyWidthMm + 120, h = kHeavyHeightMm + 120;
    g_ViewScale = std::min(kWidth / w, kHeight / h);
    g_ViewOriginX = kWidth / 2 - static_cast<int>(g_ViewScale * kHeavyWidthMm / 2);
    g_ViewOriginY = kHeight / 2 + static_cast<int>(g_ViewScale * kHeavyHeightMm / 2);
    return f;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times frame() kFrames times and reports the median in ms.
template <class Work>
void TimeFrames(benchmark::State& state, SimdVariant loop, Work frame)
{
    if (!CanRunSimdVariant(loop))
        return state.SkipWithError("this processor does not run the variant");
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            const auto t0 = Clock::now();
            frame();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    state.counters["frame_ms"] = Median(ms);
    state.SetLabel(std::string(SimdVariantName(loop)) + ", " + std::to_string(kWidth) + "x"
                   + std::to_string(kHeight) + ", median of " + std::to_string(kFrames) + " frames, warm");
}

SimdVariant VariantOf(const benchmark::State& state)
{
    return static_cast<SimdVariant>(state.range(0));
}

void BM_LineEnds(benchmark::State& state)
{
    Frame& f = TheFrame();
    const SimdVariant loop = VariantOf(state);
    std::int64_t sum = 0;
    TimeFrames(state, loop, [&] {
        for (const auto& [a, b] : f.lines) {
#if ZORVA_X86_SIMD
            if (loop != SimdVariant::plain) {
                __m128i p;
                if (WorldToRasterLanes(a, b, kWidth, kHeight, p))
                    sum += _mm_cvtsi128_si64(p);
                continue;
            }
#endif
            SegmentPixels p;
            if (WorldToRasterPixels(a, b, kWidth, kHeight, p))
                sum += p.x0;
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_LineWalks(benchmark::State& state)
{
    Frame& f = TheFrame();
    std::vector<SolidWalk> walks;
    for (const auto& [a, b] : f.lines) {
        SegmentPixels p;
        if (WorldToRasterPixels(a, b, kWidth, kHeight, p) && (p.x0 != p.x1 || p.y0 != p.y1))
            walks.push_back(SolidWalkOf(f.raster.data(), kStride, p.x0, p.y0, p.x1, p.y1));
    }
    // The batch's order: walks of equal turns of the wide loop together.
    std::stable_sort(walks.begin(), walks.end(),
                     [](const SolidWalk& x, const SolidWalk& y) { return (x.n - 1) >> 2 < (y.n - 1) >> 2; });
    TimeFrames(state, SimdVariant::plain, [&] {
        for (std::size_t i = 0; i < walks.size(); i += 32)
            DrawSolidWalks(walks.data() + i, std::min<std::size_t>(32, walks.size() - i), 0x07E0);
        benchmark::ClobberMemory();
    });
    state.counters["walks"] = static_cast<double>(walks.size());
}

void BM_Curves(benchmark::State& state)
{
    Frame& f = TheFrame();
    const SimdVariant loop = VariantOf(state);
    // The curves whose points all fall on the raster, as the frame holds them.
    std::vector<HeldCurves> batches;
    std::vector<std::size_t> counts;
    auto* const pixels = reinterpret_cast<std::uint16_t*>(f.raster.data());
    for (const Curve& c : f.curves) {
        const double cx = c.centre.x * g_ViewScale + g_ViewOriginX, cy = g_ViewOriginY - c.centre.y * g_ViewScale;
        const double r = c.radius * g_ViewScale;
        if (!(cx - r >= 2.0 && cy - r >= 2.0 && cx + r <= kWidth - 3.0 && cy + r <= kHeight - 3.0))
            continue;
        if (counts.empty() || counts.back() == HeldCurves::kCount) {
            batches.emplace_back();
            counts.push_back(0);
        }
        HeldCurves& h = batches.back();
        const std::size_t i = counts.back()++;
        const TurnedAngle turned = Turned(c.start);
        h.cx[i] = cx;
        h.cy[i] = cy;
        h.r[i] = r;
        h.cos[i] = turned.cos;
        h.sin[i] = turned.sin;
        h.sweep[i] = c.sweep;
        h.pixels[i] = pixels;
        h.strideWords[i] = kStride / 2;
    }
    TimeFrames(state, loop, [&] {
        for (std::size_t b = 0; b < batches.size(); ++b)
            DrawHeldCurves(loop, batches[b], counts[b], 0xF800);
        benchmark::ClobberMemory();
    });
}

void BM_Conversion(benchmark::State& state)
{
    Frame& f = TheFrame();
    const SimdVariant loop = VariantOf(state);
    for (std::size_t i = 0; i < f.raster.size(); ++i)
        f.raster[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    std::vector<std::uint32_t> out(std::size_t(kWidth) * kHeight);
    TimeFrames(state, loop, [&] {
        for (int y = 0; y < kHeight; ++y)
            Rgb565RowToXrgb32(loop, reinterpret_cast<const std::uint16_t*>(f.raster.data() + y * kStride),
                              out.data() + std::size_t(y) * kWidth, kWidth);
        benchmark::ClobberMemory();
    });
}

// 0 plain, 1 sse2, 2 avx2.
BENCHMARK(BM_LineEnds)->Arg(0)->Arg(1)->ArgName("variant")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineWalks)->Arg(0)->ArgName("variant")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curves)->Arg(0)->Arg(1)->Arg(2)->ArgName("variant")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Conversion)->Arg(0)->Arg(1)->Arg(2)->ArgName("variant")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
