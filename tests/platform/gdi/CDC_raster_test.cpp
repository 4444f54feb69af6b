// Pixel rules of lines and shapes, and XOR / NOT-XOR cancelling.
#include "platform/gdi/CDC.h"
#include "platform/gdi/gdi_objects.h"

#include "tests/platform/gdi/gdi_test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A white image; one NOT-XOR pass of a black pen turns covered pixels black,
// a second pass on the same pixel turns it white again.
struct Canvas {
    // Declared before dc, so it is built first and destroyed last; dc draws into it through the
    // pointer handed over in the constructor.
    QImage image;
    CDC dc;
    explicit Canvas(int w = 40, int h = 30, QImage::Format f = QImage::Format_RGB32) : image(w, h, f)
    {
        image.fill(Qt::white);
        dc.AttachImage(&image);
    }
    // Reads through dc, so its viewport origin and clip apply. A pixel outside the clip reads as
    // CLR_INVALID and is not counted as black.
    std::set<std::pair<int, int>> Black()
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (dc.GetPixel(x, y) == kBlack)
                    out.insert({x, y});
        return out;
    }
};

// A named drawing call. It selects nothing itself, so pen, brush and raster operation are whatever
// the DC holds, and a second call repeats the first exactly.
struct Primitive {
    const char* name;
    std::function<void(CDC&)> draw;
};

const POINT kZigzag[] = {{3, 3}, {30, 8}, {6, 20}, {35, 25}, {20, 2}};
// The edges of the star cross each other, so one pass may touch a pixel more than once. That is no
// trouble for cancelling: k touches per pass make 2k after two passes, which is even.
const POINT kStar[] = {{20, 2}, {26, 26}, {4, 10}, {36, 10}, {12, 26}};

const Primitive kPrimitives[] = {
    {"line", [](CDC& dc) { dc.MoveTo(2, 27); dc.LineTo(37, 4); dc.LineTo(5, 6); }},
    {"rectangle", [](CDC& dc) { dc.Rectangle(4, 5, 33, 22); }},
    {"ellipse", [](CDC& dc) { dc.Ellipse(3, 2, 36, 27); }},
    {"polygon", [](CDC& dc) { dc.Polygon(kStar, 5); }},
    {"polyline", [](CDC& dc) { dc.Polyline(kZigzag, 5); }},
};

// Pens for the cancelling test. bkMode decides whether the gaps of a dashed pen are painted in the
// background colour or left alone, and painted gaps have to cancel too.
struct PenCase {
    const char* name;
    int style, width;
    int bkMode;
};
const PenCase kPens[] = {
    {"solid 1", PS_SOLID, 1, TRANSPARENT},
    {"dotted, opaque gaps", PS_DOT, 1, OPAQUE},
    {"dashed, transparent gaps", PS_DASH, 1, TRANSPARENT},
    {"solid 3", PS_SOLID, 3, OPAQUE},
};

} // namespace

// XOR and NOT-XOR with the same colour undo themselves on the second pass, and R2_NOT inverts the
// pixel whatever the colour. The test runs each of these operations with each pen and primitive,
// in both pixel formats.
TEST(CDC, DrawingTwiceInXorModesRestoresEveryPixel)
{
    const struct {
        const char* name;
        QImage::Format format;
    } kFormats[] = {{"32-bit", QImage::Format_RGB32}, {"RGB565", QImage::Format_RGB16}};
    for (const auto& f : kFormats)
        for (int rop : {R2_NOTXORPEN, R2_XORPEN, R2_NOT})
            for (const PenCase& pc : kPens)
                for (const Primitive& prim : kPrimitives) {
                    SCOPED_TRACE(testing::Message() << f.name << ", rop " << rop << ", " << pc.name << ", " << prim.name);
                    const QImage before = NoiseImage(40, 30, f.format, 7);
                    // QImage copies share their pixels until one is written, so before keeps the
                    // starting picture while img takes the drawing.
                    QImage img = before;
                    CDC dc;
                    ASSERT_TRUE(dc.AttachImage(&img));
                    CPen pen(pc.style, pc.width, RGB(200, 90, 30));
                    CBrush brush(RGB(20, 140, 250));
                    dc.SelectObject(&pen);
                    dc.SelectObject(&brush);
                    dc.SetBkMode(pc.bkMode);
                    dc.SetBkColor(RGB(60, 250, 120));
                    dc.SetROP2(rop);
                    prim.draw(dc);
                    // Without this check a primitive that draws nothing would pass the comparison
                    // after the second pass.
                    EXPECT_GT(CountDifferences(before, img), 20) << "the first pass must draw";
                    prim.draw(dc);
                    EXPECT_EQ(CountDifferences(before, img), 0);
                }
}

