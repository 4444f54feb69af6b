// A uniform taper's wire: every face moves alike, so the part's section at
// a height is the drawn part grown towards the wire by that height's share
// of the top move (shrunk where it is negative), round about a corner the
// wire turns round (its cone). The wire keeps the compensation from that
// section: where the due from the drawn part (compensation plus the move)
// is positive, at least that far from every drawn piece, on the wire's
// side; where it is negative, no deeper inside the part than that.

#include <algorithm>
#include <cmath>

#include "wirepath/check_reference.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_check_internal.h"

using namespace tolerance;

namespace wire {

namespace {

constexpr double kDepthStep = 0.002;        // mm between the wire's points judged for depth
// Between the bottom and the top the straight wire strays from the
// grown part's offset by a few thousandths where pieces of a curve
// shorter than the move vanish on the way up (a gear's involute): it may
// come so much nearer than its due, besides the rule.
constexpr double kStray = 0.004;
constexpr int kMostDepthPoints = 200000;

bool OnOffsetOf(const CheckPiece& e, bool point, const CheckPiece& q, double d, int side)
{
    return !point && OnOffset(e, q, d, side) && (!q.arc || SameAngles(e, q));
}

// Whether x lies beside piece q (its foot on q, not past an end).
bool Beside(const CheckPiece& q, const x_Vector& x)
{
    if (q.arc)
        return InSpan(q, x - q.c);
    const double t = Dot(x - q.a, q.u0);
    return t >= 0.0 && t <= q.length;
}

// The signed distance of p from q's carrier, positive on the wire's side.
double CarrierDistance(const CheckPiece& q, const x_Vector& p, int wireSide)
{
    if (!q.arc) {
        const double d = Cross(q.u0, p - q.a);
        return wireSide == 1 ? d : -d;
    }
    // Left of a counter-clockwise arc is its centre.
    const double outside = Dist(p, q.c) - q.r;
    const bool leftIsOutside = q.sweep < 0.0;
    return (wireSide == 1) == leftIsOutside ? outside : -outside;
}

} // namespace

// How far p lies from the drawn part, negative inside it. Inside, where
// the nearest point is a vertex (of a corner the part turns in at), the
// faces as planes meet there: a shrunk part's corner lies along both
// carriers, and p is as deep as the deeper of its carrier distances.
double Work::UniformSigned(const x_Vector& p, const Feature*& nearest) const
{
    const int side = SideAt(p, nearest);
    if (nearest == nullptr || side == 0)
        return 0.0;
    const double d = PointPieceDistance(p, nearest->q);
    if (side > 0)
        return d;
    const Feature *ending = nullptr, *starting = nullptr;
    for (const Feature& f : m_features) {
        NearestAt at;
        if (PointPieceDistance(p, f.q, &at) > d + kSamePoint || at == kAtInside)
            continue;
        (at == kAtEnd ? ending : starting) = &f;
    }
    if (ending == nullptr || starting == nullptr)
        return -d;
    return std::min(CarrierDistance(ending->q, p, m_drawn.wireSide), CarrierDistance(starting->q, p, m_drawn.wireSide));
}

// The wire's cone about a drawn vertex: the lower an arc about it at the
// compensation, the upper an arc about it at the top's distance or the
// point where the shrunk faces cross. Its wire keeps the section's due at
// every height as it stands.
bool Work::UniformCone(const Pair& p)
{
    if (p.lowerPoint || !p.lower.arc || std::fabs(p.lower.r - std::fabs(m_sec.distance.front())) > kOnCarrier)
        return false;
    if (!p.upperPoint
        && (!p.upper.arc || Dist(p.upper.c, p.lower.c) > kOnCarrier
            || std::fabs(p.upper.r - std::fabs(m_sec.distance.front() + m_grow)) > kOnCarrier))
        return false;
    bool vertex = false;
    Grid().Near(p.lower.c.x, p.lower.c.y, p.lower.c.x, p.lower.c.y, kSameDrawnPoint, [&](int k) {
        const CheckPiece& q = m_sec.pieces[static_cast<size_t>(k)];
        vertex = Dist(q.a, p.lower.c) <= kSameDrawnPoint || Dist(q.b, p.lower.c) <= kSameDrawnPoint;
        return !vertex;
    });
    return vertex;
}

// The drawn piece both elements of the pair are offsets of, -1 none.
int Work::UniformOwn(const Pair& p) const
{
    const int side = m_drawn.wireSide;
    for (const int j : m_candidates) {
        const CheckPiece& q = m_sec.pieces[static_cast<size_t>(j)];
        const double d = m_sec.distance[static_cast<size_t>(j)];
        if (OnOffsetOf(p.lower, p.lowerPoint, q, d, side) && OnOffsetOf(p.upper, p.upperPoint, q, d + m_grow, side))
            return j;
    }
    return -1;
}

bool Work::JudgeUniformPair(int i, const Pair& p)
{
    if (UniformCone(p))
        return true;
    FindCandidates(p);
    const int own = UniformOwn(p);
    CollectFeatures(0, -1);
    for (int h = 0; h <= kSteps; ++h) {
        const double s = Fraction(h);
        TraceAt(p, s, m_trace);
        const double grow = s * m_grow;
        // Well clear of the drawn part its distance tells; nearer, and
        // inside, each point's side does.
        if (m_sec.distance.front() + grow < kTight) {
            if (!JudgeDepth(i, own, h, grow))
                return false;
            continue;
        }
        double least = 1e300;
        for (const Feature& f : m_features) {
            if (Clear(f.q, f.due + grow, f.slack + kStray, least))
                continue;
            Fault(kCheckTooNear, i, m_trace, h, f, TraceDistance(m_trace, f.q) - grow);
            m_result.due.taper = grow;
            return false;
        }
        if (!DecideSide(m_trace, h))
            return false;
    }
    return true;
}

// Each point of the wire, kDepthStep apart, keeps its due from the drawn
// part: on the wire's side by it, or inside by no more than its negative.
// Beside its own piece, on that piece's offset inside the part, a point
// is no deeper than the offset.
bool Work::JudgeDepth(int i, int own, int h, double grow)
{
    const CheckPiece* mine = own >= 0 ? &m_sec.pieces[static_cast<size_t>(own)] : nullptr;
    const double due = m_sec.distance.front() + grow;
    // False (the fault set) where the point at lies deeper than its due.
    auto keeps = [&](const x_Vector& at, double slack) {
        const Feature* nearest = nullptr;
        const double signedDistance = UniformSigned(at, nearest);
        if (nearest == nullptr || signedDistance >= nearest->due + grow - kRule - kStray - slack)
            return true;
        Fault(kCheckTooNear, i, m_trace, h, *nearest, signedDistance - grow);
        m_result.where = at;
        m_result.due.taper = grow;
        return false;
    };
    for (const CheckPiece& t : m_trace.pieces) {
        const int n = std::clamp(static_cast<int>(std::ceil(t.length / kDepthStep)), 1, kMostDepthPoints);
        for (int k = 0; k <= n; ++k) {
            const x_Vector at = t.At(static_cast<double>(k) / n);
            if (mine != nullptr && due <= 0.0 && Beside(*mine, at))
                continue;
            if (!keeps(at, m_trace.slack))
                return false;
        }
    }
    return !m_trace.point || keeps(m_trace.at, 0.0);
}

} // namespace wire
