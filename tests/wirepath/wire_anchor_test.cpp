// The proof of a uniform taper's pairs from its surfaces' checks: the
// reference it trusts must be the drawn contour, and only pairs whose
// elements never part by more than the move are proven.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/wirepath/trail_fixture.h"
#include "wirepath/check_segments.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/wire_anchor.h"
#include "wirepath/wire_check.h"

namespace {

constexpr double kPiHalf = 1.5707963267948966;

// A 20 x 10 plate with its top right corner rounded (r 2), counter-
// clockwise, the wire outside (on the right).
std::vector<x_TrailData> Plate()
{
    return {Line(0, 0, 20, 0), Line(20, 0, 20, 8), Arc(18, 8, 2, 0.0, kPiHalf, false), Line(18, 10, 0, 10),
            Line(0, 10, 0, 0)};
}

DrawnContour Drawn(const std::vector<x_TrailData>& pieces)
{
    DrawnContour d;
    for (const x_TrailData& e : pieces) {
        DrawnPiece p;
        p.e = e;
        p.face = d.faces++;
        d.pieces.push_back(p);
    }
    d.closed = true;
    d.wireSide = 0;
    return d;
}

x_TrailDataArray List(const std::vector<x_TrailData>& elements)
{
    x_TrailDataArray out;
    for (const x_TrailData& e : elements)
        out.Add(e);
    return out;
}

TEST(WireAnchor, TrustsOnlyAReferenceThatIsTheDrawnContour)
{
    const DrawnContour drawn = Drawn(Plate());
    const std::vector<x_TrailData> p = Plate();
    const x_TrailData arcHalf1 = Arc(18, 8, 2, 0.0, kPiHalf / 2.0, false);
    const x_TrailData arcHalf2 = Arc(18, 8, 2, kPiHalf / 2.0, kPiHalf, false);
    std::vector<x_TrailData> reversed;
    for (auto it = p.rbegin(); it != p.rend(); ++it) {
        x_TrailData e = *it;
        e.Reverse();
        reversed.push_back(e);
    }
    const struct {
        std::string what;
        std::vector<x_TrailData> reference;
        bool same;
    } cases[] = {
        {"the same elements", p, true},
        {"started at the arc", {p[2], p[3], p[4], p[0], p[1]}, true},
        {"started in the middle of the bottom edge (split there)",
         {Line(10, 0, 20, 0), p[1], p[2], p[3], p[4], Line(0, 0, 10, 0)}, true},
        {"the arc in two", {p[0], p[1], arcHalf1, arcHalf2, p[3], p[4]}, true},
        {"an element left out", {p[0], p[1], p[2], p[3]}, false},
        {"a vertex 1e-5 off", {p[0], Line(20, 0, 20, 8.00001), p[2], p[3], p[4]}, false},
        {"the arc 1e-5 larger", {p[0], p[1], Arc(18, 8, 2.00001, 0.0, kPiHalf, false), p[3], p[4]}, false},
        {"run the other way", reversed, false},
        {"round twice", {p[0], p[1], p[2], p[3], p[4], p[0], p[1], p[2], p[3], p[4]}, false},
        {"stopped short of its start", {Line(10, 0, 20, 0), p[1], p[2], p[3], p[4], Line(0, 0, 9, 0)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameClosedContour(List(c.reference), drawn, 1e-7), c.same) << c.what;
    // A long last piece stopped 1e-5 short of a first piece 0.001 long: the
    // gap is measured on the long piece.
    const DrawnContour thin = Drawn({Line(0, 0, 0, 0.001), Line(0, 0.001, 100, 50), Line(100, 50, 0, 0)});
    EXPECT_TRUE(SameClosedContour(List({Line(0, 0, 0, 0.001), Line(0, 0.001, 100, 50), Line(100, 50, 0, 0)}), thin, 1e-7));
    const double back = 1e-5 / std::hypot(100.0, 50.0);
    EXPECT_FALSE(SameClosedContour(
        List({Line(0, 0, 0, 0.001), Line(0, 0.001, 100, 50), Line(100, 50, 100 * back, 50 * back)}), thin, 1e-7));
}

// A 10 x 10 square punch tapered outwards (the move grows the part's
// section): lower at 0.1 with arcs of 0.1 round the corners, upper at 0.5
// with arcs of 0.5 about the same corners. Every pair parts by 0.4 at
// most: all proven, from the upper (the surface the move grows).
struct Square {
    x_TrailDataArray lower, upper, reference;
    Square()
    {
        const double comp = 0.1, top = 0.5;
        for (const auto& [d, list] : {std::pair{comp, &lower}, std::pair{top, &upper}}) {
            list->Add(Line(0, -d, 10, -d));
            list->Add(Arc(10, 0, d, -kPiHalf, 0.0, false));
            list->Add(Line(10 + d, 0, 10 + d, 10));
            list->Add(Arc(10, 10, d, 0.0, kPiHalf, false));
            list->Add(Line(10, 10 + d, 0, 10 + d));
            list->Add(Arc(0, 10, d, kPiHalf, 2.0 * kPiHalf, false));
            list->Add(Line(-d, 10, -d, 0));
            list->Add(Arc(0, 0, d, 2.0 * kPiHalf, 3.0 * kPiHalf, false));
        }
        reference = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    }
    // The square as drawn, and the rule its surfaces were built by.
    DrawnContour Drawing() const
    {
        std::vector<x_TrailData> pieces;
        for (const x_TrailData& e : reference)
            pieces.push_back(e);
        return Drawn(pieces);
    }
    static WireRule Rule()
    {
        WireRule rule;
        rule.uniform = true;
        rule.compensation = 0.1;
        rule.move = 0.4;
        rule.thickness = 20.0;
        return rule;
    }
};

int CountProven(const std::vector<std::uint8_t>& proven)
{
    int n = 0;
    for (const std::uint8_t p : proven)
        n += p;
    return n;
}

TEST(WireAnchor, ProvesOnlyPairsThatPartNoMoreThanTheMove)
{
    Square s;
    const DrawnContour drawn = s.Drawing();
    const WireRule rule = Square::Rule();
    const CheckedSurface lower{&s.lower, &s.reference, 0.1, 0};
    const CheckedSurface upper{&s.upper, &s.reference, 0.5, 0};
    EXPECT_EQ(CountProven(AnchoredPairs(drawn, rule, s.lower, s.upper, lower, upper)), 8);

    // The bottom edge's pair split unevenly: the lower at x = 3, the upper
    // at x = 7. Both surfaces are what they were, but the two pairs' wires
    // lean 4 mm along the edge: neither is proven.
    Square twisted;
    twisted.lower.RemoveAt(0);
    twisted.upper.RemoveAt(0);
    twisted.lower.InsertAt(0, Line(0, -0.1, 3, -0.1));
    twisted.lower.InsertAt(1, Line(3, -0.1, 10, -0.1));
    twisted.upper.InsertAt(0, Line(0, -0.5, 7, -0.5));
    twisted.upper.InsertAt(1, Line(7, -0.5, 10, -0.5));
    const CheckedSurface twistedUpper{&twisted.upper, &s.reference, 0.5, 0};
    const std::vector<std::uint8_t> proven = AnchoredPairs(drawn, rule, twisted.lower, twisted.upper, lower, twistedUpper);
    ASSERT_EQ(proven.size(), 9u);
    EXPECT_EQ(proven[0], 0);
    EXPECT_EQ(proven[1], 0);
    EXPECT_EQ(CountProven(proven), 7);

    // Nothing is proven where the surface checked is not the one the taper
    // grows, its offset or side is not the rule's, or the drawing's pieces
    // carry extra compensation.
    EXPECT_TRUE(AnchoredPairs(drawn, rule, s.lower, s.upper, lower, CheckedSurface{}).empty());
    EXPECT_TRUE(AnchoredPairs(drawn, rule, s.lower, s.upper, lower, CheckedSurface{&s.upper, &s.reference, 0.45, 0}).empty());
    EXPECT_TRUE(AnchoredPairs(drawn, rule, s.lower, s.upper, lower, CheckedSurface{&s.upper, &s.reference, 0.5, 1}).empty());
    DrawnContour extra = drawn;
    extra.pieces[2].extra = 0.05;
    EXPECT_TRUE(AnchoredPairs(extra, rule, s.lower, s.upper, lower, upper).empty());
}

// Random pairs of lines, arcs and points near one another, some parting
// by about the move: a pair proven must never part by more than the move
// and the uniform check's stray at any place along it (sampled finely).
TEST(WireAnchor, ProvesNoPairThatPartsMoreThanTheMoveAnywhere)
{
    Square s;
    const DrawnContour drawn = s.Drawing();
    const WireRule rule = Square::Rule();
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto jitter = [&](double size) { return (unit(rng) - 0.5) * 2.0 * size; };
    x_TrailDataArray lower, upper;
    for (int i = 0; i < 3000; ++i) {
        const int kind = static_cast<int>(unit(rng) * 4.0);
        const double size = unit(rng) < 0.5 ? 0.002 : 0.2;
        if (kind == 0) {            // two lines about the move apart
            const double x = jitter(5.0), y = jitter(5.0), len = 0.1 + unit(rng) * 3.0;
            lower.Add(Line(x, y, x + len, y));
            upper.Add(Line(x + jitter(size), y - 0.4 + jitter(size), x + len + jitter(size), y - 0.4 + jitter(size)));
        } else if (kind == 1) {     // two arcs about one centre, radii the move apart
            const double r = 0.2 + unit(rng) * 5.0, a0 = unit(rng) * 6.0, sweep = 0.1 + unit(rng) * 2.0;
            const bool cw = unit(rng) < 0.5;
            const double a1 = cw ? a0 - sweep : a0 + sweep;
            auto angle = [](double a) { return std::fmod(a + 8.0 * kPiHalf * 4.0, 4.0 * kPiHalf); };
            lower.Add(Arc(0, 0, r, angle(a0), angle(a1), cw));
            upper.Add(Arc(jitter(size), jitter(size), r + 0.4 + jitter(size), angle(a0 + jitter(size)),
                          angle(a1 + jitter(size)), cw));
        } else if (kind == 2) {     // a point and an arc about it
            const double r = 0.4 + jitter(size), a0 = unit(rng) * 6.0;
            lower.Add(Line(jitter(size), jitter(size), 0, 0));
            lower[lower.GetSize() - 1].end = lower[lower.GetSize() - 1].start;
            upper.Add(Arc(0, 0, r, std::fmod(a0, 4.0 * kPiHalf), std::fmod(a0 + 1.0, 4.0 * kPiHalf), false));
        } else {                    // an arc and a line near its chord
            const double r = 1.0 + unit(rng) * 20.0, a0 = unit(rng) * 6.0, sweep = 0.01 + unit(rng) * 0.1;
            x_TrailData arc = Arc(0, 0, r, std::fmod(a0, 4.0 * kPiHalf), std::fmod(a0 + sweep, 4.0 * kPiHalf), false);
            CheckPiece q;
            ASSERT_TRUE(MakePiece(arc, x_Vector(0, 0), q));
            lower.Add(arc);
            // The line beside the chord on either side: the arc bulging
            // towards it or away.
            const double side = unit(rng) < 0.5 ? 1.0 : -1.0;
            const x_Vector out = (q.a + q.b) * 0.5 / Norm((q.a + q.b) * 0.5) * (side * (0.4 + jitter(size)));
            upper.Add(Line(q.a.x + out.x, q.a.y + out.y, q.b.x + out.x, q.b.y + out.y));
        }
    }
    const CheckedSurface none;
    const CheckedSurface checked{&upper, &s.reference, 0.5, 0};
    const std::vector<std::uint8_t> proven = AnchoredPairs(drawn, rule, lower, upper, none, checked);
    ASSERT_EQ(proven.size(), static_cast<size_t>(lower.GetSize()));
    int count = 0;
    for (int i = 0; i < lower.GetSize(); ++i) {
        if (!proven[static_cast<size_t>(i)])
            continue;
        ++count;
        CheckPiece l, u;
        const bool lp = !MakePiece(lower[i], x_Vector(0, 0), l), up = !MakePiece(upper[i], x_Vector(0, 0), u);
        double most = 0.0;
        for (int k = 0; k <= 2000; ++k) {
            const double t = k / 2000.0;
            const x_Vector a = lp ? lower[i].StartPoint() : l.At(t), b = up ? upper[i].StartPoint() : u.At(t);
            most = std::max(most, Norm(b - a));
        }
        EXPECT_LE(most, 0.4 + kUniformStray) << "pair " << i;
    }
    // Not a vacuous pass: the near pairs are proven.
    EXPECT_GT(count, 500);
}

} // namespace