TEST(CDC, LineToLeavesOutItsLastPixel)
{
    // The cases cover both directions along a row, a column, and slopes on either side of 45
    // degrees, because the number of pixels follows the longer axis.
    const struct {
        const char* name;
        POINT from, to;
    } kCases[] = {
        {"right", {2, 5}, {10, 5}},
        {"left", {10, 5}, {2, 5}},
        {"down", {4, 1}, {4, 9}},
        {"steep diagonal", {3, 2}, {7, 12}},
        {"shallow diagonal up", {20, 12}, {2, 7}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Canvas cv;
        cv.dc.SelectStockObject(BLACK_PEN);
        cv.dc.MoveTo(c.from);
        cv.dc.LineTo(c.to);
        const auto black = cv.Black();
        EXPECT_EQ(black.count({c.from.x, c.from.y}), 1u);
        EXPECT_EQ(black.count({c.to.x, c.to.y}), 0u);
        // For the line from (20, 12) to (2, 7), dx is 18 and dy is 5, so 18 pixels are expected;
        // from (3, 2) to (7, 12) it is 10. The start is counted and the end is not.
        const int dx = std::abs(c.to.x - c.from.x), dy = std::abs(c.to.y - c.from.y);
        EXPECT_EQ(int(black.size()), std::max(dx, dy)) << "one pixel per step of the major axis";
        // The position moves to the end point although that pixel was not set. The next LineTo
        // then starts there and sets it.
        EXPECT_EQ(cv.dc.GetCurrentPosition(), CPoint(c.to));
    }
    // Horizontal from 0 to 10 sets x = 0 .. 9; backwards from 10 it sets 10 .. 1.
    Canvas cv;
    cv.dc.SelectStockObject(BLACK_PEN);
    cv.dc.MoveTo(10, 3);
    cv.dc.LineTo(0, 3);
    // Column 0 is the end point left out and column 11 lies just before the start, so both must
    // still be white.
    for (int x = 0; x <= 11; ++x)
        EXPECT_EQ(cv.dc.GetPixel(x, 3), x >= 1 && x <= 10 ? kBlack : kWhite) << x;
}

// Each segment sets its start and leaves out its end, so a joint belongs to the segment that
// begins there. NOT-XOR makes a mistake visible either way: a joint missed or drawn twice ends up
// white.
TEST(CDC, NotXorPolylineHasNoGapAtItsJoints)
{
    Canvas cv;
    cv.dc.SelectStockObject(BLACK_PEN);
    cv.dc.SetROP2(R2_NOTXORPEN);
    // The last point repeats the first. Only the first segment sets (3, 3); the closing segment
    // stops one pixel short of it.
    const POINT closed[] = {{3, 3}, {30, 8}, {6, 20}, {35, 25}, {3, 3}};
    cv.dc.Polyline(closed, 5);
    const auto black = cv.Black();
    // Every vertex, the closing one included, is drawn once: a vertex drawn
    // twice would be white again.
    for (const POINT& p : closed)
        EXPECT_EQ(black.count({p.x, p.y}), 1u) << p.x << "," << p.y;

    // The chain of LineTo calls behaves the same.
    Canvas chain;
    chain.dc.SelectStockObject(BLACK_PEN);
    chain.dc.SetROP2(R2_NOTXORPEN);
    chain.dc.MoveTo(closed[0]);
    for (int i = 1; i < 5; ++i)
        chain.dc.LineTo(closed[i]);
    // The whole sets are compared, not just the vertices. Where the closing segment crosses the
    // second one, a pixel shared by both flips back to white, and it must do so in both drawings.
    EXPECT_EQ(chain.Black(), black);
}

TEST(CDC, RectangleLeavesOutRightAndBottomEdges)
{
    Canvas cv;
    cv.dc.SelectStockObject(BLACK_PEN);
    cv.dc.SelectStockObject(NULL_BRUSH);
    // Right 9 and bottom 7 are exclusive, so the border runs over columns 2 to 8 and rows 3 to 6.
    cv.dc.Rectangle(2, 3, 9, 7);
    std::set<std::pair<int, int>> expected;
    // The top and bottom rows take the corners, 7 pixels each. The sides below add rows 4 and 5
    // only, which makes 18 pixels in all.
    for (int x = 2; x <= 8; ++x)
        expected.insert({x, 3}), expected.insert({x, 6});
    for (int y = 4; y <= 5; ++y)
        expected.insert({2, y}), expected.insert({8, y});
    EXPECT_EQ(cv.Black(), expected);

    // Filled: the brush covers exactly the inside of the border.
    Canvas filled;
    // A red border keeps the outline out of Black(), so the set holds only what the brush painted.
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    filled.dc.SelectObject(&pen);
    filled.dc.SelectStockObject(BLACK_BRUSH);
    filled.dc.Rectangle(2, 3, 9, 7);
    const std::set<std::pair<int, int>> inside{{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4},
                                               {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}};
    EXPECT_EQ(filled.Black(), inside);
    // (8, 6) is the bottom right corner of the border, the last pixel inside the box; (9, 6) is
    // the first column outside it.
    EXPECT_EQ(filled.dc.GetPixel(8, 6), RGB(255, 0, 0));
    EXPECT_EQ(filled.dc.GetPixel(9, 6), kWhite);
}

TEST(CDC, EllipseStaysInsideItsBoxAndTouchesEverySide)
{
    Canvas cv;
    cv.dc.SelectStockObject(BLACK_PEN);
    cv.dc.SelectStockObject(NULL_BRUSH);
    // With NOT-XOR an outline pixel visited twice, for instance where arcs meet, would turn white
    // again and break the ring tested below.
    cv.dc.SetROP2(R2_NOTXORPEN);
    cv.dc.Ellipse(5, 4, 26, 19);
    const auto black = cv.Black();
    // The starting values lie outside the image, so an ellipse that draws nothing fails the four
    // side checks.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto [x, y] : black) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        // Counts the black pixels among the eight around this one. Fewer than two would mean a
        // loose end or a gap in the outline.
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                neighbours += (dx != 0 || dy != 0) && black.count({x + dx, y + dy}) != 0;
        EXPECT_GE(neighbours, 2) << "outline pixel " << x << "," << y << " must join two neighbours";
    }
    // The box (5, 4, 26, 19) leaves out its right and bottom, so the outermost column is 25 and
    // the outermost row 18. The middle of that range is (15, 11), the pixel read last.
    EXPECT_EQ(minX, 5);
    EXPECT_EQ(maxX, 25);
    EXPECT_EQ(minY, 4);
    EXPECT_EQ(maxY, 18);
    EXPECT_EQ(cv.dc.GetPixel(15, 11), kWhite) << "hollow brush leaves the inside";
}

