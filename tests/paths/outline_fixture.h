#pragma once

// Outlines put into a chain for the path tests (closed splines, generated
// gears and racks, arcs between points) and built as the path command
// builds them, on the side that makes them a hole or an outline.

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "generators/gear_outline.h"
#include "generators/rack_outline.h"
#include "geometry/CArc.h"
#include "geometry/CSplines.h"
#include "tests/wirepath/chain_fixture.h"
#include "tests/paths/checked_build.h"
#include "tests/paths/wire_reference.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_check.h"

// The seed and the number of cases of a property test: its own, or for a
// wider sweep by hand ZORVA_PROPERTY_SEED and ZORVA_PROPERTY_CASES.
inline unsigned PropertySeed(unsigned own)
{
    const char* s = std::getenv("ZORVA_PROPERTY_SEED");
    return s != nullptr ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : own;
}

inline int PropertyCases(int own)
{
    const char* s = std::getenv("ZORVA_PROPERTY_CASES");
    return s != nullptr ? std::max(1, std::atoi(s)) : own;
}

// A standard involute gear: pressure angle 20°, ha* 1, c* 0.25.
inline GearInputs StandardGear(int teeth, double module)
{
    GearInputs in;
    in.teeth = teeth;
    in.module = module;
    in.alphaDeg = 20.0;
    in.ha = 1.0;
    in.c = 0.25;
    return in;
}

// A standard rack of the same proportions.
inline RackInputs StandardRack(int teeth, double module)
{
    RackInputs in;
    in.teeth = teeth;
    in.module = module;
    in.alphaDeg = 20.0;
    in.ha = 1.0;
    in.c = 0.25;
    return in;
}

constexpr double kMinCorner = 30.0 * kPi / 180.0;     // sharper corners miter too far for Clipper

// A polygon of vertices taken round (0, 0), corners no sharper than
// kMinCorner. `surrounds` tells whether the centre lies inside: vertices
// all within half a turn of each other leave it outside, and the closing
// edge may then cross the others.
inline std::vector<x_Vector> StarPolygon(std::mt19937& rng, bool& surrounds)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (;;) {
        const int n = 3 + static_cast<int>(unit(rng) * 12);
        std::vector<double> angles(static_cast<size_t>(n));
        for (double& a : angles)
            a = unit(rng) * kTwoPi;
        std::sort(angles.begin(), angles.end());
        surrounds = angles.front() + kTwoPi - angles.back() < kPi;
        for (size_t i = 1; i < angles.size(); ++i)
            surrounds = surrounds && angles[i] - angles[i - 1] < kPi;
        std::vector<x_Vector> pts;
        for (const double a : angles) {
            const double r = 20.0 + 15.0 * unit(rng);
            pts.emplace_back(std::round(r * std::cos(a) * 1000) / 1000, std::round(r * std::sin(a) * 1000) / 1000);
        }
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            const x_Vector u = pts[(i + n - 1) % n] - pts[i], v = pts[(i + 1) % n] - pts[i];
            const double corner = std::acos(std::clamp((u.x * v.x + u.y * v.y) / (u.Length() * v.Length()), -1.0, 1.0));
            ok = corner >= kMinCorner && corner <= kTwoPi - kMinCorner && v.Length() > 2.0;
        }
        if (ok)
            return pts;
    }
}

// Where a generated outline goes: scaled about (0, 0), mirrored in the x
// axis (which turns it the other way round), then moved to `at`.
struct Placement {
    double scale = 1.0;
    bool mirror = false;
    x_Vector at{0.0, 0.0};
    x_Vector Of(const x_Vector& p) const { return at + x_Vector(p.x, mirror ? -p.y : p.y) * scale; }
};

