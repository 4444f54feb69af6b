// The distance rules of the path check: nothing of the contour farther
// from the reference than due (but in a convex corner's miter, or along a
// variable taper's faces' offsets where they meet), and every offset
// point of the reference on the contour where nothing keeps it off; and
// the record of a distance fault, with a variable taper's faces there.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "wirepath/check_faces.h"
#include "wirepath/check_work.h"

namespace contour_check {

namespace {

constexpr double kAtCorner = 2.0;           // a fault within this many times a corner's two dues is at it

FaceNote NoteOf(const ContourWork& w, int j)
{
    const CheckPiece& q = w.ref.pieces[static_cast<size_t>(j)];
    FaceNote n;
    n.set = true;
    n.arc = q.arc;
    n.from = q.a;
    n.to = q.b;
    n.angle = TypedAngle(*w.intent, *w.reference, q.element);
    return n;
}

// The piece, not j nor next to it, whose offset passes p (the surface
// there comes from across a narrow place); -1 none. Only on a refusal.
int FaceAcross(const ContourWork& w, int j, const x_Vector& p)
{
    const size_t jj = static_cast<size_t>(j);
    for (size_t k = 0; k < w.ref.pieces.size(); ++k) {
        const int kk = static_cast<int>(k);
        if (kk == j || kk == w.ref.previous[jj] || kk == w.ref.next[jj])
            continue;
        if (PointPieceDistance(p, w.ref.pieces[k]) <= w.ref.due[k] + kRule)
            return kk;
    }
    return -1;
}

// A variable taper's faces at a fault beside piece j near p: j, and the
// piece of another angle it meets at its end nearer p (when p lies near
// that corner), or the face across whose offset the surface follows.
void NameFaces(const ContourWork& w, int j, const x_Vector& p, PathCheckResult& r)
{
    if (!w.intent->perElementTaper || j < 0)
        return;
    const size_t jj = static_cast<size_t>(j);
    r.faces[0] = NoteOf(w, j);
    const CheckPiece& q = w.ref.pieces[jj];
    const bool atStart = Dist(p, q.a) < Dist(p, q.b);
    int k = atStart ? w.ref.startPartner[jj] : w.ref.endPartner[jj];
    if (k < 0)
        k = atStart ? w.ref.previous[jj] : w.ref.next[jj];
    const double reach = k >= 0 ? kAtCorner * (w.ref.due[jj] + w.ref.due[static_cast<size_t>(k)]) : 0.0;
    if (k >= 0 && !DueAlike(w.ref, j, k) && Dist(p, atStart ? q.a : q.b) <= reach) {
        r.faces[1] = NoteOf(w, k);
        return;
    }
    k = FaceAcross(w, j, p);
    if (k >= 0) {
        r.faces[1] = NoteOf(w, k);
        r.across = true;
    }
}

} // namespace

PathCheckResult DueFault(const ContourWork& w, PathFault f, int element, const x_Vector& where, double measured,
                         int j, const x_Vector& p)
{
    const size_t jj = static_cast<size_t>(j);
    PathCheckResult r = Fault(f, element, where, measured, j >= 0 ? w.ref.due[jj] : 0.0);
    r.due = IntentParts(*w.intent, *w.reference, j >= 0 ? w.ref.pieces[jj].element : -1);
    NameFaces(w, j, p, r);
    return r;
}

namespace {

// Pieces next to the one that served the last point are tried first: a
// contour and its reference run side by side.
template <class Test> bool WitnessNear(int& last, int count, bool closed, Test&& test)
{
    for (const int step : {0, 1, -1, 2}) {
        int k = last + step;
        if (closed)
            k = k < 0 ? k + count : (k >= count ? k - count : k);
        if (k >= 0 && k < count && test(k)) {
            last = k;
            return true;
        }
    }
    return false;
}

bool WithinDue(const ContourWork& w, int j, const x_Vector& p)
{
    NearestAt at;
    const double d = PointPieceDistance(p, w.ref.pieces[static_cast<size_t>(j)], &at);
    return d <= FarthestDue(w.ref, j, at, p) + kRule && !BeyondKeptSpan(w.ref, static_cast<size_t>(j), p);
}

// Where faces of two dues meet: along either one's offset as kept.
bool OnFaceOffsets(const ContourWork& w, int j, const x_Vector& p)
{
    const size_t jj = static_cast<size_t>(j);
    return w.ref.faceEnds[jj] != 0 && OnKeptOffsets(w.ref, jj, p);
}

// A point of the contour farther from the reference than due: how far,
// and the due there, for the report. Beyond every due of every piece the
// grid finds none: then all are measured (once, on a refusal), so that
// the report gives a distance that was measured.
PathCheckResult FarFault(ContourWork& w, LazyGrid& refGrid, const CheckPiece& e, const x_Vector& p)
{
    double nearest = std::numeric_limits<double>::infinity();
    int piece = -1;
    auto nearer = [&](int j) {
        const double d = PointPieceDistance(p, w.ref.pieces[static_cast<size_t>(j)]);
        if (d < nearest) {
            nearest = d;
            piece = j;
        }
        return true;
    };
    refGrid->Near(p.x, p.y, p.x, p.y, w.ref.maxDue + kRule, nearer);
    if (piece < 0)
        for (size_t j = 0; j < w.ref.pieces.size(); ++j)
            nearer(static_cast<int>(j));
    return DueFault(w, kCheckTooFar, e.element, p, nearest, piece, p);
}

// The points of contour piece e where its distance from reference piece q
// may peak between samples (up to six): where e crosses the normals at q's
// ends (the nearest point of q passes to its end), and where the distance
// from q's carrier turns (an arc's points on the line of centres, a line's
// foot from q's centre, an arc's points farthest along q's normal).
int DistancePeaks(const CheckPiece& e, const CheckPiece& q, x_Vector out[6])
{
    int n = 0;
    auto onArc = [&](const x_Vector& u) {
        if (InSpan(e, u))
            out[n++] = e.c + u * e.r;
    };
    for (const double t : {0.0, 1.0}) {
        const x_Vector v = t == 0.0 ? q.a : q.b, dir = q.Tangent(t);
        if (!e.arc) {
            const double den = Dot(e.b - e.a, dir);
            const double s = den != 0.0 ? Dot(v - e.a, dir) / den : -1.0;
            if (s > 0.0 && s < 1.0)
                out[n++] = e.a + (e.b - e.a) * s;
            continue;
        }
        // Dot(c + r u - v, dir) = 0 for the unit direction u from the centre.
        const double k = Dot(v - e.c, dir) / e.r;
        if (!(std::fabs(k) <= 1.0))
            continue;
        const double w = std::sqrt(1.0 - k * k);
        const x_Vector across(-dir.y, dir.x);
        onArc(dir * k + across * w);
        onArc(dir * k - across * w);
    }
    if (!e.arc && q.arc) {
        const double s = Dot(q.c - e.a, e.u0);
        if (s > 0.0 && s < e.length)
            out[n++] = e.a + e.u0 * s;
    } else if (e.arc) {
        const x_Vector toward = q.arc ? q.c - e.c : x_Vector(-q.u0.y, q.u0.x);
        const double len = Norm(toward);
        if (len > 0.0) {
            onArc(toward / len);
            onArc(toward / -len);
        }
    }
    return n;
}

} // namespace

// Every sampled point of the contour within its offset of the reference,
// or in the miter of a convex corner. Besides the samples, each piece is
// tried where its distance from a reference piece near it may peak (a
// joint moved back along a neighbour's circle ran 0.0014 out over 0.1 mm
// between two samples).
PathCheckResult CheckFar(ContourWork& w, LazyGrid& refGrid, LazyGrid& zoneGrid)
{
    const double reach = w.ref.maxDue + kRule;
    const int refCount = static_cast<int>(w.ref.pieces.size());
    int witness = 0;
    auto within = [&](const x_Vector& p) {
        bool ok = WitnessNear(witness, refCount, w.closed, [&](int j) { return WithinDue(w, j, p); });
        if (!ok)
            refGrid->Near(p.x, p.y, p.x, p.y, reach, [&](int j) {
                ok = WithinDue(w, j, p);
                if (ok)
                    witness = j;
                return !ok;
            });
        if (!ok && w.ref.facesMeet)
            refGrid->Near(p.x, p.y, p.x, p.y, std::max(reach, w.ref.facesReach + kRule), [&](int j) {
                ok = OnFaceOffsets(w, j, p);
                return !ok;
            });
        if (!ok)
            zoneGrid->Near(p.x, p.y, p.x, p.y, 0.0, [&](int z) {
                ok = InZone(w.ref.zones[static_cast<size_t>(z)], p);
                return !ok;
            });
        return ok;
    };
    std::vector<x_Vector>& crossings = Scratch().crossings;
    for (size_t i = 0; i < w.pieces.size(); ++i) {
        if (w.runs != nullptr && w.runs->farProven[i] != 0)
            continue;
        const CheckPiece& e = w.pieces[i];
        const int n = Samples(e);
        for (int s = 0, last = LastSample(n, !w.closed && i + 1 == w.pieces.size()); s <= last; ++s) {
            const x_Vector p = e.At(static_cast<double>(s) / n);
            if (!within(p))
                return FarFault(w, refGrid, e, p);
        }
        crossings.clear();
        refGrid->Near(e.x0, e.y0, e.x1, e.y1, reach, [&](int j) {
            x_Vector x[6];
            const int k = DistancePeaks(e, w.ref.pieces[static_cast<size_t>(j)], x);
            crossings.insert(crossings.end(), x, x + k);
            return true;
        });
        for (const x_Vector& p : crossings)
            if (!within(p))
                return FarFault(w, refGrid, e, p);
    }
    return {};
}

namespace {

// Whether a point lies nearer to the reference than its offset allows:
// the offset of the contour cannot pass there. (Without a margin of the
// rule's size: at a concave corner under an offset of 0.001 the points
// beside it are due, and barely nearer.)
bool Shadowed(ContourWork& w, LazyGrid& refGrid, const x_Vector& o)
{
    bool shadowed = false;
    refGrid->Near(o.x, o.y, o.x, o.y, w.ref.maxDue, [&](int j) {
        NearestAt at;
        const double d = PointPieceDistance(o, w.ref.pieces[static_cast<size_t>(j)], &at);
        shadowed = d < DueLow(w.ref, j, at) - kShadowSlack;
        return !shadowed;
    });
    for (const CornerZone& z : w.ref.roundCorners)
        shadowed = shadowed || Dist(o, z.v) < z.due - kShadowSlack;
    return shadowed;
}

// Whether a point lies in the miter of a convex corner beyond the circle
// of the offset about it: a miter contour may pass outside it there.
bool BeyondCorner(ContourWork& w, LazyGrid& zoneGrid, const x_Vector& o)
{
    bool beyond = false;
    zoneGrid->Near(o.x, o.y, o.x, o.y, 0.0, [&](int k) {
        const CornerZone& z = w.ref.zones[static_cast<size_t>(k)];
        beyond = InZone(z, o) && Dist(o, z.v) > z.due + kShadowSlack;
        return !beyond;
    });
    return beyond;
}

} // namespace

// Each sampled point of the reference, moved by its offset, lies on the
// contour, unless a nearer part of the reference keeps the offset away,
// or the point lies where a convex corner's miter passes beyond it.
PathCheckResult CheckCovered(ContourWork& w, LazyGrid& refGrid, LazyGrid& contourGrid, LazyGrid& zoneGrid)
{
    const int count = static_cast<int>(w.pieces.size());
    int witness = 0;
    auto onContour = [&](int k, const x_Vector& o) {
        return PointPieceDistance(o, w.pieces[static_cast<size_t>(k)]) <= kRule;
    };
    for (size_t j = 0; j < w.ref.pieces.size(); ++j) {
        if (w.runs != nullptr && w.runs->coveredProven[j] != 0)
            continue;
        const CheckPiece& q = w.ref.pieces[j];
        const int n = Samples(q);
        // The middle of what the neighbours leave of the piece's offset where
        // they cut it: the offset points of a short piece's ends may both be
        // cut away while a loop of the offset runs beside its middle.
        const double from = std::max(w.ref.spanFrom[j], 0.0), to = std::min(w.ref.spanTo[j], 1.0);
        const bool cut = (from > 0.0 || to < 1.0) && from < to;
        // Both ends of every piece: where it meets the next one at a corner
        // the two offset points differ.
        for (int s = 0, last = w.ref.smoothEnd[j] != 0 ? n - 1 : n; s <= last + (cut ? 1 : 0); ++s) {
            const double t = s <= last ? static_cast<double>(s) / n : (from + to) / 2.0;
            x_Vector p, tangent;
            q.PointAndTangent(t, p, tangent);
            if (!InKeptSpan(w.ref, j, t))
                continue;
            const x_Vector o = p + Normal(tangent, w.ref.side[j]) * w.ref.due[j];
            bool hit = WitnessNear(witness, count, w.closed, [&](int k) { return onContour(k, o); });
            if (!hit)
                contourGrid->Near(o.x, o.y, o.x, o.y, kRule, [&](int k) {
                    hit = onContour(k, o);
                    if (hit)
                        witness = k;
                    return !hit;
                });
            if (!hit && !Shadowed(w, refGrid, o) && !BeyondCorner(w, zoneGrid, o))
                return DueFault(w, kCheckUncovered, q.element, p, 0.0, static_cast<int>(j), p);
        }
    }
    return {};
}

} // namespace contour_check
