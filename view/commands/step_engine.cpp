// The one entry through which an input point (click, typed point, right
// button finisher) advances the running command: phase rules, automatic
// completion, counting, idle picking and the drawing-command dispatch.

#include <mutex>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "geometry/screen_marks.h"
#include "geometry/unit_services.h"
#include "geometry/view_transform.h"
#include "view/CZorvaView.h"

// The phase rules run before the point is counted, so they see only the earlier points. A point
// that completes the command places the floating unit and goes no further; the others go to idle
// picking, StepEditCommand or StepDrawingCommand by g_cmdStep.
void CZorvaView::StepCommand(CDC* dc, int inputKind)
{
    m_inputPoint = m_cursorPoint;
    if (inputKind != 2)
        m_lastInputPoint = m_cursorPoint;
    m_commandDone = 0;
    m_markInputPoint = 0;
    m_pendingMarkSet = 0;
    EraseStepOverlays(dc);
    if (!PassStepPhase())
        return;
    if (m_commandDone) {
        if (m_pFloatUnit != nullptr)
            PlaceFloatingEntity();
        return;
    }
    const x_Vector p = m_inputPoint;
    ++g_cmdPointCount;
    m_unitHit = m_gripActive = 0;
    // Batch contour picking belongs to kCmdPath yet enters both branches below at any count: a
    // click renews the base points and is handled as an idle pick, not passed to StepEditCommand.
    const bool batchPick = g_curCommand == kCmdPath && g_batchContourPick;
    if ((g_cmdPointCount == 1 && g_cmdStep == kStepPointInput) || batchPick) {
        m_pointsA.Add(p);
        m_basePoint = m_secondPoint = p;
        m_firstPoint = p;
        const POINT px = WorldToScreen(p);
        m_selectionRect = {px.x, px.y, px.x, px.y};
    }
    if ((g_curCommand == 0 && g_cmdPointCount == 1 && g_cmdStep == kStepIdlePick) || batchPick) {
        // Picking marks and numbers entities the worker may be walking.
        if (m_workerRequest.load() != 0) {
            PrintLine(CString(u"#请等待线程处理完成..."));
            return;
        }
        IdlePick(dc, p);
        return;
    }
    if (g_cmdStep == kStepSelect) {
        g_inputPoints.Add(p);
        if (g_LockSwitch) {
            PrintLine(CString(u"#锁定开关已开启，无法操作"));
            return;
        }
        StepEditCommand(dc, inputKind);
        return;
    }
    if (g_cmdStep == kStepPointInput) {
        if (g_LockSwitch) {
            PrintLine(CString(u"#锁定开关已开启，无法操作"));
            return;
        }
        g_inputPoints.Add(p);
        StepDrawingCommand(dc);
    }
}

// The XOR overlays of the last move go before the point is taken. The
// rubber curve of a spline being drawn is XOR over the frame, and no frame
// is drawn between its clicks: it is erased before its flag drops, or the
// curve of the last move would stay on the screen.
void CZorvaView::EraseStepOverlays(CDC* dc)
{
    if (g_rubberShown && g_cmdStep == kStepPointInput && g_curCommand == kCmdSpline && m_pFloatUnit != nullptr)
        m_pFloatUnit->DrawRubber(dc, m_cursorPoint);
    g_rubberShown = 0;
    DrawGuideLine(dc);
    EraseRubberLine(dc);
    // A second XOR pass over the same segment restores the pixels, so the stored ends must be
    // those last drawn. The flag drops with it, or the next call would draw the line back.
    if (m_trackShown) {
        DrawXorSegment(m_trackShownFrom, m_trackShownTo, dc);
        m_trackShown = 0;
    }
}

