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
constexpr double kStray = kUniformStray;
constexpr int kMostDepthPoints = 200000;
constexpr double kNearSlack = 1e-6;         // beyond ties of the nearest pieces
// How far clear of the drawn part every allowance taken the wire must
// keep for its distances alone to judge it.
constexpr double kClearOfPart = 0.002;

bool OnOffsetOf(const CheckPiece& e, bool point, const CheckPiece& q, double d, int side)
{
    return !point && OnOffset(e, q, d, side) && (!q.arc || SameAngles(e, q));
}

// How far x may move and still lie beside piece q (its foot on q, not
// past an end); negative where it does not lie beside it.
double BesideBy(const CheckPiece& q, const x_Vector& x)
{
    if (!q.arc) {
        const double t = Dot(x - q.a, q.u0);
        return std::min(t, q.length - t);
    }
    if (std::fabs(q.sweep) >= kTwoPi)
        return 1e300;
    // Beside an arc is a wedge at its centre: the sides' lines bound it.
    const x_Vector d = x - q.c;
    const double sign = q.sweep > 0.0 ? 1.0 : -1.0;
    const double fromStart = sign * Cross(q.u0, d), toEnd = sign * Cross(d, q.u1);
    if (std::fabs(q.sweep) <= kPi)
        return std::min(fromStart, toEnd);
    // More than half a turn: outside the gap between the end and the start.
    return std::max(-sign * Cross(q.u1, d), -sign * Cross(d, q.u0));
}

// The stretch [from, to] of piece t (as lengths along it) whose points lie
// beside piece q and within reach of it, where it is found at once: two
// lines, or two arcs about one centre. False where it is not.
bool StretchWithin(const CheckPiece& q, const CheckPiece& t, double reach, double& from, double& to)
{
    from = 0.0, to = -1.0;
    if (t.length <= 0.0)
        return false;
    double start = 0.0, rate = 0.0, span = 0.0;  // along q, per unit of t's parameter, and q's extent
    double u0 = 0.0, u1 = 1.0;
    // Keeps the parameters where value + slope u lies in [low, high].
    auto within = [&](double value, double slope, double low, double high) {
        if (std::fabs(slope) < 1e-15) {
            if (value < low || value > high)
                u1 = -1.0;
            return;
        }
        const double a = (low - value) / slope, b = (high - value) / slope;
        u0 = std::max(u0, std::min(a, b));
        u1 = std::min(u1, std::max(a, b));
    };
    if (!q.arc && !t.arc) {
        start = Dot(t.a - q.a, q.u0);
        rate = Dot(t.b - t.a, q.u0);
        span = q.length;
        within(Cross(q.u0, t.a - q.a), Cross(q.u0, t.b - t.a), -reach, reach);
    } else if (q.arc && t.arc && Dist(q.c, t.c) <= kSamePoint && std::fabs(q.sweep) < kTwoPi) {
        if (std::fabs(t.r - q.r) > reach)
            return true;
        const double sign = q.sweep > 0.0 ? 1.0 : -1.0;
        start = std::remainder(sign * (t.a0 - q.a0), kTwoPi);
        if (start < 0.0)
            start += kTwoPi;
        rate = sign * t.sweep;
        span = std::fabs(q.sweep);
        // Past the end, the first time round the start comes again.
        if (start > span && rate > 0.0)
            start -= kTwoPi;
    } else {
        return false;
    }
    within(start, rate, 0.0, span);
    if (u1 >= u0)
        from = u0 * t.length, to = u1 * t.length;
    return true;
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

// Whether the pair's wire runs along q's normals: lower and upper on q's
// offsets (as the caller found), each point over the same point of q as
// the point of the other it runs with.
bool AlongNormals(const Pair& p, const CheckPiece& q)
{
    if (p.lowerPoint || p.upperPoint || p.lower.arc != q.arc || p.upper.arc != q.arc)
        return false;
    if (q.arc)
        return SameAngles(p.lower, p.upper);
    return std::fabs(Dot(p.lower.a - p.upper.a, q.u0)) <= kOnCarrier
           && std::fabs(Dot(p.lower.b - p.upper.b, q.u0)) <= kOnCarrier;
}

} // namespace

