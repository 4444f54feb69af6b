// The way round a cliff of the part. Where face A's top stands out past
// face B's at their joint, the part at height s has a corner at A's end,
// P(s), its top P at the upper face, and a cliff down to B; at the lower
// face no cliff at all. The wire keeps the lower list's distance c from
// it when the upper turns about P (radius c) while the lower moves along
// B's lower offset so that the two turn alike (the lower at c tan(phi)
// along the joint's tangent while the upper is at angle phi from A's
// normal, up to 45 degrees), then the lower stands while the upper turns
// on and runs down the cliff at c from it to B's upper offset.
//
//        A upper ─────┐  P
//                      ╰╮ arc about P, radius c
//                       │ down the cliff
//        B upper        ╰────────
//        lower   ──────J─────────  (J: the joint; the lower moves on along B)

#include <algorithm>
#include <cmath>
#include <vector>

#include "wirepath/arc_sync.h"
#include "wirepath/faces_pair_geometry.h"
#include "wirepath/faces_pair_internal.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace pairing {

namespace {

constexpr int kTurnSteps = 3;               // lower steps while the upper turns alike
constexpr double kAlike = kPi / 4;          // up to this turn the lower follows the upper
constexpr double kLeastTurn = 1e-9;         // rad: a meeting this near A's own end is it
constexpr double kLeastRun = 1e-6;          // mm: a shorter run of the lower is none (a tiny arc reads as a circle)

// Where the turn about p (radius c, from n towards u) first meets B's
// upper offset, its angle; or where the cliff's side line (c along u from
// p, down along -n) meets it. False where neither does.
bool WhereBegins(const x_Vector& p, double c, const x_Vector& n, const x_Vector& u, const x_TrailData& upB,
                 double& turn, bool& down, x_Vector& at)
{
    x_Vector m[2];
    const int k = CircleMeetings(p, c, upB, m);
    turn = 2 * kPi;
    for (int i = 0; i < k; ++i) {
        const double phi = std::atan2(Dot(m[i] - p, u), Dot(m[i] - p, n));
        if (phi > kLeastTurn && phi <= kPi / 2 + kLeastTurn && phi < turn) {
            turn = phi;
            at = m[i];
        }
    }
    down = !(turn <= kPi / 2 + kLeastTurn);
    if (!down)
        return true;
    turn = kPi / 2;
    const x_Vector top = p + u * c;
    const int j = Meetings(LineOf(upB, top, top - n), upB, m);
    // The first meeting on the way down, one on B before one on its circle
    // past it: coming down into a grown fillet's offset, the way meets its
    // circle first where the face after it keeps the wire off.
    double best = -1.0;
    bool onB = false;
    for (int i = 0; i < j; ++i) {
        const double along = Dot(top - m[i], n);
        const bool on = OnElement(upB, m[i]);
        if (along >= 0.0 && (best < 0.0 || (on && !onB) || (on == onB && along < best))) {
            best = along;
            onB = on;
            at = m[i];
        }
    }
    return best >= 0.0;
}

// The point of B's lower carrier x along u from the joint j (on the line
// across u there), the one nearest j + x u; false where the line misses
// it (a small arc's circle ends before x).
bool AtAlong(const x_TrailData& lowB, const x_Vector& j, const x_Vector& u, double x, x_Vector& at)
{
    const x_Vector foot = j + u * x, across(-u.y, u.x);
    x_Vector m[2];
    const int n = Meetings(LineOf(lowB, foot, foot + across), lowB, m);
    if (n == 0)
        return false;
    at = n == 2 && Norm(m[1] - foot) < Norm(m[0] - foot) ? m[1] : m[0];
    return true;
}

// The point of arc lowB's circle on the radial through `at`, where it
// lies on lowB past `from`, farther than kLeastRun and within a quarter
// turn of it; else `from`.
x_Vector RadialFoot(const x_TrailData& lowB, const x_Vector& from, const x_Vector& at)
{
    const x_Vector to = lowB.centre + Unit(at - lowB.centre) * lowB.radius;
    x_TrailData rest = lowB;
    const double run = Norm(to - from);
    if (!MoveStart(rest, from) || !OnElement(rest, to) || run <= kLeastRun || run >= lowB.radius * std::sqrt(2.0))
        return from;
    return to;
}

// The turn about the top of a cliff after the joint at lowA's end (j):
// the normal n to the wire's side of u, the point p it turns about
// (radius c), which way, and the direction at phi from n towards u.
struct Turn {
    Turn(const x_TrailData& lowA, const x_TrailData& upA, const x_Vector& u, int side, double c)
        : j(lowA.EndPoint()), u(u), n(SideNormal(u, side)), p(upA.EndPoint() - n * c), ccw(Cross(n, u) > 0.0)
    {
    }
    double Direction(double phi) const { return AngleOf(n * std::cos(phi) + u * std::sin(phi)); }
    x_Vector j, u, n, p;
    bool ccw;
};

} // namespace

