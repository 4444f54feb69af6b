#pragma once

// The walk of BuildFacesPair (faces_pair*.cpp only).

#include <optional>
#include <vector>

#include "geometry/x_TrailData.h"
#include "platform/core/CompactVector.h"
#include "wirepath/faces_tangent.h"

namespace pairing {

struct Walk {
    Walk(const x_TrailDataArray& b, int s, bool c, double comp) : base(b), side(s), closed(c), offset(comp) {}
    const x_TrailDataArray& base;
    int side;
    bool closed;
    double offset;                      // the lower list's distance from the base
    std::vector<double> move;           // each base element's taper at the top, towards the wire
    std::vector<int> face;              // each lower element's base element, -1 inserted
    std::vector<x_TrailData> low, up;   // the elements, each lower with its upper
    std::vector<int> of;                // their base elements
    std::vector<Bridge> after;          // what follows each element
    std::vector<char> joined;           // the joint after each element already made
    bool grow = true;                   // fillets gone at the bottom take their offset at the top where it is
    std::vector<char> grown;            // each element: such a fillet
    bool straightBesideGrown = false;   // a joint beside one went straight across
    CompactVector<x_TrailData> outLow, outUp;

    double Move(int face) const;
    void Around(int k, int& before, int& after) const;
    void MoveAll(const x_TrailDataArray& lower);
    void AboutMovedCorner(size_t k);
    // Whether fillet k, gone at the bottom, has an upper at the top (set).
    bool GrownUpper(size_t k, int f, double move);
    void JoinAll();
    void Emit();

private:
    void Join(size_t a, size_t b, bool cliff);
    bool MeetAt(size_t a, size_t b);
    bool MeetThroughGone(size_t a, size_t b);
    enum class Across { kNone, kMet, kFanBows };
    Across MeetAcross(size_t a, size_t b);
    // `beyond`: set to the carriers' meeting past from's far end, where they meet.
    bool RunCrossing(size_t from, size_t other, bool back, size_t& at, x_Vector& x,
                     std::optional<x_Vector>* beyond = nullptr) const;
    bool CutRunAt(size_t a, size_t b, bool back, size_t at, const x_Vector& x);
    bool AlikeAcross(size_t a, size_t b);
    bool StepToCrossing(size_t a, size_t b, bool back, size_t at, const x_Vector& x, const x_Vector& y);
    bool FanKeepsOff(size_t from, size_t at, bool back, const x_Vector& x, const x_Vector* stepTo = nullptr) const;
    size_t After(size_t k) const;       // the element after k, round a closed list
    size_t Step(size_t k, bool back) const;     // before (back) or after k; the count past an open list's end
    void Straight(size_t a, size_t b);
    bool ChordAcross(size_t a, size_t b);
    bool CliffJoint(size_t a, size_t b) const;
    bool KeptToTop(int f) const;
    bool Tangent(int fa, int fb) const;
    bool PartCorner(int fa, int fb) const;
    bool SectionMeetsNear(int fa, int fb) const;
    bool MovedMeeting(int fa, int fb, x_TrailData& pa, x_TrailData& pb, x_Vector& at) const;
    bool MeetsNear(int fa, int fb, const x_Vector& at) const;
    bool Cliff(size_t a, size_t b);
    bool CornerCliff(size_t a, size_t b);
    bool CornerCliffOver(size_t a, size_t b, const std::vector<size_t>& run);
    bool RoundCliffOverRun(size_t a, size_t b, const x_Vector& u, bool forward);
    bool ExtendRun(size_t a, size_t b, bool forward, std::vector<size_t>& run) const;
    void ThroughTangents(size_t a, size_t b);
    bool CliffOver(size_t a, size_t b);
    bool CutOff(size_t a, size_t b);
};

// The way round a cliff whose top is the end of face A (the lower list's
// element lowA and upper upA), down to face B (lowB, upB) after it: the
// bridge, and B's elements started where it leaves them. `u` is the
// direction of travel at the joint, `side` the wire's side of it, `c`
// the lower list's distance. False, nothing changed, where the elements
// cannot be so joined.
bool RoundCliff(const x_TrailData& lowA, const x_TrailData& upA, x_TrailData& lowB, x_TrailData& upB,
                const x_Vector& u, int side, double c, Bridge& out);

// The same where B's lower is shorter than the way the lower walks (a
// curve drawn as short lines or arcs): `lows` and `ups` are B's elements
// and those after it that move alike; the lower walks on over them, and
// those before the one it stands on become points.
bool RoundCliffOverShort(const x_TrailData& lowA, const x_TrailData& upA, std::vector<x_TrailData>& lows,
                         std::vector<x_TrailData>& ups, const x_Vector& u, int side, double c, Bridge& out);

// The same where faces F between A and B vanish at the top (`lows`: F's
// lower elements, then B's; `upF` F's upper, null where no face lies
// between, at a corner): the cliff runs from A's moved end `p` to `foot`,
// B's moved start. `vertex` is A's drawn end. F's elements become points,
// B's start where the bridge leaves them.
bool RoundCliffOver(const x_TrailData& lowA, x_TrailData& upA, const x_Vector& vertex, const x_Vector& p,
                    const x_Vector& foot, std::vector<x_TrailData>& lows, x_TrailData* upF, x_TrailData& upB, int side,
                    double c, Bridge& out);

} // namespace pairing
