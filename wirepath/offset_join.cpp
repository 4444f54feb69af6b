#include "wirepath/offset_join.h"

#include <cmath>

#include "geometry/curve_helpers.h"
#include "geometry/intersect.h"
#include "geometry/plane_geometry.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"

using namespace tolerance;

namespace {

x_LineData LineOf(const x_TrailData& e)
{
    x_LineData l;
    l.p1 = e.start;
    l.p2 = e.end;
    l.used = 1;
    return l;
}

// Whether the direction a from an arc's centre lies within its span, with
// no slack: the ends' own 0.001 is a distance. The angle test's slack of
// 0.001 rad reaches 0.19 mm past the ends of an arc of 193 mm, where a
// joint of two arcs would be taken on the far crossing of their offsets.
bool InArcSpan(const x_TrailData& e, double a)
{
    double s = e.startAngle, t = e.endAngle;
    if (e.direction != 0)
        std::swap(s, t);
    const double gap = std::fabs(s - t);
    if (gap < kFullTurnSlack || gap > kTwoPi - kFullTurnSlack)
        return true;
    return NormalizeAngle(a - s) <= NormalizeAngle(t - s);
}

double ArcDistance(const x_TrailData& e, const x_Vector& p)
{
    const double ds = x_Vector::Distance(p, e.StartPoint());
    if (ds < kJoinRule)
        return ds;
    const double de = x_Vector::Distance(p, e.EndPoint());
    if (de < kJoinRule)
        return de;
    if (!InArcSpan(e, (p - e.centre).Angle()))
        return kMaxRadius;
    return std::fabs(x_Vector::Distance(p, e.centre) - e.radius);
}

// Exact-mode hit test of a line element.
bool OnLine(const x_TrailData& e, const x_Vector& p)
{
    return PointOnSegment(e.start, e.end, p);
}

int JoinTwoLines(x_TrailData& a, x_TrailData& b, x_Vector& p, std::uint8_t flag)
{
    if (a.end.IsEqual(b.start)) {
        p = b.start;
        a.end = b.start;
        return kJoined;
    }
    if (a.start == a.end)
        return kJoinDegenerateA;
    if (b.start == b.end)
        return kJoinDegenerateB;
    x_Vector x;
    if (!LineLinePoint(LineOf(b), LineOf(a), flag, x))
        return kNoJoint;
    if (flag != 0 && !(OnLine(a, x) && OnLine(b, x)))
        return kNoJoint;
    // P is the meeting point also on a refusal: the caller moves the
    // element that keeps its direction there (unset, it would send that
    // element's end to (0, 0)).
    p = x;
    p.valid = 1;
    const bool aReverses = LineWouldReverse(a.start, a.end, x);
    const bool bReverses = LineWouldReverse(b.end, b.start, x);
    if (aReverses && bReverses)
        return kJoinBothReverse;
    if (aReverses)
        return kJoinRefusedA;
    if (bReverses)
        return kJoinRefusedB;
    a.end = x;
    b.start = x;
    return kJoined;
}

// Two arcs whose ends agree within the joint rule but not exactly are
// made to meet where their circles cross, when that point agrees with
// both ends too; else they stay as they are. Left apart, an ellipse's
// fitted pieces, offset, would keep steps of a micrometre, which the path
// check refuses.
void MeetWithinRule(x_TrailData& a, x_TrailData& b, x_Vector& p)
{
    const x_Vector ea = a.EndPoint(), sb = b.StartPoint();
    if (ea == sb || a.radius < kNoRadius || b.radius < kNoRadius)
        return;
    const x_VectorList hits = IntersectArcArc(ArcOf(a), ArcOf(b));
    bool found = false;
    double best = 0.0;
    x_Vector at;
    for (const x_Vector& x : hits.points) {
        const double d = x_Vector::Distance(x, sb) + x_Vector::Distance(x, ea);
        if (x.IsEqual(ea) && x.IsEqual(sb) && (!found || d < best)) {
            found = true;
            best = d;
            at = x;
        }
    }
    if (!found)
        return;
    x_TrailData ja = a, jb = b;
    if (!SetArcAngleToPoint(jb, 0, at) || !SetArcAngleToPoint(ja, 1, at))
        return;
    a = ja;
    b = jb;
    p = at;
    p.valid = 1;
}

int JoinTwoArcs(x_TrailData& a, x_TrailData& b, x_Vector& p, std::uint8_t flag)
{
    const x_Vector ea = a.EndPoint(), sb = b.StartPoint();
    if (ea.IsEqual(sb)) {
        p = sb;
        MeetWithinRule(a, b, p);
        return kJoined;
    }
    if (a.radius < kNoRadius)
        return kJoinDegenerateA;
    if (b.radius < kNoRadius)
        return kJoinDegenerateB;
    const x_VectorList hits = IntersectArcArc(ArcOf(a), ArcOf(b));
    bool found = false;
    double best = 0.0;
    for (const x_Vector& x : hits.points) {
        if (flag != 0 && !(ArcDistance(a, x) < kJoinRule && ArcDistance(b, x) < kJoinRule))
            continue;
        const double d = x_Vector::Distance(x, sb) + x_Vector::Distance(x, ea);
        if (!found || d < best) {
            found = true;
            best = d;
            p = x;
        }
    }
    if (!found)
        return kNoJoint;
    p.valid = 1;
    if (!SetArcAngleToPoint(b, 0, p))
        return kJoinRefusedB;
    if (!SetArcAngleToPoint(a, 1, p))
        return kJoinRefusedA;
    return kJoined;
}

int JoinLineAndArc(x_TrailData& a, x_TrailData& b, x_Vector& p, std::uint8_t flag)
{
    const bool lineFirst = a.IsLine();
    x_TrailData& line = lineFirst ? a : b;
    x_TrailData& arc = lineFirst ? b : a;
    if (line.start.IsEqual(line.end))
        return lineFirst ? kJoinDegenerateA : kJoinDegenerateB;
    if (arc.radius < kNoRadius)
        return lineFirst ? kJoinDegenerateB : kJoinDegenerateA;
    const x_Vector lineJoint = lineFirst ? line.end : line.start;
    const x_Vector arcJoint = lineFirst ? arc.StartPoint() : arc.EndPoint();
    if (lineJoint.IsEqual(arcJoint)) {
        (lineFirst ? line.end : line.start) = arcJoint;
        p = arcJoint;
        return kJoined;
    }
    const x_VectorList hits = IntersectLineArc(ArcOf(arc), LineOf(line));
    bool found = false;
    double best = 0.0;
    for (const x_Vector& x : hits.points) {
        if (flag != 0 && !(OnLine(line, x) && ArcDistance(arc, x) < kJoinRule))
            continue;
        const double d = x_Vector::Distance(x, lineJoint);
        if (!found || d < best) {
            found = true;
            best = d;
            p = x;
        }
    }
    if (!found)
        return kNoJoint;
    p.valid = 1;
    if (line.joinMark != 2) {
        if (lineFirst && LineWouldReverse(line.start, line.end, p))
            return kJoinRefusedA;
        if (!lineFirst && LineWouldReverse(line.end, line.start, p))
            return kJoinRefusedB;
    }
    if (!SetArcAngleToPoint(arc, lineFirst ? 0 : 1, p))
        return lineFirst ? kJoinRefusedA : kJoinRefusedB;
    (lineFirst ? line.end : line.start) = p;
    return kJoined;
}

} // namespace

