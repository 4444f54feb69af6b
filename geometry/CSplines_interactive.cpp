// Creation, the wave line and node drags of the spline.
#include "geometry/CSplines.h"

#include <algorithm>
#include <cmath>

#include "geometry/CUnitView.h"
#include "geometry/GeometryState.h"
#include "geometry/screen_marks.h"
#include "geometry/unit_services.h"
#include "geometry/view_transform.h"
#include "platform/core/CString.h"

namespace {

constexpr int kWaveLineCommand = 23;
constexpr double kLeastNodeStep = 1.0;      // mm between a node and the cursor
// The same step as the transforms use for an involute, so a dragged flank is sampled as finely as
// a moved one.
constexpr double kInvoluteEditStep = 0.1;

void ShowNodeDistance(CUnitView* view, double distance)
{
    if (view == nullptr)
        return;
    CString text;
    text.Format(u"曲线节点距离：%.4f mm", distance);
    view->SetPromptText(text);
}

} // namespace

void CSplines::EraseRubber(CDC* dc)
{
    // Drawing the rubber a second time removes it, so this has to run while the previous curve is
    // still the built one; the steps call it before their rebuild.
    if (g_rubberShown)
        DrawRubber(dc, x_Vector());
}

void CSplines::InteractiveStep(CDC* dc, CUnitView* view, x_Vector p)
{
    // Step 2 is creation and step 4, set by OnPick, a node drag. A unit whose pieceOf is not 0
    // ignores the drag, and other steps do nothing.
    if (g_cmdStep == 2 && g_curCommand == kWaveLineCommand)
        StepWaveLine(dc, view, p);
    else if (g_cmdStep == 2)
        StepCreate(dc, view, p);
    else if (g_cmdStep == 4 && pieceOf == 0)
        StepNodeDrag(dc, view, p);
}

// Five key points: A, a peak left of the chord at 1/4, the chord's middle,
// a peak right of it at 3/4, and the cursor.
void CSplines::StepWaveLine(CDC* dc, CUnitView* view, const x_Vector& p)
{
    if (view == nullptr)
        return;
    const x_Vector a = view->m_firstPoint;
    if (p.IsEqual(a))
        return;
    EraseRubber(dc);
    view->m_lastPoint = p;
    // For a = (0,0), p = (40,0) and a peak of 3 the step is 10 and the key points are (0,0),
    // (10,3), (20,0), (30,-3), (40,0). The peak height does not grow with the chord.
    const double theta = x_Vector::AngleTo(a, p);
    const double step = std::max(x_Vector::Distance(a, p) / 4.0, 1e-10);
    const double h = g_WavePeak;
    const x_Vector along(std::cos(theta), std::sin(theta));
    const x_Vector left(std::cos(theta + kPi / 2), std::sin(theta + kPi / 2));
    const x_Vector right(std::cos(theta - kPi / 2), std::sin(theta - kPi / 2));
    keyPoints.RemoveAll();
    keyPoints.Add(a);
    keyPoints.Add(a + along * step + left * h);
    keyPoints.Add(a + along * (2 * step));
    keyPoints.Add(a + along * (3 * step) + right * h);
    keyPoints.Add(p);
    ComputeSampleStep();
    RebuildCurve(0);
    DrawRubber(dc, p);
    g_rubberShown = 1;
}

// The cursor joins the curve as a node for the moment of drawing. The readout
// measures from the last node, and a close cursor removes only the node it
// added.
void CSplines::StepCreate(CDC* dc, CUnitView* view, const x_Vector& p)
{
    const int n = keyPoints.GetSize();
    // With no node yet the view's first point serves as the anchor, and without a view p itself,
    // which gives a distance of 0. It is taken by value before the cursor is added, so it stays
    // the last real node.
    const x_Vector anchor = n > 0 ? keyPoints[n - 1] : (view != nullptr ? view->m_firstPoint : p);
    if (g_cmdPointCount == 1) {
        if (view != nullptr)
            view->m_lastPoint = p;
        DrawRubberLine(anchor, p, 0, dc);
        ShowNodeDistance(view, x_Vector::Distance(anchor, p));
        return;
    }
    const int kind = workGeometry.spline.kind;
    if (g_cmdPointCount < 2 || (kind != 0 && kind != 2) || n < 2)
        return;
    // A cursor less than 1 mm from the last node is not added; the curve is then drawn through the
    // existing nodes and nothing has to be removed at the end.
    const bool appended = x_Vector::Distance(p, anchor) >= kLeastNodeStep;
    if (appended) {
        keyPoints.Add(p);
        ComputeSampleStep();
        nodes.Copy(keyPoints);
    }
    EraseRubber(dc);
    RebuildCurve(1);
    g_rubberShown = 1;
    ShowNodeDistance(view, x_Vector::Distance(anchor, p));
    DrawRubberLine(anchor, p, 0, dc);
    DrawRubber(dc, p);
    if (view != nullptr)
        view->m_lastPoint = p;
    if (appended) {
        // Both arrays lose the cursor again; if it stayed, each further step would leave one more
        // node behind.
        keyPoints.RemoveAt(keyPoints.GetSize() - 1);
        nodes.RemoveAt(nodes.GetSize() - 1);
    }
}

void CSplines::StepNodeDrag(CDC* dc, CUnitView* view, const x_Vector& p)
{
    // Only the working copy changes; nodes keeps the old position until CommitTransform.
    if (dragNode >= 0 && dragNode < keyPoints.GetSize())
        keyPoints[dragNode] = p;
    EraseRubber(dc);
    g_rubberShown = 1;
    if (workGeometry.spline.kind == 1) {
        g_SplineStep = kInvoluteEditStep;
        BuildInvoluteCurve();
    } else {
        ComputeSampleStep();
        RebuildCurve(0);
    }
    DrawRubberLine(edit->dragStart, p, 0, dc);
    DrawRubber(dc, p);
    if (view != nullptr) {
        CString text;
        text.Format(u"曲线控制点：%d", keyPoints.GetSize());
        view->SetPromptText(text);
    }
}

void CSplines::OnPick(CDC* dc, CUnitView* view, x_Vector point)
{
    if (view == nullptr)
        return;
    // The first pick selects the curve; a later one on a grip, with no command running, starts the
    // drag.
    if (!selected) {
        if (HitTest(point, 0)) {
            view->m_pickUnit = this;
            selected = picked = 1;
            view->m_pickedFlag = 1;
            g_pickMark = 1;
        }
    } else if (g_curCommand == 0 && role == kRoleDrawing && gearKind == 0) {
        const int grip = HitTestGrip(point);
        view->m_gripNumber = grip;
        if (grip > 0) {
            ResetEntityStates();
            // Grip numbers count from 1, with 0 for a miss, while dragNode indexes keyPoints from
            // 0.
            dragNode = grip - 1;
            view->m_gripDragFlag = 1;
            edit->dragStart = edit->gripHit;
            picked = 1;
            view->m_firstPoint = edit->gripHit;
            view->m_dragPixel[0] = WorldToScreen(edit->gripHit);
            g_cmdStep = 4;
            g_pickMark = 1;
        }
    }
    if (view->m_gripDragFlag) {
        view->m_pickUnit = this;
        DrawGrips(dc);
        if (role == kRoleDrawing)
            DrawPickBox(edit->dragStart, dc);
        Draw(dc, 0, nullptr);
    }
}
