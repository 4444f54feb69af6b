/*
 * Builds the pages of a seven-row cut table from a SevenCutLayout and moves values between their
 * controls and an array of seven CutParams. The constructor registers a dialog template generated
 * from the layout, and OnInitDialog fills the drop-downs once the controls exist. After that,
 * ShowCuts writes the cuts into the cells and ReadCuts turns the cells back into cuts. Both walk
 * the same columns and the same id table, so a cell's position, conversion and field have to agree
 * in the layout. The cuts stay with the caller; the page keeps just a reference to its layout.
 */
#include "process/CZorva_SkuTab.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <vector>

#include "app/MachiningSettings.h"
#include "geometry/text_utils.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/dialog_template.h"
#include "process/CZorvatrailSql.h"
#include "process/ProcessState.h"
#include "process/field_io.h"

namespace {

constexpr int IDC_TITLE = 1031;
// One label per row, in row order: PageTemplate creates them and ShowPassRows finds them again by
// the same index.
constexpr int kRowLabelIds[kSevenCutRows] = {1190, 1191, 1192, 1193, 1194, 1195, 1196};

// Geometry in dialog units; a column is its cell and a gap of 2.
constexpr int kFirstColumnX = 36, kCellWidth = 28, kWideCellWidth = 34, kColumnGap = 2;
constexpr int kHeaderY = 15, kHeaderHeight = 22;
constexpr int kFirstRowY = 39, kRowHeight = 15, kCellHeight = 12;
// The open list of a drop-down reaches about 100 pixels below its box.
constexpr int kOpenListHeight = kCellHeight + 67;
constexpr std::uint16_t kMaxTrackShown = 1000;

bool IsDecimal(const CutColumn& c)
{
    return c.conversion == CutConversion::number || c.conversion == CutConversion::x10;
}

// The item count alone decides the kind of control, so a column with texts but a count of 0
// becomes an edit field.
bool IsDropDown(const CutColumn& c)
{
    return c.items.count > 0;
}

// Lists of words ("低压", "高压") need more room than digits.
int CellWidth(const CutColumn& c)
{
    // Null texts mean a numeric list, which keeps the narrow cell. One text of two or more
    // characters widens the whole column from 28 to 34 units.
    if (c.items.texts != nullptr)
        for (int i = 0; i < c.items.count; ++i)
            if (std::u16string_view(c.items.texts[i]).size() > 1)
                return kWideCellWidth;
    return kCellWidth;
}

// Adds the control for one cell. Row 2, for example, gets y = 39 + 2 * 15 = 69.
void AddCell(DlgTemplate& t, const CutColumn& column, int id, int row, int x)
{
    const int y = kFirstRowY + row * kRowHeight;
    const int width = CellWidth(column);
    // ES_NUMBER accepts typed digits only, so it is left off for decimal columns, where it would
    // block the decimal point. A drop-down's height includes its open list, hence 12 + 67 = 79
    // units instead of 12.
    DlgItemTemplate item = IsDropDown(column)
        ? dlg::ComboBox(id, x, y, width, kOpenListHeight, CBS_DROPDOWNLIST | WS_TABSTOP)
        : dlg::EditText(id, x, y, width, kCellHeight, ES_AUTOHSCROLL | (IsDecimal(column) ? 0 : ES_NUMBER));
    // Rows past the first appear with the pass count.
    if (row > 0)
        item.style &= ~WS_VISIBLE;
    t.items.push_back(item);
}

// Lays the page out in two passes: the first fixes the left edge of each column, the second places
// headers, row labels and cells on those edges. Two narrow columns start at 36 and 66 and leave
// right at 96, so the page is 100 units wide; its height is 39 + 7 * 15 + 2 = 146 for any layout.
DlgTemplate PageTemplate(const SevenCutLayout& layout)
{
    std::vector<int> x;
    int right = kFirstColumnX;
    for (const CutColumn& c : layout.columns) {
        x.push_back(right);
        right += CellWidth(c) + kColumnGap;
    }
    DlgTemplate t{layout.templateId, CString(), WS_CHILD, right + 4, kFirstRowY + kSevenCutRows * kRowHeight + 2, {}};
    t.items.push_back(dlg::LText(-1, CString(u"工艺："), 4, 3, 24, 10));
    // The dashes are a placeholder until SetTitle writes to this control.
    t.items.push_back(dlg::LText(IDC_TITLE, CString(u"--"), 28, 3, 60, 10));
    for (size_t c = 0; c < layout.columns.size(); ++c)
        t.items.push_back(dlg::CText(-1, CString(layout.columns[c].label), x[c], kHeaderY,
                                     CellWidth(layout.columns[c]), kHeaderHeight));
    for (int r = 0; r < kSevenCutRows; ++r) {
        CString label;
        label.Format(u"第 %d 刀", r + 1);
        DlgItemTemplate l = dlg::LText(kRowLabelIds[r], label, 4, kFirstRowY + r * kRowHeight + 2, 32, 10);
        // Labels start hidden together with their cells, because ShowPassRows switches both at
        // once. The first row is left visible here and is not touched there.
        if (r > 0)
            l.style &= ~WS_VISIBLE;
        t.items.push_back(l);
        for (size_t c = 0; c < layout.columns.size(); ++c)
            AddCell(t, layout.columns[c], layout.ids[r][c], r, x[c]);
    }
    return t;
}

void RegisterPageTemplate(const SevenCutLayout& layout)
{
    // Shared by all pages, so a second page with the same template id skips the registration. The
    // layout seen first under an id therefore determines its template.
    static std::set<unsigned> registered;
    if (registered.insert(layout.templateId).second)
        RegisterDialogTemplate(PageTemplate(layout));
}

// Clears the list before filling it, so that filling twice does not double the items. In an index
// column the item's position is stored, not its text: with first = 1 and count = 8 the list reads
// 1 to 8 and the field receives 0 to 7.
void FillItems(CComboBox* combo, const CutColumnItems& items)
{
    combo->ResetContent();
    for (int i = 0; i < items.count; ++i) {
        CString text;
        if (items.texts != nullptr)
            text = CString(items.texts[i]);
        else
            text.Format(u"%d", items.first + i);
        combo->AddString(text);
    }
}

// Gives the text of an edit cell. The allowance goes through FormatNumber4 because CutFieldValue
// would drop its decimals.
CString ShownText(const CutParams& cut, const CutColumn& column)
{
    CString text;
    if (column.field == CutField::allowance)
        return FormatNumber4(cut.allowance);
    if (column.field == CutField::trackValueX10) {
        // The field holds tenths, so 65 is shown as 6.5. The limit of 1000 applies to the display:
        // 1234 appears as 100.0 while the cut passed in keeps its value.
        text.Format(u"%.1f", std::min(cut.trackValueX10, kMaxTrackShown) / 10.0);
        return text;
    }
    text.Format(u"%d", int(CutFieldValue(cut, column.field)));
    return text;
}

} // namespace

