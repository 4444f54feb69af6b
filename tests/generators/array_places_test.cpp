/*
 * Checks the functions that turn array settings into a list of copy positions. Grid and Polar
 * build the settings, Offsets strips the result down to its offsets, and ExpectPoints compares
 * them in order, since the order of the places is part of the result. The array functions return
 * null on success and a message on refusal. No dialog or document is involved, so the tests do not
 * depend on each other.
 */
#include "generators/array_places.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

ArraySettings Grid(int nx, int ny, double dx, double dy, int corner = 0, int fold = 0)
{
    ArraySettings s;
    // Clears the fields that the arguments do not cover, so an unset option such as extraAngle is
    // zero. This needs ArraySettings to stay a plain struct without members that own memory.
    std::memset(&s, 0, sizeof s);
    s.countX = nx;
    s.countY = ny;
    s.spacingX = dx;
    s.spacingY = dy;
    // The corner is stored from zero: the cases named "corner 3" pass 2.
    s.startCorner = std::uint8_t(corner);
    s.foldRows = std::uint8_t(fold);
    return s;
}

ArraySettings Polar(int n, double fill, double start, int reverse = 0)
{
    ArraySettings s;
    std::memset(&s, 0, sizeof s);
    // Polar cases share radius 10, so the expected points can be read as 10 times a sine or
    // cosine.
    s.radius = 10.0;
    s.polarCount = n;
    s.fillAngle = fill;
    s.startAngle = start;
    s.reverse = std::uint8_t(reverse);
    return s;
}

std::vector<x_Vector> Offsets(const std::vector<ArrayPlace>& places)
{
    std::vector<x_Vector> out;
    for (const ArrayPlace& p : places)
        out.push_back(p.offset);
    return out;
}

void ExpectPoints(const std::vector<x_Vector>& got, const std::vector<x_Vector>& want)
{
    // A fatal assertion returns from this helper, which keeps the loop from reading past the
    // shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << "place " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << "place " << i;
    }
}

