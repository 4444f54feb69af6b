// Property test of path building: random closed contours of lines and
// arcs, closed splines as one entity and as lines, generated gears and
// racks, built at random compensation (0 to 0.5 mm), taper (-3 to 3
// degrees over 20 mm), side and pass count (1 to 7). Every path built
// agrees with Clipper's offset of its own contour within 0.001 mm both
// ways, pass by pass and surface by surface, or is refused by its check.
// Fixed seeds; a failure names its case and writes an SVG of it.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/paths/outline_fixture.h"
#include "wirepath/check_fast.h"
#include "wirepath/drawn_contour.h"

namespace {

constexpr double kThickness = 20.0;
constexpr double kMaxTurn = 150.0 * kPi / 180.0;      // corners no sharper than 30 degrees

struct Params {
    double comp = 0.1;
    double taper = 0.0;                 // degrees; 0: normal cut
    bool hole = false;
    int passes = 1;
    double allowance[7] = {};
};

std::string Describe(const Params& p)
{
    std::string s = " comp " + std::to_string(p.comp) + (p.hole ? " hole" : " outline");
    if (p.taper != 0.0)
        s += " taper " + std::to_string(p.taper);
    if (p.passes > 1) {
        s += " passes";
        for (int i = 0; i < p.passes; ++i)
            s += " " + std::to_string(p.allowance[i]);
    }
    return s;
}

class PathProperty : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        settings.thickness = kThickness;
    }
    std::vector<x_Vector> SplineNodes(std::mt19937& rng)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const int n = 5 + static_cast<int>(unit(rng) * 5);
        const double r = 10.0 + 15.0 * unit(rng), turn = unit(rng) * kTwoPi;
        std::vector<x_Vector> nodes;
        for (int i = 0; i < n; ++i) {
            const double a = turn + kTwoPi * (i + 0.3 * (unit(rng) - 0.5)) / n;
            const double ri = r * (0.8 + 0.4 * unit(rng));
            nodes.emplace_back(ri * std::cos(a), ri * std::sin(a));
        }
        return nodes;
    }
    // A closed spline as one entity, or its flattened points as lines.
    std::string Spline(std::mt19937& rng, bool asLines)
    {
        CSplines* s = TakeSpline(SplineNodes(rng));
        if (!asLines)
            return "closed spline of " + std::to_string(s->nodes.GetSize()) + " nodes";
        ChainRequest r = Request(thread.value_or(kClearThread), leadIn, 1);
        r.stage = 2;
        path = TrailPath();
        CollectChainPoints(r, settings, doc, chain, path);
        const CArray<x_Vector> pts = doc.m_tempList[0]->flatPoints;
        Clear();
        for (int i = 0; i + 1 < pts.GetSize(); ++i)
            TakeLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
        leadIn = pts[0];
        return "closed spline as " + std::to_string(pts.GetSize() - 1) + " lines";
    }
    std::string Gear(std::mt19937& rng)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const int teeth = 12 + static_cast<int>(unit(rng) * 25);
        GearInputs in = StandardGear(teeth, unit(rng) < 0.5 ? 1.0 : 2.0);
        in.rootFillet = unit(rng) < 0.5 ? 0.3 * in.module : 0.0;
        const bool internal = unit(rng) < 0.3;
        if (internal)
            in.teeth += 20;
        EXPECT_TRUE(TakeGear(in, internal));
        return std::string(internal ? "internal" : "external") + " gear z " + std::to_string(in.teeth) + " m "
               + std::to_string(in.module) + (in.rootFillet > 0 ? " root fillets" : "");
    }
    std::string Rack(std::mt19937& rng)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const int teeth = 3 + static_cast<int>(unit(rng) * 4);
        RackInputs in = StandardRack(teeth, unit(rng) < 0.5 ? 1.0 : 2.0);
        in.tipFillet = unit(rng) < 0.5 ? 0.2 * in.module : 0.0;
        EXPECT_TRUE(TakeRack(in));
        return "rack of " + std::to_string(in.teeth) + " m " + std::to_string(in.module);
    }

    // Case c of a stream: four of lines and arcs, then a spline as one
    // entity and as lines, a gear and a rack.
    std::string TakeCase(std::mt19937& rng, int c)
    {
        Clear();
        const int kind = c % 8;
        if (kind < 4)
            return LinesAndArcs(rng);
        if (kind == 4)
            return Spline(rng, false);
        if (kind == 5)
            return Spline(rng, true);
        return kind == 6 ? Gear(rng) : Rack(rng);
    }
    // Case `which` of the stream seeded `seed`, built.
    CheckedBuild Replay(unsigned seed, int which, Params& p, std::string& name)
    {
        std::mt19937 rng(seed);
        for (int c = 0; c < which; ++c) {
            TakeCase(rng, c);
            RandomParams(rng);
        }
        name = TakeCase(rng, which);
        p = RandomParams(rng);
        return Build(p);
    }

    // Case `which` of the stream seeded `seed`, named `expected`: built, and
    // Clipper's offset of its contour.
    void ExpectReplayBuiltAsTheOffset(unsigned seed, int which, const std::string& expected, Params& p)
    {
        std::string name;
        const CheckedBuild b = Replay(seed, which, p, name);
        ASSERT_EQ(name, expected);
        // Its surfaces are the offsets, but a uniform taper's wire may
        // stray between them (a face gone before the top): refused then.
        if (!b.Built() && b.check.wire && p.taper != 0.0) {
            if (p.passes == 1)
                EXPECT_TRUE(UniformWireStrays(path, settings, p.comp)) << PathCheckHint(b.check).ToUtf8();
            else
                ExpectPassWireStrays(p, b.check.pass - 1);
            return;
        }
        ASSERT_TRUE(b.Built()) << b.code << " " << PathCheckHint(b.check).ToUtf8();
        EXPECT_TRUE(Agrees(p, name));
    }

    // Pass k of p as a path of its own: one pass at its distance.
    static Params PassAlone(const Params& p, int k)
    {
        Params alone = p;
        alone.passes = 1;
        alone.comp = p.comp + p.allowance[k];
        std::fill(std::begin(alone.allowance), std::end(alone.allowance), 0.0);
        return alone;
    }

    // A uniform taper of several passes refused by the wire of pass k:
    // that pass built alone is refused the same way, and the judge finds
    // its wire astray.
    void ExpectPassWireStrays(const Params& p, int k)
    {
        ASSERT_TRUE(k >= 0 && k < p.passes);
        const Params alone = PassAlone(p, k);
        const CheckedBuild b = Build(alone);
        EXPECT_TRUE(!b.Built() && b.check.wire) << PathCheckHint(b.check).ToUtf8();
        EXPECT_TRUE(UniformWireStrays(path, settings, alone.comp));
    }

    Params RandomParams(std::mt19937& rng)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        Params p;
        p.comp = unit(rng) < 0.1 ? 0.0 : 0.5 * unit(rng);
        p.taper = unit(rng) < 0.5 ? 0.0 : 6.0 * unit(rng) - 3.0;
        p.hole = unit(rng) < 0.5;
        p.passes = unit(rng) < 0.6 ? 1 : 2 + static_cast<int>(unit(rng) * 6);
        double a = 0.0;
        for (int i = p.passes - 1; i >= 0; --i) {
            p.allowance[i] = a;
            a += 0.005 + 0.05 * unit(rng);
        }
        return p;
    }
    CheckedBuild Build(const Params& p)
    {
        settings.cutMode = p.taper != 0.0 ? 1 : 0;
        settings.taperAngle = p.taper;
        settings.multiPass = p.passes > 1;
        settings.passCount = p.passes;
        settings.passes.multiPass = settings.multiPass ? 1 : 0;
        settings.passes.passCount = p.passes;
        for (int i = 0; i < 7; ++i)
            settings.passes.passCuts[i].allowance = p.allowance[i];
        return BuildSide(p.hole, p.comp);
    }
    // Pass p's cutting elements of a finished multi-pass list: its
    // sub-kind, less the link from the pass before.
    static x_TrailDataArray Pass(const x_TrailDataArray& list, int p)
    {
        x_TrailDataArray out;
        for (const x_TrailData& e : list)
            if (e.role == 0 && e.subKind == p + 1)
                out.Add(e);
        if (p > 0 && !out.IsEmpty() && out[0].tag == 1 && out[0].IsLine())
            out.RemoveAt(0);
        return out;
    }
    // The largest distance of a single pass's surfaces from the reference.
    double Apart(const Params& p)
    {
        double worst = 0.0;
        for (int k = 0; k < (p.taper != 0.0 ? 2 : 1); ++k) {
            const double offset = k == 0 ? p.comp : TaperedOffset(p.comp, p.taper, kThickness, path.outward[0] != 0);
            worst = std::max(worst, ApartFromReference(path.lists[k], path.unshifted[0], offset, sideKey - 1, nullptr,
                                                       k == 1 ? p.comp : -1.0));
        }
        return worst;
    }
    // Whether the drawn contour crosses itself: two of its chords that are
    // not neighbours cross (the lines-and-arcs outlines can, as polygons
    // can). Its path is refused, rightly.
    bool ContourCrossesItself() const
    {
        const Polyline l = ReferencePolygon(path.unshifted[0]);
        const size_t n = l.size();
        auto side = [](const x_Vector& a, const x_Vector& b, const x_Vector& c) {
            const double s = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            return s > 1e-12 ? 1 : (s < -1e-12 ? -1 : 0);
        };
        for (size_t i = 0; i < n; ++i) {
            const x_Vector &a = l[i], &b = l[(i + 1) % n];
            for (size_t j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1)
                    continue;
                const x_Vector &c = l[j], &d = l[(j + 1) % n];
                if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0)
                    return true;
            }
        }
        return false;
    }
    // Whether Clipper's offset of the contour at the compensation is one
    // contour (nothing of the part closes off or splits away).
    bool OffsetIsOneContour(const Params& p)
    {
#ifdef ZORVA_HAVE_CLIPPER
        const Polyline polygon = ReferencePolygon(path.unshifted[0]);
        const bool outward = (TwiceSignedArea(polygon) > 0.0) == ((sideKey - 1 == 0) == (p.comp >= 0.0));
        return ClipperMiterOffset(polygon, outward ? std::fabs(p.comp) : -std::fabs(p.comp)).size() == 1;
#else
        (void)p;
        return false;
#endif
    }
    // Each surface, pass by pass, against Clipper; false on a disagreement.
    bool Agrees(const Params& p, const std::string& name)
    {
        const bool outward = path.outward[0] != 0;
        for (int pass = 0; pass < p.passes; ++pass) {
            for (int k = 0; k < (p.taper != 0.0 ? 2 : 1); ++k) {
                const double base = p.comp + p.allowance[pass];
                const double offset = k == 0 ? base : TaperedOffset(base, p.taper, kThickness, outward);
                const x_TrailDataArray list = p.passes > 1 ? Pass(path.lists[k], pass) : path.lists[k];
                x_Vector where;
                const double apart =
                    ApartFromReference(list, path.unshifted[0], offset, sideKey - 1, &where, k == 1 ? base : -1.0);
                if (apart < kAgreement)
                    continue;
                ADD_FAILURE() << name << Describe(p) << ": pass " << pass + 1 << " surface " << k << " lies " << apart
                              << " mm from the reference at (" << where.x << ", " << where.y << "); "
                              << WriteSvg("property_case", {&path.unshifted[0], &list});
                return false;
            }
        }
        return true;
    }

};

