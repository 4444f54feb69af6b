#include "paths/path_refusal_text.h"

#include <vector>

#include "geometry/text_utils.h"
#include "geometry/x_Vector.h"
#include "wirepath/multi_pass.h"
#include "wirepath/path_check.h"

namespace {

// The distance as the user set it: the batch's additions taken back out of
// the compensation the builder saw.
struct Parts {
    double compensation = 0.0;
    double allowance = 0.0;
    double taper = 0.0;
    double added = 0.0;
    bool taperUnknown = false;          // a variable taper with no element named

    double Sum() const { return compensation + allowance + taper + added; }
};

Parts PartsOf(const PathCheckResult& r, const CompensationMade& made)
{
    Parts p;
    p.compensation = r.due.compensation - made.taper - made.added;
    p.allowance = r.due.allowance;
    p.taper = r.due.taper + made.taper;
    p.added = made.added;
    p.taperUnknown = r.due.taperPerElement && r.due.taper == 0.0;
    return p;
}

// "补偿0.1，锥度-0.6984": each part that is not 0 as it is, its sign kept.
CString PartsList(const Parts& p)
{
    CString text;
    auto add = [&](const char16_t* name, double v) {
        if (!text.IsEmpty())
            text += u"，";
        text += name;
        text += FormatNumber4(v);
    };
    if (p.compensation != 0.0)
        add(u"补偿", p.compensation);
    if (p.allowance != 0.0)
        add(u"余量", p.allowance);
    if (p.taper != 0.0)
        add(u"锥度", p.taper);
    if (p.added != 0.0)
        add(u"加偏移", p.added);
    return text;
}

// The distance due as one number, its parts after it: "应有距离-0.5984mm
// （补偿0.1，锥度-0.6984）"; a variable taper whose element is not known
// gives "应有距离0.1mm加各段锥度".
CString InParts(const Parts& p)
{
    if (p.taperUnknown)
        return CString(u"应有距离") + FormatNumber4(p.Sum()) + u"mm加各段锥度";
    const bool parts = p.allowance != 0.0 || p.taper != 0.0 || p.added != 0.0;
    CString text = CString(u"应有距离") + FormatNumber4(p.Sum()) + u"mm";
    return parts ? text + u"（" + PartsList(p) + u"）" : text;
}

// What brings the distance down: each part that adds to it (the taper's
// when it is not known, or when the wire strays by the taper alone: a
// uniform taper's, whose surfaces are exact), or a wider slot there, a
// larger figure (`room`: where a narrow place may be the cause).
std::vector<const char16_t*> DistanceSteps(const Parts& p, bool byTaper = false)
{
    const double sign = p.Sum() < 0.0 ? -1.0 : 1.0;
    std::vector<const char16_t*> steps;
    if (p.taperUnknown || byTaper || p.taper * sign > 0.0)
        steps.push_back(u"减小锥度或工件厚度");
    if (p.compensation * sign > 0.0)
        steps.push_back(u"减小补偿");
    if (p.allowance * sign > 0.0)
        steps.push_back(u"减小余量");
    if (p.added * sign > 0.0)
        steps.push_back(u"减小加偏移");
    return steps;
}

CString SmallerDistance(const Parts& p, bool placed, bool room = true, bool byTaper = false)
{
    const std::vector<const char16_t*> steps = DistanceSteps(p, byTaper);
    CString text(u"请");
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            text += u"、";
        text += steps[i];
    }
    if (!room)
        return steps.empty() ? CString(u"请检查该面的锥度") : text;
    if (!steps.empty())
        text += u"，或";
    return text + (placed ? u"加宽该处的槽或孔" : u"加大图形");
}

// A uniform taper's wire, or a variable taper's with one angle on every
// face (judged as a uniform taper's, its due carrying the taper).
bool UniformWire(const PathCheckResult& r)
{
    return r.wire && (r.cutMode == 1 || (r.cutMode == 3 && r.due.taper != 0.0));
}

// "高8.000mm处": where between the surfaces the wire was judged.
CString HeightText(const PathCheckResult& r)
{
    if (!r.wire || r.upright)
        return CString();
    CString text;
    text.Format(u"高%.3fmm处", r.height);
    return text;
}

CString Counts(const PathCheckResult& r)
{
    CString text(u"上下表面段数不同");
    if (r.counts[0] > 0 || r.counts[1] > 0)
        text.AppendFormat(u"（下表面%d段，上表面%d段）", r.counts[0], r.counts[1]);
    return text + u"，无法逐段对应";
}

