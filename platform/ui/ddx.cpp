/*
 * Moves values between dialog controls and variables, in the direction set by m_bSaveAndValidate:
 * true reads the control, false fills it. The id of the control being handled is noted first, so
 * that Fail knows where to put the focus. Numbers are read as text and parsed; a bad entry shows a
 * message and then throws Failure, so exchanges after it in the same pass don't run, while
 * variables already read keep their new values.
 */
#include "platform/ui/CDataExchange.h"

#include "platform/core/numbers.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CControlBase.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/message_box.h"

#include <QLineEdit>

#include <cerrno>
#include <cmath>
#include <limits>

CWnd* CDataExchange::PrepareCtrl(int id)
{
    m_idLastControl = id;
    return m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(id) : nullptr;
}

// Does not return: callers rely on the throw to skip their assignment. The focus moves only when
// saving and only if the last prepared control exists; the throw happens in either case.
void CDataExchange::Fail()
{
    if (m_pDlgWnd != nullptr && m_bSaveAndValidate) {
        if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            control->SetFocus();
            // Selecting the whole entry lets the next keystroke replace it; other kinds of control
            // only get the focus.
            if (auto* edit = qobject_cast<QLineEdit*>(control->GetSafeHwnd()))
                edit->selectAll();
        }
    }
    throw Failure{};
}

namespace {

// A missing control reads as empty text, which the string exchange accepts and the integer
// exchange rejects.
CString TextOf(CDataExchange* pDX, int id)
{
    CString text;
    if (CWnd* control = pDX->PrepareCtrl(id))
        control->GetWindowText(text);
    return text;
}

void SetTextOf(CDataExchange* pDX, int id, const CString& text)
{
    if (CWnd* control = pDX->PrepareCtrl(id)) {
        CString old;
        control->GetWindowText(old);
        // Unchanged text stays untouched: no change notification, no caret jump.
        if (!(old == text))
            control->SetWindowText(text);
    }
}

// Whole text as a signed integer (blanks around allowed); false otherwise.
bool ParseInteger(const CString& text, long long lo, long long hi, long long* out)
{
    const std::string s = CString(text).Trim().ToUtf8();
    if (s.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-')
        negative = s[i++] == '-';
    if (i >= s.size())
        return false;
    long long value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        // Checked before the multiplication so that it can't overflow: the largest value let
        // through, 922337203685477579, gives at most 9223372036854775799 with a final 9.
        if (value > 922337203685477579LL)
            return false;
        value = value * 10 + (s[i] - '0');
        if (value > hi + 1)
            return false;
    }
    value = negative ? -value : value;
    // For UINT lo is 0, so "-5" parses to -5 and fails here, while "-0" passes.
    if (value < lo || value > hi)
        return false;
    *out = value;
    return true;
}

bool ParseReal(const CString& text, double* out)
{
    return ParseWholeNumber(text.View(), *out);
}

void FailInteger(CDataExchange* pDX)
{
    AfxMessageBox(CString(u"请输入一个整数。"), MB_ICONEXCLAMATION);
    pDX->Fail();
}

void FailNumber(CDataExchange* pDX)
{
    AfxMessageBox(CString(u"请输入一个数字。"), MB_ICONEXCLAMATION);
    pDX->Fail();
}

template <class Int>
void ExchangeInteger(CDataExchange* pDX, int id, Int& value, const char16_t* format)
{
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        if (!ParseInteger(TextOf(pDX, id), std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), &parsed))
            FailInteger(pDX);
        // Reached only after a successful parse, since FailInteger throws; a rejected entry leaves
        // value as it was.
        value = Int(parsed);
        return;
    }
    CString text;
    text.Format(format, value);
    SetTextOf(pDX, id, text);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->m_bSaveAndValidate)
        value = TextOf(pDX, id);
    else
        SetTextOf(pDX, id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    ExchangeInteger(pDX, id, value, u"%d");
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    ExchangeInteger(pDX, id, value, u"%u");
}

void DDX_Text(CDataExchange* pDX, int id, long& value)
{
    ExchangeInteger(pDX, id, value, u"%ld");
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    if (pDX->m_bSaveAndValidate) {
        if (!ParseReal(TextOf(pDX, id), &value))
            FailNumber(pDX);
        return;
    }
    CString text;
    // Fifteen significant digits show 0.1 as 0.1, without the binary rounding tail.
    text.Format(u"%.15g", value);
    SetTextOf(pDX, id, text);
}

void DDX_Text(CDataExchange* pDX, int id, float& value)
{
    if (pDX->m_bSaveAndValidate) {
        // Parsed into a local double first, so that 1e39, beyond the float range, is rejected and
        // value stays unchanged.
        double d = 0;
        if (!ParseReal(TextOf(pDX, id), &d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
            FailNumber(pDX);
        value = float(d);
        return;
    }
    CString text;
    text.Format(u"%.6g", double(value));
    SetTextOf(pDX, id, text);
}

// A missing control, or one that is no CButton, leaves value alone. Loading shows anything outside
// 0 to 2 as 0.
void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* button = dynamic_cast<CButton*>(pDX->PrepareCtrl(id));
    if (button == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = button->GetCheck();
    else
        button->SetCheck(value < 0 || value > 2 ? 0 : value);
}

// value is the zero-based position in the group that RadioGroup returns, or -1 when none is
// checked. With three buttons, saving while the second is checked gives 1; loading 1 calls
// setChecked with false, true, false.
void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    CWnd* first = pDX->PrepareCtrl(id);
    auto* widget = first != nullptr ? dynamic_cast<ctl::ButtonWidget*>(first->GetSafeHwnd()) : nullptr;
    if (widget == nullptr)
        return;
    const std::vector<ctl::ButtonWidget*> group = ctl::RadioGroup(widget);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                value = int(i);
                break;
            }
        }
        return;
    }
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->setChecked(int(i) == value);
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& value)
{
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(id));
    if (combo == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = combo->GetCurSel();
    else
        combo->SetCurSel(value);
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& value)
{
    auto* list = dynamic_cast<CListBox*>(pDX->PrepareCtrl(id));
    if (list == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = list->GetCurSel();
    else
        list->SetCurSel(value);
}

// Attaches the control object in whichever direction the pass runs; once it has a window, later
// passes return at once. CControlBase types have their own SubclassControl, so they are picked out
// before the general SubclassDlgItem.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (control.GetSafeHwnd() != nullptr || pDX->m_pDlgWnd == nullptr)
        return;
    pDX->m_idLastControl = id;
    if (auto* typed = dynamic_cast<CControlBase*>(&control))
        typed->SubclassControl(UINT(id), pDX->m_pDlgWnd);
    else
        control.SubclassDlgItem(UINT(id), pDX->m_pDlgWnd);
}