// A case of a seeded stream, and the shape it must be.
struct ReplayCase {
    unsigned seed;
    int which;
    const char* name;
};

} // namespace

TEST_F(PathProperty, BuiltPathsAgreeWithTheOffsetOfTheirContourOrAreRefused)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    std::mt19937 rng(PropertySeed(20250301));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int built = 0, refused = 0, easyRefused = 0, toothedRefused = 0, spikes = 0;
    const int cases = PropertyCases(240);
    for (int c = 0; c < cases; ++c) {
        const int kind = c % 8;
        const std::string name = TakeCase(rng, c);
        Params p = RandomParams(rng);
        const CheckedBuild b = Build(p);
        SCOPED_TRACE(testing::Message() << "case " << c << ": " << name << Describe(p));
        if (!b.Built()) {
            const bool crossing = kind < 4 && ContourCrossesItself();
            // A refusal is for a path that is wrong (the lists of a refused
            // single pass are there to compare), or for a contour that
            // crosses itself.
            // A uniform taper's wire refused between the surfaces: the
            // tests' judge finds it astray.
            if (b.code == kPathCheckRefused && p.passes == 1 && !crossing) {
                if (b.check.wire && p.taper != 0.0)
                    EXPECT_TRUE(UniformWireStrays(path, settings, p.comp)) << PathCheckHint(b.check).ToUtf8();
                else
                    EXPECT_GE(Apart(p), kAgreement) << PathCheckHint(b.check).ToUtf8();
            }
            ++refused;
            // Polygons at a small compensation are always cut (those that
            // may cross themselves aside).
            easyRefused += kind < 4 && simple && !crossing && p.taper == 0.0 && p.comp + p.allowance[0] <= 0.2 ? 1 : 0;
            // So are gears and racks in one untapered pass whose offset is
            // one contour, also where teeth lose their tips or fillets.
            toothedRefused += kind >= 6 && p.taper == 0.0 && p.passes == 1 && OffsetIsOneContour(p) ? 1 : 0;
            continue;
        }
        ++built;
        // Two bulges can meet at a vertex in a spike of a few degrees,
        // where Clipper's miter runs off far beyond the engine's rounding.
        if (SharpestTurn(path.unshifted[0], true) > kMaxTurn) {
            ++spikes;
            continue;
        }
        if (!Agrees(p, name))
            return;
        // A single pass's taper whose upper loops off its offset at a
        // corner of a line and an arc (the lower standing meanwhile), which
        // Agrees leaves alone: its wire keeps its due, within the judge's
        // flattening at the top (with some compensation to keep: at none
        // the judge cannot tell the wire's side at the bottom), or within
        // the uniform taper's allowance by the judge of the faces as drawn
        // (Clipper's section runs an arc on along its tangent past the
        // corner of a part shrunk at the top, where the faces' own
        // surfaces meet on the arc's circle).
        if (p.taper != 0.0 && p.passes == 1 && p.comp >= 0.01 && UpperLoops(path) > 0) {
            const bool outward = path.outward[0] != 0;
            const double move = TaperedOffset(p.comp, p.taper, kThickness, outward) - p.comp;
            const double worst =
                JudgeUniformWire(path.unshifted[0], outward, p.comp, move, path.lists[0], path.lists[1], 0.02).worst;
            EXPECT_TRUE(worst >= -0.015 || FacesKeepTheirDue(p.comp, move)) << worst;
        }
    }
    EXPECT_LE(spikes * 20, built);
    EXPECT_EQ(easyRefused, 0);
    EXPECT_EQ(toothedRefused, 0);
    // Most random cases can be cut; a check that refused all would pass.
    EXPECT_GT(built, 3 * refused) << built << " built, " << refused << " refused";
