/*
 * Checks full circles: measuring, offsetting, trimming, splitting, transforming, drawing,
 * snapping, archiving and interactive creation. Edits and previews go to workGeometry and reach
 * geometry through CommitTransform, while inputPoints[0] and [1] double as the corners of the
 * working circle's box. Trimming and splitting turn a circle into arcs, which a TestDoc appends
 * behind the units it already holds. Several calls depend on globals such as g_ViewScale,
 * g_CutMode and g_CircleMode, which have to be set before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/CArc.h"
#include "geometry/CCir.h"
#include "geometry/CLine.h"
#include "geometry/CUnitView.h"
#include "geometry/GeometryState.h"
#include "tests/support/archive_bytes.h"
#include "tests/geometry/entity_doc.h"
#include "tests/geometry/rgb565_raster.h"

namespace {

class Circle : public testing::Test {
protected:
    void SetUp() override
    {
        ResetGeometryState();
        SetDefaultDrawingSettings();
    }
};

void ExpectPoint(const x_Vector& got, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(got.x, x, tol);
    EXPECT_NEAR(got.y, y, tol);
}

TEST_F(Circle, PointsLengthAndExactHit)
{
    CCir* c = NewCircle(x_Vector(1, 2), 3);
    // Start and end coincide at angle 0, and the midpoint is the point opposite.
    ExpectPoint(c->GetStartPoint(), 4, 2);
    ExpectPoint(c->GetEndPoint(), 4, 2);
    ExpectPoint(c->GetMidPoint(), -2, 2);
    EXPECT_NEAR(c->GetLength(), 6 * kPi, 1e-12);
    EXPECT_TRUE(c->HitTest(x_Vector(4.00005, 2), 1));
    EXPECT_FALSE(c->HitTest(x_Vector(4.0002, 2), 1));
    x_Vector at;
    // A single point cannot divide a closed circle, so the answer is -1, distinct from the 0 an
    // arc gives at its ends.
    EXPECT_EQ(c->Break(x_Vector(4, 2), at), -1);
    g_ViewScale = 0.001;                                         // raised to 0.01 first
    // At the raised scale 8 pixels span 800 mm and the point is 696 mm from the circle, so it
    // hits. The hit test writes the raised scale back to the global.
    EXPECT_TRUE(c->HitTest(x_Vector(700, 2), 0));
    EXPECT_EQ(g_ViewScale, 0.01);
    delete c;
}

TEST_F(Circle, OffsetInwardLimitAndOutward)
{
    // Side 2 is inward and 1 outward. Inward by 9.999 leaves a radius of 0.001, which is still
    // made; going past the centre is refused and leaves out null.
    const struct { const char* name; double d; int side; bool made; double r; } kCases[] = {
        {"inside past the centre", 10.00005, 2, false, 0},
        {"inside near the centre", 9.999, 2, true, 0.001},
        {"outside", 2.5, 1, true, 12.5},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        CCir* c = NewCircle(x_Vector(1, 1), 10);
        CUnit* out = nullptr;
        EXPECT_EQ(c->Offset(out, k.d, k.side), k.made);
        if (k.made) {
            EXPECT_NEAR(out->geometry.circle.radius, k.r, 1e-12);
            EXPECT_EQ(out->geometry.circle.centre, x_Vector(1, 1));
            delete out;
        }
        delete c;
    }
}

TEST_F(Circle, TrimLeavesTheArcBeyondTheCrossings)
{
    TestDoc doc;
    CCir* c = doc.Add(NewCircle(x_Vector(0, 0), 5));
    doc.Add(new CLine(3, -10, 3, 10));                           // crosses at (3, ±4)
    // The pick on the right removes the short arc between (3, -4) and (3, 4). What stays runs
    // counterclockwise from about 53.13 to 306.87 degrees through (-5, 0), and the circle keeps
    // its list entry with the deleted mark.
    EXPECT_EQ(c->Trim(0, x_Vector(5.05, 0), 0), 1);
    EXPECT_TRUE(c->deleted);
    EXPECT_EQ(doc.deletions, 1);
    ASSERT_EQ(doc.Count(), 3);
    CUnit* arc = doc.At(2);
    ASSERT_EQ(arc->GetType(), 8);
    EXPECT_NEAR(arc->GetStartAngle(), std::atan2(4.0, 3.0), 1e-9);
    EXPECT_NEAR(arc->GetEndAngle(), kTwoPi - std::atan2(4.0, 3.0), 1e-9);
    ExpectPoint(arc->GetMidPoint(), -5, 0);

    TestDoc one;
    CCir* touched = one.Add(NewCircle(x_Vector(0, 0), 5));
    one.Add(new CLine(5, -10, 5, 10));                           // touches once
    // One touching point bounds no piece to remove. The second line's meeting point is merged with
    // the first, so there is still a single crossing and nothing changes.
    EXPECT_EQ(touched->Trim(0, x_Vector(0, 5), 0), 0);
    one.Add(new CLine(5.0005, -10, 5.0005, 10));                 // equal within 0.001
    EXPECT_EQ(touched->Trim(0, x_Vector(0, 5), 0), 0);
    EXPECT_EQ(one.Count(), 3);
}

TEST_F(Circle, TransformsWriteTheWorkingCopyOnly)
{
    CCir* c = NewCircle(x_Vector(1, 1), 2);
    EXPECT_TRUE(c->Scale(x_Vector(0, 0), x_Vector(2, 3)));
    EXPECT_EQ(c->workGeometry.circle.centre, x_Vector(2, 3));
    // The radius follows the x factor: 2 x 2 = 4, although y is scaled by 3. The box corner below
    // comes from the new values, (2 - 4, 3 - 4).
    EXPECT_EQ(c->workGeometry.circle.radius, 4.0);
    EXPECT_EQ(c->geometry.circle.radius, 2.0);
    EXPECT_EQ(c->inputPoints[0], x_Vector(-2, -1));
    c->CommitTransform();
    EXPECT_EQ(c->geometry.circle.radius, 4.0);
    EXPECT_EQ(c->geometry.circle.committed, 1);
    // A circle with a gear kind refuses scaling, even by equal factors.
    c->gearKind = 1;
    EXPECT_FALSE(c->Scale(x_Vector(0, 0), x_Vector(2, 2)));
    delete c;
}

// A frame leaves the corners of the working circle's box in inputPoints[0]
// and [1]. It reads them only when something may have moved them since the
// last frame: each change between frames below must be seen.
TEST_F(Circle, FrameLeavesTheBoxCornersAfterEveryChange)
{
    std::vector<std::uint8_t> raster = AimRgb565Raster(120, 100, 2.0, 60, 50);
    CCir* circle = NewCircle(x_Vector(1, 2), 5);
    CCir* other = NewCircle(x_Vector(-3, 4), 6);
    // The rows run in order on the same two circles, so each frame starts from what the previous
    // one left, including rows where nothing changed.
    const struct {
        const char* name;
        void (*change)(CCir& circle, CCir& other, std::uint8_t* raster);
    } kChanges[] = {
        {"first frame", [](CCir&, CCir&, std::uint8_t*) {}},
        {"nothing changed", [](CCir&, CCir&, std::uint8_t*) {}},
        {"a corner written", [](CCir& c, CCir&, std::uint8_t*) { c.inputPoints[0] = x_Vector(7, 7); }},
        {"the second corner written", [](CCir& c, CCir&, std::uint8_t*) { c.inputPoints[1].y = -1; }},
        {"nothing changed after a write", [](CCir&, CCir&, std::uint8_t*) {}},
        {"points cleared", [](CCir& c, CCir&, std::uint8_t*) { c.inputPoints.Clear(1); }},
        {"points of another unit", [](CCir& c, CCir& o, std::uint8_t*) { c.inputPoints = o.inputPoints; }},
        {"centre moved", [](CCir& c, CCir&, std::uint8_t*) { c.geometry.circle.centre.x += 1e-9; }},
        {"radius changed", [](CCir& c, CCir&, std::uint8_t*) { c.geometry.circle.radius = 4; }},
        {"record of another circle drawn last", [](CCir& c, CCir& o, std::uint8_t* raster) {
             // Drawing the other circle first makes its values the latest drawn anywhere. Taking
             // over its record must still give this circle new corners of its own.
             o.Draw(nullptr, 1, raster);
             c.geometry = o.geometry;
         }},
        {"unit reset", [](CCir& c, CCir&, std::uint8_t*) {
             c.ResetState();
             c.geometry.circle.centre = x_Vector(2, 2);
             c.geometry.circle.radius = 1;
         }},
    };
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.name);
        c.change(*circle, *other, raster.data());
        circle->Draw(nullptr, 1, raster.data());
        // Read without writable access, which would count as a change.
        const UnitInputPoints& corners = circle->inputPoints;
        const CircleRecord& g = circle->geometry.circle;
        EXPECT_EQ(corners[0], x_Vector(g.centre.x - g.radius, g.centre.y - g.radius));
        EXPECT_EQ(corners[1], x_Vector(g.centre.x + g.radius, g.centre.y + g.radius));
    }
    delete other;
    delete circle;
}

TEST_F(Circle, GearCirclesOfOneGroupCommitOnce)
{
    TestDoc doc;
    CCir* a = doc.Add(NewCircle(x_Vector(0, 0), 5));
    CCir* b = doc.Add(NewCircle(x_Vector(0, 0), 3));
    for (CCir* c : {a, b}) {
        c->gearKind = 1;
        c->group = 7;
        c->Move(x_Vector(2, 0));
    }
    // Committing one circle of the group commits the other too: b reaches (2, 0) without a call of
    // its own, and neither is moved twice.
    a->CommitTransform();                                        // used to recurse without end
    EXPECT_EQ(a->geometry.circle.centre, x_Vector(2, 0));
    EXPECT_EQ(b->geometry.circle.centre, x_Vector(2, 0));
}

TEST_F(Circle, SplitByCutModeAndDirection)
{
    // With k = 2 the pieces follow the circle's own direction, with 1 they run clockwise. The
    // reversed start is a turn higher, π/2 + 2π, so that the angle falls to π/2 + π along the way.
    // Cut mode 2 makes one arc of a full turn instead of two halves.
    const struct { const char* name; std::uint8_t mode; int k; int pieces; double s0, e0, dir; } kCases[] = {
        {"two halves, own direction", 0, 2, 2, kPi / 2, kPi / 2 + kPi, 0},
        {"two halves, reversed", 0, 1, 2, kPi / 2 + kTwoPi, kPi / 2 + kPi, 1},
        {"two-profile: one full arc", 2, 2, 1, kPi / 2, kPi / 2 + kTwoPi, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TestDoc doc;
        // Each row has a new document, but the trail list is global and would still hold the
        // previous row's points.
        g_CreateTrailPoints.RemoveAll();
        g_CutMode = c.mode;
        CCir* circle = doc.Add(NewCircle(x_Vector(0, 0), 2));
        x_Vector out;
        EXPECT_EQ(circle->SplitAtCrossings(0, x_Vector(0, 2), c.k, 0, out), 1);
        EXPECT_EQ(out, x_Vector(0, 2));
        ASSERT_EQ(doc.Count(), 1 + c.pieces);
        EXPECT_NEAR(doc.At(1)->GetStartAngle(), c.s0, 1e-12);
        EXPECT_NEAR(doc.At(1)->GetEndAngle(), c.e0, 1e-12);
        EXPECT_EQ(doc.At(1)->GetDirection(), c.dir != 0);
        ExpectPoint(doc.At(1)->GetStartPoint(), 0, 2);
        ASSERT_EQ(g_CreateTrailPoints.GetSize(), c.pieces);
        for (int i = 1; i <= c.pieces; ++i) {
            EXPECT_TRUE(doc.At(i)->selected);
            EXPECT_TRUE(doc.At(i)->temporary);
            EXPECT_EQ(g_CreateTrailPoints[i - 1].index, i);
        }
        // The second half has to end where the first began, so that the two close the contour.
        if (c.pieces == 2)
            ExpectPoint(doc.At(2)->GetEndPoint(), 0, 2);
        EXPECT_FALSE(circle->visible);
    }
}

TEST_F(Circle, DirectionRecordsBothWays)
{
    CCir* c = NewCircle(x_Vector(0, 0), 2);
    // A circle has no ends, so any point on it gives both ways: counterclockwise with direction 2,
    // clockwise with 1. The second angle is a full turn, not 0, and the comparison tells them
    // apart.
    EXPECT_TRUE(c->AppendDirectionRecord(x_Vector(0, 2)));
    ASSERT_EQ(g_TrailDirections.GetSize(), 2);
    EXPECT_NEAR(g_TrailDirections[0].angle, kPi, 1e-12);
    EXPECT_EQ(g_TrailDirections[0].direction, 2);
    EXPECT_NEAR(g_TrailDirections[1].angle, kTwoPi, 1e-12);
    EXPECT_EQ(g_TrailDirections[1].direction, 1);
    EXPECT_FALSE(c->AppendDirectionRecord(x_Vector(0, 2.001)));
    delete c;
}

TEST_F(Circle, ArchiveTailAndReadBack)
{
    CCir* c = NewCircle(x_Vector(2, -3), 5);
    c->CommitTransform();                                        // committed byte 1
    const auto bytes = StoreBytes([&](CArchive& ar) { c->Serialize(ar); });
    // The circle's own part is three doubles and the committed byte, 25 bytes after the first 162.
    // The direction is not among them and is 0 after reading.
    ASSERT_EQ(bytes.size(), 162u + 25u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 162, bytes.end()),
              Hex("0000000000000040 00000000000008c0 0000000000001440 01"));
    auto tail = Hex("0000000000000040 00000000000008c0 0000000000001440 07");
    std::vector<std::uint8_t> record(162, 0);
    record.insert(record.end(), tail.begin(), tail.end());
    CCir read;
    LoadBytes(record, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.geometry.circle.centre, x_Vector(2, -3));
    EXPECT_EQ(read.geometry.circle.radius, 5.0);
    // The committed byte is kept as read, 7, and not reduced to 0 or 1.
    EXPECT_EQ(read.geometry.circle.committed, 7);
    EXPECT_EQ(read.geometry.circle.direction, 0);
    delete c;
}

TEST_F(Circle, SnapKindsAndGrips)
{
    g_ViewScale = 10;                                            // 8 pixels = 0.8 mm
    CCir* c = NewCircle(x_Vector(0, 0), 5);
    c->Draw(nullptr, 1, nullptr);
    c->EnsureGripPoints();                   // a frame leaves them to the first reader
    ASSERT_EQ(c->gripPoints.GetSize(), 5);
    // Grip numbers count from 1: the four quarter points starting at the right, then the centre as
    // 5.
    EXPECT_EQ(c->HitTestGrip(x_Vector(0.1, 4.9)), 2);
    EXPECT_EQ(c->HitTestGrip(x_Vector(0.1, 0.2)), 5);
    x_Vector r(10, 0), cur(0.2, -0.1);
    EXPECT_TRUE(c->SnapPoints(r, cur, 0, 0));
    EXPECT_EQ(c->snapKind, 3);
    cur = {2.6, 4.4};
    EXPECT_TRUE(c->SnapPoints(r, cur, 0, 2));
    EXPECT_EQ(c->snapKind, 8);
    ExpectPoint(c->edit->gripHit, 2.5, std::sqrt(18.75));
    // From (1, 1) the perpendicular meets the circle at 45 degrees, (3.5355, 3.5355), well within
    // 0.8 mm of the cursor.
    r = {1, 1};                                                  // inside: no tangent
    cur = {3.6, 3.6};
    EXPECT_TRUE(c->SnapPoints(r, cur, 0, 2));
    EXPECT_EQ(c->snapKind, 5);
    ExpectPoint(c->edit->gripHit, 5 * std::sqrt(0.5), 5 * std::sqrt(0.5));
    cur = {-3.1, 4.1};
    EXPECT_TRUE(c->SnapPoints(r, cur, 0, 1));
    EXPECT_EQ(c->snapKind, 4);
    // The cursor is about 5.14 from the centre, but the snapped point must lie on the circle
    // itself.
    EXPECT_NEAR(x_Vector::Distance(c->edit->gripHit, x_Vector(0, 0)), 5.0, 1e-12);
    // With 0 the crossing is not offered, and the centre and quarter points are all farther than
    // 0.8 mm from this cursor.
    EXPECT_FALSE(c->SnapPoints(r, cur, 0, 0));
    delete c;
}

TEST_F(Circle, RadiusGripDragReshapesAroundTheCentre)
{
    TestDoc doc;
    CUnitView view;
    g_ViewScale = 10;
    CCir* c = doc.Add(NewCircle(x_Vector(0, 0), 5));
    c->Draw(nullptr, 1, nullptr);
    c->selected = 1;
    // The pick takes the right quarter point, grip 1. Dragging it sets the radius to the cursor's
    // distance from the fixed centre, 7, and 14π = 43.9823. The current record keeps its old
    // radius until the commit.
    c->OnPick(nullptr, &view, x_Vector(5.1, 0.1));
    EXPECT_EQ(view.m_gripNumber, 1);
    EXPECT_EQ(g_cmdStep, 4);
    g_cmdPointCount = 1;
    c->InteractiveStep(nullptr, &view, x_Vector(0, 7));
    EXPECT_EQ(c->workGeometry.circle.radius, 7.0);
    EXPECT_EQ(view.m_promptText, CString(u"圆半径：7.0000mm ，周长：43.9823mm"));
    c->CommitTransform();
    EXPECT_EQ(c->geometry.circle.radius, 7.0);
}

TEST_F(Circle, CreationFromTwoAndThreePoints)
{
    CUnitView view;
    CCir c;
    view.m_firstPoint = {1, 1};
    c.edit->dragStart = {1, 1};
    g_cmdPointCount = 1;
    g_CircleMode = 0;                                    // centre and a point
    c.InteractiveStep(nullptr, &view, x_Vector(4, 5));
    EXPECT_EQ(c.workGeometry.circle.centre, x_Vector(1, 1));
    EXPECT_EQ(c.workGeometry.circle.radius, 5.0);
    EXPECT_EQ(c.inputPoints[1], x_Vector(6, 6));         // box corner
    g_CircleMode = 1;                                    // two ends of a diameter
    // (1, 1) and (7, 9) are 10 apart, so the centre is halfway at (4, 5) and the radius is 5.
    c.InteractiveStep(nullptr, &view, x_Vector(7, 9));
    EXPECT_EQ(c.workGeometry.circle.centre, x_Vector(4, 5));
    EXPECT_EQ(c.workGeometry.circle.radius, 5.0);
    g_CircleMode = 2;                                    // three points
    g_cmdPointCount = 2;
    view.m_firstPoint = {1, 4};
    // The second point goes into slot 2 because the preview overwrites slots 0 and 1 with the box
    // corners.
    c.inputPoints[2] = {7, 4};
    c.InteractiveStep(nullptr, &view, x_Vector(4, 7));   // on the circle (4, 4) r 3
    ExpectPoint(c.workGeometry.circle.centre, 4, 4);
    EXPECT_NEAR(c.workGeometry.circle.radius, 3.0, 1e-9);
    // All three points have y = 4, so no circle fits; the working circle and the prompt, 6π =
    // 18.8496, stay as they were.
    c.InteractiveStep(nullptr, &view, x_Vector(13, 4));  // collinear: the preview stays
    ExpectPoint(c.workGeometry.circle.centre, 4, 4);
    EXPECT_EQ(view.m_promptText, CString(u"圆半径：3.0000mm ，周长：18.8496mm"));
}

} // namespace

