/*
 * The dialog works on the global g_ProcessTable, which is loaded from the file of the current
 * coding version when the dialog opens. The constructor picks the page for that version and
 * registers a template wide enough for it; OnInitDialog then creates the page, shows an opening
 * record and fills the list. The button handlers edit the table through m_selectedIndex, a record
 * index, and set g_ProcessTableChanged, which decides whether closing writes the file. Choosing a
 * record leaves its index in g_SelectedProcessIndex, where PickProcessRecord checks it after the
 * dialog has closed.
 */
#include "process/CZorvatrailSql.h"

#include <algorithm>

#include "app/AppState.h"
#include "app/write_failure.h"
#include "geometry/GeometryState.h"
#include "platform/core/files.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/message_box.h"
#include "process/CZorva_SkuTab.h"
#include "process/CZorvasql_inputFile.h"
#include "process/CZorvasql_savefile.h"
#include "process/CZorvasql_search.h"
#include "process/ProcessState.h"
#include "process/field_io.h"
#include "process/process_table.h"

namespace {

constexpr unsigned IDD_PROCESS_TABLE = 156;
constexpr int IDC_TAB = 1189, IDC_PASS_COUNT = 1177, IDC_LIST = 1008;
// These numbers are shared by the template and the message map, and some of them are declared
// again beside the record functions. A change has to be made in each place.
constexpr int IDC_EXPORT = 1180, IDC_IMPORT = 1182, IDC_RESET = 1183, IDC_SAVE = 1184, IDC_RESTORE = 1185;
constexpr int IDC_ADD = 1178, IDC_MODIFY = 1079, IDC_DELETE = 1179, IDC_SEARCH = 1186, IDC_SELECT = 1181;
constexpr int IDC_OUTER = 1043, IDC_INNER = 1029;
// Page area in dialog units: the widest page with a frame; narrower pages
// leave the header fields where they are.
constexpr int kTabX = 4, kTabY = 4, kNarrowestTab = 168, kTabHeight = 152;
constexpr int kPanelWidth = 176, kMinDialogWidth = 496;  // the list's columns fit
constexpr int kButtonRowY = 180, kListY = 200, kListHeight = 140;

// Gives 0 when the version has no page or the page's template is not registered;
// RegisterTableTemplate then falls back to kNarrowestTab.
int PageWidthDlu(const SevenCutLayout* layout)
{
    if (layout == nullptr)
        return 0;
    return FindDialogTemplate(layout->templateId) != nullptr ? int(FindDialogTemplate(layout->templateId)->cx) : 0;
}

// Lays the fields out from the top with a running y. The six edit rows take it from 6 to 102, the
// radio buttons to 118, the material to 138 and the first buttons to 157; the last row ends at
// 172, just above kButtonRowY. Another row would run into the button row unless the constants
// below move too.
void AddPanel(DlgTemplate& t, int x)
{
    using namespace dlg;
    const auto S = [](const char16_t* text) { return CString(text); };
    const struct {
        const char16_t* label;
        int id;
        unsigned style;
        const char16_t* hint;
    } kFields[] = {
        {u"工艺号 ：", 1170, ES_NUMBER, u"(0 - 1000)"},   {u"钼丝直径：", 1171, 0, u"(0.05-0.5mm)"},
        {u"工件厚度：", 1172, 0, u"(0.1-2000mm)"},       {u"钼丝补尝：", 1173, 0, u"(0.05-0.15mm)"},
        {u"切割效率：", 1174, 0, u"(mm2 / min)"},        {u"光洁度 ：", 1175, 0, nullptr},
    };
    int y = 6;
    for (const auto& f : kFields) {
        t.items.push_back(LText(-1, S(f.label), x, y + 2, 44, 10));
        t.items.push_back(EditText(f.id, x + 46, y, 56, 12, ES_AUTOHSCROLL | WS_TABSTOP | f.style));
        if (f.hint != nullptr)
            t.items.push_back(LText(-1, S(f.hint), x + 106, y + 2, 66, 10));
        y += 16;
    }
    // WS_GROUP starts the pair of shape buttons here, and the one on the material label ends it,
    // so the two exclude each other and nothing else.
    t.items.push_back(AutoRadioButton(IDC_OUTER, S(u"外形"), x + 46, y + 1, 40, 10, WS_GROUP | WS_TABSTOP));
    t.items.push_back(AutoRadioButton(IDC_INNER, S(u"内孔"), x + 90, y + 1, 40, 10));
    y += 16;
    t.items.push_back(LText(-1, S(u"材  料："), x, y + 2, 44, 10, WS_GROUP));
    t.items.push_back(EditText(1176, x + 46, y, 124, 12, ES_AUTOHSCROLL | WS_TABSTOP));
    y += 20;
    t.items.push_back(PushButton(IDC_ADD, S(u"新增(&T)"), x, y, 40, 15));
    t.items.push_back(PushButton(IDC_MODIFY, S(u"修改(&C)"), x + 43, y, 40, 15));
    t.items.push_back(PushButton(IDC_DELETE, S(u"删除(&D)"), x + 86, y, 40, 15));
    t.items.push_back(PushButton(IDC_SEARCH, S(u"搜索(&H)"), x + 129, y, 40, 15));
    y += 19;
    t.items.push_back(PushButton(IDC_SELECT, S(u"---------选中(&F)--------"), x, y, 118, 15));
    t.items.push_back(PushButton(IDCANCEL, S(u"退出(&Esc)"), x + 121, y, 48, 15));
}

void AddButtonRow(DlgTemplate& t)
{
    using namespace dlg;
    const auto S = [](const char16_t* text) { return CString(text); };
    const int y = kButtonRowY;
    t.items.push_back(LText(-1, S(u"切割刀次："), 6, y + 3, 40, 10));
    t.items.push_back(ComboBox(IDC_PASS_COUNT, 48, y, 30, 120, CBS_DROPDOWNLIST | WS_TABSTOP));
    t.items.push_back(PushButton(IDC_EXPORT, S(u"存到U盘"), 84, y, 44, 15));
    t.items.push_back(PushButton(IDC_IMPORT, S(u"导入"), 131, y, 36, 15));
    t.items.push_back(PushButton(IDC_RESET, S(u"重置(&E)"), 176, y, 40, 15));
    t.items.push_back(PushButton(IDC_SAVE, S(u"保存(&S)"), 219, y, 40, 15));
    t.items.push_back(PushButton(IDC_RESTORE, S(u"恢复(&R)"), 262, y, 40, 15));
}

// The template follows the page of the coding version: the header fields
// stand right of it.
void RegisterTableTemplate(int pageWidth)
{
    // A page 330 units wide gives a tab of 334, a panel at 4 + 334 + 8 = 346 and a dialog of 346 +
    // 176 = 522. With no page the tab is 168, the panel stands at 180 and needs just 356, so
    // kMinDialogWidth sets the width to 496.
    const int tabWidth = std::max(kNarrowestTab, pageWidth + 4);
    const int panelX = kTabX + tabWidth + 8;
    const int width = std::max(kMinDialogWidth, panelX + kPanelWidth);
    DlgTemplate t{IDD_PROCESS_TABLE, CString(u"数据表"), WS_POPUP | WS_CAPTION | WS_SYSMENU, width,
                  kListY + kListHeight + 6, {}};
    t.items.push_back(dlg::Tab(IDC_TAB, kTabX, kTabY, tabWidth, kTabHeight));
    AddPanel(t, panelX);
    AddButtonRow(t);
    t.items.push_back(dlg::ListView(IDC_LIST, 4, kListY, width - 8, kListHeight,
                                    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP));
    RegisterDialogTemplate(t);
}

} // namespace

