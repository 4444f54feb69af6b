#include "tests/wirepath/trail_fixture.h"
#include "wirepath/TrailPath.h"
#include "wirepath/profile_sync.h"
#include "wirepath/trail_metrics.h"

using Sync = WirepathTest;

namespace {

x_TrailDataArray Square(double h)
{
    return Polygon({{h, h}, {-h, h}, {-h, -h}, {h, -h}});
}

} // namespace

TEST_F(Sync, ByLengthSplitsTheCircleIntoQuarters)
{
    TrailPath path;
    path.lists[0] = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    path.lists[1].Add(Arc(5, 5, 5, 1.5 * kPi, 1.5 * kPi, false));
    ASSERT_EQ(SyncTrailsByLength(path, 0, {0, 0}), 1);
    ASSERT_EQ(path.lists[0].GetSize(), 4);
    ASSERT_EQ(path.lists[1].GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(TrailElementLength(path.lists[1][i]), 2.5 * kPi, 1e-9) << i;
    ExpectPoint(path.lists[1][0].EndPoint(), 10, 5, 1e-9);
}

TEST_F(Sync, ByLengthEndsAndFailures)
{
    TrailPath path;
    path.lists[0] = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(SyncTrailsByLength(path, 1, {5, 0}), -1);
    ExpectPoint(path.lists[0][0].start, 0, 0);          // nothing moved
    // Shares that agree within 0.0001 cause no split.
    path.lists[1] = Polygon({{0, 0}, {10, 0}, {10, 10.0001}, {0, 10}});
    ASSERT_EQ(SyncTrailsByLength(path, 1, {5, 0}), 1);
    EXPECT_EQ(path.lists[0].GetSize(), 4);
    EXPECT_EQ(path.lists[1].GetSize(), 4);
    ExpectPoint(path.lists[0][0].start, -5, 0);         // the lower list moved by -offset

    // One element more below: the upper list gets a zero line at its end.
    const x_TrailDataArray triangle = Polygon({{0, 0}, {10, 0}, {0, 10}});
    path.lists[0] = triangle;
    path.lists[0].Add(Line(0, 0, 0, 0));
    path.lists[1] = triangle;
    ASSERT_EQ(SyncTrailsByLength(path, 0, {0, 0}), 1);
    ASSERT_EQ(path.lists[1].GetSize(), 4);
    EXPECT_EQ(path.lists[1][3].start, path.lists[1][3].end);
    // Two more: refused.
    path.lists[0] = triangle;
    path.lists[0].Add(Line(0, 0, 0, 0));
    path.lists[0].Add(Line(0, 0, 0, 0));
    path.lists[1] = triangle;
    EXPECT_EQ(SyncTrailsByLength(path, 0, {0, 0}), -5);
}

TEST_F(Sync, BySectorsSquareAgainstCircle)
{
    TrailPath path;
    path.lists[0] = Square(5);                          // corners at π/4, 3π/4, ...
    path.lists[1].Add(Arc(0, 0, 3, kPi / 4, kPi / 4, false));
    ASSERT_EQ(PairProfiles(path, 0, {0, 0}), 1);
    ASSERT_EQ(path.lists[1].GetSize(), 4);
    const double ends[] = {0.75 * kPi, 1.25 * kPi, 1.75 * kPi, 0.25 * kPi};
    // The centroid comes from the flattened circle, a few micro-radians off.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(path.lists[1][i].endAngle, ends[i], 1e-5) << i;
}

TEST_F(Sync, BySectorsRefusals)
{
    TrailPath path;
    path.lists[0] = Square(5);
    x_TrailDataArray clockwise = Polygon({{5, 5}, {5, -5}, {-5, -5}, {-5, 5}});
    path.lists[1] = clockwise;
    EXPECT_EQ(PairProfiles(path, 0, {0, 0}), -3);
    path.lists[1].RemoveAll();
    path.lists[1].Add(Line(0, 0, 1, 0));
    path.lists[1].Add(Line(1, 0, 0, 0));
    EXPECT_EQ(PairProfiles(path, 0, {0, 0}), -2);
}

TEST_F(Sync, FullCirclesBecomeHalves)
{
    x_TrailDataArray list;
    list.Add(Arc(0, 0, 1, 0, 0, false, 3));
    list.Add(Arc(5, 0, 1, kPi, kPi, true, 3));
    EXPECT_EQ(FinishProfilePair(list), 1);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_NEAR(list[0].endAngle, kPi, kExact);
    EXPECT_NEAR(list[1].startAngle, kPi, kExact);
    EXPECT_NEAR(list[2].endAngle, 0, kExact);
    EXPECT_EQ(list[0].group, 0);
    EXPECT_EQ(list[1].group, 1);
    EXPECT_EQ(list[2].group, 2);
    EXPECT_EQ(list[3].group, 3);
}

// A point of one list (a fillet's offset gone to nothing in a hole) pairs
// with an arc of the other: the arc was split at its start, which left an
// arc whose ends agree, a full circle, and finishing halved it into a
// whole circle cut on one surface alone. The arc keeps whole behind a
// point. (At 5.29 rad the sweep from the start to itself came out a hair
// short of a full turn.)
TEST_F(Sync, ByLengthPairsAPointWithAPointBeforeAnArc)
{
    for (const double a : {1.5 * kPi, 5.2901989507528215}) {
        SCOPED_TRACE(a);
        // A half circle of radius 5 about (0, 0) from angle a, closed by
        // two lines through the point 10 away on the other side.
        const x_Vector b = x_Vector(std::cos(a), std::sin(a)) * 5.0;
        const x_Vector apex = x_Vector(std::sin(a), -std::cos(a)) * 10.0;
        TrailPath path;
        path.lists[0].Add(Line(apex.x, apex.y, b.x, b.y));
        path.lists[0].Add(Arc(0, 0, 5, a, a + kPi > kTwoPi ? a - kPi : a + kPi, false));
        path.lists[0].Add(Line(-b.x, -b.y, apex.x, apex.y));
        path.lists[1] = path.lists[0];
        path.lists[1].InsertAt(1, Line(b.x, b.y, b.x, b.y));
        ASSERT_EQ(SyncTrailsByLength(path, 0, {0, 0}), 1);
        ASSERT_EQ(path.lists[0].GetSize(), 4);
        ASSERT_EQ(path.lists[1].GetSize(), 4);
        EXPECT_TRUE(path.lists[0][1].IsLine());
        EXPECT_NEAR(TrailElementLength(path.lists[0][1]), 0.0, kExact);
        EXPECT_NEAR(TrailElementLength(path.lists[0][2]), 5 * kPi, 1e-9);
        for (x_TrailDataArray& list : path.lists) {
            FinishProfilePair(list);
            EXPECT_EQ(list.GetSize(), 4);
        }
    }
}

// By sectors, a point (a fillet's offset gone to nothing) measured a full
// turn about the centroid: no ray split it, and the pair was refused (-4);
// first on a clockwise list, it was taken for the way the contour runs
// and the pair was refused as running opposite ways (-3). It pairs with a
// point now.
TEST_F(Sync, BySectorsPairAPointWithAPoint)
{
    struct Case {
        bool clockwise;
        int at;                         // where the upper list's point goes
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(testing::Message() << (c.clockwise ? "clockwise" : "counter-clockwise") << ", point at " << c.at);
        TrailPath path;
        path.lists[0] = c.clockwise ? Polygon({{5, 5}, {5, -5}, {-5, -5}, {-5, 5}}) : Square(5);
        path.lists[1] = c.clockwise ? Polygon({{3, 3}, {3, -3}, {-3, -3}, {-3, 3}}) : Square(3);
        const x_Vector p = path.lists[1][c.at].start;
        path.lists[1].InsertAt(c.at, Line(p.x, p.y, p.x, p.y));
        ASSERT_EQ(PairProfiles(path, 0, {0, 0}), 1);
        ASSERT_EQ(path.lists[0].GetSize(), 5);
        ASSERT_EQ(path.lists[1].GetSize(), 5);
        EXPECT_NEAR(TrailElementLength(path.lists[0][c.at]), 0.0, kExact);
        for (int i = 0; i < 5; ++i) {
            if (i != c.at) {
                EXPECT_NEAR(TrailElementLength(path.lists[0][i]), 10.0, 1e-9) << i;
            }
        }
    }
}

// A first line that runs back about its centroid (into a notch) was taken
// for the way its contour runs, and the pair was refused as running
// opposite ways (-3). The contours' areas tell; the line pairs with a point.
TEST_F(Sync, BySectorsFirstLineRunningBackAboutTheCentroid)
{
    TrailPath path;
    path.lists[0] = Polygon({{10, 1}, {5, 0.2}, {0, 10}, {-10, 0}, {0, -10}});
    path.lists[1] = Square(3);
    ASSERT_EQ(PairProfiles(path, 0, {0, 0}), 1);
    ASSERT_EQ(path.lists[0].GetSize(), path.lists[1].GetSize());
    ExpectPoint(path.lists[1][0].start, 3, 3);
    ExpectPoint(path.lists[1][0].end, 3, 3);
    ExpectPoint(path.lists[0][0].end, 5, 0.2);
}
