// Property test of two-profile paths: random pairs of closed contours
// (polygons of lines, polygons with rounded corners and bulged edges, a
// circle), the upper drawn apart and moved onto the lower by the origin,
// both cut as outlines or both as holes at a random compensation (0, 0.01
// to 0.5 mm, or near the smallest arc radius or half edge), paired by
// length share or by sectors, with or without over-cut. Every pair is
// refused with a code or by its check, or each surface agrees with
// Clipper's offset of its own contour within 0.001 mm both ways, and the
// two lists pair element for element. A fixed seed; a failure names its
// case and writes an SVG of it.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/MachiningSettings.h"
#include "paths/two_profile.h"
#include "tests/paths/outline_fixture.h"
#include "wirepath/trail_metrics.h"

namespace {

constexpr double kThickness = 20.0;
constexpr double kMaxTurn = kPi - kMinCorner;
// Paired elements' shares of their list's length agree this far (the sync
// splits pairs that differ by more than 0.0001).
constexpr double kShareSlack = 1e-4 + 1e-9;

struct Params {
    double comp = 0.1;
    bool hole = false;
    bool byCentre = false;
    int origin = 0;
    double overCut = 0.0;
};

std::string Describe(const Params& p)
{
    return " comp " + std::to_string(p.comp) + (p.hole ? " holes" : " outlines")
           + (p.byCentre ? " by sectors" : " by length") + " origin " + std::to_string(p.origin)
           + (p.overCut != 0.0 ? " over-cut " + std::to_string(p.overCut) : "");
}

// A contour moved by `by`, as the sync moves a surface.
x_TrailDataArray Shifted(const x_TrailDataArray& list, const x_Vector& by)
{
    x_TrailDataArray out = list;
    for (x_TrailData& e : out) {
        if (e.IsLine()) {
            e.start = e.start + by;
            e.end = e.end + by;
        } else {
            e.centre = e.centre + by;
        }
    }
    return out;
}

class TwoProfileProperty : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        saved = g_MachiningSettings;
        settings.cutMode = 2;
        settings.thickness = kThickness;
        MachiningSettings& m = g_MachiningSettings;
        m.thickness = kThickness;
        m.profileUsesIncline = 0;
        m.profileNoMerge = 0;
        m.endAfterCutOff = 0;
        m.multiPass = 0;
    }
    // Not in TearDown, which Clear runs between cases.
    ~TwoProfileProperty() override { g_MachiningSettings = saved; }

    // Units from `from` on leave the drawing, and the chain is emptied.
    void Drop(int from)
    {
        for (int i = doc.m_unitList.GetSize() - 1; i >= from; --i) {
            delete doc.m_unitList[i];
            doc.m_unitList.RemoveAt(i);
        }
        chain.RemoveAll();
    }
    // One profile into the chain, star polygons that surround their centre
    // only (the others may cross themselves).
    std::string TakeProfile(std::mt19937& rng, const Placement& at)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double kind = unit(rng);
        if (kind < 0.2) {
            auto* c = new CCir();
            const double r = (20.0 + 15.0 * unit(rng)) * at.scale;
            c->geometry.circle.centre = c->workGeometry.circle.centre = at.at;
            c->geometry.circle.radius = c->workGeometry.circle.radius = r;
            Take(c, at.mirror ? 1 : 2);
            leadIn = at.at + x_Vector(r, 0.0);
            return "circle r " + std::to_string(r);
        }
        const int from = doc.m_unitList.GetSize();
        for (;;) {
            if (kind < 0.5) {
                std::vector<x_Vector> pts = StarPolygon(rng, simple);
                if (simple) {
                    for (x_Vector& p : pts)
                        p = at.Of(p);
                    TakeClosed(pts);
                    leadIn = pts[0];
                    return "polygon of " + std::to_string(pts.size()) + " corners";
                }
                continue;
            }
            const std::string name = LinesAndArcs(rng, at);
            if (simple)
                return name;
            Drop(from);
        }
    }
    // The smallest arc radius or half edge of the drawing.
    double SmallestFeature()
    {
        double least = 1e300;
        for (CUnit* u : doc.m_unitList) {
            if (dynamic_cast<const CArc*>(u) != nullptr)
                least = std::min(least, u->geometry.arc.radius);
            else if (dynamic_cast<const CLine*>(u) != nullptr)
                least = std::min(least, x_Vector::Distance(u->GetStartPoint(), u->GetEndPoint()) / 2.0);
        }
        return least;
    }
    // A pair of the stream: the lower profile about (0, 0), the upper one
    // drawn 100 mm to its right, each threaded near its centre.
    std::string TakeCase(std::mt19937& rng, Params& p)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        Clear();
        const bool mirror = unit(rng) < 0.3;
        const double scale = 0.3 + 0.7 * unit(rng);
        Placement at{scale, mirror, {0.0, 0.0}};
        std::string name = TakeProfile(rng, at);
        lowerChain = chain;
        chain.RemoveAll();
        lowerLeadIn = leadIn;
        threads[0] = x_Vector(unit(rng) - 0.5, unit(rng) - 0.5) * at.scale;
        at.scale = scale * (0.6 + 0.6 * unit(rng));
        at.at = x_Vector(100.0 + 10.0 * unit(rng), 10.0 * unit(rng) - 5.0);
        name += " below, " + TakeProfile(rng, at) + " above";
        threads[1] = at.at + x_Vector(unit(rng) - 0.5, unit(rng) - 0.5) * at.scale;
        // Below 0.01 mm the joints' 0.001 rule is no longer small beside
        // the compensation.
        const double c = unit(rng);
        if (c < 0.1)
            p.comp = 0.0;
        else if (c < 0.7)
            p.comp = 0.01 + 0.49 * unit(rng);
        else
            p.comp = std::clamp(SmallestFeature() * (0.8 + 0.4 * unit(rng)), 0.01, 5.0);
        p.hole = unit(rng) < 0.5;
        p.byCentre = unit(rng) < 0.5;
        p.origin = unit(rng) < 0.5 ? 0 : 1;
        p.overCut = unit(rng) < 0.2 ? 0.5 + 2.0 * unit(rng) : 0.0;
        return name;
    }

    // The side key that makes contour k a hole (or not); 0 when none does.
    int SideFor(int k, const CArray<create_trail_pt_t>& ch, const x_Vector& in, bool hole)
    {
        for (int key = 1; key <= 2; ++key) {
            TrailPath probe;
            ChainRequest r = Request(threads[k], in, key);
            r.list = k;
            r.stage = 2;
            CollectChainPoints(r, settings, doc, ch, probe);
            FreeCopies();
            if (probe.outward[k] == (hole ? 0 : 1))
                return key;
        }
        return 0;
    }

    struct Outcome {
        int code = 1;                   // the path command's code; 1 built
        PathCheckResult check;          // the check's verdict when the code is 1
        bool Built() const { return code == 1 && check.Ok(); }
    };
    // Both contours built into one path as the path command's steps 4 and 9
    // do, then its step 10 with the origin picked.
    Outcome Build(const Params& p)
    {
        MachiningSettings& m = g_MachiningSettings;
        m.syncByCentre = p.byCentre ? 1 : 0;
        m.overCut = p.overCut;
        m.compensation = p.comp;
        path = TrailPath();
        Outcome o;
        const CArray<create_trail_pt_t>* chains[2] = {&lowerChain, &chain};
        const x_Vector leadIns[2] = {lowerLeadIn, leadIn};
        for (int k = 0; k < 2; ++k) {
            sideKeys[k] = SideFor(k, *chains[k], leadIns[k], p.hole);
            EXPECT_NE(sideKeys[k], 0) << "no side gives the wanted outward flag";
            ChainRequest r = Request(threads[k], leadIns[k], sideKeys[k], p.comp);
            r.list = k;
            o.code = CollectChainPoints(r, settings, doc, *chains[k], path);
            FreeCopies();
            if (o.code != kPathOk)
                return o;
        }
        const ProfileAlignment a = AlignProfiles(path.params, p.origin);
        o.code = PairProfileLists(path, a);
        if (o.code != 1)
            return o;
        paired[0] = path.lists[0];
        paired[1] = path.lists[1];
        o.check = FinishProfilePass(path, a, threads[p.origin]);
        return o;
    }

    // Each surface against Clipper's offset of its own contour, moved as
    // the sync moved it; false on a disagreement.
    bool Agrees(const Params& p, const std::string& name)
    {
        for (int k = 0; k < 2; ++k) {
            const x_TrailDataArray contour = Shifted(path.unshifted[k], path.intent[k].shift);
            x_Vector where;
            const double apart = ApartFromReference(path.lists[k], contour, p.comp, sideKeys[k] - 1, &where);
            if (apart < kAgreement)
                continue;
            ADD_FAILURE() << name << Describe(p) << ": surface " << k << " lies " << apart
                          << " mm from the reference at (" << where.x << ", " << where.y << "); "
                          << WriteSvg("two_profile_case", {&contour, &path.lists[k]});
            return false;
        }
        return true;
    }
    // Element i of one list is cut with element i of the other: the
    // finished lists have as many elements, lead lines against lead lines,
    // and by length each pair just after the sync takes the same share of
    // its contour, within the slack.
    bool Paired(const Params& p, const std::string& name)
    {
        const x_TrailDataArray& lower = path.lists[0];
        const x_TrailDataArray& upper = path.lists[1];
        if (lower.GetSize() != upper.GetSize()) {
            ADD_FAILURE() << name << Describe(p) << ": " << lower.GetSize() << " elements below, " << upper.GetSize()
                          << " above";
            return false;
        }
        for (int i = 0; i < lower.GetSize(); ++i)
            if ((lower[i].role == 1) != (upper[i].role == 1)) {
                ADD_FAILURE() << name << Describe(p) << ": element " << i << " is a lead line on one list only";
                return false;
            }
        if (p.byCentre)
            return true;
        double total[2] = {0.0, 0.0};
        for (int k = 0; k < 2; ++k)
            for (const x_TrailData& e : paired[k])
                total[k] += TrailElementLength(e);
        // Each pair may differ by the slack, and the last one by what that
        // summed to (what is left of one list against the point the other
        // ends with).
        const int n = paired[0].GetSize();
        double sum[2] = {0.0, 0.0};
        for (int i = 0; i < n; ++i) {
            const double q0 = TrailElementLength(paired[0][i]) / total[0];
            const double q1 = TrailElementLength(paired[1][i]) / total[1];
            sum[0] += q0;
            sum[1] += q1;
            if (std::fabs(q0 - q1) > (i + 1 < n ? 1 : n) * kShareSlack
                || std::fabs(sum[0] - sum[1]) > (i + 1) * kShareSlack) {
                ADD_FAILURE() << name << Describe(p) << ": pair " << i << " of " << n << " takes " << q0
                              << " of the lower length, " << q1 << " of the upper, " << sum[0] << " and " << sum[1]
                              << " with those before";
                return false;
            }
        }
        return true;
    }

    MachiningSettings saved;
    CArray<create_trail_pt_t> lowerChain;   // the upper profile's is `chain`
    x_Vector lowerLeadIn;
    x_Vector threads[2];
    int sideKeys[2] = {1, 1};
    x_TrailDataArray paired[2];         // the lists just after the sync
};

} // namespace