// Pen and brush are both black under NOT-XOR, so a pixel is black only if fill and outline
// together touched it an odd number of times.
TEST(CDC, PolygonFillAndOutlineCoverEachPixelOnce)
{
    Canvas cv;
    cv.dc.SelectStockObject(BLACK_PEN);
    cv.dc.SelectStockObject(BLACK_BRUSH);
    cv.dc.SetROP2(R2_NOTXORPEN);
    const POINT tri[] = {{5, 3}, {34, 12}, {10, 26}};
    cv.dc.Polygon(tri, 3);
    // Inside the triangle nothing is white: a pixel taking both fill and
    // outline would have flipped back.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Cross product telling on which side of the line a to b the pixel lies. The corners
            // run clockwise on screen, where y grows downwards, so inside all three values are
            // positive: for (16, 13) they are 191, 228 and 203. Pixels exactly on an edge give 0
            // and are skipped.
            const auto side = [&](POINT a, POINT b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
            if (side(tri[0], tri[1]) > 0 && side(tri[1], tri[2]) > 0 && side(tri[2], tri[0]) > 0) {
                EXPECT_EQ(cv.dc.GetPixel(x, y), kBlack) << x << "," << y;
            }
        }
    // The corners give 0 for two of the edges and are passed over by the loop, so they are read
    // here.
    for (const POINT& p : tri)
        EXPECT_EQ(cv.dc.GetPixel(p), kBlack);
}

