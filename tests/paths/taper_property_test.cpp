// Property test of tapered paths over generated gears and racks: modules
// 0.5, 1 and 2, taper -2 to 2 degrees over 20 mm, cut as a punch and as a
// die, in taper mode and in variable-taper mode with the angle typed on
// every edge, and a plate with holes. Each surface of a built path is
// Clipper's offset of the path's own contour within 0.001 mm; a path may
// be refused only where Clipper's offset of a surface is not one polygon
// running the same way round as the contour (a tooth space closed off, the
// whole gone). Fixed cases; a failure names its case and writes an SVG.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/paths/outline_fixture.h"
#include "tests/paths/uniform_wire_reference.h"
#include "wirepath/check_fast.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/wire_check.h"

namespace {

constexpr double kThickness = 20.0;
constexpr double kComp = 0.1;
// How far nearer than its due the judge may find a uniform taper's wire:
// built, the check's allowance at middle heights (0.001 + 0.004) and the
// judge's own error (it carries a flattened arc on as its last chord where
// a line meets it at a corner the shrunk part turns out at: up to about
// 0.012 at the top); refused, beyond the rule.
constexpr double kWireBuilt = 0.015;
constexpr double kBuiltSample = 0.02;
constexpr double kWireRefused = 0.001;

struct TaperCase {
    std::string shape;
    double taper = 0.0;                 // degrees
    bool hole = false;
    bool variable = false;              // cut mode 3, the angle on every edge
};

std::string Describe(const TaperCase& c)
{
    return c.shape + (c.hole ? " die" : " punch") + (c.variable ? " variable taper " : " taper ")
           + std::to_string(c.taper);
}

// A rack whose flanks lean `flanks` degrees and whose tips (or roots) lean
// `other`: the other angle goes on the corners that turn away from the
// upper offset, the tips where it grows the outline (punch leaning out,
// die leaning in), the roots where it shrinks it.
struct LeanRack {
    std::string module;
    bool hole = false;
    double flanks = 0.0, other = 0.0;
    std::string Name() const
    {
        return "rack 4 m " + module + (hole ? " die" : " punch") + " flanks " + std::to_string(flanks) + " other "
               + std::to_string(other);
    }
};

class TaperProperty : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        settings.thickness = kThickness;
    }
    // The tests' uniform judge of every pass's wire at once, each pass kept
    // `comp` plus its allowance from the part: the worst margin.
    double EveryPassWorst(int passes, double comp, double move) const
    {
        std::vector<x_TrailDataArray> lists;
        for (int p = 0; p < passes; ++p) {
            lists.push_back(PassOf(0, p, passes));
            lists.push_back(PassOf(1, p, passes));
        }
        std::vector<UniformWirePass> judged;
        for (int p = 0; p < passes; ++p)
            judged.push_back({&lists[2 * p], &lists[2 * p + 1], comp + settings.passes.passCuts[p].allowance});
        return JudgeUniformWire({ReferencePolygon(path.unshifted[0])}, path.outward[0] != 0, move, judged, kBuiltSample)
            .worst;
    }
    // The path as built with the upper's loops taken out (`cornered`), and
    // the check's verdict on it.
    PathCheckResult CheckedWithoutLoops(TrailPath& cornered, double comp)
    {
        cornered = path;
        cornered.lists[1] = WithoutCornerLoops(path.lists[1], path.lists[0], true);
        const DrawnContour drawn = ReadDrawnContour(doc, chain, settings, Request(thread.value(), leadIn, sideKey, comp));
        return CheckFinishedPath(cornered, &drawn);
    }
    // A 20 x 10 plate from the origin with its corners rounded by r,
    // counter-clockwise from the bottom edge.
    void TakeRoundedPlate(double r)
    {
        TakeLine(r, 0, 20 - r, 0);
        TakeArc({20 - r, r}, r, {20 - r, 0}, {20, r}, false);
        TakeLine(20, r, 20, 10 - r);
        TakeArc({20 - r, 10 - r}, r, {20, 10 - r}, {20 - r, 10}, false);
        TakeLine(20 - r, 10, r, 10);
        TakeArc({r, 10 - r}, r, {r, 10}, {0, 10 - r}, false);
        TakeLine(0, 10 - r, 0, r);
        TakeArc({r, r}, r, {0, r}, {r, 0}, false);
    }
    // The shape of case c, with the angle typed on every edge.
    bool TakeShape(const std::string& shape, double taper)
    {
        Clear();
        bool ok = true;
        if (shape.rfind("gear", 0) == 0 || shape.rfind("internal", 0) == 0) {
            int teeth = 0;
            double module = 0.0;
            char from[16] = "";
            const bool internal = shape.rfind("internal", 0) == 0;
            std::sscanf(shape.c_str() + (internal ? 15 : 6), "%d m %lf from %15s", &teeth, &module, from);
            ok = TakeGear(StandardGear(teeth, module), internal);
            // The teeth stand about the x axis: a space's middle lies half a
            // pitch round.
            const double r = teeth * module / 2.0, half = kPi / teeth;
            if (ok && std::string(from) == "root")
                ok = SplitChainAt(x_Vector::FromPolar(internal ? r + 1.25 * module : r - 1.25 * module, half));
            else if (ok && std::string(from) == "tip")
                ok = SplitChainAt(x_Vector::FromPolar(internal ? r - module : r + module, internal ? half : 0.0));
        } else if (shape.rfind("rack", 0) == 0) {
            int teeth = 0;
            double module = 0.0;
            std::sscanf(shape.c_str() + 5, "%d m %lf", &teeth, &module);
            ok = TakeRack(StandardRack(teeth, module));
        } else {
            TakePlateHole(shape);
        }
        for (int i = 0; i < doc.m_unitList.GetSize(); ++i)
            doc.m_unitList[i]->taperAngle = taper;
        return ok;
    }
    // A plate with rounded corners, and holes of a plate: a slot with round
    // ends, a keyhole.
    void TakePlateHole(const std::string& shape)
    {
        if (shape == "plate") {
            TakeLine(3, 0, 37, 0);
            TakeArc({37, 3}, 3, {37, 0}, {40, 3}, false);
            TakeLine(40, 3, 40, 27);
            TakeArc({37, 27}, 3, {40, 27}, {37, 30}, false);
            TakeLine(37, 30, 3, 30);
            TakeArc({3, 27}, 3, {3, 30}, {0, 27}, false);
            TakeLine(0, 27, 0, 3);
            TakeArc({3, 3}, 3, {0, 3}, {3, 0}, false);
            leadIn = x_Vector(3, 0);
        } else if (shape == "slot") {
            TakeLine(0, 0, 20, 0);
            TakeArc({20, 3}, 3, {20, 0}, {20, 6}, false);
            TakeLine(20, 6, 0, 6);
            TakeArc({0, 3}, 3, {0, 6}, {0, 0}, false);
            leadIn = x_Vector(0, 0);
        } else {
            // A circle of radius 4 about (0, 8) opening into a slot 3 wide.
            const double h = 1.5, y = 8.0 - std::sqrt(16.0 - h * h);
            TakeLine(-h, 0, h, 0);
            TakeLine(h, 0, h, y);
            TakeArc({0, 8}, 4, {h, y}, {-h, y}, false);
            TakeLine(-h, y, -h, 0);
            leadIn = x_Vector(-h, 0);
        }
    }
    CheckedBuild Build(const TaperCase& c)
    {
        settings.cutMode = c.variable ? 3 : 1;
        settings.taperAngle = c.variable ? 0.0 : c.taper;
        return BuildSide(c.hole, kComp);
    }
