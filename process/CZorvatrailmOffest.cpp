/*
 * Edits the compensation stored in the drawing's units, for one shape at a time or for circles by
 * radius. ListShapes turns the batch generator's listing into one unit id per row, and
 * FillShapeList resolves those ids into live units for display. OnModify and OnFill resolve them
 * again before writing, so no unit pointer is held from one message to the next. The table and the
 * batch panel take turns on the screen: ShowCompensationTable hides the panel and OnClose shows it
 * again. The four circle settings are worked on as copies, which OnFill takes from the fields and
 * OnClose stores.
 */
#include "process/CZorvatrailmOffest.h"

#include <algorithm>

#include "app/AppState.h"
#include "app/FrameState.h"
#include "geometry/CCir.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "geometry/text_utils.h"
#include "geometry/unit_services.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/message_box.h"
#include "process/CZorvatrailm.h"
#include "process/CZorvatrailSql.h"
#include "process/number_fields.h"
#include "process/path_fields.h"
#include "view/CZorvaView.h"
#include "view/ViewState.h"

using namespace pathdlg;

namespace {

constexpr unsigned IDD_COMP_TABLE = 247;
constexpr int IDC_SHAPES = 1008, IDC_VALUE = 1009, IDC_MODIFY = 1178, IDC_DEFAULT = 1002, IDC_CLEAR = 1079;
constexpr int IDC_RADIUS_AT_LEAST = 1015, IDC_VALUE_LARGE = 1016, IDC_RADIUS_BELOW = 1099, IDC_VALUE_SMALL = 1103;
constexpr int IDC_FILL = 1179;
// The row state travels as item data: OnRowClick writes it and OnListCustomDraw picks the colours
// from it.
constexpr int kRowNormal = 1, kRowSelected = 2;
// These are two different scales: 7 is compared with GetType(), while 2 and 3 are compared with
// contourShape.
constexpr int kCircleType = 7, kCircleShape = 2, kEllipseShape = 3;
constexpr int kScreenRightGap = 100, kTop = 100;

void RegisterTemplate()
{
    static const bool registered = [] {
        using namespace dlg;
        const auto S = [](const char16_t* t) { return CString(t); };
        // The IDC_DEFAULT label is created empty because its text depends on the current settings;
        // ShowCompensationTable writes it.
        RegisterDialogTemplate(DlgTemplate{IDD_COMP_TABLE, S(u"轨迹生成补偿"), WS_POPUP | WS_CAPTION | WS_SYSMENU, 212, 276, {
            ListView(IDC_SHAPES, 6, 6, 200, 150, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER),
            LText(-1, S(u"补偿值："), 6, 165, 34, 10),
            EditText(IDC_VALUE, 42, 163, 64, 12),
            PushButton(IDC_MODIFY, S(u"修改(&C)"), 112, 162, 50, 14),
            LText(IDC_DEFAULT, CString(), 6, 181, 200, 10),
            PushButton(IDC_CLEAR, S(u"清空数值(&N)"), 6, 195, 64, 14),
            LText(-1, S(u"圆形补偿，半径>="), 6, 218, 70, 10),
            EditText(IDC_RADIUS_AT_LEAST, 78, 216, 44, 12),
            LText(-1, S(u"补偿"), 126, 218, 20, 10),
            EditText(IDC_VALUE_LARGE, 148, 216, 44, 12),
            LText(-1, S(u"圆形补偿，半径<"), 6, 234, 70, 10),
            EditText(IDC_RADIUS_BELOW, 78, 232, 44, 12),
            LText(-1, S(u"补偿"), 126, 234, 20, 10),
            EditText(IDC_VALUE_SMALL, 148, 232, 44, 12),
            PushButton(IDC_FILL, S(u"填入(&J)"), 6, 256, 50, 14),
            DefPushButton(IDOK, S(u"刷新列表(&C)"), 96, 256, 56, 14),
            PushButton(IDCANCEL, S(u"取消"), 156, 256, 50, 14),
        }});
        return true;
    }();
    (void)registered;
}

CListCtrl* Shapes(const CWnd* dialog)
{
    return dynamic_cast<CListCtrl*>(dialog->GetDlgItem(IDC_SHAPES));
}

// Zero stands for "no value of its own" and shows as a dash, which OnRowClick turns back into an
// empty field.
CString CompensationText(double value)
{
    return value != 0.0 ? FormatNumberPrec(6, value) : CString(u"-");
}

// Radius reads geometry.circle, so the entity type has to be tested before it is called; the
// contour shape alone does not settle that. OnFill relies on this check, and ShowRow makes its own
// type test.
bool IsListedCircle(CUnit* u)
{
    return u->contourShape == kCircleShape && u->GetType() == kCircleType;
}

double Radius(CUnit* u)
{
    return u->geometry.circle.radius;
}

} // namespace

