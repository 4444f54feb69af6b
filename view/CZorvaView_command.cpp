// Starting a command: the one entry every menu, button, typed command and
// pending action goes through. Refusals (busy worker, lock switch) come
// before anything is reset, so a refused start leaves the running command
// untouched.

#include <mutex>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "app/FrameState.h"
#include "app/ToolPalette.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "geometry/screen_marks.h"
#include "geometry/unit_services.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CComboBox.h"
#include "view/CZorvaView.h"
#include "view/view_settings_sync.h"
#include "view/view_entities.h"

namespace {

// Starts, restarts and ends commands by resetting shared view state and then applying one table
// row. SetCommand first refuses or stops what it must, clears the scratch of the old command,
// empties the mode box, and for a nonzero number lets StartByTable fill the box, set g_curCommand
// and g_cmdStep, and run PrepareStartedCommand. That last step may finish the command at once or
// take over with a question of its own. OnModeChanged stores the chosen mode and goes through
// SetCommand again, so the new mode is read like any other start.
enum class ModeSelect { remembered, first, none };

// One row per command. A mode is known by its position in modes, so reordering the names changes
// the meaning of the remembered bytes. readout ends up in m_pickReadout.
struct CommandStart {
    int command;
    std::initializer_list<const char16_t*> modes;
    ModeSelect select;
    int step;
    bool readout;
};

// The rows are searched by number, so their own order is free. A row marked remembered also needs
// an entry in kModeOwners; without one GetCommandMode gives 255 and the box opens with nothing
// chosen.
const CommandStart kStarts[] = {
    {1, {u"两点直线", u"角度线", u"单边平行线", u"双边平行线"}, ModeSelect::remembered, 2, false},
    {3, {u"两点四边形"}, ModeSelect::remembered, 2, false},
    {5, {u"三点椭圆"}, ModeSelect::remembered, 2, false},
    {6, {u"三点椭圆弧"}, ModeSelect::remembered, 2, false},
    {7, {u"圆心+半径", u"两点", u"两点+半径"}, ModeSelect::remembered, 2, false},
    {8, {u"三点圆弧", u"两点+半径", u"中心+起点+角度正向", u"中心+起点+角度逆向"},
     ModeSelect::remembered, 2, false},
    {9, {u"多段直线"}, ModeSelect::remembered, 2, false},
    {10, {u"中点+角度", u"起点+角度"}, ModeSelect::remembered, 2, false},
    {11, {u"开曲线", u"闭曲线"}, ModeSelect::remembered, 2, false},
    {12, {u"文字标注"}, ModeSelect::first, 2, true},
    {15, {u"尺寸标注"}, ModeSelect::first, 2, true},
    {16, {u"线性标注"}, ModeSelect::first, 2, true},
    {17, {u"圆径标注"}, ModeSelect::first, 2, true},
    {18, {u"弧长标注"}, ModeSelect::first, 2, true},
    {19, {u"角度标注"}, ModeSelect::none, 2, true},
    {20, {u"直线标注", u"实线参考", u"虚线参考", u"中心线标注", u"多段线参考", u"点划线参考"},
     ModeSelect::remembered, 2, true},
    {22, {u"轨迹三维显示"}, ModeSelect::none, 5, false},
    {23, {u"正弦波浪线"}, ModeSelect::remembered, 2, false},
    {24, {u"设置对刀点"}, ModeSelect::none, 2, false},
    {26, {u"中心线"}, ModeSelect::none, 2, true},
    {53, {u"移动"}, ModeSelect::none, 5, true},
    {54, {u"镜像"}, ModeSelect::none, 5, false},
    {55, {u"修剪"}, ModeSelect::none, 5, false},
    {56, {u"打断", u"等分", u"等距拆分"}, ModeSelect::remembered, 5, true},
    {57, {u"旋转"}, ModeSelect::none, 5, false},
    {58, {u"缩放"}, ModeSelect::none, 5, true},
    {59, {u"延伸"}, ModeSelect::none, 5, false},
    {60, {u"齐边"}, ModeSelect::none, 5, false},
    {61, {u"圆角"}, ModeSelect::none, 5, false},
    {62, {u"阵列"}, ModeSelect::none, 5, false},
    {63, {u"倒角"}, ModeSelect::none, 5, false},
    {64, {u"圆切线"}, ModeSelect::none, 5, false},
    {66, {u"轨迹生成"}, ModeSelect::none, 5, false},
    {68, {u"分解"}, ModeSelect::none, 5, false},
    {69, {u"擦除"}, ModeSelect::none, 5, false},
    {71, {u"原点偏移"}, ModeSelect::none, 5, true},
    {72, {u"坐标点查询"}, ModeSelect::none, 5, true},
    {73, {u"两点距离"}, ModeSelect::none, 5, true},
    {74, {u"周长查询"}, ModeSelect::none, 5, true},
    {75, {u"角度查询"}, ModeSelect::none, 5, true},
    {76, {u"中心点查询"}, ModeSelect::none, 5, true},
    {80, {u"图形偏移"}, ModeSelect::none, 5, true},
};

// Commands with a remembered mode, in the order of their bytes.
constexpr int kModeOwners[kCommandModeCount] = {1, 3, 5, 6, 7, 8, 9, 10, 11, 20, 15, 16, 17, 18, 19, 23, 56};

// The position in kModeOwners is the position of the byte in g_CommandModes: command 20 has slot 9
// and command 56 slot 16. A command that remembers nothing gives -1.
int ModeSlot(int command)
{
    for (int i = 0; i < kCommandModeCount; ++i)
        if (kModeOwners[i] == command)
            return i;
    return -1;
}

const CommandStart* FindStart(int command)
{
    for (const CommandStart& s : kStarts)
        if (s.command == command)
            return &s;
    return nullptr;
}

CComboBox* ModeCombo()
{
    return g_commandBar ? dynamic_cast<CComboBox*>(g_commandBar->GetDlgItem(kIdModeCombo)) : nullptr;
}

// The command's modes in the mode box, the remembered or the first one
// chosen.
void ShowStartModes(const CommandStart& start)
{
    CComboBox* combo = ModeCombo();
    if (combo == nullptr)
        return;
    for (const char16_t* mode : start.modes)
        combo->AddString(CString(mode));
    int sel = -1;
    if (start.select == ModeSelect::remembered) {
        // GetCommandMode counts from 0, hence the minus one. 255 stands for no mode and becomes
        // -1, which leaves the box without a selection.
        const std::uint8_t m = GetCommandMode(start.command - 1);
        sel = m == 255 ? -1 : m;
    } else if (start.select == ModeSelect::first) {
        sel = 0;
    }
    combo->SetCurSel(sel);
    combo->EnableWindow(TRUE);
}

} // namespace

