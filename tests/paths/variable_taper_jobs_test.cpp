// Variable-taper jobs from the shop that were built with a wrong wire, and
// paths damaged after building: each is built with a wire the tests' own
// judge passes (wire_reference.h) or refused by the wire check, and the
// damaged paths are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/curve_helpers.h"
#include "tests/paths/outline_fixture.h"
#include "tests/paths/uniform_wire_reference.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/wire_check.h"

namespace {

constexpr double kComp = 0.1;

} // namespace

class VariableTaperJobs : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        settings.thickness = 20.0;
        settings.cutMode = 3;
    }
    void Line(const x_Vector& a, const x_Vector& b, double angle) { TakeLine(a.x, a.y, b.x, b.y)->taperAngle = angle; }
    void Arc(const x_Vector& c, double r, const x_Vector& from, const x_Vector& to, bool clockwise, double angle)
    {
        TakeArc(c, r, from, to, clockwise);
        doc.m_unitList[doc.m_unitList.GetSize() - 1]->taperAngle = angle;
    }
    // `sides` points evenly spaced round an oval (a circle where rx is
    // ry), counter-clockwise from (rx, 0).
    static std::vector<x_Vector> OvalPoints(int sides, double rx, double ry)
    {
        std::vector<x_Vector> p;
        for (int i = 0; i < sides; ++i)
            p.push_back(x_Vector(rx * std::cos(kTwoPi * i / sides), ry * std::sin(kTwoPi * i / sides)));
        return p;
    }
    // A closed outline of short lines between those points, line i at
    // angle(i). Its points.
    template <class Angle> std::vector<x_Vector> OvalOfLines(int sides, double rx, double ry, Angle&& angle)
    {
        const std::vector<x_Vector> p = OvalPoints(sides, rx, ry);
        for (int i = 0; i < sides; ++i)
            Line(p[static_cast<size_t>(i)], p[static_cast<size_t>((i + 1) % sides)], angle(i));
        return p;
    }
    // A 25 x 12 oval of `sides` arcs between those points, each with the
    // oval's curvature at its middle (their joints a little off tangent),
    // arc i at angle(i). The point a quarter of the way round.
    template <class Angle> x_Vector OvalOfArcs(int sides, Angle&& angle)
    {
        const std::vector<x_Vector> p = OvalPoints(sides, 25.0, 12.0);
        for (int i = 0; i < sides; ++i) {
            const x_Vector &a = p[static_cast<size_t>(i)], &b = p[static_cast<size_t>((i + 1) % sides)];
            const double t = kTwoPi * (i + 0.5) / sides, s = std::sin(t), c = std::cos(t);
            const double r = std::pow(625.0 * s * s + 144.0 * c * c, 1.5) / 300.0;
            const x_Vector d = b - a, mid = (a + b) * 0.5;
            const double half = std::hypot(d.x, d.y) / 2.0;
            const x_Vector left(-d.y / (2.0 * half), d.x / (2.0 * half));
            Arc(mid + left * std::sqrt(r * r - half * half), r, a, b, false, angle(i));
        }
        return p[static_cast<size_t>(sides / 4)];
    }
    // A w x h rectangle with r fillets from the origin, counter-clockwise
    // from the bottom line's start: angles for the bottom line, the fillet
    // after it, the right line, and so on round.
    // A cam: a base arc r 10 about the origin, flanks r 30
    // at 2 degrees, a nose r 3, the arcs touching exactly (radii from the
    // centres), threaded below the base.
    void Cam()
    {
        const x_Vector flankL(-19.4278, -4.75), flankR(19.4278, -4.75), nose(0, 14), o(0, 0);
        const double flank = std::hypot(flankL.x, flankL.y) + 10.0;
        const double noseR = flank - x_Vector::Distance(flankL, nose);
        const auto touch = [](const x_Vector& big, double r, const x_Vector& small) {
            const x_Vector d = small - big;
            return big + d * (r / std::hypot(d.x, d.y));
        };
        const x_Vector a = touch(flankL, flank, o), b = touch(flankL, flank, nose), c = touch(flankR, flank, nose),
                       d = touch(flankR, flank, o);
        Arc(o, 10, {0, -10}, a, false, 0.0);
        Arc(flankL, flank, a, b, false, 2.0);
        Arc(nose, noseR, b, c, false, 0.0);
        Arc(flankR, flank, c, d, false, 2.0);
        Arc(o, 10, d, {0, -10}, false, 0.0);
        leadIn = x_Vector(0, -10);
        thread = x_Vector(0, -18);
    }
    void RoundedRectangle(double w, double h, double r, const std::vector<double>& angles)
    {
        Line({r, 0}, {w - r, 0}, angles[0]);
        Arc({w - r, r}, r, {w - r, 0}, {w, r}, false, angles[1]);
        Line({w, r}, {w, h - r}, angles[2]);
        Arc({w - r, h - r}, r, {w, h - r}, {w - r, h}, false, angles[3]);
        Line({w - r, h}, {r, h}, angles[4]);
        Arc({r, h - r}, r, {r, h}, {0, h - r}, false, angles[5]);
        Line({0, h - r}, {0, r}, angles[6]);
        Arc({r, r}, r, {0, r}, {r, 0}, false, angles[7]);
        leadIn = x_Vector(r, 0);
    }
    // A block 14 x 5 with one tooth of a rack's on its top (sides 15
    // degrees from upright, chamfered at the tip and the roots), punch.
    void RackTooth(double tip, double root, double rootChamfer, double side, double tipChamfer)
    {
        const x_Vector r1(28.419292, 0.036925), r2(25.167691, 0.036925);
        Line({20, -5}, {34, -5}, 0);
        Line({34, -5}, {34, 0}, 0);
        Line({34, 0}, {28.467573, 0}, root);
        Line({28.467573, 0}, r1, rootChamfer);
        Line(r1, {27.926133, 1.854050}, side);
        Line({27.926133, 1.854050}, {27.246949, 2.373476}, tipChamfer);
        Line({27.246949, 2.373476}, {26.340034, 2.373476}, tip);
        Line({26.340034, 2.373476}, {25.660849, 1.854050}, tipChamfer);
        Line({25.660849, 1.854050}, r2, side);
        Line(r2, {25.119409, 0}, rootChamfer);
        Line({25.119409, 0}, {20, 0}, root);
        Line({20, 0}, {20, -5}, 0);
        leadIn = x_Vector(20, -5);
    }
    void Polygon(const std::vector<x_Vector>& p, const std::vector<double>& angles)
    {
        for (size_t i = 0; i < p.size(); ++i)
            Line(p[i], p[(i + 1) % p.size()], angles[i % angles.size()]);
        leadIn = p[0];
    }
    // A gear's tips (the entities on its tip circle) at `tip` degrees, the
    // rest at `rest`.
    void TipsAt(double tip, double rest) { GearFacesAt(tip, rest, rest); }
    // A gear's tips, flanks and roots (the entities on its root circle)
    // at their angles.
    void GearFacesAt(double tip, double flank, double root)
    {
        double rmax = 0.0, rmin = 1e300;
        for (CUnit* u : doc.m_unitList)
            for (const x_Vector& p : {u->GetStartPoint(), u->GetEndPoint()}) {
                rmax = std::max(rmax, std::hypot(p.x, p.y));
                rmin = std::min(rmin, std::hypot(p.x, p.y));
            }
        for (CUnit* u : doc.m_unitList) {
            const x_Vector a = u->GetStartPoint(), b = u->GetEndPoint();
            auto on = [&](double r) {
                return std::fabs(std::hypot(a.x, a.y) - r) < 1e-3 && std::fabs(std::hypot(b.x, b.y) - r) < 1e-3;
            };
            u->taperAngle = on(rmax) ? tip : (on(rmin) ? root : flank);
        }
    }
    // A rack's (TakeRack) faces at their angles: its tips and the tip
    // fillets, its roots and the root fillets, its flanks; the base and
    // its upright ends at 0.
    void RackAngles(double flank, double tip, double root)
    {
        double top = -1e9, rootLine = 1e9;
        for (CUnit* u : doc.m_unitList)
            for (const x_Vector& p : {u->GetStartPoint(), u->GetEndPoint()})
                if (p.y > -5.0 + 1e-9)
                    top = std::max(top, p.y), rootLine = std::min(rootLine, p.y);
        for (CUnit* u : doc.m_unitList) {
            const x_Vector a = u->GetStartPoint(), b = u->GetEndPoint();
            auto at = [&](double y) { return std::fabs(a.y - y) < 1e-9 && std::fabs(b.y - y) < 1e-9; };
            if (u->GetType() != 1)
                u->taperAngle = (a.y + b.y) / 2.0 > (top + rootLine) / 2.0 ? tip : root;
            else if (a.y < -5.0 + 1e-9 || b.y < -5.0 + 1e-9 || std::fabs(a.x - b.x) < 1e-9)
                u->taperAngle = 0.0;
            else
                u->taperAngle = at(top) ? tip : (at(rootLine) ? root : flank);
        }
    }
    // Built with a wire the judge passes, or refused by the wire check
    // where the refusal is needed (RefusalNeeded): "" when so, else what
    // went wrong.
    std::string BuiltSoundOrRefused(bool hole, double comp, bool mustBuild = false)
    {
        const CheckedBuild b = BuildSide(hole, comp);
        lastBuilt = b.Built();
        if (!b.Built()) {
            if (mustBuild)
                return "refused: " + PathCheckHint(b.check).ToUtf8();
            // A build whose offset fails names no check fault.
            if (b.check.fault == kCheckOffsetFailed || b.check.fault == kCheckOk)
                return "";
            if (!b.check.wire)
                return "refused, not by the wire: fault " + std::to_string(b.check.fault) + " code "
                       + std::to_string(b.code) + " " + PathCheckHint(b.check).ToUtf8();
            const std::string needed = RefusalNeeded(1, comp);
            return needed.empty() ? "" : needed + ": " + PathCheckHint(b.check).ToUtf8();
        }
        return JudgeWire(1, comp);
    }
    bool lastBuilt = false;             // whether BuiltSoundOrRefused built its job
    DrawnContour Drawn(double comp)
    {
        return ReadDrawnContour(doc, chain, settings, Request(thread.value_or(leadIn), leadIn, sideKey, comp));
    }
    // The wire check alone on lists made from the path built last, by its
    // rule: pairs proven at once where they can be (`straight`), or each
    // judged height by height.
    PathFault WireFault(const DrawnContour& drawn, const x_TrailDataArray& lower, const x_TrailDataArray& upper,
                        bool straight) const
    {
        WireRule rule;
        rule.compensation = path.intent[0].offset;
        rule.thickness = path.params.thickness;
        rule.negate = path.intent[1].negate;
        rule.straight = straight;
        return CheckWire(drawn, rule, lower, upper).fault;
    }
};

// A cam (base arc r 10, flanks r 30, nose r 3, tangent), the flanks at 2
// degrees: the upper base arc ran on to where the flank's shrunk circle
// meets it and the wire passed 0.169 mm inside the base face.
TEST_F(VariableTaperJobs, CamWithTaperedFlanks)
{
    Cam();
    EXPECT_EQ(BuiltSoundOrRefused(false, kComp), "");
}

// Rounded rectangles: a punch with its right edge at 2 degrees beside 0
// degree fillets (the wire passed 0.07 mm inside at three quarters of the
// thickness), and a hole whose 0 degree fillet lies between 10 degree
// lines (the upper followed the fillet's circle 240 degrees round).
TEST_F(VariableTaperJobs, ZeroDegreeFilletsBesideTaperedEdges)
{
    {
        SCOPED_TRACE("punch, right edge 2 degrees");
        Clear();
        RoundedRectangle(20, 10, 2, {0, 0, 2, 0, 0, 0, 0, 0});
        thread = x_Vector(10, -5);
        EXPECT_EQ(BuiltSoundOrRefused(false, kComp), "");
    }
    {
        SCOPED_TRACE("hole, fillet between 10 degree lines");
        Clear();
        settings.thickness = 20.02;
        Line({0, 0}, {20, 0}, 10.08);
        Arc({20.012, 4.988}, std::hypot(0.012, 4.988), {20, 0}, {25, 5}, false, 0);
        Line({25, 5}, {25, 25}, 10.08);
        Line({25, 25}, {0, 25}, 0);
        Line({0, 25}, {0, 0}, 0);
        leadIn = x_Vector(0, 0);
        thread = x_Vector(10, 10);
        EXPECT_EQ(BuiltSoundOrRefused(true, 0.2), "");
    }
}

// A die whose top turns by a few degrees at a fillet smaller than the
// wire's distance (its offset vanishes), the fillet at one face's angle
// and the other face leaning otherwise. The fillet's tangent point is a
// step of the part; joined where the two faces' offsets meet instead,
// the leaning face's top ran on over the other one and left 0.1-0.32 mm
// of it uncut at the top, 1-2 mm from the corner. A fillet its taper
// shrinks to nothing on the way up leaves no step at the top: the faces
// beside it meet there (the last two rows; taken for steps, they were
// refused). The rows not built must be refused where needed.
TEST_F(VariableTaperJobs, AFilletSmallerThanTheWireStepsBesideAFaceOfAnotherAngle)
{
    struct Row {
        double turn;            // degrees the top turns at the fillet
        double right, left;     // the angles of the top's right and left halves
        bool filletRight;       // the fillet at the right half's angle, else the left's
        bool build;
    };
    const Row rows[] = {{8, 1, 0, false, true},     {8, 0, 1, true, true},     {6, 2, 0, false, true},
                        {6, 0.5, 1.5, true, true},  {10, -1, 0, true, true},   {15, 1, 0, false, true},
                        {12, -1, 0.5, false, false}, {12, 2, 0, true, false}, {8, 0, 1, false, true},
                        {8, 1, 0, true, true}};
    for (const Row& row : rows) {
        Clear();
        settings.thickness = 10.0;
        // The top from (20, 10) up to the corner and down to (0, 10), the
        // corner rounded by a fillet of 0.1.
        const double half = row.turn / 2.0 * kPi / 180.0, r = 0.1;
        const x_Vector corner(10.0, 10.0 + 10.0 * std::tan(half));
        const x_Vector u(-std::cos(half), std::sin(half)), v(-std::cos(half), -std::sin(half));
        const double back = r * std::tan(half);
        const x_Vector in = corner - u * back, out = corner + v * back;
        Line({0, 0}, {20, 0}, 0);
        Line({20, 0}, {20, 10}, 0);
        Line({20, 10}, in, row.right);
        Arc(in + x_Vector(-u.y, u.x) * r, r, in, out, false, row.filletRight ? row.right : row.left);
        Line(out, {0, 10}, row.left);
        Line({0, 10}, {0, 0}, 0);
        leadIn = x_Vector(10, 0);
        thread = x_Vector(10, 5);
        SCOPED_TRACE(testing::Message() << "turn " << row.turn << ", top at " << row.right << " and " << row.left);
        EXPECT_EQ(BuiltSoundOrRefused(true, 0.2, row.build), "");
    }
}

