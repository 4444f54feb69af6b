// The check of a path as built: each surface's list is taken apart into its
// lead lines, its contour and the over-cut that runs over the start again,
// and the contour is checked against what contour building intended.
//
//   lead-in | contour from S round to S (excursions inside) | over-cut | lead-out

#include <algorithm>
#include <cmath>
#include <vector>

#include "wirepath/TrailPath.h"
#include "wirepath/check_fast.h"
#include "wirepath/check_reference.h"
#include "wirepath/check_work.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/path_check.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_anchor.h"
#include "wirepath/wire_check.h"

using namespace tolerance;

namespace {

// The elements between the lead lines: [first, last].
bool ContourSpan(const x_TrailDataArray& list, int& first, int& last)
{
    first = 0;
    last = list.GetSize() - 1;
    while (first <= last && (list[first].role == kRoleLead || list[first].kind > 3))
        ++first;
    while (last >= first && (list[last].role == kRoleLead || list[last].kind > 3))
        --last;
    return first <= last;
}

// A surface's contour made into pieces for the distance rules and the
// crossing rule: contour roles in [first, last], element counted from first.
thread_local std::vector<CheckPiece> t_surface;

void MakeSurfacePieces(const x_TrailDataArray& list, int first, int last)
{
    t_surface.clear();
    for (int i = first; i <= last; ++i)
        if (ContourRole(list[i].role))
            AddPiece(t_surface, list[i], x_Vector(0.0, 0.0), i - first);
}

// The joints of a surface's list, the closing of its contour [first,
// last] and twice its signed area, in one walk that keeps no pieces: a
// contour element's ends are its piece's (as the rules after take them),
// any other's its own. An open joint is told before an open closing.
// `end`: the index after the contour of a closed cut (past the element
// that brings it back to its start and the excursions and points that
// follow it there); last + 1 for an open cut.
PathCheckResult WalkSurface(const x_TrailDataArray& list, int first, int last, bool closed, double& area, int& end)
{
    bool havePrevious = false;
    x_Vector previousEnd, start, lastEnd;
    // Closing: 0 looking for it, 1 past the element that closes (taking
    // the excursions and points that follow it), 2 done.
    int closing = closed ? 0 : 1;
    bool moved = false;
    area = 0.0;
    end = last + 1;
    for (int i = 0; i < list.GetSize(); ++i) {
        const x_TrailData& e = list[i];
        const bool inSpan = i >= first && i <= last;
        CheckPiece q;
        const bool made = inSpan && MakePiece(e, x_Vector(0.0, 0.0), q);
        const bool own = made && ContourRole(e.role);
        if (e.kind <= 3) {
            const x_Vector a = own ? q.a : e.StartPoint();
            if (havePrevious) {
                const double gap = Dist(previousEnd, a);
                if (!(gap <= kJointExact))
                    return contour_check::Fault(kCheckJointOpen, i, a, gap, 0.0);
            }
            previousEnd = own ? q.b : e.EndPoint();
            havePrevious = true;
        }
        if (!inSpan)
            continue;
        const x_Vector b = own ? q.b : e.EndPoint();
        if (i == first)
            start = own ? q.a : e.StartPoint();
        if (i == last)
            lastEnd = b;
        const bool passing = e.role == kRoleExcursion || ElementStays(e);
        if (closing == 1 && !passing && closed) {
            closing = 2;
            end = i;
        }
        if (closing == 2)
            continue;
        if (made)
            area += TwiceAreaPart(q);
        // Points that follow the last element may bring it the rest of the
        // way to the start (tiny joins at a joint a little off tangent).
        if (closing == 0 && (!passing || (moved && e.role != kRoleExcursion))) {
            moved = true;
            if (!(Dist(b, start) > kJointExact))
                closing = 1;
        }
    }
    if (closing == 0 && moved)
        return contour_check::Fault(kCheckClosingOpen, last, lastEnd, Dist(lastEnd, start), 0.0);
    return {};
}

PathCheckResult OnSurface(PathCheckResult r, int surface)
{
    r.surface = surface;
    return r;
}

// Whether surface 1's reference is surface 0's, and its pieces (made by
// the check of surface 0 on this thread) serve again.
bool SameReference(const TrailPath& path, int k)
{
    const SurfaceIntent& a = path.intent[0];
    const SurfaceIntent& b = path.intent[1];
    return k == 1 && a.set && b.set && (a.reference != 0) == (b.reference != 0) && a.shift.x == b.shift.x
           && a.shift.y == b.shift.y;
}

// `fullBefore`: whether the full check ran on surface 0 of this path (its
// reference pieces are then on this thread); set by each call.
PathCheckResult CheckSurface(const TrailPath& path, int k, const x_TrailDataArray& list, bool wireJudged, double& area,
                             bool& fullBefore)
{
    int first = 0, last = 0;
    if (!ContourSpan(list, first, last)) {
        PathCheckResult r = CheckJoints(list);
        if (r.Ok())
            r.fault = kCheckEmpty;
        return OnSurface(r, k);
    }
    const bool closed = path.params.closedCut != 0;
    const SurfaceIntent& intent = path.intent[k];
    const x_TrailDataArray& reference = path.unshifted[intent.reference != 0 ? 1 : 0];
    const bool sameReference = SameReference(path, k) && fullBefore;
    fullBefore = false;
    // A taper's surfaces are held to their distances by the wire check;
    // here only to their joints and their closing. (Where the wire
    // turns round a cliff or through an arc's tangent planes a list may
    // run back over itself, and the wire check judges that wire as any.)
    if (!wireJudged && ProveSurface(list, first, last, reference, intent, closed, area))
        return {};
    int end = last + 1;
    PathCheckResult r = WalkSurface(list, first, last, closed, area, end);
    if (!r.Ok() || wireJudged)
        return OnSurface(r, k);
    fullBefore = true;
    MakeSurfacePieces(list, first, last);
    r = CheckContourPieces(list.GetData() + first, t_surface, last - first + 1, end - first, reference, intent,
                           closed, sameReference);
    if (r.element >= 0)
        r.element += first;
    return OnSurface(r, k);
}

bool Shifted(const SurfaceIntent& intent)
{
    return intent.shift.x != 0.0 || intent.shift.y != 0.0;
}

// Whether the wire is judged against the part as drawn: a variable
// taper, and a uniform one, on a closed contour or an open one (other
// paths keep their surfaces' checks; a uniform taper, and a variable one
// whose faces all lean alike, keep them too). An inclined path comes
// here with its shifts taken off.
bool WireJudged(const TrailPath& path, const DrawnContour* drawn)
{
    const int mode = path.params.cutMode;
    return drawn != nullptr && !drawn->Empty() && path.intent[0].set && !path.lists[1].IsEmpty()
           && (mode == 3 || (mode == 1 && path.intent[1].set));
}

// Surface k as its check passed it (`list`, the upper with its corner
// loops taken out).
CheckedSurface Checked(const TrailPath& path, int k, const x_TrailDataArray& list)
{
    const SurfaceIntent& intent = path.intent[k];
    return SurfaceChecked(list, path.unshifted[intent.reference != 0 ? 1 : 0], intent);
}

// `faces`: a variable taper whose faces lean by different angles, judged
// face by face (else, with one angle on every face, as a uniform taper,
// its pairs proven where they can be from the surface checks that passed:
// `upper` is the upper as checked).
PathCheckResult WireOf(const TrailPath& path, const DrawnContour& drawn, bool faces, const x_TrailDataArray& upper)
{
    WireRule rule;
    rule.compensation = path.intent[0].offset;
    rule.thickness = path.params.thickness;
    if (path.params.cutMode == 1) {
        rule.uniform = true;
        rule.move = path.intent[1].offset - path.intent[0].offset;
        rule.angle = path.params.taperAngle;
    } else if (!faces) {
        // One angle on every face: its upper is the taper's offset.
        rule.uniform = true;
        rule.angle = drawn.pieces.front().angle;
        rule.move = FaceMove(rule.angle, rule.thickness, path.intent[1].negate);
    } else {
        rule.negate = path.intent[1].negate;
    }
    return CheckAnchoredWire(drawn, rule, path.lists[0], path.lists[1], Checked(path, 0, path.lists[0]),
                             Checked(path, 1, upper));
}

// The lead lines the wire check does not judge with the rest, judged
// against the part as drawn: a plain path's upright (beside an open
// contour, only near it), an inclined top's at every height, its faces
// upright (its lists' shifts are taken off before).
PathCheckResult LeadsOf(const TrailPath& path, const DrawnContour* drawn)
{
    if (drawn == nullptr || drawn->Empty() || !path.intent[0].set)
        return {};
    if (path.lists[1].IsEmpty() && path.params.cutMode == 0) {
        WireRule rule;
        rule.compensation = path.intent[0].offset;
        return CheckLeadLines(*drawn, rule, path.lists[0], path.lists[0]);
    }
    if (path.lists[1].IsEmpty() || path.params.cutMode != 4)
        return {};
    return CheckInclinedLeads(*drawn, path.intent[0].offset, path.params.thickness, path.lists[0], path.lists[1]);
}

bool Degenerate(const x_TrailData& e)
{
    return e.IsLine() ? e.start == e.end : !(e.radius >= kNoRadius);
}

// Whether arc a passes through p less than a quarter turn after its start
// (before its end, `atEnd`), and how far (`turn`, radians).
bool ArcPassesNear(const x_TrailData& a, const x_Vector& p, bool atEnd, double& turn)
{
    if (!a.IsArc() || std::fabs(x_Vector::Distance(a.centre, p) - a.radius) > kJointExact)
        return false;
    const double k = a.direction != 0 ? -1.0 : 1.0;
    double sweep = std::fmod(k * (a.endAngle - a.startAngle) + 4.0 * kPi, 2.0 * kPi);
    if (sweep < 1e-12)
        sweep = 2.0 * kPi;
    const double at = x_Vector::AngleTo(a.centre, p);
    double from = std::remainder(k * (at - (atEnd ? a.endAngle : a.startAngle)), 2.0 * kPi);
    if (atEnd)
        from = -from;
    if (from < 0.0)
        from += 2.0 * kPi;
    turn = from;
    return from > 0.0 && from < sweep && from < kPi / 2;
}

// Arc `arc` with the loop `line` beside it taken out: before it a line
// from P to the arc's start, the arc then passing through P (`after`: the
// arc's end, then a line back to P). The arc then starts (ends) at P;
// false where the two make no such loop.
bool TakeOutLoop(const x_TrailData& line, x_TrailData& arc, bool after)
{
    if (line.role != 0 || arc.role != 0 || !line.IsLine() || line.start == line.end)
        return false;
    const x_Vector p = after ? line.end : line.start, q = after ? line.start : line.end;
    double turn = 0.0;
    if (x_Vector::Distance(after ? arc.EndPoint() : arc.StartPoint(), q) > kJointExact
        || !ArcPassesNear(arc, p, after, turn))
        return false;
    const double k = arc.direction != 0 ? -1.0 : 1.0;
    const double sweep = std::fmod(k * (arc.endAngle - arc.startAngle) + 4.0 * kPi, 2.0 * kPi);
    double& angle = after ? arc.endAngle : arc.startAngle;
    angle = std::fmod(angle + (after ? -k : k) * turn + 4.0 * kPi, 2.0 * kPi);
    // What is left of an arc that ran on past p by a rounding turns by
    // none, and would read as its whole circle: its chord.
    if (sweep >= 1e-12 && sweep - turn < kArcEndSlack) {
        const x_Vector a = after ? arc.StartPoint() : p, b = after ? p : arc.EndPoint();
        arc.kind = 1;
        arc.start = a;
        arc.end = b;
    }
    return true;
}

// How far along element e point p lies (radians of an arc's turn, mm of a
// line), or a negative value where p is not on e.
double AlongElement(const x_TrailData& e, const x_Vector& p)
{
    if (e.IsLine()) {
        const double length = x_Vector::Distance(e.start, e.end);
        const x_Vector d = e.end - e.start, q = p - e.start;
        const double at = (q.x * d.x + q.y * d.y) / length;
        const bool on = std::fabs(q.x * d.y - q.y * d.x) / length <= kJointExact && at >= -kJointExact
                        && at <= length + kJointExact;
        return on ? std::clamp(at, 0.0, length) : -1.0;
    }
    if (std::fabs(x_Vector::Distance(e.centre, p) - e.radius) > kJointExact)
        return -1.0;
    const double k = e.direction != 0 ? -1.0 : 1.0;
    const double sweep = std::fmod(k * (e.endAngle - e.startAngle) + 4.0 * kPi, 2.0 * kPi);
    const double at = std::fmod(k * (x_Vector::AngleTo(e.centre, p) - e.startAngle) + 4.0 * kPi, 2.0 * kPi);
    const double slack = kJointExact / e.radius;
    if (at > 2.0 * kPi - slack)
        return 0.0;
    return at <= sweep + slack ? std::min(at, sweep) : -1.0;
}

void EndAt(x_TrailData& e, const x_Vector& p, bool atEnd)
{
    if (e.IsLine())
        (atEnd ? e.end : e.start) = p;
    else
        (atEnd ? e.endAngle : e.startAngle) = std::fmod(x_Vector::AngleTo(e.centre, p) + 2.0 * kPi, 2.0 * kPi);
}

// Element r between elements x and y that cross before it: x runs past
// their crossing Q to r's start, r (a line, or an arc of less than a half
// turn) runs to its end, and y runs from there back through Q. x then ends
// at Q, r is the point Q, y starts at Q; false where the three make no such
// loop.
bool TakeOutPivot(x_TrailData& x, x_TrailData& r, x_TrailData& y)
{
    if (x.role != 0 || r.role != 0 || y.role != 0 || Degenerate(x) || Degenerate(y)
        || Degenerate(r) || x_Vector::Distance(x.EndPoint(), r.StartPoint()) > kJointExact
        || x_Vector::Distance(r.EndPoint(), y.StartPoint()) > kJointExact)
        return false;
    const double k = r.direction != 0 ? -1.0 : 1.0;
    if (r.IsArc() && std::fmod(k * (r.endAngle - r.startAngle) + 4.0 * kPi, 2.0 * kPi) >= kPi)
        return false;
    CheckPiece px, py;
    x_Vector meetings[2];
    const int n = MakePiece(x, x_Vector(0.0, 0.0), px) && MakePiece(y, x_Vector(0.0, 0.0), py)
                      ? CarrierMeetings(px, py, meetings)
                      : 0;
    bool found = false;
    x_Vector q;
    for (int k = 0; k < n; ++k) {
        const x_Vector& m = meetings[k];
        const double onX = AlongElement(x, m), onY = AlongElement(y, m);
        if (onX < 0.0 || onY < 0.0 || x_Vector::Distance(m, x.StartPoint()) <= kJointExact
            || x_Vector::Distance(m, y.EndPoint()) <= kJointExact)
            continue;
        if (!found || x_Vector::Distance(m, r.StartPoint()) < x_Vector::Distance(q, r.StartPoint()))
            q = m;
        found = true;
    }
    if (!found)
        return false;
    EndAt(x, q, true);
    EndAt(y, q, false);
    x_TrailData point = r;
    point.kind = 1;
    point.start = point.end = q;
    r = point;
    return true;
}

// Whether upper element u runs against lower element i of `lower`: a line
// the other way, an arc about the same centre each point opposite its
// partner (the wire through the point where a face's due closes).
bool RunsBack(const x_TrailData& u, const x_TrailDataArray& lower, int i)
{
    if (i >= lower.GetSize())
        return false;
    const x_TrailData& l = lower[i];
    if (u.IsLine() && l.IsLine()) {
        const x_Vector a = u.end - u.start, b = l.end - l.start;
        return a.x * b.x + a.y * b.y < 0.0;
    }
    if (!u.IsArc() || !l.IsArc() || u.direction != l.direction || x_Vector::Distance(u.centre, l.centre) > kJointExact)
        return false;
    return std::fabs(std::remainder(u.startAngle - l.startAngle - kPi, 2.0 * kPi)) <= kArcEndSlack
           && std::fabs(std::remainder(u.endAngle - l.endAngle - kPi, 2.0 * kPi)) <= kArcEndSlack;
}

// The pivots' loops of an upper list taken out, in place (see
// WithoutCornerLoops).
void TakeOutPivots(x_TrailDataArray& upper, const x_TrailDataArray& lower, bool closed)
{
    // Pivots through a vanished arc or line first: its neighbours cross
    // before it. A closed contour's last element is the one that closes it
    // (an over-cut runs on after it).
    int first = 0, last = upper.GetSize() - 1;
    while (first <= last && upper[first].role != 0)
        ++first;
    while (last > first && upper[last].role != 0)
        --last;
    for (int j = first + 1; closed && j <= last; ++j)
        if (upper[j].role == 0 && x_Vector::Distance(upper[j].EndPoint(), upper[first].StartPoint()) <= kJointExact) {
            last = j;
            break;
        }
    for (int i = first; i <= last; ++i) {
        const int prev = i > first ? i - 1 : (closed ? last : -1), next = i < last ? i + 1 : (closed ? first : -1);
        if (prev < 0 || next < 0 || prev == next || !RunsBack(upper[i], lower, i))
            continue;
        x_TrailData x = upper[prev], r = upper[i], y = upper[next];
        if (!TakeOutPivot(x, r, y))
            continue;
        // Whatever else runs in the loop (lead lines from its ends, an
        // over-cut's run over the start again) is taken to the corner too.
        const x_TrailData x0 = upper[prev], r0 = upper[i], y0 = upper[next];
        const x_Vector q = r.start;
        auto inLoop = [&](const x_Vector& p) {
            const double onY = AlongElement(y0, p), onX = AlongElement(x0, p);
            return (onY >= 0.0 && onY <= AlongElement(y0, q)) || (onX >= 0.0 && onX >= AlongElement(x0, q))
                   || AlongElement(r0, p) >= 0.0;
        };
        upper[prev] = x;
        upper[i] = r;
        upper[next] = y;
        for (int j = 0; j < upper.GetSize(); ++j) {
            x_TrailData& e = upper[j];
            if (j == prev || j == i || j == next || !(e.IsLine() || e.IsArc()) || Degenerate(e))
                continue;
            const bool from = inLoop(e.StartPoint()), to = inLoop(e.EndPoint());
            if (from && to) {
                e.kind = 1;
                e.start = e.end = q;
                continue;
            }
            if (from)
                EndAt(e, q, false);
            if (to)
                EndAt(e, q, true);
        }
    }
}

// Whether some cutting element of the upper runs against its lower partner.
bool HasPivots(const x_TrailDataArray& upper, const x_TrailDataArray& lower)
{
    for (int i = 0; i < upper.GetSize(); ++i)
        if (upper[i].role == 0 && RunsBack(upper[i], lower, i))
            return true;
    return false;
}

} // namespace