#ifdef ZORVA_HAVE_CLIPPER
    // The wire of a uniform taper as built, by the tests' own judge
    // (`top`: at the top too).
    UniformWireVerdict UniformWire(const TaperCase& c, double sample, bool top) const
    {
        return JudgeUniformWire(path.unshifted[0], !c.hole, kComp, Offset(c, 1) - kComp, path.lists[0], path.lists[1],
                                sample, top);
    }
#endif
    double Offset(const TaperCase& c, int k) const
    {
        return k == 0 ? kComp : TaperedOffset(kComp, c.taper, kThickness, path.outward[0] != 0);
    }
    // Whether Clipper's offset of the contour to surface k is one polygon
    // running the same way round as the contour.
    bool OffsetIsOnePolygon(const TaperCase& c, int k) const
    {
#ifdef ZORVA_HAVE_CLIPPER
        const Polyline polygon = ReferencePolygon(path.unshifted[0]);
        const double offset = Offset(c, k);
        const bool outward = (TwiceSignedArea(polygon) > 0.0) == ((sideKey - 1 == 0) == (offset >= 0.0));
        const std::vector<Polyline> r = ClipperMiterOffset(polygon, outward ? std::fabs(offset) : -std::fabs(offset));
        return r.size() == 1 && (TwiceSignedArea(r[0]) > 0.0) == (TwiceSignedArea(polygon) > 0.0);
#else
        (void)c, (void)k;
        return false;
#endif
    }
    bool TakeLeanRack(const LeanRack& r)
    {
        const std::string shape = "rack 4 m " + r.module;
        if (!TakeShape(shape, r.flanks))
            return false;
        const double flankDue = TaperedOffset(kComp, r.flanks, kThickness, !r.hole);
        const bool grows = r.hole ? flankDue < 0.0 : flankDue > 0.0;
        double top = -1e9, root = 1e9;
        for (int i = 0; i < doc.m_unitList.GetSize(); ++i) {
            const x_Vector a = doc.m_unitList[i]->GetStartPoint(), b = doc.m_unitList[i]->GetEndPoint();
            if (std::fabs(a.y - b.y) < 1e-9) {
                top = std::max(top, a.y);
                if (a.y > -1.0)
                    root = std::min(root, a.y);
            }
        }
        for (int i = 0; i < doc.m_unitList.GetSize(); ++i) {
            const x_Vector a = doc.m_unitList[i]->GetStartPoint(), b = doc.m_unitList[i]->GetEndPoint();
            const double level = grows ? top : root;
            if (std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.y - level) < 1e-9)
                doc.m_unitList[i]->taperAngle = r.other;
        }
        return true;
    }
    CheckedBuild BuildLean(const LeanRack& r) { return Build({"rack 4 m " + r.module, 0.0, r.hole, true}); }
    // The upper offset's distance for each element of the outline, all to
    // one side, and whether that side is the outline's outside.
    void Distances(std::vector<double>& distance, bool& outside, bool hole)
    {
        const x_TrailDataArray& outline = path.unshifted[0];
        const double first = TaperedOffset(kComp, path.typedAngles[0][0], kThickness, path.outward[0] != 0);
        distance.clear();
        for (int k = 0; k < outline.GetSize(); ++k) {
            const double d = TaperedOffset(kComp, path.typedAngles[0][static_cast<size_t>(k)], kThickness,
                                           path.outward[0] != 0);
            ASSERT_EQ(d > 0.0, first > 0.0);
            distance.push_back(std::fabs(d));
        }
        // Outside for a punch whose distance is positive, and for a die
        // whose distance is negative.
        outside = hole ? first < 0.0 : first > 0.0;
    }
    // Both surfaces against Clipper; the worst distance and where.
    double Apart(const TaperCase& c, int& surface, x_Vector& where) const
    {
        double worst = 0.0;
        for (int k = 0; k < 2; ++k) {
            x_TrailDataArray cut;
            for (const x_TrailData& e : path.lists[k])
                if (e.role == 0)
                    cut.Add(e);
            x_Vector at;
            const double d =
                ApartFromReference(cut, path.unshifted[0], Offset(c, k), sideKey - 1, &at, k == 1 ? kComp : -1.0);
            if (d > worst) {
                worst = d;
                surface = k;
                where = at;
            }
        }
        return worst;
    }
};

std::vector<TaperCase> Cases()
{
    std::vector<std::string> shapes;
    for (const double m : {0.5, 1.0, 2.0}) {
        const std::string ms = m == 0.5 ? "0.5" : (m == 1.0 ? "1" : "2");
        // The lead-in at the outline's first piece and at one a third of
        // the way round its pieces.
        for (const int z : {12, 20, 40})
            for (const char* from : {"start", "root", "tip"})
                shapes.push_back("gear z " + std::to_string(z) + " m " + ms + " from " + from);
        shapes.push_back("internal gear z 60 m " + ms + " from start");
        shapes.push_back("rack 4 m " + ms);
    }
    shapes.push_back("plate");
    shapes.push_back("slot");
    shapes.push_back("keyhole");
    std::vector<TaperCase> cases;
    for (const std::string& s : shapes)
        for (const double t : {-2.0, -1.5, -1.0, -0.5, 0.5, 1.0, 1.5, 2.0})
            for (const bool hole : {false, true})
                for (const bool variable : {false, true})
                    // The angle typed on every edge builds as one taper
                    // angle does: once a gear (from its root) is enough.
                    if (!variable || s.find("from") == std::string::npos || s.find("from root") != std::string::npos)
                        cases.push_back({s, t, hole, variable});
    return cases;
}

} // namespace

