// The wire judge of the path tests proved on hand-worked cases: a 20 x 10
// rectangle cut as a punch (straight, and with its left edge tapered), an
// open line running into an arc at a tangent point with a step between
// their top moves, lead lines, and a pocket the wire cannot reach. Every
// expected verdict is worked out below from the drawing, not from the
// judge.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "tests/paths/wire_reference.h"

namespace {

using namespace wire_ref;

// Hand-worked distances hold this far: wire points lie 0.002 mm apart and
// each one's nearest face point is exact.
constexpr double kHand = 1e-4;

double Rad(double degrees) { return degrees * kPi / 180.0; }

x_TrailData WireLine(double x1, double y1, double x2, double y2, std::uint8_t role = 0)
{
    x_TrailData e;
    e.role = role;
    e.kind = 1;
    e.start = x_Vector(x1, y1);
    e.end = x_Vector(x2, y2);
    return e;
}

x_TrailData WireArc(double cx, double cy, double r, double fromDegrees, double toDegrees)
{
    x_TrailData e;
    e.kind = 3;                         // counter-clockwise
    e.centre = x_Vector(cx, cy);
    e.radius = r;
    e.startAngle = Rad(fromDegrees);
    e.endAngle = Rad(toDegrees);
    return e;
}

x_TrailDataArray ListOf(std::initializer_list<x_TrailData> elements)
{
    x_TrailDataArray list;
    for (const x_TrailData& e : elements)
        list.Add(e);
    return list;
}

// (0,0)-(20,10) counter-clockwise: faces bottom 0, right 1, top 2, left 3.
// A punch: the wire runs right of travel, outside.
Contour Rectangle(double leftMove = 0.0, int wireSide = 0)
{
    Contour k;
    k.wireSide = wireSide;
    k.faces = {LineFace({0, 0}, {20, 0}), LineFace({20, 0}, {20, 10}), LineFace({20, 10}, {0, 10}),
               LineFace({0, 10}, {0, 0}, leftMove)};
    return k;
}

// Every face of the contour moves e.
Contour AllMoving(Contour k, double e)
{
    for (Face& f : k.faces)
        f.e = e;
    return k;
}

// The rectangle with every face moving 0.2 towards the wire.
Contour Growing() { return AllMoving(Rectangle(), 0.2); }

// The rectangle grown by `by` with sharp corners, its left edge at
// x = left and the bottom and top edges meeting it there.
x_TrailDataArray Grown(double left = -0.1, double by = 0.1)
{
    const double x = 20 + by, y = 10 + by;
    return ListOf({WireLine(left, -by, x, -by), WireLine(x, -by, x, y), WireLine(x, y, left, y),
                   WireLine(left, y, left, -by)});
}

// The rectangle grown by r, its corners arcs of radius r about the drawn ones.
x_TrailDataArray Rounded(double r)
{
    return ListOf({WireLine(0, -r, 20, -r), WireArc(20, 0, r, -90, 0), WireLine(20 + r, 0, 20 + r, 10),
                   WireArc(20, 10, r, 0, 90), WireLine(20, 10 + r, 0, 10 + r), WireArc(0, 10, r, 90, 180),
                   WireLine(-r, 10, -r, 0), WireArc(0, 0, r, 180, 270)});
}

// A line (-10,0)-(0,0) moving 0.7 towards the wire, then the arc about
// (0,10) of radius 10 from -90 to 0 degrees, which stays: open, the wire
// right of travel (below the line, outside the arc). At height s the
// line lies at y = -0.7 s and a cliff x = 0, y in [-0.7 s, 0] joins it to
// the arc's start.
Contour Cam()
{
    Contour k;
    k.closed = false;
    k.faces = {LineFace({-10, 0}, {0, 0}, 0.7), ArcFace({0, 10}, 10, Rad(-90), 0, true)};
    return k;
}

// Where x = 0.1 meets the arc's offset (radius 10.1 about (0, 10)), and
// its angle there in degrees.
double RiseTop() { return 10.0 - std::sqrt(10.1 * 10.1 - 0.1 * 0.1); }
double RiseTopDegrees() { return std::atan2(RiseTop() - 10.0, 0.1) * 180.0 / kPi; }

// The cam with the arc moving 0.7 instead of the line: at the top the
// line stays at y = 0 and a cliff drops from its end to the arc's start
// (0, -0.7) on radius 10.7, although that circle crosses y = 0 at x = -3.8.
Contour CamArcMoving()
{
    Contour k = Cam();
    k.faces[0].e = 0.0;
    k.faces[1].e = 0.7;
    return k;
}

struct Expected {
    Rule rule = Rule::None;
    int face = -1;                      // -1: any
    double sFrom = 0.0, sTo = 1.0;      // the height of the worst point
    double distance = 0.0;
};

const Expected kPasses{};

std::string FileName(std::string name)
{
    for (char& ch : name)
        if (ch == ' ' || ch == '/')
            ch = '_';
    return name;
}

void ExpectVerdict(const WireCase& wc, const Expected& want, const std::string& name)
{
    const Verdict v = Judge(wc);
    EXPECT_EQ(v.ok, want.rule == Rule::None) << Describe(v);
    EXPECT_EQ(v.rule, want.rule) << Describe(v);
    if (!v.ok && v.rule == want.rule) {
        if (want.face >= 0) {
            EXPECT_EQ(v.face, want.face) << Describe(v);
        }
        EXPECT_GE(v.s, want.sFrom) << Describe(v);
        EXPECT_LE(v.s, want.sTo) << Describe(v);
        EXPECT_NEAR(v.distance, want.distance, kHand) << Describe(v);
    }
    if (::testing::Test::HasFailure()) {
        const char* home = std::getenv("ZORVA_HOME");
        const std::string folder = home != nullptr ? home : "/tmp";
        ADD_FAILURE() << "the section and the wire: " << WriteSectionSvg(wc, v, folder, FileName(name));
    }
}

using Edit = void (*)(WireCase&);

struct Row {
    const char* name;
    Edit edit;
    Expected want;
};

void RunRows(const Contour& contour, x_TrailDataArray lower, x_TrailDataArray upper,
             std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WireCase wc{contour, lower, upper};
        row.edit(wc);
        ExpectVerdict(wc, row.want, row.name);
    }
}

