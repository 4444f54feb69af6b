/*
 * Turns a picked chain of drawing entities into shifted copies in doc.m_tempList and hands these
 * to BuildContourTrail. CollectChainPoints walks the chain and CollectEntity picks the routine for
 * each type. CollectWork carries the extra offset, the last end point and two outlines from one
 * entity to the next, so the entities must be handled in chain order. The copies move only by
 * their difference from req.offset, which is not itself applied here. The areas of the two
 * outlines, one as drawn and one moved by kProbe, decide path.outward.
 */
#include "wirepath/chain_collect.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <mutex>

#include "geometry/CArc.h"
#include "geometry/CEllipseArc.h"
#include "geometry/CLine.h"
#include "geometry/CSplines.h"
#include "geometry/CUnit.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "geometry/curve_helpers.h"
#include "geometry/path_services.h"
#include "geometry/plane_geometry.h"
#include "wirepath/PathSettings.h"
#include "wirepath/TrailPath.h"
#include "wirepath/WirepathState.h"
#include "wirepath/contour_build.h"
#include "wirepath/path_codes.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace {

enum TypeId { kLine = 1, kEllipse = 5, kEllipseArc = 6, kCircle = 7, kArc = 8, kSpline = 11 };
// Independent of the real offset, so the two outlines differ even where that is zero.
constexpr double kProbe = 0.1;              // the outline moved towards the compensation side

// State carried along the chain.
struct CollectWork {
    CollectWork(const ChainRequest& r, const PathSettings& ps) : req(r), s(ps) {}
    const ChainRequest& req;
    const PathSettings& s;
    x_Vector running;                   // chain-order end of the entity handled last
    // Relative to req.offset: 0 means the entity gets just the request's compensation.
    double carried = 0.0;               // extra offset
    bool extraChanged = false;          // entities' own compensations moved copies apart
    bool previousWorn = false;
    CArray<x_Vector> plain, moved;      // outlines A and B
};

// Side key 1 takes the right of the direction from -> to, any other value the left. The result is
// brought into [0, 2 pi) by one turn at most.
double NormalAngle(const x_Vector& from, const x_Vector& to, int sideKey)
{
    double n = x_Vector::AngleTo(from, to) + (sideKey == 1 ? -kPi / 2 : kPi / 2);
    if (n < 0.0)
        n += kTwoPi;
    if (n >= kTwoPi)
        n -= kTwoPi;
    return n;
}

// Wear correction lowers the compensation by 0.001 per mark, never below
// none at all.
void LowerForWear(CollectWork& w)
{
    // The floor is relative too: with an offset of 0.1, carried stops at -0.1, where the total is
    // zero. With a zero or negative offset the floor is 0.
    w.carried = std::max(w.carried - kWearStep, -std::max(w.req.offset, 0.0));
}

// Has side effects on w, so it must run once per entity.
double ExtraOffset(CollectWork& w, const CUnit& u)
{
    if (w.s.batchContourPick)
        return w.carried;
    if (w.s.wearCorrection) {
        if (w.previousWorn)
            LowerForWear(w);
        // A mark takes effect from the entity after the marked one, hence the flag is read before
        // it is replaced.
        w.previousWorn = u.wearMarked != 0;
        return w.carried;
    }
    // Zero means no compensation of its own: the entity keeps what the one before it had. With an
    // offset of 0.10, an entity at 0.12 gives g = 0.02, and a following one at 0 keeps 0.02.
    if (u.compensation != 0.0) {
        const double g = u.compensation - w.req.offset;
        w.extraChanged = w.extraChanged || g != w.carried;
        w.carried = g;
    }
    return w.carried;
}

void AddOutline(CArray<x_Vector>& to, const CArray<x_Vector>& points)
{
    to.Append(points);
}

