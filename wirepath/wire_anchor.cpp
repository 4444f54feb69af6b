#include "wirepath/wire_anchor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wirepath/check_fast.h"
#include "wirepath/check_reference.h"
#include "wirepath/check_segments.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_check.h"

using namespace tolerance;

namespace {

// The checked reference strays from the drawing by rounding at most.
constexpr double kReferenceSlack = kOnCarrier;
// How far a pair's elements may part beyond the move: the wire then comes
// nearer the part than its due by the rule and the uniform check's stray
// at most (a stay's point, beside the surface by kJointExact, and the
// reference's rounding taken from it).
constexpr double kPartingSlack = kUniformStray - kJointExact - kReferenceSlack;
// An anchor due no more than this may lie on the drawing itself, where a
// contour that crosses itself has no side: left to the wire check.
constexpr double kLeastAnchorDue = 2.0 * kRule;
// A pair's elements turned further apart than this are left to the check.
constexpr double kMostTurnApart = kPi / 2.0;

const double kNotOn = std::numeric_limits<double>::quiet_NaN();

bool SameGeometry(const x_TrailData& a, const x_TrailData& b)
{
    if (a.IsLine() != b.IsLine() || a.IsArc() != b.IsArc())
        return false;
    if (a.IsLine())
        return a.start.x == b.start.x && a.start.y == b.start.y && a.end.x == b.end.x && a.end.y == b.end.y;
    return a.kind == b.kind && a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.radius == b.radius
           && a.startAngle == b.startAngle && a.endAngle == b.endAngle && a.direction == b.direction;
}

// Where p lies along q (0 its start, 1 its end, an arc's turn from its
// start taken the way it runs, in [-slack, a whole turn)), NaN where it
// lies more than `slack` off it.
double Along(const CheckPiece& q, const x_Vector& p, double slack)
{
    if (!q.arc) {
        const x_Vector d = p - q.a;
        return std::fabs(Cross(q.u0, d)) > slack ? kNotOn : Dot(q.u0, d) / q.length;
    }
    const x_Vector d = p - q.c;
    if (std::fabs(Norm(d) - q.r) > slack)
        return kNotOn;
    double turn = std::atan2(Cross(q.u0, d), Dot(q.u0, d));
    if (q.sweep < 0.0)
        turn = -turn;
    if (turn < -slack / q.r)
        turn += kTwoPi;
    return turn / std::fabs(q.sweep);
}

// Element e's span [from, to] along drawn piece q, false where e does not
// lie on it the same way.
bool SpanOn(const CheckPiece& e, const CheckPiece& q, double slack, double& from, double& to)
{
    if (e.arc != q.arc)
        return false;
    if (e.arc && ((e.sweep > 0.0) != (q.sweep > 0.0) || Dist(e.c, q.c) > slack || std::fabs(e.r - q.r) > slack))
        return false;
    if (!e.arc && !(Dot(e.u0, q.u0) > 0.0))
        return false;
    from = Along(q, e.a, slack);
    to = Along(q, e.b, slack);
    if (std::isnan(from) || std::isnan(to))
        return false;
    const double step = slack / q.length;
    if (e.arc) {
        if (to < from - step)
            to += kTwoPi / std::fabs(q.sweep);
        // The element's own sweep, not a turn more or less.
        if (std::fabs((to - from) * std::fabs(q.sweep) - std::fabs(e.sweep)) > slack / q.r)
            return false;
    }
    return from >= -step && to <= 1.0 + step && to >= from - step;
}

class ContourWalk {
public:
    ContourWalk(const DrawnContour& drawn, double slack) : m_drawn(drawn), m_slack(slack), m_n(static_cast<int>(drawn.pieces.size())) {}

    bool Take(const x_TrailData& e);
    // Round once: to the end of the piece before the first, which the
    // first element starts, or back on the first to where it started.
    bool Closed() const
    {
        const double step = m_slack / m_firstLength;
        if (m_advances == m_n - 1)
            return m_at >= 1.0 - m_slack / m_pieceLength && m_firstFrom <= step;
        return m_advances == m_n && std::fabs(m_at - m_firstFrom) <= step;
    }

private:
    const CheckPiece* Piece(int j)
    {
        if (!MakePiece(m_drawn.pieces[static_cast<size_t>(j)].e, x_Vector(0.0, 0.0), m_piece))
            return nullptr;
        m_pieceLength = m_piece.length;
        return &m_piece;
    }
    bool Start(const x_TrailData& e, const CheckPiece& piece);
    bool On(int j, const x_TrailData& e, const CheckPiece& piece, double& from, double& to);

