// Variable taper and tapered contours made as a user makes them: command
// 66 with typed points, the angles typed for picked edges, and the upper
// contour measured against a construction of its own: for a convex polygon
// each edge's line moved by compensation ± 20 tan(angle), the corners
// where consecutive moved lines meet (the faces of the cut are planes);
// Clipper's offset where every edge has one angle.

#include "tests/paths/path_view_fixture.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/CEllipse.h"
#include "geometry/path_services.h"
#include "tests/paths/checked_build.h"

namespace {

constexpr double kComp = 0.1;
constexpr double kThick = 20.0;
constexpr double kExact = 1e-6;         // mm: the moved lines meet to rounding

double Shift(double degrees)
{
    return std::tan(degrees * kPi / 180.0) * kThick;
}

// Where the lines through a (direction u) and b (direction v) meet.
x_Vector Meet(const x_Vector& a, const x_Vector& u, const x_Vector& b, const x_Vector& v)
{
    const double t = ((b.x - a.x) * v.y - (b.y - a.y) * v.x) / (u.x * v.y - u.y * v.x);
    return a + u * t;
}

// The corners of a convex polygon (counter-clockwise) whose edge i is
// moved outward by out[i] (negative: inward).
std::vector<x_Vector> MovedPolygon(const std::vector<x_Vector>& p, const std::vector<double>& out)
{
    const size_t n = p.size();
    std::vector<x_Vector> a(n), u(n), corners(n);
    for (size_t i = 0; i < n; ++i) {
        const x_Vector d = p[(i + 1) % n] - p[i];
        u[i] = d / d.Length();
        a[i] = p[i] + x_Vector(u[i].y, -u[i].x) * out[i];      // right of a counter-clockwise edge is outside
    }
    for (size_t i = 0; i < n; ++i)
        corners[(i + 1) % n] = Meet(a[i], u[i], a[(i + 1) % n], u[(i + 1) % n]);
    return corners;
}

double SegmentDistance(const x_Vector& q, const x_Vector& a, const x_Vector& b)
{
    const x_Vector d = b - a;
    const double t = std::clamp(((q.x - a.x) * d.x + (q.y - a.y) * d.y) / (d.x * d.x + d.y * d.y), 0.0, 1.0);
    return x_Vector::Distance(q, a + d * t);
}

// Every cutting element of the list runs along the polygon's boundary,
// and every corner of the polygon is an end of one.
void ExpectAlongPolygon(const x_TrailDataArray& list, const std::vector<x_Vector>& corners)
{
    const size_t n = corners.size();
    std::vector<bool> reached(n, false);
    int cutting = 0;
    for (const x_TrailData& e : list) {
        if (e.role != 0 || e.kind > 3 || x_Vector::Distance(e.start, e.end) < kExact)
            continue;
        ASSERT_TRUE(e.IsLine());
        ++cutting;
        for (const x_Vector& q : {e.start, e.end, (e.start + e.end) / 2.0}) {
            double best = 1e300;
            for (size_t i = 0; i < n; ++i)
                best = std::min(best, SegmentDistance(q, corners[i], corners[(i + 1) % n]));
            EXPECT_LT(best, kExact) << "(" << q.x << ", " << q.y << ") off the moved polygon";
        }
        for (size_t i = 0; i < n; ++i)
            reached[i] = reached[i] || x_Vector::Distance(e.start, corners[i]) < kExact
                         || x_Vector::Distance(e.end, corners[i]) < kExact;
    }
    EXPECT_GE(cutting, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(reached[i]) << "corner (" << corners[i].x << ", " << corners[i].y << ") missing";
}

class VariableTaper : public PathViewTest {
protected:
    void SetUp() override
    {
        PathViewTest::SetUp();
        g_CutMode = 3;
    }
    void DrawPolygon(const std::vector<x_Vector>& p)
    {
        for (size_t i = 0; i < p.size(); ++i) {
            const x_Vector &a = p[i], &b = p[(i + 1) % p.size()];
            AddUnit(new CLine(a.x, a.y, b.x, b.y));
        }
    }
    // Threading point, lead-in point, the first direction, the side, then
    // an angle typed for the edge under each pick, and the empty Enter.
    void MakePath(const CString& thread, const CString& leadIn, const CString& side,
                  const std::vector<std::pair<x_Vector, double>>& angles)
    {
        drv->Start(kCmdPath);
        Type(thread);
        Type(leadIn);
        Type(u"0");
        Type(side);
        for (const auto& [pick, angle] : angles) {
            Click(pick);
            CString text;
            text.Format(u"%g", angle);
            Type(text);
        }
        Type(u"");
    }
    CTrail* OnlyPath()
    {
        const std::vector<CTrail*> paths = Paths();
        EXPECT_EQ(paths.size(), 1u);
        EXPECT_TRUE(Printed(CString(u"轨迹生成->操作完成")));
        return paths.empty() ? nullptr : paths[0];
    }
    // The drawn line through both points' middle keeps the angle typed.
    void ExpectEdgeAngle(const x_Vector& a, const x_Vector& b, double angle)
    {
        int found = 0;
        for (CUnit* u : drv->LiveEntities()) {
            if (u->GetType() != 1 || u->temporary)
                continue;
            const x_Vector s = u->GetStartPoint(), e = u->GetEndPoint();
            if ((s.IsEqual(a) && e.IsEqual(b)) || (s.IsEqual(b) && e.IsEqual(a))) {
                EXPECT_EQ(u->taperAngle, angle);
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
    }
};

const std::vector<x_Vector> kRect = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
const std::vector<x_Vector> kTriangle = {{0, 0}, {20, 0}, {10, 15}};

} // namespace

// The angle typed for the edge that holds the lead-in point went to the
// piece of it under the pick alone, and with that piece when the path was
// built: the rest of the edge was cut straight, the drawing's edge read 0
// afterwards, and the check, reading the builder's angles, passed it. An
// outline tapers inward (compensation - 20 tan a), a hole outward.
TEST_F(VariableTaper, AngleTypedForTheLeadInEdgeHoldsForTheWholeEdge)
{
    struct Case {
        const char* name;
        const std::vector<x_Vector>* shape;
        const char16_t* side;
        x_Vector pick;
        int edge;
        double angle;
    };
    const Case cases[] = {
        {"rectangle, outline, bottom edge", &kRect, u"0", {4, 0}, 0, 1.0},
        {"rectangle, hole, bottom edge", &kRect, u"1", {4, 0}, 0, 1.0},
        {"rectangle, hole, right edge", &kRect, u"1", {20, 4}, 1, 1.0},
        {"triangle, outline, bottom edge", &kTriangle, u"0", {6, 0}, 0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drv.reset();
        SetUp();
        DrawPolygon(*c.shape);
        // A hole is threaded inside it: a lead line from outside would run through the part.
        MakePath(c.side[0] == u'1' ? u"10,3" : u"10,-5", u"10,0", c.side, {{c.pick, c.angle}});
        CTrail* path = OnlyPath();
        ASSERT_NE(path, nullptr);
        const bool hole = c.side[0] == u'1';
        std::vector<double> out(c.shape->size(), hole ? -kComp : kComp);
        out[static_cast<size_t>(c.edge)] = hole ? -(kComp + Shift(c.angle)) : kComp - Shift(c.angle);
        std::vector<double> lower(c.shape->size(), hole ? -kComp : kComp);
        ExpectAlongPolygon(path->trails[0], MovedPolygon(*c.shape, lower));
        ExpectAlongPolygon(path->trails[1], MovedPolygon(*c.shape, out));
        const size_t n = c.shape->size();
        for (size_t i = 0; i < n; ++i)
            ExpectEdgeAngle((*c.shape)[i], (*c.shape)[(i + 1) % n], static_cast<int>(i) == c.edge ? c.angle : 0.0);
    }
}

// The angle typed for the left edge after a click on it, path after path:
// typed points left the view's input point at the last one typed while the
// mouse rested, and a click without a move took that point: from the
// second path on the angle went to the edge of the lead-in point (10, 0),
// and the path was built and reported made with it. The rectangle opened
// from a file again before each path, or drawn once; both sides.
TEST_F(VariableTaper, AngleGoesToTheEdgeClickedOnEveryPathAfterTypedPoints)
{
    const std::string dxf = "0\nSECTION\n2\nENTITIES\n"
                            "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n20\n21\n0\n"
                            "0\nLINE\n8\n0\n10\n20\n20\n0\n11\n20\n21\n10\n"
                            "0\nLINE\n8\n0\n10\n20\n20\n10\n11\n0\n21\n10\n"
                            "0\nLINE\n8\n0\n10\n0\n20\n10\n11\n0\n21\n0\n"
                            "0\nENDSEC\n0\nEOF\n";
    const std::string file = ArtifactPath("rectangle_four_lines.dxf");
    std::ofstream(file) << dxf;
    for (const bool opened : {true, false})
        for (const char16_t* side : {u"0", u"1"}) {
            SCOPED_TRACE(std::string(opened ? "opened" : "drawn") + ", side " + (side[0] == u'0' ? "0" : "1"));
            drv.reset();
            SetUp();
            if (!opened)
                DrawPolygon(kRect);
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(round);
                if (opened) {
                    ASSERT_TRUE(drv->doc->OpenFromCommandLine(CString::FromUtf8(file)));
                }
                drv->Settle();
                MakePath(side[0] == u'1' ? u"10,3" : u"10,-5", u"10,0", side, {{{0, 5}, 1.0}});
                const std::vector<CTrail*> paths = Paths();
                ASSERT_EQ(paths.size(), opened ? 1u : static_cast<size_t>(round + 1));
                const bool hole = side[0] == u'1';
                std::vector<double> out(kRect.size(), hole ? -kComp : kComp);
                out[3] = hole ? -(kComp + Shift(1.0)) : kComp - Shift(1.0);
                ExpectAlongPolygon(paths.back()->trails[1], MovedPolygon(kRect, out));
                for (size_t i = 0; i < kRect.size(); ++i)
                    ExpectEdgeAngle(kRect[i], kRect[(i + 1) % kRect.size()], i == 3 ? 1.0 : 0.0);
            }
        }
}

// The check holds each element to the angle typed for its entity in the
// drawing, not to the one the builder took: a piece of the lead-in's edge
// that lost its angle (as every one did) is refused, and the path is not
// reported made. The refusal names the face and its angle, and suggests
// no slot to widen where there is none.
TEST_F(VariableTaper, CheckRefusesAPieceBuiltWithoutTheAngleTypedForItsEntity)
{
    DrawPolygon(kRect);
    drv->Start(kCmdPath);
    Type(u"10,3");
    Type(u"10,0");
    Type(u"0");
    Type(u"1");
    Click({4, 0});
    Type(u"1");
    for (CUnit* u : drv->LiveEntities())
        if (u->temporary && SplitSource(*u) != 0 && u->GetStartPoint().IsEqual(x_Vector(10, 0)))
            u->taperAngle = 0.0;
    Type(u"");
    EXPECT_TRUE(Paths().empty());
    EXPECT_FALSE(Printed(CString(u"轨迹生成->操作完成")));
    EXPECT_TRUE(Printed(CString(u"#生成失败！请检查参数或实线；  code：-2")));
    EXPECT_TRUE(Printed(CString(u"*轨迹检查：在(10.026,0.273)高10.000mm处钢丝离工件0.0983mm，小于应有的0.1000mm，"
                                u"在直线(10.000,0.000)-(20.000,0.000)锥度1.000°旁")));
    EXPECT_TRUE(Printed(CString(u"*请减小补偿，或使该面与相邻面的锥度相同或相近，或减小工件厚度")));
}

// A hexagon of radius 10 with 1, 2, 1, 0.5, 0 and 1.5 degrees on its edges,
// as an outline and as a hole: the check found the corner where the 1 and
// 2 degree faces meet "轮廓缺失" (the offset of the face of 1 degree runs
// on past the other face's and is cut off there), and where a face offset
// inward meets one offset outward it found the path too far.
TEST_F(VariableTaper, HexagonWithAnAngleOnEachEdgeIsTheMovedPolygon)
{
    const double angles[6] = {1.0, 2.0, 1.0, 0.5, 0.0, 1.5};
    std::vector<x_Vector> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back(x_Vector::FromPolar(10.0, i * kPi / 3.0));
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "hole" : "outline");
        drv.reset();
        SetUp();
        DrawPolygon(hexagon);
        std::vector<std::pair<x_Vector, double>> picks;
        std::vector<double> out;
        for (int i = 0; i < 6; ++i) {
            picks.push_back({(hexagon[i] * 0.3 + hexagon[(i + 1) % 6] * 0.7), angles[i]});
            out.push_back(hole ? -(kComp + Shift(angles[i])) : kComp - Shift(angles[i]));
        }
        // The lead-in at a corner: typed points are read to 0.0001 mm, which
        // would put one inside an edge off its line.
        MakePath(hole ? u"0,0" : u"15,0", u"10,0", hole ? u"1" : u"0", picks);
        CTrail* path = OnlyPath();
        ASSERT_NE(path, nullptr);
        ExpectAlongPolygon(path->trails[1], MovedPolygon(hexagon, out));
        for (int i = 0; i < 6; ++i)
            ExpectEdgeAngle(hexagon[i], hexagon[(i + 1) % 6], angles[i]);
    }
}

// A five-pointed star whose tips are 30 degrees, every edge at 1 degree:
// Clipper's offset of the contour by one distance. The edge of the lead-in
// point was offset without its angle and the path refused ("离图形0.1000mm，
// 小于应有距离0.2491mm").
TEST_F(VariableTaper, StarWithOneAngleOnEveryEdgeIsTheOffsetOfItsContour)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    const double outer = 20.0, tip = 30.0 * kPi / 180.0;
    const double inner = outer * std::sin(tip / 2) / std::sin(kPi - tip / 2 - kPi / 5);
    std::vector<x_Vector> star;
    for (int i = 0; i < 10; ++i)
        star.push_back(x_Vector::FromPolar(i % 2 == 0 ? outer : inner, kPi / 2 + i * kPi / 5));
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "hole" : "outline");
        drv.reset();
        SetUp();
        DrawPolygon(star);
        std::vector<std::pair<x_Vector, double>> picks;
        for (size_t i = 0; i < star.size(); ++i)
            picks.push_back({(star[i] + star[(i + 1) % star.size()]) / 2.0, 1.0});
        const x_Vector leadIn = star[0] * 0.6 + star[1] * 0.4;
        CString at;
        at.Format(u"%.9f,%.9f", leadIn.x, leadIn.y);
        MakePath(hole ? u"0,0" : u"0,30", at, hole ? u"1" : u"0", picks);
        CTrail* path = OnlyPath();
        ASSERT_NE(path, nullptr);
        const double upper = hole ? kComp + Shift(1.0) : kComp - Shift(1.0);
        const int side = hole ? 1 : 0;
        x_Vector where;
        EXPECT_LT(ApartFromReference(path->trails[1], path->baseTrails[0], upper, side, &where), 0.001 + 4 * kFlatError)
            << "at (" << where.x << ", " << where.y << ")";
    }
