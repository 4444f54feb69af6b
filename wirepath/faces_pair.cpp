// The walk that makes a variable taper's upper list from its lower list:
// each element moved by its face's taper, then each joint where the two
// upper elements do not meet joined: where their offsets meet, round a
// cliff of the part (partners inserted into the lower list), or, where
// neither serves, straight across (for the path check to judge).

#include "wirepath/faces_pair.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "geometry/line_distance.h"
#include "wirepath/WirepathState.h"
#include "wirepath/arc_sync.h"
#include "wirepath/faces_pair_geometry.h"
#include "wirepath/faces_pair_internal.h"
#include "wirepath/path_check.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_offset.h"

using namespace tolerance;

namespace pairing {

namespace {

constexpr double kMet = 1e-9;               // mm: upper ends this close already meet
constexpr size_t kMostWalkedOver = 32;     // elements the lower walks over beside a cliff's foot
constexpr double kRunTurn = 0.35;           // the sine of the most a curve's chords turn at a joint (20 degrees)
constexpr double kLeastGrownRadius = 1e-3;  // mm: a fillet's offset grown at the top no smaller has none
// mm a fan's sampled wires may come nearer than the offset: the check
// allows the rule, and between the samples a wire comes a little nearer.
constexpr double kFanSlack = 0.75 * kRule;

// Which base element each lower element stands for (-1: inserted by the
// offset); false when the lists do not pair.
bool MapFaces(const x_TrailDataArray& lower, int count, std::vector<int>& face)
{
    face.assign(static_cast<size_t>(lower.GetSize()), -1);
    int next = 0;
    for (int k = 0; k < lower.GetSize(); ++k)
        if (lower[k].tag != 100 && next < count)
            face[static_cast<size_t>(k)] = next++;
    return next == count;
}

x_Vector Nearest(const x_Vector* m, int n, const x_Vector& to)
{
    return n == 2 && Norm(m[1] - to) < Norm(m[0] - to) ? m[1] : m[0];
}

} // namespace

double Walk::Move(int f) const
{
    return f >= 0 ? move[static_cast<size_t>(f)] : 0.0;
}

// The base elements before and after lower element k.
void Walk::Around(int k, int& before, int& after) const
{
    before = after = -1;
    const int n = static_cast<int>(face.size());
    for (int j = k - 1; j >= 0 && before < 0; --j)
        before = face[static_cast<size_t>(j)];
    for (int j = k + 1; j < n && after < 0; ++j)
        after = face[static_cast<size_t>(j)];
    for (int j = n - 1; closed && j > k && before < 0; --j)
        before = face[static_cast<size_t>(j)];
    for (int j = 0; closed && j < k && after < 0; ++j)
        after = face[static_cast<size_t>(j)];
}

// Each lower element's upper partner: its face's offset moved by the
// taper; an element the offset inserted (a corner's arc about its vertex,
// a line across a gap) moved by the farther of its faces' tapers.
void Walk::MoveAll(const x_TrailDataArray& lower)
{
    for (int k = 0; k < lower.GetSize(); ++k) {
        const int f = face[static_cast<size_t>(k)];
        double d = Move(f);
        if (f < 0) {
            int a = -1, b = -1;
            Around(k, a, b);
            d = std::max(Move(a), Move(b));
        }
        low.push_back(lower[k]);
        up.push_back(Moved(lower[k], d, side));
        of.push_back(f);
        grown.push_back(grow && f >= 0 && Stays(lower[k]) && GrownUpper(static_cast<size_t>(k), f, d) ? 1 : 0);
    }
    for (size_t k = 0; k < low.size(); ++k)
        AboutMovedCorner(k);
    after.assign(low.size(), Bridge());
    joined.assign(low.size(), 0);
}

// A fillet smaller than the wire's distance has no offset at the bottom
// (its lower stays at a point); where its face moves away from the wire
// its circle may grow enough by the top to have one. Its upper is then
// that offset, the wire fanning from the lower's point round it: the
// part's section has the fillet there, between its tangent points.
bool Walk::GrownUpper(size_t k, int f, double move)
{
    const x_TrailData& e = base[f];
    if (!e.IsArc() || !TowardCentre(e, side) || MovedRadius(e, offset + move, side) < kLeastGrownRadius)
        return false;
    const x_TrailData top = Moved(e, offset + move, side);
    x_TrailData& u = up[k];
    u = ArcOf(low[k], top.centre, top.radius, top.startAngle, top.endAngle, top.direction == 0);
    u.tag = low[k].tag;
    return true;
}

// A corner's arc between two lines of different tapers: where their moved
// carriers meet near the corner, the part's corner moves straight from
// the drawn corner to that meeting as the height grows. The upper arc
// turns about the meeting at the lower's radius, and the two lines' uppers
// run to it: at every height the wire rounds the corner there at the
// lower's distance.
void Walk::AboutMovedCorner(size_t k)
{
    const size_t n = low.size();
    if (of[k] >= 0 || !low[k].IsArc() || n < 3 || (!closed && (k == 0 || k + 1 == n)))
        return;
    const size_t a = (k + n - 1) % n, b = (k + 1) % n;
    const int fa = of[a], fb = of[b];
    if (fa < 0 || fb < 0 || Move(fa) == Move(fb) || !base[fa].IsLine() || !base[fb].IsLine() || !low[a].IsLine()
        || !low[b].IsLine() || Norm(low[k].centre - base[fa].EndPoint()) > kSamePoint
        || Norm(low[k].centre - base[fb].StartPoint()) > kSamePoint)
        return;
    x_TrailData pa, pb;
    x_Vector corner;
    if (!MovedMeeting(fa, fb, pa, pb, corner) || !MeetsNear(fa, fb, corner))
        return;
    const double c = low[k].radius;
    x_TrailData ua = up[a], ub = up[b], arc = low[k];
    arc.centre = corner;
    if (!MoveEnd(ua, corner + SideNormal(TangentAt(base[fa], true), side) * c)
        || !MoveStart(ub, corner + SideNormal(TangentAt(base[fb], false), side) * c) || Stays(ua) || Stays(ub))
        return;
    up[a] = ua;
    up[b] = ub;
    up[k] = arc;
}

// The joints between upper elements with a length; the elements that
// stay between them (faces whose offset vanished) stand where the joint
// leaves the upper list.
void Walk::JoinAll()
{
    std::vector<size_t> real;
    for (size_t k = 0; k < up.size(); ++k)
        if (!Stays(up[k]))
            real.push_back(k);
    if (real.empty())
        return;
    // Faces their neighbours cover first: a joint made before would have
    // gone round a face that is not there.
    for (size_t i = 0; i < real.size() && (closed || i + 1 < real.size()); ++i) {
        const size_t a = real[i], b = real[(i + 1) % real.size()];
        if (b == After(a))
            CutOff(a, b);
    }
    // Cliffs first: the way round one may walk over the short elements on
    // either side of it, whose own joints must not be made before.
    const size_t joints = closed && real.size() > 1 ? real.size() : real.size() - 1;
    std::vector<char> cliff(joints);
    for (size_t i = 0; i < joints; ++i)
        cliff[i] = CliffJoint(real[i], real[(i + 1) % real.size()]);
    for (const char cliffs : {1, 0})
        for (size_t i = 0; i < joints; ++i)
            if (cliff[i] == cliffs)
                Join(real[i], real[(i + 1) % real.size()], cliffs != 0);
    // Round a closed list: those at its start stand where its last joint
    // leaves the upper.
    const size_t n = up.size();
    for (const size_t a : real) {
        const x_Vector at = after[a].upper.empty() ? up[a].EndPoint() : after[a].upper.back().EndPoint();
        // A cliff's way round may walk the lower on: they stand where it does.
        // (A step whose lower stands walks it nowhere: the fan after it
        // keeps its lowers, points among them too.)
        const bool walked
            = !after[a].lower.empty() && Norm(after[a].lower.back().EndPoint() - low[a].EndPoint()) > kMet;
        const x_Vector foot = walked ? after[a].lower.back().EndPoint() : x_Vector();
        for (size_t k = a + 1;; ++k) {
            if (k == n) {
                if (!closed)
                    break;
                k = 0;
            }
            if (k == a || !Stays(up[k]))
                break;
            up[k] = PointOf(up[k], at);
            if (walked && Stays(low[k]))
                low[k] = PointOf(low[k], foot);
        }
    }
}

void Walk::Emit()
{
    EmitBridged(low, up, after, outLow, outUp);
}

void Walk::Join(size_t a, size_t b, bool cliff)
{
    if (joined[a] != 0)
        return;
    const x_Vector p = up[a].EndPoint(), q = up[b].StartPoint();
    if (Norm(q - p) <= kMet) {
        MoveStart(up[b], p);
        return;
    }
    // Where elements stay between the two, their lower runs on from a's
    // end: a bridge that moves the lower ends cannot go there.
    const bool next = b == After(a);
    // A step beside faces that vanished: where no way round it fits, the
    // uppers join as at a corner.
    if (cliff && !next) {
        if (Cliff(a, b))
            return;
        cliff = false;
    }
    if (!cliff) {
        const Across across = MeetAcross(a, b);
        if (across == Across::kMet)
            return;
        // A corner of the part whose run the fan would bow into: each face's
        // upper kept whole, the wire stepping from one to the other.
        if (across == Across::kFanBows) {
            Straight(a, b);
            return;
        }
    }
    if (next && CliffOver(a, b))
        return;
    if (!cliff && !next && MeetThroughGone(a, b))
        return;
    if (cliff ? next && Cliff(a, b) : MeetAt(a, b)) {
        if (!cliff && next)
            ThroughTangents(a, b);
        return;
    }
    if (!cliff && next && ChordAcross(a, b))
        return;
    Straight(a, b);
}

// Faces moved alike at a corner whose moved carriers part by the top (a
// line that misses the other's shrunk circle): the part's section closes
// the gap with a straight cliff from the one's moved end to the other's
// moved start. Each upper runs on to that cliff's offset, the wire along
// it between them, the lower standing at the joint.
bool Walk::ChordAcross(size_t a, size_t b)
{
    const int fa = of[a], fb = of[b];
    if (fa < 0 || fb < 0 || Move(fa) != Move(fb) || Tangent(fa, fb) || Stays(up[a]) || Stays(up[b]))
        return false;
    const x_Vector p = Moved(base[fa], Move(fa), side).EndPoint(), q = Moved(base[fb], Move(fb), side).StartPoint();
    if (Norm(q - p) <= kMet)
        return false;
    const x_Vector w = Unit(q - p), n = SideNormal(w, side) * offset;
    const x_TrailData cliff = LineOf(up[a], p + n, q + n);
    x_Vector m[2];
    int count = Meetings(up[a], cliff, m);
    if (count == 0)
        return false;
    const x_Vector from = Nearest(m, count, p + n);
    count = Meetings(up[b], cliff, m);
    if (count == 0)
        return false;
    const x_Vector to = Nearest(m, count, q + n);
    // A cliff nearly along the uppers (two chords of a curve barely apart)
    // meets them far off: no corner of the section is there.
    const double reach = kFarCorner * (offset + std::fabs(Move(fa)));
    if (Norm(from - (p + n)) > reach || Norm(to - (q + n)) > reach)
        return false;
    x_TrailData ea = up[a], eb = up[b];
    if (Dot(to - from, w) <= kMet || !MoveEnd(ea, from) || !MoveStart(eb, to) || Stays(ea) || Stays(eb))
        return false;
    up[a] = ea;
    up[b] = eb;
    after[a].Add(PointOf(low[a], low[a].EndPoint()), LineOf(up[a], from, to));
    return true;
}

// Where an arc whose centre lies in the part meets another face on both
// surfaces at other angles about it, the wire's way through the arc's
// tangent planes (the arc before the other: the same run backwards).
void Walk::ThroughTangents(size_t a, size_t b)
{
    if (Concentric(low[a], low[b]) || Stays(up[a]) || Stays(up[b]))
        return;
    Bridge bridge;
    if (ArcOutside(up[b], side) && low[b].IsArc()) {
        if (TangentTransition(low[a], up[a], low[b], up[b], ArcOutside(up[a], side), bridge))
            after[a] = bridge;
        return;
    }
    if (!(ArcOutside(up[a], side) && low[a].IsArc()))
        return;
    x_TrailData la = Reversed(low[b]), ua = Reversed(up[b]), lb = Reversed(low[a]), ub = Reversed(up[a]);
    if (!TangentTransition(la, ua, lb, ub, false, bridge))
        return;
    low[a] = Reversed(lb), up[a] = Reversed(ub), low[b] = Reversed(la), up[b] = Reversed(ua);
    after[a].AddReversed(bridge);
}

// The two upper elements joined where their carriers meet (nearest the
// gap between them).
bool Walk::MeetAt(size_t a, size_t b)
{
    x_Vector m[2];
    const int n = Meetings(up[a], up[b], m);
    if (n == 0)
        return false;
    const x_Vector x = Nearest(m, n, (up[a].EndPoint() + up[b].StartPoint()) / 2.0);
    x_TrailData ea = up[a], eb = up[b];
    if (!MoveEnd(ea, x) || !MoveStart(eb, x))
        return false;
    up[a] = ea;
    up[b] = eb;
    return true;
}

// Lines of a face's run that the offset took away at the bottom (a
// spline's short chords beside a corner) may be there at the top, where
// the face beside moved away from them: the run's end is then carried on
// along them, each from its meeting with the one before to its meeting
// with the one after, not along the element before, which turns off the
// curve's end. Their uppers run so, their lowers stand.
bool Walk::MeetThroughGone(size_t a, size_t b)
{
    std::vector<size_t> between;
    for (size_t k = After(a); k != b; k = After(k))
        between.push_back(k);
    // The chain at the top: a, the lines that may be there, b.
    std::vector<size_t> chain{a};
    std::vector<x_TrailData> carrier{up[a]};
    for (const size_t k : between) {
        const int f = of[k];
        if (f >= 0 && base[f].IsLine() && (Move(f) == Move(of[a]) || Move(f) == Move(of[b]))) {
            chain.push_back(k);
            carrier.push_back(Moved(base[f], offset + Move(f), side));
        }
    }
    chain.push_back(b);
    carrier.push_back(up[b]);
    // Each meeting of one with the next; a line that runs backwards
    // between its two is not there, and the chain closes over it.
    std::vector<x_Vector> x;
    for (;;) {
        if (chain.size() < 3)
            return false;
        x.assign(chain.size() - 1, x_Vector());
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            x_Vector m[2];
            if (Meetings(carrier[i], carrier[i + 1], m) != 1)
                return false;
            x[i] = m[0];
        }
        size_t gone = 0;
        for (size_t i = 1; i + 1 < chain.size() && gone == 0; ++i)
            if (Dot(x[i] - x[i - 1], Unit(carrier[i].EndPoint() - carrier[i].StartPoint())) <= kMet)
                gone = i;
        if (gone == 0)
            break;
        chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(gone));
        carrier.erase(carrier.begin() + static_cast<std::ptrdiff_t>(gone));
    }
    x_TrailData ea = up[a], eb = up[b];
    if (!MoveEnd(ea, x.front()) || !MoveStart(eb, x.back()) || Stays(ea) || Stays(eb))
        return false;
    up[a] = ea;
    up[b] = eb;
    x_Vector at = x.front();
    size_t next = 1;
    for (const size_t k : between) {
        if (next + 1 < chain.size() && chain[next] == k) {
            up[k] = LineOf(up[k], at, x[next]);
            at = x[next++];
        } else {
            up[k] = PointOf(up[k], at);
        }
    }
    return true;
}

