// Entities with their own compensation in one contour: the path keeps each
// edge at its own distance, the corners where the edges' offsets meet, and
// steps where the contour goes on smoothly.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/paths/outline_fixture.h"

namespace {

constexpr double kExact = 1e-9;

// Where the lines through a0-a1 and b0-b1 meet.
x_Vector Meeting(const x_Vector& a0, const x_Vector& a1, const x_Vector& b0, const x_Vector& b1)
{
    const x_Vector u = a1 - a0, v = b1 - b0, w = b0 - a0;
    const double t = (w.x * v.y - w.y * v.x) / (u.x * v.y - u.y * v.x);
    return a0 + u * t;
}

double SegmentDistance(const x_Vector& p, const x_Vector& a, const x_Vector& b)
{
    const x_Vector d = b - a;
    const double t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (d.x * d.x + d.y * d.y), 0.0, 1.0);
    return x_Vector::Distance(p, a + d * t);
}

// Whether p lies inside the polygon (crossings of a ray to the right).
bool Inside(const std::vector<x_Vector>& poly, const x_Vector& p)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y)
            && p.x < poly[j].x + (poly[i].x - poly[j].x) * (p.y - poly[j].y) / (poly[i].y - poly[j].y))
            in = !in;
    return in;
}

class OwnCompensation : public OutlineTest {
protected:
    // The cutting elements of the lower list.
    std::vector<x_TrailData> Cutting() const
    {
        std::vector<x_TrailData> out;
        for (const x_TrailData& e : path.lists[0])
            if (e.role == 0 && e.kind <= 3)
                out.push_back(e);
        return out;
    }
};

// Random polygons (corners of 30 degrees and more, turning by half a
// radian and more), each edge with a
// compensation of its own, punch and die, plain and with an inclined top:
// every edge's offset by its own distance, worked out here, meets the next
// one's at a corner of the path. They were refused, every one of them:
// the copies the path is the offset of stood apart at each corner.
TEST_F(OwnCompensation, CornersLieWhereTheEdgesOwnOffsetsMeet)
{
    const double own[] = {0.05, 0.1, 0.15, 0.2, 0.3};
    int judged = 0;
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 rng(7100 + seed);
        bool surrounds = false;
        const std::vector<x_Vector> pts = StarPolygon(rng, surrounds);
        const size_t n = pts.size();
        // Turns of half a radian and more: the offsets meet near the corner.
        for (size_t i = 0; i < n && surrounds; ++i) {
            const x_Vector u = pts[i] - pts[(i + n - 1) % n], v = pts[(i + 1) % n] - pts[i];
            surrounds = std::fabs(std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y)) >= 0.5;
        }
        if (!surrounds)
            continue;
        std::vector<double> due(n);
        for (double& d : due)
            d = own[rng() % 5];
        for (const bool hole : {false, true})
            for (const int mode : {0, 4}) {
                // Each edge moved by its due to the wire's side (the polygon
                // runs counter-clockwise: a punch's wire on its right).
                std::vector<x_Vector> a(n), b(n), corner(n);
                for (size_t i = 0; i < n; ++i) {
                    const x_Vector t = (pts[(i + 1) % n] - pts[i]) / x_Vector::Distance(pts[(i + 1) % n], pts[i]);
                    const x_Vector normal = hole ? x_Vector(-t.y, t.x) : x_Vector(t.y, -t.x);
                    a[i] = pts[i] + normal * due[i];
                    b[i] = pts[(i + 1) % n] + normal * due[i];
                }
                bool kept = true;
                for (size_t i = 0; i < n; ++i)
                    corner[i] = Meeting(a[(i + n - 1) % n], b[(i + n - 1) % n], a[i], b[i]);
                // An edge its neighbours' offsets cut away has no corner of its own.
                for (size_t i = 0; i < n; ++i) {
                    const x_Vector run = corner[(i + 1) % n] - corner[i], drawn = pts[(i + 1) % n] - pts[i];
                    kept = kept && run.x * drawn.x + run.y * drawn.y > 0.01 * drawn.Length();
                }
                if (!kept)
                    continue;
                Clear();
                TakePolygon(pts);
                for (size_t i = 0; i < n; ++i)
                    doc.m_unitList[static_cast<int>(i)]->compensation = due[i];
                // Threaded on the ray from the centre through the lead-in
                // point, which crosses the outline once (an inclined top's
                // lead keeps clear of the part too).
                leadIn = pts[0];
                thread = hole ? x_Vector(0, 0) : pts[0] * 1.3;
                settings.cutMode = static_cast<std::uint8_t>(mode);
                settings.inclineY = mode == 4 ? -2.0 : 0.0;
                SCOPED_TRACE(testing::Message() << "seed " << 7100 + seed << (hole ? ", die" : ", punch") << ", mode "
                                                << mode);
                const CheckedBuild built = BuildSide(hole, 0.1);
                ASSERT_TRUE(built.Built()) << PathCheckHint(built.check).ToUtf8();
                const std::vector<x_TrailData> cut = Cutting();
                ASSERT_EQ(cut.size(), n);
                for (size_t i = 0; i < n; ++i) {
                    const x_TrailData& e = cut[i];
                    ASSERT_TRUE(e.IsLine());
                    EXPECT_LT(x_Vector::Distance(e.start, corner[i]), kExact) << "corner " << i;
                    EXPECT_LT(x_Vector::Distance(e.end, corner[(i + 1) % n]), kExact) << "corner " << i + 1;
                }
                ++judged;
            }
    }
    EXPECT_GT(judged, 40);
}

