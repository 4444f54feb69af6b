// The wire check: each pair of lower and upper elements as the wire sweeps
// it, at a set of heights, against the part's section there.
//
//   upper  U(t) ─────────────  height 1
//              ╲  the wire at t:  (1 - s) L(t) + s U(t)  at height s
//   lower  L(t) ─────────────  height 0
//
// The trace of a pair at one height is a line, an arc, or, where the two
// elements do not run alike (arcs of other angles, a line beside an arc),
// a curve taken as chords within a quarter of the rule.

#include "wirepath/wire_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "wirepath/check_reference.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_check_internal.h"
#include "wirepath/wire_section.h"

using namespace tolerance;

namespace wire {

namespace {

constexpr int kMostChords = 256;            // a curved trace's chords at most

bool Judged(const x_TrailData& e)
{
    return e.kind <= 3 && (ContourRole(e.role) || e.role == kRoleLead);
}

// An element as a piece (`lean`: without its chord), or the point it
// stays at.
void MakeEnd(const x_TrailData& e, CheckPiece& piece, bool& point, x_Vector& at, bool lean)
{
    point = !(lean ? MakeLeanPiece(e, x_Vector(0.0, 0.0), piece) : MakePiece(e, x_Vector(0.0, 0.0), piece));
    // Only a point's is read: a piece's ends are its own.
    at = point ? e.StartPoint() : piece.a;
    if (point) {
        piece = CheckPiece();
        piece.a = piece.b = at;
        piece.x0 = piece.x1 = at.x;
        piece.y0 = piece.y1 = at.y;
    }
}

// The bend of a piece's points per unit of t squared: r sweep^2 for an arc.
double Bend(const CheckPiece& q, bool point)
{
    return point || !q.arc ? 0.0 : q.r * q.sweep * q.sweep;
}

bool SameArc(const CheckPiece& p, const CheckPiece& q)
{
    return p.arc && q.arc && Dist(p.c, q.c) <= kSamePoint && std::fabs(p.sweep - q.sweep) <= kAngleSlack
           && Dot(p.u0, q.u0) > 0.0 && std::fabs(Cross(p.u0, q.u0)) <= kAngleSlack;
}

// Piece q moved about `fixed` towards it by (1 - k): the trace of a point
// partnered with q at height k (k = s when q is the upper, 1 - s else).
CheckPiece Scaled(const CheckPiece& q, const x_Vector& fixed, double k)
{
    CheckPiece out = q;
    auto at = [&](const x_Vector& p) { return fixed + (p - fixed) * k; };
    out.a = at(q.a);
    out.b = at(q.b);
    out.c = at(q.c);
    out.r = q.r * k;
    out.length = q.length * k;
    out.chordLength = q.chordLength * k;
    out.sagitta = q.sagitta * k;
    const x_Vector lo = at(x_Vector(q.x0, q.y0)), hi = at(x_Vector(q.x1, q.y1));
    out.x0 = lo.x, out.y0 = lo.y, out.x1 = hi.x, out.y1 = hi.y;
    return out;
}

CheckPiece Chord(const x_Vector& a, const x_Vector& b)
{
    CheckPiece q;
    q.a = a;
    q.b = b;
    q.length = Dist(a, b);
    q.u0 = q.length > 0.0 ? (b - a) / q.length : x_Vector(1.0, 0.0);
    q.chordU = q.u0;
    q.chordLength = q.length;
    q.x0 = std::min(a.x, b.x), q.x1 = std::max(a.x, b.x);
    q.y0 = std::min(a.y, b.y), q.y1 = std::max(a.y, b.y);
    return q;
}

} // namespace

x_Vector Pair::At(double t, double s) const
{
    const x_Vector l = lowerPoint ? lowerAt : lower.At(t);
    const x_Vector u = upperPoint ? upperAt : upper.At(t);
    return l * (1.0 - s) + u * s;
}

namespace {

void TracePieces(const Pair& p, double s, Trace& out)
{
    out.pieces.clear();
    out.slack = 0.0;
    out.point = false;
    if (s == 0.0 || s == 1.0) {
        const bool top = s == 1.0;
        out.point = top ? p.upperPoint : p.lowerPoint;
        out.at = top ? p.upperAt : p.lowerAt;
        if (!out.point)
            out.pieces.push_back(top ? p.upper : p.lower);
        return;
    }
    if (p.lowerPoint && p.upperPoint) {
        out.point = true;
        out.at = p.lowerAt * (1.0 - s) + p.upperAt * s;
        return;
    }
    if (p.lowerPoint || p.upperPoint) {
        out.pieces.push_back(p.lowerPoint ? Scaled(p.upper, p.lowerAt, s) : Scaled(p.lower, p.upperAt, 1.0 - s));
        return;
    }
    if (!p.lower.arc && !p.upper.arc) {
        out.pieces.push_back(Chord(p.At(0.0, s), p.At(1.0, s)));
        return;
    }
    if (SameArc(p.lower, p.upper)) {
        const double r = p.lower.r * (1.0 - s) + p.upper.r * s;
        out.pieces.push_back(Scaled(p.lower, p.lower.c, r / p.lower.r));
        return;
    }
    // A curve: chords each within a quarter of the rule of it.
    const double bend = (1.0 - s) * Bend(p.lower, false) + s * Bend(p.upper, false);
    int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(bend / (2.0 * kRule)))));
    n = std::min(n, kMostChords);
    out.slack = bend / (8.0 * n * n);
    x_Vector from = p.At(0.0, s);
    for (int k = 1; k <= n; ++k) {
        const x_Vector to = p.At(static_cast<double>(k) / n, s);
        out.pieces.push_back(Chord(from, to));
        from = to;
    }
}

} // namespace