#endif
}

// The check's shortcuts (the quick proof of a surface, the stretches that
// spare the full check its pair tests, and a uniform taper's pairs proven
// from its surfaces' checks) pass no path that the full check refuses and
// refuse none it passes: every path of the stream in one pass, built or
// refused by its check, checked both ways (a taper's wire judged against
// the drawing too).
TEST_F(PathProperty, CheckShortcutsAgreeWithTheFullCheck)
{
    std::mt19937 rng(PropertySeed(20250302));
    int compared = 0, passed = 0, tapers = 0;
    const int cases = PropertyCases(240);
    for (int c = 0; c < cases; ++c) {
        const std::string name = TakeCase(rng, c);
        Params p = RandomParams(rng);
        p.passes = 1;
        const CheckedBuild b = Build(p);
        if (b.code != kPathOk && b.code != kPathCheckRefused)
            continue;
        SCOPED_TRACE(testing::Message() << "case " << c << ": " << name << Describe(p));
        const PathCheckResult quick = CheckFinishedPath(path);
        UsePathCheckShortcuts(false);
        const PathCheckResult full = CheckFinishedPath(path);
        UsePathCheckShortcuts(true);
        EXPECT_EQ(quick.fault, full.fault) << PathCheckHint(full).ToUtf8();
        ++compared;
        passed += full.Ok() ? 1 : 0;
        if (p.taper == 0.0 || !full.Ok())
            continue;
        const DrawnContour drawn =
            ReadDrawnContour(doc, chain, settings, Request(thread.value_or(kClearThread), leadIn, sideKey, p.comp));
        const PathCheckResult quickWire = CheckFinishedPath(path, &drawn);
        UsePathCheckShortcuts(false);
        const PathCheckResult fullWire = CheckFinishedPath(path, &drawn);
        UsePathCheckShortcuts(true);
        EXPECT_EQ(quickWire.fault, fullWire.fault) << PathCheckHint(fullWire).ToUtf8();
        tapers += 1;
    }
    EXPECT_GT(tapers * 240, 40 * cases);
    EXPECT_GT(compared * 240, 200 * cases);
    EXPECT_GT(passed * 240, 150 * cases);
}

