#include "wirepath/wire_straight.h"

#include <algorithm>
#include <cmath>

#include "wirepath/drawn_contour.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_check_internal.h"

using namespace tolerance;

namespace wire {

namespace {

thread_local GridStorage t_grid;

// Signs this far from zero are sure; nearer, the joint may change its kind
// between heights and goes to the check height by height.
constexpr double kSure = 1e-9;
// Drawn ends this far apart are one point for the straight section.
constexpr double kGap = 1e-7;
// How far within its due a proven wire may come: half the rule, so that
// what is proven here the check height by height would pass.
constexpr double kProofSlack = kRule / 2.0;
// The first height above the bottom that is judged: below it every kind
// of joint leaves the same corner (the drawn one).
constexpr double kFirstHeight = 1.0 / kSteps;
// Each chord of an arc strays from it by a quarter of the slack at most;
// an arc needing more chords than so many is judged height by height.
constexpr double kChordStray = kProofSlack;
constexpr int kMostChords = 64;
// A patch not proven whole is halved so many times at most.
constexpr int kMostHalvings = 3;
// Places along a patch at which its distance from a corner is taken, at
// most.
constexpr int kMostPlaces = 32;

x_Vector SideNormal(const x_Vector& t, int side)
{
    return side == 1 ? x_Vector(-t.y, t.x) : x_Vector(t.y, -t.x);
}

} // namespace

namespace {

// The least and most of u.(wire point - the moving point at0..at1) over
// the pair: bilinear in the height and the place along it, so taken at
// its four ends.
void Span(const x_Vector& u, const x_Vector& at0, const x_Vector& at1, const StraightSection::Corners& k, double& lo, double& hi)
{
    const double v[4] = {Dot(u, k.c[0] - at0), Dot(u, k.c[1] - at0), Dot(u, k.c[2] - at1), Dot(u, k.c[3] - at1)};
    lo = std::min({v[0], v[1], v[2], v[3]});
    hi = std::max({v[0], v[1], v[2], v[3]});
}

// An arc's radius times its sweep squared: its chords of a sweep of
// sweep / n stray from it, taken by the same fractions, by less than
// this / 4n^2 (twice the sagitta); a line's none.
double Bend(const CheckPiece& q, bool point)
{
    return point || !q.arc ? 0.0 : q.r * q.sweep * q.sweep;
}

x_Vector Lerp(const x_Vector& a, const x_Vector& b, double s)
{
    return a + (b - a) * s;
}

// The least distance of the patch from the point moving straight from v0
// at the bottom to v1 at the top, less than that by half the slack at
// most, or -1 where the patch is too long to tell it so: exact along the
// height at places along the pair close enough that between them its
// points move by less.
double LeastFrom(const x_Vector& v0, const x_Vector& v1, const StraightSection::Corners& k)
{
    const double spread = std::max(Dist(k.c[0], k.c[1]), Dist(k.c[2], k.c[3]));
    const int m = std::max(1, static_cast<int>(std::ceil(spread / kProofSlack)));
    if (m > kMostPlaces)
        return -1.0;
    double least = 1e300;
    for (int i = 0; i <= m; ++i) {
        const double u = static_cast<double>(i) / m;
        const x_Vector a = Lerp(k.c[0], k.c[1], u) - v0;
        const x_Vector b = Lerp(k.c[2], k.c[3], u) - v1 - a;
        const double bb = Dot(b, b);
        const double t = bb > 0.0 ? std::clamp(-Dot(a, b) / bb, 0.0, 1.0) : 0.0;
        least = std::min(least, Norm(a + b * t));
    }
    return least - spread / (2.0 * m);
}

void Grow(CheckPiece& box, const x_Vector& v)
{
    box.x0 = std::min(box.x0, v.x), box.x1 = std::max(box.x1, v.x);
    box.y0 = std::min(box.y0, v.y), box.y1 = std::max(box.y1, v.y);
}

} // namespace

// The joint of lines j and k after it, where it keeps one kind at every
// judged height above the bottom (the check's section, wire_section.cpp):
// a crossing or a meeting a miter reaches (the corner at the moved lines'
// crossing, which moves straight), or a cliff between the moved ends.
StraightSection::Joint StraightSection::MakeJoint(int j, int k) const
{
    const CheckPiece& p = m_sec.pieces[static_cast<size_t>(j)];
    const CheckPiece& q = m_sec.pieces[static_cast<size_t>(k)];
    const int side = m_sec.drawn->wireSide;
    const x_Vector nj = SideNormal(p.u0, side), nk = SideNormal(q.u0, side);
    const double mj = m_sec.move[static_cast<size_t>(j)], mk = m_sec.move[static_cast<size_t>(k)];
    Joint r;
    r.end0 = p.b;
    r.end1 = p.b + nj * mj;
    r.start0 = q.a;
    r.start1 = q.a + nk * mk;
    const double gap = Dist(p.b, q.a);
    if (gap > kGap)
        return r;
    const double cross = Cross(p.u0, q.u0);
    if (std::fabs(cross) < kTangentJoint && Dot(p.u0, q.u0) > 0.0) {
        r.ok = true;
        r.cliff = mj != mk;
        return r;
    }
    if (std::fabs(cross) < kSure)
        return r;
    // The moved lines' crossing at the bottom and the top.
    auto crossing = [&](double s) {
        const double cj = Dot(nj, p.a) + s * mj, ck = Dot(nk, q.a) + s * mk;
        const double det = Cross(nj, nk);
        return x_Vector((cj * nk.y - ck * nj.y) / det, (nj.x * ck - nk.x * cj) / det);
    };
    const x_Vector x0 = crossing(0.0), x1 = crossing(1.0);
    // How far past its end (before its start) each is carried, at the
    // first judged height and the top: straight in between.
    auto past = [&](double s) { return Dot(Lerp(x0, x1, s) - p.b, p.u0); };
    auto before = [&](double s) { return Dot(Lerp(x0, x1, s) - q.a, q.u0); };
    const double pLo = std::min(past(kFirstHeight), past(1.0)), pHi = std::max(past(kFirstHeight), past(1.0));
    const double bLo = std::min(before(kFirstHeight), before(1.0)), bHi = std::max(before(kFirstHeight), before(1.0));
    r.end0 = r.start0 = x0;
    r.end1 = r.start1 = x1;
    if (!(pHi > -kSure || bLo < kSure)) {
        r.ok = true;
        return r;
    }
    // Carried: as far as a miter reaches the corner stays the crossing;
    // farther it is a cliff between the moved ends.
    const x_Vector v = (p.b + q.a) / 2.0;
    const double most = std::max(std::fabs(mj), std::fabs(mk));
    auto far = [&](double s) { return Dist(Lerp(x0, x1, s), v) - kFarCorner * (s * most + gap) - kSameDrawnPoint; };
    if (far(kFirstHeight) < -kSure && far(1.0) < -kSure) {
        r.ok = true;
        return r;
    }
    auto farAtLeast = [&](double s) {
        return s * Dist(x0, x1) - Dist(x0, v) - kFarCorner * (s * most + gap) - kSameDrawnPoint;
    };
    const bool carried = pLo > kSure || bHi < -kSure;
    if (carried && farAtLeast(kFirstHeight) > kSure && farAtLeast(1.0) > kSure) {
        r.ok = true;
        r.cliff = true;
        r.end0 = p.b;
        r.end1 = p.b + nj * mj;
        r.start0 = q.a;
        r.start1 = q.a + nk * mk;
    }
    return r;
}

StraightSection::StraightSection(const Section& sec) : m_sec(sec)
{
    const DrawnContour& drawn = *sec.drawn;
    const int n = sec.Count();
    const size_t nn = static_cast<size_t>(n);
    m_pieces.resize(nn);
    std::vector<std::uint8_t> line(nn), plain(nn);
    std::vector<int> faceCount(static_cast<size_t>(std::max(drawn.faces, 0)), 0);
    for (size_t j = 0; j < nn; ++j) {
        line[j] = !sec.pieces[j].arc && drawn.pieces[j].slack == 0.0;
        const int f = drawn.pieces[j].face;
        if (f >= 0 && f < drawn.faces)
            ++faceCount[static_cast<size_t>(f)];
    }
    std::vector<Joint> joints(nn);
    for (int j = 0; j < n; ++j) {
        const int k = sec.Next(j);
        if (k >= 0 && line[static_cast<size_t>(j)] && line[static_cast<size_t>(k)])
            joints[static_cast<size_t>(j)] = MakeJoint(j, k);
    }
    // Each line's ends where both its joints keep their kind: a piece so
    // known that is left of at the top is left of at every height.
    for (int j = 0; j < n; ++j) {
        const size_t jj = static_cast<size_t>(j);
        if (!line[jj])
            continue;
        const CheckPiece& q = sec.pieces[jj];
        StraightPiece& s = m_pieces[jj];
        s.d = q.u0;
        s.n = SideNormal(q.u0, drawn.wireSide);
        s.due = sec.distance[jj];
        const int prev = sec.Previous(j), next = sec.Next(j);
        if ((prev >= 0 && !joints[static_cast<size_t>(prev)].ok) || (next >= 0 && !joints[jj].ok))
            continue;
        const x_Vector moved = s.n * sec.move[jj];
        s.a0 = prev >= 0 ? joints[static_cast<size_t>(prev)].start0 : q.a;
        s.a1 = prev >= 0 ? joints[static_cast<size_t>(prev)].start1 : q.a + moved;
        s.b0 = next >= 0 ? joints[jj].end0 : q.b;
        s.b1 = next >= 0 ? joints[jj].end1 : q.b + moved;
        plain[jj] = Dot(s.d, s.b0 - s.a0) > kSure && Dot(s.d, s.b1 - s.a1) > kSure;
    }
    // Known where its neighbours are left of at every height too: its
    // joints are then with them.
    for (int j = 0; j < n; ++j) {
        const int prev = sec.Previous(j), next = sec.Next(j);
        StraightPiece& s = m_pieces[static_cast<size_t>(j)];
        s.known = plain[static_cast<size_t>(j)] && (prev < 0 || plain[static_cast<size_t>(prev)])
                  && (next < 0 || plain[static_cast<size_t>(next)]);
        if (s.known) {
            s.before = prev;
            s.after = next;
            ++m_known;
            const int f = drawn.pieces[static_cast<size_t>(j)].face;
            if (f >= 0 && f < drawn.faces && faceCount[static_cast<size_t>(f)] == 1)
                AddMiddle(j);
        }
    }
    // The cliffs between known pieces' moved ends.
    for (int j = 0; j < n; ++j) {
        const int k = sec.Next(j);
        const Joint& joint = joints[static_cast<size_t>(j)];
        if (k < 0 || !joint.ok || !joint.cliff || !plain[static_cast<size_t>(j)] || !plain[static_cast<size_t>(k)])
            continue;
        StraightPiece c;
        c.a0 = joint.end0, c.a1 = joint.end1, c.b0 = joint.start0, c.b1 = joint.start1;
        const x_Vector along = c.b1 - c.a1;
        const double length = Norm(along);
        if (!(length > kSure))
            continue;
        c.d = along / length;
        c.n = SideNormal(c.d, drawn.wireSide);
        c.due = std::min(sec.distance[static_cast<size_t>(j)], sec.distance[static_cast<size_t>(k)]);
        c.known = true;
        c.before = j;
        c.after = k;
        const int index = static_cast<int>(m_pieces.size());
        m_pieces.push_back(c);
        m_pieces[static_cast<size_t>(j)].after = index;
        m_pieces[static_cast<size_t>(k)].before = index;
    }
    // Boxes: a known piece's over its four corners; any other's as far as
    // its carried parts and cliffs can reach (a miter's reach of the most
    // any face moves and of the pieces that may vanish beside it, from a
    // meeting as far from its end as those pieces are long).
    m_boxes.resize(m_pieces.size());
    for (size_t j = 0; j < m_pieces.size(); ++j) {
        const StraightPiece& s = m_pieces[j];
        CheckPiece& box = m_boxes[j];
        if (s.known) {
            box.x0 = box.x1 = s.a0.x;
            box.y0 = box.y1 = s.a0.y;
            for (const x_Vector& v : {s.a1, s.b0, s.b1})
                Grow(box, v);
            continue;
        }
        const CheckPiece& q = sec.pieces[j];
        double run = 0.0;
        for (const bool forward : {false, true}) {
            int k = static_cast<int>(j);
            for (int step = 0; step <= kMostVanished; ++step) {
                k = forward ? sec.Next(k) : sec.Previous(k);
                if (k < 0 || plain[static_cast<size_t>(k)])
                    break;
                run += sec.pieces[static_cast<size_t>(k)].length + kSameDrawnPoint;
            }
        }
        const double grow = (kFarCorner + 1.0) * (sec.maxMove + run) + kSameDrawnPoint;
        box.x0 = q.x0 - grow, box.x1 = q.x1 + grow;
        box.y0 = q.y0 - grow, box.y1 = q.y1 + grow;
    }
    m_reach = sec.maxDistance + kRule;
    m_grid.emplace(m_boxes, m_reach, t_grid);
}

// The middle of what its joints leave of piece j, at the bottom and the
// top: straight in between, as its ends are.
void StraightSection::AddMiddle(int j)
{
    const CheckPiece& q = m_sec.pieces[static_cast<size_t>(j)];
    StraightPiece& s = m_pieces[static_cast<size_t>(j)];
    const double from = std::max(0.0, Dot(s.a1 - q.a, q.u0) / q.length);
    const double to = std::min(1.0, Dot(s.b1 - q.a, q.u0) / q.length);
    if (!(to - from > kSure))
        return;
    s.middle = true;
    s.m0 = q.At(0.5);
    s.m1 = q.a + s.n * m_sec.move[static_cast<size_t>(j)] + (q.b - q.a) * ((from + to) / 2.0);
}

bool StraightSection::Prove(const Pair& p, std::vector<Cut>& cuts)
{
    cuts.clear();
    if (p.lead)
        return false;
    // An arc is taken as chords, each straying from its arc by a share of
    // the slack (a twisted pair's chords are the same fractions of both).
    const double bend = std::max(Bend(p.lower, p.lowerPoint), Bend(p.upper, p.upperPoint));
    const int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(bend / kChordStray))));
    if (n > kMostChords)
        return false;
    const double slack = kProofSlack - (bend > 0.0 ? bend / (4.0 * n * n) : 0.0);
    auto at = [&](const CheckPiece& q, bool point, const x_Vector& stay, double t) {
        return point ? stay : q.At(t);
    };
    for (int i = 0; i < n; ++i) {
        const double t0 = static_cast<double>(i) / n, t1 = static_cast<double>(i + 1) / n;
        Corners k;
        k.c[0] = at(p.lower, p.lowerPoint, p.lowerAt, t0);
        k.c[1] = at(p.lower, p.lowerPoint, p.lowerAt, t1);
        k.c[2] = at(p.upper, p.upperPoint, p.upperAt, t0);
        k.c[3] = at(p.upper, p.upperPoint, p.upperAt, t1);
        if (!ProvePatch(k, slack, cuts, 0))
            return false;
    }
    return true;
}

