/*
 * Implements a straight auxiliary line whose kind, auxKind, decides its line type. The committed
 * ends live in geometry and serve picking, extents and the archive, while workGeometry holds the
 * edited ends. Transforms and drags write only the working line, and CommitTransform copies its
 * ends back, sets the line type again and marks the grips stale. The next Draw then rebuilds grips
 * and extents. During a drag the preview is erased by drawing it a second time, so the erasing
 * pass must precede a change to the working ends.
 */
#include "geometry/CDimDASH.h"

#include <cmath>

#include "geometry/CUnitDocument.h"
#include "geometry/CUnitView.h"
#include "geometry/GeometryState.h"
#include "geometry/dimension_drawing.h"
#include "geometry/line_distance.h"
#include "geometry/pick_and_drag.h"
#include "geometry/plane_geometry.h"
#include "geometry/raster.h"
#include "geometry/screen_marks.h"
#include "geometry/unit_services.h"
#include "geometry/view_transform.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_SERIAL(CDimDASH, CUnit, 1)

namespace {

constexpr double kDegrees = 57.29577951308232;
// Per-axis limit in world units; a line whose ends are closer than this in both x and y is not
// drawn.
constexpr double kCoincident = 0.001;

// Returns the byte unchanged, because Serialize also reads auxKind through it; the true flags are
// reduced to 0 or 1 by the caller.
std::uint8_t ReadFlag(CArchive& ar)
{
    std::uint8_t b = 0;
    ar >> b;
    return b;
}

bool Coincide(const x_Vector& a, const x_Vector& b)
{
    return std::fabs(a.x - b.x) < kCoincident && std::fabs(a.y - b.y) < kCoincident;
}

} // namespace

CDimDASH::CDimDASH() : CUnit(UnitFamily::line)
{
    CUnit::ResetState();
    role = kRoleAnnotation;
    auxKind = 0;
    // Takes the counter's present value without advancing it; Make and the copying modes other
    // than 1 increment it beforehand.
    unitId = g_UnitIdCounter;
    lineStyle = g_CurrentLineStyle;
    colour = g_AnnotationColor;
    dashDot = g_CurrentDashDot;
}

CDimDASH::~CDimDASH()
{
    CUnit::FreeCaches();
}

// The counter moves before construction because the constructor reads it, and the kind is set
// before the commit because the line type depends on it. The caller receives the new line and has
// to keep or delete it.
CDimDASH* CDimDASH::Make(const x_Vector& a, const x_Vector& b, std::uint8_t kind)
{
    ++g_UnitIdCounter;
    auto* line = new CDimDASH();
    line->auxKind = kind;
    line->workGeometry.line = MakeLineRecord(a.x, a.y, b.x, b.y);
    // The whole record is copied here, since the commit transfers only the two end points.
    line->geometry.line = line->workGeometry.line;
    line->CommitTransform();
    return line;
}

// The line's tail (p1, p2, used, refActive, refPoint, auxKind), then
// auxValue: 59 bytes.
void CDimDASH::Serialize(CArchive& ar)
{
    CUnit::Serialize(ar);
    x_LineData& g = geometry.line;
    if (ar.IsStoring()) {
        ar << g.p1 << g.p2 << std::uint8_t(g.used ? 1 : 0) << std::uint8_t(refActive ? 1 : 0);
        ar << refPoint << auxKind << auxValue;
        return;
    }
    ar >> g.p1 >> g.p2;
    g.used = ReadFlag(ar) != 0 ? 1 : 0;
    refActive = ReadFlag(ar) != 0 ? 1 : 0;
    ar >> refPoint;
    auxKind = ReadFlag(ar);
    ar >> auxValue;
    // The working line is not loaded; the next Draw sees the cleared flag and copies the ends into
    // it.
    gripsValid = 0;
}

// Every commit sets the line type again from the kind; kind 0 takes the
// type current at that moment.
void CDimDASH::ApplyLineType()
{
    switch (auxKind) {
    case 0:
        lineStyle = g_CurrentLineStyle;
        dashDot = g_CurrentDashDot;
        break;
    case 1:
        lineStyle = 0;
        dashDot = 0;
        break;
    case 2:
        lineStyle = 2;
        dashDot = 0;
        break;
    case 4:
        lineStyle = 1;
        dashDot = 0;
        break;
    // Kind 3, the centre line, lands here and becomes dash-dot, as does a kind byte that has no
    // case of its own.
    default:
        lineStyle = 1;
        dashDot = 1;
        break;
    }
}

