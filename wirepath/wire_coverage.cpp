// Every face cut at its due: at each judged height the wire passes each
// face's middle at the face's due, unless the face vanished (refused), or
// where the wire should pass the face's own curve or the faces it meets
// keep it out (an inner corner, a fillet smaller than the wire: left as
// the wire leaves it), or a face across a narrow place does (refused).

#include <algorithm>
#include <cmath>

#include "wirepath/drawn_contour.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_check_internal.h"

using namespace tolerance;

namespace wire {

bool Work::MiddleAt(int face, int point, int h, x_Vector& at, x_Vector& normal) const
{
    const int a = m_firstPiece[static_cast<size_t>(face)], b = m_lastPiece[static_cast<size_t>(face)];
    int j = a;
    while (j <= b && m_middleOf[static_cast<size_t>(j)] != face)
        ++j;
    if (j > b)
        return false;
    const LeftPart& part = LeftPartAt(m_sec, j, h);
    // One piece: the point of what its joints leave of it, or of its
    // carrier between its meetings where they carry it wholly beyond. Its
    // points beside the middle: of all it is left, the stretches its
    // joints carry it on beyond its ends included.
    const double f = kCutFraction[point];
    const bool whole = !part.trimmed || point != 0;
    const double from = whole ? part.meetFrom : part.from, to = whole ? part.meetTo : part.to;
    if (!part.alive || (whole && a != b))
        return false;
    double t = a == b ? from + (to - from) * f : std::clamp(m_middleFraction[static_cast<size_t>(j)], from, to);
    CheckPiece q;
    if (!MovedPiece(m_sec, j, h, q))
        return false;
    if (!q.arc) {
        normal = SideNormal(q.u0, m_drawn.wireSide);
        if (IsEndPoint(point)
            && !Reach(q, normal * m_sec.distance[static_cast<size_t>(j)], f == 0.0 ? part.previous : part.next,
                      (from + to) / 2.0, t, h))
            return false;
        at = q.At(t);
        return true;
    }
    at = q.At(t);
    const bool towardCentre = (q.sweep > 0.0) == (m_drawn.wireSide == 1);
    normal = (at - q.c) / q.r * (towardCentre ? -1.0 : 1.0);
    return true;
}

// How far toward its end at t line piece q (the wire's place beside it
// q's points moved by `offset`) the wire can come where the line piece it
// meets there (`other`) keeps the wire's place out of the corner: to the
// foot of the corner their dues leave (t moved there). False where there
// is no such corner: the wire goes round the end, or the piece it meets
// is an arc (its quarters and eighths tell).
bool Work::Reach(const CheckPiece& q, const x_Vector& offset, int other, double inner, double& t, int h) const
{
    CheckPiece o;
    if (other < 0 || !MovedPiece(m_sec, other, h, o) || o.arc)
        return false;
    const x_Vector n = SideNormal(o.u0, m_drawn.wireSide);
    const double due = m_sec.distance[static_cast<size_t>(other)];
    // The wire's place's distance from the other's line: s0 + t k. Where
    // it grows toward the end the corner is outer.
    const double s0 = Dot(q.a + offset - o.a, n), k = Dot(q.b - q.a, n), end = t;
    if ((end - inner) * k >= 0.0 || s0 + end * k >= due)
        return false;
    const double foot = (due - s0) / k;
    if (!(inner <= end ? foot > inner && foot < end : foot < inner && foot > end))
        return false;
    t = foot;
    return true;
}

// Every fourth height first: a pair is judged between them only where it
// comes near its due, and there the pairs that cut a face above and below
// are asked again.
PathCheckResult Work::CheckCoverage()
{
    for (const bool coarse : {true, false})
        for (int h = 0; h <= kSteps; ++h) {
            if ((h % kCoarseStep == 0) != coarse)
                continue;
            for (int f = 0; f < m_drawn.faces; ++f)
                for (int c = 0; c < CutPoints(f); ++c) {
                    if (m_covered[CoverSlot(f, c, h)] != 0 || (!coarse && CoveredBetween(f, c, h)))
                        continue;
                    const PathCheckResult r = Uncovered(f, c, h);
                    if (!r.Ok())
                        return r;
                }
        }
    return {};
}

// Whether a pair that cut face f's point at the judged heights either
// side of h cuts it at h too.
bool Work::CoveredBetween(int face, int point, int h)
{
    const int below = h / kCoarseStep * kCoarseStep;
    x_Vector m, n;
    if (!MiddleAt(face, point, h, m, n))
        return false;
    int j = m_firstPiece[static_cast<size_t>(face)];
    while (m_middleOf[static_cast<size_t>(j)] != face)
        ++j;
    const double due = m_sec.distance[static_cast<size_t>(j)];
    for (const int at : {below, below + kCoarseStep}) {
        const int i = at <= kSteps ? m_coverer[CoverSlot(face, point, at)] : -1;
        Pair p;
        if (i < 0 || !MakePair(m_lower[i], m_upper[i], p))
            continue;
        TraceAt(p, Fraction(h), m_trace);
        if (TracePointDistance(m_trace, m) <= due + kRule + m_drawn.pieces[static_cast<size_t>(j)].slack + m_trace.slack)
            return true;
    }
    return false;
}

// Why face f's point was not cut at height h, or nothing where the
// wire could not come there.
PathCheckResult Work::Uncovered(int face, int point, int h)
{
    PathCheckResult r;
    r.wire = true;
    r.height = Height(h);
    r.faces[0] = Note(face);
    r.placed = true;
    x_Vector m, n;
    // A face gone at this height has no due there.
    if (!MiddleAt(face, point, h, m, n))
        return {};
    const int j = m_firstPiece[static_cast<size_t>(face)];
    const double due = m_sec.distance[static_cast<size_t>(j)];
    // A face shorter than the wire's reach round it (an inner corner's
    // flat, a fillet smaller than the wire) is left as the wire leaves it.
    if (FaceLength(face, h) <= kShortFace * std::fabs(due))
        return {};
    const x_Vector ideal = m + n * due;
    int across = -1;
    bool blocked = false;
    // The section as its joints leave it there: a neighbour's piece
    // reaches only to where it meets the face.
    FindCandidates(ideal.x, ideal.y, ideal.x, ideal.y);
    CollectFeatures(h, -1);
    // The faces it meets there: those next to it, and those past faces
    // gone between (a tooth's side and its root, the chamfer gone).
    const int before = PreviousAlive(m_sec, m_firstPiece[static_cast<size_t>(face)], h);
    const int after = NextAlive(m_sec, m_lastPiece[static_cast<size_t>(face)], h);
    auto meets = [&](int g) {
        return Adjacent(face, g) || (before >= 0 && m_drawn.pieces[static_cast<size_t>(before)].face == g)
               || (after >= 0 && m_drawn.pieces[static_cast<size_t>(after)].face == g);
    };
    for (const Feature& f : m_features) {
        if (!(PointPieceDistance(ideal, f.q) < f.due - kRule))
            continue;
        blocked = true;
        if (!meets(f.face))
            across = f.face;
        else if (f.otherFace >= 0 && !meets(f.otherFace))
            across = f.otherFace;
        if (across >= 0)
            break;
    }
    // Its own curve or a face it meets keeps the wire out (an inner
    // corner): left as the wire leaves it. So is an end kept out by any
    // face: which corners are too narrow its middle tells.
    if (blocked && (across < 0 || IsEndPoint(point)))
        return {};
    r.where = m;
    r.beside = point != 0;
    r.measured = due;
    r.intended = due;
    r.due.compensation = due;
    r.fault = kCheckUncovered;
    if (across >= 0) {
        r.fault = kCheckTooNarrow;
        r.faces[1] = Note(across);
    }
    return r;
}

// The length of face f at height s, as its joints leave it.
double Work::FaceLength(int face, int h) const
{
    const int a = m_firstPiece[static_cast<size_t>(face)], b = m_lastPiece[static_cast<size_t>(face)];
    double total = 0.0;
    for (int j = a; j <= b; ++j) {
        const LeftPart& part = LeftPartAt(m_sec, j, h);
        const double from = part.trimmed ? part.from : part.meetFrom, to = part.trimmed ? part.to : part.meetTo;
        CheckPiece q;
        if ((part.trimmed || (part.alive && a == b)) && MovedPiece(m_sec, j, h, q))
            total += (to - from) * q.length;
    }
    return total;
}

// Whether faces a and b are one or meet at a joint.
bool Work::Adjacent(int a, int b) const
{
    const int n = m_drawn.faces;
    if (std::abs(a - b) <= 1)
        return true;
    return m_drawn.closed && n > 2 && ((a == 0 && b == n - 1) || (b == 0 && a == n - 1));
}

} // namespace wire
