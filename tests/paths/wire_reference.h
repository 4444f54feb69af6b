#pragma once

// The path tests' own judge of the cutting wire, worked out apart from the
// engine. A drawn contour is a list of faces, each with its top move (how
// far it moves towards the wire from the lower to the upper face) and its
// wire distance. The section of the part at height s (0 lower, 1 upper) is
// every face moved by s times its top move, neighbours joined where their
// moved carriers meet near the corner (or the faces gone between them)
// and by a straight cliff elsewhere.
// The wire between lower element i and upper element i is sampled finely
// at 17 heights and checked: it keeps its distance from the section and
// stays out of the part, it passes by every face's middle (at the bottom
// and the top, where the wire can follow the part exactly, by every
// fortieth of each face), and lead lines never enter the part. Slow and
// plain on purpose.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/x_TrailData.h"

namespace wire_ref {

constexpr double kTol = 0.001;              // mm the wire may come nearer than its distance
constexpr int kHeights = 16;                // height steps from the lower to the upper face
constexpr double kWireStep = 0.002;         // mm between wire samples along the longer element
constexpr double kChord = 0.0005;           // mm the section polygon may leave an arc
constexpr double kNearMeeting = 10.0;       // top moves a corner's meeting may lie from the corner
constexpr double kTangentSine = 1e-6;       // sine of a turn at a joint taken as none
constexpr double kOnPiece = 1e-9;           // mm: a meeting this near a piece lies on it
constexpr double kEmpty = 1e-12;            // mm (or rad): extents this small are nothing
constexpr double kProbe = 4 * kChord;       // mm either side of a face its separation is looked at
// A face kept no longer than this many of its wire distances need not be
// cut at its middle: the round wire may not reach into it (a fillet
// smaller than the wire, an inner corner's flat).
constexpr double kShortFace = 3.2;
// At the bottom and the top each face is cut at every so many-th of it.
constexpr int kEdgePoints = 40;
constexpr double kFar = std::numeric_limits<double>::infinity();

inline double Cross(const x_Vector& p, const x_Vector& q) { return p.x * q.y - p.y * q.x; }
inline double Dot(const x_Vector& p, const x_Vector& q) { return p.x * q.x + p.y * q.y; }
inline double Dist(const x_Vector& p, const x_Vector& q) { return std::sqrt(Dot(p - q, p - q)); }
inline x_Vector Polar(double r, double a) { return {r * std::cos(a), r * std::sin(a)}; }

// The normal on the wire's side of a direction of travel: 0 right, 1 left.
inline x_Vector WireNormal(const x_Vector& u, int wireSide)
{
    return wireSide == 0 ? x_Vector(u.y, -u.x) : x_Vector(-u.y, u.x);
}

// An arc's turn from its start to its end angle in its sense, in (0, 2π]:
// angles that agree make a full turn, as x_TrailData reads them.
inline double TurnOf(double a0, double a1, bool ccw)
{
    double turn = std::fmod(ccw ? a1 - a0 : a0 - a1, kTwoPi);
    if (turn < 1e-10)
        turn += kTwoPi;
    return turn;
}

// One drawn face of the contour, in travel order.
struct Face {
    bool arc = false;
    x_Vector start{}, end{};                // a line
    x_Vector centre{};                      // an arc; angles in radians
    double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
    bool ccw = true;
    double e = 0.0;                         // mm it moves towards the wire, lower to upper face
    double c = 0.1;                         // mm the wire keeps from it
};

inline Face LineFace(const x_Vector& a, const x_Vector& b, double e = 0.0, double c = 0.1)
{
    return {.start = a, .end = b, .e = e, .c = c};
}

inline Face ArcFace(const x_Vector& centre, double r, double a0, double a1, bool ccw, double e = 0.0, double c = 0.1)
{
    return {.arc = true, .centre = centre, .radius = r, .startAngle = a0, .endAngle = a1, .ccw = ccw, .e = e, .c = c};
}

struct Contour {
    std::vector<Face> faces;
    bool closed = true;
    int wireSide = 0;                       // 0: the wire runs right of travel, 1: left
    double tolerance = kTol;                // mm the wire may come nearer than its distance
    // At the bottom and the top every fortieth of each face is cut, not
    // its middle only: the wire can follow the part exactly there.
    bool edgesCut = true;
    // ... and at every height (where a refusal for a face left uncut
    // beside its middle is to be found needed).
    bool edgesEveryHeight = false;
    // An open contour's part, as a lead line is judged: no deeper than
    // this beside it.
    double openDepth = kFar;
};

struct WireCase {
    Contour contour;
    x_TrailDataArray lower, upper;          // element i of each runs together
};

// The top move of a face cut at `degrees`: a positive angle moves it away
// from the wire on a punch (outward: the part shrinks towards the top)
// and towards the wire otherwise.
inline double TopMove(double degrees, double thickness, bool outward)
{
    return (outward ? -1.0 : 1.0) * thickness * std::tan(degrees * kPi / 180.0);
}

// A face's carrier moved to some height: the line through a along u, or
// the circle about c of radius r. A point of it has a parameter t: length
// along the line, or the turn from angle a0 in the travel sense k. The
// moved face itself is t in [0, len].
struct Carrier {
    bool arc = false;
    x_Vector a{}, u{}, c{};
    double r = 0.0, a0 = 0.0, k = 1.0, len = 0.0;

