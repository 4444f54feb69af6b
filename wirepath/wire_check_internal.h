#pragma once

// What the wire check's files share: a pair of lower and upper elements,
// its trace at a height, and the work of one check. Only the wire check's
// files include it.

#include <cstdint>
#include <optional>
#include <vector>

#include "wirepath/check_segments.h"
#include "wirepath/path_check.h"
#include "wirepath/wire_check.h"
#include "wirepath/wire_section.h"
#include "wirepath/wire_straight.h"

namespace wire {

// The points of a face that may have to be cut (CutPoints): its middle,
// those a quarter and an eighth of what is left of it from either end,
// and its ends as far as the wire can reach into them (0 and 1: Reach).
constexpr int kCutPoints = 7;
constexpr double kCutFraction[kCutPoints] = {0.5, 0.25, 0.75, 0.125, 0.875, 0.0, 1.0};
constexpr bool IsEndPoint(int point) { return kCutFraction[point] == 0.0 || kCutFraction[point] == 1.0; }

// A face named in a refusal as drawn: from its first piece's start to its
// last one's end (drawn pieces `first` to `last`), leaning by `angle`.
FaceNote DrawnFaceNote(const DrawnContour& drawn, int first, int last, double angle);
// Where copies p and q after it, moved apart by their own compensations,
// meet at a corner: their carriers' meeting nearest their ends within
// kOwnMeetingReach times the gap between them. False at a tangent point,
// or where no meeting lies so near.
bool CopiesMeet(const CheckPiece& p, const CheckPiece& q, x_Vector& at);
// Every fourth height (wire_section.h) is always judged.
constexpr int kCoarseStep = 4;
// A pair whose wire comes this near its due at a judged height is judged
// at every sixteenth: between heights the wire moves by less than its
// element's move, and the section by less than its faces'.
constexpr double kTight = 0.02;
// A face no longer than this many of its dues need not be cut at its
// middle: the wire, round as it is, may not reach into it.
constexpr double kShortFace = 3.2;
constexpr double kLeadStep = 0.005;         // mm between the points of a lead line judged
constexpr int kMostLeadPoints = 20000;       // a uniform taper's lead
constexpr int kMostLeadWalk = 100000000;     // any other's, whose points are skipped where far from the part
// How much farther than the wire's due a lead's pieces are looked at: a
// point of a lead this near a piece tells its side surely, and one that
// has just crossed a piece comes so near it (at compensation 0 the due
// alone left no room, and a lead through the part was taken).
constexpr double kLeadMargin = 0.05;
constexpr double kOpenPartDepth = 1.0;      // mm of part known beyond the wire's due beside an open contour

// Lower element i and upper element i.
struct Pair {
    CheckPiece lower, upper;
    bool lowerPoint = false, upperPoint = false;
    x_Vector lowerAt, upperAt;          // the points of elements that stay
    bool lead = false;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;