bool RoundCliff(const x_TrailData& lowA, const x_TrailData& upA, x_TrailData& lowB, x_TrailData& upB,
                const x_Vector& u, int side, double c, Bridge& out)
{
    if (!(c > 0.0) || Stays(lowB) || Stays(upB))
        return false;
    const Turn t(lowA, upA, u, side, c);
    const x_Vector &j = t.j, &n = t.n, &p = t.p;
    const bool ccw = t.ccw;
    double turn = 0.0;
    bool down = false;
    x_Vector at;
    if (!WhereBegins(p, c, n, u, upB, turn, down, at))
        return false;
    const double alike = std::min(turn, kAlike);
    Bridge bridge;
    x_Vector from = j;
    for (int k = 1; k <= kTurnSteps; ++k) {
        const double a0 = alike * (k - 1) / kTurnSteps, a1 = alike * k / kTurnSteps;
        x_Vector to;
        if (!AtAlong(lowB, j, u, c * std::tan(a1), to))
            return false;
        // The first piece keeps B's own start, where the lower list joins.
        x_TrailData piece = CarrierPart(lowB, from, to);
        if (k == 1) {
            piece = lowB;
            piece.tag = 100;
            if (!MoveEnd(piece, to))
                return false;
        }
        bridge.Add(piece, ArcOf(upA, p, c, t.Direction(a0), t.Direction(a1), ccw));
        from = to;
    }
    if (turn > alike + kLeastTurn)
        bridge.Add(PointOf(lowB, from), ArcOf(upA, p, c, t.Direction(alike), t.Direction(turn), ccw));
    if (down) {
        // An arc B's upper taken up where the lower stands (its radial):
        // the two then run together with no fan, so long as that keeps
        // the wire's distance from the cliff. Else the lower runs on to
        // the radial of the upper's foot while the upper runs down: a fan
        // there, its upper standing, would cut a chord into B's cone.
        x_Vector to = from, foot = at;
        if (upB.IsArc()) {
            const x_Vector radial = upB.centre + Unit(from - upB.centre) * upB.radius;
            if (Dot(radial - p, u) >= c - kLeastTurn)
                at = radial;
            else if (Concentric(lowB, upB))
                to = RadialFoot(lowB, from, at);
        }
        // Taken up at the radial, the upper still runs down the cliff to
        // its foot and on along B's upper there: straight across to the
        // radial it would leave B's top uncut.
        x_TrailData onB = upB;
        const bool along = Norm(at - foot) > kLeastRun && MoveStart(onB, foot) && OnElement(onB, at);
        bridge.Add(to == from ? PointOf(lowB, from) : CarrierPart(lowB, from, to), LineOf(upA, p + u * c, along ? foot : at));
        if (along)
            bridge.Add(PointOf(lowB, from), CarrierPart(upB, foot, at));
        from = to;
    }
    x_TrailData lb = lowB, ub = upB;
    if (!MoveStart(lb, from) || !MoveStart(ub, at) || Stays(lb) || Stays(ub))
        return false;
    lowB = lb;
    upB = ub;
    out = bridge;
    return true;
}