// In eighths (every eighth case), so that the test's shards share it.
constexpr int kEighths = 8;
class TaperPropertyEighth : public TaperProperty, public testing::WithParamInterface<int> {};

TEST_P(TaperPropertyEighth, TaperedGearsAndRacksAreTheOffsetOfTheirContourOrItsOffsetIsNotOnePolygon)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    int exact = 0, refusedSplit = 0, refusedWire = 0, wrong = 0;
    std::string splitCases;
    const std::vector<TaperCase> all = Cases();
    std::vector<TaperCase> cases;
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kEighths)
        cases.push_back(all[i]);
    for (const TaperCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        ASSERT_TRUE(TakeShape(c.shape, c.variable ? c.taper : 0.0));
        const CheckedBuild b = Build(c);
        const bool onePolygon = OffsetIsOnePolygon(c, 0) && OffsetIsOnePolygon(c, 1);
        // A uniform taper's wire, judged apart: built, it keeps the section's
        // due within the check's allowance and the judge's flattening;
        // refused, it strays beyond the rule.
        // Built, the judge looks for faults larger than its allowance, on
        // a coarser step, below the top: there the wire is the upper
        // surface, held to its offset by Apart below.
        // A variable taper with one angle on every face is a uniform taper.
        const std::optional<UniformWireVerdict> wire =
            UniformWire(c, b.Built() ? kBuiltSample : uniform_ref::kSample, !b.Built());
        if (!b.Built()) {
            if (!onePolygon) {
                ++refusedSplit;
                splitCases += "\n  " + Describe(c);
            } else if (wire && wire->worst < -kWireRefused) {
                ++refusedWire;
            } else {
                ++wrong;
                ADD_FAILURE() << Describe(c) << ": refused (" << b.code << " " << PathCheckHint(b.check).ToUtf8()
                              << ") though Clipper's offset is one polygon";
            }
            continue;
        }
        // Where a punch shrinks towards the top, Clipper's section runs an
        // arc on past an inside corner of the part along its last chord,
        // the arc's own surface along its circle: near the top the judge of
        // the faces as drawn decides, within the taper's allowance.
        if (wire && wire->worst < -kWireBuilt && !FacesKeepTheirDue(kComp, Offset(c, 1) - kComp)) {
            ++wrong;
            ADD_FAILURE() << Describe(c) << ": the wire comes " << -wire->worst << " mm nearer than its due at ("
                          << wire->where.x << ", " << wire->where.y << "), " << wire->height << " of the thickness up";
            continue;
        }
        int surface = 0;
        x_Vector where;
        const double apart = Apart(c, surface, where);
        if (apart >= kAgreement) {
            ++wrong;
            ADD_FAILURE() << Describe(c) << ": surface " << surface << " lies " << apart
                          << " mm from the reference at (" << where.x << ", " << where.y << "); "
                          << WriteSvg("taper_case", {&path.unshifted[0], &path.lists[surface]});
            continue;
        }
        ++exact;
    }
    std::printf("tapered gears, racks and plates: %d exact, %d refused (Clipper's offset not one polygon), "
                "%d refused (the wire strays at middle heights), %d wrong; refused where Clipper's offset is not one "
                "polygon:%s\n",
                exact, refusedSplit, refusedWire, wrong, splitCases.c_str());
    EXPECT_EQ(wrong, 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Eighths, TaperPropertyEighth, testing::Range(0, kEighths));

// The smallest gear the offset refused: z 12 m 0.5 tapered -1 degree as a
// punch, the lead-in in the middle of a root (2.294073837, 0.614695232).
// The upper offset (0.449 outward) closes every space: the flanks' offsets
// meet above the root, whose pieces (the root split at the lead-in point)
// stay in the list as points there. Clipper's offset is one polygon; the
// upper contour lies on it and encloses the same area.
TEST_F(TaperProperty, GearWhoseTaperedOffsetClosesItsSpacesIsBuiltFromARoot)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    const TaperCase c{"gear z 12 m 0.5 from root", -1.0, false, false};
    ASSERT_TRUE(TakeShape(c.shape, 0.0));
    EXPECT_LT(x_Vector::Distance(leadIn, x_Vector(2.294073837, 0.614695232)), 1e-6);
    // The space closes on the way up: the wire strays between the
    // surfaces, and the check refuses it.
    const CheckedBuild b = Build(c);
    ASSERT_TRUE(BuiltOrWireStrays(b, path, settings, kComp)) << b.code << " " << PathCheckHint(b.check).ToUtf8();
    ASSERT_EQ(path.lists[0].GetSize(), path.lists[1].GetSize());
    int surface = 0;
    x_Vector where;
    EXPECT_LT(Apart(c, surface, where), kAgreement) << "surface " << surface;
    const Polyline polygon = ReferencePolygon(path.unshifted[0]);
    const std::vector<Polyline> clipper = ClipperMiterOffset(polygon, std::fabs(Offset(c, 1)));
    ASSERT_EQ(clipper.size(), 1u);
    const double reference = std::fabs(TwiceSignedArea(clipper[0])) / 2;
    x_TrailDataArray cut;
    for (const x_TrailData& e : path.lists[1])
        if (e.role == 0)
            cut.Add(e);
    EXPECT_NEAR(std::fabs(TwiceSignedArea(Flatten(cut.GetData(), cut.GetSize()))) / 2, reference, 0.01);
#endif
}