#endif
}

// An ellipse hole (a 6, ratio 0.3, turned 30 degrees) tapered 2 degrees,
// typed as the shop typed it: the upper offset (0.7984 inward) passes over
// the tips, whose radius of curvature is 0.54. At the tip of the lead-in
// the first pieces vanish; they stood at (0, 0), and the closing joint was
// taken from a line out there, 0.0012 mm too near the ellipse (refused).
// Every point of the upper contour lies its offset from the contour, and
// the corner on the lead-in's axis stands where a point of the axis is
// that far from both sides, worked out here by bisection.
TEST_F(VariableTaper, TaperedEllipseHoleWhoseTipsTheOffsetPassesOverIsBuilt)
{
    g_CutMode = 1;
    g_MachiningSettings.taperAngle = 2.0;
    const double a = 6.0, ratio = 0.3, turn = kPi / 6;
    ++g_UnitIdCounter;
    auto* ellipse = new CEllipse();
    EllipseRecord e;
    e.centre = x_Vector(0, 0);
    e.majorAxis = x_Vector::FromPolar(a, turn);
    e.axisRatio = ratio;
    e.endParam = kTwoPi;
    ellipse->workGeometry.ellipse = e;
    ellipse->CommitTransform();
    ellipse->Draw(nullptr, 1, nullptr);
    AddUnit(ellipse);
    drv->Start(kCmdPath);
    Type(u"0,0");
    Type(u"5.196152423,3.000000000");
    Type(u"0");
    Type(u"1");
    CTrail* path = nullptr;
    {
        const std::vector<CTrail*> paths = Paths();
        ASSERT_EQ(paths.size(), 1u);
        path = paths[0];
    }
    const double due = kComp + Shift(2.0);
    // The fitted contour, densely: what the offset is due from.
    const Polyline contour = Flatten(path->baseTrails[0].GetData(), path->baseTrails[0].GetSize());
    auto distance = [&](const x_Vector& q) {
        double best = 1e300;
        for (size_t i = 0; i + 1 < contour.size(); ++i)
            best = std::min(best, SegmentDistance(q, contour[i], contour[i + 1]));
        return best;
    };
    // The corner: along the axis inward from the tip, the point that far.
    const x_Vector tip = e.majorAxis, inward = e.majorAxis / -a;
    double lo = 0.0, hi = 2.0;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (distance(tip + inward * mid) < due ? lo : hi) = mid;
    }
    const x_Vector corner = tip + inward * lo;
    const Polyline upper = Flatten(path->trails[1].GetData(), path->trails[1].GetSize());
    double nearCorner = 1e300, least = 1e300, most = 0.0;
    for (const x_Vector& q : upper) {
        nearCorner = std::min(nearCorner, x_Vector::Distance(q, corner));
        least = std::min(least, distance(q));
        most = std::max(most, distance(q));
    }
    EXPECT_LT(nearCorner, 0.001);
    EXPECT_GT(least, due - 0.001);
    EXPECT_LT(most, due + 0.001);
}
