// Text, visibility, focus, geometry and repainting of a window.

#include "platform/ui/CWnd.h"

#include "platform/core/gui_post.h"
#include "platform/ui/ui_runtime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QWidget>

void CWnd::SetWindowText(const CString& text)
{
    // Kept even without a widget, and it is the only store for a plain child widget, which has no
    // text property of its own.
    m_text = text;
    QWidget* w = m_hWnd;
    if (w == nullptr)
        return;
    const QString q = uirt::ToQ(text);
    // The first matching class decides. The window title comes after the control classes, so a
    // control that is itself top-level still gets its text set, not its title.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(q);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(q);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(q);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Only an editable box has a text field to fill; a fixed list keeps its selection.
        if (c->isEditable())
            c->setEditText(q);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(q);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(q);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(q);
    else if (w->isWindow())
        w->setWindowTitle(q);
    else
        w->update();
}

void CWnd::GetWindowText(CString& text) const
{
    // The widget is asked first because the user may have typed since SetWindowText. m_text serves
    // before the widget exists and for plain children.
    QWidget* w = m_hWnd;
    if (w == nullptr) {
        text = m_text;
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w))
        text = uirt::FromQ(e->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = uirt::FromQ(b->text());
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = uirt::FromQ(l->text());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        text = uirt::FromQ(c->currentText());
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        text = uirt::FromQ(p->toPlainText());
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        text = uirt::FromQ(t->toPlainText());
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        text = uirt::FromQ(g->title());
    else if (w->isWindow())
        text = uirt::FromQ(w->windowTitle());
    else
        text = m_text;
}

int CWnd::GetWindowText(char16_t* buffer, int maxCount) const
{
    // maxCount includes the closing zero. With room for 5, "Caption" is cut to "Capt" plus the
    // zero, and 4 is returned.
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    CString text;
    GetWindowText(text);
    const int n = std::min(text.GetLength(), maxCount - 1);
    for (int i = 0; i < n; ++i)
        buffer[i] = text[i];
    buffer[n] = 0;
    return n;
}

int CWnd::GetWindowTextLength() const
{
    CString text;
    GetWindowText(text);
    return text.GetLength();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget* w = m_hWnd;
    if (w == nullptr)
        return FALSE;
    // isHidden looks at the widget's own state, not its parents', so a child shown inside a hidden
    // dialog counts as visible here, though IsWindowVisible says FALSE.
    const BOOL wasVisible = w->isHidden() ? FALSE : TRUE;
    switch (nCmdShow) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMAXIMIZED:
        // Maximized, minimized and normal are states of top-level windows; a child is merely
        // shown, or left alone when minimizing.
        if (w->isWindow())
            w->showMaximized();
        else
            w->show();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        if (w->isWindow())
            w->showMinimized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (w->isWindow())
            w->showNormal();
        else
            w->show();
        break;
    default:
        w->show();
        break;
    }
    // Keeps the style bit in step with the widget, since ModifyStyle compares against m_style to
    // find what changed.
    if (nCmdShow == SW_HIDE)
        m_style &= ~WS_VISIBLE;
    else
        m_style |= WS_VISIBLE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    // Needs the ancestors to be shown as well, as isVisible does.
    return m_hWnd != nullptr && m_hWnd->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (m_hWnd == nullptr)
        return FALSE;
    // Returns the former state, as ShowWindow does, but as "was disabled". Qt counts a child of a
    // disabled parent as disabled, so TRUE can come from the parent.
    const BOOL wasDisabled = m_hWnd->isEnabled() ? FALSE : TRUE;
    m_hWnd->setEnabled(enable != FALSE);
    if (enable)
        m_style &= ~WS_DISABLED;
    else
        m_style |= WS_DISABLED;
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd != nullptr && m_hWnd->isEnabled() ? TRUE : FALSE;
}

void uirt::ActivateWindowOf(QWidget* w)
{
    QWidget* top = w->window();
    // A hidden window is not activated, and an active one is not asked again.
    if (top->isVisible() && !top->isActiveWindow())
        top->activateWindow();
}

