#include "geometry/raster_curves.h"

#include <algorithm>
#include <cmath>

#include "platform/core/simd_variant.h"

#if ZORVA_X86_SIMD
#include <immintrin.h>
#endif

#include "geometry/ArcSteps.h"
#include "geometry/GeometryState.h"
#include "geometry/SolidBatch.h"
#include "geometry/raster.h"
#include "geometry/sin_cos.h"
#include "geometry/view_transform.h"
#include "platform/gdi/RowDamage.h"

namespace {

// A zoom that puts a curve of a kilometre on the screen still draws it in
// a bounded time; the chords then stray more than a quarter pixel.
constexpr double kMostChords = 65536.0;

struct Pixel {
    std::int32_t x, y;
};

// Both ends beyond one edge of the raster: nothing of the chord is on it.
bool BothBeyond(const Pixel& a, const Pixel& b, std::int32_t w, std::int32_t h)
{
    return (a.x < 0 && b.x < 0) || (a.x >= w && b.x >= w) || (a.y < 0 && b.y < 0) || (a.y >= h && b.y >= h);
}

// The cosine and sine of a step of at most pi / 2 from their series: the
// terms left out are below 3e-5 of it for a step of pi / 2 (the smallest
// circles), below 3e-6 for one radian, and far below for the short steps of
// large radii, where many steps add up. T is a double or a vector of them
// (the steps of four curves at once): every lane rounds as a double would.
template <class T>
[[gnu::always_inline]] inline void StepRotation(const T& step, T& cosStep, T& sinStep)
{
    // Factored without a division: 1 - q/2! + q^2/4! - ..., q/3! - ...
    const T q = step * step;
    cosStep = 1.0 - q * (1.0 / 2 - q * (1.0 / 24 - q * (1.0 / 720 - q * (1.0 / 40320))));
    sinStep = step * (1.0 - q * (1.0 / 6 - q * (1.0 / 120 - q * (1.0 / 5040 - q * (1.0 / 362880)))));
}

// Steps of at most a pixel along the curve, so that neighbouring points
// round to neighbouring pixels and no gap opens; each pixel is the exact
// point's, within half a pixel of the curve in each axis. The steps come in
// fours, and four points turn at once, each by four steps: no point waits
// for the one before, and one loop of a count known up front replaces a
// walk per chord, whose end the processor could not foresee. The loops
// below differ only in how many points an instruction takes; each product
// and sum is the same, so all draw the same pixels (ArcSteps.h).

// From the turn of one step (c1, s1) of a curve of radius r starting at
// the angle of cosine c0 and sine s0: the turn of four steps and the first
// four points from the centre, y downwards as the rows run. T as for
// StepRotation.
template <class T>
[[gnu::always_inline]] inline void FourSteps(const T& c1, const T& s1, const T& r, const T& c0, const T& s0, T& c4,
                                             T& s4, T (&x)[4], T (&y)[4])
{
    const T c2 = c1 * c1 - s1 * s1, s2 = 2.0 * c1 * s1;
    c4 = c2 * c2 - s2 * s2;
    s4 = -(2.0 * c2 * s2);
    x[0] = r * c0;
    y[0] = -r * s0;
    const T turn = -s1;
    for (int i = 1; i < 4; ++i) {
        x[i] = x[i - 1] * c1 - y[i - 1] * turn;
        y[i] = y[i - 1] * c1 + x[i - 1] * turn;
    }
}

// Inlined into each loop's function, so that it builds with that loop's
// instructions.
[[gnu::always_inline]] inline ArcSteps FirstSteps(double cx, double cy, double r, const TurnedAngle& start,
                                                  double sweep)
{
    ArcSteps a;
    a.groups = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) * r / 4)));
    double c1, s1;
    StepRotation(sweep / (4 * a.groups), c1, s1);
    FourSteps(c1, s1, r, start.cos, start.sin, a.c4, a.s4, a.x, a.y);
    a.left = cx + 0.5;
    a.top = cy + 0.5;
    return a;
}

