// Paths that used to be built wrong and reported done: closed splines cut
// as one entity, tapers whose upper contour cannot exist, tapered gears.
// Each is now exact against Clipper's offset of its own contour, or
// refused by the check.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/CEllipse.h"
#include "tests/paths/outline_fixture.h"
#include "tests/paths/uniform_wire_reference.h"
#include "wirepath/trail_metrics.h"
#include "wirepath/trail_offset.h"

namespace {

// The outline worked by hand in the report of these faults.
const std::vector<x_Vector> kFiveNodes = {{0, 0}, {15, -6}, {25, 5}, {12, 16}, {-6, 9}};

std::vector<x_Vector> Ring(int nodes, double r)
{
    std::vector<x_Vector> pts;
    for (int i = 0; i < nodes; ++i)
        pts.emplace_back(r * std::cos(kTwoPi * i / nodes), r * std::sin(kTwoPi * i / nodes));
    return pts;
}

// The contour elements of a built list: its lead lines left out.
x_TrailDataArray ContourOf(const x_TrailDataArray& list)
{
    x_TrailDataArray out;
    for (const x_TrailData& e : list)
        if (e.role == 0)
            out.Add(e);
    return out;
}

class PathFaults : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        thread = x_Vector(8, 4);
    }
    // A taper's upper (`loopComp`, its compensation) is left alone where it
    // may loop (CornerLoopZones); its wire is judged there.
    double Apart(int surface, double offset, double loopComp = -1.0)
    {
        return ApartFromReference(ContourOf(path.lists[surface]), path.unshifted[0], offset, sideKey - 1, nullptr,
                                  loopComp);
    }
};

} // namespace