    x_Vector At(double t, double s) const;
};

// Where the wire of a pair is at one height: a point, or pieces (one line
// or arc, or the chords of a curve within `slack` of it).
struct Trace {
    bool point = false;
    x_Vector at;
    std::vector<CheckPiece> pieces;
    double slack = 0.0;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;     // box
};

// False for elements the check leaves to the joint rule (links, moves,
// excursions). `lean`: the pieces without their chords (chordU,
// chordLength, sagitta), which only the straight section's proof may take.
bool MakePair(const x_TrailData& lower, const x_TrailData& upper, Pair& p, bool lean = false);
void TraceAt(const Pair& p, double s, Trace& out);
double TraceDistance(const Trace& t, const CheckPiece& q);
double TracePointDistance(const Trace& t, const x_Vector& p);
// The point of the trace (sampled) nearest q, for a report.
x_Vector NearestOnTrace(const Trace& t, const CheckPiece& q);
x_Vector TraceMiddle(const Trace& t);

// Whether element piece e lies on drawn piece q's offset by d to the
// wire's side, running the same way; arcs with the same angles.
bool OnOffset(const CheckPiece& e, const CheckPiece& q, double d, int side);
bool SameAngles(const CheckPiece& a, const CheckPiece& b);

// A piece of the section near a pair at one height, and the distance the
// wire is due from it.
struct Feature {
    CheckPiece q;
    double due = 0.0;
    double slack = 0.0;
    int face = -1, otherFace = -1;      // a cliff lies between two faces
    bool ownCarrier = false;            // on the carrier of the pair's own face
};

class Work {
public:
    // `anchored`: pairs proven already (wire_anchor.h), one per element.
    Work(const DrawnContour& drawn, const WireRule& rule, const x_TrailDataArray& lower,
         const x_TrailDataArray& upper, const std::vector<std::uint8_t>* anchored = nullptr);
    PathCheckResult Run();
    // How many pairs were proven at once (wire_straight.h).
    int Proven() const { return m_proven; }
    // A wire too near the part beside a face that is gone by then names
    // that face as vanished, from the height it is gone at.
    void NameVanishedFace(PathCheckResult& r) const;

private:
    PieceGrid& Grid();
    void SetMoves(const WireRule& rule);
    void SetMiddles();
    bool Prove(int i, const Pair& p);
    bool JudgePair(int i, const Pair& p);
    bool DecideSides();
    bool UniformSide();
    bool Anchored(int i) const { return m_anchored != nullptr && (*m_anchored)[static_cast<size_t>(i)] != 0; }
    void MakeStraight();
    double LeastDistance() const;
    // The drawn pieces that may come near a box at some height (and
    // `margin` more).
    void FindCandidates(double x0, double y0, double x1, double y1, double margin = 0.0);
    void FindCandidates(const Pair& p) { FindCandidates(p.x0, p.y0, p.x1, p.y1); }
    int OwnPiece(const Pair& p) const;
    bool JudgeHeight(int i, const Pair& p, int h, int own, double& least);
    bool JudgeLead(int i, int h);
    bool LeadClear(double end, double sure);
    int SureSide(const x_Vector& p, double sure) const;
    bool UniformCone(const Pair& p);
    int UniformOwn(const Pair& p) const;
    bool JudgeUniformPair(int i, const Pair& p);
    bool JudgeDepth(int i, int own, int h, double grow);
    double UniformSigned(const x_Vector& p, const Feature*& nearest) const
    {
        return UniformSigned(p, nearest, m_features, true);
    }
    double UniformSigned(const x_Vector& p, const Feature*& nearest, const std::vector<Feature>& features,
                         bool everyCorner) const;
    bool Clear(const CheckPiece& q, double due, double slack, double& least) const;
    template <class Visit>
    void ForFeatures(int h, int own, Visit&& visit);
    void CollectFeatures(int h, int own);
    void AddFeature(const CheckPiece& q, int face, int otherFace, double due, double slack, bool ownCarrier);
    void Cover(const Trace& t, int i, int h);
    bool CoveredBetween(int face, int point, int h);
    bool DecideSide(const Trace& t, int h);
    bool PointsOutside(int i, int h);
    bool InsideFault(const x_Vector& p, int h, const Feature& nearest, int element);
    void NearFeatures(const CheckPiece& t);
    int SideAt(const x_Vector& p, const Feature*& nearest) const { return SideAt(p, nearest, m_features); }
    // The pieces that end and start at the nearest point, where it is a
    // corner of two.
    struct NearestCorner {
        const Feature *ending = nullptr, *starting = nullptr;
    };
    int SideAt(const x_Vector& p, const Feature*& nearest, const std::vector<Feature>& features,
               NearestCorner* corner = nullptr) const;
    // Whether the contour turns towards the part where `ending` meets
    // `starting` (a corner of the part, not one it turns in at).
    bool TurnsTowardPart(const CheckPiece& ending, const CheckPiece& starting) const;
    bool Fault(PathFault f, int i, const Trace& t, int h, const Feature& near, double d);
    PathCheckResult CheckCoverage();
    PathCheckResult Uncovered(int face, int point, int h);
    // Where point `point` (kCutFraction) of face f lies at height h, and
    // the normal there towards the wire.
    bool MiddleAt(int face, int point, int h, x_Vector& at, x_Vector& normal) const;
    // Where an end of a line face meets a line in a corner the wire
    // cannot reach into, the foot of the wire's corner (t moved there).
    bool Reach(const CheckPiece& q, const x_Vector& offset, int other, double inner, double& t, int h) const;
    // The points of a face that must be cut: its middle, and where it is
    // one line whose joints change their kind on the way up (a face beside
    // it vanishes) those a quarter and an eighth of what is left of it
    // from either end and its ends as far as the wire can reach them, the
    // stretches its joints carry it on beyond its drawn ends included.
    int CutPoints(int face)
    {
        if (m_cutPoints.empty())
            SetCutPoints();
        return m_cutPoints[static_cast<size_t>(face)];
    }
    void SetCutPoints();
    // The slot of a face's point at a height in m_covered and m_coverer:
    // the middles first, then the other points of the faces that have them.
    size_t CoverSlot(int face, int point, int h) const
    {
        if (point == 0)
            return static_cast<size_t>(face) * kHeights + static_cast<size_t>(h);
        const size_t q = static_cast<size_t>(m_morePointsOf[static_cast<size_t>(face)]) * (kCutPoints - 1)
                         + static_cast<size_t>(point - 1);
        return (static_cast<size_t>(m_drawn.faces) + q) * kHeights + static_cast<size_t>(h);
    }
    double FaceLength(int face, int h) const;
    bool Adjacent(int a, int b) const;
    FaceNote Note(int face) const;
    double Height(int h) const;