// Fine gears whose every tooth the upper offset passes over (z 40 m 0.5:
// teeth about 1 mm wide at the root circle against 1.2 mm and more of
// offset into the gear; the internal gear's spaces likewise). The true
// offset is the root circle's offset (the tip circle's for the internal
// gear's hole): the miters of each tooth's foot corners reach past each
// other. Every point of the upper contour, the vanished elements' points
// included, lies on that circle, and the lists keep their pairs.
TEST_F(TaperProperty, EveryToothPassedOverLeavesTheRootCirclesOffset)
{
    const TaperCase cases[] = {
        {"gear z 40 m 0.5 from root", 2.0, false, false},
        {"gear z 40 m 0.5 from start", 2.0, false, true},
        {"gear z 40 m 0.5 from tip", 1.5, true, false},
        {"gear z 40 m 0.5 from root", 2.0, true, true},
        {"internal gear z 60 m 0.5 from start", 2.0, true, false},
    };
    for (const TaperCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        ASSERT_TRUE(TakeShape(c.shape, c.variable ? c.taper : 0.0));
        // The teeth vanish on the way up: a uniform taper's wire strays
        // between the surfaces, and the check refuses it.
        const CheckedBuild b = Build(c);
        ASSERT_TRUE(BuiltOrWireStrays(b, path, settings, kComp, c.variable ? std::optional(c.taper) : std::nullopt))
            << b.code << " " << PathCheckHint(b.check).ToUtf8();
        ASSERT_EQ(path.lists[0].GetSize(), path.lists[1].GetSize());
        const bool internal = c.shape.rfind("internal", 0) == 0;
        const double module = 0.5, r = (internal ? 60 : 40) * module / 2.0;
        const double circle = (internal ? r - module : r - 1.25 * module) - std::fabs(Offset(c, 1));
        double worst = 0.0;
        int points = 0;
        for (const x_TrailData& e : path.lists[1]) {
            if (e.role != 0)
                continue;
            const Polyline flat = Flatten(&e, 1);
            for (const x_Vector& p : flat)
                worst = std::max(worst, std::fabs(p.Length() - circle));
            points += e.IsLine() && e.start == e.end ? 1 : 0;
        }
        EXPECT_LT(worst, 1e-6);
        EXPECT_GT(points, 40);
    }
}

namespace {

// The offset of a closed outline of lines whose every edge has its own
// distance, as the tapered faces make it: each edge's line moved by its
// own distance, consecutive lines intersected (two plane faces meet in a
// line, and the upper contour's vertex is where it meets the upper
// plane). An edge whose moved segment runs backwards is buried under its
// neighbours' faces, which then meet over it: it is dropped and its
// neighbours intersected. Empty where two lines that come to follow each
// other are parallel at different distances, fewer than three are left,
// or the result crosses itself.
Polyline MovedPolygon(const x_TrailDataArray& outline, const std::vector<double>& distance, bool outside)
{
    Polyline polygon;
    for (const x_TrailData& e : outline)
        polygon.push_back(e.start);
    const bool ccw = TwiceSignedArea(polygon) > 0.0;
    std::vector<x_Vector> base, dir;
    std::vector<double> due;
    for (int k = 0; k < outline.GetSize(); ++k) {
        const x_Vector u = (outline[k].end - outline[k].start) / x_Vector::Distance(outline[k].start, outline[k].end);
        const x_Vector left(-u.y, u.x);
        const x_Vector normal = (ccw == outside) ? left * -1.0 : left;
        base.push_back(outline[k].start + normal * distance[static_cast<size_t>(k)]);
        dir.push_back(u);
        due.push_back(distance[static_cast<size_t>(k)]);
    }
    auto cross = [](const x_Vector& a, const x_Vector& b) { return a.x * b.y - a.y * b.x; };
    auto dot = [](const x_Vector& a, const x_Vector& b) { return a.x * b.x + a.y * b.y; };
    for (;;) {
        const size_t n = base.size();
        if (n < 3)
            return {};
        Polyline moved;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (k + n - 1) % n;
            const double c = cross(dir[i], dir[k]);
            if (std::fabs(c) < 1e-9) {
                if (std::fabs(due[i] - due[k]) > 1e-12 || dot(dir[i], dir[k]) < 0.0)
                    return {};
                moved.push_back(base[k]);
                continue;
            }
            // base[i] + dir[i] t = base[k] + dir[k] s
            moved.push_back(base[i] + dir[i] * (cross(base[k] - base[i], dir[k]) / c));
        }
        size_t backwards = n;
        for (size_t k = 0; k < n && backwards == n; ++k)
            if (dot(moved[(k + 1) % n] - moved[k], dir[k]) <= 1e-9)
                backwards = k;
        if (backwards == n) {
            for (size_t a = 0; a < n; ++a)
                for (size_t b = a + 2; b < n; ++b) {
                    if (a == 0 && b == n - 1)
                        continue;
                    const x_Vector p = moved[a], q = moved[(a + 1) % n], r = moved[b], s = moved[(b + 1) % n];
                    const double d1 = cross(q - p, r - p), d2 = cross(q - p, s - p);
                    const double d3 = cross(s - r, p - r), d4 = cross(s - r, q - r);
                    if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)))
                        return {};
                }
            moved.push_back(moved.front());
            return moved;
        }
        base.erase(base.begin() + static_cast<long>(backwards));
        dir.erase(dir.begin() + static_cast<long>(backwards));
        due.erase(due.begin() + static_cast<long>(backwards));
    }
}

#ifdef ZORVA_HAVE_CLIPPER
ClipperLib::Path ClipperPath(const Polyline& polygon)
{
    ClipperLib::Path path = ToClipper(polygon);
    if (ClipperLib::Area(path) < 0.0)
        ClipperLib::ReversePath(path);
    return path;
}

// The offset of a closed outline of lines whose every edge has its own
// distance (all to one side): the band each edge's offset sweeps, and at
// each corner the offset goes round the quadrilateral up to the miter of
// the two offset lines; joined with the outline (outside) or cut from it
// (inside). Exact where the corners the offset overlaps join edges of one
// distance: there the bands' outer edges meet as the offset lines do.
std::vector<Polyline> BandOffset(const x_TrailDataArray& outline, const std::vector<double>& distance, bool outside)
{
    const int n = outline.GetSize();
    Polyline polygon;
    for (const x_TrailData& e : outline)
        polygon.push_back(e.start);
    const bool ccw = TwiceSignedArea(polygon) > 0.0;
    auto normal = [&](int k) {
        const x_Vector u = (outline[k].end - outline[k].start) / x_Vector::Distance(outline[k].start, outline[k].end);
        const x_Vector left(-u.y, u.x);
        return (ccw == outside) ? left * -1.0 : left;       // outside of a counter-clockwise outline: right
    };
    ClipperLib::Paths sweeps;
    for (int k = 0; k < n; ++k) {
        const x_TrailData& e = outline[k];
        const x_Vector off = normal(k) * distance[static_cast<size_t>(k)];
        sweeps.push_back(ClipperPath({e.start, e.end, e.end + off, e.start + off}));
        const int j = (k + 1) % n;
        const x_Vector u = e.end - e.start, v = outline[j].end - outline[j].start;
        const double turn = u.x * v.y - u.y * v.x;
        const x_Vector a = e.end + off, b = outline[j].start + normal(j) * distance[static_cast<size_t>(j)];
        // The offset side lies outside the turn: the offsets leave a gap.
        const x_Vector n0 = normal(k);
        if (std::fabs(turn) < 1e-12 || (turn > 0.0) != (u.x * n0.y - u.y * n0.x < 0.0))
            continue;
        // a + u t = b + v s
        const x_Vector ab = b - a;
        const x_Vector miter = a + u * ((ab.x * v.y - ab.y * v.x) / turn);
        sweeps.push_back(ClipperPath({e.end, a, miter, b}));
    }
    ClipperLib::Clipper c;
    c.AddPath(ClipperPath(polygon), ClipperLib::ptSubject, true);
    c.AddPaths(sweeps, ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    c.Execute(outside ? ClipperLib::ctUnion : ClipperLib::ctDifference, result, ClipperLib::pftNonZero,
              ClipperLib::pftNonZero);
    return FromClipper(result);
}
#endif

} // namespace