// How far p lies from the drawn part, negative inside it. Inside, the
// faces as planes meet at a corner the part turns in at: the shrunk part
// there is what lies behind either face's carrier, so where p's nearest
// point is such a corner, p is as deep as the deeper of the two carrier
// distances. `everyCorner`: so for every piece near p whose nearest point
// to p is such a corner (no deeper than from the corner itself), the
// depth the least of them; without it the depth may be the larger.
double Work::UniformSigned(const x_Vector& p, const Feature*& nearest, const std::vector<Feature>& features,
                           bool everyCorner) const
{
    NearestCorner corner;
    const int side = SideAt(p, nearest, features, &corner);
    if (nearest == nullptr || side == 0)
        return 0.0;
    const double d = PointPieceDistance(p, nearest->q);
    if (side > 0)
        return d;
    // Behind either of two faces' carriers: the deeper.
    auto behind = [&](const CheckPiece& a, const CheckPiece& b) {
        return -std::min(CarrierDistance(a, p, m_drawn.wireSide), CarrierDistance(b, p, m_drawn.wireSide));
    };
    double depth = d;
    if (corner.ending != nullptr && corner.starting != nullptr)
        depth = behind(corner.ending->q, corner.starting->q);
    if (!everyCorner)
        return -depth;
    for (const Feature& f : features) {
        NearestAt at;
        const double e = PointPieceDistance(p, f.q, &at);
        // A corner much farther than the nearest piece is passed over: the
        // depth is then the larger, the stricter.
        if (at == kAtInside || e > 1.5 * d + kSameDrawnPoint)
            continue;
        const x_Vector vertex = at == kAtEnd ? f.q.b : f.q.a;
        for (const Feature& g : features) {
            if (&g == &f || Dist(at == kAtEnd ? g.q.a : g.q.b, vertex) > kSameDrawnPoint)
                continue;
            if (!(at == kAtEnd ? TurnsTowardPart(f.q, g.q) : TurnsTowardPart(g.q, f.q)))
                depth = std::min(depth, std::max(behind(f.q, g.q), 0.0));
        }
    }
    return -depth;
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
    double mostSlack = 0.0;
    for (const Feature& f : m_features)
        mostSlack = std::max(mostSlack, f.slack);
    // Along a normal of its own piece the wire's signed distance from the
    // part changes no faster than its due: how far it keeps clear of its
    // due is least where the due is largest, and that height judges all.
    const bool alongNormals = own >= 0 && AlongNormals(p, m_sec.pieces[static_cast<size_t>(own)]);
    const int largestDue = m_grow >= 0.0 ? kSteps : 0;
    for (int h = 0; h <= kSteps; ++h) {
        if (alongNormals && h != largestDue)
            continue;
        const double s = Fraction(h);
        TraceAt(p, s, m_trace);
        const double grow = s * m_grow;
        // A wire that keeps clear of the drawn part by its due, less every
        // allowance, never touches it and lies on one side: its distance
        // tells. Nearer, and inside, each point's side does.
        if (m_sec.distance.front() + grow - kRule - kStray - mostSlack - m_trace.slack < kClearOfPart) {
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

// The features that may be nearest to a point of t, or as near as the
// nearest: none lies farther from t's box than the nearest lies from its
// middle, plus half its diagonal.
void Work::NearFeatures(const CheckPiece& t)
{
    const x_Vector middle((t.x0 + t.x1) / 2.0, (t.y0 + t.y1) / 2.0);
    const double half = std::hypot(t.x1 - t.x0, t.y1 - t.y0) / 2.0;
    double reach = 1e300;
    for (const Feature& f : m_features)
        reach = std::min(reach, PointPieceDistance(middle, f.q) + half);
    m_nearFeatures.clear();
    for (const Feature& f : m_features)
        if (BoxGap(t.x0, t.y0, t.x1, t.y1, f.q) <= reach + kNearSlack)
            m_nearFeatures.push_back(f);
}

// Each point of the wire keeps its due from the drawn part: on the wire's
// side by it, or inside by no more than its negative. Beside its own
// piece, on that piece's offset inside the part, a point is no deeper than
// the offset. The signed distance changes no faster than the point moves,
// so a point clear of its due by m vouches for the wire within m of it:
// the points are judged that far apart, and kDepthStep apart where the
// wire comes near its due.
bool Work::JudgeDepth(int i, int own, int h, double grow)
{
    const CheckPiece* mine = own >= 0 ? &m_sec.pieces[static_cast<size_t>(own)] : nullptr;
    const double due = m_sec.distance.front() + grow;
    double mostDue = -1e300;
    for (const Feature& f : m_features)
        mostDue = std::max(mostDue, f.due);
    // Whether at keeps its due; vouched takes how far on from it the wire
    // is sure to.
    const std::vector<Feature>* looked = &m_features;  // the features a point is judged by
    auto keeps = [&](const x_Vector& at, double slack, double& vouched) {
        const Feature* nearest = nullptr;
        double signedDistance = UniformSigned(at, nearest, *looked, false);
        vouched = 0.0;
        if (nearest == nullptr)
            return true;
        // Judged again with every corner the part turns in at, only where
        // the nearest alone does not keep the due.
        if (signedDistance < nearest->due + grow - kRule - kStray - slack)
            signedDistance = UniformSigned(at, nearest, *looked, true);
        if (signedDistance >= nearest->due + grow - kRule - kStray - slack) {
            // Within kRule of a piece a point counts as on it.
            vouched = signedDistance - (mostDue + grow - kStray - slack);
            return true;
        }
        Fault(kCheckTooNear, i, m_trace, h, *nearest, signedDistance - grow);
        m_result.where = at;
        m_result.due.taper = grow;
        return false;
    };
    double vouched = 0.0;
    // Beside its own piece a point inside the part is no deeper than that
    // piece's offset. Where the due is negative, a point no farther than
    // its negative from a piece it lies beside keeps it, on either side.
    const bool skipOwn = mine != nullptr && due <= 0.0;
    const double reach = -(mostDue + grow - kRule - kStray - m_trace.slack);
    for (const CheckPiece& t : m_trace.pieces) {
        const double length = t.length;
        const double least = std::max(kDepthStep, length / kMostDepthPoints);
        m_stretches.clear();
        bool ownFound = false;
        double from = 0.0, to = -1.0;
        if (skipOwn && StretchWithin(*mine, t, 1e300, from, to)) {
            ownFound = true;
            if (to >= from)
                m_stretches.emplace_back(from, to);
        }
        // A piece wholly beside its own needs nothing more.
        if (ownFound && from <= 0.0 && to >= length)
            continue;
        if (reach >= 0.0)
            for (const Feature& f : m_features)
                if (StretchWithin(f.q, t, reach, from, to) && to >= from)
                    m_stretches.emplace_back(from, to);
        std::sort(m_stretches.begin(), m_stretches.end());
        bool near = false;
        size_t next = 0;
        double passed = -1.0;  // the end of the stretches begun so far
        for (double along = 0.0;;) {
            for (; next < m_stretches.size() && m_stretches[next].first <= along; ++next)
                passed = std::max(passed, m_stretches[next].second);
            if (along <= passed) {
                vouched = passed - along;
            } else {
                const x_Vector at = t.At(length > 0.0 ? along / length : 0.0);
                const double beside = skipOwn && !ownFound ? BesideBy(*mine, at) : -1.0;
                if (beside > 0.0) {
                    vouched = beside;
                } else {
                    if (!near)
                        NearFeatures(t);
                    near = true;
                    looked = &m_nearFeatures;
                    if (!keeps(at, m_trace.slack, vouched))
                        return false;
                }
            }
            if (along >= length)
                break;
            along = std::min(along + std::max(least, vouched), length);
        }
    }
    if (!m_trace.point)
        return true;
    looked = &m_features;
    return keeps(m_trace.at, 0.0, vouched);
}

} // namespace wire