TEST_F(TwoProfileProperty, BuiltSurfacesAgreeWithTheOffsetOfTheirContourAndPairOrAreRefused)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    const int cases = PropertyCases(300);
    std::mt19937 rng(PropertySeed(20250401));
    int built = 0, refused = 0, sharp = 0;
    for (int c = 0; c < cases; ++c) {
        Params p;
        const std::string name = TakeCase(rng, p);
        const Outcome o = Build(p);
        // Two bulges can make a corner sharper than 30 degrees, where
        // Clipper's miter runs off far beyond the engine's join.
        if (SharpestTurn(path.unshifted[0], true) > kMaxTurn || SharpestTurn(path.unshifted[1], true) > kMaxTurn) {
            ++sharp;
            continue;
        }
        SCOPED_TRACE(testing::Message() << "case " << c << ": " << name << Describe(p));
        if (!o.Built()) {
            ++refused;
            continue;
        }
        ++built;
        if (!Agrees(p, name) || !Paired(p, name))
            return;
    }
    // Most pairs are built: a check that refused all would pass. (Points
    // where a fillet's offset vanished had some 4% refused by sectors and
    // by the check.)
    EXPECT_LE(refused * 50, built + refused) << built << " built, " << refused << " refused";
    EXPECT_LE(sharp * 20, cases);
