// Property sweep of the shop's variable-taper jobs: rounded rectangles,
// slots, D shapes, clovers, sprockets, cams, keyholes, stars with tip
// fillets, chamfered rectangles, dies with concave fillets, polygons and
// a rectangle whose bottom has a short kink, whose faces lean by mixed
// angles of both signs, cut as punches and dies, in one pass and in 3, 5
// and 7; and gears. Every path built must pass the
// tests' own judge of the wire (wire_reference.h: the straight wire
// between lower element i and upper element i, sampled at 17 heights,
// against the part's section there, worked out apart from the engine),
// pass by pass; the same path is made again from the drawing drawn afresh
// and from it saved and opened again. The jobs the shop meets with a sound
// wire must be built; any job refused must be refused where needed (a face
// vanishes before the top, or the wire refused is astray by the judge).

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/wcx_file.h"
#include "tests/paths/outline_fixture.h"
#include "tests/paths/wire_reference.h"
#include "tests/support/archive_bytes.h"

class FaceSweep;

namespace {

constexpr double kComp = 0.1;
constexpr double kThickness = 20.0;
constexpr double kMadeAgain = 1e-12;        // mm: the same path made again agrees to rounding

// The angle of each kind of face of a family: lines, arcs and, for
// sprockets and dies, the roots (concave arcs).
struct Angles {
    double line = 0.0, arc = 0.0, root = 0.0;
    double firstLine = 100.0;           // the first line's own angle, when below 90
};

struct TaperCase {
    std::string family;
    std::function<void(::FaceSweep&, const Angles&)> draw;
    Angles angles;
    bool hole = false;
    int passes = 1;
    int split = 0;                      // the lead-in in the middle of the first line (1) or arc (8)
    bool mustBuild = false;             // a job the shop meets, with a sound wire

    std::string Name() const
    {
        char text[200];
        std::snprintf(text, sizeof text, "%s lines %g arcs %g roots %g%s, %s, %d pass(es)%s", family.c_str(),
                      angles.line, angles.arc, angles.root,
                      angles.firstLine < 90 ? (" first line " + std::to_string(angles.firstLine)).c_str() : "",
                      hole ? "die" : "punch", passes,
                      split == 0 ? "" : (split == 1 ? ", lead-in mid line" : ", lead-in mid arc"));
        return text;
    }
};

} // namespace

class FaceSweep : public OutlineTest {
public:
    void Line(const x_Vector& a, const x_Vector& b, double angle)
    {
        TakeLine(a.x, a.y, b.x, b.y)->taperAngle = angle;
    }
    void Arc(const x_Vector& c, double r, const x_Vector& from, const x_Vector& to, bool clockwise, double angle)
    {
        TakeArc(c, r, from, to, clockwise);
        doc.m_unitList[doc.m_unitList.GetSize() - 1]->taperAngle = angle;
    }

protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        settings.thickness = kThickness;
        settings.cutMode = 3;
    }
    // The drawing of case c, taken afresh; where the lead-in splits an
    // entity, both pieces keep its angle (as the path command's split does).
    void Draw(const TaperCase& c)
    {
        Clear();
        c.draw(*this, c.angles);
        leadIn = doc.m_unitList[0]->GetStartPoint();
        for (int i = 0; c.split != 0 && i < doc.m_unitList.GetSize(); ++i) {
            CUnit* u = doc.m_unitList[i];
            if (u->GetType() != c.split)
                continue;
            const double angle = u->taperAngle;
            ASSERT_TRUE(SplitChainAt(u->GetMidPoint()));
            doc.m_unitList[0]->taperAngle = doc.m_unitList[doc.m_unitList.GetSize() - 1]->taperAngle = angle;
            break;
        }
        thread.reset();
        SetPasses(c.passes);
    }
    // The drawing saved as a drawing file stores it and read back in its
    // place, the chain taken afresh in the order read.
    void Reopen()
    {
        const Bytes saved = Stored([&](CArchive& ar) { StoreDrawing(ar, doc.m_unitList); });
        Clear();
        CUnitArray back;
        Loaded(saved, [&](CArchive& ar) { ASSERT_EQ(LoadDrawing(ar, back), WcxLoad::ok); });
        for (CUnit* u : back)
            Take(u);
    }
};

