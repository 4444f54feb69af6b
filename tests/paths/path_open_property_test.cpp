// Property test of path building on open chains: random walks of lines,
// bulged arcs and rounded corners, cut on either side at random
// compensation (0 to 0.5 mm), taper (-3 to 3 degrees over 20 mm) and pass
// count (1 to 7). Every surface of every pass built keeps its offset from
// the chain and lies on the boundary of the band within that offset of it
// (Clipper's, its ends square, mitered where the engine miters), covering
// that boundary's stretch on its own side, within 0.001 mm both ways, and
// a taper's wire between the two keeps its due from the part beside the
// chain at every height (the tests' own judge); or the path is refused.
// Chains cut as a variable taper, each entity at its own angle, are judged
// by the tests' wire judge (wire_reference.h). A fixed seed; a failure
// names its case and writes an SVG of it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/paths/outline_fixture.h"

namespace {

constexpr double kThickness = 20.0;
constexpr double kMaxTurn = 150.0 * kPi / 180.0;      // corners no sharper than 30 degrees
// How far nearer than its due the tests' judge may find a built taper's
// wire (the check's allowance at middle heights and the judge's own
// flattening at corners), judged on a coarser step, and how far a refused
// one must stray for the refusal to count as needed.
constexpr double kWireBuilt = 0.015;
constexpr double kBuiltSample = 0.02;
constexpr double kWireRefused = 0.001;

double Cross(const x_Vector& u, const x_Vector& v)
{
    return u.x * v.y - u.y * v.x;
}

double Dot(const x_Vector& u, const x_Vector& v)
{
    return u.x * v.x + u.y * v.y;
}

x_Vector Unit(double a)
{
    return {std::cos(a), std::sin(a)};
}

#ifdef ZORVA_HAVE_CLIPPER
ClipperLib::Path CounterClockwise(const Polyline& l)
{
    ClipperLib::Path path = ToClipper(l);
    if (!ClipperLib::Orientation(path))
        ClipperLib::ReversePath(path);
    return path;
}

// The band within d of an open polyline, its ends cut square across the
// chain's own tangents t0 and t1 there (a chord's end would tilt the cut
// by half its angle), and on the given side the miter of each corner that
// turns away from it, as the engine miters; as closed polylines (outlines
// and holes). Where an arc shrinks away under the offset, the band keeps
// what lies within d of it.
std::vector<Polyline> OneSidedBand(const Polyline& chain, double d, bool left, const x_Vector& t0, const x_Vector& t1)
{
    ClipperLib::ClipperOffset co(1000.0, kFlatError * kClipperUnits);
    co.AddPath(ToClipper(chain), ClipperLib::jtRound, ClipperLib::etOpenButt);
    ClipperLib::Paths parts;
    co.Execute(parts, d * kClipperUnits);
    auto normalOf = [](const x_Vector& u, bool toLeft) { return toLeft ? x_Vector(-u.y, u.x) : x_Vector(u.y, -u.x); };
    auto normal = [&](const x_Vector& a, const x_Vector& b, bool toLeft) {
        return normalOf((b - a) / x_Vector::Distance(a, b), toLeft);
    };
    for (size_t i = 0; i + 2 < chain.size(); ++i) {
        const x_Vector a = chain[i], b = chain[i + 1], c = chain[i + 2];
        const double turn = Cross(b - a, c - b);
        if ((left && turn < 0.0) || (!left && turn > 0.0)) {
            const x_Vector n0 = normal(a, b, left), n1 = normal(b, c, left);
            const x_Vector miter = b + (n0 + n1) * (d / (1.0 + n0.x * n1.x + n0.y * n1.y));
            parts.push_back(CounterClockwise({b, b + n0 * d, miter, b + n1 * d}));
        }
    }
    // The first and last pieces' strips, square to the tangents at the
    // ends (the chords' own square ends fall short on one side).
    const size_t m = chain.size();
    for (const bool toLeft : {true, false}) {
        const x_Vector a = chain[0], b = chain[1], y = chain[m - 2], z = chain[m - 1];
        parts.push_back(CounterClockwise({a, b, b + normal(a, b, toLeft) * d, a + normalOf(t0, toLeft) * d}));
        parts.push_back(CounterClockwise({y, z, z + normalOf(t1, toLeft) * d, y + normal(y, z, toLeft) * d}));
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(parts, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return FromClipper(solution);
}
#endif

// The chain's pieces by grid cell: the distance from a point to the chain
// up to a cell's width, and whether the point lies left of it there (where
// a corner is nearest, left of both pieces taken together).
class ChainIndex {
public:
    ChainIndex(const Polyline& chain, double cell) : m_chain(chain), m_cell(cell)
    {
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            const x_Vector a = chain[i], b = chain[i + 1];
            for (std::int64_t y = Cell(std::min(a.y, b.y)); y <= Cell(std::max(a.y, b.y)); ++y)
                for (std::int64_t x = Cell(std::min(a.x, b.x)); x <= Cell(std::max(a.x, b.x)); ++x)
                    m_cells[Key(x, y)].push_back(i);
        }
    }
    double Distance(const x_Vector& p, bool& left) const
    {
        double best = m_cell, bestT = 0.0;
        size_t at = SIZE_MAX;
        for (std::int64_t y = Cell(p.y) - 1; y <= Cell(p.y) + 1; ++y)
            for (std::int64_t x = Cell(p.x) - 1; x <= Cell(p.x) + 1; ++x) {
                const auto it = m_cells.find(Key(x, y));
                if (it == m_cells.end())
                    continue;
                for (const size_t i : it->second) {
                    const x_Vector a = m_chain[i], ab = m_chain[i + 1] - a;
                    const double len2 = ab.x * ab.x + ab.y * ab.y;
                    const double t = len2 > 0.0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0, 1.0) : 0.0;
                    const double d = x_Vector::Distance(p, a + ab * t);
                    if (d < best || (d == best && i < at)) {
                        best = d;
                        bestT = t;
                        at = i;
                    }
                }
            }
        left = false;
        if (at == SIZE_MAX)
            return best;
        const Polyline& c = m_chain;
        const x_Vector a = c[at], b = c[at + 1];
        double side = Cross(b - a, p - a);
        if (bestT == 1.0 && at + 2 < c.size())
            side = Cross((b - a) / x_Vector::Distance(a, b), p - b) + Cross((c[at + 2] - b) / x_Vector::Distance(b, c[at + 2]), p - b);
        else if (bestT == 0.0 && at > 0)
            side = Cross((a - c[at - 1]) / x_Vector::Distance(c[at - 1], a), p - a) + Cross((b - a) / x_Vector::Distance(a, b), p - a);
        left = side > 0.0;
        return best;
    }

private:
    std::int64_t Cell(double v) const { return static_cast<std::int64_t>(std::floor(v / m_cell)); }
    static std::int64_t Key(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }
    const Polyline& m_chain;
    double m_cell;
    std::unordered_map<std::int64_t, std::vector<size_t>> m_cells;
};

// A chain flattened, ends of neighbours that miss each other by a hair
// made one point (as the engine joins them): a step of its own would turn
// the band about it.
Polyline FlatChain(const x_TrailDataArray& chain)
{
    const Polyline flat = Flatten(chain.GetData(), chain.GetSize());
    Polyline out;
    for (size_t i = 0; i < flat.size(); ++i)
        if (out.empty() || x_Vector::Distance(out.back(), flat[i]) > kJoinedEnds)
            out.push_back(flat[i]);
        else if (i + 1 == flat.size())
            out.back() = flat[i];
    return out;
}

// Whether two chords of the polyline that do not follow each other cross.
bool ChordsCross(const Polyline& l)
{
    auto side = [](const x_Vector& a, const x_Vector& b, const x_Vector& c) {
        const double s = Cross(b - a, c - a);
        return s > 1e-12 ? 1 : (s < -1e-12 ? -1 : 0);
    };
    for (size_t i = 0; i + 1 < l.size(); ++i)
        for (size_t j = i + 2; j + 1 < l.size(); ++j) {
            const x_Vector &a = l[i], &b = l[i + 1], &c = l[j], &d = l[j + 1];
            if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0)
                return true;
        }
    return false;
}

