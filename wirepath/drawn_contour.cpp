// The drawing's entities of a chain as the faces the wire check holds a
// path to. Everything here reads the entities; nothing reads what the
// builder made of them.

#include "wirepath/drawn_contour.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/CUnit.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "geometry/curve_helpers.h"
#include "geometry/path_services.h"
#include "wirepath/PathSettings.h"
#include "wirepath/chain_collect.h"
#include "wirepath/check_segments.h"
#include "wirepath/tolerances.h"

namespace {

enum TypeId { kLine = 1, kEllipse = 5, kEllipseArc = 6, kCircle = 7, kArc = 8, kSpline = 11 };

constexpr double kEllipseChord = 2e-5;      // mm a flattened ellipse strays from the curve at most
constexpr int kMostEllipsePoints = 20000;   // a flattened ellipse's points at most
// How far the builder's pieces may stray from the curve it fits: an
// ellipse's arcs from its own flattening, a spline's from its points.
constexpr double kEllipseSlack = tolerance::kEllipseFit + 0.001;
constexpr double kSplineSlack = tolerance::kSplineFit;
constexpr double kPieceNoLength = tolerance::kPieceNoLength;

struct ReadWork {
    ReadWork(const PathSettings& ps, const ChainRequest& r) : s(ps), req(r) {}
    const PathSettings& s;
    const ChainRequest& req;
    DrawnContour out;
    x_Vector running;                   // where the chain has come to
    double carried = 0.0;               // the extra compensation entities pass on
    bool previousWorn = false;
};

// An entity's extra compensation: its own less the path's, passed on to
// the entities after it; with wear correction, lower by one step after
// each worn entity, never below no compensation at all.
double ExtraOf(ReadWork& w, const CUnit& u)
{
    if (w.s.batchContourPick)
        return w.carried;
    if (w.s.wearCorrection) {
        if (w.previousWorn)
            w.carried = std::max(w.carried - tolerance::kWearStep, -std::max(w.req.offset, 0.0));
        w.previousWorn = u.wearMarked != 0;
        return w.carried;
    }
    if (u.compensation != 0.0)
        w.carried = u.compensation - w.req.offset;
    return w.carried;
}

void AddPiece(ReadWork& w, const x_TrailData& e, double angle, double extra, double slack)
{
    CheckPiece q;
    if (!MakeLeanPiece(e, x_Vector(0.0, 0.0), q))
        return;
    DrawnPiece d;
    d.e = e;
    d.face = w.out.faces;
    d.angle = angle;
    d.extra = extra;
    d.slack = slack;
    w.out.pieces.push_back(d);
}

void AddLine(ReadWork& w, const x_Vector& a, const x_Vector& b, double angle, double extra, double slack)
{
    x_TrailData e;
    e.kind = 1;
    e.start = a;
    e.end = b;
    AddPiece(w, e, angle, extra, slack);
}

void AddPolyline(ReadWork& w, const CArray<x_Vector>& pts, bool reversed, double angle, double extra,
                 double slack)
{
    const int n = pts.GetSize();
    for (int k = 0; k + 1 < n; ++k) {
        const int i = reversed ? n - 1 - k : k, j = reversed ? n - 2 - k : k + 1;
        if (!(Dist(pts[i], pts[j]) > tolerance::kPieceNoLength))
            continue;
        AddLine(w, pts[i], pts[j], angle, extra, slack);
    }
}

void ReadCircular(ReadWork& w, CUnit& u, double angle, double extra)
{
    const bool circle = u.GetType() == kCircle, reversed = u.chainDir == 1;
    x_TrailData e;
    if (circle) {
        e.centre = u.geometry.circle.centre;
        e.radius = u.geometry.circle.radius;
        e.direction = u.geometry.circle.direction;
        e.startAngle = e.endAngle = 0.0;
    } else {
        e.centre = u.geometry.arc.centre;
        e.radius = u.geometry.arc.radius;
        e.direction = u.geometry.arc.direction;
        e.startAngle = NormalizeAngle(u.geometry.arc.startAngle);
        e.endAngle = NormalizeAngle(u.geometry.arc.endAngle);
    }
    if (reversed) {
        std::swap(e.startAngle, e.endAngle);
        e.direction = e.direction != 0 ? 0 : 1;
    }
    e.kind = e.direction != 0 ? 2 : 3;
    AddPiece(w, e, angle, extra, 0.0);
}

void ReadEllipse(ReadWork& w, CUnit& u, double angle, double extra)
{
    const EllipseRecord& src = u.geometry.ellipse;
    double start = src.startParam, end = src.endParam;
    if (u.GetType() == kEllipse) {
        start = 0.0;
        end = kTwoPi;
    }
    const double a = src.majorAxis.Length(), b = a * src.axisRatio;
    if (!(a > 0.0) || !(b > 0.0))
        return;
    // The sharpest bend of the ellipse has radius b^2 / a... a^2 / b: the
    // step keeps every chord within kEllipseChord of the curve there.
    const double bend = a * a / b;
    const double step = std::max(std::sqrt(8.0 * kEllipseChord / bend) * b / a, kTwoPi / kMostEllipsePoints);
    CArray<x_Vector> pts;
    FlattenEllipseArc(src.centre, 0, pts, a, b, src.majorAxis.Angle(), start, end, step);
    AddPolyline(w, pts, u.chainDir == 1, angle, extra, kEllipseSlack);
}

// How far the points a path thins a sampled curve to (ResamplePoints)
// stray from the curve: the farthest sampled point from the thinned
// polyline, walked in step.
double ThinningStray(const CArray<x_Vector>& pts)
{
    CArray<x_Vector> thin;
    ResamplePoints(thin, pts.GetData(), pts.GetSize(), tolerance::kSplineThinning, true);
    double most = 0.0;
    int k = 0;
    for (const x_Vector& p : pts) {
        while (k + 1 < thin.GetSize() - 1 && Dist(p, thin[k + 1]) <= kPieceNoLength)
            ++k;
        double best = 1e300;
        for (int j = std::max(k, 0); j + 1 < thin.GetSize() && j <= k + 1; ++j) {
            x_TrailData e;
            e.kind = 1;
            e.start = thin[j];
            e.end = thin[j + 1];
            CheckPiece q;
            if (MakePiece(e, x_Vector(0.0, 0.0), q))
                best = std::min(best, PointPieceDistance(p, q));
        }
        if (best < 1e300)
            most = std::max(most, best);
        if (k + 1 < thin.GetSize() && Dist(p, thin[k + 1]) <= kPieceNoLength)
            ++k;
    }
    return most;
}

// A spline's own points as the builder's fit starts from them (the
// entity's flattened points, else the curve it was sampled into), run from
// the end the chain comes to.
void ReadSpline(ReadWork& w, CUnit& u, double angle, double extra)
{
    const bool flat = u.flatPoints.GetSize() >= 2;
    if (!flat && u.workCurve.GetSize() < 2) {
        // Never sampled: the entity's own curve, as finely as a path takes it.
        u.workGeometry.spline = u.geometry.spline;
        u.keyPoints.Copy(u.nodes);
        if (u.geometry.spline.kind == 1) {
            g_SplineStep = tolerance::kSplineStepInvolute;
            u.BuildInvoluteCurve();
        } else {
            g_SplineStep = tolerance::kSplineStepCurve;
            u.RebuildCurve(0);
        }
    }
    const CArray<x_Vector>& pts = flat ? u.flatPoints : u.workCurve;
    if (pts.GetSize() < 2)
        return;
    const bool reversed = Dist(w.running, pts[pts.GetSize() - 1]) < Dist(w.running, pts[0]);
    const double fit = w.s.splineArcFit ? kSplineSlack : 0.0;
    AddPolyline(w, pts, reversed, angle, extra, flat ? fit : fit + ThinningStray(pts));
}

void ReadEntity(ReadWork& w, const CUnitDocument& doc, CUnit& u)
{
    const double extra = ExtraOf(w, u), angle = TypedAngleOf(doc, u);
    const size_t before = w.out.pieces.size();
    switch (u.GetType()) {
    case kLine: {
        x_Vector a = u.GetStartPoint(), b = u.GetEndPoint();
        if (u.chainDir == 1)
            std::swap(a, b);
        AddLine(w, a, b, angle, extra, 0.0);
        break;
    }
    case kCircle:
    case kArc:
        ReadCircular(w, u, angle, extra);
        break;
    case kEllipse:
    case kEllipseArc:
        ReadEllipse(w, u, angle, extra);
        break;
    case kSpline:
        ReadSpline(w, u, angle, extra);
        break;
    default:
        break;
    }
    if (w.out.pieces.size() > before) {
        ++w.out.faces;
        w.running = w.out.pieces.back().e.EndPoint();
    }
}

} // namespace

DrawnContour ReadDrawnContour(const CUnitDocument& doc, const CArray<create_trail_pt_t>& chain,
                              const PathSettings& settings, const ChainRequest& request)
{
    ReadWork w(settings, request);
    w.running = request.pickPoints[1];
    // A piece an entity most often (a curve's flattening grows it).
    w.out.pieces.reserve(static_cast<size_t>(chain.GetSize()));
    for (const create_trail_pt_t& entry : chain) {
        if (entry.index < 0 || entry.index >= doc.m_unitList.GetSize())
            continue;
        CUnit* u = doc.m_unitList[entry.index];
        if (u == nullptr || u->role != 0)
            continue;
        ReadEntity(w, doc, *u);
    }
    w.out.closed = request.pickPoints[1].IsEqual(request.pickPoints[2]);
    w.out.wireSide = request.sideKey == 2 ? 1 : 0;
    w.out.joinCopies = !settings.wearCorrection && !settings.batchContourPick;
    return std::move(w.out);
}

bool DrawnContour::OneAngle() const
{
    return std::all_of(pieces.begin(), pieces.end(), [&](const DrawnPiece& p) { return p.angle == pieces.front().angle; });
}