CWnd* CWnd::SetFocus()
{
    // Read before the focus moves, since GetFocus asks Qt for the current holder.
    CWnd* old = GetFocus();
    if (m_hWnd != nullptr) {
        // The focus brings its top-level window forward, as on the desktop:
        // a focus set in an inactive panel left the keys in the window before.
        uirt::ActivateWindowOf(m_hWnd);
        m_hWnd->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

CWnd* CWnd::GetFocus()
{
    // Null when no widget of this application has the focus, for instance while another program is
    // in front.
    QWidget* w = QApplication::focusWidget();
    return w != nullptr ? FromHandle(w) : nullptr;
}

CWnd* CWnd::GetParent() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    return FromHandle(m_hWnd->parentWidget());
}

CWnd* CWnd::GetOwner() const
{
    // An owner set explicitly wins over the parent widget.
    return m_pOwner != nullptr ? m_pOwner : GetParent();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    const DWORD old = m_style;
    // Removal comes first, so a bit named in both arguments ends up set.
    m_style = (m_style & ~remove) | add;
    // The exclusive-or leaves just the bits that changed. Removing WS_VISIBLE from a visible style
    // leaves that bit, so the window is hidden; adding it again when already set leaves nothing
    // and no call is made. ShowWindow and EnableWindow write the same bit back, so m_style does
    // not change again.
    if ((old ^ m_style) & WS_VISIBLE)
        ShowWindow((m_style & WS_VISIBLE) != 0 ? SW_SHOW : SW_HIDE);
    if ((old ^ m_style) & WS_DISABLED)
        EnableWindow((m_style & WS_DISABLED) == 0);
    return old != m_style;
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{};
    // Without a widget the caller gets an empty rectangle instead of stale values.
    if (m_hWnd != nullptr) {
        rect->right = m_hWnd->width();
        rect->bottom = m_hWnd->height();
    }
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (m_hWnd == nullptr)
        return;
    // A top-level window is measured with its title bar and borders; a child has no frame, so its
    // own area is mapped to the screen.
    const QRect frame = m_hWnd->isWindow() ? m_hWnd->frameGeometry()
                                           : QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size());
    rect->left = frame.left();
    rect->top = frame.top();
    // The right and bottom edges lie just outside the window. For left 100 and width 50 this gives
    // 150, where QRect::right() would give 149.
    rect->right = frame.left() + frame.width();
    rect->bottom = frame.top() + frame.height();
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    if (point == nullptr || m_hWnd == nullptr)
        return;
    const QPoint p = m_hWnd->mapToGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    // Both corners go through the point version, which leaves them as they are without a widget,
    // so the rectangle then comes back unchanged.
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    if (point == nullptr || m_hWnd == nullptr)
        return;
    const QPoint p = m_hWnd->mapFromGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (m_hWnd == nullptr)
        return;
    // The position is relative to the parent for a child and to the screen for a top-level window.
    // Negative sizes become 0.
    m_hWnd->setGeometry(x, y, std::max(0, width), std::max(0, height));
    if (repaint)
        m_hWnd->update();
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    // Turns edges into a size: {10, 20, 110, 70} means position (10, 20), 100 wide and 50 high.
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::SetMinimumClientSize(int width, int height)
{
    if (m_hWnd != nullptr)
        m_hWnd->setMinimumSize(std::max(0, width), std::max(0, height));
}

// Applies position, size, stacking and visibility in that order, each unless its flag rules it
// out. Showing comes last, so a hidden window appears already in place.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = m_hWnd;
    if (w == nullptr)
        return FALSE;
    if ((flags & SWP_NOMOVE) == 0)
        w->move(x, y);
    if ((flags & SWP_NOSIZE) == 0)
        w->resize(std::max(0, cx), std::max(0, cy));
    if ((flags & SWP_NOZORDER) == 0 && insertAfter != nullptr) {
        // These four are marker objects recognized by address. Any other window counts as a
        // sibling to go below, and is ignored if its parent differs.
        if (insertAfter == &wndTop)
            w->raise();
        else if (insertAfter == &wndBottom)
            w->lower();
        else if (insertAfter == &wndTopMost || insertAfter == &wndNoTopMost) {
            if (w->isWindow()) {
                // Qt hides a window when its flags change, so its visibility is noted before and
                // restored after.
                const bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == &wndTopMost);
                if (visible)
                    w->show();
            }
            w->raise();
        } else if (insertAfter->m_hWnd != nullptr && insertAfter->m_hWnd->parentWidget() == w->parentWidget()) {
            // Below the given sibling.
            w->stackUnder(insertAfter->m_hWnd);
        }
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (m_hWnd != nullptr) {
        m_hWnd->raise();
        // Raising changes the stacking only; a top-level window is activated too, to get the keys.
        if (m_hWnd->isWindow())
            m_hWnd->activateWindow();
    }
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    QWidget* w = m_hWnd;
    if (w == nullptr)
        return;
    QRect area;
    CWnd* owner = alternateOwner != nullptr ? alternateOwner : GetParent();
    // The owner's area in screen coordinates; the primary screen, less its taskbar, serves when
    // there is no owner.
    if (owner != nullptr && owner->m_hWnd != nullptr)
        area = QRect(owner->m_hWnd->mapToGlobal(QPoint(0, 0)), owner->m_hWnd->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isEmpty())
        return;
    // For an owner at (100, 100) sized 400 x 300, the center is (299, 249), as QRect rounds down
    // from inclusive edges. A window of 200 x 100 then goes to (199, 199).
    QPoint topLeft = area.center() - QPoint(w->width() / 2, w->height() / 2);
    // move() takes parent coordinates for a child, so the screen point is converted back.
    if (!w->isWindow() && w->parentWidget() != nullptr)
        topLeft = w->parentWidget()->mapFromGlobal(topLeft);
    w->move(topLeft);
}

