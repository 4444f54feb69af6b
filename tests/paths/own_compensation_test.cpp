// Entities with their own compensation in one contour: the path keeps each
// edge at its own distance, the corners where the edges' offsets meet, and
// steps where the contour goes on smoothly.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/paths/outline_fixture.h"
#include "tests/paths/uniform_wire_reference.h"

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
    // The cutting elements of list k (the lower's by default).
    std::vector<x_TrailData> Cutting(int k = 0) const
    {
        std::vector<x_TrailData> out;
        for (const x_TrailData& e : path.lists[k])
            if (e.role == 0 && e.kind <= 3)
                out.push_back(e);
        return out;
    }
};

// Random polygons (corners of 30 degrees and more, turning by half a
// radian and more), each edge with a compensation of its own, punch and
// die, plain, with an inclined top, as a taper and as a variable taper
// (each edge at its own angle): every edge's offset by its own distance,
// worked out here, meets the next one's at a corner of the path; at the
// top each edge's offset by its own distance and its taper's move. They
// were refused, every one of them: the copies the path is the offset of
// stood apart at each corner (and a taper's wire was judged against each
// drawn edge held at its own distance, which a corner where two edges'
// offsets meet comes nearer than the larger beside the vertex).
TEST_F(OwnCompensation, CornersLieWhereTheEdgesOwnOffsetsMeet)
{
    const double own[] = {0.05, 0.1, 0.15, 0.2, 0.3};
    const double angles[] = {-2.0, -1.0, 0.0, 1.0, 2.0};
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
        std::vector<double> due(n), angle(n);
        for (double& d : due)
            d = own[rng() % 5];
        for (double& a : angle)
            a = angles[rng() % 5];
        for (const bool hole : {false, true})
            for (const int mode : {0, 4, 1, 3}) {
                // Each edge moved by `by` to the wire's side (the polygon
                // runs counter-clockwise: a punch's wire on its right), the
                // corners where the moved edges meet; false where an edge
                // is cut away by its neighbours.
                const auto corners = [&](const std::vector<double>& by, std::vector<x_Vector>& corner) {
                    std::vector<x_Vector> a(n), b(n);
                    corner.assign(n, x_Vector());
                    for (size_t i = 0; i < n; ++i) {
                        const x_Vector t = (pts[(i + 1) % n] - pts[i]) / x_Vector::Distance(pts[(i + 1) % n], pts[i]);
                        const x_Vector normal = hole ? x_Vector(-t.y, t.x) : x_Vector(t.y, -t.x);
                        a[i] = pts[i] + normal * by[i];
                        b[i] = pts[(i + 1) % n] + normal * by[i];
                    }
                    for (size_t i = 0; i < n; ++i)
                        corner[i] = Meeting(a[(i + n - 1) % n], b[(i + n - 1) % n], a[i], b[i]);
                    bool kept = true;
                    for (size_t i = 0; i < n; ++i) {
                        const x_Vector run = corner[(i + 1) % n] - corner[i], drawn = pts[(i + 1) % n] - pts[i];
                        kept = kept && run.x * drawn.x + run.y * drawn.y > 0.01 * drawn.Length();
                    }
                    return kept;
                };
                std::vector<x_Vector> lower, upper;
                if (!corners(due, lower))
                    continue;
                Clear();
                TakePolygon(pts);
                for (size_t i = 0; i < n; ++i) {
                    doc.m_unitList[static_cast<int>(i)]->compensation = due[i];
                    doc.m_unitList[static_cast<int>(i)]->taperAngle = mode == 3 ? angle[i] : 0.0;
                }
                // Threaded on the ray from the centre through the lead-in
                // point, which crosses the outline once (an inclined top's
                // lead keeps clear of the part too).
                leadIn = pts[0];
                thread = hole ? x_Vector(0, 0) : pts[0] * 1.3;
                settings.cutMode = static_cast<std::uint8_t>(mode);
                settings.inclineY = mode == 4 ? -2.0 : 0.0;
                settings.taperAngle = angle[0];
                settings.thickness = 20.0;
                SCOPED_TRACE(testing::Message() << "seed " << 7100 + seed << (hole ? ", die" : ", punch") << ", mode "
                                                << mode);
                const CheckedBuild built = BuildSide(hole, 0.1);
                const bool tapered = mode == 1 || mode == 3;
                std::vector<double> top(due);
                for (size_t i = 0; i < n; ++i)
                    top[i] += tapered ? wire_ref::TopMove(mode == 1 ? angle[0] : angle[i], settings.thickness,
                                                          path.outward[0] != 0)
                                      : 0.0;
                if (tapered && !corners(top, upper))
                    continue;
                ASSERT_TRUE(built.Built()) << PathCheckHint(built.check).ToUtf8();
                for (int k = 0; k < (tapered ? 2 : 1); ++k) {
                    const std::vector<x_Vector>& corner = k == 0 ? lower : upper;
                    const std::vector<x_TrailData> cut = Cutting(k);
                    ASSERT_EQ(cut.size(), n);
                    for (size_t i = 0; i < n; ++i) {
                        const x_TrailData& e = cut[i];
                        ASSERT_TRUE(e.IsLine());
                        EXPECT_LT(x_Vector::Distance(e.start, corner[i]), kExact) << "surface " << k << " corner " << i;
                        EXPECT_LT(x_Vector::Distance(e.end, corner[(i + 1) % n]), kExact)
                            << "surface " << k << " corner " << i + 1;
                    }
                }
                ++judged;
            }
    }
    EXPECT_GT(judged, 80);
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