// The rules of the step's phase before the point counts; false when the
// point must not be used.
bool CZorvaView::PassStepPhase()
{
    switch (g_cmdStep) {
    case kStepIdlePick:
        // The increment in StepCommand turns this into the 1 that idle picking tests for.
        g_cmdPointCount = 0;
        return true;
    case kStepPointInput:
        // A refused ellipse click stops here, before AutoComplete could finish the command with
        // it.
        return !RefuseDegenerateEllipseClick() && AutoComplete();
    case kStepGripMove:
    case kStepGripStretch:
        if (m_workerRequest.load() != 0) {
            PrintLine(CString(u"#请等待线程处理完成..."));
            return false;
        }
        // Counted up to 0 in StepCommand, so the click that ends a drag is not also taken as an
        // idle pick, which needs 1.
        g_cmdPointCount = -1;
        if (m_gripActive)
            CommitGripDrag();
        // Changed only after the commit, because CommitGripDrag reads g_cmdStep to tell a move
        // from a stretch.
        g_cmdStep = kStepIdlePick;
        return true;
    default:
        return true;
    }
}

// Automatic completion, tested on the count before this point is counted;
// false when the point must not be used at all.
bool CZorvaView::AutoComplete()
{
    // Points already taken, without this one: a rectangle's first click finds 0 and is counted,
    // its second finds 1 and completes.
    const int count = g_cmdPointCount;
    bool done = false;
    switch (g_curCommand) {
    case kCmdRectangle:
    case kCmdPolygon:
    case kCmdDimCircle:
        done = count >= 1;
        break;
    case kCmdEllipse:
    case kCmdArc:
    case kCmdDimAligned:
    case kCmdDimLinear:
    case kCmdDimArc:
    case kCmdDimAngle:
        done = count >= 2;
        break;
    case kCmdEllipseArc:
        done = count >= 4;
        // The completing point never reaches StepEllipse, so the end of the arc is set from it
        // here.
        if (done && m_pFloatUnit != nullptr)
            m_pFloatUnit->SetEndFromPoint(m_inputPoint);
        break;
    case kCmdCircle:
        // Mode 2 completes on the third point, the other modes on the second.
        done = count >= (g_CircleMode == 2 ? 2 : 1);
        break;
    case kCmdWaveLine:
        done = count >= 1;
        break;
    case kCmdToolPoint:
        if (count == -1) {
            // The replace question is still open: the point is not used.
            return false;
        }
        done = count >= 1;
        if (done && m_pFloatUnit != nullptr) {
            // NumberOnDrawing finds the tool point by this role and takes inputPoints[1] as the
            // end of the last travel line.
            m_pFloatUnit->role = kRoleCutPoint;
            m_pFloatUnit->inputPoints[1] = m_inputPoint;
            PrintSeparator();
            PrintLine(CString(u"操作完成"));
        }
        break;
    default:
        break;
    }
    if (done) {
        g_cmdPointCount = -1;
        m_commandDone = 1;
    }
    return true;
}

// Needs a non-null m_pFloatUnit, which StepCommand tests. The transform is committed and the unit
// marked complete before it enters the document.
void CZorvaView::PlaceFloatingEntity()
{
    CUnit* unit = m_pFloatUnit;
    unit->selected = 0;
    unit->hoverShown = 0;
    unit->CommitTransform();
    unit->complete = 1;
    CZorvaDoc* doc = GetZorvaDoc();
    // The unit is appended whole only when PlaceShapeAsPieces declines it.
    if (!PlaceShapeAsPieces() && doc != nullptr)
        doc->AppendUnit(unit);
    PurgeDegenerateEntities(0);
    g_cmdPointCount = 0;
    SetCommand(0);
}