// Every face at distance 0.1 from the wire and no top moves: the miter
// offset keeps 0.1 along the edges and 0.1·√2 at the corners. Moving the
// bottom element to y = -0.097 brings it 0.097 from the bottom face
// (under 0.1 - 0.001); moving it to y = -0.103 keeps it clear but puts
// the wire 0.103 from the bottom face's middle (10, 0), over 0.1 + 0.001.
TEST(WireReference, RectangleMiterOffsetAndItsFaults)
{
    RunRows(Rectangle(), Grown(), Grown(),
            {{"miter offset passes", [](WireCase&) {}, kPasses},
             {"bottom element 0.003 into the part",
              [](WireCase& w) { w.lower[0] = w.upper[0] = WireLine(-0.1, -0.097, 20.1, -0.097); },
              {Rule::TooNear, 0, 0.0, 1.0, 0.097}},
             {"bottom element 0.003 out from the part",
              [](WireCase& w) { w.lower[0] = w.upper[0] = WireLine(-0.1, -0.103, 20.1, -0.103); },
              {Rule::FaceNotCut, 0, 0.0, 1.0, 0.103}},
             // Its middle cut, the bottom face's last millimetre is not: (19.5, 0)
             // lies √0.26 from the element's new end (19, -0.1).
             {"bottom element stopping 1.1 short of the corner",
              [](WireCase& w) { w.lower[0] = w.upper[0] = WireLine(-0.1, -0.1, 19.0, -0.1); },
              {Rule::EdgeNotCut, 0, 0.0, 1.0, std::sqrt(0.26)}},
             // Round each convex corner at 0.1 about the drawn corner: still 0.1 everywhere.
             {"corners rounded about the drawn corners pass", [](WireCase& w) { w.lower = w.upper = Rounded(0.1); },
              kPasses}});
}

