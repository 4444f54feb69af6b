/*
 * Checks the walk that FollowChain makes from joint to joint, from one end of a start unit until
 * the contour closes, ends or forks. Its data pass through shared globals: g_TrailPickPoints[1] is
 * the point at which it closes, g_CreateTrailPoints takes the pieces walked, and g_TrailDirections
 * the candidates at a fork. The walk also marks the units it passes, so walking the same contour
 * again needs both the marks and the piece list cleared.
 */
#include <algorithm>
#include <random>
#include <vector>

#include "geometry/path_services.h"
#include "tests/wirepath/chain_fixture.h"
#include "wirepath/chain_follow.h"

using Follow = ChainTest;

namespace {

// Unlike the fixture's Take, leaves the chain alone and gives the unit an id, by which FollowChain
// is told its start.
CUnit* Add(CUnitDocument& doc, CUnit* u)
{
    u->complete = 1;
    u->unitId = ++g_UnitIdCounter;
    doc.m_unitList.Add(u);
    return u;
}

} // namespace

TEST_F(Follow, ClosesAtTheLeadInPoint)
{
    CUnit* l1 = Add(doc, new CLine(0, 0, 10, 0));
    CUnit* l2 = Add(doc, new CLine(10, 0, 10, 10));
    CUnit* l3 = Add(doc, new CLine(10, 10, 0, 0));
    // The free end of l1, so the walk closes after l2 and l3. The start unit itself is neither
    // recorded nor selected.
    g_TrailPickPoints[1] = x_Vector(0, 0);
    x_Vector out;
    EXPECT_EQ(FollowChain(l1->unitId, {10, 0}, out), kFollowEnded);
    ExpectPoint(out, 0, 0);
    ASSERT_EQ(g_CreateTrailPoints.GetSize(), 2);
    EXPECT_EQ(g_CreateTrailPoints[0].index, 1);
    EXPECT_EQ(g_CreateTrailPoints[1].index, 2);
    EXPECT_TRUE(l2->selected && l2->highlighted && l3->selected);
    EXPECT_EQ(l3->chainDir, 2);
    EXPECT_FALSE(l1->selected);
}

TEST_F(Follow, DuplicatesAreNoBranchButForksAre)
{
    CUnit* start = Add(doc, new CLine(-5, 0, 0, 0));
    Add(doc, new CLine(0, 0, 5, 0));
    CUnit* twin = Add(doc, new CLine(0, 0, 5, 0));
    g_TrailPickPoints[1] = x_Vector(-5, 0);
    x_Vector out;
    EXPECT_EQ(FollowChain(start->unitId, {0, 0}, out), kFollowEnded);
    ExpectPoint(out, 5, 0);
    EXPECT_EQ(twin->walked, 1);
    EXPECT_EQ(g_CreateTrailPoints.GetSize(), 1);

    // Two ways on from (5, 0), one starting there and one ending there; the second is run
    // backwards, hence direction 1. The two lines already walked to this point are no candidates.
    Add(doc, new CLine(5, 0, 5, 5));
    Add(doc, new CLine(8, 0, 5, 0));
    EXPECT_EQ(FollowChain(0, {5, 0}, out), kFollowBranch);
    ExpectPoint(out, 5, 0);
    ASSERT_EQ(g_TrailDirections.GetSize(), 2);
    EXPECT_EQ(g_DirSignList.GetSize(), 2);
    EXPECT_EQ(g_TrailDirections[1].direction, 1);
    EXPECT_NEAR(g_TrailDirections[0].angle, kPi / 2, kExact);
}

TEST_F(Follow, ShortCandidateAtAForkIsDropped)
{
    CUnit* start = Add(doc, new CLine(-5, 0, 0, 0));
    // About 0.0007 long, too short to count as a way on. It gets selected but causes no fork.
    CUnit* tiny = Add(doc, new CLine(0, 0, 0.0005, 0.0005));
    Add(doc, new CLine(0, 0, 0, 5));
    g_TrailPickPoints[1] = x_Vector(100, 100);
    x_Vector out;
    EXPECT_EQ(FollowChain(start->unitId, {0, 0}, out), kFollowEnded);
    ExpectPoint(out, 0, 5);
    EXPECT_TRUE(tiny->selected);
}

TEST_F(Follow, ClosedCurvesNeverContinueAndNothingToFollow)
{
    CUnit* start = Add(doc, new CLine(-5, 0, 0, 0));
    // Equal start and end angles make a full circle, which touches the joint but offers no way on.
    Add(doc, NewArc({5, 0}, 5, kPi, kPi, 0));       // full circle through (0, 0)
    x_Vector out;
    EXPECT_EQ(FollowChain(start->unitId, {0, 0}, out), kFollowNone);
    ExpectPoint(out, 0, 0);
    // A fresh, empty drawing for the second half; start is deleted here. With no other unit at the
    // joint the result is kFollowEnded, whereas a closed curve there gave kFollowNone.
    TearDown();
    SetUp();
    CUnit* only = Add(doc, new CLine(0, 0, 1, 0));
    EXPECT_EQ(FollowChain(only->unitId, {1, 0}, out), kFollowEnded);
    ExpectPoint(out, 1, 0);
}

