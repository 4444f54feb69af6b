#include "wirepath/wire_straight.h"

#include <algorithm>
#include <cmath>

#include "wirepath/drawn_contour.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_check_internal.h"

using namespace tolerance;

namespace wire {

namespace {

thread_local GridStorage t_grid;

// Signs this far from zero are sure; nearer, the joint may change its kind
// between heights and goes to the check height by height.
constexpr double kSure = 1e-9;
// Drawn ends this far apart are one point for the straight section.
constexpr double kGap = 1e-7;
// How far within its due a proven wire may come: half the rule, so that
// what is proven here the check height by height would pass.
constexpr double kProofSlack = kRule / 2.0;
// The first height above the bottom that is judged: below it every kind
// of joint leaves the same corner (the drawn one).
constexpr double kFirstHeight = 1.0 / kSteps;
// Each chord of an arc strays from it by a quarter of the slack at most;
// an arc needing more chords than so many is judged height by height.
constexpr double kChordStray = kProofSlack;
constexpr int kMostChords = 1024;
constexpr std::uint32_t kEveryHeight = (1u << kHeights) - 1u;
// A patch not proven whole is halved so many times at most.
constexpr int kMostHalvings = 3;
// An arc in the section stands as chords that stray from it by a
// quarter of the slack at most, and so many at most.
constexpr double kChordSag = kProofSlack / 4.0;
constexpr int kMostArcChords = 1024;

// The least and most of u.(wire point - the moving point at0..at1) over
// the pair: bilinear in the height and the place along it, so taken at
// its four ends.
void Span(const x_Vector& u, const x_Vector& at0, const x_Vector& at1, const StraightSection::Corners& k, double& lo, double& hi)
{
    const double v[4] = {Dot(u, k.c[0] - at0), Dot(u, k.c[1] - at0), Dot(u, k.c[2] - at1), Dot(u, k.c[3] - at1)};
    lo = std::min({v[0], v[1], v[2], v[3]});
    hi = std::max({v[0], v[1], v[2], v[3]});
}

// The least and most of w.u over the directions u of arc q.
void DirectionSpan(const x_Vector& w, const CheckPiece& q, double& lo, double& hi)
{
    const double e0 = Dot(w, q.u0), e1 = Dot(w, q.u1);
    // InSpan(q, w) and InSpan(q, -w), their cross products taken once.
    bool along = true, against = true;
    if (std::fabs(q.sweep) < kTwoPi - kSpanSlack) {
        const double slack = kSpanSlack * std::max(std::fabs(w.x), std::fabs(w.y));
        const double sign = q.sweep > 0.0 ? 1.0 : -1.0;
        if (std::fabs(q.sweep) <= kPi) {
            const double c0 = sign * Cross(q.u0, w), c1 = sign * Cross(w, q.u1);
            along = c0 >= -slack && c1 >= -slack;
            against = c0 <= slack && c1 <= slack;
        } else {
            const double c1 = sign * Cross(q.u1, w), c0 = sign * Cross(w, q.u0);
            along = !(c1 > slack && c0 > slack);
            against = !(c1 < -slack && c0 < -slack);
        }
    }
    const double length = along || against ? Norm(w) : 0.0;
    lo = against ? -length : std::min(e0, e1);
    hi = along ? length : std::max(e0, e1);
}

// The least and most of u.(x - at) over the points x of one element of a
// pair: the point it stays at, a line's ends, or an arc's centre and its
// radius along the least and most of its directions.
void Extent(const x_Vector& u, const x_Vector& at, const CheckPiece& q, bool point, const x_Vector& stay, double& lo,
            double& hi)
{
    if (point) {
        lo = hi = Dot(u, stay - at);
        return;
    }
    if (q.arc) {
        DirectionSpan(u, q, lo, hi);
        const double mid = Dot(u, q.c - at);
        lo = mid + q.r * lo, hi = mid + q.r * hi;
        return;
    }
    const double e0 = Dot(u, q.a - at), e1 = Dot(u, q.b - at);
    lo = std::min(e0, e1), hi = std::max(e0, e1);
}

// The least and most of u.(wire point - the point moving straight from
// at0 to at1) over the whole pair: at each place along it the wire runs
// straight from the lower to the upper and the point moves straight, so
// they are those over the lower element at the bottom and the upper at
// the top.
void WholeSpan(const x_Vector& u, const x_Vector& at0, const x_Vector& at1, const Pair& p, double& lo, double& hi)
{
    double lo1, hi1;
    Extent(u, at0, p.lower, p.lowerPoint, p.lowerAt, lo, hi);
    Extent(u, at1, p.upper, p.upperPoint, p.upperAt, lo1, hi1);
    lo = std::min(lo, lo1), hi = std::max(hi, hi1);
}

// WholeSpan for the directions asked most (a piece's normal and
// direction), each element's extent along them taken once: the moving
// point's part is a dot product apart.
class WholeSpans {
public:
    explicit WholeSpans(const Pair& p) : m_p(p) {}
    void Along(const x_Vector& n, const x_Vector& d)
    {
        m_u[0] = n, m_u[1] = d;
        for (int k = 0; k < 2; ++k) {
            Extent(m_u[k], x_Vector(0.0, 0.0), m_p.lower, m_p.lowerPoint, m_p.lowerAt, m_lo[k][0], m_hi[k][0]);
            Extent(m_u[k], x_Vector(0.0, 0.0), m_p.upper, m_p.upperPoint, m_p.upperAt, m_lo[k][1], m_hi[k][1]);
        }
    }
    void operator()(const x_Vector& u, const x_Vector& at0, const x_Vector& at1, double& lo, double& hi) const
    {
        for (int k = 0; k < 2; ++k)
            if (u.x == m_u[k].x && u.y == m_u[k].y) {
                const double s0 = Dot(u, at0), s1 = Dot(u, at1);
                lo = std::min(m_lo[k][0] - s0, m_lo[k][1] - s1);
                hi = std::max(m_hi[k][0] - s0, m_hi[k][1] - s1);
                return;
            }
        WholeSpan(u, at0, at1, m_p, lo, hi);
    }

private:
    const Pair& m_p;
    x_Vector m_u[2];
    double m_lo[2][2] = {}, m_hi[2][2] = {};
};

// At the fan's edge the wire may run exactly along the line that touches
// the arc there: B.(B - A) up to this (mm^2) is taken as zero, and the
// distance is held to |B|^2 less twice it.
constexpr double kFanRound = 1e-12;

// Whether a fan (one element of the pair a point or a line, the other
// arc q) keeps `due` from a point moving straight. Seen from the moving
// point, the wire at one place along the arc runs straight from A on the
// other element's end (A0 to A1 along a line) to B = D + r u on the arc's
// (u its direction there); where the nearest point of that line lies at
// or beyond B for every place, B.(B - A) <= 0, B is the nearest, and the
// least |B| is the fan's. B.(B - A) is taken at most over every A of the
// line with every B (linear in A: at A0 or A1).
bool FanClear(const x_Vector& A0, const x_Vector& A1, const x_Vector& D, const CheckPiece& q, double due)
{
    const double dd = Dot(D, D), r = q.r;
    double lo, hi, most = -1e300;
    // B.(B - A) = |D|^2 + r^2 - A.D + r (2D - A).u
    for (const x_Vector* A : {&A0, &A1}) {
        DirectionSpan(D * 2.0 - *A, q, lo, hi);
        most = std::max(most, dd + r * r - Dot(*A, D) + r * hi);
    }
    if (most > kFanRound)
        return false;
    // Along the wire from B towards A (m from 0 to 1) the square of the
    // distance is |B|^2 - 2m B.(B - A) + m^2 |A - B|^2; |B|^2 is
    // |D|^2 + r^2 + 2r D.u.
    DirectionSpan(D, q, lo, hi);
    return due <= 0.0 || dd + r * r + 2.0 * r * lo - 2.0 * std::max(most, 0.0) >= due * due;
}

// Whether a fan pair keeps `due` from the point moving straight from v0
// at the bottom to v1 at the top; false for any other pair.
bool FanKeeps(const Pair& p, const x_Vector& v0, const x_Vector& v1, double due)
{
    // The arc and the moving point at its height; the other element, a
    // point or a line, and the moving point at its.
    auto fan = [&](const CheckPiece& arc, const x_Vector& atArc, const CheckPiece& other, bool point,
                   const x_Vector& stay, const x_Vector& atOther) {
        return FanClear((point ? stay : other.a) - atOther, (point ? stay : other.b) - atOther, arc.c - atArc, arc,
                        due);
    };
    if (!p.lower.arc && p.upper.arc && !p.upperPoint)
        return fan(p.upper, v1, p.lower, p.lowerPoint, p.lowerAt, v0);
    if (!p.upper.arc && p.lower.arc && !p.lowerPoint)
        return fan(p.lower, v0, p.upper, p.upperPoint, p.upperAt, v1);
    return false;
}

// How far a cone may reach beside a piece by rounding and still be
// taken as behind its start or past its end: kept this much farther
// than its due from the end, it keeps its due from the piece (beside it
// by e, sqrt((due + e)^2 - e^2) >= due).
constexpr double kEndRounding = 1e-9;
// Radians: a cone's lower and upper angles that differ by more are not
// taken for a cone.
constexpr double kConeTwist = 1e-9;

// The least distance of a fan's wire (one element an arc q, the other a
// line from A0 to A1 or a point, A0 = A1) from a point moving straight,
// or less; `arcAt` and `otherAt` are the point at the arc's height and at
// the other's. The wire's point less the moving point, W, is a blend of
// the other's a(t) = A(t) - otherAt and the arc's b(t) = c - arcAt + r e(t)
// (e(t) the arc's direction at place t), so |W| >= W.e(t), a blend of
// f(t) = a(t).e(t) and r + (c - arcAt).e(t): the least of the two.
// f is bounded by its ends, its slopes there and the least its second
// derivative can be (the ends alone where the builder turned the line's
// points with the arc's, a fan round a corner as near as its due).
double FanLeast(const CheckPiece& q, const x_Vector& arcAt, const x_Vector& A0, const x_Vector& A1,
                const x_Vector& otherAt)
{
    double lo, hi;
    DirectionSpan(q.c - arcAt, q, lo, hi);
    const double arcLeast = q.r + lo;
    const x_Vector a0 = A0 - otherAt, a1 = A1 - otherAt, delta = A1 - A0;
    if (Dot(delta, delta) == 0.0) {
        DirectionSpan(a0, q, lo, hi);
        return std::min(lo, arcLeast);
    }
    auto perp = [](const x_Vector& u) { return x_Vector(-u.y, u.x); };
    const double w = q.sweep, w2 = w * w, f0 = Dot(a0, q.u0), f1 = Dot(a1, q.u1);
    const double slope0 = Dot(delta, q.u0) + w * Dot(a0, perp(q.u0));
    const double slope1 = Dot(delta, q.u1) + w * Dot(a1, perp(q.u1));
    // f'' = 2 w delta.e' - w^2 a.e, e' turning by w at most from an end.
    const double g = std::max(w * Dot(delta, perp(q.u0)), w * Dot(delta, perp(q.u1))) - w2 * Norm(delta);
    const double bend = 2.0 * g - w2 * std::max(Norm(a0), Norm(a1));
    const double f = std::max(f0 + std::min(0.0, slope0), f1 - std::max(0.0, slope1)) + std::min(0.0, bend) / 2.0;
    return std::min(f, arcLeast);
}

// Whether a fan pair that turns round the end of piece s (the point
// moving straight from v0 to v1; `past` the direction past it) keeps
// `due` from s. Past the end the end is the nearest point of s; beside
// it or behind its start, the carrier is no farther. So s is kept where
// every point of the wire keeps `due` from the end (FanLeast) and
// (n + k past).(W - end) >= due for some k >= 0: beside s that is off
// its carrier by `due` on the wire's side or more. k is taken from the
// pair's four ends, then the whole pair is tried with it.
bool FanRoundsEnd(const Pair& p, const StraightPiece& s, const x_Vector& v0, const x_Vector& v1,
                  const x_Vector& past, double due)
{
    const bool upperArc = !p.upperPoint && p.upper.arc && !p.lower.arc;
    const bool lowerArc = !p.lowerPoint && p.lower.arc && !p.upper.arc;
    if (!upperArc && !lowerArc)
        return false;
    const CheckPiece& arc = upperArc ? p.upper : p.lower;
    const CheckPiece& other = upperArc ? p.lower : p.upper;
    const bool point = upperArc ? p.lowerPoint : p.upperPoint;
    const x_Vector& stay = upperArc ? p.lowerAt : p.upperAt;
    const x_Vector& arcAt = upperArc ? v1 : v0;
    const x_Vector& otherAt = upperArc ? v0 : v1;
    if (FanLeast(arc, arcAt, point ? stay : other.a, point ? stay : other.b, otherAt) < due)
        return false;
    const x_Vector ends[4] = {(point ? stay : other.a) - otherAt, (point ? stay : other.b) - otherAt,
                              arc.a - arcAt, arc.b - arcAt};
    // k for a little more than `due`: an end held at it exactly is not
    // lost to rounding.
    const double aim = due + kEndRounding;
    double k = 0.0;
    for (const x_Vector& e : ends) {
        const double along = Dot(e, past), off = Dot(e, s.n);
        if (along > 0.0 && off < aim)
            k = std::max(k, (aim - off) / along);
    }
    double lo, hi;
    WholeSpan(s.n + past * k, v0, v1, p, lo, hi);
    return lo >= due;
}

// Whether the pair is a cone: lower and upper arcs of the same angles.
// Angles that differ by rounding (`twist`, radians) move the upper's
// points, and the wire's, by the radius times the difference at most.
bool IsCone(const Pair& p, double& twist)
{
    if (p.lowerPoint || p.upperPoint || !p.lower.arc || !p.upper.arc)
        return false;
    twist = std::fabs(p.upper.a0 - p.lower.a0) + std::fabs(p.upper.sweep - p.lower.sweep);
    return twist <= kConeTwist;
}

// Whether a cone pair (lower and upper arcs of the same angles: at each
// height the wire's trace is the arc of the moving radius about the
// moving centre) keeps `due` from the segment moving straight from a0-b0
// at the bottom to a1-b1 at the top, inside its circle. A point's
// distance from the arc is at least the radius less its distance from
// the centre, which is concave in the height and along the segment
// (the radius moves straight, the distance from the centre is convex in
// each): least at an end of the segment, at the bottom or the top.
bool ConeKeeps(const Pair& p, const x_Vector& a0, const x_Vector& b0, const x_Vector& a1, const x_Vector& b1,
               double due)
{
    double twist;
    if (!IsCone(p, twist))
        return false;
    due += p.upper.r * twist;
    const double bottom = p.lower.r - std::max(Dist(a0, p.lower.c), Dist(b0, p.lower.c));
    const double top = p.upper.r - std::max(Dist(a1, p.upper.c), Dist(b1, p.upper.c));
    return bottom >= due && top >= due;
}

// An arc's radius times its sweep squared: its chords of a sweep of
// sweep / n stray from it, taken by the same fractions, by less than
// this / 4n^2 (twice the sagitta); a line's none.
double Bend(const CheckPiece& q, bool point)
{
    return point || !q.arc ? 0.0 : q.r * q.sweep * q.sweep;
}

x_Vector Lerp(const x_Vector& a, const x_Vector& b, double s)
{
    return a + (b - a) * s;
}

// The least distance of the patch from the point moving straight from v0
// at the bottom to v1 at the top, or less: the patch less that point
// lies within the hull of its four corners less it (a triangle where the
// lower element stays, the patch itself), and the hull's distance from
// the point is taken.
double LeastFrom(const x_Vector& v0, const x_Vector& v1, const StraightSection::Corners& k)
{
    const x_Vector e[4] = {k.c[0] - v0, k.c[1] - v0, k.c[2] - v1, k.c[3] - v1};
    // The point inside a triangle of three corners is inside the hull.
    auto holds = [](const x_Vector& a, const x_Vector& b, const x_Vector& c) {
        const double ab = Cross(a, b), bc = Cross(b, c), ca = Cross(c, a);
        return (ab >= 0.0 && bc >= 0.0 && ca >= 0.0) || (ab <= 0.0 && bc <= 0.0 && ca <= 0.0);
    };
    if (holds(e[0], e[1], e[2]) || holds(e[0], e[1], e[3]) || holds(e[0], e[2], e[3]) || holds(e[1], e[2], e[3]))
        return 0.0;
    // Outside, the hull's nearest point is on an edge between two corners.
    double least = 1e300;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const x_Vector d = e[j] - e[i];
            const double dd = Dot(d, d);
            const double t = dd > 0.0 ? std::clamp(-Dot(e[i], d) / dd, 0.0, 1.0) : 0.0;
            const x_Vector at = e[i] + d * t;
            least = std::min(least, Dot(at, at));
        }
    return std::sqrt(least);
}

// Whether the patch keeps `due` from the carrier (normal n) where it lies
// beside the piece (along d from the point moving straight from at0 to
// at1; behind it the point is the nearest): (n - k d).(p - at) is bilinear,
// with k as small as lets the corners behind keep `due`.
bool TurnedClear(const x_Vector& n, const x_Vector& d, const x_Vector& at0, const x_Vector& at1,
                 const StraightSection::Corners& k, double due)
{
    double off[4], along[4];
    for (int i = 0; i < 4; ++i) {
        const x_Vector r = k.c[i] - (i < 2 ? at0 : at1);
        off[i] = Dot(n, r);
        along[i] = Dot(d, r);
    }
    double turn = 0.0;
    for (int i = 0; i < 4; ++i)
        if (along[i] < 0.0 && off[i] < due)
            turn = std::max(turn, (due - off[i]) / -along[i]);
    for (int i = 0; i < 4; ++i)
        if (along[i] >= 0.0 && off[i] - turn * along[i] < due)
            return false;
    return true;
}

void Grow(PieceBox& box, const x_Vector& v)
{
    box.x0 = std::min(box.x0, v.x), box.x1 = std::max(box.x1, v.x);
    box.y0 = std::min(box.y0, v.y), box.y1 = std::max(box.y1, v.y);
}

// The tests of piece s that need only the wire's least and most over a
// moving line (`span(u, at0, at1, lo, hi)`: over a patch, or over a whole
// pair): on the wire's side of its carrier at `due` or farther; or that
// far on the wire's side of the carrier before (after) it, which runs
// through its start (end), where the piece lies wholly on the part's side
// of that carrier (a convex corner) or the wire lies behind its start
// (past its end), that point being the nearest then; or behind its start
// (past its end) by that distance from the point. `behind` and `past`
// tell where the wire lies wholly, for the tests left to the caller.
template <class SpanOf>
bool KeptByCarriers(const StraightPiece& s, const std::vector<StraightPiece>& pieces, double due, SpanOf&& span,
                    bool& behind, bool& past)
{
    behind = past = false;
    double lo, hi;
    span(s.n, s.a0, s.a1, lo, hi);
    if (lo >= due)
        return true;
    // The least the wire lies off the carrier, either side.
    const double off = lo > 0.0 ? lo : (hi < 0.0 ? -hi : 0.0);
    span(s.d, s.a0, s.a1, lo, hi);
    behind = hi <= 0.0;
    if (behind && off * off + hi * hi >= due * due)
        return true;
    if (s.before >= 0) {
        const x_Vector& w = pieces[static_cast<size_t>(s.before)].n;
        if (behind || Dot(w, s.d) <= 0.0) {
            span(w, s.a0, s.a1, lo, hi);
            if (lo >= due)
                return true;
        }
    }
    span(s.d, s.b0, s.b1, lo, hi);
    past = lo >= 0.0;
    if (past && off * off + lo * lo >= due * due)
        return true;
    if (s.after >= 0) {
        const x_Vector& w = pieces[static_cast<size_t>(s.after)].n;
        if (past || Dot(w, s.d) >= 0.0) {
            span(w, s.b0, s.b1, lo, hi);
            if (lo >= due)
                return true;
        }
    }
    return false;
}

// The tests of ProveWhole for one piece s whose due is `due` (less the
// slack), `span` along its normal and direction.
bool KeptWhole(const Pair& p, const StraightPiece& s, const std::vector<StraightPiece>& pieces, double due, bool cone,
               const WholeSpans& span)
{
    bool behind, past;
    if (cone || KeptByCarriers(s, pieces, due, span, behind, past))
        return true;
    if ((behind && FanKeeps(p, s.a0, s.a1, due)) || (past && FanKeeps(p, s.b0, s.b1, due)))
        return true;
    if (FanRoundsEnd(p, s, s.b0, s.b1, s.d, due) || FanRoundsEnd(p, s, s.a0, s.a1, s.d * -1.0, due))
        return true;
    // Wholly behind its start (past its end), that point is the nearest; a
    // cone that starts (ends) there, beside the piece by rounding at most,
    // is nearer the piece than the point by less than kEndRounding.
    double lo, hi;
    span(s.d, s.a0, s.a1, lo, hi);
    if (hi <= kEndRounding && ConeKeeps(p, s.a0, s.a0, s.a1, s.a1, due + kEndRounding))
        return true;
    span(s.d, s.b0, s.b1, lo, hi);
    return lo >= -kEndRounding && ConeKeeps(p, s.b0, s.b0, s.b1, s.b1, due + kEndRounding);
}

// How many chords stand for arc q (at the bottom; of radius `top` at the
// top).
int ChordCount(const CheckPiece& q, double top)
{
    const double most = std::max(q.r, top);
    // 1 - cos(step / 2) <= sag / most
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - kChordSag / most));
    const double count = std::max(2.0, std::ceil(std::fabs(q.sweep) / step));
    if (!(count <= kMostArcChords))
        return kMostArcChords + 1;
    const int n = static_cast<int>(count);
    return n + n % 2;
}

