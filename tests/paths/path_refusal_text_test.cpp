// The words of path refusals, from records made by hand: the distance in
// the parts the user set, the place, and what would let the path be built.

#include <gtest/gtest.h>

#include "paths/path_refusal_text.h"
#include "wirepath/path_check.h"

namespace {

// Starts a record that holds nothing but its fault and surface; the other fields keep the defaults
// of PathCheckResult. The helpers below take the record by value and return the changed copy, so
// calls nest from the inside out and a case can be derived from another without altering it.
// Surface 0 is worded as the lower surface (下表面), 1 as the upper (上表面).
PathCheckResult Record(PathFault fault, int surface = 0)
{
    PathCheckResult r;
    r.fault = fault;
    r.surface = surface;
    return r;
}

// Sets the place and the flag that says there is one. Records that never pass through here, such
// as the failed offsets, expect a line without coordinates. The text rounds to three decimals:
// 9.9994 is expected as 9.999.
PathCheckResult At(PathCheckResult r, double x, double y)
{
    r.placed = true;
    r.where = x_Vector(x, y);
    return r;
}

// Splits the due distance into its signed parts. The line quotes their sum and then the parts in
// brackets: 0.12 + 0.6984 gives 0.8184. A lone compensation gets no brackets. A negative taper
// works against the compensation: 0.1 - 1.0482 gives -0.9482, and the advice then leaves the
// compensation out. With perElement set and no face named, the taper is worded as added per
// element instead of as a number.
PathCheckResult Due(PathCheckResult r, double compensation, double allowance, double taper, bool perElement = false)
{
    r.due.compensation = compensation;
    r.due.allowance = allowance;
    r.due.taper = taper;
    r.due.taperPerElement = perElement;
    return r;
}

// The meaning of the number depends on the fault: the distance found from the part for a contour
// too near or too far, the size of the gap for an open joint or an unclosed contour. The text
// gives it four decimals.
PathCheckResult Measured(PathCheckResult r, double measured)
{
    r.measured = measured;
    return r;
}

FaceNote Face(bool arc, x_Vector from, x_Vector to, double angle)
{
    FaceNote f;
    // Marks the note as filled in. The default second note of Faces is not marked here, and the
    // lines of those records name one face only.
    f.set = true;
    f.arc = arc;
    f.from = from;
    f.to = to;
    // In degrees, signed; the text prints it with three decimals, so -1.5 becomes -1.500°.
    f.angle = angle;
    return f;
}

// A variable taper's fault with its face, and the other face met there
// or (across) facing it over a narrow place.
PathCheckResult Faces(PathCheckResult r, const FaceNote& a, const FaceNote& b = {}, bool across = false)
{
    r.faces[0] = a;
    r.faces[1] = b;
    r.across = across;
    return r;
}

} // namespace

