// Edits of the elliptic arc that change the drawing (break, trim) and the
// two steps of path preparation. Split parameters are unwrapped onto the
// arc's run, so each piece keeps a monotone run in the arc's direction.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CEllipseArc.h"
#include "geometry/CLine.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "geometry/intersect.h"
#include "geometry/path_services.h"

namespace {

constexpr int kTrimCommand = 60;

// Crossings of the live edges with the arc, inside its run and off its ends.
std::vector<x_Vector> CrossingsInside(CUnit& arc, int self, const x_Vector& s, const x_Vector& e)
{
    std::vector<x_Vector> cuts;
    const int count = g_pDoc->m_unitList.GetSize();
    for (int i = 0; i < count; ++i) {
        CUnit* edge = g_pDoc->m_unitList.GetAt(i);
        if (i == self || edge == nullptr || edge == &arc || edge->deleted || edge->role != kRoleDrawing)
            continue;
        // During the trim command only selected units cut; otherwise every live drawing unit other
        // than the arc itself does.
        if (g_curCommand == kTrimCommand && !edge->selected)
            continue;
        for (const x_Vector& q : IntersectEntities(&arc, edge, 1).points) {
            if (!q.valid || !arc.HitTest(q, 1) || q.IsEqual(s) || q.IsEqual(e))
                continue;
            // Two edges that meet in one point of the arc would otherwise add the same cut twice
            // and leave an empty interval between equal parameters.
            if (std::none_of(cuts.begin(), cuts.end(), [&](const x_Vector& k) { return k.IsEqual(q); }))
                cuts.push_back(q);
        }
    }
    return cuts;
}

} // namespace

int CEllipseArc::Break(x_Vector point, x_Vector& out)
{
    if (!HitTest(point, 0))
        return 0;
    x_Vector n;
    NearestPoint(n, point, 1);
    // A cut at an end would leave one piece without length, so it is refused and nothing changes.
    if (!n.valid || n.IsEqual(GetStartPoint()) || n.IsEqual(GetEndPoint()))
        return 0;
    EllipseRecord& g = geometry.ellipse;
    // For a run from 5.0 to 7.0 a cut at parameter 0.3 becomes 6.583, which gives the pieces 5.0
    // to 6.583 and 6.583 to 7.0.
    const double at = EllipseUnwrapIntoRun(g, ParameterAtPointWork(n));
    // Saved first, because this arc is shortened in place and the new piece needs the former end.
    const double oldEnd = g.endParam;
    flatValid = 0;
    g.endParam = at;
    gripsValid = 0;
    complete = 1;
    CEllipseArc* rest = NewEllipseArc(g, at, oldEnd);
    // NewEllipseArc clears the split mark, so it is set afterwards, and in both records.
    rest->geometry.ellipse.splitPiece = rest->workGeometry.ellipse.splitPiece = 1;
    AppendToDrawing(rest);
    out = n;
    return 1;
}

// The start stays first and the end last; the crossings between them are
// ordered along the run.
int CEllipseArc::Trim(int, x_Vector point, int n)
{
    if (!HitTest(point, 0) || g_pDoc == nullptr)
        return 0;
    // A copy, so the remaining pieces are built from the arc as it was when picked.
    const EllipseRecord g = geometry.ellipse;
    x_Vector pick;
    NearestPoint(pick, point, 1);
    const std::vector<x_Vector> cuts = CrossingsInside(*this, n, GetStartPoint(), GetEndPoint());
    if (cuts.empty())
        return 0;
    std::vector<double> params;
    for (x_Vector q : cuts)
        params.push_back(EllipseUnwrapIntoRun(g, ParameterAtPointWork(q)));
    // The list must follow the run. With direction 1, start 5, end 1 and cuts at 2 and 4 it
    // becomes 5, 4, 2, 1; a pick at 3 falls in the second interval, so k is 2 and the pieces 5 to
    // 4 and 2 to 1 remain.
    std::sort(params.begin(), params.end());
    if (g.direction != 0)
        std::reverse(params.begin(), params.end());
    params.insert(params.begin(), g.startParam);
    params.push_back(g.endParam);
    const double t = ParameterAtPointWork(pick);
    const int last = static_cast<int>(params.size()) - 1;
    int k = 0;
    for (int i = 1; i <= last && k == 0; ++i)
        if (AngleInArc(t, params[i - 1], params[i], g.direction != 0))
            k = i;
    if (k == 0)
        return 0;
    // In the first interval nothing remains before the pick, and in the last nothing after it, so
    // that piece is not made.
    if (k != 1)
        AppendToDrawing(NewEllipseArc(g, g.startParam, params[k - 1]));
    if (k != last)
        AppendToDrawing(NewEllipseArc(g, params[k], g.endParam));
    const int count = g_pDoc->m_unitList.GetSize();
    // An index out of range or a unit already deleted skips the deletion; the pieces have been
    // appended by then.
    if (n >= 0 && n < count && !g_pDoc->m_unitList.GetAt(n)->deleted)
        g_pDoc->RecordDeleteAt(n);
    return 1;
}

