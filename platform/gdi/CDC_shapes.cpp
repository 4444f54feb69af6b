// Lines, outlines and fills of CDC, through our own rasteriser. Everything
// is cut to the clip before it is walked, so far-off coordinates of extreme
// zooms cost no more than what shows.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDC_impl.h"
#include "platform/gdi/raster.h"

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using gdi::RopWriter;

namespace {

bool PenVisible(const LOGPEN& p) { return p.lopnStyle != unsigned(PS_NULL); }
// A width of 0 or less counts as one pixel, and anything above 1000 is drawn as 1000.
int PenWidth(const LOGPEN& p) { return std::clamp(int(p.lopnWidth.x), 1, 1000); }
bool BrushVisible(const LOGBRUSH& b) { return b.lbStyle != BS_NULL; }

// A one-pixel pen: dash pattern running on from the DC's phase, gaps in the
// background colour when the background mode is opaque.
struct Stroke {
    RopWriter& w;
    std::uint32_t on = 0;
    std::uint32_t gap = 0;
    bool drawGaps = false;
    gdi::DashPattern pattern;
    // Refers to the DC's dashPhase, so Advance carries the pattern on to the next line drawn.
    int& phase;

    // step counts from the start of the current line, not from the last plotted pixel, so pixels
    // skipped by the clip still use up their share of the pattern.
    void Plot(int x, int y, std::int64_t step)
    {
        if (pattern.On(phase + step))
            w.Pixel(x, y, on);
        else if (drawGaps)
            w.Pixel(x, y, gap);
    }
    void Advance(std::int64_t steps)
    {
        // A pattern with period 0 skips the modulo, which would divide by zero. With period 12,
        // phase 10 and 5 steps give phase 3.
        phase = pattern.period == 0 ? 0 : int((phase + steps) % pattern.period);
    }
};

// Colours are converted to the surface's format once here, so plotting handles plain device
// values. The stroke keeps references to w and d.dashPhase and must not outlive either.
Stroke MakeStroke(CDC::Impl& d, RopWriter& w)
{
    const auto& s = d.s;
    Stroke st{w, gdi::ToDevice(s.penData.lopnColor, w.surface().format), 0, false,
              gdi::PatternOf(int(s.penData.lopnStyle)), d.dashPhase};
    st.gap = gdi::ToDevice(s.bkColor, w.surface().format);
    // A pattern without runs has no gaps to paint, whatever the background mode.
    st.drawGaps = s.bkMode == OPAQUE && !st.pattern.runs.empty();
    return st;
}

// A row or column of a one-pixel pen, from a towards b with b left out:
// the pixels and dash steps of TraceLine, cut to the clip at once and with
// the pattern's on and off read from one period laid out, instead of a
// call and a division per pixel (the view's dotted axes cross the window in
// every frame). Returns the steps of the whole line, as TraceLine does.
std::int64_t StraightStroke(Stroke& stroke, POINT a, POINT b, const CRect& clip)
{
    // Rows and columns share one loop: from and to lie on the changing axis, across is the fixed
    // coordinate. Two equal points count as a row of zero steps.
    const bool alongRow = a.y == b.y;
    const std::int64_t from = alongRow ? a.x : a.y, to = alongRow ? b.x : b.y;
    const std::int64_t steps = std::llabs(to - from);
    const std::int64_t across = alongRow ? a.y : a.x;
    const std::int64_t acrossLo = alongRow ? clip.top : clip.left, acrossHi = alongRow ? clip.bottom : clip.right;
    // A line wholly outside the clip still returns its full length, so the dash phase moves on as
    // if it had been drawn.
    if (steps == 0 || across < acrossLo || across >= acrossHi)
        return steps;
    const std::int64_t lo = alongRow ? clip.left : clip.top, hi = alongRow ? clip.right : clip.bottom;
    const int sign = to > from ? 1 : -1;
    // Steps k in [first, end) with lo <= from + sign k < hi.
    const std::int64_t first = std::max<std::int64_t>(sign > 0 ? lo - from : from - hi + 1, 0);
    // Leftwards from 10 to 2 with lo 4 and hi 8, there are 8 steps: first is 10 - 8 + 1 = 3 and
    // end is 10 - 4 + 1 = 7, so k from 3 to 6 plots columns 7, 6, 5 and 4.
    const std::int64_t end = std::min<std::int64_t>(sign > 0 ? hi - from : from - lo + 1, steps);
    const gdi::DashPattern& pattern = stroke.pattern;
    // A period of 0 becomes a table with the single entry true, so solid lines go through the same
    // loop.
    std::vector<bool> on(static_cast<std::size_t>(std::max(pattern.period, 1)), true);
    for (int i = 0; i < pattern.period; ++i)
        on[static_cast<std::size_t>(i)] = pattern.On(i);
    const std::int64_t period = static_cast<std::int64_t>(on.size());
    // Enters the table where the steps cut off by the clip would have led: phase 5, first 9 and
    // period 12 start at entry 2.
    std::int64_t at = (stroke.phase + first) % period;
    if (at < 0)
        at += period;
    for (std::int64_t k = first; k < end; ++k) {
        const int along = static_cast<int>(from + sign * k);
        const int x = alongRow ? along : static_cast<int>(across), y = alongRow ? static_cast<int>(across) : along;
        if (on[static_cast<std::size_t>(at)])
            stroke.w.Pixel(x, y, stroke.on);
        else if (stroke.drawGaps)
            stroke.w.Pixel(x, y, stroke.gap);
        if (++at == period)
            at = 0;
    }
    return steps;
}

// Takes 64-bit edges, so callers can add widths and margins without int overflow and have the
// result limited only here.
CRect SaturatedRect(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
{
    return CRect(gdi::Saturate(l), gdi::Saturate(t), gdi::Saturate(r), gdi::Saturate(b));
}

// pts must not be empty, since its first point seeds the bounds. The + 1 makes right and bottom
// exclusive: the single point (5, 5) with margin 1 gives 4 to 7 on both axes.
CRect BoundsOf(const std::vector<POINT>& pts, int margin)
{
    std::int64_t l = pts[0].x, t = pts[0].y, r = l, b = t;
    for (const POINT& p : pts) {
        l = std::min<std::int64_t>(l, p.x), r = std::max<std::int64_t>(r, p.x);
        t = std::min<std::int64_t>(t, p.y), b = std::max<std::int64_t>(b, p.y);
    }
    return SaturatedRect(l - margin, t - margin, r + 1 + margin, b + 1 + margin);
}

// Cuts a segment to box (Liang-Barsky); false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const CRect& box)
{
    // t runs from 0 at the first point to 1 at the second. Sides the segment enters through raise
    // t0, sides it leaves through lower t1. For x from 0 to 10 in a box from 2 to 6, with y inside
    // throughout, t0 becomes 0.2 and t1 0.6, which leaves x from 2 to 6.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it lies within it for its whole length or not
        // at all, and there is no crossing to divide for.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // The new start waits in ax and ay until the new end is known, since both are measured from
    // the old start.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 = ax, y0 = ay;
    return true;
}

// Pixels of a pen wider than one pixel (round caps and joins, as wide
// geometric pens draw), each reported once.
void WidePixels(const std::vector<POINT>& pts, bool closed, int width, const CRect& clip,
                const std::function<void(int, int)>& plot)
{
    CRect box = BoundsOf(pts, width);
    // Only the visible part gets a mask, so its memory is bounded by the clip and not by the
    // length of the line.
    box &= clip;
    if (box.IsRectEmpty())
        return;
    CRect reach = box; // segments are cut a pen width outside what shows
    // A segment cut right at box would show a round cap at the cut; a pen width further out, that
    // cap stays out of sight.
    reach.InflateRect(width, width);
    // Qt draws into a transparent mask and not into the target, because the raster operation is
    // applied by plot. Overlapping segments merge in the mask, so a joint is not inverted twice
    // under XOR.
    QImage mask(box.Width(), box.Height(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        // The painter lives in this inner block so that it has finished with the mask before the
        // rows are read.
        QPainter p(&mask);
        // Without antialiasing a white pen leaves mask pixels either covered or untouched, so the
        // alpha test below is a plain yes or no.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-box.left, -box.top);
        p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const size_t n = pts.size();
        if (n == 1)
            p.drawPoint(pts[0].x, pts[0].y);
        // A closed path takes one more turn, in which (i + 1) % n leads back to the start: three
        // points give the segments 0-1, 1-2 and 2-0.
        for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
            double x0 = pts[i].x, y0 = pts[i].y, x1 = pts[(i + 1) % n].x, y1 = pts[(i + 1) % n].y;
            if (ClipSegment(x0, y0, x1, y1, reach))
                p.drawLine(QLineF(x0, y0, x1, y1));
        }
    }
    for (int y = 0; y < box.Height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < box.Width(); ++x)
            if (qAlpha(row[x]) != 0)
                plot(box.left + x, box.top + y);
    }
}

// What one polygon does to each pixel of its (clipped) bounds.
class PixelMask {
public:
    // A kFree pixel is unclaimed, kOutline and kFill belong to pen and brush, and kOutside is both
    // the answer for points beyond the box and the mark left by the flood in CloseGaps.
    static constexpr std::uint8_t kFree = 0, kOutline = 1, kFill = 2, kOutside = 3;

