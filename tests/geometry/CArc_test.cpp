/*
 * Exercises arcs one operation at a time, from plain measurements through editing, drawing,
 * snapping and archiving to interactive creation. An arc carries two records: geometry is the
 * current one, workGeometry the one that moves, mirrors, rotations and creation previews write,
 * and CommitTransform makes the working one current. Operations that add units run in a TestDoc,
 * which appends new pieces behind the existing entries, so the tests find results by index. The
 * view scale, command step, arc mode and trail lists are globals that a test must set before the
 * call that reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CArc.h"
#include "geometry/CLine.h"
#include "geometry/CUnitView.h"
#include "geometry/GeometryState.h"
#include "tests/support/archive_bytes.h"
#include "tests/geometry/entity_doc.h"
#include "tests/geometry/rgb565_raster.h"

namespace {

constexpr double kExact = 1e-12;        // hand-worked values; only rounding differs
// Cosine and sine of 45 degrees, which makes (kR2, kR2) the middle of a unit quarter arc.
const double kR2 = std::sqrt(0.5);

class Arc : public testing::Test {
protected:
    // The tests write globals such as g_ViewScale, g_cmdStep and g_UnitIdCounter and do not
    // restore them, so each test has to begin with a reset.
    void SetUp() override
    {
        ResetGeometryState();
        SetDefaultDrawingSettings();
    }
};

// Angles are in radians; dir 0 runs counterclockwise from s to e and 1 clockwise. The caller
// deletes the arc unless it has been added to a TestDoc.
CArc* MakeArc(double cx, double cy, double r, double s, double e, std::uint8_t dir = 0)
{
    return NewArc(x_Vector(cx, cy), r, s, e, dir);
}

void ExpectPoint(const x_Vector& got, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(got.x, x, tol);
    EXPECT_NEAR(got.y, y, tol);
}

// Angles are compared as plain numbers, so 0 and a full turn count as different. A failed ASSERT
// leaves this helper alone; the calling test runs on.
void ExpectArc(CUnit* u, double s, double e, std::uint8_t dir = 0)
{
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->GetType(), 8);
    EXPECT_NEAR(u->GetStartAngle(), s, 1e-9);
    EXPECT_NEAR(u->GetEndAngle(), e, 1e-9);
    EXPECT_EQ(u->GetDirection(), dir != 0);
}

TEST_F(Arc, PointsSweepAndBoxInBothDirections)
{
    // The sweep is measured in the arc's own direction and brought into one turn. From 1.0 to 0.5
    // - 4π the difference is -0.5 - 4π, and three added turns give 2π - 0.5. Equal angles mean a
    // full turn, not an empty arc.
    const struct { const char* name; double s, e; std::uint8_t dir; double sweep; x_Vector mid, lo, hi; }
    kCases[] = {
        {"ccw quarter", 0, kPi / 2, 0, kPi / 2, {kR2, kR2}, {0, 0}, {1, 1}},
        {"cw three quarters", 0, kPi / 2, 1, 3 * kPi / 2, {-kR2, -kR2}, {-1, -1}, {1, 1}},
        {"ccw across zero, stored below 0", -0.5, 0.5, 0, 1.0, {1, 0}, {std::cos(0.5), -std::sin(0.5)},
         {1, std::sin(0.5)}},
        {"ccw end two turns below", 1.0, 0.5 - 4 * kPi, 0, kTwoPi - 0.5, {-std::cos(0.75), -std::sin(0.75)},
         {-1, -1}, {1, 1}},
        {"equal angles: a full turn", 1.0, 1.0, 0, kTwoPi, {-std::cos(1.0), -std::sin(1.0)}, {-1, -1},
         {1, 1}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CArc* arc = MakeArc(0, 0, 1, c.s, c.e, c.dir);
        ExpectPoint(arc->GetStartPoint(), std::cos(c.s), std::sin(c.s));
        ExpectPoint(arc->GetEndPoint(), std::cos(c.e), std::sin(c.e));
        EXPECT_NEAR(arc->GetSweepAngle(), c.sweep, 1e-9);
        // The radius is 1, so length and sweep are the same number.
        EXPECT_NEAR(arc->GetLength(), c.sweep, 1e-9);
        ExpectPoint(arc->GetMidPoint(), c.mid.x, c.mid.y);
        // The box must take in the axis points the arc passes, not just its ends: the clockwise
        // three quarters run from (1, 0) to (0, 1) yet reach -1 on both axes.
        arc->ComputeExtents();
        ExpectPoint(arc->extentMin, c.lo.x, c.lo.y);
        ExpectPoint(arc->extentMax, c.hi.x, c.hi.y);
        delete arc;
    }
}

TEST_F(Arc, ExactHitAtTheEndTolerances)
{
    CArc* quarter = MakeArc(0, 0, 1, 0, kPi / 2);
    auto at = [](double r, double a) { return x_Vector(r * std::cos(a), r * std::sin(a)); };
    // The slack beyond an end behaves as an angle, not a length. At radius 1 an overshoot of 0.002
    // rad, which is 0.002 mm, misses, while at radius 10 the same 0.002 mm is just 0.0002 rad and
    // hits.
    EXPECT_TRUE(quarter->HitTest(at(1, kPi / 2 + 0.0005), 1));
    EXPECT_FALSE(quarter->HitTest(at(1, kPi / 2 + 0.002), 1));
    EXPECT_TRUE(quarter->HitTest(at(1.0009, kPi / 4), 1));
    EXPECT_FALSE(quarter->HitTest(at(1.002, kPi / 4), 1));
    CArc* big = MakeArc(0, 0, 10, 0, kPi / 2);
    EXPECT_TRUE(big->HitTest(at(10, kPi / 2 + 0.0002), 1));      // 0.002 mm beyond
    g_ViewScale = 2;                                             // 8 pixels = 4 mm
    // With a last argument of 0 the reach follows the screen: 3.9 mm outside the radius of 10 hits
    // and 4.1 mm misses.
    EXPECT_TRUE(big->HitTest(at(13.9, kPi / 4), 0));
    EXPECT_FALSE(big->HitTest(at(14.1, kPi / 4), 0));
    delete quarter;
    delete big;
}

TEST_F(Arc, OffsetBySideAndItsLimit)
{
    // Side 2 is left and 1 is right, seen along the direction of travel. The centre lies left of a
    // counterclockwise arc and right of a clockwise one, so the same side shrinks one and grows
    // the other. A radius of 5 - 5 = 0 is refused, while 0.0001 is still made.
    const struct { const char* name; std::uint8_t dir; double d; int side; bool made; double r; } kCases[] = {
        {"ccw left by the radius", 0, 5, 2, false, 0},
        {"ccw left to the limit", 0, 4.9999, 2, true, 0.0001},
        {"ccw right", 0, 5, 1, true, 10},
        {"cw right by the radius", 1, 5, 1, false, 0},
        {"cw left", 1, 5, 2, true, 10},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both angles are out of range on purpose: -π/2 has to come back as 3π/2, and π plus two
        // turns as π.
        CArc* arc = MakeArc(1, 1, 5, -kPi / 2, kPi + 2 * kTwoPi, c.dir);
        CUnit* out = nullptr;
        EXPECT_EQ(arc->Offset(out, c.d, c.side), c.made);
        if (c.made) {
            ASSERT_NE(out, nullptr);
            EXPECT_NEAR(out->geometry.arc.radius, c.r, 1e-12);
            ExpectArc(out, 3 * kPi / 2, kPi, c.dir);             // angles brought into range
            EXPECT_EQ(out->geometry.arc.centre, x_Vector(1, 1));
            delete out;
        } else {
            // A refused offset must leave the caller's pointer null, since there is no unit to
            // delete.
            EXPECT_EQ(out, nullptr);
        }
        delete arc;
    }
}

TEST_F(Arc, BreakAtTheMiddle)
{
    TestDoc doc;
    CArc* arc = doc.Add(MakeArc(0, 0, 1, 0, kPi / 2));
    x_Vector out;
    // The arc itself is shortened to the part before the point, and the part after it is appended
    // as a new unit with its splitPiece byte set.
    EXPECT_EQ(arc->Break(x_Vector(kR2, kR2), out), 1);
    ExpectArc(arc, 0, kPi / 4);
    ASSERT_EQ(doc.Count(), 2);
    ExpectArc(doc.At(1), kPi / 4, kPi / 2);
    EXPECT_EQ(doc.At(1)->geometry.arc.splitPiece, 1);
    ExpectPoint(out, kR2, kR2);
    // After the first break the arc runs from 0 to π/4, so these two points are its present ends.
    // A break there would leave an empty piece and returns 0.
    EXPECT_EQ(arc->Break(x_Vector(1, 0), out), 0);
    EXPECT_EQ(arc->Break(arc->GetEndPoint(), out), 0);
}

TEST_F(Arc, TrimAtAFortyFiveDegreeLine)
{
    // The line crosses the arc at π/4, and the side holding the pick is removed: a pick near the
    // start leaves π/4 to π/2. In ns, 0 stands for the row's own start angle.
    const struct { const char* name; double s; x_Vector pick; double ns, ne; } kCases[] = {
        {"pick near the start", 0, {0.98 * 7.3, 0.1 * 7.3}, kPi / 4, kPi / 2},
        {"pick near the end", 0, {0.1 * 7.3, 0.98 * 7.3}, 0, kPi / 4},
        // The start point's recomputed angle lies a few ulps below 0.023:
        // sorted among the crossings it went last and left a full circle.
        {"start angle a few ulps above its point", 0.023, {0.98 * 7.3, 0.15 * 7.3}, kPi / 4, kPi / 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TestDoc doc;
        CArc* arc = doc.Add(MakeArc(0, 0, 7.3, c.s, kPi / 2));
        doc.Add(new CLine(0, 0, 10, 10));
        EXPECT_EQ(arc->Trim(0, c.pick, 0), 1);
        EXPECT_EQ(doc.deletions, 1);
        // The trimmed arc keeps its place in the list although it counts as deleted, so arc, line
        // and remaining piece make 3 and the piece is at index 2.
        ASSERT_EQ(doc.Count(), 3);
        ExpectArc(doc.At(2), c.ns == 0 ? c.s : c.ns, c.ne);
        EXPECT_LT(doc.At(2)->GetSweepAngle(), kPi / 2);
    }
    // The line x = 20 never meets the circle of radius 7.3. Without a crossing Trim returns 0 and
    // leaves the document alone.
    TestDoc doc;
    CArc* arc = doc.Add(MakeArc(0, 0, 7.3, 0, kPi / 2));
    doc.Add(new CLine(20, 0, 20, 10));
    EXPECT_EQ(arc->Trim(0, x_Vector(7.3, 0.1), 0), 0);
    EXPECT_EQ(doc.Count(), 2);
}

TEST_F(Arc, TrimAClockwiseArcBetweenTwoCrossings)
{
    TestDoc doc;
    CArc* arc = doc.Add(MakeArc(0, 0, 5, kPi, 0, 1));            // the upper half, clockwise
    doc.Add(new CLine(-3, -10, -3, 10));
    doc.Add(new CLine(3, -10, 3, 10));
    // The lines meet the arc at (-3, 4) and (3, 4), and the pick on top removes what lies between.
    // The two outer pieces follow in the order of travel, both still clockwise; the crossings at y
    // = -4 are outside the sweep and must not count.
    EXPECT_EQ(arc->Trim(0, x_Vector(0, 5.1), 0), 1);
    ASSERT_EQ(doc.Count(), 5);
    ExpectArc(doc.At(3), kPi, std::atan2(4.0, -3.0), 1);
    ExpectArc(doc.At(4), std::atan2(4.0, 3.0), 0, 1);
}

TEST_F(Arc, DirectionRecords)
{
    CArc* arc = MakeArc(0, 0, 1, 0, kPi / 2);
    // An end gives one record, pointing into the arc, and an inner point gives two: along the
    // travel with direction 2, then backward with 1. The list grows from 1 to 3 to 4 entries
    // because the calls append; a point off the arc returns false.
    EXPECT_TRUE(arc->AppendDirectionRecord(x_Vector(1, 0)));
    ASSERT_EQ(g_TrailDirections.GetSize(), 1);
    EXPECT_NEAR(g_TrailDirections[0].angle, kPi / 2, kExact);
    EXPECT_EQ(g_TrailDirections[0].direction, 2);
    EXPECT_TRUE(arc->AppendDirectionRecord(x_Vector(kR2, kR2)));
    ASSERT_EQ(g_TrailDirections.GetSize(), 3);
    EXPECT_NEAR(g_TrailDirections[1].angle, 3 * kPi / 4, kExact);
    EXPECT_NEAR(g_TrailDirections[2].angle, 7 * kPi / 4, kExact);
    EXPECT_EQ(g_TrailDirections[2].direction, 1);
    EXPECT_TRUE(arc->AppendDirectionRecord(x_Vector(0, 1)));
    EXPECT_NEAR(g_TrailDirections[3].angle, 0.0, kExact);        // backward tangent at the end
    EXPECT_FALSE(arc->AppendDirectionRecord(x_Vector(0.5, 0.5)));
    delete arc;
}

TEST_F(Arc, SplitAFullTurnChainsBothPieces)
{
    TestDoc doc;
    // The hook replaces the search for crossings, so the script decides what the split is told.
    SetCollectCrossingsHook(&CrossingScript::Hook);
    CArc* arc = doc.Add(MakeArc(0, 0, 2, 1.0, 1.0));
    x_Vector e;
    // The cut at (-2, 0) lies at angle π, so the pieces run 1.0 to π and π to 1.0. On a full turn
    // the second leads back to the start, hence both are selected and both enter the trail, whose
    // index values are positions in the document. The original stays in the list, hidden.
    EXPECT_EQ(arc->SplitAtCrossings(0, x_Vector(-2, 0), 2, 0, e), 1);
    EXPECT_EQ(e, x_Vector(-2, 0));
    ASSERT_EQ(doc.Count(), 3);
    ExpectArc(doc.At(1), 1.0, kPi);
    ExpectArc(doc.At(2), kPi, 1.0);
    EXPECT_TRUE(doc.At(1)->selected && doc.At(2)->selected);
    ASSERT_EQ(g_CreateTrailPoints.GetSize(), 2);
    EXPECT_EQ(g_CreateTrailPoints[0].index, 1);
    EXPECT_EQ(g_CreateTrailPoints[1].index, 2);
    EXPECT_FALSE(arc->visible);

    CArc* open = doc.Add(MakeArc(0, 0, 2, 0, kPi));
    CrossingScript::answer = 2;
    // An open arc has two separate ways out of the cut. With 1 the way back to the start is taken,
    // so the first piece is selected, the second is not, and the start is the last point handed to
    // the hook.
    EXPECT_EQ(open->SplitAtCrossings(0, x_Vector(0, 2), 1, 0, e), 2);
    ExpectArc(doc.At(4), 0, kPi / 2);
    EXPECT_TRUE(doc.At(4)->selected);
    EXPECT_FALSE(doc.At(5)->selected);
    EXPECT_EQ(CrossingScript::lastT, open->GetStartPoint());
}

TEST_F(Arc, CopyModesAndIds)
{
    g_UnitIdCounter = 10;
    CArc* arc = MakeArc(0, 0, 1, 0, 1);                          // id 11
    // Move changes the working record and leaves the current one, which lets the copies below show
    // which record they take.
    arc->Move(x_Vector(10, 0));
    CUnit* out = nullptr;
    // Mode 1 keeps the id and leaves the counter alone, while modes 2 and 0 each draw the next id.
    // Mode 2 also makes the moved position the copy's current one, and the source stays at the
    // origin.
    arc->Copy(1, out);
    EXPECT_EQ(out->unitId, 11u);
    EXPECT_EQ(g_UnitIdCounter, 11u);
    delete out;
    arc->Copy(2, out);
    EXPECT_EQ(out->unitId, 12u);
    EXPECT_EQ(out->geometry.arc.centre, x_Vector(10, 0));
    EXPECT_EQ(arc->geometry.arc.centre, x_Vector(0, 0));
    delete out;
    arc->Copy(0, out);
    EXPECT_EQ(out->unitId, 13u);
    delete out;
    delete arc;
}

// A frame copies each field of the current record into the working one,
// down to the sign of a zero, and keeps the working split byte.
TEST_F(Arc, FrameDrawRefreshesTheWorkingRecordButItsSplitByte)
{
    const struct {
        const char* name;
        void (*change)(ArcRecord&);
    } kCases[] = {
        {"centre x", [](ArcRecord& g) { g.centre.x = 2.5; }},
        {"centre y", [](ArcRecord& g) { g.centre.y = -1.0; }},
        {"centre unset", [](ArcRecord& g) { g.centre.valid = 0; }},
        {"radius", [](ArcRecord& g) { g.radius = 7.0; }},
        {"start a turn on", [](ArcRecord& g) { g.startAngle += kTwoPi; }},
        {"start -0", [](ArcRecord& g) { g.startAngle = -0.0; }},
        {"end", [](ArcRecord& g) { g.endAngle = 3.0; }},
        {"direction", [](ArcRecord& g) { g.direction = 1; }},
        {"split byte", [](ArcRecord& g) { g.splitPiece = 0; }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CArc* arc = MakeArc(1, 2, 5, 0, kPi / 2);
        arc->workGeometry.arc.splitPiece = 1;
        c.change(arc->geometry.arc);
        // No raster is given, so the refresh has to happen even when nothing can be painted.
        arc->Draw(nullptr, 1, nullptr);
        const ArcRecord& g = arc->geometry.arc;
        const ArcRecord& w = arc->workGeometry.arc;
        EXPECT_EQ(w.centre, g.centre);
        EXPECT_EQ(w.radius, g.radius);
        EXPECT_EQ(w.startAngle, g.startAngle);
        // The comparison above takes 0.0 and -0.0 as equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(w.startAngle), std::signbit(g.startAngle));
        EXPECT_EQ(w.endAngle, g.endAngle);
        EXPECT_EQ(w.direction, g.direction);
        EXPECT_EQ(w.splitPiece, 1);
        delete arc;
    }
}

// A frame keeps the cosine and sine of an arc's start from one draw to the
// next: each draw, after any change of the start, and of a copy whose
// start then moved, gives the pixels of a fresh arc of the same record,
// which has nothing kept.
TEST_F(Arc, KeptStartTurnDrawsThePixelsOfTheStartItHolds)
{
    std::vector<std::uint8_t> drawn = AimRgb565Raster(200, 160, 3.0, 100, 80);
    std::vector<std::uint8_t> expected(drawn.size());
    const auto check = [&](CArc& arc) {
        std::fill(drawn.begin(), drawn.end(), 0);
        std::fill(expected.begin(), expected.end(), 0);
        arc.Draw(nullptr, 1, drawn.data());
        const ArcRecord& g = arc.geometry.arc;
        CArc* fresh = MakeArc(g.centre.x, g.centre.y, g.radius, g.startAngle, g.endAngle, g.direction);
        fresh->Draw(nullptr, 1, expected.data());
        delete fresh;
        // Two blank pictures would also compare equal, so some byte must have been painted.
        EXPECT_NE(std::count(drawn.begin(), drawn.end(), 0), static_cast<std::ptrdiff_t>(drawn.size()));
        EXPECT_EQ(drawn, expected);
    };
    // All rows run on one arc and their order matters, since each start meets the values kept from
    // the row before. The 1e-9 step, the added turn and the changed sign of zero are differences
    // that a loose comparison would overlook.
    const struct {
        const char* name;
        double start;
    } kStarts[] = {
        {"an eighth turn", kPi / 4},
        {"kept again", kPi / 4},
        {"moved a little", kPi / 4 + 1e-9},
        {"a full turn on", kPi / 4 + 1e-9 + kTwoPi},
        {"zero", 0.0},
        {"negative zero", -0.0},
        {"just below a turn", kTwoPi - 1e-6},
        {"back to an eighth turn", kPi / 4},
    };
    CArc* arc = MakeArc(0.5, -1.25, 20, kPi / 4, 2.0);
    CUnit* copy = nullptr;
    for (const auto& c : kStarts) {
        SCOPED_TRACE(c.name);
        arc->geometry.arc.startAngle = c.start;
        check(*arc);
        // The copy is taken after the first draw, when the arc already holds a kept cosine and
        // sine that the copy might carry along.
        if (copy == nullptr) {
            ASSERT_TRUE(arc->Copy(0, copy));
        }
    }
    SCOPED_TRACE("copy of a drawn arc, start moved");
    auto* copied = static_cast<CArc*>(copy);
    copied->geometry.arc.startAngle = 1.0;
    check(*copied);
    delete copied;
    delete arc;
}

TEST_F(Arc, GroupedArcsShowNoCentreGrip)
{
    TestDoc doc;
    CUnitView view;
    g_ViewScale = 10;
    CArc* arc = doc.Add(MakeArc(0, 0, 5, 0, kPi / 2));
    arc->group = 2;
    arc->Draw(nullptr, 1, nullptr);
    arc->EnsureGripPoints();                 // a frame leaves them to the first reader
    ASSERT_EQ(arc->gripPoints.GetSize(), 4);
    arc->selected = 1;
    // The point is about 1.4 pixels from the centre, so grip 4 is found in both picks. Membership
    // in a group blocks the drag, not the finding of the grip.
    arc->OnPick(nullptr, &view, x_Vector(0.1, 0.1));
    EXPECT_EQ(view.m_gripNumber, 4);
    EXPECT_EQ(view.m_gripDragFlag, 0);
    arc->group = 0;
    arc->selected = 1;
    arc->OnPick(nullptr, &view, x_Vector(0.1, 0.1));
    EXPECT_EQ(view.m_gripDragFlag, 1);
    EXPECT_EQ(g_cmdStep, 3);
}

TEST_F(Arc, ArchiveTailReadsBytesAsStoredAndWritesFlags)
{
    const auto tail = Hex(
        "0000000000000040 00000000000008c0"     // centre (2, −3)
        "0000000000001440"                      // radius 5
        "0000000000000000 182d4454fb21f93f"     // 0, π/2
        "05 00");                               // direction stored as 5, splitPiece 0
    // The first 162 bytes come before the arc's own fields and are zero here; the tail is five
    // doubles and two bytes, 42 in all.
    std::vector<std::uint8_t> record(162, 0);
    record.insert(record.end(), tail.begin(), tail.end());
    CArc arc;
    LoadBytes(record, [&](CArchive& ar) { arc.Serialize(ar); });
    EXPECT_EQ(arc.geometry.arc.direction, 5);
    EXPECT_EQ(arc.geometry.arc.centre, x_Vector(2, -3));
    EXPECT_DOUBLE_EQ(arc.GetEndAngle(), kPi / 2);
    const auto written = StoreBytes([&](CArchive& ar) { arc.Serialize(ar); });
    ASSERT_EQ(written.size(), 162u + 42u);
    std::vector<std::uint8_t> want = tail;
    // Byte 40 follows the five doubles and holds the direction. Reading keeps the stored 5, but
    // writing reduces it to a flag, so the round trip changes this one byte.
    want[40] = 0x01;
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 162, written.end()), want);
    EXPECT_THROW(LoadBytes(std::vector<std::uint8_t>(record.begin(), record.end() - 1),
                           [&](CArchive& ar) { arc.Serialize(ar); }),
                 CArchiveException);
}

TEST_F(Arc, SnapTangentPerpendicularAndGrips)
{
    g_ViewScale = 10;                                            // 8 pixels = 0.8 mm
    CArc* arc = MakeArc(0, 0, 5, 0, kPi);
    arc->Draw(nullptr, 1, nullptr);
    x_Vector r(10, 0), c(2.6, 4.2);
    // From (10, 0) the tangent points touch at x = 2.5, y = ±sqrt(18.75).
    EXPECT_TRUE(arc->SnapPoints(r, c, 0, 2));
    // The kinds met here are 8 for a tangent point, 5 for the foot of the perpendicular from r, 4
    // for a crossing with the line from r, and 3 for the centre.
    EXPECT_EQ(arc->snapKind, 8);
    ExpectPoint(arc->edit->gripHit, 2.5, std::sqrt(18.75));
    r = {20 * std::cos(1.2), 20 * std::sin(1.2)};
    c = {5 * std::cos(1.2) + 0.1, 5 * std::sin(1.2) + 0.1};
    EXPECT_TRUE(arc->SnapPoints(r, c, 0, 2));
    EXPECT_EQ(arc->snapKind, 5);
    ExpectPoint(arc->edit->gripHit, 5 * std::cos(1.2), 5 * std::sin(1.2));
    // From inside the circle there is no tangent (it was NaN): the crossing
    // of the line from R through the cursor is taken.
    r = {1, 1};
    c = {-3, 4};
    EXPECT_TRUE(arc->SnapPoints(r, c, 0, 2));
    EXPECT_EQ(arc->snapKind, 4);
    ExpectPoint(arc->edit->gripHit, -3, 4);
    c = {0.1, 0.1};
    EXPECT_TRUE(arc->SnapPoints(r, c, 0, 0));
    EXPECT_EQ(arc->snapKind, 3);
    // The point is on the full circle, but this arc covers the upper half alone, so the crossing
    // there must not be offered.
    c = {-3, -4};                                                // outside the sweep
    EXPECT_FALSE(arc->SnapPoints(r, c, 0, 1));
    delete arc;
}

TEST_F(Arc, FailedThreePointFitKeepsThePreviousRecord)
{
    CUnitView view;
    CArc arc;
    g_cmdStep = 2;
    g_ArcMode = 0;
    g_cmdPointCount = 2;
    arc.inputPoints[0] = {0, 0};
    arc.inputPoints[1] = {5, 5};
    // (0, 0), (5, 5) and (10, 0) lie on the circle about (5, 0) with radius 5. The prompt's
    // distance is from the second click to the cursor, sqrt(50) = 7.0711, and the half turn is 5π
    // = 15.7080 long.
    arc.InteractiveStep(nullptr, &view, x_Vector(10, 0));
    ExpectPoint(arc.workGeometry.arc.centre, 5, 0);
    EXPECT_NEAR(arc.workGeometry.arc.radius, 5, 1e-9);
    EXPECT_EQ(view.m_promptText, CString(u"距离：7.0711mm ,半径：5.0000mm ，弧度：180.0000°，长度：15.7080mm"));
    arc.InteractiveStep(nullptr, &view, x_Vector(10, 10));       // collinear with the clicks
    ExpectPoint(arc.workGeometry.arc.centre, 5, 0);
    EXPECT_NEAR(arc.workGeometry.arc.radius, 5, 1e-9);
}

TEST_F(Arc, CreationByCentreStartAndAngle)
{
    CUnitView view;
    CArc arc;
    g_cmdStep = 2;
    g_cmdPointCount = 2;
    arc.inputPoints[0] = {1, 1};
    arc.inputPoints[1] = {3, 1};
    // The second click fixes radius and start angle, and the cursor gives just the direction of
    // the end: it is 4 mm from the centre, yet the radius stays 2. Mode 3 differs from 2 by
    // running clockwise.
    for (std::uint8_t variant : {2, 3}) {
        g_ArcMode = variant;
        arc.InteractiveStep(nullptr, &view, x_Vector(1, 5));
        const ArcRecord& w = arc.workGeometry.arc;
        EXPECT_EQ(w.centre, x_Vector(1, 1));
        EXPECT_EQ(w.radius, 2.0);
        EXPECT_EQ(w.startAngle, 0.0);
        EXPECT_NEAR(w.endAngle, kPi / 2, 1e-12);
        EXPECT_EQ(w.direction, variant == 2 ? 0 : 1);
    }
    // The text is from the last pass: clockwise from 0 to π/2 is 270 degrees, and 2 x 3π/2 =
    // 9.4248.
    EXPECT_EQ(view.m_promptText, CString(u"半径：2.0000mm ，弧度：270.0000°，长度：9.4248mm"));
    g_ArcMode = 1;                                       // two ends, then a point on the arc
    arc.inputPoints[1] = {3, 1};
    arc.inputPoints[0] = {-1, 1};
    arc.InteractiveStep(nullptr, &view, x_Vector(1, 3));
    ExpectPoint(arc.workGeometry.arc.centre, 1, 1);
    EXPECT_NEAR(arc.workGeometry.arc.radius, 2, 1e-9);
    EXPECT_EQ(view.m_promptText, CString(u"半径：2.0000mm ，长度：6.2832mm , 弧度：180.0000°"));
}

TEST_F(Arc, MirrorFlipsTheDirectionAndRotateNormalises)
{
    CArc* arc = MakeArc(0, 0, 1, 0, kPi / 2);
    // Mirroring sends 0 to π and keeps π/2. Without the flipped direction the arc would run the
    // long way round, three quarters instead of one.
    arc->Mirror(x_Vector(0, -1), x_Vector(0, 1));        // about the y axis
    const ArcRecord& w = arc->workGeometry.arc;
    EXPECT_NEAR(w.startAngle, kPi, 1e-12);
    EXPECT_NEAR(w.endAngle, kPi / 2, 1e-12);
    EXPECT_EQ(w.direction, 1);
    // The midpoint and the rotation work from the current record, so the mirrored arc has to be
    // committed first. Turning it by 3π/2 then takes π to 5π/2, brought back to π/2.
    arc->CommitTransform();
    ExpectPoint(arc->GetMidPoint(), -kR2, kR2);
    arc->Rotate(x_Vector(0, 0), 3 * kPi / 2);
    EXPECT_NEAR(arc->workGeometry.arc.startAngle, kPi / 2, 1e-12);
    EXPECT_NEAR(arc->workGeometry.arc.endAngle, kTwoPi, 1e-12);     // a full turn stays 2π
    delete arc;
}

} // namespace