    x_Vector At(double t) const { return arc ? c + Polar(r, a0 + k * t) : a + u * t; }
    x_Vector Tangent(double t) const
    {
        if (!arc)
            return u;
        const double phi = a0 + k * t;
        return x_Vector(-std::sin(phi), std::cos(phi)) * k;
    }
    // The parameter of a point of the carrier; an arc's within half a turn of ref.
    double ParamNear(const x_Vector& p, double ref) const
    {
        if (!arc)
            return Dot(p - a, u);
        const double t = k * (std::atan2(p.y - c.y, p.x - c.x) - a0);
        return ref + std::remainder(t - ref, kTwoPi);
    }
};

inline Carrier SegmentCarrier(const x_Vector& p, const x_Vector& q)
{
    Carrier m;
    m.a = p;
    m.len = Dist(p, q);
    m.u = m.len > 0.0 ? (q - p) / m.len : x_Vector(1.0, 0.0);
    return m;
}

// The face moved by d towards the wire: a line along its normal, an arc
// to the concentric circle (its radius <= 0 when the face vanished).
inline Carrier MovedCarrier(const Face& f, int wireSide, double d)
{
    if (!f.arc) {
        Carrier m = SegmentCarrier(f.start, f.end);
        m.a = f.start + WireNormal(m.u, wireSide) * d;
        return m;
    }
    const bool towardCentre = (wireSide == 1) == f.ccw;     // left of a counter-clockwise arc is its centre
    return {.arc = true, .c = f.centre, .r = f.radius + (towardCentre ? -d : d), .a0 = f.startAngle,
            .k = f.ccw ? 1.0 : -1.0, .len = TurnOf(f.startAngle, f.endAngle, f.ccw)};
}

enum class PieceKind { Face, Extension, Cliff };

// A stretch of the section's boundary: t from `from` to `to` on a carrier.
struct Piece {
    Carrier carrier;
    double from = 0.0, to = 0.0;
    int face = -1;                          // the face it belongs to, or follows (a cliff)
    PieceKind kind = PieceKind::Face;
    x_Vector lo{}, hi{};                    // a box holding it, to pass over far pieces quickly
};

struct Nearest {
    double d = kFar;
    double t = 0.0;
};

// The nearest point of a piece, exactly.
inline Nearest NearestOn(const Piece& pc, const x_Vector& p)
{
    const Carrier& c = pc.carrier;
    const double lo = std::min(pc.from, pc.to), hi = std::max(pc.from, pc.to);
    double t;
    if (!c.arc) {
        t = std::clamp(Dot(p - c.a, c.u), lo, hi);
    } else {
        t = c.ParamNear(p, (lo + hi) / 2.0);
        if (hi - lo < kTwoPi && (t < lo || t > hi))
            t = Dist(p, c.At(lo)) <= Dist(p, c.At(hi)) ? lo : hi;
    }
    return {Dist(p, c.At(t)), t};
}

inline double Extent(const Carrier& c, double from, double to)
{
    return std::fabs(to - from) * (c.arc ? c.r : 1.0);
}

// Where two carriers meet (lines, circles), none when parallel or apart.
inline std::vector<x_Vector> LineCircle(const Carrier& line, const Carrier& circle)
{
    const x_Vector foot = line.a + line.u * Dot(circle.c - line.a, line.u);
    const double h2 = circle.r * circle.r - Dot(circle.c - foot, circle.c - foot);
    if (h2 < -kEmpty)
        return {};
    const double h = std::sqrt(std::max(h2, 0.0));
    return {foot + line.u * h, foot - line.u * h};
}

inline std::vector<x_Vector> Meetings(const Carrier& p, const Carrier& q)
{
    if (!p.arc && !q.arc) {
        const double d = Cross(p.u, q.u);
        if (std::fabs(d) < kEmpty)
            return {};
        return {p.a + p.u * (Cross(q.a - p.a, q.u) / d)};
    }
    if (!p.arc || !q.arc)
        return p.arc ? LineCircle(q, p) : LineCircle(p, q);
    const double d = Dist(p.c, q.c);
    if (d < kEmpty)
        return {};
    const double along = (p.r * p.r - q.r * q.r + d * d) / (2.0 * d);
    const double h2 = p.r * p.r - along * along;
    if (h2 < -kEmpty)
        return {};
    const x_Vector u = (q.c - p.c) / d, base = p.c + u * along, n(-u.y, u.x);
    const double h = std::sqrt(std::max(h2, 0.0));
    return {base + n * h, base - n * h};
}

// One face in a section being built: its moved carrier and the range kept,
// trimmed where a neighbour crosses it and extended (outside [0, len]) to
// where a neighbour meets it.
struct Run {
    int face = -1;
    Carrier carrier;
    double from = 0.0, to = 0.0;
    x_Vector Start() const { return carrier.At(from); }
    x_Vector End() const { return carrier.At(to); }
};

// The middle of a run's own moved face as kept (of all it keeps when the
// meetings moved it wholly onto its carrier beyond).
inline double MiddleParam(const Run& r)
{
    const double lo = std::max(r.from, 0.0), hi = std::min(r.to, r.carrier.len);
    return lo < hi ? (lo + hi) / 2.0 : (r.from + r.to) / 2.0;
}

// An edge of a polygon counts for a point only where the point's y lies
// in the edge's span.
inline int EdgeWinding(const x_Vector& a, const x_Vector& b, const x_Vector& p)
{
    if (a.y <= p.y)
        return b.y > p.y && Cross(b - a, p - a) > 0.0 ? 1 : 0;
    return b.y <= p.y && Cross(b - a, p - a) < 0.0 ? -1 : 0;
}

// Items sorted into buckets: each(i, f) calls f(bucket) for every bucket
// item i falls in. `first` gets buckets + 1 offsets into `entries`, which
// holds each bucket's items in order.
template <class Each>
void FillBuckets(size_t items, size_t buckets, std::vector<int>& first, std::vector<int>& entries, Each&& each)
{
    first.assign(buckets + 1, 0);
    for (size_t i = 0; i < items; ++i)
        each(i, [&](size_t b) { ++first[b + 1]; });
    for (size_t b = 1; b < first.size(); ++b)
        first[b] += first[b - 1];
    entries.resize(static_cast<size_t>(first.back()));
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < items; ++i)
        each(i, [&](size_t b) { entries[static_cast<size_t>(fill[b]++)] = static_cast<int>(i); });
}