namespace {

// ---- the families, each drawn counter-clockwise from its first line ----

void RoundedRectangle(FaceSweep& t, double w, double h, double r, const Angles& a)
{
    const double first = a.firstLine < 90 ? a.firstLine : a.line;
    t.Line({r, 0}, {w - r, 0}, a.line);
    t.Arc({w - r, r}, r, {w - r, 0}, {w, r}, false, a.arc);
    t.Line({w, r}, {w, h - r}, first);
    t.Arc({w - r, h - r}, r, {w, h - r}, {w - r, h}, false, a.arc);
    t.Line({w - r, h}, {r, h}, a.line);
    t.Arc({r, h - r}, r, {r, h}, {0, h - r}, false, a.arc);
    t.Line({0, h - r}, {0, r}, a.line);
    t.Arc({r, r}, r, {0, r}, {r, 0}, false, a.arc);
}

void Slot(FaceSweep& t, double length, double r, const Angles& a)
{
    t.Line({0, 0}, {length, 0}, a.line);
    t.Arc({length, r}, r, {length, 0}, {length, 2 * r}, false, a.arc);
    t.Line({length, 2 * r}, {0, 2 * r}, a.firstLine < 90 ? a.firstLine : a.line);
    t.Arc({0, r}, r, {0, 2 * r}, {0, 0}, false, a.arc);
}

// A circle of radius r cut by a chord at height h (below the centre when
// negative).
void DShape(FaceSweep& t, double r, double h, const Angles& a)
{
    const double x = std::sqrt(r * r - h * h);
    t.Line({-x, h}, {x, h}, a.line);
    t.Arc({0, 0}, r, {x, h}, {-x, h}, false, a.arc);
}

// Lobes of radius r about points d from the centre, each the outer arc
// between its meetings with its neighbours (the concave cusps).
void Clover(FaceSweep& t, int lobes, double r, double d, const Angles& a)
{
    std::vector<x_Vector> centre, cusp;
    for (int i = 0; i < lobes; ++i)
        centre.push_back(x_Vector::FromPolar(d, kTwoPi * i / lobes));
    for (int i = 0; i < lobes; ++i) {
        const x_Vector p = centre[i], q = centre[(i + 1) % lobes], m = (p + q) / 2.0;
        const double half = x_Vector::Distance(p, q) / 2.0, out = std::sqrt(r * r - half * half);
        cusp.push_back(m + m * (out / m.Length()));
    }
    for (int i = 0; i < lobes; ++i)
        t.Arc(centre[i], r, cusp[(i + lobes - 1) % lobes], cusp[i], false, i % 2 == 0 ? a.arc : a.root);
}

// Where a line leaves circle c1 (radius r1, on the side `left1` of it)
// for circle c2 (r2, `left2`), touching both.
void Touching(const x_Vector& c1, double r1, bool left1, const x_Vector& c2, double r2, bool left2, x_Vector& t1,
              x_Vector& t2)
{
    const x_Vector d = c2 - c1;
    const double s1 = left1 ? r1 : -r1, s2 = left2 ? r2 : -r2;
    const double l = d.Length(), gamma = std::acos(std::clamp((s2 - s1) / l, -1.0, 1.0)), base = std::atan2(d.y, d.x);
    for (const double g : {base + gamma, base - gamma}) {
        const x_Vector n = x_Vector::FromPolar(1.0, g);
        t1 = c1 - n * s1;
        t2 = c2 - n * s2;
        const x_Vector u = t2 - t1;
        if (u.x * n.y - u.y * n.x > 0.0)   // n on the left of the run
            return;
    }
}

// n teeth: tip arcs of radius rt about points rtip out, roots of radius rr
// about points rroot out between them, flanks touching both.
void Sprocket(FaceSweep& t, int n, double rtip, double rt, double rroot, double rr, const Angles& a)
{
    for (int i = 0; i < n; ++i) {
        const double phi = kTwoPi * i / n;
        const x_Vector tip = x_Vector::FromPolar(rtip, phi), root = x_Vector::FromPolar(rroot, phi + kPi / n);
        const x_Vector next = x_Vector::FromPolar(rtip, phi + kTwoPi / n);
        const x_Vector before = x_Vector::FromPolar(rroot, phi - kPi / n);
        x_Vector in1, in2, out1, out2, down1, down2;
        Touching(before, rr, false, tip, rt, true, in1, in2);
        Touching(tip, rt, true, root, rr, false, out1, out2);
        Touching(root, rr, false, next, rt, true, down1, down2);
        t.Arc(tip, rt, in2, out1, false, a.arc);
        t.Line(out1, out2, a.line);
        t.Arc(root, rr, out2, down1, true, a.root);
        t.Line(down1, down2, a.line);
    }
}

// A polygon of lines: the even ones at the lines' angle, the odd ones at
// the arcs' (the first at its own when given).
void Polygon(FaceSweep& t, const std::vector<x_Vector>& corner, const Angles& a)
{
    for (size_t i = 0; i < corner.size(); ++i)
        t.Line(corner[i], corner[(i + 1) % corner.size()],
               i == 0 && a.firstLine < 90 ? a.firstLine : (i % 2 == 0 ? a.line : a.arc));
}

// A cam: base circle r 10 about the origin, flanks r 30 and a nose r 3
// about (0, 14), the arcs tangent; the flanks at the lines' angle.
void Cam(FaceSweep& t, const Angles& a)
{
    // 20 from the base circle's centre and 27 from the nose's: tangent to both.
    const double x = std::sqrt(400.0 - 4.75 * 4.75);
    const x_Vector left(-x, -4.75), right(x, -4.75), nose(0, 14);
    const auto touch = [](const x_Vector& c1, double r1, const x_Vector& c2, double r2) {
        return c1 + (c2 - c1) * (r1 / (r1 - r2));   // internal tangency: on the line of centres
    };
    const x_Vector baseRight = touch(left, 30, {0, 0}, 10), noseRight = touch(left, 30, nose, 3);
    const x_Vector noseLeft = touch(right, 30, nose, 3), baseLeft = touch(right, 30, {0, 0}, 10);
    t.Arc({0, 0}, 10, baseLeft, baseRight, false, a.arc);
    t.Arc(left, 30, baseRight, noseRight, false, a.line);
    t.Arc(nose, 3, noseRight, noseLeft, false, a.arc);
    t.Arc(right, 30, noseLeft, baseLeft, false, a.line);
}

// A keyhole: a circle r 4 and a slot 3 wide below it, down to y = -12.
void Keyhole(FaceSweep& t, const Angles& a)
{
    const double y = -std::sqrt(16.0 - 2.25);
    t.Line({1.5, -12}, {1.5, y}, a.line);
    t.Arc({0, 0}, 4, {1.5, y}, {-1.5, y}, false, a.arc);
    t.Line({-1.5, y}, {-1.5, -12}, a.line);
    t.Line({-1.5, -12}, {1.5, -12}, a.root);
}

// A star of n points, outer radius 10 and inner 5, the tips rounded by
// 0-degree fillets r 1; the lines alternate +a.line and -a.line.
void RoundedStar(FaceSweep& t, int n, const Angles& a)
{
    std::vector<x_Vector> p;
    for (int i = 0; i < 2 * n; ++i)
        p.push_back(x_Vector::FromPolar(i % 2 == 0 ? 10.0 : 5.0, kPi / 2 + kPi * i / n));
    const double r = 1.0;
    std::vector<x_Vector> in(p.size()), out(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const x_Vector prev = p[(i + p.size() - 1) % p.size()], next = p[(i + 1) % p.size()];
        const x_Vector u = (p[i] - prev) / x_Vector::Distance(p[i], prev), v = (next - p[i]) / x_Vector::Distance(next, p[i]);
        const double half = std::acos(std::clamp(-(u.x * v.x + u.y * v.y), -1.0, 1.0)) / 2.0;
        const double back = i % 2 == 0 ? r / std::tan(half) : 0.0;
        in[i] = p[i] - u * back;
        out[i] = p[i] + v * back;
    }
    for (size_t i = 0; i < p.size(); ++i) {
        if (i % 2 == 0) {
            const x_Vector u = (p[i] - in[i]) / x_Vector::Distance(p[i], in[i]);
            const x_Vector c = in[i] + x_Vector(-u.y, u.x) * r;
            t.Arc(c, r, in[i], out[i], false, a.arc);
        }
        const size_t j = (i + 1) % p.size();
        t.Line(out[i], in[j], i % 2 == 0 ? a.line : -a.line);
    }
}

// A rectangle 20 x 10 with its corners chamfered by 2.
void ChamferedRectangle(FaceSweep& t, const Angles& a)
{
    Polygon(t, {{2, 0}, {18, 0}, {20, 2}, {20, 8}, {18, 10}, {2, 10}, {0, 8}, {0, 2}}, a);
}

// An L-shaped outline 20 x 20, the inner corner rounded by a concave
// fillet r 2 at the roots' angle.
void LWithFillet(FaceSweep& t, const Angles& a)
{
    t.Line({0, 0}, {20, 0}, a.line);
    t.Line({20, 0}, {20, 8}, a.arc);
    t.Line({20, 8}, {10, 8}, a.line);
    t.Arc({10, 10}, 2, {10, 8}, {8, 10}, true, a.root);
    t.Line({8, 10}, {8, 20}, a.arc);
    t.Line({8, 20}, {0, 20}, a.line);
    t.Line({0, 20}, {0, 0}, a.arc);
}

// A rectangle whose corner (20, 0) has a fillet of radius `r` between
// the bottom (at the lines' angle) and the right edge (at the arcs').
void CornerFillet(FaceSweep& t, double r, const Angles& a)
{
    t.Line({0, 0}, {20 - r, 0}, a.line);
    t.Arc({20 - r, r}, r, {20 - r, 0}, {20, r}, false, a.root);
    t.Line({20, r}, {20, 10}, a.arc);
    t.Line({20, 10}, {0, 10}, 0.0);
    t.Line({0, 10}, {0, 0}, 0.0);
}

// A rectangle whose bottom has a kink 0.1 long: the bottom before it and
// the kink at the lines' angle, after it at the arcs'.
void Kink(FaceSweep& t, const Angles& a)
{
    t.Line({0, 0}, {10, 0}, a.line);
    t.Line({10, 0}, {10.1, 0.05}, a.line);
    t.Line({10.1, 0.05}, {20, 0.05}, a.arc);
    t.Line({20, 0.05}, {20, 10}, 0.0);
    t.Line({20, 10}, {0, 10}, 0.0);
    t.Line({0, 10}, {0, 0}, 0.0);
}

using Draw = std::function<void(FaceSweep&, const Angles&)>;

std::vector<TaperCase> Cases()
{
    const std::vector<std::pair<std::string, Draw>> families = {
        {"rounded rectangle 20 x 10 r 2", [](FaceSweep& t, const Angles& a) { RoundedRectangle(t, 20, 10, 2, a); }},
        {"rounded rectangle 20 x 10 r 0.5", [](FaceSweep& t, const Angles& a) { RoundedRectangle(t, 20, 10, 0.5, a); }},
        {"rounded rectangle 12 x 8 r 3", [](FaceSweep& t, const Angles& a) { RoundedRectangle(t, 12, 8, 3, a); }},
        {"slot 20 x 6", [](FaceSweep& t, const Angles& a) { Slot(t, 20, 3, a); }},
        {"slot 10 x 2", [](FaceSweep& t, const Angles& a) { Slot(t, 10, 1, a); }},
        {"D r 5 chord -3", [](FaceSweep& t, const Angles& a) { DShape(t, 5, -3, a); }},
        {"D r 5 chord 2", [](FaceSweep& t, const Angles& a) { DShape(t, 5, 2, a); }},
        {"clover 4 lobes r 3", [](FaceSweep& t, const Angles& a) { Clover(t, 4, 3, 3, a); }},
        {"sprocket 6 tips", [](FaceSweep& t, const Angles& a) { Sprocket(t, 6, 10, 1.5, 8, 1, a); }},
        {"cam", Cam},
        {"keyhole", Keyhole},
        {"L 20 x 20 fillet r 2", LWithFillet},
        {"chamfered rectangle", ChamferedRectangle},
        {"L 20 x 10 notch 8 x 5", [](FaceSweep& t, const Angles& a) { Polygon(t, {{0, 0}, {20, 0}, {20, 5}, {12, 5}, {12, 10}, {0, 10}}, a); }},
        {"rectangle 20 x 10 bottom in two", [](FaceSweep& t, const Angles& a) { Polygon(t, {{0, 0}, {8, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 5}}, a); }},
        {"triangle 20 x 6", [](FaceSweep& t, const Angles& a) { Polygon(t, {{0, 0}, {20, 0}, {4, 6}}, a); }},
        {"spike triangle 20 x 3", [](FaceSweep& t, const Angles& a) { Polygon(t, {{0, 0}, {20, 0}, {0, 3}}, a); }},
        {"kink 0.1", Kink},
    };
    const Angles angles[] = {
        {0, 1, -1}, {1, 0, 0.5}, {0, 2, 0}, {2, 0, -2}, {-1, 1, 1}, {1, -1, -1}, {0, -1, 2}, {-2, 0.5, 0},
        {0, 0, 0, 2}, {0, 0, 0, -1.5}, {1, 1, 0, 0}, {-2, 8, 0}, {4, -4, 3},
    };
    std::vector<TaperCase> cases;
    for (const auto& [name, draw] : families)
        for (const Angles& a : angles)
            for (const bool hole : {false, true})
                cases.push_back({name, draw, a, hole, 1});
    // The lead-in in the middle of a line or an arc (split there), one
    // pass; the polygons and the kink (the last five) have no arcs, the
    // clover and the cam no lines.
    for (size_t f = 0; f < families.size(); ++f)
        for (const size_t a : {0, 3, 4, 5, 8, 11, 12})
            for (const int split : {1, 8})
                for (const bool hole : {false, true}) {
                    const std::string& name = families[f].first;
                    const bool noLines = name.rfind("clover", 0) == 0 || name == "cam";
                    if (split == 1 ? !noLines : f + 5 < families.size())
                        cases.push_back({name, families[f].second, angles[a], hole, 1, split});
                }
    // More passes for some.
    for (const int passes : {3, 5, 7})
        for (size_t f = 0; f < families.size(); f += 2)
            for (const Angles& a : {angles[0], angles[3], angles[8]})
                cases.push_back({families[f].first, families[f].second, a, passes % 2 == 1 && f % 4 == 0, passes});
    return cases;
}

// The jobs with a sound wire that must be built: stars with +2/-2 degree
// lines beside 0-degree tip fillets (one and three passes), obrounds and
// chamfered rectangles with mixed angles, a 0.05 mm fillet between 1 and
// 2 degree faces, a 0.1 mm kink between 2 and -1 degrees (it vanishes
// partway up), an L-shaped die at 2/0/-2 around a concave fillet.
std::vector<TaperCase> MustBuild()
{
    std::vector<TaperCase> cases;
    for (const int points : {5, 6})
        for (const int passes : {1, 3})
            for (const bool hole : {false, true})
                cases.push_back({std::to_string(points) + "-point star, tip fillets 0",
                                 [points](FaceSweep& t, const Angles& a) { RoundedStar(t, points, a); },
                                 {2, 0, 0}, hole, passes, 0, true});
    for (const Angles& a : {Angles{1, 2, 0}, Angles{-1, 0.5, 0}, Angles{2, -1, 0}})
        for (const bool hole : {false, true}) {
            cases.push_back({"obround 20 x 6", [](FaceSweep& t, const Angles& x) { Slot(t, 20, 3, x); }, a, hole,
                             1, 0, true});
            cases.push_back({"chamfered rectangle", ChamferedRectangle, a, hole, 1, 0, true});
        }
    for (const bool hole : {false, true}) {
        cases.push_back({"fillet 0.05 between 1 and 2 degrees",
                         [](FaceSweep& t, const Angles& a) { CornerFillet(t, 0.05, a); }, {1, 2, 1.5}, hole, 1, 0,
                         true});
        cases.push_back({"kink 0.1 between 2 and -1 degrees", Kink, {2, -1, 0}, hole, 1, 0, true});
    }
    cases.push_back({"L die around a concave fillet", LWithFillet, {2, -2, 0}, true, 1, 0, true});
    return cases;
}

bool SameLists(const TrailPath& a, const TrailPath& b)
{
    for (int k = 0; k < 2; ++k) {
        if (a.lists[k].GetSize() != b.lists[k].GetSize())
            return false;
        for (int i = 0; i < a.lists[k].GetSize(); ++i)
            if (x_Vector::Distance(a.lists[k][i].StartPoint(), b.lists[k][i].StartPoint()) > kMadeAgain
                || x_Vector::Distance(a.lists[k][i].EndPoint(), b.lists[k][i].EndPoint()) > kMadeAgain)
                return false;
    }
    return true;
}

} // namespace