// Where one face's moved carrier crosses, at the top, a farther element
// of the other's run (a face drawn in many pieces: a spline's chords),
// not the element at the joint: the run's upper ends at that crossing,
// the elements between stand there (their lowers fan to it), and the
// other face's upper runs from it. The part's section has its corner
// there at the top; the run's first pieces are not a face of their own to
// go round. kFanBows: at a corner of the part, the fan would bow into the
// run's faces.
Walk::Across Walk::MeetAcross(size_t a, size_t b)
{
    const int fa = of[a], fb = of[b];
    if (fa < 0 || fb < 0)
        return Across::kNone;
    if (Move(fa) == Move(fb))
        return AlikeAcross(a, b) ? Across::kMet : Across::kNone;
    // The face whose top cuts the other's run: at a corner of the waste
    // the one moving towards the wire more, at a corner of the part the one
    // moving into the part more.
    const bool partCorner = PartCorner(fa, fb);
    const bool back = partCorner ? Move(fb) < Move(fa) : Move(fb) > Move(fa);
    const size_t from = back ? a : b, other = back ? b : a;
    size_t at = 0;
    x_Vector x;
    std::optional<x_Vector> beyond;
    if (!RunCrossing(from, other, back, at, x, &beyond))
        return Across::kNone;
    if (!FanKeepsOff(from, at, back, x)) {
        if (partCorner)
            return Across::kFanBows;
        if (beyond && StepToCrossing(a, b, back, at, x, *beyond))
            return Across::kMet;
    }
    return CutRunAt(a, b, back, at, x) ? Across::kMet : Across::kNone;
}

