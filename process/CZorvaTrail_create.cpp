/*
 * Runs the single-pass path dialog, from showing the machining settings to storing them on OK or
 * putting them back on Cancel. OnInitDialog takes a snapshot, fills the fields and cut-mode pages,
 * adds a process page if the coding mode has one, and sizes the dialog around them. OnCreate
 * checks all input before it writes to g_MachiningSettings and g_CutParams. A null m_processPage
 * means a cut without process parameters, and the layout, load and store steps each test for it.
 * g_pTrailCreateDlg points to the dialog while it is open.
 */
#include "process/CZorvaTrail_create.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/AppState.h"
#include "geometry/GeometryState.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/message_box.h"
#include "process/CZorvaSqlPage.h"
#include "process/ProcessState.h"
#include "process/CZorvatrailSql.h"
#include "process/number_fields.h"
#include "process/path_fields.h"
#include "process/tab_pages.h"

using namespace pathdlg;

namespace {

constexpr unsigned IDD_TRAIL_CREATE = 147;
constexpr int IDC_COMPENSATION = 1112, IDC_OVERCUT = 1113, IDC_THICKNESS = 1117;
constexpr int IDC_CUT_TYPE = 1027, IDC_OFFSET_ON = 1043, IDC_OFFSET_OFF = 1029;
constexpr int IDC_PAUSE_BEFORE_CUTOFF = 1030, IDC_CUTOFF_DISTANCE = 1118, IDC_END_AFTER_CUTOFF = 1032;
constexpr int IDC_MODE_TAB = 1021, IDC_PROCESS_TAB = 1189;
constexpr int kGap = 9;                 // pixels between the tabs, buttons and edges

void RegisterTemplate()
{
    // Registers the template once, however often the dialog is constructed.
    static const bool registered = [] {
        using namespace dlg;
        const auto S = [](const char16_t* t) { return CString(t); };
        RegisterDialogTemplate(DlgTemplate{IDD_TRAIL_CREATE, S(u"一次加工轨迹生成  (F3)"), WS_POPUP | WS_CAPTION | WS_SYSMENU, 290, 260, {
            LText(-1, S(u"钼丝补偿："), 8, 9, 44, 10),
            EditText(IDC_COMPENSATION, 54, 7, 56, 12),
            AutoRadioButton(IDC_OFFSET_ON, S(u"指定偏移"), 124, 8, 54, 10, WS_GROUP | WS_TABSTOP),
            AutoRadioButton(IDC_OFFSET_OFF, S(u"无偏移"), 182, 8, 50, 10),
            LText(-1, S(u"过 切 量："), 8, 25, 44, 10, WS_GROUP),
            EditText(IDC_OVERCUT, 54, 23, 56, 12),
            LText(-1, S(u"工件厚度："), 8, 41, 44, 10),
            EditText(IDC_THICKNESS, 54, 39, 56, 12),
            LText(-1, S(u"工件类型："), 8, 57, 44, 10),
            ComboBox(IDC_CUT_TYPE, 54, 55, 62, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
            AutoCheckBox(IDC_PAUSE_BEFORE_CUTOFF, S(u"工件割断前暂停"), 124, 24, 100, 10),
            EditText(IDC_CUTOFF_DISTANCE, 124, 38, 36, 12),
            LText(-1, S(u"（mm    *为零则割断后暂停）"), 162, 40, 124, 10),
            AutoCheckBox(IDC_END_AFTER_CUTOFF, S(u"工件割断后结束"), 124, 56, 100, 10),
            Tab(IDC_MODE_TAB, 6, 74, 240, 100),
            Tab(IDC_PROCESS_TAB, 6, 178, 240, 60),
            DefPushButton(IDOK, S(u"创建(&C)"), 150, 242, 50, 14),
            PushButton(IDCANCEL, S(u"取消"), 206, 242, 50, 14),
        }});
        return true;
    }();
    (void)registered;
}

// Where a version keeps its last single-pass parameters; -1 none.
int LastCutSlot(std::uint8_t codingMode)
{
    // A version up to kCodingHfClass4 is its own index into lastSingleCuts. For a higher one the
    // callers get -1 and must not index the array with it.
    return codingMode <= kCodingHfClass4 ? codingMode : -1;
}

} // namespace

// The caller owns the returned page, which has no window until CreateIn. Any mode outside the four
// cases yields nullptr, and CreateProcessPage then hides the process tab.
std::unique_ptr<CZorvaSqlPage> MakeSinglePassPage(std::uint8_t codingMode)
{
    switch (KnownCodingMode(codingMode)) {
    case kCodingMidWireHl: return std::make_unique<CZorva_SqlTab2>();
    case kCodingHfGroup: return std::make_unique<CZorva_SqlTab3>();
    case kCodingHfClass2: return std::make_unique<CZorva_SqlTab4>();
    case kCodingHfClass4: return std::make_unique<CZorva_SqlTab5>();
    default: return nullptr;
    }
}

BEGIN_MESSAGE_MAP(CZorvaTrail_create, CDialog)
    ON_CBN_SELCHANGE(IDC_CUT_TYPE, OnCutTypeChange)
    ON_NOTIFY(TCN_SELCHANGE, IDC_MODE_TAB, OnModeTabChange)
    ON_BN_CLICKED(IDC_OFFSET_ON, OnOffsetRadio)
    ON_BN_CLICKED(IDC_OFFSET_OFF, OnOffsetRadio)
END_MESSAGE_MAP()

CZorvaTrail_create::CZorvaTrail_create() : CDialog(IDD_TRAIL_CREATE)
{
    RegisterTemplate();
}

CZorvaTrail_create::~CZorvaTrail_create()
{
    // The comparison keeps this dialog from clearing the pointer of another one that has
    // registered itself since.
    if (g_pTrailCreateDlg == this)
        g_pTrailCreateDlg = nullptr;
}

BOOL CZorvaTrail_create::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_pTrailCreateDlg = this;
    // Set before m_pages.Create, since the taper page reads the flag while it is being
    // initialised.
    g_TaperPageShifted = 0;
    // Taken before any step below can alter the globals: showing the cut type and loading the
    // single cut both may. OnCancel goes back to this state.
    m_before.Take();
    FillCutTypeCombo(this, IDC_CUT_TYPE);
    m_pages.Create(GetDlgItem(IDC_MODE_TAB), 5);
    ShowSettings();
    CreateProcessPage();
    LayOut();
    LoadSingleCut();
    // This second snapshot comes after the corrections made on opening, so OnCreate marks the
    // settings dirty only for differences that arise from here on.
    m_opened.Take();
    return TRUE;
}