// The sweep in quarters (every fourth case), so that the test's shards
// share it.
class FaceSweepQuarter : public FaceSweep, public testing::WithParamInterface<int> {};

TEST_P(FaceSweepQuarter, EveryVariableTaperBuiltHasASoundWire)
{
    std::vector<TaperCase> all = Cases(), cases;
    for (const TaperCase& c : MustBuild())
        all.push_back(c);
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += 4)
        cases.push_back(all[i]);
    int built = 0, refusedCount = 0;
    std::map<std::string, int> refused;
    for (const TaperCase& c : cases) {
        SCOPED_TRACE(c.Name());
        Draw(c);
        const CheckedBuild b = BuildSide(c.hole, kComp);
        if (!b.Built()) {
            ++refusedCount;
            ++refused[c.family + ": fault " + std::to_string(b.check.fault) + (b.check.wire ? " of the wire" : "")
                      + " on surface " + std::to_string(b.check.surface)];
            EXPECT_FALSE(c.mustBuild) << "refused: " << PathCheckHint(b.check).ToUtf8();
            EXPECT_EQ(RefusalNeeded(c.passes, kComp), "") << PathCheckHint(b.check).ToUtf8();
            if (std::getenv("ZORVA_SWEEP_VERBOSE") != nullptr)
                std::printf("refused %s: %s\n", c.Name().c_str(), PathCheckHint(b.check).ToUtf8().c_str());
            continue;
        }
        ++built;
        // One angle on every face is a taper, its corners cut as cones
        // (the taper's own check); faces of other angles meet as planes.
        const wire_ref::Contour faces = DrawnFaces(kComp);
        const bool oneAngle = std::all_of(faces.faces.begin(), faces.faces.end(),
                                          [&](const wire_ref::Face& f) { return f.e == faces.faces.front().e; });
        if (!oneAngle) {
            EXPECT_EQ(JudgeWire(c.passes, kComp), "") << "built with a wire the judge refuses";
        }
        // The same path from the drawing drawn afresh, and from it saved
        // and opened again.
        const TrailPath first = path;
        Draw(c);
        EXPECT_TRUE(BuildSide(c.hole, kComp).Built() && SameLists(first, path)) << "made again, it differs";
        Reopen();
        EXPECT_TRUE(BuildSide(c.hole, kComp).Built() && SameLists(first, path))
            << "made again after reopening, it differs";
    }
    std::printf("variable tapers: %zu cases, %d built, %d refused\n", cases.size(), built, refusedCount);
    for (const auto& [why, count] : refused)
        std::printf("  %3d  %s\n", count, why.c_str());
}