void SetBox(StraightSection::Corners& k)
{
    k.x0 = k.x1 = k.c[0].x;
    k.y0 = k.y1 = k.c[0].y;
    for (const x_Vector& v : k.c) {
        k.x0 = std::min(k.x0, v.x), k.x1 = std::max(k.x1, v.x);
        k.y0 = std::min(k.y0, v.y), k.y1 = std::max(k.y1, v.y);
    }
}

} // namespace

// The joint of piece j and k after it, where it keeps one kind at every
// judged height above the bottom (the check's section, wire_section.cpp):
// at a tangent point the moved ends, with a cliff between them where the
// faces move apart; where two lines meet at a corner, a crossing or a
// meeting a miter reaches (the moved lines' crossing, which moves
// straight), or a cliff between the moved ends.
StraightSection::Joint StraightSection::MakeJoint(int j, int k) const
{
    const CheckPiece& p = m_sec.pieces[static_cast<size_t>(j)];
    const CheckPiece& q = m_sec.pieces[static_cast<size_t>(k)];
    const int side = m_sec.drawn->wireSide;
    const double mj = m_sec.move[static_cast<size_t>(j)], mk = m_sec.move[static_cast<size_t>(k)];
    Joint r;
    r.end0 = p.b;
    r.end1 = m_top[static_cast<size_t>(j)].b;
    r.start0 = q.a;
    r.start1 = m_top[static_cast<size_t>(k)].a;
    const double gap = Dist(p.b, q.a);
    if (gap > kGap)
        return r;
    const x_Vector tp = p.Tangent(1.0), tq = q.Tangent(0.0);
    const double cross = Cross(tp, tq);
    if (std::fabs(cross) < kTangentJoint && Dot(tp, tq) > 0.0) {
        r.ok = true;
        r.cliff = mj != mk;
        return r;
    }
    if (p.arc || q.arc || std::fabs(cross) < kSure)
        return r;
    const x_Vector nj = SideNormal(p.u0, side), nk = SideNormal(q.u0, side);
    // The moved lines' crossing at the bottom and the top.
    auto crossing = [&](double s) {
        const double cj = Dot(nj, p.a) + s * mj, ck = Dot(nk, q.a) + s * mk;
        const double det = Cross(nj, nk);
        return x_Vector((cj * nk.y - ck * nj.y) / det, (nj.x * ck - nk.x * cj) / det);
    };
    const x_Vector x0 = crossing(0.0), x1 = crossing(1.0);
    // How far past its end (before its start) each is carried, at the
    // first judged height and the top: straight in between.
    auto past = [&](double s) { return Dot(Lerp(x0, x1, s) - p.b, p.u0); };
    auto before = [&](double s) { return Dot(Lerp(x0, x1, s) - q.a, q.u0); };
    const double pLo = std::min(past(kFirstHeight), past(1.0)), pHi = std::max(past(kFirstHeight), past(1.0));
    const double bLo = std::min(before(kFirstHeight), before(1.0)), bHi = std::max(before(kFirstHeight), before(1.0));
    const Joint cliff = r;
    r.end0 = r.start0 = x0;
    r.end1 = r.start1 = x1;
    if (!(pHi > -kSure || bLo < kSure)) {
        r.ok = true;
        return r;
    }
    // Carried: where the top's meeting lies as near as a miter reaches,
    // the corner stays the crossing at every height; farther it is a
    // cliff between the moved ends.
    const x_Vector v = (p.b + q.a) / 2.0;
    const double most = std::max(std::fabs(mj), std::fabs(mk));
    const double far = Dist(x1, v) - kFarCorner * (most + gap) - kSameDrawnPoint;
    if (far < -kSure) {
        r.ok = true;
        return r;
    }
    const bool carried = pLo > kSure || bHi < -kSure;
    if (carried && far > kSure) {
        r = cliff;
        r.ok = !m_uniform;
        r.cliff = true;
    }
    return r;
}