BEGIN_MESSAGE_MAP(CZorvatrailSql, CDialog)
    ON_CBN_SELCHANGE(IDC_PASS_COUNT, OnPassCountChange)
    ON_NOTIFY(NM_CLICK, IDC_LIST, OnListClick)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_LIST, OnListCustomDraw)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_MODIFY, OnModify)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_RESET, OnReset)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_RESTORE, OnRestore)
    ON_BN_CLICKED(IDC_SEARCH, OnSearch)
    ON_BN_CLICKED(IDC_IMPORT, OnImport)
    ON_BN_CLICKED(IDC_EXPORT, OnSaveToRemovable)
    ON_BN_CLICKED(IDC_SELECT, OnSelect)
END_MESSAGE_MAP()

HBRUSH ProcessEditColours(CDC* dc, UINT nCtlColor)
{
    // Null tells the caller that the control is not an edit field, and OnCtlColor then asks the
    // base class.
    if (nCtlColor != CTLCOLOR_EDIT)
        return nullptr;
    dc->SetTextColor(RGB(0, 0, 0));
    // With a transparent background the text does not paint its own box over the brush.
    dc->SetBkMode(TRANSPARENT);
    return EditBrush();
}

bool PickProcessRecord()
{
    CZorvatrailSql dialog;
    // IDOK alone is not enough. The index is set to -1 when the dialog opens and receives a record
    // in OnSelect, so a dialog ended with IDOK in another way still counts as no choice.
    return dialog.DoModal() == IDOK && g_SelectedProcessIndex >= 0 &&
           g_SelectedProcessIndex < int(g_ProcessTable.size());
}

