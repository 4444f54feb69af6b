// View members over the entities: the preview's dirty rectangle, group
// selection of the picked unit, exploding compound pieces, forgetting freed
// and unplaced units, and purging degenerate ones.

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "app/FrameState.h"
#include "geometry/CUnit.h"
#include "geometry/DrawingSettings.h"
#include "geometry/GeometryState.h"
#include "geometry/path_services.h"
#include "geometry/plane_geometry.h"
#include "geometry/view_transform.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CDialog.h"
#include "view/CZorvaView.h"
#include "view/path_order.h"
#include "view/view_entities.h"

// Works on the document's units for the view: it selects or explodes compound shapes, draws
// markers and labels over the drawing, and keeps the view's pointers and the unit list in order.
// Deletions are recorded in the document and closed by CommitUndoStep, so a deleted unit can stay
// in the list and the loops have to skip it. ReleaseFloatingEntity, OnUnitFreed and
// PurgeDegenerateEntities share the care of m_pFloatUnit, which must not outlive its unit. The
// rectangle here only grows towards each point given.
void CZorvaView::GrowDirtyRect(int x, int y)
{
    m_dirtyRect.left = std::min<int>(m_dirtyRect.left, x);
    m_dirtyRect.top = std::min<int>(m_dirtyRect.top, y);
    m_dirtyRect.right = std::max<int>(m_dirtyRect.right, x);
    m_dirtyRect.bottom = std::max<int>(m_dirtyRect.bottom, y);
}

bool CZorvaView::SelectSameGroup()
{
    CUnit* picked = m_pPickedUnit;
    // Group 0 is no group, so it must not match every other ungrouped unit. A picked unit must
    // also be a piece of a compound shape or a member of a block; otherwise nothing is selected.
    if (picked == nullptr || g_pDoc == nullptr || picked->group == 0
        || (picked->pieceOf == 0 && !picked->blockMember))
        return false;
    bool any = false;
    for (CUnit* u : g_pDoc->m_unitList) {
        // A path may carry the same group number, but it is not part of the shape and stays
        // unselected.
        if (u->deleted || u->group != picked->group || u->role == kRolePath)
            continue;
        u->selected = 1;
        any = true;
    }
    return any;
}

bool CZorvaView::ExplodeSelected()
{
    CZorvaDoc* doc = GetZorvaDoc();
    if (doc == nullptr)
        return false;
    int count = 0;
    const int n = doc->m_unitList.GetSize();
    for (int i = 0; i < n; ++i) {
        CUnit* u = doc->m_unitList[i];
        if (u->deleted || !u->selected)
            continue;
        // Takes lines that are pieces of a polygon or polyline, and gears of any kind. A plain
        // line has nothing to explode.
        if (!((u->GetType() == 1 && u->pieceOf != 0) || u->gearKind))
            continue;
        CUnit* copy = nullptr;
        // If the copy fails the original is left alone, so no shape is lost.
        if (!u->Copy(0, copy) || copy == nullptr)
            continue;
        // The copy replaces the original as an independent unit: without gear, piece and group
        // marks SelectSameGroup no longer picks it up with its former siblings.
        copy->gearKind = copy->gearHandle = 0;
        copy->toothCount = 0;
        copy->pieceOf = 0;
        copy->group = 0;
        copy->gripsValid = 0;
        doc->RecordDelete(u);
        doc->AppendUnit(copy);
        ++count;
    }
    CString text;
    text.Format(u"分解 (TX)->分解实线数量 %d 条", count);
    PrintLine(text);
    doc->CommitUndoStep(0);
    return count > 0;
}

