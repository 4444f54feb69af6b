/*
 * Shows the properties of one entity in a two-column list and writes changed cells, colour and
 * line style back. ShowEntity rebuilds the rows from DocUi().PanelUnit(); BeginCellEdit and
 * CommitCellEdit carry text between a cell and a single edit control laid over it; ApplyEdits then
 * reads the list, checks it and applies the result to an undoable copy of the entity. Row order
 * ties these steps together: the editable rows must come first and in the order of the value
 * arrays used by ReadGeometry and WriteRecord.
 */
#include "app/CZorvaimageInfo.h"

#include <cmath>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "app/DocumentUi.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "geometry/text_utils.h"
#include "platform/core/numbers.h"
#include "platform/gdi/CRect.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/control_hint.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"

namespace {

constexpr UINT IDD_PROPERTIES = 151;
constexpr int IDC_EDIT_SWITCH = 1030, IDC_ROWS = 1033, IDC_SWATCH = 1035, IDC_TYPE = 1036;
constexpr int IDC_COLOUR = 1039, IDC_EXIT = 1040, IDC_APPLY = 1041, IDC_STYLE = 1042;
constexpr int IDC_CELL_EDIT = 101;
// 180 divided by pi, for turning radians into degrees.
constexpr double kDegrees = 57.29577951308232;
constexpr COLORREF kTypeTextColour = 0x00321400;    // red 0, green 20, blue 50

void RegisterTemplate()
{
    static const bool registered = [] {
        using namespace dlg;
        const auto S = [](const char16_t* t) { return CString(t); };
        RegisterDialogTemplate({IDD_PROPERTIES, S(u"属性 (F11)"), WS_POPUP | WS_CAPTION | WS_SYSMENU, 150, 214, {
            LText(IDC_TYPE, S(u"-"), 6, 6, 138, 10),
            LText(IDC_SWATCH, CString(), 6, 20, 40, 12, WS_BORDER),
            PushButton(IDC_COLOUR, S(u"..."), 50, 19, 18, 14),
            ComboBox(IDC_STYLE, 72, 20, 72, 100),
            ListView(IDC_ROWS, 6, 38, 138, 134, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP),
            AutoCheckBox(IDC_EDIT_SWITCH, S(u"修改参数"), 6, 178, 70, 10),
            DefPushButton(IDC_APPLY, S(u"保存(&S)"), 36, 194, 52, 14),
            PushButton(IDC_EXIT, S(u"退出(&Esc)"), 92, 194, 52, 14)}});
        return true;
    }();
    (void)registered;
}

// The order fixes the meaning of a combo index: StyleIndex maps an entity to it, while Restyle and
// ReadPanelEdits map it back. A change here has to be made in all three.
const char16_t* const kStyleItems[] = {u"—————————", u".........................", u"－－－－－－－－－",
                                       u"－·－·－·－·－·－"};

// Two fields make one index: style 1 is entry 3 with dashDot set and entry 2 without, while style
// 2 is entry 1. An unlisted style gives -1, and ShowEntity then leaves the combo's selection
// alone.
int StyleIndex(int style, int dashDot)
{
    switch (style) {
    case 0: return 0;
    case 2: return 1;
    case 1: return dashDot ? 3 : 2;
    default: return -1;
    }
}

// Besides formatting rows, this decides in ReadNumberRows whether a cell was changed, so its
// precision matters for editing too.
CString Number(double value)
{
    return FormatNumber4(value);
}

// For example, pi / 2 becomes "∠ 90.0000°".
CString Degrees(double radians)
{
    CString text;
    text.Format(u"∠ %.4f°", radians * kDegrees);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CZorvaimageInfo, CDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_ROWS, OnListDoubleClick)
    ON_NOTIFY(NM_CLICK, IDC_ROWS, OnListClick)
    ON_BN_CLICKED(IDC_COLOUR, ChooseColour)
    ON_BN_CLICKED(IDC_EDIT_SWITCH, OnEditSwitch)
    ON_BN_CLICKED(IDC_APPLY, ApplyEdits)
    ON_BN_CLICKED(IDC_EXIT, OnExitButton)
END_MESSAGE_MAP()

CZorvaimageInfo::CZorvaimageInfo() : CDialog(IDD_PROPERTIES)
{
    RegisterTemplate();
}

// Defined where CEdit is a complete type, which destroying the owned cell edit requires.
CZorvaimageInfo::~CZorvaimageInfo() = default;

void CZorvaimageInfo::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_TYPE, m_typeLabel);
    DDX_Control(pDX, IDC_SWATCH, m_swatch);
}