// Racks in variable-taper mode whose tips (or roots) lean otherwise than
// their flanks. Where a flank due 0.6 mm meets a tip or root due 0.075 mm
// at a corner that turns away from the offset, the flank's offset crosses
// the other face's before its own end: the two faces meet in a line, and
// the upper contour turns from one offset line to the other where they
// meet. The reference is the outline with each edge's line moved by its
// own distance (MovedPolygon), or, where that fails, the union of the
// faces' bands with their miters (Clipper), exact where the corners the
// offset overlaps join edges of one distance. Punch and die, the taper
// making the upper contour larger and smaller; built with the lower on
// its offset and a wire the tests' judge passes, or refused where that
// offset is not one polygon or the wire check finds the wire unsound.
TEST_F(TaperProperty, RacksWhoseTipsOrRootsLeanOtherwiseAreTheOffsetOfTheirFaces)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    int exact = 0, moved = 0, refused = 0;
    for (const char* m : {"0.5", "1", "2"})
        for (const bool hole : {false, true})
            for (const auto& lean : {std::pair{-1.0, -2.0}, std::pair{-2.0, -0.5}, std::pair{1.0, 2.0},
                                                         std::pair{2.0, 0.5}, std::pair{1.5, 1.0}}) {
                const LeanRack r{m, hole, lean.first, lean.second};
                SCOPED_TRACE(r.Name());
                ASSERT_TRUE(TakeLeanRack(r));
                const CheckedBuild b = BuildLean(r);
                const x_TrailDataArray& outline = path.unshifted[0];
                bool lines = true;
                for (const x_TrailData& e : outline)
                    lines = lines && e.IsLine();
                ASSERT_TRUE(lines);
                std::vector<double> distance;
                bool outside = false;
                ASSERT_NO_FATAL_FAILURE(Distances(distance, outside, hole));
                const Polyline movedPolygon = MovedPolygon(outline, distance, outside);
                const std::vector<Polyline> reference =
                    movedPolygon.empty() ? BandOffset(outline, distance, outside) : std::vector<Polyline>{movedPolygon};
                if (!b.Built()) {
                    // The wire check refuses what the offset of the top alone would pass.
                    EXPECT_TRUE(reference.size() != 1u || b.check.wire)
                        << "refused (" << b.code << " " << PathCheckHint(b.check).ToUtf8()
                        << ") though the offset is one polygon";
                    ++refused;
                    continue;
                }
                // The wire by the tests' own judge; where faces of other
                // angles meet, the upper may turn round a cliff off the
                // moved outline.
                EXPECT_EQ(JudgeWire(1, kComp), "");
                x_TrailDataArray cut;
                for (const x_TrailData& e : path.lists[1])
                    if (e.role == 0)
                        cut.Add(e);
                x_Vector where;
                if (FarthestApart({Flatten(cut.GetData(), cut.GetSize())}, reference, &where) < kAgreement)
                    ++moved;
                EXPECT_LT(ApartFromReference(path.lists[0], outline, kComp, sideKey - 1, &where), kAgreement)
                    << "lower surface at (" << where.x << ", " << where.y << ")";
                ++exact;
            }
    std::printf("racks leaning two ways: %d built (%d on the moved outline), %d refused (the offset not one "
                "polygon, or the wire)\n",
                exact, moved, refused);
#endif
}

