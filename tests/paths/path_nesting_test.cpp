#include "paths/path_nesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "paths/CTrail.h"
#include "tests/wirepath/trail_fixture.h"

#include "tests/paths/offset_reference.h"

namespace {

std::unique_ptr<CTrail> PathOf(const x_TrailDataArray& list, bool closed = true, int group = 0)
{
    auto t = std::make_unique<CTrail>();
    for (const x_TrailData& e : list)
        t->trails[0].Add(e);
    t->params.closedCut = closed ? 1 : 0;
    t->group = group;
    return t;
}

x_TrailDataArray Square(double x, double y, double side)
{
    return Polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

x_TrailDataArray List(std::initializer_list<x_TrailData> elements)
{
    x_TrailDataArray list;
    for (const x_TrailData& e : elements)
        list.Add(e);
    return list;
}

// A circle of radius 10 round (0, 0) cut clockwise in two halves.
x_TrailDataArray ClockwiseCircle()
{
    return List({Arc(0, 0, 10, kPi, 0, true), Arc(0, 0, 10, 0, kPi, true)});
}

// A slot 4 wide from (0, 0) to (0, 8) between its centres, counter-clockwise.
x_TrailDataArray Slot()
{
    return List({Line(2, 0, 2, 8), Arc(0, 8, 2, 0, kPi, false), Line(-2, 8, -2, 0), Arc(0, 0, 2, kPi, 0, false)});
}

// An L: the 20 x 20 square less its upper right 10 x 10 quarter.
x_TrailDataArray LShape()
{
    return Polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
}

// A corner excursion (role 7) between two edges of a contour is no part
// of it either.
x_TrailDataArray WithExcursion(x_TrailDataArray list)
{
    x_TrailData out = Line(list[1].end.x, list[1].end.y, 50, 50);
    out.role = 7;
    list.InsertAt(2, out);
    return list;
}

x_TrailDataArray Rectangle(double x, double y, double w, double h)
{
    return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

// A 100 x 100 U plate: a slot 2 wide at x 20..22 from the top down to y 20.
x_TrailDataArray UPlate()
{
    return Polygon({{0, 0}, {100, 0}, {100, 100}, {22, 100}, {22, 20}, {20, 20}, {20, 100}, {0, 100}});
}

// A lead line (role 1) and a multi-pass second pass (sub-kind 2) are no
// part of the contour that holds.
x_TrailDataArray WithLeadAndSecondPass(x_TrailDataArray list)
{
    x_TrailData lead = Line(-50, -50, 0, 0);
    lead.role = 1;
    list.InsertAt(0, lead);
    x_TrailData pass2 = Line(0, 0, 100, 100);
    pass2.subKind = 2;
    list.Add(pass2);
    return list;
}

} // namespace

// Worked by hand: where the inner contour lies against the outer one.
TEST(PathHolders, HandWorkedContours)
{
    const struct {
        const char* name;
        x_TrailDataArray outer, inner;
        bool innerClosed;
        int innerGroup;
        bool held;
    } kCases[] = {
        {"square in a square", Square(0, 0, 20), Square(5, 5, 4), true, 0, true},
        {"full-turn arc in a square", Square(0, 0, 20), List({Arc(10, 10, 3, 0, 0, false)}), true, 0, true},
        {"square beside a square", Square(0, 0, 20), Square(25, 5, 4), true, 0, false},
        {"square across the edge", Square(0, 0, 20), Square(18, 5, 4), true, 0, false},
        {"open slit in a square", Square(0, 0, 20), List({Line(5, 10, 15, 10)}), false, 0, true},
        {"the same contour twice", Square(0, 0, 20), Square(0, 0, 20), true, 0, false},
        {"the other path of its pair", Square(0, 0, 20), Square(5, 5, 4), true, 7, false},
        {"square in the notch of an L", LShape(), Square(12, 12, 6), true, 0, false},
        {"square in the foot of an L", LShape(), Square(12, 2, 6), true, 0, true},
        // (7, 7) is 9.9 from the centre, beyond the chord of the quarter.
        {"square near the rim of a clockwise circle", ClockwiseCircle(), Square(6, 6, 1), true, 0, true},
        {"square over the rim of a clockwise circle", ClockwiseCircle(), Square(7, 7, 0.5), true, 0, false},
        {"circle in a slot", Slot(), List({Arc(0, 4, 1.5, 0, 0, true)}), true, 0, true},
        {"circle over a slot's round end", Slot(), List({Arc(0, 9.5, 1, 0, 0, true)}), true, 0, false},
        {"lead line and second pass left out", WithLeadAndSecondPass(Square(0, 0, 20)), Square(5, 5, 4), true, 0, true},
        {"corner excursion left out", WithExcursion(Square(0, 0, 20)), WithExcursion(Square(5, 5, 4)), true, 0, true},
        // Every corner and middle of the frame lies in the plate; its long
        // sides cross the slot.
        {"frame across the slot of a U plate", UPlate(), Rectangle(10, 50, 80, 10), true, 0, false},
        {"frame beside the slot of a U plate", UPlate(), Rectangle(30, 50, 60, 10), true, 0, true},
        {"open line across the slot of a U plate", UPlate(), List({Line(10, 55, 90, 55)}), false, 0, false},
        {"square on the edge from inside", Square(0, 0, 20), Square(5, 0, 4), true, 0, false},
        {"square a hair inside the edge", Square(0, 0, 20), Square(5, 0.0005, 4), true, 0, false},
        {"square 0.01 inside the edge", Square(0, 0, 20), Square(5, 0.01, 4), true, 0, true},
        {"diamond touching the edge with a corner", Square(0, 0, 20), Polygon({{10, 0}, {12, 2}, {10, 4}, {8, 2}}), true,
         0, false},
        {"circle touching the edge from inside", Square(0, 0, 20), List({Arc(10, 5, 5, 0, 0, false)}), true, 0, false},
        {"square in the corner of an L", LShape(), Square(6, 6, 4), true, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto outer = PathOf(c.outer, true, 7);
        auto inner = PathOf(c.inner, c.innerClosed, c.innerGroup);
        const auto holders = PathHolders({outer.get(), inner.get()});
        ASSERT_EQ(holders.size(), 2u);
        EXPECT_TRUE(holders[0].empty()) << "the inner path never holds the outer one";
        EXPECT_EQ(holders[1], c.held ? std::vector<int>{0} : std::vector<int>{});
    }
}

// Three levels (a hole in a boss in a hole of a plate) and a second plate:
// each path lists every path round it and nothing else.
TEST(PathHolders, NestedLevelsListEveryHolder)
{
    auto plate = PathOf(Square(0, 0, 50));
    auto hole = PathOf(Square(10, 10, 30));
    auto boss = PathOf(Square(18, 18, 14));
    auto inner = PathOf(List({Arc(25, 25, 3, 0, 0, true)}));
    auto other = PathOf(Square(60, 0, 50));
    const auto holders = PathHolders({inner.get(), other.get(), boss.get(), plate.get(), hole.get()});
    const std::vector<std::vector<int>> expected = {{2, 3, 4}, {}, {3, 4}, {}, {3}};
    EXPECT_EQ(holders, expected);
}

#ifdef ZORVA_HAVE_CLIPPER
// A contour of lines, a convex and a concave arc, both ways round, against
// Clipper's point-in-polygon on its finely flattened form: a tiny square
// path at each grid point is held exactly where Clipper puts the point
// inside. Points within kNearEdge of the edge are left out.
TEST(PathHolders, TinyPathsAgreeWithClipperPointInPolygon)
{
    constexpr double kUnits = 1e6;          // Clipper's integer units per mm
    constexpr double kNearEdge = 0.05;      // mm; far beyond the flattening error
    constexpr double kTiny = 0.01;          // side of the probe squares
    constexpr int kArcSteps = 2000;
    // (0, 0) to (30, 0), out round (30, 10), back to (20, 20), a notch down
    // to (15, 15), on to (0, 20) and down.
    const x_TrailDataArray contour = List({Line(0, 0, 30, 0), Arc(30, 10, 10, -kPi / 2, kPi / 2, false),
                                           Line(30, 20, 20, 20), Arc(15, 20, 5, 0, kPi, true),
                                           Line(10, 20, 0, 20), Line(0, 20, 0, 0)});
    ClipperLib::Path flat;
    for (const x_TrailData& e : contour) {
        const int steps = e.IsArc() ? kArcSteps : 1;
        for (int s = 0; s < steps; ++s) {
            x_Vector p = e.start;
            if (e.IsArc()) {
                const double sweep = e.direction != 0 ? -kPi : kPi;
                p = e.centre + x_Vector::FromPolar(e.radius, e.startAngle + sweep * s / steps);
            }
            flat.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kUnits)),
                              static_cast<ClipperLib::cInt>(std::llround(p.y * kUnits)));
        }
    }
    auto clipperSays = [&](double x, double y) {
        return ClipperLib::PointInPolygon({static_cast<ClipperLib::cInt>(std::llround(x * kUnits)),
                                           static_cast<ClipperLib::cInt>(std::llround(y * kUnits))},
                                          flat);
    };
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        x_TrailDataArray list;
        for (int i = 0; i < contour.GetSize(); ++i) {
            x_TrailData e = contour[reversed ? contour.GetSize() - 1 - i : i];
            if (reversed)
                e.Reverse();
            list.Add(e);
        }
        std::vector<std::unique_ptr<CTrail>> probes;
        std::vector<CUnit*> paths;
        auto outer = PathOf(list);
        paths.push_back(outer.get());
        std::vector<int> expected;
        for (double x = -2.0; x <= 42.0; x += 0.7) {
            for (double y = -2.0; y <= 22.0; y += 0.7) {
                const int here = clipperSays(x, y);
                bool clear = here != -1;
                for (const x_Vector d : {x_Vector(kNearEdge, 0), x_Vector(-kNearEdge, 0), x_Vector(0, kNearEdge),
                                         x_Vector(0, -kNearEdge)})
                    clear = clear && clipperSays(x + d.x, y + d.y) == here;
                if (!clear)
                    continue;
                probes.push_back(PathOf(Square(x, y, kTiny)));
                paths.push_back(probes.back().get());
                expected.push_back(here);
            }
        }
        const auto holders = PathHolders(paths);
        int inside = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const x_Vector at = probes[i]->trails[0][0].start;
            EXPECT_EQ(!holders[i + 1].empty(), expected[i] == 1) << "at " << at.x << ", " << at.y;
            inside += expected[i];
        }
        EXPECT_GT(inside, 100) << "the grid reaches inside";
    }
}