CUnit* CollectLine(CollectWork& w, CUnit& u, double g)
{
    x_Vector s = u.GetStartPoint(), e = u.GetEndPoint();
    if (u.chainDir == 1)
        std::swap(s, e);
    // A line too short to have a usable direction is dropped before it touches the outlines or the
    // running point.
    if (x_Vector::Distance(s, e) < kMinSize || s.IsEqual(e))
        return nullptr;
    const double n = NormalAngle(s, e, w.req.sideKey);
    const x_Vector shift = x_Vector::FromPolar(g, n), probe = x_Vector::FromPolar(kProbe, n);
    // Joined lines share a corner, which goes into the plain outline once. The moved outline takes
    // both ends, since neighbours' shifted corners differ.
    if (w.plain.IsEmpty() || w.plain[w.plain.GetSize() - 1] != s)
        w.plain.Add(s);
    w.plain.Add(e);
    w.moved.Add(s + probe);
    w.moved.Add(e + probe);
    const x_Vector ms = g == 0.0 ? s : s + shift, me = g == 0.0 ? e : e + shift;
    // The running point stays on the drawn geometry, not the shifted copy, so the next spline is
    // matched against drawn points.
    w.running = e;
    return new CLine(ms.x, ms.y, me.x, me.y);
}

CUnit* CollectEllipseArc(CollectWork& w, CUnit& u, double g)
{
    const EllipseRecord& src = u.geometry.ellipse;
    const bool reversed = u.chainDir == 1;
    double start = src.startParam, end = src.endParam;
    if (u.GetType() == kEllipse) {
        start = 0.0;
        end = kTwoPi;
    }
    if (reversed)
        std::swap(start, end);
    const double a = src.majorAxis.Length(), b = a * src.axisRatio;
    // Run forwards the arc is counter-clockwise with its centre on the left, so side 0 shrinks it
    // and side 1 grows it; run backwards the two change places.
    const double sign = w.req.sideKey == u.chainDir ? -1.0 : 1.0;
    // Both half-axes change by the same amount: 10 and 5 grown by 0.1 become 10.1 and 5.1, and the
    // axis ratio is worked out anew below.
    const double a2 = a + sign * g, b2 = b + sign * g;
    const double axisAngle = src.majorAxis.Angle();
    const std::uint8_t direction = reversed ? 1 : 0;
    CArray<x_Vector> pts;
    FlattenEllipseArc(src.centre, direction, pts, a, b, axisAngle, start, end, 0.0);
    AddOutline(w.plain, pts);
    pts.RemoveAll();
    FlattenEllipseArc(src.centre, direction, pts, a + sign * kProbe, b + sign * kProbe, axisAngle, start, end, 0.0);
    AddOutline(w.moved, pts);
    x_Vector endPoint(a * std::cos(end), b * std::sin(end));
    endPoint.RotateAbout(x_Vector(0.0, 0.0), axisAngle);
    w.running = src.centre + endPoint;
    // Tested only after the outlines and running point are updated, so an arc that shrinks away
    // still counts for the area and the chain. The test on a also guards the division by it.
    if (a2 < kMinSize || b2 < kMinSize || a <= 0.0)
        return nullptr;
    EllipseRecord rec = src;
    rec.axisRatio = b2 / a2;
    rec.majorAxis = src.majorAxis * (a2 / a);
    rec.direction = direction;
    return NewEllipseArc(rec, start, end);
}