// Only the ends are taken over; the other fields of the committed record stay as they were.
void CDimDASH::CommitTransform()
{
    geometry.line.p1 = workGeometry.line.p1;
    geometry.line.p2 = workGeometry.line.p2;
    gripsValid = 0;
    complete = 1;
    ApplyLineType();
}

void CDimDASH::Draw(CDC* dc, int mode, std::uint8_t* raster)
{
    g_DashPhase = 0;
    // An out-of-range style is replaced in the member itself, so it stays 0 after this draw.
    if (lineStyle < 0 || lineStyle > 2)
        lineStyle = 0;
    COLORREF c = (selected || picked) ? g_SelectedColor : colour;
    // While the property panel is shown the line's own colour wins over the selection colour.
    if (g_PropertyPanelShown)
        c = colour;
    const int style = lineStyle;
    DimPenScope pen(dc, style, c, R2_COPYPEN);
    const x_LineData& g = geometry.line;
    x_LineData& w = workGeometry.line;
    // A line without visible length skips the drawing but still gets its grips and extents below.
    if (!Coincide(g.p1, g.p2)) {
        if (mode == 0 && dc != nullptr) {
            // The dashed branches take the working ends, the plain one the committed ends.
            if (auxKind == 0 && style == 2) {
                DrawDashedLine(c, dc, dashDot ? 0 : 1, w.p1, w.p2);
            } else if (auxKind == 4) {
                DrawDashedLine(c, dc, 1, w.p1, w.p2);
            } else {
                const POINT a = WorldToScreen(g.p1), b = WorldToScreen(g.p2);
                dc->MoveTo(a.x, a.y);
                dc->LineTo(b.x, b.y);
                // MoveTo and LineTo have moved the pen, so the remembered position no longer
                // holds.
                g_PenPosValid = 0;
            }
        } else if (mode == 1) {
            const POINT a = WorldToScreen(g.p1), b = WorldToScreen(g.p2);
            // At step 4 the working line carries the dragged end, which a refresh from the
            // committed line would discard.
            if (g_cmdStep != 4)
                w = g;
            g_RasterDrawColor = c;
            // Style 1 with dashDot set becomes raster pattern 3; otherwise the style number serves
            // as the pattern.
            g_RasterDrawStyle = static_cast<std::uint8_t>(style == 1 && dashDot ? 3 : style);
            DrawLineCurrentStyle(raster, a.x, a.y, b.x, b.y);
        }
    }
    if (!gripsValid) {
        // Brings the working ends into line with the committed ones, for instance after loading.
        w.p1 = g.p1;
        w.p2 = g.p2;
        gripsValid = 1;
        UpdateGripPoints();
        ComputeExtents();
    }
}

void CDimDASH::DrawRubber(CDC* dc, x_Vector)
{
    const x_LineData& w = workGeometry.line;
    // Equal ends draw nothing on either pass, so drawing and erasing stay paired as long as the
    // working line is unchanged between them.
    if (dc == nullptr || w.p1.IsEqual(w.p2))
        return;
    DimPenScope pen(dc, g_RubberLineStyle, g_ActiveColor, R2_NOTXORPEN);
    DimLineSink{dc, nullptr, false}(w.p1, w.p2);
}

void CDimDASH::ComputeExtents()
{
    extentMin = x_Vector::MinCorner(geometry.line.p1, geometry.line.p2);
    extentMax = x_Vector::MaxCorner(geometry.line.p1, geometry.line.p2);
}

// A centre line is hit by world distances, the others by rounded pixels.
bool CDimDASH::HitTest(x_Vector p, std::uint8_t mode)
{
    const x_Vector& a = geometry.line.p1;
    const x_Vector& b = geometry.line.p2;
    if (mode != 0)
        return PointOnSegment(a, b, p);
    bool hit = false;
    if (auxKind == 3) {
        using V = x_Vector;
        hit = (V::Distance(p, a) + V::Distance(p, b) - V::Distance(b, a)) * g_ViewScale < 0.65;
    } else {
        const POINT s = WorldToScreen(p), pa = WorldToScreen(a), pb = WorldToScreen(b);
        hit = DistanceInt(s.x, s.y, pb.x, pb.y) + DistanceInt(s.x, s.y, pa.x, pa.y)
                  - DistanceInt(pa.x, pa.y, pb.x, pb.y)
              < 0.65;
    }
    if (hit)
        hitSegment = 0;
    return hit;
}

