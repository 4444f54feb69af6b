#pragma once

// The reference of the variable-taper tests, worked out here apart from the
// engine: each face of a contour offset by its own distance (compensation
// -/+ tan(angle) x thickness), found by sampling and bisection where its
// offset meets the next face's (on the more curved face at a tangent
// point, the flatter one's offset carried to it; nearest the corner
// elsewhere), a face whose offset lies behind such a meeting cut away
// where the faces on either side then meet near, and where nothing meets
// near: the step along the normal at a tangent point (or faces nearly in
// line), the arc about a convex corner at the farther distance. The
// surface as a fine polyline, or nothing where no such surface exists.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/x_TrailData.h"
#include "tests/paths/offset_reference.h"

namespace faces_ref {

constexpr double kFar = 10.0;               // a meeting beyond this many distances is not taken
constexpr int kLookAhead = 8;               // faces a cut may pass over
constexpr double kStep = 0.005;             // mm between the polyline's points
constexpr double kSame = 1e-9;              // points, radii and parameters this close are one
constexpr double kTangentSine = 1e-9;       // the sine of a turn taken as none (a tangent point)
constexpr double kSameCurvature = 1e-12;    // 1/mm: faces this close in curvature are equally curved
constexpr double kSameDirection = 1e-12;    // 1 - the cosine of two directions taken as one
constexpr double kLeastDue = 1e-3;          // mm: a smaller due still lets a meeting lie this far
constexpr double kPastReach = 1.0;          // mm a line's offset is searched beyond the reach
constexpr double kCornerReach = 1.0;        // mm a nearer face's offset is searched for a corner's arc
constexpr int kSamples = 20000;             // points tried along an offset for a meeting
constexpr int kHalvings = 80;               // bisection steps, past a double's last bit
constexpr double kCoarse = 0.05;            // mm between the points the crossing test keeps
constexpr double kCell = 0.5;               // mm: the crossing test's grid cells
constexpr double kNoGap = 1e-12;            // mm: polyline points this close are one

inline double CrossOf(const x_Vector& p, const x_Vector& q) { return p.x * q.y - p.y * q.x; }
inline double DotOf(const x_Vector& p, const x_Vector& q) { return p.x * q.x + p.y * q.y; }

// One face: the drawn element and its offset, parametrised by length along
// a line or by the turn along an arc (from its start, either way).
struct Face {
    bool arc = false, gone = false;
    x_Vector a, u, c, n;                // line: start, direction, offset normal; arc: centre
    double len = 0.0;                   // line length, or the arc's turn
    double r = 0.0, a0 = 0.0, k = 1.0;  // arc: offset radius, start angle, 1 counter-clockwise
    double R = 0.0;                     // arc: drawn radius
    double due = 0.0;
    double from = 0.0, to = 0.0;        // the part kept
    int bridge = 0;                     // after it: 0 none, 1 line, 2 arc about v
    x_Vector v;
    double vr = 0.0;

