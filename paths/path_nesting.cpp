#include "paths/path_nesting.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "paths/CTrail.h"
#include "wirepath/trail_metrics.h"

namespace {

constexpr double kQuarterTurn = kPi / 2;
constexpr double kSampleTurn = kPi / 4;
// Areas closer than this are one contour cut twice, which holds nothing.
constexpr double kSameArea = 1e-6;

// The first pass of a path's lower list and the points that stand for it.
struct Outline {
    std::vector<x_TrailData> loop;
    std::vector<x_Vector> samples;      // points along every element
    x_Vector min, max;                  // box of the elements
    double area = 0.0;                  // 0 unless closed
    bool closed = false;
    int group = 0;
};

bool ContourElement(const x_TrailData& e)
{
    const int pass = e.subKind == 0 || e.subKind > 7 ? 1 : e.subKind;
    return e.role == 0 && pass == 1 && e.kind <= 3;
}

double Cross(const x_Vector& a, const x_Vector& b)
{
    return a.x * b.y - a.y * b.x;
}

// Angle through which segment a-b turns as seen from p, in (-pi, pi].
double SubtendedLine(const x_Vector& p, const x_Vector& a, const x_Vector& b)
{
    const x_Vector u = a - p, v = b - p;
    return std::atan2(Cross(u, v), u.x * v.x + u.y * v.y);
}

// Signed sweep of an arc element: positive counter-clockwise.
double ArcSweep(const x_TrailData& e)
{
    const double sweep = SignedSweep(e.startAngle, e.endAngle, e.direction);
    const double turn = sweep == 0.0 ? kTwoPi : sweep;
    return e.direction != 0 ? -turn : turn;
}

// The arc in pieces of at most a quarter turn: each piece turns as its
// chord does, plus a full turn when p lies between the piece and its chord
// (counter-clockwise pieces have that segment to the right of the chord).
double SubtendedArc(const x_Vector& p, const x_TrailData& e)
{
    const double sweep = ArcSweep(e);
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kQuarterTurn)));
    const double step = sweep / pieces;
    const bool inCircle = x_Vector::Distance(p, e.centre) < e.radius;
    double total = 0.0;
    for (int k = 0; k < pieces; ++k) {
        const x_Vector a = e.centre + x_Vector::FromPolar(e.radius, e.startAngle + k * step);
        const x_Vector b = e.centre + x_Vector::FromPolar(e.radius, e.startAngle + (k + 1) * step);
        total += SubtendedLine(p, a, b);
        const double side = Cross(b - a, p - a);
        if (inCircle && (step > 0 ? side < 0 : side > 0))
            total += step > 0 ? kTwoPi : -kTwoPi;
    }
    return total;
}

// Winding number test; gaps between elements and the end back to the
// start count as straight lines.
bool Winds(const Outline& o, const x_Vector& p)
{
    const x_Vector first = ElementStartPoint(o.loop.front());
    x_Vector previous = first;
    double total = 0.0;
    for (const x_TrailData& e : o.loop) {
        const x_Vector s = ElementStartPoint(e);
        total += SubtendedLine(p, previous, s);
        total += e.IsArc() ? SubtendedArc(p, e) : SubtendedLine(p, s, e.end);
        previous = ElementEndPoint(e);
    }
    total += SubtendedLine(p, previous, first);
    return std::lround(total / kTwoPi) != 0;
}

// Shoelace over the element ends plus each arc's circular segment.
double LoopArea(const std::vector<x_TrailData>& loop)
{
    const x_Vector first = ElementStartPoint(loop.front());
    x_Vector previous = first;
    double twice = 0.0;
    for (const x_TrailData& e : loop) {
        const x_Vector s = ElementStartPoint(e), t = ElementEndPoint(e);
        twice += Cross(previous, s) + Cross(s, t);
        if (e.IsArc()) {
            const double sweep = ArcSweep(e);
            twice += e.radius * e.radius * (sweep - std::sin(sweep));
        }
        previous = t;
    }
    twice += Cross(previous, first);
    return std::fabs(twice) / 2.0;
}