// Turns a typed number into the whole value of an integer field. The number and index conversions
// yield 0 here because ReadCuts handles them itself.
std::uint16_t ConvertCutText(CutConversion conversion, double number)
{
    // Out-of-range values stop at the field's limit: 300 in a byte field would
    // store 44, a negative tracking value 65526.
    const double whole = std::trunc(number);
    switch (conversion) {
    case CutConversion::abs16: return std::uint16_t(std::min(std::fabs(whole), 65535.0));
    case CutConversion::abs8: return std::uint16_t(std::min(std::fabs(whole), 255.0));
    // Multiplies before truncating, so the first decimal survives: 12.34 gives 123. Starting from
    // whole would give 120. A negative entry such as -6.5 is raised to 0.
    case CutConversion::x10: return std::uint16_t(std::clamp(std::trunc(number * 10.0), 0.0, 65535.0));
    case CutConversion::number:
    case CutConversion::index: break;
    }
    return 0;
}

// The switch has no default, and a value outside the enum falls through to 0. The allowance loses
// its fraction here, 0.12 becoming 0, so code that needs it exactly reads cut.allowance directly.
long CutFieldValue(const CutParams& cut, CutField field)
{
    switch (field) {
    case CutField::allowance: return long(cut.allowance);
    case CutField::pulseWidth: return cut.pulseWidth;
    case CutField::pulseInterval: return cut.pulseInterval;
    case CutField::groupWidthOrCurrent: return cut.groupWidthOrCurrent;
    case CutField::groupIntervalOrVoltage: return cut.groupIntervalOrVoltage;
    case CutField::trackValueX10: return cut.trackValueX10;
    case CutField::speedLimit: return cut.speedLimit;
    case CutField::groupPulse: return cut.groupPulse;
    case CutField::stepPulse: return cut.stepPulse;
    case CutField::repeatTime: return cut.repeatTime;
    case CutField::wireSpeed: return cut.wireSpeed;
    case CutField::choice0: return cut.choice[0];
    case CutField::choice1: return cut.choice[1];
    case CutField::choice2: return cut.choice[2];
    case CutField::choice3: return cut.choice[3];
    case CutField::choice4: return cut.choice[4];
    }
    return 0;
}

