/*
 * Draws the button itself and tracks the mouse to light it up. Mouse, focus and click handlers
 * only change state fields and invalidate; DrawItem then derives the pressed, focused and disabled
 * flags from them and passes through face, edge, icon, caption and focus rectangle in that order.
 * In the flat look a move over the button starts a polling timer, and EndHover is the common way
 * out for leaving, losing focus, deactivation, cancelling and disabling. A click toggles the check
 * state, opens a menu or opens a link, whichever is set up first in that order.
 */
#include "app/CCeButtonST.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/screen.h"
#include "platform/ui/shell_open.h"

namespace {

constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverMs = 50;
constexpr unsigned kOwnerDraw = 0xB;

} // namespace

CCeButtonST::CCeButtonST()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    m_colours[0] = face;
    m_colours[1] = text;
    m_colours[2] = face;
    m_colours[3] = text;
    m_colours[4] = face;
    m_colours[5] = text;
}

CCeButtonST::~CCeButtonST()
{
    // The button owns the bitmaps in its slots, so a bitmap must not be shared between two slots
    // or two buttons, or it would be deleted twice.
    for (IconSlot& slot : m_iconSlots) {
        if (slot.icon != nullptr)
            DeleteObject(slot.icon);
        slot = IconSlot{};
    }
    StopHoverTimer();
    // The saved cursor goes back only while the button still shows its own
    // cursor under the mouse, so a cursor another window set since stays.
    if (m_priorCursor != nullptr) {
        POINT p;
        CRect window;
        bool underMouse = false;
        if (m_hover && GetSafeHwnd() != nullptr && ::GetCursorPos(&p)) {
            GetWindowRect(&window);
            underMouse = window.PtInRect(p);
        }
        if (underMouse && ::GetCursor() == m_hoverCursor)
            ::SetCursor(m_priorCursor);
        m_priorCursor = nullptr;
    }
    m_hoverCursor = nullptr;
    delete m_popupMenu;
    m_popupMenu = nullptr;
}

void CCeButtonST::SetCheck(int value)
{
    // Has no effect until check mode is on, which PreSubclassWindow decides from the window style;
    // a call made before that is lost. Any non-zero value is stored as 1.
    if (!m_checkMode)
        return;
    m_checkState = value != 0 ? 1 : 0;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CCeButtonST::SetMenu(HMENU menu, HWND target)
{
    // The previous menu is deleted and the new one is owned from here on. OnReflectedClick shows
    // its first submenu, so the popup must sit inside the menu passed in, not be that menu itself.
    delete m_popupMenu;
    m_popupMenu = menu;
    m_menuTarget = target;
}

void CCeButtonST::SetHoverCursor(HCURSOR cursor)
{
    m_hoverCursor = cursor;
}

void CCeButtonST::PreSubclassWindow()
{
    // The type bits have to be read before ModifyStyle overwrites them with the owner-draw type.
    // Type 1 becomes the default-button flag with type 0, while types 2 and 3 both contain bit 0x2
    // and turn check mode on.
    const DWORD style = GetStyle();
    m_typeBits = int(style & 0x1F);
    if ((style & 0x2) != 0)
        m_checkMode = 1;
    if (m_typeBits == 1) {
        m_defaultButton = 1;
        m_typeBits = 0;
    }
    ModifyStyle(0x1F, kOwnerDraw, SWP_NOSIZE | SWP_NOMOVE);
    CButton::PreSubclassWindow();
}

LRESULT CCeButtonST::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BM_SETSTYLE) {
        const UINT type = UINT(wParam & 0x1F);
        // The requested type would be lost when the owner-draw bits replace it, so it is kept as a
        // flag. OnGetDlgCode and the black frame in DrawItem read that flag; types other than 0
        // and 1 leave it alone.
        if (type == 1)
            m_defaultButton = 1;
        else if (type == 0)
            m_defaultButton = 0;
        // The button stays owner-drawn whatever style it is given.
        return CButton::WindowProc(message, (wParam & ~WPARAM(0x1F)) | kOwnerDraw, lParam);
    }
    return CButton::WindowProc(message, wParam, lParam);
}