CListCtrl* CZorvaimageInfo::List() const
{
    return dynamic_cast<CListCtrl*>(GetDlgItem(IDC_ROWS));
}

BOOL CZorvaimageInfo::OnInitDialog()
{
    // The base call comes first because, as in MFC, it runs DoDataExchange, which attaches the
    // label and the swatch used further down.
    CDialog::OnInitDialog();
    m_editEnabled = 0;
    m_panelColour = 0;
    ShowSwatch();
    if (auto* styles = dynamic_cast<CComboBox*>(GetDlgItem(IDC_STYLE))) {
        for (const char16_t* item : kStyleItems)
            styles->AddString(CString(item));
        RECT r;
        styles->GetClientRect(&r);
        styles->SetDroppedHeight(r.bottom - r.top + 100);
    }
    m_typeLabel.SetLabelTextColor(kTypeTextColour);
    if (CListCtrl* list = List())
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    RECT client;
    GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // Puts the panel near the upper right corner. On a screen 1920 wide with a client width of
    // 300, x is 1600 and the width 306, leaving 14 pixels to the edge. The added 6 and 28 make up
    // for the frame and caption around the client area.
    MoveWindow(GetSystemMetrics(SM_CXSCREEN) - w - 20, 60, w + 6, h + 28);
    return TRUE;
}

void CZorvaimageInfo::ShowSwatch()
{
    // Does nothing until the swatch control is attached to a window.
    if (m_swatch.GetSafeHwnd() != nullptr)
        m_swatch.SetLabelSwatch(m_panelColour);
}

// Needs the list control to exist; ShowEntity checks that before it adds rows. Rows are appended,
// so the order of calls is the row order that editing relies on.
void CZorvaimageInfo::AddRow(const CString& label, const CString& value)
{
    CListCtrl* list = List();
    const int row = list->InsertItem(list->GetItemCount(), label);
    list->SetItemText(row, 1, value);
}

void CZorvaimageInfo::ShowEntity()
{
    CListCtrl* list = List();
    if (list == nullptr)
        return;
    // Redrawing is off while the rows are rebuilt, and each way out below has to turn it on again.
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    while (list->GetColumnCount() > 0)
        list->DeleteColumn(0);
    list->InsertColumn(0, CString(u"属性"), LVCFMT_LEFT, 70);
    list->InsertColumn(1, CString(u"参数"), LVCFMT_LEFT, 120);
    // Zero means that nothing can be edited; only the row builders for editable types raise it.
    // With the edit position reset, text still in the cell edit is dropped and cannot land in a
    // row of the new entity.
    m_editRowCount = 0;
    m_editRow = m_editColumn = -1;
    if (m_cellEdit != nullptr)
        m_cellEdit->ShowWindow(SW_HIDE);
    CUnit* unit = DocUi().PanelUnit();
    if (unit == nullptr) {
        list->SetRedraw(TRUE);
        return;
    }
    const int type = unit->GetType();
    CString typeText = DocUi().EntityTypeName(*unit);
    // The panel starts from the entity's own colour, so applying without choosing another is not
    // taken for a colour change.
    m_panelColour = unit->colour;
    m_lineStyleShown = unit->lineStyle;
    ShowSwatch();
    if (auto* styles = dynamic_cast<CComboBox*>(GetDlgItem(IDC_STYLE)); styles != nullptr)
        if (const int index = StyleIndex(unit->lineStyle, unit->dashDot); index >= 0)
            styles->SetCurSel(index);
    // A line of a gear gets one placeholder row in place of its geometry, and m_editRowCount stays
    // 0.
    if (unit->gearKind != 0) {
        typeText = CString(u"齿轮");
        AddRow(CString(u"数值"), CString(u"/"));
    } else {
        FillRows(*unit, type, typeText);
    }
    m_typeLabel.SetWindowText(typeText);
    list->SetRedraw(TRUE);
}