bool RoundCliffOverShort(const x_TrailData& lowA, const x_TrailData& upA, std::vector<x_TrailData>& lows,
                         std::vector<x_TrailData>& ups, const x_Vector& u, int side, double c, Bridge& out)
{
    if (!(c > 0.0) || lows.empty() || lows.size() != ups.size())
        return false;
    // A lower at a point under an upper with a length (a fillet whose
    // circle grows an offset by the top): the lower walks over it.
    for (size_t k = 0; k < lows.size(); ++k)
        if (Stays(ups[k]) || (!Stays(lows[k]) && lows[k].IsLine() != ups[k].IsLine()))
            return false;
    const Turn t(lowA, upA, u, side, c);
    const x_Vector &j = t.j, &n = t.n, &p = t.p;
    const bool ccw = t.ccw;
    // The upper element the turn, or the cliff's side, comes down onto.
    double turn = 0.0;
    bool down = false;
    x_Vector at;
    size_t onto = ups.size();
    for (size_t k = 0; k < ups.size() && onto == ups.size(); ++k)
        if (WhereBegins(p, c, n, u, ups[k], turn, down, at) && OnElement(ups[k], at))
            onto = k;
    if (onto == ups.size())
        return false;
    const double alike = std::min(turn, kAlike);
    // Over a lower at a point the joint is where the offsets beside it
    // meet, short of the cliff's foot: the lower's way along u counts from
    // the foot (c tan(phi) past it keeps the wire c from the corner).
    const bool point = std::any_of(lows.begin(), lows.end(), [](const x_TrailData& e) { return Stays(e); });
    const double behind = point ? std::max(0.0, Dot(p - j, u)) : 0.0;
    // The turns where the lower passes a joint of its elements, between the
    // even steps: each piece of the lower lies on one element.
    std::vector<double> turns;
    for (int k = 0; k <= kTurnSteps; ++k)
        turns.push_back(alike * k / kTurnSteps);
    for (size_t k = 0; k + 1 < lows.size(); ++k) {
        const double along = Dot(lows[k].EndPoint() - j, u) - behind;
        const double phi = along > 0.0 ? std::atan(along / c) : 0.0;
        if (phi > kLeastTurn && phi < alike - kLeastTurn)
            turns.push_back(phi);
    }
    std::sort(turns.begin(), turns.end());
    Bridge bridge;
    x_Vector from = j;
    size_t on = 0;
    for (size_t i = 0; i + 1 < turns.size(); ++i) {
        const double x = behind + c * std::tan(turns[i + 1]);
        // The element holding the point x along u from the joint.
        while (on + 1 < lows.size() && Dot(lows[on].EndPoint() - j, u) < x - kSamePoint)
            ++on;
        x_Vector to;
        if (!AtAlong(lows[on], j, u, x, to))
            return false;
        // At a joint of the elements, within rounding, the end.
        if (Norm(to - lows[on].EndPoint()) <= kSamePoint)
            to = lows[on].EndPoint();
        else if (!OnElement(lows[on], to))
            return false;
        bridge.Add(CarrierPart(lows[on], from, to), ArcOf(upA, p, c, t.Direction(turns[i]), t.Direction(turns[i + 1]), ccw));
        from = to;
    }
    if (turn > alike + kLeastTurn)
        bridge.Add(PointOf(lows[on], from), ArcOf(upA, p, c, t.Direction(alike), t.Direction(turn), ccw));
    if (down)
        bridge.Add(PointOf(lows[on], from), LineOf(upA, p + u * c, at));
    // The lower may stop short of the element under the one the upper comes
    // down onto: it walks on to it while the upper stands; or it may have
    // walked past it: it stands while the upper runs on along the elements
    // between.
    for (; on < onto; ++on) {
        if (Norm(lows[on].EndPoint() - from) > kSamePoint)
            bridge.Add(CarrierPart(lows[on], from, lows[on].EndPoint()), PointOf(ups[onto], at));
        from = lows[on].EndPoint();
    }
    x_TrailData lb = lows[on], ub = ups[onto];
    if (!MoveStart(lb, from) || !MoveStart(ub, at) || Stays(lb) || Stays(ub))
        return false;
    for (size_t k = 0; k < on; ++k)
        lows[k] = PointOf(lows[k], from);
    for (size_t k = 0; k < onto; ++k)
        ups[k] = PointOf(ups[k], at);
    lows[on] = lb;
    ups[onto] = ub;
    out = bridge;
    return true;
}

} // namespace pairing
