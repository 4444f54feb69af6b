#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CArc.h"
#include "geometry/CCir.h"
#include "geometry/CLine.h"
#include "wirepath/chain_index.h"

namespace {

CUnit* MakeArc(double cx, double cy, double r, double a0, double a1, bool clockwise)
{
    auto* arc = new CArc;
    arc->geometry.arc.centre = {cx, cy};
    arc->geometry.arc.radius = r;
    arc->geometry.arc.startAngle = a0;
    arc->geometry.arc.endAngle = a1;
    arc->geometry.arc.direction = clockwise ? 1 : 0;
    return arc;
}

CUnit* MakeCircle(double cx, double cy, double r)
{
    auto* circle = new CCir;
    circle->geometry.circle.centre = {cx, cy};
    circle->geometry.circle.radius = r;
    return circle;
}

// What the batch run's questions take at a point: a hit of the unit's own
// point test, or one of its ends.
bool TakesPoint(CUnit& u, const x_Vector& p)
{
    if (u.HitTest(p, 1))
        return true;
    return u.GetType() != 7 && (u.GetStartPoint().IsEqual(p) || u.GetEndPoint().IsEqual(p));
}

struct Drawing {
    CUnitArray list;
    ~Drawing()
    {
        for (CUnit* u : list)
            delete u;
    }
};

// Lines of 1 to 60 mm and some of a metre, arcs of every sweep and both
// directions, some nearly straight with a radius of metres (the bulges
// of a polyline), circles, two of them larger than the drawing's cells
// allow: a dense drawing over 400 x 300 mm.
void FillDrawing(Drawing& d, std::mt19937& rng)
{
    std::uniform_real_distribution<double> x(0, 400), y(0, 300), unit(0, 1);
    for (int i = 0; i < 3000; ++i) {
        const double px = x(rng), py = y(rng), a = unit(rng) * kTwoPi;
        const int kind = i % 10;
        if (kind < 5) {
            const double length = i % 50 == 0 ? 1000.0 : 1.0 + 59.0 * unit(rng);
            d.list.Add(new CLine(px, py, px + length * std::cos(a), py + length * std::sin(a)));
        } else if (kind < 8) {
            const double r = 0.5 + 39.5 * unit(rng), sweep = 0.2 + 6.0 * unit(rng);
            d.list.Add(MakeArc(px, py, r, a, a + (kind == 7 ? -sweep : sweep), kind == 7));
        } else if (kind == 8) {
            const double r = 5000.0 + 20000.0 * unit(rng), sweep = 0.0005 + 0.004 * unit(rng);
            d.list.Add(MakeArc(px - r * std::cos(a), py - r * std::sin(a), r, a, a + sweep, false));
        } else {
            d.list.Add(MakeCircle(px, py, i % 500 == 9 ? 250.0 : 0.5 + 24.5 * unit(rng)));
        }
    }
}

} // namespace

// Every unit that the batch run's questions would take at a point is among
// the units Near gives there, in drawing order: the ends and middles of
// the units, points off a long line's middle that its point test still
// takes (a tenth of a millimetre and more), points just past an arc's end
// within the angle tolerance (20 mm at a radius of 20 m), and points
// anywhere.
TEST(UnitGridIndex, NearHoldsEveryUnitThatTakesThePoint)
{
    std::mt19937 rng(7);
    Drawing d;
    FillDrawing(d, rng);
    UnitGridIndex index;
    index.Build(d.list, d.list.GetSize());

    std::vector<x_Vector> points;
    // Points at the edge of what a unit's own test takes.
    std::vector<std::pair<CUnit*, x_Vector>> edges;
    for (CUnit* u : d.list) {
        points.push_back(u->GetStartPoint());
        points.push_back(u->GetEndPoint());
        if (u->GetType() == 1) {
            const x_Vector a = u->geometry.line.p1, b = u->geometry.line.p2;
            const double length = x_Vector::Distance(a, b);
            // |ap| + |pb| < length + 0.001 reaches this far off the middle.
            const double reach = 0.999 * 0.5 * std::sqrt(2 * 0.001 * length + 1e-6);
            const x_Vector mid = (a + b) * 0.5, normal = x_Vector::FromPolar(reach, x_Vector::AngleTo(a, b) + kPi / 2);
            edges.emplace_back(u, mid + normal);
            edges.emplace_back(u, mid - normal);
        } else if (u->GetType() == 8) {
            const ArcRecord& arc = u->geometry.arc;
            // The angle test takes a thousandth of a radian past the end of
            // larger angle: the end of a counter-clockwise arc, the start
            // of a clockwise one.
            edges.emplace_back(u, ArcPointAt(arc, (arc.direction == 0 ? arc.endAngle : arc.startAngle) + 0.0009));
            points.push_back(ArcPointAt(arc, 0.5 * (arc.startAngle + arc.endAngle)));
        }
    }
    for (const auto& [u, p] : edges) {
        ASSERT_TRUE(TakesPoint(*u, p)) << "type " << u->GetType() << " (" << p.x << ", " << p.y << ")";
        points.push_back(p);
    }
    std::uniform_real_distribution<double> x(-50, 450), y(-50, 350);
    for (int i = 0; i < 2000; ++i)
        points.emplace_back(x(rng), y(rng));

    std::vector<int> near;
    for (const x_Vector& p : points) {
        index.Near(p, near);
        ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
        ASSERT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
        for (int i = 0; i < d.list.GetSize(); ++i) {
            if (!TakesPoint(*d.list[i], p))
                continue;
            ASSERT_TRUE(std::binary_search(near.begin(), near.end(), i))
                << "unit " << i << " (type " << d.list[i]->GetType() << ") takes (" << p.x << ", " << p.y
                << ") but is not near it";
        }
    }
}

// A unit too large for the cells (a nearly straight arc of a radius of
// kilometres, a circle over most of the drawing) is given only where its
// box is: before, it was given at every point, and a drawing of a hundred
// thousand units with a thousand such made the batch run quadratic.
TEST(UnitGridIndex, LargeUnitsAreGivenOnlyWhereTheyLie)
{
    Drawing d;
    for (int i = 0; i < 400; ++i)
        d.list.Add(new CLine(i % 20 * 10.0, i / 20 * 10.0, i % 20 * 10.0 + 5, i / 20 * 10.0 + 5));
    const int flat = d.list.Add(MakeArc(100.0, -20050.0, 20100.0, kPi / 2 - 0.002, kPi / 2 + 0.002, false));
    const int wide = d.list.Add(MakeCircle(100.0, 100.0, 90.0));
    UnitGridIndex index;
    index.Build(d.list, d.list.GetSize());

    std::vector<int> near;
    index.Near({195.0, 195.0}, near);  // outside the circle's box, far from the arc
    EXPECT_EQ(std::count(near.begin(), near.end(), flat), 0);
    EXPECT_EQ(std::count(near.begin(), near.end(), wide), 0);
    EXPECT_LE(near.size(), 2u);
    index.Near({100.0, 60.0}, near);  // 10 mm above the arc, in the circle's box
    EXPECT_EQ(std::count(near.begin(), near.end(), flat), 0);
    EXPECT_EQ(std::count(near.begin(), near.end(), wide), 1);
    index.Near(d.list[flat]->GetStartPoint(), near);
    EXPECT_EQ(std::count(near.begin(), near.end(), flat), 1);
    index.Near({10.0, 100.0}, near);  // on the circle
    EXPECT_EQ(std::count(near.begin(), near.end(), wide), 1);
}
