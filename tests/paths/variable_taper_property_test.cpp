// Property sweep of the shop's variable-taper jobs: rounded rectangles,
// slots, D shapes, clovers, sprocket tips and polygons (a notch's inner
// corner, an edge drawn in two, acute corners, a spike) whose faces lean by
// mixed angles of both signs, cut as punches and dies, in one pass and in
// 3, 5 and 7. Every built upper surface (each pass's) is the faces'
// element-wise surface worked out in faces_reference.h, apart from the
// engine; a path is refused only where no such surface exists. Each face's
// upper element lies on its own offset, the same path is made again from
// the drawing drawn afresh and from it saved and opened again, and every
// join between faces of two angles moved 0.01 mm towards the part is
// refused by the path check. Gears, their flanks drawn as short lines, are
// judged the same way in tests of their own.

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/wcx_file.h"
#include "tests/paths/faces_reference.h"
#include "tests/paths/outline_fixture.h"
#include "tests/support/archive_bytes.h"
#include "wirepath/tolerances.h"

namespace {

constexpr double kComp = 0.1;
constexpr double kThickness = 20.0;
constexpr double kOnOffset = 1e-6;          // mm: an element on its face's offset, to rounding
constexpr double kMoved = 0.01;             // mm a join is moved towards the part
constexpr double kNoLength = 1e-9;          // mm: an element this short is a point
constexpr double kMadeAgain = 1e-12;        // mm: the same path made again agrees to rounding
constexpr double kAlongSine = 1e-6;         // the sine of a move's angle to a step taken as along it
constexpr double kAtCentre = 1e-6;          // mm: an arc whose centre lies this near the gear's is a circle of it
constexpr double kWorked = 1e-5;            // mm: values worked by hand, to five places

// The angle of each kind of face of a family: lines, arcs and, for
// sprockets, the roots (concave arcs).
struct Angles {
    double line = 0.0, arc = 0.0, root = 0.0;
    double firstLine = 100.0;           // the first line's own angle, when below 90
};

struct TaperCase {
    std::string family;
    std::function<void(class FaceSweep&, const Angles&)> draw;
    Angles angles;
    bool hole = false;
    int passes = 1;
    int split = 0;                      // the lead-in in the middle of the first line (1) or arc (8)

    std::string Name() const
    {
        char text[160];
        std::snprintf(text, sizeof text, "%s lines %g arcs %g roots %g%s, %s, %d pass(es)%s", family.c_str(),
                      angles.line, angles.arc, angles.root,
                      angles.firstLine < 90 ? (" first line " + std::to_string(angles.firstLine)).c_str() : "",
                      hole ? "die" : "punch", passes,
                      split == 0 ? "" : (split == 1 ? ", lead-in mid line" : ", lead-in mid arc"));
        return text;
    }
};

struct GearCase;

class FaceSweep : public OutlineTest {
public:
    void Line(const x_Vector& a, const x_Vector& b, double angle)
    {
        TakeLine(a.x, a.y, b.x, b.y)->taperAngle = angle;
    }
    void Arc(const x_Vector& c, double r, const x_Vector& from, const x_Vector& to, bool clockwise, double angle)
    {
        TakeArc(c, r, from, to, clockwise);
        doc.m_unitList[doc.m_unitList.GetSize() - 1]->taperAngle = angle;
    }

protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        settings.thickness = kThickness;
        settings.cutMode = 3;
    }
    // The drawing of case c, taken afresh; where the lead-in splits an
    // entity, both pieces keep its angle (as the path command's split does).
    void Draw(const TaperCase& c)
    {
        Clear();
        c.draw(*this, c.angles);
        leadIn = doc.m_unitList[0]->GetStartPoint();
        for (int i = 0; c.split != 0 && i < doc.m_unitList.GetSize(); ++i) {
            CUnit* u = doc.m_unitList[i];
            if (u->GetType() != c.split)
                continue;
            const double angle = u->taperAngle;
            ASSERT_TRUE(SplitChainAt(u->GetMidPoint()));
            doc.m_unitList[0]->taperAngle = doc.m_unitList[doc.m_unitList.GetSize() - 1]->taperAngle = angle;
            break;
        }
        thread = leadIn + x_Vector(0.3, -0.7);
        settings.multiPass = c.passes > 1;
        settings.passCount = settings.passes.passCount = c.passes;
        for (int p = 0; p < 7; ++p)
            settings.passes.passCuts[p].allowance = p + 1 < c.passes ? 0.02 * (c.passes - 1 - p) : 0.0;
    }
    bool DrawGear(const GearCase& g);
    double Allowance(int p) const { return settings.passes.passCuts[p].allowance; }
    // Each reference element's due for pass p.
    std::vector<double> Dues(int p) const
    {
        std::vector<double> due;
        for (const double angle : path.typedAngles[0])
            due.push_back(TaperedOffset(kComp + Allowance(p), angle, kThickness, path.outward[0] != 0));
        return due;
    }
    // Pass p's cutting elements of the upper list (a multi-pass path's link
    // into the pass left out).
    x_TrailDataArray PassOf(int p, int passes) const
    {
        x_TrailDataArray out;
        for (const x_TrailData& e : path.lists[1])
            if (e.role == 0 && (passes == 1 || e.subKind == p + 1))
                out.Add(e);
        if (p > 0 && !out.IsEmpty() && out[0].IsLine())
            out.RemoveAt(0);
        return out;
    }
    // The drawing saved as a drawing file stores it and read back in its
    // place, the chain taken afresh in the order read.
    void Reopen()
    {
        const Bytes saved = Stored([&](CArchive& ar) { StoreDrawing(ar, doc.m_unitList); });
        Clear();
        CUnitArray back;
        Loaded(saved, [&](CArchive& ar) { ASSERT_EQ(LoadDrawing(ar, back), WcxLoad::ok); });
        for (CUnit* u : back)
            Take(u);
    }
    friend struct Sweep;
};