// A polygon's edges by bands of y, each holding the edges whose span
// meets it: a point's winding looks only at its band's.
struct PolygonBands {
    double y0 = 0.0, height = 1.0;
    int count = 0;
    std::vector<int> first{}, edges{};

    void Build(const std::vector<x_Vector>& poly)
    {
        *this = PolygonBands();
        if (poly.empty())
            return;
        double lo = poly[0].y, hi = poly[0].y;
        for (const x_Vector& v : poly)
            lo = std::min(lo, v.y), hi = std::max(hi, v.y);
        count = static_cast<int>(std::clamp<size_t>(poly.size() / 4, 1, 4096));
        y0 = lo;
        height = std::max((hi - lo) / count, 1e-9);
        FillBuckets(poly.size(), static_cast<size_t>(count), first, edges, [&](size_t i, auto&& f) {
            const x_Vector& a = poly[i];
            const x_Vector& b = poly[(i + 1) % poly.size()];
            for (int k = Band(std::min(a.y, b.y)); k <= Band(std::max(a.y, b.y)); ++k)
                f(static_cast<size_t>(k));
        });
    }
    int Band(double y) const { return std::clamp(static_cast<int>((y - y0) / height), 0, count - 1); }
};

// The pieces by square cells of the plane, to pass over far ones without
// looking at each.
struct PieceCells {
    x_Vector origin{};
    double cell = 0.0;
    int nx = 0, ny = 0;
    std::vector<int> first{};               // cell -> its first entry in `pieces`, nx * ny + 1 of them
    std::vector<int> pieces{};

    void Build(const std::vector<Piece>& ps)
    {
        *this = PieceCells();
        if (ps.empty())
            return;
        x_Vector lo = ps[0].lo, hi = ps[0].hi;
        for (const Piece& pc : ps) {
            lo = {std::min(lo.x, pc.lo.x), std::min(lo.y, pc.lo.y)};
            hi = {std::max(hi.x, pc.hi.x), std::max(hi.y, pc.hi.y)};
        }
        origin = lo;
        cell = std::max({0.25, (hi.x - lo.x) / 512.0, (hi.y - lo.y) / 512.0});
        nx = static_cast<int>((hi.x - lo.x) / cell) + 1;
        ny = static_cast<int>((hi.y - lo.y) / cell) + 1;
        FillBuckets(ps.size(), static_cast<size_t>(nx) * static_cast<size_t>(ny), first, pieces,
                    [&](size_t i, auto&& f) {
                        const Piece& pc = ps[i];
                        const int x0 = Column(pc.lo.x), x1 = Column(pc.hi.x), y0 = Row(pc.lo.y), y1 = Row(pc.hi.y);
                        for (int y = y0; y <= y1; ++y)
                            for (int x = x0; x <= x1; ++x)
                                f(static_cast<size_t>(y) * static_cast<size_t>(nx) + static_cast<size_t>(x));
                    });
    }
    int Column(double x) const { return std::clamp(static_cast<int>((x - origin.x) / cell), 0, nx - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - origin.y) / cell), 0, ny - 1); }
    // A piece in the cell of p or the nearest ring of cells round it that
    // has one, -1 none.
    int Any(const x_Vector& p) const
    {
        if (nx == 0)
            return -1;
        const int cx = Column(p.x), cy = Row(p.y);
        for (int ring = 0; ring < std::max(nx, ny); ++ring)
            for (int y = std::max(cy - ring, 0); y <= std::min(cy + ring, ny - 1); ++y)
                for (int x = std::max(cx - ring, 0); x <= std::min(cx + ring, nx - 1); ++x) {
                    const size_t c = static_cast<size_t>(y) * static_cast<size_t>(nx) + static_cast<size_t>(x);
                    if (first[c] < first[c + 1])
                        return pieces[static_cast<size_t>(first[c])];
                }
        return -1;
    }
    // The pieces whose boxes may come within `reach` of p, in order: none
    // left out that does. Empty (look at all) when that is most of them.
    std::vector<int> Near(const x_Vector& p, double reach, size_t count) const
    {
        std::vector<int> out;
        const int x0 = Column(p.x - reach), x1 = Column(p.x + reach);
        const int y0 = Row(p.y - reach), y1 = Row(p.y + reach);
        if (nx == 0 || static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1) * 4 > first.size())
            return out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t c = static_cast<size_t>(y) * static_cast<size_t>(nx) + static_cast<size_t>(x);
                out.insert(out.end(), pieces.begin() + first[c], pieces.begin() + first[c + 1]);
            }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        if (out.size() * 2 > count)
            out.clear();
        return out;
    }
};

struct Section {
    std::vector<Piece> pieces;              // the boundary in travel order
    PieceCells cells;                       // the same by where they lie
    double mostWireDistance = 0.0;          // the largest wire distance of a face
    std::vector<Run> runs;                  // the faces still there
    std::vector<int> gone;                  // faces vanished at this height
    std::vector<x_Vector> polygon;          // a closed contour's boundary, flattened
    PolygonBands bands;                     // its edges by bands of y
    bool closed = true;
    int sense = 1;                          // +1: the part lies left of travel
    bool bounded = true;                    // the boundary encloses the part (else a hole in it)
};

// Whether faces a and b are one or meet at a joint.
inline bool Meets(const Contour& k, int a, int b)
{
    const int n = static_cast<int>(k.faces.size());
    return std::abs(a - b) <= 1 || (k.closed && n > 2 && std::abs(a - b) == n - 1);
}