CZorvatrailSql::CZorvatrailSql() : CDialog(IDD_PROCESS_TABLE)
{
    const SevenCutLayout* layout = CZorva_SkuTab::LayoutFor(g_MachiningSettings.codingMode);
    if (layout != nullptr)
        m_page = std::make_unique<CZorva_SkuTab>(*layout);
    // Registered at each construction, because the width depends on the coding version, which may
    // have changed since the dialog was last open. It has to happen before DoModal creates the
    // window from the template.
    RegisterTableTemplate(PageWidthDlu(layout));
}

CZorvatrailSql::~CZorvatrailSql()
{
    // Repeats the clearing done in OnDestroy, so that no pointer to a dead dialog remains even if
    // that handler did not run. The comparison leaves the pointer of another dialog alone.
    if (g_ProcessTableDialog == this)
        g_ProcessTableDialog = nullptr;
}

BOOL CZorvatrailSql::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_ProcessTableDialog = this;
    // The entries run from 1 without gaps, so that a combo index is the pass count less one.
    // ShowRecord and RecordFromControls rely on this.
    if (auto* passes = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PASS_COUNT)))
        for (int n = 1; n <= kSevenCutRows; ++n) {
            CString text;
            text.Format(u"%d", n);
            passes->AddString(text);
        }
    g_SelectedProcessIndex = -1;
    g_ProcessFilterActive = 0;
    if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_LIST)))
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_selectedIndex = -1;
    // Fast wire has no table, and a coding value that names no version is
    // taken as fast wire: the dialog closes as if cancelled.
    if (m_page == nullptr) {
        // m_opened is still false at this point, so OnDestroy writes no table.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    g_ProcessTableName = ProcessTableNameFor(g_MachiningSettings.codingMode);
    // The page must exist before ShowRecord, which hands it the cuts of the record.
    CreatePage();
    m_opened = true;
    proc::SetFieldChecked(this, IDC_OUTER, true);
    ShowRecord(OpeningProcessRecord());
    ReloadTable();
    // Comes last because ShowRecord puts the record's number in the title, while the opening
    // record is made from the settings and belongs to no row.
    SetPageTitle(CString(u"--"));
    return TRUE;
}