TEST_F(Follow, InstalledAsTheCrossingSearch)
{
    InstallChainFollowing();
    CUnit* start = Add(doc, new CLine(-5, 0, 0, 0));
    Add(doc, new CLine(0, 0, 0, 5));
    x_Vector out;
    EXPECT_EQ(CollectCrossings(start->unitId, {0, 0}, out), kFollowEnded);
    ExpectPoint(out, 0, 5);
    // The hook is global, so it is taken out again before other tests run.
    SetCollectCrossingsHook(nullptr);
}

// A long contour among thousands of units: past its first joints the walk
// asks an index of its own, and takes the same pieces in the same order as
// a walk of the whole drawing would (a twin skipped, arcs met at their end
// taken backwards), then stops at a fork with its candidates in drawing
// order.
TEST_F(Follow, LongContourInALargeDrawingIsWalkedWholeAndForksInOrder)
{
    constexpr int kPieces = 40;
    // The modulo makes vertex(40) the same point as vertex(0), so the ring closes exactly.
    const auto vertex = [](int k) { return x_Vector::FromPolar(50.0, 2 * kPi * (k % kPieces) / kPieces); };
    // Lines, and every third piece an arc drawn from its far end.
    std::vector<CUnit*> ring;
    for (int k = 0; k < kPieces; ++k) {
        const x_Vector a = vertex(k), b = vertex(k + 1);
        if (k % 3 == 2)
            ring.push_back(NewArc({0, 0}, 50.0, 2 * kPi * (k + 1) / kPieces, 2 * kPi * k / kPieces, 1));
        else
            ring.push_back(new CLine(a.x, a.y, b.x, b.y));
    }
    // The pieces scattered among 6,000 short lines, which they never touch.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(-100.0, 100.0), step(-3.0, 3.0);
    std::vector<CUnit*> units(ring);
    for (int i = 0; i < 6000; ++i) {
        const double x = at(rng), y = at(rng);
        units.push_back(new CLine(x, y, x + step(rng), y + step(rng)));
    }
    // ring[0] keeps index 0; the other pieces land anywhere, so their expected indices must be
    // looked up.
    std::shuffle(units.begin() + 1, units.end(), rng);
    for (CUnit* u : units)
        Add(doc, u);
    const CUnit* twin = Add(doc, new CLine(vertex(30).x, vertex(30).y, vertex(31).x, vertex(31).y));
    const auto indexOf = [&](const CUnit* u) {
        for (int i = 0; i < doc.m_unitList.GetSize(); ++i)
            if (doc.m_unitList[i] == u)
                return i;
        return -1;
    };

    const x_Vector start = vertex(0);
    g_TrailPickPoints[1] = start;
    x_Vector out;
    ASSERT_EQ(FollowChain(ring[0]->unitId, vertex(1), out), kFollowEnded);
    ExpectPoint(out, start.x, start.y);
    ASSERT_EQ(g_CreateTrailPoints.GetSize(), kPieces - 1);
    for (int k = 1; k < kPieces; ++k) {
        EXPECT_EQ(g_CreateTrailPoints[k - 1].index, indexOf(ring[k])) << "piece " << k;
        EXPECT_EQ(ring[k]->chainDir, k % 3 == 2 ? 1 : 2) << "piece " << k;
    }
    EXPECT_EQ(twin->walked, 1);

    // Walked again from the start with two ways on at vertex 35.
    for (CUnit* u : ring)
        u->selected = u->highlighted = u->walked = 0;
    g_CreateTrailPoints.RemoveAll();
    const CUnit* spur = Add(doc, new CLine(vertex(35).x, vertex(35).y, 0, 0));
    ASSERT_EQ(FollowChain(ring[0]->unitId, vertex(1), out), kFollowBranch);
    // On a branch out is the point passed in, vertex(1), not the fork at vertex 35; the 34 pieces
    // before the fork are still recorded.
    ExpectPoint(out, vertex(1).x, vertex(1).y);
    EXPECT_EQ(g_CreateTrailPoints.GetSize(), 34);
    ASSERT_EQ(g_TrailDirections.GetSize(), 2);
    EXPECT_EQ(g_TrailDirections[0].listIndex, indexOf(ring[35]));
    EXPECT_EQ(g_TrailDirections[1].listIndex, indexOf(spur));
}
