// Spikes: corners sharper than a miter may reach (11.5 degrees).
//
// Runs are split at them. The joints within a run of one entity's pieces
// are repaired with the run and never reach the junction passes, which
// round a convex corner whose miter lies far out and cut the loop of a
// spike narrower than twice the offset; a spike inside a run would be
// mitered hundreds of millimetres out, or left as a sliver inside the part.
//
// And the far corner of faces offset by two distances (a variable taper)
// is rounded about its vertex at the farther one.

#include <cmath>
#include <vector>

#include "geometry/UnitGeometry.h"
#include "geometry/curve_helpers.h"
#include "geometry/intersect.h"
#include "wirepath/offset_join.h"
#include "wirepath/offset_junctions_internal.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_metrics.h"
#include "wirepath/trail_offset.h"

using namespace tolerance;

using junctions::kJoinRule;

namespace {

// A corner sharper than this: its miter lies more than kFarCorner offsets
// from its vertex (1 / sin(half the corner) > kFarCorner), whatever the
// offset.
const double kSpikeCorner = 2.0 * std::asin(1.0 / kFarCorner);

// Whether b turns back from a into a corner sharper than kSpikeCorner.
// Asked of every joint within a run: two lines, the common case, by their
// directions alone.
bool SpikeBetween(const x_TrailData& a, const x_TrailData& b)
{
    if (IsDegenerate(a) || IsDegenerate(b))
        return false;
    if (a.IsLine() && b.IsLine()) {
        const x_Vector u = a.end - a.start, v = b.end - b.start;
        return u.x * v.x + u.y * v.y < -std::cos(kSpikeCorner) * u.Length() * v.Length();
    }
    const double turn = std::fabs(std::remainder(ElementTravelAngle(b, false) - ElementTravelAngle(a, true), kTwoPi));
    return kPi - turn < kSpikeCorner;
}

} // namespace

bool SplitRunsAtSpikes(const x_TrailDataArray& in, x_TrailDataArray& out)
{
    const int n = in.GetSize();
    bool any = false;
    for (int k = 1; k < n && !any; ++k)
        any = in[k].group == in[k - 1].group && SpikeBetween(in[k - 1], in[k]);
    if (!any)
        return false;
    out = in;
    // Each face of a spike becomes a run of its own, its corners with the
    // pieces before and after it junctions too. The numbers stay
    // consecutive: the loop walk counts the runs behind by them.
    std::vector<bool> starts(static_cast<size_t>(n) + 1, false);
    for (int k = 1; k < n; ++k) {
        if (in[k].group != in[k - 1].group) {
            starts[k] = true;
        } else if (SpikeBetween(in[k - 1], in[k])) {
            starts[k - 1] = starts[k] = starts[k + 1] = true;
        }
    }
    std::int32_t counter = 0;
    for (int k = 0; k < n; ++k) {
        if (k > 0 && starts[k])
            ++counter;
        out[k].group = counter;
    }
    return true;
}

namespace {

// Whether moving e's end (or start) onto p keeps it running its own way
// and shortens it.
bool Shortens(const x_TrailData& e, const x_Vector& p, bool end)
{
    if (e.IsLine()) {
        const x_Vector d = e.end - e.start, kept = end ? p - e.start : e.end - p;
        return d.x * kept.x + d.y * kept.y > 0.0 && kept.Length() < d.Length();
    }
    x_TrailData moved = e;
    return SetArcAngleToPoint(moved, end ? 1 : 0, p)
           && SweepAngleAbs(moved.direction, moved.startAngle, moved.endAngle)
                  < SweepAngleAbs(e.direction, e.startAngle, e.endAngle);
}

// Where the carrier of offset element e crosses the circle (c, r) within
// e, nearest to its end (or start): e shortened to end (start) there.
bool CircleCrossing(const x_TrailData& e, const x_Vector& c, double r, bool end, x_Vector& at)
{
    const ArcRecord circle = MakeArcRecord(c, r, 0.0, kTwoPi);
    const x_VectorList hits = e.IsLine() ? IntersectLineArc(circle, MakeLineRecord(e.start.x, e.start.y, e.end.x, e.end.y))
                                         : IntersectArcArc(circle, ArcOf(e));
    const x_Vector from = end ? e.EndPoint() : e.StartPoint();
    bool found = false;
    for (const x_Vector& h : hits.points) {
        if (!Shortens(e, h, end) || (found && x_Vector::Distance(h, from) >= x_Vector::Distance(at, from)))
            continue;
        at = h;
        found = true;
    }
    at.valid = 1;
    return found;
}

} // namespace

bool FarCornerOfTwoDistances(OffsetWork& wk, int i, int j, const x_TrailData& like, x_TrailData& arc)
{
    if ((i + 1) % wk.Count() != j)
        return false;
    const x_Vector c = wk.in[j].StartPoint();
    const double da = std::fabs(wk.OffsetAt(i)), db = std::fabs(wk.OffsetAt(j));
    x_TrailData a = wk.w[i], b = wk.w[j];
    x_Vector ea = a.EndPoint(), sb = b.StartPoint();
    if (!(std::fabs(da - db) > kSamePoint) || std::fabs(x_Vector::Distance(ea, c) - da) > kJoinRule
        || std::fabs(x_Vector::Distance(sb, c) - db) > kJoinRule)
        return false;
    const x_Vector ta = x_Vector::FromPolar(1.0, ElementTravelAngle(wk.in[i], true));
    const x_Vector tb = x_Vector::FromPolar(1.0, ElementTravelAngle(wk.in[j], false));
    const double turn = ta.x * tb.y - ta.y * tb.x;
    const x_Vector outA = ea - c, outB = sb - c;
    // Both ends on the side the contour turns away from.
    if (!(turn * (ta.x * outA.y - ta.y * outA.x) < 0.0) || !(turn * (tb.x * outB.y - tb.y * outB.x) < 0.0))
        return false;
    // The nearer face's offset ends where it enters the circle of the
    // farther one's distance about the vertex.
    const double r = std::max(da, db);
    x_Vector at;
    if (da < db) {
        if (!CircleCrossing(a, c, r, true, at))
            return false;
        if (a.IsLine())
            a.end = at;
        else if (!SetArcAngleToPoint(a, 1, at))
            return false;
        ea = a.EndPoint();
    } else {
        if (!CircleCrossing(b, c, r, false, at))
            return false;
        if (b.IsLine())
            b.start = at;
        else if (!SetArcAngleToPoint(b, 0, at))
            return false;
        sb = b.StartPoint();
    }
    MakeCornerArc(like, turn > 0.0, c, r, ea, sb, arc);
    wk.w[i] = a;
    wk.w[j] = b;
    return true;
}