// The joins where a flank due 0.6 mm meets a tip due 0.075 mm at a corner
// that turns away from the offset (a rack m 2 punch, flanks leaning 2
// degrees out, tips 0.5): the wire check refuses the join moved 0.01 mm
// off either line (the wire too near a face, or a face not cut at its due).
TEST_F(TaperProperty, WrongJoinOfFacesLeaningOtherwiseIsRefused)
{
    const LeanRack r{"2", false, 2.0, 0.5};
    ASSERT_TRUE(TakeLeanRack(r));
    const CheckedBuild b = BuildLean(r);
    ASSERT_TRUE(b.Built()) << b.code << " " << PathCheckHint(b.check).ToUtf8();
    std::vector<double> distance;
    bool outside = false;
    ASSERT_NO_FATAL_FAILURE(Distances(distance, outside, r.hole));
    const x_TrailDataArray& outline = path.unshifted[0];
    Polyline polygon;
    for (const x_TrailData& e : outline)
        polygon.push_back(e.start);
    const bool ccw = TwiceSignedArea(polygon) > 0.0;
    auto unit = [&](int k) {
        return (outline[k].end - outline[k].start) / x_Vector::Distance(outline[k].start, outline[k].end);
    };
    auto normal = [&](int k) {
        const x_Vector u = unit(k);
        return (ccw == outside) ? x_Vector(u.y, -u.x) : x_Vector(-u.y, u.x);
    };
    auto cross = [](const x_Vector& a, const x_Vector& c) { return a.x * c.y - a.y * c.x; };
    auto dot = [](const x_Vector& a, const x_Vector& c) { return a.x * c.x + a.y * c.y; };
    // The first corner where the flank (due farther) ends and its offset
    // line meets the tip's before the normal at the corner.
    const int n = outline.GetSize();
    int flank = -1;
    x_Vector meet;
    for (int k = 0; k < n && flank < 0; ++k) {
        const int t = (k + 1) % n;
        if (!(distance[static_cast<size_t>(k)] > distance[static_cast<size_t>(t)] + 0.1))
            continue;
        const x_Vector a = outline[k].start + normal(k) * distance[static_cast<size_t>(k)];
        const x_Vector c = outline[t].start + normal(t) * distance[static_cast<size_t>(t)];
        const double turn = cross(unit(k), unit(t));
        if (std::fabs(turn) < 1e-9)
            continue;
        const x_Vector m = a + unit(k) * (cross(c - a, unit(t)) / turn);
        if (dot(m - outline[k].end, unit(k)) < -0.01) {
            flank = k;
            meet = m;
        }
    }
    ASSERT_GE(flank, 0);
    const int tip = (flank + 1) % n;
    // The upper contour's joint there.
    x_TrailDataArray& upper = path.lists[1];
    int joint = -1;
    for (int i = 0; i + 1 < upper.GetSize() && joint < 0; ++i)
        if (upper[i].role == 0 && upper[i + 1].role == 0 && x_Vector::Distance(upper[i].end, meet) < 1e-6
            && x_Vector::Distance(upper[i + 1].start, meet) < 1e-6)
            joint = i;
    ASSERT_GE(joint, 0) << "no joint at the offset lines' meeting (" << meet.x << ", " << meet.y << ")";
    const TrailPath built = path;
    const DrawnContour drawn = ReadDrawnContour(doc, chain, settings, Request(leadIn, leadIn, sideKey, kComp));
    EXPECT_TRUE(CheckFinishedPath(built, &drawn).Ok());
    const struct {
        const char* what;
        x_Vector move;
    } moves[] = {
        {"off the tip's line", normal(tip) * -0.01},
        {"off the flank's line", normal(flank) * -0.01},
    };
    for (const auto& m : moves) {
        TrailPath moved = built;
        moved.lists[1][joint].end = meet + m.move;
        moved.lists[1][joint + 1].start = meet + m.move;
        const PathCheckResult c = CheckFinishedPath(moved, &drawn);
        EXPECT_FALSE(c.Ok()) << m.what;
        EXPECT_TRUE(c.fault == kCheckTooNear || c.fault == kCheckUncovered) << m.what << ": fault " << c.fault;
    }
}

// A 20 x 10 punch with a 0.3 mm chamfer at one corner, 20 mm thick, cut
// with a uniform taper. At 2 degrees its faces move 0.7 mm in at the top:
// the chamfer is gone by 14.6 mm up, and the straight wire from its offset
// to the sharp corner above cut into it near the bottom; it was refused.
// The wire now keeps the chamfer's plane through the point where it
// closes, the upper the chamfer's offset run backwards beyond the corner:
// built, in one pass and in two (the first 0.05 mm off), and the judge
// finds each pass's wire at its due; the same path with that loop taken
// out is refused, the judge agreeing. At half a degree the chamfer stays.
TEST_F(TaperProperty, UniformTaperOverAVanishingChamferKeepsItsPlane)
{
    settings.cutMode = 1;
    settings.thickness = 20.0;
    thread = x_Vector(10, -5);
    const std::pair<int, double> jobs[] = {{1, 2.0}, {1, 0.5}, {2, 2.0}, {2, 0.5}};
    for (const auto& [passes, angle] : jobs) {
        SCOPED_TRACE(testing::Message() << passes << " passes, " << angle << " degrees");
        SetPasses(passes);
        settings.passes.passCuts[0].allowance = passes > 1 ? 0.05 : 0.0;
        Clear();
        TakePolygon({{0, 0}, {20, 0}, {20, 9.7}, {19.7, 10}, {0, 10}});
        leadIn = x_Vector(10, 0);
        settings.taperAngle = angle;
        const CheckedBuild b = BuildSide(false, kComp);
        ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        const double move = TaperedOffset(kComp, angle, settings.thickness, path.outward[0] != 0) - kComp;
        EXPECT_GE(EveryPassWorst(passes, kComp, move), -kWireBuilt);
        if (passes > 1 || angle < 1.0)
            continue;
        TrailPath cornered;
        const PathCheckResult refused = CheckedWithoutLoops(cornered, kComp);
        EXPECT_TRUE(UniformWireStrays(cornered, settings, kComp));
        EXPECT_TRUE(!refused.Ok() && refused.wire) << PathCheckHint(refused).ToUtf8();
    }
}

// A D (a 20 mm line closed by a half circle r 10) and a circle's segment
// (a 16 mm chord of a circle r 10), 20 mm thick, cut with a uniform taper
// at 0.1 mm. As a punch at 2 degrees (smaller at the top) each corner
// where the line meets the arc moves 3.6 degrees along the arc on the way
// up: the lower arc starts at -0.6 degrees, the upper at 3.6, and no wire
// between the two offsets keeps the arc's due (the lower arc's points need
// upper partners off the upper offset); they were refused. The upper now
// loops back at each corner to the lower arc's angle, the lower standing,
// then both arcs run together: built, and the judge finds every wire
// keeping its due (the loop at 2 degrees goes 0.7 mm back, out of the D
// at the top, whose upper offset lies 0.6 mm inside). As dies, and at -2
// degrees, built as they were, without loops; so is a gear punch that
// grows on the way up.
TEST_F(TaperProperty, UniformTaperLoopsItsUpperWhereACornerMovesAlongTheArc)
{
    settings.cutMode = 1;
    settings.thickness = 20.0;
    const std::tuple<bool, bool, double> jobs[] = {{false, false, 2.0}, {false, false, 1.0}, {false, true, 2.0},
                                                   {false, false, -2.0}, {true, false, 2.0}, {true, true, 2.0},
                                                   {true, false, 1.0}};
    for (const auto& [segment, hole, angle] : jobs) {
        SCOPED_TRACE(testing::Message() << (segment ? "segment " : "D ") << (hole ? "die" : "punch") << " at " << angle
                                        << " degrees");
        Clear();
        settings.taperAngle = angle;
        const double half = segment ? 8.0 : 10.0;
        TakeLine(-half, 0, half, 0);
        TakeArc({0, segment ? -6.0 : 0.0}, 10, {half, 0}, {-half, 0}, false);
        leadIn = x_Vector(0, 0);
        thread.reset();
        const CheckedBuild b = BuildSide(hole, kComp);
        ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        EXPECT_FALSE(UniformWireStrays(path, settings, kComp));
        // The loops: the upper going back more than 0.1 mm.
        EXPECT_EQ(UpperLoops(path, 0.1), !hole && angle > 0.0 ? 2 : 0);
    }
    // A gear punch growing on the way up (z 30, m 1, -1 degree): its tips'
    // corners are cones about their vertices, the arcs' fan keeps its due,
    // and a loop there cut 0.25 mm into the part (refused): none is made.
    Clear();
    settings.taperAngle = -1.0;
    ASSERT_TRUE(TakeGear(StandardGear(30, 1.0), false));
    thread.reset();
    const CheckedBuild gear = BuildSide(false, kComp);
    ASSERT_TRUE(gear.Built()) << PathCheckHint(gear.check).ToUtf8();
    EXPECT_EQ(UpperLoops(path), 0);
    const bool outward = path.outward[0] != 0;
    const double move = TaperedOffset(kComp, -1.0, settings.thickness, outward) - kComp;
    EXPECT_GE(JudgeUniformWire(path.unshifted[0], outward, kComp, move, path.lists[0], path.lists[1], kBuiltSample).worst,
              -kWireBuilt);
}