// ---- the families, each drawn counter-clockwise from its first line ----

void RoundedRectangle(FaceSweep& t, double w, double h, double r, const Angles& a)
{
    const double first = a.firstLine < 90 ? a.firstLine : a.line;
    t.Line({r, 0}, {w - r, 0}, a.line);
    t.Arc({w - r, r}, r, {w - r, 0}, {w, r}, false, a.arc);
    t.Line({w, r}, {w, h - r}, first);
    t.Arc({w - r, h - r}, r, {w, h - r}, {w - r, h}, false, a.arc);
    t.Line({w - r, h}, {r, h}, a.line);
    t.Arc({r, h - r}, r, {r, h}, {0, h - r}, false, a.arc);
    t.Line({0, h - r}, {0, r}, a.line);
    t.Arc({r, r}, r, {0, r}, {r, 0}, false, a.arc);
}

void Slot(FaceSweep& t, double length, double r, const Angles& a)
{
    t.Line({0, 0}, {length, 0}, a.line);
    t.Arc({length, r}, r, {length, 0}, {length, 2 * r}, false, a.arc);
    t.Line({length, 2 * r}, {0, 2 * r}, a.firstLine < 90 ? a.firstLine : a.line);
    t.Arc({0, r}, r, {0, 2 * r}, {0, 0}, false, a.arc);
}

// A circle of radius r cut by a chord at height h (below the centre when
// negative).
void DShape(FaceSweep& t, double r, double h, const Angles& a)
{
    const double x = std::sqrt(r * r - h * h);
    t.Line({-x, h}, {x, h}, a.line);
    t.Arc({0, 0}, r, {x, h}, {-x, h}, false, a.arc);
}

// Lobes of radius r about points d from the centre, each the outer arc
// between its meetings with its neighbours (the concave cusps).
void Clover(FaceSweep& t, int lobes, double r, double d, const Angles& a)
{
    std::vector<x_Vector> centre, cusp;
    for (int i = 0; i < lobes; ++i)
        centre.push_back(x_Vector::FromPolar(d, kTwoPi * i / lobes));
    for (int i = 0; i < lobes; ++i) {
        const x_Vector p = centre[i], q = centre[(i + 1) % lobes], m = (p + q) / 2.0;
        const double half = x_Vector::Distance(p, q) / 2.0, out = std::sqrt(r * r - half * half);
        cusp.push_back(m + m * (out / m.Length()));
    }
    for (int i = 0; i < lobes; ++i)
        t.Arc(centre[i], r, cusp[(i + lobes - 1) % lobes], cusp[i], false, i % 2 == 0 ? a.arc : a.root);
}

// Where a line leaves circle c1 (radius r1, on the side `left1` of it)
// for circle c2 (r2, `left2`), touching both.
void Touching(const x_Vector& c1, double r1, bool left1, const x_Vector& c2, double r2, bool left2, x_Vector& t1,
              x_Vector& t2)
{
    const x_Vector d = c2 - c1;
    const double s1 = left1 ? r1 : -r1, s2 = left2 ? r2 : -r2;
    const double l = d.Length(), gamma = std::acos(std::clamp((s2 - s1) / l, -1.0, 1.0)), base = std::atan2(d.y, d.x);
    for (const double g : {base + gamma, base - gamma}) {
        const x_Vector n = x_Vector::FromPolar(1.0, g);
        t1 = c1 - n * s1;
        t2 = c2 - n * s2;
        const x_Vector u = t2 - t1;
        if (u.x * n.y - u.y * n.x > 0.0)   // n on the left of the run
            return;
    }
}

