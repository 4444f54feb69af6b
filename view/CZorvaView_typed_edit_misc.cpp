// Typed input of trim, break (divide and split are in
// CZorvaView_typed_edit_divide.cpp), extend, align, fillet, chamfer,
// tangent, paste, explode, erase, origin offset and offset.

#include <cmath>
#include <mutex>

#include "app/AppState.h"
#include "app/CRest.h"
#include "app/CZorvaDoc.h"
#include "geometry/CPolygon.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "geometry/unit_services.h"
#include "view/CZorvaView.h"
#include "view/view_settings_sync.h"
#include "view/view_entities.h"

namespace {

// The bound itself is allowed: 0.0001 passes, 0.00005 is refused.
constexpr double kLeastSetting = 0.0001;    // fillet radius, chamfer distances

} // namespace

// True means the text was used up, even if that only repeated the prompt or undid nothing; false
// means it fits no input of the current step.
bool CZorvaView::TypedTrimExtend(CDC* dc, const CString& text)
{
    const TypedValues t = ReadTyped(text);
    switch (g_curCommand) {
    case kCmdTrim:
        if (text == u"u") {
            // m_editCount limits how many undo steps "u" may take. At zero the key is still
            // accepted, but nothing is undone.
            if (m_editCount >= 1) {
                --m_editCount;
                UndoOrRedoByKey(false);
            }
            return true;
        }
        if (t.n >= 2) {
            FeedTypedPoint(dc, {t.v[0], t.v[1]}, -1);
            return true;
        }
        return false;
    case kCmdBreak: {
        if (text == u"u") {
            SetCommand(0);
            return true;
        }
        // Modes are stored under the command number less one. Mode 0 takes points at every step;
        // the other modes take a point at step 0 and a single number after it.
        const int mode = GetCommandMode(kCmdBreak - 1);
        if ((mode == 0 || m_subStep == 0) && t.n >= 2) {
            FeedTypedPoint(dc, {t.v[0], t.v[1]}, -1);
            return true;
        }
        if (mode != 0 && m_subStep >= 1 && t.n >= 1) {
            // The split length is taken as typed, not cut to four decimals.
            double raw[4] = {};
            ParseTypedValues(text, raw);
            // Mode 1 uses the value from ReadTyped, the other non-zero modes the raw one, so a
            // typed 12.34567 reaches the split with all its decimals.
            DivideOrSplit(mode == 1 ? t.v[0] : raw[0]);
            return true;
        }
        return false;
    }
    case kCmdExtend:
        if (text == u"u") {
            TypedStepBack();
            return true;
        }
        // An empty line ends the selection. The step advances only if at least one unit is
        // selected; otherwise the same prompt comes again.
        if (m_subStep == 0 && text.IsEmpty()) {
            if (CountSelectedUnits(0) >= 1)
                ++m_subStep;
            ShowPrompt(CString(), 0);
            return true;
        }
        return false;
    case kCmdAlign:
        if (m_subStep == 0) {
            if (CountSelectedUnits(0) >= 1)
                ++m_subStep;
            ShowPrompt(CString(), 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CZorvaView::TypedCorners(CDC* dc, const CString& text)
{
    (void)dc;
    const int command = g_curCommand;
    if (text == u"u") {
        if (command != kCmdTangent) {
            TypedStepBack();
            return true;
        }
        // The step is kept before the decrement because the reset depends on where "u" was typed:
        // going from 2 to 1 leaves the entity states alone, while "u" at step 1 or 0 resets them.
        const int was = m_subStep;
        if (m_subStep > 0)
            --m_subStep;
        if (was <= 1)
            ResetEntityStates();
        RedrawNow();
        ShowPrompt(CString(), 0);
        return true;
    }
    if (command == kCmdTangent) {
        if (m_subStep == 0 && text.IsEmpty()) {
            if (CountSelectedUnits(0) >= 1)
                ++m_subStep;
            ShowPrompt(CString(), 0);
            return true;
        }
        return false;
    }
    // Fillet and chamfer take new values only before the first pick; later the text is passed back
    // as not fitting.
    if (m_subStep != 0)
        return false;
    double raw[4] = {};
    const int n = ParseTypedValues(text, raw);
    if (n < 1)
        return false;
    // One value serves both chamfer distances: 3 gives 3 and 3, while 3 and 5 stay as typed. A
    // fillet ignores any further value.
    const double first = raw[0], second = (command == kCmdChamfer && n >= 2) ? raw[1] : raw[0];
    // The negated comparison also refuses a NaN, which a plain "less than" would let through. The
    // text counts as used, and the stored settings stay as they were.
    if (!(first >= kLeastSetting) || !(second >= kLeastSetting)) {
        PrintLine(CString(u"#输入数值必须大于0"));
        return true;
    }
    // A new value starts the corner afresh: the working entity is renewed.
    ReleaseFloatingEntity();
    m_pFloatUnit = new CPolygon();
    if (command == kCmdFillet) {
        g_FilletRadius = first;
    } else {
        g_ChamferDist1 = first;
        g_ChamferDist2 = second;
    }
    g_SettingsDirty = 1;
    ShowPrompt(CString(), 0);
    return true;
}

// The document may be null. The paste and origin cases test for it themselves, because they pass
// it on by reference.
bool CZorvaView::TypedMisc(CDC* dc, const CString& text)
{
    const TypedValues t = ReadTyped(text);
    CZorvaDoc* doc = GetZorvaDoc();
    switch (g_curCommand) {
    case kCmdPathView3D:
        if (t.n < 1)
            return false;
        // The fraction is dropped first, then the value is held to 10..360: 45.9 gives 45, 7.9
        // gives 10 and 500 gives 360. Limiting the double before the cast keeps a huge number from
        // overflowing the int.
        g_Path3DContours = static_cast<int>(std::fmin(360.0, std::fmax(10.0, std::trunc(t.v[0]))));
        // The cast drops the fraction, so 0.5 counts as 0 and 2 as 1. With one value typed, the
        // flag keeps its setting.
        if (t.n >= 2)
            g_Path3DFlat = static_cast<int>(t.v[1]) != 0 ? 1 : 0;
        Path3DSettingsToBlocks();
        g_SettingsDirty = 1;
        ShowPrompt(CString(), 0);
        RedrawNow();
        return true;
    case kCmdCentreLine:
        if (text != u"u")
            return false;
        SetCommand(0);
        return true;
    case kCmdPaste:
        if (t.n < 1 || doc == nullptr)
            return false;
        TypedPasteDisplacement(*doc, t);
        return true;
    case kCmdExplode:
        // Any input carries the command out. Text other than an empty line only adds the message,
        // printed after SetCommand so that it follows whatever ending the command shows.
        ExplodeSelected();
        ResetEntityStates();
        SetCommand(0);
        if (!text.IsEmpty())
            PrintLine(CString(u"#输入有误"));
        return true;
    case kCmdErase:
        EraseSelected();
        SetCommand(0);
        if (!text.IsEmpty())
            PrintLine(CString(u"#输入有误"));
        return true;
    case kCmdOriginOffset:
        if (t.n < 2 || doc == nullptr)
            return false;
        MoveOrigin(*doc, {t.v[0], t.v[1]});
        return true;
    case kCmdOffset:
        return TypedOffset(dc, text, t);
    default:
        return false;
    }
}

// A paste placed by a typed point, or a distance toward the cursor, from
// the base point.
void CZorvaView::TypedPasteDisplacement(CZorvaDoc& doc, const TypedValues& t)
{
    const x_Vector p = t.n >= 2 ? x_Vector(t.v[0], t.v[1]) : TowardCursor(m_basePoint, t.v[0]);
    m_secondPoint = p;
    // With the base point at (10, 10) and the target at (15, 30), every pasted unit moves by (5,
    // 20).
    const x_Vector d = p - m_basePoint;
    CRest* rest = nullptr;
    for (CUnit* u : doc.m_unitList) {
        if (u->deleted || !u->selected || u->role != kRoleDrawing)
            continue;
        // A copy of this paste is recorded as created (see the click).
        const bool fresh = !u->complete;
        // The flag is read into fresh before it is set here; the other way round, no unit would
        // count as a new copy.
        u->complete = 1;
        u->Move(d);
        u->CommitTransform();
        // The grips belong to the old position, so they are marked out of date after the move.
        u->gripsValid = 0;
        if (fresh)
            continue;
        // The undo step is opened at the first unit that was already complete, so a paste made up
        // of fresh copies alone leaves no move record.
        if (rest == nullptr) {
            doc.PrepareUndoStep();
            rest = new CRest;
            rest->m_flags = CRest::kMove;
            rest->m_displacement = d;
        }
        rest->Add(u);
    }
    if (rest != nullptr)
        AppendToObArray(rest, doc.m_restList);
    PurgeDegenerateEntities(0);
    ResetEntityStates();
    ClearOutput();
    SetCommand(0);
}

// The typed point becomes the origin: every entity moves by its opposite.
void CZorvaView::MoveOrigin(CZorvaDoc& doc, const x_Vector& origin)
{
    // For a typed origin of (100, 50) the shift is (-100, -50): what stood at (100, 50) comes to
    // (0, 0), and (120, 50) to (20, 0).
    const x_Vector d(-origin.x, -origin.y);
    // The loop runs by index because the transform is recorded by list position. Selection and
    // role play no part: whatever is not deleted moves, or the drawing would shift against itself.
    for (int i = 0; i < doc.m_unitList.GetSize(); ++i) {
        CUnit* u = doc.m_unitList[i];
        if (u->deleted)
            continue;
        u->Move(d);
        u->CommitTransform();
        u->gripsValid = 0;
        doc.RecordTransformAt(i, d);
    }
    PurgeDegenerateEntities(2);
    ResetEntityStates();
    SetCommand(0);
    ClearOutput();
}

// The distance, then a point on the side, or the side as 0 or 1.
bool CZorvaView::TypedOffset(CDC* dc, const CString& text, const TypedValues& t)
{
    if (text == u"u") {
        SetCommand(0);
        return true;
    }
    if (m_subStep == 0 && t.n >= 1) {
        // The distance goes to the running command and to the persisted setting together.
        m_offsetDistance = g_OffsetDistance = t.v[0];
        g_SettingsDirty = 1;
        ++m_subStep;
        ShowPrompt(CString(), 0);
        return true;
    }
    if (m_subStep == 1 && t.n >= 2) {
        FeedTypedPoint(dc, {t.v[0], t.v[1]}, -1);
        return true;
    }
    if (m_subStep == 2 && t.n >= 1) {
        // The fraction is dropped before the test, so 1.9 counts as side 1. A 2 is refused and the
        // command stays at this step.
        const int side = static_cast<int>(t.v[0]);
        if (side != 0 && side != 1)
            return false;
        StepCommand(dc, side);
        return true;
    }
    return false;
}