// Ends, length, angle and id; the ends' four rows can be edited.
void CZorvaimageInfo::AddLineRows(const x_Vector& a, const x_Vector& b, const CString& id)
{
    AddRow(CString(u"起点 X"), Number(a.x));
    AddRow(CString(u"起点 Y"), Number(a.y));
    AddRow(CString(u"终点 X"), Number(b.x));
    AddRow(CString(u"终点 Y"), Number(b.y));
    CString length;
    length.Format(u"%.4f mm", x_Vector::Distance(a, b));
    AddRow(CString(u"长度"), length);
    // atan2 gives values from -pi to pi; adding a full turn and taking the remainder brings them
    // to 0 up to 360 degrees. From (0, 0) to (0, -5), -90 becomes 270.
    AddRow(CString(u"角度"), Degrees(std::fmod(std::atan2(b.y - a.y, b.x - a.x) + 2 * kPi, 2 * kPi)));
    AddRow(CString(u"编号"), id);
    // Rows 0 to 3 match values 0 to 3 in ReadGeometry; length, angle and id follow from the entity
    // and stay read-only.
    m_editRowCount = 4;
}

// Centre, axis, ratio, end parameters, direction and id; the first five
// rows can be edited.
void CZorvaimageInfo::AddEllipseRows(const EllipseRecord& e, const CString& id)
{
    AddRow(CString(u"圆心 X"), Number(e.centre.x));
    AddRow(CString(u"圆心 Y"), Number(e.centre.y));
    AddRow(CString(u"长轴 X"), Number(e.majorAxis.x));
    AddRow(CString(u"长轴 Y"), Number(e.majorAxis.y));
    AddRow(CString(u"短轴比例"), Number(e.axisRatio));
    AddRow(CString(u"起点角"), Degrees(e.startParam));
    AddRow(CString(u"终点角"), Degrees(e.endParam));
    AddRow(CString(u"方向"), CString(e.direction == 0 ? u"正向" : u"反向"));
    AddRow(CString(u"编号"), id);
    // Row 4, the axis ratio, is the one MustBePositive guards for ellipses.
    m_editRowCount = 5;
}

// A circle's or an arc's centre, radius, end angles, direction and id; the
// centre and the radius can be edited.
void CZorvaimageInfo::AddCircularRows(const x_Vector& centre, double radius, double start, double end,
                                      std::uint8_t direction, const CString& id)
{
    AddRow(CString(u"圆心 X"), Number(centre.x));
    AddRow(CString(u"圆心 Y"), Number(centre.y));
    AddRow(CString(u"半径"), Number(radius));
    AddRow(CString(u"起点角"), Degrees(start));
    AddRow(CString(u"终点角"), Degrees(end));
    AddRow(CString(u"方向"), CString(direction == 0 ? u"正向" : u"反向"));
    AddRow(CString(u"编号"), id);
    // Row 2 is the radius, which MustBePositive guards. The angles and the direction are shown but
    // cannot be edited.
    m_editRowCount = 3;
}

void CZorvaimageInfo::AddSplineRows(const CUnit& unit)
{
    // Labels count from 1 while nodes count from 0. m_editRowCount is left at 0, so control points
    // are for reading only.
    for (int k = 0; k < unit.nodes.GetSize(); ++k) {
        CString x, y;
        x.Format(u"控制点%d X", k + 1);
        y.Format(u"控制点%d Y", k + 1);
        AddRow(x, Number(unit.nodes[k].x));
        AddRow(y, Number(unit.nodes[k].y));
    }
}