    x_Vector At(double s) const
    {
        if (!arc)
            return a + u * s + n * due;
        const double t = a0 + k * s;
        return c + x_Vector(std::cos(t), std::sin(t)) * r;
    }
    x_Vector Drawn(double s) const
    {
        if (!arc)
            return a + u * s;
        const double t = a0 + k * s;
        return c + x_Vector(std::cos(t), std::sin(t)) * R;
    }
    x_Vector Tangent(double s) const
    {
        if (!arc)
            return u;
        const double t = a0 + k * s;
        return x_Vector(-std::sin(t), std::cos(t)) * k;
    }
    // Zero on the offset carrier.
    double Carrier(const x_Vector& p) const
    {
        return arc ? x_Vector::Distance(p, c) - r : DotOf(p - a, n) - due;
    }
    // The parameter of a point of the carrier (an arc's the nearer way
    // round from the part kept).
    double Param(const x_Vector& p) const
    {
        if (!arc)
            return DotOf(p - a, u);
        double t = std::fmod(k * (std::atan2(p.y - c.y, p.x - c.x) - a0), kTwoPi);
        t += t < 0.0 ? kTwoPi : 0.0;
        return t > len + (kTwoPi - len) / 2.0 ? t - kTwoPi : t;
    }
};

// The faces of a reference list, offset to `side` (0 right, 1 left) by
// due[i] each.
inline std::vector<Face> FacesOf(const x_TrailDataArray& list, const std::vector<double>& due, int side)
{
    std::vector<Face> out;
    for (int i = 0; i < list.GetSize(); ++i) {
        const x_TrailData& e = list[i];
        Face f;
        f.due = due[static_cast<size_t>(i)];
        if (e.IsLine()) {
            f.a = e.start;
            f.len = x_Vector::Distance(e.start, e.end);
            f.u = (e.end - e.start) / f.len;
            f.n = side == 1 ? x_Vector(-f.u.y, f.u.x) : x_Vector(f.u.y, -f.u.x);
        } else {
            f.arc = true;
            f.c = e.centre;
            f.R = e.radius;
            f.a0 = e.startAngle;
            f.k = e.direction != 0 ? -1.0 : 1.0;
            f.len = std::fabs(ReferenceSweep(e));
            // Left of a counter-clockwise arc is its centre.
            f.r = ((side == 1) == (f.k > 0.0)) ? f.R - f.due : f.R + f.due;
            f.gone = !(f.r > kSame);
        }
        f.to = f.len;
        out.push_back(f);
    }
    return out;
}

// Points where A's offset (carried past its ends) meets B's carrier: A's
// parameters, by sign changes of B's carrier function and bisection.
inline std::vector<double> Meetings(const Face& a, const Face& b, double reach)
{
    const double ext = std::min(kPi / 2, (kTwoPi - a.len) / 2);
    const double lo = a.arc ? -ext : -reach - kPastReach;
    const double hi = a.arc ? a.len + ext : a.len + reach + kPastReach;
    const int n = kSamples;
    std::vector<double> out;
    double s0 = lo, f0 = b.Carrier(a.At(lo));
    for (int i = 1; i <= n; ++i) {
        const double s1 = lo + (hi - lo) * i / n, f1 = b.Carrier(a.At(s1));
        if ((f0 < 0.0) != (f1 < 0.0)) {
            double x = s0, y = s1;
            for (int k = 0; k < kHalvings; ++k) {
                const double m = (x + y) / 2;
                ((b.Carrier(a.At(m)) < 0.0) == (f0 < 0.0) ? x : y) = m;
            }
            out.push_back((x + y) / 2);
        }
        s0 = s1;
        f0 = f1;
    }
    return out;
}

struct Walk {
    std::vector<Face> f;
    std::vector<int> kept;
    int side = 0;
    bool failed = false;

