#pragma once

// The section where it moves straight: where two drawn lines meet, the
// moved lines' crossing (or the ends of the cliff between them) moves
// along a straight line as the height grows, so every corner of the
// section is known from the bottom and the top alone; an arc met at
// tangent points keeps its angles and its radius moves straight, and
// stands as chords. A pair of lines (or a line and a point; an arc as
// chords) sweeps a surface whose signed distance from such a moving line
// is bilinear in the height and the place along the pair: its least is
// at one of the pair's four ends. A pair proven clear of every piece near
// it that way holds at every height, not only the judged ones; one it
// cannot prove goes to the check height by height.
//
// Only the wire check's files include it.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "wirepath/check_segments.h"
#include "wirepath/wire_section.h"

namespace wire {

struct Pair;

// A piece of the section, or the cliff between two, at the bottom and at
// the top; in between its ends move straight.
struct StraightPiece {
    x_Vector a0, a1, b0, b1;            // start and end at the bottom and the top
    x_Vector d, n;                      // its direction, and the normal to the wire's side
    double due = 0.0;
    int before = -1, after = -1;        // the pieces whose carriers run through its start, its end
    bool known = false;                 // false: its corners do not move straight (a cliff at some
                                        // heights only, an arc met at a corner): its box holds it
                                        // at every height
    bool chorded = false;               // an arc its chords stand for
    int arc = -1;                       // a chord's: the drawn arc it stands for
    // A drawn piece that is a face of its own: its middle at the bottom and top.
    bool middle = false;
    int face = -1;
    double middleDue = 0.0;
    x_Vector m0, m1;
};

class StraightSection {
public:
    // `uniform`: every face moves alike, and a corner the section could
    // hold only as a cliff is left to the judges.
    StraightSection(const Section& sec, bool uniform);

    // A face whose middle a proven pair cuts, at heights (bit h).
    struct Cut {
        int face;
        std::uint32_t heights;
    };
    // Whether the pair's wire keeps its due from every piece near it at
    // every height; `cuts` takes the faces whose middles it cuts.
    bool Prove(const Pair& p, std::vector<Cut>& cuts);
    // A proven pair's cut taken: a face cut at every height is not
    // measured again.
    void Take(const Cut& c);
    bool Any() const { return m_known > 0; }
    // Whether drawn piece j is known: its joints keep their kind at every
    // height, its ends move straight.
    bool Known(int j) const { return m_pieces[static_cast<size_t>(j)].known; }

    // The four ends of a pair, the lower two at the bottom, and their box.
    struct Corners {
        x_Vector c[4];
        double x0, y0, x1, y1;
    };

private:
    struct Joint {
        bool ok = false, cliff = false;
        x_Vector end0, end1, start0, start1;   // the piece before's end, the piece after's start
    };
    bool ProvePatch(Corners& k, double slack, std::vector<Cut>& cuts, int depth, const std::vector<int>& pieces);
    bool ProveWhole(const Pair& p, std::vector<int>& crossed, std::vector<int>& open) const;
    bool ConeCutsMiddles(const Pair& p, double slack, std::vector<Cut>& cuts) const;
    bool ProveCorners(const Corners& k, double slack, std::vector<Cut>& cuts, const std::vector<int>& pieces);
    bool KeepsDue(const StraightPiece& s, int f, const Corners& k, double slack, std::vector<Cut>& cuts) const;
    Joint MakeJoint(int j, int k) const;
    bool AddChords(int j);
    void AddMiddle(int j, int first, int last);
    void AddCut(int f, const Corners& k, double slack, std::vector<Cut>& cuts) const;

    const Section& m_sec;
    bool m_uniform = false;
    // A drawn piece moved to the top: its ends, and an arc's radius.
    struct Top {
        x_Vector a, b;
        double r = 0.0;
    };
    std::vector<Top> m_top;
    std::vector<StraightPiece> m_pieces;        // the drawn pieces, then arcs' chords and cliffs
    std::vector<PieceBox> m_boxes;              // each one's box over all heights
    // Where arcs stand as chords, the grid holds each piece but the
    // chords, and for each arc its chords' box: an entry stands for the
    // pieces [first, second]. Else (none) it holds m_boxes.
    std::vector<PieceBox> m_gridBoxes;
    std::vector<std::pair<int, int>> m_gridPieces;
    std::optional<PieceGrid> m_grid;
    double m_reach = 0.0;
    int m_known = 0;
    int m_chords = 0;                   // the last arc's
    std::vector<std::uint32_t> m_cut;   // each face: the heights proven pairs cut it at
    std::vector<x_Vector> m_ends;       // the pair's chords' ends, lower and upper in turn
    std::vector<int> m_near;            // the pieces near the pair
    std::vector<int> m_crossed;         // the faces' middles a pair proven whole may cross
    std::vector<int> m_open;            // the pieces near a curved pair its whole tests left open
};

} // namespace wire