    explicit PixelMask(const CRect& box) : m_box(box)
    {
        if (!box.IsRectEmpty())
            m_bits.assign(size_t(box.Width()) * size_t(box.Height()), kFree);
    }
    // Points beyond the box are answered without reading m_bits, so neighbour tests at its edges
    // need no range check and an empty box needs no storage.
    std::uint8_t At(int x, int y) const { return m_box.PtInRect(POINT{x, y}) ? m_bits[Index(x, y)] : kOutside; }
    // Sets a free pixel; false when it was taken already (or lies outside).
    bool Take(int x, int y, std::uint8_t value)
    {
        if (At(x, y) != kFree)
            return false;
        m_bits[Index(x, y)] = value;
        return true;
    }
    void CloseGaps();

private:
    // Row by row from the box's top left corner; valid only for points inside the box.
    size_t Index(int x, int y) const { return size_t(y - m_box.top) * size_t(m_box.Width()) + size_t(x - m_box.left); }
    CRect m_box;
    std::vector<std::uint8_t> m_bits;
};

// The fill takes pixels whose centres lie inside the polygon, the outline
// follows Bresenham: between the two a pixel can stay untouched. Such a
// pixel is enclosed by the outline (a flood from the border cannot reach it
// through the 8-connected outline) and borders the fill; it joins the fill.
void PixelMask::CloseGaps()
{
    // Flood from the border; pixels are marked when pushed, so each is
    // pushed at most once.
    const int w = m_box.Width(), h = m_box.Height();
    std::vector<std::uint32_t> stack;
    const auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        auto& b = m_bits[size_t(y) * size_t(w) + size_t(x)];
        // Outline and fill pixels act as walls, and pixels already flooded are not entered again.
        if (b != kFree)
            return;
        b = kOutside;
        stack.push_back(std::uint32_t(y) * std::uint32_t(w) + std::uint32_t(x));
    };
    for (int x = 0; x < w; ++x)
        push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y)
        push(0, y), push(w - 1, y);
    while (!stack.empty()) {
        const int i = int(stack.back());
        stack.pop_back();
        const int x = i % w, y = i / w;
        // Four directions only: a diagonal step would slip through an outline whose pixels touch
        // just at their corners.
        push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
    }
    // What is still free here was not reached by the flood. The first pass takes pixels next to
    // the fill and, as it writes while it scans, also those reached through them to the right or
    // below; the second can pick up neighbours lying the other way.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = m_box.top; y < m_box.bottom; ++y)
            for (int x = m_box.left; x < m_box.right; ++x)
                if (At(x, y) == kFree && (At(x - 1, y) == kFill || At(x + 1, y) == kFill ||
                                          At(x, y - 1) == kFill || At(x, y + 1) == kFill))
                    m_bits[Index(x, y)] = kFill;
}

