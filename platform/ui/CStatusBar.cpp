/*
 * Keeps a list of panes and mirrors it into labels inside a QStatusBar. CreateEx makes the widget
 * and must succeed before SetIndicators fills m_panes and has Rebuild create one label per pane.
 * Later changes are written to the pane first and then pushed to its label by Apply, so the
 * getters answer from the panes and not from Qt. OnUpdateCmdUI polls the lock keys and switches
 * the indicator texts on and off.
 */
#include "platform/ui/CStatusBar.h"

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/afx_ids.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_runtime.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// Text an indicator shows while its key is toggled on.
CString IndicatorText(UINT id)
{
    // A resource string for the id goes first; the fixed words are the fallback for the three lock
    // keys.
    const CString res = LoadResourceString(id);
    if (!res.IsEmpty())
        return res;
    switch (id) {
    case ID_INDICATOR_CAPS: return CString(u"CAP");
    case ID_INDICATOR_NUM: return CString(u"NUM");
    case ID_INDICATOR_SCRL: return CString(u"SCRL");
    default: return CString();
    }
}

// 0 marks a pane that follows no key: SetIndicators gives it its text at once, and OnUpdateCmdUI
// leaves it alone.
int IndicatorKey(UINT id)
{
    switch (id) {
    case ID_INDICATOR_CAPS: return VK_CAPITAL;
    case ID_INDICATOR_NUM: return VK_NUMLOCK;
    case ID_INDICATOR_SCRL: return VK_SCROLL;
    default: return 0;
    }
}

} // namespace

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar()
{
    if (m_pDockSite != nullptr)
        m_pDockSite->RemoveControlBar(this);
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT nID)
{
    return CreateEx(parent, 0, style, nID);
}

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD, DWORD style, UINT nID)
{
    uirt::EnsureApplication();
    // A second call fails and keeps the first widget; the parent must already have its own window.
    if (m_hWnd != nullptr || parent == nullptr || parent->m_hWnd == nullptr)
        return FALSE;
    auto* sb = new QStatusBar(parent->m_hWnd);
    sb->setSizeGripEnabled(false);
    AttachWidget(sb, nID);
    // The one style argument is split: the visible and disabled bits go to the window style, what
    // remains apart from WS_CHILD to the bar style.
    m_style = WS_CHILD | (style & (WS_VISIBLE | WS_DISABLED));
    m_dwBarStyle = style & ~(WS_CHILD | WS_VISIBLE | WS_DISABLED);
    AttachToParent(parent);
    if ((style & WS_VISIBLE) != 0)
        sb->show();
    else
        sb->hide();
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (m_hWnd == nullptr || count < 0)
        return FALSE;
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        Pane p;
        // A null array reads as all zeros, so it gives count separator panes.
        p.id = ids != nullptr ? ids[i] : 0;
        if (p.id == ID_SEPARATOR) {
            p.style = SBPS_STRETCH | SBPS_NOBORDERS;
        } else {
            const CString res = IndicatorText(p.id);
            const QFontMetrics fm(m_hWnd->font());
            // Measured from the full text even for a key that is off, so the pane does not jump
            // when the key is toggled. A text 30 pixels wide gives 34.
            p.width = fm.horizontalAdvance(uirt::ToQ(res)) + 4;
            // Indicator panes start blank; the first OnUpdateCmdUI fills in those whose key is on.
            if (IndicatorKey(p.id) == 0)
                p.text = res;
        }
        m_panes.push_back(p);
    }
    Rebuild();
    return TRUE;
}

void CStatusBar::Rebuild()
{
    auto* sb = static_cast<QStatusBar*>(m_hWnd);
    for (QLabel* old : sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Deletes just the labels marked by an earlier Rebuild; other labels placed in the bar
        // stay.
        if (old->property("zorvaPane").toBool()) {
            sb->removeWidget(old);
            delete old;
        }
    }
    for (Pane& p : m_panes) {
        auto* label = new QLabel(sb);
        label->setProperty("zorvaPane", true);
        label->setObjectName(QString::number(p.id));
        label->setFrameShape((p.style & SBPS_NOBORDERS) != 0 ? QFrame::NoFrame : QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        p.label = label;
        sb->addWidget(label, (p.style & SBPS_STRETCH) != 0 ? 1 : 0);
        Apply(p);
    }
}

void CStatusBar::Apply(Pane& p)
{
    auto* label = static_cast<QLabel*>(p.label);
    if (label == nullptr)
        return;
    label->setText(uirt::ToQ(p.text));
    // A minimum only, so a longer text can still widen the pane. Stretching panes take their width
    // from the layout.
    if ((p.style & SBPS_STRETCH) == 0 && p.width > 0)
        label->setMinimumWidth(p.width);
    label->setEnabled((p.style & SBPS_DISABLED) == 0);
}

BOOL CStatusBar::SetPaneText(int index, const CString& text, BOOL)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[size_t(index)].text = text;
    Apply(m_panes[size_t(index)]);
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].text : CString();
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& p = m_panes[size_t(index)];
    // The stretch factor is handed over in addWidget, so a change of that bit needs new labels.
    // XOR leaves the bit set exactly when the old and new styles differ in it.
    const bool stretchChanged = ((p.style ^ style) & SBPS_STRETCH) != 0;
    p.id = id;
    p.style = style;
    p.width = width;
    if (stretchChanged)
        Rebuild();
    else
        Apply(p);
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    id = GetItemID(index);
    style = GetPaneStyle(index);
    width = index >= 0 && index < GetCount() ? m_panes[size_t(index)].width : 0;
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].style : 0;
}

// An index out of range also gives 0, the id of a separator pane, so the result alone does not
// prove that the pane exists.
UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].id : 0;
}

// With duplicate ids the first pane wins.
int CStatusBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[size_t(i)].id == id)
            return i;
    }
    return -1;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (index < 0 || index >= GetCount() || m_panes[size_t(index)].label == nullptr)
        return;
    // The right and bottom edges are exclusive: a label at left 10 with width 50 gives right 60.
    const QRect g = m_panes[size_t(index)].label->geometry();
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    for (Pane& p : m_panes) {
        const int key = IndicatorKey(p.id);
        if (key == 0)
            continue;
        // The low bit of GetKeyState is the toggle state, not whether the key is held down. Text
        // put on an indicator pane by SetPaneText is replaced here when it differs.
        const CString want = (GetKeyState(key) & 1) != 0 ? IndicatorText(p.id) : CString();
        if (want != p.text) {
            p.text = want;
            Apply(p);
        }
    }
}