// A 0.5 mm fillet at 2 degrees that vanishes at 14 mm of a 40 mm punch,
// between faces at 3 and 1.5 degrees: the wire came 0.0031 mm short of
// the fillet's middle at 2.5 mm, a height the check judged the pairs at
// but not the faces' cut.
TEST_F(VariableTaperJobs, FaceCutBetweenTheQuarterHeights)
{
    settings.thickness = 40.0;
    RoundedRectangle(20, 10, 0.5, {3, 2, 1.5, -1.5, -0.5, 0, 0, -0.5});
    EXPECT_EQ(BuiltSoundOrRefused(false, 0.2), "");
}

// A 0.1 mm kink at -3 degrees between bottom faces at 0 and 3: at the top
// its neighbours carry it wholly onto its line beyond its end, and the
// section keeps it there (the check took it for gone and passed a wire
// 1 mm inside the part).
TEST_F(VariableTaperJobs, KinkCarriedBeyondItsEnd)
{
    Line({5, 0}, {10, 0}, 0);
    Line({10, 0}, {10.1, 0.05}, -3);
    Line({10.1, 0.05}, {20, 0.05}, 3);
    Line({20, 0.05}, {20, 10}, 1.5);
    Line({20, 10}, {0, 10}, -1);
    Line({0, 10}, {0, 0}, -2.5);
    Line({0, 0}, {5, 0}, -1);
    leadIn = x_Vector(5, 0);
    EXPECT_EQ(BuiltSoundOrRefused(false, kComp), "");
    // Cut as a die 40 mm thick, the kink at -3 between -0.5 and 3: carried
    // wholly beyond its end at the top, it was left uncut by 1.2 mm.
    Clear();
    settings.thickness = 40.0;
    Line({5, 0}, {10, 0}, -0.5);
    Line({10, 0}, {10.1, 0.05}, -3);
    Line({10.1, 0.05}, {20, 0.05}, 3);
    Line({20, 0.05}, {20, 10}, -1);
    Line({20, 10}, {0, 10}, -2.5);
    Line({0, 10}, {0, 0}, -3);
    Line({0, 0}, {5, 0}, 0.5);
    leadIn = x_Vector(5, 0);
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(true, kComp), "");
    // A die 25 mm thick, the kink at -2 between 2 and 3: the upper steps
    // at the kink, and the kink carried 3.6 mm on at the top was passed as
    // an inner corner (its neighbours taken whole) though the wire left
    // its middle 0.24 mm uncut.
    Clear();
    settings.thickness = 25.0;
    Line({0, 0}, {10, 0}, 2);
    Line({10, 0}, {10.1, 0.05}, -2);
    Line({10.1, 0.05}, {20, 0.05}, 3);
    Line({20, 0.05}, {20, 10}, -0.5);
    Line({20, 10}, {0, 10}, 2);
    Line({0, 10}, {0, 0}, 2);
    leadIn = x_Vector(0, 0);
    EXPECT_EQ(BuiltSoundOrRefused(true, 0.2), "");
}

// A die in a triangle 35 mm thick, its bottom line split at (10, 0) by
// the lead-in, the halves at -3 and 3 degrees: at the top the 3 degree
// half is 1.63 mm long in the 20.6 degree corner at (20, 0), and a wire
// 0.2 from both faces stands 1.1 mm from that corner, beyond the half's
// middle. That middle is out of the wire's reach, not left uncut.
TEST_F(VariableTaperJobs, FaceInAnAcuteCornerOutOfTheWiresReach)
{
    settings.thickness = 35.0;
    Line({10, 0}, {20, 0}, 3);
    Line({20, 0}, {4, 6}, 2);
    Line({4, 6}, {0, 0}, 0);
    Line({0, 0}, {10, 0}, -3);
    leadIn = x_Vector(10, 0);
    EXPECT_EQ(BuiltSoundOrRefused(true, 0.2, true), "");
}

// A punch with an 8.5 degree tip, its bottom at -1 degree: at the top the
// faces meet 0.58 mm beyond the drawn tip. The upper arc turned about the
// drawn tip at the bottom's distance and cut 0.05 mm into the carried tip;
// it turns about the moved tip, as the lower about the drawn one.
TEST_F(VariableTaperJobs, CornerArcTurnsAboutTheMovedCorner)
{
    settings.thickness = 5.0;
    Polygon({{0, 0}, {20, 0}, {0, 3}}, {-1, 0, 0});
    EXPECT_EQ(BuiltSoundOrRefused(false, 0.05, true), "");
}

// Faces whose top shrinks to nothing, and a slot too narrow for both its
// walls' dues: refused by the wire check, never built with an upper that
// meets at a point.
TEST_F(VariableTaperJobs, VanishingFacesAndNarrowSlotsAreRefused)
{
    std::vector<x_Vector> hexagon, pentagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back(x_Vector(10 * std::cos(i * kPi / 3), 10 * std::sin(i * kPi / 3)));
    for (int i = 0; i < 5; ++i)
        pentagon.push_back(x_Vector(10 * std::cos(i * 2 * kPi / 5), 10 * std::sin(i * 2 * kPi / 5)));
    struct Case {
        const char* name;
        std::vector<x_Vector> shape;
        std::vector<double> angles;
        double thickness;
    };
    const Case cases[] = {
        {"hexagon at +10 and -10 degrees", hexagon, {10, -10}, 20},
        {"pentagon at 10 degrees, 60 mm", pentagon, {10}, 60},
        {"pentagon at 10 degrees, 100 mm", pentagon, {10}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        settings.thickness = c.thickness;
        Polygon(c.shape, c.angles);
        thread.reset();
        EXPECT_EQ(BuiltSoundOrRefused(false, kComp), "");
    }
    // A punch's 0.4 mm fillet at 2 degrees between 0 degree lines, 40 mm
    // thick: it shrinks to nothing at 11.46 mm. Refused naming it, from the
    // first judged height it is gone at (it was refused as a wire too
    // near the line beside it).
    Clear();
    settings.thickness = 40;
    Line({0, 0}, {19.6, 0}, 0);
    Arc({19.6, 0.4}, 0.4, {19.6, 0}, {20, 0.4}, false, 2);
    Line({20, 0.4}, {20, 20}, 0);
    Line({20, 20}, {0, 20}, 0);
    Line({0, 20}, {0, 0}, 0);
    leadIn = x_Vector(0, 0);
    thread = x_Vector(-5, -5);
    {
        const CheckedBuild fillet = BuildSide(false, kComp);
        ASSERT_FALSE(fillet.Built());
        EXPECT_EQ(fillet.check.fault, kCheckFaceVanishes) << PathCheckHint(fillet.check).ToUtf8();
        EXPECT_TRUE(fillet.check.faces[0].arc);
        EXPECT_LT(x_Vector::Distance(fillet.check.faces[0].from, x_Vector(19.6, 0)), 1e-6);
        EXPECT_GT(fillet.check.height, 0.4 / std::tan(2.0 * kPi / 180.0));
        EXPECT_LE(fillet.check.height, 12.5 + 1e-9);
        EXPECT_NE(JudgeWire(1, kComp), "");
    }
    // A slot 0.625 wide, one wall at 1.5 degrees: its due at the top (0.62)
    // and the other wall's 0.1 do not fit.
    Clear();
    settings.thickness = 20;
    Polygon({{0, 0}, {10, 0}, {10, 0.625}, {0, 0.625}}, {1.5, 0, 0, 0});
    thread = x_Vector(5, 0.3125);
    const CheckedBuild b = BuildSide(true, kComp);
    EXPECT_FALSE(b.Built());
    // A D (r 5 cut by the chord y = -3) as a die 40 mm thick, the arc at 3
    // degrees: the chord's face vanishes at 38.2 mm. The upper's way round
    // the cliff there turned from the arc's normal at its old end, not at
    // the cliff's top, and left the upper open by 0.00002 mm: refused as
    // an open joint of the drawing.
    Clear();
    settings.thickness = 40;
    Line({-4, -3}, {4, -3}, 0);
    Arc({0, 0}, 5, {4, -3}, {-4, -3}, false, 3);
    leadIn = x_Vector(-4, -3);
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(true, 0.15), "");
}

// A gear z 12 m 1 with 2 degrees on every face, cut outside: one angle on
// every face is a taper, built as one and judged as one. At 20 mm the
// teeth's faces close the roots on the way up and the wire came 0.044 mm
// nearer than its due there, by the tests' own judge, yet printed done:
// refused now, that judge finding the wire straying. At 5 mm it is built
// and that judge passes its wire (within a gear's flattening).
TEST_F(VariableTaperJobs, GearTaperedOutsideIsBuiltAsATaper)
{
    for (const double thickness : {5.0, 20.0})
        for (const double angle : {2.0, -2.0}) {
            SCOPED_TRACE(std::to_string(thickness) + " " + std::to_string(angle));
            Clear();
            ASSERT_TRUE(TakeGear(StandardGear(12, 1), false));
            for (CUnit* u : doc.m_unitList)
                u->taperAngle = angle;
            settings.thickness = thickness;
            thread.reset();
            const CheckedBuild b = BuildSide(false, kComp);
            EXPECT_EQ(b.Built(), thickness < 10.0) << PathCheckHint(b.check).ToUtf8();
            EXPECT_TRUE(BuiltOrWireStrays(b, path, settings, kComp, angle)) << PathCheckHint(b.check).ToUtf8();
            const bool outward = path.outward[0] != 0;
            const double move = TaperedOffset(kComp, angle, thickness, outward) - kComp;
            if (b.Built()) {
                EXPECT_GE(JudgeUniformWire(path.unshifted[0], outward, kComp, move, path.lists[0], path.lists[1]).worst,
                          -0.005);
            }
        }
}

// Gears whose tips lean otherwise than their flanks and roots: where an
// element the offset inserted stays between two faces, the lists still
// join (they broke there by up to 0.002 mm); built with a sound wire or
// refused by the wire check. At the top a tip at 2 degrees cuts off the
// last forty or so short pieces of the flank's spline at 1: the check
// took only the last as gone, carried the tip back to the next one's
// carrier, 0.02 mm past where it meets the flank, and refused the
// punches of module 1 and 2, whose wire is sound.
class GearModuleJobs : public VariableTaperJobs, public testing::WithParamInterface<double> {};

TEST_P(GearModuleJobs, GearWithTipsAtAnotherAngle)
{
    const double m = GetParam();
    ASSERT_TRUE(TakeGear(StandardGear(40, m), false));
    for (CUnit* u : doc.m_unitList)
        u->taperAngle = u->GetType() == 1 ? 2.0 : 1.0;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(false, kComp, m < 3.0), "");
}

INSTANTIATE_TEST_SUITE_P(EachModule, GearModuleJobs, testing::Values(1.0, 2.0, 4.0));

// A fine gear (z 12, m 0.5) as a punch, its tips at -1 degree and the rest
// at 0: its involute flanks are sampled more finely than 0.001 mm where
// they leave the base circle, and thinning passed all those points over,
// leaving the flank's start as one chord 0.27 mm long, 0.011 mm off the
// curve. The wire ran 0.011 mm into its due there at every height, and
// the check, allowing the thinning's own stray, printed done.
TEST_F(VariableTaperJobs, FineGearFlanksKeepTheirCurveWhereTheyLeaveTheBaseCircle)
{
    ASSERT_TRUE(TakeGear(StandardGear(12, 0.5), false));
    TipsAt(-1.0, 0.0);
    settings.thickness = 18.5;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(false, 0.081), "");
}

// Gears whose tips lean otherwise than the rest: at the top each tip's
// moved face crosses the flank's spline some chords away from the corner,
// on both sides of the tip. All were refused.
// - Die, z 20, m 3, tips 2 degrees, the rest 0.5: the tip's upper was
//   joined to the flank's last chord by a straight step 0.54 mm past that
//   crossing, 0.04 mm inside the tip's due.
// - Die, z 24, m 1, tips 0.5, the rest -2 (the flanks move away, the tip
//   towards the wire): after the tip the flank's first chords were gone
//   round as a face of their own, a cliff 0.013 mm inside the tip's due.
// - Punch, z 30, m 3, tips 0.5, the rest 0: at the part's corner the tip,
//   moving into the part, cuts the flank's first chords off.
// - Punch, z 20, m 2, tips 2, the rest 0.5: the tip's top cuts the
//   flank's first millimetre off; the wire went round a cliff there.
// The flank's upper now ends where the two cross, its chords past it
// fanning there; at a corner of the part only where the fan keeps off the
// curve. Where it would bow into it (0.0014 mm on the last two punches),
// each face keeps its whole upper and the wire steps from one to the
// other, the lower standing.
// Each gear a test of its own: judged by the tests' judge, each takes
// minutes under the sanitizers, and the test shards share them.
class GearTipJobs : public VariableTaperJobs, public testing::WithParamInterface<int> {};

TEST_P(GearTipJobs, GearsWhoseTipsLeanOtherwiseMeetTheFlanksWhereTheyCross)
{
    struct Job {
        bool hole;
        int z;
        double m, tip, rest, thickness, comp;
    };
    const Job jobs[] = {{true, 20, 3.0, 2.0, 0.5, 17.71, 0.132}, {true, 24, 1.0, 0.5, -2.0, 16.2, 0.102},
                        {false, 30, 3.0, 0.5, 0.0, 20.58, 0.131}, {false, 17, 2.0, 2.0, 1.0, 32.85, 0.097},
                        {false, 20, 2.0, 2.0, 0.5, 33.64, 0.069}};
    const Job& j = jobs[GetParam()];
    ASSERT_TRUE(TakeGear(StandardGear(j.z, j.m), j.hole));
    TipsAt(j.tip, j.rest);
    settings.thickness = j.thickness;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(j.hole, j.comp, true), "");
}

INSTANTIATE_TEST_SUITE_P(EachGear, GearTipJobs, testing::Range(0, 5));

