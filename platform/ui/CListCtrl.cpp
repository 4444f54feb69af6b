/*
 * Gives a Win32-style list view interface to a Qt item view and its ctl::ListModel. The model
 * holds columns, rows, colours and image lists, while selection and focus live in the view's
 * selection model, addressed by row number. Each call fetches both through Of and returns a
 * failure value if either is absent. Most changes edit the model's vectors directly and then call
 * one of its notifying methods, so the two steps belong together. Selected rows are walked with
 * GetFirstSelectedItemPosition and GetNextSelectedItem, both built on GetNextItem.
 */
#include "platform/ui/CListCtrl.h"

#include "platform/gdi/gdi_qt.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/ui_runtime.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

IMPLEMENT_DYNAMIC(CListCtrl, CControlBase)

namespace {

struct Parts {
    QAbstractItemView* view = nullptr;
    ctl::ListModel* model = nullptr;
    bool ok() const { return view != nullptr && model != nullptr; }
};

Parts Of(const CWnd* wnd)
{
    Parts p;
    p.view = ctl::ListViewOf(wnd->GetSafeHwnd());
    p.model = ctl::ListModelOf(wnd->GetSafeHwnd());
    return p;
}

bool ValidRow(const Parts& p, int item)
{
    return p.ok() && item >= 0 && item < int(p.model->m_rows.size());
}

// Null for a view that is not a tree, such as an icon view; callers use this to skip work that
// concerns report columns.
QTreeView* Report(const Parts& p)
{
    return qobject_cast<QTreeView*>(p.view);
}

} // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID)
{
    return CreateControl(CtlKind::ListView, CString(), style, rect, parent, nID);
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    Parts p = Of(this);
    if (!p.ok())
        return 0;
    const DWORD old = p.model->m_exStyle;
    p.model->m_exStyle = exStyle;
    if (QTreeView* tree = Report(p))
        tree->setAllColumnsShowFocus((exStyle & LVS_EX_FULLROWSELECT) != 0);
    p.model->Reset();
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    Parts p = Of(this);
    return p.ok() ? p.model->m_exStyle : 0;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int which)
{
    Parts p = Of(this);
    if (!p.ok())
        return nullptr;
    // A reference to the chosen slot, so the old pointer is read and the new one stored in the
    // same place. The model keeps the bare pointer: the image list must stay alive while it is set
    // here.
    CImageList*& slot = which == LVSIL_NORMAL ? p.model->m_normalImages : p.model->m_smallImages;
    CImageList* old = slot;
    slot = images;
    // The icon size belongs to the view, not to the slot, so the list set last decides it. Passing
    // null empties the slot and keeps the size.
    if (images != nullptr && images->Width() > 0)
        p.view->setIconSize(QSize(images->Width(), images->Height()));
    p.model->Reset();
    return old;
}

int CListCtrl::InsertColumn(int column, const CString& heading, int format, int width, int)
{
    Parts p = Of(this);
    if (!p.ok() || column < 0)
        return -1;
    // A position past the end is pulled back to the end, so callers should use the returned index.
    // A negative width becomes 100.
    column = std::min(column, int(p.model->m_columns.size()));
    p.model->m_columns.insert(p.model->m_columns.begin() + column, ctl::ListColumn{heading, format, width < 0 ? 100 : width});
    for (ctl::ListRow& row : p.model->m_rows) {
        // Rows hold only as many texts as were set. A row with one text is untouched by a new
        // column 1, because GetItemText reads missing cells as empty.
        if (int(row.texts.size()) > column)
            row.texts.insert(row.texts.begin() + column, CString());
    }
    p.model->ColumnsChanged();
    if (QTreeView* tree = Report(p)) {
        // All widths are applied again, since the insertion shifts the columns to its right.
        for (size_t i = 0; i < p.model->m_columns.size(); ++i)
            tree->setColumnWidth(int(i), p.model->m_columns[i].width);
    }
    return column;
}