// At a corner of the waste where the fan to the crossing x bows into the
// run (its first faces turn towards the part after the one at the joint,
// as a gear's flank after the short line from its root): the other face's
// upper ends where it meets the carrier of the run's element at the joint
// instead (y, past that element's end: RunCrossing's), the elements
// between standing there (their lowers fan to it along that carrier); the
// wire then steps along to x, the lower standing, and the run goes on
// from x.
bool Walk::StepToCrossing(size_t a, size_t b, bool back, size_t at, const x_Vector& x, const x_Vector& y)
{
    const size_t from = back ? a : b, other = back ? b : a;
    const x_Vector joint = back ? up[from].EndPoint() : up[from].StartPoint();
    const double reach = kFarCorner * std::max(std::fabs(Move(of[from])), std::fabs(Move(of[other])));
    if (Norm(y - joint) > reach || Norm(x - y) <= kMet)
        return false;
    x_TrailData eo = up[other], ek = up[at];
    if (back ? !MoveStart(eo, y) || !MoveEnd(ek, x) : !MoveEnd(eo, y) || !MoveStart(ek, x))
        return false;
    if (Stays(eo) || Stays(ek) || !FanKeepsOff(from, at, back, y, &x))
        return false;
    for (size_t k = from; k != at; k = Step(k, back))
        up[k] = PointOf(up[k], y);
    up[other] = eo;
    up[at] = ek;
    // The step is the joint between at and the standing elements.
    const size_t before = back ? at : Step(at, true);
    after[before].Add(PointOf(low[at], back ? low[at].EndPoint() : low[at].StartPoint()),
                      back ? LineOf(up[at], x, y) : LineOf(up[at], y, x));
    joined[before] = 1;
    return true;
}

