// Spikes: a 10 mm square with a 3 mm spike of 0.3 or 2 degrees at (13, 5),
// offset outside (the spike's faces would meet 11 to 775 mm beyond its tip)
// and inside (the spike is narrower than twice the offset and vanishes),
// as a taper's surface with one distance and per element (variable
// taper), the spike drawn as separate lines and as pieces of one entity
// (one run). Judged against
// Clipper: outside, the miter offset of the square joined with the round
// offset of the spike's triangle (the true offset, the tip rounded about
// its vertex); inside, the miter offset of the whole outline.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/paths/outline_fixture.h"
#include "wirepath/trail_offset.h"

namespace {

#ifdef ZORVA_HAVE_CLIPPER
ClipperLib::Paths Offset(const Polyline& polygon, double delta, ClipperLib::JoinType join)
{
    // Round joins within a tenth of the flattening of the engine's arcs.
    ClipperLib::ClipperOffset co(1000.0, 0.1 * kFlatError * kClipperUnits);
    co.AddPath(ToClipper(polygon), join, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    co.Execute(solution, delta * kClipperUnits);
    return solution;
}

// The outline offset outside by d, its spike rounded about the tip; or
// inside.
std::vector<Polyline> SpikeReference(double h, double d, bool outside)
{
    const Polyline outline = {{5, 0}, {10, 0}, {10, 5 - h}, {13, 5}, {10, 5 + h}, {10, 10}, {0, 10}, {0, 0}};
    if (!outside)
        return FromClipper(Offset(outline, -d, ClipperLib::jtMiter));
    const Polyline square = {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const Polyline spike = {{10, 5 - h}, {13, 5}, {10, 5 + h}};
    ClipperLib::Clipper c;
    c.AddPaths(Offset(square, d, ClipperLib::jtMiter), ClipperLib::ptSubject, true);
    c.AddPaths(Offset(spike, d, ClipperLib::jtRound), ClipperLib::ptClip, true);
    ClipperLib::Paths joined;
    c.Execute(ClipperLib::ctUnion, joined, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return FromClipper(joined);
}
#endif

struct SpikeCase {
    double tip;                         // degrees
    double d;
    bool outside;
    bool oneRun;                        // the spike and the sides beside it one entity's pieces
    bool variable;                      // each element's own distance, tan(angle) x thickness
};

std::string Describe(const SpikeCase& c)
{
    return "tip " + std::to_string(c.tip) + " offset " + std::to_string(c.d) + (c.outside ? " outside" : " inside")
           + (c.oneRun ? ", one run" : ", own runs") + (c.variable ? ", per element" : "");
}

} // namespace

TEST(SpikeOffset, SharpTipsAreRoundedOutsideAndVanishInsideInAndOutOfRuns)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    ResetWirepathState();
    constexpr double kThickness = 20.0;
    for (const double tip : {0.3, 2.0})
        for (const double d : {0.1, 0.5, 2.03})
            for (const bool outside : {true, false})
                for (const bool oneRun : {false, true})
                    for (const bool variable : {false, true}) {
                        const SpikeCase c{tip, d, outside, oneRun, variable};
                        SCOPED_TRACE(Describe(c));
                        const double h = 3.0 * std::tan(tip / 2.0 * kPi / 180.0);
                        x_TrailDataArray in = Polygon({{5, 0}, {10, 0}, {10, 5 - h}, {13, 5}, {10, 5 + h}, {10, 10},
                                                       {0, 10}, {0, 0}});
                        if (oneRun)
                            for (int k = 1; k <= 4; ++k)
                                in[k].group = 1;
                        // Counter-clockwise: the outside lies right (side 0).
                        x_TrailDataArray out;
                        int r = 0;
                        if (variable) {
                            for (x_TrailData& e : in)
                                e.taperAngle = std::atan(d / kThickness) * 180.0 / kPi;
                            r = OffsetTrail(kOffsetVarTaper, outside ? 0 : 1, in, out, 1, 0, 0.0, kThickness, true);
                        } else {
                            r = OffsetTrail(kOffsetTaper, 0, in, out, 1, 0, outside ? d : -d, 0.0, true);
                        }
                        const bool built = r == kOffsetOk && UncrossedOrLoopsCut(out, true);
                        EXPECT_TRUE(built);
                        if (!built)
                            continue;
                        x_Vector where;
                        const double apart = FarthestApart({Flatten(out.GetData(), out.GetSize())},
                                                           SpikeReference(h, d, outside), &where);
                        EXPECT_LT(apart, kAgreement) << "at (" << where.x << ", " << where.y << ")";
                    }
#endif
}

namespace {

class SpikePaths : public OutlineTest {};

#ifdef ZORVA_HAVE_CLIPPER
Polyline CounterClockwise(Polyline p)
{
    if (TwiceSignedArea(p) < 0.0)
        std::reverse(p.begin(), p.end());
    return p;
}

// The band a face's offset sweeps, d to its right (the outside of a
// counter-clockwise outline).
Polyline Band(const x_Vector& a, const x_Vector& b, double d)
{
    const x_Vector u = (b - a) / x_Vector::Distance(a, b), right(u.y, -u.x);
    return CounterClockwise({a, b, b + right * d, a + right * d});
}

Polyline Disc(const x_Vector& c, double r)
{
    const int n = static_cast<int>(std::ceil(kTwoPi / (2.0 * std::acos(1.0 - kFlatError / r))));
    Polyline p;
    for (int k = 0; k < n; ++k)
        p.push_back(c + x_Vector::FromPolar(r, kTwoPi * k / n));
    return p;
}

// The square with its spike offset outside, the spike's faces by their own
// distances: the square's miter offset, the faces' bands and the disc of
// the farther distance about the tip, joined.
std::vector<Polyline> TwoDistanceReference(double h, double side, double face1, double face2)
{
    const x_Vector tip(13, 5), base1(10, 5 - h), base2(10, 5 + h);
    ClipperLib::Clipper c;
    c.AddPaths(Offset({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, side, ClipperLib::jtMiter), ClipperLib::ptSubject,
               true);
    for (const Polyline& p : {Band(base1, tip, face1), Band(tip, base2, face2), Disc(tip, std::max(face1, face2)),
                              CounterClockwise({base1, tip, base2})})
        c.AddPath(ToClipper(p), ClipperLib::ptClip, true);
    ClipperLib::Paths joined;
    c.Execute(ClipperLib::ctUnion, joined, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return FromClipper(joined);
}
#endif

} // namespace

// A spike cut outside as a punch with a variable taper whose faces lean by
// different angles (-1 degree on every edge but the spike's second face):
// the tip is rounded, the lower surface agrees with Clipper's offset and
// the wire with the tests' own judge; the tip run on to its miter (up to
// 240 mm out) is refused. Rounded at the farther distance, the tip leaves
// the nearer face uncut beside it by the difference, so the judge asks
// each face only its middle.
TEST_F(SpikePaths, VariableTaperSpikeWithFacesOfTwoAnglesIsRoundedAtTheFartherDistance)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    constexpr double kComp = 0.1, kThickness = 20.0;
    for (const double tip : {0.3, 2.0, 8.0})
        for (const double second : {-2.0, -0.5, -1.0}) {
            SCOPED_TRACE("tip " + std::to_string(tip) + ", second face " + std::to_string(second));
            Clear();
            const double h = 3.0 * std::tan(tip / 2.0 * kPi / 180.0);
            TakeClosed({{5, 0}, {10, 0}, {10, 5 - h}, {13, 5}, {10, 5 + h}, {10, 10}, {0, 10}, {0, 0}});
            leadIn = x_Vector(5, 0);
            thread = x_Vector(5, -5);
            settings.thickness = kThickness;
            settings.cutMode = 3;
            for (int i = 0; i < doc.m_unitList.GetSize(); ++i)
                doc.m_unitList[i]->taperAngle = -1.0;
            doc.m_unitList[3]->taperAngle = second;
            const CheckedBuild b = BuildSide(false, kComp);
            ASSERT_TRUE(b.Built()) << b.code << " " << PathCheckHint(b.check).ToUtf8();
            ASSERT_EQ(path.lists[0].GetSize(), path.lists[1].GetSize());
            const double d = TaperedOffset(kComp, -1.0, kThickness, true);
            const double d2 = TaperedOffset(kComp, second, kThickness, true);
            x_TrailDataArray cut;
            for (const x_TrailData& e : path.lists[0])
                if (e.role == 0)
                    cut.Add(e);
            x_Vector where;
            EXPECT_LT(FarthestApart({Flatten(cut.GetData(), cut.GetSize())}, TwoDistanceReference(h, kComp, kComp, kComp),
                                    &where),
                      kAgreement)
                << "lower at (" << where.x << ", " << where.y << ")";
            EXPECT_EQ(JudgeWire(1, kComp, false), "");
            // The tip run on to its miter is refused.
            const x_Vector apex = x_Vector(13, 5) + x_Vector(std::max(d, d2) / std::sin(tip / 2.0 * kPi / 180.0), 0);
            TrailPath mitred = path;
            x_TrailDataArray& upper = mitred.lists[1];
            int arcs = 0;
            for (int k = 1; k + 1 < upper.GetSize(); ++k) {
                if (!(upper[k].IsArc() && upper[k].tag == 100 && x_Vector::Distance(upper[k].centre, {13, 5}) < 1e-9))
                    continue;
                ++arcs;
                upper[k - 1].end = apex;
                upper[k + 1].start = apex;
                upper[k].kind = 1;
                upper[k].start = upper[k].end = apex;
            }
            ASSERT_GE(arcs, 1);
            EXPECT_FALSE(CheckFinishedPath(mitred).Ok());
        }
#endif
}