// A taper over the slot whose ends keep 0.2 mm and sides 0.1: its copies
// step at the tangent points, and a straight wire keeps no step between
// two faces of other distances at every height (a uniform taper's punch
// made with the step leaning as a face comes onto the end arc's copy two
// thirds of the way up, 0.1 mm into the arc's own distance). Refused,
// naming the tangent point and both faces; it was refused for a distance
// "离图形0.0000mm" beside the lead-in, or at the step as the arc's.
TEST_F(OwnCompensation, ATaperDoesNotStepBetweenOwnCompensations)
{
    for (const int mode : {1, 3})
        for (const bool hole : {false, true})
            for (const int passes : {1, 3}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << (hole ? ", die" : ", punch") << ", passes " << passes);
                Clear();
                TakeLine(0, 0, 20, 0);
                TakeArc({20, 5}, 5, {20, 0}, {20, 10}, false);
                TakeLine(20, 10, 0, 10);
                TakeArc({0, 5}, 5, {0, 10}, {0, 0}, false);
                for (CUnit* u : doc.m_unitList) {
                    u->compensation = u->GetType() == 1 ? 0.1 : 0.2;
                    u->taperAngle = mode == 1 ? 0.0 : (u->GetType() == 1 ? 1.0 : 2.0);
                }
                leadIn = x_Vector(10, 0);
                ASSERT_TRUE(SplitChainAt(leadIn));
                thread.reset();
                SetPasses(passes);
                settings.cutMode = static_cast<std::uint8_t>(mode);
                settings.taperAngle = 2.0;
                settings.thickness = 20.0;
                const CheckedBuild built = BuildSide(hole, 0.1);
                ASSERT_FALSE(built.Built());
                EXPECT_EQ(built.check.fault, kCheckOwnStep);
                EXPECT_EQ(PathCheckHint(built.check).ToUtf8(),
                          std::string("轨迹检查：在(20.000,0.000)补偿不同，在直线(10.000,0.000)-(20.000,0.000)锥度")
                              + (mode == 1 ? "2.000" : "1.000")
                              + "°与圆弧(20.000,0.000)-(20.000,10.000)锥度2.000°相接处；"
                                   "锥度在平滑相接处做不出补偿台阶：请使这两段的补偿相同，或改用普通切割");
            }
}

