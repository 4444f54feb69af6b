#pragma once

// The path tests' own judge of a uniform taper's wire, worked out apart
// from the engine: the part's section at height s (0 lower, 1 upper) is
// Clipper's offset of the drawn part by s times the top move (the part
// grows towards the wire where it is positive), and the wire between
// lower element i and upper element i, sampled along both at the same
// fractions, keeps the compensation from that section on the waste's
// side.

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "tests/paths/offset_reference.h"
#include "tests/paths/wire_reference.h"

#ifdef ZORVA_HAVE_CLIPPER

struct UniformWireVerdict {
    double worst = std::numeric_limits<double>::infinity();    // least distance less the compensation
    x_Vector where{};
    double height = 0.0;                                        // fraction of the thickness
};

namespace uniform_ref {

constexpr double kSample = 0.004;           // mm between wire samples along the longer element, at most
constexpr double kCell = 0.25;              // mm: the segment grid's cells
constexpr int kHeights = 16;

struct Segment {
    x_Vector a, b;
};

inline double SegmentDistance(const Segment& s, const x_Vector& p)
{
    const x_Vector d = s.b - s.a;
    const double l2 = d.x * d.x + d.y * d.y;
    double t = l2 > 0.0 ? ((p.x - s.a.x) * d.x + (p.y - s.a.y) * d.y) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return x_Vector::Distance(p, s.a + d * t);
}

struct SegmentGrid {
    std::vector<Segment> segments;
    std::unordered_map<long long, std::vector<int>> cells;
    std::unordered_map<long long, std::vector<int>> rows;      // the segments each row of cells meets
    static long long Key(long long i, long long j) { return i * 1000003LL + j; }
    void Build()
    {
        for (int k = 0; k < static_cast<int>(segments.size()); ++k) {
            const Segment& s = segments[static_cast<size_t>(k)];
            const long long i0 = static_cast<long long>(std::floor(std::min(s.a.x, s.b.x) / kCell));
            const long long i1 = static_cast<long long>(std::floor(std::max(s.a.x, s.b.x) / kCell));
            const long long j0 = static_cast<long long>(std::floor(std::min(s.a.y, s.b.y) / kCell));
            const long long j1 = static_cast<long long>(std::floor(std::max(s.a.y, s.b.y) / kCell));
            for (long long i = i0; i <= i1; ++i)
                for (long long j = j0; j <= j1; ++j)
                    cells[Key(i, j)].push_back(k);
            for (long long j = j0; j <= j1; ++j)
                rows[j].push_back(k);
        }
    }
    // The least distance from p to a segment, looked for within reach
    // (farther: reach).
    double Nearest(const x_Vector& p, double reach) const
    {
        double best = reach;
        const long long i0 = static_cast<long long>(std::floor((p.x - reach) / kCell));
        const long long i1 = static_cast<long long>(std::floor((p.x + reach) / kCell));
        const long long j0 = static_cast<long long>(std::floor((p.y - reach) / kCell));
        const long long j1 = static_cast<long long>(std::floor((p.y + reach) / kCell));
        for (long long i = i0; i <= i1; ++i)
            for (long long j = j0; j <= j1; ++j) {
                const auto it = cells.find(Key(i, j));
                if (it == cells.end())
                    continue;
                for (const int k : it->second)
                    best = std::min(best, SegmentDistance(segments[static_cast<size_t>(k)], p));
            }
        return best;
    }
    // Even-odd: whether p lies inside the polygons.
    bool Inside(const x_Vector& p) const
    {
        bool in = false;
        const auto row = rows.find(static_cast<long long>(std::floor(p.y / kCell)));
        if (row == rows.end())
            return false;
        for (const int k : row->second)
            if (const Segment& s = segments[static_cast<size_t>(k)]; (s.a.y > p.y) != (s.b.y > p.y)
                && p.x < s.a.x + (p.y - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y))
                in = !in;
        return in;
    }
};

// The part's section: the faces moved, meeting where they cross and
// where they part at a corner of a shrunk part (the faces' planes meet
// there); where they part at a corner of a grown part, round (the wire's
// cone). `part` grows the polygon's inside by delta, its outside by -delta.
inline SegmentGrid SectionOf(const std::vector<Polyline>& polygons, double delta, bool part)
{
    const bool grown = part ? delta > 0.0 : delta < 0.0;
    ClipperLib::ClipperOffset co(1000.0, 1e-5 * kClipperUnits);
    for (const Polyline& polygon : polygons)
        co.AddPath(ToClipper(polygon), grown ? ClipperLib::jtRound : ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    co.Execute(solution, delta * kClipperUnits);
    SegmentGrid g;
    for (const Polyline& l : FromClipper(solution))
        for (size_t k = 0; k + 1 < l.size(); ++k)
            g.segments.push_back({l[k], l[k + 1]});
    g.Build();
    return g;
}

} // namespace uniform_ref

// One pass's lists and the compensation its wire keeps.
struct UniformWirePass {
    const x_TrailDataArray* lower = nullptr;
    const x_TrailDataArray* upper = nullptr;
    double comp = 0.0;
};

// The wire of each pass's lower and upper (contour elements alone) against
// the part drawn as `polygons`, whose inside is the part (`punch`) or the
// waste; the worst of them. `sample`: mm between wire samples (coarser
// looks for larger faults). `top`: the top judged too, where the wire is
// the upper surface (Clipper's section of a part shrunk at the top runs an
// arc on past an inside corner along its last chord, the arc's own surface
// along its circle, as the surface's offset does).
inline UniformWireVerdict JudgeUniformWire(const std::vector<Polyline>& polygons, bool punch, double topMove,
                                           const std::vector<UniformWirePass>& passes,
                                           double sample = uniform_ref::kSample, bool top = true)
{
    using namespace uniform_ref;
    UniformWireVerdict v;
    // Clipper grows the polygon's inside for a positive delta, whichever
    // way round it runs.
    for (int h = 0; h <= (top ? kHeights : kHeights - 1); ++h) {
        const double s = static_cast<double>(h) / kHeights;
        const double grow = s * topMove;
        const SegmentGrid g = SectionOf(polygons, punch ? grow : -grow, punch);
        for (const UniformWirePass& pass : passes) {
            const x_TrailDataArray &lower = *pass.lower, &upper = *pass.upper;
            const double comp = pass.comp, reach = comp + 0.05;
            for (int i = 0; i < lower.GetSize() && i < upper.GetSize(); ++i) {
                const x_TrailData &lo = lower[i], &up = upper[i];
                if (lo.role != 0 || up.role != 0)
                    continue;
                const double length = std::max(wire_ref::ElementLength(lo), wire_ref::ElementLength(up));
                const int n = std::max(2, static_cast<int>(std::ceil(length / sample)));
                auto at = [&](int k) {
                    const double t = static_cast<double>(k) / n;
                    return wire_ref::ElementAt(lo, t) * (1.0 - s) + wire_ref::ElementAt(up, t) * s;
                };
                // The wire at one height runs unbroken: where it comes no
                // nearer than a sample's step it keeps its side. One side
                // for each pair, a height's side where the pair is short.
                const bool partSide = g.Inside(at(n / 2)) == punch;
                for (int k = 0; k <= n; ++k) {
                    const x_Vector p = at(k);
                    const double d = g.Nearest(p, reach);
                    const double margin = partSide ? -d - comp : d - comp;
                    if (margin < v.worst) {
                        v.worst = margin;
                        v.where = p;
                        v.height = s;
                    }
                }
            }
        }
    }
    return v;
}

inline UniformWireVerdict JudgeUniformWire(const x_TrailDataArray& contour, bool punch, double comp, double topMove,
                                           const x_TrailDataArray& lower, const x_TrailDataArray& upper,
                                           double sample = uniform_ref::kSample, bool top = true)
{
    return JudgeUniformWire({ReferencePolygon(contour)}, punch, topMove, {{&lower, &upper, comp}}, sample, top);
}

// The part beside an open chain, as a polygon whose inside is the part:
// the chain, then back along the edge of Clipper's band `depth` about it
// on the part's side (`wireLeft`: the wire runs left of the chain), its
// ends square to the chain. Deep enough that it outlives the taper's
// shrinking, shallow enough not to reach across a narrow tongue of the
// part. Empty where the band's edge does not run so.
inline std::vector<Polyline> OpenChainPart(const x_TrailDataArray& chain, bool wireLeft, double depth)
{
    const Polyline flat = ReferencePolygon(chain);
    if (flat.size() < 2)
        return {};
    auto toPart = [&](const x_Vector& t) { return wireLeft ? x_Vector(t.y, -t.x) : x_Vector(-t.y, t.x); };
    // Clipper's butt ends are square to the end chords.
    auto unit = [](const x_Vector& a, const x_Vector& b) { return (b - a) / x_Vector::Distance(a, b); };
    const size_t m = flat.size();
    const x_Vector t0 = unit(flat[0], flat[1]), t1 = unit(flat[m - 2], flat[m - 1]);
    const x_Vector from = flat.back() + toPart(t1) * depth, to = flat.front() + toPart(t0) * depth;
    const x_Vector wireCorner = flat.front() - toPart(t0) * depth;
    // The band's far edge need not be round: mitered, it keeps few points.
    ClipperLib::ClipperOffset co(2.0, 1e-5 * kClipperUnits);
    co.AddPath(ToClipper(flat), ClipperLib::jtMiter, ClipperLib::etOpenButt);
    ClipperLib::Paths band;
    co.Execute(band, depth * kClipperUnits);
    auto nearest = [](const Polyline& l, const x_Vector& p, double& d) {
        size_t at = 0;
        d = 1e300;
        for (size_t k = 0; k < l.size(); ++k)
            if (const double e = x_Vector::Distance(l[k], p); e < d)
                d = e, at = k;
        return at;
    };
    constexpr double kOnEdge = 1e-3;
    for (const Polyline& ring : FromClipper(band)) {
        double d0 = 0.0, d1 = 0.0, dw = 0.0;
        const size_t a = nearest(ring, from, d0), b = nearest(ring, to, d1), w = nearest(ring, wireCorner, dw);
        if (d0 > kOnEdge || d1 > kOnEdge)
            continue;
        // From a to b round the ring the way that keeps off the wire's side.
        const size_t n = ring.size();
        const size_t forward = (b + n - a) % n, toWire = (w + n - a) % n;
        const bool ahead = dw > kOnEdge || toWire > forward;
        Polyline polygon = flat;
        for (size_t k = a;; k = ahead ? (k + 1) % n : (k + n - 1) % n) {
            polygon.push_back(ring[k]);
            if (k == b)
                break;
        }
        return {polygon};
    }
    return {};
}

#endif
