#pragma once

// Path building as the path command runs it on the engine's side: chain
// collection and contour building, then the check of the finished path, or
// multi-pass finishing, which checks each pass itself. And how far a built
// surface lies from Clipper's offset of its contour.

#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CUnit.h"
#include "geometry/CUnitDocument.h"
#include "paths/path_refusal_text.h"
#include "tests/paths/offset_reference.h"
#include "tests/paths/uniform_wire_reference.h"
#include "wirepath/PathSettings.h"
#include "wirepath/TrailPath.h"
#include "wirepath/chain_collect.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/multi_pass.h"
#include "wirepath/path_check.h"
#include "wirepath/path_codes.h"
#include "wirepath/wire_check.h"

// Agreement asked of a built contour with the reference: the rule's 0.001
// mm, and the chords of arcs flattened on both sides.
constexpr double kAgreement = 0.001 + 4 * kFlatError;

struct CheckedBuild {
    int code = 0;
    PathCheckResult check;
    bool Built() const { return code == kPathOk; }
};

// A request's threading point that asks BuildChecked for a clear one.
inline constexpr x_Vector kClearThread{0.0, 0.0, 0};

// Threading points clear of the part at every height, for a request that
// names none (an invalid one), nearest last: off the lead-in point to the
// wire's side (between the faces there at a corner, or along either
// face's normal) by the compensation, the largest taper of any face and a
// little more, and by twice that; by half that, by the compensation alone,
// and the lead-in point itself.
inline std::vector<x_Vector> ClearThreadingPoints(const DrawnContour& drawn, const ChainRequest& r,
                                                  const PathSettings& s)
{
    if (drawn.pieces.empty())
        return {r.pickPoints[1]};
    auto tangent = [](const x_TrailData& e, bool atEnd) {
        if (e.IsLine())
            return (e.end - e.start) / x_Vector::Distance(e.start, e.end);
        const double a = atEnd ? e.endAngle : e.startAngle;
        const double k = e.direction != 0 ? -1.0 : 1.0;
        return x_Vector(-std::sin(a) * k, std::cos(a) * k);
    };
    auto normal = [&](const x_Vector& t) { return drawn.wireSide == 1 ? x_Vector(-t.y, t.x) : x_Vector(t.y, -t.x); };
    const x_Vector first = normal(tangent(drawn.pieces.front().e, false));
    const x_Vector last = drawn.closed ? normal(tangent(drawn.pieces.back().e, true)) : first;
    x_Vector n = first + last;
    n = n / std::max(x_Vector::Distance(n, x_Vector(0, 0)), 1e-12);
    // Between two faces, as far from each as from one alone.
    const double across = std::max(std::min(first.x * n.x + first.y * n.y, last.x * n.x + last.y * n.y), 0.2);
    double angle = s.cutMode == 1 ? std::fabs(s.taperAngle) : 0.0;
    for (const DrawnPiece& p : drawn.pieces)
        angle = s.cutMode == 3 ? std::max(angle, std::fabs(p.angle)) : angle;
    double allowance = 0.0;
    for (const CutParams& c : s.passes.passCuts)
        allowance = std::max(allowance, std::fabs(c.allowance));
    const double comp = (std::fabs(r.offset) + allowance + 0.01) / across;
    const double reach = comp + (std::tan(angle * kPi / 180.0) * s.thickness + 0.04) / across;
    const x_Vector at = drawn.pieces.front().e.StartPoint();
    // In a narrow space (a gear's, whose part grows towards the top) the
    // first face's or the last one's normal may lead clear where their
    // mean does not.
    std::vector<x_Vector> points;
    for (const double far : {reach, 2.0 * reach})
        for (const x_Vector& way : {n, first, last})
            points.push_back(at + way * far);
    for (const double near : {reach / 2.0, comp})
        points.push_back(at + n * near);
    points.push_back(at);
    return points;
}

inline CheckedBuild BuildChecked(const ChainRequest& r, const PathSettings& s, CUnitDocument& doc,
                                 const CArray<create_trail_pt_t>& chain, TrailPath& path);

