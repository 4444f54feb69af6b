/*
 * Widens rows of 16-bit 5-6-5 pixels to opaque 32-bit words. The public function picks a loop by
 * variant. The vector loops convert whole blocks and pass what is left to the plain loop, so their
 * arithmetic has to match it bit for bit, or a row would change shade at its tail. The overload
 * without a variant uses the one stored when the program starts.
 */
#include "platform/gdi/rgb565_rows.h"

#if ZORVA_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// From the pixel at on.
void RowTailPlain(const std::uint16_t* from, std::uint32_t* to, int at, int count)
{
    for (int i = at; i < count; ++i) {
        const std::uint32_t v = from[i];
        const std::uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        // The top bits fill the low ones so that full intensity reaches 255: red 31 gives 248 | 7
        // = 255, where the shift alone would stop at 248. Red 16 gives 128 | 4 = 132, green 32
        // gives 128 | 2 = 130, and 0 stays 0.
        to[i] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
}

#if ZORVA_X86_SIMD
void RowSse2(const std::uint16_t* from, std::uint32_t* to, int count)
{
    const __m128i mask5 = _mm_set1_epi16(0x1F), mask6 = _mm_set1_epi16(0x3F);
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i r = _mm_srli_epi16(v, 11);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), mask6);
        const __m128i b = _mm_and_si128(v, mask5);
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        // Each 16-bit lane now holds green above blue, and the next one alpha above red.
        // Interleaving the two puts blue in the lowest byte, which is 0xFFRRGGBB in little-endian
        // memory.
        const __m128i gb = _mm_or_si128(b8, _mm_slli_epi16(g8, 8));
        const __m128i ar = _mm_or_si128(r8, alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
    // With count 21 the loop above takes pixels 0 to 15 and the tail 16 to 20; a row under eight
    // pixels is all tail.
    RowTailPlain(from, to, i, count);
}

// Sixteen pixels a turn: a frame converts the whole window, and the shifts
// of the eight-pixel turn were the limit, not memory.
__attribute__((target("avx2"))) void RowAvx2(const std::uint16_t* from, std::uint32_t* to, int count)
{
    const __m256i mask5 = _mm256_set1_epi16(0x1F), mask6 = _mm256_set1_epi16(0x3F);
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(0xFF00));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        // Quarters 0 2 1 3: the unpacks below work within each 128-bit half.
        const __m256i v =
            _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)), 0xD8);
        const __m256i r = _mm256_srli_epi16(v, 11);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi16(v, 5), mask6);
        const __m256i b = _mm256_and_si256(v, mask5);
        const __m256i r8 = _mm256_or_si256(_mm256_slli_epi16(r, 3), _mm256_srli_epi16(r, 2));
        const __m256i g8 = _mm256_or_si256(_mm256_slli_epi16(g, 2), _mm256_srli_epi16(g, 4));
        const __m256i b8 = _mm256_or_si256(_mm256_slli_epi16(b, 3), _mm256_srli_epi16(b, 2));
        const __m256i gb = _mm256_or_si256(b8, _mm256_slli_epi16(g8, 8));
        const __m256i ar = _mm256_or_si256(r8, alpha);
        // After the reordering the low unpack yields pixels 0 to 7 and the high one 8 to 15.
        // Without it, pixels 4 to 7 would change places with 8 to 11.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_unpacklo_epi16(gb, ar));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 8), _mm256_unpackhi_epi16(gb, ar));
    }
    RowTailPlain(from, to, i, count);
}
#endif

const SimdVariant kRowLoop = ChosenSimdVariant();

} // namespace

void Rgb565RowToXrgb32(SimdVariant loop, const std::uint16_t* from, std::uint32_t* to, int count)
{
#if ZORVA_X86_SIMD
    // The caller vouches that the processor runs the variant; nothing is checked here. Any other
    // value falls through to the plain loop.
    if (loop == SimdVariant::avx2) {
        RowAvx2(from, to, count);
        return;
    }
    if (loop == SimdVariant::sse2) {
        RowSse2(from, to, count);
        return;
    }
#endif
    (void)loop;
    RowTailPlain(from, to, 0, count);
}

void Rgb565RowToXrgb32(const std::uint16_t* from, std::uint32_t* to, int count)
{
    Rgb565RowToXrgb32(kRowLoop, from, to, count);
}