// n teeth: tip arcs of radius rt about points rtip out, roots of radius rr
// about points rroot out between them, flanks touching both.
void Sprocket(FaceSweep& t, int n, double rtip, double rt, double rroot, double rr, const Angles& a)
{
    for (int i = 0; i < n; ++i) {
        const double phi = kTwoPi * i / n;
        const x_Vector tip = x_Vector::FromPolar(rtip, phi), root = x_Vector::FromPolar(rroot, phi + kPi / n);
        const x_Vector next = x_Vector::FromPolar(rtip, phi + kTwoPi / n);
        const x_Vector before = x_Vector::FromPolar(rroot, phi - kPi / n);
        x_Vector in1, in2, out1, out2, down1, down2;
        Touching(before, rr, false, tip, rt, true, in1, in2);
        Touching(tip, rt, true, root, rr, false, out1, out2);
        Touching(root, rr, false, next, rt, true, down1, down2);
        t.Arc(tip, rt, in2, out1, false, a.arc);
        t.Line(out1, out2, a.line);
        t.Arc(root, rr, out2, down1, true, a.root);
        t.Line(down1, down2, a.line);
    }
}

// A polygon of lines: the even ones at the lines' angle, the odd ones at
// the arcs' (the first at its own when given).
void Polygon(FaceSweep& t, const std::vector<x_Vector>& corner, const Angles& a)
{
    for (size_t i = 0; i < corner.size(); ++i)
        t.Line(corner[i], corner[(i + 1) % corner.size()],
               i == 0 && a.firstLine < 90 ? a.firstLine : (i % 2 == 0 ? a.line : a.arc));
}

std::vector<TaperCase> Cases()
{
    using F = std::function<void(FaceSweep&, const Angles&)>;
    const std::vector<std::pair<std::string, F>> families = {
        {"rounded rectangle 20 x 10 r 2", [](FaceSweep& t, const Angles& a) { RoundedRectangle(t, 20, 10, 2, a); }},
        {"rounded rectangle 20 x 10 r 0.5", [](FaceSweep& t, const Angles& a) { RoundedRectangle(t, 20, 10, 0.5, a); }},
        {"rounded rectangle 12 x 8 r 3", [](FaceSweep& t, const Angles& a) { RoundedRectangle(t, 12, 8, 3, a); }},
        {"slot 20 x 6", [](FaceSweep& t, const Angles& a) { Slot(t, 20, 3, a); }},
        {"slot 10 x 2", [](FaceSweep& t, const Angles& a) { Slot(t, 10, 1, a); }},
        {"D r 5 chord -3", [](FaceSweep& t, const Angles& a) { DShape(t, 5, -3, a); }},
        {"D r 5 chord 2", [](FaceSweep& t, const Angles& a) { DShape(t, 5, 2, a); }},
        {"clover 4 lobes r 3", [](FaceSweep& t, const Angles& a) { Clover(t, 4, 3, 3, a); }},
        {"sprocket 6 tips", [](FaceSweep& t, const Angles& a) { Sprocket(t, 6, 10, 1.5, 8, 1, a); }},
        {"L 20 x 10 notch 8 x 5", [](FaceSweep& t, const Angles& a) { Polygon(t, {{0, 0}, {20, 0}, {20, 5}, {12, 5}, {12, 10}, {0, 10}}, a); }},
        {"rectangle 20 x 10 bottom in two", [](FaceSweep& t, const Angles& a) { Polygon(t, {{0, 0}, {8, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 5}}, a); }},
        {"triangle 20 x 6", [](FaceSweep& t, const Angles& a) { Polygon(t, {{0, 0}, {20, 0}, {4, 6}}, a); }},
        {"spike triangle 20 x 3", [](FaceSweep& t, const Angles& a) { Polygon(t, {{0, 0}, {20, 0}, {0, 3}}, a); }},
    };
    const Angles angles[] = {
        {0, 1, -1}, {1, 0, 0.5}, {0, 2, 0}, {2, 0, -2}, {-1, 1, 1}, {1, -1, -1}, {0, -1, 2}, {-2, 0.5, 0},
        {0, 0, 0, 2}, {0, 0, 0, -1.5}, {1, 1, 0, 0}, {-2, 8, 0}, {4, -4, 3},
    };
    std::vector<TaperCase> cases;
    for (const auto& [name, draw] : families)
        for (const Angles& a : angles)
            for (const bool hole : {false, true})
                cases.push_back({name, draw, a, hole, 1});
    // The lead-in in the middle of a line or an arc (split there), one
    // pass: the clover has no lines, the polygons (the last four) no arcs.
    for (size_t f = 0; f < families.size(); ++f)
        for (const size_t a : {0, 3, 4, 5, 8, 11, 12})
            for (const int split : {1, 8})
                for (const bool hole : {false, true})
                    if (split == 1 ? families[f].first.rfind("clover", 0) != 0 : f + 4 < families.size())
                        cases.push_back({families[f].first, families[f].second, angles[a], hole, 1, split});
    // More passes for some.
    for (const int passes : {3, 5, 7})
        for (size_t f = 0; f < families.size(); f += 2)
            for (const Angles& a : {angles[0], angles[3], angles[8]})
                cases.push_back({families[f].first, families[f].second, a, passes % 2 == 1 && f % 4 == 0, passes});
    return cases;
}