struct Params {
    double comp = 0.1;
    double taper = 0.0;                 // degrees; 0: normal cut
    int sideKey = 1;
    int passes = 1;
    double allowance[7] = {};
};

std::string Describe(const Params& p)
{
    std::string s = " comp " + std::to_string(p.comp) + " side " + std::to_string(p.sideKey);
    if (p.taper != 0.0)
        s += " taper " + std::to_string(p.taper);
    if (p.passes > 1) {
        s += " passes";
        for (int i = 0; i < p.passes; ++i)
            s += " " + std::to_string(p.allowance[i]);
    }
    return s;
}

class OpenPathProperty : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        settings.thickness = kThickness;
    }
    // A random walk of lines, some bulged into arcs, some corners rounded.
    std::string Chain(std::mt19937& rng)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        Clear();
        const int n = 2 + static_cast<int>(unit(rng) * 10);
        std::vector<x_Vector> pts{{0.0, 0.0}};
        double heading = unit(rng) * kTwoPi;
        for (int i = 0; i < n; ++i) {
            pts.push_back(pts.back() + Unit(heading) * (3.0 + 17.0 * unit(rng)));
            heading += (unit(rng) < 0.5 ? -1.0 : 1.0) * kMaxTurn * unit(rng);
        }
        std::vector<x_Vector> in(pts), out(pts);
        std::vector<bool> round(pts.size(), false);
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            if (unit(rng) > 0.4)
                continue;
            const x_Vector& p = pts[i];
            const x_Vector a = pts[i - 1], b = pts[i + 1];
            const double t = 0.3 * std::min(x_Vector::Distance(a, p), x_Vector::Distance(b, p)) * (0.3 + 0.7 * unit(rng));
            in[i] = p + (a - p) * (t / x_Vector::Distance(a, p));
            out[i] = p + (b - p) * (t / x_Vector::Distance(b, p));
            round[i] = true;
        }
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            if (round[i])
                TakeFillet(pts[i], in[i], out[i]);
            const x_Vector& a = out[i];
            const x_Vector& b = in[i + 1];
            if (unit(rng) < 0.3)
                TakeBulge(a, b, (unit(rng) < 0.5 ? 1.0 : -1.0) * (0.02 + 0.2 * unit(rng)));
            else
                TakeLine(a.x, a.y, b.x, b.y);
        }
        first = pts.front();
        last = pts.back();
        startDir = (pts[1] - pts[0]) / x_Vector::Distance(pts[1], pts[0]);
        const size_t m = pts.size();
        endDir = (pts[m - 1] - pts[m - 2]) / x_Vector::Distance(pts[m - 1], pts[m - 2]);
        return "open chain of " + std::to_string(n) + " pieces";
    }
    Params RandomParams(std::mt19937& rng)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        Params p;
        p.comp = unit(rng) < 0.1 ? 0.0 : 0.5 * unit(rng);
        p.taper = unit(rng) < 0.5 ? 0.0 : 6.0 * unit(rng) - 3.0;
        p.sideKey = unit(rng) < 0.5 ? 1 : 2;
        p.passes = unit(rng) < 0.6 ? 1 : 2 + static_cast<int>(unit(rng) * 6);
        double a = 0.0;
        for (int i = p.passes - 1; i >= 0; --i) {
            p.allowance[i] = a;
            a += 0.005 + 0.05 * unit(rng);
        }
        return p;
    }
    // Threaded 3 mm before the chain's start, along it; out 3 mm past its end.
    ChainRequest OpenRequest(const Params& p)
    {
        ChainRequest r = Request(first - startDir * 3.0, first, p.sideKey, p.comp);
        r.pickPoints[2] = last;
        r.pickPoints[3] = last + endDir * 3.0;
        return r;
    }
    // Cut mode `mode`, or by the taper: a uniform one or none.
    CheckedBuild Build(const Params& p, int mode = -1)
    {
        settings.cutMode = static_cast<std::uint8_t>(mode >= 0 ? mode : (p.taper != 0.0 ? 1 : 0));
        settings.taperAngle = p.taper;
        settings.multiPass = p.passes > 1;
        settings.passCount = p.passes;
        settings.passes.multiPass = settings.multiPass ? 1 : 0;
        settings.passes.passCount = p.passes;
        for (int i = 0; i < 7; ++i)
            settings.passes.passCuts[i].allowance = p.allowance[i];
        const ChainRequest r = OpenRequest(p);
        path = TrailPath();
        return BuildChecked(r, settings, doc, chain, path);
    }
    // Pass p's cutting elements of a finished multi-pass list.
    static x_TrailDataArray Pass(const x_TrailDataArray& list, int p)
    {
        x_TrailDataArray out;
        for (const x_TrailData& e : list)
            if (e.role == 0 && e.subKind == p + 1)
                out.Add(e);
        if (p > 0 && !out.IsEmpty() && out[0].tag == 1 && out[0].IsLine())
            out.RemoveAt(0);
        return out;
    }
    // The largest distance, both ways, between surface k of a pass and the
    // boundary of the band its offset sweeps on its side, its ends cut
    // square.
    double Apart(const Params& p, int pass, int k, x_Vector* where)
    {
#ifdef ZORVA_HAVE_CLIPPER
        const Polyline flat = FlatChain(path.unshifted[0]);
        const double base = p.comp + p.allowance[pass];
        const double offset = k == 0 ? base : TaperedOffset(base, p.taper, kThickness, path.outward[0] != 0);
        const double d = std::fabs(offset);
        const bool wantLeft = (p.sideKey - 1 == 1) == (offset >= 0.0);
        const x_TrailDataArray list = p.passes > 1 ? Pass(path.lists[k], pass) : path.lists[k];
        const Polyline built = Flatten(list.GetData(), list.GetSize());
        if (d < 1e-9)
            return FarthestApart({built}, {flat}, where);
        const x_TrailDataArray& c = path.unshifted[0];
        const x_Vector t0 = TravelTangent(c[0], false), t1 = TravelTangent(c[c.GetSize() - 1], true);
        const std::vector<Polyline> buffer = OneSidedBand(flat, d, wantLeft, t0, t1);
        // The boundary's stretches on the wanted side, caps left out.
        const ChainIndex index(flat, d + 0.05);
        std::vector<Polyline> side;
        for (const Polyline& l : buffer) {
            Polyline run;
            for (size_t i = 0; i + 1 < l.size(); ++i) {
                const int steps = std::max(1, static_cast<int>(std::ceil(x_Vector::Distance(l[i], l[i + 1]) / kSampleStep)));
                for (int s = 0; s < steps; ++s) {
                    const x_Vector q = l[i] + (l[i + 1] - l[i]) * (static_cast<double>(s) / steps);
                    bool left = false;
                    const double dq = index.Distance(q, left);
                    // Beyond either end's square cut (a chord's cut there
                    // stands out by a hair on one side).
                    const bool pastEnd = (Dot(q - flat.front(), t0) < 0.0 && x_Vector::Distance(q, flat.front()) <= d + 0.01)
                                         || (Dot(q - flat.back(), t1) > 0.0 && x_Vector::Distance(q, flat.back()) <= d + 0.01);
                    if (dq >= d - 1e-4 && left == wantLeft && !pastEnd) {
                        run.push_back(q);
                    } else {
                        if (run.size() > 1)
                            side.push_back(run);
                        run.clear();
                    }
                }
            }
            if (run.size() > 1)
                side.push_back(run);
        }
        std::vector<Zone> zones = ArcCornerZones(path.unshifted[0], offset, p.sideKey - 1, false);
        // A taper's upper may loop back at a corner of a line and an arc;
        // its wire's judge holds it there.
        const std::vector<Zone> loops = k == 1 ? CornerLoopZones(path.unshifted[0], offset, base, false) : std::vector<Zone>();
        zones.insert(zones.end(), loops.begin(), loops.end());
        // An end piece whose offset vanished: the engine ends the surface
        // where its neighbour's offset meets that piece's carrier, not at
        // the square cut; the lead line takes over there.
        int firstCut = -1, lastCut = -1;
        for (int i = 0; i < list.GetSize(); ++i)
            if (list[i].role == 0 && list[i].kind <= 3) {
                firstCut = firstCut < 0 ? i : firstCut;
                lastCut = i;
            }
        auto point = [&](int i) { return i >= 0 && x_Vector::Distance(list[i].StartPoint(), list[i].EndPoint()) < 1e-9; };
        if (point(firstCut))
            zones.push_back({flat.front(), 2.0 * d + 0.05});
        if (point(lastCut))
            zones.push_back({flat.back(), 2.0 * d + 0.05});
        x_Vector w1, w2, w3;
        // No point of the surface nearer to the chain than its offset.
        const double gouge = d - Nearest({built}, index, loops, &w3);
        const double toBoundary = OneWay({built}, buffer, zones, &w1);
        const double toBuilt = OneWay(side, {built}, zones, &w2);
        if (where != nullptr)
            *where = gouge >= std::max(toBoundary, toBuilt) ? w3 : (toBoundary >= toBuilt ? w1 : w2);
        return std::max({gouge, toBoundary, toBuilt});
#else
        (void)p, (void)pass, (void)k, (void)where;
        return 0.0;
#endif
    }
    // The wire of every pass of a taper, by the tests' own judge, against
    // the part beside the chain: how much nearer than its due it comes at
    // worst; nullopt where the judge cannot tell (no taper, no compensation
    // to keep, or no band about the chain).
    std::optional<double> WireShort(const Params& p, double sample) const
    {
#ifdef ZORVA_HAVE_CLIPPER
        if (p.taper == 0.0 || p.comp < 0.01 || path.lists[0].IsEmpty())
            return std::nullopt;
        const double depth = std::fabs(std::tan(p.taper * kPi / 180.0) * kThickness) + 0.3;
        const std::vector<Polyline> part = OpenChainPart(path.unshifted[0], p.sideKey == 2, depth);
        if (part.empty())
            return std::nullopt;
        // Each pass's surfaces move alike from its own compensation.
        std::vector<x_TrailDataArray> lists[2];
        std::vector<UniformWirePass> passes;
        for (int k = 0; k < 2; ++k)
            for (int pass = 0; pass < p.passes; ++pass)
                lists[k].push_back(p.passes > 1 ? Pass(path.lists[k], pass) : path.lists[k]);
        for (int pass = 0; pass < p.passes; ++pass)
            passes.push_back({&lists[0][pass], &lists[1][pass], p.comp + p.allowance[pass]});
        const double move = TaperedOffset(0.0, p.taper, kThickness, path.outward[0] != 0);
        return -JudgeUniformWire(part, true, move, passes, sample).worst;
#else
        (void)p, (void)sample;
        return std::nullopt;
#endif
    }
    // The least distance, up to the index's reach, from the points of the
    // polylines to the chain.
    static double Nearest(const std::vector<Polyline>& from, const ChainIndex& chain, const std::vector<Zone>& skip,
                          x_Vector* where)
    {
        double least = 1e300;
        for (const Polyline& l : from)
            for (size_t i = 0; i + 1 < l.size(); ++i) {
                const int n = std::max(1, static_cast<int>(std::ceil(x_Vector::Distance(l[i], l[i + 1]) / kSampleStep)));
                for (int s = 0; s <= n; ++s) {
                    const x_Vector p = l[i] + (l[i + 1] - l[i]) * (static_cast<double>(s) / n);
                    if (std::any_of(skip.begin(), skip.end(),
                                    [&](const Zone& z) { return x_Vector::Distance(p, z.centre) <= z.radius; }))
                        continue;
                    bool left = false;
                    const double dist = chain.Distance(p, left);
                    if (dist < least) {
                        least = dist;
                        *where = p;
                    }
                }
            }
        return least;
    }
    static double OneWay(const std::vector<Polyline>& from, const std::vector<Polyline>& to,
                         const std::vector<Zone>& skip, x_Vector* where)
    {
        const SegmentIndex index(to);
        double worst = 0.0;
        for (const Polyline& l : from)
            for (size_t i = 0; i + 1 < l.size(); ++i) {
                const int n = std::max(1, static_cast<int>(std::ceil(x_Vector::Distance(l[i], l[i + 1]) / kSampleStep)));
                for (int s = 0; s <= n; ++s) {
                    const x_Vector p = l[i] + (l[i + 1] - l[i]) * (static_cast<double>(s) / n);
                    bool skipped = false;
                    for (const Zone& z : skip)
                        skipped = skipped || x_Vector::Distance(p, z.centre) <= z.radius;
                    if (skipped)
                        continue;
                    const double dist = index.Distance(p);
                    if (dist > worst) {
                        worst = dist;
                        *where = p;
                    }
                }
            }
        return worst;
    }

    // Every pass of a variable taper by the tests' judge, against the part
    // beside the chain (none past its ends; a lead line judged as deep as
    // the first pass's distance, the largest move and a millimetre): the
    // failure, or "". A path built is asked to cut each face's middle only
    // (beside a corner of faces of other angles a little is known to be
    // left uncut), a path refused every fortieth of each face at every
    // height (the check refuses a face left uncut beside its middle). A
    // built path's leads are judged only within half a millimetre more
    // than the wire's due (deeper, where a chain folds back on itself, the
    // nearest piece may be another than the check's and the side with it),
    // a refused one's a hundredth deeper than the check's limit.
    std::string JudgeOpen(const Params& p, bool built)
    {
        for (int pass = 0; pass < p.passes; ++pass) {
            wire_ref::WireCase wc;
            wc.contour = OpenFaces(p.comp + p.allowance[pass], p.comp + p.allowance[0] + 0.01);
            if (built)
                wc.contour.openDepth = p.comp + p.allowance[0] + 0.5;
            wc.contour.edgesCut = !built;
            wc.contour.edgesEveryHeight = !built;
            wc.lower = PassOf(0, pass, p.passes);
            wc.upper = PassOf(1, pass, p.passes);
            const wire_ref::Verdict v = wire_ref::Judge(wc);
            if (!v.ok)
                return "pass " + std::to_string(pass + 1) + ": " + wire_ref::Describe(v) + "; "
                       + wire_ref::WriteSectionSvg(wc, v, std::string(ZORVA_TEST_BIN) + "/artifacts", "open_wire_case");
        }
        return {};
    }
    wire_ref::Contour OpenFaces(double comp, double deepest) const
    {
        wire_ref::Contour k = DrawnFaces(comp);
        k.closed = false;
        double most = 0.0;
        for (const wire_ref::Face& f : k.faces)
            most = std::max(most, std::fabs(f.e));
        k.openDepth = deepest + most + 1.0;
        return k;
    }

    x_Vector first, last, startDir, endDir;
};