StraightSection::StraightSection(const Section& sec, bool uniform) : m_sec(sec), m_uniform(uniform)
{
    const DrawnContour& drawn = *sec.drawn;
    const int n = sec.Count();
    const size_t nn = static_cast<size_t>(n);
    // Lines, and arcs of half a turn or less whose radius stays.
    std::vector<std::uint8_t> simple(nn), plain(nn);
    std::vector<int> faceCount(static_cast<size_t>(std::max(drawn.faces, 0)), 0);
    m_top.resize(nn);
    CheckPiece top;
    for (int j = 0; j < n; ++j) {
        const size_t jj = static_cast<size_t>(j);
        const CheckPiece& q = sec.pieces[jj];
        simple[jj] = drawn.pieces[jj].slack == 0.0 && MovedPiece(sec, j, kSteps, top)
                     && (!q.arc || (std::fabs(q.sweep) <= kPi && top.r > kSure));
        m_top[jj] = {top.a, top.b, top.r};
        const int f = drawn.pieces[jj].face;
        if (f >= 0 && f < drawn.faces)
            ++faceCount[static_cast<size_t>(f)];
    }
    // The drawn pieces, then arcs' chords and a cliff at most at each joint.
    size_t chords = 0;
    for (int j = 0; j < n; ++j) {
        const size_t jj = static_cast<size_t>(j);
        if (simple[jj] && sec.pieces[jj].arc)
            chords += static_cast<size_t>(std::min(ChordCount(sec.pieces[jj], m_top[jj].r), kMostArcChords));
    }
    m_pieces.reserve(2 * nn + chords);
    m_pieces.resize(nn);
    std::vector<Joint> joints(nn);
    for (int j = 0; j < n; ++j) {
        const int k = sec.Next(j);
        if (k >= 0 && simple[static_cast<size_t>(j)] && simple[static_cast<size_t>(k)])
            joints[static_cast<size_t>(j)] = MakeJoint(j, k);
    }
    // Each piece's ends where both its joints keep their kind: a line so
    // known that is left of at the top is left of at every height (an arc
    // meets its neighbours at tangent points only, and is left whole).
    for (int j = 0; j < n; ++j) {
        const size_t jj = static_cast<size_t>(j);
        if (!simple[jj])
            continue;
        const CheckPiece& q = sec.pieces[jj];
        StraightPiece& s = m_pieces[jj];
        s.d = q.u0;
        s.n = SideNormal(q.u0, drawn.wireSide);
        s.due = sec.distance[jj];
        const int prev = sec.Previous(j), next = sec.Next(j);
        if ((prev >= 0 && !joints[static_cast<size_t>(prev)].ok) || (next >= 0 && !joints[jj].ok))
            continue;
        s.a0 = prev >= 0 ? joints[static_cast<size_t>(prev)].start0 : q.a;
        s.a1 = prev >= 0 ? joints[static_cast<size_t>(prev)].start1 : m_top[jj].a;
        s.b0 = next >= 0 ? joints[jj].end0 : q.b;
        s.b1 = next >= 0 ? joints[jj].end1 : m_top[jj].b;
        plain[jj] = q.arc || (Dot(s.d, s.b0 - s.a0) > kSure && Dot(s.d, s.b1 - s.a1) > kSure);
    }
    // Known where its neighbours are left of at every height too: its
    // joints are then with them. An arc stands in the section as chords.
    std::vector<int> first(nn, -1), last(nn, -1);
    for (int j = 0; j < n; ++j) {
        const size_t jj = static_cast<size_t>(j);
        const int prev = sec.Previous(j), next = sec.Next(j);
        // (AddChords adds to m_pieces: no reference into it is held.)
        const bool known = plain[jj] && (prev < 0 || plain[static_cast<size_t>(prev)])
                           && (next < 0 || plain[static_cast<size_t>(next)]) && (!sec.pieces[jj].arc || AddChords(j));
        m_pieces[jj].known = known;
        if (!known)
            continue;
        ++m_known;
        first[jj] = sec.pieces[jj].arc ? static_cast<int>(m_pieces.size()) - m_chords : j;
        last[jj] = sec.pieces[jj].arc ? static_cast<int>(m_pieces.size()) - 1 : j;
        const int f = drawn.pieces[jj].face;
        // A uniform taper's surfaces cut the faces' middles (their offsets).
        if (!m_uniform && f >= 0 && f < drawn.faces && faceCount[static_cast<size_t>(f)] == 1)
            AddMiddle(j, first[jj], last[jj]);
    }
    // The joints: each piece's carrier before and after it, and the cliffs
    // between the moved ends.
    for (int j = 0; j < n; ++j) {
        const int k = sec.Next(j);
        const size_t jj = static_cast<size_t>(j);
        const Joint& joint = joints[jj];
        if (k < 0 || !joint.ok)
            continue;
        const size_t kk = static_cast<size_t>(k);
        // A line left of at every height runs through its ends; an arc not
        // known has no carrier there.
        const int from = last[jj] >= 0 ? last[jj] : (plain[jj] && !sec.pieces[jj].arc ? j : -1);
        const int to = first[kk] >= 0 ? first[kk] : (plain[kk] && !sec.pieces[kk].arc ? k : -1);
        int cliff = -1;
        if (joint.cliff && plain[jj] && plain[kk]) {
            StraightPiece c;
            c.a0 = joint.end0, c.a1 = joint.end1, c.b0 = joint.start0, c.b1 = joint.start1;
            const x_Vector along = c.b1 - c.a1;
            const double length = Norm(along);
            if (length > kSure) {
                c.d = along / length;
                c.n = SideNormal(c.d, drawn.wireSide);
                c.due = std::min(sec.distance[jj], sec.distance[kk]);
                c.known = true;
                c.before = from;
                c.after = to;
                cliff = static_cast<int>(m_pieces.size());
                m_pieces.push_back(c);
            }
        }
        if (last[jj] >= 0)
            m_pieces[static_cast<size_t>(last[jj])].after = cliff >= 0 ? cliff : to;
        if (first[kk] >= 0)
            m_pieces[static_cast<size_t>(first[kk])].before = cliff >= 0 ? cliff : from;
    }
    // Boxes: a known piece's over its four corners (an arc's chords stand
    // for it); any other's as far as its carried parts and cliffs can reach
    // (a miter's reach of the most any face moves and of the pieces that
    // may vanish beside it, from a meeting as far from its end as those
    // pieces are long).
    m_boxes.resize(m_pieces.size());
    for (size_t j = 0; j < m_pieces.size(); ++j) {
        const StraightPiece& s = m_pieces[j];
        PieceBox& box = m_boxes[j];
        if (s.known) {
            box.x0 = box.x1 = s.a0.x;
            box.y0 = box.y1 = s.a0.y;
            for (const x_Vector& v : {s.a1, s.b0, s.b1})
                Grow(box, v);
            continue;
        }
        const CheckPiece& q = sec.pieces[j];
        double run = 0.0;
        for (const bool forward : {false, true}) {
            int k = static_cast<int>(j);
            double side = 0.0;
            for (int step = 0;; ++step) {
                k = forward ? sec.Next(k) : sec.Previous(k);
                if (k < 0 || plain[static_cast<size_t>(k)])
                    break;
                const bool more = MayPassOver(sec, step, side);
                side += sec.pieces[static_cast<size_t>(k)].length + kSameDrawnPoint;
                if (!more)
                    break;
            }
            run += side;
        }
        const double grow = (kFarCorner + 1.0) * (sec.maxMove + run) + kSameDrawnPoint;
        box.x0 = q.x0 - grow, box.x1 = q.x1 + grow;
        box.y0 = q.y0 - grow, box.y1 = q.y1 + grow;
    }
    m_cut.assign(faceCount.size(), 0u);
    m_reach = sec.maxDistance + kChordSag + kRule;
    // An arc's chords lie in the grid as one entry: placing each would
    // cost more than visiting the few beside the pair.
    m_gridBoxes.clear();
    m_gridPieces.clear();
    bool chorded = false;
    for (size_t j = 0; j < nn && !chorded; ++j)
        chorded = m_pieces[j].chorded;
    if (!chorded) {
        m_grid.emplace(m_boxes, m_reach, t_grid);
        return;
    }
    std::vector<bool> chord(m_pieces.size(), false);
    for (size_t j = 0; j < nn; ++j)
        if (m_pieces[j].chorded)
            for (int c = first[j]; c <= last[j]; ++c)
                chord[static_cast<size_t>(c)] = true;
    for (size_t j = 0; j < m_pieces.size(); ++j) {
        if (chord[j])
            continue;
        const int i = static_cast<int>(j);
        if (!m_pieces[j].chorded) {
            m_gridBoxes.push_back(m_boxes[j]);
            m_gridPieces.emplace_back(i, i);
            continue;
        }
        PieceBox box = m_boxes[static_cast<size_t>(first[j])];
        for (int c = first[j] + 1; c <= last[j]; ++c) {
            const PieceBox& b = m_boxes[static_cast<size_t>(c)];
            box.x0 = std::min(box.x0, b.x0), box.x1 = std::max(box.x1, b.x1);
            box.y0 = std::min(box.y0, b.y0), box.y1 = std::max(box.y1, b.y1);
        }
        m_gridBoxes.push_back(box);
        m_gridPieces.emplace_back(first[j], last[j]);
    }
    m_grid.emplace(m_gridBoxes, m_reach, t_grid);
}