// Circles and arcs: the radius grows when the compensation side is away
// from the centre.
CUnit* CollectCircular(CollectWork& w, CUnit& u, double g)
{
    const bool circle = u.GetType() == kCircle;
    const bool reversed = u.chainDir == 1;
    x_Vector centre;
    double r, start, end;
    std::uint8_t ownDir;
    if (circle) {
        centre = u.geometry.circle.centre;
        r = u.geometry.circle.radius;
        ownDir = u.geometry.circle.direction;
    } else {
        centre = u.geometry.arc.centre;
        r = u.geometry.arc.radius;
        ownDir = u.geometry.arc.direction;
    }
    const std::uint8_t direction = reversed ? (ownDir != 0 ? 0 : 1) : ownDir;
    if (circle) {
        // A full circle needs ends a whole turn apart, ordered by direction; equal ends would not
        // tell which way it runs.
        start = direction != 0 ? kTwoPi : 0.0;
        end = direction != 0 ? 0.0 : kTwoPi;
    } else {
        start = NormalizeAngle(reversed ? u.geometry.arc.endAngle : u.geometry.arc.startAngle);
        end = NormalizeAngle(reversed ? u.geometry.arc.startAngle : u.geometry.arc.endAngle);
        if (start >= kTwoPi)
            start = 0.0;
        if (end >= kTwoPi)
            end = 0.0;
    }
    // A counter-clockwise circle run forwards with side 1 has the side on its outside: false ==
    // false, so it grows. Run backwards, the same side faces the centre and it shrinks.
    const bool grows = (ownDir != 0) == (w.req.sideKey == u.chainDir);
    const double r2 = grows ? r + g : r - g;
    CArray<x_Vector> pts;
    FlattenArc(pts, centre, r, start, end, direction, 6);
    AddOutline(w.plain, pts);
    pts.RemoveAll();
    FlattenArc(pts, centre, grows ? r + kProbe : r - kProbe, start, end, direction, 6);
    AddOutline(w.moved, pts);
    w.running = centre + x_Vector::FromPolar(r, circle ? 0.0 : end);
    if (r2 < kMinSize)
        return nullptr;
    return NewArc(centre, r2, start, end, direction);
}

// The spline's points from the one nearest the running point, in chain
// order (round past the end of a closed spline).
CArray<x_Vector> ChainOrderPoints(const CArray<x_Vector>& pts, const x_Vector& from, bool reversed, bool closed)
{
    const int n = pts.GetSize();
    int k = 0;
    for (int i = 1; i < n; ++i)
        if (x_Vector::Distance(from, pts[i]) < x_Vector::Distance(from, pts[k]))
            k = i;
    CArray<x_Vector> out;
    // A closed list may repeat its first point at the end; that duplicate is left out of the cycle
    // so it is not visited twice.
    const bool closing = closed && n > 2 && pts[0].IsEqual(pts[n - 1]);
    const int m = closing ? n - 1 : n;
    // A closed spline gives m points from any start; an open one runs only from k to the end it is
    // heading for. Closed points P0 to P4 with P4 = P0 and k = 2 give P2, P3, P0, P1, and P2 again
    // to close.
    for (int step = 0; step < (closed ? m : (reversed ? k + 1 : n - k)); ++step) {
        const int i = reversed ? ((k - step) % m + m) % m : (k + step) % m;
        out.Add(pts[i]);
    }
    if (closed && out.GetSize() > 0)
        out.Add(out[0]);
    return out;
}

CArray<x_Vector> SplinePoints(CUnit& u)
{
    if (u.flatPoints.GetSize() >= 2)
        return u.flatPoints;
    // Never flattened: sample the curve finely and thin it.
    u.workGeometry.spline = u.geometry.spline;
    u.keyPoints.Copy(u.nodes);
    if (u.geometry.spline.kind == 1) {
        // The step is a global, set before the curve is built.
        g_SplineStep = kSplineStepInvolute;
        u.BuildInvoluteCurve();
    } else {
        g_SplineStep = kSplineStepCurve;
        u.RebuildCurve(0);
    }
    CArray<x_Vector> thin;
    ResamplePoints(thin, u.workCurve.GetData(), u.workCurve.GetSize(), kSplineThinning, true);
    return thin;
}