TEST_F(OpenPathProperty, BuiltPathsLieOnTheOffsetOfTheirChainOrAreRefused)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#else
    std::mt19937 rng(PropertySeed(20261211));
    int built = 0, refused = 0, needed = 0;
    const int cases = PropertyCases(200);
    for (int c = 0; c < cases; ++c) {
        const std::string name = Chain(rng);
        const Params p = RandomParams(rng);
        const CheckedBuild b = Build(p);
        // Chains that cross themselves have no offset to agree with; at a
        // turn sharper than the walk's (a bulge adds to its corner) the
        // reference's miter runs off far beyond the engine's.
        const Polyline flat = Flatten(path.unshifted[0].GetData(), path.unshifted[0].GetSize());
        if (flat.size() < 2 || ChordsCross(flat) || SharpestTurn(path.unshifted[0]) > kMaxTurn)
            continue;
        if (!b.Built()) {
            ++refused;
            const std::optional<double> wireShort = WireShort(p, uniform_ref::kSample);
            needed += wireShort && *wireShort > kWireRefused ? 1 : 0;
            continue;
        }
        ++built;
        // The wire between the two surfaces keeps its due at every height.
        if (const std::optional<double> wireShort = WireShort(p, kBuiltSample)) {
            EXPECT_LE(*wireShort, kWireBuilt) << "case " << c << ": " << name << Describe(p) << ": the wire comes "
                                              << *wireShort << " mm nearer than its due";
        }
        for (int pass = 0; pass < p.passes; ++pass)
            for (int k = 0; k < (p.taper != 0.0 ? 2 : 1); ++k) {
                x_Vector where;
                const double apart = Apart(p, pass, k, &where);
                EXPECT_LE(apart, kAgreement) << "case " << c << ": " << name << Describe(p) << ": pass " << pass + 1
                                             << " surface " << k << " at (" << where.x << ", " << where.y << "); "
                                             << WriteSvg("open_property_case", {&path.unshifted[0], &path.lists[k]});
            }
    }
    // Most chains can be cut; a check that refused all would pass. A
    // refusal whose wire the judge finds astray is needed.
    EXPECT_GT(built, 10 * (refused - needed)) << built << " built, " << refused << " refused, " << needed
                                              << " of them needed";
