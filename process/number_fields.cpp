/*
 * Decides whether a control's text can be taken as a number and leads the user to the field when
 * it cannot. AllNumbers tests Editable before Read and stops at the first bad field with Refuse.
 * Hidden or disabled fields pass that check whatever they hold, which is why callers read them
 * through Or with a stored value.
 */
#include "process/number_fields.h"

#include "platform/core/numbers.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/control_hint.h"
#include "view/CZorvaView.h"
#include "view/ViewState.h"

namespace numfield {

namespace {

CWnd* Control(const CWnd* owner, int id)
{
    return owner != nullptr ? owner->GetDlgItem(id) : nullptr;
}

// The styles say it even while the dialog itself is not on screen.
bool ControlEditable(const CWnd* control)
{
    if (control == nullptr || !control->IsWindowEnabled())
        return false;
    // Climbs through the child windows, so a field on a hidden tab page counts as hidden. The
    // climb ends at the first window without WS_CHILD, whose own visibility is not tested.
    for (const CWnd* w = control; w != nullptr && (w->GetStyle() & WS_CHILD) != 0; w = w->GetParent())
        if ((w->GetStyle() & WS_VISIBLE) == 0)
            return false;
    return true;
}

} // namespace

bool Editable(const CWnd* owner, int id)
{
    return ControlEditable(Control(owner, id));
}

bool Read(const CWnd* owner, int id, double& value)
{
    const CWnd* control = Control(owner, id);
    if (control == nullptr)
        return false;
    CString text;
    control->GetWindowText(text);
    return ParseWholeNumber(text.View(), value);
}

double Or(const CWnd* owner, int id, double fallback)
{
    double value = 0.0;
    return Read(owner, id, value) ? value : fallback;
}

bool AllNumbers(const std::vector<Field>& fields)
{
    for (const Field& f : fields) {
        double value = 0.0;
        if (Editable(f.owner, f.id) && !Read(f.owner, f.id, value)) {
            Refuse(f);
            return false;
        }
    }
    return true;
}

void Refuse(const Field& field)
{
    CWnd* control = Control(field.owner, field.id);
    if (control == nullptr)
        return;
    control->SetFocus();
    // Selecting the whole text lets the next keystroke replace it.
    if (auto* edit = dynamic_cast<CEdit*>(control))
        edit->SetSel(0, -1);
    else if (auto* combo = dynamic_cast<CComboBox*>(control))
        combo->SetEditSel(0, -1);
    const CString hint = CString(u"输入有误：") + field.name;
    ShowControlHint(control, hint);
    if (g_pView != nullptr)
        g_pView->PrintLine(u"#" + hint);
}

} // namespace numfield