INSTANTIATE_TEST_SUITE_P(Quarters, FaceSweepQuarter, testing::Range(0, 4));

// Random plates: polygons of 4-10 corners about the origin, some corners
// rounded by fillets of 0.1-3 mm (fitted to the lines beside them), each
// line and fillet at its own angle, at one of two, in turn, or in two
// runs; punches and dies 10, 20 and 40 mm thick at compensation 0.1 and
// 0.2. A path built must keep every face's distance and cut every face's
// middle by the judge; beside a step or a corner a face may be left a
// little uncut at the bottom or the top (README). A refusal must be
// needed.
class PlateSweep : public FaceSweep {
protected:
    // A plate drawn counter-clockwise, its thickness, compensation and side.
    void DrawPlate(std::mt19937& rng, double& comp, bool& hole)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const double angles[] = {0, 0, 0.5, 1, 2, -1, -2, 3, -0.5, 1.5};
        Clear();
        const int n = 4 + pick(7);
        const double radius = 8 + 12 * unit(rng);
        std::vector<x_Vector> p;
        for (int i = 0; i < n; ++i)
            p.push_back(x_Vector::FromPolar(radius * (0.45 + 0.55 * unit(rng)), kTwoPi * (i + 0.35 * (unit(rng) - 0.5)) / n));
        std::vector<double> r(static_cast<size_t>(n), 0.0);
        std::vector<x_Vector> in(p), out(p), centre(p);
        std::vector<bool> clockwise(static_cast<size_t>(n), false);
        for (size_t i = 0; i < p.size(); ++i) {
            const x_Vector prev = p[(i + p.size() - 1) % p.size()], next = p[(i + 1) % p.size()];
            const double lp = x_Vector::Distance(p[i], prev), ln = x_Vector::Distance(next, p[i]);
            const x_Vector u = (p[i] - prev) / lp, v = (next - p[i]) / ln;
            const double cross = u.x * v.y - u.y * v.x;
            const double half = std::acos(std::clamp(-(u.x * v.x + u.y * v.y), -1.0, 1.0)) / 2.0;
            if (pick(3) == 0 || std::fabs(cross) < 0.05)
                continue;
            // Back from the corner along each line: at most 0.4 of either.
            double fillet = std::array<double, 5>{0.1, 0.5, 1.0, 2.0, 3.0}[static_cast<size_t>(pick(5))];
            const double back = std::min(fillet / std::tan(half), 0.4 * std::min(lp, ln));
            fillet = back * std::tan(half);
            r[i] = fillet;
            in[i] = p[i] - u * back;
            out[i] = p[i] + v * back;
            clockwise[i] = cross < 0;
            centre[i] = in[i] + x_Vector(-u.y, u.x) * (cross > 0 ? fillet : -fillet);
        }
        const int kind = pick(4);
        const double a0 = angles[pick(10)], a1 = angles[pick(10)];
        auto angle = [&](int k) {
            switch (kind) {
            case 0: return angles[pick(10)];
            case 1: return k % 2 == 0 ? a1 : a0;
            case 2: return pick(2) == 0 ? a0 : a1;
            default: return k < n / 2 ? a1 : a0;
            }
        };
        int k = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            if (r[i] > 0.0)
                Arc(centre[i], r[i], in[i], out[i], clockwise[i], angle(k++));
            Line(out[i], in[(i + 1) % p.size()], angle(k++));
        }
        leadIn = doc.m_unitList[0]->GetStartPoint();
        settings.thickness = std::array<double, 3>{10.0, 20.0, 40.0}[static_cast<size_t>(pick(3))];
        comp = pick(2) == 0 ? 0.1 : 0.2;
        hole = pick(2) == 0;
        thread.reset();
    }
};