class OutlineTest : public ChainTest {
protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        settings.passes.fastWireCoding = true;
    }
    void Clear()
    {
        TearDown();
        g_pDoc = &doc;
    }
    // `passes` passes, each but the last leaving 0.02 mm more than the next.
    void SetPasses(int passes)
    {
        settings.multiPass = passes > 1;
        settings.passCount = settings.passes.passCount = passes;
        for (int p = 0; p < 7; ++p)
            settings.passes.passCuts[p].allowance = p + 1 < passes ? 0.02 * (passes - 1 - p) : 0.0;
    }
    // A closed polygon of lines through the points, in order.
    void TakePolygon(const std::vector<x_Vector>& points)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            const x_Vector &a = points[i], &b = points[(i + 1) % points.size()];
            TakeLine(a.x, a.y, b.x, b.y);
        }
    }
    // The part as this test reads the drawing: the chain's lines and arcs
    // in the direction it runs, each moving by its own angle, the wire
    // kept `comp` from it.
    wire_ref::Contour DrawnFaces(double comp) const
    {
        wire_ref::Contour k;
        k.closed = true;
        k.wireSide = sideKey - 1;
        for (const create_trail_pt_t& entry : chain) {
            CUnit* u = doc.m_unitList[entry.index];
            const double e = wire_ref::TopMove(u->taperAngle, settings.thickness, path.outward[0] != 0);
            const bool back = u->chainDir == 1;
            if (u->GetType() == 1) {
                const x_Vector a = u->GetStartPoint(), b = u->GetEndPoint();
                k.faces.push_back(wire_ref::LineFace(back ? b : a, back ? a : b, e, comp));
                continue;
            }
            if (u->GetType() == 11) {
                // A spline (a gear's involute flank): its own sampled points.
                const x_VectorArray& pts = u->flatPoints.GetSize() >= 2 ? u->flatPoints : u->workCurve;
                const int n = pts.GetSize();
                for (int i = 0; i + 1 < n; ++i) {
                    const x_Vector a = pts[back ? n - 1 - i : i], b = pts[back ? n - 2 - i : i + 1];
                    if (x_Vector::Distance(a, b) > 1e-9)
                        k.faces.push_back(wire_ref::LineFace(a, b, e, comp));
                }
                continue;
            }
            const ArcRecord& arc = u->geometry.arc;
            const bool ccw = (arc.direction == 0) != back;
            k.faces.push_back(wire_ref::ArcFace(arc.centre, arc.radius, back ? arc.endAngle : arc.startAngle,
                                                back ? arc.startAngle : arc.endAngle, ccw, e, comp));
        }
        return k;
    }
    // The built wire against the contour's faces, each moved by `move` at
    // the top, within the uniform taper's allowance (the tests' judge of
    // the faces as drawn; the wire's side is the one its bottom keeps).
    bool FacesKeepTheirDue(double comp, double move) const
    {
        for (int side = 0; side < 2; ++side) {
            wire_ref::WireCase wc;
            wc.contour.wireSide = side;
            wc.contour.tolerance = tolerance::kRule + kUniformStray;
            for (const x_TrailData& e : path.unshifted[0])
                if (e.IsLine())
                    wc.contour.faces.push_back(wire_ref::LineFace(e.start, e.end, move, comp));
                else if (e.IsArc())
                    wc.contour.faces.push_back(
                        wire_ref::ArcFace(e.centre, e.radius, e.startAngle, e.endAngle, e.direction == 0, move, comp));
            for (int k = 0; k < 2; ++k)
                for (const x_TrailData& e : path.lists[k])
                    if (e.role == 0)
                        (k == 0 ? wc.lower : wc.upper).Add(e);
            if (wire_ref::Judge(wc).ok)
                return true;
        }
        return false;
    }
    // Pass p's elements of list k with the lead lines (judged with every
    // pass: they must keep out of the part), links left out.
    x_TrailDataArray PassOf(int k, int p, int passes) const
    {
        x_TrailDataArray out;
        for (const x_TrailData& e : path.lists[k])
            if (e.role == 1 || ((e.role == 0 || e.role == 0x50) && (passes == 1 || e.subKind == p + 1)))
                out.Add(e);
        return out;
    }
    // Every pass's wire by the tests' own judge (pass p kept `comp` plus
    // its allowance from the part): the failure, or "".
    // `edgesCut`: false where a shape is known to leave a face uncut beside
    // a corner at the bottom or the top (only its middle is then asked).
    std::string JudgeWire(int passes, double comp, bool edgesCut = true)
    {
        for (int p = 0; p < passes; ++p) {
            wire_ref::WireCase wc;
            wc.contour = DrawnFaces(comp + settings.passes.passCuts[p].allowance);
            wc.contour.edgesCut = edgesCut;
            wc.lower = PassOf(0, p, passes);
            wc.upper = PassOf(1, p, passes);
            const wire_ref::Verdict v = wire_ref::Judge(wc);
            if (!v.ok)
                return "pass " + std::to_string(p + 1) + ": " + wire_ref::Describe(v) + "; "
                       + wire_ref::WriteSectionSvg(wc, v, std::string(ZORVA_TEST_BIN) + "/artifacts", "wire_case");
        }
        return {};
    }
    // Whether the wire check's refusal of the path built last was needed:
    // a face vanishes before the top (the tests' own section), or the
    // judge finds the wire refused astray too. "" when so, else why not.
    std::string RefusalNeeded(int passes, double comp)
    {
        if (!wire_ref::VanishedFaces(DrawnFaces(comp)).empty())
            return {};
        if (path.lists[0].IsEmpty())
            return "refused with no path to judge";
        return JudgeWire(passes, comp).empty() ? "refused a wire the judge passes, no face vanishing" : "";
    }
    void TakeArc(const x_Vector& c, double r, const x_Vector& from, const x_Vector& to, bool clockwise)
    {
        Take(NewArc(c, r, x_Vector::AngleTo(c, from), x_Vector::AngleTo(c, to), clockwise ? 1 : 0));
    }
    // The arc tangent to the lines from `in` to the corner p and from p to
    // `out`, from in to out.
    void TakeFillet(const x_Vector& p, const x_Vector& in, const x_Vector& out)
    {
        const x_Vector u = (p - in) / x_Vector::Distance(p, in), v = (out - p) / x_Vector::Distance(out, p);
        const double turn = u.x * v.y - u.y * v.x;
        const x_Vector nu = turn > 0 ? x_Vector(-u.y, u.x) : x_Vector(u.y, -u.x);
        const x_Vector nv = turn > 0 ? x_Vector(-v.y, v.x) : x_Vector(v.y, -v.x);
        // in + nu·rho = out + nv·rho
        const x_Vector d = out - in, w = nu - nv;
        const double rho = (d.x * w.x + d.y * w.y) / (w.x * w.x + w.y * w.y);
        TakeArc(in + nu * rho, rho, in, out, turn < 0);
    }
    // An arc from a to b whose middle stands h x |ab| left of the chord.
    void TakeBulge(const x_Vector& a, const x_Vector& b, double h)
    {
        const double len = x_Vector::Distance(a, b), s = std::fabs(h) * len;
        const x_Vector mid = (a + b) / 2.0, left = x_Vector(-(b - a).y, (b - a).x) / len;
        const double r = (len * len / 4.0 + s * s) / (2.0 * s);
        const x_Vector c = h > 0 ? mid - left * (r - s) : mid + left * (r - s);
        TakeArc(c, r, a, b, h > 0);
    }
    // The corners of a star polygon rounded here and there by tangent arcs,
    // some edges bulged into arcs that meet their neighbours at corners.
    std::string LinesAndArcs(std::mt19937& rng, const Placement& at = {})
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<x_Vector> pts = StarPolygon(rng, simple);
        for (x_Vector& p : pts)
            p = at.Of(p);
        const int n = static_cast<int>(pts.size());
        std::vector<x_Vector> in(pts), out(pts);
        std::vector<bool> round(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i) {
            if (unit(rng) > 0.4)
                continue;
            const x_Vector& p = pts[i];
            const x_Vector a = pts[(i + n - 1) % n], b = pts[(i + 1) % n];
            const double t = 0.3 * std::min(x_Vector::Distance(a, p), x_Vector::Distance(b, p)) * (0.3 + 0.7 * unit(rng));
            in[i] = p + (a - p) * (t / x_Vector::Distance(a, p));
            out[i] = p + (b - p) * (t / x_Vector::Distance(b, p));
            round[i] = true;
        }
        for (int i = 0; i < n; ++i) {
            if (round[i])
                TakeFillet(pts[i], in[i], out[i]);
            const x_Vector& a = out[i];
            const x_Vector& b = in[(i + 1) % n];
            if (!round[i] && !round[(i + 1) % n] && unit(rng) < 0.3)
                TakeBulge(a, b, (unit(rng) < 0.5 ? 1.0 : -1.0) * (0.02 + 0.08 * unit(rng)));
            else
                TakeLine(a.x, a.y, b.x, b.y);
        }
        leadIn = in[0];
        return "lines and arcs, " + std::to_string(n) + " corners";
    }
    CSplines* TakeSpline(const std::vector<x_Vector>& nodes)
    {
        auto* s = new CSplines();
        for (const x_Vector& p : nodes)
            s->nodes.Add(p);
        s->keyPoints.Copy(s->nodes);
        s->geometry.spline.closed = s->workGeometry.spline.closed = 1;
        Take(s);
        leadIn = nodes[0];
        return s;
    }
    // The points a closed spline through `nodes` is cut along (as the path
    // takes them); the drawing is left empty.
    CArray<x_Vector> SplinePoints(const std::vector<x_Vector>& nodes)
    {
        TakeSpline(nodes);
        ChainRequest flat = Request(kClearThread, leadIn, 1);
        flat.stage = 2;
        path = TrailPath();
        CollectChainPoints(flat, settings, doc, chain, path);
        const CArray<x_Vector> pts = doc.m_tempList[0]->flatPoints;
        Clear();
        return pts;
    }
    // The pieces in chain order from piece `first`; the others are freed.
    std::vector<std::pair<CUnit*, int>> TakeOrdered(CUnitArray& units, int first)
    {
        const auto ordered = OrderChain(units, first);
        for (const auto& [u, dir] : ordered)
            Take(u, dir);
        for (CUnit* u : units)
            if (std::none_of(ordered.begin(), ordered.end(), [u](const auto& o) { return o.first == u; }))
                delete u;
        const auto& [u, dir] = ordered[0];
        leadIn = dir == 2 ? u->GetStartPoint() : u->GetEndPoint();
        return ordered;
    }
    // The chain starts at the piece `startAt` of the way through the
    // outline's pieces (0: its first).
    bool TakeGear(const GearInputs& in, bool internal, double startAt = 0.0)
    {
        CUnitArray units;
        GearOutline outline;
        const bool built = internal ? BuildInternalGear(in, InternalGearCircles(in), 0, false, units, outline)
                                    : BuildExternalGear(in, ExternalGearCircles(in), 0, false, units, outline);
        if (!built)
            return false;
        std::vector<int> pieces;
        for (int i = 0; i < units.GetSize(); ++i)
            if (units[i]->role == 0)
                pieces.push_back(i);
        TakeOrdered(units, pieces[static_cast<size_t>(startAt * static_cast<double>(pieces.size())) % pieces.size()]);
        return true;
    }
    // The chain made to start in the middle of the line or arc whose
    // middle lies nearest to `near`, as the path command splits the entity
    // under the lead-in point: the piece from there first, the piece up to
    // there last, both with the entity's angle and own compensation.
    bool SplitChainAt(const x_Vector& near)
    {
        int at = -1;
        x_Vector p;
        for (int i = 0; i < chain.GetSize(); ++i) {
            CUnit* u = doc.m_unitList[chain[i].index];
            const x_Vector mid = u->GetMidPoint();
            if ((u->GetType() == 1 || u->GetType() == 8)
                && (at < 0 || x_Vector::Distance(mid, near) < x_Vector::Distance(p, near))) {
                at = i;
                p = mid;
            }
        }
        if (at < 0 || x_Vector::Distance(p, near) > 0.1)
            return false;
        std::vector<std::pair<CUnit*, int>> order;
        for (int i = 0; i < chain.GetSize(); ++i)
            order.push_back({doc.m_unitList[chain[(at + i) % chain.GetSize()].index],
                             chain[(at + i) % chain.GetSize()].tag});
        doc.m_unitList.RemoveAll();
        chain.RemoveAll();
        CUnit* first = order[0].first;
        const bool along = first->chainDir == 2;
        const x_Vector s = along ? first->GetStartPoint() : first->GetEndPoint();
        const x_Vector e = along ? first->GetEndPoint() : first->GetStartPoint();
        auto piece = [&](const x_Vector& a, const x_Vector& b) -> CUnit* {
            if (first->GetType() == 1)
                return new CLine(a.x, a.y, b.x, b.y);
            const ArcRecord& arc = first->geometry.arc;
            const bool clockwise = (arc.direction != 0) == along;
            return NewArc(arc.centre, arc.radius, x_Vector::AngleTo(arc.centre, a), x_Vector::AngleTo(arc.centre, b),
                          clockwise ? 1 : 0);
        };
        // Both pieces keep the entity's angle and own compensation.
        auto kept = [&](CUnit* u) {
            u->taperAngle = first->taperAngle;
            u->compensation = first->compensation;
            return u;
        };
        Take(kept(piece(p, e)));
        for (size_t i = 1; i < order.size(); ++i)
            Take(order[i].first, order[i].first->chainDir);
        Take(kept(piece(s, p)));
        delete first;
        leadIn = p;
        return true;
    }
    // A rack closed by a base 5 mm below its root line.
    bool TakeRack(const RackInputs& in)
    {
        CUnitArray units;
        RackOutline outline;
        if (!BuildRack(in, ComputeRackHeights(in), 0, units, outline))
            return false;
        int first = 0;
        for (int i = 0; i < units.GetSize(); ++i)
            if (units[i]->role == 0 && units[i]->GetStartPoint().x < units[first]->GetStartPoint().x)
                first = i;
        const x_Vector start = units[first]->GetStartPoint();
        const auto ordered = TakeOrdered(units, first);
        const auto& [last, dir] = ordered.back();
        const x_Vector end = dir == 2 ? last->GetEndPoint() : last->GetStartPoint();
        TakeLine(end.x, end.y, end.x, -5);
        TakeLine(end.x, -5, start.x, -5);
        TakeLine(start.x, -5, start.x, start.y);
        return true;
    }
    // Built on the side that makes the outline a hole (or not).
    // A contour that crosses itself (a figure of eight) may give the same
    // flag on both sides: refused on both, it is a refusal.
    CheckedBuild BuildSide(bool hole, double comp)
    {
        CheckedBuild last;
        bool anyBuilt = false;
        for (int key = 1; key <= 2; ++key) {
            path = TrailPath();
            last = BuildChecked(Request(thread.value_or(kClearThread), leadIn, key, comp), settings, doc, chain, path);
            if (path.outward[0] == (hole ? 0 : 1)) {
                sideKey = key;
                return last;
            }
            anyBuilt = anyBuilt || last.Built();
        }
        if (anyBuilt)
            ADD_FAILURE() << "no side gives the wanted outward flag";
        return anyBuilt ? CheckedBuild() : last;
    }

    x_Vector leadIn;
    // Where the wire is threaded; unset, clear of the part beside the
    // lead-in point (BuildChecked finds where).
    std::optional<x_Vector> thread;
    int sideKey = 1;
    bool simple = true;                 // the last star polygon surrounded its centre
};