CZorvatrailmOffest* CompensationTable()
{
    return dynamic_cast<CZorvatrailmOffest*>(g_pCompTablePanel);
}

CUnit* LiveUnitById(std::uint64_t id)
{
    if (g_pDoc == nullptr)
        return nullptr;
    // Deleted units stay in the list with their flag set, so finding the id is not enough to call
    // a unit live.
    for (CUnit* u : g_pDoc->m_unitList)
        if (u != nullptr && !u->deleted && u->unitId == id)
            return u;
    return nullptr;
}

std::unordered_map<std::uint64_t, CUnit*> LiveUnitsById()
{
    std::unordered_map<std::uint64_t, CUnit*> live;
    if (g_pDoc == nullptr)
        return live;
    for (CUnit* u : g_pDoc->m_unitList)
        if (u != nullptr && !u->deleted)
            live.emplace(u->unitId, u);
    return live;
}

BEGIN_MESSAGE_MAP(CZorvatrailmOffest, CDialog)
    ON_BN_CLICKED(IDOK, OnRefresh)
    ON_BN_CLICKED(IDC_MODIFY, OnModify)
    ON_BN_CLICKED(IDC_CLEAR, OnClearAll)
    ON_BN_CLICKED(IDC_FILL, OnFill)
    ON_NOTIFY(NM_CLICK, IDC_SHAPES, OnRowClick)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_SHAPES, OnListCustomDraw)
END_MESSAGE_MAP()

CZorvatrailmOffest::CZorvatrailmOffest()
{
    RegisterTemplate();
}

BOOL CZorvatrailmOffest::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CZorvatrailm* batch = BatchDialog())
        batch->Hide();
    RECT r;
    GetWindowRect(&r);
    if (g_screenWidth > 0)
        SetWindowPos(nullptr, g_screenWidth - (r.right - r.left) - kScreenRightGap, kTop, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    // The new style is added to the present ones; passing it alone would drop any that are already
    // set.
    if (CListCtrl* list = Shapes(this))
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    return TRUE;
}