// Returns the number of the grip found, −1 for the reference point of a piece, or 0 for nothing.
// OnPick starts a drag only for 1 to 3.
int CDimDASH::HitTestGrip(x_Vector point)
{
    const int k = FindGripNear(keyPoints, point, edit->gripHit);
    if (k != 0)
        return k;
    if (refActive && pieceOf != 0 && GripSquareHit(point, refPoint)) {
        edit->gripHit = refPoint;
        return -1;
    }
    return 0;
}

void CDimDASH::DrawGrips(CDC* dc)
{
    DrawGripSquares(*this, dc);
}

void CDimDASH::UpdateGripPoints()
{
    const x_LineData& g = geometry.line;
    keyPoints.RemoveAll();
    gripPoints.RemoveAll();
    // The order matters: OnPick treats grip 1 as p1 and grip 3 as the middle.
    for (const x_Vector& p : {g.p1, g.p2, (g.p1 + g.p2) / 2.0}) {
        keyPoints.Add(p);
        gripPoints.Add(p);
    }
}

x_Vector CDimDASH::NearestEnd(x_Vector& out, const x_Vector& point, double* distance)
{
    out = NearerSegmentEnd(geometry.line.p1, geometry.line.p2, point, distance);
    return out;
}

double CDimDASH::DistanceTo(x_Vector& p, int, int, double)
{
    return SegmentDistance(geometry.line.p1, geometry.line.p2, p);
}

x_Vector CDimDASH::NearestPoint(x_Vector& out, x_Vector& p, std::uint8_t withinSpan, double* distance, int)
{
    const x_Vector& a = geometry.line.p1;
    const x_Vector u = geometry.line.p2 - a;
    const double len2 = u.x * u.x + u.y * u.y;
    // A line this short has no usable direction, and dividing by its squared length would blow up;
    // the caller gets an unset point and a distance of 1e10.
    if (std::sqrt(len2) < 1e-6) {
        if (distance != nullptr)
            *distance = 1e10;
        out = Unset();
        return out;
    }
    const x_Vector w = p - a;
    // t is the position along the line, 0 at p1 and 1 at p2. For (0, 0) to (10, 0) and the point
    // (12, 3) it is 1.2: with withinSpan the nearer end is returned, otherwise (12, 0) at distance
    // 3.
    const double t = (w.x * u.x + w.y * u.y) / len2;
    if (withinSpan && (t > 1.0 || t < 0.0))
        return NearestEnd(out, p, distance);
    out = a + u * t;
    out.valid = 1;
    if (distance != nullptr)
        *distance = x_Vector::Distance(out, p);
    return out;
}

void CDimDASH::Move(x_Vector offset)
{
    // Starting from the committed line keeps repeated calls from adding up; the move takes effect
    // for picking only after CommitTransform.
    workGeometry.line = geometry.line;
    workGeometry.line.p1 = geometry.line.p1 + offset;
    workGeometry.line.p2 = geometry.line.p2 + offset;
}

bool CDimDASH::Mirror(x_Vector a, x_Vector b)
{
    workGeometry.line = geometry.line;
    workGeometry.line.p1.MirrorAbout(a, b);
    workGeometry.line.p2.MirrorAbout(a, b);
    return true;
}

bool CDimDASH::Rotate(x_Vector centre, double angle)
{
    workGeometry.line = geometry.line;
    workGeometry.line.p1.RotateAbout(centre, angle);
    workGeometry.line.p2.RotateAbout(centre, angle);
    return true;
}

bool CDimDASH::Scale(x_Vector base, x_Vector f)
{
    workGeometry.line = geometry.line;
    // Both factors apply to each end, so unequal factors may change the line's direction as well
    // as its length.
    workGeometry.line.p1.ScaleAbout(base, f.x, f.y);
    workGeometry.line.p2.ScaleAbout(base, f.x, f.y);
    return true;
}