#endif
}

// A line, then an arc bending back across the line's carrier, cut on the
// left (outside the arc) with a uniform taper of 1.9 degrees over 20 mm:
// the part's corner shrinks along its bisector on the way up, the lower
// arc starts at 25.6 degrees (past the corner), the upper at 11.0. Run
// apart, the wire between them came 0.035 mm nearer the arc than its due
// at half the height, an open contour's wire being left unjudged, and was
// printed done. Built now with the upper looping back to the lower arc's
// angle at the corner, as a uniform taper, as a variable taper with the
// one angle on both faces, and in two passes: the judge passes each. An L
// of two lines cut so is built, its lead lines on the first line's
// carrier and past the last one's end kept.
TEST_F(OpenPathProperty, AnOpenChainsTaperedWireIsJudgedAgainstThePart)
{
#ifndef ZORVA_HAVE_CLIPPER
    GTEST_SKIP() << "Clipper (libpolyclipping-dev) not installed";
#endif
    struct Job {
        const char* name;
        bool arc;
        int mode;
        int passes;
    };
    const Job jobs[] = {{"line and arc, uniform", true, 1, 1},
                        {"line and arc, one angle on every face", true, 3, 1},
                        {"line and arc, uniform, two passes", true, 1, 2},
                        {"L, uniform", false, 1, 1},
                        {"L, one angle on every face", false, 3, 1}};
    constexpr double kAngle = 1.9;
    for (const Job& j : jobs) {
        SCOPED_TRACE(j.name);
        Clear();
        const x_Vector corner(5.8637, 7.4035);
        TakeLine(0.0, 0.0, corner.x, corner.y)->taperAngle = j.mode == 3 ? kAngle : 0.0;
        if (j.arc)
            TakeArc({1.2745, 5.4657}, 4.9815, corner, {5.2321, 2.4404}, true);
        else
            TakeLine(corner.x, corner.y, 12.0, 2.0);
        doc.m_unitList[doc.m_unitList.GetSize() - 1]->taperAngle = j.mode == 3 ? kAngle : 0.0;
        first = {0.0, 0.0};
        last = j.arc ? x_Vector(5.2321, 2.4404) : x_Vector(12.0, 2.0);
        startDir = corner / x_Vector::Distance(corner, first);
        endDir = j.arc ? x_Vector(-0.6068, -0.7949) : (last - corner) / x_Vector::Distance(last, corner);
        Params p;
        p.comp = 0.15;
        p.taper = kAngle;
        p.sideKey = 2;
        p.passes = j.passes;
        p.allowance[0] = j.passes > 1 ? 0.03 : 0.0;
        CheckedBuild b = Build(p);
        if (j.mode == 3) {
            settings.cutMode = 3;
            settings.taperAngle = 0.0;
            const ChainRequest r = OpenRequest(p);
            path = TrailPath();
            b = BuildChecked(r, settings, doc, chain, path);
        }
        EXPECT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        const std::optional<double> wireShort = WireShort(p, uniform_ref::kSample);
        ASSERT_TRUE(wireShort.has_value());
        EXPECT_LE(*wireShort, kWireRefused);
        if (!j.arc || j.mode != 1 || j.passes != 1)
            continue;
        // Without the loop (the upper arc run from its own corner against
        // the lower one from its own, as before) the check refuses the wire.
        x_TrailDataArray& lower = path.lists[0];
        x_TrailDataArray& upper = path.lists[1];
        int loop = -1;
        for (int i = 0; i + 1 < upper.GetSize() && loop < 0; ++i)
            if (upper[i].role == 0 && upper[i].IsLine() && upper[i + 1].IsArc() && lower[i].start == lower[i].end)
                loop = i;
        ASSERT_GE(loop, 0);
        const x_Vector corner1 = upper[loop].start;
        x_TrailData& arc = upper[loop + 1];
        arc.startAngle = std::fmod(std::atan2(corner1.y - arc.centre.y, corner1.x - arc.centre.x) + kTwoPi, kTwoPi);
        lower.RemoveAt(loop);
        upper.RemoveAt(loop);
        const ChainRequest r = OpenRequest(p);
        const DrawnContour drawn = ReadDrawnContour(doc, chain, settings, r);
        const PathCheckResult twisted = CheckFinishedPath(path, &drawn);
        EXPECT_EQ(twisted.fault, kCheckTooNear) << PathCheckHint(twisted).ToUtf8();
        EXPECT_TRUE(twisted.wire);
        EXPECT_GT(*WireShort(p, uniform_ref::kSample), 0.01);
    }
}