// The run that a ends (back) or b starts cut at its element `at`, where
// the other's upper crosses it at x: the elements between stand there.
bool Walk::CutRunAt(size_t a, size_t b, bool back, size_t at, const x_Vector& x)
{
    x_TrailData ea = up[a], eb = up[b], ek = up[at];
    if (back ? !MoveStart(eb, x) || !MoveEnd(ek, x) : !MoveEnd(ea, x) || !MoveStart(ek, x))
        return false;
    if (Stays(back ? eb : ea) || Stays(ek))
        return false;
    for (size_t k = back ? a : b; k != at; k = Step(k, back))
        up[k] = PointOf(up[k], x);
    up[at] = ek;
    if (back)
        up[b] = eb;
    else
        up[a] = ea;
    return true;
}

// Faces moved alike whose uppers overlap at the joint (b's starts behind
// a's end), their carriers meeting on neither element: as an offset's
// corner, the uppers meet on a farther chord of a's run or of b's, where
// the fan to that meeting keeps off the run (a curve the wire is outside
// of bows out between the fan's wires).
bool Walk::AlikeAcross(size_t a, size_t b)
{
    if (Stays(up[a]) || Stays(up[b])
        || !(Dot(up[b].StartPoint() - up[a].EndPoint(), TangentAt(up[a], true)) < -kMet))
        return false;
    for (const bool back : {true, false}) {
        const size_t from = back ? a : b, other = back ? b : a;
        size_t at = 0;
        x_Vector x;
        if (RunCrossing(from, other, back, at, x) && FanKeepsOff(from, at, back, x) && CutRunAt(a, b, back, at, x))
            return true;
    }
    return false;
}

// The element of the run that `from` ends (back) or starts whose upper the
// upper of `other` crosses, walking over the chords of one curve (elements
// of from's face angle, each turning little from the one before, nothing
// bridged after them), no farther from the joint than a miter reaches;
// false where there is none.
bool Walk::RunCrossing(size_t from, size_t other, bool back, size_t& at, x_Vector& x,
                       std::optional<x_Vector>* beyond) const
{
    // Meeting on from's element, or on its carrier carried back from the
    // joint, is MeetAt's.
    x_Vector joint[2];
    const int meets = Meetings(up[from], up[other], joint);
    if (meets > 0) {
        const x_Vector y = Nearest(joint, meets, back ? up[from].EndPoint() : up[from].StartPoint());
        if (!OffEnd(up[from], y, !back))
            return false;
        if (beyond != nullptr)
            *beyond = y;
    }
    const size_t n = up.size();
    const int ff = of[from];
    const x_Vector corner = back ? low[from].EndPoint() : low[from].StartPoint();
    const double reach = kFarCorner * std::max(std::fabs(Move(ff)), std::fabs(Move(of[other])));
    size_t k = from, last = from;
    int face = ff;
    for (size_t steps = 1; steps < n; ++steps) {
        k = Step(k, back);
        if (k == n || k == other || of[k] < 0 || Move(of[k]) != Move(ff) || joined[k] != 0
            || !after[back ? k : (k + n - 1) % n].upper.empty())
            return false;
        // One curve's chords: each goes on from the one before, turning little.
        const x_Vector t = TangentAt(base[back ? of[k] : face], true), v = TangentAt(base[back ? face : of[k]], false);
        if (!(Dot(t, v) > 0.0) || std::fabs(Cross(t, v)) > kRunTurn)
            return false;
        face = of[k];
        if (Stays(up[k]))
            continue;
        if (Norm((back ? low[k].EndPoint() : low[k].StartPoint()) - corner) > reach)
            return false;
        // The run's moved pieces are not joined yet: the crossing may
        // fall in the gap between one and the next, on this one's carrier.
        const x_Vector near = back ? up[k].EndPoint() : up[k].StartPoint();
        const double gap = Norm(near - (back ? up[last].StartPoint() : up[last].EndPoint()));
        last = k;
        x_Vector m[2];
        const int count = Meetings(up[k], up[other], m);
        if (count == 0)
            continue;
        x = Nearest(m, count, near);
        if (OnElement(up[k], x) || Norm(x - near) <= gap) {
            at = k;
            return true;
        }
    }
    return false;
}

