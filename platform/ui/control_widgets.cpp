/*
 * Makes Qt widgets behave like Win32 dialog controls towards the window objects attached to them.
 * Qt signals and events are turned into WM_COMMAND or WM_NOTIFY messages for the owning window,
 * through a few shared helpers that find style, id, font and target. Before painting, a widget
 * asks the control-colour handlers for a brush and text colour. Static texts and dialogs then draw
 * into an image through a CDC and copy it to the screen, while edits put the colours in their
 * palette and let Qt paint. A quiet flag stored on the widget suppresses selection messages while
 * the program changes a list or tab control.
 */
#include "platform/ui/control_widgets.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_qt.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_runtime.h"

#include <QHeaderView>
#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace ctl {

namespace {

// Stored as a dynamic property so that it works on any widget class; a widget that never had it
// reads as false.
const char* const kQuietProperty = "zorvaQuiet";

// Gives null both for a null window and for one that is not a dialog, so callers need a single
// check.
CDialog* DialogOf(CWnd* wnd)
{
    return dynamic_cast<CDialog*>(wnd);
}

} // namespace

DWORD StyleOf(const QWidget* widget)
{
    if (CWnd* wnd = uirt::Lookup(const_cast<QWidget*>(widget)))
        return wnd->GetStyle();
    if (auto* b = dynamic_cast<const ButtonWidget*>(widget))
        return b->m_style;
    if (auto* s = dynamic_cast<const StaticWidget*>(widget))
        return s->m_style;
    // Other widgets have no style without a window object. A list box then fails its LBS_NOTIFY
    // test and sends no notifications.
    return 0;
}

// The id is kept as decimal text in the object name: "1001" gives 1001, while an empty or
// non-numeric name gives 0.
int ControlId(const QWidget* widget)
{
    bool ok = false;
    const int id = widget->objectName().toInt(&ok);
    return ok ? id : 0;
}

CWnd* NotifyTarget(const QWidget* widget)
{
    // An owner set on the attached window takes precedence over the Qt parent, so notifications
    // can go to a window that does not contain the widget.
    if (CWnd* self = uirt::Lookup(const_cast<QWidget*>(widget)); self != nullptr && self->GetOwner() != nullptr)
        return self->GetOwner();
    return widget->parentWidget() != nullptr ? CWnd::FromHandle(widget->parentWidget()) : nullptr;
}

void NotifyCommand(QWidget* widget, int code)
{
    CWnd* target = NotifyTarget(widget);
    if (target == nullptr)
        return;
    uirt::DispatchScope scope;
    CWnd* self = uirt::Lookup(widget);
    // The id fills the low word and the code the high word: id 1001 with EN_CHANGE gives
    // 0x030003E9. The LPARAM is the window object, not a handle, and is null when none is
    // attached.
    target->SendMessage(WM_COMMAND, MAKEWPARAM(UINT(ControlId(widget)), UINT(code)),
                        reinterpret_cast<LPARAM>(self));
}

