/*
 * Edits contour element lists in place: cuts an element in two at a distance or a fraction, adds
 * straight lead and link elements, and reverses or rotates the order. The cutting functions share
 * one helper, which inserts the second part right behind the first, so later indices move up by
 * one. To cut two lists alike, LocateTrailDistance cuts the first and records index and fraction
 * in a SplitPlace, which SplitPartnerAt then applies to the other list.
 */
#include "wirepath/trail_lists.h"

#include <algorithm>
#include <cmath>

#include "geometry/CUnit.h"
#include "geometry/curve_helpers.h"
#include "geometry/path_services.h"
#include "wirepath/TrailPath.h"
#include "wirepath/trail_metrics.h"
#include "wirepath/trail_offset.h"

namespace {

enum TypeId { kLine = 1, kEllipseArc = 6, kArc = 8, kSpline = 11 };

// Splits element i at distance r from its start; the second part follows it
// with group -10. L is the length the line parts are measured against.
void SplitElementAt(x_TrailDataArray& list, int i, double r, double L, std::uint8_t firstAttr,
                    bool secondKeepsAttr)
{
    x_TrailData& first = list[i];
    // Copied before the first part is changed, so the second part keeps the original end point or
    // end angle.
    x_TrailData second = first;
    if (first.IsLine()) {
        const x_Vector p = first.start + x_Vector::FromPolar(r, x_Vector::AngleTo(first.start, first.end));
        first.end = p;
        first.length = r;
        first.kind = 1;
        second.start = p;
        second.length = L - r;
        second.kind = 1;
    } else {
        double m;
        if (first.direction == 0) {
            // Arc length over radius gives the angle turned from the start, added for direction 0
            // and subtracted otherwise. From 6.0 rad with radius 10 and r = 5 the sum is 6.5,
            // which wraps to about 0.217. One correction suffices while the start angle lies
            // within a full turn and r within one circumference.
            m = first.startAngle + r / first.radius;
            if (m > kTwoPi)
                m -= kTwoPi;
        } else {
            m = first.startAngle - r / first.radius;
            if (m < 0.0)
                m += kTwoPi;
        }
        first.endAngle = m;
        second.startAngle = m;
    }
    second.group = -10;
    first.attribute = firstAttr;
    if (!secondKeepsAttr)
        second.attribute = 0;
    // Inserted last, because first refers into the list and an insertion may move its elements.
    list.InsertAt(i + 1, second);
}

} // namespace

// Cuts the list so that a length d remains behind the cut, and returns the index of the element
// before it. With two lines of length 10 and d = 4, the last is cut 6 from its start and 1 is
// returned. A d beyond the summed lengths gives -1 without a cut.
int SplitTrailFromEnd(x_TrailDataArray& list, double d)
{
    if (list.IsEmpty())
        return -1;
    double sum = 0.0;
    int i = list.GetSize() - 1;
    for (; i >= 0; --i) {
        sum += list[i].length;
        if (d <= sum)
            break;
    }
    if (i < 0) {
        RenumberTrailGroups(list);
        return -1;
    }
    if (list[i].kind <= 3) {
        // Zero means the cut falls on the element's own start, so the element is marked whole
        // instead of leaving an empty first part.
        const double r = sum - d;
        if (r == 0.0)
            list[i].attribute = 1;
        else
            SplitElementAt(list, i, r, list[i].length, 1, true);
    }
    RenumberTrailGroups(list);
    return i;
}

// Cuts element i at fraction f of its length; mark goes to the first part and the second part's
// attribute is cleared. Flag 0 returns the index of the second part, any other flag that of the
// first. Without a cut, i itself comes back, so a caller using flag 0 can tell the two cases
// apart. The caller must keep i from being negative and f from exceeding 1.
int SplitTrailSegment(x_TrailDataArray& list, int flag, int i, std::uint8_t mark, double f)
{
    if (i >= list.GetSize())
        return -1;
    const double L = TrailElementLength(list[i]);
    const double r = L * f;
    if (list[i].kind > 3 || r <= 0.0) {
        RenumberTrailGroups(list);
        return i;
    }
    SplitElementAt(list, i, r, L, mark, false);
    RenumberTrailGroups(list);
    return flag == 0 ? i + 1 : i;
}

// Sums the lengths of role 0 elements from the chosen end until d is reached, then cuts there.
// Cutting from the front returns the part after the cut, from the back the part before it. With
// two lines of 10, d = 13 from the back lands 7 into the first line, fraction 0.7.
int LocateTrailDistance(x_TrailDataArray& list, int fromEnd, std::uint8_t mark, double d, SplitPlace& place)
{
    if (list.IsEmpty())
        return -1;
    place = SplitPlace();
    if (fromEnd != 0 && fromEnd != 1)
        return -1;
    const int n = list.GetSize();
    int found = -1;
    double r = 0.0, sum = 0.0;
    if (fromEnd == 0) {
        // The last element of the list is left out of the forward walk, so a distance reaching
        // into it yields -1; the backward walk has no such limit.
        for (int i = 0; i + 1 < n && found < 0; ++i) {
            if (list[i].role != 0)
                continue;
            const double before = sum;
            sum += TrailElementLength(list[i]);
            if (d <= sum) {
                found = i;
                r = d - before;
            }
        }
    } else {
        for (int i = n - 1; i >= 0 && found < 0; --i) {
            if (list[i].role != 0)
                continue;
            sum += TrailElementLength(list[i]);
            if (d <= sum) {
                found = i;
                // Turned round to count from the element's start, as in the forward walk, so the
                // fraction means the same for both directions.
                r = sum - d;
            }
        }
    }
    if (found < 0)
        return -1;
    const double L = TrailElementLength(list[found]);
    // Recorded before the cut, so index and fraction refer to the list as it was.
    place.index = found;
    place.fraction = L > 0.0 ? r / L : 0.0;
    if (list[found].kind > 3 || r <= 0.0) {
        RenumberTrailGroups(list);
        return found;
    }
    SplitElementAt(list, found, r, list[found].length, mark, false);
    RenumberTrailGroups(list);
    return fromEnd == 0 ? found + 1 : found;
}