// An open chain that nearly closes: an arc from (0, 0) round to the left,
// down, along the bottom and back up to (5.23, 0.25), the part inside. A
// wire threaded in its mouth at (2.98, 0.36), 3 mm before the start, lies
// 1.39 mm on the part's side of the last line and beside it: its lead line
// cuts into the part there (the rule for an open chain: beside a piece,
// as deep as its due and a millimetre more). It was built: the lead's
// points were judged from the start, where the wire is beside the arc, and
// that side was carried round the arc's free end to the points beside the
// last line. Threaded above the start, outside, it is built.
TEST_F(OpenPathProperty, ALeadRoundAFreeEndKeepsNoSide)
{
    struct Row {
        const char* name;
        int mode;
        x_Vector thread;
        bool built;
    };
    const Row rows[] = {{"plain, threaded in the mouth", 0, {2.9784, 0.3597}, false},
                        {"variable taper, threaded in the mouth", 3, {2.9784, 0.3597}, false},
                        {"plain, threaded above the start", 0, {0.0, 3.0}, true},
                        {"variable taper, threaded above the start", 3, {0.0, 3.0}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        Take(NewArc({-4.916466357, -21.342052678}, 21.901024039, 1.344381109, 2.037590046, 0))->taperAngle = 2.0;
        const x_Vector p[] = {{-14.772482230, -1.784092532}, {-16.958200217, -5.201959906}, {-3.051999094, -5.634499613},
                              {5.226968423, 0.252092532}};
        const double angles[] = {-2.0, 1.0, 0.5};
        for (int k = 0; k < 3; ++k)
            TakeLine(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y)->taperAngle = angles[k];
        settings.cutMode = static_cast<std::uint8_t>(row.mode);
        first = {0.0, 0.0};
        last = p[3];
        endDir = (p[3] - p[2]) / x_Vector::Distance(p[3], p[2]);
        Params params;
        params.comp = 0.498279;
        params.sideKey = 1;
        ChainRequest r = OpenRequest(params);
        r.pickPoints[0] = row.thread;
        path = TrailPath();
        const CheckedBuild b = BuildChecked(r, settings, doc, chain, path);
        EXPECT_EQ(b.Built(), row.built) << PathCheckHint(b.check).ToUtf8();
        if (!row.built) {
            EXPECT_EQ(b.check.fault, kCheckLeadCrosses) << PathCheckHint(b.check).ToUtf8();
        }
    }
}

// Open chains cut as a variable taper, each entity at its own angle
// (0, 0.5, 1, 2, -1 or -2 degrees over 20 mm), on either side, in one pass
// or three: every path built keeps every face's distance at every height
// by the tests' judge, and a refusal is needed (a face vanishes on the
// way up, or the judge finds the wire refused astray). Before, no open
// chain's variable taper was judged but two drawn by hand.
TEST_F(OpenPathProperty, AnOpenChainsVariableTaperIsSoundOrRefusedWhereNeeded)
{
    std::mt19937 rng(PropertySeed(20261218));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double angles[] = {0.0, 0.5, 1.0, 2.0, -1.0, -2.0};
    const int cases = PropertyCases(60);
    int built = 0, refused = 0, unjudged = 0;
    for (int c = 0; c < cases; ++c) {
        const std::string name = Chain(rng);
        Params p;
        p.comp = 0.05 + 0.3 * unit(rng);
        p.sideKey = unit(rng) < 0.5 ? 1 : 2;
        p.passes = unit(rng) < 0.7 ? 1 : 3;
        for (int i = 0; i + 1 < p.passes; ++i)
            p.allowance[i] = 0.02 * (p.passes - 1 - i);
        std::string typed = " angles";
        for (CUnit* u : doc.m_unitList) {
            u->taperAngle = angles[static_cast<size_t>(unit(rng) * 6.0) % 6];
            typed += " " + std::to_string(u->taperAngle);
        }
        sideKey = p.sideKey;
        const CheckedBuild b = Build(p, 3);
        const Polyline flat = Flatten(path.unshifted[0].GetData(), path.unshifted[0].GetSize());
        if (flat.size() < 2 || ChordsCross(flat) || SharpestTurn(path.unshifted[0]) > kMaxTurn)
            continue;
        SCOPED_TRACE("case " + std::to_string(c) + ": " + name + Describe(p) + typed);
        if (b.Built()) {
            ++built;
            EXPECT_EQ(JudgeOpen(p, true), "") << "built with a wire the judge refuses";
            continue;
        }
        ++refused;
        if (!wire_ref::VanishedFaces(OpenFaces(p.comp, p.comp)).empty())
            continue;
        // A pass refused before its lists were made whole cannot be judged.
        const bool whole = path.lists[0].GetSize() == path.lists[1].GetSize() && !path.lists[0].IsEmpty();
        if (!whole) {
            ++unjudged;
            continue;
        }
        EXPECT_NE(JudgeOpen(p, false), "") << "refused a wire the judge passes, no face vanishing: "
                                    << PathCheckHint(b.check).ToUtf8();
    }
    std::printf("open chains, variable taper: %d built, %d refused (%d not judged)\n", built, refused, unjudged);
    EXPECT_GT(built, refused);
}

} // namespace