namespace {

// Clipper's area of a boolean operation of two polygons, mm^2.
double ClippedArea(ClipperLib::ClipType op, const Polyline& subject, const Polyline& clip)
{
    ClipperLib::Clipper c;
    c.AddPath(ToClipper(subject), ClipperLib::ptSubject, true);
    c.AddPath(ToClipper(clip), ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(op, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0.0;
    for (const ClipperLib::Path& p : out)
        area += ClipperLib::Area(p);
    return std::fabs(area) / (kClipperUnits * kClipperUnits);
}

// A 60 x 40 plate with up to four slots from its top edge, 0.3 to 2 wide.
x_TrailDataArray SlottedPlate(std::mt19937& rng)
{
    std::uniform_real_distribution<double> at(3.0, 55.0), width(0.3, 2.0), bottom(4.0, 36.0);
    double right = 58.0;
    const int slots = std::uniform_int_distribution<int>(1, 4)(rng);
    std::vector<double> xs;
    for (int k = 0; k < slots; ++k)
        xs.push_back(at(rng));
    std::sort(xs.rbegin(), xs.rend());
    std::vector<x_Vector> points = {{0, 0}, {60, 0}, {60, 40}};
    for (double x : xs) {
        const double w = width(rng);
        if (x + w > right - 0.5)
            continue;
        const double y = bottom(rng);
        points.insert(points.end(), {{x + w, 40}, {x + w, y}, {x, y}, {x, 40}});
        right = x;
    }
    points.emplace_back(0, 40);
    return Polygon(points);
}

// A rectangle (turned or not) or a circle somewhere over the plate.
x_TrailDataArray ThrownShape(std::mt19937& rng)
{
    std::uniform_real_distribution<double> x(-3.0, 63.0), y(-3.0, 43.0), unit(0.0, 1.0);
    const x_Vector c(x(rng), y(rng));
    const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
    if (kind == 2) {
        const double r = 0.3 + 6.0 * unit(rng);
        return List({Arc(c.x, c.y, r, 0, kPi, false), Arc(c.x, c.y, r, kPi, 0, false)});
    }
    const double w = 0.5 + 30.0 * unit(rng), h = 0.2 + 8.0 * unit(rng);
    const double turn = kind == 1 ? kPi * unit(rng) : 0.0;
    const x_Vector u = x_Vector::FromPolar(1.0, turn), v(-u.y, u.x);
    return Polygon({c, c + u * w, c + u * w + v * h, c + v * h});
}

x_TrailDataArray Reversed(const x_TrailDataArray& list)
{
    x_TrailDataArray out;
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        x_TrailData e = list[i];
        e.Reverse();
        out.Add(e);
    }
    return out;
}

} // namespace

// Slotted plates with rectangles, turned rectangles and circles thrown
// over them, each way round: a path is held exactly where Clipper finds
// its contour inside the plate with kMargin to spare, and never where
// Clipper finds part of it inside and part outside. Shapes that come
// within kMargin of the plate's edge without crossing it are left out.
TEST(PathHolders, CrossingsAndHoldingAgreeWithClipper)
{
    constexpr double kMargin = 0.01;        // mm; ten times the touching distance
    constexpr double kSomeArea = 1e-6;      // mm^2; Clipper's rounding is far below
    std::mt19937 rng(61);
    int held = 0, crossing = 0;
    for (int plate = 0; plate < 40; ++plate) {
        const bool clockwise = plate % 2 == 1;
        const x_TrailDataArray outline = clockwise ? Reversed(SlottedPlate(rng)) : SlottedPlate(rng);
        Polyline outer = ReferencePolygon(outline);
        std::vector<std::unique_ptr<CTrail>> owned;
        std::vector<x_TrailDataArray> shapes;
        std::vector<CUnit*> paths;
        owned.push_back(PathOf(outline));
        for (int k = 0; k < 30; ++k) {
            shapes.push_back(k % 3 == 0 ? Reversed(ThrownShape(rng)) : ThrownShape(rng));
            owned.push_back(PathOf(shapes.back()));
        }
        for (const auto& t : owned)
            paths.push_back(t.get());
        const auto holders = PathHolders(paths);
        for (size_t k = 0; k < shapes.size(); ++k) {
            Polyline inner = ReferencePolygon(shapes[k]);
            if (TwiceSignedArea(inner) < 0)
                std::reverse(inner.begin(), inner.end());
            const std::vector<Polyline> grown = ClipperMiterOffset(inner, kMargin);
            ASSERT_EQ(grown.size(), 1u);
            const bool isHeld = std::count(holders[k + 1].begin(), holders[k + 1].end(), 0) == 1;
            const bool roomy = ClippedArea(ClipperLib::ctDifference, grown[0], outer) < kSomeArea;
            const bool crosses = ClippedArea(ClipperLib::ctDifference, inner, outer) > kSomeArea
                                 && ClippedArea(ClipperLib::ctIntersection, inner, outer) > kSomeArea;
            if (!roomy && !crosses)
                continue;
            if (isHeld != roomy) {
                ADD_FAILURE() << "plate " << plate << ", shape " << k << (roomy ? " inside" : " crossing") << "; see "
                              << WriteSvg("holders_" + std::to_string(plate) + "_" + std::to_string(k),
                                          {&outline, &shapes[k]});
            }
            held += roomy ? 1 : 0;
            crossing += crosses ? 1 : 0;
        }
    }
    EXPECT_GT(held, 100);
    EXPECT_GT(crossing, 100);
}
#endif
