/*
 * Runs dialogs built from templates, modal or modeless. BuildWindow makes the window and its
 * controls, OnInitDialog fills them, and a modal dialog then waits in a local event loop, or asks
 * the installed hook, for its result. Button clicks arrive through OnCommand, which turns IDOK and
 * IDCANCEL into OnOK and OnCancel. EndDialog leaves the result in m_endResult, where -1 means not
 * ended yet.
 */
#include "platform/ui/CDialog.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CControlBase.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_runtime.h"

#include <QEventLoop>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

ModalDialogHook& Hook()
{
    static ModalDialogHook hook;
    return hook;
}

} // namespace

ModalDialogHook SetModalDialogHook(ModalDialogHook hook)
{
    ModalDialogHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

void BuildDialogControls(const DlgTemplate& tmpl, CWnd* parent, std::vector<std::unique_ptr<CWnd>>& owned)
{
    for (const DlgItemTemplate& item : tmpl.items) {
        if (CWnd* control = CreateControlFromTemplate(item, parent))
            owned.emplace_back(control);
    }
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog()
{
    if (m_loop != nullptr)
        m_loop->exit(IDCANCEL);
    if (m_hWnd != nullptr)
        DestroyWindow();
    ReleaseControls();
}

void CDialog::ReleaseControls()
{
    m_controls.clear();
}

BOOL CDialog::BuildWindow(const DlgTemplate& tmpl, CWnd* parent, bool modal)
{
    uirt::EnsureApplication();
    if (m_hWnd != nullptr)
        return FALSE;
    // A modal dialog is a window of its own even if its template has WS_CHILD.
    const bool child = (tmpl.style & WS_CHILD) != 0 && !modal;
    auto* widget = new ctl::DialogWidget(child, parent != nullptr ? parent->GetSafeHwnd() : nullptr);
    widget->resize(DialogUnitsToPixelsX(tmpl.cx), DialogUnitsToPixelsY(tmpl.cy));
    if (!child)
        widget->setWindowTitle(uirt::ToQ(tmpl.caption));
    AttachWidget(widget, 0);
    m_style = tmpl.style | (child ? WS_CHILD : 0);
    // Reset on each build, so the object can run again, and before OnInitDialog, which may already
    // end the dialog.
    m_endResult = -1;
    m_modal = modal;
    // Needs the attached widget, since CreateControl refuses a parent without one.
    BuildDialogControls(tmpl, this, m_controls);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    const DlgTemplate* tmpl = FindDialogTemplate(m_templateId);
    if (tmpl == nullptr || !BuildWindow(*tmpl, m_pParentWnd, true))
        return -1;
    std::shared_ptr<WndLife> life = GetLife();
    {
        uirt::DispatchScope scope;
        OnInitDialog();
    }
    INT_PTR result = IDCANCEL;
    if (m_endResult != -1 || life->wnd != this) {
        result = m_endResult;
    } else if (Hook()) {
        ModalDialogHook hook = Hook();
        m_modalRunning = true;
        const long long answer = hook(*this);
        // A dialog that ended itself (an accepted OK) answers for itself.
        result = m_endResult != -1 ? m_endResult : INT_PTR(answer);
    } else {
        if (IsHeadlessSession())
            AbortUnansweredModal("modal dialog", tmpl->caption);
        // Qt applies a modality change only to a hidden window, so this precedes ShowWindow.
        m_hWnd->setWindowModality(Qt::ApplicationModal);
        ShowWindow(SW_SHOW);
        QEventLoop loop;
        m_loop = &loop;
        m_modalRunning = true;
        loop.exec();
        m_loop = nullptr;
        result = m_endResult;
    }
    m_modalRunning = false;
    if (life->wnd == this)
        DestroyWindow();
    ReleaseControls();
    m_modal = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    if (parent != nullptr)
        m_pParentWnd = parent;
    const DlgTemplate* tmpl = FindDialogTemplate(templateId);
    if (tmpl == nullptr || !BuildWindow(*tmpl, m_pParentWnd, false))
        return FALSE;
    std::shared_ptr<WndLife> life = GetLife();
    {
        uirt::DispatchScope scope;
        OnInitDialog();
    }
    // The life token is held separately, so this test works even if OnInitDialog destroyed the
    // dialog.
    if (life->wnd != this)
        return FALSE;
    if ((tmpl->style & WS_VISIBLE) != 0)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    // Stored before the loop stops, because DoModal reads the result from here. The value must not
    // be -1, which would read as not ended. The window is only hidden below; DoModal destroys it
    // afterwards, while a modeless one stays in existence.
    m_endResult = result;
    if (m_hWnd != nullptr)
        m_hWnd->hide();
    if (m_loop != nullptr)
        m_loop->exit(result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    // Null is not among the tab stops, so this yields the first one.
    if (CWnd* first = GetNextDlgTabItem(nullptr))
        first->SetFocus();
    return TRUE;
}

void CDialog::OnOK()
{
    // A value that fails to convert keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        // A Failure stops the exchange at that control; values already moved stay as they are.
        DoDataExchange(&dx);
    } catch (const CDataExchange::Failure&) {
        return FALSE;
    }
    return TRUE;
}

HBRUSH CDialog::OnCtlColor(CDC*, CWnd*, UINT)
{
    return nullptr;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The base class goes first, so a command handled there does not reach the default OK and
    // Cancel handling.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    if (id == UINT(IDOK)) {
        OnOK();
        return TRUE;
    }
    if (id == UINT(IDCANCEL)) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::OnClose()
{
    // Sent as a Cancel click rather than a direct OnCancel call, so closing takes the same path
    // through OnCommand as the button.
    SendMessage(WM_COMMAND, MAKEWPARAM(UINT(IDCANCEL), BN_CLICKED), 0);
}

void CDialog::PressButton(int id)
{
    // Without such a button the click is sent as a command, so IDOK and IDCANCEL also work in
    // dialogs that have none.
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id))) {
        button->Click();
        return;
    }
    SendMessage(WM_COMMAND, MAKEWPARAM(UINT(id), BN_CLICKED), 0);
}