bool CDimDASH::Copy(int mode, CUnit*& out)
{
    if (mode != 1)
        ++g_UnitIdCounter;
    auto* copy = new CDimDASH();
    if (mode == 1)
        copy->unitId = unitId;
    // Mode 2 copies the line as being edited, other modes the committed one. The copy gets it in
    // both records, so it needs no commit.
    const x_LineData& source = mode == 2 ? workGeometry.line : geometry.line;
    copy->workGeometry.line = source;
    copy->geometry.line = source;
    CopyCommonAttributes(copy);
    copy->auxKind = auxKind;
    copy->auxValue = auxValue;
    copy->complete = 1;
    out = copy;
    return true;
}

void CDimDASH::OnPick(CDC* dc, CUnitView* view, x_Vector point)
{
    if (view == nullptr)
        return;
    // Only lines in the annotation role offer grips, and only while no command is running.
    if (selected && g_curCommand == 0 && role == kRoleAnnotation) {
        g_rubberShown = 0;
        const int k = HitTestGrip(point);
        view->m_gripNumber = k;
        if (k >= 1 && k <= 3) {
            if (k == 3)
                ResetEntityStates();
            BeginGripDrag(*this, *view, k == 3 ? 3 : 4);
            g_PenPosValid = 0;
            // Must precede the assignment below, since a draw with stale grips overwrites the
            // working ends.
            Draw(dc, 0, nullptr);
            const x_LineData g = geometry.line;
            workGeometry.line = g;
            // StepEndDrag moves p2 only, so grabbing p1 exchanges the ends first. Once committed,
            // the ends stay exchanged.
            if (k == 1)
                std::swap(workGeometry.line.p1, workGeometry.line.p2);
        }
    } else if (!selected) {
        SelectOnHit(*this, *view, point);
    }
    if (!view->m_gripDragFlag)
        return;
    view->m_dragUnit = this;
    view->m_pickUnit = this;
}

void CDimDASH::InteractiveStep(CDC* dc, CUnitView* view, x_Vector p)
{
    x_LineData& w = workGeometry.line;
    if (g_cmdStep == 3) {
        // The offset is measured from the drag start and added to the committed ends, so rounding
        // does not build up from one cursor move to the next.
        const x_Vector d = p - edit->dragStart;
        edit->moveDelta = d;
        w.p1 = geometry.line.p1 + d;
        w.p2 = geometry.line.p2 + d;
        return;
    }
    if (g_cmdStep == 4) {
        StepEndDrag(dc, view, p);
    } else {
        // Outside both drag steps the first point stands and the second follows the cursor.
        w.p2 = p;
        g_LineEndPoint = p;
        if (auxKind != 3)
            DrawRubberLineAlt(w.p1, w.p2, dc);
    }
    // A centre line shows neither the rubber line nor the readout of length and angle.
    if (auxKind != 3 && view != nullptr) {
        CString readout;
        readout.Format(u"长度：%0.4fmm ，角度：%.4f°", x_Vector::Distance(w.p1, w.p2),
                       x_Vector::AngleTo(w.p1, w.p2) * kDegrees);
        view->SetPromptText(readout);
    }
}

// Near its own line the dragged end slides along the line's direction.
void CDimDASH::StepEndDrag(CDC* dc, CUnitView* view, const x_Vector& cursor)
{
    // The previous preview goes first, while the working line still has the ends it was drawn
    // with.
    if (rubberShown)
        DrawRubber(dc, cursor);
    // The foot is taken on the committed line, whose direction stays fixed throughout the drag.
    const x_Vector foot = PerpendicularFoot(cursor, geometry.line.p1, geometry.line.p2);
    rubberShown = 1;
    const POINT c = WorldToScreen(cursor), f = WorldToScreen(foot);
    // The catch range grows with the pen: a width of 1 gives 9 pixels, reaching from 9 before the
    // foot to 8 past it on each axis.
    const int half = g_PenWidth + 8;
    const bool nearFoot = c.x >= f.x - half && c.x < f.x + half && c.y >= f.y - half && c.y < f.y + half;
    if (nearFoot) {
        workGeometry.line.p2 = foot;
        // The view's cursor point moves to the foot too, so that it agrees with the end just set.
        if (view != nullptr)
            view->m_cursorPoint = foot;
    } else {
        workGeometry.line.p2 = cursor;
    }
    DrawRubber(dc, cursor);
    // This second line follows the raw cursor even when the end has been placed on the foot.
    DrawRubberLine(edit->dragStart, cursor, 0, dc);
}