class RandomPlates : public PlateSweep, public testing::WithParamInterface<int> {};

TEST_P(RandomPlates, EachIsBuiltSoundOrRefusedWhereNeeded)
{
    const unsigned seed = PropertySeed(7000) + 100000u * static_cast<unsigned>(GetParam());
    const int cases = PropertyCases(40);
    int built = 0;
    for (int c = 0; c < cases; ++c) {
        std::mt19937 rng(seed + static_cast<unsigned>(c));
        double comp = kComp;
        bool hole = false;
        DrawPlate(rng, comp, hole);
        SCOPED_TRACE(testing::Message() << "seed " << seed + static_cast<unsigned>(c) << ": " << doc.m_unitList.GetSize()
                                        << " entities, " << settings.thickness << " mm, compensation " << comp
                                        << (hole ? ", die" : ", punch"));
        const CheckedBuild b = BuildSide(hole, comp);
        if (!b.Built()) {
            EXPECT_EQ(RefusalNeeded(1, comp), "") << PathCheckHint(b.check).ToUtf8();
            if (std::getenv("ZORVA_SWEEP_VERBOSE") != nullptr)
                std::printf("refused seed %u: %s\n", seed + static_cast<unsigned>(c), PathCheckHint(b.check).ToUtf8().c_str());
            continue;
        }
        ++built;
        const wire_ref::Contour faces = DrawnFaces(comp);
        const bool oneAngle = std::all_of(faces.faces.begin(), faces.faces.end(),
                                          [&](const wire_ref::Face& f) { return f.e == faces.faces.front().e; });
        if (!oneAngle) {
            EXPECT_EQ(JudgeWire(1, comp, false), "") << "built with a wire the judge refuses";
        }
    }
    std::printf("random plates: %d cases, %d built\n", cases, built);
}