// Arc j as chords at the same angles on its moved circle, each due the
// arc's distance and the most the arc strays from it; false where it
// would take too many.
bool StraightSection::AddChords(int j)
{
    const CheckPiece& q = m_sec.pieces[static_cast<size_t>(j)];
    const double r0 = q.r, r1 = m_top[static_cast<size_t>(j)].r, most = std::max(r0, r1);
    const int count = ChordCount(q, r1);
    if (count > kMostArcChords)
        return false;
    const double sag = most * (1.0 - std::cos(std::fabs(q.sweep) / count / 2.0));
    m_chords = count;
    m_pieces[static_cast<size_t>(j)].chorded = true;
    const int base = static_cast<int>(m_pieces.size());
    double sn, cs;
    SinCos(q.a0, sn, cs);
    x_Vector to(cs, sn);
    for (int i = 0; i < count; ++i) {
        // Each chord starts where the one before ends, at the same angle.
        const x_Vector from = to;
        SinCos(q.a0 + q.sweep * (i + 1) / count, sn, cs);
        to = x_Vector(cs, sn);
        StraightPiece c;
        c.a0 = q.c + from * r0, c.a1 = q.c + from * r1;
        c.b0 = q.c + to * r0, c.b1 = q.c + to * r1;
        const x_Vector along = to - from;
        c.d = along / Norm(along);
        c.n = SideNormal(c.d, m_sec.drawn->wireSide);
        c.due = m_sec.distance[static_cast<size_t>(j)] + sag;
        c.known = true;
        c.arc = j;
        c.before = i > 0 ? base + i - 1 : -1;
        c.after = i + 1 < count ? base + i + 1 : -1;
        m_pieces.push_back(c);
    }
    return true;
}