// count must not be negative; Polyline and Polygon ensure this by refusing fewer than two points.
std::vector<POINT> ToDevice(const CDC::Impl& d, const POINT* points, int count)
{
    std::vector<POINT> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = POINT{d.DX(points[i].x), d.DY(points[i].y)};
    return out;
}

// The corners may come in either order: with the origin at 0, left 20 and right 5 become 5 to 20.
CRect DeviceBox(const CDC::Impl& d, int l, int t, int r, int b)
{
    CRect box(d.DX(l), d.DY(t), d.DX(r), d.DY(b));
    box.NormalizeRect();
    return box;
}

// Fills every pixel of box that lies in the clip.
void FillBox(RopWriter& w, CRect box, std::uint32_t value)
{
    box &= w.surface().clip;
    for (int y = box.top; y < box.bottom; ++y)
        w.Span(y, box.left, box.right, value);
}

void FillRows(RopWriter& w, const gdi::RowSpans& rows, std::uint32_t value)
{
    // Rows hold inclusive pairs, so first > second marks an empty row, and the + 1 gives the
    // exclusive end that Span takes: 3 to 5 becomes Span(3, 6).
    for (size_t i = 0; i < rows.rows.size(); ++i)
        if (rows.rows[i].first <= rows.rows[i].second)
            w.Span(rows.top + int(i), rows.rows[i].first, rows.rows[i].second + 1, value);
}