TEST(CDC, DashedPenFollowsItsPatternAndOpaqueGapsTakeTheBackground)
{
    Canvas cv(60, 4);
    CPen dot(PS_DOT, 1, kBlack);
    cv.dc.SelectObject(&dot);
    cv.dc.SetBkMode(OPAQUE);
    cv.dc.SetBkColor(RGB(255, 0, 0));
    cv.dc.MoveTo(0, 1);
    cv.dc.LineTo(12, 1);
    // PS_DOT runs three pixels on and three off: x / 3 is 0 for columns 0 to 2 (pen), 1 for 3 to 5
    // (gap), 2 for 6 to 8 (pen) and 3 for 9 to 11 (gap). In opaque mode the gaps take the red
    // background.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(cv.dc.GetPixel(x, 1), (x / 3) % 2 == 0 ? kBlack : RGB(255, 0, 0)) << x;
    cv.dc.SetBkMode(TRANSPARENT);
    // Uses a row that is still white, so a transparent gap shows the untouched image and not the
    // red of the first line.
    cv.dc.MoveTo(0, 2);
    cv.dc.LineTo(12, 2);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(cv.dc.GetPixel(x, 2), (x / 3) % 2 == 0 ? kBlack : kWhite) << x;
}

// Rows and columns of a one-pixel pen take their own walk in LineTo; a
// polyline of the same points takes the general one. Both must give the
// same pixels and run the dash pattern on alike, in every raster operation,
// pattern and format, cut by the image's edges and by a clip rectangle.
TEST(CDC, StraightLinesDrawThePixelsOfTheGeneralWalk)
{
    // Besides plain runs, the paths start or end beyond the 40 by 30 image, lie just outside it,
    // have no length, or turn corners. The last two show whether the dash position carries over
    // from one segment to the next, also between straight and slanted ones.
    const struct {
        const char* name;
        std::vector<POINT> points;
    } kPaths[] = {
        {"right", {{2, 5}, {33, 5}}},
        {"left", {{33, 6}, {1, 6}}},
        {"down", {{7, 1}, {7, 28}}},
        {"up", {{8, 28}, {8, 0}}},
        {"across the image and beyond both edges", {{-17, 9}, {61, 9}}},
        {"down the image from far above", {{12, -1000}, {12, 45}}},
        {"leftwards from beyond the right edge", {{52, 11}, {-3, 11}}},
        {"along a row above the image", {{3, -1}, {30, -1}}},
        {"along the row below the image", {{3, 30}, {30, 30}}},
        {"along a column right of the image", {{40, 3}, {40, 25}}},
        {"no length", {{5, 5}, {5, 5}}},
        {"around a square, the pattern running on", {{3, 3}, {31, 3}, {31, 24}, {3, 24}, {3, 3}}},
        {"a slanted line between rows", {{2, 2}, {20, 2}, {29, 17}, {5, 17}}},
    };
    const int kPens[] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT};
    const struct {
        const char* name;
        QImage::Format format;
    } kFormats[] = {{"32-bit", QImage::Format_RGB32}, {"RGB565", QImage::Format_RGB16}};
    for (const auto& f : kFormats)
        for (int rop : {R2_COPYPEN, R2_NOTXORPEN, R2_XORPEN, R2_MASKPEN})
            for (int style : kPens)
                for (int bkMode : {TRANSPARENT, OPAQUE})
                    for (bool clipped : {false, true})
                        for (const auto& path : kPaths) {
                            SCOPED_TRACE(testing::Message() << f.name << ", rop " << rop << ", pen " << style
                                                            << ", background mode " << bkMode
                                                            << (clipped ? ", clipped, " : ", ") << path.name);
                            const QImage before = NoiseImage(40, 30, f.format, 11);
                            // Both copies start from the same noise, so under operations that mix
                            // pen and destination any difference comes from the walk alone.
                            QImage straight = before, general = before;
                            CDC a, b;
                            ASSERT_TRUE(a.AttachImage(&straight));
                            ASSERT_TRUE(b.AttachImage(&general));
                            CPen pen(style, 1, RGB(200, 90, 30));
                            // The two DCs must be set up alike, with the very same pen; only the
                            // way the points are handed over may differ.
                            for (CDC* dc : {&a, &b}) {
                                dc->SelectObject(&pen);
                                dc->SetBkMode(bkMode);
                                dc->SetBkColor(RGB(60, 250, 120));
                                dc->SetROP2(rop);
                                // Leaves columns 5 to 26 and rows 4 to 20, so many paths enter or
                                // leave the clip in the middle of a dash.
                                if (clipped)
                                    dc->IntersectClipRect(5, 4, 27, 21);
                            }
                            a.MoveTo(path.points[0]);
                            for (std::size_t i = 1; i < path.points.size(); ++i)
                                a.LineTo(path.points[i]);
                            b.Polyline(path.points.data(), static_cast<int>(path.points.size()));
                            // This compares the two walks with each other and not with fixed
                            // pixels, so an error common to both would not show here. The other
                            // line tests pin down the actual pixels.
                            EXPECT_EQ(CountDifferences(straight, general), 0);
                        }
}

