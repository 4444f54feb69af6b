/*
 * Lets the user pick an existing file and decides from its extension how it is to be opened. OK
 * runs ConfirmOpen, which either publishes the type, name and path and lets the dialog close, or
 * explains the refusal and keeps it open. The type filter is kept in g_openTypeIndex and can be
 * stepped through from the keyboard.
 */
#include "app/CZorvaOpenFile.h"

#include "app/AppState.h"
#include "app/DocumentUi.h"
#include "app/browser_resources.h"
#include "platform/core/files.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/message_box.h"

BEGIN_MESSAGE_MAP(CZorvaOpenFile, FileBrowserDialog)
    ON_CBN_SELENDOK(kIdTypeCombo, OnTypeChosen)
END_MESSAGE_MAP()

namespace {

constexpr UINT kKeyBackquote = 0xC0;    // the key left of 1
// Must equal the number of entries OnInitDialog adds to the type combo, as the backquote key wraps
// around at this count.
constexpr int kOpenTypes = 4;

const char16_t* const kMachiningExtensions[] = {u"tcx", u"cnc", u"nc", u"g", u"2cn", u"3b", u"b", u"bbb"};

} // namespace

CZorvaOpenFile::CZorvaOpenFile() : FileBrowserDialog(IDD_FILE_OPEN, false) {}

BOOL CZorvaOpenFile::OnInitDialog()
{
    FileBrowserDialog::OnInitDialog();
    // The last of the four filters has index 3, so a larger stored value is cut to it.
    if (g_openTypeIndex > 3)
        g_openTypeIndex = 3;
    if (CComboBox* types = TypeCombo()) {
        for (const char16_t* text : {u"所有文件 *.*", u"Wcx 文件 *.wcx", u"Dxf 文件 *.dxf", u"Dat 文件 *.dat"})
            types->AddString(CString(text));
        // For a Win32 combo box, item -1 means the closed selection field, not a row of the
        // drop-down.
        types->SetItemHeight(-1, 18);
        types->SetCurSel(g_openTypeIndex);
    }
    if (auto* folders = dynamic_cast<CComboBox*>(GetDlgItem(kIdFolderCombo)))
        folders->SetItemHeight(-1, 18);
    FillList();
    return TRUE;
}

bool CZorvaOpenFile::ConfirmOpen()
{
    // Reset first, so that after a refusal the type reads -1 and not the result of an earlier
    // dialog.
    g_fileDialogType = -1;
    CListCtrl* list = List();
    const int row = SelectedRow();
    if (list == nullptr || row < 0)
        return false;
    const CString name = list->GetItemText(row, 0);
    if (name.IsEmpty())
        return false;
    // The last dot counts: "part.v2.DXF" gives "dxf". A name without a dot has an empty extension
    // and ends at the unknown-type hint.
    const int dot = name.ReverseFind(u'.');
    CString ext = dot < 0 ? CString() : name.Mid(dot + 1);
    ext.MakeLower();
    // These numbers are not the combo's indexes: ".wcx" is type 0 here but filter 1 there, where 0
    // stands for all files.
    const int type = ext == CString(u"wcx") ? 0 : ext == CString(u"dxf") ? 1 : ext == CString(u"dat") ? 2 : -1;
    // A folder may be called "old.wcx", so the extension alone is not enough; "-" in the size
    // column marks a row that is not a file.
    const bool isFile = list->GetItemText(row, 1) != CString(u"-") && name != CString(kUpRowText);
    if (type >= 0 && isFile) {
        const CString path = JoinPath(g_browseFolder, name);
        // The file may have gone since the list was filled.
        if (!FileExists(path)) {
            CString text;
            text.Format(u"文件<%s>不存在", name.GetString());
            ShowMessageBox(this, text, CString(u"提示"), MB_OK);
            return false;
        }
        g_fileDialogType = type;
        g_currentFileName = name;
        g_currentFilePath = path;
        return true;
    }
    CString hint;
    bool machining = false;
    for (const char16_t* e : kMachiningExtensions)
        machining = machining || ext == CString(e);
    if (isFile && machining)
        hint.Format(u"#(*.%s)加工文件， 请在【加工软件】中打开", ext.GetString());
    else if (isFile && ext == CString(u"setting"))
        hint.Format(u"#(*.%s)配置文件，请在【加工软件】中打开", ext.GetString());
    else
        hint = CString(u"#未知文件类型");
    DocUi().PrintLine(hint);
    return false;
}

void CZorvaOpenFile::OnOK()
{
    if (ConfirmOpen())
        EndDialog(IDOK);
}

bool CZorvaOpenFile::OnKeyRelease(UINT key, const MSG&)
{
    switch (key) {
    case VK_BACK:
        UpOneLevel();
        return true;
    case VK_F1:
        EndDialog(IDCANCEL);
        return true;
    case kKeyBackquote: {
        // Steps to the next filter and from 3 back to 0. On Windows SetCurSel sends no selection
        // notice, so the list is refilled here explicitly.
        g_openTypeIndex = std::uint8_t((CurrentType() + 1) % kOpenTypes);
        if (CComboBox* types = TypeCombo())
            types->SetCurSel(g_openTypeIndex);
        FillList();
        return true;
    }
    default:
        return false;
    }
}

// Every deletion asks.
void CZorvaOpenFile::DeleteSelectedFile()
{
    int row = -1;
    const CString path = ConfirmedDeletion(row);
    if (!path.IsEmpty() && DeleteFile(path))
        List()->DeleteItem(row);
}