bool HasCornerLoops(const x_TrailDataArray& upper, const x_TrailDataArray& lower)
{
    if (HasPivots(upper, lower))
        return true;
    for (int i = 0; i + 1 < upper.GetSize(); ++i) {
        x_TrailData after = upper[i + 1], before = upper[i];
        if (TakeOutLoop(upper[i], after, false) || TakeOutLoop(upper[i + 1], before, true))
            return true;
    }
    return false;
}

x_TrailDataArray WithoutCornerLoops(const x_TrailDataArray& looped, const x_TrailDataArray& lower, bool closed)
{
    // Most uppers run against their lowers nowhere: no copy for them.
    const bool pivots = HasPivots(looped, lower);
    x_TrailDataArray pivoted;
    if (pivots) {
        pivoted = looped;
        TakeOutPivots(pivoted, lower, closed);
    }
    const x_TrailDataArray& upper = pivots ? pivoted : looped;
    // Loops before an arc, then loops after one (an arc may have both).
    x_TrailDataArray before;
    for (int i = 0; i < upper.GetSize(); ++i) {
        x_TrailData arc = i + 1 < upper.GetSize() ? upper[i + 1] : x_TrailData();
        const bool loop = i + 1 < upper.GetSize() && TakeOutLoop(upper[i], arc, false);
        before.Add(loop ? arc : upper[i]);
        i += loop ? 1 : 0;
    }
    x_TrailDataArray out;
    for (int i = 0; i < before.GetSize(); ++i) {
        x_TrailData arc = before[i];
        const bool loop = i + 1 < before.GetSize() && TakeOutLoop(before[i + 1], arc, true);
        out.Add(arc);
        i += loop ? 1 : 0;
    }
    return out;
}