    int N() const { return static_cast<int>(f.size()); }
    bool Next(int i, int j) const { return (i + 1) % N() == j; }
    double Reach(int i, int j) const { return kFar * std::max({std::fabs(f[i].due), std::fabs(f[j].due), kLeastDue}); }
    bool Tangent(int i, int j) const
    {
        const x_Vector p = f[i].Tangent(f[i].len), q = f[j].Tangent(0.0);
        return Next(i, j) && std::fabs(CrossOf(p, q)) < kTangentSine && DotOf(p, q) > 0.0;
    }
    bool Convex(int i, int j) const
    {
        if ((f[i].due >= 0.0) != (f[j].due >= 0.0))
            return false;
        const int s = f[i].due >= 0.0 ? side : 1 - side;
        const x_Vector p = f[i].Tangent(f[i].len), q = f[j].Tangent(0.0);
        const double turn = CrossOf(p, q);
        if (std::fabs(turn) < kTangentSine)
            return DotOf(p, q) < 0.0;
        return s == 1 ? turn < 0.0 : turn > 0.0;
    }
    // Result: 0 joined, 1 first cut, 2 second cut, 3 nothing near.
    int Join(int i, int j);
    void Round(int i, int j);
    bool MeetsAcross(int i, int j);
    void Add(int j);
};

inline void Walk::Round(int i, int j)
{
    const x_Vector v = f[i].Drawn(f[i].len);
    const double d = std::max(std::fabs(f[i].due), std::fabs(f[j].due));
    Face circle;
    circle.arc = true;
    circle.c = v;
    circle.r = d;
    for (const int k : {i, j}) {
        if (std::fabs(f[k].due) >= d)
            continue;
        // The nearer face's offset back to where it leaves the circle.
        std::optional<double> best;
        for (const double s : Meetings(f[k], circle, kCornerReach))
            if (k == i ? (s <= f[i].to && (!best || s > *best)) : (s >= f[j].from && (!best || s < *best)))
                best = s;
        if (!best) {
            failed = true;
            return;
        }
        (k == i ? f[i].to : f[j].from) = *best;
    }
    f[i].bridge = 2;
    f[i].v = v;
    f[i].vr = d;
}

inline int Walk::Join(int i, int j)
{
    Face &a = f[i], &b = f[j];
    a.to = a.len;
    a.bridge = 0;
    const bool next = Next(i, j), tangent = Tangent(i, j);
    if (x_Vector::Distance(a.At(a.to), b.At(b.from)) < kSame)
        return 0;
    const x_Vector v = next ? a.Drawn(a.len) : (a.Drawn(a.len) + b.Drawn(0.0)) / 2.0;
    bool found = false;
    double sa = 0.0, tb = 0.0;
    const double ka = a.arc ? 1.0 / a.R : 0.0, kb = b.arc ? 1.0 / b.R : 0.0;
    for (const double s : Meetings(a, b, Reach(i, j))) {
        const x_Vector p = a.At(s);
        const double t = b.Param(p);
        // At a tangent point only on the more curved face.
        const bool onA = ka > kb + kSameCurvature && s <= a.len + kSame && t <= kSame;
        const bool onB = kb > ka + kSameCurvature && s >= a.len - kSame && t >= -kSame;
        if (tangent && !onA && !onB)
            continue;
        if (!found || x_Vector::Distance(p, v) < x_Vector::Distance(a.At(sa), v)) {
            found = true;
            sa = s;
            tb = t;
        }
    }
    const bool far = found && x_Vector::Distance(a.At(sa), v) > Reach(i, j);
    if (!found || far) {
        if (!next)
            return 3;
        if (far ? !tangent && sa > a.len && tb < 0.0 && Convex(i, j) : !tangent && Convex(i, j))
            Round(i, j);
        else if (tangent || far)
            a.bridge = 1;
        else
            failed = true;
        return 0;
    }
    if (sa < a.from + kSame)
        return 1;
    if (tb > b.to - kSame)
        return 2;
    a.to = sa;
    b.from = tb;
    return 0;
}

// Whether face i meets one of those after j near, j cut away.
inline bool Walk::MeetsAcross(int i, int j)
{
    for (int k = j + 1; k < N() && k <= j + kLookAhead; ++k) {
        if (f[k].gone)
            continue;
        const Face keepI = f[i], keepK = f[k];
        const int r = Join(i, k);
        f[i] = keepI;
        f[k] = keepK;
        if (r != 2)
            return r != 3;
    }
    return true;
}

inline void Walk::Add(int j)
{
    const int top = kept.empty() ? -1 : kept.back();
    std::vector<std::pair<int, Face>> before{{j, f[j]}};
    while (!kept.empty()) {
        const int i = kept.back();
        before.emplace_back(i, f[i]);
        const int r = Join(i, j);
        if (r == 3 && i != top && Next(top, j)) {
            for (auto it = before.rbegin(); it != before.rend(); ++it)
                f[it->first] = it->second;
            for (size_t k = before.size() - 2; k >= 1; --k)
                kept.push_back(before[k].first);
            f[top].bridge = 1;
            break;
        }
        // Faces with others cut away between that do not meet: none.
        failed = failed || r == 3;
        if (r == 0 || r == 3)
            break;
        if (r == 2) {
            if (!Next(i, j) || MeetsAcross(i, j)) {
                f[j].gone = true;
                return;
            }
            f[i].bridge = 1;
            break;
        }
        f[i].gone = true;
        kept.pop_back();
    }
    kept.push_back(j);
}

// Twice the signed area of a closed list, by its flattened points.
inline double TwiceArea(const x_TrailDataArray& list)
{
    return TwiceSignedArea(Flatten(list.GetData(), list.GetSize()));
}

inline bool SegmentsCross(const x_Vector& p, const x_Vector& q, const x_Vector& r, const x_Vector& s)
{
    const double d1 = CrossOf(q - p, r - p), d2 = CrossOf(q - p, s - p);
    const double d3 = CrossOf(s - r, p - r), d4 = CrossOf(s - r, q - r);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Whether a closed polyline crosses itself, on a coarser copy (points
// kCoarse apart at least), segments by grid cell.
inline bool CrossesItself(const Polyline& line)
{
    Polyline p;
    for (const x_Vector& q : line)
        if (p.empty() || x_Vector::Distance(p.back(), q) >= kCoarse)
            p.push_back(q);
    while (p.size() > 1 && x_Vector::Distance(p.back(), p.front()) < kCoarse)
        p.pop_back();
    const size_t n = p.size();
    if (n < 4)
        return false;
    std::unordered_map<std::int64_t, std::vector<size_t>> grid;
    auto cellOf = [&](double v) { return static_cast<std::int64_t>(std::floor(v / kCell)); };
    for (size_t i = 0; i < n; ++i) {
        const x_Vector &a = p[i], &b = p[(i + 1) % n];
        for (std::int64_t x = cellOf(std::min(a.x, b.x)); x <= cellOf(std::max(a.x, b.x)); ++x)
            for (std::int64_t y = cellOf(std::min(a.y, b.y)); y <= cellOf(std::max(a.y, b.y)); ++y) {
                std::vector<size_t>& here = grid[(x << 32) ^ (y & 0xffffffff)];
                for (const size_t k : here) {
                    const size_t gap = i - k;
                    if (gap > 1 && gap < n - 1 && SegmentsCross(a, b, p[k], p[(k + 1) % n]))
                        return true;
                }
                here.push_back(i);
            }
    }
    return false;
}

// Whether face b goes on from a's end along the same line or circle at the
// same distance (one entity drawn, or split, in two).
inline bool GoesOn(const Face& a, const Face& b)
{
    if (a.arc != b.arc || a.due != b.due || x_Vector::Distance(a.Drawn(a.len), b.Drawn(0.0)) > kSame)
        return false;
    if (a.arc)
        return x_Vector::Distance(a.c, b.c) < kSame && std::fabs(a.R - b.R) < kSame && a.k == b.k;
    return DotOf(a.u, b.u) > 1.0 - kSameDirection;
}

// The faces with each run of faces that go on from each other as one.
inline std::vector<Face> OneFacePerCarrier(const std::vector<Face>& f)
{
    std::vector<Face> out;
    for (const Face& g : f) {
        if (!out.empty() && GoesOn(out.back(), g)) {
            out.back().len += g.len;
            out.back().to = out.back().len;
            continue;
        }
        out.push_back(g);
    }
    while (out.size() > 1 && GoesOn(out.back(), out.front())) {
        Face last = out.back();
        out.pop_back();
        last.len += out.front().len;
        last.to = last.len;
        out.front() = last;
    }
    return out;
}

// The face whose offset is longest: the walk starts there.
inline int LongestFace(const Walk& w)
{
    int first = 0;
    for (int i = 1; i < w.N(); ++i)
        if (!w.f[i].gone && (w.f[first].gone || w.f[i].len * (w.f[i].arc ? w.f[i].r : 1.0)
                                                   > w.f[first].len * (w.f[first].arc ? w.f[first].r : 1.0)))
            first = i;
    return first;
}

// Every face joined to the faces kept before it, from the longest round,
// then the last kept to the first; false where no closed surface is left.
inline bool JoinedRound(Walk& w)
{
    const int n = w.N(), first = LongestFace(w);
    for (int k = 0; k < n && !w.failed; ++k)
        if (!w.f[(first + k) % n].gone)
            w.Add((first + k) % n);
    for (int tries = 0; tries < n && !w.failed && w.kept.size() >= 2; ++tries) {
        const int r = w.Join(w.kept.back(), w.kept.front());
        w.failed = w.failed || r == 3;
        if (r == 0 || r == 3)
            break;
        if (r == 1) {
            w.f[w.kept.back()].gone = true;
            w.kept.pop_back();
        } else {
            w.f[w.kept.front()].gone = true;
            w.kept.erase(w.kept.begin());
        }
    }
    return !w.failed && w.kept.size() >= 2;
}

// The faces' kept offsets in order as a closed polyline: a step is the
// chord from one to the next, a corner's arc goes round the outside.
inline Polyline Traced(const Walk& w)
{
    const int n = w.N();
    Polyline out;
    auto add = [&](const x_Vector& p) {
        if (out.empty() || x_Vector::Distance(out.back(), p) > kNoGap)
            out.push_back(p);
    };
    for (int k = 0; k < n; ++k) {
        const Face& f = w.f[k];
        if (f.gone)
            continue;
        const double span = f.to - f.from, length = span * (f.arc ? f.r : 1.0);
        const int m = std::max(1, static_cast<int>(std::ceil(std::fabs(length) / kStep)));
        for (int s = 0; s <= m; ++s)
            add(f.At(f.from + span * s / m));
        if (f.bridge == 2) {
            const x_Vector p = f.At(f.to), q = w.f[(k + 1) % n].At(w.f[(k + 1) % n].from);
            const double t0 = std::atan2(p.y - f.v.y, p.x - f.v.x), t1 = std::atan2(q.y - f.v.y, q.x - f.v.x);
            const int s = (f.due >= 0.0 ? w.side : 1 - w.side) == 0 ? 1 : -1;   // round the outside
            double turn = std::fmod(s * (t1 - t0), kTwoPi);
            turn += turn < 0.0 ? kTwoPi : 0.0;
            const int steps = std::max(2, static_cast<int>(std::ceil(turn * f.vr / kStep)));
            for (int i = 0; i <= steps; ++i)
                add(f.v + x_Vector::FromPolar(f.vr, t0 + s * turn * i / steps));
        }
    }
    if (!out.empty())
        add(out.front());
    return out;
}

// The reference surface of a closed list, or nothing where the faces'
// offsets leave no simple closed surface running the list's way round.
inline std::optional<Polyline> Surface(const x_TrailDataArray& list, const std::vector<double>& due, int side)
{
    Walk w;
    w.side = side;
    w.f = OneFacePerCarrier(FacesOf(list, due, side));
    if (!JoinedRound(w))
        return std::nullopt;
    Polyline out = Traced(w);
    if (CrossesItself(out) || (TwiceSignedArea(out) > 0.0) != (TwiceArea(list) > 0.0))
        return std::nullopt;
    return out;
}

} // namespace faces_ref
