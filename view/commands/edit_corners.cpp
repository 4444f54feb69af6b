// Fillet, chamfer and circle tangents by clicks.
//   fillet, chamfer  first pick a line, polyline or polygon side; second pick
//                    the other; the corner is rebuilt with the set radius or
//                    distances and both picked entities are replaced
//   tangent          first circle or arc; second one; then each click on a
//                    candidate's end places that common tangent

#include <cmath>
#include <mutex>
#include <unordered_set>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "geometry/CLine.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "geometry/entity_edits.h"
#include "geometry/screen_marks.h"
#include "geometry/unit_services.h"
#include "view/CZorvaView.h"

namespace {

constexpr int kTypeLine = 1;
constexpr int kTypeCircle = 7;
constexpr int kTypeArc = 8;
constexpr int kTypePolyline = 9;
constexpr int kTypePolygon = 10;
// Pick radius on screen; dividing it by g_ViewScale turns it into drawing units, so at scale 2 it
// reaches 4 units.
constexpr double kPickPixels = 8.0;

bool CornerType(int t)
{
    return t == kTypeLine || t == kTypePolyline || t == kTypePolygon;
}

// The second click finds the first pick again by its id, so an entity deleted between the clicks
// gives null here.
CUnit* LiveById(std::uint64_t id)
{
    CZorvaDoc* doc = GetZorvaDoc();
    if (doc == nullptr)
        return nullptr;
    for (CUnit* u : doc->m_unitList)
        if (!u->deleted && u->unitId == id)
            return u;
    return nullptr;
}

} // namespace

// The second pick's rules; false (with its message) when the pair is refused.
bool CZorvaView::FilletSecondPickFits(CUnit* first, CUnit* second)
{
    const int a = first->GetType(), b = second->GetType();
    if (a == kTypeLine) {
        if (b != kTypeLine) {
            PrintLine(CString(u"#实体类型必须相同"));
            return false;
        }
        // Two separate lines are required; clicking the same line again is refused without a
        // message.
        return second != first;
    }
    if (a != b) {
        PrintLine(CString(u"#实线类型必须相同"));
        return false;
    }
    if (first->unitId != second->unitId) {
        PrintLine(CString(u"#多段线/多边形 必须同一实体内"));
        return false;
    }
    // Both picks share one id here, so only the segment saved at the first click can tell the two
    // sides apart.
    if (second->hitSegment == m_pickSegment[0]) {
        PrintLine(CString(u"#请选择其它边"));
        return false;
    }
    return true;
}

// Sub-step 0 stores the first pick's id, side and point; sub-step 1 checks the second pick and
// builds the corner. A miss, a wrong type or a refused pair leaves the sub-step as it was, so the
// user simply clicks again.
void CZorvaView::StepFilletOrChamfer(CDC* dc)
{
    (void)dc;
    const bool fillet = g_curCommand == kCmdFillet;
    const x_Vector p = m_inputPoint;
    CUnit* u = FirstLiveHit(p, false, false);
    if (u == nullptr)
        return;
    if (!CornerType(u->GetType())) {
        PrintLine(CString(fillet ? u"#只能圆角<直线/多段线/多边形>" : u"#只能倒角<直线/多段线/多边形>"));
        return;
    }
    if (m_subStep == 0) {
        m_pickId[0] = u->unitId;
        m_basePoint = p;
        m_pickSegment[0] = u->hitSegment;
        u->selected = 1;
        m_subStep = 1;
        ShowPrompt(CString(), 0);
        RedrawNow();
        return;
    }
    CUnit* first = LiveById(m_pickId[0]);
    if (first == nullptr) {
        // The first pick is gone: this click is used up, and the next one starts a new pair.
        m_subStep = 0;
        return;
    }
    if (!FilletSecondPickFits(first, u))
        return;
    m_secondPoint = p;
    // Midpoint of the two clicks, passed to the fillet only: clicks at (0,0) and (10,4) give
    // (5,2).
    const x_Vector middle = (m_basePoint + m_secondPoint) / 2.0;
    m_pickId[1] = u->unitId;
    m_pickSegment[1] = u->hitSegment;
    CZorvaDoc* doc = GetZorvaDoc();
    // The list length before the build marks where units added by a failed attempt begin: with 12
    // before and 14 after, indices 12 and 13 are removed.
    const int before = doc->m_unitList.GetSize();
    const bool ok = fillet ? FilletEntities(first, u, m_pickSegment[0], m_pickSegment[1], middle)
                           : ChamferEntities(first, u, m_pickSegment[0], m_pickSegment[1]);
    if (ok) {
        doc->RecordDelete(first);
        // Two sides of one polyline or polygon are the same entity, which must be recorded as
        // deleted only once.
        if (u != first)
            doc->RecordDelete(u);
        PurgeDegenerateEntities(0);
        PrintSeparator();
    } else {
        // The pointers are gathered first, because freeing units while indexing the list would
        // shift the positions still to be read.
        std::unordered_set<const CUnit*> extra;
        for (int i = before; i < doc->m_unitList.GetSize(); ++i)
            extra.insert(doc->m_unitList[i]);
        if (!extra.empty())
            doc->FreeUnits([&](const CUnit* x) { return extra.count(x) != 0; });
        if (g_EditStatus == -1)
            PrintLine(CString(fillet ? u"#设定圆弧半径过大" : u"#设定倒角距离过大"));
        else
            PrintLine(CString(u"#未能完成"));
    }
    // Success and failure both return to the first pick, so the command goes on with another
    // corner.
    m_subStep = 0;
    ResetEntityStates();
    RedrawNow();
    ShowPrompt(CString(), 0);
}