// The last step's end: the first point turned groups times.
inline void PlotEnd(std::uint16_t* pixels, std::ptrdiff_t strideWords, const ArcSteps& a, double x, double y,
                    std::uint16_t word)
{
    const std::ptrdiff_t col = static_cast<std::int32_t>(a.left + x), row = static_cast<std::int32_t>(a.top + y);
    pixels[row * strideWords + col] = word;
}

// Point by point: the products and sums of the vector loops, one lane at a
// time.
inline void ArcLoopPlain(std::uint16_t* pixels, std::ptrdiff_t strideWords, ArcSteps a, std::uint16_t word)
{
    for (int g = 0; g < a.groups; ++g) {
        for (int i = 0; i < 4; ++i) {
            PlotEnd(pixels, strideWords, a, a.x[i], a.y[i], word);
            const double turned = a.x[i] * a.c4 - a.y[i] * a.s4;
            a.y[i] = a.y[i] * a.c4 + a.x[i] * a.s4;
            a.x[i] = turned;
        }
    }
    PlotEnd(pixels, strideWords, a, a.x[0], a.y[0], word);
}

#if ZORVA_X86_SIMD
// Column and row in 16 bits each, then column + row * strideWords by one
// multiply-add (the raster is narrower and lower than 2^15 and its rows
// shorter than 2^16 bytes); four points' indices at once.
inline void PlotFour(std::uint16_t* pixels, __m128i cols, __m128i rows, __m128i weights, std::uint16_t word)
{
    const __m128i index = _mm_madd_epi16(_mm_or_si128(cols, _mm_slli_epi32(rows, 16)), weights);
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(index));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
    pixels[static_cast<std::uint32_t>(low)] = word;
    pixels[low >> 32] = word;
    pixels[static_cast<std::uint32_t>(high)] = word;
    pixels[high >> 32] = word;
}

inline __m128i IndexWeights(std::ptrdiff_t strideWords)
{
    return _mm_set1_epi32(static_cast<std::int32_t>(strideWords << 16 | 1));
}

// The x of two points in one register and their y in another: a turn is
// x c - y s, y c + x s without a shuffle.
inline void ArcLoopSse2(std::uint16_t* pixels, std::ptrdiff_t strideWords, const ArcSteps& a, std::uint16_t word)
{
    const __m128d left = _mm_set1_pd(a.left), top = _mm_set1_pd(a.top);
    const __m128d c = _mm_set1_pd(a.c4), s = _mm_set1_pd(a.s4);
    const __m128i weights = IndexWeights(strideWords);
    __m128d x01 = _mm_loadu_pd(a.x), x23 = _mm_loadu_pd(a.x + 2);
    __m128d y01 = _mm_loadu_pd(a.y), y23 = _mm_loadu_pd(a.y + 2);
    for (int g = 0; g < a.groups; ++g) {
        const __m128i cols = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(x01, left)),
                                                _mm_cvttpd_epi32(_mm_add_pd(x23, left)));
        const __m128i rows = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(y01, top)),
                                                _mm_cvttpd_epi32(_mm_add_pd(y23, top)));
        PlotFour(pixels, cols, rows, weights, word);
        const __m128d x01Turned = _mm_sub_pd(_mm_mul_pd(x01, c), _mm_mul_pd(y01, s));
        const __m128d x23Turned = _mm_sub_pd(_mm_mul_pd(x23, c), _mm_mul_pd(y23, s));
        y01 = _mm_add_pd(_mm_mul_pd(y01, c), _mm_mul_pd(x01, s));
        y23 = _mm_add_pd(_mm_mul_pd(y23, c), _mm_mul_pd(x23, s));
        x01 = x01Turned;
        x23 = x23Turned;
    }
    PlotEnd(pixels, strideWords, a, _mm_cvtsd_f64(x01), _mm_cvtsd_f64(y01), word);
}
void DrawSolidArcSse2(std::uint16_t* pixels, std::ptrdiff_t strideWords, double cx, double cy, double r,
                      const TurnedAngle& start, double sweep, std::uint16_t word)
{
    ArcLoopSse2(pixels, strideWords, FirstSteps(cx, cy, r, start, sweep), word);
}

// A curve's loop in registers: its four points, their x and their y, the
// turn of four steps and the centre.
struct CurveLanes {
    __m256d x, y, c, s, left, top;
};

