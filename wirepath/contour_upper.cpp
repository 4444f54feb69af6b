// The upper contour of the cut modes, the pairing of the two lists and the
// lead lines of shifted contours.

#include <cmath>

#include "geometry/CUnit.h"
#include "wirepath/PathSettings.h"
#include "wirepath/TrailPath.h"
#include "wirepath/arc_sync.h"
#include "wirepath/contour_build.h"
#include "wirepath/offset_faces.h"
#include "wirepath/trail_metrics.h"
#include "wirepath/trail_offset.h"

namespace {

constexpr double kRightAngle = 90.0;        // tan() of it and beyond is no taper

// The sign of the angle carries through: 45 degrees over a thickness of 40 gives 40, and -45 gives
// -40. The tangent runs away towards 90 degrees, so callers depend on AnglesRefused having turned
// such angles down.
double TaperShift(double degrees, double thickness)
{
    return std::tan(degrees * kPi / 180.0) * thickness;
}

// The same setting holds either a distance, taken as it is, or degrees, which need the thickness
// to become a distance.
double InclineShift(const PathSettings& s, double value)
{
    if (value == 0.0)
        return 0.0;
    return s.inclineAsDistance ? value : TaperShift(value, s.thickness);
}

// A zero-length line at one point that inherits its remaining fields from a neighbour. It carries
// tag 100 itself, so a second merge finds both sides tagged and steps over the pair instead of
// adding another partner.
x_TrailData Partner(const x_TrailData& like, const x_Vector& at)
{
    x_TrailData e = like;
    e.role = 0;
    e.kind = 1;
    e.tag = 100;
    e.start = e.end = at;
    return e;
}

// An arc moves by its centre alone, since its ends follow from centre, radius and angles. An
// element that is neither line nor arc stays where it is.
void MoveElement(x_TrailData& e, const x_Vector& by)
{
    if (e.IsLine()) {
        e.start = e.start + by;
        e.end = e.end + by;
    } else if (e.IsArc()) {
        e.centre = e.centre + by;
    }
}

LeadLines Shifted(const LeadLines& lead, const x_Vector& by)
{
    LeadLines s = lead;
    for (x_LineData* l : {&s.in, &s.out}) {
        l->p1 = l->p1 + by;
        l->p2 = l->p2 + by;
    }
    return s;
}

} // namespace

// The inverted taper flips the sign of the taper term; the lists stay
// where they are (exchanging them too would invert the taper a second
// time).
double TaperTerm(const PathSettings& s, std::uint8_t outward)
{
    const double t = TaperShift(s.taperAngle, s.thickness);
    // With 45 degrees over a thickness of 40, outward 0 gives +40 and outward 1 gives -40; the
    // inverted taper swaps the two.
    const bool plus = (!s.invertedTaper && outward == 0) || (s.invertedTaper && outward == 1);
    return plus ? t : -t;
}

double TaperOffset(const PathSettings& s, double base, double extra, std::uint8_t outward)
{
    return base + extra + TaperTerm(s, outward);
}

int OffsetTrailTaper(const PathSettings& s, const x_TrailDataArray& in, x_TrailDataArray& out, int side,
                     std::uint8_t closed, double base, double extra, std::uint8_t outward)
{
    // In another cut mode this reports success without touching out, so the caller has to pick the
    // mode first, as OffsetTrailForCutMode does.
    if (s.cutMode != 1)
        return kOffsetOk;
    return OffsetTrail(kOffsetTaper, 0, in, out, closed, side, TaperOffset(s, base, extra, outward), 0.0, true);
}

int OffsetTrailVarTaper(const PathSettings& s, const x_TrailDataArray& in, x_TrailDataArray& out, int side,
                        std::uint8_t closed, double base, double extra, int negate)
{
    if (s.cutMode != 3)
        return kOffsetOk;
    return OffsetFaces(negate, in, out, closed, side, base + extra, s.thickness);
}

x_Vector InclineShiftOf(const PathSettings& s)
{
    return x_Vector(InclineShift(s, s.inclineX), InclineShift(s, s.inclineY));
}

// Moves the list in place and hands the shift back in sx and sy, the form in which AddLeadLines
// needs it to move the lead lines by the same amount. A second call on the same list would shift
// it twice.
bool ApplyInclineShift(const PathSettings& s, x_TrailDataArray& list, double& sx, double& sy)
{
    const x_Vector by = InclineShiftOf(s);
    sx = by.x;
    sy = by.y;
    for (x_TrailData& e : list)
        MoveElement(e, by);
    return true;
}

int OffsetTrailForCutMode(const PathSettings& s, bool taperFlag, const x_TrailDataArray& in,
                          x_TrailDataArray& out, std::uint8_t outward, int side, std::uint8_t closed,
                          double base, double extra, int negate)
{
    const double sum = base + extra;
    auto copy = [&] {
        // The caller may pass one list as both input and output; it is then already in place and
        // only its joints are treated.
        if (&in != &out)
            out.Copy(in);
        CloseSmallJoints(out, closed != 0);
        return kOffsetOk;
    };
    // Only modes 1 and 3 have a taper branch here. Another mode falls through to the plain offset
    // by base plus extra, as does a call with taperFlag off.
    if (taperFlag && s.cutMode != 4) {
        // The taper term applies whatever the compensation, at distance 0
        // too.
        if (s.cutMode == 1)
            return TaperOffset(s, base, extra, outward) == 0.0
                       ? copy() : OffsetTrailTaper(s, in, out, side, closed, base, extra, outward);
        if (s.cutMode == 3)
            return OffsetTrailVarTaper(s, in, out, side, closed, base, extra, negate);
    }
    // Without a taper, base 0.2 and extra -0.2 cancel exactly, and the list is copied rather than
    // offset by nothing.
    return sum == 0.0 ? copy() : OffsetTrail(kOffsetTaper, 0, in, out, closed, side, sum);
}

