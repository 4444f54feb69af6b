// Edits of the line that change the drawing (trim, break, offset), object
// snap, and the two steps of path preparation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CLine.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "geometry/intersect.h"
#include "geometry/path_services.h"
#include "geometry/screen_marks.h"
#include "geometry/view_transform.h"

namespace {

constexpr int kTrimCommand = 60;

// The counter advances first, because the constructor takes the current id; otherwise the new line
// would share the id of the unit made before it.
CLine* NewLine(const x_Vector& a, const x_Vector& b)
{
    ++g_UnitIdCounter;
    auto* line = new CLine(a.x, a.y, b.x, b.y);
    line->complete = 1;
    return line;
}

double Pixels(double mm)
{
    return mm * g_ViewScale;
}

} // namespace

// Crossings with the cutting edges, then the interval around the pick.
int CLine::Trim(int, x_Vector point, int n)
{
    if (!HitTest(point, 0) || g_pDoc == nullptr)
        return 0;
    // The hit test allows some slack, so the pick is moved onto the segment before it is compared
    // with the intervals.
    x_Vector pick;
    NearestPoint(pick, point, 1);
    const x_Vector p1 = geometry.line.p1, p2 = geometry.line.p2;
    std::vector<x_Vector> crossings;
    const int count = g_pDoc->m_unitList.GetSize();
    for (int i = 0; i < count; ++i) {
        CUnit* edge = g_pDoc->m_unitList.GetAt(i);
        // The line being trimmed is left out by its list index, since this object may be a copy
        // with another address.
        if (i == n || edge == nullptr || edge->deleted || edge->role != kRoleDrawing)
            continue;
        // During the trim command only selected units act as cutting edges; otherwise any live
        // drawing unit does.
        if (g_curCommand == kTrimCommand && !edge->selected)
            continue;
        for (const x_Vector& c : IntersectEntities(this, edge, 1).points) {
            // Crossings at the line's own ends are dropped, as they would not divide it.
            if (HitTest(c, 1) && x_Vector::Distance(c, p1) > 0.0001
                && x_Vector::Distance(c, p2) > 0.0001)
                crossings.push_back(c);
        }
    }
    if (crossings.empty())
        return 0;
    // Starting with p1 also filters out crossings equal to it. The sort begins behind it and p2 is
    // added afterwards, so both ends keep their places.
    std::vector<x_Vector> cut{p1};
    for (const x_Vector& c : crossings)
        if (std::none_of(cut.begin(), cut.end(), [&](const x_Vector& k) { return k.IsEqual(c); }))
            cut.push_back(c);
    std::stable_sort(cut.begin() + 1, cut.end(), [&](const x_Vector& a, const x_Vector& b) {
        return x_Vector::Distance(p1, a) < x_Vector::Distance(p1, b);
    });
    cut.push_back(p2);

    const int last = static_cast<int>(cut.size()) - 1;
    // Interval k runs from cut[k - 1] to cut[k]. For a line from 0 to 10 crossed at 3 and 7, a
    // pick at 5 gives k = 2 and leaves 0 to 3 and 7 to 10. A pick at 1 leaves 3 to 10, one at 9
    // leaves 0 to 7. A pick right on 3 belongs to the earlier interval.
    int k = 0;
    for (int i = 1; i <= last && k == 0; ++i) {
        const x_Vector& a = cut[i - 1];
        const x_Vector& b = cut[i];
        using V = x_Vector;
        if (pick.IsEqual(a) || pick.IsEqual(b)
            || std::fabs(V::Distance(a, pick) + V::Distance(pick, b) - V::Distance(a, b)) < 0.01)
            k = i;
    }
    // The interval index was left undefined when no interval held the pick.
    if (k == 0)
        return 0;
    // The list entry, not this copy, says whether the line is still live;
    // the deletion is recorded here only.
    if (n >= 0 && n < count && !g_pDoc->m_unitList.GetAt(n)->deleted)
        g_pDoc->RecordDeleteAt(n);
    if (k == 1) {
        AppendToDrawing(NewLine(cut[1], p2));
    } else if (k == last) {
        AppendToDrawing(NewLine(p1, cut[last - 1]));
    } else {
        AppendToDrawing(NewLine(p1, cut[k - 1]));
        AppendToDrawing(NewLine(cut[k], p2));
    }
    return 1;
}