// An external gear z 22 m 2 with root fillets, tapered -2.66 degrees in
// five passes: the upper offsets (1.17 mm and more) of the two flanks of a
// space meet in a notch of some 6 degrees on the lead-in's axis. A flank
// line there ends 1e-5 mm from the next element; the engine joins them,
// and so must the reference, or the notch's tip moves 0.002 mm along the
// axis. Worked apart: the miter of the flank lines' offsets meets the axis
// at y = -20.71775, where the tip of the third pass lies. The first two
// passes' wire strays 5 µm at a quarter of the height (their faces vanish
// on the way up): the job is refused, and the third pass is built alone.
TEST_F(PathProperty, NarrowNotchOverAHairlineStepAgreesWithTheReference)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    Params p;
    std::string name;
    const CheckedBuild all = Replay(1110, 22, p, name);
    ASSERT_EQ(name, "external gear z 22 m 2.000000 root fillets");
    ASSERT_EQ(p.passes, 5);
    ASSERT_FALSE(all.Built());
    EXPECT_EQ(all.check.pass, 1);
    ExpectPassWireStrays(p, 0);
    const Params third = PassAlone(p, 2);
    const CheckedBuild b = Build(third);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    EXPECT_TRUE(Agrees(third, name));
    // The notch's tip on the axis x = 0.
    bool tip = false;
    for (const x_TrailData& e : path.lists[1])
        tip = tip || (e.IsLine() && std::fabs(e.end.x) < 1e-6 && std::fabs(e.end.y + 20.71775) < 2e-5);
    EXPECT_TRUE(tip);
