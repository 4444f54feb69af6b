// Text of CDC: Qt fonts painted onto the target through QPainter.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDC_impl.h"
#include "platform/gdi/gdi_qt.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Fonts need the application's font database; without a GUI application
// text is skipped rather than crashing a test or tool that has none.
bool FontsAvailable()
{
    // inherits() also matches subclasses, so a QApplication passes as well as a plain
    // QGuiApplication, while a bare QCoreApplication does not.
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && app->inherits("QGuiApplication");
}

// A negative count means the text ends at its NUL; otherwise exactly count UTF-16 units are read,
// terminator or not. Null text gives an empty string.
QString ToQString(const char16_t* text, int count)
{
    if (text == nullptr)
        return QString();
    if (count < 0)
        count = int(std::char_traits<char16_t>::length(text));
    return QString::fromUtf16(text, count);
}

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Adds the width and height because QRect::right() and bottom() name the last pixel inside, while
// CRect's edges lie one past it: left 10 with width 5 gives right() 14 but a CRect right of 15.
CRect FromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

// A painter over the DC's target, clipped to its clip box.
class TargetPainter {
public:
    explicit TargetPainter(CDC::Impl& d) : m_image(d.WrapTarget())
    {
        // With no image to draw on, the painter never begins, so callers must check Active()
        // before drawing.
        if (m_image.isNull())
            return;
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setClipRect(ToQRect(d.Surface().clip));
    }
    bool Active() const { return m_painter.isActive(); }
    QPainter& operator*() { return m_painter; }
    QPainter* operator->() { return &m_painter; }

private:
    // Declared before the painter so that it is destroyed after it; a QPainter must end before the
    // image it paints on goes away.
    QImage m_image;
    QPainter m_painter;
};

// The rectangle of ExtTextOut: filled with the background colour when
// opaque, and the text clipped to it when asked.
void FillAndClipTextBox(CDC::Impl& d, TargetPainter& p, unsigned options, const RECT& rect)
{
    CRect box(d.DX(rect.left), d.DY(rect.top), d.DX(rect.right), d.DY(rect.bottom));
    // Mapping may swap the edges, and both the fill and the clip need left <= right and top <=
    // bottom.
    box.NormalizeRect();
    if (options & ETO_OPAQUE) {
        p->fillRect(ToQRect(box), ToQColor(d.s.bkColor));
        d.Touch(box);
    }
    // IntersectClip narrows the clip set by TargetPainter; replacing it would let text escape the
    // DC's clip box.
    if (options & ETO_CLIPPED)
        p->setClipRect(ToQRect(box), Qt::IntersectClip);
}

// The sum of the given advances, else the font's own width of the text.
int TextWidth(const QFontMetrics& m, const QString& str, const int* advances)
{
    // When advances are given they must hold one entry for each UTF-16 unit of str, as
    // PaintTextRun also expects.
    int width = 0;
    if (advances != nullptr)
        for (int i = 0; i < str.size(); ++i)
            width += advances[i];
    else
        width = m.horizontalAdvance(str);
    return width;
}

// Where the text starts and where its baseline lies, from the reference
// point, by the DC's text alignment.
struct TextAnchor {
    int left = 0;
    int baseline = 0;
};

// Offsets are relative to the reference point, which ExtTextOut makes the painter's origin. With
// width 50, ascent 12 and descent 3, centred text starts at -25 and right-aligned text at -50; the
// baseline lies at 12 for top, 0 for baseline and -3 for bottom alignment.
TextAnchor AnchorOfText(const QFontMetrics& m, unsigned align, int width)
{
    // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the wider value is
    // compared in full first; a plain bit test would take centred text for right-aligned.
    TextAnchor at;
    if ((align & TA_CENTER) == TA_CENTER)
        at.left = -width / 2;
    else if (align & TA_RIGHT)
        at.left = -width;
    at.baseline = m.ascent();
    if ((align & TA_BASELINE) == TA_BASELINE)
        at.baseline = 0;
    else if (align & TA_BOTTOM)
        at.baseline = -m.descent();
    return at;
}

