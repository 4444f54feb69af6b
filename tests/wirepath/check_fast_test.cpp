// The quick proof of the path check on long contours whose offset is worked
// out here: a wavy polygon of 600 edges offset outward by a miter at every
// vertex, W = V + d (n1 + n2) / (1 + n1.n2) (the point at distance d from
// both edges' lines), and the same with every corner rounded by a tangent
// arc, offset by moving its lines and changing its arcs' radii. The proof
// passes the exact offsets; every fault put into them is refused, and the
// full check without the shortcuts gives the same answer.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/wirepath/trail_fixture.h"
#include "wirepath/TrailPath.h"
#include "wirepath/check_fast.h"
#include "wirepath/path_check.h"

namespace {

constexpr double kD = 0.1;
constexpr int kEdges = 600;

// Counter-clockwise: seven lobes and small waves, with concave stretches.
std::vector<x_Vector> Wavy(int n)
{
    std::vector<x_Vector> pts;
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi * i / n;
        const double r = 50.0 * (1.0 + 0.15 * std::sin(7 * a) + 0.02 * std::sin(23 * a));
        pts.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return pts;
}

x_Vector RightNormal(const x_Vector& a, const x_Vector& b)
{
    const x_Vector t = (b - a) / x_Vector::Distance(a, b);
    return {t.y, -t.x};
}

// The miter offset to the right of travel (outward): vertex i where the
// offsets of edges i - 1 and i meet.
std::vector<x_Vector> MiterOffset(const std::vector<x_Vector>& pts, double d)
{
    const size_t n = pts.size();
    std::vector<x_Vector> out;
    for (size_t i = 0; i < n; ++i) {
        const x_Vector n1 = RightNormal(pts[(i + n - 1) % n], pts[i]), n2 = RightNormal(pts[i], pts[(i + 1) % n]);
        const double k = d / (1.0 + n1.x * n2.x + n1.y * n2.y);
        out.push_back(pts[i] + (n1 + n2) * k);
    }
    return out;
}

// The offset of a polygon whose edge i lies d(i) out: vertex i where the
// offset lines of edges i - 1 and i meet, n.x = n.V + d for both.
template <class Distance> std::vector<x_Vector> MixedOffset(const std::vector<x_Vector>& pts, Distance d)
{
    const size_t n = pts.size();
    std::vector<x_Vector> out;
    for (size_t i = 0; i < n; ++i) {
        const size_t h = (i + n - 1) % n;
        const x_Vector n1 = RightNormal(pts[h], pts[i]), n2 = RightNormal(pts[i], pts[(i + 1) % n]);
        const double d1 = d(h), d2 = d(i), det = n1.x * n2.y - n1.y * n2.x;
        out.push_back(pts[i] + x_Vector((d1 * n2.y - d2 * n1.y) / det, (n1.x * d2 - n2.x * d1) / det));
    }
    return out;
}

// A closed path: a lead-in from below its first vertex, the contour, back.
TrailPath PathOf(const x_TrailDataArray& reference, const x_TrailDataArray& contour, double d, int side)
{
    TrailPath path;
    path.params.closedCut = 1;
    path.unshifted[0] = reference;
    path.intent[0].set = true;
    path.intent[0].side = side;
    path.intent[0].offset = d;
    const x_Vector start = contour[0].StartPoint();
    x_TrailData in = Line(start.x - 1.0, start.y - 1.0, start.x, start.y);
    in.role = 1;
    path.lists[0].Add(in);
    path.lists[0].Append(contour);
    x_TrailData out = in;
    out.Reverse();
    path.lists[0].Add(out);
    return path;
}

// The check with the shortcuts, which must say what the full check says.
PathFault Checked(const TrailPath& path)
{
    const PathCheckResult quick = CheckFinishedPath(path);
    UsePathCheckShortcuts(false);
    const PathCheckResult full = CheckFinishedPath(path);
    UsePathCheckShortcuts(true);
    EXPECT_EQ(quick.fault, full.fault);
    return quick.fault;
}

bool Proven(const TrailPath& path)
{
    double area = 0.0;
    const int last = path.lists[0].GetSize() - 2;
    return ProveSurface(path.lists[0], 1, last, path.unshifted[0], path.intent[0], true, area);
}

// The tangent-arc outline: each corner of the polygon rounded by an arc
// touching both edges a quarter of the shorter edge from the corner; its
// offset to the right moves the lines and changes the radii by d.
void RoundedOutline(const std::vector<x_Vector>& pts, double d, x_TrailDataArray& outline, x_TrailDataArray& offset)
{
    const size_t n = pts.size();
    std::vector<x_Vector> in(n), out(n), centre(n);
    std::vector<double> radius(n);
    std::vector<bool> left(n);
    for (size_t i = 0; i < n; ++i) {
        const x_Vector &p = pts[i], &a = pts[(i + n - 1) % n], &b = pts[(i + 1) % n];
        const double t = 0.25 * std::min(x_Vector::Distance(a, p), x_Vector::Distance(b, p));
        const x_Vector u = (p - a) / x_Vector::Distance(a, p), v = (b - p) / x_Vector::Distance(b, p);
        in[i] = p - u * t;
        out[i] = p + v * t;
        left[i] = u.x * v.y - u.y * v.x > 0;
        // The centre lies on the turn's side, t / tan(half the turn) from both points.
        const double half = std::acos(std::clamp(u.x * v.x + u.y * v.y, -1.0, 1.0)) / 2.0;
        radius[i] = t / std::tan(half);
        const x_Vector nu = left[i] ? x_Vector(-u.y, u.x) : x_Vector(u.y, -u.x);
        centre[i] = in[i] + nu * radius[i];
    }
    for (size_t i = 0; i < n; ++i) {
        const double a0 = std::atan2(in[i].y - centre[i].y, in[i].x - centre[i].x);
        const double a1 = std::atan2(out[i].y - centre[i].y, out[i].x - centre[i].x);
        outline.Add(Arc(centre[i].x, centre[i].y, radius[i], a0, a1, !left[i]));
        // Right of a left turn lies away from the centre.
        offset.Add(Arc(centre[i].x, centre[i].y, radius[i] + (left[i] ? d : -d), a0, a1, !left[i]));
        const x_Vector &s = out[i], &e = in[(i + 1) % n];
        outline.Add(Line(s.x, s.y, e.x, e.y));
        const x_Vector m = RightNormal(s, e) * d;
        offset.Add(Line(s.x + m.x, s.y + m.y, e.x + m.x, e.y + m.y));
    }
    // Each line's ends where the arcs beside it end, as the engine joins them.
    for (int i = 0; i < offset.GetSize(); i += 2) {
        offset[i + 1].start = offset[i].EndPoint();
        offset[i + 1].end = offset[(i + 2) % offset.GetSize()].StartPoint();
    }
}

} // namespace