// Directions are compared round the circle: a plain difference read 0.001
// against 6.282 as a reversal and collapsed axis-aligned contours.
bool LineWouldReverse(const x_Vector& fixed, const x_Vector& moving, const x_Vector& p)
{
    double d = std::fabs(x_Vector::AngleTo(fixed, moving) - x_Vector::AngleTo(fixed, p));
    if (d > kPi)
        d = kTwoPi - d;
    return d > kKeptDirection;
}

bool PointOnArcElement(const x_TrailData& arc, const x_Vector& p)
{
    return ArcDistance(arc, p) < kJoinRule;
}

int JoinOffsetElements(x_TrailData& a, x_TrailData& b, x_Vector& p, std::uint8_t flag)
{
    p.valid = 0;
    if (a.IsLine() && b.IsLine())
        return JoinTwoLines(a, b, p, flag);
    if (a.IsArc() && b.IsArc())
        return JoinTwoArcs(a, b, p, flag);
    return JoinLineAndArc(a, b, p, flag);
}

bool SetArcAngleToPoint(x_TrailData& arc, int selector, const x_Vector& point)
{
    const double oldSweep = SweepAngleAbs(arc.direction, arc.startAngle, arc.endAngle);
    const double angle = (point - arc.centre).Angle();
    double s = arc.startAngle, e = arc.endAngle;
    (selector == 0 ? s : e) = angle;
    const double newSweep = SweepAngleAbs(arc.direction, s, e);
    if (!(std::fabs(oldSweep - newSweep) < kPi))
        return false;
    arc.startAngle = s;
    arc.endAngle = e;
    return true;
}