UINT CCeButtonST::OnGetDlgCode()
{
    // An owner-drawn button doesn't carry the default type in its style, so the base answer is
    // stripped of both bits and exactly one is put back from the flag. The dialog uses this code
    // to find and move the default button.
    const UINT code = CButton::OnGetDlgCode() & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | (m_defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH CCeButtonST::CtlColor(CDC*, UINT)
{
    // A hollow stock brush leaves the background alone, since DrawItem fills the face itself.
    // Stock objects need no deleting.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CCeButtonST::OnLButtonDown(UINT flags, CPoint point)
{
    SetState(TRUE);
    CButton::OnLButtonDown(flags, point);
}

BOOL CCeButtonST::OnReflectedClick()
{
    if (m_checkMode) {
        m_checkState = !m_checkState;
        Invalidate();
    } else if (m_popupMenu != nullptr) {
        CMenu* sub = m_popupMenu->GetSubMenu(0);
        // The flag brackets the tracking call, so a repaint while the menu is up draws the button
        // pressed and the one after it draws it released.
        m_menuOpen = 1;
        Invalidate();
        CRect window;
        GetWindowRect(&window);
        if (sub != nullptr)
            TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_TOPALIGN, window.left, window.bottom, CWnd::FromHandle(m_menuTarget));
        m_menuOpen = 0;
        Invalidate();
    } else if (m_linkText[0] != 0) {
        ShellOpen(CString(m_linkText), SW_SHOWMAXIMIZED);
    }
    return FALSE; // the parent handles the click as well
}

// ---- hover tracking (flat look only) ----

void CCeButtonST::OnMouseMove(UINT flags, CPoint point)
{
    CButton::OnMouseMove(flags, point);
    // A drag that began elsewhere, with the left button down and no hover yet, must not light the
    // button.
    if (((flags & MK_LBUTTON) != 0 && !m_hover) || !m_flatLook)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point) && !m_hover) {
        m_hover = 1;
        Invalidate();
        // The timer polls the cursor position, because the button gets no mouse moves once the
        // cursor is outside it.
        m_hoverTimerId = SetTimer(kHoverTimer, kHoverMs);
    }
}

void CCeButtonST::OnTimer(UINT_PTR id)
{
    if (id == kHoverTimer && m_hoverTimerId != 0)
        HoverTimerProc();
    else
        CButton::OnTimer(id);
}

void CCeButtonST::HoverTimerProc()
{
    POINT p;
    if (!::GetCursorPos(&p))
        return;
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    // Leaving is posted as a message, so it takes the same path as a real leave through
    // OnMouseLeave to EndHover. If two get queued, the second finds the hover already ended.
    if (!client.PtInRect(p))
        PostMessage(WM_MOUSELEAVE);
}

void CCeButtonST::StopHoverTimer()
{
    // The id doubles as the running flag and is zeroed even when the window is gone, so OnDestroy
    // and the destructor can both call this.
    if (m_hoverTimerId != 0) {
        if (GetSafeHwnd() != nullptr)
            KillTimer(m_hoverTimerId);
        m_hoverTimerId = 0;
    }
}

void CCeButtonST::EndHover()
{
    if (!m_flatLook)
        return;
    StopHoverTimer();
    if (m_hover) {
        // The cursor goes back only when a hover was really on; clearing m_priorCursor lets the
        // next hover save a fresh one.
        if (m_priorCursor != nullptr) {
            ::SetCursor(m_priorCursor);
            m_priorCursor = nullptr;
        }
        m_hover = 0;
        if (GetSafeHwnd() != nullptr)
            Invalidate();
    }
}

BOOL CCeButtonST::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_hoverCursor == nullptr)
        return CButton::OnSetCursor(wnd, hitTest, message);
    const HCURSOR previous = ::SetCursor(m_hoverCursor);
    // Only the first call saves the cursor. Later ones would get back the hover cursor itself, and
    // EndHover could then no longer restore the original.
    if (m_priorCursor == nullptr)
        m_priorCursor = previous;
    return TRUE;
}

void CCeButtonST::OnMouseLeave()
{
    EndHover();
}

void CCeButtonST::OnKillFocus(CWnd* newWnd)
{
    CButton::OnKillFocus(newWnd);
    EndHover();
}

void CCeButtonST::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CButton::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE)
        EndHover();
}

void CCeButtonST::OnCancelMode()
{
    CButton::OnCancelMode();
    EndHover();
}

void CCeButtonST::OnEnable(BOOL enable)
{
    CButton::OnEnable(enable);
    // A disabled window takes no keyboard input, so the focus is sent to the next tab stop. When
    // the search comes back to this button or finds nothing, the dialog itself takes it.
    if (!enable) {
        CWnd* parent = GetParent();
        if (auto* dialog = dynamic_cast<CDialog*>(parent)) {
            CWnd* next = dialog->GetNextDlgTabItem(this);
            if (next != nullptr && next != this)
                next->SetFocus();
            else
                dialog->SetFocus();
        } else if (parent != nullptr) {
            parent->SetFocus();
        }
        EndHover();
    }
}

void CCeButtonST::OnDestroy()
{
    StopHoverTimer();
    CButton::OnDestroy();
}

// ---- drawing ----