__attribute__((target("avx2"), always_inline)) inline CurveLanes LanesOf(const ArcSteps& a)
{
    return {_mm256_loadu_pd(a.x), _mm256_loadu_pd(a.y),    _mm256_set1_pd(a.c4),
            _mm256_set1_pd(a.s4), _mm256_set1_pd(a.left), _mm256_set1_pd(a.top)};
}

// Four points in two registers, their x and their y: a turn is four
// multiplies and two adds, and the four pixels take two conversions. No
// FMA in the target: a fused multiply-add rounds once, and its pixels
// would stray from those of the SSE2 loop.
__attribute__((target("avx2"), always_inline)) inline void PlotAndTurn(CurveLanes& l, std::uint16_t* pixels,
                                                                      __m128i weights, std::uint16_t word)
{
    PlotFour(pixels, _mm256_cvttpd_epi32(_mm256_add_pd(l.x, l.left)), _mm256_cvttpd_epi32(_mm256_add_pd(l.y, l.top)),
             weights, word);
    const __m256d turned = _mm256_sub_pd(_mm256_mul_pd(l.x, l.c), _mm256_mul_pd(l.y, l.s));
    l.y = _mm256_add_pd(_mm256_mul_pd(l.y, l.c), _mm256_mul_pd(l.x, l.s));
    l.x = turned;
}

__attribute__((target("avx2"))) inline void ArcLoopAvx2(std::uint16_t* pixels, std::ptrdiff_t strideWords,
                                                        const ArcSteps& a, std::uint16_t word)
{
    CurveLanes l = LanesOf(a);
    const __m128i weights = IndexWeights(strideWords);
    for (int g = 0; g < a.groups; ++g)
        PlotAndTurn(l, pixels, weights, word);
    PlotEnd(pixels, strideWords, a, _mm256_cvtsd_f64(l.x), _mm256_cvtsd_f64(l.y), word);
}

// Two curves in one loop while both have groups left: a turn waits for the
// turn before it, and the other curve's turn fills that wait.
__attribute__((target("avx2"))) void ArcPairAvx2(const ArcSteps& a, std::uint16_t* pixelsA, std::ptrdiff_t strideA,
                                                 const ArcSteps& b, std::uint16_t* pixelsB, std::ptrdiff_t strideB,
                                                 std::uint16_t word)
{
    CurveLanes la = LanesOf(a), lb = LanesOf(b);
    const __m128i weightsA = IndexWeights(strideA), weightsB = IndexWeights(strideB);
    const int both = std::min(a.groups, b.groups);
    for (int g = 0; g < both; ++g) {
        PlotAndTurn(la, pixelsA, weightsA, word);
        PlotAndTurn(lb, pixelsB, weightsB, word);
    }
    for (int g = both; g < a.groups; ++g)
        PlotAndTurn(la, pixelsA, weightsA, word);
    for (int g = both; g < b.groups; ++g)
        PlotAndTurn(lb, pixelsB, weightsB, word);
    PlotEnd(pixelsA, strideA, a, _mm256_cvtsd_f64(la.x), _mm256_cvtsd_f64(la.y), word);
    PlotEnd(pixelsB, strideB, b, _mm256_cvtsd_f64(lb.x), _mm256_cvtsd_f64(lb.y), word);
}

// Rows of four lanes (one value of four curves) into four curves' rows.
__attribute__((target("avx2"), always_inline)) inline void Transpose(const __m256d (&rows)[4], double* out0,
                                                                    double* out1, double* out2, double* out3)
{
    const __m256d t0 = _mm256_unpacklo_pd(rows[0], rows[1]), t1 = _mm256_unpackhi_pd(rows[0], rows[1]);
    const __m256d t2 = _mm256_unpacklo_pd(rows[2], rows[3]), t3 = _mm256_unpackhi_pd(rows[2], rows[3]);
    _mm256_storeu_pd(out0, _mm256_permute2f128_pd(t0, t2, 0x20));
    _mm256_storeu_pd(out1, _mm256_permute2f128_pd(t1, t3, 0x20));
    _mm256_storeu_pd(out2, _mm256_permute2f128_pd(t0, t2, 0x31));
    _mm256_storeu_pd(out3, _mm256_permute2f128_pd(t1, t3, 0x31));
}