// A patch not proven whole may be in halves: nearer a corner, a piece's
// carrier or its end alone decides.
bool StraightSection::ProvePatch(Corners& k, double slack, std::vector<Cut>& cuts, int depth)
{
    k.x0 = k.x1 = k.c[0].x;
    k.y0 = k.y1 = k.c[0].y;
    for (const x_Vector& v : k.c) {
        k.x0 = std::min(k.x0, v.x), k.x1 = std::max(k.x1, v.x);
        k.y0 = std::min(k.y0, v.y), k.y1 = std::max(k.y1, v.y);
    }
    if (ProveCorners(k, slack, cuts))
        return true;
    if (depth >= kMostHalvings)
        return false;
    const x_Vector lower = (k.c[0] + k.c[1]) / 2.0, upper = (k.c[2] + k.c[3]) / 2.0;
    Corners first = k, second = k;
    first.c[1] = second.c[0] = lower;
    first.c[3] = second.c[2] = upper;
    return ProvePatch(first, slack, cuts, depth + 1) && ProvePatch(second, slack, cuts, depth + 1);
}

// Whether the bilinear patch between the corners keeps its due, less
// `slack`, from every piece near it at every height: on the wire's side
// of the piece's carrier at its due or farther; or at its due or farther
// on the wire's side of the carrier before (after) it, which runs through
// its start (end), where the piece lies wholly on the part's side of that
// carrier (a convex corner) or the wire lies behind its start (past its
// end), that point being the nearest then. Which side of the part the
// wire runs on is the check's to tell, once per height: the wire runs
// unbroken and, kept off every piece, crosses none.
bool StraightSection::ProveCorners(const Corners& k, double slack, std::vector<Cut>& cuts)
{
    return m_grid->Near(k.x0, k.y0, k.x1, k.y1, m_reach, [&](int f) {
        const StraightPiece& s = m_pieces[static_cast<size_t>(f)];
        if (BoxGap(k.x0, k.y0, k.x1, k.y1, m_boxes[static_cast<size_t>(f)]) >= s.due)
            return true;
        if (!s.known)
            return false;
        double lo, hi;
        Span(s.n, s.a0, s.a1, k, lo, hi);
        if (lo >= s.due - slack) {
            if (hi <= s.due + slack && s.middle)
                AddCut(f, k, cuts);
            return true;
        }
        // The least the wire lies off the carrier, either side.
        const double off = lo > 0.0 ? lo : (hi < 0.0 ? -hi : 0.0);
        Span(s.d, s.a0, s.a1, k, lo, hi);
        const bool behind = hi <= 0.0;
        if (behind && std::hypot(off, hi) >= s.due - slack)
            return true;
        if (s.before >= 0) {
            const x_Vector& w = m_pieces[static_cast<size_t>(s.before)].n;
            if (behind || Dot(w, s.d) <= 0.0) {
                Span(w, s.a0, s.a1, k, lo, hi);
                if (lo >= s.due - slack)
                    return true;
            }
        }
        Span(s.d, s.b0, s.b1, k, lo, hi);
        const bool past = lo >= 0.0;
        if (past && std::hypot(off, lo) >= s.due - slack)
            return true;
        if (s.after >= 0) {
            const x_Vector& w = m_pieces[static_cast<size_t>(s.after)].n;
            if (past || Dot(w, s.d) >= 0.0) {
                Span(w, s.b0, s.b1, k, lo, hi);
                if (lo >= s.due - slack)
                    return true;
            }
        }
        // Behind its start or past its end, that point is the nearest.
        return (behind && LeastFrom(s.a0, s.a1, k) >= s.due - slack)
               || (past && LeastFrom(s.b0, s.b1, k) >= s.due - slack);
    });
}

// The heights at which a pair on piece f's offset runs over the foot of
// its middle: its ends' places along the piece, less the foot's, move
// straight with the height.
void StraightSection::AddCut(int f, const Corners& k, std::vector<Cut>& cuts) const
{
    const StraightPiece& s = m_pieces[static_cast<size_t>(f)];
    const double v[4] = {Dot(s.d, k.c[0] - s.m0), Dot(s.d, k.c[1] - s.m0), Dot(s.d, k.c[2] - s.m1),
                         Dot(s.d, k.c[3] - s.m1)};
    std::uint32_t heights = 0;
    for (int h = 0; h <= kSteps; ++h) {
        const double t = Fraction(h);
        if (v[0] + (v[2] - v[0]) * t <= 0.0 && v[1] + (v[3] - v[1]) * t >= 0.0)
            heights |= 1u << h;
    }
    if (heights != 0)
        cuts.push_back({m_sec.drawn->pieces[static_cast<size_t>(f)].face, heights});
}

} // namespace wire