// The joint of P and Q: at a sharp corner the moved carriers' meeting
// nearest the corner, taken when it lies on both moved faces (they cross)
// or, at the top, near the corner (or the faces gone between them); P
// then ends and Q starts there. Anything else (a
// tangent joint, no meeting, a far one) leaves a gap the cliff closes.
inline void JoinRuns(const Contour& k, Run& p, Run& q)
{
    const Face& fp = k.faces[static_cast<size_t>(p.face)];
    const Face& fq = k.faces[static_cast<size_t>(q.face)];
    const Carrier drawnP = MovedCarrier(fp, k.wireSide, 0.0), drawnQ = MovedCarrier(fq, k.wireSide, 0.0);
    const x_Vector v1 = drawnP.At(drawnP.len), v2 = drawnQ.At(0.0);
    const x_Vector tp = p.carrier.Tangent(p.carrier.len), tq = q.carrier.Tangent(0.0);
    if (std::fabs(Cross(tp, tq)) < kTangentSine && Dot(tp, tq) > 0.0)
        return;
    const x_Vector v = (v1 + v2) * 0.5;
    std::optional<x_Vector> x;
    for (const x_Vector& m : Meetings(p.carrier, q.carrier))
        if (!x || Dist(m, v) < Dist(*x, v))
            x = m;
    if (!x)
        return;
    const auto crossing = [](const Carrier& a, const Carrier& b, const x_Vector& at) {
        const Piece pa{.carrier = a, .to = a.len}, pb{.carrier = b, .to = b.len};
        return NearestOn(pa, at).d <= kOnPiece && NearestOn(pb, at).d <= kOnPiece;
    };
    // Faces that do not cross here meet as far as a miter reaches, told at
    // the top for every height: an edge mitred at the top is mitred all
    // the way up.
    if (!crossing(p.carrier, q.carrier, *x)) {
        const Carrier topP = MovedCarrier(fp, k.wireSide, fp.e), topQ = MovedCarrier(fq, k.wireSide, fq.e);
        std::optional<x_Vector> xt;
        for (const x_Vector& m : Meetings(topP, topQ))
            if (!xt || Dist(m, v) < Dist(*xt, v))
                xt = m;
        // Faces made neighbours by the faces between them vanishing meet
        // within the reach of those faces too.
        const double reach = kNearMeeting * std::max(std::fabs(fp.e), std::fabs(fq.e)) + kOnPiece
                             + (Meets(k, p.face, q.face) ? 0.0 : Dist(v1, v2));
        if (!xt || (!crossing(topP, topQ, *xt) && std::min(Dist(*xt, v1), Dist(*xt, v2)) > reach))
            return;
    }
    p.to = p.carrier.ParamNear(*x, p.carrier.len);
    q.from = q.carrier.ParamNear(*x, 0.0);
}

inline std::vector<Run> RunsOf(const Contour& k, double s, const std::vector<int>& active)
{
    std::vector<Run> runs;
    for (const int j : active) {
        const Face& f = k.faces[static_cast<size_t>(j)];
        const Carrier moved = MovedCarrier(f, k.wireSide, s * f.e);
        runs.push_back({.face = j, .carrier = moved, .to = moved.len});
    }
    const size_t n = runs.size();
    const size_t joints = n < 2 ? 0 : (k.closed ? n : n - 1);
    for (size_t i = 0; i < joints; ++i)
        JoinRuns(k, runs[i], runs[(i + 1) % n]);
    return runs;
}

// A piece as points no farther than kChord from it.
inline std::vector<x_Vector> FlattenPiece(const Piece& pc)
{
    const Carrier& c = pc.carrier;
    int n = 1;
    if (c.arc && c.r > kChord) {
        const double step = 2.0 * std::acos(1.0 - kChord / c.r);
        n = std::max(1, static_cast<int>(std::ceil(std::fabs(pc.to - pc.from) / step)));
    }
    std::vector<x_Vector> out;
    for (int i = 0; i <= n; ++i)
        out.push_back(c.At(pc.from + (pc.to - pc.from) * i / n));
    return out;
}

inline void AddPiece(std::vector<Piece>& out, const Carrier& c, double from, double to, int face, PieceKind kind)
{
    // A face carried wholly beyond an end keeps none of its own extent.
    if (!(to > from) || Extent(c, from, to) <= kEmpty)
        return;
    Piece pc{c, from, to, face, kind, {kFar, kFar}, {-kFar, -kFar}};
    // An arc strays no farther than kChord from its flattened points.
    for (const x_Vector& q : FlattenPiece(pc)) {
        pc.lo = x_Vector(std::min(pc.lo.x, q.x - kChord), std::min(pc.lo.y, q.y - kChord));
        pc.hi = x_Vector(std::max(pc.hi.x, q.x + kChord), std::max(pc.hi.y, q.y + kChord));
    }
    out.push_back(pc);
}

// The boundary: each run (its extensions before and after its own face),
// then a cliff to the next run's start where they do not meet.
inline std::vector<Piece> PiecesOf(const std::vector<Run>& runs, bool closed)
{
    std::vector<Piece> out;
    const size_t n = runs.size();
    for (size_t i = 0; i < n; ++i) {
        const Run& r = runs[i];
        const double len = r.carrier.len;
        if (r.from < 0.0)
            AddPiece(out, r.carrier, r.from, std::min(r.to, 0.0), r.face, PieceKind::Extension);
        AddPiece(out, r.carrier, std::max(r.from, 0.0), std::min(r.to, len), r.face, PieceKind::Face);
        if (r.to > len)
            AddPiece(out, r.carrier, std::max(r.from, len), r.to, r.face, PieceKind::Extension);
        if (i + 1 < n || closed) {
            const Carrier cliff = SegmentCarrier(r.End(), runs[(i + 1) % n].Start());
            AddPiece(out, cliff, 0.0, cliff.len, r.face, PieceKind::Cliff);
        }
    }
    return out;
}

inline double TwiceArea(const std::vector<x_Vector>& poly)
{
    double sum = 0.0;
    for (size_t i = 0; i < poly.size(); ++i)
        sum += Cross(poly[i], poly[(i + 1) % poly.size()]);
    return sum;
}

// How many times the closed polygon winds about p, counter-clockwise positive.
inline int Winding(const std::vector<x_Vector>& poly, const PolygonBands& bands, const x_Vector& p)
{
    if (poly.empty())
        return 0;
    const int k = bands.Band(p.y);
    int w = 0;
    for (int e = bands.first[static_cast<size_t>(k)]; e < bands.first[static_cast<size_t>(k) + 1]; ++e) {
        const size_t i = static_cast<size_t>(bands.edges[static_cast<size_t>(e)]);
        w += EdgeWinding(poly[i], poly[(i + 1) % poly.size()], p);
    }
    return w;
}