// The part as the copies make it, for the tests' judge: each drawn face
// moved by its entity's own compensation less the path's towards the
// wire, joined to the next where their moved carriers meet (nearest the
// drawn joint); the wire kept the path's compensation from it.
wire_ref::Contour CopiesOf(const wire_ref::Contour& drawn, const std::vector<double>& extra)
{
    wire_ref::Contour k = drawn;
    const size_t n = drawn.faces.size();
    std::vector<wire_ref::Carrier> moved(n);
    for (size_t i = 0; i < n; ++i) {
        moved[i] = wire_ref::MovedCarrier(drawn.faces[i], drawn.wireSide, extra[i]);
        k.faces[i].radius = moved[i].r;
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t b = (i + n - 1) % n;
        const x_Vector joint = drawn.faces[i].arc ? drawn.faces[i].centre + wire_ref::Polar(drawn.faces[i].radius,
                                                                                              drawn.faces[i].startAngle)
                                                  : drawn.faces[i].start;
        x_Vector corner = joint;
        double best = 1e9;
        for (const x_Vector& m : wire_ref::Meetings(moved[b], moved[i]))
            if (x_Vector::Distance(m, joint) < best) {
                best = x_Vector::Distance(m, joint);
                corner = m;
            }
        wire_ref::Face &before = k.faces[b], &after = k.faces[i];
        if (before.arc)
            before.endAngle = x_Vector::AngleTo(before.centre, corner);
        else
            before.end = corner;
        if (after.arc)
            after.startAngle = x_Vector::AngleTo(after.centre, corner);
        else
            after.start = corner;
    }
    return k;
}

// D shapes (a chord and an arc meeting at two corners) and a random
// polygon, the chord or every second edge keeping 0.25 mm, the rest 0.1,
// as tapers and variable tapers, punch and die: each is built, and the
// tests' judge finds every face of the part as the copies make it kept
// at its distance and cut at its middle at every height.
TEST_F(OwnCompensation, TapersOverCornersKeepEveryFacesDistanceAtEveryHeight)
{
    struct Shape {
        std::vector<x_Vector> polygon;      // empty: the D
        double centreY = 0.0;               // the D's arc about (0, centreY)
    };
    std::vector<Shape> shapes = {{{}, -3.0}, {{}, 4.0}};
    for (unsigned seed = 0; shapes.size() < 3; ++seed) {
        std::mt19937 rng(7600 + seed);
        bool surrounds = false;
        Shape s{StarPolygon(rng, surrounds), 0.0};
        const size_t n = s.polygon.size();
        for (size_t i = 0; i < n && surrounds; ++i) {
            const x_Vector u = s.polygon[i] - s.polygon[(i + n - 1) % n], v = s.polygon[(i + 1) % n] - s.polygon[i];
            surrounds = n <= 6 && std::fabs(std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y)) >= 0.5;
        }
        if (surrounds)
            shapes.push_back(s);
    }
    for (size_t c = 0; c < shapes.size(); ++c)
        for (const int mode : {1, 3})
            for (const bool hole : {false, true}) {
                SCOPED_TRACE(testing::Message() << "shape " << c << ", mode " << mode << (hole ? ", die" : ", punch"));
                const Shape& shape = shapes[c];
                Clear();
                if (shape.polygon.empty()) {
                    const x_Vector centre(0, shape.centreY);
                    TakeLine(-10, 0, 10, 0);
                    TakeArc(centre, x_Vector::Distance(centre, {10, 0}), {10, 0}, {-10, 0}, false);
                    leadIn = x_Vector(-10, 0);
                    thread = hole ? x_Vector(0, 2) : x_Vector(0, -4);
                } else {
                    TakePolygon(shape.polygon);
                    leadIn = shape.polygon[0];
                    thread = hole ? x_Vector(0, 0) : shape.polygon[0] * 1.3;
                }
                for (int i = 0; i < doc.m_unitList.GetSize(); ++i) {
                    doc.m_unitList[i]->compensation = i % 2 == 0 ? 0.25 : 0.1;
                    doc.m_unitList[i]->taperAngle = mode == 1 ? 0.0 : (i % 3 == 0 ? 2.0 : -1.0);
                }
                settings.cutMode = static_cast<std::uint8_t>(mode);
                settings.taperAngle = 1.5;
                settings.thickness = 20.0;
                const CheckedBuild built = BuildSide(hole, 0.1);
                ASSERT_TRUE(built.Built()) << PathCheckHint(built.check).ToUtf8();
                wire_ref::Contour drawn = DrawnFaces(0.1);
                std::vector<double> extra;
                for (size_t i = 0; i < drawn.faces.size(); ++i) {
                    extra.push_back(doc.m_unitList[chain[i].index]->compensation - 0.1);
                    if (mode == 1)
                        drawn.faces[i].e = wire_ref::TopMove(1.5, settings.thickness, path.outward[0] != 0);
                }
                wire_ref::WireCase wc;
                wc.contour = CopiesOf(drawn, extra);
                wc.lower = PassOf(0, 0, 1);
                wc.upper = PassOf(1, 0, 1);
                const wire_ref::Verdict v = wire_ref::Judge(wc);
                EXPECT_TRUE(v.ok) << wire_ref::Describe(v);
            }
}