bool ElementStays(const x_TrailData& e)
{
    if (Degenerate(e))
        return true;
    return (e.IsLine() ? x_Vector::Distance(e.start, e.end) : e.Length()) <= kJointExact;
}

namespace {

PathCheckResult CheckUnshifted(const TrailPath& path, const DrawnContour* drawn)
{
    const int surfaces = path.lists[1].IsEmpty() ? 1 : 2;
    const bool judged = WireJudged(path, drawn);
    const bool faces = judged && path.params.cutMode == 3 && !drawn->OneAngle();
    double area[2] = {0.0, 0.0};
    bool fullBefore = false;
    PathCheckResult r;
    // A uniform taper's upper may loop back at a corner that moves along
    // an arc on the way up: its wire holds that loop.
    const bool loops = judged && !faces && surfaces == 2 && HasCornerLoops(path.lists[1], path.lists[0]);
    const x_TrailDataArray unlooped = loops ? WithoutCornerLoops(path.lists[1], path.lists[0], path.params.closedCut != 0) : x_TrailDataArray();
    const x_TrailDataArray& upper = loops ? unlooped : path.lists[1];
    if (judged)
        r = CheckOwnSteps(*drawn, path.params.cutMode == 1 ? &path.params.taperAngle : nullptr);
    for (int k = 0; k < surfaces && r.Ok(); ++k)
        r = CheckSurface(path, k, k == 1 ? upper : path.lists[k], faces, area[k], fullBefore);
    if (r.Ok() && surfaces == 2 && path.lists[0].GetSize() != path.lists[1].GetSize())
        r = CountsDiffer(path.lists[0], path.lists[1]);
    if (r.Ok() && surfaces == 2 && path.params.closedCut != 0
        && !((area[0] > 0.0 && area[1] > 0.0) || (area[0] < 0.0 && area[1] < 0.0))) {
        r.fault = kCheckOrientation;
        r.surface = 1;
    }
    if (r.Ok() && judged)
        r = WireOf(path, *drawn, faces, upper);
    if (r.Ok())
        r = LeadsOf(path, drawn);
    r.cutMode = path.params.cutMode;
    return r;
}

} // namespace

// An inclined top leans the part and the wire alike: with each list's
// shift taken off, the path is judged as the same job standing upright
// (its wire, surfaces and lead lines); a fault is named where the
// leaning surface or wire runs.
PathCheckResult CheckFinishedPath(const TrailPath& path, const DrawnContour* drawn)
{
    if (!Shifted(path.intent[0]) && !Shifted(path.intent[1]))
        return CheckUnshifted(path, drawn);
    TrailPath upright = path;
    for (int k = 0; k < 2; ++k) {
        upright.intent[k].shift = x_Vector(0.0, 0.0);
        TakeShiftOff(upright.lists[k], path.intent[k].shift);
    }
    PathCheckResult r = CheckUnshifted(upright, drawn);
    if (!r.Ok() && r.placed)
        r.where = LeaningPlace(r, path.intent[0].shift, path.intent[1].shift, path.params.thickness);
    r.inclined = !r.Ok();
    return r;
}

PathCheckResult CountsDiffer(const x_TrailDataArray& lower, const x_TrailDataArray& upper)
{
    PathCheckResult r;
    r.fault = kCheckCounts;
    r.counts[0] = lower.GetSize();
    r.counts[1] = upper.GetSize();
    return r;
}