void CZorvatrailmOffest::ShowCompensationTable()
{
    if (CZorvatrailm* batch = BatchDialog())
        batch->Hide();
    const MachiningSettings& m = g_MachiningSettings;
    CString hint;
    // Format takes variable arguments, so %s needs the raw character pointer. The temporary string
    // lives until the end of the statement, long enough for the call.
    hint.Format(u"默认值： %s mm ，不设定则为读取轨迹默认值", FormatNumberPrec(6, m.compensation).GetString());
    SetDlgItemText(IDC_DEFAULT, hint);
    SetDlgItemText(IDC_RADIUS_AT_LEAST, FormatNumberPrec(6, m.compRadiusAtLeast));
    SetDlgItemText(IDC_RADIUS_BELOW, FormatNumberPrec(6, m.compRadiusBelow));
    SetDlgItemText(IDC_VALUE_LARGE, FormatNumberPrec(6, m.compValueLarge));
    SetDlgItemText(IDC_VALUE_SMALL, FormatNumberPrec(6, m.compValueSmall));
    // The copies come from the settings and not from the formatted field texts, so opening and
    // closing the table without 填入 leaves them equal and does not mark the settings dirty.
    radiusAtLeast = m.compRadiusAtLeast;
    radiusBelow = m.compRadiusBelow;
    valueLarge = m.compValueLarge;
    valueSmall = m.compValueSmall;
    ListShapes();
    if (g_pView != nullptr)
        g_pView->RedrawNow();
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

// The batch generator numbers the shapes; the table keeps each shape's
// unit id from this listing on.
void CZorvatrailmOffest::ListShapes()
{
    m_shapeIds.clear();
    if (g_pView != nullptr && g_pDoc != nullptr) {
        for (int index : g_pView->ListBatchShapes()) {
            // An index outside the list still gets a row, with id 0, because row k has to keep
            // standing for figure k + 1.
            const bool inside = index >= 0 && index < g_pDoc->m_unitList.GetSize();
            m_shapeIds.push_back(inside ? g_pDoc->m_unitList[index]->unitId : 0);
        }
        // This follows the loop so that the ids are read while the indexes still refer to the list
        // as ListBatchShapes left it.
        g_pView->FreeTemporaryUnits();
    }
    ResetEntityStates();
    FillShapeList();
}

void CZorvatrailmOffest::OnRefresh()
{
    ListShapes();
}

void CZorvatrailmOffest::FillShapeList()
{
    CListCtrl* list = Shapes(this);
    if (list == nullptr)
        return;
    list->DeleteAllItems();
    // Deleting column 0 moves the others down, so repeating it empties the header. Without this,
    // each refill would add four more columns.
    while (list->GetColumnCount() > 0)
        list->DeleteColumn(0);
    list->InsertColumn(0, CString(u"图形编号"), LVCFMT_LEFT, 60);
    list->InsertColumn(1, CString(u"类型"), LVCFMT_LEFT, 60);
    list->InsertColumn(2, CString(u"半径"), LVCFMT_LEFT, 70);
    list->InsertColumn(3, CString(u"补偿值"), LVCFMT_LEFT, 60);
    // One map serves the whole filling: 500 rows over 10000 units would otherwise take up to 5
    // million steps.
    const auto live = LiveUnitsById();
    for (int k = 0; k < int(m_shapeIds.size()); ++k) {
        CString number;
        // Row 0 shows "1". OnRowClick reads this text back as the contour number, so the column
        // has to stay a plain number.
        number.Format(u"%d", k + 1);
        list->InsertItem(k, number);
        list->SetItemData(k, kRowNormal);
        const auto found = live.find(m_shapeIds[size_t(k)]);
        ShowRow(k, found == live.end() ? nullptr : found->second);
    }
}

void CZorvatrailmOffest::ShowRow(int row)
{
    ShowRow(row, LiveUnitById(m_shapeIds[size_t(row)]));
}

void CZorvatrailmOffest::ShowRow(int row, CUnit* u)
{
    CListCtrl* list = Shapes(this);
    if (u == nullptr) {
        for (int c = 1; c <= 3; ++c)
            list->SetItemText(row, c, CString(u"-"));
        return;
    }
    // Any contour shape other than 2 or 3 is shown as 多边.
    list->SetItemText(row, 1, CString(u->contourShape == kCircleShape    ? u"圆形"
                                      : u->contourShape == kEllipseShape ? u"椭圆"
                                                                         : u"多边"));
    list->SetItemText(row, 2, u->GetType() == kCircleType ? FormatNumberPrec(3, Radius(u)) : CString(u"-"));
    list->SetItemText(row, 3, CompensationText(u->compensation));
}

// A result of 0 or more proves that the list exists and that the row is a valid index into
// m_shapeIds; every other case gives -1.
int CZorvatrailmOffest::SelectedRow() const
{
    const CListCtrl* list = Shapes(this);
    if (list == nullptr)
        return -1;
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 && row < int(m_shapeIds.size()) ? row : -1;
}

// Only the clicked shape is selected and made visible.
void CZorvatrailmOffest::OnRowClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    const int row = SelectedRow();
    CListCtrl* list = Shapes(this);
    if (row < 0 || list == nullptr)
        return;
    // Every row is rewritten so that the previous highlight goes away. Changing item data does not
    // repaint the rows, hence the Invalidate.
    for (int k = 0; k < list->GetItemCount(); ++k)
        list->SetItemData(k, k == row ? kRowSelected : kRowNormal);
    list->Invalidate();
    // The fifth row reads "5" and so matches the units whose contourNo is 5.
    const int shape = int(TextToDouble(list->GetItemText(row, 0)));
    const CString value = list->GetItemText(row, 3);
    SetDlgItemText(IDC_VALUE, value == u"-" ? CString() : value);
    if (g_pDoc != nullptr)
        for (CUnit* u : g_pDoc->m_unitList) {
            if (u == nullptr || u->deleted)
                continue;
            const bool inShape = u->role == 0 && u->contourNo == shape;
            // This is written for every live unit and so replaces the selection made in the
            // drawing. Visibility is only switched on, never off.
            u->selected = inShape ? 1 : 0;
            if (inShape)
                u->visible = 1;
        }
    Redraw();
}