void Widen(x_Vector& min, x_Vector& max, const x_Vector& a, const x_Vector& b, bool first)
{
    min = first ? a : x_Vector::MinCorner(min, a);
    max = first ? b : x_Vector::MaxCorner(max, b);
}

// The box of an arc: its ends and the points of the four axis directions
// that it passes (its angles may lie in any range).
void ArcBox(const x_TrailData& e, double sweep, x_Vector& lo, x_Vector& hi)
{
    for (int k = 0; k < 4; ++k) {
        const double axis = k * kQuarterTurn;
        double turn = std::fmod(sweep > 0 ? axis - e.startAngle : e.startAngle - axis, kTwoPi);
        if (turn < 0)
            turn += kTwoPi;
        if (turn <= std::fabs(sweep)) {
            const x_Vector p = e.centre + x_Vector::FromPolar(e.radius, axis);
            Widen(lo, hi, p, p, false);
        }
    }
}

// Samples: a line's start and middle, an arc's start and a point every
// eighth of a turn at most. They only matter where contours cross; the box
// of the whole element keeps a bulge from passing unseen.
void AddElement(Outline& o, const x_TrailData& e)
{
    const bool first = o.loop.empty();
    const x_Vector s = ElementStartPoint(e), t = ElementEndPoint(e);
    x_Vector lo = x_Vector::MinCorner(s, t), hi = x_Vector::MaxCorner(s, t);
    o.loop.push_back(e);
    if (e.IsArc()) {
        const double sweep = ArcSweep(e);
        ArcBox(e, sweep, lo, hi);
        const int pieces = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / kSampleTurn)));
        for (int k = 0; k < pieces; ++k)
            o.samples.push_back(e.centre + x_Vector::FromPolar(e.radius, e.startAngle + sweep * k / pieces));
    } else {
        o.samples.push_back(s);
        o.samples.push_back((s + t) * 0.5);
    }
    Widen(o.min, o.max, lo, hi, first);
}

Outline OutlineOf(CUnit* u)
{
    Outline o;
    auto* t = dynamic_cast<CTrail*>(u);
    if (t == nullptr)
        return o;
    o.group = t->group;
    for (const x_TrailData& e : t->trails[0])
        if (ContourElement(e))
            AddElement(o, e);
    o.closed = t->params.closedCut != 0 && !o.loop.empty();
    if (o.closed)
        o.area = LoopArea(o.loop);
    return o;
}

bool Inside(const x_Vector& min, const x_Vector& max, const Outline& outer)
{
    return min.x >= outer.min.x && min.y >= outer.min.y && max.x <= outer.max.x && max.y <= outer.max.y;
}

bool Holds(const Outline& outer, const Outline& inner)
{
    if (!outer.closed || inner.samples.empty() || (outer.group != 0 && outer.group == inner.group))
        return false;
    if (!(inner.area < outer.area - kSameArea) || !Inside(inner.min, inner.max, outer))
        return false;
    return std::all_of(inner.samples.begin(), inner.samples.end(), [&](const x_Vector& p) { return Winds(outer, p); });
}

} // namespace

std::vector<std::vector<int>> PathHolders(const std::vector<CUnit*>& paths)
{
    const int n = static_cast<int>(paths.size());
    std::vector<Outline> outlines;
    outlines.reserve(n);
    for (CUnit* u : paths)
        outlines.push_back(OutlineOf(u));
    // Paths by their left edge: a holder looks only at those that begin
    // inside its own width.
    std::vector<std::pair<double, int>> byLeft;
    for (int i = 0; i < n; ++i)
        if (!outlines[i].loop.empty())
            byLeft.emplace_back(outlines[i].min.x, i);
    std::sort(byLeft.begin(), byLeft.end());
    std::vector<std::vector<int>> holders(n);
    for (int h = 0; h < n; ++h) {
        const Outline& outer = outlines[h];
        if (!outer.closed)
            continue;
        auto at = std::lower_bound(byLeft.begin(), byLeft.end(), std::make_pair(outer.min.x, -1));
        for (; at != byLeft.end() && at->first <= outer.max.x; ++at)
            if (at->second != h && Holds(outer, outlines[at->second]))
                holders[at->second].push_back(h);
    }
    return holders;
}
