// The button widget behind every button kind (platform/ui sources only):
// its check states, radio groups and painting, owner-drawn or standard.

#include "platform/ui/control_widgets.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_qt.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ui_runtime.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace ctl {

namespace {

bool IsAutoRadio(DWORD style)
{
    // The button kind is a number in the masked bits, not a set of flags, so it must be compared
    // whole after masking.
    return (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

bool IsCheckable(DWORD style)
{
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

} // namespace

// With children A (WS_GROUP), B, C (WS_GROUP), D, asking for B collects A and B, then stops at C;
// asking for D drops A and B at C and returns C and D, provided all are radio buttons.
std::vector<ButtonWidget*> RadioGroup(ButtonWidget* member)
{
    // A group runs from a control with WS_GROUP to the next one, in the
    // order the controls were made.
    std::vector<ButtonWidget*> group;
    QWidget* parent = member->parentWidget();
    if (parent == nullptr)
        return {member};
    bool found = false;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w == nullptr)
            continue;
        // Any widget with WS_GROUP bounds a group, not just a button. Before the member is met it
        // discards what was collected; afterwards it ends the search.
        if ((StyleOf(w) & WS_GROUP) != 0) {
            if (found)
                break;
            group.clear();
        }
        if (auto* b = dynamic_cast<ButtonWidget*>(w)) {
            const DWORD type = StyleOf(b) & BS_TYPEMASK;
            // Other kinds inside the group are passed over, so check boxes between radio buttons
            // do not matter.
            if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                group.push_back(b);
        }
        if (w == member)
            found = true;
    }
    return group;
}

ButtonWidget::ButtonWidget(DWORD style, QWidget* parent) : QAbstractButton(parent), m_style(style)
{
    setCheckable(IsCheckable(style));
    // Qt's own exclusion would cover all sibling buttons of the parent and ignore WS_GROUP;
    // nextCheckState does it by group instead.
    setAutoExclusive(false);
    setFocusPolicy((style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    if ((style & BS_TYPEMASK) == BS_GROUPBOX) {
        // A frame around other controls: it takes no clicks and no focus.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    // Qt calls nextCheckState before it emits clicked, so the handlers already see the new check
    // state.
    connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
    WatchButtonEvents(this);
}

// Qt calls this on a click. Only the automatic kinds change themselves here.
void ButtonWidget::nextCheckState()
{
    const DWORD style = StyleOf(this);
    switch (style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
        setChecked(!isChecked());
        break;
    case BS_AUTO3STATE:
        // Runs 0, 1, 2 and back to 0. Qt's checked flag has only two values, so it is true for
        // both 1 and 2, and m_check tells them apart.
        m_check = (m_check + 1) % 3;
        setChecked(m_check != BST_UNCHECKED);
        break;
    case BS_AUTORADIOBUTTON:
        // The others are cleared before this one is set. Radio buttons that are not automatic keep
        // their state, since their owner manages it.
        for (ButtonWidget* b : RadioGroup(this)) {
            if (b != this && IsAutoRadio(StyleOf(b)))
                b->setChecked(false);
        }
        setChecked(true);
        break;
    default:
        break; // the owner decides
    }
}

void ButtonWidget::OnClicked()
{
    CWnd* self = uirt::Lookup(this);
    // The control's own class sees the click first; if it returns true, the BN_CLICKED
    // notification is not sent.
    if (auto* button = dynamic_cast<CButton*>(self)) {
        uirt::DispatchScope scope;
        if (button->OnReflectedClick())
            return;
    }
    NotifyCommand(this, BN_CLICKED);
}

void ButtonWidget::paintEvent(QPaintEvent*)
{
    if ((StyleOf(this) & BS_TYPEMASK) == BS_OWNERDRAW)
        PaintOwnerDrawn();
    else
        PaintStandard();
}

void ButtonWidget::PaintOwnerDrawn()
{
    // The owner draws through a CDC onto an image, which is then copied to the widget. A new
    // QImage has undefined pixels, hence the fill; without a CButton the plain face color is what
    // shows.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    {
        CDC dc;
        dc.AttachImage(&image);
        PrepareControlDC(this, &dc);
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = UINT(ControlId(this));
        item.itemAction = ODA_DRAWENTIRE;
        // A pressed button that has the focus and is enabled gives ODS_SELECTED | ODS_FOCUS.
        item.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0)
            | (isEnabled() ? 0 : ODS_DISABLED);
        item.hwndItem = this;
        item.hDC = &dc;
        item.rcItem = RECT{0, 0, width(), height()};
        if (auto* button = dynamic_cast<CButton*>(uirt::Lookup(this))) {
            uirt::DispatchScope scope;
            button->DrawItem(&item);
        }
        // The CDC lets go of the image before the painter below reads it.
        dc.ReleaseTarget();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void ButtonWidget::PaintStandard()
{
    QPainter painter(this);
    const DWORD style = StyleOf(this);
    const DWORD type = style & BS_TYPEMASK;
    // A group box does not fill its area, so what lies behind shows inside the frame.
    if (type != BS_GROUPBOX)
        painter.fillRect(rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
    if (type == BS_GROUPBOX) {
        // The frame starts half a text line down so that the caption sits on its top edge: with a
        // font height of 16 the line is at y = 8.
        const int half = fontMetrics().height() / 2;
        painter.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        // drawRect reaches one pixel beyond the given width and height, hence the -1 on both.
        painter.drawRect(rect().adjusted(0, half, -1, -1));
        const QString caption = text().remove(QLatin1Char('&'));
        const int textWidth = fontMetrics().horizontalAdvance(caption) + 4;
        // Blanks the frame line behind the caption. The patch starts at 6 and is 4 wider than the
        // text, which starts at 8, leaving 2 pixels on either side.
        painter.fillRect(QRect(6, 0, textWidth, fontMetrics().height()), ToQColor(GetSysColor(COLOR_BTNFACE)));
        painter.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::PlaceholderText));
        painter.drawText(QRect(8, 0, textWidth, fontMetrics().height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    if (isDown())
        option.state |= QStyle::State_Sunken;
    if (isCheckable()) {
        // The third state shows only when Qt's flag is set as well, so a button unchecked through
        // Qt is drawn empty.
        option.state |= m_check == BST_INDETERMINATE && isChecked() ? QStyle::State_NoChange
            : isChecked() ? QStyle::State_On : QStyle::State_Off;
    }
    if (type == BS_DEFPUSHBUTTON)
        option.features |= QStyleOptionButton::DefaultButton;
    QStyle::ControlElement element = QStyle::CE_PushButton;
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
        element = QStyle::CE_RadioButton;
    else if (isCheckable() && (style & BS_PUSHLIKE) == 0)
        element = QStyle::CE_CheckBox;
    QWidget::style()->drawControl(element, &option, &painter, this);
}

} // namespace ctl