// One closed spline cut as a hole or an outline: its run of pieces starts
// and ends at the lead-in point. The loop test took the last pieces, which
// cross the first ones there, for a loop over the whole run and cut it all
// (81 mm at 0.35, 0.003 mm at 0.40), and the contour stayed open there by
// up to 0.0012 mm with its first and last pieces crossing.
TEST_F(PathFaults, ClosedSplineAsOneEntityKeepsItsOffset)
{
    const struct {
        const char* name;
        std::vector<x_Vector> nodes;
        double comp;
        bool hole;
    } kCases[] = {
        {"five nodes, hole, 0.35", kFiveNodes, 0.35, true},
        {"five nodes, hole, 0.40", kFiveNodes, 0.40, true},
        {"five nodes, outline, 0.40", kFiveNodes, 0.40, false},
        {"ring of 8, hole, 0.3", Ring(8, 10), 0.3, true},
        {"ring of 8, outline, 0.1", Ring(8, 10), 0.1, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Clear();
        TakeSpline(c.nodes);
        // An outline threaded clear of the part.
        if (!c.hole)
            thread.reset();
        const CheckedBuild b = BuildSide(c.hole, c.comp);
        ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        const x_TrailDataArray contour = ContourOf(path.lists[0]);
        EXPECT_GT(TrailLength(contour), 50.0);
        EXPECT_LT(Apart(0, c.comp), kAgreement);
        // Closed exactly at the lead-in, the ends apart.
        EXPECT_EQ(contour[contour.GetSize() - 1].EndPoint(), contour[0].StartPoint());
        EXPECT_FALSE(TrailCrossesItself(contour.GetData(), contour.GetSize(), true));
    }
}

// The upper contour of a taper on a closed spline: about 465 pieces at one
// point, either side, before the closing joint was mended.
TEST_F(PathFaults, ClosedSplineTaperUpperContour)
{
    settings.cutMode = 1;
    settings.thickness = 20;
    // Threaded clear of the part, whichever side it lies.
    thread.reset();
    for (const double angle : {2.0, -2.0}) {
        for (const bool hole : {true, false}) {
            SCOPED_TRACE(testing::Message() << angle << (hole ? " hole" : " outline"));
            settings.taperAngle = angle;
            Clear();
            TakeSpline(kFiveNodes);
            const CheckedBuild b = BuildSide(hole, 0.1);
            ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
            EXPECT_LT(Apart(0, 0.1), kAgreement);
            EXPECT_LT(Apart(1, TaperedOffset(0.1, angle, 20, !hole), 0.1), kAgreement);
            EXPECT_FALSE(UniformWireStrays(path, settings, 0.1));
        }
    }
}

// Holes narrower than twice the upper contour's offset: their upper
// contour cannot exist. The slots' upper lines passed each other and the
// list ran the other way round; now they are refused like the circle.
TEST_F(PathFaults, TaperWhoseUpperContourCannotExistIsRefused)
{
    settings.cutMode = 1;
    settings.taperAngle = 2;
    settings.thickness = 20;
    const struct {
        const char* name;
        double halfWidth;           // the end arcs' radius
    } kSlots[] = {{"1 mm slot, r 0.5 ends", 0.5}, {"1.2 mm slot, r 0.6 ends", 0.6}};
    for (const auto& c : kSlots) {
        SCOPED_TRACE(c.name);
        Clear();
        const double r = c.halfWidth;
        TakeLine(0, -r, 5, -r);
        Take(NewArc(x_Vector(5, 0), r, 1.5 * kPi, 0.5 * kPi, 0));
        TakeLine(5, r, 0, r);
        Take(NewArc(x_Vector(0, 0), r, 0.5 * kPi, 1.5 * kPi, 0));
        leadIn = x_Vector(0, -r);
        thread = x_Vector(2.5, 0);
        EXPECT_FALSE(BuildSide(true, 0.1).Built());
    }
    Clear();
    Take(NewArc(x_Vector(0, 0), 0.5, 0, kTwoPi, 0));
    leadIn = x_Vector(0.5, 0);
    thread = x_Vector(0, 0);
    EXPECT_FALSE(BuildSide(true, 0.1).Built());
}

// A generated gear (z 20, m 1) with a 2-degree taper over 20 mm: its upper
// contour lies 0.598 mm inside the teeth, whose tips are narrower than
// that twice. It was built with lines bridging the tooth tips 0.241 mm
// from the outline; now it is exact or refused, either side.
TEST_F(PathFaults, TaperedGearIsExactOrRefused)
{
    const GearInputs in = StandardGear(20, 1.0);
    settings.cutMode = 1;
    settings.thickness = 20;
    for (const double angle : {2.0, 0.5}) {
        for (const bool hole : {false, true}) {
            SCOPED_TRACE(testing::Message() << angle << (hole ? " hole" : " outline"));
            settings.taperAngle = angle;
            Clear();
            ASSERT_TRUE(TakeGear(in, false));
            ASSERT_EQ(chain.GetSize(), 120);
            thread = x_Vector(hole ? 0 : 15, 0);
            const CheckedBuild b = BuildSide(hole, 0.1);
            // Half a degree leaves the teeth standing at the top.
            if (angle < 1.0) {
                ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
            }
            if (!b.Built())
                continue;
            EXPECT_LT(Apart(0, 0.1), kAgreement);
            EXPECT_LT(Apart(1, TaperedOffset(0.1, angle, 20, !hole), 0.1), kAgreement);
            EXPECT_FALSE(UniformWireStrays(path, settings, 0.1));
        }
    }
}

// Joints whose ends agree within 0.001 are made exact: an internal gear's
// root fillets left a few at 1.6e-6 mm, and a pass copied at distance 0
// kept the drawing's own 3.8e-6 mm step between a flank and its root line.
TEST_F(PathFaults, JointsWithinTheRuleAreExact)
{
    GearInputs in = StandardGear(43, 1.0);
    in.rootFillet = 0.3;
    ASSERT_TRUE(TakeGear(in, true));
    thread.reset();
    CheckedBuild b = BuildSide(false, 0.2046);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    EXPECT_TRUE(CheckJoints(path.lists[0]).Ok());

    in.teeth = 16;
    in.rootFillet = 0.0;
    Clear();
    ASSERT_TRUE(TakeGear(in, false));
    thread = x_Vector(15, 0);
    settings.multiPass = true;
    settings.passCount = settings.passes.passCount = 2;
    settings.passes.multiPass = 1;
    settings.passes.passCuts[0].allowance = 0.05;
    b = BuildSide(false, 0.0);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    EXPECT_TRUE(CheckJoints(path.lists[0]).Ok());
}

// Where a rack's half tips vanish under a hole's offset of 0.71 the
// offset's elements stay one chain: the closing joint used to move the
// vanished first element to the last one's end, 3.8 mm from the element
// after it.
TEST_F(PathFaults, OffsetClosesAtItsFirstElementWithALength)
{
    ASSERT_TRUE(TakeRack(StandardRack(3, 2.0)));
    BuildSide(true, 0.0);
    x_TrailDataArray out;
    ASSERT_EQ(OffsetTrail(kOffsetTaper, 0, path.unshifted[0], out, 1, sideKey - 1, 0.7086), kOffsetOk);
    const PathCheckResult joints = CheckJoints(out);
    EXPECT_TRUE(joints.Ok()) << PathCheckHint(joints).ToUtf8();
    EXPECT_EQ(out[out.GetSize() - 1].EndPoint(), out[0].StartPoint());
}

// Outlines whose offset exists with pieces of them vanishing, built as the
// true offset. The racks start in the middle of a tooth's tip; where that
// half tip (and its fillet) vanished, a line bridged from the base's side
// to where the tip's carrier met the flank, into the part. The internal
// gears lost a whole flank: the short line between its end and the tip
// circle vanishes, and the flank was made points up to the root.
TEST_F(PathFaults, OutlinesWithVanishingPiecesAreBuiltExact)
{
    RackInputs filleted = StandardRack(3, 1.0);
    filleted.tipFillet = 0.2;
    const struct {
        const char* name;
        int gearTeeth;                  // an internal gear's; 0: a rack
        double rootFillet;              // the gear's, mm
        RackInputs rack;
        bool hole;
        double comp;
        double module = 1.0;            // the gear's
    } kCases[] = {
        {"rack z 3 m 1, hole 0.3: half tips vanish", 0, 0.0, StandardRack(3, 1.0), true, 0.3},
        {"rack z 3 m 2, hole 0.7086: half tips vanish", 0, 0.0, StandardRack(3, 2.0), true, 0.7086},
        {"rack z 3 m 1, tip fillets, hole 0.298", 0, 0.0, filleted, true, 0.298},
        {"rack z 4 m 1, outline 0.49: root lines vanish", 0, 0.0, StandardRack(4, 1.0), false, 0.49},
        {"internal gear z 32 m 1, outline 0.13", 32, 0.0, {}, false, 0.13},
        {"internal gear z 32 m 1, hole 0.13", 32, 0.0, {}, true, 0.13},
        // A flank's last piece, 0.0003 mm long, could not be joined to the
        // tip circle, and lines bridged round the corner.
        {"internal gear z 35 m 1, hole 0.1149", 35, 0.0, {}, true, 0.114914},
        // The flank after the tip circle would have turned back to meet it
        // and was made points whole; a later piece of it meets the circle.
        {"internal gear z 32 m 1, root fillets, outline 0.404", 32, 0.3, {}, false, 0.404014},
        // The flanks meet where the root vanishes; the loop was cut at the
        // later flank's start, which agreed with the earlier one's end
        // within 0.001, and the path lay 0.0011 mm from its offset.
        {"internal gear z 45 m 1, root fillets, hole 0.468", 45, 0.3, {}, true, 0.468076},
        // A flank's last piece of 0.0099 mm, after a 1.6e-5 mm step, is a
        // point at 0.622: nothing beyond it meets the tip circle, and a line
        // bridged the convex corner 0.18 mm into the part (refused).
        {"internal gear z 33 m 2, hole 0.622", 33, 0.0, {}, true, 0.622227, 2.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Clear();
        if (c.gearTeeth > 0) {
            GearInputs in = StandardGear(c.gearTeeth, c.module);
            in.rootFillet = c.rootFillet;
            ASSERT_TRUE(TakeGear(in, true));
            // A die is threaded at the centre; an outline clear of it.
            if (c.hole)
                thread = x_Vector(0, 0);
            else
                thread.reset();
        } else {
            ASSERT_TRUE(TakeRack(c.rack));
            thread = x_Vector(1, -2);
            if (!c.hole)
                thread.reset();
        }
        const CheckedBuild b = BuildSide(c.hole, c.comp);
        EXPECT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        EXPECT_LT(Apart(0, c.comp), kAgreement) << WriteSvg("vanishing_pieces", {&path.unshifted[0], &path.lists[0]});
        EXPECT_TRUE(CheckJoints(path.lists[0]).Ok());
    }
}

// The corner past that short flank piece is rounded about the corner
// itself, at the offset.
TEST_F(PathFaults, ConvexCornerPastAShortFlankPieceIsRoundedAboutIt)
{
    const double comp = 0.622227;
    ASSERT_TRUE(TakeGear(StandardGear(33, 2.0), true));
    thread = x_Vector(0, 0);
    const CheckedBuild b = BuildSide(true, comp);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    int rounded = 0;
    for (const x_TrailData& e : path.lists[0]) {
        if (e.IsLine() || std::fabs(e.radius - comp) > 1e-9)
            continue;
        for (const x_TrailData& c : path.unshifted[0])
            rounded += x_Vector::Distance(c.EndPoint(), e.centre) < 1e-9 ? 1 : 0;
    }
    EXPECT_GE(rounded, 1);
}

// A closed ellipse cut as one entity: its pieces fitted with arcs ended on
// their circles up to 0.001 mm off the points where the next ones start,
// and the offset kept such steps (arcs whose ends agreed within the rule
// were left as they were); the check refused nearly every path on an
// ellipse ("...第3段与前一段不相连，相差0.0007mm"). Each case is now built and
// equal to Clipper's offset of the fitted contour.
TEST_F(PathFaults, ClosedEllipseIsBuiltAsItsOffset)
{
    struct Case {
        double a, ratio, rotation;      // semi-major axis, minor / major, degrees
        bool hole;
        double comp, taper;
        int passes;
    };
    const Case kCases[] = {
        {10.0, 0.4, 0.0, true, 0.1, 0.0, 1},     // the window's "el 0,0 20,0 8" less 0.8 mm
        {3.387178, 0.385407, 30.0, false, 0.116811, 0.0, 1},
        {9.331255, 0.632631, 75.0, true, 0.188792, 0.913793, 1},
        {9.891278, 0.822711, 140.0, false, 0.0464, 2.190121, 3},
        {7.431852, 0.210170, 200.0, true, 0.167093, 0.0, 1},
        // The fitted run ends with a line 11 degrees off the arc before
        // it: a convex kink, which a straight line bridged 0.0018 mm too
        // near (refused); it is rounded about the kink now.
        {1.164744, 0.256969, 0.0, false, 0.169356, -0.572525, 1},
        {1.164744, 0.256969, 45.0, false, 0.169356, -0.572525, 1},
        {1.164744, 0.256969, 100.0, false, 0.169356, -0.572525, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " ratio " << c.ratio << (c.hole ? " hole" : " outline"));
        Clear();
        ++g_UnitIdCounter;
        auto* u = new CEllipse();
        EllipseRecord e;
        e.centre = x_Vector(1, 2);
        e.majorAxis = x_Vector(c.a * std::cos(c.rotation * kPi / 180), c.a * std::sin(c.rotation * kPi / 180));
        e.axisRatio = c.ratio;
        e.endParam = kTwoPi;
        u->workGeometry.ellipse = e;
        u->CommitTransform();
        u->Draw(nullptr, 1, nullptr);
        Take(u);
        leadIn = e.centre + e.majorAxis;
        thread = c.hole ? e.centre : leadIn + e.majorAxis * (3.0 / c.a);
        settings.cutMode = c.taper != 0.0 ? 1 : 0;
        settings.taperAngle = c.taper;
        settings.thickness = 20.0;
        settings.multiPass = c.passes > 1;
        settings.passCount = settings.passes.passCount = c.passes;
        settings.passes.multiPass = c.passes > 1 ? 1 : 0;
        for (int i = 0; i < c.passes; ++i)
            settings.passes.passCuts[i].allowance = 0.02 * (c.passes - 1 - i);
        const CheckedBuild b = BuildSide(c.hole, c.comp);
        ASSERT_TRUE(b.Built()) << b.code << " " << PathCheckHint(b.check).ToUtf8();
        for (int k = 0; k < (c.taper != 0.0 ? 2 : 1); ++k) {
            const double base = c.comp + settings.passes.passCuts[0].allowance;
            const double offset = k == 0 ? base : TaperedOffset(base, c.taper, 20.0, path.outward[0] != 0);
            x_TrailDataArray first;
            for (const x_TrailData& el : path.lists[k])
                if (el.role == 0 && (c.passes == 1 || el.subKind == 1))
                    first.Add(el);
            EXPECT_LT(ApartFromReference(first, path.unshifted[0], offset, sideKey - 1), kAgreement)
                << "surface " << k << " " << WriteSvg("ellipse", {&path.unshifted[0], &first});
        }
    }
}

#ifdef ZORVA_HAVE_CLIPPER
// A hole that narrows to a neck 0.0067 wide between its body and a lobe
// 0.2 across, cut at 0.01 inside: Clipper's offset is two loops, the body's
// and the lobe's. A path of the body's loop alone left the lobe uncut, and
// the check passed it: the lobe's edges, shorter than its sampling step,
// were sampled at their ends only, whose offset points lie nearer to the
// neighbouring edges than 0.01 and count as cut away.
TEST_F(PathFaults, NeckClosedByTheOffsetLeavesTwoLoopsAndIsRefused)
{
    const double h = 0.0067 / 2;
    const std::vector<x_Vector> pts = {{0, 0},   {10, 0},    {10, 5},     {5 + h, 5.5}, {5.1, 5.6},
                                       {5, 5.7}, {4.9, 5.6}, {5 - h, 5.5}, {0, 5}};
    x_TrailDataArray contour;
    for (size_t i = 0; i < pts.size(); ++i) {
        x_TrailData e;
        e.kind = 1;
        e.group = static_cast<int>(i);
        e.start = pts[i];
        e.end = pts[(i + 1) % pts.size()];
        contour.Add(e);
    }
    const std::vector<Polyline> loops = ClipperMiterOffset(ReferencePolygon(contour), -0.01);
    ASSERT_EQ(loops.size(), 2u);
    const Polyline& body = std::fabs(TwiceSignedArea(loops[0])) > std::fabs(TwiceSignedArea(loops[1])) ? loops[0] : loops[1];
    // The body's loop from the vertex nearest (0, 0), counter-clockwise as the contour.
    std::vector<x_Vector> ring(body.begin(), body.end());
    if (ring.size() > 1 && ring.front() == ring.back())
        ring.pop_back();
    if (TwiceSignedArea(body) < 0.0)
        std::reverse(ring.begin(), ring.end());
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), [](const x_Vector& a, const x_Vector& b) {
                    return a.Length() < b.Length();
                }), ring.end());
    TrailPath cut;
    cut.params.closedCut = 1;
    cut.unshifted[0] = contour;
    cut.intent[0].set = true;
    cut.intent[0].side = 1;         // left of a counter-clockwise hole: inside it
    cut.intent[0].offset = 0.01;
    x_TrailData lead;
    lead.kind = 1;
    lead.role = 1;
    lead.start = x_Vector(3, 2);
    lead.end = ring[0];
    cut.lists[0].Add(lead);
    for (size_t i = 0; i < ring.size(); ++i) {
        x_TrailData e;
        e.kind = 1;
        e.start = ring[i];
        e.end = ring[(i + 1) % ring.size()];
        cut.lists[0].Add(e);
    }
    lead.Reverse();
    cut.lists[0].Add(lead);
    const PathCheckResult r = CheckFinishedPath(cut);
    EXPECT_EQ(r.fault, kCheckUncovered) << PathCheckHint(r).ToUtf8();
    // Where the lobe is: above the neck.
    EXPECT_GT(r.where.y, 5.5);
}
#endif