CUnit* CollectSpline(CollectWork& w, CUnit& u, double g)
{
    const bool closed = u.geometry.spline.closed != 0;
    CArray<x_Vector> pts = ChainOrderPoints(SplinePoints(u), w.running, u.chainDir == 1, closed);
    const int n = pts.GetSize();
    if (n == 0)
        return nullptr;
    CArray<x_Vector> moved = pts;
    for (int i = 0; i < n; ++i) {
        if (n < 2)
            break;
        // The last point has no segment after it and takes the direction of the one before.
        const int a = i + 1 < n ? i : i - 1;
        const double normal = NormalAngle(pts[a], pts[a + 1], w.req.sideKey);
        // A marked step lowers the offset from its far point on, and the lowered value carries
        // over to the following entities.
        if (w.s.wearCorrection && i > 0 && i - 1 < u.wearSteps.GetSize() && u.wearSteps[i - 1] == 1)
            LowerForWear(w);
        // Read afresh for each point, as g was taken before the loop's wear steps.
        const double gi = w.s.wearCorrection ? w.carried : g;
        w.plain.Add(pts[i]);
        w.moved.Add(pts[i] + x_Vector::FromPolar(kProbe, normal));
        if (gi != 0.0)
            moved[i] = pts[i] + x_Vector::FromPolar(gi, normal);
    }
    w.running = pts[n - 1];
    ++g_UnitIdCounter;
    auto* copy = new CSplines();
    copy->nodes.Copy(u.nodes);
    copy->keyPoints.Copy(u.nodes);
    copy->geometry.spline = copy->workGeometry.spline = u.geometry.spline;
    // The nodes stay as drawn; only the flattened points hold the shift.
    copy->flatPoints.Copy(moved);
    copy->flatValid = 1;
    return copy;
}

CUnit* CollectEntity(CollectWork& w, CUnit& u)
{
    // Comes before the type switch, so the carried offset moves on even where no copy results.
    const double g = ExtraOffset(w, u);
    switch (u.GetType()) {
    case kLine:
        return CollectLine(w, u, g);
    case kEllipse:
    case kEllipseArc:
        return CollectEllipseArc(w, u, g);
    case kCircle:
    case kArc:
        return CollectCircular(w, u, g);
    case kSpline:
        return CollectSpline(w, u, g);
    default:
        return nullptr;
    }
}

double ClosedArea(CArray<x_Vector>& outline)
{
    // Closes the caller's own array, so call it once per outline.
    if (!outline.IsEmpty())
        outline.Add(outline[0]);
    return PolygonArea(outline.GetSize(), outline.GetData());
}

} // namespace

int CollectChainPoints(const ChainRequest& req, const PathSettings& s, CUnitDocument& doc,
                       const CArray<create_trail_pt_t>& chain, TrailPath& path)
{
    CollectWork w(req, s);
    // Gives a spline at the head of the chain a point to start from.
    w.running = req.pickPoints[1];
    int copies = 0;
    std::vector<double> typed;
    for (const create_trail_pt_t& entry : chain) {
        if (PathRunCancelled())
            return kPathCancelled;
        if (entry.index < 0 || entry.index >= doc.m_unitList.GetSize())
            continue;
        CUnit* u = doc.m_unitList[entry.index];
        if (u == nullptr || u->role != 0)
            continue;
        CUnit* copy = CollectEntity(w, *u);
        if (copy == nullptr)
            continue;
        copy->role = kRoleDerivedPiece;
        copy->complete = 1;
        copy->ownerNo = req.ownerNo;
        copy->taperAngle = u->taperAngle;
        // Added only once a copy exists, keeping typed in step with the copies.
        if (s.cutMode == 3)
            typed.push_back(TypedAngleOf(doc, *u));
        std::lock_guard<std::recursive_mutex> lock(doc.m_listMutex);
        doc.m_tempList.Add(copy);
        ++copies;
    }
    const int k = req.list != 0 ? 1 : 0;
    if (copies == 0) {
        // Resets the whole result so nothing from an earlier check remains beside the fault.
        path.check = PathCheckResult();
        path.check.fault = kCheckEmpty;
        path.check.surface = k;
        path.check.cutMode = s.cutMode;
        return kPathNoEntity;
    }
    // Equal areas count as outward.
    path.outward[k] = ClosedArea(w.plain) <= ClosedArea(w.moved) ? 1 : 0;
    if (req.stage == 2)
        return kPathOk;
    const bool closed = req.pickPoints[1].IsEqual(req.pickPoints[2]);
    return BuildContourTrail(req, s, doc.m_tempList, closed, path, typed, w.extraChanged);
}