// The nearest piece to a point, and the piece the point is worst off
// against (least distance minus that face's wire distance).
struct Probe {
    double d = kFar, t = 0.0;
    int piece = -1;
    double margin = kFar, worstD = kFar;
    int worstPiece = -1;
};

// The squared distance from a point to a piece's box.
inline double BoxDistance2(const Piece& pc, const x_Vector& p)
{
    const double dx = std::max({pc.lo.x - p.x, p.x - pc.hi.x, 0.0});
    const double dy = std::max({pc.lo.y - p.y, p.y - pc.hi.y, 0.0});
    return dx * dx + dy * dy;
}

// Pieces are taken in order (the first of equals wins); those whose box
// lies farther than the hint piece (the last point's nearest) are passed
// over unmeasured.
inline Probe ProbeAt(const Contour& k, const Section& sec, const x_Vector& p, int hint = -1)
{
    auto wireDistance = [&](const Piece& pc) { return k.faces[static_cast<size_t>(pc.face)].c; };
    double boundD = kFar, boundMargin = kFar;
    if (hint < 0)
        hint = sec.cells.Any(p);
    if (hint >= 0 && hint < static_cast<int>(sec.pieces.size())) {
        const Piece& pc = sec.pieces[static_cast<size_t>(hint)];
        boundD = NearestOn(pc, p).d;
        boundMargin = boundD - wireDistance(pc);
    }
    Probe pr;
    // No piece farther than the hint's bounds can count: only those near p
    // need be looked at (the same, in the same order).
    const std::vector<int> near =
        hint >= 0 ? sec.cells.Near(p, std::max(boundD, boundMargin + sec.mostWireDistance), sec.pieces.size())
                  : std::vector<int>();
    const size_t count = near.empty() ? sec.pieces.size() : near.size();
    for (size_t at = 0; at < count; ++at) {
        const size_t i = near.empty() ? at : static_cast<size_t>(near[at]);
        const Piece& pc = sec.pieces[i];
        const double c = wireDistance(pc);
        const double limit = std::max(std::min(boundD, pr.d), std::min(boundMargin, pr.margin) + c);
        if (BoxDistance2(pc, p) > limit * limit)
            continue;
        const Nearest n = NearestOn(pc, p);
        if (n.d < pr.d) {
            pr.d = n.d;
            pr.t = n.t;
            pr.piece = static_cast<int>(i);
        }
        if (n.d - c < pr.margin) {
            pr.margin = n.d - c;
            pr.worstD = n.d;
            pr.worstPiece = static_cast<int>(i);
        }
    }
    return pr;
}

// An open contour's side: the part's side of the nearest piece, none past
// a free end. At a joint of two pieces, a turn towards the part makes a
// corner of it (on the part's side of both), a turn away a notch (of
// either).
inline bool InsideOpen(const Section& sec, const x_Vector& p, const Probe& pr)
{
    const std::vector<Piece>& ps = sec.pieces;
    const size_t i = static_cast<size_t>(pr.piece);
    const Piece& pc = ps[i];
    if ((pr.t < pc.from + kEmpty && i == 0) || (pr.t > pc.to - kEmpty && i + 1 == ps.size()))
        return false;
    const x_Vector q = pc.carrier.At(pr.t);
    x_Vector before = pc.carrier.Tangent(pr.t), after = before;
    if (pr.t <= pc.from && i > 0)
        before = ps[i - 1].carrier.Tangent(ps[i - 1].to);
    if (pr.t >= pc.to && i + 1 < ps.size())
        after = ps[i + 1].carrier.Tangent(ps[i + 1].from);
    auto partSide = [&](const x_Vector& dir) { return sec.sense * Cross(dir, p - q) > 0.0; };
    if (sec.sense * Cross(before, after) > 0.0)
        return partSide(before) && partSide(after);
    return partSide(before) || partSide(after);
}

// Whether a point lies in the part. Closed: the winding counted the part's
// way round, plus one where the part surrounds the boundary (a die's plate);
// a loop run the other way round (a face cut off by its neighbours) adds
// nothing to the part.
inline bool InsideAt(const Section& sec, const x_Vector& p, const Probe& pr)
{
    if (sec.pieces.empty())
        return false;
    if (!sec.closed)
        return InsideOpen(sec, p, pr);
    return sec.sense * Winding(sec.polygon, sec.bands, p) + (sec.bounded ? 0 : 1) > 0;
}

inline bool InsidePart(const Contour& k, const Section& sec, const x_Vector& p)
{
    return InsideAt(sec, p, ProbeAt(k, sec, p));
}

inline void FillBoundary(Section& sec, const std::vector<Run>& runs)
{
    sec.runs = runs;
    sec.pieces = PiecesOf(runs, sec.closed);
    sec.cells.Build(sec.pieces);
    sec.polygon.clear();
    for (const Piece& pc : sec.pieces)
        for (const x_Vector& q : FlattenPiece(pc))
            if (sec.polygon.empty() || Dist(sec.polygon.back(), q) > kEmpty)
                sec.polygon.push_back(q);
    sec.bands.Build(sec.polygon);
    sec.bounded = sec.sense * TwiceArea(sec.polygon) > 0.0;
}

// Faces whose neighbours' meetings passed each other along them.
inline std::vector<int> Overrun(const std::vector<Run>& runs)
{
    std::vector<int> out;
    for (const Run& r : runs)
        if (r.from > r.to + kEmpty)
            out.push_back(r.face);
    return out;
}