// Gears whose tips, flanks and roots lean by three angles, cut as dies. A
// flank's last sampled chord beside a corner is gone at the bottom (the
// corner's offsets meet before it) but there again at the top, where the
// tip moves away from it: the upper carried the chord before it on to the
// tip instead, and that chord turns off the curve's end by about its own
// bend. The wire came 0.0013-0.0016 mm inside the flank's due near the top:
// refused ("钢丝离工件0.1986mm，小于应有的0.2000mm"), or, where the check's
// allowance for the curve's fit let it pass, built with the wire astray by
// the tests' judge (the internal gear). The flank's last chord is kept at
// the curve's end and carried on to the tip: each is built, its wire sound.
class GearFlankEndJobs : public VariableTaperJobs, public testing::WithParamInterface<int> {};

TEST_P(GearFlankEndJobs, AFlanksLastChordIsCarriedOnToTheTip)
{
    struct Job {
        bool internal;
        int z;
        double m, startAt, tip, flank, root, thickness, comp;
    };
    const Job jobs[] = {{true, 13, 2.0, 0.48, -0.5, 0.0, 1.0, 15.0, 0.15},
                        {false, 10, 2.0, 0.53, -0.5, 2.0, 0.0, 5.0, 0.2},
                        {false, 13, 4.0, 0.57, -1.0, -0.5, -2.0, 15.0, 0.2}};
    const Job& j = jobs[GetParam()];
    ASSERT_TRUE(TakeGear(StandardGear(j.z, j.m), j.internal, j.startAt));
    GearFacesAt(j.tip, j.flank, j.root);
    settings.thickness = j.thickness;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(true, j.comp, true), "");
}

INSTANTIATE_TEST_SUITE_P(EachGear, GearFlankEndJobs, testing::Range(0, 3));

// Internal gears cut as dies where a flank's chords meet the face beside
// them moving alike. (0) z 26, m 1.5, 10 mm: tips 0.5, flanks 1, roots 3
// degrees. Beside each tip a flank chord 0.0008 mm long moves as its
// neighbour does, and at the top the two chords' moved ends part by
// 0.0025 mm; the straight cliff closing that gap runs almost along both,
// and their uppers ran on to meet its offset 44 mm away and back:
// refused ("钢丝离工件0.0985mm，小于应有的0.1000mm"). Such a cliff is not
// taken; the wire steps across the gap. (1) z 38, m 3, 15 mm: tips and
// flanks 2 degrees, roots 0.5. The uppers overlap and meet on a chord
// before the last, on neither element at the joint; joined past the
// corner instead, the wire came inside its due: refused ("钢丝离工件0.0657mm，
// 小于应有的0.1000mm"). They meet on that chord, as an offset's corner.
// (2) An outside gear cut as a punch, z 40, m 3, 5 mm: tips -0.5 degrees,
// flanks and roots -1. At the top the short line from a flank's end to
// the root has no offset; the lowers fanning to where the root's upper
// crosses the flank's chords come 0.0005 mm nearer than the offset at
// half the height, within the rule: that fan was refused, the uppers
// joined by a spur 0.3 mm into the part instead ("钢丝离工件0.0927mm，
// 小于应有的0.1000mm").
// Each is built, its wire sound.
class GearChordsAlikeJobs : public VariableTaperJobs, public testing::WithParamInterface<int> {};

TEST_P(GearChordsAlikeJobs, AreJoinedAsAnOffsetsCorner)
{
    struct Job {
        int z;
        double m, startAt, tip, flank, root, thickness;
        bool internal = true;           // cut as a die
    };
    const Job jobs[] = {{26, 1.5, 0.9, 0.5, 1.0, 3.0, 10.0},
                        {38, 3.0, 0.01, 2.0, 2.0, 0.5, 15.0},
                        {40, 3.0, 0.52, -0.5, -1.0, -1.0, 5.0, false}};
    const Job& j = jobs[GetParam()];
    ASSERT_TRUE(TakeGear(StandardGear(j.z, j.m), j.internal, j.startAt));
    GearFacesAt(j.tip, j.flank, j.root);
    settings.thickness = j.thickness;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(j.internal, 0.1, true), "");
}

INSTANTIATE_TEST_SUITE_P(EachGear, GearChordsAlikeJobs, testing::Range(0, 3));

// An outside gear cut as a punch (z 32, m 1, 30 mm, compensation 0.15):
// roots -0.5 degrees, flanks 0, tips -0.5. By the top each root has risen
// past the short line from it to the flank and past the flank's first
// chords; the lowers fanning to where the root's upper crosses the flank
// came 0.0025 mm inside the line's due at a quarter of the height and
// 0.0013 mm inside the flank's at half, the flank turning towards the
// part after the line: refused ("钢丝离工件0.1487mm，小于应有的0.1500mm").
// The root's upper ends on the line's carrier instead, the wire stepping
// along to the flank: built, its wire sound.
TEST_F(VariableTaperJobs, AGearsRootRisingPastItsFlanksStartStepsAlongToIt)
{
    ASSERT_TRUE(TakeGear(StandardGear(32, 1.0), false, 0.21));
    GearFacesAt(-0.5, 0.0, -0.5);
    settings.thickness = 30.0;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(false, 0.15, true), "");
}

// A gear of that kind whose faces vanish by the top (z 38, m 1, 20 mm,
// compensation 0.15, a punch: tips and flanks 1 degree, roots -0.5), and
// refused. Where the wire steps along a root's upper to the flank, the
// lowers fanning after the step include points (flank chords the offset
// took away at the bottom); they were moved back to the step's foot, the
// lower surface broken by 0.19 mm. The lowers keep their places.
TEST_F(VariableTaperJobs, TheLowersFanningAfterAStepKeepTheirPlaces)
{
    ASSERT_TRUE(TakeGear(StandardGear(38, 1.0), false, 0.03));
    GearFacesAt(1.0, 1.0, -0.5);
    settings.thickness = 20.0;
    thread = leadIn * 1.2;
    BuildSide(false, 0.15);
    const x_TrailDataArray& lower = path.lists[0];
    ASSERT_GT(lower.GetSize(), 1);
    for (int i = 1; i < lower.GetSize(); ++i)
        ASSERT_LT(x_Vector::Distance(lower[i - 1].EndPoint(), lower[i].StartPoint()), 1e-6) << "element " << i;
}

// Random gears (z 8-24, m 0.5-4, outside and internal) and racks (3-8
// teeth), their tips, flanks and roots each at one of eight angles, cut
// as punches or dies 5-30 mm thick at compensation 0.05-0.2: each is built
// with a wire the tests' judge passes, or refused where the refusal is
// needed. In quarters, one each (ZORVA_PROPERTY_CASES for more: of 100,
// 67 were built, the rest refused where needed).
class RandomGears : public VariableTaperJobs, public testing::WithParamInterface<int> {};

TEST_P(RandomGears, EachIsBuiltSoundOrRefusedWhereNeeded)
{
    const unsigned seed = PropertySeed(5000) + 100000u * static_cast<unsigned>(GetParam());
    const int cases = PropertyCases(1);
    const std::vector<double> angles{-2, -1, -0.5, 0, 0.5, 1, 2, 3};
    const std::vector<double> modules{0.5, 0.8, 1, 1.5, 2, 3, 4};
    int built = 0;
    for (int c = 0; c < cases; ++c) {
        const unsigned s = seed + static_cast<unsigned>(c);
        std::mt19937 rng(s);
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % static_cast<unsigned>(n)); };
        Clear();
        thread.reset();
        const bool rack = pick(4) == 0;
        const int z = static_cast<int>(rack ? 3 + pick(6) : 8 + pick(17));
        const double m = modules[pick(modules.size())];
        const bool internal = !rack && pick(4) == 0;
        const double startAt = rack ? 0.0 : static_cast<double>(pick(100)) / 100.0;
        ASSERT_TRUE(rack ? TakeRack(StandardRack(z, m)) : TakeGear(StandardGear(z, m), internal, startAt));
        const double tip = angles[pick(8)], flank = angles[pick(8)], root = angles[pick(8)];
        if (rack)
            RackAngles(flank, tip, root);
        else
            GearFacesAt(tip, flank, root);
        settings.thickness = std::vector<double>{5, 10, 15, 20, 30}[pick(5)];
        const double comp = std::vector<double>{0.05, 0.1, 0.15, 0.2}[pick(4)];
        const bool hole = internal || pick(3) == 0;
        SCOPED_TRACE(testing::Message() << "seed " << s << ": " << (rack ? "rack" : "gear") << " z " << z << " m " << m
                                        << (internal ? " internal" : "") << ", tip " << tip << " flank " << flank
                                        << " root " << root << ", " << settings.thickness << " mm, compensation "
                                        << comp << (hole ? ", die" : ", punch"));
        const CheckedBuild b = BuildSide(hole, comp);
        if (!b.Built()) {
            // A build whose offset fails names no check fault.
            if (b.check.fault != kCheckOffsetFailed && b.check.fault != kCheckOk) {
                EXPECT_EQ(RefusalNeeded(1, comp), "") << PathCheckHint(b.check).ToUtf8();
            }
            continue;
        }
        ++built;
        EXPECT_EQ(JudgeWire(1, comp), "") << "built with a wire the judge refuses";
    }
    std::printf("random gears: %d cases, %d built\n", cases, built);
}

INSTANTIATE_TEST_SUITE_P(Quarters, RandomGears, testing::Range(0, 4));

// A rack die (7 teeth, m 0.5, 19.11 mm) whose flanks and roots lean 2
// degrees, its tips and base 1 the other way: at the top the part's
// teeth between its tips have closed, a flank's moved carrier passing
// through the point where the tips' moved lines meet. That flank was
// carried on from its end to that point and stood there, and a sound
// wire 0.003 mm from it was refused.
TEST_F(VariableTaperJobs, RackWhoseTeethCloseAtTheTopIsBuilt)
{
    ASSERT_TRUE(TakeRack(StandardRack(7, 0.5)));
    double top = -1e9, bottom = 1e9;
    for (CUnit* u : doc.m_unitList)
        for (const x_Vector& p : {u->GetStartPoint(), u->GetEndPoint()})
            top = std::max(top, p.y), bottom = std::min(bottom, p.y);
    for (CUnit* u : doc.m_unitList) {
        const double a = u->GetStartPoint().y, b = u->GetEndPoint().y;
        const bool tipOrBase = (a == top && b == top) || (a == bottom && b == bottom);
        u->taperAngle = tipOrBase ? -1.0 : -2.0;
    }
    settings.thickness = 19.11;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(true, 0.093, true), "");
}

// Every face at one angle: the upper is the taper's offset, and the wire
// is judged as a uniform taper's (it was not judged at all). A fillet or
// a chamfer the taper closes before the top: the wire from the lower's
// arc to the upper's corner cut 0.18 mm into the part, and printed done.
// Both were refused. Their wire now turns through the point where their
// due closes (the fillet's upper an arc about its centre, the chamfer's
// its own offset run backwards, each beyond the corner): built, in one
// pass and in three, as is a fillet the taper keeps, each wire at its due
// by the tests' own judge of a uniform taper's wire.
TEST_F(VariableTaperJobs, OneAngleOnEveryFaceIsJudgedAsATaper)
{
    struct Case {
        bool chamfer;
        double fillet, angle;
    };
    for (const Case c : {Case{false, 1.0, 3.0}, Case{true, 1.0, 3.0}, Case{false, 3.0, 1.0}})
        for (const int passes : {1, 3}) {
            SCOPED_TRACE(std::string(c.chamfer ? "chamfer" : "fillet") + " " + std::to_string(passes));
            Clear();
            settings.thickness = 40;
            SetPasses(passes);
            const double f = c.fillet;
            Line({0, 0}, {20 - f, 0}, c.angle);
            if (c.chamfer)
                Line({20 - f, 0}, {20, f}, c.angle);
            else
                Arc({20 - f, f}, f, {20 - f, 0}, {20, f}, false, c.angle);
            Line({20, f}, {20, 20}, c.angle);
            Line({20, 20}, {0, 20}, c.angle);
            Line({0, 20}, {0, 0}, c.angle);
            leadIn = x_Vector(0, 0);
            thread = x_Vector(-5, -5);
            const CheckedBuild b = BuildSide(false, kComp);
            ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
            // The last pass, at the compensation.
            const bool outward = path.outward[0] != 0;
            const double move = TaperedOffset(kComp, c.angle, settings.thickness, outward) - kComp;
            const UniformWireVerdict v = JudgeUniformWire(path.unshifted[0], outward, kComp, move,
                                                          PassOf(0, passes - 1, passes), PassOf(1, passes - 1, passes));
            EXPECT_GE(v.worst, -0.001);
        }
}

// A contour whose last element ends a little more than the joints' rule
// short of its start, the rest of the way made by joins shorter than the
// rule (as where arcs meet a little off tangent): it is closed. It was
// refused as not closing, the joins taken for points standing.
TEST_F(VariableTaperJobs, AContourClosedThroughTinyJoinsIsAccepted)
{
    Polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {0, 0, 0, 1.5});
    thread = x_Vector(10, -5);
    leadIn = x_Vector(10, 0);
    ASSERT_TRUE(BuildSide(false, kComp).Built());
    const DrawnContour drawn = Drawn(kComp);
    TrailPath p = path;
    for (int k = 0; k < 2; ++k) {
        x_TrailDataArray& l = p.lists[k];
        const int last = l.GetSize() - 2;
        ASSERT_EQ(l[last + 1].role, 1);
        ASSERT_TRUE(l[last].IsLine());
        const x_Vector end = l[last].end;
        const x_Vector back = (l[last].start - end) / x_Vector::Distance(l[last].start, end);
        x_TrailData a = l[last], b = l[last];
        l[last].end = a.start = end + back * 1.6e-6;
        a.end = b.start = end + back * 0.8e-6;
        b.end = end;
        l.InsertAt(last + 1, b);
        l.InsertAt(last + 1, a);
    }
    const PathCheckResult r = CheckFinishedPath(p, &drawn);
    EXPECT_TRUE(r.Ok()) << PathCheckHint(r).ToUtf8();
}