// The outcome of one case against the reference.
enum Outcome { kOutcomeExact, kRefusedRightly, kWrong, kWronglyRefused };

struct Sweep {
    FaceSweep& t;
    std::string why;

    // Every cutting element of the upper list but the inserted ones lies
    // on its own face's offset (they pair with the reference in order).
    bool ElementsOnTheirFaces(const std::vector<double>& due)
    {
        const std::vector<faces_ref::Face> faces = faces_ref::FacesOf(t.path.unshifted[0], due, t.sideKey - 1);
        size_t k = 0;
        for (const x_TrailData& e : t.path.lists[1]) {
            if (e.role != 0 || e.tag == 100)
                continue;
            if (k >= faces.size())
                return false;
            const faces_ref::Face& f = faces[k++];
            if (f.gone || x_Vector::Distance(e.StartPoint(), e.EndPoint()) < kNoLength)
                continue;
            for (const x_Vector& p : Flatten(&e, 1))
                if (std::fabs(f.Carrier(p)) > kOnOffset) {
                    char text[120];
                    std::snprintf(text, sizeof text, "element of face %zu off its offset at (%g, %g)", k - 1, p.x, p.y);
                    why = text;
                    return false;
                }
        }
        return k == faces.size();
    }
    Outcome Judge(const TaperCase& c, const CheckedBuild& b)
    {
        for (int p = 0; p < c.passes; ++p) {
            const std::optional<Polyline> ref = faces_ref::Surface(t.path.unshifted[0], t.Dues(p), t.sideKey - 1);
            if (!ref)
                return b.Built() ? (why = "built where no element-wise surface exists", kWrong) : kRefusedRightly;
            if (!b.Built())
                return why = PathCheckHint(b.check).ToUtf8(), kWronglyRefused;
            const x_TrailDataArray upper = t.PassOf(p, c.passes);
            x_Vector where;
            const double apart = FarthestApart({Flatten(upper.GetData(), upper.GetSize())}, {*ref}, &where);
            if (apart >= kAgreement) {
                char text[160];
                std::snprintf(text, sizeof text, "pass %d: %g mm from the reference at (%g, %g)", p + 1, apart, where.x,
                              where.y);
                why = text;
                return kWrong;
            }
        }
        return c.passes > 1 || ElementsOnTheirFaces(t.Dues(0)) ? kOutcomeExact : kWrong;
    }
};

bool SameLists(const TrailPath& a, const TrailPath& b)
{
    for (int k = 0; k < 2; ++k) {
        if (a.lists[k].GetSize() != b.lists[k].GetSize())
            return false;
        for (int i = 0; i < a.lists[k].GetSize(); ++i)
            if (x_Vector::Distance(a.lists[k][i].StartPoint(), b.lists[k][i].StartPoint()) > kMadeAgain
                || x_Vector::Distance(a.lists[k][i].EndPoint(), b.lists[k][i].EndPoint()) > kMadeAgain)
                return false;
    }
    return true;
}

} // namespace

TEST_F(FaceSweep, VariableTapersAreTheFacesElementWiseSurfaceOrRefusedWhereNoneExists)
{
    int counts[4] = {0, 0, 0, 0};
    std::string refused;
    for (const TaperCase& c : Cases()) {
        SCOPED_TRACE(c.Name());
        Draw(c);
        const CheckedBuild b = BuildSide(c.hole, kComp);
        Sweep judge{*this, {}};
        const Outcome o = judge.Judge(c, b);
        ++counts[o];
        if (o == kRefusedRightly)
            refused += "\n  " + c.Name();
        if (o == kWrong || o == kWronglyRefused)
            ADD_FAILURE() << (o == kWrong ? "wrong: " : "refused though the surface exists: ") << judge.why << "; "
                          << WriteSvg("variable_taper_case", {&path.unshifted[0], &path.lists[1]});
        if (!b.Built())
            continue;
        // The same path from the drawing drawn afresh, and from it saved
        // and opened again.
        const TrailPath first = path;
        Draw(c);
        EXPECT_TRUE(BuildSide(c.hole, kComp).Built() && SameLists(first, path)) << "made again, it differs";
        Reopen();
        EXPECT_TRUE(BuildSide(c.hole, kComp).Built() && SameLists(first, path))
            << "made again after reopening, it differs";
    }
    std::printf("variable tapers: %zu cases, %d exact, %d refused rightly, %d wrong, %d refused wrongly; refused:%s\n",
                Cases().size(), counts[kOutcomeExact], counts[kRefusedRightly], counts[kWrong], counts[kWronglyRefused],
                refused.c_str());
    EXPECT_EQ(counts[kWrong] + counts[kWronglyRefused], 0);
}