// Sub-steps 0 and 1 pick the circles. From 2 on each click may place one candidate, and the
// sub-step stays there so the others can follow.
void CZorvaView::StepTangent(CDC* dc)
{
    const x_Vector p = m_inputPoint;
    if (m_subStep <= 1) {
        PickTangentCircle(dc, p);
        return;
    }
    const int k = TangentChoiceAt(p);
    if (k < 0 || k > 3 || !m_tangents[k].used) {
        PrintSeparator();
        return;
    }
    const x_LineData c = m_tangents[k];
    ++g_UnitIdCounter;
    auto* line = new CLine(c.p1.x, c.p1.y, c.p2.x, c.p2.y);
    line->workGeometry = line->geometry;
    line->complete = 1;
    GetZorvaDoc()->AppendUnit(line);
    // A placed tangent cannot be placed twice, and clearing the choice makes the next click search
    // afresh unless a preview sets it again.
    m_tangents[k].used = 0;
    m_tangentChoice = -1;
    PurgeDegenerateEntities(0);
    PrintSeparator();
    DrawWhiteLine(c.p1, c.p2, dc);
}

// The first and the second circle or arc; after the second, the common
// tangents are shown as candidates.
void CZorvaView::PickTangentCircle(CDC* dc, const x_Vector& p)
{
    CUnit* u = FirstLiveHit(p, false, false, true);
    if (u == nullptr)
        return;
    const int t = u->GetType();
    if (t != kTypeCircle && t != kTypeArc) {
        PrintLine(CString(u"#圆切线只能应用<圆/圆弧>"));
        return;
    }
    // StepTangent calls this only at sub-step 0 or 1, so the sub-step doubles as the slot index.
    m_pickId[m_subStep] = u->unitId;
    m_tangentUnit[m_subStep] = u;
    if (m_subStep == 0) {
        u->selected = 1;
        m_subStep = 1;
        ShowPrompt(CString(), 0);
        RedrawNow();
        return;
    }
    if (!TangentOfCircles(m_tangentUnit[0], u, m_tangents)) {
        m_subStep = 0;
        ResetEntityStates();
        RedrawNow();
        PrintLine(CString(u"#未能找到圆切线"));
        return;
    }
    ++m_subStep;
    m_tangentChoice = -1;
    ShowPrompt(CString(), 0);
    u->selected = 1;
    // Redrawing comes before the end marks so that it cannot paint over them.
    RedrawNow();
    for (const x_LineData& c : m_tangents) {
        // Two circles can have fewer than four common tangents; empty slots get no marks.
        if (!c.used)
            continue;
        DrawRubberPolyline(c.p1, dc);
        DrawRubberPolyline(c.p2, dc);
    }
}

// The preview names the candidate under the cursor; a click that came
// without a preview finds it the same way. -1 when none is near.
int CZorvaView::TangentChoiceAt(const x_Vector& p) const
{
    // A choice already set by the preview is returned as it is, since the loop runs only while it
    // is negative.
    int k = m_tangentChoice;
    double nearest = kPickPixels / g_ViewScale;
    for (int i = 0; i < 4 && m_tangentChoice < 0; ++i) {
        const x_LineData& c = m_tangents[i];
        const double d = std::fmin(x_Vector::Distance(c.p1, p), x_Vector::Distance(c.p2, p));
        // Each hit tightens the limit: from 4, ends at distances 3 and then 1.5 leave the second
        // candidate chosen. On a tie the later one wins.
        if (c.used && d <= nearest) {
            nearest = d;
            k = i;
        }
    }
    return k;
}