// Paths damaged after building, judged against the drawing: a spur of the
// upper list inside the part (0.1 mm under a 0 degree edge: "0.1 from the
// edge" without a side), a lead-in that starts across the part, and a list
// that lost an element (the builder's own record losing it too).
TEST_F(VariableTaperJobs, DamagedPathsAreRefused)
{
    Polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {0, 0, 0, 1.5});
    thread = x_Vector(10, -5);
    leadIn = x_Vector(0, 0);
    ASSERT_TRUE(BuildSide(false, kComp).Built());
    const DrawnContour drawn = Drawn(kComp);
    const TrailPath built = path;
    ASSERT_TRUE(CheckFinishedPath(built, &drawn).Ok());
    // The left face's upper element and its partner below.
    int left = -1;
    for (int i = 0; i < built.lists[1].GetSize() && left < 0; ++i) {
        const x_TrailData& e = built.lists[1][i];
        if (e.role == 0 && e.IsLine() && std::fabs(e.start.x - e.end.x) < 1e-9 && e.start.x < 1.0)
            left = i;
    }
    ASSERT_GE(left, 0);
    {
        SCOPED_TRACE("spur inside the part");
        TrailPath p = built;
        const x_TrailData& up = p.lists[1][left];
        const x_Vector from = up.end;
        x_TrailData out = up, back = up;
        out.start = from;
        out.end = x_Vector(19, 9.9005);
        back.start = out.end;
        back.end = from;
        x_TrailData still = p.lists[0][left];
        still.start = still.end;
        p.lists[1].InsertAt(left + 1, back);
        p.lists[1].InsertAt(left + 1, out);
        p.lists[0].InsertAt(left + 1, still);
        p.lists[0].InsertAt(left + 1, still);
        const PathCheckResult r = CheckFinishedPath(p, &drawn);
        EXPECT_FALSE(r.Ok());
        EXPECT_TRUE(r.wire);
    }
    {
        SCOPED_TRACE("a joint of the upper list opened");
        TrailPath p = built;
        p.lists[1][left + 1].start.x += 0.0005;
        const PathCheckResult r = CheckFinishedPath(p, &drawn);
        EXPECT_EQ(r.fault, kCheckJointOpen);
        EXPECT_EQ(r.surface, 1);
        EXPECT_EQ(r.element, left + 1);
        EXPECT_NEAR(r.measured, 0.0005, 1e-9);
    }
    {
        SCOPED_TRACE("the upper contour not back at its start");
        // The lead-in ends, and the contour starts, 0.0005 mm on along the
        // first edge: every joint holds, the contour ends where it began.
        TrailPath p = built;
        x_TrailDataArray& upper = p.lists[1];
        ASSERT_EQ(upper[0].role, 1);
        ASSERT_TRUE(upper[1].IsLine());
        const x_Vector along = (upper[1].end - upper[1].start) / x_Vector::Distance(upper[1].start, upper[1].end);
        upper[0].end = upper[1].start = upper[1].start + along * 0.0005;
        const PathCheckResult r = CheckFinishedPath(p, &drawn);
        EXPECT_EQ(r.fault, kCheckClosingOpen);
        EXPECT_EQ(r.surface, 1);
        EXPECT_NEAR(r.measured, 0.0005, 1e-9);
    }
    {
        SCOPED_TRACE("lead-in across the part");
        TrailPath p = built;
        ASSERT_EQ(p.lists[0][0].role, 1);
        p.lists[0][0].start = p.lists[1][0].start = x_Vector(10, 15);
        const PathCheckResult r = CheckFinishedPath(p, &drawn);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.fault, kCheckLeadCrosses);
    }
    {
        SCOPED_TRACE("an element lost, the record with it");
        // The rectangle as a hole (its inner corners mitered): the top
        // edge's pair dropped and the right edge's carried to its end. The
        // lists stay joined; the top face is not cut.
        Clear();
        Polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {0, 0, 0, 1.5});
        thread = x_Vector(10, 5);
        ASSERT_TRUE(BuildSide(true, kComp).Built());
        const DrawnContour hole = Drawn(kComp);
        TrailPath p = path;
        int top = -1;
        for (int i = 0; i < p.lists[0].GetSize() && top < 0; ++i) {
            const x_TrailData& e = p.lists[0][i];
            if (e.role == 0 && e.IsLine() && std::fabs(e.start.y - e.end.y) < 1e-9 && e.start.y > 5)
                top = i;
        }
        ASSERT_GT(top, 0);
        for (int k = 0; k < 2; ++k) {
            x_TrailDataArray& list = p.lists[k];
            ASSERT_TRUE(list[top - 1].IsLine());
            const x_Vector to = list[top].end;
            list.RemoveAt(top);
            list[top - 1].end = to;
        }
        for (int k = 0; k < 2; ++k)
            if (p.unshifted[k].GetSize() > 2)
                p.unshifted[k].RemoveAt(2);
        const PathCheckResult r = CheckFinishedPath(p, &hole);
        EXPECT_FALSE(r.Ok());
        EXPECT_TRUE(r.wire);
    }
}

// A punch whose outline leaves the lead-in corner at 20 degrees in faces
// 1 mm long at 1 and 2 degrees, threaded on the x axis below them: the
// lead's far points were told inside the part by the last face near the
// lead (where a 2 degree face steps to 1 degree, the pieces past it not
// looked at), and a sound path threaded 20 or 75 mm away was refused.
// Built now, and the judge passes the wire; threads whose lead runs
// through the part (from inside it, or across its far wall) are refused.
TEST_F(VariableTaperJobs, ALongLeadBelowShallowFacesIsJudgedByItsSide)
{
    const double deg = kPi / 180.0;
    std::vector<x_Vector> outline = {{0, 0}};
    for (int k = 0; k < 4; ++k)
        outline.push_back(outline.back() + x_Vector(std::cos((20 + k) * deg), std::sin((20 + k) * deg)));
    outline.push_back({outline.back().x, 10});
    outline.push_back({-10, 10});
    outline.push_back({-10, -3});
    const struct {
        x_Vector thread;
        bool sound;
    } jobs[] = {{{5, 0}, true}, {{20, 0}, true}, {{75, 0}, true}, {{30, -12}, true},
                {{-5, 5}, false}, {{-20, 5}, false}, {{-20, -2}, false}};
    for (const auto& job : jobs) {
        SCOPED_TRACE(testing::Message() << "thread " << job.thread.x << "," << job.thread.y);
        Clear();
        Polygon(outline, {1, 1, 2, 1, 1, 1, 1, 1});
        thread = job.thread;
        const CheckedBuild b = BuildSide(false, kComp);
        if (job.sound) {
            ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
            EXPECT_EQ(JudgeWire(1, kComp), "");
        } else {
            EXPECT_FALSE(b.Built());
            EXPECT_EQ(b.check.fault, kCheckLeadCrosses);
        }
    }
}

// A punch whose lead-in corner joins a face leaning out of the part (-1
// degree) to one leaning in (1 or 2): a cliff stands there, and the wire
// turns round its top at the contour's end. A lead from the first face's
// side (threaded east or south-east) came to the contour's start, past
// that turn, across the cliff's corner, and was refused ("引入或引出线穿过
// 工件", up to 0.014 mm in). The contour now starts before the turn where
// the lead comes from that side: built in one pass, three, and with an
// over-cut, and the judge passes every wire; from the other side as before.
TEST_F(VariableTaperJobs, ALeadInAtACliffComesToTheContourFromItsOwnSide)
{
    const std::vector<x_Vector> outline = {{0, 0}, {-3, 20}, {-25, 20}, {-25, -20}, {0.5, -20}};
    // The angle leaning in, the thread, passes (0: one with an over-cut).
    const struct {
        double in;
        x_Vector thread;
        int job;
    } jobs[] = {{1, {30, -5}, 1},   {1, {30, -5}, 3},   {1, {30, -5}, 0}, {1, {20, -150}, 1}, {1, {20, -150}, 3},
                {2, {30, -5}, 1},   {2, {20, -150}, 1}, {1, {-20, 150}, 1}, {2, {-20, 150}, 3}};
    for (const auto& j : jobs) {
        SCOPED_TRACE(testing::Message() << j.in << " degrees, thread " << j.thread.x << "," << j.thread.y << ", job "
                                        << j.job);
        Clear();
        const int passes = std::max(j.job, 1);
        SetPasses(passes);
        settings.overCut = j.job == 0 ? 0.3 : 0.0;
        Polygon(outline, {j.in, 0, 0, 0, -1});
        thread = j.thread;
        const CheckedBuild b = BuildSide(false, kComp);
        ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        EXPECT_EQ(JudgeWire(passes, kComp), "");
    }
}

// A 360-gon (faces 1 mm long, turning by 1 degree) with its faces at 1
// and 2 degrees in turn: where they meet, a cliff, the upper turning
// round the cliff's corner on an arc of the compensation's radius while
// the lower runs on along the next face or stands. Those fans are proven
// whole (the wire keeps its due from the corner and lies past it, or off
// the face beside it). An arc shrunk by 0.004 mm, or a lower line under
// one moved that far towards the part, is refused as too near whether
// proven at once or judged height by height; by 0.0008 mm (within the
// rule) both pass.
TEST_F(VariableTaperJobs, FansRoundACliffsCornerMovedTowardsThePartAreRefusedEitherWay)
{
    std::vector<x_Vector> outline;
    const double radius = 180.0 / kPi;
    for (int i = 0; i < 360; ++i)
        outline.push_back({radius * std::cos(i * kPi / 180.0), radius * std::sin(i * kPi / 180.0)});
    Polygon(outline, {1, 2});
    thread = x_Vector(radius + 5.0, 0.0);
    ASSERT_TRUE(BuildSide(false, kComp).Built());
    const DrawnContour drawn = Drawn(kComp);
    ASSERT_EQ(WireFault(drawn, path.lists[0], path.lists[1], true), kCheckOk);
    int arcs = 0, lines = 0;
    for (int i = 0; i < path.lists[0].GetSize() && (arcs < 4 || lines < 4); ++i) {
        const x_TrailData &lo = path.lists[0][i], &up = path.lists[1][i];
        if (lo.role != 0 || !up.IsArc() || std::fabs(up.radius - kComp) > 1e-9)
            continue;
        const bool line = lo.IsLine() && lo.Length() > 1e-3;
        if (line ? lines >= 4 : arcs >= 4)
            continue;
        ++(line ? lines : arcs);
        for (const double by : {0.004, 0.0008}) {
            TrailPath p = path;
            if (line) {
                // Towards the centre, inside the part.
                x_TrailData& m = p.lists[0][i];
                const x_Vector mid = (lo.start + lo.end) / 2.0;
                const x_Vector in = mid / -std::hypot(mid.x, mid.y);
                m.start = lo.start + in * by;
                m.end = lo.end + in * by;
            } else {
                p.lists[1][i].radius = up.radius - by;
            }
            SCOPED_TRACE(testing::Message() << (line ? "lower line " : "upper arc ") << i << " by " << by);
            const PathFault expected = by > 0.001 ? kCheckTooNear : kCheckOk;
            EXPECT_EQ(WireFault(drawn, p.lists[0], p.lists[1], true), expected);
            EXPECT_EQ(WireFault(drawn, p.lists[0], p.lists[1], false), expected);
        }
    }
    EXPECT_EQ(arcs, 4);
    EXPECT_EQ(lines, 4);
    // A fan's pieces made one: the lower standing at the first one's
    // start while the upper runs the whole arc round the corner. The
    // wire's ends keep the corner's due and lie past it, but halfway up
    // it passes the corner 0.004 mm nearer (the arc turns 34 degrees):
    // refused either way.
    int first = -1, count = 0;
    for (int i = 0; i < path.lists[0].GetSize() && count < 3; ++i) {
        const x_TrailData &lo = path.lists[0][i], &up = path.lists[1][i];
        const bool fan = lo.role == 0 && lo.IsLine() && lo.Length() > 1e-3 && up.IsArc()
                         && std::fabs(up.radius - kComp) < 1e-9;
        if (fan && count > 0 && x_Vector::Distance(up.centre, path.lists[1][first].centre) < 1e-9) {
            ++count;
        } else {
            first = fan ? i : -1;
            count = fan ? 1 : 0;
        }
    }
    ASSERT_EQ(count, 3);
    TrailPath p = path;
    for (int k = 0; k < 2; ++k) {
        x_TrailDataArray& list = p.lists[k];
        if (k == 0)
            list[first].end = list[first].start;
        else
            list[first].endAngle = list[first + count - 1].endAngle;
        for (int j = 1; j < count; ++j)
            list.RemoveAt(first + 1);
    }
    EXPECT_EQ(WireFault(drawn, p.lists[0], p.lists[1], true), kCheckTooNear);
    EXPECT_EQ(WireFault(drawn, p.lists[0], p.lists[1], false), kCheckTooNear);
}

// Outlines whose section moves straight: a pentagon with faces at 1 and 2
// degrees (each corner where the moved lines cross), and a rectangle with
// tangent r 3 fillets at 2 degrees beside lines at 1 and 0 (cliffs at the
// tangent points, the arcs as chords), and one whose fillets lean as
// their lines (their pairs cones, proven whole). One element of either
// list moved 0.004 mm towards the part (a line along its normal, an arc
// by its radius) brings the wire too near at that end: refused as too
// near, not only for the face's middle left uncut, whether its pair is
// proven at once or judged height by height; 0.0008 mm (within the
// rule) passes both ways.
TEST_F(VariableTaperJobs, ElementsMovedTowardsThePartAreRefusedEitherWay)
{
    for (const int shape : {0, 1, 2}) {
        SCOPED_TRACE(shape == 0 ? "pentagon" : (shape == 1 ? "rounded rectangle" : "rounded rectangle, one face at 2"));
        Clear();
        if (shape == 0) {
            Polygon({{0, 0}, {30, 0}, {36, 12}, {20, 22}, {4, 16}}, {1, 2, 1, 2, 1});
        } else if (shape == 1) {
            RoundedRectangle(30, 22, 3, {1, 2, 0, 2, 1, 2, 0, 2});
        } else {
            // Fillets at their lines' angle: their pairs are cones.
            RoundedRectangle(30, 22, 3, {1, 1, 1, 1, 1, 1, 1, 2});
        }
        thread = x_Vector(15, -5);
        leadIn = x_Vector(15, 0);
        ASSERT_TRUE(BuildSide(false, kComp).Built());
        const DrawnContour drawn = Drawn(kComp);
        const x_Vector middle(15, 11);
        ASSERT_EQ(WireFault(drawn, path.lists[0], path.lists[1], true), kCheckOk);
        ASSERT_EQ(WireFault(drawn, path.lists[0], path.lists[1], false), kCheckOk);
        int moved = 0;
        for (int i = 0; i < path.lists[0].GetSize(); ++i)
            for (int k = 0; k < 2; ++k) {
                const x_TrailData& e = path.lists[k][i];
                if (e.role != 0 || e.Length() < 1.0)
                    continue;
                for (const double by : {0.004, 0.0008}) {
                    TrailPath p = path;
                    x_TrailData& m = p.lists[k][i];
                    if (e.IsLine()) {
                        const x_Vector along = (e.end - e.start) / x_Vector::Distance(e.start, e.end);
                        x_Vector in(-along.y, along.x);
                        if ((middle.x - e.start.x) * in.x + (middle.y - e.start.y) * in.y < 0.0)
                            in = in * -1.0;
                        m.start = e.start + in * by;
                        m.end = e.end + in * by;
                    } else {
                        // The fillets' centres lie inside the part.
                        m.radius = e.radius - by;
                    }
                    SCOPED_TRACE("element " + std::to_string(i) + " of list " + std::to_string(k) + " by "
                                 + std::to_string(by));
                    // Too near, at the moved element's end: not only its
                    // face's middle left uncut.
                    const PathFault expected = by > 0.001 ? kCheckTooNear : kCheckOk;
                    EXPECT_EQ(WireFault(drawn, p.lists[0], p.lists[1], true), expected);
                    EXPECT_EQ(WireFault(drawn, p.lists[0], p.lists[1], false), expected);
                }
                ++moved;
            }
        EXPECT_GE(moved, 10);
    }
}