// A variable taper's wire check passes the path with the pairs whose
// section moves straight proven at once exactly when it passes it with
// every pair judged height by height.
inline void ExpectStraightProofAgrees(const TrailPath& path, const DrawnContour& drawn)
{
    if (path.params.cutMode != 3 || path.lists[1].IsEmpty() || drawn.OneAngle() || !path.intent[0].set)
        return;
    WireRule rule;
    rule.compensation = path.intent[0].offset;
    rule.thickness = path.params.thickness;
    rule.negate = path.intent[1].negate;
    const PathCheckResult quick = CheckWire(drawn, rule, path.lists[0], path.lists[1]);
    rule.straight = false;
    const PathCheckResult full = CheckWire(drawn, rule, path.lists[0], path.lists[1]);
    EXPECT_EQ(quick.Ok(), full.Ok()) << "proven at once: " << PathCheckHint(quick).ToUtf8()
                                     << "; height by height: " << PathCheckHint(full).ToUtf8();
}

// With no threading point named, the first of ClearThreadingPoints whose
// lead lines keep out of the part.
inline CheckedBuild BuildCheckedThreaded(ChainRequest r, const PathSettings& s, CUnitDocument& doc,
                                         const CArray<create_trail_pt_t>& chain, TrailPath& path)
{
    const DrawnContour drawn = ReadDrawnContour(doc, chain, s, r);
    CheckedBuild b;
    for (const x_Vector& at : ClearThreadingPoints(drawn, r, s)) {
        r.pickPoints[0] = r.pickPoints[3] = at;
        path = TrailPath();
        b = BuildChecked(r, s, doc, chain, path);
        if (b.check.fault != kCheckLeadCrosses)
            break;
    }
    return b;
}

inline CheckedBuild BuildChecked(const ChainRequest& r, const PathSettings& s, CUnitDocument& doc,
                                 const CArray<create_trail_pt_t>& chain, TrailPath& path)
{
    if (!r.pickPoints[0].valid)
        return BuildCheckedThreaded(r, s, doc, chain, path);
    CheckedBuild b;
    b.code = CollectChainPoints(r, s, doc, chain, path);
    const DrawnContour drawn = ReadDrawnContour(doc, chain, s, r);
    for (int i = 0; i < doc.m_tempList.GetSize(); ++i)
        delete doc.m_tempList[i];
    doc.m_tempList.RemoveAll();
    if (b.code != kPathOk)
        return b;
    if (s.IsMultiPass()) {
        PassRequest pr;
        pr.compSide = r.sideKey;
        pr.compensation = r.offset;
        pr.drawn = &drawn;
        for (int i = 0; i < 4; ++i)
            pr.pickPoints[i] = r.pickPoints[i];
        bool cornerFailed = false;
        b.code = BuildPasses(s, pr, path, cornerFailed);
        b.check = path.check;
        return b;
    }
    b.check = CheckFinishedPath(path, &drawn);
    b.code = b.check.Ok() ? kPathOk : kPathCheckRefused;
    ExpectStraightProofAgrees(path, drawn);
    return b;
}

// The largest distance, both ways, between the cutting elements of a list
// and Clipper's offset of a closed contour by `offset` to `side` (0 right,
// 1 left of its direction; negative: the other side), away from the
// corners where arcs meet their neighbours on the miter's side. A uniform
// taper's upper (`loopComp`: its compensation; negative for any other
// surface) is left alone about every corner of a line and an arc too
// (CornerLoopZones).
inline double ApartFromReference(const x_TrailData* list, int count, const x_TrailDataArray& contour, double offset,
                                 int side, x_Vector* where = nullptr, double loopComp = -1.0)
{
#ifdef ZORVA_HAVE_CLIPPER
    const Polyline polygon = ReferencePolygon(contour);
    // Right of a counter-clockwise contour is its outside.
    const bool outward = (TwiceSignedArea(polygon) > 0.0) == ((side == 0) == (offset >= 0.0));
    const std::vector<Polyline> reference = ClipperMiterOffset(polygon, outward ? std::fabs(offset) : -std::fabs(offset));
    std::vector<Zone> zones = ArcCornerZones(contour, offset, side, true);
    if (loopComp >= 0.0)
        for (const Zone& z : CornerLoopZones(contour, offset, loopComp, true))
            zones.push_back(z);
    return FarthestApart({Flatten(list, count)}, reference, where, zones);
#else
    (void)list, (void)count, (void)contour, (void)offset, (void)side, (void)where, (void)loopComp;
    return 0.0;
#endif
}