// A 10 mm square with a 3 mm spike of 0.3 degrees at its tip (13, 5), cut
// outside at 2.03: the offsets of the spike's faces meet d / sin(0.15 deg)
// = 775.4 mm beyond the tip. The wire went there, a kilometre off the
// plate, and the check passed it. The true offset there is the arc of
// 2.03 about the tip (every point of it 2.03 from the tip, none nearer to
// the outline); the miter is now refused.
TEST_F(PathFaults, SharpConvexCornerIsRoundedAboutItsVertex)
{
    const double d = 2.03, h = 3.0 * std::tan(0.15 * kPi / 180.0);
    const x_Vector tip(13, 5);
    const std::vector<x_Vector> pts = {{5, 0}, {10, 0}, {10, 5 - h}, tip, {10, 5 + h}, {10, 10}, {0, 10}, {0, 0}};
    TakeClosed(pts);
    leadIn = pts[0];
    thread = x_Vector(5, -5);
    const CheckedBuild b = BuildSide(false, d);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
    const x_TrailDataArray contour = ContourOf(path.lists[0]);
    int round = 0;
    double farthest = 0.0;
    for (const x_TrailData& e : contour) {
        for (const x_Vector& p : {e.StartPoint(), e.EndPoint()})
            farthest = std::max(farthest, p.x);
        if (e.IsArc() && x_Vector::Distance(e.centre, tip) < 1e-9 && std::fabs(e.radius - d) < 1e-9) {
            ++round;
            // Its middle is the point of the offset farthest out.
            const x_Vector mid = e.centre + x_Vector::FromPolar(d, 0.0);
            EXPECT_LT(x_Vector::Distance(mid, tip + x_Vector(d, 0)), 1e-9);
        }
    }
    EXPECT_EQ(round, 1);
    EXPECT_LT(farthest, tip.x + d + 0.001);

    // The same path with the faces' offsets run on to their miter.
    const x_Vector miter = tip + x_Vector(d / std::sin(0.15 * kPi / 180.0), 0);
    TrailPath mitred = path;
    x_TrailDataArray& list = mitred.lists[0];
    for (int k = 1; k + 1 < list.GetSize(); ++k) {
        if (!(list[k].IsArc() && list[k].tag == 100))
            continue;
        list[k - 1].end = miter;
        list[k + 1].start = miter;
        list.RemoveAt(k);
        break;
    }
    ASSERT_EQ(list.GetSize(), path.lists[0].GetSize() - 1);
    const PathCheckResult r = CheckFinishedPath(mitred);
    EXPECT_EQ(r.fault, kCheckTooFar) << PathCheckHint(r).ToUtf8();
}