// Every face moves 0.2 towards the wire: at height s the section is the
// rectangle grown by 0.2 s, its corners sharp where the moved faces are
// carried on to meet (0.2·√2 s from the drawn corner, well within ten top
// moves). The miter offset grown by 0.1 + 0.2 s keeps 0.1 along the edges.
// Corners rounded about the drawn corner instead (radius 0.1 + 0.2 s) pass
// the sharp corner (20 + 0.2 s, -0.2 s) at √2·((0.1 + 0.2 s)/√2 - 0.2 s)
// = 0.1 - 0.0828 s: 0.0172 at the top.
TEST(WireReference, RectangleGrowingTowardsTheTop)
{
    RunRows(Growing(), Grown(), Grown(-0.3, 0.3),
            {{"miter offset of each section passes", [](WireCase&) {}, kPasses},
             {"corners rounded about the drawn corners",
              [](WireCase& w) {
                  w.lower = Rounded(0.1);
                  w.upper = Rounded(0.3);
              },
              {Rule::TooNear, -1, 1.0, 1.0, 0.3 - 0.2 * std::sqrt(2.0)}}});
}

// The left face moves -0.42 (away from the wire): at height s it lies at
// x = 0.42 s, the bottom and top faces crossing it there. The upper wire's
// left edge at x = -0.1 + 0.42 = 0.32 keeps 0.1 at every height (the wire
// at -0.1 + 0.42 s). Left at -0.1 it passes 0.1 + 0.42 = 0.52 from the
// left face's middle (0.42, 5) at the top; at 0.35 it comes 0.07 near
// there. The spur runs at the top along y = 9.9005 to x = 19 and back
// along y = 9.9: 0.1 inside, under the top face (face 2) at s = 1, and
// shallower below (its depth is 0.2 s - 0.1 plus a hair).
TEST(WireReference, TaperedLeftEdge)
{
    RunRows(Rectangle(-0.42), Grown(), Grown(0.32),
            {{"taper on the left edge passes", [](WireCase&) {}, kPasses},
             {"upper left edge left at the compensation", [](WireCase& w) { w.upper = Grown(); },
              {Rule::FaceNotCut, 3, 1.0, 1.0, 0.52}},
             {"upper left edge 0.03 too far in", [](WireCase& w) { w.upper = Grown(0.35); },
              {Rule::TooNear, 3, 1.0, 1.0, 0.07}},
             {"spur into the part at the top",
              [](WireCase& w) {
                  const x_TrailData still = WireLine(-0.1, 9.9005, -0.1, 9.9005);
                  w.lower.SetAt(3, WireLine(-0.1, 10.1, -0.1, 9.9005));
                  w.lower.Add(still);
                  w.lower.Add(still);
                  w.lower.Add(WireLine(-0.1, 9.9005, -0.1, -0.1));
                  w.upper.SetAt(3, WireLine(0.32, 10.1, 0.32, 9.9005));
                  w.upper.Add(WireLine(0.32, 9.9005, 19, 9.9005));
                  w.upper.Add(WireLine(19, 9.9, 0.32, 9.9));
                  w.upper.Add(WireLine(0.32, 9.9, 0.32, -0.1));
              },
              {Rule::TooNear, 2, 1.0, 1.0, -0.1}}});
}