void CZorvatrailSql::CreatePage()
{
    auto* tab = dynamic_cast<CTabCtrl*>(GetDlgItem(IDC_TAB));
    if (tab == nullptr || !m_page->Create(m_page->Layout().templateId, tab))
        return;
    RECT page;
    m_page->GetClientRect(&page);
    // AdjustRect with TRUE grows the page's rectangle to that of a tab control around it. If 0, 0,
    // 300, 200 became -4, -24, 304, 204, the tab would need 228 in height and the page would sit
    // at 4, 24 inside it.
    RECT frame = page;
    tab->AdjustRect(TRUE, &frame);
    RECT at;
    tab->GetWindowRect(&at);
    // MoveWindow takes a child's position in client coordinates of its parent, but GetWindowRect
    // gives screen coordinates.
    ScreenToClient(&at);
    // The tab takes the page's size plus its frame; it shows no tabs.
    tab->MoveWindow(at.left, at.top, std::max(frame.right - frame.left, int(at.right - at.left)),
                    frame.bottom - frame.top);
    m_page->MoveWindow(page.left - frame.left, page.top - frame.top, page.right - page.left, page.bottom - page.top);
    m_page->ShowWindow(SW_SHOW);
}

void CZorvatrailSql::ReloadTable()
{
    // A table that fails its check is not taken, and the records of the
    // version opened before are not shown as this version's: the dialog
    // starts from an empty table that is only saved once it is changed,
    // and the file is kept in a backup before it is overwritten.
    switch (LoadProcessTable(ProcessTablePath())) {
    case TableLoad::loaded: g_ProcessTableSource = TableSource::loaded; break;
    case TableLoad::missing:
        g_ProcessTable.clear();
        g_ProcessTableSource = TableSource::missing;
        break;
    case TableLoad::rejected:
        g_ProcessTable.clear();
        g_ProcessTableSource = TableSource::rejected;
        break;
    }
    // With the flag cleared, closing without an edit writes nothing, even when the file was
    // missing or rejected.
    g_ProcessTableChanged = 0;
    m_selectedIndex = -1;
    ShowSourceInCaption();
    FillList();
}

void CZorvatrailSql::ShowSourceInCaption()
{
    SetWindowText(g_ProcessTableSource == TableSource::rejected ? CString(u"数据表 - 工艺表文件校验失败，未载入")
                                                                 : CString(u"数据表"));
}

bool CZorvatrailSql::SaveTable()
{
    // Without a table name there is no file to write to; the user gets no message in this case.
    if (g_ProcessTableName.IsEmpty())
        return false;
    WriteFailure failure;
    if (!SaveProcessTable(ProcessTablePath(), &failure)) {
        AfxMessageBox(u"保存文件失败\n" + WriteFailureText(failure), MB_OK | MB_ICONERROR);
        // The changed flag is left as it was, so a table with unsaved edits is tried again on
        // closing.
        return false;
    }
    // After a successful write the file holds this very table, so a warning about a rejected file
    // is taken out of the caption.
    g_ProcessTableSource = TableSource::loaded;
    g_ProcessTableChanged = 0;
    ShowSourceInCaption();
    return true;
}

void CZorvatrailSql::OnDestroy()
{
    if (g_ProcessTableDialog == this)
        g_ProcessTableDialog = nullptr;
    // Closing saves only a table that loaded and changed, never one that
    // failed to load.
    if (m_opened && g_ProcessTableChanged)
        SaveTable();
    // Keeps a second call from saving again.
    m_opened = false;
}

HBRUSH CZorvatrailSql::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (HBRUSH brush = ProcessEditColours(pDC, nCtlColor))
        return brush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CZorvatrailSql::OnPassCountChange()
{
    if (auto* passes = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PASS_COUNT)))
        ShowPassRows(passes->GetCurSel());
}