// The middle of what its joints leave of piece j, at the bottom and the
// top: straight in between, as its ends are. An arc's (left whole) is
// the end of its middle chord, on the arc.
void StraightSection::AddMiddle(int j, int first, int last)
{
    const CheckPiece& q = m_sec.pieces[static_cast<size_t>(j)];
    const int face = m_sec.drawn->pieces[static_cast<size_t>(j)].face;
    if (q.arc) {
        StraightPiece& c = m_pieces[static_cast<size_t>(first + (last - first + 1) / 2 - 1)];
        c.middle = true;
        c.face = face;
        c.middleDue = m_sec.distance[static_cast<size_t>(j)];
        c.m0 = c.b0;
        c.m1 = c.b1;
        return;
    }
    StraightPiece& s = m_pieces[static_cast<size_t>(j)];
    const double from = std::max(0.0, Dot(s.a1 - q.a, q.u0) / q.length);
    const double to = std::min(1.0, Dot(s.b1 - q.a, q.u0) / q.length);
    if (!(to - from > kSure))
        return;
    s.middle = true;
    s.face = face;
    s.middleDue = s.due;
    s.m0 = q.At(0.5);
    s.m1 = q.a + s.n * m_sec.move[static_cast<size_t>(j)] + (q.b - q.a) * ((from + to) / 2.0);
}