// Random polygons of any corners, each edge with a compensation of its
// own, punch and die: where the offsets meet far from a sharp corner the
// path is refused (and where they do not meet near a gentle corner it
// steps across); every path built keeps the least of the edges' own
// distances from the part as drawn, its lead lines off the part.
TEST_F(OwnCompensation, NoPathComesNearerThanTheLeastOwnDistance)
{
    const double own[] = {0.05, 0.1, 0.15, 0.2, 0.3};
    int built = 0, cases = 0;
    for (unsigned seed = 0; seed < 60; ++seed) {
        std::mt19937 rng(7300 + seed);
        bool surrounds = false;
        const std::vector<x_Vector> pts = StarPolygon(rng, surrounds);
        if (!surrounds)
            continue;
        double least = 1.0;
        std::vector<double> due(pts.size());
        for (double& d : due)
            least = std::min(least, d = own[rng() % 5]);
        for (const bool hole : {false, true}) {
            Clear();
            TakePolygon(pts);
            for (size_t i = 0; i < pts.size(); ++i)
                doc.m_unitList[static_cast<int>(i)]->compensation = due[i];
            leadIn = pts[0];
            thread = hole ? x_Vector(0, 0) : pts[0] * 1.3;
            settings.cutMode = 0;
            SCOPED_TRACE(testing::Message() << "seed " << 7300 + seed << (hole ? ", die" : ", punch"));
            ++cases;
            if (!BuildSide(hole, 0.1).Built())
                continue;
            ++built;
            // Every 0.005 mm of the wire, lead lines too: on the wire's side
            // of the outline, and the cutting elements the least distance off.
            double nearest = 1e9;
            for (const x_TrailData& e : path.lists[0]) {
                if (e.kind > 3)
                    continue;
                const int steps = 1 + static_cast<int>(wire_ref::ElementLength(e) / 0.005);
                for (int k = 0; k <= steps; ++k) {
                    const x_Vector q = wire_ref::ElementAt(e, static_cast<double>(k) / steps);
                    ASSERT_EQ(Inside(pts, q), hole) << "at (" << q.x << ", " << q.y << ")";
                    for (size_t i = 0; i < pts.size() && e.role == 0; ++i)
                        nearest = std::min(nearest, SegmentDistance(q, pts[i], pts[(i + 1) % pts.size()]));
                }
            }
            EXPECT_GT(nearest, least - kExact);
        }
    }
    EXPECT_GT(built, cases * 3 / 4);
}

