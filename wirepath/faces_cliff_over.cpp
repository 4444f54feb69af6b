// The way round a cliff whose foot lies past faces that vanish at the top.
// Face A's top stands out; the faces after it (F) are cut off above some
// height by their neighbours, so that higher up the part's cliff runs from
// A's moved end P straight to B's moved start, at a slant that turns with
// the height. At the top the upper turns about P (radius c) from A's
// normal to the cliff's, runs down the cliff at c from it and meets B's
// upper offset at G. The lower keeps the wire off P at every height by
// lying on the ray from P's foot (A's drawn end) in the upper's direction
// from P, walking F's and B's lower offsets, up to the point of B's lower
// under G; standing there, no farther on, keeps the wire off the cliff
// while the upper turns on and runs down it. With no face F between (a
// corner whose faces move apart, the cliff slanting off its bisector)
// the lower walks B's lower offset alone; the cliff may lean back over A
// (the upper turning more than a right angle).
//
//        A upper ─────╮ P           top: round P, down the cliff to G
//                      ╲
//                       ╲____G____  B upper
//        A lower ───────╮           bottom: F between A and B
//                        ╲ F
//                         ╲_______  B lower

#include <algorithm>
#include <cmath>
#include <vector>

#include "wirepath/faces_pair_geometry.h"
#include "wirepath/faces_pair_internal.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace pairing {

namespace {

constexpr double kStep = kPi / 12;          // the most the upper turns in one step with the lower
constexpr double kLeastTurn = 1e-9;         // rad: rays this close are one
// The vertex within this share of the wire's distance of the cliff's line
// at the top: the cliff lies on that line moved, at every height.
constexpr double kNearlyOnCliff = 0.25;

// Turns counted from A's normal n towards w (across n, the cliff's way).
struct Fan {
    x_Vector foot, n, w;
    x_Vector Along(double psi) const { return n * std::cos(psi) + w * std::sin(psi); }
    double Of(const x_Vector& p) const { return std::atan2(Dot(p - foot, w), Dot(p - foot, n)); }
};

// Where the ray from the fan's foot at turn psi first meets the lower
// chain: the element and the point (the first element at a joint); -1
// where it misses.
int RayHit(const Fan& f, double psi, const std::vector<x_TrailData>& lows, x_Vector& at)
{
    const x_Vector d = f.Along(psi);
    x_TrailData ray = lows.front();
    ray = LineOf(ray, f.foot, f.foot + d);
    int best = -1;
    double nearest = 0.0;
    for (size_t k = 0; k < lows.size(); ++k) {
        x_Vector m[2];
        const int n = Meetings(ray, lows[k], m);
        for (int i = 0; i < n; ++i) {
            const double along = Dot(m[i] - f.foot, d);
            // At a joint of two elements, the first.
            if (along > 0.0 && OnElement(lows[k], m[i]) && (best < 0 || along < nearest - kSamePoint)) {
                best = static_cast<int>(k);
                nearest = along;
                at = m[i];
            }
        }
    }
    return best;
}

} // namespace