void CZorvaTrail_create::ShowSettings()
{
    const MachiningSettings& m = g_MachiningSettings;
    SetNumber4(this, IDC_COMPENSATION, m.compensation);
    SetNumber4(this, IDC_OVERCUT, m.overCut);
    SetNumber4(this, IDC_THICKNESS, m.thickness);
    SetChecked(this, IDC_PAUSE_BEFORE_CUTOFF, m.pauseBeforeCutOff != 0);
    SetChecked(this, IDC_END_AFTER_CUTOFF, m.endAfterCutOff != 0);
    SetNumber4(this, IDC_CUTOFF_DISTANCE, m.cutOffPauseDistance);
    m_pages.Fill(m);
    // A cut type from a damaged settings file is shown, and taken, as 0.
    const int cutType = g_CutTypeIndex >= 0 && g_CutTypeIndex <= 4 ? g_CutTypeIndex : 0;
    CutTypeChanged(m_pages, cutType);
    SelectCombo(this, IDC_CUT_TYPE, cutType);
    // Both radio buttons are set, as exact opposites, and the compensation edit is enabled only
    // with the offset on, the same rule OnOffsetRadio applies later.
    SetChecked(this, IDC_OFFSET_OFF, m.noOffset != 0);
    SetChecked(this, IDC_OFFSET_ON, m.noOffset == 0);
    Enable(this, IDC_COMPENSATION, m.noOffset == 0);
}

void CZorvaTrail_create::CreateProcessPage()
{
    CWnd* tab = GetDlgItem(IDC_PROCESS_TAB);
    m_processPage = MakeSinglePassPage(g_MachiningSettings.codingMode);
    // The tests run left to right, so CreateIn is reached only with both a page and a tab. Any
    // failure drops the page, which leaves one null test for the later steps.
    if (m_processPage == nullptr || tab == nullptr || !m_processPage->CreateIn(tab)) {
        // Fast wire cuts a single pass without process parameters.
        m_processPage.reset();
        Show(this, IDC_PROCESS_TAB, false);
        return;
    }
    if (auto* t = dynamic_cast<CTabCtrl*>(tab))
        t->InsertItem(0, CString());
    m_processPage->ShowWindow(SW_SHOW);
}