// Given advances place each character on its own; else Qt spaces the text.
void PaintTextRun(TargetPainter& p, const QString& str, const int* advances, const TextAnchor& at)
{
    if (advances != nullptr) {
        // Each advance moves the pen for the next character: from left 0, advances of 10 and 12
        // draw at 0 and 10 and leave the pen at 22.
        int pen = at.left;
        for (int i = 0; i < str.size(); ++i) {
            p->drawText(QPoint(pen, at.baseline), QString(str[i]));
            pen += advances[i];
        }
    } else {
        p->drawText(QPoint(at.left, at.baseline), str);
    }
}

} // namespace

const QFont& CDC::Impl::Font()
{
    // Converted on first use and kept, so a change to s.fontData takes effect only once qfont has
    // been emptied.
    if (!qfont)
        qfont = FontFromLogFont(s.fontData);
    return *qfont;
}

// Paints the optional rectangle first, then moves the painter's origin to the reference point and
// draws cell background and text relative to it. Returns false only when the target cannot be
// painted on.
bool CDC::ExtTextOut(int x, int y, unsigned options, const RECT* rect, const char16_t* text, int count,
                     const int* advances)
{
    Impl& d = *m_impl;
    const QString str = ToQString(text, count);
    TargetPainter p(d);
    if (!p.Active())
        return false;
    // Done before the empty-text check, so a call with no text can still fill its rectangle.
    if (rect != nullptr)
        FillAndClipTextBox(d, p, options, *rect);
    if (str.isEmpty() || !FontsAvailable())
        return true;

    const QFont& font = d.Font();
    const QFontMetrics m(font);
    const int width = TextWidth(m, str, advances);

    const unsigned align = d.s.textAlign;
    // With TA_UPDATECP the current position replaces the x and y passed in, and it is moved past
    // the text at the end.
    if (align & TA_UPDATECP) {
        x = d.s.position.x;
        y = d.s.position.y;
    }
    const int rx = d.DX(x), ry = d.DY(y);
    // Text anchored this far off cannot reach the target, and Qt's fixed
    // point coordinates would not hold it.
    constexpr int kFar = 1 << 22;
    // Widened to 64 bits because abs of the smallest int would overflow.
    if (std::abs(std::int64_t(rx)) > kFar || std::abs(std::int64_t(ry)) > kFar)
        return true;
    const TextAnchor at = AnchorOfText(m, align, width);

    // Escapement turns the text about its reference point, counter-clockwise
    // in tenths of a degree.
    p->translate(rx, ry);
    // QPainter turns clockwise for positive angles, hence the minus: an escapement of 900 becomes
    // rotate(-90), and the text runs upwards.
    if (d.s.fontData.lfEscapement != 0)
        p->rotate(-d.s.fontData.lfEscapement / 10.0);
    // The cell spans ascent plus descent around the baseline, so for top-aligned text it begins at
    // y 0, the reference point itself.
    const QRect cell(at.left, at.baseline - m.ascent(), width, m.ascent() + m.descent());
    if (d.s.bkMode == OPAQUE)
        p->fillRect(cell, ToQColor(d.s.bkColor));
    p->setFont(font);
    p->setPen(ToQColor(d.s.textColor));
    PaintTextRun(p, str, advances, at);
    // The cell is in rotated, shifted coordinates; mapRect gives its bounding box on the target,
    // and two pixels of margin take in glyph parts that overhang the cell.
    d.Touch(FromQRect(p->transform().mapRect(cell).adjusted(-2, -2, 2, 2)));
    if (align & TA_UPDATECP) {
        // Left-aligned text moves the position right by its width, right-aligned text moves it
        // left, and centred text leaves it alone.
        if ((align & TA_CENTER) != TA_CENTER && !(align & TA_RIGHT))
            d.s.position.x += width;
        else if ((align & TA_CENTER) != TA_CENTER)
            d.s.position.x -= width;
    }
    return true;
}