void TraceAt(const Pair& p, double s, Trace& out)
{
    TracePieces(p, s, out);
    if (out.point) {
        out.x0 = out.x1 = out.at.x;
        out.y0 = out.y1 = out.at.y;
        return;
    }
    out.x0 = out.y0 = 1e300;
    out.x1 = out.y1 = -1e300;
    for (const CheckPiece& c : out.pieces) {
        out.x0 = std::min(out.x0, c.x0), out.y0 = std::min(out.y0, c.y0);
        out.x1 = std::max(out.x1, c.x1), out.y1 = std::max(out.y1, c.y1);
    }
}

double TraceDistance(const Trace& t, const CheckPiece& q)
{
    if (t.point)
        return PointPieceDistance(t.at, q);
    double d = 1e300;
    for (const CheckPiece& c : t.pieces)
        d = std::min(d, PieceDistance(c, q));
    return d;
}

double TracePointDistance(const Trace& t, const x_Vector& p)
{
    if (t.point)
        return Dist(t.at, p);
    double d = 1e300;
    for (const CheckPiece& c : t.pieces)
        d = std::min(d, PointPieceDistance(p, c));
    return d;
}

x_Vector NearestOnTrace(const Trace& t, const CheckPiece& q)
{
    if (t.point)
        return t.at;
    constexpr int kLook = 64;
    x_Vector best = t.pieces.front().a;
    double least = 1e300;
    for (const CheckPiece& c : t.pieces)
        for (int k = 0; k <= kLook; ++k) {
            const x_Vector p = c.At(static_cast<double>(k) / kLook);
            const double d = PointPieceDistance(p, q);
            if (d < least) {
                least = d;
                best = p;
            }
        }
    return best;
}

x_Vector TraceMiddle(const Trace& t)
{
    if (t.point)
        return t.at;
    const CheckPiece& c = t.pieces[t.pieces.size() / 2];
    return c.At(t.pieces.size() % 2 == 1 ? 0.5 : 0.0);
}

bool MakePair(const x_TrailData& lower, const x_TrailData& upper, Pair& p, bool lean)
{
    MakeEnd(lower, p.lower, p.lowerPoint, p.lowerAt, lean);
    MakeEnd(upper, p.upper, p.upperPoint, p.upperAt, lean);
    p.x0 = std::min(p.lower.x0, p.upper.x0), p.y0 = std::min(p.lower.y0, p.upper.y0);
    p.x1 = std::max(p.lower.x1, p.upper.x1), p.y1 = std::max(p.lower.y1, p.upper.y1);
    p.lead = lower.role == kRoleLead;
    return Judged(lower);
}

} // namespace wire

PathCheckResult CheckWire(const DrawnContour& drawn, const WireRule& rule, const x_TrailDataArray& lower,
                          const x_TrailDataArray& upper, const std::vector<std::uint8_t>* anchored)
{
    if (drawn.Empty() || lower.IsEmpty())
        return {};
    if (upper.GetSize() != lower.GetSize())
        return CountsDiffer(lower, upper);
    wire::Work w(drawn, rule, lower, upper, anchored);
    PathCheckResult r = w.Run();
    // A face left uncut may have been cut by a pair proven at once, which
    // marks only the faces it cuts at every height: judge all again.
    if (r.Ok() || w.Proven() == 0 || (r.fault != kCheckUncovered && r.fault != kCheckTooNarrow)) {
        w.NameVanishedFace(r);
        return r;
    }
    WireRule full = rule;
    full.straight = false;
    wire::Work again(drawn, full, lower, upper, anchored);
    r = again.Run();
    again.NameVanishedFace(r);
    return r;
}