// The point of a 0.5 mm grid inside the polygon farthest from its edges,
// where a die is threaded clear of the part at every height.
x_Vector DeepestInside(const std::vector<x_Vector>& poly)
{
    double x0 = poly[0].x, x1 = x0, y0 = poly[0].y, y1 = y0;
    for (const x_Vector& p : poly) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    x_Vector best = poly[0];
    double most = -1.0;
    for (double x = x0; x <= x1; x += 0.5)
        for (double y = y0; y <= y1; y += 0.5) {
            if (!Inside(poly, {x, y}))
                continue;
            double least = 1e9;
            for (size_t i = 0; i < poly.size(); ++i)
                least = std::min(least, SegmentDistance({x, y}, poly[i], poly[(i + 1) % poly.size()]));
            if (least > most) {
                most = least;
                best = x_Vector(x, y);
            }
        }
    return best;
}

// The part as the copies make it, flattened, for the uniform taper's judge.
Polyline CopiesPolygon(const wire_ref::Contour& k)
{
    x_TrailDataArray list;
    for (const wire_ref::Face& f : k.faces) {
        x_TrailData e;
        if (!f.arc) {
            e.kind = 1;
            e.start = f.start;
            e.end = f.end;
        } else {
            e.kind = f.ccw ? 3 : 2;
            e.direction = f.ccw ? 0 : 1;
            e.centre = f.centre;
            e.radius = f.radius;
            e.startAngle = f.startAngle;
            e.endAngle = f.endAngle;
        }
        list.Add(e);
    }
    return ReferencePolygon(list);
}

