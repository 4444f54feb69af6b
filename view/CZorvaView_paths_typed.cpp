// Typed input of command 66 (path generation), its right button and its
// Ctrl+Z: the compensation-edit sub-mode, abandoning, the start and the
// settings of a batch, the marker index of the direction and side steps,
// the taper angles, the default origin of a two-profile path, typed
// points, and taking back the last pick.

#include <algorithm>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "app/MachiningSettings.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "geometry/path_services.h"
#include "geometry/text_utils.h"
#include "geometry/unit_services.h"
#include "geometry/view_transform.h"
#include "view/CZorvaView.h"

namespace {

// Selected, so that the next value typed replaces it; before, it was
// appended to the shown one ("0.1" and "0.3" read as 0.1).
void FillEdit(double value)
{
    PrefillCommandEdit(FormatNumber4(value));
}

bool IsIndexText(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

// The angle belongs to the drawing's entity: a piece that the path's split
// cut from it passes it on to the entity and to the entity's other pieces.
// Given to the piece alone, the rest of the entity was cut straight and
// the angle went with the piece when the path was built.
void SetTaperAngle(const CUnitArray& units, const CUnit& picked, double angle)
{
    const std::uint64_t root = SplitSource(picked) != 0 ? SplitSource(picked) : picked.unitId;
    for (CUnit* u : units)
        if (u == &picked || (root != 0 && !u->deleted && (u->unitId == root || SplitSource(*u) == root)))
            u->taperAngle = angle;
}

} // namespace

bool CZorvaView::TypedPathInput(CDC* dc, const CString& text)
{
    const TypedValues t = ReadTyped(text);
    const int s = m_subStep;
    if (m_compensationEditMode)
        return TypedCompensationValue(dc, text, t);
    if (text == CString(u"f")) {
        if (s != 0 && s != 5)
            return false;
        m_compensationEditValue = g_MachiningSettings.compensation;
        m_compensationEditMode = 1;
        ShowPrompt(CString(), 1);
        FillEdit(m_compensationEditValue);
        return true;
    }
    if (text == CString(u"e")) {
        if (s != 3 && s != 4 && s != 9 && s != 10)
            return false;
        if (g_WearCorrectionMode)
            PrintLine(CString(u"#不能再次操作"));
        else
            ArmPendingAction(kActionWearDialog, 1);
        return true;
    }
    if (text == CString(u"u")) {
        SetCommand(0);
        return true;
    }
    if (text == CString(u"m") && (g_CutMode == 0 || g_CutMode == 1)) {
        StartBatchSelection();
        return true;
    }
    if (g_batchContourPick)
        return TypedBatchSetting(text);
    if (s == 10) {
        TakeTypedPoint(m_path.pickPointsLower[0]);
        StepCommand(dc, -1);
        return true;
    }
    if (s == 4 && g_CutMode == 3 && m_path.taperStep == 1)
        return TypedTaperAngle(dc, text, t);
    if (s == 2 || s == 7 || s == 4 || s == 9) {
        const int count = static_cast<int>(g_TrailDirections.GetSize());
        if (!IsIndexText(text) || t.n != 1 || t.v[0] >= count)
            return false;
        StepCommand(dc, static_cast<int>(t.v[0]));
        return true;
    }
    if (t.n >= 2) {
        TakeTypedPoint(x_Vector(t.v[0], t.v[1]));
        StepCommand(dc, -1);
        return true;
    }
    return false;
}

// The second step of a batch typed: "0" or "1" starts it with that
// compensation side (inner, outer); "s0"/"s1" the cutting direction, "f"
// the circles' lead angle in degrees, "l" their lead length, "d" the
// corner of the first figure, each followed by its number.
bool CZorvaView::TypedBatchSetting(const CString& text)
{
    if (text == CString(u"0") || text == CString(u"1")) {
        StartBatchPaths(text == CString(u"1") ? 1 : 0);
        return true;
    }
    MachiningSettings& m = g_MachiningSettings;
    bool separator = true;
    if (text == CString(u"s0") || text == CString(u"s1")) {
        m.batchReverse = text == CString(u"s1") ? 1 : 0;
        separator = false;
    } else {
        const TypedValues t = text.GetLength() > 1 ? ReadTyped(text.Mid(1)) : TypedValues();
        if (t.n < 1)
            return false;
        const double v = t.v[0];
        if (text[0] == u'f')
            m.batchLeadAngle = BatchLeadAngleFromDegrees(v);
        else if (text[0] == u'l')
            m.batchLeadLength = ClampBatchLeadLength(v);
        else if (text[0] == u'd')
            m.batchFirstCorner = static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 3));
        else
            return false;
    }
    g_SettingsDirty = 1;
    PrintBatchSettings();
    if (separator)
        PrintSeparator();
    ShowPrompt(CString(), 0);
    return true;
}