using CheckFast = WirepathTest;

TEST_F(CheckFast, ExactOffsetsOfLongContoursAreProvenAndFaultsRefused)
{
    const std::vector<x_Vector> pts = Wavy(kEdges);
    const x_TrailDataArray reference = Polygon(pts);
    const std::vector<x_Vector> exact = MiterOffset(pts, kD);
    const TrailPath good = PathOf(reference, Polygon(exact), kD, 0);
    EXPECT_TRUE(Proven(good));
    EXPECT_EQ(Checked(good), kCheckOk);

    // Vertex 300 moved along its miter; vertex 400 folded back beyond 397.
    auto moved = [&](int k, double by) {
        std::vector<x_Vector> v = exact;
        v[k] = v[k] + (exact[k] - pts[k]) * (by / x_Vector::Distance(exact[k], pts[k]));
        return v;
    };
    std::vector<x_Vector> folded = exact;
    folded[400] = exact[397] + (exact[397] - pts[397]) * 0.01;
    const struct {
        const char* name;
        std::vector<x_Vector> contour;
        int side;
        PathFault fault;
    } kCases[] = {
        {"one vertex 0.02 in: cuts into the part", moved(300, -0.02), 0, kCheckTooNear},
        {"one vertex 0.02 out", moved(300, 0.02), 0, kCheckUncovered},
        {"a vertex folded back over three edges", folded, 0, kCheckCrossing},
        {"checked on the other side", exact, 1, kCheckUncovered},
        {"the offset at 0.08 all round", MiterOffset(pts, 0.08), 0, kCheckTooNear},
        {"the offset at 0.12 all round", MiterOffset(pts, 0.12), 0, kCheckUncovered},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TrailPath path = PathOf(reference, Polygon(c.contour), kD, c.side);
        EXPECT_FALSE(Proven(path));
        EXPECT_EQ(Checked(path), c.fault);
    }
}