// Random star polygons and D shapes, each entity with its own compensation
// (0.1, 0.15 or 0.25 against the path's 0.1) and its own angle, punch and
// die, one pass or three, 20 or 40 mm thick: every path built keeps every
// face of the part as the copies make it at its distance at every height
// (the tests' judge; a taper, and a variable taper whose faces all lean
// alike, by the uniform taper's judge: its part is round about a corner
// where it grows), and every refusal is needed. The
// seeds below were refused with the judge passing the wire: the check left
// the copies apart where the builder joins them at their corners, so a
// copy carried on to the meeting stood short and one cut back stood whole,
// and where the faces meet too far off at the top to be joined there the
// cliff stood between the copies' own ends, not at their corner (0.004 mm
// "nearer than due" beside a corner of two copies moved alike, 0.1 mm
// beside copies moved apart). A die is threaded where it is widest.
TEST_F(OwnCompensation, RandomTapersAreSoundOrRefusedWhereNeeded)
{
    // Three punches refused before, dies (built, and one refused where
    // needed).
    std::vector<unsigned> seeds = {50010, 50025, 51025, 50006, 50008, 50020};
    if (std::getenv("ZORVA_PROPERTY_SEED") != nullptr) {
        seeds.clear();
        for (int c = 0; c < PropertyCases(0); ++c)
            seeds.push_back(PropertySeed(0) + static_cast<unsigned>(c));
    }
    const double angles[] = {-2.0, -1.0, 0.0, 0.5, 1.0, 2.0};
    const double compensations[] = {0.1, 0.15, 0.25};
    for (const unsigned seed : seeds) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const bool dShape = unit(rng) < 0.3;
        std::vector<x_Vector> polygon;
        const double centreY = -6.0 + 12.0 * unit(rng);
        if (!dShape) {
            bool surrounds = false;
            polygon = StarPolygon(rng, surrounds);
            if (!surrounds)
                continue;
        }
        const int mode = unit(rng) < 0.2 ? 1 : 3;
        const bool hole = unit(rng) < 0.5;
        const int passes = unit(rng) < 0.3 ? 3 : 1;
        const double thickness = unit(rng) < 0.5 ? 20.0 : 40.0;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", mode " << mode << (hole ? ", die" : ", punch")
                                        << ", passes " << passes);
        Clear();
        if (dShape) {
            const x_Vector centre(0, centreY);
            TakeLine(-10, 0, 10, 0);
            TakeArc(centre, x_Vector::Distance(centre, {10, 0}), {10, 0}, {-10, 0}, false);
            leadIn = x_Vector(-10, 0);
            // A die threaded where the D is widest: the part grows into
            // it by up to 1.4 mm at the top.
            const double r = x_Vector::Distance(centre, {10, 0});
            thread = hole ? x_Vector(0, (r + centreY) / 2.0) : x_Vector(0, -4);
        } else {
            TakePolygon(polygon);
            leadIn = polygon[0];
            thread = hole ? DeepestInside(polygon) : polygon[0] * 1.3;
        }
        bool oneAngle = true;
        for (int i = 0; i < doc.m_unitList.GetSize(); ++i) {
            CUnit* u = doc.m_unitList[i];
            u->compensation = compensations[static_cast<int>(unit(rng) * 3)];
            u->taperAngle = mode == 1 ? 0.0 : angles[static_cast<int>(unit(rng) * 6)];
            oneAngle = oneAngle && u->taperAngle == doc.m_unitList[0]->taperAngle;
        }
        settings.cutMode = static_cast<std::uint8_t>(mode);
        settings.taperAngle = 1.5;
        settings.thickness = thickness;
        SetPasses(passes);
        const CheckedBuild built = BuildSide(hole, 0.1);
        std::vector<double> extra;
        for (const create_trail_pt_t& entry : chain)
            extra.push_back(doc.m_unitList[entry.index]->compensation - 0.1);
        std::string astray;
        bool vanishes = false;
        for (int p = 0; p < passes && astray.empty() && !vanishes; ++p) {
            wire_ref::Contour drawn = DrawnFaces(0.1 + settings.passes.passCuts[p].allowance);
            if (mode == 1)
                for (wire_ref::Face& f : drawn.faces)
                    f.e = wire_ref::TopMove(1.5, thickness, path.outward[0] != 0);
            wire_ref::WireCase wc;
            wc.contour = CopiesOf(drawn, extra);
            wc.contour.edgesEveryHeight = !built.Built();
            vanishes = !built.Built() && !wire_ref::VanishedFaces(wc.contour).empty();
            wc.lower = PassOf(0, p, passes);
            wc.upper = PassOf(1, p, passes);
            if (vanishes || wc.lower.IsEmpty())
                continue;
            if (mode == 1 || oneAngle) {
                const UniformWireVerdict u =
                    JudgeUniformWire({CopiesPolygon(wc.contour)}, path.outward[0] != 0, drawn.faces[0].e,
                                     {{&wc.lower, &wc.upper, 0.1 + settings.passes.passCuts[p].allowance}});
                if (u.worst < -(tolerance::kRule + kUniformStray))
                    astray = "pass " + std::to_string(p + 1) + ": " + std::to_string(-u.worst) + " mm too near at ("
                             + std::to_string(u.where.x) + ", " + std::to_string(u.where.y) + "), height "
                             + std::to_string(u.height);
                continue;
            }
            const wire_ref::Verdict v = wire_ref::Judge(wc);
            if (!v.ok)
                astray = "pass " + std::to_string(p + 1) + ": " + wire_ref::Describe(v);
        }
        if (built.Built())
            EXPECT_EQ(astray, "");
        else
            EXPECT_TRUE(vanishes || !astray.empty() || built.check.fault == kCheckOwnStep)
                << "refused a wire the judge passes: " << PathCheckHint(built.check).ToUtf8();
    }
}

} // namespace