// The rounded rectangle whose fillets lean as their lines (their pairs
// cones, proven whole, each crossing its fillet's middle): a fillet's
// upper moved 0.004 mm away from the part leaves that fillet's middle
// uncut at the top, whether its pair is proven at once or judged height
// by height.
TEST_F(VariableTaperJobs, AConesUpperMovedAwayFromThePartLeavesItsMiddleUncut)
{
    RoundedRectangle(30, 22, 3, {1, 1, 1, 1, 1, 1, 1, 2});
    thread = x_Vector(15, -5);
    leadIn = x_Vector(15, 0);
    ASSERT_TRUE(BuildSide(false, kComp).Built());
    const DrawnContour drawn = Drawn(kComp);
    int moved = 0;
    for (int i = 0; i < path.lists[1].GetSize(); ++i) {
        const x_TrailData& e = path.lists[1][i];
        if (e.role != 0 || !e.IsArc() || e.Length() < 1.0)
            continue;
        SCOPED_TRACE("element " + std::to_string(i));
        TrailPath p = path;
        // The fillets' centres lie inside the part.
        p.lists[1][i].radius = e.radius + 0.004;
        EXPECT_EQ(WireFault(drawn, p.lists[0], p.lists[1], true), kCheckUncovered);
        EXPECT_EQ(WireFault(drawn, p.lists[0], p.lists[1], false), kCheckUncovered);
        ++moved;
    }
    EXPECT_EQ(moved, 4);
}

// A punch whose top edge runs into a gentle arc (r 1000, 1.8 mm, tangent
// to its lines and at their angle: its pair a cone, its section known
// at every height, two chords), the arc's pair split into three pairs
// of the same angles. Split, the wire is sound; the middle pair moved
// 0.004 mm towards the part (both arcs by their radius) is too near,
// whether it is proven at once (against the arc's second chord alone) or
// judged height by height.
TEST_F(VariableTaperJobs, APairAlongAnArcFaceAwayFromItsMiddleIsJudged)
{
    // The arc about (15, -990) from 0.0009 rad right of its top to as far
    // left, the lines tangent to it.
    const double half = 0.0009, r = 1000.0;
    const x_Vector centre(15, 10 - r);
    const x_Vector right = centre + x_Vector(std::sin(half), std::cos(half)) * r;
    const x_Vector left = centre + x_Vector(-std::sin(half), std::cos(half)) * r;
    const double y = right.y - std::tan(half) * (30.0 - right.x);
    Line({0, 0}, {30, 0}, 1);
    Line({30, 0}, {30, y}, 2);
    Line({30, y}, right, 1);
    Arc(centre, r, right, left, false, 1);
    Line(left, {0, y}, 1);
    Line({0, y}, {0, 0}, 1);
    leadIn = x_Vector(15, 0);
    thread = x_Vector(15, -5);
    ASSERT_TRUE(BuildSide(false, kComp).Built());
    const DrawnContour drawn = Drawn(kComp);
    int arc = -1;
    for (int i = 0; i < path.lists[0].GetSize() && arc < 0; ++i)
        if (path.lists[0][i].IsArc() && path.lists[1][i].IsArc() && path.lists[0][i].radius > 100.0)
            arc = i;
    ASSERT_GE(arc, 0);
    auto judged = [&](const TrailPath& p, bool straight) { return WireFault(drawn, p.lists[0], p.lists[1], straight); };
    // Pairs over 0-0.6, 0.6-0.9 and 0.9-1 of the arc: the middle one lies
    // off the first chord's end and the line's start by more than its due.
    TrailPath split = path;
    for (int k = 0; k < 2; ++k) {
        x_TrailDataArray& list = split.lists[k];
        const x_TrailData whole = list[arc];
        const double sweep = SweepAngleAbs(whole.direction, whole.startAngle, whole.endAngle);
        auto angle = [&](double f) {
            return std::fmod(whole.startAngle + (whole.direction != 0 ? -f : f) * sweep + 2.0 * kTwoPi, kTwoPi);
        };
        x_TrailData parts[3] = {whole, whole, whole};
        parts[0].endAngle = parts[1].startAngle = angle(0.6);
        parts[1].endAngle = parts[2].startAngle = angle(0.9);
        list[arc] = parts[0];
        list.InsertAt(arc + 1, parts[2]);
        list.InsertAt(arc + 1, parts[1]);
    }
    EXPECT_EQ(judged(split, true), kCheckOk);
    EXPECT_EQ(judged(split, false), kCheckOk);
    TrailPath moved = split;
    for (int k = 0; k < 2; ++k)
        moved.lists[k][arc + 1].radius -= 0.004;
    EXPECT_EQ(judged(moved, true), kCheckTooNear);
    EXPECT_EQ(judged(moved, false), kCheckTooNear);
}

// Corners that turn by a few degrees or less between faces at 1 and 2
// degrees: the section leaves a cliff from one face's moved end straight
// to the other's moved start, off the corner's bisector by a few times
// the turn (the upper went down the bisector and came up to 5 um inside
// the due at the cliff's foot). Convex corners (punch) and concave (die),
// turns both ways, each built with a sound wire.
class SmallTurnJobs : public VariableTaperJobs, public testing::WithParamInterface<int> {};

TEST_P(SmallTurnJobs, SmallTurnsBetweenFacesOfTwoAngles)
{
    const auto regular = [](int n, double radius) {
        std::vector<x_Vector> p;
        for (int i = 0; i < n; ++i)
            p.emplace_back(radius * std::cos(kTwoPi * i / n), radius * std::sin(kTwoPi * i / n));
        return p;
    };
    // Three lobes: turns from -0.4 to 2.5 degrees.
    const auto lobed = [](int n, double radius) {
        std::vector<x_Vector> p;
        for (int i = 0; i < n; ++i) {
            const double a = kTwoPi * i / n, r = radius * (1.0 + 0.122 * std::sin(3 * a));
            p.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        return p;
    };
    // A bar whose bottom zigzags 0.02 mm over 1 mm steps (turns of 2.3
    // degrees each way).
    std::vector<x_Vector> zigzag;
    for (int i = 0; i <= 30; ++i)
        zigzag.emplace_back(i, i % 2 == 0 ? 0.0 : 0.02);
    zigzag.emplace_back(30, 8);
    zigzag.emplace_back(0, 8);
    struct Case {
        const char* name;
        std::vector<x_Vector> shape;
        std::vector<double> angles;
    };
    const Case cases[] = {
        {"150 sides, 1 and 2 degrees", regular(150, 25), {1, 2}},
        {"three lobes, 2 and 1 degrees", lobed(300, 45), {2, 1}},
        {"zigzag bar, 1 and 2 degrees", zigzag, {1, 2}},
    };
    const Case& c = cases[GetParam()];
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (hole ? ", die" : ", punch"));
        Clear();
        Polygon(c.shape, c.angles);
        thread.reset();
        EXPECT_EQ(BuiltSoundOrRefused(hole, kComp, true), "");
    }
}

INSTANTIATE_TEST_SUITE_P(EachShape, SmallTurnJobs, testing::Range(0, 3));

// A keyhole die whose left wall is drawn as two lines (the lead-in between
// them): the 4 degree right wall and the 0 degree left wall vanish under
// the flaring circle on the way up, so that at the top the bottom face
// runs on to the circle and must be cut there. The check took the lower
// half of the left wall as still there, its neighbour being the other
// half, and passed a wire that left 0.77 mm over the bottom face; now the
// two halves vanish as one and the job is refused as the wall drawn whole
// is, the tests' own judge finding the face uncut.
TEST_F(VariableTaperJobs, AWallDrawnAsTwoLinesVanishesAsOne)
{
    const double y = -std::sqrt(3.1 * 3.1 - 2.05 * 2.05);
    for (const double split : {0.0, 0.3, 0.5, 0.7}) {
        SCOPED_TRACE(split);
        Clear();
        settings.thickness = 39;
        const double ym = y + (-5.2 - y) * split;
        if (split > 0.0)
            Line({-2.05, ym}, {-2.05, -5.2}, 0);
        Line({-2.05, -5.2}, {2.05, -5.2}, 0);
        Line({2.05, -5.2}, {2.05, y}, 4);
        Arc({0, 0}, 3.1, {2.05, y}, {-2.05, y}, false, -4.5);
        Line({-2.05, y}, {-2.05, split > 0.0 ? ym : -5.2}, 0);
        leadIn = x_Vector(-2.05, split > 0.0 ? ym : -5.2);
        thread.reset();
        const CheckedBuild b = BuildSide(true, 0.09);
        ASSERT_FALSE(b.Built());
        EXPECT_EQ(b.check.fault, kCheckUncovered) << PathCheckHint(b.check).ToUtf8();
        EXPECT_NE(JudgeWire(1, 0.09), "");
    }
}

// A stepped shaft as a punch, every face at -3.75 degrees over 40 mm (its
// part grows 2.6 mm at the top), as a taper and as a variable taper with
// one angle. The step's short wall vanishes on the way up; the wire from
// its lower to the point its upper shrank to passed 0.86 mm from the
// step's convex corner at 15 mm, where 1.10 is due. The pair had been
// proven at once against the part as drawn, not as grown: printed done.
// Refused now, and the tests' own judge finds the wire straying.
TEST_F(VariableTaperJobs, AGrowingTaperRoundAStepsCornerIsJudgedAsGrown)
{
    for (const int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        Clear();
        settings.thickness = 40;
        settings.cutMode = mode;
        settings.taperAngle = -3.75;
        const double a = mode == 3 ? -3.75 : 0.0;
        Line({0, -6}, {13.21, -6}, a);
        Line({13.21, -6}, {14, -6.79}, a);
        Line({14, -6.79}, {14, -11.69}, a);
        Line({14, -11.69}, {14.31, -12}, a);
        Line({14.31, -12}, {18.22, -12}, a);
        Line({18.22, -12}, {18.5, -11.72}, a);
        Line({18.5, -11.72}, {18.5, -11}, a);
        Line({18.5, -11}, {23.9, -11}, a);
        Arc({23.9, -9.9}, 1.1, {23.9, -11}, {25, -9.9}, false, a);
        Line({25, -9.9}, {25, 9.28}, a);
        Arc({23.28, 9.28}, 1.72, {25, 9.28}, {23.28, 11}, false, a);
        Line({23.28, 11}, {18.5, 11}, a);
        Line({18.5, 11}, {18.5, 12}, a);
        Line({18.5, 12}, {14, 12}, a);
        Line({14, 12}, {14, 6.69}, a);
        Arc({13.31, 6.69}, 0.69, {14, 6.69}, {13.31, 6}, true, a);
        Line({13.31, 6}, {0.34, 6}, a);
        Arc({0.34, 5.66}, 0.34, {0.34, 6}, {0, 5.66}, false, a);
        Line({0, 5.66}, {0, -6}, a);
        leadIn = x_Vector(0, -6);
        thread.reset();
        const CheckedBuild b = BuildSide(false, 0.12);
        ASSERT_FALSE(b.Built());
        EXPECT_TRUE(b.check.wire) << PathCheckHint(b.check).ToUtf8();
        EXPECT_TRUE(UniformWireStrays(path, settings, 0.12, -3.75));
    }
}

// Keyholes whose circle runs back before its drawn start, to meet a wall
// that leans in, nearer its other end than its start: a die with its right
// wall at 4 degrees over 14 mm (21 degrees back), and a punch with a 1 mm
// stem leaning both ways under a flaring circle over 45 mm. The check took
// the circle as gone: the die's two walls as meeting (a sound wire refused
// 0.048 mm from a corner that is not there), the punch's wall as running
// on under the circle (its drawn middle, inside the part at the top,
// taken as uncut). Built, the tests' own judge passing their wires.
TEST_F(VariableTaperJobs, AKeyholesCircleCarriedBackToALeaningWallIsKept)
{
    {
        SCOPED_TRACE("die");
        settings.thickness = 14;
        const double h = 0.9, y = -std::sqrt(2.7 * 2.7 - h * h);
        Line({h, -5.9}, {h, y}, 4);
        Arc({0, 0}, 2.7, {h, y}, {-h, y}, false, 0);
        Line({-h, y}, {-h, -5.9}, 0);
        Line({-h, -5.9}, {h, -5.9}, 0);
        leadIn = x_Vector(h, -5.9);
        thread.reset();
        EXPECT_EQ(BuiltSoundOrRefused(true, kComp, true), "");
    }
    {
        SCOPED_TRACE("punch");
        Clear();
        settings.thickness = 45;
        const double y = -std::sqrt(3.3 * 3.3 - 0.25);
        Line({0.5, -9.5}, {0.5, y}, 1.75);
        Arc({0, 0}, 3.3, {0.5, y}, {-0.5, y}, false, -4.25);
        Line({-0.5, y}, {-0.5, -9.5}, -1.75);
        Line({-0.5, -9.5}, {0.5, -9.5}, -4.25);
        leadIn = x_Vector(0.5, -9.5);
        thread.reset();
        EXPECT_EQ(BuiltSoundOrRefused(false, 0.2, true), "");
    }
}


// A 20 x 10 die, 20 mm thick, its walls at 2 degrees (0.7 mm over at the
// top) round 0 degree fillets of r 0.2: the walls' uppers cross before
// the fillets' ends. The fillet's upper was carried round steps down to
// its circle and the wire came 0.025 mm from the left wall at 5 mm, where
// 0.1 was due (refused); now the walls meet at their crossing and each
// fillet's wire fans from its arc to that point. Built, the judge passing
// it, in one pass and in three (where the fan's point had been taken for
// a piece inserted without a partner and given one: the lists' counts
// differed and the path was refused). With r 0.36 no wire cuts the
// fillet's middle and keeps off both walls: refused by the wire check.
TEST_F(VariableTaperJobs, SmallFilletsUnderWallsLeaningOverThemFanToTheWallsMeeting)
{
    for (const int passes : {1, 3})
        for (const double r : {0.2, 0.36}) {
            SCOPED_TRACE(testing::Message() << "r " << r << ", " << passes << " passes");
            Clear();
            SetPasses(passes);
            RoundedRectangle(20, 10, r, {2, 0, 2, 0, 2, 0, 2, 0});
            thread = x_Vector(10, 5);
            const CheckedBuild b = BuildSide(true, kComp);
            if (r < 0.3) {
                ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
                EXPECT_EQ(JudgeWire(passes, kComp), "");
            } else {
                EXPECT_FALSE(b.Built());
                EXPECT_TRUE(b.check.wire) << PathCheckHint(b.check).ToUtf8();
            }
        }
}