// Slots whose end arcs keep 0.2 mm and sides 0.1 mm, punch and die: the
// path steps at each tangent point. Each face's middle is cut at its own
// distance, and the wire keeps every face's distance but within the larger
// (0.2 mm) of a tangent point, where it keeps the smaller. Refused before:
// the copies the path is the offset of stood apart there. With ends of
// radius 2 a punch's grown arc crosses the side's line 0.64 mm from the
// tangent point: joined there, the path left the arc uncut that far.
TEST_F(OwnCompensation, ASlotStepsWhereItsEndsKeepMore)
{
    for (const double r : {5.0, 2.0})
        for (const bool hole : {false, true}) {
            SCOPED_TRACE(testing::Message() << "radius " << r << (hole ? ", die" : ", punch"));
            const x_Vector t[] = {{0, 0}, {20, 0}, {20, 2 * r}, {0, 2 * r}};     // the tangent points
            const x_Vector right(20, r), left(0, r);
            Clear();
            TakeLine(0, 0, 20, 0);
            TakeArc(right, r, t[1], t[2], false);
            TakeLine(20, 2 * r, 0, 2 * r);
            TakeArc(left, r, t[3], t[0], false);
            for (CUnit* u : doc.m_unitList)
                u->compensation = u->GetType() == 1 ? 0.1 : 0.2;
            leadIn = x_Vector(10, 0);
            ASSERT_TRUE(SplitChainAt(leadIn));
            thread.reset();
            settings.cutMode = 0;
            const CheckedBuild built = BuildSide(hole, 0.1);
            ASSERT_TRUE(built.Built()) << PathCheckHint(built.check).ToUtf8();
            // The lower's points, every 0.001 mm.
            std::vector<x_Vector> wire;
            for (const x_TrailData& e : Cutting()) {
                const int steps = 1 + static_cast<int>(wire_ref::ElementLength(e) / 0.001);
                for (int k = 0; k <= steps; ++k)
                    wire.push_back(wire_ref::ElementAt(e, static_cast<double>(k) / steps));
            }
            const auto nearStep = [&](const x_Vector& p) {
                for (const x_Vector& s : t)
                    if (x_Vector::Distance(p, s) < 0.2)
                        return true;
                return false;
            };
            // An end arc's nearest point to p: on its half circle, else an end.
            const auto toEnd = [&](const x_Vector& p, const x_Vector& c, bool beyond) {
                return beyond ? std::fabs(x_Vector::Distance(p, c) - r)
                              : std::min(x_Vector::Distance(p, c + x_Vector(0, -r)), x_Vector::Distance(p, c + x_Vector(0, r)));
            };
            double sides = 1e9, ends = 1e9, least = 1e9, sideMiddle = 1e9, endMiddle = 1e9;
            for (const x_Vector& p : wire) {
                const double toSides = std::min(SegmentDistance(p, t[0], t[1]), SegmentDistance(p, t[2], t[3]));
                const double toEnds = std::min(toEnd(p, right, p.x >= 20), toEnd(p, left, p.x <= 0));
                sides = std::min(sides, toSides);
                least = std::min(least, toEnds);
                if (!nearStep(p))
                    ends = std::min(ends, toEnds);
                sideMiddle = std::min(sideMiddle, x_Vector::Distance(p, {10, 0}));
                endMiddle = std::min(endMiddle, x_Vector::Distance(p, right + x_Vector(r, 0)));
            }
            EXPECT_GT(sides, 0.1 - kExact);
            EXPECT_GT(ends, 0.2 - kExact);
            EXPECT_GT(least, 0.1 - kExact);
            EXPECT_NEAR(sideMiddle, 0.1, 1e-6);
            EXPECT_NEAR(endMiddle, 0.2, 1e-6);
        }
}

} // namespace