// Stacks the visible bars whose ids lie within first to last: status bars upward from the bottom
// edge, others downward from the top, each over the full width. In a window 600 high, a toolbar of
// 30 takes 0 to 30 and a status bar of 20 takes 580 to 600.
void CWnd::RepositionBars(UINT first, UINT last, UINT)
{
    if (m_hWnd == nullptr)
        return;
    int top = 0;
    int bottom = m_hWnd->height();
    for (QObject* o : m_hWnd->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        CWnd* bar = w != nullptr ? uirt::Lookup(w) : nullptr;
        if (bar == nullptr || bar->GetDlgCtrlID() < first || bar->GetDlgCtrlID() > last || w->isHidden())
            continue;
        // A widget without a size hint reports -1, so the height is held to at least one pixel.
        const int h = std::max(w->sizeHint().height(), 1);
        if (qobject_cast<QStatusBar*>(w) != nullptr) {
            bottom -= h;
            w->setGeometry(0, bottom, m_hWnd->width(), h);
        } else {
            w->setGeometry(0, top, m_hWnd->width(), h);
            top += h;
        }
    }
}

void CWnd::Invalidate(BOOL)
{
    InvalidateRect(nullptr);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL)
{
    // Qt widgets may be touched only from the GUI thread, so other threads post the request. The
    // rectangle is copied because the caller's may be gone by then, and the life record tells
    // whether the window still is there.
    if (!uirt::IsGuiThread()) {
        std::shared_ptr<WndLife> life = GetLife();
        const RECT r = rect != nullptr ? *rect : RECT{};
        // Null means the whole window, which the copied rectangle cannot express, so it is
        // remembered apart.
        const bool whole = rect == nullptr;
        PostToGui([life, r, whole] {
            if (CWnd* w = life->wnd)
                w->InvalidateRect(whole ? nullptr : &r);
        });
        return;
    }
    if (m_hWnd == nullptr)
        return;
    if (rect == nullptr)
        m_hWnd->update();
    else
        m_hWnd->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
}

void CWnd::UpdateWindow()
{
    if (!uirt::IsGuiThread()) {
        // Another thread gets only a posted request and returns before anything is painted.
        Invalidate();
        return;
    }
    if (m_hWnd != nullptr && m_hWnd->isVisible())
        m_hWnd->repaint();
}
