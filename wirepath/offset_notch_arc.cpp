// Notches in loop cutting: where the point a loop would be cut at lies
// inside the offset of an arc of the loop (the bottom of a notch), the
// arc's offset spans the loop instead.

#include <cmath>

#include "geometry/curve_helpers.h"
#include "geometry/intersect.h"
#include "wirepath/offset_junctions_internal.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"

using namespace tolerance;

using namespace junctions;

namespace {

// Elements a notch's arc is looked for on either side of it.
constexpr int kNotchReach = 64;

// Whether p lies nearer to the drawn arc of element q than q's offset, by
// more than the joint rule: the contour cannot pass there.
bool InsideArcOffset(const OffsetWork& wk, int q, const x_Vector& p)
{
    const x_TrailData& e = wk.w[q];
    const x_TrailData& drawn = wk.in[q];
    if (!e.IsArc() || !drawn.IsArc() || e.joinMark == 4 || !(e.radius >= kNoRadius))
        return false;
    const double due = std::fabs(e.radius - drawn.radius);
    const x_Vector v = p - drawn.centre;
    const double sweep = SweepAngleAbs(drawn.direction, drawn.startAngle, drawn.endAngle);
    double turned = drawn.direction == 0 ? v.Angle() - drawn.startAngle : drawn.startAngle - v.Angle();
    turned -= kTwoPi * std::floor(turned / kTwoPi);
    return turned <= sweep && std::fabs(v.Length() - drawn.radius) < due - kJoinRule;
}

// Where element k crosses the full circle (c, r): the crossing nearest its
// end (last) or its start (!last).
bool CrossesCircle(const x_TrailData& e, const x_Vector& c, double r, bool last, x_Vector& at)
{
    if (IsDegenerate(e) || e.joinMark == 4)
        return false;
    ArcRecord circle = MakeArcRecord(c, r, 0.0, kTwoPi);
    const x_VectorList hits = e.IsLine() ? IntersectLineArc(circle, MakeLineRecord(e.start.x, e.start.y, e.end.x, e.end.y)) : IntersectArcArc(circle, ArcOf(e));
    const x_Vector from = last ? e.EndPoint() : e.StartPoint();
    bool found = false;
    for (const x_Vector& h : hits.points) {
        bool on;
        if (e.IsLine()) {
            const x_Vector d = e.end - e.start;
            const double t = ((h.x - e.start.x) * d.x + (h.y - e.start.y) * d.y) / (d.x * d.x + d.y * d.y);
            on = t >= 0.0 && t <= 1.0;
        } else {
            const x_Vector v = h - e.centre;
            double turned = e.direction == 0 ? v.Angle() - e.startAngle : e.startAngle - v.Angle();
            turned -= kTwoPi * std::floor(turned / kTwoPi);
            on = turned <= SweepAngleAbs(e.direction, e.startAngle, e.endAngle);
        }
        if (on && (!found || x_Vector::Distance(h, from) < x_Vector::Distance(at, from))) {
            at = h;
            found = true;
        }
    }
    if (found)
        at.valid = 1;
    return found;
}

// Whether drawn element k is a piece of like's circle, run the same way
// (an arc the path split at the lead-in point is two).
bool OnCircleOf(const OffsetWork& wk, int k, const x_TrailData& like)
{
    const x_TrailData& b = wk.in[k];
    return b.IsArc() && wk.w[k].IsArc() && b.direction == like.direction
           && x_Vector::Distance(b.centre, like.centre) < kSameDrawnPoint && std::fabs(b.radius - like.radius) < kSameDrawnPoint;
}

bool DrawnMeet(const OffsetWork& wk, int a, int b)
{
    return x_Vector::Distance(wk.in[a].EndPoint(), wk.in[b].StartPoint()) < kSameDrawnPoint;
}

// How far p lies round the drawn arc from its start, in its direction, 0
// to 2 pi.
double TurnedTo(const x_TrailData& drawn, const x_Vector& p)
{
    const x_Vector v = p - drawn.centre;
    double t = drawn.direction == 0 ? v.Angle() - drawn.startAngle : drawn.startAngle - v.Angle();
    return t - kTwoPi * std::floor(t / kTwoPi);
}

} // namespace

