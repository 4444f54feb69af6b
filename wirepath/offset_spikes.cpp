// Runs split at spikes: the joints within a run of one entity's pieces are
// repaired with the run and never reach the junction passes, which round
// a convex corner whose miter lies far out and cut the loop of a spike
// narrower than twice the offset. A spike inside a run (a polyline-like
// curve with a sharp point) was mitered hundreds of millimetres out, or
// left as a sliver inside the part.

#include <cmath>
#include <vector>

#include "wirepath/offset_work.h"
#include "wirepath/trail_metrics.h"
#include "wirepath/trail_offset.h"

namespace {

// A corner sharper than this: its miter lies more than ten offsets from
// its vertex (1 / sin(half the corner) > 10), whatever the offset.
const double kSpikeCorner = 2.0 * std::asin(0.1);

bool HasLength(const x_TrailData& e)
{
    return e.IsArc() ? e.radius >= 1e-10 : !(e.start == e.end);
}

// Whether b turns back from a into a corner sharper than kSpikeCorner.
// Asked of every joint within a run: two lines, the common case, by their
// directions alone.
bool SpikeBetween(const x_TrailData& a, const x_TrailData& b)
{
    if (!HasLength(a) || !HasLength(b))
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
