/*
 * Settles the name, folder and format under which the drawing will be written, but writes nothing
 * itself. The dialog proposes a name fitted to the selected type, lets a double-click or a type
 * change alter it, and sends both OK and the S key through ConfirmSave. That method stores the
 * type, name and path in the shared globals together as its last act, so a refused save leaves
 * their former values untouched.
 */
#include "app/CZorvaFileSaveAs.h"

#include "app/AppState.h"
#include "app/DocumentUi.h"
#include "app/browser_resources.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "geometry/text_utils.h"
#include "platform/core/files.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/message_box.h"

BEGIN_MESSAGE_MAP(CZorvaFileSaveAs, FileBrowserDialog)
    ON_NOTIFY(NM_DBLCLK, kIdBrowserList, OnListDoubleClick)
    ON_CBN_SELCHANGE(kIdTypeCombo, OnTypeChange)
END_MESSAGE_MAP()

namespace {

constexpr UINT kKeyBackquote = 0xC0;    // the key left of 1

// Deleted units stay in the document's list so that undo can bring them back, which is why the
// size of the list does not tell whether there is anything to save. Without a document the answer
// is false.
bool DrawingHasLiveUnit()
{
    if (g_pDoc == nullptr)
        return false;
    for (CUnit* u : g_pDoc->m_unitList)
        if (u != nullptr && !u->deleted)
            return true;
    return false;
}

} // namespace

CZorvaFileSaveAs::CZorvaFileSaveAs() : FileBrowserDialog(IDD_FILE_SAVEAS, true) {}

BOOL CZorvaFileSaveAs::OnInitDialog()
{
    FileBrowserDialog::OnInitDialog();
    // The combo has two entries, so a larger stored index is brought down to the last one before
    // SetCurSel uses it.
    if (g_saveTypeIndex > 1)
        g_saveTypeIndex = 1;
    if (CComboBox* types = TypeCombo()) {
        types->AddString(CString(u"图形文件 *.wcx"));
        types->AddString(CString(u"轨迹文件 *.dcx"));
        types->SetCurSel(g_saveTypeIndex);
        // In export mode the user cannot switch away from the preselected type.
        if (g_exportMode)
            types->EnableWindow(FALSE);
    }
    // The rows must be there before DefaultName runs, because it looks for a free number among
    // them.
    FillList();
    CString name = g_currentFileName.IsEmpty() ? DefaultName() : g_currentFileName;
    // A drawing that came from a DXF file is offered in the program's own format: "plan.dxf"
    // becomes "plan.wcx", and with type 1 the call below turns that into "plan.dcx".
    name.Replace(u"dxf", u"wcx");
    name.Replace(u"DXF", u"wcx");
    if (!name.IsEmpty())
        name = AdjustNameForType(name, CurrentType());
    SetDlgItemText(kIdNameEdit, name);
    return TRUE;
}

// The smallest number that no row of the list bears.
CString CZorvaFileSaveAs::DefaultName() const
{
    CListCtrl* list = List();
    // The loop ends because a finite list cannot hold every number: with 1 and 3 present it
    // returns 2. Without a list control it returns 1.
    for (int n = 1;; ++n) {
        CString name;
        name.Format(u"图形文件 (%d).wcx", n);
        bool taken = false;
        for (int row = 0; list != nullptr && row < list->GetItemCount() && !taken; ++row)
            taken = list->GetItemText(row, 0) == name;
        if (!taken)
            return name;
    }
}

// Type 0 gives a drawing name and any other value a path name. "Part.V2.dxf" with type 0 becomes
// "part.wcx", since everything after the first dot goes; "图形文件 (3).wcx" with type 1 becomes "轨迹文件
// (3).dcx".
CString CZorvaFileSaveAs::AdjustNameForType(const CString& name, int type)
{
    CString base = name;
    base.MakeLower();
    const int dot = base.Find(u'.');
    if (dot >= 0)
        base = base.Left(dot);
    if (type == 0) {
        base.Replace(u"轨迹文件", u"图形文件");
        if (base != CString(u"wcx"))
            base += u".wcx";
    } else {
        base.Replace(u"图形文件", u"轨迹文件");
        if (base != CString(u"dcx"))
            base += u".dcx";
    }
    return base;
}

void CZorvaFileSaveAs::AfterTypeChanged()
{
    CString name;
    GetDlgItemText(kIdNameEdit, name);
    if (!name.IsEmpty())
        SetDlgItemText(kIdNameEdit, AdjustNameForType(name, CurrentType()));
}

