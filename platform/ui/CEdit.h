/*
 * Lets callers select text and limit its length without knowing which kind of Qt edit widget lies
 * behind the window.
 */
#pragma once

#include "platform/ui/CControlBase.h"

// Single-line and multi-line (ES_MULTILINE) edits.
class CEdit : public CControlBase {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID);

    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void SetLimitText(UINT maxChars);
    void LimitText(UINT maxChars) { SetLimitText(maxChars); }
};