// Faces of a closed section with the part (or no part) on both sides of
// their middle: buried under their neighbours, or cut off by them.
inline std::vector<int> Unseparating(const Contour& k, const Section& sec)
{
    std::vector<int> out;
    for (const Run& r : sec.runs) {
        const double t = MiddleParam(r);
        const x_Vector m = r.carrier.At(t), n = WireNormal(r.carrier.Tangent(t), k.wireSide);
        if (InsidePart(k, sec, m - n * kProbe) == InsidePart(k, sec, m + n * kProbe))
            out.push_back(r.face);
    }
    return out;
}

// The section at height s. A face vanishes when its moved radius is gone,
// when its neighbours' meetings pass each other along it, or (closed) when
// it no longer parts the part from the wire; it is left out and its
// neighbours joined again, until every face left is there.
inline Section SectionAt(const Contour& k, double s)
{
    Section sec;
    sec.closed = k.closed;
    sec.sense = k.wireSide == 0 ? 1 : -1;
    for (const Face& f : k.faces)
        sec.mostWireDistance = std::max(sec.mostWireDistance, f.c);
    std::vector<int> active;
    for (size_t j = 0; j < k.faces.size(); ++j) {
        const Carrier m = MovedCarrier(k.faces[j], k.wireSide, s * k.faces[j].e);
        (m.arc && m.r <= 0.0 ? sec.gone : active).push_back(static_cast<int>(j));
    }
    for (;;) {
        const std::vector<Run> runs = RunsOf(k, s, active);
        std::vector<int> lost = Overrun(runs);
        if (lost.empty()) {
            FillBoundary(sec, runs);
            if (k.closed)
                lost = Unseparating(k, sec);
            if (lost.empty())
                return sec;
        }
        for (const int j : lost)
            active.erase(std::find(active.begin(), active.end(), j));
        sec.gone.insert(sec.gone.end(), lost.begin(), lost.end());
    }
}

// An element's signed turn (clockwise negative), a full turn when its
// angles agree, as x_TrailData reads it.
inline double ElementTurn(const x_TrailData& e)
{
    const double turn = TurnOf(e.startAngle, e.endAngle, e.direction == 0);
    return e.direction == 0 ? turn : -turn;
}

inline double ElementLength(const x_TrailData& e)
{
    return e.IsLine() ? Dist(e.start, e.end) : e.radius * std::fabs(ElementTurn(e));
}

inline x_Vector ElementAt(const x_TrailData& e, double t)
{
    if (e.IsLine())
        return e.start + (e.end - e.start) * t;
    return e.centre + Polar(e.radius, e.startAngle + t * ElementTurn(e));
}

// One pair of elements sampled at the same fractions of each.
struct Track {
    int element = -1;
    bool lead = false;
    std::vector<x_Vector> lower{}, upper{};
    x_Vector At(size_t i, double s) const { return lower[i] * (1.0 - s) + upper[i] * s; }
};

// The judged pairs: contour elements (role 0 or 0x50) and lead lines
// (role 1); links, moves and corner excursions are not judged.
inline std::vector<Track> TracksOf(const WireCase& wc)
{
    std::vector<Track> out;
    for (int i = 0; i < std::min(wc.lower.GetSize(), wc.upper.GetSize()); ++i) {
        const x_TrailData& lo = wc.lower[i];
        const x_TrailData& up = wc.upper[i];
        const bool lead = lo.role == 1;
        if ((!lead && lo.role != 0 && lo.role != 0x50) || lo.kind > 3 || up.kind > 3)
            continue;
        const double longer = std::max(ElementLength(lo), ElementLength(up));
        const int n = std::max(1, static_cast<int>(std::ceil(longer / kWireStep)));
        Track tr{.element = i, .lead = lead};
        for (int j = 0; j <= n; ++j) {
            tr.lower.push_back(ElementAt(lo, static_cast<double>(j) / n));
            tr.upper.push_back(ElementAt(up, static_cast<double>(j) / n));
        }
        out.push_back(tr);
    }
    return out;
}

enum class Rule { None, TooNear, FaceNotCut, LeadInside, ListsDiffer, EdgeNotCut };

struct Vanish {
    int face = -1;
    double s = 0.0;                         // the first height it is gone at
};

struct Verdict {
    bool ok = true;
    Rule rule = Rule::None;
    x_Vector where{};                       // the wire point, or the middle of the face not cut
    double s = 0.0;
    double distance = 0.0;                  // to the section (negative inside), or wire to the face
    int face = -1;
    int element = -1;                       // the list index of the wire element
    std::vector<Vanish> vanished{};
};

// The worst case of one rule so far: excess is how far past its limit.
struct Worst {
    bool any = false;
    double excess = 0.0;
    Verdict at;
    void Note(double ex, const x_Vector& p, double s, double d, int face, int element)
    {
        if (any && ex <= excess)
            return;
        any = true;
        excess = ex;
        at.where = p;
        at.s = s;
        at.distance = d;
        at.face = face;
        at.element = element;
    }
};

struct Worsts {
    Worst near, uncut, lead, edge;
};

// Every wire point at height s against the section; the contour's points
// are returned for the faces' check.
inline std::vector<x_Vector> ScanWire(const Contour& k, const Section& sec, const std::vector<Track>& tracks,
                                      double s, Worsts& w)
{
    std::vector<x_Vector> contourPoints;
    for (const Track& tr : tracks) {
        bool inside = false;
        int hint = -1;
        x_Vector prev;
        double prevD = 0.0;
        for (size_t i = 0; i < tr.lower.size(); ++i) {
            const x_Vector p = tr.At(i, s);
            const Probe pr = ProbeAt(k, sec, p, hint);
            hint = pr.piece;
            // The boundary lies prevD or more from the last point: a shorter
            // step crosses none. (Round an open contour's free end the side
            // changes far from it.)
            if (i == 0 || !k.closed || prevD <= Dist(p, prev) + 2 * kChord)
                inside = InsideAt(sec, p, pr);
            prev = p;
            prevD = pr.d;
            if (pr.piece < 0)
                continue;
            const int nearFace = sec.pieces[static_cast<size_t>(pr.piece)].face;
            if (tr.lead) {
                // In the part by more than the tolerance: a lead may run
                // along the section's edge (a cliff, its end at a corner).
                if (inside && pr.d > k.tolerance && (k.closed || pr.d <= k.openDepth))
                    w.lead.Note(pr.d, p, s, -pr.d, nearFace, tr.element);
                continue;
            }
            contourPoints.push_back(p);
            const int face = inside ? nearFace : sec.pieces[static_cast<size_t>(pr.worstPiece)].face;
            const double d = inside ? -pr.d : pr.worstD;
            w.near.Note(k.faces[static_cast<size_t>(face)].c - k.tolerance - d, p, s, d, face, tr.element);
        }
    }
    return contourPoints;
}