int CheckedOffsetForCutMode(const PathSettings& s, bool taperFlag, const x_TrailDataArray& in,
                            x_TrailDataArray& out, std::uint8_t outward, int side, std::uint8_t closed,
                            double base, double extra, int negate)
{
    const int r = OffsetTrailForCutMode(s, taperFlag, in, out, outward, side, closed, base, extra, negate);
    // The crossing test runs only on a successful offset, so an earlier error code reaches the
    // caller unchanged. On a crossing, out still holds the offset list.
    if (r == kOffsetOk && !UncrossedOrLoopsCut(out, closed != 0))
        return kOffsetSelfCrossing;
    return r;
}

// Walks both lists together and gives each tagged element without a tagged counterpart a
// zero-length partner. With a = L1, T, L2 (T tagged) and b = M1, M2, the partner of T stands at
// the start of M2, and both lists end with three elements. Untagged elements advance side by side,
// so a difference in their number remains.
void MergeTrailPair(x_TrailDataArray& a, x_TrailDataArray& b)
{
    const auto tagged = [](const x_TrailDataArray& list) {
        for (int k = 0; k < list.GetSize(); ++k)
            if (list[k].tag == 100)
                return true;
        return false;
    };
    if (!tagged(a) && !tagged(b))
        return;
    // Built as new lists: inserting in place moved the whole tail per partner.
    CompactVector<x_TrailData> na, nb;
    // Each round consumes at least one input element and adds at most one to either list, so the
    // sum of both sizes is enough room.
    na.reserve(static_cast<size_t>(a.GetSize() + b.GetSize()));
    nb.reserve(static_cast<size_t>(a.GetSize() + b.GetSize()));
    int i = 0, j = 0;
    while (i < a.GetSize() || j < b.GetSize()) {
        const bool aTagged = i < a.GetSize() && a[i].tag == 100;
        const bool bTagged = j < b.GetSize() && b[j].tag == 100;
        // Once b has run out there is no next element to stand at, so the partner goes to the end
        // of its last one. An empty b offers no point at all, and a's elements are then copied
        // alone.
        if (aTagged && !bTagged && !b.IsEmpty()) {
            na.push_back(a[i++]);
            nb.push_back(j < b.GetSize() ? Partner(b[j], b[j].StartPoint())
                                         : Partner(b[b.GetSize() - 1], b[b.GetSize() - 1].EndPoint()));
        } else if (bTagged && !aTagged && !a.IsEmpty()) {
            nb.push_back(b[j++]);
            na.push_back(i < a.GetSize() ? Partner(a[i], a[i].StartPoint())
                                         : Partner(a[a.GetSize() - 1], a[a.GetSize() - 1].EndPoint()));
        } else {
            if (i < a.GetSize())
                na.push_back(a[i++]);
            if (j < b.GetSize())
                nb.push_back(b[j++]);
        }
    }
    a.SwapStorage(na);
    b.SwapStorage(nb);
}

bool AddLeadLines(TrailPath& path, const LeadLines& lead, bool shiftLower, bool pause, double sx, double sy,
                  bool endAtCutOff)
{
    const x_Vector by(sx, sy);
    const int shiftedList = shiftLower ? 0 : 1;
    LeadLines first[2] = {lead, lead};
    first[shiftedList] = Shifted(lead, by);
    // Then the move from the threading point to the shifted one and back:
    // lines of length zero on the list that is not shifted.
    const LeadLines second = lead;
    for (int k = 0; k < 2; ++k)
        AddLeadInOut(path.lists[k], first[k], endAtCutOff ? 1 : 0);
    // Without a shift the threading points coincide, and one pair of lead lines is enough.
    if (sx == 0.0 && sy == 0.0)
        return true;
    for (int k = 0; k < 2; ++k) {
        x_TrailDataArray& list = path.lists[k];
        // The mark must be set before the second pair is added, while the last element is still
        // the one the first pass left there.
        if (pause && !list.IsEmpty())
            list[list.GetSize() - 1].attribute = 1;
        AddLeadInOut(list, second, 0);
    }
    return true;
}

// On refusal, angle holds the offending value for the caller to report; otherwise it holds
// whichever angle was tested last, or is untouched if none was.
bool AnglesRefused(const PathSettings& s, const CUnitArray& copies, double& angle)
{
    const auto refused = [&angle](double a) {
        angle = a;
        // Written as a negated comparison so that a NaN is refused too: 89.9 passes, while 90, -90
        // and NaN do not.
        return !(std::fabs(a) < kRightAngle);
    };
    if (s.cutMode == 1 && refused(s.taperAngle))
        return true;
    if (s.cutMode == 3)
        for (int k = 0; k < copies.GetSize(); ++k)
            if (copies[k] != nullptr && refused(copies[k]->taperAngle))
                return true;
    // Inclines given as distances never go through the tangent, so they have no limit here.
    if (s.InclineShiftsUpper() && !s.inclineAsDistance && (refused(s.inclineX) || refused(s.inclineY)))
        return true;
    return false;
}

// The merge comes first so that tagged elements already have partners when the geometric passes
// run. Each pass takes the two lists as the one before left them, so the order matters.
void PairUniformTaper(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, bool closed)
{
    MergeTrailPair(lower, upper);
    SameStartArcs(lower, upper, side, closed);
    CornersThroughTangentPlanes(lower, upper, side, closed);
    SplitTwistedArcs(lower, upper);
    PivotVanishedFaces(lower, upper, side, closed);
}