int SplitPartnerAt(x_TrailDataArray& list, const SplitPlace& place, int count)
{
    const int f = SplitTrailSegment(list, 0, place.index, 0, place.fraction);
    // An unchanged index means nothing was cut. If that element is also the last of count, count
    // is returned, one past it: index 4 of 5 gives 5.
    return f == place.index && count == f + 1 ? count : f;
}

namespace {

x_TrailData LeadElement(const x_Vector& start, const x_Vector& end)
{
    x_TrailData e;
    // A nonzero role keeps leads out of the distances summed by LocateTrailDistance.
    e.role = 1;
    e.subKind = 1;
    e.kind = 1;
    e.start = start;
    e.end = end;
    return e;
}

} // namespace

// Kind 0 is a line like kind 1.
void AddLeadInOut(x_TrailDataArray& list, const LeadLines& lead, std::uint8_t endAtCutOff)
{
    if (list.IsEmpty())
        return;
    const x_Vector s = ElementStartPoint(list[0]);
    list.InsertAt(0, LeadElement(lead.in.p1, s));
    const x_Vector z = ElementEndPoint(list[list.GetSize() - 1]);
    // With endAtCutOff set, the lead-out starts and ends at the contour's end, so the list still
    // grows by two elements.
    list.Add(LeadElement(z, endAtCutOff != 0 ? z : lead.out.p2));
}

void AddLeadInOut(TrailPath& path, int k, const LeadLines& lead, std::uint8_t endAtCutOff)
{
    AddLeadInOut(path.lists[k != 0 ? 1 : 0], lead, endAtCutOff);
}

bool CopySegmentAttribute(const x_TrailDataArray& src, x_TrailDataArray& dst)
{
    if (src.GetSize() != dst.GetSize())
        return false;
    for (int j = 0; j < src.GetSize(); ++j)
        dst[j].attribute = src[j].attribute;
    return true;
}

namespace {

x_Vector PointOrOrigin(const x_Vector& p)
{
    return p.valid ? p : x_Vector(0.0, 0.0);
}

} // namespace

// A list of fewer than two elements is never closed, not even a single full circle.
bool IsClosedTrail(const x_TrailDataArray& list)
{
    if (list.GetSize() < 2)
        return false;
    const x_Vector first = PointOrOrigin(ElementStartPoint(list[0]));
    const x_Vector last = PointOrOrigin(ElementEndPoint(list[list.GetSize() - 1]));
    return first.IsEqual(last);
}

// Appends a straight link from the end of a to the start of b, or to its end with useEnd;
// coinciding points add nothing and return false. Fields not set here are taken over from b.
bool TrailSegmentPoint(x_TrailDataArray& list, std::uint8_t subKind, std::uint8_t role, x_TrailData a,
                       x_TrailData b, bool useEnd)
{
    const x_Vector p1 = PointOrOrigin(ElementEndPoint(a));
    const x_Vector p2 = PointOrOrigin(useEnd ? ElementEndPoint(b) : ElementStartPoint(b));
    if (p1.IsEqual(p2))
        return false;
    x_TrailData link = b;
    link.role = role;
    link.subKind = subKind;
    link.kind = 1;
    link.tag = 1;
    link.attribute = 0;
    link.group = 0;
    link.joinMark = 0;
    link.taperAngle = 0.0;
    link.start = p1;
    link.end = p2;
    link.centre = x_Vector(0.0, 0.0);
    list.Add(link);
    return true;
}

void ReverseTrailSegment(x_TrailData& e)
{
    e.Reverse();
}

// Walks the range backwards and reverses every copy, so the appended run retraces the same path
// from its end to its start; from needs first + count elements at least.
void AppendReversed(x_TrailDataArray& to, const x_TrailDataArray& from, int first, int count)
{
    for (int i = first + count - 1; i >= first; --i) {
        x_TrailData e = from[i];
        ReverseTrailSegment(e);
        to.Add(e);
    }
}

// Makes element at the new first one, with those before it moved to the end: at = 2 turns a b c d
// into c d a b. Values outside the list leave it unchanged.
void RotateTrailList(x_TrailDataArray& list, int at)
{
    // In place: a rotated copy cost two copies of every record.
    if (at > 0 && at < list.GetSize())
        std::rotate(list.begin(), list.begin() + at, list.end());
}