#endif
}

// The least distance of a list's element ends from a polygon, by every
// segment of it.
double NearestEnd(const x_TrailDataArray& list, const Polyline& polygon)
{
    double best = 1e300;
    auto segment = [](const x_Vector& p, const x_Vector& a, const x_Vector& b) {
        const x_Vector d = b - a;
        const double t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (d.x * d.x + d.y * d.y), 0.0, 1.0);
        return x_Vector::Distance(p, a + d * t);
    };
    for (const x_TrailData& e : list) {
        if (e.role != 0 || e.kind > 3)
            continue;
        for (const x_Vector& p : {e.StartPoint(), e.EndPoint()})
            for (size_t i = 0; i < polygon.size(); ++i)
                best = std::min(best, segment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    }
    return best;
}

// An external gear z 36 m 1 with root fillets at 0.612254 (pass 2 of a
// multi-pass cut at 0.458699 + 0.153555): the two flanks' offsets meet in
// a notch on a space's axis 30 degrees apart. Their ends agreed within
// 0.001 but their carriers meet 0.0024 from the later one's start, where
// the joint stayed: the tip lay 0.00126 mm nearer to the other flank than
// the offset, and the check refused it. Measured here apart from Clipper,
// whose comparison leaves out the fillets' corners.
TEST_F(PathProperty, NotchTipOfAGearSpaceIsBuiltWhereTheFlanksOffsetsMeet)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    GearInputs in = StandardGear(36, 1.0);
    in.rootFillet = 0.3;
    ASSERT_TRUE(TakeGear(in, false));
    Params p;
    p.comp = 0.612254;
    const CheckedBuild b = Build(p);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    EXPECT_TRUE(Agrees(p, "external gear z 36 m 1 root fillets"));
    const double nearest = NearestEnd(path.lists[0], ReferencePolygon(path.unshifted[0]));
    EXPECT_GT(nearest, p.comp - 0.001);
    EXPECT_LT(nearest, p.comp + kFlatError);
#endif
}