// A path's length and the height and width of its extents.
void CZorvaimageInfo::AddPathRows(CUnit& unit)
{
    // Brings the extents up to date before the height and width are taken from them.
    unit.ComputeExtents();
    AddRow(CString(u"长度"), Number(DocUi().PathLength(unit)));
    AddRow(CString(u"尺寸(H)"), Number(unit.extentMax.y - unit.extentMin.y));
    AddRow(CString(u"尺寸(W)"), Number(unit.extentMax.x - unit.extentMin.x));
}

// Chooses rows and title by entity type. Some cases add an English word to the name ShowEntity
// passed in, others replace the name altogether; an unlisted type keeps it and gets no rows. The
// editable row counts set along the way must agree with EditableRows, which ApplyEdits goes by.
void CZorvaimageInfo::FillRows(CUnit& unit, int type, CString& typeText)
{
    CString id;
    // Only the low 32 bits of the id are displayed.
    id.Format(u"%d", int(std::uint32_t(unit.unitId)));
    const UnitGeometry& g = unit.geometry;
    switch (type) {
    case 1:
        typeText = unit.pieceOf == 1 ? CString(u"多边形(Polygon 单段)")
                 : unit.pieceOf == 2 ? CString(u"多段线(Polyline 单段)")
                                     : CString(u"直线 (line)");
        AddLineRows(g.line.p1, g.line.p2, id);
        break;
    case 5:
    case 6:
        typeText += u" (Ellipse)";
        AddEllipseRows(g.ellipse, id);
        break;
    case 7:
        typeText += u" (Circle)";
        // A circle has no end angles of its own, so a full turn is passed and the rows read 0 and
        // 360 degrees.
        AddCircularRows(g.circle.centre, g.circle.radius, 0.0, 2 * kPi, g.circle.direction, id);
        break;
    case 8:
        typeText += u" (Arc)";
        AddCircularRows(g.arc.centre, g.arc.radius, g.arc.startAngle, g.arc.endAngle, g.arc.direction, id);
        break;
    case 11:
        typeText += u" (Spline)";
        AddSplineRows(unit);
        break;
    case 12:
        typeText = CString(u"文字标注");
        AddRow(CString(u"内容(Text)"), g.text.text);
        // The text is the one editable row that is not a number; ReadPanelEdits handles it apart
        // from the number rows.
        m_editRowCount = 1;
        break;
    case 15:
    case 16:
    case 17:
        typeText = type == 15 ? CString(u"尺寸标注") : type == 16 ? CString(u"线性标注")
                 : unit.radiusMode == 1 ? CString(u"半径标注") : CString(u"直径标注");
        AddRow(CString(u"长度(Length)"), Number(g.dimension->value));
        break;
    case 18:
        typeText = CString(u"弧长标注");
        AddRow(CString(u"长度(Length)"), Number(g.dimArc->value));
        break;
    case 19:
        typeText = CString(u"角度标注");
        AddRow(CString(u"长度(Length)"), Degrees(g.dimAngle->value));
        break;
    case 20:
        typeText = CString(u"划线标注");
        AddRow(CString(u"长度(Length)"), Number(x_Vector::Distance(g.line.p1, g.line.p2)));
        break;
    case 25:
        typeText = CString(u"坐标标注");
        break;
    case 66:
        typeText = CString(u"加工轨迹");
        AddPathRows(unit);
        break;
    default:
        break;
    }
}

void CZorvaimageInfo::OnListDoubleClick(NMHDR* header, LRESULT* result)
{
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
    // The column clicked does not matter, since editing is done in the value column. A click
    // beside the rows gives -1, which BeginCellEdit turns down.
    if (item != nullptr)
        BeginCellEdit(item->iItem);
    if (result != nullptr)
        *result = 0;
}