// index is the command number less one: 19 means command 20 and reads slot 9.
std::uint8_t GetCommandMode(int index)
{
    const int slot = ModeSlot(index + 1);
    return slot < 0 || index + 1 > 56 ? 255 : g_CommandModes.mode[slot];
}

void SetCommandMode(std::uint8_t mode, int index)
{
    // A command without a slot is skipped silently, so nothing is written outside the mode bytes.
    const int slot = ModeSlot(index + 1);
    if (slot >= 0)
        g_CommandModes.mode[slot] = mode;
}

// The arguments are command numbers less one. For a command not named here the four words keep
// their values.
void CZorvaView::ApplyCreationModes(int command)
{
    // The entity builders read their creation mode from these words.
    if (command == kCmdLine)
        g_LineMode = GetCommandMode(0);
    else if (command == kCmdCircle)
        g_CircleMode = GetCommandMode(6);
    else if (command == kCmdArc)
        g_ArcMode = GetCommandMode(7);
    else if (command == kCmdPolygon)
        g_PolygonByEdge = GetCommandMode(9);
}

void CZorvaView::SetCommand(int n)
{
    // Read once, so that a worker finishing halfway through cannot make the later steps disagree
    // about what may be freed.
    const bool workerBusy = m_workerRequest.load() != 0;
    if (workerBusy && n != 0) {
        PrintLine(CString(u"#请等待线程处理完成..."));
        return;
    }
    if (workerBusy) {
        // Ending is never refused, but the worker still walks the picks and
        // the temporaries: it is stopped, and they go when it hands back.
        StopPathGeneration();
        m_endAfterWorker = 1;
    }
    // Ending (n == 0) passes the lock switch, so a running command can still be left while it is
    // on.
    if (n != 0 && g_LockSwitch) {
        g_lastCommand = n;
        PrintLine(CString(u"#锁定开关已开启，无法进行操作"));
        return;
    }
    HideBatchPanel();
    g_listBusy = 0;
    m_clickBusy = 0;
    m_polyArcMode = 0;
    g_rightButtonState = 0;
    // Has to come before ClearStartScratch, which overwrites g_lastCommand with n.
    if (g_lastCommand == kCmdPathView3D && n == 0)
        ClearOutput();
    ClearStartScratch(n, !workerBusy);
    // FreeTemporaries looks at g_curCommand to see whether a paste is being left, so it must run
    // before that number changes below.
    if (!workerBusy)
        FreeTemporaries();
    FillModeCombo(n);
    if (n == 0) {
        g_cmdSubFlag = 0;
        g_curCommand = 0;
        g_cmdStep = kStepIdlePick;
        g_cmdPointCount = 0;
        g_lastCommand = 0;
    } else {
        g_TrailRunFlag = 0;
        // Erase, tool point and array store 0 as the command to repeat; the others store their own
        // number.
        m_repeatCommand = (n == kCmdErase || n == kCmdToolPoint || n == kCmdArray) ? 0 : n;
        m_repeatSubFlag = g_cmdSubFlag;
        // On false the start has set up its own state and edit text, which the resets below would
        // wipe out.
        if (!StartByTable(n))
            return;
    }
    // Tests the step StartByTable has just set, so it cannot move above the start.
    if (g_cmdStep == kStepSelect)
        ClearEntityMarks();
    else
        ResetEntityStates();
    g_cmdPointCount = 0;
    m_subStep = 0;
    RedrawNow();
    if (g_commandBar != nullptr)
        g_commandBar->SetDlgItemText(kIdCommandEdit, CString());
    // A command that finished during its own start has left g_curCommand at 0 and gets no prompt.
    if (g_curCommand != 0)
        ShowPrompt(CString(), 2);
    ReleaseFloatingEntity();
    RefreshCommandButtons();
}