int CDialog::GetDefaultButtonId() const
{
    if (m_hWnd == nullptr)
        return IDOK;
    for (QObject* o : m_hWnd->children()) {
        auto* button = dynamic_cast<ctl::ButtonWidget*>(o);
        // The button type is a number in the masked bits, not a flag, so it is compared whole.
        if (button != nullptr && (ctl::StyleOf(button) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return ctl::ControlId(button);
    }
    return IDOK;
}

void CDialog::CheckDlgButton(int id, UINT check)
{
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id)))
        button->SetCheck(int(check));
}

UINT CDialog::IsDlgButtonChecked(int id) const
{
    auto* button = dynamic_cast<CButton*>(GetDlgItem(id));
    return button != nullptr ? UINT(button->GetCheck()) : 0;
}

void CDialog::CheckRadioButton(int first, int last, int check)
{
    // Checking 101 in the range 100 to 102 clears 100 and 102; a check id outside the range clears
    // them all.
    for (int id = first; id <= last; ++id)
        CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    std::vector<CWnd*> stops;
    for (QObject* o : m_hWnd->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        CWnd* wnd = w != nullptr ? CWnd::FromHandlePermanent(w) : nullptr;
        // Tests isHidden rather than isVisible, because OnInitDialog asks before the dialog is
        // shown, when no child is visible yet.
        if (wnd != nullptr && (wnd->GetStyle() & WS_TABSTOP) != 0 && w->isEnabled() && !w->isHidden())
            stops.push_back(wnd);
    }
    if (stops.empty())
        return nullptr;
    const auto at = std::find(stops.begin(), stops.end(), control);
    if (at == stops.end())
        return previous ? stops.back() : stops.front();
    const size_t i = size_t(at - stops.begin());
    const size_t n = stops.size();
    // Wraps at both ends. n is added before subtracting because the type is unsigned: going back
    // from 0 of 3 gives (0 + 3 - 1) % 3 = 2.
    return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}