void CZorvaimageInfo::OnListClick(NMHDR*, LRESULT* result)
{
    // A click elsewhere in the list finishes the open cell and keeps its text.
    CommitCellEdit();
    if (result != nullptr)
        *result = 0;
}

void CZorvaimageInfo::OnEditSwitch()
{
    // The switch governs the rows alone; colour and line style can be applied with it off.
    m_editEnabled = IsDlgButtonChecked(IDC_EDIT_SWITCH) ? 1 : 0;
}

// Does nothing when editing is off or the row is not editable. The edit's former text is
// overwritten, so a cell still open must be committed beforehand.
void CZorvaimageInfo::BeginCellEdit(int row)
{
    CListCtrl* list = List();
    if (!m_editEnabled || list == nullptr || row < 0 || row >= m_editRowCount)
        return;
    m_editRow = row;
    m_editColumn = 1;
    // Created on first use and then moved from cell to cell. It is a child of the list because
    // GetSubItemRect answers in the list's client coordinates.
    if (m_cellEdit == nullptr) {
        m_cellEdit = std::make_unique<CEdit>();
        m_cellEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, RECT{0, 0, 10, 10}, list, IDC_CELL_EDIT);
        m_cellEdit->SetFont(GetFont());
    }
    CRect cell;
    list->GetSubItemRect(row, 1, LVIR_LABEL, cell);
    cell.left += 1;
    cell.top += 1;
    cell.right -= 10;
    cell.bottom += 5;
    m_cellEdit->MoveWindow(&cell);
    m_cellEdit->SetWindowText(list->GetItemText(row, 1));
    m_cellEdit->ShowWindow(SW_SHOW);
    m_cellEdit->SetFocus();
}

// Writes to the list only; the entity changes in ApplyEdits. Repeated calls do no harm, because
// the edit position is reset to -1 at the end and nothing is written without one.
void CZorvaimageInfo::CommitCellEdit()
{
    if (m_cellEdit == nullptr)
        return;
    // Asked before hiding, since a hidden window does not keep the focus.
    const bool hadFocus = CWnd::GetFocus() == m_cellEdit.get();
    m_cellEdit->ShowWindow(SW_HIDE);
    // The focus stays with the list, not with the next button in line.
    if (hadFocus)
        if (CListCtrl* list = List())
            list->SetFocus();
    if (m_editRow >= 0 && m_editColumn >= 0) {
        CString text;
        m_cellEdit->GetWindowText(text);
        if (CListCtrl* list = List())
            list->SetItemText(m_editRow, m_editColumn, text);
    }
    m_editRow = m_editColumn = -1;
}