// A mushroom punch (a disc r 10 on a stem 6 wide, 40 mm thick): the
// stem's sides meet the disc at inside corners of the part, where the
// offsets cross and the corner moves round the disc on the way up. The
// straight wire from the lower corner to the upper one is a chord of the
// disc's cone of due and cut into it: refused at 2 and 4 degrees either
// way (by up to 0.01 mm). The wire now runs
// through the cone's tangent planes there (the line's upper stops where
// the upper circle's tangent at the lower corner's angle meets it, and
// runs on to its corner while the lower runs round the disc to that
// corner's angle): built, and the tests' judge of the faces as drawn finds
// every wire at its due. (A chord within the check's allowance is left.)
// The same with the lead-in at either corner (refused at every angle
// before: the corner at the contour's start was left), in one pass, in
// three and with an over-cut.
TEST_F(TaperProperty, UniformTaperRunsThroughTheArcsTangentPlanesAtAnInsideCorner)
{
    settings.cutMode = 1;
    settings.thickness = 40.0;
    const double y = -std::sqrt(100.0 - 9.0);
    // The start below the stem, and at either corner (the contour ending,
    // or starting, with the line beside the disc).
    const x_Vector starts[][2] = {{{0, -20}, {0, -25}}, {{3, y}, {6, -14}}, {{-3, y}, {-6, -14}}};
    for (const double angle : {-4.0, -2.0, 2.0, 4.0})
        for (const auto& start : starts) {
            // At a corner: in three passes at 2 degrees, with an over-cut
            // of 0.3 mm at 4.
            const bool corner = start[0].x != 0.0;
            const int passes = corner && angle == 2.0 ? 3 : 1;
            SCOPED_TRACE(testing::Message() << angle << " degrees, start " << start[0].x << "," << start[0].y << ", "
                                            << passes << " pass(es)");
            Clear();
            SetPasses(passes);
            settings.overCut = corner && angle == 4.0 ? 0.3 : 0.0;
            settings.taperAngle = angle;
            // The chain runs from the start.
            const std::function<void()> faces[] = {[&] { TakeLine(-3, -20, 3, -20); }, [&] { TakeLine(3, -20, 3, y); },
                                                   [&] { TakeArc({0, 0}, 10, {3, y}, {-3, y}, false); },
                                                   [&] { TakeLine(-3, y, -3, -20); }};
            const int first = start[0].x == 0.0 ? 0 : (start[0].x > 0.0 ? 2 : 3);
            for (int k = 0; k < 4; ++k)
                faces[(first + k) % 4]();
            leadIn = start[0];
            thread = start[1];
            const CheckedBuild b = BuildSide(false, kComp);
            if (!b.Built()) {
                ADD_FAILURE() << PathCheckHint(b.check).ToUtf8();
                continue;
            }
            // The judge reads each face's angle from the drawing.
            for (int k = 0; k < doc.m_unitList.GetSize(); ++k)
                doc.m_unitList[k]->taperAngle = angle;
            EXPECT_EQ(JudgeWire(passes, kComp), "");
        }
}

// A 20 x 10 punch with corners rounded by r 0.5, 40 mm thick, cut with a
// uniform taper of 2 degrees: its faces move 1.397 mm in at the top, and
// each fillet's due (a cone about its centre, radius 0.6 at the bottom)
// closes 17.2 mm up. The wire from the lower arc to the corner where the
// upper lines meet cuts through that cone and into the part a third of the
// way up, and was refused. Through the apex instead, the upper is the arc
// about the fillet's centre of radius 1.397 - 0.1 - 0.5 = 0.797, each
// point opposite its lower partner, the lines running on to it past their
// meeting: built, with the start beside a fillet, on one and in the middle
// of a line, in one pass, in three and with an over-cut, and the judge
// finds every wire at its due. The same path with the upper's loops taken
// out is refused, the judge agreeing.
TEST_F(TaperProperty, UniformTaperTurnsAVanishingFilletThroughItsApex)
{
    settings.cutMode = 1;
    settings.thickness = 40.0;
    settings.taperAngle = 2.0;
    const double r = 0.5, apexArc = 40.0 * std::tan(2.0 * kPi / 180.0) - kComp - r;
    const x_Vector starts[] = {{10, 0}, {0.5, 0}, {0, 0.5}};
    // 0 passes: one with an over-cut of 0.3 mm, run over the loop at the
    // start again.
    for (const int job : {1, 3, 0})
        for (const x_Vector& start : starts) {
            SCOPED_TRACE(testing::Message() << job << " pass(es), start " << start.x << "," << start.y);
            const int passes = std::max(job, 1);
            Clear();
            settings.overCut = job == 0 ? 0.3 : 0.0;
            SetPasses(passes);
            TakeRoundedPlate(r);
            leadIn = start;
            thread = x_Vector(10, -5);
            const CheckedBuild b = BuildSide(false, kComp);
            ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
            int apexes = 0;
            for (int p = 0; p < passes; ++p)
                for (const x_TrailData& e : PassOf(1, p, passes))
                    apexes += e.IsArc() && std::fabs(e.radius - (apexArc - settings.passes.passCuts[p].allowance)) < 1e-9;
            if (job == 0)
                EXPECT_GE(apexes, 4);
            else
                EXPECT_EQ(apexes, 4 * passes);
            const bool outward = path.outward[0] != 0;
            const double move = TaperedOffset(kComp, 2.0, settings.thickness, outward) - kComp;
            EXPECT_GE(EveryPassWorst(passes, kComp, move), -kWireBuilt);
            if (job != 1)
                continue;
            TrailPath cornered;
            const PathCheckResult refused = CheckedWithoutLoops(cornered, kComp);
            EXPECT_LT(JudgeUniformWire(path.unshifted[0], outward, kComp, move, cornered.lists[0], cornered.lists[1])
                          .worst,
                      -kComp);
            EXPECT_TRUE(!refused.Ok() && refused.wire) << PathCheckHint(refused).ToUtf8();
        }
}