namespace wire {

FaceNote DrawnFaceNote(const DrawnContour& drawn, int first, int last, double angle)
{
    FaceNote n;
    n.set = true;
    n.arc = drawn.pieces[static_cast<size_t>(first)].e.IsArc() && first == last;
    n.from = drawn.pieces[static_cast<size_t>(first)].e.StartPoint();
    n.to = drawn.pieces[static_cast<size_t>(last)].e.EndPoint();
    n.angle = angle;
    return n;
}

bool CopiesMeet(const CheckPiece& p, const CheckPiece& q, x_Vector& at)
{
    const x_Vector tp = p.Tangent(1.0), tq = q.Tangent(0.0);
    if (std::fabs(Cross(tp, tq)) < kTangentJoint && Dot(tp, tq) > 0.0)
        return false;
    x_Vector m[2];
    const int count = CarrierMeetings(p, q, m);
    const double gap = Dist(p.b, q.a);
    const x_Vector v = (p.b + q.a) / 2.0;
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (Dist(m[i], p.b) <= kOwnMeetingReach * gap && Dist(m[i], q.a) <= kOwnMeetingReach * gap
            && (!found || Dist(m[i], v) < Dist(at, v))) {
            at = m[i];
            found = true;
        }
    return found;
}

} // namespace wire

PathCheckResult CheckOwnSteps(const DrawnContour& drawn, const double* uniformAngle)
{
    PathCheckResult r;
    const int n = static_cast<int>(drawn.pieces.size());
    for (int j = 0; j < (drawn.closed ? n : n - 1) && n >= 2; ++j) {
        const DrawnPiece& dp = drawn.pieces[static_cast<size_t>(j)];
        const DrawnPiece& dq = drawn.pieces[static_cast<size_t>((j + 1) % n)];
        // A wear correction's steps (0.001 mm) keep within the rule.
        if (std::fabs(dp.extra - dq.extra) <= kRule + kSameDistance)
            continue;
        CheckPiece a, b, p, q;
        x_Vector at;
        if (MakePiece(dp.e, x_Vector(0.0, 0.0), a) && MakePiece(dq.e, x_Vector(0.0, 0.0), b)
            && wire::MovePiece(a, dp.extra, drawn.wireSide, p) && wire::MovePiece(b, dq.extra, drawn.wireSide, q)
            && wire::CopiesMeet(p, q, at))
            continue;
        r.fault = kCheckOwnStep;
        r.placed = true;
        r.where = dp.e.EndPoint();
        // Each face from its first piece to its last; a uniform taper's
        // faces lean by its angle, whatever they were typed.
        for (int k = 0; k < 2; ++k) {
            const int face = k == 0 ? dp.face : dq.face;
            int first = -1, last = -1;
            for (int i = 0; i < n; ++i)
                if (drawn.pieces[static_cast<size_t>(i)].face == face) {
                    first = first < 0 ? i : first;
                    last = i;
                }
            const double angle = uniformAngle != nullptr ? *uniformAngle : drawn.pieces[static_cast<size_t>(first)].angle;
            r.faces[k] = wire::DrawnFaceNote(drawn, first, last, angle);
        }
        return r;
    }
    return r;
}

double FaceMove(double degrees, double thickness, bool negate)
{
    const double t = std::tan(degrees * kPi / 180.0) * thickness;
    return negate ? -t : t;
}

PathCheckResult CheckLeadLines(const DrawnContour& drawn, WireRule rule, const x_TrailDataArray& lower,
                               const x_TrailDataArray& upper)
{
    rule.leadsOnly = true;
    const bool upright = &lower == &upper;
    if (upright)
        rule.thickness = 0.0;
    PathCheckResult r;
    if (rule.compensation >= 0.0) {
        r = CheckWire(drawn, rule, lower, upper);
    } else {
        DrawnContour other = drawn;
        other.wireSide = 1 - drawn.wireSide;
        rule.compensation = -rule.compensation;
        // The faces move towards the wire's side as drawn.
        rule.negate = !rule.negate;
        rule.move = -rule.move;
        r = CheckWire(other, rule, lower, upper);
    }
    r.upright = upright;
    return r;
}

void TakeShiftOff(x_TrailDataArray& list, const x_Vector& shift)
{
    for (x_TrailData& e : list) {
        if (e.IsLine()) {
            e.start = e.start - shift;
            e.end = e.end - shift;
        } else if (e.IsArc()) {
            e.centre = e.centre - shift;
        }
    }
}

PathCheckResult CheckInclinedLeads(const DrawnContour& drawn, double compensation, double thickness,
                                   const x_TrailDataArray& lower, const x_TrailDataArray& upper)
{
    DrawnContour upright = drawn;
    for (DrawnPiece& p : upright.pieces)
        p.angle = 0.0;
    WireRule rule;
    rule.compensation = compensation;
    rule.thickness = thickness;
    return CheckLeadLines(upright, rule, lower, upper);
}

x_Vector LeaningPlace(const PathCheckResult& r, const x_Vector& lowerShift, const x_Vector& upperShift,
                      double thickness)
{
    if (!r.wire)
        return r.surface == 0 ? r.where + lowerShift : r.surface == 1 ? r.where + upperShift : r.where;
    const double s = r.upright || !(thickness > 0.0) ? 0.0 : std::clamp(r.height / thickness, 0.0, 1.0);
    return r.where + lowerShift * (1.0 - s) + upperShift * s;
}