// Runs hand-made records through PathCheckHint and compares the whole text. Records that need
// fields the helpers don't set, or that vary another record, are prepared first; the simpler ones
// are built inside the table.
TEST(PathRefusalText, LinesBuiltFromTheRecord)
{
    PathCheckResult pass2 = Measured(At(Due(Record(kCheckTooNear), 0.45, 0.02, 0.0), 3.475, 0.55), 0.45);
    // Passes are printed as stored, so 2 reads 第2刀. The due is 0.45 + 0.02 = 0.47, which the
    // measured 0.45 misses by the allowance.
    pass2.pass = 2;
    PathCheckResult joint = Measured(At(Record(kCheckJointOpen), 1.0, 2.0), 0.0005);
    // Elements count from 0 but are printed from 1: element 2 reads 第3段.
    joint.element = 2;
    // A variable taper's lower surface broken where its faces join: not
    // the drawing's gap (a chain joins within 0.001 mm).
    PathCheckResult facesJoint = Measured(At(Record(kCheckJointOpen), 19.86, 0.22), 0.1208);
    facesJoint.element = 5;
    // The fault is the same as in the record above; the cut mode is what turns the advice from
    // checking the drawn lines to bringing the angles of adjoining faces together.
    facesJoint.cutMode = 3;
    PathCheckResult drawn = At(Record(kCheckCrossing), 5.0, 5.0);
    // Changes both halves of the text: the drawing is named as crossing itself instead of the
    // path, and the advice is to mend the drawing rather than to reduce the compensation.
    drawn.drawingCrosses = true;
    PathCheckResult counts = Record(kCheckCounts);
    // Index 0 is the lower surface and 1 the upper, in the order the line prints them.
    counts.counts[0] = 12;
    counts.counts[1] = 11;
    counts.cutMode = 1;
    PathCheckResult uncut = Faces(At(Record(kCheckUncovered), 13.152, 0.844),
                                  Face(false, {10, 0}, {10.1, 0.05}, -2.0));
    // Wire faults are worded by place and height, with no surface named.
    uncut.wire = true;
    uncut.cutMode = 3;
    uncut.height = 18.75;
    uncut.intended = uncut.measured = 0.2;
    // The wire check names the due from the face as the compensation.
    PathCheckResult tooNear = Faces(Measured(At(Due(Record(kCheckTooNear), 0.1, 0, 0), 0.3, 0.249), 0.0),
                                    Face(false, {0, 9.8}, {0, 0.2}, 2.0));
    tooNear.wire = true;
    tooNear.cutMode = 3;
    tooNear.height = 10.0;
    // The distance a wire line quotes as due comes from here, not from the sum of the due parts.
    // The parts decide which settings the advice names: here a compensation and no taper.
    tooNear.intended = 0.1;
    // One angle on every face: judged as a uniform taper, whose wire
    // check gives the taper's part of the due.
    PathCheckResult oneAngle = tooNear;
    // The cut mode is still 3, copied from the record above. With the whole due in the taper, the
    // advice drops the compensation and no longer asks for angles to be made alike.
    oneAngle.due = DueParts{.compensation = 0.0, .allowance = 0.0, .taper = 0.1};
    oneAngle.faces[0] = Face(false, {0, 0}, {19, 0}, 3.0);
    oneAngle.measured = 0.0936;
    // A uniform taper's wire that strays where the taper shrinks the part:
    // the taper takes from the due, but it is still what makes the wire
    // stray (both surfaces are exact).
    PathCheckResult shrinking = tooNear;
    shrinking.cutMode = 1;
    // The parts add up to 0.1474 - 0.0414 = 0.106, less than the measured 0.1392. The expected
    // line compares with the intended 0.1474 instead, and the advice must name the taper although
    // its part is negative.
    shrinking.due = DueParts{.compensation = 0.1474, .allowance = 0.0, .taper = -0.0414};
    shrinking.faces[0] = Face(false, {0, 0}, {5.864, 7.404}, 1.9);
    shrinking.intended = 0.1474;
    shrinking.measured = 0.1392;
    PathCheckResult vanished = Faces(At(Record(kCheckFaceVanishes), 19.883, 0.117),
                                     Face(true, {19.6, 0}, {20, 0.4}, 2.0));
    vanished.wire = true;
    vanished.cutMode = 3;
    vanished.height = 12.5;
    // A wire due nothing whose pair crosses into the part; the whole wire
    // on the part's side (no pair named).
    PathCheckResult enters = Faces(At(Record(kCheckInsidePart), 5.387, -12.481),
                                   Face(false, {-5.601, -8.845}, {5.463, -12.233}, -0.5));
    enters.wire = true;
    enters.cutMode = 3;
    enters.height = 30.0;
    enters.element = 15;
    PathCheckResult wrongSide = enters;
    // A negative element means that no pair is named. It changes the wording from the wire
    // entering the part to the wire lying on the part's side, and the advice to checking the
    // compensation direction. The 15 of the record above is not printed.
    wrongSide.element = -1;
    PathCheckResult vanishedOneAngle = vanished;
    // The 0.3 does not appear in the text; a taper part in the due is enough to change the advice
    // from the angle of this face or its neighbours to the taper as a whole.
    vanishedOneAngle.due.taper = 0.3;
    PathCheckResult profileCounts = counts;
    // Under mode 2 the surfaces are two drawn profiles, so the same counts lead to advice about
    // drawing both with equal numbers of segments.
    profileCounts.cutMode = 2;
    PathCheckResult angle = Record(kCheckAngle);
    // For this fault the measured value is an angle in degrees, not a distance.
    angle.measured = 95.0;
    PathCheckResult profileOrientation = Record(kCheckOrientation, 1);
    profileOrientation.cutMode = 2;
    const CompensationMade none;
    // These two share the point (20, 2), where the line begins and the arc ends, as the case of
    // meeting faces needs.
    const FaceNote right = Face(false, {20, 2}, {20, 8}, 2.0), fillet = Face(true, {18, 0}, {20, 2}, 0.0);
    // Runs opposite to the right face and 18 mm away from it, for the case of faces across a
    // narrow place.
    const FaceNote left = Face(false, {2, 8}, {2, 2}, -1.5);
    const struct {
        const char* name;
        PathCheckResult r;
        // The taper and added offset already contained in the record's compensation, to be taken
        // out before the parts are printed. In the batch case 0.8284 - 0.6984 - 0.01 leaves 0.12
        // as the compensation shown, while the total stays 0.8284.
        CompensationMade made;
        // The complete expected text, so a change of wording must be repeated here. The full-width
        // semicolon parts what failed from what to change; the dialogue tests expect these halves
        // as two printed lines.
        const char16_t* line;
    } kCases[] = {
        {"slot narrower than twice the compensation",
         Measured(At(Due(Record(kCheckTooNear), 0.6, 0, 0), 3.75, 0.1), 0.4), none,
         u"轨迹检查：下表面在(3.750,0.100)离图形0.4000mm，小于应有距离0.6mm，会切入工件；请减小补偿，或加宽该处的槽或孔"},
        {"taper term as its own part",
         Measured(At(Due(Record(kCheckTooNear, 1), 0.12, 0, 0.6984), 3.75, 0.318), 0.1816), none,
         u"轨迹检查：上表面在(3.750,0.318)离图形0.1816mm，小于应有距离0.8184mm（补偿0.12，锥度0.6984），会切入工件；"
         u"请减小锥度或工件厚度、减小补偿，或加宽该处的槽或孔"},
        {"batch pair: the straight path's taper and added offset taken out of its compensation",
         Measured(At(Due(Record(kCheckTooNear), 0.8284, 0, 0), 3.336, 0.828), 0.1716), {0.6984, 0.01},
         u"轨迹检查：下表面在(3.336,0.828)离图形0.1716mm，小于应有距离0.8284mm（补偿0.12，锥度0.6984，加偏移0.01），会切入工件；"
         u"请减小锥度或工件厚度、减小补偿、减小加偏移，或加宽该处的槽或孔"},
        {"pass 2 with its allowance", pass2, none,
         u"轨迹检查：第2刀下表面在(3.475,0.550)离图形0.4500mm，小于应有距离0.47mm（补偿0.45，余量0.02），会切入工件；"
         u"请减小补偿、减小余量，或加宽该处的槽或孔"},
        {"contour missing beside a narrow stretch",
         At(Due(Record(kCheckUncovered, 1), 0.1, 0, 1.0482), 2.5, -0.5), none,
         u"轨迹检查：上表面在图形(2.500,-0.500)处没有应有距离1.1482mm（补偿0.1，锥度1.0482）的轨迹，轮廓缺失；"
         u"请减小锥度或工件厚度、减小补偿，或加宽该处的槽或孔"},
        {"too far at a corner", Measured(At(Due(Record(kCheckTooFar), 0.1, 0, 0), 20.3, 10.3), 0.4243), none,
         u"轨迹检查：下表面在(20.300,10.300)离图形0.4243mm，大于应有距离0.1mm；请修改该处图形（删去过短的线段或倒圆角）"},
        {"taper closes a hole: no place", Due(Record(kCheckOffsetFailed, 1), 0.1, 0, 1.0482), none,
         u"轨迹检查：上表面按应有距离1.1482mm（补偿0.1，锥度1.0482）偏移失败；请减小锥度或工件厚度、减小补偿，或加大图形"},
        {"outline whose upper surface lies inside by the taper: only the taper adds",
         Due(Record(kCheckOffsetFailed, 1), 0.1, 0, -1.0482), none,
         u"轨迹检查：上表面按应有距离-0.9482mm（补偿0.1，锥度-1.0482）偏移失败；请减小锥度或工件厚度，或加大图形"},
        {"variable taper, no element named", Due(Record(kCheckOffsetFailed, 1), 0.1, 0, 0, true), none,
         u"轨迹检查：上表面按应有距离0.1mm加各段锥度偏移失败；请减小锥度或工件厚度、减小补偿，或加大图形"},
        {"no compensation, taper alone", Due(Record(kCheckOffsetFailed, 1), 0, 0, 0.3491), none,
         u"轨迹检查：上表面按应有距离0.3491mm（锥度0.3491）偏移失败；请减小锥度或工件厚度，或加大图形"},
        {"offset crossing at a neck", At(Due(Record(kCheckCrossing), 0.1, 0, 0), 9.9, 4.975), none,
         u"轨迹检查：下表面在(9.900,4.975)轨迹自相交；请减小补偿，或加宽该处的槽或孔"},
        {"drawing crossing itself", drawn, none, u"轨迹检查：下表面在(5.000,5.000)图形自相交；请修改图形，使轮廓不自相交"},
        {"joint open, with its place", joint, none,
         u"轨迹检查：下表面在(1.000,2.000)第3段与前一段不相连，相差0.0005mm；请检查该处实线是否首尾相接"},
        {"variable taper's surface broken where its faces join", facesJoint, none,
         u"轨迹检查：下表面在(19.860,0.220)第6段与前一段不相连，相差0.1208mm；请使该处相邻面的锥度相同或相近，或减小工件厚度"},
        {"contour not closed", Measured(At(Record(kCheckClosingOpen), 9.9994, -0.1), 0.0005), none,
         u"轨迹检查：下表面在(9.999,-0.100)轮廓没有闭合，相差0.0005mm；请检查该处实线是否首尾相接"},
        {"counts differ under a taper", counts, none,
         u"轨迹检查：上下表面段数不同（下表面12段，上表面11段），无法逐段对应；请减小锥度或工件厚度，或删去图形中过短的线段"},
        {"counts differ between two profiles", profileCounts, none,
         u"轨迹检查：上下表面段数不同（下表面12段，上表面11段），无法逐段对应；请把上下两个图形画成相同的段数"},
        {"taper turns the upper surface round", Record(kCheckOrientation, 1), none,
         u"轨迹检查：上下表面方向相反；请减小锥度或工件厚度"},
        {"two profiles picked in opposite directions", profileOrientation, none,
         u"轨迹检查：上下表面方向相反；请按同一方向选择上下两个图形"},
        {"no element", Record(kCheckEmpty), none, u"轨迹检查：下表面没有轨迹段；请检查所选实线"},
        {"variable taper: two faces of different angles meeting, only their angles help",
         Faces(Measured(At(Due(Record(kCheckTooNear, 1), 0.1, 0, -0.6984, true), 19.961, 1.25), 0.2793), right, fillet),
         none,
         u"轨迹检查：上表面在(19.961,1.250)离图形0.2793mm，小于应有距离-0.5984mm（补偿0.1，锥度-0.6984），会切入工件，"
         u"在直线(20.000,2.000)-(20.000,8.000)锥度2.000°与圆弧(18.000,0.000)-(20.000,2.000)锥度0.000°相接处；"
         u"请使这两面的锥度相同或相近，或减小工件厚度"},
        {"variable taper: faces across a narrow place",
         Faces(At(Due(Record(kCheckUncovered, 1), 0.1, 0, 0.5237, true), 2.5, 5.0), left, right, true), none,
         u"轨迹检查：上表面在图形(2.500,5.000)处没有应有距离0.6237mm（补偿0.1，锥度0.5237）的轨迹，轮廓缺失，"
         u"在直线(2.000,8.000)-(2.000,2.000)锥度-1.500°与对面直线(20.000,2.000)-(20.000,8.000)锥度2.000°之间；"
         u"请减小锥度或工件厚度、减小补偿，或加宽该处的槽或孔"},
        {"variable taper: a face alone, no slot to widen",
         Faces(Measured(At(Due(Record(kCheckTooNear, 1), 0.1, 0, 0.3491, true), 14.95, 0.1), 0.1), right), none,
         u"轨迹检查：上表面在(14.950,0.100)离图形0.1000mm，小于应有距离0.4491mm（补偿0.1，锥度0.3491），会切入工件，"
         u"在直线(20.000,2.000)-(20.000,8.000)锥度2.000°旁；请减小锥度或工件厚度、减小补偿"},
        {"variable taper: the wire beside a face, too near it", tooNear, none,
         u"轨迹检查：在(0.300,0.249)高10.000mm处钢丝离工件0.0000mm，小于应有的0.1000mm，"
         u"在直线(0.000,9.800)-(0.000,0.200)锥度2.000°旁；请减小补偿，或使该面与相邻面的锥度相同或相近，或减小工件厚度"},
        {"variable taper: a face whose middle the wire does not reach", uncut, none,
         u"轨迹检查：在(13.152,0.844)高18.750mm处该面中部没有切到（应离0.2000mm），"
         u"在直线(10.000,0.000)-(10.100,0.050)锥度-2.000°旁；请使该面与相邻面的锥度相同或相近，或减小工件厚度"},
        {"variable taper with one angle on every face: nothing to make alike", oneAngle, none,
         u"轨迹检查：在(0.300,0.249)高10.000mm处钢丝离工件0.0936mm，小于应有的0.1000mm，"
         u"在直线(0.000,0.000)-(19.000,0.000)锥度3.000°旁；请减小锥度或工件厚度"},
        {"uniform taper shrinking the part: the taper still named", shrinking, none,
         u"轨迹检查：在(0.300,0.249)高10.000mm处钢丝离工件0.1392mm，小于应有的0.1474mm，"
         u"在直线(0.000,0.000)-(5.864,7.404)锥度1.900°旁；请减小锥度或工件厚度、减小补偿"},
        {"variable taper: a face gone before the top", vanished, none,
         u"轨迹检查：在(19.883,0.117)高12.500mm处该面已消失，"
         u"在圆弧(19.600,0.000)-(20.000,0.400)锥度2.000°旁；请减小该面或相邻面的锥度，或减小工件厚度"},
        {"one angle on every face: a face gone, the taper alone closes it", vanishedOneAngle, none,
         u"轨迹检查：在(19.883,0.117)高12.500mm处该面已消失，"
         u"在圆弧(19.600,0.000)-(20.000,0.400)锥度2.000°旁；请减小锥度或工件厚度"},
        {"a wire due nothing that crosses into the part", enters, none,
         u"轨迹检查：在(5.387,-12.481)高30.000mm处钢丝进入工件，"
         u"在直线(-5.601,-8.845)-(5.463,-12.233)锥度-0.500°旁；请减小该面或相邻面的锥度，或减小工件厚度"},
        {"the whole wire on the part's side", wrongSide, none,
         u"轨迹检查：在(5.387,-12.481)高30.000mm处钢丝在工件一侧，"
         u"在直线(-5.601,-8.845)-(5.463,-12.233)锥度-0.500°旁；请检查补偿方向"},
        {"angle of 90 degrees or more", angle, none,
         u"轨迹检查：角度95.000°超出范围；锥度角和倾斜角必须大于-90°且小于90°"},
    };
    for (const auto& c : kCases) {
        // A mismatch does not stop the loop, so the trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathCheckHint(c.r, c.made).ToUtf8(), CString(c.line).ToUtf8());
    }
}