// A circle of 600 edges, which turns one way all round: forty edges in the
// middle of a stretch offset 0.005 short, each still parallel to its edge
// and joined to the next by a miter. Nothing but each piece's own distance
// tells.
TEST_F(CheckFast, PiecesParallelToTheirEdgesButNearerAreRefused)
{
    std::vector<x_Vector> circle;
    for (int i = 0; i < kEdges; ++i)
        circle.emplace_back(50.0 * std::cos(kTwoPi * i / kEdges), 50.0 * std::sin(kTwoPi * i / kEdges));
    const std::vector<x_Vector> exact = MixedOffset(circle, [](size_t) { return kD; });
    EXPECT_TRUE(Proven(PathOf(Polygon(circle), Polygon(exact), kD, 0)));
    const std::vector<x_Vector> dented =
        MixedOffset(circle, [](size_t i) { return i >= 80 && i < 120 ? kD - 0.005 : kD; });
    const TrailPath path = PathOf(Polygon(circle), Polygon(dented), kD, 0);
    EXPECT_FALSE(Proven(path));
    EXPECT_EQ(Checked(path), kCheckTooNear);
}

// The points of an arc about c from angle a to b, every half degree, the
// first left out.
void AddArc(std::vector<x_Vector>& pts, const x_Vector& c, double r, double a, double b)
{
    const int n = static_cast<int>(std::ceil(std::fabs(b - a) / (kPi / 360)));
    for (int i = 1; i <= n; ++i) {
        const double t = a + (b - a) * i / n;
        pts.push_back(c + x_Vector(r * std::cos(t), r * std::sin(t)));
    }
}

// A ring cut open into a C, its ends rounded, the gap between them `gap`:
// every corner turns by half a degree, so each piece's offset is proven
// where it is, and the ends, far apart along the outline, meet only in the
// tests of pairs across stretches.
std::vector<x_Vector> OpenRing(double gap)
{
    const double mid = 15.0, cap = 5.0;
    const double half = std::asin((cap + gap / 2.0) / mid);
    std::vector<x_Vector> pts{{mid + cap, 0.0}};
    pts.front() = x_Vector((mid + cap) * std::cos(half), (mid + cap) * std::sin(half));
    AddArc(pts, {0, 0}, mid + cap, half, kTwoPi - half);
    // The caps turn left round the ends, towards the gap.
    AddArc(pts, x_Vector(mid * std::cos(half), -mid * std::sin(half)), cap, kTwoPi - half, kTwoPi - half + kPi);
    AddArc(pts, {0, 0}, mid - cap, kTwoPi - half, half);
    AddArc(pts, x_Vector(mid * std::cos(half), mid * std::sin(half)), cap, half + kPi, half + kTwoPi);
    pts.pop_back();
    return pts;
}

TEST_F(CheckFast, OffsetsOfStretchesThatMeetAcrossAGapAreRefused)
{
    // 0.15 apart, the ends' offsets at 0.1 pass each other.
    const std::vector<x_Vector> tight = OpenRing(0.15);
    const TrailPath closing = PathOf(Polygon(tight), Polygon(MiterOffset(tight, kD)), kD, 0);
    EXPECT_FALSE(Proven(closing));
    EXPECT_NE(Checked(closing), kCheckOk);
    // 0.25 apart they keep 0.05 between them.
    const std::vector<x_Vector> open = OpenRing(0.25);
    const TrailPath apart = PathOf(Polygon(open), Polygon(MiterOffset(open, kD)), kD, 0);
    EXPECT_TRUE(Proven(apart));
    EXPECT_EQ(Checked(apart), kCheckOk);
}

