// The working copies of a chain as path elements.

#include <cmath>

#include "geometry/CUnit.h"
#include "geometry/curve_helpers.h"
#include "wirepath/PathSettings.h"
#include "wirepath/WirepathState.h"
#include "wirepath/contour_build.h"
#include "wirepath/offset_join.h"
#include "wirepath/point_fitting.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"
#include "wirepath/trail_offset.h"

using namespace tolerance;

namespace {

enum TypeId { kLine = 1, kEllipseArc = 6, kArc = 8, kSpline = 11 };
constexpr double kSmoothTurn = 0.5;         // radians; sharper joints are corners

x_TrailData NewElement(const CUnit& copy, std::int32_t group)
{
    x_TrailData e;
    e.role = 0;
    e.subKind = 1;
    e.taperAngle = copy.taperAngle;
    e.group = group;
    return e;
}

x_TrailData LineElement(const CUnit& copy, std::int32_t group, const x_Vector& a, const x_Vector& b)
{
    x_TrailData e = NewElement(copy, group);
    e.kind = 1;
    e.start = a;
    e.end = b;
    return e;
}

x_TrailData ArcElement(const CUnit& copy, std::int32_t group, const x_Vector& centre, double r, double s,
                       double end, std::uint8_t direction)
{
    x_TrailData e = NewElement(copy, group);
    e.kind = direction != 0 ? 2 : 3;
    e.centre = centre;
    e.radius = r;
    e.startAngle = s;
    e.endAngle = end;
    e.direction = direction;
    return e;
}

// Arcs past half a turn are cut in two, except in two-profile mode.
void AddArc(const CUnit& copy, std::int32_t& group, bool split, x_TrailDataArray& out)
{
    const ArcRecord& a = copy.geometry.arc;
    const double sweep = SweepAngleAbs(a.direction, a.startAngle, a.endAngle);
    if (!split || sweep <= kPi) {
        out.Add(ArcElement(copy, group++, a.centre, a.radius, a.startAngle, a.endAngle, a.direction));
        return;
    }
    double mid = a.direction != 0 ? a.startAngle - sweep / 2 : a.startAngle + sweep / 2;
    mid = std::fmod(mid + 2 * kTwoPi, kTwoPi);
    out.Add(ArcElement(copy, group++, a.centre, a.radius, a.startAngle, mid, a.direction));
    out.Add(ArcElement(copy, group++, a.centre, a.radius, mid, a.endAngle, a.direction));
}

// The point of the run, after index `from`, where a fitted piece that
// ends near `end` meets the next one (its end lies on its circle, within
// the fit's tolerance of that point): the first that near, or a nearer
// one right after it (a closed run comes back to its start); -1 when none
// is that near.
int JoinPointAfter(const CArray<x_Vector>& pts, int from, const x_Vector& end, double tolerance)
{
    int best = -1;
    double nearest = 4.0 * tolerance;
    for (int k = from + 1; k < pts.GetSize(); ++k) {
        const double d = x_Vector::Distance(pts[k], end);
        if (d <= nearest) {
            nearest = d;
            best = k;
        } else if (best >= 0) {
            break;
        }
    }
    return best;
}

// A fitted arc made to run from s to e, its direction kept and its centre
// moved onto their bisector; false when s and e are one point.
bool ArcBetween(const CUnit& copy, std::int32_t group, const x_LineToArcData& p, const x_Vector& s, const x_Vector& e,
                x_TrailData& out)
{
    const x_Vector chord = e - s;
    const double length = chord.Length();
    if (!(length > kNoLength))
        return false;
    const x_Vector normal(-chord.y / length, chord.x / length), mid = (s + e) / 2.0;
    const x_Vector off = p.centre - mid;
    const x_Vector centre = mid + normal * (off.x * normal.x + off.y * normal.y);
    const double r = x_Vector::Distance(s, centre);
    if (!(r > kMinFittedRadius))
        return false;
    out = ArcElement(copy, group, centre, r, x_Vector::AngleTo(centre, s), x_Vector::AngleTo(centre, e), p.direction);
    return true;
}

// The fitted pieces of one curve, one group; the two first and the two
// last pieces keep tag 0, the others get tag 1. A fitted arc ends on its
// circle, up to the fit's tolerance off the point where the next piece
// starts, and the circles of two such pieces need not cross near there:
// an ellipse's offset would keep steps of a micrometre, which the path
// check refuses. Each piece runs between the run's own
// points where the pieces meet, an arc through both (its centre moved by
// no more than that tolerance).
void AddFitted(const CUnit& copy, std::int32_t group, const CArray<x_Vector>& pts, double tolerance,
               x_TrailDataArray& out)
{
    CArray<x_LineToArcData> pieces;
    FitLinesAndArcs(pts.GetData(), pts.GetSize(), pieces, tolerance);
    const int n = pieces.GetSize();
    x_Vector from = pts.GetSize() > 0 ? pts[0] : x_Vector();
    int at = 0;
    for (int i = 0; i < n; ++i) {
        const x_LineToArcData& p = pieces[i];
        const x_Vector end = p.kind == 1 ? p.end : p.centre + x_Vector::FromPolar(p.radius, p.endAngle);
        const int k = i + 1 == n ? pts.GetSize() - 1 : JoinPointAfter(pts, at, end, tolerance);
        const x_Vector to = k >= 0 ? pts[k] : end;
        if (k >= 0)
            at = k;
        x_TrailData e;
        if (p.kind == 1) {
            if (from.IsEqual(to))
                continue;
            e = LineElement(copy, group, from, to);
        } else if (!(p.radius > kMinFittedRadius) || !ArcBetween(copy, group, p, from, to, e)) {
            continue;
        }
        e.tag = (i >= 2 && i < n - 2) ? 1 : 0;
        out.Add(e);
        from = to;
    }
}

void AddEllipseArc(const CUnit& copy, std::int32_t group, x_TrailDataArray& out)
{
    const EllipseRecord& r = copy.geometry.ellipse;
    const double a = r.majorAxis.Length();
    CArray<x_Vector> pts;
    FlattenEllipseArc(r.centre, r.direction, pts, a, a * r.axisRatio, r.majorAxis.Angle(), r.startParam,
                      r.endParam, 0.0);
    AddFitted(copy, group, pts, kEllipseFit, out);
}

void AddSpline(const CUnit& copy, std::int32_t group, bool fitArcs, x_TrailDataArray& out)
{
    const CArray<x_Vector>& pts = copy.flatPoints;
    if (fitArcs) {
        const int n = pts.GetSize(), first = out.GetSize();
        // An open curve's first and last pieces stay as sampled: a path
        // carries them on past the curve's ends, along its own ends.
        if (copy.geometry.spline.closed == 0 && n >= 4 && !pts[0].IsEqual(pts[1]) && !pts[n - 2].IsEqual(pts[n - 1])) {
            CArray<x_Vector> inner;
            for (int i = 1; i + 1 < n; ++i)
                inner.Add(pts[i]);
            out.Add(LineElement(copy, group, pts[0], pts[1]));
            AddFitted(copy, group, inner, kSplineFit, out);
            out.Add(LineElement(copy, group, pts[n - 2], pts[n - 1]));
            const int m = out.GetSize() - first;
            for (int j = 0; j < m; ++j)
                out[first + j].tag = j >= 2 && j < m - 2 ? 1 : 0;
            return;
        }
        AddFitted(copy, group, pts, kSplineFit, out);
        if (copy.geometry.spline.closed != 0)
            for (int i = 0; i < out.GetSize(); ++i)
                if (out[i].group == group)
                    out[i].tag = 1;
        return;
    }
    const int n = pts.GetSize();
    if (n == 1) {
        out.Add(LineElement(copy, group, pts[0], pts[0]));
        return;
    }
    const bool closed = copy.geometry.spline.closed != 0;
    x_Vector taken = n > 0 ? pts[0] : x_Vector();
    for (int i = 1; i < n; ++i) {
        if (pts[i].IsEqual(taken))
            continue;
        x_TrailData e = LineElement(copy, group, taken, pts[i]);
        e.tag = closed || (i >= 2 && i < n - 2) ? 1 : 0;
        out.Add(e);
        taken = pts[i];
    }
}

// How far the contour turns from a into b (radians, within half a turn).
double Turn(const x_TrailData& a, const x_TrailData& b)
{
    return std::remainder(ElementTravelAngle(b, false) - ElementTravelAngle(a, true), kTwoPi);
}

// A wear step: where the contour goes on smoothly, the ends of a piece and
// of the next one stand apart by a correction (at the closing joint, by all
// of them).
bool IsWearStep(const x_TrailData& a, const x_TrailData& b)
{
    const double gap = x_Vector::Distance(ElementEndPoint(a), ElementStartPoint(b));
    return gap > kWearStep / 2 && std::fabs(Turn(a, b)) < kSmoothTurn;
}

x_TrailData StepLine(const x_TrailData& from, const x_TrailData& to)
{
    x_TrailData e = to;
    e.kind = 1;
    e.tag = 0;
    e.attribute = 0;
    e.group = -1;                           // a run of its own
    e.start = ElementEndPoint(from);
    e.end = ElementStartPoint(to);
    return e;
}

} // namespace