// FirstSteps of curves i..i+3, one in each lane: each product and sum is
// FirstSteps' own, in its order, so the steps are the same to the bit.
__attribute__((target("avx2"))) void FirstStepsOfFour(const HeldCurves& h, std::size_t i, ArcSteps* out)
{
    const __m256d r = _mm256_loadu_pd(h.r + i), sweep = _mm256_loadu_pd(h.sweep + i);
    const __m256d negative = _mm256_set1_pd(-0.0);
    const __m256d along = _mm256_div_pd(_mm256_mul_pd(_mm256_andnot_pd(negative, sweep), r), _mm256_set1_pd(4.0));
    const __m128i groups = _mm_max_epi32(
        _mm256_cvttpd_epi32(_mm256_round_pd(along, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)), _mm_set1_epi32(1));
    const __m256d step = _mm256_div_pd(sweep, _mm256_cvtepi32_pd(_mm_slli_epi32(groups, 2)));
    __m256d c1, s1, c4, s4, x[4], y[4];
    StepRotation(step, c1, s1);
    FourSteps(c1, s1, r, _mm256_loadu_pd(h.cos + i), _mm256_loadu_pd(h.sin + i), c4, s4, x, y);
    Transpose(x, out[0].x, out[1].x, out[2].x, out[3].x);
    Transpose(y, out[0].y, out[1].y, out[2].y, out[3].y);
    alignas(32) double c4s[4], s4s[4], lefts[4], tops[4];
    alignas(16) std::int32_t counts[4];
    _mm256_store_pd(c4s, c4);
    _mm256_store_pd(s4s, s4);
    _mm256_store_pd(lefts, _mm256_add_pd(_mm256_loadu_pd(h.cx + i), _mm256_set1_pd(0.5)));
    _mm256_store_pd(tops, _mm256_add_pd(_mm256_loadu_pd(h.cy + i), _mm256_set1_pd(0.5)));
    _mm_store_si128(reinterpret_cast<__m128i*>(counts), groups);
    for (int j = 0; j < 4; ++j) {
        out[j].groups = counts[j];
        out[j].c4 = c4s[j];
        out[j].s4 = s4s[j];
        out[j].left = lefts[j];
        out[j].top = tops[j];
    }
}

__attribute__((target("avx2"))) void DrawSolidArcAvx2(std::uint16_t* pixels, std::ptrdiff_t strideWords,
                                                      double cx, double cy, double r, const TurnedAngle& start,
                                                      double sweep, std::uint16_t word)
{
    ArcLoopAvx2(pixels, strideWords, FirstSteps(cx, cy, r, start, sweep), word);
}

// Steps four curves at a time, then loops two at a time.
__attribute__((target("avx2"))) void DrawHeldCurvesAvx2(const HeldCurves& h, std::size_t count, std::uint16_t word)
{
    ArcSteps steps[HeldCurves::kCount];
    for (std::size_t i = 0; i < count; i += 4)
        FirstStepsOfFour(h, i, steps + i);
    std::size_t i = 0;
    for (; i + 1 < count; i += 2)
        ArcPairAvx2(steps[i], h.pixels[i], h.strideWords[i], steps[i + 1], h.pixels[i + 1], h.strideWords[i + 1],
                    word);
    if (i < count)
        ArcLoopAvx2(h.pixels[i], h.strideWords[i], steps[i], word);
}
#endif

// A solid curve wholly on the raster, with room for the loops' rounding:
// its points, each rounded to its pixel.
inline bool SolidInside(std::uint8_t pattern, double cx, double cy, double r, std::int32_t w, std::int32_t h)
{
    return (pattern == 0 || pattern > 3) && cx - r >= 2.0 && cy - r >= 2.0 && cx + r <= w - 3.0 && cy + r <= h - 3.0
           && w < 32768 && h < 32768 && g_RasterStride % 2 == 0 && g_RasterStride < 65536;
}

// Chosen as the program starts: a local static's guard, taken on each
// call, cost the curve's values their registers.
const SimdVariant kArcLoop = ChosenSimdVariant();