namespace {

// The unit normal towards the part (left of the run when the offset lies
// right) at the point of the reference list nearest p.
x_Vector TowardsPart(const x_TrailDataArray& reference, int side, const x_Vector& p)
{
    double best = std::numeric_limits<double>::infinity();
    x_Vector run;
    for (const x_TrailData& e : reference) {
        x_Vector nearest, u;
        if (e.IsLine()) {
            u = (e.end - e.start) / x_Vector::Distance(e.start, e.end);
            const double t = std::clamp(faces_ref::DotOf(p - e.start, u), 0.0, x_Vector::Distance(e.start, e.end));
            nearest = e.start + u * t;
        } else {
            const double sweep = ReferenceSweep(e), k = sweep > 0.0 ? 1.0 : -1.0;
            double turn = std::fmod(k * (std::atan2(p.y - e.centre.y, p.x - e.centre.x) - e.startAngle), kTwoPi);
            turn += turn < 0.0 ? kTwoPi : 0.0;
            if (turn > std::fabs(sweep))
                turn = turn - std::fabs(sweep) < kTwoPi - turn ? std::fabs(sweep) : 0.0;
            const double a = e.startAngle + k * turn;
            nearest = e.centre + x_Vector::FromPolar(e.radius, a);
            u = x_Vector(-std::sin(a), std::cos(a)) * k;
        }
        const double d = x_Vector::Distance(p, nearest);
        if (d < best) {
            best = d;
            run = u;
        }
    }
    return side == 0 ? x_Vector(-run.y, run.x) : x_Vector(run.y, -run.x);
}

// Whether the move from p to q runs along the inserted step e.
bool AlongStep(const x_TrailData& e, const x_Vector& p, const x_Vector& q)
{
    if (e.tag != 100 || !e.IsLine())
        return false;
    const x_Vector d = e.end - e.start, m = q - p;
    return std::fabs(faces_ref::CrossOf(d, m)) <= kAlongSine * d.Length() * m.Length();
}

// Whether the move from p to q keeps within the check's rule of line e's
// carrier (the flank at a gear's root runs along the circle's normal).
bool AlongLine(const x_TrailData& e, const x_Vector& p, const x_Vector& q)
{
    if (!e.IsLine())
        return false;
    const x_Vector d = e.end - e.start;
    return std::fabs(faces_ref::CrossOf(d, q - p)) <= tolerance::kRule * d.Length();
}

// The unit normal of line e towards the part (left of it when the offset
// lies right).
x_Vector AcrossTowardsPart(const x_TrailData& e, int side)
{
    const x_Vector u = (e.end - e.start) / x_Vector::Distance(e.start, e.end);
    return side == 0 ? x_Vector(-u.y, u.x) : x_Vector(u.y, -u.x);
}

// The built path with the join between upper elements a and b moved to
// q, and how many links it inserts (lists[0] gets as many points).
TrailPath WithJoinMoved(const TrailPath& built, int a, int b, const x_Vector& q, int& inserted)
{
    // Lines on both sides follow the join there; a line on one side
    // is bridged back to the arc on the other; between two arcs, a
    // notch to it.
    TrailPath moved = built;
    const x_TrailDataArray& upper = built.lists[1];
    const x_Vector p = upper[a].EndPoint();
    x_TrailDataArray& up = moved.lists[1];
    const bool lineA = upper[a].IsLine(), lineB = upper[b].IsLine();
    if (lineA)
        up[a].end = q;
    if (lineB)
        up[b].start = q;
    // The points of faces cut away there go with it.
    for (int k = a + 1; k < b && lineA && lineB; ++k)
        up[k].start = up[k].end = q;
    std::vector<x_TrailData> links;
    x_TrailData link = upper[a];
    link.kind = 1;
    link.tag = 100;
    if (!lineA) {
        link.start = p;
        link.end = q;
        links.push_back(link);
    }
    if (!lineB) {
        link.start = q;
        link.end = p;
        links.push_back(link);
    }
    const int at = lineA ? a + 1 : b;
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        up.InsertAt(at, *it);
    inserted = static_cast<int>(links.size());
    if (inserted > 0) {
        x_TrailData stay = moved.lists[0][at - 1];
        const x_Vector foot = stay.EndPoint();
        stay.kind = 1;
        stay.start = stay.end = foot;
        moved.lists[0].InsertAt(at, stay, inserted);
    }
    return moved;
}

// Every join of the upper surface where faces of two angles meet (a
// meeting of their offsets, or either end of a step) moved 0.01 mm
// towards the part, the elements beside it following: the path check
// refuses it; the joins and refusals counted. (A step's end moved along
// the step is left out: the surface stays the same.)
void MoveJoinsOfFaces(const TrailPath& built, const std::vector<double>& due, int sideKey, int& joins, int& refused)
{
    const x_TrailDataArray& upper = built.lists[1];
    // Each cutting element's face (inserted ones: -1), and the joins
    // between elements with a length whose faces differ.
    std::vector<int> face(static_cast<size_t>(upper.GetSize()), -1);
    for (int i = 0, k = 0; i < upper.GetSize(); ++i)
        if (upper[i].role == 0 && upper[i].tag != 100)
            face[static_cast<size_t>(i)] = k++;
    int last = -1;
    for (int i = 0; i < upper.GetSize(); ++i) {
        if (upper[i].role != 0 || x_Vector::Distance(upper[i].StartPoint(), upper[i].EndPoint()) < kNoLength)
            continue;
        const int a = last, b = i;
        last = i;
        if (a < 0)
            continue;
        const int fa = face[static_cast<size_t>(a)], fb = face[static_cast<size_t>(b)];
        if (fa >= 0 && fb >= 0 && due[static_cast<size_t>(fa)] == due[static_cast<size_t>(fb)])
            continue;
        const x_Vector p = upper[a].EndPoint();
        x_Vector q = p + TowardsPart(built.unshifted[0], sideKey - 1, p) * kMoved;
        // A step's end moved towards the part slides along the step
        // (the normal there): still the same surface.
        if (AlongStep(upper[a], p, q) || AlongStep(upper[b], p, q))
            continue;
        // A line's end moved along it, linked back to the arc's, would
        // double back along the line (the same surface): it is moved
        // across the line instead.
        for (const auto& [line, arc] : {std::pair(a, b), std::pair(b, a)})
            if (AlongLine(upper[line], p, q) && !upper[arc].IsLine())
                q = p + AcrossTowardsPart(upper[line], sideKey - 1) * kMoved;
        int inserted = 0;
        const TrailPath moved = WithJoinMoved(built, a, b, q, inserted);
        ++joins;
        const PathCheckResult r = CheckFinishedPath(moved);
        // A link back to an arc may cross it (an arc leaving steeply
        // passes over the moved line's end), a notch between arcs too:
        // refused as crossing itself first.
        const bool distance = r.fault == kCheckTooNear || r.fault == kCheckTooFar || r.fault == kCheckUncovered
                              || (inserted > 0 && r.fault == kCheckCrossing);
        if (!r.Ok() && r.surface == 1 && distance)
            ++refused;
        else
            ADD_FAILURE() << "join at (" << p.x << ", " << p.y << ") moved to (" << q.x << ", " << q.y
                          << "): fault " << r.fault << " on surface " << r.surface;
    }
}

} // namespace