BOOL CListCtrl::DeleteColumn(int column)
{
    Parts p = Of(this);
    if (!p.ok() || column < 0 || column >= int(p.model->m_columns.size()))
        return FALSE;
    p.model->m_columns.erase(p.model->m_columns.begin() + column);
    for (ctl::ListRow& row : p.model->m_rows) {
        // The texts must lose the same position as the columns, or later cells would show under
        // the wrong heading.
        if (int(row.texts.size()) > column)
            row.texts.erase(row.texts.begin() + column);
    }
    p.model->ColumnsChanged();
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    Parts p = Of(this);
    return p.ok() ? int(p.model->m_columns.size()) : 0;
}

int CListCtrl::GetColumnWidth(int column) const
{
    Parts p = Of(this);
    if (!p.ok() || column < 0 || column >= int(p.model->m_columns.size()))
        return 0;
    // A report view is asked for its live width; other views answer with the stored one.
    if (QTreeView* tree = Report(p))
        return tree->columnWidth(column);
    return p.model->m_columns[size_t(column)].width;
}

int CListCtrl::InsertItem(int item, const CString& text, int image)
{
    Parts p = Of(this);
    if (!p.ok() || item < 0)
        return -1;
    // Asking for position 10 in a list of 3 rows inserts at 3 and returns 3. Rows from that
    // position on move down by one.
    item = std::min(item, int(p.model->m_rows.size()));
    ctl::ListRow row;
    row.texts.push_back(text);
    row.image = image;
    p.model->m_rows.insert(p.model->m_rows.begin() + item, std::move(row));
    p.model->RowsInserted(item);
    return item;
}

BOOL CListCtrl::DeleteItem(int item)
{
    Parts p = Of(this);
    if (!ValidRow(p, item))
        return FALSE;
    // The model is told before the row goes and again afterwards; the erase has to stay between
    // the two calls.
    p.model->BeginRemove(item);
    p.model->m_rows.erase(p.model->m_rows.begin() + item);
    p.model->EndRemove();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    Parts p = Of(this);
    if (!p.ok())
        return FALSE;
    p.model->m_rows.clear();
    p.model->Reset();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    Parts p = Of(this);
    return p.ok() ? int(p.model->m_rows.size()) : 0;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const CString& text)
{
    Parts p = Of(this);
    if (!ValidRow(p, item) || subItem < 0)
        return FALSE;
    std::vector<CString>& texts = p.model->m_rows[size_t(item)].texts;
    // Setting sub-item 3 on a row with one text grows it to four, with sub-items 1 and 2 empty.
    // The number of columns is not consulted.
    if (int(texts.size()) <= subItem)
        texts.resize(size_t(subItem) + 1);
    texts[size_t(subItem)] = text;
    p.model->RowChanged(item);
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    Parts p = Of(this);
    if (!ValidRow(p, item) || subItem < 0)
        return CString();
    const std::vector<CString>& texts = p.model->m_rows[size_t(item)].texts;
    return subItem < int(texts.size()) ? texts[size_t(subItem)] : CString();
}

BOOL CListCtrl::SetItemData(int item, std::uintptr_t data)
{
    Parts p = Of(this);
    if (!ValidRow(p, item))
        return FALSE;
    p.model->m_rows[size_t(item)].data = LPARAM(data);
    p.model->RowChanged(item);
    return TRUE;
}

std::uintptr_t CListCtrl::GetItemData(int item) const
{
    Parts p = Of(this);
    // A missing row gives 0, the same as a row whose data is 0.
    return ValidRow(p, item) ? std::uintptr_t(p.model->m_rows[size_t(item)].data) : 0;
}

BOOL CListCtrl::SetItemImage(int item, int image)
{
    Parts p = Of(this);
    if (!ValidRow(p, item))
        return FALSE;
    p.model->m_rows[size_t(item)].image = image;
    p.model->RowChanged(item);
    return TRUE;
}

int CListCtrl::GetItemImage(int item) const
{
    Parts p = Of(this);
    return ValidRow(p, item) ? p.model->m_rows[size_t(item)].image : -1;
}