// The wire clears the cliff's foot (0, -0.7 s): the lower runs straight
// along y = -0.1 to x = 0.1 while the upper turns about (0, -0.7) at 0.1;
// from foot to wire is (1-s)(0.1 t, -0.1) + s·0.1(sin 90t°, -cos 90t°),
// never shorter than 0.1 since t·sin 90t° + cos 90t° >= 1. Both then rise
// along x = 0.1 to the arc's offset (radius 10.1) and follow it in two
// arcs split at -45 degrees. Split the upper at -35 instead: at the split
// the lower and upper lie 10 degrees apart on radius 10.1, and half way up
// the wire is their chord's middle, 10.1 cos 5° - 10 = 0.0616 from the arc.
// A straight step instead (the lower standing at (0, -0.1), the upper
// rising from (0, -0.8)) runs up x = 0 on the cliff wherever the cliff is
// taller than 0.1: from s = 1/7 on, where 0.7 s > 0.1.
TEST(WireReference, TangentCliffOfALineIntoAnArc)
{
    const double y0 = RiseTop(), a0 = RiseTopDegrees();
    const x_TrailDataArray lower = ListOf({WireLine(-10, -0.1, 0, -0.1), WireLine(0, -0.1, 0.1, -0.1),
                                          WireLine(0.1, -0.1, 0.1, y0), WireArc(0, 10, 10.1, a0, -45),
                                          WireArc(0, 10, 10.1, -45, 0)});
    const x_TrailDataArray upper = ListOf({WireLine(-10, -0.8, 0, -0.8), WireArc(0, -0.7, 0.1, -90, 0),
                                          WireLine(0.1, -0.7, 0.1, y0), WireArc(0, 10, 10.1, a0, -45),
                                          WireArc(0, 10, 10.1, -45, 0)});
    RunRows(Cam(), lower, upper,
            {{"arc cut at matched angles passes", [](WireCase&) {}, kPasses},
             {"upper arc twisted 10 degrees",
              [](WireCase& w) {
                  w.upper.SetAt(3, WireArc(0, 10, 10.1, RiseTopDegrees(), -35));
                  w.upper.SetAt(4, WireArc(0, 10, 10.1, -35, 0));
              },
              {Rule::TooNear, 1, 0.5, 0.5, 10.1 * std::cos(Rad(5)) - 10.0}},
             {"straight step along the cliff",
              [](WireCase& w) {
                  w.lower = ListOf({WireLine(-10, -0.1, 0, -0.1), WireLine(0, -0.1, 0, -0.1),
                                    WireArc(0, 10, 10.1, -90, 0)});
                  w.upper = ListOf({WireLine(-10, -0.8, 0, -0.8), WireLine(0, -0.8, 0, -0.1),
                                    WireArc(0, 10, 10.1, -90, 0)});
              },
              {Rule::TooNear, 0, 1.0 / 7.0, 1.0, 0.0}}});
}

// The rectangle's offset starting half way up its left side at (-0.1, 5).
// A lead from (-5, 5) stays outside; one from (25, 5) crosses the whole
// part, deepest at (10, 5), 5 from the bottom and the top.
TEST(WireReference, LeadLinesStayOutOfThePart)
{
    const x_TrailDataArray contour =
        ListOf({WireLine(-0.1, 5, -0.1, -0.1), WireLine(-0.1, -0.1, 20.1, -0.1), WireLine(20.1, -0.1, 20.1, 10.1),
                WireLine(20.1, 10.1, -0.1, 10.1), WireLine(-0.1, 10.1, -0.1, 5)});
    x_TrailDataArray list = ListOf({WireLine(-5, 5, -0.1, 5, 1)});
    list.Append(contour);
    RunRows(Rectangle(), list, list,
            {{"lead in from the left passes", [](WireCase&) {}, kPasses},
             {"lead in across the part",
              [](WireCase& w) { w.lower[0] = w.upper[0] = WireLine(25, 5, -0.1, 5, 1); },
              {Rule::LeadInside, -1, 0.0, 1.0, -5.0}}});
}

// An open spike: (-10,0) to (0,0) and back to (-10,3), a turn of 163
// degrees. With the wire right of travel the part is the spike itself.
Contour Spike(int wireSide)
{
    Contour k;
    k.closed = false;
    k.wireSide = wireSide;
    k.faces = {LineFace({-10, 0}, {0, 0}), LineFace({0, 0}, {-10, 3})};
    return k;
}

// The rectangle's bottom kinked at (10,0) up to (20,0.01), that second
// part moving 0.5 towards the wire: at the top its carrier meets the
// first part's near x = 510, far past ten top moves, so a cliff drops
// from (10,0) to it.
Contour KinkedBottom()
{
    Contour k = Rectangle();
    k.faces[0] = LineFace({0, 0}, {10, 0});
    k.faces.insert(k.faces.begin() + 1, LineFace({10, 0}, {20, 0.01}, 0.5));
    k.faces[2] = LineFace({20, 0.01}, {20, 10});
    return k;
}