// The chord to the point 0.1 further along the run stands for the tangent.
bool CEllipseArc::AppendDirectionRecord(x_Vector p)
{
    if (!HitTest(p, 1))
        return false;
    const EllipseRecord& g = geometry.ellipse;
    const double t = ParameterAtPointWork(p);
    const x_Vector q1 = EllipsePointAt(g, t);
    const x_Vector q2 = EllipsePointAt(g, g.direction == 0 ? t + 0.1 : t - 0.1);
    const double forward = x_Vector::AngleTo(q1, q2);
    if (p.IsEqual(GetStartPoint())) {
        AppendTrailDirection(*this, p, forward, 2);
    } else if (p.IsEqual(GetEndPoint())) {
        // At the end the chord is reversed, so at both ends the direction points into the arc. On
        // a closed arc both tests hold and the start branch wins.
        AppendTrailDirection(*this, p, x_Vector::AngleTo(q2, q1), 1);
    } else {
        AppendTrailDirectionsBothWays(*this, p, forward);
    }
    return true;
}

int CEllipseArc::SplitAtCrossings(int, x_Vector p, int k, int, x_Vector& out)
{
    chainDir = k;
    const EllipseRecord g = geometry.ellipse;
    const x_Vector S = GetStartPoint(), E = GetEndPoint();
    // X is the end at which the chain leaves this arc: the start for k = 1, otherwise the end.
    const x_Vector X = k == 1 ? S : E;
    const bool closed = S.IsEqual(E);
    std::uint64_t skip = 0;
    if (p.IsEqual(S) || p.IsEqual(E)) {
        if (p.IsEqual(X)) {
            // The point already lies at the exit end, so an open arc is not selected and only its
            // id is handed on as skip.
            skip = unitId;
            if (closed)
                g_CreateTrailPoints.Add({listIndex, listIndex});
        } else {
            g_CreateTrailPoints.Add({listIndex, listIndex});
            selected = 1;
        }
    } else {
        // A point inside the run hides this arc and puts two temporary pieces in its place, which
        // keep its listIndex.
        walked = 1;
        visible = 0;
        const double at = EllipseUnwrapIntoRun(g, ParameterAtPoint(p));
        for (int piece = 1; piece <= 2; ++piece) {
            CEllipseArc* arc = piece == 1 ? NewEllipseArc(g, g.startParam, at)
                                          : NewEllipseArc(g, at, g.endParam);
            arc->listIndex = listIndex;
            arc->role = kRoleDrawing;
            arc->temporary = 1;
            // Piece 1 holds the start and piece 2 the end, so piece k leads to X. On a closed arc
            // both pieces belong to the chain.
            const bool chained = closed || piece == k;
            if (chained) {
                arc->chainDir = k;
                arc->selected = 1;
            }
            AppendSplitPiece(arc, *this, chained);
        }
    }
    // A closed arc leads back to the point itself, so the chain ends here without a search for a
    // next unit.
    if (closed) {
        selected = 1;
        out = p;
        return 1;
    }
    return ContinueChainFrom(*this, skip, X, p, out);
}
