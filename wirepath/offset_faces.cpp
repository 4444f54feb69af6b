// The walk that joins the faces of a variable taper in order. Faces that
// kept their offset wait on a stack; each next face is joined to the top
// one, and a face whose offset lies behind the meeting is cut away (the
// top face then joins the next, or the one below it the new one). A
// closed contour starts at its longest face and, at the end, joins the
// top of the stack to its bottom the same way.

#include "wirepath/offset_faces.h"

#include <cmath>
#include <deque>
#include <vector>

#include "wirepath/WirepathState.h"
#include "wirepath/offset_faces_internal.h"
#include "wirepath/tolerances.h"
#include "wirepath/trail_offset.h"

using namespace faces;

namespace {

// The face's offset as an element, or a point at `at` when it is gone.
x_TrailData Element(const Face& f, const x_Vector& at)
{
    x_TrailData e = f.e;
    e.joinMark = 0;
    if (f.gone || f.Length() < kPieceNoLength) {
        e.kind = 1;
        e.joinMark = 4;
        e.start = e.end = at;
        return e;
    }
    if (!f.arc) {
        e.kind = e.kind == 0 ? 0 : 1;
        e.start = f.a;
        e.end = f.b;
        return e;
    }
    e.radius = f.r;
    e.startAngle = NormalAngle(f.s);
    e.endAngle = NormalAngle(f.s + f.turn * f.w);
    return e;
}

// The face whose offset is longest: the last to be cut away.
int LongestFace(const std::vector<Face>& faces)
{
    int best = 0;
    for (int i = 1; i < static_cast<int>(faces.size()); ++i)
        if (!faces[i].gone && (faces[best].gone || faces[i].Length() > faces[best].Length()))
            best = i;
    return best;
}

struct FaceWalk {
    // A face joined to the next one, as it was before.
    struct Tried {
        int index;
        bool bridged;
        x_TrailData bridge;
    };
    std::vector<Face> faces;
    std::deque<int> kept;
    std::vector<Tried> tried;
    int side = 0;