// Without a rectangle or advances, ExtTextOut fills and clips no box and leaves the spacing to Qt.
bool CDC::TextOut(int x, int y, const char16_t* text, int count)
{
    return ExtTextOut(x, y, 0, nullptr, text, count, nullptr);
}

// Translates the DT_ format into Qt flags, then either measures (DT_CALCRECT) or paints, returning
// the text height. A null rect, missing fonts or an unusable target give 0.
int CDC::DrawText(const char16_t* text, int count, RECT* rect, unsigned format)
{
    Impl& d = *m_impl;
    if (rect == nullptr || !FontsAvailable())
        return 0;
    QString str = ToQString(text, count);
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        // Qt would break lines at these characters, so a single line needs them turned into
        // spaces. Vertical centring and bottom alignment are honoured only in this branch.
        str.replace(u'\r', u' ').replace(u'\n', u' ');
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    // Qt then treats "&" as a prefix that underlines the next character instead of printing it.
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;

    const QFont& font = d.Font();
    const QFontMetrics m(font);
    CRect logical(*rect);
    // Measures without painting and moves only the rect's right and bottom. Unless words wrap, the
    // width limit is 1 << 20, so lines break only where the text does; alignment flags are dropped
    // because only the size matters.
    if (format & DT_CALCRECT) {
        const int wrapWidth = (format & DT_WORDBREAK) ? std::max(1, int(logical.Width())) : 1 << 20;
        const QRect need = m.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), str);
        rect->right = rect->left + need.width();
        rect->bottom = rect->top + need.height();
        return need.height();
    }
    // Passing the mnemonic flag keeps hidden "&" prefixes out of the width that decides where to
    // cut.
    if (format & DT_END_ELLIPSIS)
        str = m.elidedText(str, Qt::ElideRight, logical.Width(), flags & Qt::TextShowMnemonic);

    CRect box(d.DX(logical.left), d.DY(logical.top), d.DX(logical.right), d.DY(logical.bottom));
    box.NormalizeRect();
    TargetPainter p(d);
    if (!p.Active())
        return 0;
    if (!(format & DT_NOCLIP))
        p->setClipRect(ToQRect(box), Qt::IntersectClip);
    const QRect area = ToQRect(box);
    const QRect used = m.boundingRect(area, flags, str);
    if (d.s.bkMode == OPAQUE)
        p->fillRect(used, ToQColor(d.s.bkColor));
    p->setFont(font);
    p->setPen(ToQColor(d.s.textColor));
    p->drawText(area, flags, str);
    d.Touch(FromQRect(used.adjusted(-2, -2, 2, 2)));
    return used.height();
}

// Without fonts the size is estimated from the height alone, each character counting as half as
// wide as it is high: 5 characters at lfHeight -16 give 40 by 16, and a height of 0 counts as 12.
CSize CDC::GetTextExtent(const char16_t* text, int count) const
{
    const QString str = ToQString(text, count);
    if (!FontsAvailable()) {
        const int h = m_impl->s.fontData.lfHeight == 0 ? 12 : std::abs(m_impl->s.fontData.lfHeight);
        return CSize(int(str.size()) * h / 2, h);
    }
    const QFontMetrics m(m_impl->Font());
    return CSize(m.horizontalAdvance(str), m.height());
}

// Fails on a null out or without fonts, before anything is written.
bool CDC::GetTextMetrics(TEXTMETRICW* out) const
{
    if (out == nullptr || !FontsAvailable())
        return false;
    const QFont& font = m_impl->Font();
    const QFontMetrics m(font);
    out->tmAscent = m.ascent();
    out->tmDescent = m.descent();
    out->tmHeight = m.ascent() + m.descent();
    // The part of the height beyond the font's pixel size, never below zero: ascent 15 and descent
    // 4 at 16 pixels give 3.
    out->tmInternalLeading = std::max(0, out->tmHeight - font.pixelSize());
    out->tmExternalLeading = std::max(0, m.leading());
    out->tmAveCharWidth = m.averageCharWidth();
    out->tmMaxCharWidth = m.maxWidth();
    out->tmWeight = font.weight();
    return true;
}
