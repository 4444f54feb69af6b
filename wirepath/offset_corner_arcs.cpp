// Corner arcs of the offset: where the gap between two joined runs goes
// round a convex corner, the arc about the corner that closes it, and the
// insertion of the arcs the join pass found.

#include <algorithm>
#include <cmath>

#include "geometry/curve_helpers.h"
#include "geometry/entity_edits.h"
#include "wirepath/offset_junctions_internal.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"
#include "wirepath/trail_offset.h"

using namespace tolerance;

using namespace junctions;

namespace {

// The corner arc from ea (leaving at angle exitA) to sb (entered against
// entryB), bulging to side n; a half circle over the chord when the
// tangent construction fails.
bool ConnectingArcFor(ArcRecord& arc, int n, const x_Vector& ea, double exitA, const x_Vector& sb,
                      double entryB, double offset, const x_Vector& corner)
{
    if (ConnectingArc(arc, n, ea, ea + x_Vector::FromPolar(10.0, exitA), sb,
                      sb + x_Vector::FromPolar(10.0, entryB), offset, corner))
        return true;
    const x_Vector m = (ea + sb) / 2.0;
    const double theta = x_Vector::AngleTo(ea, sb) + (n == 2 ? kPi / 2 : -kPi / 2);
    const x_Vector apex = m + x_Vector::FromPolar(x_Vector::Distance(ea, sb) / 2.0, theta);
    if (!ArcFromThreePoints(arc, ea, apex, sb))
        return false;
    return SweepAngleAbs(arc.direction, arc.startAngle, arc.endAngle) < kTwoPi;
}

// The direction of travel along e where it ends (or starts), 0 to 2 pi.
double TravelAngle(const x_TrailData& e, double arcAngle)
{
    if (e.IsLine())
        return x_Vector::AngleTo(e.start, e.end);
    const double t = e.direction != 0 ? arcAngle - kPi / 2 : arcAngle + kPi / 2;
    return t >= kTwoPi ? t - kTwoPi : (t < 0.0 ? t + kTwoPi : t);
}

double ExitAngle(const x_TrailData& e)
{
    return TravelAngle(e, e.endAngle);
}

double EntryAngle(const x_TrailData& e)
{
    return TravelAngle(e, e.startAngle);
}

} // namespace