// Draws the border and passes the runs inside it to interior, so the fill gets the pixels the
// border left and the raster operation is not applied to both.
void EllipseOutline(CDC::Impl& d, RopWriter& w, const CRect& box, int width, bool insideFrame,
                    const std::function<void(int, int, int)>& interior)
{
    const CRect& clip = w.surface().clip;
    // One row beyond the clip on each side: borders are found from neighbours.
    const int first = clip.top - 1, end = clip.bottom + 1;
    Stroke stroke = MakeStroke(d, w);
    if (width <= 1) {
        // a and b are the half axes and cx and cy the centre: left 10 and right 20 give a = 5 and
        // cx = 15. Working in double keeps the difference of far apart edges from overflowing.
        const double a = (double(box.right) - box.left) / 2.0, b = (double(box.bottom) - box.top) / 2.0;
        const double cx = box.left + a, cy = box.top + b;
        // Ramanujan's perimeter: dash positions run along the curve.
        const double perimeter = std::numbers::pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
        const bool styled = !stroke.pattern.runs.empty();
        // The pattern starts afresh for a one-pixel outline. As phase refers to the DC's
        // dashPhase, a LineTo that follows starts at 0 as well.
        stroke.phase = 0;
        gdi::SplitBorder(gdi::EllipseRows(box, first, end), [&](int y, int x0, int x1) {
            // The rows were limited to the clip only in height, so each run is cut in width before
            // the loop over its pixels.
            x0 = std::max(x0, int(clip.left));
            x1 = std::min(x1, int(clip.right));
            for (int x = x0; x < x1; ++x) {
                std::int64_t at = 0;
                if (styled) {
                    // Adding pi moves the angle from -pi..pi to 0..2 pi, and its share of a full
                    // turn is taken of the perimeter: half a turn on a perimeter of 100 is step
                    // 50. The 0.5 measures from pixel centres, and dividing by a and b scales the
                    // ellipse to a circle, so the steps only approximate the distance along the
                    // curve.
                    const double t = std::atan2((y + 0.5 - cy) / b, (x + 0.5 - cx) / a) + std::numbers::pi;
                    at = std::int64_t(t / (2 * std::numbers::pi) * perimeter);
                }
                stroke.Plot(x, y, at);
            }
        }, interior);
        return;
    }
    CRect outer = box, inner = box;
    if (insideFrame) {
        inner.DeflateRect(width, width);
    } else {
        // A border of width 5 lies 2 pixels outside box and 3 inside it, while an inside-frame pen
        // puts all 5 inside.
        outer = SaturatedRect(std::int64_t(box.left) - width / 2, std::int64_t(box.top) - width / 2,
                              std::int64_t(box.right) + width / 2, std::int64_t(box.bottom) + width / 2);
        inner.DeflateRect(width - width / 2, width - width / 2);
    }
    const gdi::RowSpans in = gdi::EllipseRows(inner, first, end);
    // A wide border is outer minus inner and is drawn solid: just stroke.on is used, without the
    // dash pattern.
    gdi::SubtractRows(gdi::EllipseRows(outer, first, end), in,
                      [&](int y, int x0, int x1) { w.Span(y, x0, x1, stroke.on); });
    for (size_t i = 0; i < in.rows.size(); ++i)
        if (in.rows[i].first <= in.rows[i].second)
            interior(in.top + int(i), in.rows[i].first, in.rows[i].second + 1);
}

} // namespace

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = m_impl->s.position;
    m_impl->s.position = CPoint(x, y);
    // Dashes begin anew after a move, whereas consecutive LineTo calls run on with the pattern.
    m_impl->dashPhase = 0;
    return old;
}

