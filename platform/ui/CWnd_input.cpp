// Qt input events as window messages: every key and mouse event first walks
// the pre-translation chain (the target window, then its parents), then
// reaches the target's handler, then the widget's own handling.

#include "platform/ui/CWnd.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_runtime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Qt hands an ignored event on to the parent widgets (for mouse events as a
// copy); those repeats must not become second messages.
struct Seen {
    // The timestamp alone does not tell two events apart, so a repeat must match in every field
    // below.
    int type = 0;
    quint64 time = 0;
    // The key code for keys, the packed buttons for mouse events, the vertical angle delta for the
    // wheel.
    int detail = 0;
    QPointF global;
    // Turns null when the widget is destroyed, so a new widget at the same address is not taken
    // for a repeat's ancestor.
    QPointer<QWidget> receiver;
};
Seen g_seen;

// A repeat carries the same type, time, detail and position, and arrives at an ancestor of the
// widget that had it first. The same widget getting an equal event again is not a repeat and is
// handled anew.
bool IsRepeatOfSeen(QWidget* receiver, int type, quint64 time, int detail, QPointF global)
{
    if (g_seen.receiver == nullptr || g_seen.type != type || g_seen.time != time || g_seen.detail != detail
        || g_seen.global != global)
        return false;
    return receiver != g_seen.receiver && receiver->isAncestorOf(g_seen.receiver);
}

void RememberSeen(QWidget* receiver, int type, quint64 time, int detail, QPointF global)
{
    g_seen = Seen{type, time, detail, global, receiver};
}

// The window that takes a widget's input: none for a window of Qt's own
// that hangs from one of ours (a popup menu, a drop-down list, a toolkit
// dialog).
CWnd* InputTarget(QWidget* receiver)
{
    // FromHandle may answer with a CWnd whose widget is not the receiver itself. Comparing the
    // top-level windows rejects one found across a window border.
    CWnd* target = CWnd::FromHandle(receiver);
    if (target == nullptr || target->m_hWnd == nullptr || target->m_hWnd->window() != receiver->window())
        return nullptr;
    return target;
}

// Calls PreTranslateMessage from the target up through its parents, as far
// as its top-level window: a dialog keeps its keys from its owner frame.
bool PreTranslate(CWnd* target, MSG& msg)
{
    // The break comes after the lookup, so the top-level window is still asked before the walk
    // ends.
    for (QWidget* w = target->m_hWnd; w != nullptr; w = w->parentWidget()) {
        if (CWnd* wnd = uirt::Lookup(w)) {
            // Holding the life record lets the code ask, after the call, whether the window still
            // exists without touching wnd itself.
            std::shared_ptr<WndLife> life = wnd->GetLife();
            uirt::DispatchScope scope;
            if (wnd->PreTranslateMessage(&msg))
                return true;
            if (life->wnd == nullptr)
                return true; // destroyed while pre-translating
        }
        if (w->isWindow())
            break;
    }
    return false;
}

// Builds the MK_ mask from the buttons still held and the modifiers. A left drag with Ctrl gives
// MK_LBUTTON | MK_CONTROL; a left release with nothing else held gives 0, as Qt no longer lists
// the released button.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

void NoteModifiers(Qt::KeyboardModifiers mods)
{
    uirt::NoteModifiers((mods & Qt::ShiftModifier) != 0, (mods & Qt::ControlModifier) != 0,
                        (mods & Qt::AltModifier) != 0);
}

// Filters events for the whole application before their receivers see them. Returning true
// swallows the event; false lets Qt deliver it to the widget as usual.
class InputRouter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt also sends input to its QWindow objects. They must pass untouched, since the casts
        // below need a widget.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Key(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return Mouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
        case QEvent::Wheel:
            return Wheel(static_cast<QWidget*>(watched), static_cast<QWheelEvent*>(event));
        default:
            return false;
        }
    }

private:
    static bool Key(QWidget* receiver, QKeyEvent* e);
    static bool Mouse(QWidget* receiver, QMouseEvent* e);
    static bool Wheel(QWidget* receiver, QWheelEvent* e);
};