// Each case's joins of faces of two angles moved towards the part are
// refused (MoveJoinsOfFaces).
TEST_F(FaceSweep, JoinsOfFacesMovedTowardsThePartAreRefused)
{
    int joins = 0, refused = 0;
    for (const TaperCase& c : Cases()) {
        if (c.passes != 1)
            continue;
        SCOPED_TRACE(c.Name());
        Draw(c);
        if (BuildSide(c.hole, kComp).Built())
            MoveJoinsOfFaces(path, Dues(0), sideKey, joins, refused);
    }
    std::printf("joins of faces of two angles moved 0.01 mm towards the part: %d, refused %d\n", joins, refused);
    EXPECT_GT(joins, 0);
}

// Hand-worked upper surfaces (20 tan 1° = 0.34910, 20 tan 2° = 0.69842 at
// 20 mm): a 0-degree line tangent to a tapered arc gets the step along the
// normal at the tangent point (the half circle there passed 0.075 inside
// the line); a tapered line between 0-degree fillets runs to where its
// offset meets the fillets' offset circles, the fillets cut short (it was
// refused).
TEST_F(FaceSweep, WorkedExamples)
{
    const auto rect = [](FaceSweep& t, const Angles& a) { RoundedRectangle(t, 20, 10, 2, a); };
    const auto slot = [](FaceSweep& t, const Angles& a) { Slot(t, 20, 3, a); };
    const struct {
        const char* name;
        TaperCase c;
        x_Vector from, to;              // an element of the upper surface
    } kCases[] = {
        // Line due 0.1 out, arc 0.1 - 0.34910 = -0.24910: from (18, -0.1)
        // up to the arc's offset (18, 2 - 1.75090).
        {"rounded rectangle, lines 0, arcs 1: the step at the tangent point", {"", rect, {0, 1}, false, 1},
         {18, -0.1}, {18, 0.24910}},
        // A hole: line 0.1 in, arc 0.1 + 0.34910 in.
        {"rounded rectangle hole, lines 0, arcs 1: the step", {"", rect, {0, 1}, true, 1}, {18, 0.1}, {18, 0.44910}},
        // Arc 0.1 - 0.69842: radius 3 - 0.59842 about (20, 3).
        {"slot 20 x 6, lines 0, arcs 2: the step", {"", slot, {0, 2}, false, 1}, {20, -0.1}, {20, 0.59842}},
        // x = 20 + 0.1 - 0.69842 = 19.40158 meets the radius 2.1 about
        // (18, 2) and (18, 8) at y = 2 -/+ sqrt(2.1^2 - 1.40158^2) = 2 -/+ 1.56383.
        {"rounded rectangle, right edge 2, fillets 0: the edge to the fillets' circles",
         {"", rect, {0, 0, 0, 2}, false, 1}, {19.40158, 0.43617}, {19.40158, 9.56383}},
        // y = 0.1 - 0.34910 = -0.24910 (inside) meets the radius 2.1 about
        // (2, 2) and (18, 2) at x = 2 - 1.15946 and 18 + 1.15946.
        {"rounded rectangle, lines 1, fillets 0: the line to the fillets' circles", {"", rect, {1, 0}, false, 1},
         {0.84054, 0.24910}, {19.15946, 0.24910}},
    };
    for (const auto& w : kCases) {
        SCOPED_TRACE(w.name);
        Draw(w.c);
        const CheckedBuild b = BuildSide(w.c.hole, kComp);
        ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        bool found = false;
        for (const x_TrailData& e : path.lists[1])
            found = found || (e.role == 0 && x_Vector::Distance(e.StartPoint(), w.from) < kWorked
                              && x_Vector::Distance(e.EndPoint(), w.to) < kWorked);
        EXPECT_TRUE(found) << WriteSvg("variable_taper_worked", {&path.unshifted[0], &path.lists[1]});
    }
}