namespace junctions {

// Whether the gap from element i's end to element j's start, next to each
// other in the input, goes round the outside of the corner between them:
// both ends lie the offset from it, on the side the contour turns away
// from. A straight line there passes nearer to the corner than the offset.
bool GoesRoundConvexCorner(const OffsetWork& wk, int i, int j)
{
    if ((i + 1) % wk.Count() != j)
        return false;
    const x_Vector c = wk.in[j].StartPoint();
    const x_Vector ea = wk.w[i].EndPoint(), sb = wk.w[j].StartPoint();
    const double d = std::fabs(wk.CornerOffset(i, j));
    if (std::fabs(x_Vector::Distance(ea, c) - d) > kJoinRule || std::fabs(x_Vector::Distance(sb, c) - d) > kJoinRule)
        return false;
    const x_Vector ta = x_Vector::FromPolar(1.0, ExitAngle(wk.in[i]));
    const x_Vector tb = x_Vector::FromPolar(1.0, EntryAngle(wk.in[j]));
    const x_Vector out = ea - c;
    const double turn = ta.x * tb.y - ta.y * tb.x;
    const double left = ta.x * out.y - ta.y * out.x;
    return turn * left < 0.0;
}

// A line shorter than 0.001 next to an arc counts as degenerate to the join

// Inserts the corner arcs found by the join pass (each before the element
// at its index; n appends), keeping the input copy and the run table in
// step, and renumbers the groups.
void ApplyCornerArcs(OffsetWork& wk, CornerArcs& corners)
{
    const int n = wk.Count();
    std::stable_sort(corners.begin(), corners.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CompactVector<x_TrailData> w;
    std::vector<x_TrailData> in;
    std::vector<x_TrailListPN> runs;
    std::vector<int> shift(static_cast<size_t>(n) + 1, 0);
    std::vector<std::uint8_t> inserted;
    w.reserve(static_cast<size_t>(n) + corners.size());
    in.reserve(w.capacity());
    runs.reserve(w.capacity());
    size_t c = 0;
    for (int k = 0; k <= n; ++k) {
        while (c < corners.size() && corners[c].first == k) {
            const int at = static_cast<int>(w.size());
            w.push_back(corners[c].second);
            x_TrailData place = k < n ? wk.in[k] : wk.in[n - 1];
            place.kind = 1;
            place.joinMark = 0;
            place.start = place.end = k < n ? wk.in[k].StartPoint() : wk.in[n - 1].EndPoint();
            in.push_back(place);
            runs.push_back({corners[c].second.group, corners[c].second.kind, 1, at, at});
            inserted.push_back(1);
            ++c;
        }
        shift[k] = static_cast<int>(w.size()) - k;
        if (k == n)
            break;
        w.push_back(wk.w[k]);
        in.push_back(wk.in[k]);
        runs.push_back(wk.runs[k]);
        inserted.push_back(0);
    }
    // Old records point at old indices; every index moves by the arcs before it.
    for (size_t k = 0; k < runs.size(); ++k) {
        if (inserted[k] != 0)
            continue;
        x_TrailListPN& r = runs[k];
        r.first += shift[r.first];
        r.last += shift[r.last];
    }
    wk.w.swap(w);
    wk.in.Adopt(in);
    wk.runs.swap(runs);
    RenumberTrailGroups(wk.w.data(), wk.Count());
}

} // namespace junctions

int TransitionAngles(x_TrailData& corner, const x_Vector& vertex, x_TrailData& a, x_TrailData& b, int side,
                     double offset)
{
    const double exitA = ExitAngle(a);
    double entryB = EntryAngle(b) + kPi;
    if (entryB > kTwoPi)
        entryB -= kTwoPi;
    const int n = offset < 0.0 ? (side == 0 ? 2 : 1) : (side == 0 ? 1 : 2);
    const x_Vector ea = a.EndPoint(), sb = b.StartPoint();
    // The side is n; the arc passes |offset| from the corner (a negative
    // offset turned the bulge back to the other side, round the inside).
    ArcRecord arc;
    if (!ConnectingArcFor(arc, n, ea, exitA, sb, entryB, std::fabs(offset), vertex))
        return 0;
    const x_Vector arcStart = arc.centre + x_Vector::FromPolar(arc.radius, arc.startAngle);
    const x_Vector arcEnd = arc.centre + x_Vector::FromPolar(arc.radius, arc.endAngle);
    if (a.IsLine())
        a.end = arcStart;
    else
        a.endAngle = (arcStart - a.centre).Angle();
    if (b.IsLine())
        b.start = arcEnd;
    else
        b.startAngle = (arcEnd - b.centre).Angle();
    corner = b;
    corner.kind = arc.direction != 0 ? 2 : 3;
    SetArcOf(corner, arc);
    corner.tag = 100;
    corner.joinMark = 0;
    corner.role = 0;
    return 1;
}

bool ConvexCornerArc(const OffsetWork& wk, int i, int j, const x_TrailData& like, x_TrailData& arc)
{
    if (!GoesRoundConvexCorner(wk, i, j))
        return false;
    const x_Vector c = wk.in[j].StartPoint();
    const x_Vector ea = wk.w[i].EndPoint(), sb = wk.w[j].StartPoint();
    const double ra = x_Vector::Distance(ea, c), rb = x_Vector::Distance(sb, c);
    if (!(ra > 0.0) || !(std::fabs(ra - rb) <= kSamePoint))
        return false;
    const x_Vector ta = x_Vector::FromPolar(1.0, ExitAngle(wk.in[i]));
    const x_Vector tb = x_Vector::FromPolar(1.0, EntryAngle(wk.in[j]));
    MakeCornerArc(like, ta.x * tb.y - ta.y * tb.x > 0.0, c, ra, ea, sb, arc);
    return true;
}

void MakeCornerArc(const x_TrailData& like, bool left, const x_Vector& centre, double radius, const x_Vector& from,
                   const x_Vector& to, x_TrailData& arc)
{
    arc = like;
    arc.kind = left ? 3 : 2;
    arc.direction = left ? 0 : 1;
    arc.centre = centre;
    arc.radius = radius;
    arc.startAngle = (from - centre).Angle();
    arc.endAngle = (to - centre).Angle();
    arc.tag = 100;
    arc.role = 0;
    arc.attribute = 0;
    arc.joinMark = 0;
}