// A die whose chain starts on a 0 degree fillet smaller than the
// compensation, between walls at 2 and 1 degrees: the fillet's upper, a
// point, stood where it was, not where the walls' uppers meet (the list's
// first element is joined last), and the path was refused as a surface
// that does not join. Built, the judge passing it.
TEST_F(VariableTaperJobs, AFilletTheChainStartsOnStandsWhereTheWallsMeet)
{
    const double w = 20, h = 10, r = 0.05;
    Arc({r, r}, r, {0, r}, {r, 0}, false, 0);
    Line({r, 0}, {w - r, 0}, 2);
    Arc({w - r, r}, r, {w - r, 0}, {w, r}, false, 0);
    Line({w, r}, {w, h - r}, 1);
    Arc({w - r, h - r}, r, {w, h - r}, {w - r, h}, false, 0);
    Line({w - r, h}, {r, h}, 2);
    Arc({r, h - r}, r, {r, h}, {0, h - r}, false, 0);
    Line({0, h - r}, {0, r}, 1);
    leadIn = x_Vector(0, r);
    thread = x_Vector(10, 5);
    EXPECT_EQ(BuiltSoundOrRefused(true, kComp, true), "");
}

// A punch's fillet at 2 degrees runs into a 0 degree wall at a tangent
// point (40 mm thick): where the upper ran down the step the fillet's
// shrinking leaves, the lower stood, and the upper then stood while the
// lower caught up along the fillet. That fan's wire cut a chord into the
// fillet's cone, 0.001 mm too near, and a sound path was refused. Now the
// lower runs on while the upper runs down. Both ways round.
TEST_F(VariableTaperJobs, AFilletShrinkingAwayFromAStraightWallIsBuilt)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "fillet after the wall" : "fillet before the wall");
        Clear();
        settings.thickness = 40.0;
        if (reversed)
            RoundedRectangle(20, 10, 2, {0, 0, 0, 0, 0, 0, 2, 2});
        else
            RoundedRectangle(20, 10, 2, {2, 2, 0, 0, 0, 0, 0, 0});
        thread = x_Vector(10, -5);
        EXPECT_EQ(BuiltSoundOrRefused(false, 0.12, true), "");
    }
}

// Stars with every corner rounded by a small fillet (0.05-0.65 mm from
// the corner), their faces at 0, 1, 2, -1 or 1.5 degrees, 5-50 mm thick,
// punch or die: built with a wire the judge passes, or refused by the
// wire check. One in ten had been refused as a surface that does not
// join: the way round the step between a fillet and a wall of other
// angles walked the fillet's lower circle past its end.
TEST_F(VariableTaperJobs, SmallFilletedStarsAreBuiltSoundOrRefusedByTheWire)
{
    const unsigned seed = PropertySeed(66);
    const int cases = PropertyCases(40);
    const double angles[] = {0.0, 1.0, 2.0, -1.0, 1.5};
    for (int c = 0; c < cases; ++c) {
        std::mt19937 rng(seed + static_cast<unsigned>(c));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        Clear();
        settings.thickness = 5.0 + 45.0 * unit(rng);
        const double comp = 0.05 + 0.15 * unit(rng);
        const bool hole = unit(rng) < 0.5;
        bool surrounds = true;
        std::vector<x_Vector> pts = StarPolygon(rng, surrounds);
        const double scale = unit(rng) * 1.5 + 0.3;
        for (x_Vector& p : pts)
            p = p * scale;
        const int n = static_cast<int>(pts.size());
        std::vector<x_Vector> in(pts), out(pts);
        for (int i = 0; i < n; ++i) {
            const x_Vector& p = pts[i];
            const x_Vector a = pts[(i + n - 1) % n], b = pts[(i + 1) % n];
            const double t = std::min(0.05 + 0.6 * unit(rng),
                                      0.3 * std::min(x_Vector::Distance(a, p), x_Vector::Distance(b, p)));
            in[i] = p + (a - p) * (t / x_Vector::Distance(a, p));
            out[i] = p + (b - p) * (t / x_Vector::Distance(b, p));
        }
        const int kinds = 2 + static_cast<int>(unit(rng) * 3.0);
        for (int i = 0; i < n; ++i) {
            TakeFillet(pts[i], in[i], out[i]);
            doc.m_unitList[doc.m_unitList.GetSize() - 1]->taperAngle = angles[static_cast<int>(unit(rng) * kinds) % kinds];
            Line(out[i], in[(i + 1) % n], angles[static_cast<int>(unit(rng) * kinds) % kinds]);
        }
        leadIn = in[0];
        thread.reset();
        SCOPED_TRACE(testing::Message() << "seed " << seed + static_cast<unsigned>(c) << (hole ? " die" : " punch"));
        EXPECT_EQ(BuiltSoundOrRefused(hole, comp), "");
    }
}

// Dies whose sides bulge into them: arcs whose centres lie in the part,
// meeting a round side or one another at corners where their offsets
// cross, the lower and the upper corner at other angles about the bulge's
// centre. A straight wire between them is a chord of the bulge's cone and
// cut into its face (by up to 0.025 mm here). Now the wire runs through the
// cone's tangent planes (both cones' where two bulges meet: out to where
// their tangents meet, or, where one surface's corner lies farther on
// along both, crossing over from the one arc to the other), as it did
// where a line met such an arc, and the judge passes it.
TEST_F(VariableTaperJobs, SidesBulgingIntoADieMeetAtCorners)
{
    struct Case {
        bool square;
        std::vector<double> angles;
        double thickness;
    };
    const Case cases[] = {{false, {1, 2}, 20},  {false, {2, 1}, 20},       {false, {0, 2}, 30},
                          {false, {2, -1}, 30}, {false, {-1, 1}, 40},      {true, {1, 2, 1, 2}, 20},
                          {true, {0, 1, 2, -1}, 30}, {true, {2, 0, 2, 0}, 25},
                          {true, {2, -2, 2, -2}, 30}, {true, {-2, 2, -2, 2}, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.square ? "square" : "round") << " die, T " << c.thickness
                                        << ", first angle " << c.angles[0] << ", second " << c.angles[1]);
        Clear();
        if (c.square) {
            // Each side bulges 1 mm in.
            const x_Vector corners[] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
            const double r = 50.5;
            for (int k = 0; k < 4; ++k) {
                const x_Vector a = corners[k], b = corners[(k + 1) % 4];
                const x_Vector mid = (a + b) * 0.5, out = mid * (1.0 / 10.0);
                Arc(mid + out * (r - 1.0), r, a, b, true, c.angles[static_cast<size_t>(k)]);
            }
            leadIn = x_Vector(0, -9);
        } else {
            // A round side and a bump.
            const x_Vector a(-5, -10 * std::sqrt(0.75)), b(5, a.y);
            Arc({0, 0}, 10, b, a, false, c.angles[0]);
            Arc({0, a.y - 5}, std::sqrt(50.0), a, b, true, c.angles[1]);
            leadIn = x_Vector(0, 10);
        }
        settings.thickness = c.thickness;
        thread = x_Vector(0, 0);
        EXPECT_EQ(BuiltSoundOrRefused(true, kComp, true), "");
    }
}

// A die whose arc meets its sides at shallow corners (5 and 8 degrees),
// the arc leaning otherwise than the sides: the moved faces meet as near
// as a miter reaches at the top, but, the arc curving, farther at low
// heights. The section took a miter at the top and a cliff below, an edge
// that changed its kind on the way up, and no wire kept both: these were
// refused by up to 0.05 mm. The kind is now told at the top for every
// height, as the builder tells it, and the jobs are built, the judge
// passing them.
TEST_F(VariableTaperJobs, AShallowCornerIsAMiterAllTheWayUp)
{
    struct Case {
        double turn, arc, sides;
    };
    const Case cases[] = {{5, 2, 1}, {8, 1, 0}, {8, 2, 0}, {8, 2, 1}};
    for (const Case& c : cases)
        for (const double thickness : {12.0, 30.0}) {
            SCOPED_TRACE(testing::Message() << "turn " << c.turn << ", arc " << c.arc << ", sides " << c.sides << ", T "
                                            << thickness);
            Clear();
            const double d = c.turn * kPi / 180.0;
            const x_Vector l(10 * std::cos(kPi - d), 10 * std::sin(kPi - d)), r(10 * std::cos(d), 10 * std::sin(d));
            Arc({0, 0}, 10, r, l, false, c.arc);
            Line(l, {l.x, -10}, c.sides);
            Line({l.x, -10}, {r.x, -10}, c.sides);
            Line({r.x, -10}, r, c.sides);
            leadIn = x_Vector(0, -10);
            thread = x_Vector(0, -5);
            settings.thickness = thickness;
            EXPECT_EQ(BuiltSoundOrRefused(true, kComp, true), "");
        }
}

// Punches whose outline has points where two arcs meet at other angles
// (lenses, a pointed arch on a base line): the part's corner moves along
// an arc on the way up, and the wire, running from the lower joint to the
// upper one while the other guide stood, cut a chord into the arc's face
// (refused "钢丝离工件0.0964mm，小于应有的0.1000mm" at the lens at 0 and 2
// degrees). The guide whose joint lies behind runs on along the arc to
// the other's angle and crosses over there; each case is built and the
// tests' judge passes its wire (every pass of three), whichever guide
// runs on. The guide that runs on crosses over beyond the second arc's
// start: at its own height, bottom or top, it leaves the second arc uncut
// beside the point (up to 0.45 mm), so the judge asks each face only its
// middle here.
TEST_F(VariableTaperJobs, ArcsMeetingAtAPointOfThePartAreCutWithAGuideRunningOn)
{
    enum Shape { kLens, kSharpLens, kSmallLens, kArch };
    struct Case {
        Shape shape;
        double first, second;
        int passes = 1;
    };
    const Case cases[] = {
        // The upper runs on.
        {kLens, 0, 2}, {kLens, 0.5, 3}, {kSharpLens, -2, 3}, {kSmallLens, -1, 2}, {kArch, 2, 0}, {kArch, 1, -1},
        // The lower runs on.
        {kLens, 0, -2}, {kLens, 2, -1}, {kLens, -2, 3}, {kSmallLens, 1, -2}, {kArch, -1, 2}, {kArch, 0, 2},
        // Each pass's surfaces.
        {kLens, 0, 2, 3}, {kLens, 2, -1, 3},
    };
    // Two arcs of radius r about points h below and above (0, y), meeting
    // at its height, clockwise from the left point.
    const auto lens = [&](double y, double h, double r, const Case& c) {
        const double x = std::sqrt(r * r - h * h);
        Arc({0, y - h}, r, {-x, y}, {x, y}, true, c.first);
        Arc({0, y + h}, r, {x, y}, {-x, y}, true, c.second);
        leadIn = x_Vector(-x, y);
    };
    for (const Case& c : cases) {
        Clear();
        thread.reset();
        SetPasses(c.passes);
        switch (c.shape) {
        case kLens:
            lens(0, 6, 10, c);
            break;
        case kSharpLens:
            lens(0, 9, 10, c);
            break;
        case kSmallLens:
            lens(2, 4, 5, c);
            break;
        case kArch: {
            const double top = std::sqrt(75.0);
            Line({-5, 0}, {5, 0}, c.first);
            Arc({-5, 0}, 10, {5, 0}, {0, top}, false, c.second);
            Arc({5, 0}, 10, {0, top}, {-5, 0}, false, c.first);
            leadIn = x_Vector(-5, 0);
            break;
        }
        }
        const CheckedBuild b = BuildSide(false, kComp);
        EXPECT_EQ(b.Built() ? JudgeWire(c.passes, kComp, false) : "refused: " + PathCheckHint(b.check).ToUtf8(), "")
            << "shape " << c.shape << " at " << c.first << " and " << c.second << " degrees, " << c.passes
            << " pass(es)";
    }
}

// Teeth whose tip sinks below their roots on the way up (the tip leaning
// into the part, the roots out of it), with short chamfers at the ends of
// their sides. Each side vanishes before the top: its meetings with the
// tip and the roots, across the chamfers gone before it, leave nothing
// of it. The check judged it by the chamfers alone, kept it, and passed a
// wire 0.136 mm inside the part at the top of a 40 mm punch (the same
// tooth without chamfers is refused). Refused as the side vanishing, in
// one pass and in three.
TEST_F(VariableTaperJobs, ASideGoesWithTheChamfersBesideIt)
{
    // A block with one tooth 2 wide and 1.5 high, chamfered 0.1 at its
    // tip and 0.05 at its roots: roots at -1.5, sides at -1, tip at 1.5.
    const auto chamfered = [&] {
        Line({0, -5}, {10, -5}, 0);
        Line({10, -5}, {10, 0}, 0);
        Line({10, 0}, {6.05, 0}, -1.5);
        Line({6.05, 0}, {6, 0.05}, 0);
        Line({6, 0.05}, {6, 1.4}, -1);
        Line({6, 1.4}, {5.9, 1.5}, 0);
        Line({5.9, 1.5}, {4.1, 1.5}, 1.5);
        Line({4.1, 1.5}, {4, 1.4}, 0);
        Line({4, 1.4}, {4, 0.05}, -1);
        Line({4, 0.05}, {3.95, 0}, 0);
        Line({3.95, 0}, {0, 0}, -1.5);
        Line({0, 0}, {0, -5}, 0);
        leadIn = x_Vector(0, -5);
    };
    const auto rack = [&] { RackTooth(2, -2, -1, -0.5, -0.5); };
    struct Case {
        bool rack;
        double thickness;
        int passes;
    };
    for (const Case& c : {Case{false, 40, 1}, Case{true, 40, 1}, Case{true, 40, 3}}) {
        Clear();
        thread.reset();
        settings.thickness = c.thickness;
        SetPasses(c.passes);
        c.rack ? rack() : chamfered();
        const CheckedBuild b = BuildSide(false, kComp);
        EXPECT_FALSE(b.Built()) << (c.rack ? "rack" : "chamfered") << " tooth, " << c.passes << " pass(es): "
                                << JudgeWire(c.passes, kComp);
        EXPECT_EQ(b.check.fault, kCheckFaceVanishes) << PathCheckHint(b.check).ToUtf8();
    }
}

