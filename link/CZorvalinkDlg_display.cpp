// The main dialog as the engine's display: log, status pane, machine list
// and the file page's operations.

#include "link/CZorvacheckArmNum.h"
#include "link/CZorvalinkDlg.h"
#include "link/LinkState.h"
#include "link/link_resources.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/message_box.h"

#include <ctime>

namespace {

// Compared before a line is added, so the log settles at 101 lines: at 100 nothing is deleted and
// the new line makes 101; from then on each new line first removes the oldest.
constexpr int kMaxLogLines = 100;

// Local time with leading zeros, as in "09:05:03". localtime_r fills the caller's own struct, not
// a buffer shared between threads.
CString ClockText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    CString text;
    text.Format(u"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace

void CZorvalinkDlg::AddLog(const CString& text)
{
    CListBox* log = LogList();
    // Without a log control the text is dropped, so a call that comes before the controls exist
    // does no harm.
    if (log == nullptr)
        return;
    if (log->GetCount() > kMaxLogLines)
        log->DeleteString(0);
    // An empty text adds no line, but the trimming above has already been done.
    if (text.IsEmpty())
        return;
    CString line;
    line.Format(u"%s> %s", ClockText().GetString(), text.GetString());
    log->AddString(line);
    // Scrolls to the newest line, which would otherwise be added out of sight once the log is
    // full.
    log->SetTopIndex(log->GetCount() - 1);
}

void CZorvalinkDlg::SetStatusText(const CString& text)
{
    // The bar has no window if its creation failed in StartDialog; the text is then dropped.
    if (m_statusBar.GetSafeHwnd() != nullptr)
        m_statusBar.SetPaneText(0, text);
}

void CZorvalinkDlg::EnableSchemeCombo(bool enable)
{
    SchemeCombo()->EnableWindow(enable ? TRUE : FALSE);
}

void CZorvalinkDlg::EnableTransferLabel(bool enable)
{
    m_transferLabel.EnableWindow(enable ? TRUE : FALSE);
}

int CZorvalinkDlg::MachineRowCount() const
{
    return MachineList()->GetItemCount();
}

// Clears rows and columns and builds the columns anew, so it can be called repeatedly without
// doubling them. The widths add up to 670, which fits the list's designed width of 680.
void CZorvalinkDlg::ResetMachineList()
{
    // The ratio column holds "↑ 66％ 失败：1" whole; the file column, whose
    // names are shortened anyway, gives up the room.
    static const struct {
        const char16_t* heading;
        int width;
    } kColumns[] = {{u"机器", 200}, {u"在线", 60}, {u"加工状态", 120}, {u"传输比率", 120}, {u"文件", 170}};
    CListCtrl* list = MachineList();
    list->DeleteAllItems();
    // The remaining columns move down after each deletion, so index 0 is deleted until none is
    // left.
    while (list->GetColumnCount() > 0)
        list->DeleteColumn(0);
    for (int c = 0; c < 5; ++c)
        list->InsertColumn(c, CString(kColumns[c].heading), LVCFMT_LEFT, kColumns[c].width);
}

void CZorvalinkDlg::InsertMachineRow(int row)
{
    MachineList()->InsertItem(row, CString());
}

CString CZorvalinkDlg::GetMachineCell(int row, int column) const
{
    return MachineList()->GetItemText(row, column);
}

void CZorvalinkDlg::SetMachineCell(int row, int column, const CString& text)
{
    MachineList()->SetItemText(row, column, text);
}

void CZorvalinkDlg::SetMachineRowImage(int row, int image)
{
    MachineList()->SetItemImage(row, image);
}

// The code travels as the row's item data, and OnMachineListCustomDraw uses it as an index into
// its four text colours. Codes 0 to 3 pick a colour; any other, a negative one included (the cast
// makes it huge), leaves the default.
void CZorvalinkDlg::SetMachineRowColor(int row, int colorCode)
{
    MachineList()->SetItemData(row, static_cast<std::uintptr_t>(colorCode));
}

bool CZorvalinkDlg::IsMachineRowChecked(int row) const
{
    return MachineList()->GetCheck(row) != FALSE;
}

void CZorvalinkDlg::SetMachineRowChecked(int row, bool checked)
{
    MachineList()->SetCheck(row, checked ? TRUE : FALSE);
}

void CZorvalinkDlg::InitRemoteList()
{
    m_filePage.InitRemoteList();
}

void CZorvalinkDlg::AddRemoteEntry(uint8_t kind, uint32_t size, uint64_t fileTime, const CString& name)
{
    m_filePage.AddRemoteEntry(kind, size, fileTime, name);
}

void CZorvalinkDlg::EndRemoteListing()
{
    m_filePage.EndRemoteListing();
}

void CZorvalinkDlg::SetRemoteFolderText(const CString& folder)
{
    // A machine may name its folder with a trailing separator; the page
    // adds its own when it joins a name.
    CString shown = folder;
    NormaliseFolder(shown);
    // The member and the visible text are set together: GetRemoteFolder and PutRemoteFileRow work
    // from the member, not from what the box shows.
    m_filePage.remoteFolder = shown;
    m_filePage.SetFolderText(1, shown);
}

CString CZorvalinkDlg::GetRemoteFolder() const
{
    return m_filePage.remoteFolder;
}

void CZorvalinkDlg::RemoveRemoteRow(int row)
{
    m_filePage.RemoveRemoteRow(row);
}

void CZorvalinkDlg::AddRemoteFolderRow()
{
    m_filePage.AddRemoteFolderRow();
}

namespace {

// Two folder texts name the same folder, a trailing separator aside.
bool SameFolder(CString a, CString b)
{
    // The parameters are copies, so normalising them leaves the callers' texts, among them the
    // page's own folder members, unchanged.
    NormaliseFolder(a);
    NormaliseFolder(b);
    return a == b;
}

} // namespace

// A row only for the folder the list shows: a relay, or a file sent to another
// machine of the batch, lies elsewhere.
void CZorvalinkDlg::PutLocalFileRow(const CString& folder, const CString& name, uint32_t size)
{
    if (SameFolder(folder, m_filePage.localFolder))
        m_filePage.PutLocalFileRow(name, size);
}

void CZorvalinkDlg::PutRemoteFileRow(int64_t machine, const CString& folder, const CString& name, uint32_t size)
{
    // The folder alone is not enough, since two machines can have folders of the same name; the
    // row must also belong to the machine whose files are on show.
    if (machine == g_SelectedMachine && SameFolder(folder, m_filePage.remoteFolder))
        m_filePage.PutRemoteFileRow(name, size);
}

CString CZorvalinkDlg::GetLocalFolder() const
{
    return m_filePage.localFolder;
}

// Stores the folder without checking that it exists, then refills the list under the filter now
// chosen. The member is set first, in the same order as in LoadSelectedScheme.
void CZorvalinkDlg::ShowLocalFolder(const CString& folder)
{
    m_filePage.localFolder = folder;
    NormaliseFolder(m_filePage.localFolder);
    m_filePage.FillLocalList(m_filePage.FilterIndex());
}

// Blocks until the dialog closes. The answer comes back through g_NewMachineNumber, letter first;
// on cancel the function returns false and leaves both arguments as they were.
bool CZorvalinkDlg::AskMachineNumber(uint8_t& letter, uint8_t& number)
{
    CZorvacheckArmNum dialog(this);
    if (dialog.DoModal() != IDOK)
        return false;
    letter = g_NewMachineNumber[0];
    number = g_NewMachineNumber[1];
    return true;
}