// Whether the lowers of the run's elements from `from` to the one before
// `at` (back: after it), fanning to x at the top, keep the offset from the
// run's faces moved at a quarter, half and three quarters of the height.
// At a corner of the part a curve's chords bow out between the fan's
// wires; at a corner of the waste they may too, where the run turns
// towards the part. `stepTo`: at the top the wire then steps on from x
// to there, the lower standing at at's joint with the fan.
bool Walk::FanKeepsOff(size_t from, size_t at, bool back, const x_Vector& x, const x_Vector* stepTo) const
{
    std::vector<int> faces;
    size_t k = from;
    for (int extra = 0; extra < 4 && k < up.size(); k = Step(k, back)) {
        if (of[k] < 0 || Move(of[k]) != Move(of[from]))
            break;
        faces.push_back(of[k]);
        if (k == at || extra > 0)
            ++extra;
    }
    std::vector<x_TrailData> moved;
    // The wire from p at the bottom to q at the top, at the height s.
    auto keepsOff = [&](const x_Vector& p, const x_Vector& q, double s) {
        const x_Vector w = p * (1.0 - s) + q * s;
        for (const x_TrailData& e : moved)
            if (SegmentDistance(e.StartPoint(), e.EndPoint(), w) < offset - kFanSlack)
                return false;
        return true;
    };
    for (const double s : {0.25, 0.5, 0.75}) {
        moved.clear();
        for (const int f : faces)
            moved.push_back(Moved(base[f], s * Move(f), side));
        for (size_t j = from; j != at; j = Step(j, back))
            for (const double t : {0.0, 0.5, 1.0})
                if (!keepsOff(low[j].StartPoint() + (low[j].EndPoint() - low[j].StartPoint()) * t, x, s))
                    return false;
        if (stepTo == nullptr)
            continue;
        const x_Vector p = back ? low[at].EndPoint() : low[at].StartPoint();
        for (const double t : {0.0, 0.5, 1.0})
            if (!keepsOff(p, x + (*stepTo - x) * t, s))
                return false;
    }
    return true;
}

// Whether faces fa and fb meet at a corner of the part (the wire turning
// away from its side).
bool Walk::PartCorner(int fa, int fb) const
{
    const x_Vector t = TangentAt(base[fa], true), v = TangentAt(base[fb], false);
    return Dot(v, SideNormal(t, side)) < 0.0;
}

size_t Walk::After(size_t k) const
{
    return (k + 1) % up.size();
}

size_t Walk::Step(size_t k, bool back) const
{
    const size_t n = up.size();
    if (!closed && (back ? k == 0 : k + 1 == n))
        return n;
    return back ? (k + n - 1) % n : After(k);
}

// A line from one upper element's end to the next one's start, the lower
// standing at its joint.
void Walk::Straight(size_t a, size_t b)
{
    if (grown[a] != 0 || grown[b] != 0)
        straightBesideGrown = true;
    after[a].Add(PointOf(low[a], low[a].EndPoint()), LineOf(up[a], up[a].EndPoint(), up[b].StartPoint()));
}

// Whether the upper joint after a steps as a cliff: faces of other moves
// that meet at a tangent point, or whose moved sections do not meet near
// their corner.
bool Walk::CliffJoint(size_t a, size_t b) const
{
    const int fa = of[a], fb = of[b];
    if (fa < 0 || fb < 0)
        return false;
    if (Move(fa) == Move(fb))
        return false;
    if (Tangent(fa, fb) || !SectionMeetsNear(fa, fb))
        return true;
    // Faces between whose offsets vanished (a fillet smaller than the
    // wire's distance): a tangent joint of other angles beside them is a
    // step of the part all the same, not a corner where the two meet.
    const int count = base.GetSize();
    const int fn = (fa + 1) % count, fp = (fb + count - 1) % count;
    if (b == After(a) || fn == fb)
        return false;
    return (Tangent(fa, fn) && Move(fa) != Move(fn) && KeptToTop(fn))
           || (Tangent(fp, fb) && Move(fp) != Move(fb) && KeptToTop(fp));
}

// Whether face f is still there at the top: an arc its taper shrinks to
// nothing on the way up is not (the faces beside it meet there).
bool Walk::KeptToTop(int f) const
{
    const x_TrailData& e = base[f];
    if (!e.IsArc())
        return true;
    return MovedRadius(e, Move(f), side) > kLeastGrownRadius;
}

// Whether base elements fa and fb meet at a tangent point.
bool Walk::Tangent(int fa, int fb) const
{
    const x_Vector t = TangentAt(base[fa], true), v = TangentAt(base[fb], false);
    return std::fabs(Cross(t, v)) < kTangentJoint && Dot(t, v) > 0.0;
}

// Whether the part's faces fa and fb, each moved by its taper, meet near
// their corner: crossing on both, or where a miter reaches (the part's
// section has its corner there, not a cliff).
bool Walk::SectionMeetsNear(int fa, int fb) const
{
    x_TrailData pa, pb;
    x_Vector x;
    if (!MovedMeeting(fa, fb, pa, pb, x))
        return false;
    const bool pastA = Dot(x - pa.EndPoint(), TangentAt(pa, true)) > 0.0;
    const bool beforeB = Dot(x - pb.StartPoint(), TangentAt(pb, false)) < 0.0;
    return (!pastA && !beforeB) || MeetsNear(fa, fb, x);
}

