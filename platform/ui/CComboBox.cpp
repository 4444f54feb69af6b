/*
 * Gives a Qt combo box an interface of item indexes and CB_ERR. Each call looks up the widget
 * anew, and those that return something answer with an error or empty value when there is no
 * suitable one. Calls that insert, remove or select items hold a QuietScope meanwhile, and they
 * correct the selection where Qt would pick an item by itself. An item's number lives in Qt's item
 * data.
 */
#include "platform/ui/CComboBox.h"

#include "platform/ui/control_widgets.h"
#include "platform/ui/ui_runtime.h"

#include <QAbstractItemView>
#include <QLineEdit>

IMPLEMENT_DYNAMIC(CComboBox, CControlBase)

namespace {

QComboBox* Box(const CWnd* wnd)
{
    return qobject_cast<QComboBox*>(wnd->GetSafeHwnd());
}

} // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID)
{
    return CreateControl(CtlKind::ComboBox, CString(), style, rect, parent, nID);
}

int CComboBox::AddString(const CString& text)
{
    return InsertString(-1, text);
}

int CComboBox::InsertString(int index, const CString& text)
{
    QComboBox* b = Box(this);
    // An index equal to the count is allowed and appends, as does a negative one.
    if (b == nullptr || index > b->count())
        return CB_ERR;
    ctl::QuietScope quiet(b);
    if (index < 0)
        index = b->count();
    // Saved before the insertion, because Qt selects the first item put into an empty box and
    // would overwrite what the user typed.
    const QString current = b->isEditable() ? b->currentText() : QString();
    const int selected = b->currentIndex();
    b->insertItem(index, uirt::ToQ(text), QVariant::fromValue<qulonglong>(0));
    // A list box of the framework keeps "no selection" after inserting.
    if (selected < 0) {
        b->setCurrentIndex(-1);
        // Clearing the index also empties the edit field, so the typed text goes back last.
        if (b->isEditable())
            b->setEditText(current);
    }
    return index;
}

int CComboBox::DeleteString(int index)
{
    QComboBox* b = Box(this);
    if (b == nullptr || index < 0 || index >= b->count())
        return CB_ERR;
    ctl::QuietScope quiet(b);
    // Qt moves the selection to a neighbour when the selected item goes; here none is left
    // selected.
    const bool wasSelected = b->currentIndex() == index;
    b->removeItem(index);
    if (wasSelected)
        b->setCurrentIndex(-1);
    return b->count();
}

void CComboBox::ResetContent()
{
    if (QComboBox* b = Box(this)) {
        ctl::QuietScope quiet(b);
        b->clear();
        if (b->isEditable())
            b->setEditText(QString());
    }
}

int CComboBox::GetCount() const
{
    QComboBox* b = Box(this);
    return b != nullptr ? b->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    QComboBox* b = Box(this);
    return b != nullptr ? b->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* b = Box(this);
    if (b == nullptr)
        return CB_ERR;
    ctl::QuietScope quiet(b);
    // A negative index is the way to clear the selection, and returns CB_ERR just like one past
    // the end.
    if (index < 0 || index >= b->count()) {
        b->setCurrentIndex(-1);
        return CB_ERR;
    }
    b->setCurrentIndex(index);
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const
{
    text = GetLBText(index);
}

CString CComboBox::GetLBText(int index) const
{
    QComboBox* b = Box(this);
    if (b == nullptr || index < 0 || index >= b->count())
        return CString();
    return uirt::FromQ(b->itemText(index));
}

int CComboBox::FindStringExact(int startAfter, const CString& text) const
{
    QComboBox* b = Box(this);
    if (b == nullptr)
        return CB_ERR;
    const QString wanted = uirt::ToQ(text);
    const int n = b->count();
    // The search wraps around, case-insensitive, like the framework's.
    for (int k = 1; k <= n; ++k) {
        // With startAfter 1 and three items the order is 2, 0, 1, so the starting item is tried
        // last; -1 starts at item 0. An empty list does not enter the loop, so n is not zero here.
        const int i = (startAfter + k) % n;
        if (i >= 0 && b->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int startAfter, const CString& prefix)
{
    QComboBox* b = Box(this);
    if (b == nullptr)
        return CB_ERR;
    const QString wanted = uirt::ToQ(prefix);
    const int n = b->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (startAfter + k) % n;
        // Unlike in FindStringExact, the start of the text is enough: "re" finds "Red".
        if (i >= 0 && b->itemText(i).startsWith(wanted, Qt::CaseInsensitive))
            return SetCurSel(i);
    }
    return CB_ERR;
}

int CComboBox::SetItemData(int index, std::uintptr_t data)
{
    QComboBox* b = Box(this);
    if (b == nullptr || index < 0 || index >= b->count())
        return CB_ERR;
    b->setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

std::uintptr_t CComboBox::GetItemData(int index) const
{
    QComboBox* b = Box(this);
    // CB_ERR is cast to the unsigned type, so an item holding that same number looks like a
    // failure.
    if (b == nullptr || index < 0 || index >= b->count())
        return std::uintptr_t(CB_ERR);
    return std::uintptr_t(b->itemData(index).toULongLong());
}

BOOL CComboBox::SetEditSel(int start, int end)
{
    QComboBox* b = Box(this);
    QLineEdit* e = b != nullptr ? b->lineEdit() : nullptr;
    if (e == nullptr)
        return FALSE;
    const int length = int(e->text().size());
    if (start < 0) {
        e->deselect();
        return TRUE;
    }
    // For a text of five characters, start 2 and end -1 become a selection of 3 characters from
    // position 2.
    if (end < 0 || end > length)
        end = length;
    e->setSelection(start, end - start);
    return TRUE;
}

DWORD CComboBox::GetEditSel() const
{
    QComboBox* b = Box(this);
    QLineEdit* e = b != nullptr ? b->lineEdit() : nullptr;
    if (e == nullptr)
        return 0;
    // Without a selection both halves hold the cursor position. Characters 2 to 5 selected give
    // 0x00050002; each half keeps only the low 16 bits.
    const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const int end = e->hasSelectedText() ? e->selectionEnd() : start;
    return DWORD(start & 0xFFFF) | DWORD(end & 0xFFFF) << 16;
}

int CComboBox::SetDroppedHeight(int pixels)
{
    auto* b = dynamic_cast<ctl::ComboWidget*>(m_hWnd);
    if (b == nullptr)
        return CB_ERR;
    b->SetListHeight(pixels);
    return pixels;
}

int CComboBox::SetItemHeight(int index, int pixels)
{
    QComboBox* b = Box(this);
    if (b == nullptr || pixels <= 0)
        return CB_ERR;
    // -1 is the selection field, the others the list's rows.
    if (index < 0)
        b->setMinimumHeight(pixels + 6);
    return 0;
}