namespace junctions {

// A loop whose cut point lies inside the offset of an arc within it (the
// bottom of a notch whose sides' offsets cross nearer to it than the
// offset): the arc's offset is the contour there, from where the elements
// before it reach its circle to where those after it leave. The elements
// between become points on those ends. False, with nothing changed, when
// either side misses the circle or the span leaves the drawn arc. The pieces of
// one circle next to the arc count with it.
bool SpanNotchArc(OffsetWork& wk, int q, int& first, int& last)
{
    const int n = wk.Count();
    const x_TrailData& arc = wk.w[q];
    // The drawn arc with the pieces of its circle before and after it.
    int qa = q, qb = q;
    for (int s = 0; s < kNotchReach; ++s) {
        const int k = (qa - 1 + n) % n;
        if (k == qb || !OnCircleOf(wk, k, wk.in[q]) || !DrawnMeet(wk, k, qa))
            break;
        qa = k;
    }
    for (int s = 0; s < kNotchReach; ++s) {
        const int k = (qb + 1) % n;
        if (k == qa || !OnCircleOf(wk, k, wk.in[q]) || !DrawnMeet(wk, qb, k))
            break;
        qb = k;
    }
    const x_TrailData& drawn = wk.in[qa];
    double sweep = 0.0;
    for (int k = qa;; k = (k + 1) % n) {
        sweep += SweepAngleAbs(wk.in[k].direction, wk.in[k].startAngle, wk.in[k].endAngle);
        if (k == qb)
            break;
    }
    x_Vector p1, p2;
    int i = -1, j = -1;
    for (int s = 1; s <= kNotchReach && s < n / 2 && i < 0; ++s)
        if (CrossesCircle(wk.w[(qa - s + n) % n], arc.centre, arc.radius, true, p1))
            i = (qa - s + n) % n;
    for (int s = 1; s <= kNotchReach && s < n / 2 && j < 0; ++s)
        if (CrossesCircle(wk.w[(qb + s) % n], arc.centre, arc.radius, false, p2))
            j = (qb + s) % n;
    if (i < 0 || j < 0)
        return false;
    // Both ends on the drawn arc's span, the first before the second.
    const double t1 = TurnedTo(drawn, p1), t2 = TurnedTo(drawn, p2);
    if (!(t1 <= sweep && t2 <= sweep && t1 < t2))
        return false;
    // The first piece spans the offset; the pieces after it stay as points
    // at its end, partners of their drawn pieces.
    q = qa;
    MoveEnd(wk.w[i], p1);
    CollapseBetween(wk, i, q, p1);
    x_TrailData& e = wk.w[q];
    e.startAngle = (p1 - e.centre).Angle();
    e.endAngle = (p2 - e.centre).Angle();
    CollapseBetween(wk, q, j, p2);
    MoveStart(wk.w[j], p2);
    first = i;
    last = j;
    return true;
}

// An arc that a cut leaves turning over half a turn where its drawn arc
// turns under half (its start passed its end): no loop is cut there.
bool TurnedInsideOut(const OffsetWork& wk, int k)
{
    const x_TrailData& e = wk.w[k];
    const x_TrailData& drawn = wk.in[k];
    return e.IsArc() && drawn.IsArc() && SweepAngleAbs(drawn.direction, drawn.startAngle, drawn.endAngle) < kPi
           && SweepAngleAbs(e.direction, e.startAngle, e.endAngle) > kPi;
}

// The arc of the loop from p to m, exclusive, whose offset the cut point
// lies inside; -1 if none.
int ArcTheCutEnters(const OffsetWork& wk, int p, int m, const x_Vector& at)
{
    const int n = wk.Count();
    const int end = m < p ? m + n : m;
    for (int k = p + 1; k < end; ++k)
        if (InsideArcOffset(wk, k % n, at))
            return k % n;
    return -1;
}

} // namespace junctions