TEST_F(CheckFast, ArcsAndLinesOffsetTogetherAreProven)
{
    x_TrailDataArray outline, offset;
    RoundedOutline(Wavy(kEdges / 2), kD, outline, offset);
    const TrailPath good = PathOf(outline, offset, kD, 0);
    EXPECT_TRUE(Proven(good));
    EXPECT_EQ(Checked(good), kCheckOk);
    // One arc's radius 0.01 short: nearer the part than due.
    x_TrailDataArray near = offset;
    near[200].radius -= 0.01;
    near[199].end = near[200].StartPoint();
    near[201].start = near[200].EndPoint();
    const TrailPath bad = PathOf(outline, near, kD, 0);
    EXPECT_FALSE(Proven(bad));
    EXPECT_NE(Checked(bad), kCheckOk);
    // The whole offset at 0.08.
    x_TrailDataArray unused, inner;
    RoundedOutline(Wavy(kEdges / 2), 0.08, unused, inner);
    const TrailPath short_ = PathOf(outline, inner, kD, 0);
    EXPECT_FALSE(Proven(short_));
    EXPECT_EQ(Checked(short_), kCheckTooNear);
}

// Two surfaces on one reference, at 0.1 and 0.12, as a taper's: surface
// 1's quick walk takes the reference pieces surface 0's made. Each fault
// of surface 1 is found on it; a reference edited in place between two
// checks of one path is taken anew.
TEST_F(CheckFast, TwoSurfacesOnOneReference)
{
    constexpr double kUpper = 0.12;
    const std::vector<x_Vector> pts = Wavy(kEdges);
    auto twoSurfaces = [&](const std::vector<x_Vector>& lower, const std::vector<x_Vector>& upper) {
        TrailPath path = PathOf(Polygon(pts), Polygon(lower), kD, 0);
        path.lists[1] = PathOf(Polygon(pts), Polygon(upper), kUpper, 0).lists[0];
        path.intent[1] = path.intent[0];
        path.intent[1].offset = kUpper;
        return path;
    };
    const std::vector<x_Vector> lower = MiterOffset(pts, kD), upper = MiterOffset(pts, kUpper);
    std::vector<x_Vector> dented = upper;
    dented[300] = pts[300] + (upper[300] - pts[300]) * 0.8;
    const struct {
        const char* name;
        std::vector<x_Vector> upper;
        PathFault fault;
    } kCases[] = {
        {"both exact", upper, kCheckOk},
        {"one vertex of surface 1 in", dented, kCheckTooNear},
        {"surface 1 at surface 0's offset", lower, kCheckTooNear},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TrailPath path = twoSurfaces(lower, c.upper);
        EXPECT_EQ(Checked(path), c.fault);
        EXPECT_EQ(CheckFinishedPath(path).surface, c.fault == kCheckOk ? 0 : 1);
    }

    // One vertex of the reference moved 0.03 out in place: surface 0 moved
    // with it passes; surface 1, left where it was, now lies too near.
    TrailPath path = twoSurfaces(lower, upper);
    ASSERT_EQ(CheckFinishedPath(path).fault, kCheckOk);
    const x_TrailData* before = path.unshifted[0].GetData();
    std::vector<x_Vector> moved = pts;
    moved[300] = pts[300] + (upper[300] - pts[300]) * (0.03 / x_Vector::Distance(upper[300], pts[300]));
    path.unshifted[0][299].end = moved[300];
    path.unshifted[0][300].start = moved[300];
    ASSERT_EQ(path.unshifted[0].GetData(), before);
    path.lists[0] = PathOf(Polygon(moved), Polygon(MiterOffset(moved, kD)), kD, 0).lists[0];
    const PathCheckResult r = CheckFinishedPath(path);
    EXPECT_EQ(r.fault, kCheckTooNear);
    EXPECT_EQ(r.surface, 1);
}

// 100,000 pieces: a line between two tangent arcs is some hundredths of a
// millimetre long, and its direction, taken from its ends 50 mm from the
// origin, turns by rounding alone (sines of 1e-12 either way at joints
// that do not turn). The walk proves it in one go, as it does at 1,200
// pieces; it used to end a stretch at every second joint, or give the
// contour to the full check, each several times the build's time.
TEST_F(CheckFast, LongContoursOfShortPiecesAreProvenDespiteRounding)
{
    x_TrailDataArray outline, offset;
    RoundedOutline(Wavy(50000), kD, outline, offset);
    ASSERT_EQ(offset.GetSize(), 100000);
    EXPECT_TRUE(Proven(PathOf(outline, offset, kD, 0)));
}