bool StraightSection::Prove(const Pair& p, std::vector<Cut>& cuts)
{
    cuts.clear();
    if (p.lead)
        return false;
    // An arc is taken as chords, each straying from its arc by a share of
    // the slack (a twisted pair's chords are the same fractions of both).
    const double bend = std::max(Bend(p.lower, p.lowerPoint), Bend(p.upper, p.upperPoint));
    const int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(bend / kChordStray))));
    if (n > kMostChords)
        return false;
    const double slack = kProofSlack - (bend > 0.0 ? bend / (4.0 * n * n) : 0.0);
    auto at = [&](const CheckPiece& q, bool point, const x_Vector& stay, double t) {
        return point ? stay : q.At(t);
    };
    // The grid is asked once for the pieces near the pair (its box holds
    // every chord's ends); each patch takes those near it.
    m_near.clear();
    m_grid->Near(p.x0, p.y0, p.x1, p.y1, m_reach, [&](int g) {
        if (m_gridPieces.empty()) {
            m_near.push_back(g);
            return true;
        }
        const std::pair<int, int>& range = m_gridPieces[static_cast<size_t>(g)];
        for (int f = range.first; f <= range.second; ++f)
            m_near.push_back(f);
        return true;
    });
    // Proven whole, the chords are taken only for the middles of faces
    // the pair may cross.
    // Not proven whole, the chords are tested only against the pieces the
    // whole pair's tests left open.
    const bool curved = n > 1;
    const bool whole = curved && ProveWhole(p, m_crossed, m_open);
    if (whole && (m_crossed.empty() || ConeCutsMiddles(p, slack, cuts)))
        return true;
    m_ends.resize(static_cast<size_t>(2 * (n + 1)));
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        m_ends[static_cast<size_t>(2 * i)] = at(p.lower, p.lowerPoint, p.lowerAt, t);
        m_ends[static_cast<size_t>(2 * i + 1)] = at(p.upper, p.upperPoint, p.upperAt, t);
    }
    for (int i = 0; i < n; ++i) {
        Corners k;
        k.c[0] = m_ends[static_cast<size_t>(2 * i)];
        k.c[1] = m_ends[static_cast<size_t>(2 * i + 2)];
        k.c[2] = m_ends[static_cast<size_t>(2 * i + 1)];
        k.c[3] = m_ends[static_cast<size_t>(2 * i + 3)];
        if (curved) {
            SetBox(k);
            for (const int f : m_crossed)
                if (BoxGap(k.x0, k.y0, k.x1, k.y1, m_boxes[static_cast<size_t>(f)]) < m_pieces[static_cast<size_t>(f)].due)
                    AddCut(f, k, slack, cuts);
        }
        if (!whole && !ProvePatch(k, slack, cuts, 0, curved ? m_open : m_near))
            return false;
    }
    return true;
}