// Open chains, worked by hand: (0, 0) - (10, 0) at 1 degree, then up to
// (10, 10) at 2 and on to (20, 10) at 1, the upper surface left of the
// run at 20 tan(a) - 0.1 (0.24910 and 0.59842): the offsets meet at the
// inner corner and at the outer one's miter, and end square. With a fillet
// of radius 2 about (8, 2) at 2 degrees between lines at 1, the fillet's
// offset (radius 2 - 0.59842) lies beyond the lines' offsets: a step along
// the normal at each tangent point.
TEST_F(FaceSweep, OpenChainsWorkedByHand)
{
    const struct {
        const char* name;
        std::function<void(FaceSweep&)> draw;
        x_Vector last, endDirection;
        std::vector<std::pair<x_Vector, x_Vector>> upper;   // the cutting elements
    } kCases[] = {
        {"lines 1, 2, 1",
         [](FaceSweep& t) {
             t.Line({0, 0}, {10, 0}, 1);
             t.Line({10, 0}, {10, 10}, 2);
             t.Line({10, 10}, {20, 10}, 1);
         },
         {20, 10},
         {1, 0},
         {{{0, 0.24910}, {9.40158, 0.24910}}, {{9.40158, 0.24910}, {9.40158, 10.24910}},
          {{9.40158, 10.24910}, {20, 10.24910}}}},
        {"line 1, fillet 2, line 1",
         [](FaceSweep& t) {
             t.Line({0, 0}, {8, 0}, 1);
             t.Arc({8, 2}, 2, {8, 0}, {10, 2}, false, 2);
             t.Line({10, 2}, {10, 10}, 1);
         },
         {10, 10},
         {0, 1},
         {{{0, 0.24910}, {8, 0.24910}}, {{8, 0.24910}, {8, 0.59842}}, {{8, 0.59842}, {9.40158, 2}},
          {{9.40158, 2}, {9.75090, 2}}, {{9.75090, 2}, {9.75090, 10}}}},
    };
    for (const auto& w : kCases) {
        SCOPED_TRACE(w.name);
        Clear();
        w.draw(*this);
        ChainRequest r = Request({-3, 0}, {0, 0}, 1, kComp);
        r.pickPoints[2] = w.last;
        r.pickPoints[3] = w.last + w.endDirection * 3.0;
        path = TrailPath();
        const CheckedBuild b = BuildChecked(r, settings, doc, chain, path);
        ASSERT_TRUE(b.Built()) << PathCheckHint(b.check).ToUtf8();
        std::vector<std::pair<x_Vector, x_Vector>> upper;
        for (const x_TrailData& e : path.lists[1])
            if (e.role == 0 && x_Vector::Distance(e.StartPoint(), e.EndPoint()) > kWorked)
                upper.emplace_back(e.StartPoint(), e.EndPoint());
        ASSERT_EQ(upper.size(), w.upper.size()) << WriteSvg("variable_taper_open", {&path.unshifted[0], &path.lists[1]});
        for (size_t k = 0; k < upper.size(); ++k)
            EXPECT_TRUE(x_Vector::Distance(upper[k].first, w.upper[k].first) < kWorked
                        && x_Vector::Distance(upper[k].second, w.upper[k].second) < kWorked)
                << "element " << k << " (" << upper[k].first.x << ", " << upper[k].first.y << ") - ("
                << upper[k].second.x << ", " << upper[k].second.y << ")";
    }
}