// A hole of thirteen bulged edges (the outline drawn twice its size here)
// cut at 1.0606: at (-35.708, -24.494) an arc of 5.76 meets an arc of 386
// at a convex corner (the cut turns 1.3 degrees away from the offset
// there). Their offset circles cross twice near it: 0.01 from the offset
// ends, where they meet beyond the corner, and 0.24 back along the small
// one. The join took the far crossing: the large arc's span slack of 0.001
// radian reaches 0.39 mm past its start, so that crossing counted as lying
// on both arcs. The wire then ran 0.0014 outside the offset over 0.2 mm,
// between two samples of the check, which passed it.
TEST_F(PathFaults, ArcsAtAConvexCornerJoinWhereTheirOffsetsCrossNearest)
{
    const struct {
        x_Vector p;
        double h;               // the edge from p bulges h x its length to the left
    } kEdges[] = {
        {{24.553, 3.284}, 0.0620125},    {{21.37, 10.464}, -0.0551242},  {{22.762, 12.028}, 0.109507},
        {{-14.849, 25.011}, -0.129332},  {{-24.962, 23.239}, 0.106419},  {{-19.655, 8.882}, -0.00764343},
        {{-29.819, -1.073}, 0.0450573},  {{-26.543, -3.491}, -0.106819}, {{-28.969, -7.906}, -0.19802},
        {{-19.197, -8.665}, -0.190095},  {{-17.854, -12.247}, 0.0217018}, {{9.889, -30.996}, -0.185921},
        {{13.684, -20.17}, -0.174343},
    };
    constexpr int kCount = sizeof kEdges / sizeof kEdges[0];
    constexpr double kScale = 2.0, kComp = 0.5303 * kScale;
    for (int i = 0; i < kCount; ++i)
        TakeBulge(kEdges[i].p * kScale, kEdges[(i + 1) % kCount].p * kScale, kEdges[i].h);
    leadIn = kEdges[0].p * kScale;
    thread = x_Vector(0, 1);
    const CheckedBuild b = BuildSide(true, kComp);
    ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();

    // The two drawn arcs at the corner, and the offset ends beside it.
    const x_Vector v = kEdges[10].p * kScale;
    const x_TrailDataArray& drawn = path.unshifted[0];
    int ia = -1;
    for (int k = 0; k < drawn.GetSize(); ++k)
        if (drawn[k].IsArc() && x_Vector::Distance(drawn[k].EndPoint(), v) < 1e-9)
            ia = k;
    ASSERT_GE(ia, 0);
    const x_TrailData& ra = drawn[ia];
    const x_TrailData& rb = drawn[(ia + 1) % drawn.GetSize()];
    x_TrailDataArray& list = path.lists[0];
    int ka = -1;
    for (int k = 0; k + 1 < list.GetSize(); ++k)
        if (list[k].IsArc() && list[k].centre == ra.centre && list[k + 1].IsArc() && list[k + 1].centre == rb.centre)
            ka = k;
    ASSERT_GE(ka, 0);
    // Each offset radius is r + d or r - d: the one the path's arc has.
    auto offsetRadius = [&](const x_TrailData& r, const x_TrailData& built) {
        return std::fabs(built.radius - (r.radius + kComp)) < 1e-9 ? r.radius + kComp : r.radius - kComp;
    };
    const double sa = offsetRadius(ra, list[ka]), sb = offsetRadius(rb, list[ka + 1]);
    ASSERT_NEAR(list[ka].radius, sa, 1e-9);
    ASSERT_NEAR(list[ka + 1].radius, sb, 1e-9);
    const x_Vector ea = ra.centre + (v - ra.centre) * (sa / ra.radius);
    const x_Vector eb = rb.centre + (v - rb.centre) * (sb / rb.radius);
    // Where the two offset circles cross, worked here.
    const double dc = x_Vector::Distance(ra.centre, rb.centre);
    const double along = (dc * dc + sa * sa - sb * sb) / (2 * dc), half = std::sqrt(sa * sa - along * along);
    const x_Vector u = (rb.centre - ra.centre) / dc, m = ra.centre + u * along, n(-u.y, u.x);
    const x_Vector c1 = m + n * half, c2 = m - n * half;
    auto joint = [&](const x_Vector& x) { return x_Vector::Distance(x, ea) + x_Vector::Distance(x, eb); };
    const x_Vector nearest = joint(c1) < joint(c2) ? c1 : c2, other = joint(c1) < joint(c2) ? c2 : c1;
    EXPECT_LT(joint(nearest), 0.04);
    EXPECT_GT(x_Vector::Distance(other, nearest), 0.2);
    EXPECT_LT(x_Vector::Distance(list[ka].EndPoint(), nearest), 1e-6);
    EXPECT_LT(x_Vector::Distance(list[ka + 1].StartPoint(), nearest), 1e-6);

    // Joined at the far crossing instead, as it was: refused.
    list[ka].endAngle = (other - list[ka].centre).Angle();
    list[ka + 1].startAngle = (other - list[ka + 1].centre).Angle();
    const PathCheckResult r = CheckFinishedPath(path);
    EXPECT_EQ(r.fault, kCheckTooFar) << PathCheckHint(r).ToUtf8();
}