// Red squares of ±3 pixels at the points the wire-wear dialog marks.
void DrawPointMarkers(CDC* dc)
{
    CBrush brush(RGB(255, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_COPYPEN);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < g_WearMarkers.GetSize(); ++i) {
        const POINT p = WorldToScreen(g_WearMarkers[i]);
        // Rectangle leaves out its right and bottom edge, so +4 is needed to reach +3: a marker is
        // 7 pixels wide, centred on the point.
        dc->Rectangle(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
    }
    dc->SetROP2(rop);
    // The old pen and brush go back before the local ones are destroyed, as GDI objects must not
    // be deleted while selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// Each shape's own compensation at its mid point, sized with the zoom.
void DrawCompensationLabels(CDC* dc)
{
    if (g_pDoc == nullptr)
        return;
    const double k = std::clamp(g_ViewScale, 1.0, 3.0);
    // Four pixels a unit of k would be too small to read below k = 3.
    constexpr int kSmallestReadable = 12;
    CFont font;
    font.CreateFont(std::max(kSmallestReadable, int(4.0 * k)), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 2, u"宋体");
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(g_DrawingSettings.backgroundMode);
    const int rop = dc->SetROP2(R2_COPYPEN);
    dc->SetTextColor(RGB(0, 255, 0));
    for (CUnit* u : g_pDoc->m_unitList) {
        if (u->deleted || u->role != 0 || u->compensation == 0.0)
            continue;
        const POINT p = WorldToScreen(u->GetMidPoint());
        CString text;
        text.Format(u"补偿:%.3f mm", u->compensation);
        // The offset grows with k and is cut to whole pixels: k = 1 moves the text 10 left and 4
        // up, k = 3 moves it 30 and 14.
        dc->TextOut(p.x - int(10.0 * k), p.y - int(4.8 * k), text);
    }
    dc->SetROP2(rop);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

// Builds one label for each highlighted shape. Pieces split from one unit share a label, whose
// angle comes from the first highlighted piece in the list.
std::vector<AngleLabel> AngleLabels()
{
    std::vector<AngleLabel> labels;
    if (g_pDoc == nullptr)
        return labels;
    // Lets a piece find the unit it was split from by id. Deleted units are left out, so a label
    // is not placed by one.
    std::unordered_map<std::uint64_t, CUnit*> live;
    for (CUnit* u : g_pDoc->m_unitList)
        if (!u->deleted)
            live.emplace(u->unitId, u);
    std::unordered_set<std::uint64_t> shown;
    for (CUnit* u : g_pDoc->m_unitList) {
        if (u->deleted || u->role != 0 || !u->highlighted)
            continue;
        const std::uint64_t source = SplitSource(*u);
        // The key is the source's id, or the unit's own when it was not split. Two pieces of unit
        // 40 both give 40: the first insert succeeds, the second fails and is skipped.
        if (!shown.insert(source != 0 ? source : u->unitId).second)
            continue;
        const auto whole = source != 0 ? live.find(source) : live.end();
        // The label sits at the middle of the whole unit while that is live, else at the middle of
        // the piece.
        CUnit* at = whole != live.end() ? whole->second : u;
        CString text;
        text.Format(u"%.3f°", u->taperAngle);
        labels.push_back({at->GetMidPoint(), text});
    }
    return labels;
}

void DrawAngleLabels(CDC* dc)
{
    const std::vector<AngleLabel> labels = AngleLabels();
    const double k = std::clamp(g_ViewScale, 1.0, 3.0);
    CFont font;
    font.CreateFont(15, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 2, 0, u"Arial");
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(g_DrawingSettings.backgroundMode);
    const int rop = dc->SetROP2(R2_COPYPEN);
    dc->SetTextColor(RGB(0, 255, 0));
    for (const AngleLabel& label : labels) {
        const POINT p = WorldToScreen(label.at);
        dc->TextOut(p.x - int(10.0 * k), p.y - int(4.8 * k), label.text);
    }
    dc->SetROP2(rop);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CZorvaView::ShowPointMarkers()
{
    if (g_WearMarkers.IsEmpty() || g_pView == nullptr)
        return;
    CClientDC dc(g_pView);
    DrawPointMarkers(&dc);
}

void CZorvaView::ReleaseFloatingEntity()
{
    // Only an incomplete unit is deleted here; for a complete one the view just drops its pointer.
    if (m_pFloatUnit != nullptr && !m_pFloatUnit->complete) {
        // A text never placed takes its panel with it.
        if (m_pFloatUnit->GetType() == 12 && g_pTextPanel != nullptr)
            g_pTextPanel->ShowWindow(SW_HIDE);
        delete m_pFloatUnit;
    }
    m_pFloatUnit = nullptr;
}

void CZorvaView::OnUnitFreed(CUnit* unit)
{
    // Reads the unit, so OnUnitFreed has to be called while it still exists. Any new CUnit pointer
    // kept by the view needs a check below, or it would dangle.
    ForgetNumberedPath(*unit);
    if (m_pFloatUnit == unit)
        m_pFloatUnit = nullptr;
    for (CUnit*& u : m_pStepUnit)
        if (u == unit)
            u = nullptr;
    if (m_pPickedUnit == unit)
        m_pPickedUnit = nullptr;
    if (m_pPanelUnit == unit)
        m_pPanelUnit = nullptr;
    if (m_pickUnit == unit)
        m_pickUnit = nullptr;
    if (m_dragUnit == unit)
        m_dragUnit = nullptr;
    if (m_joinedUnit == unit)
        m_joinedUnit = nullptr;
}

namespace {

// Zero-sized within 1e-10, or a spline with fewer than two nodes. Other types do not count as
// degenerate.
bool IsDegenerate(CUnit* u)
{
    switch (u->GetType()) {
    case 1:
        return u->GetLength() <= 1e-10;
    case 7:
        return u->geometry.circle.radius <= 1e-10;
    case 8:
        return u->geometry.arc.radius <= 1e-10;
    case 11:
        return u->nodes.GetSize() < 2;
    default:
        return false;
    }
}

// A spline whose first two nodes coincide or lie absurdly far apart loses
// the second; true when one was dropped.
bool DropBadSecondNode(CUnit* u)
{
    if (u->GetType() != 11 || u->nodes.GetSize() <= 1)
        return false;
    const double d = x_Vector::Distance(u->nodes[0], u->nodes[1]);
    // Written as the good range, so a distance that is not a number fails it too and the node is
    // dropped.
    if (d > 1e-10 && d < 1e10)
        return false;
    u->nodes.RemoveAt(1);
    return true;
}

} // namespace

void CZorvaView::PurgeDegenerateEntities(int commit)
{
    CZorvaDoc* doc = GetZorvaDoc();
    if (doc == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(doc->m_listMutex);
    CUnitArray& list = doc->m_unitList;
    // One pass: a deletion only marks the unit, so the end of a paste of a
    // large drawing (as many unplaced copies) stays linear. The walk starts
    // again when the first deletion of a step frees the units of an old
    // one, which moves the rest of the list.
    for (int i = 0; i < list.GetSize(); ++i) {
        CUnit* u = list[i];
        if (u->deleted || (u->complete && !u->temporary))
            continue;
        // The unit stays in the list, so ReleaseFloatingEntity must not delete it later through
        // this pointer.
        if (u == m_pFloatUnit)
            m_pFloatUnit = nullptr;
        const int before = list.GetSize();
        doc->RecordDeleteAt(i);
        // The loop's increment turns -1 into 0. Units already marked deleted are skipped on the
        // new walk, so it still comes to an end.
        if (list.GetSize() != before)
            i = -1;
    }
    // Repeats until a pass changes nothing, as one repair can call for the next. A spline of three
    // equal nodes loses one in each of two passes, is deleted in the third, and the fourth finds
    // nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < list.GetSize(); ++i) {
            CUnit* u = list[i];
            if (u->deleted || u->role != kRoleDrawing)
                continue;
            AccumulateBounds(u->extentMin, u->extentMax);
            if (IsDegenerate(u)) {
                doc->RecordDeleteAt(i);
                changed = true;
            } else if (DropBadSecondNode(u)) {
                changed = true;
            }
        }
    }
    // Freed units may have shifted the rest, so each listIndex is set to its place again.
    for (int i = 0; i < list.GetSize(); ++i)
        list[i]->listIndex = i;
    g_SelectedTrailIds.RemoveAll();
    doc->CommitUndoStep(commit);
}