    const DrawnContour& m_drawn;
    const double m_slack;
    const int m_n;
    int m_j = -1, m_advances = 0;
    double m_at = 0.0, m_firstFrom = 0.0, m_pieceLength = 1.0, m_firstLength = 1.0;
    CheckPiece m_piece;
};

// Element e on drawn piece j: the whole piece where both are one entity's.
bool ContourWalk::On(int j, const x_TrailData& e, const CheckPiece& piece, double& from, double& to)
{
    if (SameGeometry(e, m_drawn.pieces[static_cast<size_t>(j)].e)) {
        m_pieceLength = piece.length;
        from = 0.0, to = 1.0;
        return true;
    }
    const CheckPiece* q = Piece(j);
    return q != nullptr && SpanOn(piece, *q, m_slack, from, to);
}

bool ContourWalk::Start(const x_TrailData& e, const CheckPiece& piece)
{
    for (int j = 0; j < m_n; ++j) {
        double from = 0.0, to = 0.0;
        if (On(j, e, piece, from, to)) {
            m_j = j;
            m_firstFrom = from;
            m_firstLength = m_pieceLength;
            m_at = to;
            return true;
        }
    }
    return false;
}

// The next element of the reference: on from where the last one ended,
// on the same piece or, that one covered to its end, from the next one's
// start.
bool ContourWalk::Take(const x_TrailData& e)
{
    // Most often the whole of the next drawn piece: the same entity's.
    if (m_j >= 0 && m_at >= 1.0 - m_slack / m_pieceLength) {
        const int next = (m_j + 1) % m_n;
        if (SameGeometry(e, m_drawn.pieces[static_cast<size_t>(next)].e)) {
            m_j = next;
            m_at = 1.0;
            return ++m_advances <= m_n;
        }
    }
    CheckPiece piece;
    if (e.kind > 3 || !MakeLeanPiece(e, x_Vector(0.0, 0.0), piece))
        return true;
    if (m_j < 0)
        return Start(e, piece);
    double from = 0.0, to = 0.0;
    if (On(m_j, e, piece, from, to) && std::fabs(from - m_at) <= m_slack / m_pieceLength) {
        m_at = to;
        return true;
    }
    if (m_at < 1.0 - m_slack / m_pieceLength || ++m_advances > m_n)
        return false;
    m_j = (m_j + 1) % m_n;
    if (!On(m_j, e, piece, from, to) || from > m_slack / m_pieceLength)
        return false;
    m_at = to;
    return true;
}

// Piece of element e, or the point it stays at.
struct End {
    CheckPiece piece;
    bool point = false;
    x_Vector at;
};

End EndOf(const x_TrailData& e)
{
    End out;
    if (e.IsLine()) {
        // A line's ends are all the parting asks of it.
        const x_Vector d = e.end - e.start;
        out.point = !(d.x * d.x + d.y * d.y > kPieceNoLength * kPieceNoLength);
        out.at = e.start;
        out.piece.arc = false;
        out.piece.a = e.start;
        out.piece.b = out.point ? e.start : e.end;
        return out;
    }
    out.point = !MakeLeanPiece(e, x_Vector(0.0, 0.0), out.piece);
    out.at = e.StartPoint();
    return out;
}

// A line or point standing for x, and how far x strays from it at the
// same place along it: an arc's chord (its second derivative in the place
// along it is r sweep^2, so it strays by an eighth of that at most).
void Straight(const End& x, x_Vector& a, x_Vector& b, double& stray)
{
    stray = 0.0;
    if (x.point) {
        a = b = x.at;
        return;
    }
    a = x.piece.a;
    b = x.piece.b;
    if (x.piece.arc)
        stray = x.piece.r * x.piece.sweep * x.piece.sweep / 8.0;
}

// The most |U(t) - L(t)| over the pair, or more.
double Parting(const End& lower, const End& upper)
{
    if (!lower.point && !upper.point && lower.piece.arc && upper.piece.arc) {
        const CheckPiece &l = lower.piece, &u = upper.piece;
        const double start = std::atan2(Cross(l.u0, u.u0), Dot(l.u0, u.u0));
        const double turn = std::max(std::fabs(start), std::fabs(start + u.sweep - l.sweep));
        if (!(turn <= kMostTurnApart))
            return std::numeric_limits<double>::infinity();
        const double s = std::sin(turn / 2.0), dr = u.r - l.r;
        return Dist(u.c, l.c) + std::sqrt(dr * dr + 4.0 * u.r * l.r * s * s);
    }
    if (lower.point && !upper.point && upper.piece.arc)
        return Dist(lower.at, upper.piece.c) + upper.piece.r;
    if (upper.point && !lower.point && lower.piece.arc)
        return Dist(upper.at, lower.piece.c) + lower.piece.r;
    x_Vector la, lb, ua, ub;
    double ls = 0.0, us = 0.0;
    Straight(lower, la, lb, ls);
    Straight(upper, ua, ub, us);
    // |U - L| along two lines is convex in the place: most at an end.
    return std::max(Dist(la, ua), Dist(lb, ub)) + ls + us;
}

bool ContourElement(const x_TrailData& e)
{
    return e.kind <= 3 && ContourRole(e.role);
}

// A point the anchor surface stays at is checked as the ends of the
// elements beside it.
bool PointOnSurface(const x_TrailDataArray& list, int i, const x_Vector& at)
{
    for (const int k : {i - 1, i + 1}) {
        if (k < 0 || k >= list.GetSize() || !ContourElement(list[k]))
            continue;
        CheckPiece q;
        if (MakeLeanPiece(list[k], x_Vector(0.0, 0.0), q) && Dist(k < i ? q.b : q.a, at) <= kJointExact)
            return true;
    }
    return false;
}

} // namespace