// A command takes the view back from the batch panel and its preview.
void CZorvaView::HideBatchPanel()
{
    if (g_batchPanelShown && g_pBatchPanel != nullptr)
        g_pBatchPanel->ShowWindow(SW_HIDE);
    g_batchPanelShown = 0;
    g_CompensationPreview = 0;
}

// Resets what one command may have left for the next. pathState is false while the worker is busy,
// which keeps the path state in place until it hands back.
void CZorvaView::ClearStartScratch(int n, bool pathState)
{
    // Only the pointers are dropped here; the units themselves are not deleted.
    for (CUnit*& u : m_pStepUnit)
        u = nullptr;
    m_rightClickCount = 0;
    m_clearOnCancel = 0;
    g_PromptEchoOff = 0;
    m_pathsOnly = 0;
    g_WearCorrectionMode = 0;
    g_lastCommand = n;
    g_WearMarkers.RemoveAll();
    m_pointsB.RemoveAll();
    m_unitIds.RemoveAll();
    g_trackPoints.RemoveAll();
    g_SelectedTrailIds.RemoveAll();
    g_inputPoints.RemoveAll();
    SetPromptText(CString());
    m_pointsA.RemoveAll();
    m_subStep = 0;
    m_snapped = m_orthoHeld = m_trackFound = m_trackShown = 0;
    m_inputMarkShown = m_markInputPoint = m_pasteBaseMarked = m_offsetArrowsShown = 0;
    m_pendingMarkSet = 0;
    m_windowSelect = 0;
    m_pickReadout = 0;
    g_SnapReduced = 0;
    g_SnapRestrict = 0;
    ClearCommandMarks();
    if (pathState)
        ClearPathState();
}

void CZorvaView::FreeTemporaries()
{
    CZorvaDoc* doc = GetZorvaDoc();
    if (doc == nullptr)
        return;
    // The list is locked for the whole removal, and g_listBusy is raised around it. Incomplete
    // units go too when a paste is being left; otherwise only temporary ones do.
    std::lock_guard<std::recursive_mutex> lock(doc->m_listMutex);
    g_listBusy = 1;
    const bool leavingPaste = g_curCommand == kCmdPaste;
    doc->FreeUnits([leavingPaste](const CUnit* u) { return u->temporary || (leavingPaste && !u->complete); });
    g_listBusy = 0;
}

void CZorvaView::FillModeCombo(int)
{
    CComboBox* combo = ModeCombo();
    if (combo == nullptr)
        return;
    // Leaves the box empty and disabled, so a command without a table row shows no modes.
    // ShowStartModes adds to this empty box and would append to old names otherwise.
    combo->ResetContent();
    combo->EnableWindow(FALSE);
}

bool CZorvaView::StartByTable(int n)
{
    const CommandStart* start = FindStart(n);
    // An unknown number is treated as no command: true lets SetCommand finish its resets, and with
    // g_curCommand at 0 no prompt follows.
    if (start == nullptr) {
        g_curCommand = 0;
        return true;
    }
    ShowStartModes(*start);
    ApplyCreationModes(n);
    // Set before PrepareStartedCommand, because EndCommandAtOnce may put it back to 0 there.
    g_curCommand = n;
    g_cmdStep = start->step;
    g_cmdPointCount = 0;
    m_subStep = 0;
    m_pickReadout = start->readout ? 1 : 0;
    return PrepareStartedCommand(n);
}