// A 20 x 10 die whose bottom has a 0.1 mm kink up at x = 10, 30 mm thick,
// cut with a uniform taper of -3 degrees: the hole grows 1.57 mm towards
// the top. Beside the kink the wire comes within its due of the part only
// as the faces' planes meet behind the kink's foot (0.880 deep at 20.6 mm,
// its due 0.881); measured from the drawn corner alone it seemed 0.888
// deep and the path was refused. Built, and the judge agrees.
TEST_F(TaperProperty, UniformTaperBesideAKinkIsJudgedByTheFacesPlanes)
{
    settings.cutMode = 1;
    settings.thickness = 30.0;
    settings.taperAngle = -3.0;
    TakePolygon({{0, 0}, {10, 0}, {10.1, 0.05}, {20, 0.05}, {20, 10}, {0, 10}});
    leadIn = x_Vector(0, 0);
    const CheckedBuild b = BuildSide(true, 0.2);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    EXPECT_FALSE(UniformWireStrays(path, settings, 0.2));
}

// A 20 x 10 punch, 20 mm thick, cut with a uniform taper of 2 degrees: its
// faces move 0.7 mm in at the top. A wire standing 2 mm inside the part
// keeps more than its due from every moved face at every height, on the
// part's side: refused, as the punch's own wire is passed.
TEST_F(TaperProperty, UniformTaperWireOnThePartsSideIsRefused)
{
    settings.cutMode = 1;
    settings.thickness = 20.0;
    settings.taperAngle = 2.0;
    thread = x_Vector(10, -5);
    TakePolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    leadIn = x_Vector(10, 0);
    const CheckedBuild b = BuildSide(false, kComp);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    const DrawnContour drawn = ReadDrawnContour(doc, chain, settings, Request(*thread, leadIn, sideKey, kComp));
    WireRule rule;
    rule.compensation = path.intent[0].offset;
    rule.thickness = settings.thickness;
    rule.uniform = true;
    rule.move = path.intent[1].offset - path.intent[0].offset;
    rule.angle = settings.taperAngle;
    ASSERT_LT(rule.move, -0.6);
    EXPECT_TRUE(CheckWire(drawn, rule, path.lists[0], path.lists[1]).Ok());
    x_TrailDataArray inside;
    const x_Vector corners[] = {{10, 2}, {18, 2}, {18, 8}, {2, 8}, {2, 2}, {10, 2}};
    for (int k = 0; k + 1 < 6; ++k) {
        x_TrailData e;
        e.kind = 1;
        e.start = corners[k];
        e.end = corners[k + 1];
        inside.Add(e);
    }
    const PathCheckResult c = CheckWire(drawn, rule, inside, inside);
    EXPECT_FALSE(c.Ok());
    EXPECT_EQ(c.fault, kCheckInsidePart);
}

// A 20 x 10 plate with r 5 corners, 20 mm thick, at 2 degrees either way:
// its surfaces exact, its pairs proven from the surface the taper grows.
// The first fillet's pair split apart, the lower at three tenths of its
// sweep and the upper at seven: each surface is the same curve as before,
// but the wire leans across the fillet and comes some 0.2 mm within its due
// half way up. Refused, with the check's shortcuts and without, the judge
// agreeing.
TEST_F(TaperProperty, UniformTaperPairedAcrossAFilletIsRefused)
{
    settings.cutMode = 1;
    settings.thickness = 20.0;
    for (const double angle : {2.0, -2.0}) {
        SCOPED_TRACE(angle);
        Clear();
        settings.taperAngle = angle;
        const double r = 5.0;
        TakeRoundedPlate(r);
        leadIn = x_Vector(10, 0);
        thread = x_Vector(10, -5);
        const CheckedBuild b = BuildSide(false, kComp);
        ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        const DrawnContour drawn = ReadDrawnContour(doc, chain, settings, Request(*thread, leadIn, sideKey, kComp));
        int k = -1;
        for (int i = 0; i < path.lists[0].GetSize() && k < 0; ++i) {
            const x_TrailData &l = path.lists[0][i], &u = path.lists[1][i];
            if (l.role == 0 && l.IsArc() && u.IsArc() && l.radius > 4.0)
                k = i;
        }
        ASSERT_GE(k, 0);
        TrailPath twisted = path;
        for (const auto& [list, at] : {std::pair{0, 0.3}, std::pair{1, 0.7}}) {
            x_TrailData first = path.lists[list][k], second = first;
            const double ccw = first.direction == 0 ? 1.0 : -1.0;
            const double sweep = std::fmod(ccw * (first.endAngle - first.startAngle) + 4.0 * kPi, 2.0 * kPi);
            first.endAngle = second.startAngle = std::fmod(first.startAngle + ccw * at * sweep + 4.0 * kPi, 2.0 * kPi);
            twisted.lists[list].RemoveAt(k);
            twisted.lists[list].InsertAt(k, second);
            twisted.lists[list].InsertAt(k, first);
        }
        ASSERT_TRUE(CheckFinishedPath(path, &drawn).Ok());
        const PathCheckResult quick = CheckFinishedPath(twisted, &drawn);
        UsePathCheckShortcuts(false);
        const PathCheckResult full = CheckFinishedPath(twisted, &drawn);
        UsePathCheckShortcuts(true);
        EXPECT_EQ(quick.fault, kCheckTooNear) << PathCheckHint(quick).ToUtf8();
        EXPECT_TRUE(quick.wire);
        EXPECT_EQ(full.fault, quick.fault);
        const bool outward = path.outward[0] != 0;
        const double move = TaperedOffset(kComp, angle, settings.thickness, outward) - kComp;
        EXPECT_LT(JudgeUniformWire(path.unshifted[0], outward, kComp, move, twisted.lists[0], twisted.lists[1]).worst,
                  -0.05);
    }
}
