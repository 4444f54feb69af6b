// The main dialog's own commands: the remembered check boxes, the machine
// list buttons, the schemes and the two context menus.

#include "link/CZorvalinkDlg.h"
#include "link/LinkState.h"
#include "link/link_helpers.h"
#include "link/link_resources.h"
#include "link/machine_table.h"
#include "link/settings_ini.h"
#include "platform/core/files.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/message_box.h"
#include "shared/write_failure.h"

namespace {

// The part before the first point: "job.1.txt" gives "job". A leading point gives an empty name,
// which OnSaveScheme refuses.
CString CutAtFirstPoint(const CString& name)
{
    const int dot = name.Find(u'.');
    return dot < 0 ? name : name.Left(dot);
}

} // namespace

// Copies the stored settings into the boxes. Two of the five lie on the file page, so StartDialog
// calls this only after OpenFilePage has created that page.
void CZorvalinkDlg::LoadSettings()
{
    LoadSettingsIni();
    const LinkSettings& s = g_LinkSettings;
    CheckDlgButton(IDC_REPLACE_EXISTING, s.replaceExisting ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SKIP_EXISTING, s.skipExisting ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SHOW_MAXIMISED, s.showMaximised ? BST_CHECKED : BST_UNCHECKED);
    m_filePage.CheckDlgButton(IDC_SEND_ALL, s.sendToAll ? BST_CHECKED : BST_UNCHECKED);
    m_filePage.CheckDlgButton(IDC_SKIP_BUSY, s.skipBusy ? BST_CHECKED : BST_UNCHECKED);
}

// The reverse of LoadSettings: it reads all five boxes each time, so a handler for one box brings
// the whole of g_LinkSettings up to date.
void CZorvalinkDlg::TakeCheckStates()
{
    LinkSettings& s = g_LinkSettings;
    s.replaceExisting = IsDlgButtonChecked(IDC_REPLACE_EXISTING) != 0;
    s.skipExisting = IsDlgButtonChecked(IDC_SKIP_EXISTING) != 0;
    s.showMaximised = IsDlgButtonChecked(IDC_SHOW_MAXIMISED) != 0;
    s.sendToAll = m_filePage.IsDlgButtonChecked(IDC_SEND_ALL) != 0;
    s.skipBusy = m_filePage.IsDlgButtonChecked(IDC_SKIP_BUSY) != 0;
}

// Reads the boxes and the combo from their windows, so it must run while those still exist;
// OnDestroy calls it for that reason. A failed write is only logged and does not hold up the exit.
void CZorvalinkDlg::SaveSettings()
{
    TakeCheckStates();
    CString name;
    SchemeCombo()->GetWindowText(name);
    WriteFailure failure;
    if (!SaveSettingsIni(name, &failure))
        AddLog(u"错误：保存设置失败，" + WriteFailureText(failure));
}

// Replace and skip exclude each other: ticking one clears the other, though both may be clear. The
// other box is cleared before TakeCheckStates, or g_LinkSettings would hold both as set.
void CZorvalinkDlg::OnReplaceCheck()
{
    if (IsDlgButtonChecked(IDC_REPLACE_EXISTING) != 0)
        CheckDlgButton(IDC_SKIP_EXISTING, BST_UNCHECKED);
    TakeCheckStates();
}

void CZorvalinkDlg::OnCancelCheck()
{
    if (IsDlgButtonChecked(IDC_SKIP_EXISTING) != 0)
        CheckDlgButton(IDC_REPLACE_EXISTING, BST_UNCHECKED);
    TakeCheckStates();
}

// Ticking the box maximises the window at once; clearing it changes only the setting and leaves
// the window as it is.
void CZorvalinkDlg::OnMaximizeCheck()
{
    if (IsDlgButtonChecked(IDC_SHOW_MAXIMISED) != 0)
        ShowWindow(SW_SHOWMAXIMIZED);
    TakeCheckStates();
}