inline double ApartFromReference(const x_TrailDataArray& list, const x_TrailDataArray& contour, double offset, int side,
                                 x_Vector* where = nullptr, double loopComp = -1.0)
{
    return ApartFromReference(list.GetData(), list.GetSize(), contour, offset, side, where, loopComp);
}

// How often a taper's upper loops back at a corner that moves along an
// arc: the lower standing while the upper runs a line longer than `least`.
inline int UpperLoops(const TrailPath& path, double least = 1e-6)
{
    int loops = 0;
    for (int i = 0; i < path.lists[0].GetSize() && i < path.lists[1].GetSize(); ++i) {
        const x_TrailData &lo = path.lists[0][i], &up = path.lists[1][i];
        loops += lo.role == 0 && lo.IsLine() && lo.start == lo.end && up.IsLine()
                         && x_Vector::Distance(up.start, up.end) > least
                     ? 1
                     : 0;
    }
    return loops;
}

// tan(angle) x thickness, outward contours less, holes more.
inline double TaperedOffset(double comp, double degrees, double thickness, bool outward)
{
    const double t = std::tan(degrees * kPi / 180.0) * thickness;
    return outward ? comp - t : comp + t;
}

// Whether a uniform taper refused by the wire check strays indeed: the
// tests' own judge finds its wire, as built, nearer than its due beyond
// the rule somewhere between the bottom and the top. `degrees`: the one
// angle typed on every face of a variable taper, which is built and
// judged as a uniform taper.
inline bool UniformWireStrays(const TrailPath& path, const PathSettings& s, double comp,
                              std::optional<double> degrees = std::nullopt)
{
#ifdef ZORVA_HAVE_CLIPPER
    const bool outward = path.outward[0] != 0;
    const double move = TaperedOffset(comp, degrees.value_or(s.taperAngle), s.thickness, outward) - comp;
    return JudgeUniformWire(path.unshifted[0], outward, comp, move, path.lists[0], path.lists[1]).worst < -0.001;
#else
    (void)path, (void)s, (void)comp, (void)degrees;
    return true;
#endif
}

// Built, or a uniform taper refused by the wire check whose wire strays
// indeed (its lists, as built, are there to look at).
inline bool BuiltOrWireStrays(const CheckedBuild& b, const TrailPath& path, const PathSettings& s, double comp,
                              std::optional<double> degrees = std::nullopt)
{
    return b.Built()
           || (b.check.wire && (s.cutMode == 1 || (s.cutMode == 3 && degrees))
               && UniformWireStrays(path, s, comp, degrees));
}

// Pieces of an outline (role 0) in chain order from piece `first`, each
// with its chain direction (2 along itself, 1 against).
inline std::vector<std::pair<CUnit*, int>> OrderChain(CUnitArray& units, int first)
{
    std::vector<std::pair<CUnit*, int>> out;
    std::vector<bool> used(static_cast<size_t>(units.GetSize()), false);
    used[static_cast<size_t>(first)] = true;
    out.push_back({units[first], 2});
    x_Vector at = units[first]->GetEndPoint();
    for (bool found = true; found;) {
        found = false;
        for (int i = 0; i < units.GetSize() && !found; ++i) {
            CUnit* u = units[i];
            if (used[static_cast<size_t>(i)] || u->role != 0)
                continue;
            const int dir = u->GetStartPoint().IsEqual(at) ? 2 : (u->GetEndPoint().IsEqual(at) ? 1 : 0);
            if (dir == 0)
                continue;
            used[static_cast<size_t>(i)] = true;
            out.push_back({u, dir});
            at = dir == 2 ? u->GetEndPoint() : u->GetStartPoint();
            found = true;
        }
    }
    return out;
}