// A curved pair proven whole, without chords, where every piece near it
// keeps its due by the tests that need no patch: its carriers, by a
// moving line's least and most over the pair (WholeSpan), a fan's distance
// from a moving point (FanKeeps) and a cone's from what lies inside it
// (ConeKeeps). The pieces those tests leave open are in `open`, for the
// chords to be tested against; the faces whose middles the pair may cross
// (of the pieces kept) are in `crossed`, for the chords to tell where it
// cuts them.
bool StraightSection::ProveWhole(const Pair& p, std::vector<int>& crossed, std::vector<int>& open) const
{
    crossed.clear();
    open.clear();
    WholeSpans span(p);
    for (const int f : m_near) {
        const StraightPiece& s = m_pieces[static_cast<size_t>(f)];
        if (BoxGap(p.x0, p.y0, p.x1, p.y1, m_boxes[static_cast<size_t>(f)]) >= s.due || s.chorded)
            continue;
        if (!s.known) {
            open.push_back(f);
            continue;
        }
        // The cone's test first: it is the cheapest, and holds for the
        // chords of a cone pair's own arc.
        const double due = s.due - kProofSlack;
        const bool cone = ConeKeeps(p, s.a0, s.b0, s.a1, s.b1, due);
        if (cone && !s.middle)
            continue;
        span.Along(s.n, s.d);
        double lo, hi;
        bool crosses = false;
        if (s.middle) {
            span(s.d, s.m0, s.m1, lo, hi);
            crosses = !(lo > 0.0 || hi < 0.0);
        }
        if (!KeptWhole(p, s, m_pieces, due, cone, span))
            open.push_back(f);
        else if (crosses)
            crossed.push_back(f);
    }
    return open.empty();
}