// A block 10 x 6 with a half tooth on its right end, up to 8: its flank
// (from (9, 8) to (7, 6)) moves 3 into it, its tip 0.5, the sides and the
// root stay. At the top the flank's line x - y = 1 + 3√2 meets the side
// at y = 4.76, below the root: the tooth is gone, and the root meets the
// side at (10, 6).
Contour HalfToothGone()
{
    Contour k;
    k.faces = {LineFace({0, 0}, {10, 0}), LineFace({10, 0}, {10, 8}), LineFace({10, 8}, {9, 8}, -0.5),
               LineFace({9, 8}, {7, 6}, -3.0), LineFace({7, 6}, {0, 6}), LineFace({0, 6}, {0, 0})};
    return k;
}

// Points on either side of each section, placed by hand.
TEST(WireReference, SectionSidesOfHandPoints)
{
    const struct {
        const char* name;
        Contour contour;
        double s;
        x_Vector p;
        bool inside;
    } kCases[] = {
        {"punch, middle", Rectangle(), 0.0, {10, 5}, true},
        {"punch, just outside the left face", Rectangle(), 0.0, {-0.05, 5}, false},
        {"punch, past the right face", Rectangle(), 0.0, {20.5, 5}, false},
        {"die, the hole", Rectangle(0.0, 1), 0.0, {10, 5}, false},
        {"die, the plate left of the hole", Rectangle(0.0, 1), 0.0, {-0.05, 5}, true},
        {"die, the plate far right", Rectangle(0.0, 1), 0.0, {25, 5}, true},
        // A die's left face moving 0.42 towards the wire closes the hole to x = 0.42 at the top.
        {"die, left face moved into the hole", Rectangle(0.42, 1), 1.0, {0.3, 5}, true},
        {"tapered punch, lower face", Rectangle(-0.42), 0.0, {0.3, 5}, true},
        {"tapered punch, top face shrunk to 0.42", Rectangle(-0.42), 1.0, {0.3, 5}, false},
        {"tapered punch, top inside", Rectangle(-0.42), 1.0, {0.5, 5}, true},
        {"cam, above the line", Cam(), 0.0, {-5, 0.5}, true},
        {"cam, below the line", Cam(), 0.0, {-5, -0.5}, false},
        {"cam, above the moved line", Cam(), 1.0, {-5, -0.5}, true},
        {"cam, below the moved line", Cam(), 1.0, {-5, -0.8}, false},
        {"cam, wire side of the cliff", Cam(), 1.0, {0.03, -0.65}, false},
        {"cam, part side of the cliff", Cam(), 1.0, {-0.03, -0.69}, true},
        {"cam, below the cliff's foot", Cam(), 1.0, {0, -0.75}, false},
        {"cam, within the arc", Cam(), 1.0, {5, 5}, true},
        // Past a free end no piece has a side: on the line's carrier, and above it.
        {"cam, on the line past its free end", Cam(), 0.0, {-13, 0}, false},
        {"cam, above the line past its free end", Cam(), 0.0, {-13, 1}, false},
        {"cam moving its arc, below the line", CamArcMoving(), 1.0, {-1, -0.3}, false},
        {"cam moving its arc, past the cliff", CamArcMoving(), 1.0, {1, -0.3}, true},
        {"growing punch, its sharp corner", Growing(), 1.0, {20.15, -0.15}, true},
        {"kinked bottom, above the cliff's foot", KinkedBottom(), 1.0, {15, -0.2}, true},
        {"kinked bottom, below the moved part", KinkedBottom(), 1.0, {15, -0.6}, false},
        // Nearest the tip, on the part's side of the first line only.
        {"spike, beyond its tip", Spike(0), 0.0, {0.5, 0.5}, false},
        {"spike, inside", Spike(0), 0.0, {-5, 0.5}, true},
        {"slot, beyond its end", Spike(1), 0.0, {0.5, 0.5}, true},
        {"slot, inside", Spike(1), 0.0, {-5, 0.5}, false},
        {"half tooth, at the bottom", HalfToothGone(), 0.0, {9.5, 7}, true},
        {"half tooth gone, above the root", HalfToothGone(), 1.0, {9.5, 6.05}, false},
        {"half tooth gone, below the root", HalfToothGone(), 1.0, {9.5, 5.95}, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Section sec = SectionAt(c.contour, c.s);
        EXPECT_EQ(InsidePart(c.contour, sec, c.p), c.inside);
    }
}

double FirstGone(const Contour& k, int face)
{
    for (const Vanish& v : VanishedFaces(k))
        if (v.face == face)
            return v.s;
    return -1.0;
}

// Faces that leave the section, with the first height (of 1/16 steps)
// they are gone at; -1 for never.
// - A corner rounded at 0.3 on a punch whose faces move -0.42: the arc's
//   radius 0.3 - 0.42 s is gone from s = 0.714, first at 12/16.
// - A 0.2 x 0.2 chamfer on a punch whose faces move -0.5 (d = 0.5 s):
//   the bottom and right faces meet it d·(√2 - 1) in from its ends, which
//   pass each other once d > 0.1414 / 0.4142 = 0.3414: s > 0.683, 11/16.
// - A notch 2 wide and 1 deep in the top edge whose walls move 1.5
//   towards each other: they meet once 1.5 s > 1, s > 0.667, 11/16,
//   burying the notch's bottom and both walls; the edges beside it stay.
TEST(WireReference, FacesVanishWhereHandWorked)
{
    Contour rounded = AllMoving(Rectangle(), -0.42);
    rounded.faces[0] = LineFace({0, 0}, {19.7, 0}, -0.42);
    rounded.faces.insert(rounded.faces.begin() + 1, ArcFace({19.7, 0.3}, 0.3, Rad(-90), 0, true, -0.42));
    rounded.faces[2] = LineFace({20, 0.3}, {20, 10}, -0.42);
    Contour chamfered = AllMoving(Rectangle(), -0.5);
    chamfered.faces[0] = LineFace({0, 0}, {19.8, 0}, -0.5);
    chamfered.faces.insert(chamfered.faces.begin() + 1, LineFace({19.8, 0}, {20, 0.2}, -0.5));
    chamfered.faces[2] = LineFace({20, 0.2}, {20, 10}, -0.5);
    const Contour tapered = Rectangle(-0.42);
    Contour notched = Rectangle();
    notched.faces = {LineFace({0, 0}, {20, 0}),        LineFace({20, 0}, {20, 10}),     LineFace({20, 10}, {11, 10}),
                     LineFace({11, 10}, {11, 9}, 1.5), LineFace({11, 9}, {9, 9}),       LineFace({9, 9}, {9, 10}, 1.5),
                     LineFace({9, 10}, {0, 10}),       LineFace({0, 10}, {0, 0})};
    const struct {
        const char* name;
        const Contour& contour;
        int face;
        double firstGone;
    } kCases[] = {
        {"rounded corner collapses", rounded, 1, 12.0 / 16},
        {"chamfer cut off by its neighbours", chamfered, 1, 11.0 / 16},
        {"bottom face beside the chamfer stays", chamfered, 0, -1.0},
        {"notch bottom buried", notched, 4, 11.0 / 16},
        {"notch east wall buried", notched, 3, 11.0 / 16},
        {"notch west wall buried", notched, 5, 11.0 / 16},
        {"edge beside the notch stays", notched, 2, -1.0},
        {"tapered left face stays", tapered, 3, -1.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstGone(c.contour, c.face), c.firstGone);
    }
}

// The picture of the tapered rectangle at the top holds the section's four
// faces (trimmed where they cross) and the wire's four elements.
TEST(WireReference, SvgShowsSectionAndWire)
{
    const WireCase wc{Rectangle(-0.42), Grown(), Grown(0.32)};
    Verdict top;
    top.s = 1.0;
    const char* home = std::getenv("ZORVA_HOME");
    const std::string path = WriteSectionSvg(wc, top, home != nullptr ? home : "/tmp", "tapered_top");
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t lines = 0;
    for (size_t at = text.find("<polyline"); at != std::string::npos; at = text.find("<polyline", at + 1))
        ++lines;
    EXPECT_EQ(lines, 8u);
}

// tan 45° = 1 and tan 30° = 1/√3: a punch's positive angle moves its face
// away from the wire (negative), any other contour's towards it.
TEST(WireReference, TopMoveFromTheAngle)
{
    const struct {
        double degrees, thickness;
        bool outward;
        double e;
    } kCases[] = {
        {45, 0.42, true, -0.42}, {45, 0.42, false, 0.42}, {-45, 0.42, true, 0.42},
        {30, 10, true, -10 / std::sqrt(3.0)}, {0, 10, false, 0.0},
    };
    constexpr double kRounding = 1e-12;     // the tangent's last bits
    for (const auto& c : kCases)
        EXPECT_NEAR(TopMove(c.degrees, c.thickness, c.outward), c.e, kRounding);
}

} // namespace