TEST(CDC, RectangleHelpersAndFocusRect)
{
    Canvas cv;
    const CRect r(2, 2, 12, 8);
    // Filling also changes the DC's background colour, which stays set for later calls.
    cv.dc.FillSolidRect(&r, RGB(10, 20, 30));
    EXPECT_EQ(cv.dc.GetBkColor(), RGB(10, 20, 30));
    EXPECT_EQ(cv.dc.GetPixel(11, 7), RGB(10, 20, 30));
    EXPECT_EQ(cv.dc.GetPixel(12, 7), kWhite);

    // The first colour goes to the top and left, the second to the right and bottom. The second
    // wins the shared corners (11, 2) and (2, 7), so the white top edge ends at column 10.
    cv.dc.Draw3dRect(&r, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(cv.dc.GetPixel(2, 2), kWhite);
    EXPECT_EQ(cv.dc.GetPixel(10, 2), kWhite);
    EXPECT_EQ(cv.dc.GetPixel(11, 2), kBlack) << "right edge runs full height";
    EXPECT_EQ(cv.dc.GetPixel(2, 7), kBlack) << "bottom edge runs full width";
    EXPECT_EQ(cv.dc.GetPixel(5, 5), RGB(10, 20, 30));

    // A deep copy, so drawing on the canvas cannot change the picture compared against.
    const QImage before = cv.image.copy();
    const CRect focus(1, 1, 20, 15);
    // The focus rectangle erases itself: drawing it again at the same place brings back each
    // pixel.
    cv.dc.DrawFocusRect(&focus);
    EXPECT_GT(CountDifferences(before, cv.image), 10);
    cv.dc.DrawFocusRect(&focus);
    EXPECT_EQ(CountDifferences(before, cv.image), 0);

    CBrush red(RGB(255, 0, 0));
    cv.dc.FrameRect(&focus, &red);
    EXPECT_EQ(cv.dc.GetPixel(19, 14), RGB(255, 0, 0));
    EXPECT_EQ(cv.dc.GetPixel(20, 14), kWhite);
}

TEST(CDC, SetPixelIgnoresRasterOperationAndClipsToTarget)
{
    Canvas cv(8, 8, QImage::Format_RGB16);
    // If SetPixel obeyed this mode, red on white would come out as RGB(0, 255, 255).
    cv.dc.SetROP2(R2_XORPEN);
    EXPECT_EQ(cv.dc.SetPixel(3, 3, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(cv.dc.GetPixel(3, 3), RGB(255, 0, 0));
    // Reads the stored 16-bit value directly. Pure red fills the top five bits: 31 << 11 is
    // 0xF800.
    const auto* row = reinterpret_cast<const std::uint16_t*>(cv.image.constScanLine(3));
    EXPECT_EQ(row[3], 0xF800);
    EXPECT_EQ(cv.dc.SetPixel(8, 3, kBlack), CLR_INVALID);
    EXPECT_EQ(cv.dc.GetPixel(-1, 0), CLR_INVALID);
    // Shapes crossing the edge are cut, not wrapped.
    cv.dc.SetROP2(R2_COPYPEN);
    cv.dc.SelectStockObject(BLACK_PEN);
    cv.dc.MoveTo(-5, 5);
    cv.dc.LineTo(20, 5);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(cv.dc.GetPixel(x, 5), kBlack);
    // Row 5 was drawn past the right edge up to x = 19; a line that wrapped would have run on into
    // the start of row 6.
    EXPECT_EQ(cv.dc.GetPixel(0, 6), kWhite);
}

TEST(CDC, ViewportOriginAndClipShiftAndCutDrawing)
{
    Canvas cv(20, 20);
    cv.dc.SelectStockObject(BLACK_PEN);
    // Logical (0, 0) now means image pixel (5, 5), for GetPixel as well as SetPixel. The first
    // read therefore passes wherever the pixel landed; only after the origin is back at 0 does
    // reading (5, 5) show the shift.
    cv.dc.SetViewportOrg(5, 5);
    cv.dc.SetPixel(0, 0, kBlack);
    EXPECT_EQ(cv.dc.GetPixel(0, 0), kBlack);
    cv.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(cv.dc.GetPixel(5, 5), kBlack);

    // The saved state holds the full clip. Column 10 cannot be read while the clip is on, so the
    // clip has to be undone before the test can see that the line stopped there.
    const int saved = cv.dc.SaveDC();
    cv.dc.IntersectClipRect(0, 0, 10, 20);
    cv.dc.MoveTo(0, 10);
    cv.dc.LineTo(20, 10);
    EXPECT_EQ(cv.dc.GetPixel(9, 10), kBlack);
    EXPECT_EQ(cv.dc.GetPixel(10, 10), CLR_INVALID) << "outside the clip";
    ASSERT_TRUE(cv.dc.RestoreDC(saved));
    EXPECT_EQ(cv.dc.GetPixel(10, 10), kWhite) << "drawing was cut at the clip";
}

TEST(CDC, FarOffCoordinatesDrawOnlyWhatShowsAndTheSamePixels)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // A line through lattice points (i, 2i) millions of pixels long sets the
    // same pixels as a short one through the same points.
    Canvas longLine, shortLine;
    for (Canvas* cv : {&longLine, &shortLine})
        cv->dc.SelectStockObject(BLACK_PEN);
    // The differences, 2000000000 in x and 4000000000 in y, include one too large for a 32-bit
    // int, so the walk must compute in something wider.
    longLine.dc.MoveTo(-1000000000, -2000000000);
    longLine.dc.LineTo(1000000000, 2000000000);
    shortLine.dc.MoveTo(0, 0);
    // The end at y = 40 lies below the 30 rows, so the last pixel left out by LineTo does not show
    // as a difference between the two lines.
    shortLine.dc.LineTo(20, 40);
    EXPECT_EQ(longLine.Black(), shortLine.Black());
    EXPECT_EQ(longLine.Black().count({0, 0}), 1u);
    // At y = 29 the exact x is 14.5, a tie between two columns; the test pins the choice to 14.
    EXPECT_EQ(longLine.Black().count({14, 29}), 1u);

    // The dash pattern runs on over the part that is cut away: pixel x is
    // step x + 999 of a dotted line (three on, three off).
    Canvas dotted;
    CPen dot(PS_DOT, 1, kBlack);
    dotted.dc.SelectObject(&dot);
    dotted.dc.SetBkMode(TRANSPARENT);
    dotted.dc.MoveTo(-999, 3);
    dotted.dc.LineTo(kMax, 3);
    // Column 0 is step 999, and 999 / 3 = 333 is odd, so it falls in a gap. Column 3 is step 1002,
    // and 334 is even, so it is black.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(dotted.dc.GetPixel(x, 3), ((x + 999) / 3) % 2 == 0 ? kBlack : kWhite) << x;

    // Shapes spanning the whole integer range; the viewport origin cannot
    // push coordinates past it.
    Canvas shapes;
    shapes.dc.SelectStockObject(BLACK_PEN);
    shapes.dc.SelectStockObject(NULL_BRUSH);
    // Only the top edge, row 2, crosses the image; the other three lie far outside it, and the
    // hollow brush leaves row 3 white.
    shapes.dc.Rectangle(kMin, 2, kMax, kMax);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(shapes.dc.GetPixel(x, 2), kBlack) << x;
    EXPECT_EQ(shapes.dc.GetPixel(5, 3), kWhite);
    shapes.dc.SelectStockObject(BLACK_BRUSH);
    // Adding this origin to a coordinate of kMax would overflow an int. No pixel is read until the
    // next ellipse is drawn, so this call only has to come through.
    shapes.dc.SetViewportOrg(kMax, kMax);
    shapes.dc.Ellipse(kMin, kMin, kMax, kMax);
    shapes.dc.SetViewportOrg(0, 0);
    shapes.dc.Ellipse(-1000000000, -1000000000, 1000000000, 1000000000);
    EXPECT_EQ(shapes.dc.GetPixel(20, 20), kBlack) << "inside a huge filled circle";
    const POINT huge[] = {{kMin, kMin}, {kMax, 0}, {0, kMax}};
    // R2_NOT flips the black left by the circle, so white at (20, 20) proves that the triangle's
    // fill reached it.
    shapes.dc.SetROP2(R2_NOT);
    shapes.dc.Polygon(huge, 3);
    EXPECT_EQ(shapes.dc.GetPixel(20, 20), kWhite);
    // Five pixels centred on row 10 cover rows 8 to 12, so row 12 is the outermost one on that
    // side.
    CPen wide(PS_SOLID, 5, kBlack);
    shapes.dc.SelectObject(&wide);
    shapes.dc.SetROP2(R2_COPYPEN);
    shapes.dc.MoveTo(kMin, 10);
    shapes.dc.LineTo(kMax, 10);
    EXPECT_EQ(shapes.dc.GetPixel(30, 10), kBlack);
    EXPECT_EQ(shapes.dc.GetPixel(30, 12), kBlack);
}

// A copy from an RGB565 image onto a 32-bit one widens each pixel as Qt's
// own converter does, for every 16-bit value and for rows whose width
// leaves a tail after the wide turns of the copy.
TEST(CDC, CopyFrom565WidensEveryValueAsQtDoes)
{
    // 256 divides evenly by any power of two up to itself, while the three odd widths leave a
    // tail.
    for (int width : {256, 253, 17, 7}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        // Rounds up so that there is room for all 65536 values: width 253 gives 260 rows, or 65780
        // pixels.
        const int height = (65536 + width - 1) / width;
        QImage from(width, height, QImage::Format_RGB16);
        // The multiplier is odd, so taking the product modulo 65536 maps 65536 successive i to as
        // many different values. Each 16-bit value occurs, and neighbouring pixels differ widely.
        for (int i = 0; i < width * height; ++i)
            reinterpret_cast<std::uint16_t*>(from.scanLine(i / width))[i % width] =
                static_cast<std::uint16_t>(i * 40503u);
        QImage to(width, height, QImage::Format_RGB32);
        // The target starts out black, so a pixel the copy skips differs from Qt's result unless
        // its value is black as well.
        to.fill(Qt::black);
        CDC source, target;
        ASSERT_TRUE(source.AttachImage(&from));
        ASSERT_TRUE(target.AttachImage(&to));
        ASSERT_TRUE(target.BitBlt(0, 0, width, height, &source, 0, 0, SRCCOPY));
        EXPECT_EQ(CountDifferences(to, from.convertToFormat(QImage::Format_RGB32)), 0);
    }
}