bool CZorvaFileSaveAs::ConfirmSave()
{
    if (!DrawingHasLiveUnit()) {
        DocUi().PrintLine(CString(u"#当前实体图形为空"));
        return false;
    }
    CString name;
    GetDlgItemText(kIdNameEdit, name);
    name.Trim();
    if (name.IsEmpty()) {
        if (CWnd* edit = GetDlgItem(kIdNameEdit))
            edit->SetFocus();
        DocUi().PrintLine(CString(u"#请设置文件名"));
        return false;
    }
    if (!IsValidFileName(name)) {
        DocUi().PrintLine(CString(u"#文件名包含非法字符"));
        return false;
    }
    // A name that is only an extension would be saved as a hidden file.
    CString base = name.Find(u'.') >= 0 ? name.Left(name.Find(u'.')) : name;
    // The part before the dot is kept from the typed name, because AdjustNameForType makes ".wcx"
    // out of ".wcx" again and a test of the adjusted name alone would let it pass.
    base.Trim();
    name = AdjustNameForType(name, CurrentType());
    name.Trim();
    if (name.IsEmpty() || base.IsEmpty()) {
        DocUi().PrintLine(CString(u"#请设置文件名"));
        return false;
    }
    // The drive-level marker is checked before the separators are turned:
    // a lone backslash became "/" and the file went to the root folder.
    CString folder = g_browseFolder;
    if (folder.IsEmpty() || folder == CString(u"\\")) {
        DocUi().PrintLine(CString(u"#请选择保存文件目录"));
        return false;
    }
    NormaliseFolder(folder);
    if (!FolderExists(folder)) {
        DocUi().PrintLine(CString(u"#文件路径不存在"));
        return false;
    }
    const CString path = JoinPath(folder, name);
    if (FileExists(path)) {
        CString question;
        question.Format(u"文件<%s>已存在,是否替换？", name.GetString());
        if (ShowMessageBox(this, question, CString(u"提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        // The writer replaces the file whole: a write that fails keeps it.
    }
    g_fileDialogType = CurrentType();
    g_currentFileName = name;
    g_currentFilePath = path;
    return true;
}

void CZorvaFileSaveAs::OnOK()
{
    if (ConfirmSave())
        EndDialog(IDOK);
}

// Backspace, S and the backquote are ordinary typing while the name edit has the key, so they act
// only outside it. VK_F1 + 1 is F2, which cancels even from the name edit.
bool CZorvaFileSaveAs::OnKeyRelease(UINT key, const MSG& msg)
{
    const bool inName = IsFor(msg, kIdNameEdit);
    switch (key) {
    case VK_BACK:
        if (inName)
            return false;
        UpOneLevel();
        return true;
    case 'S':
        if (inName)
            return false;
        OnOK();
        return true;
    case VK_F1 + 1:
        EndDialog(IDCANCEL);
        return true;
    case kKeyBackquote:
        if (inName)
            return false;
        if (CWnd* edit = GetDlgItem(kIdNameEdit))
            edit->SetFocus();
        return true;
    default:
        return false;
    }
}

void CZorvaFileSaveAs::OnListDoubleClick(NMHDR* header, LRESULT* result)
{
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
    CListCtrl* list = List();
    // A double-click that carries no row falls back on the selected one.
    const int row = item != nullptr && item->iItem >= 0 ? item->iItem : SelectedRow();
    if (list != nullptr && row >= 0) {
        const CString name = list->GetItemText(row, 0);
        // The size column tells files from other rows: an empty size or "-" is passed over, as is
        // the row that leads up a level. A file's name is only copied into the edit; saving still
        // takes OK and its checks.
        const CString size = list->GetItemText(row, 1);
        if (name != CString(kUpRowText) && !size.IsEmpty() && size != CString(u"-"))
            SetDlgItemText(kIdNameEdit, name);
    }
    if (result != nullptr)
        *result = 0;
}

void CZorvaFileSaveAs::DeleteSelectedFile()
{
    int row = -1;
    const CString path = ConfirmedDeletion(row);
    if (path.IsEmpty())
        return;
    DeleteFile(path);
    FillList();
}

void CZorvaFileSaveAs::OnDestroy()
{
    // Clearing the mode as the window goes covers OK and cancel alike, so the next save dialog
    // starts with its type combo enabled unless the mode is set again.
    g_exportMode = 0;
    FileBrowserDialog::OnDestroy();
}
