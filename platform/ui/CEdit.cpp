/*
 * Gives one selection and length interface to two different Qt widgets. Line and Multi cast the
 * window's widget, and the one that returns non-null decides which branch runs; with no widget
 * both are null and the calls change nothing.
 */
#include "platform/ui/CEdit.h"

#include "platform/ui/control_widgets.h"
#include "platform/ui/ui_runtime.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

IMPLEMENT_DYNAMIC(CEdit, CControlBase)

namespace {

QLineEdit* Line(const CWnd* wnd)
{
    return qobject_cast<QLineEdit*>(wnd->GetSafeHwnd());
}

QPlainTextEdit* Multi(const CWnd* wnd)
{
    return qobject_cast<QPlainTextEdit*>(wnd->GetSafeHwnd());
}

} // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID)
{
    return CreateControl(CtlKind::Edit, CString(), style, rect, parent, nID);
}

void CEdit::SetSel(int start, int end, BOOL)
{
    if (QLineEdit* e = Line(this)) {
        const int length = int(e->text().size());
        if (start < 0) {
            e->deselect();
            return;
        }
        // A negative end means the end of the text. With five characters, (2, -1) becomes end 5
        // and selects from 2 for a length of 3.
        if (end < 0 || end > length)
            end = length;
        e->setSelection(start, end - start);
    } else if (QPlainTextEdit* m = Multi(this)) {
        QTextCursor c = m->textCursor();
        const int length = int(m->toPlainText().size());
        // The first position sets the anchor and the second drags the cursor away from it. The
        // cursor is a copy, so nothing shows until setTextCursor.
        c.setPosition(std::clamp(start < 0 ? 0 : start, 0, length));
        c.setPosition(std::clamp(end < 0 ? length : end, 0, length), QTextCursor::KeepAnchor);
        m->setTextCursor(c);
    }
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (QLineEdit* e = Line(this)) {
        if (e->hasSelectedText()) {
            start = e->selectionStart();
            end = e->selectionEnd();
        } else {
            start = end = e->cursorPosition();
        }
    } else if (QPlainTextEdit* m = Multi(this)) {
        start = m->textCursor().selectionStart();
        end = m->textCursor().selectionEnd();
    }
}

void CEdit::SetLimitText(UINT maxChars)
{
    if (QLineEdit* e = Line(this))
        e->setMaxLength(maxChars == 0 ? 32767 : int(maxChars));
}