// Sends one key event through pre-translation, then OnKeyDown or OnKeyUp, then OnChar for its
// text. It ends with false unless the chain took the message or the target was destroyed, so the
// widget still does its own editing.
bool InputRouter::Key(QWidget* receiver, QKeyEvent* e)
{
    const int type = int(e->type());
    // Keys have no position; an empty point stands in for it on both calls.
    if (IsRepeatOfSeen(receiver, type, e->timestamp(), e->key(), QPointF()))
        return false;
    RememberSeen(receiver, type, e->timestamp(), e->key(), QPointF());
    CWnd* target = InputTarget(receiver);
    const bool down = e->type() == QEvent::KeyPress;
    const UINT vk = uirt::VirtualKeyFromQt(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
    // The key state is noted before the target is tested, so keys pressed in windows without a
    // CWnd are tracked too.
    NoteModifiers(e->modifiers());
    uirt::NoteKey(vk, down);
    if (target == nullptr || vk == 0)
        return false;
    std::shared_ptr<WndLife> life = target->GetLife();

    // Alt combinations (and F10, the menu key) come as system keys.
    const bool sys = (e->modifiers() & Qt::AltModifier) != 0;
    MSG msg;
    msg.hwnd = target->m_hWnd;
    msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = vk;
    // The low word is the repeat count, bit 30 says the key was down before, bit 31 marks a
    // release. A first press gives 1, a held repeat 0x40000001, a final release 0xC0000001. Qt
    // also sends releases between repeats; the extra flag lets a handler tell them from the real
    // one.
    msg.lParam = LPARAM(1) | (e->isAutoRepeat() || !down ? LPARAM(1) << 30 : 0) | (down ? 0 : LPARAM(1) << 31) |
                 (e->isAutoRepeat() && !down ? KF_AUTOREPEAT_RELEASE : 0);
    msg.time = DWORD(e->timestamp());
    GetCursorPos(&msg.pt);
    if (PreTranslate(target, msg))
        return true;
    if (life->wnd == nullptr)
        return true;
    {
        uirt::DispatchScope scope;
        // The upper half of lParam: 0x40000001 gives 0x4000 for a held key. It is read after
        // pre-translation, so a change made there to lParam reaches the handler, while vk stays as
        // first computed.
        const UINT flags = UINT((msg.lParam >> 16) & 0xFFFF);
        if (down)
            target->OnKeyDown(vk, 1, flags);
        else
            target->OnKeyUp(vk, 1, flags);
    }
    if (life->wnd == nullptr)
        return true;
    // Only a plain key press makes characters; releases and Alt combinations stop here.
    if (!down || sys)
        return false;
    const QString text = e->text();
    // Each UTF-16 unit becomes its own WM_CHAR, so a surrogate pair arrives as two messages. If
    // the chain takes one, the rest are dropped and the widget gets nothing of this key.
    for (QChar ch : text) {
        MSG charMsg = msg;
        charMsg.message = WM_CHAR;
        charMsg.wParam = ch.unicode();
        if (PreTranslate(target, charMsg) || life->wnd == nullptr)
            return true;
        uirt::DispatchScope scope;
        target->OnChar(ch.unicode(), 1, 0);
        if (life->wnd == nullptr)
            return true;
    }
    return false;
}

bool InputRouter::Mouse(QWidget* receiver, QMouseEvent* e)
{
    const int type = int(e->type());
    // Packs the button that changed with all that are held. A left press alone is 1 | (1 << 8) =
    // 257; with the right button already down it is 1 | (3 << 8) = 769.
    const int detail = int(e->button()) | (int(e->buttons()) << 8);
    if (IsRepeatOfSeen(receiver, type, e->timestamp(), detail, e->globalPosition()))
        return false;
    RememberSeen(receiver, type, e->timestamp(), detail, e->globalPosition());
    NoteModifiers(e->modifiers());
    // Position and buttons are noted before the target lookup, so they stay current over widgets
    // that belong to no CWnd.
    uirt::NoteMousePos(int(e->globalPosition().x()), int(e->globalPosition().y()));
    uirt::NoteMouseButtons((e->buttons() & Qt::LeftButton) != 0, (e->buttons() & Qt::RightButton) != 0,
                           (e->buttons() & Qt::MiddleButton) != 0);
    CWnd* target = InputTarget(receiver);
    if (target == nullptr)
        return false;
    std::shared_ptr<WndLife> life = target->GetLife();

    // An event on an inner widget has coordinates relative to that widget, so it goes through the
    // screen position to become relative to the target.
    const QPoint local = receiver == target->m_hWnd
                             ? e->position().toPoint()
                             : target->m_hWnd->mapFromGlobal(e->globalPosition().toPoint());
    UINT message = WM_MOUSEMOVE;
    const Qt::MouseButton b = e->button();
    if (e->type() == QEvent::MouseButtonPress)
        message = b == Qt::LeftButton ? WM_LBUTTONDOWN : b == Qt::RightButton ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    else if (e->type() == QEvent::MouseButtonRelease)
        message = b == Qt::LeftButton ? WM_LBUTTONUP : b == Qt::RightButton ? WM_RBUTTONUP : WM_MBUTTONUP;
    else if (e->type() == QEvent::MouseButtonDblClick)
        message = b == Qt::LeftButton ? WM_LBUTTONDBLCLK : b == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_MBUTTONDBLCLK;
    const UINT flags = MouseFlags(e->buttons(), e->modifiers());
    MSG msg;
    msg.hwnd = target->m_hWnd;
    msg.message = message;
    msg.wParam = flags;
    // Packs x into the low word and y into the high word: (10, 20) becomes 0x0014000A.
    msg.lParam = MAKELPARAM(UINT(local.x()), UINT(local.y()));
    msg.time = DWORD(e->timestamp());
    msg.pt = POINT{int(e->globalPosition().x()), int(e->globalPosition().y())};
    if (PreTranslate(target, msg))
        return true;
    if (life->wnd == nullptr)
        return true;

    uirt::DispatchScope scope;
    const CPoint pt(local.x(), local.y());
    switch (message) {
    case WM_MOUSEMOVE: {
        uirt::SetCursorTarget(target->m_hWnd);
        // When the handler sets no cursor, the widget drops its own and shows its parent's. The
        // handler may destroy the window, so life is checked before both following uses.
        if (!target->OnSetCursor(target, HTCLIENT, WM_MOUSEMOVE) && life->wnd != nullptr)
            target->m_hWnd->unsetCursor();
        if (life->wnd != nullptr)
            target->OnMouseMove(flags, pt);
        break;
    }
    case WM_LBUTTONDOWN: target->OnLButtonDown(flags, pt); break;
    case WM_LBUTTONUP: target->OnLButtonUp(flags, pt); break;
    case WM_LBUTTONDBLCLK: target->OnLButtonDblClk(flags, pt); break;
    case WM_RBUTTONDOWN: target->OnRButtonDown(flags, pt); break;
    case WM_RBUTTONUP: target->OnRButtonUp(flags, pt); break;
    case WM_RBUTTONDBLCLK: target->OnRButtonDblClk(flags, pt); break;
    case WM_MBUTTONDOWN: target->OnMButtonDown(flags, pt); break;
    case WM_MBUTTONUP: target->OnMButtonUp(flags, pt); break;
    default: break;
    }
    // True only if the handler destroyed the window, so that Qt does not deliver to it. Otherwise
    // the widget's own handling follows, whatever the handler did.
    return life->wnd == nullptr;
}

// A wheel the target leaves unhandled goes on to its parents.
bool InputRouter::Wheel(QWidget* receiver, QWheelEvent* e)
{
    // Unlike keys and buttons, the wheel builds no MSG and skips PreTranslate; the walk below
    // calls the handlers directly, with the position left in screen coordinates.
    const int type = int(e->type());
    if (IsRepeatOfSeen(receiver, type, e->timestamp(), e->angleDelta().y(), e->globalPosition()))
        return false;
    RememberSeen(receiver, type, e->timestamp(), e->angleDelta().y(), e->globalPosition());
    NoteModifiers(e->modifiers());
    uirt::NoteMousePos(int(e->globalPosition().x()), int(e->globalPosition().y()));
    const UINT flags = MouseFlags(e->buttons(), e->modifiers());
    const CPoint screen(int(e->globalPosition().x()), int(e->globalPosition().y()));
    // Qt counts 120 per notch of an ordinary wheel, the same unit as a wheel message, so the value
    // needs no scaling.
    const short delta = short(e->angleDelta().y());
    for (QWidget* w = receiver; w != nullptr; w = w->parentWidget()) {
        if (CWnd* wnd = uirt::Lookup(w)) {
            uirt::DispatchScope scope;
            if (wnd->OnMouseWheel(flags, delta, screen))
                return true;
        }
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

void uirt::InstallInputRouter()
{
    // A second call does nothing, which keeps events from being filtered twice. A call made before
    // the application object exists leaves router null, so a later call can still install it.
    static InputRouter* router = nullptr;
    if (router != nullptr || QCoreApplication::instance() == nullptr)
        return;
    router = new InputRouter;
    QCoreApplication::instance()->installEventFilter(router);
}