void CZorvalinkDlg::OnReloadList()
{
    if (TransferGuard())
        return;
    if (ShowMessageBox(this, u"是否重载客户端列表？", u"提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Swapping with an empty vector frees the storage as well as the entries, where clear() would
    // keep the capacity. The list is rebuilt straight after, so its rows match the emptied table.
    std::vector<_ClientPack>().swap(g_Machines);
    RebuildMachineList();
}

// Sets the ticks in the list control only; OnSaveScheme and OnDestroy copy them into g_Machines
// before they save.
void CZorvalinkDlg::OnSelectAll()
{
    if (TransferGuard())
        return;
    CListCtrl* list = MachineList();
    for (int row = 0; row < list->GetItemCount(); ++row)
        list->SetCheck(row, TRUE);
}

void CZorvalinkDlg::OnSelectNone()
{
    if (TransferGuard())
        return;
    CListCtrl* list = MachineList();
    for (int row = 0; row < list->GetItemCount(); ++row)
        list->SetCheck(row, FALSE);
}

void CZorvalinkDlg::OnSaveScheme()
{
    CString text;
    SchemeCombo()->GetWindowText(text);
    // The combo can hold typed text, so a name such as "A.txt" is saved and listed as "A", the
    // same form FillSchemeCombo gives the files it finds.
    const CString name = CutAtFirstPoint(text);
    // An empty name would join the list as an empty entry and name no file.
    if (name.IsEmpty() || !IsLegalFileName(name)) {
        AddLog(u"方案名称包含非法字符！");
        return;
    }
    CComboBox* combo = SchemeCombo();
    bool listed = false;
    for (int i = 0; i < combo->GetCount(); ++i)
        listed = listed || combo->GetLBText(i) == name;
    if (!listed)
        combo->AddString(name);
    CListCtrl* list = MachineList();
    // Row i of the list stands for g_Machines[i]. The loop stops at the shorter of the two, and
    // runs before SaveScheme so that the saved table carries the ticks now on screen.
    for (int row = 0; row < list->GetItemCount() && row < static_cast<int>(g_Machines.size()); ++row)
        g_Machines[static_cast<size_t>(row)].checked = list->GetCheck(row) ? 1 : 0;
    WriteFailure failure;
    if (!SaveScheme(name, &failure)) {
        AddLog(u"错误：保存方案失败，" + WriteFailureText(failure));
        return;
    }
    AddLog(u"保存方案完成");
}

// The old table is dropped before the new scheme is loaded. With nothing selected (GetCurSel below
// 0) no scheme is loaded, and ResetLoadedMachines runs on the empty table.
void CZorvalinkDlg::OnSchemeChange()
{
    std::vector<_ClientPack>().swap(g_Machines);
    CComboBox* combo = SchemeCombo();
    const int selected = combo->GetCurSel();
    if (selected >= 0)
        LoadScheme(CutAtFirstPoint(combo->GetLBText(selected)));
    ResetLoadedMachines();
}

void CZorvalinkDlg::OnClearSchemes()
{
    if (TransferGuard())
        return;
    if (ShowMessageBox(this, u"是否清空方案列表？", u"提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CComboBox* combo = SchemeCombo();
    for (int i = 0; i < combo->GetCount(); ++i) {
        const CString entry = combo->GetLBText(i);
        // Entries are file names or checked names; anything else names no
        // scheme file.
        if (!IsSafeFileName(entry))
            continue;
        const CString path = SchemePath(entry);
        // An entry without a file, such as the default name before its first save, is passed over.
        // The first file that cannot be deleted ends the run with the combo still filled; a second
        // try then skips the files already gone.
        if (FileExists(path) && !DeleteFile(path)) {
            AddLog(CString(u"错误：不能删除方案 ") + entry);
            return;
        }
    }
    combo->ResetContent();
    // The combo is never left empty: it gets the same default entry that FillSchemeCombo adds when
    // it finds no files. g_Machines is not touched, so the machines on screen stay.
    combo->AddString(CString(u"方案-1"));
    combo->SetCurSel(0);
}

void CZorvalinkDlg::OnClearLog()
{
    LogList()->ResetContent();
}

// Only leaves a request in g_NumberDialogRequest; the dialog itself is opened by AskMachineNumber,
// not from this handler.
void CZorvalinkDlg::OnChangeMachineNumber()
{
    if (TransferGuard())
        return;
    g_NumberDialogRequest = 100;
}