// A move is recorded as the displacement m_dragDelta for each unit; a stretch has no single
// displacement and goes through RecordDeleteObject.
void CZorvaView::CommitGripDrag()
{
    CZorvaDoc* doc = GetZorvaDoc();
    CUnit* picked = m_pPickedUnit;
    if (doc == nullptr || picked == nullptr)
        return;
    // The record addresses the unit by position, so listIndex must be current for every unit
    // passed in.
    auto commitMove = [&](CUnit* u) {
        u->CommitTransform();
        doc->RecordTransformAt(u->listIndex, m_dragDelta);
    };
    const bool move = g_cmdStep == kStepGripMove;
    if (move) {
        if (m_joinedUnit != nullptr && picked->GetType() == 1)
            commitMove(m_joinedUnit);
        // A grouped piece or block member takes its whole group along, except paths. The picked
        // unit gets no commit of its own here, since the loop covers its group.
        if ((picked->pieceOf != 0 || picked->blockMember) && picked->group != 0) {
            for (CUnit* u : doc->m_unitList)
                if (!u->deleted && u->group == picked->group && u->role != kRolePath)
                    commitMove(u);
        } else {
            commitMove(picked);
        }
    } else {
        if (m_joinedUnit != nullptr && picked->GetType() == 1)
            doc->RecordDeleteObject(m_joinedUnit);
        doc->RecordDeleteObject(picked);
    }
    // Moves purge with 2 and other edits with 0, as in StepTransform and ReplaceSelectionByCopies.
    PurgeDegenerateEntities(move ? 2 : 0);
    ResetEntityStates();
    RedrawNow();
    m_pPickedUnit = nullptr;
}

// The release must come first; after the assignment it would act on the new unit.
void CZorvaView::NewFloating(CUnit* unit)
{
    ReleaseFloatingEntity();
    m_pFloatUnit = unit;
}

// Cases that break go on to CommonStepTail, which advances m_subStep; those that return skip it,
// so their step methods must do any such work themselves.
void CZorvaView::StepDrawingCommand(CDC* dc)
{
    switch (g_curCommand) {
    case kCmdLine:
        if (g_LineMode == 2 || g_LineMode == 3)
            StepParallelLine(dc);
        else
            StepLineOrPolyline(dc);
        return;
    case kCmdPolyline:
        if (m_polyArcMode)
            StepPolylineArc(dc);
        else
            StepLineOrPolyline(dc);
        return;
    case kCmdCircle:
        StepCircle(dc);
        break;
    case kCmdArc:
        StepArc(dc);
        break;
    case kCmdToolPoint:
        StepToolPoint(dc);
        break;
    case kCmdRectangle:
        StepRectangle(dc);
        break;
    case kCmdPolygon:
        StepPolygon(dc);
        break;
    case kCmdEllipse:
    case kCmdEllipseArc:
        StepEllipse(dc);
        break;
    case kCmdSpline:
        StepSpline(dc);
        break;
    case kCmdWaveLine:
        StepWaveLine(dc);
        break;
    case kCmdText:
        StepText(dc);
        return;
    case kCmdDimAligned:
    case kCmdDimLinear:
    case kCmdDimCircle:
    case kCmdDimArc:
    case kCmdDimAngle:
    case kCmdAuxLine:
    case kCmdCentreLine:
        StepDimension(dc);
        return;
    default:
        return;
    }
    CommonStepTail(dc);
}

// The mark is remembered as well as drawn. StepCommand clears m_pendingMarkSet at the start of
// each input, so it stands until the next one.
void CZorvaView::MarkInputPoint(CDC* dc, const x_Vector& point)
{
    DrawFilledGrip(point, dc);
    m_pendingMark = point;
    m_pendingMarkSet = 1;
}

void CZorvaView::CommonStepTail(CDC* dc)
{
    ++m_subStep;
    ShowPrompt(CString(), 2);
    // StepCommand set both points to the first click, so unless the step method changed them the
    // new unit starts with no extent.
    if (g_cmdStep == kStepPointInput && g_cmdPointCount == 1 && m_pFloatUnit != nullptr) {
        m_pFloatUnit->inputPoints[0] = m_basePoint;
        m_pFloatUnit->inputPoints[1] = m_secondPoint;
    }
    // Cleared at the start of StepCommand, so a mark appears only if it was asked for during this
    // input.
    if (m_markInputPoint) {
        m_inputMarkShown = 1;
        MarkInputPoint(dc, m_inputPoint);
    }
}