namespace {

// A gear of the sweep: external or internal, its flanks (short lines) at
// one angle and its tip and root circles at another, punch or die.
struct GearCase {
    int teeth = 12;
    double module = 1.0;
    bool internal = false;
    double flanks = 0.0, circles = 0.0;
    bool hole = false;

    std::string Name() const
    {
        char text[120];
        std::snprintf(text, sizeof text, "%s gear %d teeth module %g, flanks %g, circles %g, %s",
                      internal ? "internal" : "external", teeth, module, flanks, circles, hole ? "die" : "punch");
        return text;
    }
};

// 12 and 20 teeth of module 1 and 2.
std::vector<GearCase> GearCases()
{
    const std::pair<double, double> kAngles[] = {{0, 1}, {1, 0}, {2, 0}, {0, 3}, {-1, 1}, {1, -1}, {3, 1}};
    std::vector<GearCase> cases;
    for (const int teeth : {12, 20})
        for (const double module : {1.0, 2.0})
            for (const bool internal : {false, true})
                for (const auto& [flanks, circles] : kAngles)
                    for (const bool hole : {false, true})
                        cases.push_back({teeth, module, internal, flanks, circles, hole});
    return cases;
}

} // namespace

// Gear case g drawn afresh, the circles (arcs about its centre) at their
// angle and the rest at the flanks'.
bool FaceSweep::DrawGear(const GearCase& g)
{
    Clear();
    if (!TakeGear(StandardGear(g.teeth, g.module), g.internal))
        return false;
    for (CUnit* u : doc.m_unitList) {
        const bool circle = u->GetType() == 8 && x_Vector::Distance(u->geometry.arc.centre, {0, 0}) < kAtCentre;
        u->taperAngle = circle ? g.circles : g.flanks;
    }
    leadIn = doc.m_unitList[0]->GetStartPoint();
    thread = leadIn * 0.9;
    return true;
}

// Gears, their flanks and circles at two angles: each built upper surface
// is the faces' element-wise surface.
TEST_F(FaceSweep, GearsWithFlanksAndCirclesAtTwoAngles)
{
    int counts[4] = {0, 0, 0, 0};
    std::string refused;
    for (const GearCase& g : GearCases()) {
        SCOPED_TRACE(g.Name());
        ASSERT_TRUE(DrawGear(g));
        const CheckedBuild b = BuildSide(g.hole, kComp);
        Sweep judge{*this, {}};
        const Outcome o = judge.Judge({"gear", nullptr, {}, g.hole, 1}, b);
        ++counts[o];
        if (o == kWronglyRefused)
            refused += "\n  " + g.Name() + ": " + judge.why;
        if (o == kWrong)
            ADD_FAILURE() << "wrong: " << judge.why << "; "
                          << WriteSvg("variable_taper_gear", {&path.unshifted[0], &path.lists[1]});
    }
    std::printf("gears: %d exact, %d refused rightly, %d wrong, %d refused though the surface exists:%s\n",
                counts[kOutcomeExact], counts[kRefusedRightly], counts[kWrong], counts[kWronglyRefused],
                refused.c_str());
    // None built wrong, none refused where the surface exists.
    EXPECT_EQ(counts[kWrong], 0);
    EXPECT_EQ(counts[kWronglyRefused], 0) << refused;
}

// Each gear's joins of faces of two angles moved towards the part are
// refused (MoveJoinsOfFaces): flanks of short lines into circles.
TEST_F(FaceSweep, GearJoinsOfFacesMovedTowardsThePartAreRefused)
{
    int joins = 0, refused = 0;
    for (const GearCase& g : GearCases()) {
        SCOPED_TRACE(g.Name());
        ASSERT_TRUE(DrawGear(g));
        if (BuildSide(g.hole, kComp).Built())
            MoveJoinsOfFaces(path, Dues(0), sideKey, joins, refused);
    }
    std::printf("gear joins of faces of two angles moved 0.01 mm towards the part: %d, refused %d\n", joins, refused);
    EXPECT_GT(joins, 0);
}