// One curve by the given loop.
void DrawSolidArcBy(SimdVariant loop, std::uint16_t* pixels, std::ptrdiff_t strideWords, double cx, double cy,
                    double r, const TurnedAngle& start, double sweep, std::uint16_t word)
{
#if ZORVA_X86_SIMD
    if (loop == SimdVariant::avx2) {
        DrawSolidArcAvx2(pixels, strideWords, cx, cy, r, start, sweep, word);
        return;
    }
    if (loop == SimdVariant::sse2) {
        DrawSolidArcSse2(pixels, strideWords, cx, cy, r, start, sweep, word);
        return;
    }
#endif
    (void)loop;
    ArcLoopPlain(pixels, strideWords, FirstSteps(cx, cy, r, start, sweep), word);
}

// By the loop of this processor, in the converted colour: with no call
// but the loop's, the curve's values stay in their registers. During a
// frame, the curve goes into the frame's batch instead, and is drawn when
// the batch draws.
void DrawSolidInConvertedColour(std::uint8_t* raster, double cx, double cy, double r, const TurnedAngle& start,
                                double sweep)
{
    auto* const pixels = reinterpret_cast<std::uint16_t*>(raster);
    if (SolidBatch* const batch = g_RasterBatch) {
        batch->HoldCurve(cx, cy, r, start.cos, start.sin, sweep, pixels, g_RasterStride / 2, g_RasterColor565);
        return;
    }
    DrawSolidArcBy(kArcLoop, pixels, g_RasterStride / 2, cx, cy, r, start, sweep, g_RasterColor565);
}

// Out of line: a frame changes colour seldom, and the call would otherwise
// cost every curve's values their registers.
[[gnu::noinline]] void DrawSolidInNewColour(std::uint8_t* raster, double cx, double cy, double r,
                                            const TurnedAngle& start, double sweep, std::uint32_t colour)
{
    g_RasterColor = colour;
    g_RasterColor565 = ToRgb565(colour);
    DrawSolidInConvertedColour(raster, cx, cy, r, start, sweep);
}

void DrawSolidInside(std::uint8_t* raster, double cx, double cy, double r, const TurnedAngle& start, double sweep,
                     std::uint32_t colour)
{
    if (colour != g_RasterColor)
        DrawSolidInNewColour(raster, cx, cy, r, start, sweep, colour);
    else
        DrawSolidInConvertedColour(raster, cx, cy, r, start, sweep);
}

// The rest of DrawArcRGB565, in the pixels of the view (rows downwards).
// Out of line, so that its frame is not set up for the common curve.
[[gnu::noinline]] void DrawArcElsewhere(std::uint8_t* raster, double cx, double cy, double r, double start,
                                        double sweep, std::uint32_t colour, std::uint8_t pattern)
{
    DrawHeldBatch();
    const std::int32_t w = g_RasterWidth, h = g_RasterHeight;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(start)
        || !std::isfinite(sweep))
        return;
    // A circle that misses the raster draws nothing.
    if (cx + r < -1.0 || cx - r > w + 1.0 || cy + r < -1.0 || cy - r > h + 1.0)
        return;
    // The circle's box once for the frame's damage, not each chord's.
    RowDamage* const damage = g_RasterDamage;
    if (damage != nullptr) {
        auto edge = [](double v) { return static_cast<std::int64_t>(std::clamp(v, -1e15, 1e15)); };
        damage->Mark(edge(cx - r) - 2, edge(cy - r) - 2, edge(cx + r) + 3, edge(cy + r) + 3);
    }
    // Solid and inside here only with a negative radius.
    if (SolidInside(pattern, cx, cy, r, w, h)) {
        DrawSolidInside(raster, cx, cy, r, Turned(start), sweep, colour);
        return;
    }
    // Chords elsewhere: they clip, and carry a dash pattern on. The
    // vertices turn by one rotation each.
    const double chords = std::clamp(std::ceil(std::fabs(sweep) * ChordsPerRadian(r)), 1.0, kMostChords);
    const int n = static_cast<int>(chords);
    double cosStep, sinStep;
    StepRotation(sweep / n, cosStep, sinStep);
    g_RasterDamage = nullptr;
    double c, s;
    sincos(start, &s, &c);
    Pixel previous{RoundPixel(cx + r * c), RoundPixel(cy - r * s)};
    for (int i = 1; i <= n; ++i) {
        const double c2 = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = c2;
        const Pixel p{RoundPixel(cx + r * c), RoundPixel(cy - r * s)};
        if (p.x == previous.x && p.y == previous.y)
            continue;
        if (!BothBeyond(previous, p, w, h))
            DrawLineRGB565(raster, previous.x, previous.y, p.x, p.y, colour, pattern);
        previous = p;
    }
    g_RasterDamage = damage;
}

} // namespace