// What a command sets up as it starts, beyond its row of the table; false
// when it does not start after all.
bool CZorvaView::PrepareStartedCommand(int n)
{
    switch (n) {
    case kCmdPolyline:
        m_polyArcMode = 0;
        break;
    case kCmdMirror:
    case kCmdRotate:
    case kCmdScale:
        DeselectNonGeometry();
        break;
    case kCmdTrim:
    case kCmdExtend:
    case kCmdAlign:
    case kCmdFillet:
    case kCmdChamfer:
    case kCmdTangent:
        g_SnapReduced = 1;
        g_SnapRestrict = 1;
        break;
    case kCmdPathView3D:
        g_SnapReduced = 1;
        g_SnapRestrict = 1;
        Path3DSettingsToBlocks();
        break;
    case kCmdBreak:
        // Mode 1 is the second name in the row of command 56, 等分.
        if (GetCommandMode(n - 1) == 1) {
            ResetEntityStates();
            RedrawNow();
        }
        break;
    case kCmdPath:
        g_batchContourPick = 0;
        break;
    case kCmdExplode:
        // With at least one piece exploded the command is already done. Otherwise it stays active
        // and goes on to its prompt.
        if (ExplodeSelected())
            EndCommandAtOnce();
        ResetEntityStates();
        break;
    case kCmdErase:
        EraseSelectionAtStart();
        break;
    case kCmdToolPoint:
        // The question being asked means the normal start must stop, hence the negation.
        return !AskToReplaceToolPoint();
    case kCmdArray:
        ShowArrayPanel();
        break;
    default:
        break;
    }
    return true;
}

// The array command works in its floating panel, shown where it was left.
void CZorvaView::ShowArrayPanel()
{
    if (g_pArrayPanel == nullptr)
        return;
    g_pArrayPanel->ShowWindow(SW_SHOW);
    g_arrayPanelShown = 1;
    g_pArrayPanel->SetFocus();
}

// Sets the same values as the n == 0 branch of SetCommand without calling it again, since this
// runs inside a start that is still under way.
void CZorvaView::EndCommandAtOnce()
{
    g_cmdSubFlag = 0;
    g_curCommand = 0;
    g_cmdStep = kStepIdlePick;
    g_cmdPointCount = 0;
    g_lastCommand = 0;
    FillModeCombo(0);
}

void CZorvaView::EraseSelectionAtStart()
{
    CZorvaDoc* doc = GetZorvaDoc();
    if (doc == nullptr)
        return;
    int count = 0;
    for (int i = 0; i < doc->m_unitList.GetSize(); ++i) {
        CUnit* u = doc->m_unitList[i];
        if (!u->deleted && u->selected) {
            doc->RecordDeleteAt(i);
            ++count;
        }
    }
    // With nothing selected no undo step is made and the erase command stays active.
    if (count == 0)
        return;
    CString text;
    text.Format(u"擦除 (TD)->删除对象 %d 个", count);
    PrintLine(text);
    doc->CommitUndoStep(0);
    EndCommandAtOnce();
}

bool CZorvaView::AskToReplaceToolPoint()
{
    CZorvaDoc* doc = GetZorvaDoc();
    if (doc == nullptr)
        return false;
    bool exists = false;
    for (CUnit* u : doc->m_unitList)
        exists = exists || (!u->deleted && u->role == kRoleCutPoint);
    if (!exists)
        return false;
    CString question;
    question.Format(u"%-30s  %-15s", u"设置对刀点(MM)->已存在对刀点，是否删除(Y/N)：", u"");
    PrintLine(question, 1);
    // The "Y" is selected, so a typed "n" replaces it.
    PrefillCommandEdit(CString(u"Y"));
    // The -1 in both counters goes with the open question. It survives because the true returned
    // here makes SetCommand return before it zeroes them.
    g_cmdPointCount = -1;
    m_subStep = -1;
    return true;
}

void CZorvaView::RefreshCommandButtons()
{
    // The toolbars follow g_curCommand in their idle update; the palette
    // buttons are set here.
    SyncAllPaletteButtons();
}

void CZorvaView::OnModeChanged()
{
    CComboBox* combo = ModeCombo();
    if (combo == nullptr)
        return;
    const int sel = combo->GetCurSel();
    // No selection gives -1, which must not be cast to a mode byte: it would be stored as 255.
    if (sel < 0)
        return;
    g_cmdPointCount = 0;
    // The same limit of 56 as in GetCommandMode. The mode is stored before SetCommand below, which
    // reads it back while restarting.
    if (g_curCommand >= 1 && g_curCommand <= 56) {
        SetCommandMode(static_cast<std::uint8_t>(sel), g_curCommand - 1);
        g_SettingsDirty = 1;
    }
    SetCommand(g_curCommand);
}

void CZorvaView::DispatchKey(int key)
{
    // Draws through g_pView when it is set and through this view otherwise.
    CClientDC dc(g_pView != nullptr ? static_cast<CWnd*>(g_pView) : this);
    OnKey(&dc, 0, key);
}

void CZorvaView::OnHotKey(int id)
{
    if (id != 0)
        DispatchKey(id);
}