TEST(ArrayPlaces, RectangularOrdersBothWays)
{
    const double d = 5, e = 7;
    const struct {
        const char* name;
        ArraySettings s;
        std::vector<x_Vector> places;
    } kCases[] = {
        {"bow rows from corner 1", Grid(3, 2, d, e), {{0, 0}, {d, 0}, {2 * d, 0}, {2 * d, e}, {d, e}, {0, e}}},
        {"folded rows from corner 1", Grid(3, 2, d, e, 0, 1), {{0, 0}, {d, 0}, {2 * d, 0}, {0, e}, {d, e}, {2 * d, e}}},
        {"bow rows from corner 3", Grid(3, 2, d, e, 2),
         {{0, 0}, {-d, 0}, {-2 * d, 0}, {-2 * d, -e}, {-d, -e}, {0, -e}}},
        {"folded rows from corner 3", Grid(3, 2, d, e, 2, 1),
         {{0, 0}, {-d, 0}, {-2 * d, 0}, {0, -e}, {-d, -e}, {-2 * d, -e}}},
        {"negative x spacing with a positive y spacing", Grid(3, 1, -5, 2), {{0, 0}, {-5, 0}, {-10, 0}}},
        {"two by one", Grid(2, 1, 3, 0), {{0, 0}, {3, 0}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<ArrayPlace> places;
        ASSERT_EQ(RectangularArrayPlaces(c.s, places), nullptr);
        ExpectPoints(Offsets(places), c.places);
    }
}

TEST(ArrayPlaces, RectangularRefusals)
{
    const struct {
        const char* name;
        ArraySettings s;
        const char16_t* message;
    } kCases[] = {
        {"one by one", Grid(1, 1, 10, 10), u"#阵列数量不能少于2个"},
        {"two negative counts", Grid(-2, -3, 10, 10), u"#阵列数量不能少于2个"},
        {"a zero count", Grid(0, 5, 10, 10), u"#阵列数量不能少于2个"},
        {"product beyond 32 bits", Grid(100000, 100000, 10, 10), u"#阵列数量过多"},
        {"product past the cap", Grid(1001, 100, 10, 10), u"#阵列数量过多"},
        {"both spacings tiny", Grid(3, 3, 0.005, 0.005), u"#阵列偏移过小"},
        {"negative and zero spacing", Grid(3, 3, -5, 0), u"#阵列偏移过小"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<ArrayPlace> places;
        const char16_t* m = RectangularArrayPlaces(c.s, places);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::u16string(m), std::u16string(c.message));
        // A refusal leaves no partial list behind.
        EXPECT_TRUE(places.empty());
    }
}

TEST(ArrayPlaces, TooManyNamesTheCountAndTheLimit)
{
    std::vector<ArrayPlace> places;
    EXPECT_EQ(RectangularArrayPlaces(Grid(1000, 100, 10, 10), places), nullptr) << "the limit itself passes";
    EXPECT_EQ(places.size(), 100000u);
    const struct {
        const char* name;
        long long places;
        int sources;
        const char16_t* line;
    } kCases[] = {
        {"one entity", 100001, 1, u"#阵列数量过多：共100001个，最多100000个"},
        {"product beyond 32 bits", 9999800001LL, 1, u"#阵列数量过多：共9999800001个，最多100000个"},
        {"three entities", 40000, 3, u"#阵列数量过多：3个实体×40000个=120000个，最多100000个"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArrayTooManyLine(c.places, c.sources), CString(c.line));
    }
    // The second argument selects the kind of array: 0 multiplies the counts, 317 * 316 = 100172,
    // and 1 takes the polar count. The count is given even when it is above the limit.
    EXPECT_EQ(ArrayPlaceCount(Grid(317, 316, 1, 1), 0), 100172);
    EXPECT_EQ(ArrayPlaceCount(Polar(7, 360, 0), 1), 7);
}

TEST(ArrayPlaces, PolarForwardReverseAndPartialFill)
{
    std::vector<ArrayPlace> places;
    ASSERT_EQ(PolarArrayPlaces(Polar(4, 360, 0), places), nullptr);
    // Angles start at the bottom of the circle: angle a lies at (10 sin a, -10 cos a), so 90
    // degrees gives (10, 0).
    ExpectPoints(Offsets(places), {{0, -10}, {10, 0}, {0, 10}, {-10, 0}});
    ASSERT_EQ(PolarArrayPlaces(Polar(4, 360, 0, 1), places), nullptr);
    // Reverse keeps the first place and walks the other way round. The same vector is passed again
    // and must be refilled, not appended to, or the size check fails.
    ExpectPoints(Offsets(places), {{0, -10}, {-10, 0}, {0, 10}, {10, 0}});
    // Fill 90 with 4 copies: 22.5 degrees apart, the last at 67.5 degrees.
    ASSERT_EQ(PolarArrayPlaces(Polar(4, 90, 0), places), nullptr);
    // The fill is divided by the count and not by the count less one: 90 / 4 = 22.5 and 3 * 22.5 =
    // 67.5. At 360 degrees this keeps the last copy off the first.
    const double a = 67.5 * kPi / 180.0;
    EXPECT_NEAR(places[3].offset.x, 10 * std::sin(a), 1e-9);
    EXPECT_NEAR(places[3].offset.y, -10 * std::cos(a), 1e-9);
    // The first copy (at the bottom) turns by 90 degrees plus the extra angle.
    ArraySettings s = Polar(4, 360, 0);
    s.extraAngle = 12;
    ASSERT_EQ(PolarArrayPlaces(s, places), nullptr);
    EXPECT_NEAR(places[0].turn, (90 + 12) * kPi / 180.0, 1e-12);
    // The second copy sits 90 degrees further on, so its turn is 180 + 12 = 192 degrees, in
    // radians.
    EXPECT_NEAR(places[1].turn, (180 + 12) * kPi / 180.0, 1e-12);
}

TEST(ArrayPlaces, PolarRefusalsInOrder)
{
    const struct {
        const char* name;
        ArraySettings s;
        const char16_t* message;
    } kCases[] = {
        {"one copy", Polar(1, 360, 0), u"#阵列数量不能少于2个"},
        {"too many copies", Polar(1000000, 360, 0), u"#阵列数量过多"},
        {"radius", [] { auto s = Polar(4, 360, 0); s.radius = 0.005; return s; }(), u"#圆半径过小 >0.01"},
        {"fill small", Polar(4, 0.5, 0), u"#圆填充角度过小 1--360"},
        {"fill large", Polar(4, 361, 0), u"#圆填充角度过大 1--360"},
        {"start negative", Polar(4, 360, -1), u"#圆起始角度过小 0--360"},
        {"start large", Polar(4, 360, 361), u"#圆起始角度过大 0--360"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<ArrayPlace> places;
        const char16_t* m = PolarArrayPlaces(c.s, places);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::u16string(m), std::u16string(c.message));
    }
}

} // namespace