void CZorvatrailmOffest::OnModify()
{
    const int row = SelectedRow();
    // The id is resolved at the moment of the click, so a shape deleted since the listing gives
    // null and nothing is written.
    CUnit* u = row >= 0 ? LiveUnitById(m_shapeIds[size_t(row)]) : nullptr;
    if (u == nullptr)
        return;
    // An empty or mistyped value is refused, not stored as 0.
    if (!numfield::AllNumbers({{this, IDC_VALUE, u"补偿值"}}))
        return;
    const double value = Number(this, IDC_VALUE);
    // Comparing before the store keeps an unchanged value from marking the drawing as modified.
    // Entering 0 returns the shape to the default.
    if (value != u->compensation)
        g_drawingModified = 1;
    u->compensation = value;
    // The list needs no null test here, because a valid row came from it.
    Shapes(this)->SetItemText(row, 3, CompensationText(value));
    Redraw();
}

void CZorvatrailmOffest::OnClearAll()
{
    if (AfxMessageBox(CString(u"确定清空所有补偿值？"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (g_pDoc != nullptr)
        for (CUnit* u : g_pDoc->m_unitList) {
            if (u->compensation != 0.0)
                g_drawingModified = 1;
            u->compensation = 0.0;
        }
    ResetEntityStates();
    // The rows are rebuilt from the same ids, so the figure numbers do not shift.
    FillShapeList();
    Redraw();
}

// Circles by radius: the first test wins when both thresholds hold.
void CZorvatrailmOffest::OnFill()
{
    // All four fields must hold numbers before the first copy is overwritten.
    if (!numfield::AllNumbers({{this, IDC_RADIUS_AT_LEAST, u"圆形补偿，半径>="},
                               {this, IDC_VALUE_LARGE, u"半径>=的补偿"},
                               {this, IDC_RADIUS_BELOW, u"圆形补偿，半径<"},
                               {this, IDC_VALUE_SMALL, u"半径<的补偿"}}))
        return;
    radiusAtLeast = Number(this, IDC_RADIUS_AT_LEAST);
    radiusBelow = Number(this, IDC_RADIUS_BELOW);
    valueLarge = Number(this, IDC_VALUE_LARGE);
    valueSmall = Number(this, IDC_VALUE_SMALL);
    const auto live = LiveUnitsById();
    for (std::uint64_t id : m_shapeIds) {
        const auto found = live.find(id);
        CUnit* u = found == live.end() ? nullptr : found->second;
        if (u == nullptr || !IsListedCircle(u))
            continue;
        const double r = Radius(u);
        const double before = u->compensation;
        // With thresholds >= 5 and < 8, a radius of 6 meets both and takes valueLarge, while 3
        // takes valueSmall. With >= 10 and < 5, a radius of 7 meets neither and keeps its value.
        if (radiusAtLeast <= r)
            u->compensation = valueLarge;
        else if (r < radiusBelow)
            u->compensation = valueSmall;
        if (u->compensation != before)
            g_drawingModified = 1;
    }
    FillShapeList();
    Redraw();
}

void CZorvatrailmOffest::OnClose()
{
    if (CZorvatrailm* batch = BatchDialog()) {
        // The panel is shown directly and not through LoadFromSettings, so entries typed there but
        // not yet generated survive. ShowWindow does not touch the flag, which is therefore set by
        // hand.
        batch->ShowWindow(SW_SHOW);
        g_batchPanelShown = 1;
    }
    MachiningSettings& m = g_MachiningSettings;
    // The comparison has to come before the four stores below, which make both sides equal.
    if (radiusAtLeast != m.compRadiusAtLeast || radiusBelow != m.compRadiusBelow || valueLarge != m.compValueLarge
        || valueSmall != m.compValueSmall)
        g_SettingsDirty = 1;
    m.compRadiusAtLeast = radiusAtLeast;
    m.compRadiusBelow = radiusBelow;
    m.compValueLarge = valueLarge;
    m.compValueSmall = valueSmall;
    ShowWindow(SW_HIDE);
}

void CZorvatrailmOffest::OnListCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    // The control sends the per-item stage only if this first stage answers with
    // CDRF_NOTIFYITEMDRAW; without it no row would be coloured.
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return;
    const bool selected = cd->nmcd.lItemlParam == kRowSelected;
    cd->clrText = selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
    cd->clrTextBk = selected ? RGB(0, 0, 132) : RGB(255, 255, 255);
}

void CZorvatrailmOffest::Redraw()
{
    if (g_pView != nullptr)
        g_pView->RedrawNow();
}

HBRUSH CZorvatrailmOffest::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind)
{
    if (HBRUSH brush = ProcessEditColours(dc, kind))
        return brush;
    return CDialog::OnCtlColor(dc, wnd, kind);
}
