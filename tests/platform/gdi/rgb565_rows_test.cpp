#include "platform/gdi/rgb565_rows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <vector>

// Each loop the processor runs widens every RGB565 value as Qt's converter
// does, in rows whose widths leave tails after the wide turns and whose
// starts are not aligned.
TEST(Rgb565Rows, EveryLoopWidensEveryValueAsQtDoes)
{
    QImage all(256, 256, QImage::Format_RGB16);
    for (int i = 0; i < 65536; ++i)
        reinterpret_cast<std::uint16_t*>(all.scanLine(i / 256))[i % 256] = static_cast<std::uint16_t>(i);
    const QImage qt = all.convertToFormat(QImage::Format_RGB32);
    for (SimdVariant loop : {SimdVariant::plain, SimdVariant::sse2, SimdVariant::avx2}) {
        if (!CanRunSimdVariant(loop))
            continue;
        for (const int width : {256, 255, 17, 15, 7, 1}) {
            SCOPED_TRACE(testing::Message() << SimdVariantName(loop) << ", width " << width);
            int wrong = 0;
            std::vector<std::uint32_t> row(static_cast<std::size_t>(width) + 1, 0xDEADBEEFu);
            for (int y = 0; y < 256; ++y) {
                const int skip = y % 3;
                const auto* from = reinterpret_cast<const std::uint16_t*>(all.constScanLine(y)) + skip;
                Rgb565RowToXrgb32(loop, from, row.data(), width - skip > 0 ? width - skip : 0);
                const auto* expected = reinterpret_cast<const std::uint32_t*>(qt.constScanLine(y)) + skip;
                for (int x = 0; x + skip < width; ++x)
                    wrong += row[static_cast<std::size_t>(x)] != expected[x] ? 1 : 0;
                wrong += row[static_cast<std::size_t>(width)] != 0xDEADBEEFu ? 1 : 0; // nothing past the row
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}