void JoinMovedCopies(x_TrailDataArray& list, bool closed)
{
    const int n = list.GetSize();
    for (int i = 0; i < (closed ? n : n - 1) && n >= 2; ++i) {
        x_TrailData& a = list[i];
        x_TrailData& b = list[(i + 1) % n];
        const x_Vector end = ElementEndPoint(a), start = ElementStartPoint(b);
        const double gap = x_Vector::Distance(end, start);
        // A tangent point steps across (AddWearSteps, after the joins), as
        // where a taper's faces lean apart.
        if (!(gap > kWearStep / 2) || std::fabs(Turn(a, b)) < kTangentJoint)
            continue;
        x_TrailData joinedA = a, joinedB = b;
        x_Vector p;
        if (JoinOffsetElements(joinedA, joinedB, p, 0) != kJoined
            || x_Vector::Distance(p, end) > kOwnMeetingReach * gap || x_Vector::Distance(p, start) > kOwnMeetingReach * gap)
            continue;
        a = joinedA;
        b = joinedB;
    }
}

void AddWearSteps(x_TrailDataArray& list, bool closed)
{
    const int n = list.GetSize();
    if (n < 2)
        return;
    x_TrailDataArray out;
    out.SetSize(0, n + 8);
    bool added = false;
    if (closed && IsWearStep(list[n - 1], list[0])) {
        out.Add(StepLine(list[n - 1], list[0]));
        added = true;
    }
    for (int i = 0; i < n; ++i) {
        if (i > 0 && IsWearStep(list[i - 1], list[i])) {
            out.Add(StepLine(list[i - 1], list[i]));
            added = true;
        }
        out.Add(list[i]);
    }
    if (!added)
        return;
    RenumberTrailGroups(out);
    list = out;
}

bool ConvertCopies(const CUnitArray& copies, const PathSettings& s, x_TrailDataArray& out, std::vector<int>* sources)
{
    std::int32_t group = 0;
    for (int k = 0; k < copies.GetSize(); ++k) {
        if (PathRunCancelled())
            return false;
        CUnit* copy = copies[k];
        if (copy == nullptr)
            continue;
        switch (copy->GetType()) {
        case kLine: {
            const x_Vector a = copy->GetStartPoint(), b = copy->GetEndPoint();
            if (!a.IsEqual(b))
                out.Add(LineElement(*copy, group++, a, b));
            break;
        }
        case kArc:
            AddArc(*copy, group, s.cutMode != 2, out);
            break;
        case kEllipseArc:
            AddEllipseArc(*copy, group++, out);
            break;
        case kSpline:
            AddSpline(*copy, group++, s.splineArcFit, out);
            break;
        default:
            break;
        }
        if (sources != nullptr)
            sources->resize(static_cast<size_t>(out.GetSize()), k);
    }
    return true;
}
