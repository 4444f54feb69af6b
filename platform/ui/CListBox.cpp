/*
 * Gives a Win32-style list box interface to a QListWidget, which holds all the state: texts,
 * selection, scroll position and, under Qt::UserRole, one number per item. Each call finds the
 * widget again from the window handle, so before Create the methods report LB_ERR, give an empty
 * text or do nothing. AddString picks a position and leaves the insertion to InsertString. Changes
 * to items and selection run inside a QuietScope.
 */
#include "platform/ui/CListBox.h"

#include "platform/ui/control_widgets.h"
#include "platform/ui/ui_runtime.h"

IMPLEMENT_DYNAMIC(CListBox, CControlBase)

namespace {

QListWidget* List(const CWnd* wnd)
{
    return qobject_cast<QListWidget*>(wnd->GetSafeHwnd());
}

} // namespace

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID)
{
    return CreateControl(CtlKind::ListBox, CString(), style, rect, parent, nID);
}

int CListBox::AddString(const CString& text)
{
    QListWidget* l = List(this);
    if (l == nullptr)
        return LB_ERR;
    // A sorted box places the text in order.
    int index = l->count();
    if ((GetStyle() & LBS_SORT) != 0) {
        const QString q = uirt::ToQ(text);
        index = 0;
        // Equal texts are passed over, so a duplicate lands after the ones already there: adding
        // "Apple" to "apple", "pear" gives index 1. The scan stops at the first greater text, so
        // it relies on the items being in order already, which InsertString does not ensure.
        while (index < l->count() && l->item(index)->text().compare(q, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    return InsertString(index, text);
}

int CListBox::InsertString(int index, const CString& text)
{
    QListWidget* l = List(this);
    // An index equal to the count is allowed and appends.
    if (l == nullptr || index > l->count())
        return LB_ERR;
    if (index < 0)
        index = l->count();
    ctl::QuietScope quiet(l);
    auto* item = new QListWidgetItem(uirt::ToQ(text));
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    l->insertItem(index, item);
    return index;
}

void CListBox::WrapLongLines()
{
    QListWidget* l = List(this);
    if (l == nullptr)
        return;
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setTextElideMode(Qt::ElideNone);
    // Adjust lays the items out again when the box is resized, so the wrapping follows the new
    // width.
    l->setResizeMode(QListView::Adjust);
    l->setWordWrap(true);
}

int CListBox::DeleteString(int index)
{
    QListWidget* l = List(this);
    if (l == nullptr || index < 0 || index >= l->count())
        return LB_ERR;
    ctl::QuietScope quiet(l);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete l->takeItem(index);
    return l->count();
}

void CListBox::ResetContent()
{
    if (QListWidget* l = List(this)) {
        ctl::QuietScope quiet(l);
        l->clear();
    }
}

int CListBox::GetCount() const
{
    QListWidget* l = List(this);
    return l != nullptr ? l->count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    QListWidget* l = List(this);
    if (l == nullptr)
        return LB_ERR;
    const QList<QListWidgetItem*> selected = l->selectedItems();
    // Qt can have a current row that is not selected, so a single-selection box goes by the
    // selection; other modes report the current row, which is -1 when there is none.
    if (l->selectionMode() == QAbstractItemView::SingleSelection)
        return selected.isEmpty() ? LB_ERR : l->row(selected.front());
    return l->currentRow();
}

int CListBox::SetCurSel(int index)
{
    QListWidget* l = List(this);
    if (l == nullptr)
        return LB_ERR;
    ctl::QuietScope quiet(l);
    // Any index out of range clears the selection, but only -1 counts as a request to do so and
    // returns 0.
    if (index < 0 || index >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1);
        return index == -1 ? 0 : LB_ERR;
    }
    l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    return index;
}

int CListBox::GetSel(int index) const
{
    QListWidget* l = List(this);
    if (l == nullptr || index < 0 || index >= l->count())
        return LB_ERR;
    return l->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select)
{
    QListWidget* l = List(this);
    if (l == nullptr || index >= l->count())
        return LB_ERR;
    ctl::QuietScope quiet(l);
    // A negative index applies the change to every item.
    if (index < 0) {
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(select != FALSE);
        return 0;
    }
    l->item(index)->setSelected(select != FALSE);
    return 0;
}

void CListBox::GetText(int index, CString& text) const
{
    QListWidget* l = List(this);
    // A bad index and an item without text both give an empty string.
    text = l != nullptr && index >= 0 && index < l->count() ? uirt::FromQ(l->item(index)->text()) : CString();
}

int CListBox::FindStringExact(int startAfter, const CString& text) const
{
    QListWidget* l = List(this);
    if (l == nullptr)
        return LB_ERR;
    const QString wanted = uirt::ToQ(text);
    const int n = l->count();
    // The search starts after startAfter, wraps round and tries that item last: with 4 items and
    // startAfter 1 the order is 2, 3, 0, 1. Passing -1 searches from the top. An empty box skips
    // the loop, so there is no division by zero.
    for (int k = 1; k <= n; ++k) {
        const int i = (startAfter + k) % n;
        if (i >= 0 && l->item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return LB_ERR;
}

int CListBox::SetItemData(int index, std::uintptr_t data)
{
    QListWidget* l = List(this);
    if (l == nullptr || index < 0 || index >= l->count())
        return LB_ERR;
    l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

std::uintptr_t CListBox::GetItemData(int index) const
{
    QListWidget* l = List(this);
    // The error value is LB_ERR cast to unsigned, which a caller cannot tell from an item storing
    // that same number.
    if (l == nullptr || index < 0 || index >= l->count())
        return std::uintptr_t(LB_ERR);
    return std::uintptr_t(l->item(index)->data(Qt::UserRole).toULongLong());
}

int CListBox::GetTopIndex() const
{
    QListWidget* l = List(this);
    if (l == nullptr)
        return LB_ERR;
    // The item under a point just inside the top left corner counts as the top one; an empty box
    // gives 0.
    const QModelIndex top = l->indexAt(QPoint(2, 2));
    return top.isValid() ? top.row() : 0;
}

int CListBox::SetTopIndex(int index)
{
    QListWidget* l = List(this);
    if (l == nullptr || index < 0 || index >= l->count())
        return LB_ERR;
    l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}