// Narrows the value to the width of the field without checking its range, so the caller has to
// limit it first. Byte fields need a column with abs8 or index: 300 limited by abs16 would still
// be 300 and would leave 44 in a byte.
void SetCutFieldValue(CutParams& cut, CutField field, long value)
{
    const auto u16 = std::uint16_t(value);
    const auto u8 = std::uint8_t(value);
    switch (field) {
    case CutField::allowance: cut.allowance = double(value); break;
    case CutField::pulseWidth: cut.pulseWidth = u16; break;
    case CutField::pulseInterval: cut.pulseInterval = u8; break;
    case CutField::groupWidthOrCurrent: cut.groupWidthOrCurrent = u8; break;
    case CutField::groupIntervalOrVoltage: cut.groupIntervalOrVoltage = u8; break;
    case CutField::trackValueX10: cut.trackValueX10 = u16; break;
    case CutField::speedLimit: cut.speedLimit = u16; break;
    case CutField::groupPulse: cut.groupPulse = u16; break;
    case CutField::stepPulse: cut.stepPulse = u16; break;
    case CutField::repeatTime: cut.repeatTime = u16; break;
    case CutField::wireSpeed: cut.wireSpeed = u16; break;
    case CutField::choice0: cut.choice[0] = u8; break;
    case CutField::choice1: cut.choice[1] = u8; break;
    case CutField::choice2: cut.choice[2] = u8; break;
    case CutField::choice3: cut.choice[3] = u8; break;
    case CutField::choice4: cut.choice[4] = u8; break;
    }
}

// The layout is kept by reference and has to outlive the page. The base class receives just the
// template id; the template itself is registered before the constructor returns, and so before a
// caller can create the window.
CZorva_SkuTab::CZorva_SkuTab(const SevenCutLayout& layout) : CDialog(layout.templateId), m_layout(layout)
{
    RegisterPageTemplate(layout);
}

BOOL CZorva_SkuTab::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The lists have to be filled before ShowCuts runs, since it selects items by index. Edit
    // cells fail the cast and are skipped.
    for (int r = 0; r < kSevenCutRows; ++r)
        for (int c = 0; c < int(m_layout.columns.size()); ++c)
            if (auto* combo = dynamic_cast<CComboBox*>(CellControl(r, c)))
                FillItems(combo, m_layout.columns[size_t(c)].items);
    return TRUE;
}

// Enter inside a page closes nothing.
void CZorva_SkuTab::OnOK() {}