// A path whose lead line runs through the part is refused: a rectangle
// cut outside threaded inside it, and cut as a hole threaded outside it,
// plain, a variable taper (faces at 1 and 2 degrees) or an inclined top
// (2 and 1 degrees, or 0), in one pass or two, at compensation 0.1 and 0.
// Threaded in the waste, each builds. An inclined top's leads were not
// judged at all.
// Threaded past the hole's right wall, the lead runs through the hole and
// then 5 mm through the part: at compensation 0 that was taken (a point
// farther than the due from the wall took the side of the points before
// it, and the points lay farther apart than that).
TEST_F(PathFaults, LeadLineThroughThePartIsRefused)
{
    enum Thread { kAcross, kWaste, kPastWall };
    for (const double comp : {0.1, 0.0})
        for (const int mode : {0, 3, 4, 5})
            for (const bool passes : {false, true})
                for (const bool hole : {false, true})
                    for (const Thread where : {kAcross, kWaste, kPastWall}) {
                        if (where == kPastWall && !hole)
                            continue;
                        const bool across = where != kWaste;
                        const bool variable = mode == 3;
                        const char* kinds[] = {"plain", "", "", "variable taper", "inclined top",
                                               "inclined top at 0 degrees"};
                        SCOPED_TRACE(std::string(kinds[mode]) + (passes ? ", two passes" : "")
                                     + (hole ? ", hole" : ", outline") + (across ? ", threaded across the part" : "")
                                     + (where == kPastWall ? " past its wall" : "")
                                     + (comp > 0.0 ? ", compensation 0.1" : ", compensation 0"));
                        Clear();
                        // 5: an inclined top whose angles are 0.
                        settings.cutMode = std::min(mode, 4);
                        settings.inclineX = mode == 4 ? 2.0 : 0.0;
                        settings.inclineY = mode == 4 ? 1.0 : 0.0;
                        settings.thickness = 20.0;
                        settings.multiPass = passes;
                        settings.passCount = settings.passes.passCount = passes ? 2 : 1;
                        settings.passes.multiPass = passes ? 1 : 0;
                        settings.passes.passCuts[0].allowance = passes ? 0.05 : 0.0;
                        const double angles[] = {1, 2, 1, 2, 1};
                        const double ends[][4] = {{10, 0, 20, 0}, {20, 0, 20, 10}, {20, 10, 0, 10}, {0, 10, 0, 0}, {0, 0, 10, 0}};
                        for (int i = 0; i < 5; ++i)
                            TakeLine(ends[i][0], ends[i][1], ends[i][2], ends[i][3])->taperAngle = variable ? angles[i] : 0.0;
                        leadIn = x_Vector(10, 0);
                        thread = where == kPastWall ? x_Vector(25, 1) : x_Vector(10, hole == across ? -5 : 5);
                        const CheckedBuild b = BuildSide(hole, comp);
                        if (!across) {
                            EXPECT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
                            continue;
                        }
                        EXPECT_FALSE(b.Built());
                        EXPECT_EQ(b.check.fault, kCheckLeadCrosses);
                        const std::string hint = PathCheckHint(b.check).ToUtf8();
                        EXPECT_NE(hint.find("引入或引出线穿过工件"), std::string::npos) << hint;
                        if (!variable) {
                            // An upright wire names no height; an inclined
                            // top's wire leans, its faces with it: no angle.
                            if (mode == 0) {
                                EXPECT_EQ(hint.find("高"), std::string::npos) << hint;
                            }
                            EXPECT_EQ(hint.find("锥度"), std::string::npos) << hint;
                        }
                    }
}