CPoint CDC::GetCurrentPosition() const { return m_impl->s.position; }

bool CDC::LineTo(int x, int y)
{
    Impl& d = *m_impl;
    const CPoint from = d.s.position;
    // The position moves before the checks below, so a line that draws nothing still sets the
    // start of the next one.
    d.s.position = CPoint(x, y);
    const gdi::Surface sf = d.Surface();
    // A missing target or a null pen is not reported as a failure.
    if (!sf.Valid() || !PenVisible(d.s.penData))
        return true;
    RopWriter w(sf, d.s.rop);
    // The position is kept in logical coordinates and mapped only now, so an origin changed since
    // the last call moves the start point too.
    const std::vector<POINT> pts{POINT{d.DX(from.x), d.DY(from.y)}, POINT{d.DX(x), d.DY(y)}};
    const int width = PenWidth(d.s.penData);
    if (width == 1) {
        Stroke stroke = MakeStroke(d, w);
        // Both routes leave out the end pixel and return the steps of the whole line, so the phase
        // runs on alike whichever is taken.
        if (pts[0].x == pts[1].x || pts[0].y == pts[1].y)
            stroke.Advance(StraightStroke(stroke, pts[0], pts[1], sf.clip));
        else
            stroke.Advance(gdi::TraceLine(pts[0].x, pts[0].y, pts[1].x, pts[1].y, sf.clip,
                                          [&](int px, int py, std::int64_t k) { stroke.Plot(px, py, k); }));
    } else {
        // Wide pens draw solid in the pen colour and leave the dash phase as it is.
        const std::uint32_t c = gdi::ToDevice(d.s.penData.lopnColor, sf.format);
        WidePixels(pts, false, width, sf.clip, [&](int px, int py) { w.Pixel(px, py, c); });
    }
    // A margin of one full pen width covers the round caps, which reach about half a width past
    // the end points.
    d.Touch(BoundsOf(pts, width));
    return true;
}

bool CDC::Polyline(const POINT* points, int count)
{
    // The current position is neither read nor changed here, unlike in LineTo.
    Impl& d = *m_impl;
    if (points == nullptr || count < 2)
        return false;
    const gdi::Surface sf = d.Surface();
    if (!sf.Valid() || !PenVisible(d.s.penData))
        return true;
    RopWriter w(sf, d.s.rop);
    const std::vector<POINT> pts = ToDevice(d, points, count);
    const int width = PenWidth(d.s.penData);
    if (width == 1) {
        // Each segment leaves out its end pixel, which the next one starts
        // on: every joint is drawn exactly once.
        d.dashPhase = 0;
        Stroke stroke = MakeStroke(d, w);
        // Advancing after each segment carries the dashes round the corners: a first segment of 7
        // steps lets the second begin at step 7 of the pattern, modulo its period.
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            stroke.Advance(gdi::TraceLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, sf.clip,
                                          [&](int px, int py, std::int64_t k) { stroke.Plot(px, py, k); }));
    } else {
        const std::uint32_t c = gdi::ToDevice(d.s.penData.lopnColor, sf.format);
        // All segments go into one mask, so a pixel shared by two of them is plotted once.
        WidePixels(pts, false, width, sf.clip, [&](int px, int py) { w.Pixel(px, py, c); });
    }
    d.Touch(BoundsOf(pts, width));
    return true;
}

