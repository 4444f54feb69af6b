// Spikes: a 10 mm square with a 3 mm spike of 0.3 or 2 degrees at (13, 5),
// offset outside (the spike's faces would meet 11 to 775 mm beyond its tip)
// and inside (the spike is narrower than twice the offset and vanishes),
// as a taper's surface with one distance and per element (variable
// taper), the spike drawn as separate lines and as pieces of one entity
// (one run). Judged against
// Clipper: outside, the miter offset of the square joined with the round
// offset of the spike's triangle (the true offset, the tip rounded about
// its vertex); inside, the miter offset of the whole outline.

#include <cmath>
#include <string>
#include <vector>

#include "tests/paths/outline_fixture.h"
#include "wirepath/trail_offset.h"

namespace {

#ifdef ZORVA_HAVE_CLIPPER
ClipperLib::Path ToClipper(const Polyline& polygon)
{
    ClipperLib::Path path;
    for (const x_Vector& p : polygon)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperUnits)),
                          static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperUnits)));
    return path;
}

std::vector<Polyline> FromClipper(const ClipperLib::Paths& paths)
{
    std::vector<Polyline> out;
    for (const ClipperLib::Path& s : paths) {
        Polyline l;
        for (const ClipperLib::IntPoint& q : s)
            l.emplace_back(q.X / kClipperUnits, q.Y / kClipperUnits);
        if (!l.empty())
            l.push_back(l.front());
        out.push_back(l);
    }
    return out;
}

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