void CZorvatrailSql::OnAdd()
{
    // A result of 0 means that no number is left. The check comes before the fields or the table
    // are touched.
    const int number = NextProcessNumber(g_ProcessTable);
    if (number == 0) {
        AfxMessageBox(CString(u"工艺号已超出储存范围!"), MB_OK);
        return;
    }
    // The number has to be in its field first, since RecordFromControls reads it from there like
    // the other values.
    proc::SetFieldInt(this, 1170, number);
    trail_sql_t record{};
    RecordFromControls(record);
    g_ProcessTable.push_back(record);
    g_ProcessTableChanged = 1;
    // A new record is written at once, whereas modified and deleted ones wait for 保存, a later add
    // or the closing of the dialog. If the write fails, the record stays in the table and the flag
    // stays set.
    SaveTable();
    // The fields keep what was typed (only the number was replaced): the
    // record is not shown again.
    FillList();
}

void CZorvatrailSql::OnModify()
{
    // Also covers the case of no selection, -1.
    if (m_selectedIndex < 0 || m_selectedIndex >= int(g_ProcessTable.size()))
        return;
    trail_sql_t& record = g_ProcessTable[size_t(m_selectedIndex)];
    RecordFromControls(record);
    g_ProcessTableChanged = 1;
    // Showing the record again replaces what was typed by what was stored: an efficiency entered
    // as -80 now reads 80.
    ShowRecord(record);
    FillList();
}

void CZorvatrailSql::OnDelete()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= int(g_ProcessTable.size()))
        return;
    g_ProcessTable.erase(g_ProcessTable.begin() + m_selectedIndex);
    g_ProcessTableChanged = 1;
    ShowRecord(DefaultProcessRecord());
    // The records behind the deleted one move down by one, so the old index would now name the
    // next record. After deleting record 2, index 2 is what used to be record 3.
    m_selectedIndex = -1;
    SetPageTitle(CString(u"--"));
    FillList();
}

void CZorvatrailSql::OnReset()
{
    ShowRecord(DefaultProcessRecord());
    m_selectedIndex = -1;
    SetPageTitle(CString(u"--"));
    // Only the controls and the selection change here. The table and its rows stay, so taking the
    // mark off is enough and the list needs no refill.
    MarkSelectedRow();
}

void CZorvatrailSql::OnSave()
{
    SaveTable();
}

// Unsaved edits are dropped only when the file passes its check.
void CZorvatrailSql::OnRestore()
{
    // Unlike ReloadTable, this does not clear the table when the file is missing or rejected; the
    // changed flag and the selection are kept as well.
    const TableLoad result = LoadProcessTable(ProcessTablePath());
    if (result == TableLoad::loaded) {
        g_ProcessTableSource = TableSource::loaded;
        g_ProcessTableChanged = 0;
        m_selectedIndex = -1;
    } else if (result == TableLoad::rejected) {
        g_ProcessTableSource = TableSource::rejected;
    }
    ShowSourceInCaption();
    FillList();
}

void CZorvatrailSql::OnSearch()
{
    CZorvasql_search search;
    search.DoModal();
    // FillList applies a filter once and then switches it off. If the search left none active,
    // this refill lists the whole table again.
    FillList();
    g_keyDownSeen = 0;
}

void CZorvatrailSql::OnImport()
{
    CZorvasql_inputFile import;
    // An import replaces the whole table: no record index still holds.
    if (import.DoModal() == IDOK && import.Imported())
        m_selectedIndex = -1;
    FillList();
    g_keyDownSeen = 0;
}

void CZorvatrailSql::OnSaveToRemovable()
{
    CZorvasql_savefile save;
    save.DoModal();
    g_keyDownSeen = 0;
}

void CZorvatrailSql::OnSelect()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= int(g_ProcessTable.size()))
        return;
    // The index must be stored before the dialog ends, because PickProcessRecord reads it as soon
    // as DoModal returns.
    g_SelectedProcessIndex = m_selectedIndex;
    EndDialog(IDOK);
}