// The distance from q to the nearest wire point.
inline double WireDistance(const std::vector<x_Vector>& wire, const x_Vector& q)
{
    double least = kFar;                // squared: one root, not one per point
    for (const x_Vector& p : wire)
        least = std::min(least, Dot(p - q, p - q));
    return std::sqrt(least);
}

// Whether the wire could come to `at` keeping its distance from the part:
// the places it may stand, on a grid of cells in a square round `at` (a
// cell counts where its middle comes no nearer the part than the distance
// less the tolerance and the cell), filled from the wire's cells. A place
// cut off from the wire (a notch the faces beside it narrow at its mouth)
// no wire reaches. The square reaches a millimetre past the nearest wire
// point and the widest wire distance: a way round farther than that
// counts as none.
inline bool Reachable(const Contour& k, const Section& sec, const std::vector<x_Vector>& wire, const x_Vector& at)
{
    constexpr double kCell = 0.01;
    double least = kFar;
    for (const x_Vector& p : wire)
        least = std::min(least, Dot(p - at, p - at));
    const double reach = std::sqrt(least) + 2.0 * sec.mostWireDistance + 1.0;
    const x_Vector lo(at.x - reach, at.y - reach);
    const int nx = static_cast<int>(2.0 * reach / kCell) + 1, ny = nx;
    auto cellOf = [&](const x_Vector& p) {
        return std::pair(static_cast<int>(std::floor((p.x - lo.x) / kCell)),
                         static_cast<int>(std::floor((p.y - lo.y) / kCell)));
    };
    std::vector<signed char> state(static_cast<size_t>(nx) * static_cast<size_t>(ny), -1);   // -1 unknown, 0 shut, 1 open
    auto open = [&](int x, int y) {
        signed char& st = state[static_cast<size_t>(y) * static_cast<size_t>(nx) + static_cast<size_t>(x)];
        if (st < 0) {
            const x_Vector p(lo.x + (x + 0.5) * kCell, lo.y + (y + 0.5) * kCell);
            const Probe pr = ProbeAt(k, sec, p);
            st = (pr.worstPiece < 0 || pr.margin >= -k.tolerance - kCell) && !InsideAt(sec, p, pr) ? 1 : 0;
        }
        return st == 1;
    };
    const auto [gx, gy] = cellOf(at);
    std::vector<std::pair<int, int>> todo;
    std::vector<char> seen(state.size(), 0);
    for (const x_Vector& p : wire) {
        const auto [x, y] = cellOf(p);
        if (x < 0 || y < 0 || x >= nx || y >= ny || seen[static_cast<size_t>(y) * nx + x] != 0)
            continue;
        seen[static_cast<size_t>(y) * nx + x] = 1;
        todo.emplace_back(x, y);
    }
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (std::abs(x - gx) <= 1 && std::abs(y - gy) <= 1)
            return true;
        for (const auto& [dx, dy] : {std::pair(1, 0), std::pair(-1, 0), std::pair(0, 1), std::pair(0, -1)}) {
            const int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= nx || v >= ny || seen[static_cast<size_t>(v) * nx + u] != 0)
                continue;
            seen[static_cast<size_t>(v) * nx + u] = 1;
            if (open(u, v))
                todo.emplace_back(u, v);
        }
    }
    return false;
}

// Every face still there at height s has the wire pass its middle within
// its wire distance, or as near as the faces it meets let the wire come
// (a middle no wire reaches is not cut: the job must be refused). At the
// bottom and the top, each fortieth of the face the wire can reach.
inline void CheckFacesCut(const Contour& k, const Section& sec, const std::vector<x_Vector>& wire, double s,
                          Worsts& w)
{
    for (const Run& r : sec.runs) {
        const double c = k.faces[static_cast<size_t>(r.face)].c;
        // Of all it keeps when the meetings moved it wholly onto its carrier beyond.
        const double lo = std::max(r.from, 0.0), hi = std::min(r.to, r.carrier.len);
        if ((lo < hi ? Extent(r.carrier, lo, hi) : Extent(r.carrier, r.from, r.to)) <= kShortFace * c)
            continue;
        const x_Vector m = r.carrier.At(MiddleParam(r));
        // Where the wire cannot stand at the middle's due, a face it meets
        // keeping it out (an inner corner narrower than the wire), the
        // middle is left as the wire leaves it.
        const x_Vector ideal = m + WireNormal(r.carrier.Tangent(MiddleParam(r)), k.wireSide) * c;
        const Probe pr = ProbeAt(k, sec, ideal);
        if (pr.worstPiece >= 0 && pr.margin < -kTol && Meets(k, r.face, sec.pieces[static_cast<size_t>(pr.worstPiece)].face))
            continue;
        const double best = WireDistance(wire, m);
        w.uncut.Note(best - k.faces[static_cast<size_t>(r.face)].c - k.tolerance, m, s, best, r.face, -1);
        if (!k.edgesCut || !(s == 0.0 || s == 1.0 || k.edgesEveryHeight) || !(lo < hi))
            continue;
        // Each fortieth of the face where the wire can stand at its due:
        // kept out by no face, outside the part, and reached.
        for (int i = 0; i <= kEdgePoints; ++i) {
            const double t = lo + (hi - lo) * i / kEdgePoints;
            const x_Vector q = r.carrier.At(t);
            const x_Vector at = q + WireNormal(r.carrier.Tangent(t), k.wireSide) * c;
            const Probe kept = ProbeAt(k, sec, at);
            if ((kept.worstPiece >= 0 && kept.margin < -kTol) || InsideAt(sec, at, kept))
                continue;
            const double near = WireDistance(wire, q);
            if (near - c - k.tolerance > 0.0 && !Reachable(k, sec, wire, at))
                continue;
            w.edge.Note(near - c - k.tolerance, q, s, near, r.face, -1);
        }
    }
}