// The two tabs are sized to their pages, one under the other; the dialog
// grows or shrinks to hold them and the buttons.
void CZorvaTrail_create::LayOut()
{
    CWnd* modeTab = GetDlgItem(IDC_MODE_TAB);
    CWnd* processTab = GetDlgItem(IDC_PROCESS_TAB);
    const RECT top = ChildRect(modeTab);
    // The normal page sets the tab size for all five cut-mode pages, which are then placed in the
    // same area.
    const SIZE modeSize = TabSizeFor(modeTab, WindowSize(&m_pages.normal));
    modeTab->MoveWindow(top.left, top.top, modeSize.cx, modeSize.cy);
    for (CWnd* page : {static_cast<CWnd*>(&m_pages.normal), static_cast<CWnd*>(&m_pages.taper),
                       static_cast<CWnd*>(&m_pages.profiles), static_cast<CWnd*>(&m_pages.varTaper),
                       static_cast<CWnd*>(&m_pages.incline)})
        PlaceInTab(modeTab, page);
    int bottom = top.top + modeSize.cy;
    int right = top.left + modeSize.cx;
    if (m_processPage != nullptr) {
        // With the mode tab ending at 260, the process tab starts at 269; if it is 90 high, bottom
        // becomes 260 + 9 + 90 = 359 and the buttons start at 368.
        const SIZE processSize = TabSizeFor(processTab, WindowSize(m_processPage.get()));
        processTab->MoveWindow(top.left, bottom + kGap, processSize.cx, processSize.cy);
        PlaceInTab(processTab, m_processPage.get());
        bottom += kGap + processSize.cy;
        right = std::max(right, int(top.left + processSize.cx));
    }
    // Never narrower than the fields above the tabs.
    RECT client;
    GetClientRect(&client);
    // The right margin mirrors the left one: in a client area 500 wide with the tab at 10, right
    // is at least 490.
    right = std::max<int>(right, client.right - top.left);
    const RECT ok = ChildRect(GetDlgItem(IDOK));
    const RECT cancel = ChildRect(GetDlgItem(IDCANCEL));
    const int buttonTop = bottom + kGap;
    const int cancelWidth = cancel.right - cancel.left, okWidth = ok.right - ok.left;
    GetDlgItem(IDCANCEL)->MoveWindow(right - cancelWidth, buttonTop, cancelWidth, cancel.bottom - cancel.top);
    GetDlgItem(IDOK)->MoveWindow(right - cancelWidth - kGap - okWidth, buttonTop, okWidth, ok.bottom - ok.top);
    // The arguments are differences from the present client size. For a width of 500, a left
    // margin of 10 and right at 620, the dialog grows by 130. Because of the minimum above, the
    // width difference is never negative, while the height difference can be.
    GrowClient(this, right + top.left - client.right, buttonTop + (ok.bottom - ok.top) + kGap - client.bottom);
}

// The version's own last parameters become the cut shown; choices out of
// the page's range and a track value above 1000 are corrected on the way.
void CZorvaTrail_create::LoadSingleCut()
{
    const std::uint8_t version = KnownCodingMode(g_MachiningSettings.codingMode);
    if (m_processPage == nullptr)
        return;
    const int slot = LastCutSlot(version);
    // Without a slot g_CutParams keeps what it already holds, and that is clamped and shown
    // instead.
    if (slot >= 0)
        g_CutParams = g_MachiningSettings.lastSingleCuts[slot];
    ClampCutChoices(g_CutParams, version);
    ShowCutOnPage(m_processPage.get(), m_processPage->Layout(), g_CutParams, true);
}

// Text that is no number (a slip, "x1") is refused: taken as 0, it would build
// a path with no compensation, cut undersized without a word.
bool CZorvaTrail_create::FieldsAreNumbers()
{
    std::vector<numfield::Field> fields = {
        {this, IDC_COMPENSATION, u"钼丝补偿"},
        {this, IDC_OVERCUT, u"过切量"},
        {this, IDC_THICKNESS, u"工件厚度"},
        {this, IDC_CUTOFF_DISTANCE, u"工件割断前暂停"},
    };
    // The pages' own number fields join the list, so a single call checks the whole dialog.
    for (const numfield::Field& f : m_pages.NumberFields())
        fields.push_back(f);
    return numfield::AllNumbers(fields);
}

