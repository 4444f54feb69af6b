/*
 * Declares a button whose look is set mainly through its public fields. Owners fill in colours,
 * icons, link text and the flat or check switches; the handlers keep the hover, pressed and menu
 * fields up to date for the drawing code. Fields written directly cause no repaint, so the caller
 * must invalidate.
 */
#pragma once

#include "platform/gdi/CRect.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/cursors.h"

#include <cstdint>

// Owner-drawn push or check button of the tool palettes: face and text
// colours per state, raised or sunken border, optional flat look with
// hover tracking, embossed caption when disabled, focus rectangle.
class CCeButtonST : public CButton {
public:
    struct IconSlot {
        // Deleted by the button's destructor; replacing it by hand means freeing the old bitmap
        // first.
        HBITMAP icon = nullptr; // owned
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    CCeButtonST();
    ~CCeButtonST() override;

    // Check-box buttons only; a repaint follows.
    void SetCheck(int value);
    int GetCheck() const { return m_checkState; }

    void SetMenu(HMENU menu, HWND target);
    void SetHoverCursor(HCURSOR cursor);

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    virtual void PaintEdge(CDC* dc, CRect* rect);
    virtual void PaintFace(CDC* dc, CRect* rect);

    BOOL OnReflectedClick() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnTimer(UINT_PTR id) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnDestroy() override;
    void OnEnable(BOOL enable) override;
    void OnMouseLeave() override;
    void OnCancelMode() override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    UINT OnGetDlgCode() override;
    HBRUSH CtlColor(CDC* dc, UINT nCtlColor) override;

    void HoverTimerProc();
    void EndHover();

    int m_flatLook = 1;
    int m_hover = 0;
    // This and the next two are recomputed at the start of each DrawItem, so setting them from
    // outside has no lasting effect.
    int m_drawPressed = 0;
    int m_drawFocused = 0;
    int m_drawDisabled = 0;
    int m_defaultButton = 0;
    int m_checkMode = 0;
    // 1 puts the icon above the caption, 2 to its right, and any other value to its left.
    BYTE m_iconPlace = 0;
    // Makes DrawItem call PaintEdge in the flat look too; PaintEdge still skips a button that is
    // neither hovered nor pressed.
    int m_forceBorder = 1;
    int m_flatFocusRect = 0;
    // Face and text in pairs: 0 and 1 for hovered or pressed, 2 and 3 for normal; 4 is the face
    // with focus.
    COLORREF m_colours[6];
    HMENU m_popupMenu = nullptr; // owned
    HWND m_menuTarget = nullptr;
    int m_menuOpen = 0;
    IconSlot m_iconSlots[3];
    HCURSOR m_hoverCursor = nullptr;
    HCURSOR m_priorCursor = nullptr;
    int m_trackInactive = 1;
    int m_checkState = 0;
    int m_typeBits = 31;
    UINT_PTR m_hoverTimerId = 0;
    char16_t m_linkText[260] = {};

private:
    void DrawIcon(CDC* dc, const CRect& item, CRect* caption, int hasCaption);
    void StopHoverTimer();
};