bool RoundCliffOver(const x_TrailData& lowA, x_TrailData& upA, const x_Vector& vertex, const x_Vector& p,
                    const x_Vector& foot, std::vector<x_TrailData>& lows, x_TrailData* upF, x_TrailData& upB, int side,
                    double c, Bridge& out)
{
    if (!(c > 0.0) || lows.empty() || (lows.size() > 1) != (upF != nullptr) || Stays(upA) || Stays(upB)
        || Stays(lows.back()))
        return false;
    const x_TrailData& lowB = lows.back();
    // A's normal at P itself: an arc's end may lie at another angle.
    const x_Vector nA = SideNormal(TangentThrough(upA, p), side);
    x_TrailData ua = upA;
    if (!MoveEnd(ua, p + nA * c) || Stays(ua))
        return false;
    if (Stays(LineOf(upA, p, foot)))
        return false;
    const x_Vector cliff = Unit(foot - p);
    const x_Vector nC = SideNormal(cliff, side);
    const x_Vector across = nC - nA * Dot(nC, nA);
    if (!(Norm(across) > kLeastTurn))
        return false;
    const Fan fan{vertex, nA, Unit(across)};
    const double turn = std::atan2(Dot(nC, fan.w), Dot(nC, nA));
    if (!(turn > kLeastTurn && turn < kPi - kLeastTurn))
        return false;
    const bool ccw = Cross(nA, fan.w) > 0.0;
    // Down the cliff at c from it to B's upper offset.
    const x_Vector top = p + nC * c;
    x_Vector m[2];
    const int n = Meetings(LineOf(upB, top, top + cliff), upB, m);
    int g = -1;
    for (int i = 0; i < n; ++i)
        if (Dot(m[i] - top, cliff) >= 0.0 && (g < 0 || Dot(m[i] - top, cliff) < Dot(m[g] - top, cliff)))
            g = i;
    if (g < 0)
        return false;
    // Under G. Where the faces met at the bottom on the cliff's line, or
    // near it (a curve drawn as short lines), the cliff at each height
    // lies on that line moved towards the vertex (A's end moves straight
    // from it): the lower stands where the line at c from the vertex
    // meets B's lower, so that the wire keeps c from the cliff at every
    // height.
    const x_Vector at = m[g];
    x_Vector under = OnCarrier(lowB, at);
    x_Vector w[2];
    const x_Vector low = vertex + nC * c;
    const int met = std::fabs(Cross(cliff, vertex - p)) <= kNearlyOnCliff * c
                        ? Meetings(LineOf(lowB, low, low + cliff), lowB, w)
                        : 0;
    if (met > 0)
        under = met == 2 && Norm(w[1] - under) < Norm(w[0] - under) ? w[1] : w[0];
    x_TrailData lb = lowB, ub = upB;
    if (!OnElement(lowB, under) || !MoveStart(lb, under) || !MoveStart(ub, at) || Stays(lb) || Stays(ub))
        return false;
    const double stand = fan.Of(under);
    const double from = fan.Of(lowA.EndPoint());
    if (!(stand > kLeastTurn && stand <= turn + kLeastTurn && from < stand))
        return false;
    auto arc = [&](double a0, double a1) {
        return ArcOf(upA, p, c, AngleOf(fan.Along(a0)), AngleOf(fan.Along(a1)), ccw);
    };
    auto upperAt = [&](double psi) { return p + fan.Along(psi) * c; };
    // The rays' turns where the walk steps: even steps, and the lower
    // chain's joints so that each step of the lower lies on one element.
    std::vector<double> turns;
    const double first = std::max(from, 0.0);
    const int steps = std::max(1, static_cast<int>(std::ceil((stand - first) / kStep)));
    for (int k = 0; k <= steps; ++k)
        turns.push_back(first + (stand - first) * k / steps);
    for (size_t k = 0; k + 1 < lows.size(); ++k) {
        const double t = fan.Of(lows[k].EndPoint());
        if (t > first + kLeastTurn && t < stand - kLeastTurn)
            turns.push_back(t);
    }
    std::sort(turns.begin(), turns.end());
    Bridge bridge;
    x_Vector lowAt = lowA.EndPoint();
    int on = 0;
    if (from < 0.0) {
        // The lower joint lies before A's normal: the lower walks to the
        // ray along it, the upper standing at A's end.
        x_Vector hit;
        const int k = RayHit(fan, 0.0, lows, hit);
        if (k < 0)
            return false;
        for (; on < k; ++on) {
            bridge.Add(CarrierPart(lows[static_cast<size_t>(on)], lowAt, lows[static_cast<size_t>(on)].EndPoint()),
                       PointOf(upA, ua.EndPoint()));
            lowAt = lows[static_cast<size_t>(on)].EndPoint();
        }
        bridge.Add(CarrierPart(lows[static_cast<size_t>(on)], lowAt, hit), PointOf(upA, ua.EndPoint()));
        lowAt = hit;
    } else if (from > kLeastTurn) {
        bridge.Add(PointOf(lowA, lowAt), arc(0.0, from));
    }
    for (size_t i = 0; i + 1 < turns.size(); ++i) {
        x_Vector hit;
        const bool last = i + 2 == turns.size();
        int k = last ? static_cast<int>(lows.size()) - 1 : RayHit(fan, turns[i + 1], lows, hit);
        if (last)
            hit = under;
        else if (k > on && Norm(hit - lows[static_cast<size_t>(on)].EndPoint()) <= kSamePoint)
            k = on;
        if (k < on)
            return false;
        // The chain's joints are steps: a ray past one starts on the next
        // element at that joint, so each step of the lower stays on one.
        for (; on < k; ++on) {
            if (Norm(lows[static_cast<size_t>(on)].EndPoint() - lowAt) > kSamePoint)
                return false;
            lowAt = lows[static_cast<size_t>(on)].EndPoint();
        }
        bridge.Add(CarrierPart(lows[static_cast<size_t>(on)], lowAt, hit), arc(turns[i], turns[i + 1]));
        lowAt = hit;
    }
    if (turn > stand + kLeastTurn)
        bridge.Add(PointOf(lowB, under), arc(stand, turn));
    bridge.Add(PointOf(lowB, under), LineOf(upA, upperAt(turn), at));
    for (size_t k = 0; k + 1 < lows.size(); ++k)
        lows[k] = PointOf(lows[k], under);
    lows.back() = lb;
    upA = ua;
    if (upF != nullptr)
        *upF = PointOf(*upF, at);
    upB = ub;
    out = bridge;
    return true;
}

} // namespace pairing
