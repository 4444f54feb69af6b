/*
 * Checks the helpers for arcs, point runs, crossings and the document's units with small
 * hand-worked inputs. Several of them work on global state (the crossings hook, the pair list, the
 * trail directions, the current document), so the fixture calls ResetGeometryState before each
 * test. Within a test the order of the calls matters: later expectations build on what earlier
 * calls left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CUnit.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "geometry/TrailReadRecord.h"
#include "geometry/grip_pairs.h"
#include "geometry/path_services.h"
#include "geometry/unit_services.h"

namespace {

constexpr double kExact = 1e-12;   // hand-worked values; only rounding differs

class Services : public testing::Test {
protected:
    void SetUp() override { ResetGeometryState(); }
};

TEST_F(Services, SweepAngleFollowsTheDirection)
{
    // The sweep comes out positive in both directions. Counter-clockwise from π/2 to 0 it is 0 -
    // π/2 + 2π = 3π/2, and equal angles mean a whole turn, not an empty arc.
    const struct { const char* name; double s, e; std::uint8_t dir; double sweep; } kCases[] = {
        {"ccw quarter", 0, kPi / 2, 0, kPi / 2},
        {"ccw wraps", kPi / 2, 0, 0, 3 * kPi / 2},
        {"cw quarter", kPi / 2, 0, 1, kPi / 2},
        {"cw wraps", 0, kPi / 2, 1, 3 * kPi / 2},
        {"equal: full turn", 1, 1, 0, kTwoPi},
        {"cw equal: full turn", 1, 1, 1, kTwoPi},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ArcRecord arc = MakeArcRecord({0, 0}, 1, c.s, c.e);
        arc.direction = c.dir;
        EXPECT_NEAR(SweepAngle(arc), c.sweep, kExact);
    }
}

TEST_F(Services, ResamplePointsDropsPointsThatContinueTheRun)
{
    const x_Vector run[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}};
    CArray<x_Vector> out;
    // The return value is the length of the run as given, 1 + 1 + 1 + 1 = 4, not of the three
    // points kept, which is 1 + √5 ≈ 3.24.
    EXPECT_DOUBLE_EQ(ResamplePoints(out, run, 5, 0.001), 4.0);
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_EQ(out[0], x_Vector(0, 0));
    EXPECT_EQ(out[1], x_Vector(1, 0));
    EXPECT_EQ(out[2], x_Vector(3, 1));

    const x_Vector repeats[] = {{0, 0}, {1, 0}, {1.0005, 0.5}, {1.0005, 0.5}, {2, 2}};
    // out still holds the last result here; a size of 4 shows that each call replaces its
    // contents.
    ResamplePoints(out, repeats, 5, 0.001);
    ASSERT_EQ(out.GetSize(), 4);            // the repeat is dropped, the turn kept
    EXPECT_EQ(out[2], x_Vector(1.0005, 0.5));

    ResamplePoints(out, run, 2, 0.001);
    EXPECT_EQ(out.GetSize(), 2);

    // Kept ends: the last piece is the run's own last, as the first is.
    const x_Vector straight[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    ResamplePoints(out, straight, 5, 0.001, true);
    ASSERT_EQ(out.GetSize(), 4);
    EXPECT_EQ(out[1], x_Vector(1, 0));
    EXPECT_EQ(out[2], x_Vector(3, 0));
    ResamplePoints(out, straight, 5, 0.001);
    EXPECT_EQ(out.GetSize(), 3);

    // A quarter circle of radius 0.5 sampled every 0.0002 mm (as a gear's
    // involute starts): thinned, it stays near every sample (its points
    // were all passed over as repeats, leaving one chord 0.15 mm off).
    std::vector<x_Vector> arc;
    // 3927 steps of 0.0002 make 0.7854, a quarter of the circle. Each step is a fifth of the 0.001
    // passed below, so neighbouring samples look like repeats.
    for (int i = 0; i <= 3927; ++i) {
        const double a = i * 0.0002 / 0.5;
        arc.push_back(x_Vector(0.5 * std::cos(a), 0.5 * std::sin(a)));
    }
    ResamplePoints(out, arc.data(), static_cast<int>(arc.size()), 0.001);
    ASSERT_GE(out.GetSize(), 2);
    for (const x_Vector& q : arc) {
        double least = 1e9;
        for (int k = 0; k + 1 < out.GetSize(); ++k) {
            const x_Vector a = out[k], d = out[k + 1] - out[k];
            const double len2 = d.x * d.x + d.y * d.y;
            // The nearest point of a chord to the sample: t is clamped to 0..1 to stay on the
            // chord, and a chord without length uses its start instead of dividing by zero.
            const double t = len2 > 0 ? std::clamp(((q.x - a.x) * d.x + (q.y - a.y) * d.y) / len2, 0.0, 1.0) : 0.0;
            least = std::min(least, x_Vector::Distance(q, a + d * t));
        }
        ASSERT_LE(least, 0.003) << q.x << "," << q.y;
    }
}

TEST_F(Services, PolygonCentroid)
{
    const x_Vector square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    const x_Vector c = PolygonCentroid(square, 5);
    EXPECT_NEAR(c.x, 1, kExact);
    EXPECT_NEAR(c.y, 1, kExact);
    EXPECT_EQ(c.valid, 1);
    // The outline is passed closed, with its first point repeated, so even a triangle needs four
    // points; three give the empty result.
    EXPECT_EQ(PolygonCentroid(square, 3), x_Vector(0, 0, 0));
    const x_Vector flat[] = {{0, 0}, {1, 0}, {2, 0}, {0, 0}};
    EXPECT_EQ(PolygonCentroid(flat, 4), x_Vector(0, 0, 0));   // no area: once NaN
}

// Ignores its inputs and answers with values the default path would not give, so the test can tell
// which of the two ran.
int TwoWays(std::uint64_t, x_Vector, x_Vector& out)
{
    out = {7, 7};
    return 2;
}

TEST_F(Services, CollectCrossingsWithoutAndWithTheEngine)
{
    x_Vector out(0, 0, 0);
    // Without a hook the count is 0 and out receives the input point; with one, both come from the
    // hook.
    EXPECT_EQ(CollectCrossings(5, {1, 2}, out), 0);
    EXPECT_EQ(out, x_Vector(1, 2));
    SetCollectCrossingsHook(TwoWays);
    EXPECT_EQ(CollectCrossings(5, {1, 2}, out), 2);
    EXPECT_EQ(out, x_Vector(7, 7));

    g_TrailDirections.Add(x_TrailDirectionData());
    ClearTrailDirections();
    EXPECT_EQ(g_TrailDirections.GetSize(), 0);
}

TEST_F(Services, AddUniquePairAndTrailReadRecord)
{
    // The result tells whether the pair was already there: the first call adds it and returns
    // false. Order counts, so (7, 5) is a different pair from (5, 7).
    EXPECT_FALSE(AddUniquePair(5, 7));
    EXPECT_TRUE(AddUniquePair(5, 7));
    EXPECT_FALSE(AddUniquePair(7, 5));
    ResetGeometryState();
    EXPECT_FALSE(AddUniquePair(5, 7));

    TrailReadRecord record;
    EXPECT_EQ(record.points[2], x_Vector(0, 0, 1));
    EXPECT_EQ(record.hasCutPoint, 0);
    EXPECT_EQ(record.extraPoints.GetSize(), 2);
}

TEST_F(Services, ResetEntityStatesAndSelectGroupSkipDeletedUnits)
{
    CUnitDocument doc;
    // SelectGroup and ResetEntityStates take no document and reach the units through this global.
    g_pDoc = &doc;
    CUnit a, b, c, path;
    a.group = 3;
    b.group = 3;
    b.deleted = 1;
    c.group = 4;
    c.selected = 1;
    path.group = 3;
    path.role = kRolePath;
    for (CUnit* u : {&a, &b, &c, &path})
        doc.AppendUnit(u);
    // Selecting a group also deselects the others: c starts selected and ends cleared. The path
    // unit is passed over though its group matches.
    SelectGroup(3);
    EXPECT_EQ(a.selected, 1);
    EXPECT_EQ(b.selected, 0);
    EXPECT_EQ(c.selected, 0);
    EXPECT_EQ(path.selected, 0);

    a.visible = 0;
    a.walked = a.highlighted = a.splitMarked = 1;
    b.walked = 1;
    // Clears the marks of a, including the selection made above, and shows it again; b is deleted
    // and keeps its mark.
    ResetEntityStates();
    EXPECT_EQ(a.visible, 1);
    EXPECT_EQ(a.walked + a.highlighted + a.splitMarked + a.selected, 0);
    EXPECT_EQ(b.walked, 1);
    // The units are locals destroyed before doc, so the list is emptied to leave no pointers to
    // them.
    doc.m_unitList.RemoveAll();
}

} // namespace