// A surface that does not join: the drawing's own ends lie within
// 0.001 mm of each other or the chain would not have been taken, so a
// wider gap in a variable taper is where its faces' joins failed.
CString OpenRemedy(const PathCheckResult& r)
{
    if (r.cutMode == 3 && r.measured > x_Vector::kEqualWithin)
        return u"请使该处相邻面的锥度相同或相近，或减小工件厚度";
    return u"请检查该处实线是否首尾相接";
}

// What failed and where, then what to change.
void Describe(const PathCheckResult& r, const Parts& p, CString& what, CString& remedy)
{
    const CString at = r.placed ? CString(u"在") + PointText(r.where) : CString();
    switch (r.fault) {
    case kCheckOk:
        break;
    case kCheckEmpty:
        what = u"没有轨迹段";
        remedy = u"请检查所选实线";
        break;
    case kCheckJointOpen:
        what.Format(u"第%d段与前一段不相连，相差", r.element + 1);
        what = at + what + MeasuredLength(r.measured);
        remedy = OpenRemedy(r);
        break;
    case kCheckClosingOpen:
        what = at + u"轮廓没有闭合，相差" + MeasuredLength(r.measured);
        remedy = OpenRemedy(r);
        break;
    case kCheckCrossing:
        what = at + (r.drawingCrosses ? u"图形自相交" : u"轨迹自相交");
        remedy = r.drawingCrosses || p.Sum() == 0.0 ? CString(u"请修改图形，使轮廓不自相交")
                                                    : SmallerDistance(p, r.placed);
        break;
    case kCheckOrientation:
        what = u"上下表面方向相反";
        remedy = r.cutMode == 2 ? u"请按同一方向选择上下两个图形" : u"请减小锥度或工件厚度";
        break;
    case kCheckTooNear:
        if (r.wire) {
            what = at + HeightText(r) + u"钢丝离工件" + MeasuredLength(r.measured) + u"，小于应有的"
                   + MeasuredLength(r.intended);
        } else {
            what = at + u"离图形" + MeasuredLength(r.measured) + u"，小于" + InParts(p) + u"，会切入工件";
        }
        // A uniform taper's wire strays where the taper closes a face: no
        // slot to widen.
        remedy = SmallerDistance(p, r.placed, !UniformWire(r), UniformWire(r));
        break;
    case kCheckTooFar:
        what = at + u"离图形" + MeasuredLength(r.measured) + u"，大于" + InParts(p);
        remedy = u"请修改该处图形（删去过短的线段或倒圆角）";
        break;
    case kCheckUncovered:
        if (r.wire)
            what = at + HeightText(r) + (r.beside ? u"该面没有切到（应离" : u"该面中部没有切到（应离")
                   + MeasuredLength(r.intended) + u"）";
        else
            what = CString(u"在图形") + PointText(r.where) + u"处没有" + InParts(p) + u"的轨迹，轮廓缺失";
        remedy = SmallerDistance(p, r.placed);
        break;
    case kCheckCounts:
        what = Counts(r);
        remedy = r.cutMode == 2 ? u"请把上下两个图形画成相同的段数" : u"请减小锥度或工件厚度，或删去图形中过短的线段";
        break;
    case kCheckOffsetFailed:
        what = CString(u"按") + InParts(p) + u"偏移失败";
        remedy = SmallerDistance(p, false);
        break;
    case kCheckAngle:
        what.Format(u"角度%.3f°超出范围", r.measured);
        remedy = u"锥度角和倾斜角必须大于-90°且小于90°";
        break;
    case kCheckFaceVanishes:
        what = at + HeightText(r) + u"该面已消失";
        // Its own angle or its neighbours' may close it.
        remedy = r.cutMode == 3 && !UniformWire(r) ? u"请减小该面或相邻面的锥度，或减小工件厚度" : u"请减小锥度或工件厚度";
        break;
    case kCheckTooNarrow:
        what = at + HeightText(r) + u"太窄，放不下钢丝";
        remedy = u"请减小这两面的锥度、补偿或工件厚度，或加宽该处";
        break;
    case kCheckLeadCrosses:
        what = at + HeightText(r) + u"引入或引出线穿过工件";
        // An incline leans the wire at the threading point first.
        remedy = r.inclined ? u"请把穿丝点移到废料一侧，离工件远于斜顶的偏移，使引线不穿过工件"
                            : u"请把穿丝点移到废料一侧，使引线不穿过工件";
        break;
    case kCheckInsidePart:
        // One pair's wire crossing into the part (a wire due nothing), or
        // the whole wire on the part's side.
        if (r.element >= 0) {
            what = at + HeightText(r) + u"钢丝进入工件";
            remedy = u"请减小该面或相邻面的锥度，或减小工件厚度";
            break;
        }
        what = at + HeightText(r) + u"钢丝在工件一侧";
        remedy = u"请检查补偿方向";
        break;
    case kCheckOwnStep:
        what = at + u"补偿不同";
        remedy = u"锥度在平滑相接处做不出补偿台阶：请使这两段的补偿相同，或改用普通切割";
        break;
    }
}