// Faces fa and fb moved by their tapers (pa, pb), and where their
// carriers meet nearest the corner; false where they do not meet.
bool Walk::MovedMeeting(int fa, int fb, x_TrailData& pa, x_TrailData& pb, x_Vector& at) const
{
    pa = Moved(base[fa], Move(fa), side);
    pb = Moved(base[fb], Move(fb), side);
    x_Vector m[2];
    const int n = Meetings(pa, pb, m);
    if (n == 0)
        return false;
    at = Nearest(m, n, base[fa].EndPoint());
    return true;
}

// Whether a meeting of faces fa and fb lies as near their corner as a
// miter reaches.
bool Walk::MeetsNear(int fa, int fb, const x_Vector& at) const
{
    return Norm(at - base[fa].EndPoint()) <= kFarCorner * std::max(std::fabs(Move(fa)), std::fabs(Move(fb)));
}

// Round the cliff between the faces of a joint, from the face whose top
// stands out: after it when it is the first, else the same built on the
// two run backwards and turned round. At a corner the cliff slants (see
// CornerCliff); where that way does not fit, as at a tangent point.
bool Walk::Cliff(size_t a, size_t b)
{
    const int fa = of[a], fb = of[b];
    if (!Tangent(fa, fb) && CornerCliff(a, b))
        return true;
    const x_Vector t = TangentAt(base[fa], true), v = TangentAt(base[fb], false);
    const x_Vector u = Unit(t + v);
    // The cliff stands at the tangent point. Beside a grown fillet (its
    // lower a point where the offsets beside it meet, short of the tangent
    // point) the standing face's upper is brought to its own end first.
    const bool forward = Move(fa) > Move(fb);
    const size_t top = forward ? a : b;
    const x_TrailData kept = up[top];
    if (Tangent(fa, fb) && (grown[a] != 0 || grown[b] != 0)) {
        const x_TrailData end = Moved(base[of[top]], offset + Move(of[top]), side);
        x_TrailData moved = up[top];
        if (forward ? MoveEnd(moved, end.EndPoint()) : MoveStart(moved, end.StartPoint()))
            up[top] = moved;
    }
    Bridge bridge;
    if (forward && RoundCliff(low[a], up[a], low[b], up[b], u, side, offset, bridge)) {
        after[a] = bridge;
        return true;
    }
    x_TrailData lowA = Reversed(low[b]), upA = Reversed(up[b]), lowB = Reversed(low[a]), upB = Reversed(up[a]);
    if (!forward && RoundCliff(lowA, upA, lowB, upB, u * -1.0, 1 - side, offset, bridge)) {
        low[a] = Reversed(lowB);
        up[a] = Reversed(upB);
        after[a].AddReversed(bridge);
        return true;
    }
    if (RoundCliffOverRun(a, b, u, forward))
        return true;
    up[top] = kept;
    return false;
}

// RoundCliff where the face at the cliff's foot is shorter than the way
// the lower walks: over it and the elements after it that move alike (before
// it, `forward` false, the cliff standing at its end).
bool Walk::RoundCliffOverRun(size_t a, size_t b, const x_Vector& u, bool forward)
{
    std::vector<size_t> run = {forward ? b : a};
    while (ExtendRun(a, b, forward, run)) {
        std::vector<x_TrailData> lows, ups;
        for (const size_t k : run) {
            lows.push_back(forward ? low[k] : Reversed(low[k]));
            ups.push_back(forward ? up[k] : Reversed(up[k]));
        }
        Bridge bridge;
        if (forward ? !RoundCliffOverShort(low[a], up[a], lows, ups, u, side, offset, bridge)
                    : !RoundCliffOverShort(Reversed(low[b]), Reversed(up[b]), lows, ups, u * -1.0, 1 - side, offset,
                                           bridge))
            continue;
        for (size_t i = 0; i < run.size(); ++i) {
            low[run[i]] = forward ? lows[i] : Reversed(lows[i]);
            up[run[i]] = forward ? ups[i] : Reversed(ups[i]);
        }
        if (forward)
            after[a] = bridge;
        else
            after[a].AddReversed(bridge);
        return true;
    }
    return false;
}

// One more element for a walk over short elements (`run`, from the face
// at a cliff's foot on, away from the cliff: after b, or before a where
// not `forward`); false where the next may not be taken: a or b itself,
// one that stands, moves otherwise than the run's first or has a bridge
// between it and the run, or the run is as long as it may be.
bool Walk::ExtendRun(size_t a, size_t b, bool forward, std::vector<size_t>& run) const
{
    if (run.size() > kMostWalkedOver)
        return false;
    const size_t k = Step(run.back(), !forward);
    const int f = k < up.size() ? of[k] : -1;
    if (k >= up.size() || k == a || k == b || Stays(low[k]) || Stays(up[k])
        || (f >= 0 && Move(f) != Move(of[run.front()])) || !after[forward ? run.back() : k].upper.empty())
        return false;
    run.push_back(k);
    return true;
}

// The cliff at a corner: from A's moved end straight to B's moved start,
// slanting off the corner's bisector as the two faces' moves differ; gone
// round as the cliff over vanishing faces is, with none between. Where
// the face at the cliff's foot is shorter than the way down (a curve drawn
// as short lines), the lower walks on over it and the elements after it
// that move alike, and the upper comes down onto the first it reaches.
bool Walk::CornerCliff(size_t a, size_t b)
{
    const bool forward = Move(of[a]) > Move(of[b]);
    std::vector<size_t> run = {forward ? b : a};
    if (CornerCliffOver(a, b, run))
        return true;
    while (ExtendRun(a, b, forward, run))
        if (CornerCliffOver(a, b, run))
            return true;
    return false;
}

