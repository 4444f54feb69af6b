// The walk of the wire check: each pair of elements against the section
// pieces near it, height by height, the faces' middles it cuts, and on
// which side of the part the wire runs.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "wirepath/check_reference.h"
#include "wirepath/drawn_contour.h"
#include "wirepath/tolerances.h"
#include "wirepath/wire_check_internal.h"

using namespace tolerance;

namespace wire {

namespace {

thread_local GridStorage t_grid;

// Queries of the drawn pieces answered by looking at all of them before
// the grid is made.
constexpr int kMostScans = 8;

// A wire proven at once keeps off the section by its due less the
// proof's slack: where every due is at least this, it never meets the
// section and runs on one side of it at every height.
constexpr double kSideKept = 0.002;
// Where a due is less, the wire's points are judged this far apart (mm).
constexpr double kSideStep = 0.002;

// Which side of piece q point p lies on (1 left of its travel, 0 right).
int SideOf(const CheckPiece& q, const x_Vector& p)
{
    if (!q.arc)
        return Cross(q.u0, p - q.a) > 0.0 ? 1 : 0;
    // Left of a counter-clockwise arc is its centre.
    return (Dist(p, q.c) < q.r) == (q.sweep > 0.0) ? 1 : 0;
}

// How far the direction from p turns along q (radians, counter-clockwise
// positive): the chord's turn, and a whole turn more where p lies
// between the chord and the arc.
double TurnAbout(const CheckPiece& q, const x_Vector& p)
{
    const x_Vector a = q.a - p, b = q.b - p;
    double turn = std::atan2(Cross(a, b), Dot(a, b));
    if (!q.arc || Dist(p, q.c) >= q.r)
        return turn;
    const double sign = q.sweep > 0.0 ? 1.0 : -1.0;
    if (std::fabs(q.sweep) >= kTwoPi - 1e-12)
        return sign * kTwoPi;
    // Between them: inside the circle, on the arc's side of the chord.
    const double bulge = Cross(q.b - q.a, q.At(0.5) - q.a), side = Cross(q.b - q.a, p - q.a);
    if ((bulge > 0.0) == (side > 0.0))
        turn += sign * kTwoPi;
    return turn;
}

} // namespace

// Whether element piece e lies on drawn piece q's offset by d to the
// wire's side (a line on the offset line, an arc on the offset circle,
// running the same way).
bool OnOffset(const CheckPiece& e, const CheckPiece& q, double d, int side)
{
    if (e.arc != q.arc)
        return false;
    if (!q.arc) {
        const x_Vector off = q.a + SideNormal(q.u0, side) * d;
        return Dot(e.u0, q.u0) > 0.0 && std::fabs(Cross(q.u0, e.a - off)) <= kOnCarrier
               && std::fabs(Cross(q.u0, e.b - off)) <= kOnCarrier;
    }
    const bool towardCentre = (q.sweep > 0.0) == (side == 1);
    const double r = towardCentre ? q.r - d : q.r + d;
    return (e.sweep > 0.0) == (q.sweep > 0.0) && Dist(e.c, q.c) <= kOnCarrier && std::fabs(e.r - r) <= kOnCarrier;
}

// Copies moved apart by their own compensations meet at a corner where
// their carriers do (CopiesMeet, as CheckOwnSteps holds copies of
// differing compensations to): the part as the copies make it has its
// corner there, and its faces move from that corner on the way up. Left
// apart (the section joining them at each height as any), a copy carried
// on to the meeting or cut short at it stood whole at the bottom, and
// where the faces meet too far off at the top the cliff stood between
// the copies' own ends, not at that corner.
void JoinCopies(Section& sec, const DrawnContour& drawn)
{
    if (!drawn.joinCopies)
        return;
    const int n = sec.Count();
    for (int j = 0; j < n; ++j) {
        const int k = sec.Next(j);
        if (k < 0)
            continue;
        const size_t a = static_cast<size_t>(j), b = static_cast<size_t>(k);
        CheckPiece& p = sec.pieces[a];
        CheckPiece& q = sec.pieces[b];
        const double gap = Dist(p.b, q.a);
        if (!(gap > kWearStep / 2.0)
            || Dist(drawn.pieces[a].e.EndPoint(), drawn.pieces[b].e.StartPoint()) > kSameDrawnPoint)
            continue;
        x_Vector x;
        if (!CopiesMeet(p, q, x))
            continue;
        const double end = FractionOn(p, x), start = FractionOn(q, x);
        CheckPiece before, after;
        if (!(end > 0.0 && start < 1.0) || !PartOf(p, 0.0, end, before) || !PartOf(q, start, 1.0, after))
            continue;
        p = before;
        q = after;
    }
}

bool SameAngles(const CheckPiece& a, const CheckPiece& b)
{
    return std::fabs(a.sweep - b.sweep) <= kAngleSlack && Dot(a.u0, b.u0) > 0.0
           && std::fabs(Cross(a.u0, b.u0)) <= kAngleSlack;
}

Work::Work(const DrawnContour& drawn, const WireRule& rule, const x_TrailDataArray& lower,
           const x_TrailDataArray& upper, const std::vector<std::uint8_t>* anchored)
    : m_drawn(drawn), m_lower(lower), m_upper(upper), m_thickness(rule.thickness),
      m_anchored(anchored != nullptr && anchored->size() == static_cast<size_t>(lower.GetSize()) ? anchored : nullptr),
      m_leadsOnly(rule.leadsOnly),
      m_grow(rule.uniform ? rule.move : 0.0), m_uniform(rule.uniform), m_angle(rule.angle)
{
    m_sec.drawn = &drawn;
    SetMoves(rule);
    m_sec.pieces.reserve(drawn.pieces.size());
    // Each piece as the path takes it: moved by its entity's own extra
    // compensation (the section joins pieces so moved apart as any), the
    // wire due the path's compensation from every one. An arc the move
    // shrinks away stays as drawn, due its own compensation.
    m_movedBy.assign(drawn.pieces.size(), 0.0);
    for (size_t j = 0; j < drawn.pieces.size(); ++j) {
        const DrawnPiece& d = drawn.pieces[j];
        CheckPiece& q = m_sec.pieces.emplace_back();
        MakePiece(d.e, x_Vector(0.0, 0.0), q);
        if (d.extra == 0.0)
            continue;
        const CheckPiece drawnPiece = q;
        if (MovePiece(drawnPiece, d.extra, drawn.wireSide, q)) {
            m_movedBy[j] = d.extra;
            continue;
        }
        q = drawnPiece;
        m_sec.distance[j] += d.extra;
        m_sec.maxDistance = std::max(m_sec.maxDistance, std::fabs(m_sec.distance[j]));
    }
    JoinCopies(m_sec, drawn);
    SetMiddles();
    m_sideKept = rule.uniform && LeastDistance() >= kSideKept;
    // A wire due so little that it may cross a piece and still keep its
    // distance (no compensation) runs on the wire's side only where each
    // of its points does: they are judged, and no pair is proven at once.
    m_pointSides = !rule.uniform && !rule.leadsOnly && LeastDistance() < kSideKept;
    m_straightWanted = rule.straight && !rule.leadsOnly && (!rule.uniform || m_sideKept) && !m_pointSides;
    m_contourAnchored = m_anchored != nullptr;
    for (int i = 0; i < lower.GetSize() && m_contourAnchored; ++i)
        m_contourAnchored = !(lower[i].kind <= 3 && ContourRole(lower[i].role)) || Anchored(i);
    m_covered.assign(static_cast<size_t>(drawn.faces) * kHeights, 0);
    m_coverer.assign(static_cast<size_t>(drawn.faces) * kHeights, -1);
    m_side.assign(kHeights, 0);
    m_jointMark.assign(drawn.pieces.size(), 0u);
}

// The straight section, made when a pair is first to be proven (a path
// whose pairs are all anchored needs none). It moves faces by their own
// angles. A uniform taper's moves every face alike: its section holds the
// part grown round about a corner the wire turns round (the straight one
// holds the miter there, more) and shrunk to the faces' planes, as the
// straight one does where it keeps no cliff. Its own section's moves stay
// naught: the judges grow it by m_grow.
void Work::MakeStraight()
{
    m_straightWanted = false;
    if (!m_uniform) {
        m_straight.emplace(m_sec, false);
    } else {
        std::fill(m_sec.move.begin(), m_sec.move.end(), m_grow);
        m_straight.emplace(m_sec, true);
        std::fill(m_sec.move.begin(), m_sec.move.end(), 0.0);
    }
}

// A face of one line whose joints keep their kind (the straight
// section's known pieces) is cut where its middle is: its neighbours stay
// and its ends move straight. Any other may lose a neighbour on the way
// up, and what is left of it may reach past where the wire turns off it
// (a die's shoulder that sinks below the top: the wire went on along it
// and left the wall above uncut): it is cut at its quarters and eighths
// from either end and at its ends as far as the wire reaches them too, of
// all that is left of it (where a tip sinks while its sides lean out, it
// reaches past its drawn ends, and the wire stood on the sides' line
// there). Both the proof at once and the judges height by height ask the
// same.
void Work::SetCutPoints()
{
    m_cutPoints.assign(static_cast<size_t>(m_drawn.faces), 1);
    m_morePointsOf.assign(static_cast<size_t>(m_drawn.faces), -1);
    if (m_uniform)
        return;
    std::optional<StraightSection> own;
    if (!m_straight && m_straightWanted)
        MakeStraight();
    const StraightSection* known = m_straight ? &*m_straight : &own.emplace(m_sec, false);
    int more = 0;
    for (int f = 0; f < m_drawn.faces; ++f) {
        const int a = m_firstPiece[static_cast<size_t>(f)];
        if (a >= 0 && a == m_lastPiece[static_cast<size_t>(f)] && !m_sec.pieces[static_cast<size_t>(a)].arc
            && !known->Known(a)) {
            m_cutPoints[static_cast<size_t>(f)] = kCutPoints;
            m_morePointsOf[static_cast<size_t>(f)] = more++;
        }
    }
    const size_t slots = (static_cast<size_t>(m_drawn.faces) + static_cast<size_t>(more) * (kCutPoints - 1)) * kHeights;
    m_covered.resize(slots, 0);
    m_coverer.resize(slots, -1);
}

// The grid of the drawn pieces, made when a pair is first judged height
// by height: a path proven at once needs none.
PieceGrid& Work::Grid()
{
    if (!m_grid)
        m_grid.emplace(m_sec.pieces, m_sec.maxDistance + m_sec.maxMove + kRule, t_grid);
    return *m_grid;
}

void Work::SetMoves(const WireRule& rule)
{
    const size_t n = m_drawn.pieces.size();
    m_sec.move.resize(n);
    m_sec.distance.resize(n);
    // Faces side by side mostly share their angle: its move is taken once.
    double lastAngle = 0.0, lastMove = FaceMove(0.0, rule.thickness, rule.negate);
    for (size_t j = 0; j < n; ++j) {
        const DrawnPiece& d = m_drawn.pieces[j];
        if (!rule.uniform && d.angle != lastAngle) {
            lastAngle = d.angle;
            lastMove = FaceMove(d.angle, rule.thickness, rule.negate);
        }
        // A uniform taper's section is the drawn one grown (m_grow).
        const double move = rule.uniform ? 0.0 : lastMove;
        m_sec.move[j] = move;
        m_sec.distance[j] = rule.compensation;
        m_sec.maxMove = std::max(m_sec.maxMove, std::fabs(rule.uniform ? rule.move : move));
        m_sec.maxDistance = std::max(m_sec.maxDistance, std::fabs(m_sec.distance[j]));
    }
}

// Each face's middle: the piece holding half its length, and where.
void Work::SetMiddles()
{
    const int faces = m_drawn.faces;
    m_firstPiece.assign(static_cast<size_t>(faces), -1);
    m_lastPiece.assign(static_cast<size_t>(faces), -1);
    for (int j = 0; j < m_sec.Count(); ++j) {
        const size_t f = static_cast<size_t>(m_drawn.pieces[static_cast<size_t>(j)].face);
        if (m_firstPiece[f] < 0)
            m_firstPiece[f] = j;
        m_lastPiece[f] = j;
    }
    m_middleOf.assign(m_drawn.pieces.size(), -1);
    m_middleFraction.assign(m_drawn.pieces.size(), 0.5);
    for (int f = 0; f < faces; ++f) {
        const int a = m_firstPiece[static_cast<size_t>(f)], b = m_lastPiece[static_cast<size_t>(f)];
        if (a < 0)
            continue;
        double total = 0.0;
        for (int j = a; j <= b; ++j)
            total += m_sec.pieces[static_cast<size_t>(j)].length;
        double run = 0.0;
        for (int j = a; j <= b; ++j) {
            const double len = m_sec.pieces[static_cast<size_t>(j)].length;
            if (run + len >= total / 2.0 || j == b) {
                m_middleOf[static_cast<size_t>(j)] = f;
                m_middleFraction[static_cast<size_t>(j)] = len > 0.0 ? std::clamp((total / 2.0 - run) / len, 0.0, 1.0) : 0.5;
                break;
            }
            run += len;
        }
    }
}

PathCheckResult Work::Run()
{
    // The contour first: a lead that meets a contour too near the part
    // is the contour's fault.
    const int n = m_lower.GetSize();
    for (const bool leads : {false, true})
        for (int i = 0; i < n && (leads || !m_leadsOnly); ++i) {
            // Each pair made in its own round only (MakePair's lead flag).
            // Made lean for the straight section's proof, whole for a judge.
            Pair p;
            if (Anchored(i) || (m_lower[i].role == kRoleLead) != leads || !MakePair(m_lower[i], m_upper[i], p, true))
                continue;
            if (Prove(i, p))
                continue;
            p = Pair();
            MakePair(m_lower[i], m_upper[i], p);
            if (m_uniform && !leads ? !JudgeUniformPair(i, p) : !JudgePair(i, p))
                return m_result;
        }
    // A uniform taper's surfaces are checked against their offsets, which
    // cut every face's middle.
    if (m_leadsOnly)
        return m_result;
    // Pairs proven from a surface's check run on the wire's side already.
    if (m_uniform) {
        if (m_sideKept && !m_contourAnchored)
            UniformSide();
        return m_result;
    }
    if (!DecideSides())
        return m_result;
    return CheckCoverage();
}

// The least of the wire's dues from the drawn pieces, less the most a
// curve's fit may stray from it.
double Work::LeastDistance() const
{
    double least = 1e300, slack = 0.0;
    for (const double d : m_sec.distance)
        least = std::min(least, d);
    for (const DrawnPiece& d : m_drawn.pieces)
        slack = std::max(slack, d.slack);
    return least - slack;
}

// A uniform taper's wire keeps off the part at every height (its pairs
// judged or proven), so it runs on one side of it: the first pair's wire
// at the bottom tells which, by how often the drawn contour winds about
// it (a wire far from every piece has no piece near to tell).
bool Work::UniformSide()
{
    // An open contour's pieces as features, to ask the side of (made once).
    std::vector<Feature> all;
    for (int i = 0; i < m_lower.GetSize(); ++i) {
        Pair p;
        if (!MakePair(m_lower[i], m_upper[i], p) || p.lead)
            continue;
        TraceAt(p, 0.0, m_trace);
        const x_Vector at = TraceMiddle(m_trace);
        size_t nearest = 0;
        if (m_drawn.closed) {
            double turn = 0.0, area = 0.0;
            for (const CheckPiece& q : m_sec.pieces) {
                turn += TurnAbout(q, at);
                area += TwiceAreaPart(q);
            }
            // The part is the contour's inside where the wire runs on the
            // side the contour turns away from.
            const bool partInside = (area > 0.0) == (m_drawn.wireSide == 0);
            const bool within = std::fabs(turn) > kPi;
            if (within != partInside)
                return true;
            double least = 1e300;
            for (size_t j = 0; j < m_sec.pieces.size(); ++j) {
                const double d = PointPieceDistance(at, m_sec.pieces[j]);
                if (d < least) {
                    least = d;
                    nearest = j;
                }
            }
        } else {
            // An open contour winds about nothing: the side of the piece
            // nearest tells, past its ends nothing does.
            if (all.empty()) {
                all.resize(m_sec.pieces.size());
                for (size_t j = 0; j < all.size(); ++j) {
                    all[j].q = m_sec.pieces[j];
                    all[j].face = m_drawn.pieces[j].face;
                }
            }
            const Feature* near = nullptr;
            const int side = SideAt(at, near, all);
            if (side > 0)
                return true;
            if (side == 0 || near == nullptr)
                continue;
            nearest = static_cast<size_t>(near - all.data());
        }
        m_result = PathCheckResult();
        m_result.fault = kCheckInsidePart;
        m_result.placed = true;
        m_result.where = at;
        m_result.wire = true;
        m_result.height = 0.0;
        m_result.faces[0] = Note(m_drawn.pieces[nearest].face);
        return false;
    }
    return true;
}

// Pairs proven at once keep off every piece but leave the side to the
// check: at a height no pair told it, the pairs are judged in turn until
// one does.
bool Work::DecideSides()
{
    auto decided = [&] { return std::find(m_side.begin(), m_side.end(), 0) == m_side.end(); };
    for (int i = 0; i < m_lower.GetSize() && !decided(); ++i) {
        Pair p;
        if (!MakePair(m_lower[i], m_upper[i], p) || p.lead)
            continue;
        FindCandidates(p);
        const int own = OwnPiece(p);
        for (int h = 0; h <= kSteps; ++h) {
            double least = 1e300;
            if (m_side[static_cast<size_t>(h)] == 0 && !JudgeHeight(i, p, h, own, least))
                return false;
        }
    }
    return true;
}

// A pair the straight section proves at once, and the face whose middle
// it cuts.
bool Work::Prove(int i, const Pair& p)
{
    if (m_straightWanted && !p.lead)
        MakeStraight();
    if (!m_straight || !m_straight->Any() || !m_straight->Prove(p, m_cuts))
        return false;
    ++m_proven;
    for (const StraightSection::Cut& c : m_cuts) {
        m_straight->Take(c);
        for (int h = 0; h <= kSteps; ++h) {
            const size_t at = CoverSlot(c.face, 0, h);
            if ((c.heights >> h & 1u) != 0 && m_covered[at] == 0) {
                m_covered[at] = 1;
                m_coverer[at] = i;
            }
        }
    }
    return true;
}

void Work::FindCandidates(double x0, double y0, double x1, double y1, double margin)
{
    m_candidates.clear();
    const double reach = m_sec.maxDistance + m_sec.maxMove + kRule + margin;
    // The first few queries (the lead lines of a path whose contour is
    // proven) look at every piece rather than make the grid.
    if (!m_grid && m_scans < kMostScans) {
        ++m_scans;
        for (int k = 0; k < m_sec.Count(); ++k)
            if (BoxGap(x0, y0, x1, y1, m_sec.pieces[static_cast<size_t>(k)]) <= reach)
                m_candidates.push_back(k);
        return;
    }
    Grid().Near(x0, y0, x1, y1, reach, [&](int k) {
        m_candidates.push_back(k);
        return true;
    });
}

// The drawn piece whose offsets the pair runs on (the same angles on both
// surfaces for an arc), -1 none: its distance from the pair is exact.
int Work::OwnPiece(const Pair& p) const
{
    if (p.lowerPoint || p.upperPoint)
        return -1;
    const int side = m_drawn.wireSide;
    for (const int j : m_candidates) {
        const CheckPiece& q = m_sec.pieces[static_cast<size_t>(j)];
        const double d = m_sec.distance[static_cast<size_t>(j)];
        if (!OnOffset(p.lower, q, d, side))
            continue;
        if (OnOffset(p.upper, q, d + m_sec.move[static_cast<size_t>(j)], side)
            && (!q.arc || SameAngles(p.lower, p.upper)))
            return j;
    }
    return -1;
}

// A pair on its own face's offsets is judged at every fourth height, and
// at every one where it comes near its due; any other (a bridge, a fan, a
// corner's turn) at every one.
bool Work::JudgePair(int i, const Pair& p)
{
    FindCandidates(p.x0, p.y0, p.x1, p.y1, p.lead ? kLeadMargin : 0.0);
    const int own = OwnPiece(p);
    // Where no face moves and the wire stands upright, every height is
    // the bottom.
    if (m_sec.maxMove == 0.0 && &m_lower == &m_upper) {
        double least = 1e300;
        return JudgeHeight(i, p, 0, own, least);
    }
    bool tight = own < 0;
    for (int h = 0; h <= kSteps; h += kCoarseStep) {
        double least = 1e300;
        if (!JudgeHeight(i, p, h, own, least))
            return false;
        tight = tight || least < kTight;
    }
    if (!tight)
        return true;
    for (int h = 1; h < kSteps; ++h) {
        double least = 1e300;
        if (h % kCoarseStep != 0 && !JudgeHeight(i, p, h, own, least))
            return false;
    }
    return true;
}

bool Work::JudgeHeight(int i, const Pair& p, int h, int own, double& least)
{
    TraceAt(p, Fraction(h), m_trace);
    // Mostly the features need not be kept: each is measured as it comes.
    // A lead, a side not yet known or a fault takes them all, to tell
    // which.
    if (!p.lead && m_side[static_cast<size_t>(h)] != 0 && !m_pointSides) {
        bool fault = false;
        ForFeatures(h, own, [&](const CheckPiece& q, int, int, double due, double slack, bool ownCarrier) {
            fault = !ownCarrier && !Clear(q, due, slack, least);
            return !fault;
        });
        if (!fault) {
            Cover(m_trace, i, h);
            return true;
        }
    }
    CollectFeatures(h, own);
    if (p.lead)
        return JudgeLead(i, h);
    for (const Feature& f : m_features) {
        if (f.ownCarrier || Clear(f.q, f.due, f.slack, least))
            continue;
        return Fault(kCheckTooNear, i, m_trace, h, f, TraceDistance(m_trace, f.q));
    }
    Cover(m_trace, i, h);
    if (m_pointSides && !PointsOutside(i, h))
        return false;
    return DecideSide(m_trace, h);
}

// The points of the trace, every kSideStep, each on the wire's side of
// the section piece nearest it or within the rule of it (a wire due
// nothing runs along the part; between two points it may go in by half
// a step more). A point d outside vouches for those within d of it; one
// farther from every piece looked at than they reach has no piece surely
// nearest, and a wire that went so deep crossed nearer points on its way.
bool Work::PointsOutside(int i, int h)
{
    const double reach = m_sec.maxDistance + m_sec.maxMove + kRule;
    auto judge = [&](const x_Vector& at, double& clear) {
        const Feature* nearest = nullptr;
        const int side = SideAt(at, nearest);
        clear = 0.0;
        if (nearest == nullptr)
            return true;
        const double d = PointPieceDistance(at, nearest->q);
        if (side < 0 && d > kRule && d <= reach)
            return InsideFault(at, h, *nearest, i);
        clear = side > 0 ? std::min(d, reach) : 0.0;
        return true;
    };
    double clear = 0.0;
    if (m_trace.point)
        return judge(m_trace.at, clear);
    for (const CheckPiece& t : m_trace.pieces) {
        const double length = t.Length();
        const int n = static_cast<int>(std::clamp(std::ceil(length / kSideStep), 1.0, static_cast<double>(kMostLeadWalk)));
        const double step = length / n;
        for (int k = 0; k <= n; ++k) {
            if (!judge(t.At(static_cast<double>(k) / n), clear))
                return false;
            if (step > 0.0 && clear > 2.0 * step)
                k += static_cast<int>(std::min(std::floor(clear / step), static_cast<double>(n))) - 1;
        }
    }
    return true;
}

// The wire on the part's side at p, beside the nearest piece; `element`:
// the pair whose wire went in, -1 the whole wire.
bool Work::InsideFault(const x_Vector& p, int h, const Feature& nearest, int element)
{
    m_result = PathCheckResult();
    m_result.fault = kCheckInsidePart;
    m_result.element = element;
    m_result.placed = true;
    m_result.where = p;
    m_result.wire = true;
    m_result.height = Height(h);
    m_result.faces[0] = Note(nearest.face);
    return false;
}

// Whether the trace keeps its due from q; `least` takes how near it
// comes, where that is less than kTight beyond the due.
bool Work::Clear(const CheckPiece& q, double due, double slack, double& least) const
{
    if (BoxGap(m_trace.x0, m_trace.y0, m_trace.x1, m_trace.y1, q) >= due + kTight)
        return true;
    const double d = TraceDistance(m_trace, q);
    least = std::min(least, d - due);
    return !(d < due - kRule - slack - m_trace.slack);
}

// A lead line may come as near the part as it likes (it starts on the
// outline where the lead is none), but not into it: its points, every
// kLeadStep, each on the wire's side of the section piece nearest it.
// The end it shares with the contour is the contour's to keep clear.
//
// Only the pieces near the lead are looked at: a point farther than
// `sure` from all of them may lie nearer a piece not looked at, which
// decides its side. The points are judged from the end on the contour,
// and such a point takes the side of the points before it (the trace
// crosses no piece between points so far from every one).
bool Work::JudgeLead(int i, int h)
{
    auto contour = [&](int j) { return j >= 0 && j < m_lower.GetSize() && m_lower[j].role != kRoleLead; };
    const bool before = contour(i - 1), after = contour(i + 1);
    // -1: no end on the contour.
    const double end = after && !before ? 1.0 : (before && !after ? 0.0 : -1.0);
    const double sure = m_sec.maxDistance + kRule + kLeadMargin;
    if (LeadClear(end, sure))
        return true;
    const double length = m_trace.point ? 0.0 : m_trace.pieces.front().Length();
    // A point farther than `sure` from the pieces takes the side of the
    // point before it: no piece passes between them only where the points
    // lie nearer each other than that (kLeadMargin lets a point that has
    // just crossed one tell so), and only a uniform taper's, which takes
    // no side from the points before, are thinned.
    static_assert(kLeadStep < (kRule + kLeadMargin) / 2.0);
    const int n = static_cast<int>(std::clamp(std::ceil(length / kLeadStep), 1.0,
                                              static_cast<double>(m_uniform ? kMostLeadPoints : kMostLeadWalk)));
    const int first = before ? 1 : 0, last = after ? n - 1 : n;
    // Where the contour's surfaces are proven against the drawn part (a
    // closed one: no path over a contour that crosses itself gets so far),
    // a point outside the part by d vouches for the points within d of it
    // (the distance changes no faster than the point moves), as far as
    // the pieces looked at reach. Judged by its side alone, no piece comes
    // within d of a point d from the nearest: the points within d lie on
    // its side.
    const bool vouch = m_contourAnchored && m_drawn.closed;
    const double step = length / n, reach = m_sec.maxDistance + m_sec.maxMove + kRule;
    const double least = std::max(0.0, Fraction(h) * m_grow - kRule);
    const int dir = end == 1.0 ? -1 : 1;
    int known = 0;  // the side of the last point whose nearest piece is surely the nearest
    if (!m_uniform && end >= 0.0 && !m_trace.point)
        known = SureSide(m_trace.pieces.front().At(end), sure);
    for (int k = dir > 0 ? first : last; k >= first && k <= last; k += dir) {
        const x_Vector at = m_trace.point ? m_trace.at : m_trace.pieces.front().At(static_cast<double>(k) / n);
        const Feature* nearest = nullptr;
        double inside = 0.0, cap = reach;
        if (m_uniform) {
            inside = -UniformSigned(at, nearest);
        } else {
            int side = SideAt(at, nearest);
            const double d = nearest == nullptr ? 0.0 : PointPieceDistance(at, nearest->q);
            // Round a free end of an open contour a lead may pass from the
            // wire's side to the part's without crossing a piece: the side
            // known before is no longer known. (SideAt names no piece, with
            // pieces near, only past a free end.)
            if (nearest == nullptr && !m_features.empty())
                known = 0;
            if (nearest != nullptr && d > sure && known != 0) {
                side = known;
                cap = sure;
            } else if (nearest != nullptr && side != 0) {
                known = side;
            }
            inside = nearest == nullptr || side == 0 ? 0.0 : (side < 0 ? 1.0 : -1.0) * d;
        }
        // A uniform taper's part, grown by g, holds the points less than g
        // outside the drawn part (shrunk, those more than -g inside it).
        if (nearest == nullptr || !(inside > kRule - Fraction(h) * m_grow)) {
            const double clear = std::min(-inside, cap) - least;
            if ((vouch || !m_uniform) && nearest != nullptr && step > 0.0 && clear > 2.0 * step)
                k += dir * static_cast<int>(std::min(std::floor(clear / step), static_cast<double>(n)) - 1.0);
            continue;
        }
        // Beside an open contour the part is known only near it: as deep
        // as the wire keeps off it, and a little more.
        if (!m_drawn.closed && inside > m_sec.maxDistance + m_sec.maxMove + kOpenPartDepth)
            continue;
        Fault(kCheckLeadCrosses, i, m_trace, h, *nearest, std::fabs(inside));
        m_result.where = at;
        return false;
    }
    return true;
}

// The side p lies on where the nearest piece looked at lies within
// `sure` of it (so it is the nearest of all), else 0.
int Work::SureSide(const x_Vector& p, double sure) const
{
    const Feature* nearest = nullptr;
    const int side = SideAt(p, nearest);
    return nearest != nullptr && PointPieceDistance(p, nearest->q) <= sure ? side : 0;
}

// Where no piece of a closed contour's section comes within the rule of
// a lead's trace, the trace crosses none and lies on one side of it: one
// point tells which, where the nearest piece looked at is surely the
// nearest (the end on the contour, at `end`, or the middle). A uniform
// taper's leads keep their own judge.
bool Work::LeadClear(double end, double sure)
{
    if (m_uniform || !m_drawn.closed || m_trace.point || m_trace.pieces.size() != 1)
        return false;
    const CheckPiece& t = m_trace.pieces.front();
    for (const Feature& f : m_features)
        if (BoxGap(t.x0, t.y0, t.x1, t.y1, f.q) <= kRule && !(PieceDistance(t, f.q) > kRule))
            return false;
    if (m_features.empty())
        return true;
    for (const double at : {end, 0.5})
        if (at >= 0.0) {
            const int side = SureSide(t.At(at), sure);
            if (side != 0)
                return side > 0;
        }
    return false;
}

// Which side of the section near it p lies on: 1 the wire's, -1 the
// part's, 0 where no piece is near or p lies on one. Where the nearest
// point is a corner of two pieces, a corner of the part holds p inside
// only when both pieces do, a corner of the waste when either does.
int Work::SideAt(const x_Vector& p, const Feature*& nearest, const std::vector<Feature>& features,
                 NearestCorner* corner) const
{
    nearest = nullptr;
    double least = 1e300;
    // Each distance taken once; a piece whose box lies farther than the
    // nearest so far, and the corners' slack, plays no part.
    m_sideNear.resize(features.size());
    for (size_t k = 0; k < features.size(); ++k) {
        const Feature& f = features[k];
        SideNear& near = m_sideNear[k];
        if (BoxGap(p.x, p.y, p.x, p.y, f.q) > least + kSamePoint) {
            near.distance = 1e300;
            continue;
        }
        near.distance = PointPieceDistance(p, f.q, &near.at);
        if (near.distance < least) {
            least = near.distance;
            nearest = &f;
        }
    }
    if (nearest == nullptr || !(least > kRule))
        return 0;
    const Feature *ending = nullptr, *starting = nullptr, *beside = nullptr;
    bool inside = true;
    for (size_t k = 0; k < features.size(); ++k) {
        const Feature& f = features[k];
        const NearestAt at = m_sideNear[k].at;
        if (m_sideNear[k].distance > least + kSamePoint)
            continue;
        if (at == kAtInside) {
            beside = beside != nullptr ? beside : &f;
            if (corner == nullptr)
                break;
            continue;
        }
        (at == kAtEnd ? ending : starting) = &f;
        inside = inside && SideOf(f.q, p) != m_drawn.wireSide;
    }
    // Past a free end of an open contour the part has no side.
    if (beside == nullptr && !m_drawn.closed && (ending == nullptr) != (starting == nullptr)
        && (starting != nullptr ? starting->face == m_drawn.pieces.front().face
                                : ending->face == m_drawn.pieces.back().face)) {
        nearest = nullptr;
        return 0;
    }
    if (corner != nullptr)
        *corner = {ending, starting};
    if (beside != nullptr)
        return SideOf(beside->q, p) == m_drawn.wireSide ? 1 : -1;
    if (ending == nullptr || starting == nullptr)
        return inside ? -1 : 1;
    const bool sideA = SideOf(ending->q, p) == m_drawn.wireSide, sideB = SideOf(starting->q, p) == m_drawn.wireSide;
    return (TurnsTowardPart(ending->q, starting->q) ? sideA || sideB : sideA && sideB) ? 1 : -1;
}

bool Work::TurnsTowardPart(const CheckPiece& ending, const CheckPiece& starting) const
{
    const double turn = Cross(ending.Tangent(1.0), starting.Tangent(0.0));
    return m_drawn.wireSide == 1 ? turn < 0.0 : turn > 0.0;
}

// The section pieces near the pair at one height: the candidates' moved
// pieces as their joints leave them (cut where they cross a neighbour),
// and their joints' carried parts and cliffs. visit(piece, face, other
// face, due, slack, own carrier) returns false to stop; the piece is good
// only during the call.
template <class Visit>
void Work::ForFeatures(int h, int own, Visit&& visit)
{
    m_joints.clear();
    // Each joint once: a piece's mark is this round's number.
    if (++m_jointRound == 0) {
        std::fill(m_jointMark.begin(), m_jointMark.end(), 0u);
        m_jointRound = 1;
    }
    auto joint = [&](int k) {
        if (k < 0 || m_sec.Next(k) < 0 || m_jointMark[static_cast<size_t>(k)] == m_jointRound)
            return;
        m_jointMark[static_cast<size_t>(k)] = m_jointRound;
        m_joints.push_back(k);
    };
    for (const int j : m_candidates) {
        const LeftPart& part = LeftPartAt(m_sec, j, h);
        if (!part.alive)
            continue;
        joint(j);
        joint(part.previous);
        const size_t jj = static_cast<size_t>(j);
        if (part.left && !visit(part.q, m_drawn.pieces[jj].face, -1, m_sec.distance[jj], m_drawn.pieces[jj].slack, j == own))
            return;
    }
    CheckPiece carried;
    for (const int j : m_joints) {
        const LeftPart& partJ = LeftPartAt(m_sec, j, h);
        const double jFrom = partJ.meetFrom;
        const int k = partJ.next;
        if (k < 0)
            continue;
        const double kTo = LeftPartAt(m_sec, k, h).meetTo;
        const SectionJoint& joint = JointAt(m_sec, j, k, h);
        const size_t jj = static_cast<size_t>(j), kk = static_cast<size_t>(k);
        const DrawnPiece &a = m_drawn.pieces[jj], &b = m_drawn.pieces[kk];
        // A carried part reaches where the other face's curve meets it: it
        // is as sure as the less sure of the two.
        const double slack = std::max(a.slack, b.slack);
        if (joint.kind == kCliff
            && !visit(joint.cliff, a.face, b.face, std::min(m_sec.distance[jj], m_sec.distance[kk]), slack, false))
            return;
        if (joint.kind != kExtended)
            continue;
        // A piece carried wholly beyond its end runs on its carrier from
        // its one meeting to the other: nothing where they are one (three
        // carriers through one point; the part from its end to the
        // meeting stood there, and a sound wire 0.003 mm from it was
        // refused).
        if (joint.extendsBefore) {
            const CheckPiece* q = &joint.before;
            if (jFrom > 1.0)
                q = MovedPiece(m_sec, j, h, carried) && PartOf(carried, jFrom, joint.endBefore, carried) ? &carried
                                                                                                       : nullptr;
            if (q != nullptr && !visit(*q, a.face, -1, m_sec.distance[jj], slack, j == own))
                return;
        }
        if (joint.extendsAfter) {
            const CheckPiece* q = &joint.after;
            if (kTo < 0.0)
                q = MovedPiece(m_sec, k, h, carried) && PartOf(carried, joint.startAfter, kTo, carried) ? &carried
                                                                                                      : nullptr;
            if (q != nullptr && !visit(*q, b.face, -1, m_sec.distance[kk], slack, k == own))
                return;
        }
    }
}

void Work::CollectFeatures(int h, int own)
{
    m_features.clear();
    ForFeatures(h, own, [&](const CheckPiece& q, int face, int otherFace, double due, double slack, bool ownCarrier) {
        AddFeature(q, face, otherFace, due, slack, ownCarrier);
        return true;
    });
}

void Work::AddFeature(const CheckPiece& q, int face, int otherFace, double due, double slack, bool ownCarrier)
{
    Feature& f = m_features.emplace_back();
    f.q = q;
    f.face = face;
    f.otherFace = otherFace;
    f.due = due;
    f.slack = slack;
    f.ownCarrier = ownCarrier;
}

// The faces' points this trace (of pair i) passes at their due.
void Work::Cover(const Trace& t, int i, int h)
{
    for (const int j : m_candidates) {
        const int face = m_middleOf[static_cast<size_t>(j)];
        if (face < 0)
            continue;
        for (int c = 0; c < CutPoints(face); ++c) {
            std::uint8_t& covered = m_covered[CoverSlot(face, c, h)];
            if (covered != 0)
                continue;
            x_Vector m, n;
            if (!MiddleAt(face, c, h, m, n))
                continue;
            const double due = m_sec.distance[static_cast<size_t>(j)];
            if (TracePointDistance(t, m) <= due + kRule + m_drawn.pieces[static_cast<size_t>(j)].slack + t.slack) {
                covered = 1;
                m_coverer[CoverSlot(face, c, h)] = i;
            }
        }
    }
}

// The wire at one height runs unbroken, and crosses no piece of the
// section (that would be a fault of its distance): one point of it far
// enough inside a piece's span tells which side all of it is on.
bool Work::DecideSide(const Trace& t, int h)
{
    if (m_side[static_cast<size_t>(h)] != 0)
        return true;
    const x_Vector p = TraceMiddle(t);
    const Feature* nearest = nullptr;
    const int side = SideAt(p, nearest);
    m_side[static_cast<size_t>(h)] = static_cast<std::int8_t>(side);
    if (side >= 0)
        return true;
    return InsideFault(p, h, *nearest, -1);
}

bool Work::Fault(PathFault f, int i, const Trace& t, int h, const Feature& near, double d)
{
    m_result = PathCheckResult();
    m_result.fault = f;
    m_result.element = i;
    m_result.placed = true;
    m_result.where = NearestOnTrace(t, near.q);
    // Told from the face as drawn: its entity's extra compensation moved it.
    const int first = near.face >= 0 && near.face < m_drawn.faces ? m_firstPiece[static_cast<size_t>(near.face)] : -1;
    const double extra = first >= 0 ? m_movedBy[static_cast<size_t>(first)] : 0.0;
    m_result.measured = d + extra;
    m_result.intended = near.due + extra;
    m_result.due.compensation = near.due + extra;
    m_result.wire = true;
    m_result.height = Height(h);
    m_result.faces[0] = Note(near.face);
    if (near.otherFace >= 0)
        m_result.faces[1] = Note(near.otherFace);
    return false;
}

double Work::Height(int h) const
{
    return m_thickness * h / kSteps;
}

void Work::NameVanishedFace(PathCheckResult& r) const
{
    if (r.fault != kCheckTooNear || !r.wire || !(m_thickness > 0.0))
        return;
    const int upTo = std::clamp(static_cast<int>(std::ceil(r.height / m_thickness * kSteps - 1e-9)), 0, kSteps);
    // Of the faces within reach of the fault, the nearest that is gone.
    double best = m_sec.maxDistance + m_sec.maxMove + kRule;
    int face = -1, gone = 0;
    for (int f = 0; f < m_drawn.faces; ++f) {
        const int a = m_firstPiece[static_cast<size_t>(f)], b = m_lastPiece[static_cast<size_t>(f)];
        if (a < 0)
            continue;
        double d = 1e300;
        for (int j = a; j <= b; ++j)
            d = std::min(d, PointPieceDistance(r.where, m_sec.pieces[static_cast<size_t>(j)]));
        if (!(d < best))
            continue;
        for (int h = 1; h <= upTo; ++h) {
            bool left = false;
            for (int j = a; j <= b && !left; ++j)
                left = Alive(m_sec, j, h);
            if (!left) {
                best = d;
                face = f;
                gone = h;
                break;
            }
        }
    }
    if (face < 0)
        return;
    // Its middle piece's middle: on the face, where it is curved too.
    const int middle = (m_firstPiece[static_cast<size_t>(face)] + m_lastPiece[static_cast<size_t>(face)]) / 2;
    r.fault = kCheckFaceVanishes;
    r.where = m_sec.pieces[static_cast<size_t>(middle)].At(0.5);
    r.height = Height(gone);
    r.faces[0] = Note(face);
    r.faces[1] = FaceNote();
    r.across = false;
}

FaceNote Work::Note(int face) const
{
    const int a = face >= 0 && face < m_drawn.faces ? m_firstPiece[static_cast<size_t>(face)] : -1;
    if (a < 0)
        return {};
    const int b = m_lastPiece[static_cast<size_t>(face)];
    return DrawnFaceNote(m_drawn, a, b, m_uniform ? m_angle : m_drawn.pieces[static_cast<size_t>(a)].angle);
}

} // namespace wire