// Works on a mask of the visible box: the outline claims its pixels and is drawn, the fill claims
// what is left, CloseGaps adds enclosed leftovers next to the fill, and only then are the fill
// pixels written.
bool CDC::Polygon(const POINT* points, int count)
{
    Impl& d = *m_impl;
    if (points == nullptr || count < 2)
        return false;
    const gdi::Surface sf = d.Surface();
    if (!sf.Valid())
        return true;
    RopWriter w(sf, d.s.rop);
    const std::vector<POINT> pts = ToDevice(d, points, count);
    const int width = PenWidth(d.s.penData);
    CRect box = BoundsOf(pts, width);
    // Reported before the exit for a null brush further down, so a polygon with an outline alone
    // is recorded as well.
    d.Touch(box);
    // One pixel of margin beyond the clip, so the gap closing can flood
    // around the outline.
    CRect clipMargin = sf.clip;
    clipMargin.InflateRect(1, 1);
    box &= clipMargin;
    // Outline first, taking its pixels so the fill leaves them alone and no
    // pixel takes the raster operation twice.
    PixelMask mask(box);
    const bool outlined = PenVisible(d.s.penData);
    if (outlined) {
        if (width == 1) {
            d.dashPhase = 0;
            Stroke stroke = MakeStroke(d, w);
            for (size_t i = 0; i < pts.size(); ++i) {
                // The last edge leads back to point 0, so callers need not repeat the first point
                // at the end.
                const POINT a = pts[i], b = pts[(i + 1) % pts.size()];
                // Traced within box and not within sf.clip, so the outline also stands on the
                // mask's margin, where the flood has to meet it.
                stroke.Advance(gdi::TraceLine(a.x, a.y, b.x, b.y, box, [&](int x, int y, std::int64_t k) {
                    // A pixel already taken by an earlier edge is not drawn again, but its step
                    // still counts, so the dashes after a crossing keep their places.
                    if (mask.Take(x, y, PixelMask::kOutline))
                        stroke.Plot(x, y, k);
                }));
            }
        } else {
            const std::uint32_t c = gdi::ToDevice(d.s.penData.lopnColor, sf.format);
            // The mask is filled in here too, since the fill and CloseGaps look for the outline
            // there and not in the target.
            WidePixels(pts, true, width, box, [&](int x, int y) {
                if (mask.Take(x, y, PixelMask::kOutline))
                    w.Pixel(x, y, c);
            });
        }
    }
    if (!BrushVisible(d.s.brushData))
        return true;
    // Pixels are only marked for now, because CloseGaps needs to see the whole fill before
    // anything is written.
    gdi::FillPolygonSpans(pts.data(), int(pts.size()), d.s.fillMode, box, [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            mask.Take(x, y, PixelMask::kFill);
    });
    // The gaps arise between outline and fill, so a polygon drawn without an outline skips this.
    if (outlined)
        mask.CloseGaps();
    const std::uint32_t c = gdi::ToDevice(d.s.brushData.lbColor, sf.format);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (mask.At(x, y) == PixelMask::kFill)
                w.Pixel(x, y, c);
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    Impl& d = *m_impl;
    const gdi::Surface sf = d.Surface();
    if (!sf.Valid())
        return true;
    RopWriter w(sf, d.s.rop);
    const CRect box = DeviceBox(d, left, top, right, bottom);
    const std::uint32_t fill = gdi::ToDevice(d.s.brushData.lbColor, sf.format);
    const bool filled = BrushVisible(d.s.brushData);
    d.Touch(box);
    if (!PenVisible(d.s.penData)) {
        // Without a pen the fill is one pixel smaller on the right and bottom.
        if (filled)
            FillBox(w, CRect(box.left, box.top, box.right - 1, box.bottom - 1), fill);
        return true;
    }
    const int width = PenWidth(d.s.penData);
    // Shrinks to what the pen leaves for the brush. Border and fill then share no pixel, which
    // lets a rectangle drawn twice in XOR vanish.
    CRect inner = box;
    if (width == 1) {
        Stroke stroke = MakeStroke(d, w);
        // Each rectangle starts its dashes at the beginning; stroke.phase refers to this same
        // field, so setting it after MakeStroke still takes effect.
        d.dashPhase = 0;
        stroke.Advance(gdi::TraceRectangle(box, sf.clip, [&](int x, int y, std::int64_t k) { stroke.Plot(x, y, k); }));
        inner.DeflateRect(1, 1);
    } else {
        CRect outer = box;
        if (d.s.penData.lopnStyle == unsigned(PS_INSIDEFRAME)) {
            inner.DeflateRect(width, width);
        } else {
            // With width 4, a box from 10 to 30 gets an outer edge from 8 to 32 and an inner one
            // from 12 to 28. The outer box exceeds the area reported above, so it is reported as
            // well.
            outer = SaturatedRect(std::int64_t(box.left) - width / 2, std::int64_t(box.top) - width / 2,
                                  std::int64_t(box.right) + width / 2, std::int64_t(box.bottom) + width / 2);
            inner.DeflateRect(width - width / 2, width - width / 2);
            d.Touch(outer);
        }
        const std::uint32_t c = gdi::ToDevice(d.s.penData.lopnColor, sf.format);
        // Taking the inner rows from the outer ones leaves full runs above and below and two short
        // runs on the rows between. Both sets are limited to the clip's rows.
        gdi::SubtractRows(gdi::RectRows(outer, sf.clip.top, sf.clip.bottom),
                          gdi::RectRows(inner, sf.clip.top, sf.clip.bottom),
                          [&](int y, int x0, int x1) { w.Span(y, x0, x1, c); });
    }
    // A border can use up the whole box: one 2 pixels wide has nothing left after a deflation by 1
    // on each side.
    if (filled && !inner.IsRectEmpty())
        FillBox(w, inner, fill);
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom)
{
    Impl& d = *m_impl;
    const gdi::Surface sf = d.Surface();
    if (!sf.Valid())
        return true;
    RopWriter w(sf, d.s.rop);
    CRect box = DeviceBox(d, left, top, right, bottom);
    const std::uint32_t fill = gdi::ToDevice(d.s.brushData.lbColor, sf.format);
    const bool filled = BrushVisible(d.s.brushData);
    // Called with an exclusive x1. With a null brush it does nothing, while the border is still
    // drawn.
    const auto interior = [&](int y, int x0, int x1) {
        if (filled)
            w.Span(y, x0, x1, fill);
    };
    d.Touch(box);
    if (!PenVisible(d.s.penData)) {
        // As in Rectangle, a shape without a pen gives up its last column and row.
        box.DeflateRect(0, 0, 1, 1);
        if (filled)
            FillRows(w, gdi::EllipseRows(box, sf.clip.top, sf.clip.bottom), fill);
        return true;
    }
    const int width = PenWidth(d.s.penData);
    // A pen centred on the edge reaches half its width beyond box. For an inside-frame pen this
    // reports more than is drawn.
    if (width > 1)
        d.Touch(SaturatedRect(std::int64_t(box.left) - width / 2, std::int64_t(box.top) - width / 2,
                              std::int64_t(box.right) + width / 2, std::int64_t(box.bottom) + width / 2));
    EllipseOutline(d, w, box, width, d.s.penData.lopnStyle == unsigned(PS_INSIDEFRAME), interior);
    return true;
}