    int Count() const { return static_cast<int>(faces.size()); }
    bool Adjacent(int a, int b) const { return (a + 1) % Count() == b; }
    void Add(int i);
    bool MeetsAcross(int a, int i) const;
    void Uncut();
    bool Close();
};

// Joins face i to the faces kept so far, cutting away those its offset
// passes behind. Where, the faces cut, it meets none of those before near
// (the cutting ran on past where the contour turns the other way), nothing
// is cut: the wire turns about its foot at the corner, as at a tangent
// point.
void FaceWalk::Add(int i)
{
    Face& f = faces[static_cast<size_t>(i)];
    const int top = kept.empty() ? -1 : kept.back();
    tried.clear();
    while (!kept.empty()) {
        const int a = kept.back();
        Face& fa = faces[static_cast<size_t>(a)];
        tried.push_back({a, fa.bridged, fa.bridge});
        const JoinResult r = JoinFaces(fa, f, Adjacent(a, i), side);
        if (r == kFacesBridged && a != top && Adjacent(top, i)) {
            Uncut();
            StepBetween(faces[static_cast<size_t>(top)], f);
            break;
        }
        if (r == kFacesJoined || r == kFacesBridged)
            break;
        if (r == kSecondCutAway) {
            // Cut only where a face after meets this one across it.
            if (!Adjacent(a, i) || MeetsAcross(a, i)) {
                f.gone = true;
                return;
            }
            StepBetween(fa, f);
            break;
        }
        fa.gone = true;
        kept.pop_back();
    }
    kept.push_back(i);
}

// Whether face a, were face i cut away, would meet one of the faces after
// it near (those it would cut away too passed over); yes where it cannot
// tell.
bool FaceWalk::MeetsAcross(int a, int i) const
{
    for (int j = i + 1; j < Count() && j <= i + tolerance::kCutLookAhead; ++j) {
        if (faces[static_cast<size_t>(j)].gone)
            continue;
        Face ta = faces[static_cast<size_t>(a)], tj = faces[static_cast<size_t>(j)];
        const JoinResult r = JoinFaces(ta, tj, false, side);
        if (r != kSecondCutAway)
            return r != kFacesBridged;
    }
    return true;
}

// The faces tried by the last Add as they were, back on the stack.
void FaceWalk::Uncut()
{
    for (const Tried& t : tried) {
        Face& f = faces[static_cast<size_t>(t.index)];
        f.gone = false;
        f.bridged = t.bridged;
        f.bridge = t.bridge;
    }
    for (size_t k = tried.size() - 1; k-- > 0;)
        kept.push_back(tried[k].index);
}

// The last face joined to the first; false when fewer than two are left.
bool FaceWalk::Close()
{
    for (int tries = 0; tries < Count(); ++tries) {
        if (kept.size() < 2)
            return false;
        const int a = kept.back(), b = kept.front();
        const JoinResult r = JoinFaces(faces[static_cast<size_t>(a)], faces[static_cast<size_t>(b)], Adjacent(a, b), side);
        if (r == kFacesJoined || r == kFacesBridged)
            return true;
        if (r == kFirstCutAway) {
            faces[static_cast<size_t>(a)].gone = true;
            kept.pop_back();
        } else {
            faces[static_cast<size_t>(b)].gone = true;
            kept.pop_front();
        }
    }
    return false;
}

// In the order of the input: each face, the element inserted after it; a
// face gone stands as a point where the contour passes (before the first
// face kept: at its start).
void Assemble(const FaceWalk& walk, x_TrailDataArray& out)
{
    x_Vector at;
    for (const Face& f : walk.faces)
        if (!f.gone) {
            at = f.Start();
            break;
        }
    // Each face, and a step or arc after it at most.
    out.Reserve(2 * walk.Count() + 8);
    for (const Face& f : walk.faces) {
        const x_TrailData e = Element(f, at);
        out.Add(e);
        at = e.EndPoint();
        if (!f.gone && f.bridged) {
            out.Add(f.bridge);
            at = f.bridge.EndPoint();
        }
    }
}

// Whether the elements of `in` have more than one distance (only then do
// faces meet at different distances).
bool FacesDiffer(const x_TrailDataArray& in, double offset, int negate, double thickness)
{
    if (in.GetSize() < 2)
        return false;
    const double first = FaceDistance(in[0], offset, negate, thickness);
    for (int i = 1; i < in.GetSize(); ++i)
        if (FaceDistance(in[i], offset, negate, thickness) != first)
            return true;
    return false;
}

} // namespace

int OffsetFaces(int negate, const x_TrailDataArray& in, x_TrailDataArray& out, std::uint8_t closed, int side,
                double offset, double thickness)
{
    out.RemoveAll();
    bool plain = !FacesDiffer(in, offset, negate, thickness);
    for (const x_TrailData& e : in)
        plain = plain || e.kind > 3;
    if (plain)
        return OffsetTrail(kOffsetVarTaper, negate, in, out, closed, side, offset, thickness, true);
    FaceWalk walk;
    walk.side = side;
    walk.faces.reserve(static_cast<size_t>(in.GetSize()));
    for (const x_TrailData& e : in)
        walk.faces.push_back(MakeFace(e, FaceDistance(e, offset, negate, thickness), side));
    const int n = walk.Count(), first = closed != 0 ? LongestFace(walk.faces) : 0;
    for (int k = 0; k < n; ++k) {
        if (PathRunCancelled())
            return kOffsetFailed;
        const int i = (first + k) % n;
        if (!walk.faces[static_cast<size_t>(i)].gone)
            walk.Add(i);
    }
    if (walk.kept.empty() || (closed != 0 && !walk.Close()))
        return kOffsetFailed;
    Assemble(walk, out);
    CloseSmallJoints(out, closed != 0);
    return kOffsetOk;
}