BOOL CListCtrl::SetCheck(int item, BOOL check)
{
    Parts p = Of(this);
    if (!ValidRow(p, item))
        return FALSE;
    // The check mark goes through the model's setData, the route Qt uses for edits made in a view,
    // rather than straight into the row as text and image do.
    p.model->setData(p.model->index(item, 0), check ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    return TRUE;
}

BOOL CListCtrl::GetCheck(int item) const
{
    Parts p = Of(this);
    return ValidRow(p, item) && p.model->m_rows[size_t(item)].checked ? TRUE : FALSE;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    Parts p = Of(this);
    if (!p.ok())
        return FALSE;
    QItemSelectionModel* sel = p.view->selectionModel();
    // Item -1 applies to every row.
    const int first = item < 0 ? 0 : item;
    // With no rows and item -1, last is -1, so the loop does not run and the call still succeeds.
    const int last = item < 0 ? int(p.model->m_rows.size()) - 1 : item;
    if (item >= int(p.model->m_rows.size()))
        return FALSE;
    for (int r = first; r <= last; ++r) {
        const QModelIndex index = p.model->index(r, 0);
        // Only bits named in mask are looked at; mask LVIS_SELECTED with state 0 deselects.
        if ((mask & LVIS_SELECTED) != 0) {
            // Rows extends the selection over all columns. GetItemState and GetSelectedCount ask
            // for rows selected in full and would miss a row with just its first cell selected.
            sel->select(index, ((state & LVIS_SELECTED) != 0 ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                   | QItemSelectionModel::Rows);
        }
        // Focus can be given but not taken away here. NoUpdate moves the current row without
        // touching the selection.
        if ((mask & LVIS_FOCUSED) != 0 && (state & LVIS_FOCUSED) != 0)
            sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    Parts p = Of(this);
    if (!ValidRow(p, item))
        return 0;
    UINT state = 0;
    const QModelIndex index = p.model->index(item, 0);
    if (p.view->selectionModel()->isRowSelected(item, QModelIndex()))
        state |= LVIS_SELECTED;
    if (p.view->selectionModel()->currentIndex().row() == item && p.view->selectionModel()->currentIndex().isValid())
        state |= LVIS_FOCUSED;
    (void)index;
    return state & mask;
}

UINT CListCtrl::GetSelectedCount() const
{
    Parts p = Of(this);
    return p.ok() ? UINT(p.view->selectionModel()->selectedRows().size()) : 0;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    Parts p = Of(this);
    if (!p.ok())
        return -1;
    // The start row itself is excluded, so -1 begins at row 0 and passing the last result
    // continues from there.
    for (int r = std::max(0, start + 1); r < int(p.model->m_rows.size()); ++r) {
        // The LVNI flags serve directly as a state mask, which relies on LVNI_SELECTED and
        // LVNI_FOCUSED having the same bits as their LVIS counterparts. A row must have all the
        // requested bits, and any other bit in flags prevents a match.
        if (flags == LVNI_ALL || (GetItemState(r, flags & (LVNI_SELECTED | LVNI_FOCUSED)) & flags) == flags)
            return r;
    }
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // The position is the row number plus one, so that row 0 is distinct from the null that ends
    // the walk.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // Returns the row pos stands for and moves pos to the next selected one. With rows 0 and 3
    // selected, pos 1 returns 0 and becomes 4, then returns 3 and becomes null. Stop at null,
    // since a further call would give -1 and start over. Positions are row numbers, so inserting
    // or deleting rows during the walk shifts what they mean.
    const int item = int(reinterpret_cast<std::uintptr_t>(pos)) - 1;
    const int next = GetNextItem(item, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(next) + 1);
    return item;
}

int CListCtrl::GetSelectionMark() const
{
    Parts p = Of(this);
    if (!p.ok())
        return -1;
    const QModelIndex current = p.view->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int CListCtrl::GetTopIndex() const
{
    Parts p = Of(this);
    if (!p.ok())
        return 0;
    const QModelIndex top = p.view->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const
{
    Parts p = Of(this);
    if (!ValidRow(p, item))
        return FALSE;
    QRect r = p.view->visualRect(p.model->index(item, 0));
    if (QTreeView* tree = Report(p); tree != nullptr && code == UINT(LVIR_BOUNDS)) {
        const int columns = int(p.model->m_columns.size());
        // The whole row is spanned by joining the rectangles of its first and last columns.
        if (columns > 0)
            r = r.united(p.view->visualRect(p.model->index(item, columns - 1)));
    }
    // visualRect counts from the viewport, which sits below the header in a report, so its offset
    // is added to get client coordinates.
    r.translate(p.view->viewport()->pos());
    *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    // The rectangle was converted with 1 added because QRect's right and bottom are inclusive: 50
    // pixels from 0 end at 49, while RECT wants 50.
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, CRect& rect) const
{
    Parts p = Of(this);
    // The minimum of 1 lets sub-item 0 through in a list without columns.
    if (!ValidRow(p, item) || subItem < 0 || subItem >= std::max(1, int(p.model->m_columns.size())))
        return FALSE;
    // Sub-item 0 with LVIR_BOUNDS is the whole row, as the framework has it.
    if (subItem == 0 && area == LVIR_BOUNDS) {
        RECT r;
        GetItemRect(item, &r, UINT(LVIR_BOUNDS));
        rect = r;
        return TRUE;
    }
    QRect r = p.view->visualRect(p.model->index(item, subItem));
    r.translate(p.view->viewport()->pos());
    rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    Parts p = Of(this);
    if (!p.ok())
        return -1;
    // The reverse of the shift in GetItemRect: with the viewport at y 24, a client point at y 30
    // is looked up at y 6.
    const QModelIndex index = p.view->indexAt(QPoint(point.x, point.y) - p.view->viewport()->pos());
    if (flags != nullptr)
        *flags = index.isValid() ? LVHT_ONITEM : LVHT_NOWHERE;
    return index.isValid() ? index.row() : -1;
}

BOOL CListCtrl::SetTextColor(COLORREF color)
{
    Parts p = Of(this);
    if (!p.ok())
        return FALSE;
    p.model->m_textColor = color;
    p.view->viewport()->update();
    return TRUE;
}

BOOL CListCtrl::SetBkColor(COLORREF color)
{
    Parts p = Of(this);
    if (!p.ok())
        return FALSE;
    // The palette is copied and only its base colour replaced, so the other colours stay.
    QPalette pal = p.view->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    p.view->setPalette(pal);
    return TRUE;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM sortData)
{
    Parts p = Of(this);
    if (!p.ok() || compare == nullptr)
        return FALSE;
    // Rows and their selection move together; the callback sees the rows
    // as they were (it may read texts by the row index it stored).
    std::vector<ctl::ListRow>& rows = p.model->m_rows;
    // Row numbers are sorted instead of the rows, which is what keeps the rows in place while the
    // callback runs.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Selection goes by row number, so it is noted under the old numbers before anything moves.
    std::vector<char> selected(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        selected[i] = p.view->selectionModel()->isRowSelected(int(i), QModelIndex()) ? 1 : 0;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Row a goes first when b belongs after it: for data 2 and 5, compare(5, 2) is positive
        // and 2 leads. A result of 0 puts neither first, so the stable sort keeps equal rows in
        // their old order.
        return compare(rows[size_t(b)].data, rows[size_t(a)].data, sortData) > 0;
    });
    std::vector<ctl::ListRow> sorted;
    sorted.reserve(rows.size());
    // Each old row number occurs once in order, so no row is moved from twice.
    for (int i : order)
        sorted.push_back(std::move(rows[size_t(i)]));
    rows = std::move(sorted);
    p.model->Reset();
    for (size_t i = 0; i < order.size(); ++i) {
        // order[i] is the old number of new row i: with order 2, 0, 1, new row 0 is selected if
        // old row 2 was. This has to follow Reset, once the view knows the new rows.
        if (selected[size_t(order[i])] != 0)
            p.view->selectionModel()->select(p.model->index(int(i), 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return TRUE;
}