    Section m_sec;
    const DrawnContour& m_drawn;
    const x_TrailDataArray& m_lower;
    const x_TrailDataArray& m_upper;
    double m_thickness = 0.0;
    std::optional<PieceGrid> m_grid;
    std::optional<StraightSection> m_straight;
    bool m_straightWanted = false;      // to be made when first asked for
    const std::vector<std::uint8_t>* m_anchored = nullptr;
    int m_proven = 0;
    int m_scans = 0;                    // queries answered without the grid
    bool m_contourAnchored = false;     // every pair but the lead lines proven already
    bool m_leadsOnly = false;
    double m_grow = 0.0;                // a uniform taper's growth of the part at the top
    bool m_uniform = false;
    double m_angle = 0.0;               // a uniform taper's angle, every face's
    std::vector<StraightSection::Cut> m_cuts;
    std::vector<int> m_candidates;
    std::vector<Feature> m_features;
    std::vector<Feature> m_nearFeatures;  // those that may be nearest to a piece of the trace
    std::vector<int> m_joints;          // the joints near the pair, by the piece before
    bool m_sideKept = false;            // every due leaves the wire off the part (LeastDistance)
    bool m_pointSides = false;          // a due too small for that: each point's side is judged
    std::vector<unsigned> m_jointMark;  // per piece: the round its joint was last taken in
    std::vector<double> m_movedBy;      // per piece: the own extra compensation it was moved by
    unsigned m_jointRound = 0;
    std::vector<int> m_middleOf;        // each drawn piece: the face it is the middle of, -1
    std::vector<double> m_middleFraction;
    std::vector<std::uint8_t> m_cutPoints;      // each face's (CutPoints), set when first asked for
    std::vector<int> m_morePointsOf;            // each face with more points than its middle: its place among them
    std::vector<int> m_firstPiece, m_lastPiece;
    std::vector<std::uint8_t> m_covered;        // CoverSlot: face, point, height
    std::vector<int> m_coverer;                 // CoverSlot: the pair that covered it, -1
    std::vector<std::int8_t> m_side;            // each height: 0 unknown, 1 the wire's, -1 the part's
    // SideAt's distance from each feature, and where on it.
    struct SideNear {
        double distance = 0.0;
        NearestAt at = kAtInside;
    };
    mutable std::vector<SideNear> m_sideNear;
    Trace m_trace;
    std::vector<std::pair<double, double>> m_stretches;  // stretches of a trace piece judged at once
    PathCheckResult m_result;
};

} // namespace wire