bool SameClosedContour(const x_TrailDataArray& reference, const DrawnContour& drawn, double slack)
{
    if (!drawn.closed || drawn.Empty())
        return false;
    ContourWalk walk(drawn, slack);
    for (const x_TrailData& e : reference)
        if (!walk.Take(e))
            return false;
    return walk.Closed();
}

std::vector<std::uint8_t> AnchoredPairs(const DrawnContour& drawn, const WireRule& rule,
                                        const x_TrailDataArray& lower, const x_TrailDataArray& upper,
                                        const CheckedSurface& lowerChecked, const CheckedSurface& upperChecked)
{
    const int n = lower.GetSize();
    if (!rule.uniform || !drawn.closed || upper.GetSize() != n)
        return {};
    for (const DrawnPiece& d : drawn.pieces)
        if (d.slack != 0.0 || d.extra != 0.0)
            return {};
    const double move = rule.move;
    const bool up = move >= 0.0;
    const CheckedSurface& s = up ? upperChecked : lowerChecked;
    const double due = up ? rule.compensation + move : rule.compensation;
    if (s.list == nullptr || s.reference == nullptr || s.list->GetSize() != n || !(due > kLeastAnchorDue)
        || std::fabs(s.offset - due) > kSamePoint || s.side != drawn.wireSide
        || !SameClosedContour(*s.reference, drawn, kReferenceSlack))
        return {};
    const x_TrailDataArray& anchor = up ? upper : lower;
    const x_TrailDataArray& checked = *s.list;
    std::vector<std::uint8_t> proven(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (!ContourElement(lower[i]) || !ContourElement(upper[i]) || !ContourElement(checked[i])
            || (&checked != &anchor && !SameGeometry(checked[i], anchor[i])))
            continue;
        const End l = EndOf(lower[i]), u = EndOf(upper[i]);
        const End& a = up ? u : l;
        if (a.point && !PointOnSurface(checked, i, a.at))
            continue;
        if (Parting(l, u) <= std::fabs(move) + kPartingSlack)
            proven[static_cast<size_t>(i)] = 1;
    }
    return proven;
}

CheckedSurface SurfaceChecked(const x_TrailDataArray& list, const x_TrailDataArray& reference,
                              const SurfaceIntent& intent)
{
    if (!intent.set || intent.perElementTaper)
        return {};
    return {&list, &reference, intent.offset, intent.side};
}

PathCheckResult CheckAnchoredWire(const DrawnContour& drawn, const WireRule& rule, const x_TrailDataArray& lower,
                                  const x_TrailDataArray& upper, const CheckedSurface& lowerChecked,
                                  const CheckedSurface& upperChecked)
{
    const std::vector<std::uint8_t> anchored =
        PathCheckShortcuts() ? AnchoredPairs(drawn, rule, lower, upper, lowerChecked, upperChecked)
                             : std::vector<std::uint8_t>();
    return CheckWire(drawn, rule, lower, upper, anchored.empty() ? nullptr : &anchored);
}