// Esc inside a page closes the whole table dialog.
void CZorva_SkuTab::OnCancel()
{
    // The page is a child inside the table dialog, so the key is passed on to the dialog that
    // g_ProcessTableDialog points to, if there is one.
    if (g_ProcessTableDialog != nullptr)
        g_ProcessTableDialog->OnCancel();
}

HBRUSH CZorva_SkuTab::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (HBRUSH brush = ProcessEditColours(pDC, nCtlColor))
        return brush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Neither index is checked: row has to be 0 to 6 and column below the layout's column count.
// Callers use a cast of the result to tell drop-downs from edit fields.
CWnd* CZorva_SkuTab::CellControl(int row, int column) const
{
    return GetDlgItem(m_layout.ids[row][column]);
}

void CZorva_SkuTab::ReadCuts(CutParams (&cuts)[7]) const
{
    for (int r = 0; r < kSevenCutRows; ++r) {
        CutParams& cut = cuts[r];
        // Starts from an empty cut, so that nothing from the caller's earlier contents remains in
        // fields this page has no column for.
        cut = CutParams{};
        for (int c = 0; c < int(m_layout.columns.size()); ++c) {
            const CutColumn& column = m_layout.columns[size_t(c)];
            CWnd* control = CellControl(r, c);
            if (column.conversion == CutConversion::index) {
                auto* combo = dynamic_cast<CComboBox*>(control);
                const int index = combo != nullptr ? combo->GetCurSel() : -1;
                // GetCurSel gives a negative index when nothing is selected. That case, a control
                // that is no drop-down, and an index too large for the byte all become 255.
                SetCutFieldValue(cut, column.field, index >= 0 && index < 255 ? index : 255);
            } else if (column.conversion == CutConversion::number) {
                // Written directly as a double, because SetCutFieldValue takes a whole number and
                // would lose the decimals of the allowance.
                cut.allowance = proc::FieldNumber(this, m_layout.ids[r][c]);
            } else {
                SetCutFieldValue(cut, column.field,
                                 ConvertCutText(column.conversion, proc::FieldNumber(this, m_layout.ids[r][c])));
            }
        }
        // A group number past the list (none chosen) is stored as group 0.
        if (m_layout.codingMode == kCodingHfGroup && cut.choice[0] > 7)
            cut.choice[0] = 0;
    }
}

void CZorva_SkuTab::ShowCuts(const CutParams (&cuts)[7])
{
    for (int r = 0; r < kSevenCutRows; ++r) {
        for (int c = 0; c < int(m_layout.columns.size()); ++c) {
            const CutColumn& column = m_layout.columns[size_t(c)];
            if (auto* combo = dynamic_cast<CComboBox*>(CellControl(r, c))) {
                const long index = CutFieldValue(cuts[r], column.field);
                // An index past the end of the list selects the first item. A stored 255, the mark
                // for no selection, is therefore shown as item 0, and a later ReadCuts returns 0
                // for it.
                combo->SetCurSel(index < column.items.count ? int(index) : 0);
            } else {
                SetDlgItemText(m_layout.ids[r][c], ShownText(cuts[r], column));
            }
        }
    }
}

void CZorva_SkuTab::ShowPassRows(int index)
{
    // Starts at 1 because the first pass is always on view. An index of 2 shows rows 1 and 2 and
    // hides 3 to 6. Hidden cells keep their contents, and ReadCuts still reads them.
    for (int r = 1; r < kSevenCutRows; ++r) {
        const int show = r <= index ? SW_SHOW : SW_HIDE;
        if (CWnd* label = GetDlgItem(kRowLabelIds[r]))
            label->ShowWindow(show);
        for (int c = 0; c < int(m_layout.columns.size()); ++c)
            if (CWnd* control = CellControl(r, c))
                control->ShowWindow(show);
    }
}

void CZorva_SkuTab::SetTitle(const CString& text)
{
    SetDlgItemText(IDC_TITLE, text);
}