INSTANTIATE_TEST_SUITE_P(Quarters, RandomPlates, testing::Range(0, 4));

// Plates of the sweep's form cut with no compensation: the wire is due
// nothing, and runs along the part at every height. The eighth (seed
// 900007) was built with its wire a millimetre into the part at the top,
// where a fillet the taper closes before the top turned its upper arc
// inside out: a wire due nothing keeps its distance though it crosses a
// piece, and the check took the wire's side at each height from one point
// alone. Each is built with a wire the judge passes, or refused where
// needed (that one: "钢丝进入工件").
TEST_F(PlateSweep, WithoutCompensationEachIsSoundOrRefusedWhereNeeded)
{
    const unsigned first = PropertySeed(900000);
    for (int c = 0; c < PropertyCases(8); ++c) {
        const unsigned seed = first + static_cast<unsigned>(c);
        std::mt19937 rng(seed);
        double comp = kComp;
        bool hole = false;
        DrawPlate(rng, comp, hole);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << doc.m_unitList.GetSize() << " entities, "
                                        << settings.thickness << " mm" << (hole ? ", die" : ", punch"));
        const CheckedBuild b = BuildSide(hole, 0.0);
        if (!b.Built()) {
            EXPECT_EQ(RefusalNeeded(1, 0.0), "") << PathCheckHint(b.check).ToUtf8();
            if (seed == 900007u) {
                EXPECT_EQ(b.check.fault, kCheckInsidePart) << PathCheckHint(b.check).ToUtf8();
            }
            continue;
        }
        EXPECT_NE(seed, 900007u);
        // Every face at one angle: cut as a uniform taper, whose part this
        // judge does not state (round about a corner where it grows).
        const wire_ref::Contour faces = DrawnFaces(0.0);
        if (std::all_of(faces.faces.begin(), faces.faces.end(),
                        [&](const wire_ref::Face& f) { return f.e == faces.faces.front().e; }))
            continue;
        EXPECT_EQ(JudgeWire(1, 0.0, false), "") << "built with a wire the judge refuses";
    }
}