#endif
}

// The over-cut runs 1 mm along the lower list's first line, across from a
// point on the upper list (a fillet's offset gone to nothing): the lower
// list ran over its split line, the upper one over nothing, and the check
// refused the lists' counts. The point goes whole.
TEST_F(TwoProfileProperty, OverCutAcrossFromAPointRunsOverIt)
{
    g_MachiningSettings.overCut = 1.0;
    path = TrailPath();
    path.lists[0] = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    path.lists[1] = Polygon({{2, 2}, {8, 2}, {8, 8}});
    path.lists[1].InsertAt(0, Line(2, 2, 2, 2));
    path.params.closedCut = 1;
    path.params.threadPoint[0] = path.params.threadPoint[1] = x_Vector(5, 5);
    const PathCheckResult check = FinishProfilePass(path, ProfileAlignment(), x_Vector(5, 5));
    EXPECT_TRUE(check.Ok()) << PathCheckHint(check).ToUtf8();
    ASSERT_EQ(path.lists[0].GetSize(), path.lists[1].GetSize());
    // Lead-in, four elements, over-cut out and back, lead-out.
    ASSERT_EQ(path.lists[0].GetSize(), 8);
    EXPECT_NEAR(TrailElementLength(path.lists[0][5]), 1.0, 1e-9);
    EXPECT_NEAR(TrailElementLength(path.lists[1][5]), 0.0, 1e-9);
}