// CornerCliff with the lower walking over `run` (from the face at the
// cliff's foot on, away from the cliff) to the last of it.
bool Walk::CornerCliffOver(size_t a, size_t b, const std::vector<size_t>& run)
{
    const int fa = of[a], fb = of[b];
    const x_Vector endA = Moved(base[fa], Move(fa), side).EndPoint();
    const x_Vector startB = Moved(base[fb], Move(fb), side).StartPoint();
    const bool over = run.size() > 1;
    Bridge bridge;
    std::vector<x_TrailData> lows;
    x_TrailData upF;
    if (Move(fa) > Move(fb)) {
        for (const size_t k : run)
            lows.push_back(low[k]);
        x_TrailData upA = up[a], upB = up[run.back()];
        upF = up[run.front()];
        if (!RoundCliffOver(low[a], upA, base[fa].EndPoint(), endA, startB, lows, over ? &upF : nullptr, upB, side,
                            offset, bridge))
            return false;
        after[a] = bridge;
        for (size_t i = 0; i < run.size(); ++i)
            low[run[i]] = lows[i];
        for (size_t i = 0; i + 1 < run.size(); ++i)
            up[run[i]] = PointOf(up[run[i]], upB.StartPoint());
        up[a] = upA, up[run.back()] = upB;
        return true;
    }
    for (const size_t k : run)
        lows.push_back(Reversed(low[k]));
    x_TrailData upA = Reversed(up[b]), upB = Reversed(up[run.back()]);
    upF = Reversed(up[run.front()]);
    if (!RoundCliffOver(Reversed(low[b]), upA, base[fb].StartPoint(), startB, endA, lows, over ? &upF : nullptr, upB,
                        1 - side, offset, bridge))
        return false;
    for (size_t i = 0; i < run.size(); ++i)
        low[run[i]] = Reversed(lows[i]);
    for (size_t i = 0; i + 1 < run.size(); ++i)
        up[run[i]] = PointOf(up[run[i]], upB.StartPoint());
    up[b] = Reversed(upA), up[run.back()] = Reversed(upB);
    after[a].AddReversed(bridge);
    return true;
}

// Where b's upper is cut off at the top by a's and the next face c's
// (their carriers meet past its end) and c leans otherwise than a: the
// cliff between a and c round b, from the face whose top stands out.
bool Walk::CliffOver(size_t a, size_t b)
{
    const size_t c = After(b);
    if (c == a || (!closed && c == 0))
        return false;
    const int fa = of[a], fb = of[b], fc = of[c];
    if (fa < 0 || fb < 0 || fc < 0 || Move(fa) == Move(fc) || Stays(up[b]))
        return false;
    x_Vector m[2];
    const int n = Meetings(up[a], up[b], m);
    const x_Vector x = n > 0 ? Nearest(m, n, (up[a].EndPoint() + up[b].StartPoint()) / 2.0) : x_Vector();
    // Uppers nearly in line (a curve drawn as short lines) meet far off:
    // that cuts nothing off, the part keeps a step there.
    if (n == 0 || OnElement(up[b], x) || Norm(x - up[b].EndPoint()) >= Norm(x - up[b].StartPoint())
        || !MeetsNear(fa, fb, x))
        return false;
    Bridge bridge;
    if (Move(fa) > Move(fc)) {
        std::vector<x_TrailData> lows = {low[b], low[c]};
        x_TrailData upA = up[a], upF = up[b], upB = up[c];
        const x_Vector top = Moved(base[fa], Move(fa), side).EndPoint();
        const x_Vector foot = Moved(base[fc], Move(fc), side).StartPoint();
        if (!RoundCliffOver(low[a], upA, base[fa].EndPoint(), top, foot, lows, &upF, upB, side, offset, bridge))
            return false;
        after[a] = bridge;
        low[b] = lows[0], low[c] = lows[1], up[a] = upA, up[b] = upF, up[c] = upB;
    } else {
        std::vector<x_TrailData> lows = {Reversed(low[b]), Reversed(low[a])};
        x_TrailData upA = Reversed(up[c]), upF = Reversed(up[b]), upB = Reversed(up[a]);
        const x_Vector top = Moved(base[fc], Move(fc), side).StartPoint();
        const x_Vector foot = Moved(base[fa], Move(fa), side).EndPoint();
        if (!RoundCliffOver(Reversed(low[c]), upA, base[fc].StartPoint(), top, foot, lows, &upF, upB, 1 - side,
                            offset, bridge))
            return false;
        low[b] = Reversed(lows[0]), low[a] = Reversed(lows[1]);
        up[c] = Reversed(upA), up[b] = Reversed(upF), up[a] = Reversed(upB);
        after[b].AddReversed(bridge);
    }
    joined[b] = 1;
    return true;
}

// Where the uppers of a and the face c after b, which lean alike and
// move towards the wire more than b, cross within their own extents near
// b (b's top covered by theirs, as a small fillet under two walls leaning
// over it): a and c join at that crossing, and b's upper stands there,
// its lower fanning to it. (Moving less, they leave b standing proud, a
// cliff to go round.)
bool Walk::CutOff(size_t a, size_t b)
{
    const size_t c = After(b);
    if (c == a || (!closed && c == 0))
        return false;
    const int fa = of[a], fb = of[b], fc = of[c];
    if (fa < 0 || fb < 0 || fc < 0 || fa == fc || Move(fa) != Move(fc) || !(Move(fa) > Move(fb)) || Stays(up[c]))
        return false;
    x_Vector m[2];
    const int n = Meetings(up[a], up[c], m);
    if (n == 0)
        return false;
    const x_Vector x = Nearest(m, n, (up[a].EndPoint() + up[c].StartPoint()) / 2.0);
    if (!OnElement(up[a], x) || !OnElement(up[c], x) || Norm(x - up[a].EndPoint()) >= Norm(x - up[a].StartPoint())
        || Norm(x - up[c].StartPoint()) >= Norm(x - up[c].EndPoint()))
        return false;
    x_TrailData ea = up[a], ec = up[c];
    if (!MoveEnd(ea, x) || !MoveStart(ec, x) || Stays(ea) || Stays(ec))
        return false;
    up[a] = ea;
    up[c] = ec;
    up[b] = PointOf(up[b], x);
    joined[b] = 1;
    return true;
}

} // namespace pairing