void CZorvaimageInfo::ChooseColour()
{
    CColorDialog dialog(m_panelColour, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    // Only the panel's colour changes here; the entity gets it when the edits are applied.
    m_panelColour = dialog.GetColor();
    ShowSwatch();
    Invalidate();
}

namespace {

// Editable rows by type, and the rows that must stay above zero (a radius
// or an axis ratio of 0 or less makes no entity).
int EditableRows(int type)
{
    switch (type) {
    case 1: return 4;
    case 5:
    case 6: return 5;
    case 7:
    case 8: return 3;
    default: return 0;
    }
}

bool MustBePositive(int type, int row)
{
    return ((type == 7 || type == 8) && row == 2) || ((type == 5 || type == 6) && row == 4);
}

// Fills the values in row order. Entries the type does not use are left as they were, so callers
// pass a zeroed array.
void ReadGeometry(const CUnit& unit, int type, double values[5])
{
    const UnitGeometry& g = unit.geometry;
    switch (type) {
    case 1:
        values[0] = g.line.p1.x, values[1] = g.line.p1.y, values[2] = g.line.p2.x, values[3] = g.line.p2.y;
        break;
    case 5:
    case 6:
        values[0] = g.ellipse.centre.x, values[1] = g.ellipse.centre.y;
        values[2] = g.ellipse.majorAxis.x, values[3] = g.ellipse.majorAxis.y, values[4] = g.ellipse.axisRatio;
        break;
    case 7:
        values[0] = g.circle.centre.x, values[1] = g.circle.centre.y, values[2] = g.circle.radius;
        break;
    case 8:
        values[0] = g.arc.centre.x, values[1] = g.arc.centre.y, values[2] = g.arc.radius;
        break;
    default:
        break;
    }
}

// The counterpart of ReadGeometry, with the same indexes. Fields without an editable row, such as
// an arc's angles and direction, keep their values.
void WriteRecord(UnitGeometry& g, int type, const double v[5])
{
    switch (type) {
    case 1:
        g.line.p1.Set(v[0], v[1]);
        g.line.p2.Set(v[2], v[3]);
        break;
    case 5:
    case 6:
        g.ellipse.centre.Set(v[0], v[1]);
        g.ellipse.majorAxis.Set(v[2], v[3]);
        g.ellipse.axisRatio = v[4];
        break;
    case 7:
        g.circle.centre.Set(v[0], v[1]);
        g.circle.radius = v[2];
        break;
    case 8:
        g.arc.centre.Set(v[0], v[1]);
        g.arc.radius = v[2];
        break;
    default:
        break;
    }
}

// Without a chosen style the entity keeps its own.
void Restyle(CUnit& u, int index, COLORREF colour)
{
    // Undoes StyleIndex: entry 1 becomes style 2, and entries 2 and 3 both become style 1, told
    // apart by dashDot.
    if (index >= 0) {
        u.lineStyle = index == 0 ? 0 : index == 1 ? 2 : 1;
        u.dashDot = index == 3 ? 1 : 0;
    }
    u.colour = colour;
}

} // namespace

// The panel's edits of the shown entity, read before any is applied.
struct CZorvaimageInfo::PanelEdits {
    // Carries the result of ReadPanelEdits to ApplyPanelEdits; the three flags decide whether a
    // copy is needed and what is written to it.
    int type = 0;
    int count = 0;            // editable number rows
    double values[5] = {};
    CString text;
    bool geometryChanged = false;
    bool textChanged = false;
    bool styleChanged = false;
};

// A cell that is no number, or a radius or ratio not above zero, is refused
// with its row named: as 0 a circle of radius 0 would be purged, and a
// negative radius makes no entity.
bool CZorvaimageInfo::ReadNumberRows(CUnit& unit, int type, double values[5], int count)
{
    CListCtrl* list = List();
    double old[5] = {};
    // The stored values are needed to recognise untouched cells, whose text has been rounded.
    ReadGeometry(unit, type, old);
    // Stops at the first bad row. An untouched 12.34567 is displayed as 12.3457; both format
    // alike, so the stored 12.34567 is returned and the entity does not count as changed.
    for (int row = 0; row < count; ++row) {
        double v = 0.0;
        const bool number = ParseWholeNumber(list->GetItemText(row, 1).View(), v);
        if (!number || (MustBePositive(type, row) && v <= 0.0)) {
            RefuseRow(row, number);
            return false;
        }
        // A change below the fourth decimal keeps the more precise value.
        values[row] = Number(v) == Number(old[row]) ? old[row] : v;
    }
    return true;
}

// The flag is true when the cell held a number that was too small, and only then does the hint add
// that it must be above 0.
void CZorvaimageInfo::RefuseRow(int row, bool notAboveZero)
{
    CListCtrl* list = List();
    CString hint = u"输入有误：" + list->GetItemText(row, 0);
    if (notAboveZero)
        hint += u"必须大于0";
    // Reopens the refused cell with its text selected for retyping. The hint is attached only if
    // the cell did open; the command line gets the message either way.
    BeginCellEdit(row);
    if (m_cellEdit != nullptr && m_editRow == row) {
        m_cellEdit->SetSel(0, -1);
        ShowControlHint(m_cellEdit.get(), hint);
    }
    DocUi().PrintLine(u"#" + hint);
}

void CZorvaimageInfo::WriteGeometry(CUnit& unit, int type, const double values[5])
{
    // The entity holds its geometry twice, and both records must receive the same values.
    WriteRecord(unit.geometry, type, values);
    WriteRecord(unit.workGeometry, type, values);
}

// Edits work on a copy: the shown entity is recorded as deleted and the copy
// takes its place, so one undo brings the old entity back.
CUnit* CZorvaimageInfo::EditedCopy(CUnit* unit)
{
    // RecordDeleteObject already adds the copy to the document's list, so here the panel only has
    // to be pointed at it. Null means there is no copy to work on.
    CZorvaDoc* doc = GetZorvaDoc();
    CUnit* copy = doc != nullptr ? doc->RecordDeleteObject(unit) : nullptr;
    if (copy == nullptr)
        return nullptr;
    DocUi().SetPanelUnit(copy);
    return copy;
}

void CZorvaimageInfo::ApplyEdits()
{
    if (DocUi().LockOn()) {
        DocUi().PrintLine(CString(u"#当前锁定状态，不能修改"));
        return;
    }
    if (!DocUi().ModifyOn()) {
        DocUi().PrintLine(CString(u"#修改开关已禁用，不能修改"));
        return;
    }
    // ReadNumberRows looks at the list, so text still in the cell edit has to be moved there
    // first.
    CommitCellEdit();
    auto* styles = dynamic_cast<CComboBox*>(GetDlgItem(IDC_STYLE));
    const int index = styles != nullptr ? styles->GetCurSel() : -1;
    CUnit* shown = DocUi().PanelUnit();
    // The entity may have been deleted while the panel still showed it; then only the other
    // selected entities are restyled.
    if (shown != nullptr && shown->deleted)
        shown = nullptr;
    const bool changed = RestyleSelection(shown, index);
    // With a shown entity ApplyPanelEdits does the redraw, so it is needed here only when there is
    // none.
    if (shown == nullptr) {
        if (changed)
            DocUi().RedrawNow();
        return;
    }
    PanelEdits edits;
    // A refused row ends the work before the shown entity is touched.
    if (!ReadPanelEdits(*shown, index, edits))
        return;
    ApplyPanelEdits(shown, index, edits);
}

// The panel's colour and style go to the selected entities other than the
// shown one; true when there was any.
bool CZorvaimageInfo::RestyleSelection(const CUnit* shown, int index)
{
    bool changed = false;
    if (CZorvaDoc* doc = GetZorvaDoc()) {
        for (CUnit* u : doc->m_unitList) {
            // Deleted units remain in the list and must be skipped. The shown one is left out
            // because its changes go through a copy.
            if (u->deleted || !u->selected || u == shown)
                continue;
            Restyle(*u, index, m_panelColour);
            changed = true;
        }
    }
    return changed;
}

// What the panel changes on the shown entity; false when a row is refused.
bool CZorvaimageInfo::ReadPanelEdits(CUnit& shown, int index, PanelEdits& edits)
{
    const int type = shown.GetType();
    edits.type = type;
    // A gear's list holds only the "/" placeholder, which would be refused as a number, so no rows
    // are read for it.
    edits.count = m_editEnabled && shown.gearKind == 0 ? EditableRows(type) : 0;
    if (edits.count > 0 && !ReadNumberRows(shown, type, edits.values, edits.count))
        return false;
    if (m_editEnabled && type == 12 && m_editRowCount > 0)
        edits.text = List()->GetItemText(0, 1);
    // The same mapping as in Restyle. For index -1 the result has no meaning, and the test of
    // index below keeps it from counting as a change.
    const int newStyle = index == 0 ? 0 : index == 1 ? 2 : 1;
    const std::uint8_t newDash = index == 3 ? 1 : 0;
    double old[5] = {};
    ReadGeometry(shown, type, old);
    // An exact comparison is enough, because ReadNumberRows hands back the stored value for an
    // untouched cell.
    for (int row = 0; row < edits.count; ++row)
        edits.geometryChanged = edits.geometryChanged || edits.values[row] != old[row];
    edits.textChanged = m_editEnabled && type == 12 && m_editRowCount > 0 && edits.text != shown.geometry.text.text;
    edits.styleChanged = m_panelColour != shown.colour ||
                         (index >= 0 && (newStyle != shown.lineStyle || newDash != shown.dashDot));
    return true;
}

// A changed entity is edited as a copy; a gear's other lines take its
// colour and style too.
void CZorvaimageInfo::ApplyPanelEdits(CUnit* shown, int index, const PanelEdits& edits)
{
    // Without any change no copy is made, so no deletion is recorded for undo.
    CUnit* target = shown;
    if (edits.geometryChanged || edits.textChanged || edits.styleChanged)
        if (CUnit* copy = EditedCopy(shown))
            target = copy;
    Restyle(*target, index, m_panelColour);
    // The original of a copied line is already marked deleted at this point, so the loop passes
    // over it along with the target.
    if (target->gearKind != 0 && target->group != 0)
        if (CZorvaDoc* doc = GetZorvaDoc())
            for (CUnit* u : doc->m_unitList)
                if (!u->deleted && u != target && u->role == kRoleDrawing && u->group == target->group)
                    Restyle(*u, index, m_panelColour);
    if (edits.geometryChanged)
        WriteGeometry(*target, edits.type, edits.values);
    // As with the numbers, both geometry records take the new text.
    if (edits.textChanged)
        target->geometry.text.text = target->workGeometry.text.text = edits.text;
    // Both flags are cleared once the new geometry is in place and before the redraw.
    target->gripsValid = 0;
    target->flatValid = 0;
    DocUi().EndEdit();
    DocUi().RedrawNow();
    // Rebuilds the rows from the panel's unit, which is now the copy if one was made.
    ShowEntity();
}

void CZorvaimageInfo::Hide()
{
    // Closes an open cell, but its text gets no further than the list, so edits that were not
    // applied are lost when the panel goes.
    CommitCellEdit();
    DocUi().SetPanelUnit(nullptr);
    g_PropertyPanelShown = 0;
    ShowWindow(SW_HIDE);
}

void CZorvaimageInfo::OnExitButton()
{
    // A key release still to come, as when the button was pressed from the keyboard, is then
    // passed on by PreTranslateMessage without being acted on.
    g_keyDownSeen = 0;
    Hide();
}

void CZorvaimageInfo::OnCancel()
{
    // The base handler is not called, so Esc hides the panel and the window stays available.
    Hide();
}

BOOL CZorvaimageInfo::PreTranslateMessage(MSG* msg)
{
    // Sampled before any handling, because committing a cell hides the edit.
    const bool editing = m_cellEdit != nullptr && m_cellEdit->IsWindowVisible();
    if (msg->message == WM_KEYDOWN) {
        g_keyDownSeen = 1;
        // Enter in a cell only ends the cell; the next Enter applies.
        if (msg->wParam == VK_RETURN && editing) {
            // Swallowing the key keeps it from the default button, which would apply the edits at
            // once.
            CommitCellEdit();
            return TRUE;
        }
    } else if (msg->message == WM_KEYUP) {
        // A release counts only if its press was seen here. A key pressed in another window and
        // let go over this panel, such as F11, therefore does not hide it.
        if (!g_keyDownSeen)
            return CDialog::PreTranslateMessage(msg);
        g_keyDownSeen = 0;
        if (msg->wParam == VK_RETURN) {
            // After Enter has closed a cell on the way down, no edit position is left and this
            // call writes nothing.
            CommitCellEdit();
        } else if ((msg->wParam == 'X' && !editing) || msg->wParam == VK_F1 + 10) {
            // X typed into a cell is text, not the hide key.
            Hide();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}