// A rack's tooth whose tip leans into the part while its sides lean out
// (its roots out too): on the way up the tip sinks and the sides part, so
// the tip reaches past its drawn ends, out to the sides, and its chamfers
// are gone. At 10 of 20 mm (tip 3, roots -3, root chamfers -2, sides and
// tip chamfers -1 degree) the tip lies at y 2.373 - 0.524 = 1.849 from
// x 25.48 to 28.11, where the sides, moved out 0.175, cross it; the
// builder's wire at that height ran up the right side's line to
// (28.17, 2.02), along the chamfer's to (27.39, 2.61), and came down to
// the tip's due only at its drawn end (27.28, 1.95): the tip at x 27.69
// was 0.421 from the wire where 0.1 is due, while its middle was cut. The
// points beside a face's middle are taken of all that is left of it:
// refused as the tip not cut, at 20 and 34 mm, one pass and three.
TEST_F(VariableTaperJobs, ATipThatSinksBetweenSidesLeaningOutIsCutToTheSides)
{
    struct Case {
        double tip, root, rootChamfer, side, tipChamfer, thickness;
        int passes;
    };
    const Case cases[] = {
        {3, -3, -2, -1, -1, 20, 1},
        {3, -3, -2, -1, -1, 20, 3},
        {2, -2, -1, -0.5, -0.5, 34, 1},
    };
    for (const Case& c : cases) {
        Clear();
        thread.reset();
        settings.thickness = c.thickness;
        SetPasses(c.passes);
        RackTooth(c.tip, c.root, c.rootChamfer, c.side, c.tipChamfer);
        const CheckedBuild b = BuildSide(false, kComp);
        EXPECT_FALSE(b.Built()) << c.thickness << " mm, " << c.passes << " pass(es): " << JudgeWire(c.passes, kComp);
        EXPECT_EQ(b.check.fault, kCheckUncovered) << PathCheckHint(b.check).ToUtf8();
    }
}

// A die: a pocket with a tapering slot on its top between two narrow
// shoulders that lean into the hole, the rest at 0 degrees. Thick enough,
// the shoulders sink below where the slot's sides meet the pocket's walls
// and vanish; the builder's wire went on along them and left the walls
// above uncut (0.17 mm from the wall at the top of a 30 mm die), while
// the middle of what was left of each wall was cut. Where a face's
// neighbour vanishes, it is cut at its quarters and eighths too: refused,
// saying the wall is not cut (in a deep pocket the stretch left lay past
// the quarter); thinner, or with wider shoulders, built and sound.
TEST_F(VariableTaperJobs, AWallBesideAShoulderThatSinksIsCutToItsNewCorner)
{
    struct Case {
        double shoulder, angle, thickness, depth;
        bool built;
    };
    const Case cases[] = {
        {0.2, 1.5, 30, 1.5, false},
        {0.3, 3, 20, 2, false},
        {0.9726, 4, 44.512, 5, false},
        {0.9726, 4, 40, 5, false},
        {0.3, 2, 20, 1.5, true},
        {0.5, 2, 30, 5, true},
    };
    for (const Case& c : cases) {
        Clear();
        thread.reset();
        settings.thickness = c.thickness;
        const double b = 0.75 + 3.0 * std::tan(20.0 * kPi / 180.0), w = 2 * c.shoulder + 2 * b, m = w / 2;
        Line({0, -c.depth}, {w, -c.depth}, 0);
        Line({w, -c.depth}, {w, 0}, 0);
        Line({w, 0}, {m + b, 0}, c.angle);
        Line({m + b, 0}, {m + 0.75, 3}, 0);
        Line({m + 0.75, 3}, {m - 0.75, 3}, 0);
        Line({m - 0.75, 3}, {m - b, 0}, 0);
        Line({m - b, 0}, {0, 0}, c.angle);
        Line({0, 0}, {0, -c.depth}, 0);
        leadIn = x_Vector(m, -c.depth);
        const CheckedBuild built = BuildSide(true, kComp);
        const std::string name = "shoulders " + std::to_string(c.shoulder) + " at " + std::to_string(c.angle) + ", "
                                 + std::to_string(c.thickness) + " thick";
        if (c.built) {
            EXPECT_EQ(built.Built() ? JudgeWire(1, kComp) : "refused: " + PathCheckHint(built.check).ToUtf8(), "")
                << name;
            continue;
        }
        EXPECT_FALSE(built.Built()) << name << ": " << JudgeWire(1, kComp);
        EXPECT_EQ(built.check.fault, kCheckUncovered) << name << ": " << PathCheckHint(built.check).ToUtf8();
    }
}

// A rack punch (m 2, 20 degrees, root fillets r 0.4) whose roots and
// root fillets lean 2 degrees and the rest 1, 20 mm thick: at the top
// each root fillet's cone has sunk 0.35 mm below its flank's plane, a
// step at their tangent point. The upper ran down the step's side and
// then straight across to where the lower stood on the fillet, 14
// degrees of the fillet's top left up to 0.14 mm uncut (the check asks an
// arc only its middle). Worked by hand: at the top the fillet's wire
// circle has radius 0.4 + 20 tan 2 - 0.1 = 0.998, and the wire must keep
// it up to where it comes within 0.1 of the step, asin(0.1 / 0.998) short
// of the tangent point.
TEST_F(VariableTaperJobs, ARootFilletSunkBelowItsFlankIsCutUpToTheStep)
{
    RackInputs in = StandardRack(3, 2.0);
    in.rootFillet = 0.4;
    in.tipFillet = 0.2;
    ASSERT_TRUE(TakeRack(in));
    double top = 0;
    for (CUnit* u : doc.m_unitList)
        top = std::max({top, u->GetStartPoint().y, u->GetEndPoint().y});
    std::vector<CArc*> roots;
    for (CUnit* u : doc.m_unitList) {
        const x_Vector a = u->GetStartPoint(), b = u->GetEndPoint();
        CArc* arc = dynamic_cast<CArc*>(u);
        const bool low = a.y >= 0 && b.y >= 0 && (a.y + b.y) / 2 < top / 2;
        const bool flat = std::fabs(a.y - b.y) < 1e-9;
        u->taperAngle = a.y < 0 || b.y < 0 ? 0.0 : (low && (arc != nullptr || flat) ? 2.0 : 1.0);
        if (arc != nullptr && low)
            roots.push_back(arc);
    }
    ASSERT_EQ(roots.size(), 6u);
    ASSERT_EQ(BuiltSoundOrRefused(false, kComp, true), "");
    // The upper list's least distance from p, each element taken as the
    // judge's piece of its carrier.
    const auto fromUpper = [&](const x_Vector& p) {
        double least = 1e9;
        for (const x_TrailData& e : path.lists[1]) {
            if (e.role != 0)
                continue;
            wire_ref::Piece piece;
            if (e.IsArc()) {
                const double turn = wire_ref::ElementTurn(e);
                piece.carrier = {.arc = true, .c = e.centre, .r = e.radius, .a0 = e.startAngle,
                                 .k = turn < 0 ? -1.0 : 1.0, .len = std::fabs(turn)};
            } else {
                piece.carrier = wire_ref::SegmentCarrier(e.start, e.end);
            }
            piece.to = piece.carrier.len;
            least = std::min(least, wire_ref::NearestOn(piece, p).d);
        }
        return least;
    };
    const double wire = 0.4 + 20.0 * std::tan(2.0 * kPi / 180.0) - kComp;
    const double shy = std::asin(kComp / wire);
    for (CArc* arc : roots) {
        const x_Vector c = arc->geometry.arc.centre, a = arc->GetStartPoint(), b = arc->GetEndPoint();
        // From the end on the root line to the end on the flank.
        const x_Vector onRoot = std::fabs(a.y) < 1e-9 ? a : b, onFlank = std::fabs(a.y) < 1e-9 ? b : a;
        const double from = std::atan2(onRoot.y - c.y, onRoot.x - c.x);
        const double turn = std::remainder(std::atan2(onFlank.y - c.y, onFlank.x - c.x) - from, 2 * kPi);
        const double to = from + turn - (turn > 0 ? shy : -shy) * 1.02;
        for (int k = 0; k <= 40; ++k) {
            const double angle = from + (to - from) * k / 40;
            const x_Vector p = c + x_Vector(std::cos(angle), std::sin(angle)) * wire;
            EXPECT_LT(fromUpper(p), 0.001) << "fillet about (" << c.x << ", " << c.y << ") at "
                                           << angle * 180 / kPi << " degrees";
        }
    }
}

// Racks of three teeth (module 1 or 2, tip fillets 0 or 0.2 m, root
// fillets 0 or 0.3 m) whose flanks, tips and roots lean by angles drawn
// from 0, 1, 2 and -1 degrees (the fillets as the tip or the root beside
// them, the base upright), punches and dies 20 mm thick: each is built
// with a wire the judge passes, or refused where a face vanishes or the
// wire refused is astray.
TEST_F(VariableTaperJobs, RacksAreBuiltSoundOrRefusedWhereNeeded)
{
    const unsigned seed = PropertySeed(71);
    const int cases = PropertyCases(16);
    const double angles[] = {0.0, 1.0, 2.0, -1.0};
    int built = 0;
    for (int c = 0; c < cases; ++c) {
        std::mt19937 rng(seed + static_cast<unsigned>(c));
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Clear();
        const double m = pick(2) == 0 ? 1.0 : 2.0;
        RackInputs in = StandardRack(3, m);
        in.tipFillet = pick(2) == 0 ? 0.0 : 0.2 * m;
        in.rootFillet = pick(2) == 0 ? 0.0 : 0.3 * m;
        double flank = angles[pick(4)], tip = angles[pick(4)], root = angles[pick(4)];
        if (flank == tip && tip == root)
            root = angles[(pick(3) + 1 + std::find(angles, angles + 4, root) - angles) % 4];
        const bool hole = pick(2) == 0;
        ASSERT_TRUE(TakeRack(in));
        RackAngles(flank, tip, root);
        thread.reset();
        SCOPED_TRACE(testing::Message() << "seed " << seed + static_cast<unsigned>(c) << ": m " << m << " tip fillet "
                                        << in.tipFillet << " root fillet " << in.rootFillet << ", flanks " << flank
                                        << " tips " << tip << " roots " << root << (hole ? ", die" : ", punch"));
        EXPECT_EQ(BuiltSoundOrRefused(hole, kComp), "");
        built += lastBuilt ? 1 : 0;
    }
    std::printf("racks: %d cases, %d built\n", cases, built);
}

// A rack punch 40 mm thick (module 1, flanks at 2 degrees, tips 1, roots
// 0): its teeth, the half teeth at the block's ends too, are gone by the
// top, the roots meeting the block's upright ends. Built, and its wire
// sound (the tests' judge once kept each end's upright face up to its
// drawn top with a cliff down to the root, and found the wire inside).
TEST_F(VariableTaperJobs, ARackWhoseTeethVanishIsCutDownToItsRoots)
{
    ASSERT_TRUE(TakeRack(StandardRack(3, 1.0)));
    RackAngles(2.0, 1.0, 0.0);
    settings.thickness = 40.0;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(false, kComp, true), "");
}

// Curves drawn as many short lines (a spline as a drawing exports it),
// their angles in runs: two halves, runs of a few lines, or every second
// line at another angle. Where the angle changes between two such lines
// the part has a step there, beside lines shorter than the wire's
// distance. Each is built with a wire the judge passes, or refused where
// needed.
TEST_F(VariableTaperJobs, CurvesDrawnAsShortLinesAreBuiltSoundOrRefusedWhereNeeded)
{
    const unsigned seed = PropertySeed(5);
    const int cases = PropertyCases(8);
    const double angles[] = {0.0, 0.5, 1.0, 2.0, -1.0, -2.0};
    int built = 0;
    for (int c = 0; c < cases; ++c) {
        std::mt19937 rng(seed + static_cast<unsigned>(c));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Clear();
        const int nodes = 5 + pick(5);
        const double r = 10.0 + 15.0 * unit(rng), turn = unit(rng) * kTwoPi;
        std::vector<x_Vector> at;
        for (int i = 0; i < nodes; ++i) {
            const double a = turn + kTwoPi * (i + 0.3 * (unit(rng) - 0.5)) / nodes;
            at.push_back(x_Vector::FromPolar(r * (0.8 + 0.4 * unit(rng)), a));
        }
        const CArray<x_Vector> pts = SplinePoints(at);
        ASSERT_GT(pts.GetSize(), 10);
        const double a = angles[pick(6)];
        const double b = angles[(std::find(angles, angles + 6, a) - angles + 1 + pick(5)) % 6];
        const int lines = pts.GetSize() - 1, kind = pick(3), run = 1 + pick(8), split = pick(lines);
        for (int i = 0; i < lines; ++i) {
            const bool first = kind == 0 ? i < split : (kind == 1 ? (i / run) % 2 == 0 : i % 2 == 0);
            Line(pts[i], pts[i + 1], first ? a : b);
        }
        leadIn = pts[0];
        settings.thickness = pick(2) == 0 ? 10.0 : 20.0;
        const bool hole = pick(2) == 0;
        thread.reset();
        SCOPED_TRACE(testing::Message() << "seed " << seed + static_cast<unsigned>(c) << ": " << lines << " lines at "
                                        << a << " and " << b << (kind == 0 ? " in halves" : (kind == 1 ? " in runs of " : " in turn"))
                                        << (kind == 1 ? std::to_string(run) : "") << ", " << settings.thickness << " mm"
                                        << (hole ? ", die" : ", punch"));
        EXPECT_EQ(BuiltSoundOrRefused(hole, kComp), "");
        built += lastBuilt ? 1 : 0;
    }
    std::printf("curves as short lines: %d cases, %d built\n", cases, built);
}