// The header must be the first member of the caller's record, because its address is what the
// handler gets. Without a target the result is 0, the same as CDRF_DODEFAULT.
LRESULT NotifyRecord(QWidget* widget, NMHDR* header)
{
    header->hwndFrom = widget;
    header->idFrom = UINT_PTR(ControlId(widget));
    CWnd* target = NotifyTarget(widget);
    if (target == nullptr)
        return 0;
    uirt::DispatchScope scope;
    return target->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

HBRUSH QueryCtlColor(QWidget* widget, CDC* dc, UINT kind)
{
    CWnd* self = uirt::Lookup(widget);
    // A null brush from the control's own handler passes the question on, but text colours that
    // handler set on the DC stay in effect.
    if (auto* control = dynamic_cast<CControlBase*>(self)) {
        if (HBRUSH b = control->CtlColor(dc, kind))
            return b;
    }
    // The dialog's handler takes the control as a window object, so a widget without one is not
    // asked about and keeps its defaults.
    if (CDialog* dialog = DialogOf(NotifyTarget(widget)); dialog != nullptr && self != nullptr) {
        uirt::DispatchScope scope;
        return dialog->OnCtlColor(dc, self, kind);
    }
    return nullptr;
}

// Climbs from the widget and takes the first font found. The climb ends at the top-level window,
// so a dialog does not inherit the font of the window that opened it.
HFONT ControlFont(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        CWnd* wnd = uirt::Lookup(const_cast<QWidget*>(w));
        if (wnd != nullptr && wnd->GetFont() != nullptr)
            return HFONT(wnd->GetFont()->GetSafeHandle());
        if (w->isWindow())
            break;
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Call this before QueryCtlColor: it sets the defaults that a handler may then override, and the
// reverse order would wipe out the handler's colours.
void PrepareControlDC(QWidget* widget, CDC* dc)
{
    dc->SelectObject(HGDIOBJ(ControlFont(widget)));
    dc->SetTextColor(GetSysColor(widget->isEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    dc->SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc->SetBkMode(OPAQUE);
}

// Remembers the previous value so that scopes can nest: when an inner scope ends it restores true,
// and the widget stays quiet until the outer one ends. The widget must outlive the scope.
QuietScope::QuietScope(QWidget* w) : widget(w), old(w->property(kQuietProperty).toBool())
{
    widget->setProperty(kQuietProperty, true);
}

QuietScope::~QuietScope()
{
    widget->setProperty(kQuietProperty, old);
}

bool IsQuiet(const QWidget* widget)
{
    return widget->property(kQuietProperty).toBool();
}

// ---- static texts and pictures ----

StaticWidget::StaticWidget(DWORD style, QWidget* parent) : QLabel(parent), m_style(style)
{
    // paintEvent covers the whole area with its image, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Text is drawn into the image through the CDC and the picture is painted over it afterwards. The
// CDC lives in an inner block and releases the image before QPainter reads it.
void StaticWidget::paintEvent(QPaintEvent*)
{
    const DWORD style = StyleOf(this);
    QImage image(size(), QImage::Format_RGB32);
    image.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    {
        CDC dc;
        dc.AttachImage(&image);
        PrepareControlDC(this, &dc);
        const HBRUSH brush = QueryCtlColor(this, &dc, CTLCOLOR_STATIC);
        RECT r{0, 0, width(), height()};
        if (brush != nullptr)
            dc.FillRect(&r, brush);
        const DWORD type = style & SS_TYPEMASK;
        if (type != SS_ICON && type != SS_BITMAP) {
            // Set again after the colour query, so a disabled text stays grey even if a handler
            // chose another colour.
            if (!isEnabled())
                dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
            unsigned format = DT_WORDBREAK;
            if (type == SS_CENTER)
                format |= DT_CENTER;
            else if (type == SS_RIGHT)
                format |= DT_RIGHT;
            // DT_VCENTER works only together with DT_SINGLELINE, so word breaking has to go; the
            // horizontal alignment bits are kept.
            if ((style & SS_CENTERIMAGE) != 0)
                format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
            const CString caption = uirt::FromQ(text());
            dc.DrawText(caption.GetString(), caption.GetLength(), &r, format);
        }
        dc.ReleaseTarget();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
    if (!m_picture.isNull()) {
        // A 32-pixel picture in a 100-pixel control starts at 34. A picture larger than the
        // control gets a negative offset and is cropped evenly on both sides.
        const QPoint at((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
        painter.drawImage((style & SS_CENTERIMAGE) != 0 ? at : QPoint(0, 0), m_picture);
    }
}

void StaticWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if ((StyleOf(this) & SS_NOTIFY) != 0 && event->button() == Qt::LeftButton)
        NotifyCommand(this, 0); // STN_CLICKED
}

// ---- edits ----

namespace {

// Text and base colours of an edit from the control-colour handlers.
void ApplyEditColors(QWidget* edit)
{
    // Nothing is drawn here; the one-pixel image just gives the DC a target while the handlers set
    // their colours on it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc;
    dc.AttachImage(&scratch);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(GetSysColor(COLOR_WINDOW));
    const HBRUSH brush = QueryCtlColor(edit, &dc, CTLCOLOR_EDIT);
    QPalette pal = edit->palette();
    QColor text = ToQColor(dc.GetTextColor());
    QColor base = ToQColor(GetSysColor(COLOR_WINDOW));
    LOGBRUSH lb;
    // Only a solid brush has one colour that a palette can take over; with a patterned or hatched
    // one the system window colour remains.
    if (brush != nullptr && GetObject(HGDIOBJ(brush), sizeof(lb), &lb) == sizeof(lb) && lb.lbStyle == BS_SOLID)
        base = ToQColor(lb.lbColor);
    dc.ReleaseTarget();
    // This runs inside paintEvent, and setPalette asks for another repaint. Without this exit each
    // paint would trigger the next.
    if (pal.color(QPalette::Text) == text && pal.color(QPalette::Base) == base)
        return;
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Base, base);
    edit->setPalette(pal);
}

// ES_LEFT is 0 and cannot be tested, so left is what remains when neither other bit is set.
Qt::Alignment EditAlignment(DWORD style)
{
    if ((style & ES_RIGHT) != 0)
        return Qt::AlignRight | Qt::AlignVCenter;
    if ((style & ES_CENTER) != 0)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

EditWidget::EditWidget(DWORD style, QWidget* parent) : QLineEdit(parent)
{
    setReadOnly((style & ES_READONLY) != 0);
    setAlignment(EditAlignment(style));
    setFrame((style & WS_BORDER) != 0);
    if ((style & ES_PASSWORD) != 0)
        setEchoMode(QLineEdit::Password);
    // textChanged also fires when the program sets the text, so EN_CHANGE is sent then too. The
    // quiet flag has no effect on it.
    connect(this, &QLineEdit::textChanged, this, [this] { NotifyCommand(this, EN_CHANGE); });
}

void EditWidget::paintEvent(QPaintEvent* event)
{
    ApplyEditColors(this);
    QLineEdit::paintEvent(event);
}

void EditWidget::focusInEvent(QFocusEvent* event)
{
    // Qt handles the focus change first, so the owner's handler finds the edit already in its new
    // state.
    QLineEdit::focusInEvent(event);
    NotifyCommand(this, EN_SETFOCUS);
}

void EditWidget::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    NotifyCommand(this, EN_KILLFOCUS);
}

MultiEditWidget::MultiEditWidget(DWORD style, QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly((style & ES_READONLY) != 0);
    // Horizontal scrolling and wrapping exclude each other: without ES_AUTOHSCROLL lines wrap at
    // the widget's width.
    setLineWrapMode((style & ES_AUTOHSCROLL) != 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control as elsewhere in a dialog, instead of inserting a tab
    // character.
    setTabChangesFocus(true);
    if ((style & WS_BORDER) == 0)
        setFrameShape(QFrame::NoFrame);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { NotifyCommand(this, EN_CHANGE); });
}

void MultiEditWidget::paintEvent(QPaintEvent* event)
{
    ApplyEditColors(this);
    QPlainTextEdit::paintEvent(event);
}

void MultiEditWidget::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    NotifyCommand(this, EN_SETFOCUS);
}

void MultiEditWidget::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    NotifyCommand(this, EN_KILLFOCUS);
}

// ---- combo boxes and list boxes ----

ComboWidget::ComboWidget(DWORD style, QWidget* parent) : QComboBox(parent)
{
    // The low two bits are one number: a style of 0x103 gives 3, CBS_DROPDOWNLIST, whose text
    // cannot be edited.
    const DWORD type = style & 0x3;
    setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    // Otherwise Enter in the edit field would add the typed text to the list as a new row.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(30);
    // activated is emitted for the user's choice and not for changes by the program, so no quiet
    // check is needed.
    connect(this, &QComboBox::activated, this, [this] {
        NotifyCommand(this, CBN_SELCHANGE);
        NotifyCommand(this, CBN_SELENDOK);
    });
    // The line edit exists only in an editable combo box, so this has to come after setEditable.
    if (lineEdit() != nullptr)
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { NotifyCommand(this, CBN_EDITCHANGE); });
}

void ComboWidget::SetListHeight(int pixels)
{
    // With a font height of 16 a row counts as 20 pixels, so 200 pixels show 10 rows. Both limits
    // of 1 prevent a division by zero and an empty list.
    const int rowHeight = std::max(1, fontMetrics().height() + 4);
    setMaxVisibleItems(std::max(1, pixels / rowHeight));
}

void ComboWidget::resizeEvent(QResizeEvent* event)
{
    const int row = sizeHint().height();
    // With a one-row height of 24, a height of 150 gives the list 126 pixels and shrinks the
    // widget to 24. That resize comes back here, fails this test and reaches the base class; the 2
    // pixels of slack leave small differences alone.
    if (height() > row + 2) {
        SetListHeight(height() - row);
        resize(width(), row);
        return;
    }
    QComboBox::resizeEvent(event);
}

void ComboWidget::showPopup()
{
    // Sent before the list opens, so the owner can still fill it or change its rows.
    NotifyCommand(this, CBN_DROPDOWN);
    QComboBox::showPopup();
    QWidget* list = view()->window();
    // The popup window is looked up after showPopup has run. Comparing it with the combo box's own
    // window avoids watching the whole dialog's hide events.
    if (list != window() && !m_watchingList) {
        list->installEventFilter(this);
        m_watchingList = true;
    }
}

// The list closes by a choice, Esc or a click elsewhere; Qt also "hides" a
// list that is not open (on disabling), which is no closing. Qt closes the
// list before it reports the chosen row, so the closing is sent after the
// choice (CBN_SELENDOK) as Windows orders them: an owner that took the
// closing first saw a list left without a choice.
bool ComboWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Having the combo box as context drops the queued call if it is destroyed first. The event
    // itself is passed on, not swallowed.
    if (event->type() == QEvent::Hide && watched == view()->window())
        QMetaObject::invokeMethod(this, [this] { NotifyCommand(this, CBN_CLOSEUP); }, Qt::QueuedConnection);
    return QComboBox::eventFilter(watched, event);
}

ListBoxWidget::ListBoxWidget(DWORD style, QWidget* parent) : QListWidget(parent)
{
    // Extended selection is tested first and wins when both multiple-selection bits are set.
    if ((style & LBS_EXTENDEDSEL) != 0)
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if ((style & LBS_MULTIPLESEL) != 0)
        setSelectionMode(QAbstractItemView::MultiSelection);
    else
        setSelectionMode(QAbstractItemView::SingleSelection);
    if ((style & WS_BORDER) == 0)
        setFrameShape(QFrame::NoFrame);
    // This signal also fires when the program changes the selection, hence the quiet check; the
    // double click below comes from the user and needs none.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!IsQuiet(this) && (StyleOf(this) & LBS_NOTIFY) != 0)
            NotifyCommand(this, LBN_SELCHANGE);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if ((StyleOf(this) & LBS_NOTIFY) != 0)
            NotifyCommand(this, LBN_DBLCLK);
    });
}

// ---- tab control ----

TabWidget::TabWidget(DWORD style, QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    m_bar->setFocusPolicy(Qt::NoFocus);
    // Both bits are required: TCS_MULTILINE alone still shows the ordinary tab bar.
    m_buttonRows = (style & (TCS_BUTTONS | TCS_MULTILINE)) == (TCS_BUTTONS | TCS_MULTILINE);
    if (m_buttonRows)
        m_bar->hide();
    // The buttons are brought in line before the quiet check, so a selection made by the program
    // shows on them even though the owner is not told.
    connect(m_bar, &QTabBar::currentChanged, this, [this] {
        for (int i = 0; i < int(m_tabButtons.size()); ++i)
            m_tabButtons[size_t(i)]->setChecked(i == m_bar->currentIndex());
        if (IsQuiet(this))
            return;
        NMHDR header;
        header.code = TCN_SELCHANGE;
        NotifyRecord(this, &header);
    });
}

void TabWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TabWidget::Relayout()
{
    if (m_buttonRows)
        LayOutButtonRows();
    else
        m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    update();
}

// Matches the buttons to the hidden bar's tabs, then places them. Buttons are added and removed at
// the end only, so the index each one captured stays equal to its position.
void TabWidget::LayOutButtonRows()
{
    while (int(m_tabButtons.size()) > m_bar->count()) {
        delete m_tabButtons.back();
        m_tabButtons.pop_back();
    }
    while (int(m_tabButtons.size()) < m_bar->count()) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        const int index = int(m_tabButtons.size());
        connect(button, &QToolButton::clicked, this, [this, index] {
            // A click toggles a checkable button, so clicking the current tab would uncheck it; it
            // is checked again. For another tab the bar's currentChanged updates the buttons.
            if (m_bar->currentIndex() == index)
                m_tabButtons[size_t(index)]->setChecked(true);
            else
                m_bar->setCurrentIndex(index);
        });
        m_tabButtons.push_back(button);
    }
    // Rows fill from the left and wrap when the next tab would not fit.
    int x = 0, y = 0, rowHeight = 0;
    for (int i = 0; i < int(m_tabButtons.size()); ++i) {
        QToolButton* button = m_tabButtons[size_t(i)];
        button->setText(m_bar->tabText(i));
        button->setChecked(i == m_bar->currentIndex());
        const QSize hint = button->sizeHint();
        // With a width of 200 and tabs of 90, 80 and 60, the third would end at 230 and moves to a
        // new row. The x > 0 test keeps an overlong first tab from leaving an empty row above it.
        if (x > 0 && x + hint.width() > width()) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        // A tab wider than the control is cut to its width, with at least one pixel left when the
        // control has none.
        const int w = std::min(hint.width(), std::max(width(), 1));
        button->setGeometry(x, y, w, hint.height());
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        button->show();
        x += w;
        rowHeight = std::max(rowHeight, hint.height());
    }
    m_rowsHeight = y + rowHeight;
}

