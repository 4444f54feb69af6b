// BitBlt of CDC: pixels from another DC's target through a raster operation.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDC_impl.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/rgb565_rows.h"

#include <QImage>

#include <cstring>
#include <vector>

namespace {

// The binary operation a source blit amounts to (the source plays the pen).
int BinaryRopOf(std::uint32_t rop)
{
    switch (rop) {
    case SRCCOPY: return R2_COPYPEN;
    case SRCINVERT: return R2_XORPEN;
    case SRCAND: return R2_MASKPEN;
    case SRCPAINT: return R2_MERGEPEN;
    case NOTSRCCOPY: return R2_NOTCOPYPEN;
    default: return 0;
    }
}

int BytesPerPixel(gdi::PixelFormat f) { return f == gdi::PixelFormat::xrgb32 ? 4 : 2; }

bool SameImage(const gdi::Surface& a, const gdi::Surface& b)
{
    const std::uint8_t* aEnd = a.bits + std::ptrdiff_t(a.stride) * a.height;
    const std::uint8_t* bEnd = b.bits + std::ptrdiff_t(b.stride) * b.height;
    return a.bits < bEnd && b.bits < aEnd;
}

// A copy between two images: rows go straight across, converted on the way
// when the formats differ, with nothing allocated. False for the format
// pairs that take the general path.
bool CopyAcross(const gdi::Surface& dst, const gdi::Surface& src, const CRect& area, std::int64_t shiftX,
                std::int64_t shiftY)
{
    const bool widen = src.format == gdi::PixelFormat::rgb565 && dst.format == gdi::PixelFormat::xrgb32;
    if (src.format != dst.format && !widen)
        return false;
    const int srcBpp = BytesPerPixel(src.format), dstBpp = BytesPerPixel(dst.format);
    for (int row = area.top; row < area.bottom; ++row) {
        const std::uint8_t* from = src.bits + std::ptrdiff_t(row - shiftY) * src.stride
                                   + std::ptrdiff_t(area.left - shiftX) * srcBpp;
        std::uint8_t* to = dst.bits + std::ptrdiff_t(row) * dst.stride + std::ptrdiff_t(area.left) * dstBpp;
        if (widen)
            Rgb565RowToXrgb32(reinterpret_cast<const std::uint16_t*>(from), reinterpret_cast<std::uint32_t*>(to),
                              area.Width());
        else
            std::memcpy(to, from, size_t(area.Width()) * size_t(srcBpp));
    }
    return true;
}

// The source pixels of a blit's area, copied out first: source and target
// may be one image.
struct SourceCopy {
    std::vector<std::uint8_t> bytes;
    size_t stride = 0;   // Qt wants 32-bit aligned rows
    size_t rowBytes = 0;
    int bpp = 0;
};

SourceCopy CopyOutSource(const gdi::Surface& src, const CRect& area, std::int64_t shiftX, std::int64_t shiftY)
{
    SourceCopy copy;
    copy.bpp = BytesPerPixel(src.format);
    copy.rowBytes = size_t(area.Width()) * size_t(copy.bpp);
    copy.stride = (copy.rowBytes + 3) / 4 * 4;
    copy.bytes.resize(copy.stride * size_t(area.Height()));
    for (int row = 0; row < area.Height(); ++row) {
        const std::uint8_t* from = src.bits + std::ptrdiff_t(area.top + row - shiftY) * src.stride +
                                   std::ptrdiff_t(area.left - shiftX) * copy.bpp;
        std::memcpy(copy.bytes.data() + copy.stride * size_t(row), from, copy.rowBytes);
    }
    return copy;
}

// A copy between formats. Qt's converters widen short channels by repeating
// their high bits, as FromDevice does, and run much faster than a pixel loop.
void WriteConverted(const gdi::Surface& dst, const gdi::Surface& src, const CRect& area, const SourceCopy& copy)
{
    const QImage from(copy.bytes.data(), area.Width(), area.Height(), qsizetype(copy.stride), QtFormatOf(src.format));
    const QImage to = from.convertToFormat(QtFormatOf(dst.format));
    const size_t toBytes = size_t(area.Width()) * size_t(BytesPerPixel(dst.format));
    for (int row = 0; row < area.Height(); ++row)
        std::memcpy(dst.bits + std::ptrdiff_t(area.top + row) * dst.stride +
                        std::ptrdiff_t(area.left) * BytesPerPixel(dst.format),
                    to.constScanLine(row), toBytes);
}

void WriteCopied(const gdi::Surface& dst, const CRect& area, const SourceCopy& copy)
{
    for (int row = 0; row < area.Height(); ++row)
        std::memcpy(dst.bits + std::ptrdiff_t(area.top + row) * dst.stride + std::ptrdiff_t(area.left) * copy.bpp,
                    copy.bytes.data() + copy.stride * size_t(row), copy.rowBytes);
}

// Any other operation, pixel by pixel through the raster writer.
void WriteThroughRop(const gdi::Surface& dst, const gdi::Surface& src, const CRect& area, const SourceCopy& copy,
                     int r2)
{
    gdi::RopWriter w(dst, r2);
    const int bpp = copy.bpp;
    for (int row = 0; row < area.Height(); ++row) {
        const std::uint8_t* line = copy.bytes.data() + copy.stride * size_t(row);
        for (int col = 0; col < area.Width(); ++col) {
            std::uint32_t v = 0;
            if (bpp == 4) {
                std::memcpy(&v, line + 4 * col, 4);
            } else {
                std::uint16_t h;
                std::memcpy(&h, line + 2 * col, 2);
                v = h;
            }
            if (src.format != dst.format)
                v = gdi::ToDevice(gdi::FromDevice(v, src.format), dst.format);
            w.Pixel(area.left + col, area.top + row, v);
        }
    }
}

} // namespace

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, std::uint32_t rop)
{
    if (rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY)
        return PatBlt(x, y, width, height, rop);
    const int r2 = BinaryRopOf(rop);
    if (source == nullptr || r2 == 0 || width <= 0 || height <= 0)
        return false;
    Impl& d = *m_impl;
    const gdi::Surface dst = d.Surface();
    const gdi::Surface src = source->m_impl->Surface();
    if (!dst.Valid() || src.bits == nullptr)
        return false;

    // Destination rectangle, cut to the clip and to what the source holds.
    const int dx0 = d.DX(x), dy0 = d.DY(y);
    const int sx0 = source->m_impl->DX(xSource), sy0 = source->m_impl->DY(ySource);
    using gdi::Saturate;
    CRect area(dx0, dy0, Saturate(std::int64_t(dx0) + width), Saturate(std::int64_t(dy0) + height));
    area &= dst.clip;
    const std::int64_t shiftX = std::int64_t(dx0) - sx0, shiftY = std::int64_t(dy0) - sy0;
    area &= CRect(Saturate(shiftX), Saturate(shiftY), Saturate(shiftX + src.width), Saturate(shiftY + src.height));
    if (area.IsRectEmpty())
        return true;

    if (r2 == R2_COPYPEN && !SameImage(dst, src) && CopyAcross(dst, src, area, shiftX, shiftY)) {
        d.Touch(area);
        return true;
    }

    const SourceCopy copy = CopyOutSource(src, area, shiftX, shiftY);
    if (r2 == R2_COPYPEN && src.format != dst.format)
        WriteConverted(dst, src, area, copy);
    else if (r2 == R2_COPYPEN)
        WriteCopied(dst, area, copy);
    else
        WriteThroughRop(dst, src, area, copy, r2);
    d.Touch(area);
    return true;
}