// A round part of radius 20 drawn as many short lines (0.087 mm at 1440,
// shorter than the wire's distance), half of them at -1 degree and half
// at another angle. Where the angle changes the part has a step; beside
// it the lower walks over the lines the step's foot stands on, and nearly
// in line as they are, the lines are not taken as cut off by their
// neighbours; the lower stands on the line the upper runs down, moved to
// where the faces meet at the bottom. The first four rows, and the dies
// of 1440 lines at 20 and 40 mm, were refused; so were the last four,
// whose step's top face moves too (0.001-0.005 mm short at a quarter of
// the height).
TEST_F(VariableTaperJobs, ARoundPartOfShortLinesStepsWhereItsAngleChanges)
{
    struct Row {
        int sides;
        double thickness, other;
        bool hole;
        double first = -1.0;
    };
    const Row rows[] = {{720, 10, 2, false},  {1440, 10, 0, false}, {1440, 10, 0, true},
                        {1440, 20, 2, false}, {720, 40, 2, true},   {720, 40, 2, false},
                        {1440, 20, 0, true},  {1440, 40, 0, true},  {1440, 40, 2, false},
                        {1440, 20, 2, true},  {1440, 20, -2, false}, {1440, 40, -2, true},
                        {1440, 10, -2, true, 1.0}};
    for (const Row& row : rows) {
        Clear();
        const std::vector<x_Vector> p =
            OvalOfLines(row.sides, 20.0, 20.0, [&](int i) { return i < row.sides / 2 ? row.first : row.other; });
        leadIn = p[static_cast<size_t>(row.sides / 4)];
        settings.thickness = row.thickness;
        thread.reset();
        SCOPED_TRACE(testing::Message() << row.sides << " lines, " << row.first << " and " << row.other << " degrees, " << row.thickness
                                        << " mm" << (row.hole ? ", die" : ", punch"));
        EXPECT_EQ(BuiltSoundOrRefused(row.hole, kComp, true), "");
    }
}

// A round or oval part of short lines with a run of them at another
// angle: where the wire turns round a step's edge the lower may walk over
// more of the lines than the upper comes down past (a wide wire, 0.2 mm),
// or fewer (at an oval's end, where the lines are shorter), and passes
// their joints on the way. Each was refused at a step, the wire 0.002-0.05
// mm short at a quarter of the height.
TEST_F(VariableTaperJobs, TheWireTurnsRoundStepsOverShortLines)
{
    struct Row {
        int sides;
        double rx, ry, angle, other;
        int from, count;                // the run at the other angle
        double thickness, comp;
        bool hole;
    };
    const Row rows[] = {{720, 20, 20, 0.0, 0.5, 714, 6, 10, 0.2, true},
                        {1440, 20, 20, -2.0, -1.0, 836, 480, 10, 0.2, false},
                        {720, 20, 20, -1.0, -0.5, 112, 240, 10, 0.2, true},
                        {1440, 25, 12, 1.0, 2.0, 1388, 52, 10, 0.1, true},
                        {1440, 25, 12, 2.0, -1.0, 1319, 121, 40, 0.1, false}};
    for (const Row& row : rows) {
        Clear();
        const std::vector<x_Vector> p = OvalOfLines(row.sides, row.rx, row.ry, [&](int i) {
            return i >= row.from && i < row.from + row.count ? row.other : row.angle;
        });
        leadIn = p[static_cast<size_t>(row.sides / 4)];
        settings.thickness = row.thickness;
        thread.reset();
        SCOPED_TRACE(testing::Message() << row.sides << " lines round " << row.rx << " x " << row.ry << " at "
                                        << row.angle << ", " << row.count << " from " << row.from << " at " << row.other
                                        << ", " << row.thickness << " mm, compensation " << row.comp
                                        << (row.hole ? ", die" : ", punch"));
        EXPECT_EQ(BuiltSoundOrRefused(row.hole, row.comp, true), "");
    }
}

// A round part drawn as 1440 arcs (0.087 mm each, shorter than the wire's
// way round a step), a run of them at another angle: the lower walks on
// over the arcs as over short lines. Refused at every step.
TEST_F(VariableTaperJobs, TheWireTurnsRoundStepsOverShortArcs)
{
    struct Row {
        double angle, other;
        int from;                       // the arcs from here to the last at the other angle
        double thickness, comp;
        bool hole;
    };
    const Row rows[] = {{-1.0, -0.5, 1292, 20, 0.1, false}, {-2.0, 0.0, 100, 10, 0.2, true}};
    constexpr int kArcs = 1440;
    for (const Row& row : rows) {
        Clear();
        for (int i = 0; i < kArcs; ++i)
            Arc({0, 0}, 20.0, x_Vector::FromPolar(20.0, kTwoPi * i / kArcs),
                x_Vector::FromPolar(20.0, kTwoPi * (i + 1) / kArcs), false, i >= row.from ? row.other : row.angle);
        leadIn = x_Vector(0, 20);
        settings.thickness = row.thickness;
        thread.reset();
        SCOPED_TRACE(testing::Message() << "arcs at " << row.angle << ", from " << row.from << " at " << row.other << ", "
                                        << row.thickness << " mm, compensation " << row.comp
                                        << (row.hole ? ", die" : ", punch"));
        EXPECT_EQ(BuiltSoundOrRefused(row.hole, row.comp, true), "");
    }
}

// An oval drawn as 360 arcs, each with the oval's curvature at its middle
// (their joints a little off tangent), a third of them at one angle and
// the rest at another, 10 mm thick. The die: where two such arcs meet, the
// part's section carried one a billionth of a millimetre past its end, and
// that part of its circle read as the whole circle; the wire was refused
// at the bottom, 0.0018 mm short. The punches: the wire's way round those
// joints took a part of an arc between two points a rounding apart, its
// ends at one angle, and so the whole circle (the wire ran through the
// part); or the surfaces closed through joins shorter than the joints'
// rule, read as points, and were refused as not closing. Of 720 or 1440
// arcs, shorter than the wire's way round a step, the way walks over the
// arcs before the step; their joints, made first, stopped it (refused).
TEST_F(VariableTaperJobs, AnOvalOfArcsMeetingNearlyTangentIsBuilt)
{
    struct Row {
        bool hole;
        double run, rest;
        int arcs;
        double comp;
    };
    const Row rows[] = {{true, -1, -2, 360, 0.1}, {false, 0, 1, 360, 0.1},  {false, -1, 1, 360, 0.1},
                        {false, -1, -2, 360, 0.1}, {false, 1, 2, 360, 0.1}, {false, -1, -2, 720, 0.2},
                        {false, 2, 0, 1440, 0.1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.hole ? "die " : "punch ") << row.arcs << " arcs at " << row.run
                                        << " and " << row.rest << ", compensation " << row.comp);
        Clear();
        const int n = row.arcs;
        leadIn = OvalOfArcs(n, [&](int i) { return i * 360 >= 87 * n && i * 360 < 207 * n ? row.run : row.rest; });
        settings.thickness = 10.0;
        thread.reset();
        EXPECT_EQ(BuiltSoundOrRefused(row.hole, row.comp, true), "");
    }
}

// A uniform taper of a punch drawn as an oval of 1440 such arcs: where the
// upper ran back a micrometre before an arc, the check took that loop out
// and left of the arc a billionth of a radian, read as its whole circle;
// the upper was refused as crossing itself.
TEST_F(VariableTaperJobs, AUniformTaperOfAnOvalOfShortArcsIsBuilt)
{
    for (const double angle : {2.0, 0.5}) {
        SCOPED_TRACE(angle);
        Clear();
        leadIn = OvalOfArcs(1440, [](int) { return 0.0; });
        settings.thickness = 10.0;
        settings.cutMode = 1;
        settings.taperAngle = angle;
        thread.reset();
        const CheckedBuild b = BuildSide(false, kComp);
        ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        const double move = TaperedOffset(kComp, angle, settings.thickness, path.outward[0] != 0) - kComp;
        const UniformWireVerdict v =
            JudgeUniformWire(path.unshifted[0], path.outward[0] != 0, kComp, move, PassOf(0, 0, 1), PassOf(1, 0, 1));
        EXPECT_GE(v.worst, -0.001);
    }
}

// A die drawn as a spline's 410 short lines, the first 366 at -2 degrees
// and the rest at 0, 10 mm thick. Where the angle changes at the spline's
// start the wire turns round the step's edge while the lower walks on
// over the lines beside it, shorter than the way; it was refused.
TEST_F(VariableTaperJobs, ADieOfShortLinesTurnsRoundItsStepOverTheLinesBeside)
{
    const CArray<x_Vector> pts = SplinePoints({{4.583814, 11.382295}, {-5.314433, 6.549336}, {-11.620892, 0.316693},
                                               {-5.474677, -10.263065}, {5.742134, -6.581101}, {10.265111, -0.719432}});
    ASSERT_GT(pts.GetSize(), 370);
    for (int i = 0; i + 1 < pts.GetSize(); ++i)
        Line(pts[i], pts[i + 1], i < 366 ? -2.0 : 0.0);
    leadIn = pts[0];
    settings.thickness = 10.0;
    thread.reset();
    EXPECT_EQ(BuiltSoundOrRefused(true, kComp, true), "");
}

// A square die 12 mm across whose two lower sides bulge in, at -2 degrees
// (the other two at -0.5): by the top the two sides' circles, shrunk as
// the hole grows, no longer meet near their corner, and the part's
// section closes the gap with a straight cliff between the sides' moved
// ends. The wire went straight across between the two uppers where their
// offsets had met at the bottom, leaving both sides uncut at the top by
// up to 0.16 mm (bulging 2 mm). Each upper now runs on to the cliff's
// offset: built where the wire keeps its distance on the way up, refused
// where it cannot (bulging 2 mm it comes 0.002 mm near at a quarter).
TEST_F(VariableTaperJobs, SidesMovedAlikeThatPartAtTheTopMeetByACliff)
{
    struct Row {
        double sag, thickness;
        bool build;
    };
    for (const Row& row : {Row{1.2, 20, true}, Row{1.6, 20, true}, Row{1.6, 30, true}, Row{2.0, 20, false},
                           Row{2.0, 30, false}}) {
        SCOPED_TRACE(testing::Message() << "bulging " << row.sag << ", T " << row.thickness);
        Clear();
        const x_Vector corners[] = {{-6, -6}, {6, -6}, {6, 6}, {-6, 6}};
        const double angles[] = {-2, -2, -0.5, -0.5};
        for (int k = 0; k < 4; ++k) {
            const x_Vector a = corners[(k + 3) % 4], b = corners[k];
            if (k < 2) {
                // From a to b, its centre out beyond the side.
                const double r = (36.0 + row.sag * row.sag) / (2.0 * row.sag);
                const x_Vector mid = (a + b) * 0.5, out = mid * (1.0 / 6.0);
                Arc(mid + out * (r - row.sag), r, a, b, true, angles[k]);
            } else {
                Line(a, b, angles[k]);
            }
        }
        leadIn = x_Vector(-6, 0);
        settings.thickness = row.thickness;
        thread = x_Vector(0, 0);
        EXPECT_EQ(BuiltSoundOrRefused(true, kComp, row.build), "");
    }
}

// A variable taper that also inclines its top (0.3 degrees about x, -0.2
// about y) leans the part and the wire alike: taken back by the upper's
// shift, its path is the one the same job makes standing upright. The
// check judged the shifted upper as an offset of the drawing and refused
// sound jobs (the cam, the rounded rectangle), and judged no wire at all:
// a hexagon whose faces vanish must be refused as it is upright. In one
// pass and in three; with the surfaces swapped, the lower shifted. A
// refusal names the place the leaning wire has: the passes' named the
// place the job standing upright has.
TEST_F(VariableTaperJobs, AnInclinedVariableTaperIsJudgedAsTheJobStandingUpright)
{
    std::vector<x_Vector> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back(x_Vector(10 * std::cos(i * kPi / 3), 10 * std::sin(i * kPi / 3)));
    const std::function<void()> shapes[] = {
        [&] { Cam(); },
        [&] {
            RoundedRectangle(20, 10, 2, {0, 0, 2, 0, 0, 0, 0, 0});
            thread = x_Vector(10, -5);
        },
        [&] {
            Polygon(hexagon, {10, -10});
            thread = x_Vector(0, -15);
        }};
    const char* names[] = {"cam", "rounded rectangle", "hexagon at +10 and -10 degrees"};
    for (const bool swap : {false, true})
        for (const int passes : {1, 3})
            for (size_t s = 0; s < std::size(shapes); ++s) {
                SCOPED_TRACE(std::string(names[s]) + ", passes " + std::to_string(passes)
                             + (swap ? ", surfaces swapped" : ""));
                TrailPath built[2];
                PathCheckResult check[2];
                bool ok[2] = {false, false};
                for (const bool incline : {false, true}) {
                    Clear();
                    SetPasses(passes);
                    settings.varTaperUseIncline = incline;
                    settings.passes.varTaperUsesIncline = incline ? 1 : 0;
                    settings.inclineX = settings.passes.inclineAngleX = 0.3;
                    settings.inclineY = settings.passes.inclineAngleY = -0.2;
                    settings.passes.thickness = settings.thickness;
                    settings.inclineOnLower = swap;
                    settings.passes.inclineSwapSurfaces = swap ? 1 : 0;
                    shapes[s]();
                    const CheckedBuild b = BuildSide(false, kComp);
                    ok[incline] = b.Built();
                    built[incline] = path;
                    check[incline] = b.check;
                    EXPECT_TRUE(b.Built() || b.check.wire) << PathCheckHint(b.check).ToUtf8();
                }
                EXPECT_EQ(ok[0], s < 2);
                EXPECT_EQ(ok[1], ok[0]);
                const x_Vector shift(std::tan(0.3 * kPi / 180) * 20, std::tan(-0.2 * kPi / 180) * 20);
                if (!ok[0] && !ok[1]) {
                    // The same fault, named where the leaning wire has it.
                    ASSERT_TRUE(check[0].wire && check[1].wire);
                    EXPECT_EQ(check[1].fault, check[0].fault);
                    EXPECT_EQ(check[1].height, check[0].height);
                    const double at = check[0].height / 20;
                    const x_Vector moved = check[0].where + shift * (swap ? 1 - at : at);
                    EXPECT_LT(x_Vector::Distance(check[1].where, moved), 1e-9);
                }
                if (!ok[0] || !ok[1])
                    continue;
                // The cutting elements alike, the shifted list moved by the shift.
                for (int k = 0; k < 2; ++k) {
                    std::vector<x_TrailData> cut[2];
                    for (int i = 0; i < 2; ++i)
                        for (const x_TrailData& e : built[i].lists[k])
                            if (e.role == 0)
                                cut[i].push_back(e);
                    ASSERT_EQ(cut[0].size(), cut[1].size());
                    const x_Vector by = k == (swap ? 0 : 1) ? shift : x_Vector(0, 0);
                    for (size_t i = 0; i < cut[0].size(); ++i) {
                        EXPECT_LT(x_Vector::Distance(cut[1][i].StartPoint(), cut[0][i].StartPoint() + by), 1e-9);
                        EXPECT_LT(x_Vector::Distance(cut[1][i].EndPoint(), cut[0][i].EndPoint() + by), 1e-9);
                    }
                }
            }
}