// In button mode this is the result of the last layout, so Relayout has to run after tabs are
// added, removed or renamed.
int TabWidget::StripHeight() const
{
    return m_buttonRows ? m_rowsHeight : m_bar->sizeHint().height();
}

void TabWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
    // The page frame overlaps the strip's last pixel row. For a strip of 24 in a 300 by 200
    // control it runs from y 23 to 199, as drawRect's outline extends one pixel beyond the given
    // size.
    const int top = StripHeight() - 1;
    painter.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
    painter.drawRect(QRect(0, top, width() - 1, height() - top - 1));
}

// ---- dialog window ----

DialogWidget::DialogWidget(bool child, QWidget* parent) : QDialog(parent)
{
    // QDialog makes every widget a window; a page is a plain child.
    if (child)
        setWindowFlags(Qt::Widget);
    setSizeGripEnabled(false);
    // paintEvent fills the entire window itself, including the brush the dialog chooses.
    setAutoFillBackground(false);
}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    auto* dialog = dynamic_cast<CDialog*>(uirt::Lookup(this));
    // Ctrl and Alt combinations keep Qt's handling, as does a window without a dialog object;
    // Shift does not prevent the handling below.
    if (dialog == nullptr || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Goes through the dialog's cancel button id, so Escape takes the same path as closing the
        // window.
        dialog->PressButton(IDCANCEL);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // A focused push button is the one Enter presses, else the default.
        auto* focused = dynamic_cast<ButtonWidget*>(focusWidget());
        // 0xFF cannot result from the four-bit mask, so it matches no type when no button has the
        // focus. A focused check box matches none either, and Enter then presses the default
        // button.
        const DWORD type = focused != nullptr ? StyleOf(focused) & BS_TYPEMASK : 0xFF;
        if (focused != nullptr && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW))
            focused->click();
        else
            dialog->PressButton(dialog->GetDefaultButtonId());
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog also calls this when the user closes the window. The base version is not called, so the
// window stays open unless the dialog's handling of IDCANCEL ends it.
void DialogWidget::reject()
{
    if (auto* dialog = dynamic_cast<CDialog*>(uirt::Lookup(this)))
        dialog->PressButton(IDCANCEL);
}

void DialogWidget::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    if (auto* dialog = dynamic_cast<CDialog*>(uirt::Lookup(this))) {
        CDC dc;
        dc.AttachImage(&image);
        PrepareControlDC(this, &dc);
        uirt::DispatchScope scope;
        // The dialog is passed as its own control, which lets one handler colour both the dialog
        // and its controls by looking at the kind.
        if (HBRUSH brush = dialog->OnCtlColor(&dc, dialog, CTLCOLOR_DLG)) {
            RECT r{0, 0, width(), height()};
            dc.FillRect(&r, brush);
        }
        // The CDC has to let go of the image before QPainter copies it to the window below.
        dc.ReleaseTarget();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

} // namespace ctl