// Where a cone pair proven whole crosses only the middles of arcs about
// its own centre, the heights it cuts them at, without chords: at the
// middle's angle, inside the pair's span, its wire lies |r(h) - R(h)|
// from the middle (r the pair's radius, R the arc's at that height), as
// near as the centres and the angles differ; linear in the height, that
// is most at the bottom or the top. False: the chords are to tell.
bool StraightSection::ConeCutsMiddles(const Pair& p, double slack, std::vector<Cut>& cuts) const
{
    double twist;
    if (!IsCone(p, twist))
        return false;
    const size_t before = cuts.size();
    for (const int f : m_crossed) {
        const StraightPiece& s = m_pieces[static_cast<size_t>(f)];
        if (s.arc < 0) {
            cuts.resize(before);
            return false;
        }
        if (m_cut[static_cast<size_t>(s.face)] == kEveryHeight)
            continue;
        const x_Vector& c = m_sec.pieces[static_cast<size_t>(s.arc)].c;
        const double apart = std::max(Dist(p.lower.c, c), Dist(p.upper.c, c));
        const double r0 = Dist(s.m0, c), r1 = Dist(s.m1, c);
        // Within the span by the span test's slack at most, the wire there
        // lies that much farther round.
        const double stray = apart + std::max(p.lower.r, p.upper.r) * (twist + 2.0 * kSpanSlack);
        const bool over = InSpan(p.lower, s.m0 - c) && InSpan(p.upper, s.m1 - c);
        if (!over
            || !(std::max(std::fabs(p.lower.r - r0), std::fabs(p.upper.r - r1)) + stray <= s.middleDue + slack)) {
            cuts.resize(before);
            return false;
        }
        cuts.push_back({s.face, kEveryHeight & ~m_cut[static_cast<size_t>(s.face)]});
    }
    return true;
}

// A patch not proven whole may be in halves: nearer a corner, a piece's
// carrier or its end alone decides.
bool StraightSection::ProvePatch(Corners& k, double slack, std::vector<Cut>& cuts, int depth,
                                  const std::vector<int>& pieces)
{
    SetBox(k);
    if (ProveCorners(k, slack, cuts, pieces))
        return true;
    if (depth >= kMostHalvings)
        return false;
    const x_Vector lower = (k.c[0] + k.c[1]) / 2.0, upper = (k.c[2] + k.c[3]) / 2.0;
    Corners first = k, second = k;
    first.c[1] = second.c[0] = lower;
    first.c[3] = second.c[2] = upper;
    return ProvePatch(first, slack, cuts, depth + 1, pieces) && ProvePatch(second, slack, cuts, depth + 1, pieces);
}

// Whether the bilinear patch between the corners keeps its due, less
// `slack`, from every piece near the pair at every height.
bool StraightSection::ProveCorners(const Corners& k, double slack, std::vector<Cut>& cuts,
                                    const std::vector<int>& pieces)
{
    for (const int f : pieces)
        if (!KeepsDue(m_pieces[static_cast<size_t>(f)], f, k, slack, cuts))
            return false;
    return true;
}

// Whether the patch keeps its due from piece f (s), by its carriers
// (KeptByCarriers) or by its nearest end. Which side of the part the wire
// runs on is the check's to tell, once per height: the wire runs unbroken
// and, kept off every piece, crosses none.
bool StraightSection::KeepsDue(const StraightPiece& s, int f, const Corners& k, double slack, std::vector<Cut>& cuts) const
{
    if (BoxGap(k.x0, k.y0, k.x1, k.y1, m_boxes[static_cast<size_t>(f)]) >= s.due)
        return true;
    if (s.chorded)
        return true;
    if (!s.known)
        return false;
    if (s.middle)
        AddCut(f, k, slack, cuts);
    const double due = s.due - slack;
    bool behind, past;
    auto span = [&](const x_Vector& u, const x_Vector& at0, const x_Vector& at1, double& lo, double& hi) {
        Span(u, at0, at1, k, lo, hi);
    };
    if (KeptByCarriers(s, m_pieces, due, span, behind, past))
        return true;
    // Behind its start or past its end, that point is the nearest; a
    // patch partly beside the piece keeps its due there from the
    // carrier turned about that point.
    return ((behind || TurnedClear(s.n, s.d, s.a0, s.a1, k, due)) && LeastFrom(s.a0, s.a1, k) >= due)
           || ((past || TurnedClear(s.n, s.d * -1.0, s.b0, s.b1, k, due)) && LeastFrom(s.b0, s.b1, k) >= due);
}

// The heights at which the patch passes the middle of the face piece f
// stands for, at the face's due: where at that height it crosses the
// line across f through the middle (its ends' places along f, less the
// middle's, move straight with the height), it lies that far from it.
void StraightSection::Take(const Cut& c)
{
    m_cut[static_cast<size_t>(c.face)] |= c.heights;
}

void StraightSection::AddCut(int f, const Corners& k, double slack, std::vector<Cut>& cuts) const
{
    const StraightPiece& s = m_pieces[static_cast<size_t>(f)];
    if (m_cut[static_cast<size_t>(s.face)] == kEveryHeight)
        return;
    const double v[4] = {Dot(s.d, k.c[0] - s.m0), Dot(s.d, k.c[1] - s.m0), Dot(s.d, k.c[2] - s.m1),
                         Dot(s.d, k.c[3] - s.m1)};
    // Its start (end) moves straight along d: wholly past the middle, or
    // wholly before it, the patch crosses it at no height.
    if ((v[0] > 0.0 && v[2] > 0.0) || (v[1] < 0.0 && v[3] < 0.0))
        return;
    const double most = s.middleDue + slack;
    if (!(most >= 0.0))
        return;
    // At height t the patch crosses the line at u = from / (from - to)
    // between its lower edge A and upper edge B; (point - middle) times
    // (to - from) is measured, without the division.
    const double most2 = most * most * (1.0 - kRelativeRounding);
    std::uint32_t heights = 0;
    for (int h = 0; h <= kSteps; ++h) {
        const double t = Fraction(h);
        const double from = v[0] + (v[2] - v[0]) * t, to = v[1] + (v[3] - v[1]) * t;
        const double span = to - from;
        const x_Vector a = Lerp(k.c[0], k.c[2], t), b = Lerp(k.c[1], k.c[3], t), m = Lerp(s.m0, s.m1, t);
        const x_Vector w = (a - m) * span - (b - a) * from;
        const bool crosses = from <= 0.0 && to >= 0.0 && span > 0.0;
        heights |= static_cast<std::uint32_t>(crosses && Dot(w, w) <= most2 * span * span) << h;
    }
    // Heights cut by a pair taken already are known.
    heights &= ~m_cut[static_cast<size_t>(s.face)];
    if (heights != 0)
        cuts.push_back({s.face, heights});
}

} // namespace wire