// Gears whose spaces nearly close under the offset, each built and equal
// to Clipper's offset; all were refused before. z 36 m 1 at 0.491 and 0.5:
// the flanks' offsets cross 0.24-0.32 mm from the root circle, nearer than
// the offset, and the root's own offset, between where the flanks' offsets
// reach its circle, is the contour there; the loop was cut where the
// flanks' offsets cross and the root's offset went with it ("...会切入工件").
// At 0.515-0.52 (z 36), 0.27 (z 64 m 0.5) and 0.6235 (internal z 20 with
// root fillets) the joins left the root's offset turned inside out (the
// sides' offsets meet it in the other order), and a cut at its circle kept
// it so: a whole circle in the contour, refused as crossing itself (-5).
TEST_F(PathProperty, GearSpacesThatNearlyCloseAreBuiltAsTheirOffset)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    struct Case {
        int teeth;
        double module, rootFillet;
        bool internal;
        double comp;
    };
    const Case cases[] = {{36, 1.0, 0.0, false, 0.491}, {36, 1.0, 0.0, false, 0.5},  {36, 1.0, 0.0, false, 0.515},
                          {36, 1.0, 0.0, false, 0.52},  {64, 0.5, 0.0, false, 0.27}, {20, 1.0, 0.2, true, 0.6235}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.teeth << " m " << c.module << (c.internal ? " internal" : "")
                                        << " at " << c.comp);
        Clear();
        GearInputs in = StandardGear(c.teeth, c.module);
        in.rootFillet = c.rootFillet;
        ASSERT_TRUE(TakeGear(in, c.internal));
        Params p;
        p.comp = c.comp;
        const CheckedBuild b = Build(p);
        ASSERT_TRUE(b.Built()) << b.code << " " << PathCheckHint(b.check).ToUtf8();
        EXPECT_TRUE(Agrees(p, "gear"));
    }
#endif
}

// Case 646 of the stream seeded 468: an external gear z 34 m 1 with root
// fillets cut as a hole at 0.0106. A flank's first piece (0.0013 mm) is
// shorter than the trim of its joint with the fillet's offset: the joint
// turned it round, a sliver of 0.00003 mm that crossed the fillet, and the
// path was refused as crossing itself (-5). The fillet now joins the piece
// beyond it, and the short piece becomes a point.
TEST_F(PathProperty, PieceShorterThanItsJointsTrimBecomesAPoint)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    Params p;
    ExpectReplayBuiltAsTheOffset(468, 646, "external gear z 34 m 1.000000 root fillets", p);
#endif
}

// The same pass in the multi-pass cut it came from.
TEST_F(PathProperty, MultiPassGearWhoseSecondPassMeetsInANotchIsBuilt)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    Params p;
    std::string name;
    const CheckedBuild b = Replay(1053, 6, p, name);
    ASSERT_EQ(name, "external gear z 36 m 1.000000 root fillets");
    ASSERT_EQ(p.passes, 7);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    EXPECT_TRUE(Agrees(p, name));
#endif
}

// Case 405 of the stream seeded 6: a closed spline as 601 lines, a hole at
// 0.233 tapered 1.05 degrees. The upper offset of its first line (0.005 mm
// long) is a point; closing the list moved the next line's start by
// 0.0003 mm and left the point behind, so the path was refused for an
// open joint.
TEST_F(PathProperty, PointInFrontStaysOnTheStartTheClosingJoinMoves)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    Params p;
    std::string name;
    const CheckedBuild b = Replay(6, 405, p, name);
    SCOPED_TRACE(name + Describe(p));
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    EXPECT_TRUE(Agrees(p, name));
#endif
}

// Offsets that cross themselves where a loop runs the other way round from
// the whole and crosses nothing else: gears cut as holes under a taper of
// 1.8-2.7 degrees, whose upper offset (0.8-1.3 mm) passes over tooth tips
// narrower than twice itself, in one pass or several. All were refused as
// crossing themselves (-5, or -13 for a pass); the loops are cut now, and
// each path is Clipper's offset. The internal gear's cut leaves a line of
// under 1e-6 mm where its upper contour starts, which the check took for
// the whole contour (refused as running the other way round).
TEST_F(PathProperty, InvertedLoopsOfATaperedGearHoleAreCut)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    const ReplayCase cases[] = {{1001, 30, "external gear z 29 m 1.000000 root fillets"},
                          {1006, 286, "external gear z 13 m 1.000000 root fillets"},
                          {1007, 798, "external gear z 12 m 1.000000 root fillets"},
                          {1003, 134, "external gear z 19 m 1.000000"},
                          {469, 286, "internal gear z 32 m 1.000000"}};
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " case " << c.which);
        Params p;
        ExpectReplayBuiltAsTheOffset(c.seed, c.which, c.name, p);
        ASSERT_TRUE(p.hole && p.taper != 0.0);
    }
