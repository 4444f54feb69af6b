/*
 * Turns lines, outlines, ellipses and polygons into pixels and writes them to 16-bit or 32-bit
 * pixel memory. The shape functions never touch that memory: they compute steps or row spans and
 * hand them to callbacks, or return them as RowSpans. RopWriter does the writing, clipping and
 * combining with what is already there. It works on raw device values, so a colour has to pass
 * through ToDevice first. Spans given to callbacks exclude their end, while the pairs inside
 * RowSpans include it, and a pair with first > second is an empty row.
 */
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace gdi {

// Short formats drop the low bits of each channel: RGB(255, 128, 0) in rgb565 becomes (31 << 11) |
// (32 << 5) = 0xFC00.
std::uint32_t ToDevice(COLORREF c, PixelFormat format)
{
    const std::uint32_t r = std::uint32_t(GetRValue(c));
    const std::uint32_t g = std::uint32_t(GetGValue(c));
    const std::uint32_t b = std::uint32_t(GetBValue(c));
    switch (format) {
    case PixelFormat::rgb565: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PixelFormat::rgb555: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PixelFormat::xrgb32: break;
    }
    // Red moves from the low byte of a COLORREF to bits 16 to 23, and the top byte is filled as
    // RopWriter's m_fixed does.
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

COLORREF FromDevice(std::uint32_t v, PixelFormat format)
{
    // Short channels are widened by repeating their high bits, so 0 and full
    // scale come back exactly.
    const auto widen5 = [](std::uint32_t x) { return int((x << 3) | (x >> 2)); };
    // 63 widens to 252 | 3 = 255, but a green of 128 is stored as 32 and comes back as 130, so
    // compare colours in device form rather than after a round trip.
    const auto widen6 = [](std::uint32_t x) { return int((x << 2) | (x >> 4)); };
    switch (format) {
    case PixelFormat::rgb565:
        return RGB(widen5((v >> 11) & 31), widen6((v >> 5) & 63), widen5(v & 31));
    case PixelFormat::rgb555:
        return RGB(widen5((v >> 10) & 31), widen5((v >> 5) & 31), widen5(v & 31));
    case PixelFormat::xrgb32: break;
    }
    return RGB(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

RopWriter::RopWriter(const Surface& surface, int rop)
    : m_s(surface), m_rop(rop),
      m_readsDst(rop != R2_COPYPEN && rop != R2_NOTCOPYPEN && rop != R2_BLACK && rop != R2_WHITE
                 && rop >= R2_BLACK && rop <= R2_WHITE)
{
    switch (surface.format) {
    case PixelFormat::xrgb32:
        // m_mask keeps the bits that carry colour and m_fixed sets the rest. Without it, XORing a
        // 32-bit pixel with itself would clear the top byte as well.
        m_mask = 0x00FFFFFF;
        m_fixed = 0xFF000000;
        break;
    case PixelFormat::rgb565:
        m_mask = 0xFFFF;
        m_fixed = 0;
        break;
    case PixelFormat::rgb555:
        m_mask = 0x7FFF;
        m_fixed = 0;
        break;
    }
}

// Inverting operations also set bits above the pixel's width, so the mask at the end is needed.
// R2_NOT on 0xF800 in rgb565 gives 0xFFFF07FF, which is cut to 0x07FF.
std::uint32_t RopWriter::Apply(std::uint32_t p, std::uint32_t d) const
{
    std::uint32_t v = p;
    switch (m_rop) {
    case R2_BLACK: v = 0; break;
    case R2_NOTMERGEPEN: v = ~(d | p); break;
    case R2_MASKNOTPEN: v = d & ~p; break;
    case R2_NOTCOPYPEN: v = ~p; break;
    case R2_MASKPENNOT: v = p & ~d; break;
    case R2_NOT: v = ~d; break;
    case R2_XORPEN: v = d ^ p; break;
    case R2_NOTMASKPEN: v = ~(d & p); break;
    case R2_MASKPEN: v = d & p; break;
    case R2_NOTXORPEN: v = ~(d ^ p); break;
    case R2_NOP: v = d; break;
    case R2_MERGENOTPEN: v = d | ~p; break;
    case R2_MERGEPEN: v = d | p; break;
    case R2_MERGEPENNOT: v = p | ~d; break;
    case R2_WHITE: v = ~0u; break;
    default: v = p; break; // R2_COPYPEN and unknown codes
    }
    return (v & m_mask) | m_fixed;
}

// No bounds test here: Pixel calls it only after Inside has accepted the point, and any other
// caller must check first. A 16-bit pixel comes back zero-extended.
std::uint32_t RopWriter::Read(int x, int y) const
{
    const std::uint8_t* row = m_s.bits + std::ptrdiff_t(y) * m_s.stride;
    if (m_s.format == PixelFormat::xrgb32) {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    std::uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return v;
}

void RopWriter::Pixel(int x, int y, std::uint32_t value)
{
    if (!Inside(x, y))
        return;
    std::uint8_t* row = m_s.bits + std::ptrdiff_t(y) * m_s.stride;
    // Operations that ignore the destination skip the read; so do unknown codes, which Apply
    // treats as a copy.
    const std::uint32_t d = m_readsDst ? Read(x, y) : 0;
    if (m_s.format == PixelFormat::xrgb32) {
        const std::uint32_t v = Apply(value, d);
        std::memcpy(row + 4 * x, &v, 4);
    } else {
        const auto v = std::uint16_t(Apply(value, d));
        std::memcpy(row + 2 * x, &v, 2);
    }
}

// Fills [x0, x1) after cutting it to the clip. Only the clip is tested, never the bitmap size, so
// the clip must lie within the bitmap. With a clip of 0 to 8, a span from -5 to 10 writes pixels 0
// to 7.
void RopWriter::Span(int y, int x0, int x1, std::uint32_t value)
{
    if (y < m_s.clip.top || y >= m_s.clip.bottom)
        return;
    x0 = std::max(x0, int(m_s.clip.left));
    x1 = std::min(x1, int(m_s.clip.right));
    if (x0 >= x1)
        return;
    std::uint8_t* row = m_s.bits + std::ptrdiff_t(y) * m_s.stride;
    // Whole spans are the fills of large areas: no per-pixel clip test, and
    // a plain fill for the copy operation.
    if (m_s.format == PixelFormat::xrgb32) {
        auto* p = reinterpret_cast<std::uint32_t*>(row) + x0;
        if (m_rop == R2_COPYPEN) {
            std::fill(p, p + (x1 - x0), (value & m_mask) | m_fixed);
            return;
        }
        for (int x = x0; x < x1; ++x, ++p)
            *p = Apply(value, *p);
    } else {
        auto* p = reinterpret_cast<std::uint16_t*>(row) + x0;
        if (m_rop == R2_COPYPEN) {
            std::fill(p, p + (x1 - x0), std::uint16_t(value & m_mask));
            return;
        }
        for (int x = x0; x < x1; ++x, ++p)
            *p = std::uint16_t(Apply(value, *p));
    }
}

// Runs alternate on and off, starting with on. For PS_DASH, phase 20 passes the run of 18 and
// lands 2 into the gap of 6, so it is off.
bool DashPattern::On(std::int64_t phase) const
{
    // A solid pattern has no runs and must leave here, before the modulo by its zero period.
    if (runs.empty())
        return true;
    std::int64_t p = phase % period;
    // The remainder takes the sign of phase, so -1 with a period of 24 has to become 23.
    if (p < 0)
        p += period;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (p < runs[i])
            return i % 2 == 0;
        p -= runs[i];
    }
    return true;
}

// Each list has an even number of runs, so that on and off still alternate when the pattern
// repeats. Styles not listed keep it empty, which On reads as solid.
DashPattern PatternOf(int penStyle)
{
    DashPattern d;
    switch (penStyle) {
    case PS_DASH: d.runs = {18, 6}; break;
    case PS_DOT: d.runs = {3, 3}; break;
    case PS_DASHDOT: d.runs = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: d.runs = {9, 3, 3, 3, 3, 3}; break;
    default: break;
    }
    for (int r : d.runs)
        d.period += r;
    return d;
}

int Saturate(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

namespace {

// Steps k (from 0) with lo <= start + sign * k < hi, within [0, n).
void ClipRun(std::int64_t start, int sign, std::int64_t lo, std::int64_t hi, std::int64_t n,
             std::int64_t& kFirst, std::int64_t& kEnd)
{
    std::int64_t a, b; // k in [a, b)
    if (sign > 0) {
        a = lo - start;
        b = hi - start;
    } else {
        // Moving backwards, start - k must lie in [lo, hi), so the bounds swap and shift by one.
        // From 10 with [3, 8), k runs from 3 to 7 and visits 7 down to 3.
        a = start - hi + 1;
        b = start - lo + 1;
    }
    // The result can have kFirst >= kEnd, meaning that nothing is visible; callers must allow for
    // that.
    kFirst = std::max<std::int64_t>(a, 0);
    kEnd = std::min<std::int64_t>(b, n);
}

} // namespace

// Plots from the first point up to but not including the last, so joined segments don't draw the
// shared point twice. From (0,0) to (5,2), y runs 0, 0, 1, 1, 2. The step number counts from the
// unclipped start, and the full length is returned even when nothing is visible, so a dash phase
// can carry on into the next segment.
std::int64_t TraceLine(int x0, int y0, int x1, int y1, const CRect& clip, const StepPlot& plot)
{
    const std::int64_t dx = std::int64_t(x1) - x0;
    const std::int64_t dy = std::int64_t(y1) - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    if (major == 0 || clip.IsRectEmpty())
        return major;
    const int sMaj = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int sMin = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const std::int64_t maj0 = xMajor ? x0 : y0;
    const std::int64_t min0 = xMajor ? y0 : x0;
    const std::int64_t majLo = xMajor ? clip.left : clip.top, majHi = xMajor ? clip.right : clip.bottom;
    const std::int64_t minLo = xMajor ? clip.top : clip.left, minHi = xMajor ? clip.bottom : clip.right;
    // Starting half a step back centres the minor steps along the line: with major 5 and minor 2,
    // e0 is -2 and the first minor step comes before k = 2.
    const std::int64_t e0 = -(major >> 1);

    // The error term stays in (-major, 0] after every step, so the minor
    // steps taken before step k are ceil((e0 + k * minor) / major).
    const auto minorSteps = [&](std::int64_t k) {
        // Both k and minor can approach 2^32, so their product may not fit in 64 bits.
        const __int128 num = __int128(e0) + __int128(k) * minor;
        __int128 q = num / major;
        // Division truncates toward zero, which is already the ceiling for a negative numerator;
        // only a positive remainder needs rounding up.
        if (num % major > 0)
            ++q;
        return std::int64_t(q);
    };
    std::int64_t kFirst, kEnd;
    ClipRun(maj0, sMaj, majLo, majHi, major, kFirst, kEnd);
    if (kFirst >= kEnd)
        return major;
    // Minor steps n with the minor coordinate inside: n in [nLo, nHi].
    const std::int64_t nLo = sMin > 0 ? minLo - min0 : min0 - minHi + 1;
    const std::int64_t nHi = sMin > 0 ? minHi - 1 - min0 : min0 - minLo;
    // minorSteps grows with k: bisect for the first k reaching nLo and the
    // first k passing nHi.
    const auto firstReaching = [&](std::int64_t target, std::int64_t lo, std::int64_t hi) {
        // If no step reaches the target, this ends at the original hi, which leaves an empty or
        // unshortened range as required.
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (minorSteps(mid) >= target)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    kFirst = firstReaching(nLo, kFirst, kEnd);
    // Searching from the new kFirst keeps kEnd from falling below it, so a line that misses the
    // clip gives an empty loop.
    kEnd = firstReaching(nHi + 1, kFirst, kEnd);

    std::int64_t n = minorSteps(kFirst);
    std::int64_t err = e0 + kFirst * minor - n * major;
    std::int64_t ma = maj0 + sMaj * kFirst;
    std::int64_t mi = min0 + sMin * n;
    for (std::int64_t k = kFirst; k < kEnd; ++k) {
        if (xMajor)
            plot(int(ma), int(mi), k);
        else
            plot(int(mi), int(ma), k);
        ma += sMaj;
        err += minor;
        if (err > 0) {
            mi += sMin;
            err -= major;
        }
    }
    return major;
}

// Goes clockwise from the top-left corner, and each side starts one pixel past the end of the
// last, so corners are plotted once; a second hit would undo an XOR. A box 4 wide and 3 high gives
// 4 + 2 + 3 + 1 = 10 steps.
std::int64_t TraceRectangle(const CRect& box, const CRect& clip, const StepPlot& plot)
{
    if (box.IsRectEmpty())
        return 0;
    const std::int64_t l = box.left, t = box.top, r = std::int64_t(box.right) - 1, b = std::int64_t(box.bottom) - 1;
    std::int64_t base = 0;
    // One side: n pixels from (x, y) along (sx, sy).
    const auto side = [&](std::int64_t x, std::int64_t y, int sx, int sy, std::int64_t n) {
        if (n <= 0)
            return;
        std::int64_t kFirst = 0, kEnd = n;
        if (sx != 0) {
            if (y < clip.top || y >= clip.bottom)
                kEnd = 0;
            else
                ClipRun(x, sx, clip.left, clip.right, n, kFirst, kEnd);
        } else {
            if (x < clip.left || x >= clip.right)
                kEnd = 0;
            else
                ClipRun(y, sy, clip.top, clip.bottom, n, kFirst, kEnd);
        }
        for (std::int64_t k = kFirst; k < kEnd; ++k)
            plot(int(x + sx * k), int(y + sy * k), base + k);
        // Advances by the full side even when it was clipped away, so the dash phase doesn't
        // depend on the clip.
        base += n;
    };
    side(l, t, 1, 0, r - l + 1);
    side(r, t + 1, 0, 1, b - t);
    // In a one-row box the bottom side would run back over the top one; the next test does the
    // same for a one-column box.
    if (b > t)
        side(r - 1, b, -1, 0, r - l);
    if (r > l)
        side(l, b - 1, 0, -1, b - t - 1);
    return base;
}

// The second end is inclusive, so an empty row stored as {0, -1} rejects every x.
bool RowSpans::Has(int y, int x) const
{
    const int i = y - top;
    if (i < 0 || i >= int(rows.size()))
        return false;
    return x >= rows[size_t(i)].first && x <= rows[size_t(i)].second;
}

namespace {

// The rows of box that lie in [firstRow, endRow).
std::pair<int, int> RowRange(const CRect& box, int firstRow, int endRow)
{
    // May return a first row at or past the end row when nothing overlaps; the callers test for
    // that.
    return {std::max(int(box.top), firstRow), std::min(int(box.bottom), endRow)};
}

} // namespace

RowSpans RectRows(const CRect& box, int firstRow, int endRow)
{
    RowSpans s;
    const auto [y0, y1] = RowRange(box, firstRow, endRow);
    s.top = y0;
    if (box.IsRectEmpty() || y0 >= y1)
        return s;
    // The box's exclusive right edge becomes an inclusive span end.
    s.rows.assign(size_t(y1 - y0), {box.left, box.right - 1});
    return s;
}

// Samples each row at its centre and solves the ellipse equation for the half width. In a 4 by 4
// box at the origin, row 0 has a half width of about 1.32 and covers pixels 1 to 2, while row 1
// covers 0 to 3.
RowSpans EllipseRows(const CRect& box, int firstRow, int endRow)
{
    RowSpans s;
    const auto [y0, y1] = RowRange(box, firstRow, endRow);
    s.top = y0;
    if (box.IsRectEmpty() || y0 >= y1)
        return s;
    const double a = (double(box.right) - box.left) / 2.0;
    const double b = (double(box.bottom) - box.top) / 2.0;
    const double cx = box.left + a;
    const double cy = box.top + b;
    // Span ends are kept within the box; far-off ones stay far off.
    const auto toX = [&](double x) { return int(std::clamp(x, double(box.left), double(box.right) - 1)); };
    s.rows.reserve(size_t(y1 - y0));
    for (int y = y0; y < y1; ++y) {
        const double v = (y + 0.5 - cy) / b;
        const double w = 1.0 - v * v;
        if (w < 0) {
            // An empty row still takes its place, because rows are found by their distance from
            // top.
            s.rows.push_back({0, -1});
            continue;
        }
        const double half = a * std::sqrt(w);
        // Pixel x is inside when |x + 0.5 - cx| <= half.
        double x0 = std::ceil(cx - half - 0.5);
        double x1 = std::floor(cx + half - 0.5);
        // Keep at least the centre pixel of a row the box crosses, so thin
        // ellipses stay connected.
        if (x0 > x1)
            x0 = x1 = std::floor(cx);
        s.rows.push_back({toX(x0), toX(x1)});
    }
    return s;
}

// Rows beyond the stored ones count as empty, so the first and last rows come out wholly as
// border. A shape cut to the visible rows therefore needs a spare row at each cut, or the cut
// itself is drawn as an edge. In a box 4 wide and 3 high, the middle row gives border [0, 1),
// interior [1, 3) and border [3, 4).
void SplitBorder(const RowSpans& shape,
                 const std::function<void(int, int, int)>& border,
                 const std::function<void(int, int, int)>& interior)
{
    const int n = int(shape.rows.size());
    const auto row = [&](int i) {
        return i >= 0 && i < n ? shape.rows[size_t(i)] : std::pair<int, int>{0, -1};
    };
    for (int i = 0; i < n; ++i) {
        const auto [a, b] = row(i);
        if (a > b)
            continue;
        const auto up = row(i - 1);
        const auto down = row(i + 1);
        // A pixel is inside when its four neighbours all belong to the shape.
        int ia = std::max({a + 1, up.first, down.first});
        int ib = std::min({b - 1, up.second, down.second});
        if (up.first > up.second || down.first > down.second)
            ia = 1, ib = 0;
        const int y = shape.top + i;
        if (ia > ib) {
            // Without an interior the row goes out as one span; the split below could emit pixels
            // twice.
            border(y, a, b + 1);
            continue;
        }
        border(y, a, ia);
        interior(y, ia, ib + 1);
        border(y, ib + 1, b + 1);
    }
}

// Emits what is left of each shape row on either side of the hole: a row 0 to 9 with a hole 3 to 6
// gives [0, 3) and [7, 10).
void SubtractRows(const RowSpans& shape, const RowSpans& hole,
                  const std::function<void(int, int, int)>& out)
{
    for (size_t i = 0; i < shape.rows.size(); ++i) {
        const auto [a, b] = shape.rows[i];
        if (a > b)
            continue;
        const int y = shape.top + int(i);
        // The two shapes may start at different rows, so the hole's row is found through its own
        // top.
        const int hi = y - hole.top;
        std::pair<int, int> h{0, -1};
        if (hi >= 0 && hi < int(hole.rows.size()))
            h = hole.rows[size_t(hi)];
        if (h.first > h.second || h.second < a || h.first > b) {
            out(y, a, b + 1);
            continue;
        }
        if (h.first > a)
            out(y, a, h.first);
        if (h.second < b)
            out(y, h.second + 1, b + 1);
    }
}

// For each row, collects the crossings of its centre line with the edges, sorts them and fills the
// gaps that the mode counts as inside. The square (0,0), (4,0), (4,4), (0,4) crosses at 0 and 4
// and gives [0, 4) on rows 0 to 3.
void FillPolygonSpans(const POINT* p, int count, int fillMode, const CRect& clip,
                      const std::function<void(int, int, int)>& span)
{
    if (count < 3)
        return;
    int ymin = p[0].y, ymax = p[0].y;
    for (int i = 1; i < count; ++i) {
        ymin = std::min(ymin, int(p[i].y));
        ymax = std::max(ymax, int(p[i].y));
    }
    ymin = std::max(ymin, int(clip.top));
    // ymax is exclusive: the centre of that row already lies below the lowest vertex.
    ymax = std::min(ymax, int(clip.bottom));
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (int y = ymin; y < ymax; ++y) {
        // Vertices have whole coordinates, so a centre line at y + 0.5 never passes through one
        // and no crossing is counted twice.
        const double sy = y + 0.5;
        xs.clear();
        for (int i = 0; i < count; ++i) {
            const POINT a = p[i];
            // The modulo joins the last point to the first, so callers needn't repeat the starting
            // point.
            const POINT b = p[(i + 1) % count];
            if (a.y == b.y)
                continue;
            const bool down = b.y > a.y;
            const double lo = down ? a.y : b.y;
            const double hi = down ? b.y : a.y;
            if (sy < lo || sy >= hi)
                continue;
            const double t = (sy - a.y) / (double(b.y) - a.y);
            xs.push_back({a.x + t * (double(b.x) - a.x), down ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
        int winding = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            winding += xs[k].dir;
            // WINDING fills while the edge directions don't cancel out; otherwise every second gap
            // is filled, starting with the first.
            const bool inside = fillMode == WINDING ? winding != 0 : k % 2 == 0;
            if (!inside)
                continue;
            // Pixel x is inside when its centre x + 0.5 lies in [xa, xb).
            // Clamped to one pixel beyond the clip: the caller cuts there.
            const auto toX = [&](double x) {
                return int(std::clamp(std::ceil(x - 0.5), double(clip.left) - 1, double(clip.right) + 1));
            };
            const int x0 = toX(xs[k].x);
            const int x1 = toX(xs[k + 1].x);
            // Neighbouring gaps round their shared crossing alike, so their spans meet without
            // overlapping, which matters for XOR. Gaps that contain no pixel centre are dropped.
            if (x0 < x1)
                span(y, x0, x1);
        }
    }
}

} // namespace gdi