// Shortens this line in place and appends the remainder as a new unit: 0 to 10 broken at 4 becomes
// 0 to 4 here and 4 to 10 there. A break at an end is refused, because one part would have no
// length.
int CLine::Break(x_Vector point, x_Vector& out)
{
    if (!HitTest(point, 0))
        return 0;
    NearestPoint(edit->hitPoint, point, 0);
    hitSegment = 0;
    // Copied before p2 is overwritten, since the remainder still needs the old end.
    const x_Vector p1 = geometry.line.p1, p2 = geometry.line.p2;
    if (x_Vector::Distance(edit->hitPoint, p1) < 0.0001 || x_Vector::Distance(edit->hitPoint, p2) < 0.0001
        || edit->hitPoint.IsEqual(p1) || edit->hitPoint.IsEqual(p2))
        return 0;
    geometry.line.p2 = edit->hitPoint;
    // Neither part counts as a compound piece any more, so IsCompoundPiece answers false for both.
    pieceOf = 0;
    gripsValid = 0;
    CLine* rest = NewLine(edit->hitPoint, p2);
    rest->pieceOf = 0;
    AppendToDrawing(rest);
    out = edit->hitPoint;
    return 1;
}

bool CLine::Offset(CUnit*& out, double d, int side)
{
    const x_Vector s = GetStartPoint(), e = GetEndPoint();
    const double alpha = x_Vector::AngleTo(s, e);
    // Side 2 lies to the left of the run from p1 to p2. A line from (0, 0) to (10, 0) with d = 2
    // goes to y = 2 for side 2 and to y = -2 otherwise.
    const double normal = side == 2 ? alpha + kPi / 2 : alpha - kPi / 2;
    const x_Vector shift = d != 0.0 ? x_Vector::FromPolar(d, normal) : x_Vector(0, 0);
    CLine* line = NewLine(s + shift, e + shift);
    line->role = kRoleDrawing;
    out = line;
    return true;
}

bool CLine::AppendDirectionRecord(x_Vector p)
{
    if (!HitTest(p, 1))
        return false;
    const x_Vector p1 = geometry.line.p1, p2 = geometry.line.p2;
    const double forward = x_Vector::AngleTo(p1, p2);
    // From an end only one way leads along the line. The last argument is 2 towards p2 and 1
    // towards p1, the numbering by which SplitAtCrossings picks its target end.
    if (p.IsEqual(p1)) {
        AppendTrailDirection(*this, p, forward, 2);
    } else if (p.IsEqual(p2)) {
        AppendTrailDirection(*this, p, x_Vector::AngleTo(p2, p1), 1);
    } else {
        AppendTrailDirectionsBothWays(*this, p, forward);
    }
    return true;
}