void CDC::FillRect(const RECT* r, HBRUSH brush)
{
    Impl& d = *m_impl;
    GdiEntry e;
    // The kind is tested only after a successful lookup, and a handle of another kind, such as a
    // pen, is ignored without an error.
    if (r == nullptr || !gdi::Lookup(brush, &e) || e.kind != GdiKind::brush || !BrushVisible(e.brush))
        return;
    const gdi::Surface sf = d.Surface();
    if (!sf.Valid())
        return;
    RopWriter w(sf, R2_COPYPEN);
    const CRect box = DeviceBox(d, r->left, r->top, r->right, r->bottom);
    FillBox(w, box, gdi::ToDevice(e.brush.lbColor, sf.format));
    d.Touch(box);
}

void CDC::FillRect(const RECT* r, CBrush* brush)
{
    if (brush != nullptr)
        FillRect(r, static_cast<HBRUSH>(brush->m_hObject));
}

void CDC::FillSolidRect(const RECT* r, COLORREF color)
{
    Impl& d = *m_impl;
    // Comes before the checks, so the background colour changes even when r is null or there is no
    // target.
    SetBkColor(color);
    const gdi::Surface sf = d.Surface();
    if (r == nullptr || !sf.Valid())
        return;
    RopWriter w(sf, R2_COPYPEN);
    const CRect box = DeviceBox(d, r->left, r->top, r->right, r->bottom);
    FillBox(w, box, gdi::ToDevice(color, sf.format));
    d.Touch(box);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // The sums are formed in 64 bits and then limited, so a huge cx does not wrap round to a
    // negative edge. A negative cx or cy is put in order later by DeviceBox.
    const CRect r = SaturatedRect(x, y, std::int64_t(x) + cx, std::int64_t(y) + cy);
    FillSolidRect(&r, color);
}