void CZorvaTrail_create::OnCreate()
{
    // Both checks come before the first write; a refused input leaves the settings as they were
    // and the dialog open.
    if (!FieldsAreNumbers() || !TaperAcceptable(m_pages))
        return;
    MachiningSettings& m = g_MachiningSettings;
    // A disabled or hidden field is not checked: its setting stays when its
    // text is no number.
    m.compensation = numfield::Or(this, IDC_COMPENSATION, m.compensation);
    // The sign is dropped here and for thickness and pause distance, so -0.5 is stored as 0.5.
    // Compensation above keeps its sign.
    m.overCut = std::fabs(numfield::Or(this, IDC_OVERCUT, m.overCut));
    m.thickness = std::fabs(numfield::Or(this, IDC_THICKNESS, m.thickness));
    m.noOffset = Checked(this, IDC_OFFSET_ON) ? 0 : 1;
    m.endAfterCutOff = Checked(this, IDC_END_AFTER_CUTOFF) ? 1 : 0;
    m.pauseBeforeCutOff = Checked(this, IDC_PAUSE_BEFORE_CUTOFF) ? 1 : 0;
    m.cutOffPauseDistance = std::fabs(numfield::Or(this, IDC_CUTOFF_DISTANCE, m.cutOffPauseDistance));
    m_pages.Store(m);
    StoreSingleCut();
    m.multiPass = 0;
    // Only modes up to 1 carry over to batchMode; with a higher one it keeps its earlier value.
    if (g_CutMode <= 1)
        m.batchMode = g_CutMode;
    // Has to follow all the stores, or the comparison would miss what they changed.
    if (m_opened.Changed())
        g_SettingsDirty = 1;
    EndDialog(IDOK);
}

// A single pass cuts to size: the allowance is always 0.
void CZorvaTrail_create::StoreSingleCut()
{
    // Clearing comes before the page test, so a cut without a process page ends with all
    // parameters zero, and no field the page leaves unwritten keeps a value from an earlier cut.
    std::memset(&g_CutParams, 0, sizeof g_CutParams);
    if (m_processPage == nullptr)
        return;
    const std::uint8_t version = KnownCodingMode(g_MachiningSettings.codingMode);
    ReadCutFromPage(m_processPage.get(), m_processPage->Layout(), g_CutParams, true);
    const int slot = LastCutSlot(version);
    if (slot >= 0)
        g_MachiningSettings.lastSingleCuts[slot] = g_CutParams;
}

// The page's cut-type combo and the corrections made on opening are undone.
void CZorvaTrail_create::OnCancel()
{
    // Restoring everything also takes back changes to the globals made while the dialog was open,
    // not just those of opening.
    m_before.RestoreAll();
    EndDialog(IDCANCEL);
}

void CZorvaTrail_create::OnDestroy()
{
    CDialog::OnDestroy();
    // The pointer goes with the window, as the dialog object itself may live on; the destructor
    // repeats the test for an object whose window teardown did not reach this point.
    if (g_pTrailCreateDlg == this)
        g_pTrailCreateDlg = nullptr;
}

void CZorvaTrail_create::OnCutTypeChange()
{
    CutTypeChanged(m_pages, ComboIndex(this, IDC_CUT_TYPE));
}

// A tab of the cut-mode pages chooses that cut type, as the combo does.
void CZorvaTrail_create::OnModeTabChange(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (auto* tab = dynamic_cast<CTabCtrl*>(GetDlgItem(IDC_MODE_TAB))) {
        // Tab and combo share one numbering: choosing the third tab, index 2, selects combo entry
        // 2 and cut type 2.
        SelectCombo(this, IDC_CUT_TYPE, tab->GetCurSel());
        CutTypeChanged(m_pages, tab->GetCurSel());
    }
}

void CZorvaTrail_create::OnOffsetRadio()
{
    // Reads the state of one button rather than which was clicked, so both radios can share this
    // handler.
    Enable(this, IDC_COMPENSATION, Checked(this, IDC_OFFSET_ON));
}

// F3 opens the dialog and F3 closes it; the release of the F3 that opened
// it comes before any key-down here and does nothing.
BOOL CZorvaTrail_create::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        // Any key pressed in the dialog sets the flag, and the message still goes on to the base
        // class.
        g_keyDownSeen = 1;
    } else if (msg->message == WM_KEYUP && msg->wParam == VK_F1 + 2 && g_keyDownSeen) {
        // VK_F1 + 2 is 0x72, the code of F3. Closing through the cancel button drops the edits
        // just as a click on it does, and TRUE ends the handling of this message.
        PressButton(IDCANCEL);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

HBRUSH CZorvaTrail_create::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind)
{
    if (HBRUSH brush = ProcessEditColours(dc, kind))
        return brush;
    return CDialog::OnCtlColor(dc, wnd, kind);
}