// A punch with a pocket over the right end of its top face y = 0 (the face
// runs from x = 10 to 0): the pocket spans x 8.5-10, y 0-0.5, under a roof
// whose lip comes down to y = lip at x 8.4-8.5. The wire (0.1 off) cannot
// pass a mouth narrower than 0.2: no place in the pocket is reachable, and
// the face's last 1.5 mm is not asked to be cut at the bottom and the top
// (its middle lies outside). The pocket's own faces are: their middles no
// wire reaches leave them uncut, a job to refuse. A mouth of 0.35 leaves a
// band 0.15 wide the wire may pass.
TEST(WireReference, APocketBehindANarrowMouthIsOutOfReach)
{
    auto pocket = [](double lip) {
        const x_Vector p[] = {{0, -5}, {12, -5}, {12, 1}, {8.4, 1}, {8.4, lip}, {8.5, lip},
                              {8.5, 0.5}, {10, 0.5}, {10, 0}, {0, 0}};
        Contour k;
        for (size_t i = 0; i < std::size(p); ++i)
            k.faces.push_back(LineFace(p[i], p[(i + 1) % std::size(p)]));
        return k;
    };
    // The wire round the outside, along y = 0.1 up to the lip's offset x = 8.3.
    std::vector<x_Vector> wire;
    const x_Vector round[] = {{-0.1, -5.1}, {12.1, -5.1}, {12.1, 1.1}, {8.3, 1.1}, {8.3, 0.1}, {-0.1, 0.1}};
    for (size_t i = 0; i < std::size(round); ++i) {
        const x_Vector a = round[i], b = round[(i + 1) % std::size(round)];
        for (int j = 0; j < 1000; ++j)
            wire.push_back(a + (b - a) * (j / 1000.0));
    }
    for (const double lip : {0.15, 0.35}) {
        SCOPED_TRACE(testing::Message() << "lip at " << lip);
        const Contour k = pocket(lip);
        const Section sec = SectionAt(k, 1.0);
        EXPECT_EQ(Reachable(k, sec, wire, x_Vector(9.25, 0.1)), lip > 0.2);
        EXPECT_EQ(Reachable(k, sec, wire, x_Vector(9.9, 0.25)), lip > 0.2);
        EXPECT_TRUE(Reachable(k, sec, wire, x_Vector(5, 0.1)));
        // Judged with the wire that passes the mouth by: the pocket's faces
        // are not cut, worst the far wall's middle (10, 0.25), 0.85 from
        // the wire over the roof.
        WireCase wc;
        wc.contour = k;
        for (size_t i = 0; i < std::size(round); ++i) {
            const x_Vector a = round[i], b = round[(i + 1) % std::size(round)];
            wc.lower.Add(WireLine(a.x, a.y, b.x, b.y));
        }
        wc.upper = wc.lower;
        const Verdict v = Judge(wc);
        EXPECT_EQ(v.rule, Rule::FaceNotCut) << Describe(v);
        EXPECT_EQ(v.face, 7) << Describe(v);
        EXPECT_NEAR(v.distance, 0.85, kHand) << Describe(v);
    }
}