int CLine::SplitAtCrossings(int, x_Vector p, int dir, int, x_Vector& out)
{
    chainDir = dir;
    const x_Vector p1 = geometry.line.p1, p2 = geometry.line.p2;
    // t is the end the path is heading for, and the chain is continued from there.
    const x_Vector t = dir == 1 ? p1 : p2;
    std::uint64_t skip = 0;
    // A start inside the line replaces it by two temporary pieces, of which only the one towards t
    // joins the chain. For 0 to 10 with p at 4 and dir 2, the piece from 4 to 10 is chained.
    if (!p.IsEqual(p1) && !p.IsEqual(p2)) {
        walked = 1;
        visible = 0;
        for (int piece = 1; piece <= 2; ++piece) {
            CLine* line = piece == 1 ? NewLine(p1, p) : NewLine(p, p2);
            line->role = kRoleDrawing;
            line->temporary = 1;
            line->listIndex = listIndex;
            const bool chained = piece == dir;
            if (chained) {
                line->chainDir = dir;
                line->selected = 1;
            }
            AppendSplitPiece(line, *this, chained);
        }
    } else if (!p.IsEqual(t)) {
        // Starting at the far end, the line is walked whole and needs no pieces.
        g_CreateTrailPoints.Add({listIndex, listIndex});
        selected = 1;
    } else {
        // p is already the target end, so nothing is walked and this line's own id is handed on as
        // the one to skip.
        skip = unitId;
    }
    return ContinueChainFrom(*this, skip, t, p, out);
}

bool CLine::SnapPoints(x_Vector& r, x_Vector& c, int, int mode)
{
    const x_Vector a = geometry.line.p1, b = geometry.line.p2;
    const double len = x_Vector::Distance(a, b);
    x_PolerData candidate;
    bool found = false;
    const x_PolerData keys[3] = {{a, 1}, {b, 1}, {GetMidPoint(), 2}};
    // The ends come before the midpoint and the first hit stops the search, but a reference point
    // in reach replaces it.
    for (const x_PolerData& k : keys) {
        if (GripSquareHit(c, k.point)) {
            candidate = k;
            found = true;
            break;
        }
    }
    if (refActive && refPoint.valid && GripSquareHit(c, refPoint)) {
        candidate = {refPoint, 3};
        found = true;
    }
    auto result = [&](const x_PolerData& d) {
        edit->gripHit = d.point;
        snapKind = d.kind;
        return true;
    };
    // Without a direction from r to the cursor, only the marked points can be snapped to.
    if (mode == 0 || r == c)
        return found ? result(candidate) : false;
    using V = x_Vector;
    if (mode == 2 && V::Distance(c, a) + V::Distance(c, b) - len < 8.0 / g_ViewScale) {
        const x_Vector foot = PerpendicularFootOnLine(r);
        const bool onSegment = V::Distance(foot, a) + V::Distance(foot, b) - len <= 1e-10;
        if (onSegment && Pixels(V::Distance(foot, c)) < 8.0) {
            // The marked point beats the perpendicular foot when it is nearer the cursor or
            // equally near.
            if (found && V::Distance(candidate.point, c) <= V::Distance(foot, c))
                return result(candidate);
            return result({foot, 5});
        }
    }
    if (found)
        return result(candidate);
    if (g_SnapRestrict)
        return false;
    x_Vector q(0, 0, 0);
    if (mode == 2) {
        const x_VectorList hits = IntersectLineLine(geometry.line, MakeLineRecord(r.x, r.y, c.x, c.y), 1);
        if (hits.count > 0)
            q = hits.points[0];
    } else {
        NearestPoint(q, c, 0);
    }
    // q may lie on the line beyond its ends, because NearestPoint is asked without the span limit.
    // On a segment from 0 to 10, q at 12 gives 12 + 2 - 10 = 4 and is turned down.
    if (q.valid && std::fabs(V::Distance(q, a) + V::Distance(q, b) - len) <= 1e-10
        && V::Distance(q, c) <= PixelsToMm(8))
        return result({q, 4});
    return false;
}

// The foot may fall outside the segment, so SnapPoints checks that itself. A line without length
// gives p1, which avoids a division by zero.
x_Vector CLine::PerpendicularFootOnLine(const x_Vector& p) const
{
    const x_Vector a = geometry.line.p1, b = geometry.line.p2;
    const x_Vector u = b - a;
    const double L2 = u.x * u.x + u.y * u.y;
    if (L2 <= 0.0)
        return a;
    const x_Vector w = p - a;
    return a + u * ((w.x * u.x + w.y * u.y) / L2);
}