void CDC::FrameRect(const RECT* r, CBrush* brush)
{
    Impl& d = *m_impl;
    LOGBRUSH lb;
    if (r == nullptr || brush == nullptr || !brush->GetLogBrush(&lb) || !BrushVisible(lb))
        return;
    const gdi::Surface sf = d.Surface();
    if (!sf.Valid())
        return;
    RopWriter w(sf, R2_COPYPEN);
    const CRect box = DeviceBox(d, r->left, r->top, r->right, r->bottom);
    const std::uint32_t c = gdi::ToDevice(lb.lbColor, sf.format);
    // The frame is one pixel wide in the brush's colour; the DC's pen and raster operation have no
    // part in it.
    gdi::TraceRectangle(box, sf.clip, [&](int x, int y, std::int64_t) { w.Pixel(x, y, c); });
    d.Touch(box);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // Top and left edges stop one pixel short; right and bottom run full.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // With x = 0 and cx = 10 this is column 9 over the full height, so both right-hand corners
    // take bottomRight.
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    // Being the last FillSolidRect call, this also leaves bottomRight as the DC's background
    // colour.
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight)
{
    if (r != nullptr)
        Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::DrawFocusRect(const RECT* r)
{
    Impl& d = *m_impl;
    const gdi::Surface sf = d.Surface();
    if (r == nullptr || !sf.Valid())
        return;
    // R2_NOT inverts what is there and ignores the pen value, which is why 0 is passed below.
    RopWriter w(sf, R2_NOT);
    const CRect box = DeviceBox(d, r->left, r->top, r->right, r->bottom);
    // Every other pixel, fixed to the device grid, so a second call undoes it.
    gdi::TraceRectangle(box, sf.clip, [&](int x, int y, std::int64_t) {
        // (4, 6) has an even sum and is inverted, (5, 6) is left alone. Testing coordinates and
        // not the step count picks the same pixels under a different clip.
        if (((x + y) & 1) == 0)
            w.Pixel(x, y, 0);
    });
    d.Touch(box);
}

bool CDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop)
{
    Impl& d = *m_impl;
    const gdi::Surface sf = d.Surface();
    if (!sf.Valid())
        return false;
    int r2 = R2_COPYPEN;
    switch (rop) {
    case PATCOPY:
        // A null brush ends just the operations that need one; DSTINVERT, BLACKNESS and WHITENESS
        // go on without it.
        if (!BrushVisible(d.s.brushData))
            return true;
        break;
    case 0x005A0049: // PATINVERT
        if (!BrushVisible(d.s.brushData))
            return true;
        r2 = R2_XORPEN;
        break;
    case DSTINVERT: r2 = R2_NOT; break;
    case BLACKNESS: r2 = R2_BLACK; break;
    case WHITENESS: r2 = R2_WHITE; break;
    default: return false;
    }
    RopWriter w(sf, r2);
    // A negative width gives a reversed box, which NormalizeRect puts in order: device x 10 and
    // width -4 cover columns 6 to 9.
    const CRect box = SaturatedRect(d.DX(x), d.DY(y), std::int64_t(d.DX(x)) + width, std::int64_t(d.DY(y)) + height);
    CRect normal = box;
    normal.NormalizeRect();
    // The brush colour is passed in every case, though inverting, black and white do not depend on
    // it.
    FillBox(w, normal, gdi::ToDevice(d.s.brushData.lbColor, sf.format));
    d.Touch(normal);
    return true;
}