inline void NoteVanished(std::vector<Vanish>& out, const Section& sec, double s)
{
    for (const int j : sec.gone)
        if (std::none_of(out.begin(), out.end(), [j](const Vanish& v) { return v.face == j; }))
            out.push_back({j, s});
}

inline double HeightAt(int h) { return static_cast<double>(h) / kHeights; }

// Each face that vanishes at some height, at the first it does.
inline std::vector<Vanish> VanishedFaces(const Contour& k)
{
    std::vector<Vanish> out;
    for (int h = 0; h <= kHeights; ++h)
        NoteVanished(out, SectionAt(k, HeightAt(h)), HeightAt(h));
    return out;
}

inline Verdict Failed(Rule rule, const Worst& w, std::vector<Vanish> vanished)
{
    Verdict v = w.at;
    v.ok = false;
    v.rule = rule;
    v.vanished = std::move(vanished);
    return v;
}

// The judge: the first rule broken, at its worst point (too near the
// part or in it, a face not cut, a lead line in the part), else ok.
inline Verdict Judge(const WireCase& wc)
{
    if (wc.lower.GetSize() != wc.upper.GetSize())
        return {.ok = false, .rule = Rule::ListsDiffer};
    std::vector<Vanish> vanished;
    const std::vector<Track> tracks = TracksOf(wc);
    Worsts w;
    for (int h = 0; h <= kHeights; ++h) {
        const double s = HeightAt(h);
        const Section sec = SectionAt(wc.contour, s);
        NoteVanished(vanished, sec, s);
        CheckFacesCut(wc.contour, sec, ScanWire(wc.contour, sec, tracks, s, w), s, w);
    }
    if (w.near.any && w.near.excess > 0.0)
        return Failed(Rule::TooNear, w.near, vanished);
    if (w.uncut.any && w.uncut.excess > 0.0)
        return Failed(Rule::FaceNotCut, w.uncut, vanished);
    if (w.lead.any)
        return Failed(Rule::LeadInside, w.lead, vanished);
    if (w.edge.any && w.edge.excess > 0.0)
        return Failed(Rule::EdgeNotCut, w.edge, vanished);
    return {.vanished = vanished};
}

inline const char* RuleName(Rule r)
{
    switch (r) {
    case Rule::None: return "ok";
    case Rule::TooNear: return "wire too near the part or in it";
    case Rule::FaceNotCut: return "face not cut";
    case Rule::LeadInside: return "lead line in the part";
    case Rule::ListsDiffer: return "lower and upper lists differ in count";
    case Rule::EdgeNotCut: return "face not cut at the bottom or top";
    }
    return "?";
}

inline void PrintTo(Rule r, std::ostream* out) { *out << RuleName(r); }

inline std::string Describe(const Verdict& v)
{
    std::ostringstream out;
    out << RuleName(v.rule);
    if (!v.ok)
        out << " at (" << v.where.x << ", " << v.where.y << ") height " << v.s << " distance " << v.distance
            << " face " << v.face << " element " << v.element;
    for (const Vanish& g : v.vanished)
        out << "; face " << g.face << " gone from height " << g.s;
    return out.str();
}

inline void SvgPolyline(std::ostream& out, const std::vector<x_Vector>& pts, const char* colour, double width)
{
    out << "<polyline fill='none' stroke='" << colour << "' stroke-width='" << width << "' points='";
    for (const x_Vector& p : pts)
        out << p.x << "," << -p.y << " ";
    out << "'/>\n";
}

// The section at the verdict's height (faces black, extensions green,
// cliffs orange) and the wire there (contour red, leads blue), the
// verdict's point circled; written as <folder>/<name>.svg, whose path it
// returns.
inline std::string WriteSectionSvg(const WireCase& wc, const Verdict& v, const std::string& folder,
                                   const std::string& name)
{
    const Section sec = SectionAt(wc.contour, v.s);
    std::vector<std::pair<std::vector<x_Vector>, const char*>> shapes;
    for (const Piece& pc : sec.pieces)
        shapes.push_back({FlattenPiece(pc), pc.kind == PieceKind::Face        ? "black"
                                            : pc.kind == PieceKind::Extension ? "green"
                                                                              : "orange"});
    for (const Track& tr : TracksOf(wc)) {
        std::vector<x_Vector> pts;
        for (size_t i = 0; i < tr.lower.size(); ++i)
            pts.push_back(tr.At(i, v.s));
        shapes.push_back({pts, tr.lead ? "blue" : "red"});
    }
    double x0 = v.where.x, y0 = v.where.y, x1 = x0, y1 = y0;
    for (const auto& sh : shapes)
        for (const x_Vector& p : sh.first) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    const double size = std::max({x1 - x0, y1 - y0, 1.0}), pad = 0.05 * size, width = 0.001 * size;
    const std::string path = folder + "/" + name + ".svg";
    std::ofstream out(path);
    out << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='" << x0 - pad << " " << -y1 - pad << " "
        << x1 - x0 + 2 * pad << " " << y1 - y0 + 2 * pad << "'>\n";
    for (const auto& sh : shapes)
        SvgPolyline(out, sh.first, sh.second, width);
    out << "<circle cx='" << v.where.x << "' cy='" << -v.where.y << "' r='" << 10 * width
        << "' fill='none' stroke='magenta' stroke-width='" << width << "'/>\n</svg>\n";
    return path;
}

} // namespace wire_ref