// "直线(0.000,0.000)-(20.000,0.000)锥度1.000°", as the angle labels read;
// without the angle for an upright wire or an inclined top (its faces
// lean by the incline, not by their own angles).
CString FaceText(const FaceNote& f, const PathCheckResult& r)
{
    CString text;
    text.Format(u"%s%s-%s", f.arc ? u"圆弧" : u"直线", PointText(f.from).GetString(), PointText(f.to).GetString());
    if (!r.upright && r.cutMode != 4)
        text.AppendFormat(u"锥度%.3f°", f.angle);
    return text;
}

void NameFaces(const PathCheckResult& r, const Parts& p, CString& what, CString& remedy)
{
    if (!r.faces[0].set)
        return;
    const CString face = FaceText(r.faces[0], r);
    // A distance short of its due has a remedy by where it lies; the
    // wire's other faults keep their own.
    const bool distance = r.fault == kCheckTooNear || r.fault == kCheckUncovered;
    // A wire judged face by face (not a uniform taper's: no angles to
    // make alike).
    const bool byFace = r.wire && r.cutMode == 3 && !UniformWire(r);
    if (r.faces[1].set && !r.across) {
        what += CString(u"，在") + face + u"与" + FaceText(r.faces[1], r) + u"相接处";
        if (distance && !UniformWire(r))
            remedy = u"请使这两面的锥度相同或相近，或减小工件厚度";
    } else if (r.faces[1].set) {
        what += CString(u"，在") + face + u"与对面" + FaceText(r.faces[1], r) + u"之间";
    } else {
        what += CString(u"，在") + face + u"旁";
        // A variable taper's face the wire does not reach: its neighbours'
        // angles carried it beyond their step. A wire too near it: its
        // compensation, or the angles about it (the faces beside it lean
        // over it on the way up).
        const CString alike(u"使该面与相邻面的锥度相同或相近，或减小工件厚度");
        if (r.fault == kCheckUncovered && byFace) {
            remedy = u"请" + alike;
        } else if (r.fault == kCheckTooNear && byFace) {
            remedy = DistanceSteps(p).empty() ? u"请" + alike : SmallerDistance(p, r.placed, false) + u"，或" + alike;
        } else if (distance) {
            remedy = SmallerDistance(p, r.placed, false, UniformWire(r));
        }
    }
}

bool NamesSurface(PathFault f)
{
    return f != kCheckOrientation && f != kCheckCounts && f != kCheckAngle && f != kCheckOwnStep;
}

} // namespace

CString DistanceInParts(const PathCheckResult& r, const CompensationMade& made)
{
    return InParts(PartsOf(r, made));
}

RefusalWords WordRefusal(const PathCheckResult& r, const CompensationMade& made)
{
    RefusalWords words;
    words.what = u"轨迹检查：";
    if (r.pass > 0)
        words.what.AppendFormat(u"第%d刀", r.pass);
    if (!r.wire && NamesSurface(r.fault))
        words.what += r.surface == 1 ? u"上表面" : u"下表面";
    CString what;
    const Parts parts = PartsOf(r, made);
    Describe(r, parts, what, words.remedy);
    NameFaces(r, parts, what, words.remedy);
    words.what += what;
    return words;
}

CString PathCheckHint(const PathCheckResult& r, const CompensationMade& made)
{
    const RefusalWords words = WordRefusal(r, made);
    return words.remedy.IsEmpty() ? words.what : words.what + u"；" + words.remedy;
}

CString PassFailureText(int code)
{
    CString text;
    switch (code) {
    case kPassDieTooWide:
    case kPassDieSplit:
        text.Format(u"#轨迹生成失败，模台宽度过大! code：%d", code);
        break;
    case kPassToolChange:
        text.Format(u"#轨迹生成失败，模台前换刀参数错误! code：%d", code);
        break;
    case kPassStepOffset:
    case kPassOverCutOffset:
    case kPassListsDiffer:
        text.Format(u"#轨迹生成失败，请检查参数 code：%d", code);
        break;
    default:
        text.Format(u"#轨迹生成失败，请检查参数! code：%d", code);
        break;
    }
    return text;
}

CString MeasuredLength(double v)
{
    CString s;
    s.Format(u"%.4fmm", v);
    return s;
}

CString PointText(const x_Vector& p)
{
    CString s;
    s.Format(u"(%.3f,%.3f)", p.x, p.y);
    return s;
}