void DrawHeldCurves(SimdVariant loop, HeldCurves& h, std::size_t count, std::uint16_t word)
{
    if (count == 0)
        return;
    for (std::size_t j = count; j % 4 != 0; ++j) {
        h.cx[j] = h.cx[count - 1];
        h.cy[j] = h.cy[count - 1];
        h.r[j] = h.r[count - 1];
        h.cos[j] = h.cos[count - 1];
        h.sin[j] = h.sin[count - 1];
        h.sweep[j] = h.sweep[count - 1];
        h.pixels[j] = h.pixels[count - 1];
        h.strideWords[j] = h.strideWords[count - 1];
    }
#if ZORVA_X86_SIMD
    if (loop == SimdVariant::avx2) {
        DrawHeldCurvesAvx2(h, count, word);
        return;
    }
#endif
    for (std::size_t i = 0; i < count; ++i)
        DrawSolidArcBy(loop, h.pixels[i], h.strideWords[i], h.cx[i], h.cy[i], h.r[i],
                       TurnedAngle{0.0, h.cos[i], h.sin[i]}, h.sweep[i], word);
}

void DrawHeldCurves(HeldCurves& curves, std::size_t count, std::uint16_t word)
{
    DrawHeldCurves(kArcLoop, curves, count, word);
}

void DrawSolidArcRGB565(SimdVariant loop, std::uint8_t* raster, std::ptrdiff_t stride, double cx, double cy,
                        double r, double start, double sweep, std::uint16_t word)
{
    DrawHeldBatch();
    DrawSolidArcBy(loop, reinterpret_cast<std::uint16_t*>(raster), stride / 2, cx, cy, r, Turned(start), sweep, word);
}

double ChordsPerRadian(double radiusPixels)
{
    if (!(radiusPixels > 2.0))
        return 1.0;
    return std::sqrt(radiusPixels / 2.0);
}

void DrawArcRGB565(std::uint8_t* raster, const x_Vector& centre, double radius, double start, double sweep,
                   std::uint32_t colour, std::uint8_t pattern)
{
    DrawArcRGB565(raster, centre, radius, Turned(start), sweep, colour, pattern);
}

void DrawArcRGB565(std::uint8_t* raster, const x_Vector& centre, double radius, const TurnedAngle& start,
                   double sweep, std::uint32_t colour, std::uint8_t pattern)
{
    if (raster == nullptr)
        return;
    const double scale = g_ViewScale;
    const double cx = centre.x * scale + g_ViewOriginX, cy = g_ViewOriginY - centre.y * scale;
    const double r = radius * scale;
    // Nearly every curve of a frame, tested first: inside the raster it is
    // finite and its box on the raster, so DrawArcElsewhere's tests would
    // pass and its clamps change nothing.
    if (r >= 0.0 && SolidInside(pattern, cx, cy, r, g_RasterWidth, g_RasterHeight) && std::isfinite(start.angle)
        && std::isfinite(sweep)) {
        RowDamage* const damage = g_RasterDamage;
        if (damage != nullptr && !damage->Full()) {
            damage->Mark(static_cast<std::int64_t>(cx - r) - 2, static_cast<std::int64_t>(cy - r) - 2,
                         static_cast<std::int64_t>(cx + r) + 3, static_cast<std::int64_t>(cy + r) + 3);
        }
        DrawSolidInside(raster, cx, cy, r, start, sweep, colour);
        return;
    }
    DrawArcElsewhere(raster, cx, cy, r, start.angle, sweep, colour, pattern);
}