std::vector<double> VariableMoves(const x_TrailDataArray& base, double offset, int negate, double thickness)
{
    std::vector<double> moves;
    moves.reserve(static_cast<size_t>(base.GetSize()));
    for (const x_TrailData& e : base)
        moves.push_back(FaceDistance(e, offset, negate, thickness) - offset);
    return moves;
}

bool OneMove(const std::vector<double>& moves)
{
    return std::all_of(moves.begin(), moves.end(), [&](double m) { return m == moves.front(); });
}

namespace pairing {
namespace {

// The direction of travel where the first element from `from` with a
// length (going on, or back from it) starts (ends); none where none has.
bool TravelAt(const x_TrailDataArray& list, int from, bool forward, x_Vector& t)
{
    const int n = list.GetSize();
    for (int j = 0; j < n; ++j) {
        const x_TrailData& e = list[((forward ? from + j : from - j) % n + n) % n];
        if (!Stays(e)) {
            t = TangentAt(e, !forward);
            return true;
        }
    }
    return false;
}

// Whether a lead from `thread` to where the upper leaves along `out`,
// having come in along `in`, comes from the wire's side: the directions
// turned from `out` towards that side as far as back along `in`.
bool ArrivesFromTheWiresSide(const x_Vector& at, const x_Vector& out, const x_Vector& in, const x_Vector& thread,
                             int side)
{
    const x_Vector x = thread - at;
    if (!(Norm(x) > kMet))
        return true;
    // The turn from `out` to v towards the wire's side, in [0, 2 pi).
    auto turn = [&](const x_Vector& v) {
        const double cross = side == 1 ? Cross(out, v) : -Cross(out, v);
        const double a = std::atan2(cross, Dot(out, v));
        return a < 0.0 ? a + kTwoPi : a;
    };
    return turn(x) < turn(in * -1.0);
}

// A closed contour's lists started before the `closing` pairs that end
// them (the wire turning round its last joint) where a lead-in from
// `thread` would come to the upper's start from the part's side, and
// comes to theirs from the wire's.
void StartWhereTheLeadArrives(x_TrailDataArray& lower, x_TrailDataArray& upper, int side, const x_Vector& thread,
                              int closing)
{
    const int n = lower.GetSize(), k = closing;
    if (!thread.valid || k <= 0 || k >= n - 1 || upper.GetSize() != n)
        return;
    x_Vector outA, inA, outB, inB;
    if (!TravelAt(upper, 0, true, outA) || !TravelAt(upper, n - 1, false, inA) || !TravelAt(upper, n - k, true, outB)
        || !TravelAt(upper, n - k - 1, false, inB))
        return;
    if (ArrivesFromTheWiresSide(upper[0].StartPoint(), outA, inA, thread, side)
        || !ArrivesFromTheWiresSide(upper[n - k].StartPoint(), outB, inB, thread, side))
        return;
    // A contour closes where it first comes back to its start: neither
    // list may pass there before its end (an upper that steps out and back
    // at that joint), elements that go nowhere aside (as the check takes them).
    for (const x_TrailDataArray* list : {&lower, &upper}) {
        const x_Vector at = (*list)[n - k].StartPoint();
        for (int j = 1; j < n; ++j) {
            const x_TrailData& e = (*list)[(n - k + j - 1) % n];
            if (!ElementStays(e) && Norm(e.EndPoint() - at) <= kJointExact)
                return;
        }
    }
    for (x_TrailDataArray* list : {&lower, &upper}) {
        const x_TrailDataArray was = *list;
        for (int j = 0; j < n; ++j)
            (*list)[j] = was[(n - k + j) % n];
    }
}

} // namespace
} // namespace pairing

int BuildFacesPair(x_TrailDataArray& lower, const x_TrailDataArray& base, x_TrailDataArray& upper,
                   std::uint8_t closed, int side, double offset, std::vector<double> moves,
                   const x_Vector& thread)
{
    using pairing::Walk;
    upper.RemoveAll();
    // The drawing's own small steps (tangent arcs that do not quite touch)
    // closed first: the wire turns round a cliff from the lower's joint.
    CloseSmallJoints(lower, closed != 0);
    if (moves.size() != static_cast<size_t>(base.GetSize()))
        return kOffsetFailed;
    std::vector<int> face;
    if (!pairing::MapFaces(lower, base.GetSize(), face))
        return kOffsetFailed;
    std::optional<Walk> w;
    for (const bool grow : {true, false}) {
        w.emplace(base, side, closed != 0, offset);
        w->face = face;
        w->move = moves;
        w->grow = grow;
        w->MoveAll(lower);
        if (PathRunCancelled())
            return kOffsetFailed;
        w->JoinAll();
        // No way round the step beside a grown fillet: the walk again with
        // such fillets standing at their points, as at the bottom.
        if (!w->straightBesideGrown)
            break;
    }
    // The pairs the last element's joint adds close the contour.
    const int closing = closed != 0 && !w->after.empty() ? static_cast<int>(w->after.back().lower.size()) : 0;
    w->Emit();
    lower.SwapStorage(w->outLow);
    upper.SwapStorage(w->outUp);
    pairing::StartWhereTheLeadArrives(lower, upper, side, thread, closing);
    return kOffsetOk;
}