#endif
}

// Racks cut as holes under a taper whose upper offset (1.35-1.37 mm)
// passes over the half tooth at the start of the list and every tooth:
// the final junction pass, finding neither the tip nor the flank able to
// join, made the rack's left edge points too, and a line bridged from the
// bottom edge to the root's offset, 0.29 mm from the drawing (refused by
// the check, "code：-7"). The left edge now ends where it crosses the
// root's offset, the vanished tooth's pieces points there.
TEST_F(PathProperty, RackWhoseFirstHalfToothVanishesKeepsItsEdge)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    const ReplayCase cases[] = {{469, 447, "rack of 4 m 1.000000"}, {477, 343, "rack of 5 m 1.000000"}};
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " case " << c.which);
        Params p;
        ExpectReplayBuiltAsTheOffset(c.seed, c.which, c.name, p);
        ASSERT_TRUE(p.hole && p.taper != 0.0 && p.passes == 1);
    }
#endif
}

// Outlines with a V-notch, its axis at 45 degrees so that a gap between
// ends shows in both coordinates. Where the offsets of the notch's sides
// end within 0.001 of each other but meet farther off, they are joined
// where they meet (Clipper's miter), bottom + axis x comp / sin(half the
// notch). A fillet a little smaller than the offset vanishes between them;
// at an offset under 0.001 the sides' own ends are that near. The later
// side's start stood in for the joint, up to 0.0019 off it, or the path
// was refused (the notch of 50 degrees with its fillet, 60 degrees at
// 0.0008).
TEST_F(PathProperty, NotchSidesWhoseOffsetsEndCloseMeetWhereTheyCross)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    struct Case {
        double angle;                   // degrees between the notch's sides
        double fillet;                  // 0: a sharp bottom
        double comp;
        bool hole;
    };
    const Case cases[] = {{38.0, 0.0874, 0.0879, false}, {30.0, 0.5, 0.5004, false}, {50.0, 0.25, 0.2507, false},
                          {30.0, 0.0, 0.0005, false},    {30.0, 0.0, 0.0004, true},  {60.0, 0.0, 0.0008, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "notch " << c.angle << " fillet " << c.fillet << " at " << c.comp
                                        << (c.hole ? " hole" : ""));
        Clear();
        const double half = c.angle * kPi / 360.0;
        const x_Vector bottom(5.0, 5.0), axis(std::sqrt(0.5), std::sqrt(0.5));
        // The sides leave the bottom half the notch's angle off its axis.
        const x_Vector right(std::cos(kPi / 4 - half), std::sin(kPi / 4 - half));
        const x_Vector top(std::cos(kPi / 4 + half), std::sin(kPi / 4 + half));
        const x_Vector onRight = bottom + right * ((20.0 - bottom.x) / right.x);
        const x_Vector onTop = bottom + top * ((20.0 - bottom.y) / top.y);
        const double t = c.fillet / std::tan(half);
        const x_Vector in = bottom + right * t, out = bottom + top * t;
        TakeLine(-20.0, -20.0, 20.0, -20.0);
        TakeLine(20.0, -20.0, onRight.x, onRight.y);
        TakeLine(onRight.x, onRight.y, in.x, in.y);
        if (c.fillet > 0.0)
            TakeFillet(bottom, in, out);
        TakeLine(out.x, out.y, onTop.x, onTop.y);
        TakeLine(onTop.x, onTop.y, -20.0, 20.0);
        TakeLine(-20.0, 20.0, -20.0, -20.0);
        leadIn = x_Vector(-20.0, -20.0);
        Params p;
        p.comp = c.comp;
        p.hole = c.hole;
        const CheckedBuild b = Build(p);
        ASSERT_TRUE(b.Built()) << b.code << " " << PathCheckHint(b.check).ToUtf8();
        EXPECT_TRUE(Agrees(p, "notch"));
        const x_Vector tip = bottom + axis * ((c.hole ? -c.comp : c.comp) / std::sin(half));
        bool found = false;
        for (const x_TrailData& e : path.lists[0])
            found = found || (e.role == 0 && e.IsLine() && x_Vector::Distance(e.end, tip) < 1e-6);
        EXPECT_TRUE(found);
    }
#endif
}