void CCeButtonST::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item->hDC;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (m_checkMode)
        m_drawPressed = selected || m_checkState ? 1 : 0;
    else
        m_drawPressed = selected || (m_popupMenu != nullptr && m_menuOpen) ? 1 : 0;
    m_drawFocused = (item->itemState & ODS_FOCUS) != 0 ? 1 : 0;
    m_drawDisabled = (item->itemState & ODS_DISABLED) != 0 ? 1 : 0;

    CRect work(item->rcItem);
    dc->SetBkMode(TRANSPARENT);
    if (!m_flatLook && (m_drawFocused || m_defaultButton)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&work, &black);
        // Face and edge shrink by a pixel so that they don't cover the black frame.
        work.DeflateRect(1, 1);
    }
    PaintFace(dc, &work);
    if (!m_flatLook || m_forceBorder)
        PaintEdge(dc, &work);

    CRect caption(item->rcItem);
    CString text;
    GetWindowText(text);
    if (text.GetLength() > 255)
        text = text.Left(255);
    // Slot 0 is the gate: without it no icon is drawn, even if the other slots are filled. The
    // call also narrows the caption rectangle to the room the icon leaves.
    if (m_iconSlots[0].icon != nullptr)
        DrawIcon(dc, CRect(item->rcItem), &caption, text.IsEmpty() ? 0 : 1);
    if (!text.IsEmpty()) {
        if (m_drawPressed && !m_checkMode)
            caption.OffsetRect(1, 1);
        const CRect centre(caption);
        // DT_CALCRECT only measures: it resizes caption to the wrapped text. The saved rectangle
        // then centres it, so a 60 by 16 text in a 100 by 40 area moves by 20 and 12.
        dc->DrawText(text.GetString(), text.GetLength(), &caption, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
        caption.OffsetRect((centre.Width() - caption.Width()) / 2, (centre.Height() - caption.Height()) / 2);
        dc->SetBkMode(TRANSPARENT);
        if (m_drawDisabled) {
            // The embossed look comes from a light copy one pixel down and right with a dark copy
            // drawn over it, so the order of the two matters.
            caption.OffsetRect(1, 1);
            dc->SetTextColor(GetSysColor(COLOR_3DHILIGHT));
            dc->DrawText(text.GetString(), -1, &caption, DT_WORDBREAK | DT_CENTER);
            caption.OffsetRect(-1, -1);
            dc->SetTextColor(GetSysColor(COLOR_3DSHADOW));
            dc->DrawText(text.GetString(), -1, &caption, DT_WORDBREAK | DT_CENTER);
        } else {
            const bool lit = m_hover || m_drawPressed;
            dc->SetTextColor(lit ? m_colours[1] : m_colours[3]);
            dc->SetBkColor(lit ? m_colours[0] : m_colours[2]);
            dc->DrawText(text.GetString(), -1, &caption, DT_WORDBREAK | DT_CENTER);
        }
    }
    if (m_drawFocused && (!m_flatLook || m_flatFocusRect)) {
        CRect focus(work);
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}

void CCeButtonST::PaintFace(CDC* dc, CRect* rect)
{
    // Hover or pressed wins over focus, and focus over the normal face.
    COLORREF face = m_colours[2];
    if (m_hover || m_drawPressed)
        face = m_colours[0];
    else if (m_drawFocused)
        face = m_colours[4];
    dc->FillSolidRect(rect, face);
}

void CCeButtonST::PaintEdge(CDC* dc, CRect* rect)
{
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHILIGHT);
    if (m_drawPressed) {
        dc->Draw3dRect(rect, shadow, light);
        return;
    }
    // In the flat look the raised edge shows only under the mouse; the pressed edge above is drawn
    // in either look.
    if (m_flatLook && !m_hover)
        return;
    dc->Draw3dRect(rect, light, shadow);
}

void CCeButtonST::DrawIcon(CDC* dc, const CRect& item, CRect* caption, int hasCaption)
{
    // Slot 0 is the lit icon and the fallback, slot 1 the unlit one and slot 2 the disabled one.
    // In check mode hovering does not light the icon; only the pressed or checked state does.
    int slot = 0;
    if (m_drawDisabled) {
        slot = m_iconSlots[2].icon != nullptr ? 2 : 0;
    } else {
        const bool lit = m_checkMode ? m_drawPressed != 0 : (m_drawPressed || m_hover);
        slot = !lit && m_iconSlots[1].icon != nullptr ? 1 : 0;
    }
    const IconSlot& icon = m_iconSlots[slot];
    const int w = icon.width;
    const int h = icon.height;
    // Starts centred, and stays so for any placement without a caption. For a 16-pixel icon in a
    // 100-pixel button, placement 2 puts it at x = 81 and ends the caption there, while the
    // default puts it at x = 3 and moves the caption's left edge by 19.
    CPoint at((item.Width() - w) / 2, (item.Height() - h) / 2);
    switch (m_iconPlace) {
    case 1:
        if (hasCaption) {
            at.y = 3;
            caption->top += h;
        }
        break;
    case 2:
        if (hasCaption) {
            at.x = item.Width() - w - 3;
            caption->left = 3;
            caption->right -= w + 3;
        }
        break;
    default:
        if (hasCaption) {
            at.x = 3;
            caption->left += w + 3;
        }
        break;
    }
    if (m_drawPressed && !m_checkMode)
        at.Offset(1, 1);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(CBitmap::FromHandle(icon.icon));
    dc->BitBlt(item.left + at.x, item.top + at.y, w, h, &memory, 0, 0, SRCCOPY);
    // The slot's bitmap must leave the memory DC before that DC goes away, as a bitmap can be
    // selected into only one DC at a time and can't be deleted while selected.
    memory.SelectObject(old);
}