// In the compensation-edit sub-mode: "f" leaves it, a value goes to the
// selected drawing entities.
bool CZorvaView::TypedCompensationValue(CDC* dc, const CString& text, const TypedValues& t)
{
    if (text == CString(u"f")) {
        m_compensationEditMode = 0;
    } else if (t.n >= 1) {
        bool any = false;
        for (CUnit* u : g_pDoc->m_unitList)
            if (!u->deleted && u->selected && u->role == kRoleDrawing) {
                u->compensation = t.v[0];
                any = true;
            }
        if (any) {
            m_compensationEditValue = t.v[0];
            Render(dc);
        }
    } else {
        return false;
    }
    ShowPrompt(CString(), 0);
    if (m_compensationEditMode)
        FillEdit(m_compensationEditValue);
    return true;
}

// The taper angle of the first selected drawing entity; an empty line ends
// the angle input.
bool CZorvaView::TypedTaperAngle(CDC* dc, const CString& text, const TypedValues& t)
{
    if (text.IsEmpty()) {
        m_path.taperStep = 2;
        StepCommand(dc, -1);
        return true;
    }
    if (t.n < 1)
        return false;
    for (CUnit* u : g_pDoc->m_unitList)
        if (!u->deleted && u->selected && u->role == kRoleDrawing) {
            SetTaperAngle(g_pDoc->m_unitList, *u, t.v[0]);
            break;
        }
    Render(dc);
    ShowPrompt(CString(), 0);
    return true;
}

// The right button of command 66: the default origin of step 10, the end
// of the taper-angle input; any other step abandons the command.
bool CZorvaView::PathRightButton(CDC* dc)
{
    CZorvaView& view = *this;
    if (view.m_workerRequest.load() != 0) {
        view.PrintLine(CString(u"#请等待线程处理完成..."));
        return true;
    }
    if (view.m_subStep == 10) {
        view.TakeTypedPoint(view.m_path.pickPointsLower[0]);
        view.StepCommand(dc, -1);
        return true;
    }
    if (view.m_subStep == 4 && g_CutMode == 3 && view.m_path.taperStep == 1) {
        view.m_path.taperStep = 2;
        view.StepCommand(dc, -1);
        return true;
    }
    return false;
}

// Ctrl+Z while a path is picked takes back picks, never earlier work: the
// threading point and the lead-in point one at a time, later picks (a
// walked chain, the side, the angles, a second contour) all together, and
// at the first step the command ends. Each says what it did.
void CZorvaView::UndoPathPick()
{
    const bool lastPick = !g_batchContourPick && !m_compensationEditMode
                          && (m_subStep == 1 || (m_subStep == 2 && m_path.branchPick == 0));
    if (m_subStep == 0 && !g_batchContourPick) {
        SetCommand(0);
        PrintLine(CString(u"轨迹生成->撤消：已退出轨迹生成，之前的图形和轨迹未撤消"));
        return;
    }
    const char16_t* said = u"轨迹生成->撤消：已放弃本次所选各点，请重新选择";
    if (!lastPick) {
        RestartPathPicks();
    } else if (m_subStep == 2) {
        BackToLeadIn();
        said = u"轨迹生成->撤消：退回到选择切入点";
    } else {
        BackToThreadingPoint();
        said = u"轨迹生成->撤消：退回到选择穿丝点";
    }
    RedrawNow();
    PrintLine(CString(said));
    ShowPrompt(CString(), 0);
}

// Back to the threading point of the first contour, as the command began,
// with the output list kept.
void CZorvaView::RestartPathPicks()
{
    ClearStartScratch(kCmdPath, true);
    FreeTemporaries();
    ResetEntityStates();
    BackToThreadingPoint();
    g_batchContourPick = 0;
}

void CZorvaView::BackToThreadingPoint()
{
    m_path.clickedPoints.RemoveAll();
    for (std::int32_t& p : m_path.rubberPixels)
        p = -1;
    g_cmdPointCount = 0;
    m_subStep = 0;
}

// The lead-in preview line and the direction markers go; the rubber band
// runs from the threading point again.
void CZorvaView::BackToLeadIn()
{
    FreeTemporaries();
    m_path.leadInLine = nullptr;
    m_path.pickedUnit = nullptr;
    m_path.markersShown = 0;
    m_path.dirCode = 0;
    ClearTrailDirections();
    g_DirSignList.RemoveAll();
    g_CreateTrailPoints.RemoveAll();
    ResetEntityStates();
    const x_Vector threading = m_path.pickPointsLower[0];
    m_path.lineStart = m_path.lineEnd = threading;
    const POINT px = WorldToScreen(threading);
    m_path.rubberPixels[0] = m_path.rubberPixels[2] = px.x;
    m_path.rubberPixels[1] = m_path.rubberPixels[3] = px.y;
    if (g_cmdPointCount > 1)
        g_cmdPointCount = 1;
    m_subStep = 1;
}