// An inclined top moves its shifted list to the shift at the threading
// point first (and back at the end): there the wire leans while the part
// does not yet. A 20 x 10 punch, its top inclined 2 degrees about y, 20
// mm thick (0.698 mm), threaded 0.3 mm below the bottom edge: leaning
// away from the part, built; leaning towards it, the wire at the top
// stands 0.398 mm inside the part's leaning face before the move, and
// was built ("操作完成"). Threaded 1.5 mm below, both are built; without
// the moves (the shifted lead line runs from the threading point) it is
// refused too. In one pass and in two; and so a variable taper that uses
// the incline; and with the surfaces swapped (the lower shifted, the part
// leaning the same way from the top down). The refusal names a point of
// the lead lines' wire at its height, as the machine runs it: it named
// the point the job standing upright has, up to the whole shift away.
TEST_F(PathFaults, InclinedTopsMoveToTheShiftClearOfThePart)
{
    for (const int mode : {4, 3})
        for (const bool swap : {false, true})
            for (const bool passes : {false, true})
                for (const bool moves : {true, false})
                    for (const double angle : {2.0, -2.0})
                        for (const double below : {0.3, 1.5}) {
                            SCOPED_TRACE(testing::Message()
                                         << (mode == 3 ? "variable taper, " : "") << "incline " << angle << ", threaded "
                                         << below << " below" << (moves ? "" : ", no moves")
                                         << (swap ? ", surfaces swapped" : "") << (passes ? ", two passes" : ""));
                            Clear();
                            settings.cutMode = static_cast<std::uint8_t>(mode);
                            settings.varTaperUseIncline = mode == 3;
                            settings.passes.varTaperUsesIncline = mode == 3 ? 1 : 0;
                            settings.inclineX = settings.passes.inclineAngleX = 0.0;
                            settings.inclineY = settings.passes.inclineAngleY = angle;
                            settings.inclineMoves = moves;
                            settings.passes.inclineEntryFirst = moves ? 1 : 0;
                            settings.inclineOnLower = swap;
                            settings.passes.inclineSwapSurfaces = swap ? 1 : 0;
                            settings.thickness = settings.passes.thickness = 20.0;
                            settings.multiPass = passes;
                            settings.passCount = settings.passes.passCount = passes ? 2 : 1;
                            settings.passes.multiPass = passes ? 1 : 0;
                            settings.passes.passCuts[0].allowance = passes ? 0.05 : 0.0;
                            TakePolygon({{10, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}});
                            leadIn = x_Vector(10, 0);
                            thread = x_Vector(10, -below);
                            const CheckedBuild b = BuildSide(false, 0.1);
                            if (angle > 0.0 || below > 1.0) {
                                EXPECT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
                                continue;
                            }
                            EXPECT_FALSE(b.Built());
                            EXPECT_EQ(b.check.fault, kCheckLeadCrosses) << PathCheckHint(b.check).ToUtf8();
                            const std::string hint = PathCheckHint(b.check).ToUtf8();
                            EXPECT_NE(hint.find("离工件远于斜顶的偏移"), std::string::npos) << hint;
                            // The place named: on a lead pair's wire at that height.
                            ASSERT_TRUE(b.check.placed && b.check.wire);
                            const double s = b.check.height / 20.0;
                            double nearest = 1e300;
                            for (int i = 0; i < path.lists[0].GetSize(); ++i) {
                                const x_TrailData &l = path.lists[0][i], &u = path.lists[1][i];
                                if (l.role != kRoleLeadLine || !l.IsLine() || !u.IsLine())
                                    continue;
                                const x_Vector a = l.start * (1 - s) + u.start * s, e = l.end * (1 - s) + u.end * s;
                                nearest = std::min(nearest, uniform_ref::SegmentDistance({a, e}, b.check.where));
                            }
                            EXPECT_LT(nearest, 1e-6) << hint;
                        }
}