// Plates of the sweep's form beside a fillet smaller than the wire's
// distance in an inside corner, the fillet leaning away from the wire (its
// circle grows an offset by the top) and the face on its other side
// leaning towards it: the part's top steps down from that face to the
// fillet. The first seven were built leaving a face uncut at the top (up
// to 0.45 mm), the next three refused; each is now built, the judge
// finding every face cut at the bottom and the top as well as at its
// middle. The last, built with 0.02 mm uncut, is refused where needed.
TEST_F(PlateSweep, FilletsThatGrowBesideAStepAreGoneRound)
{
    const std::pair<unsigned, bool> plates[] = {{207466, true}, {207554, true}, {207732, true}, {207740, true},
                                                {307533, true}, {107199, true}, {7014, true},   {107254, true},
                                                {307188, true}, {7253, true},   {307005, false}};
    for (const auto& [seed, build] : plates) {
        std::mt19937 rng(seed);
        double comp = kComp;
        bool hole = false;
        DrawPlate(rng, comp, hole);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const CheckedBuild b = BuildSide(hole, comp);
        EXPECT_EQ(b.Built(), build) << PathCheckHint(b.check).ToUtf8();
        EXPECT_EQ(b.Built() ? JudgeWire(1, comp) : RefusalNeeded(1, comp), "");
    }
}
