/*
 * Moves the cut-mode settings between a settings block and the five tab pages, and keeps a copy of
 * the globals so that a dialog can detect or undo a change. Create comes first, because the other
 * steps work on the pages it makes. Fill copies a block into the controls and Store copies the
 * controls back, while CutTypeChanged writes the globals at once, without waiting for OK.
 * SettingsSnapshot exists to take such early writes back.
 */
#include "process/cut_mode_pages.h"

#include <cmath>
#include <cstring>

#include "app/AppState.h"
#include "geometry/GeometryState.h"
#include "platform/ui/CTabCtrl.h"
#include "process/number_fields.h"
#include "process/path_fields.h"
#include "view/CZorvaView.h"
#include "view/ViewState.h"

using namespace trailpage;

namespace {

constexpr int kCutModeCount = 5;
constexpr char16_t kTaperFieldName[] = u"锥度角度";

// Gathers the separate view globals into one value, built the same way for Take and Changed, so
// that the two can be compared as one piece of memory.
ViewBlock CurrentViewBlock()
{
    return ViewBlock{g_CutTypeIndex, g_ViewBlockReserved, g_ViewScale, g_ViewOriginX, g_ViewOriginY};
}

} // namespace

void FillCutTypeCombo(CWnd* dialog, int id)
{
    // The position of a text is its cut type index and must match the page order in ShowMode: the
    // third text, index 2, belongs to the profiles page.
    pathdlg::FillCombo(dialog, id, {u"常规切割", u"锥度切割", u"异形件切割", u"变锥切割", u"斜顶切割"}, 100);
}

void CutModePages::Create(CWnd* tab, int tabItems)
{
    m_tab = tab;
    auto* t = dynamic_cast<CTabCtrl*>(tab);
    if (t == nullptr)
        return;
    const char16_t* const names[kCutModeCount] = {u"普通切割", u"锥度切割", u"异形切割", u"变锥切割", u"斜顶切割"};
    for (int k = 0; k < kCutModeCount && k < tabItems; ++k)
        t->InsertItem(k, CString(names[k]));
    // The casts give the braced list a single element type, which the loop needs. All five pages
    // are created even when tabItems is smaller, so ShowMode can show a page without a tab item.
    for (CZorvaTrailPage* page : {static_cast<CZorvaTrailPage*>(&normal), static_cast<CZorvaTrailPage*>(&taper),
                                  static_cast<CZorvaTrailPage*>(&profiles), static_cast<CZorvaTrailPage*>(&varTaper),
                                  static_cast<CZorvaTrailPage*>(&incline)})
        page->CreateIn(tab);
    ShowMode(0);
}

void CutModePages::ShowMode(int index)
{
    if (index < 0 || index >= kCutModeCount)
        return;
    CZorvaTrailPage* pages[kCutModeCount] = {&normal, &taper, &profiles, &varTaper, &incline};
    for (int k = 0; k < kCutModeCount; ++k)
        pages[k]->ShowWindow(k == index ? SW_SHOW : SW_HIDE);
    // A page past the tab's items leaves the item shown before selected.
    if (auto* t = dynamic_cast<CTabCtrl*>(m_tab); t != nullptr && index < t->GetItemCount())
        t->SetCurSel(index);
}

void CutModePages::Fill(const MachiningSettings& m)
{
    taper.ShowAngle(m.taperAngle);
    pathdlg::SetChecked(&taper, IDC_TAPER_FIXED_RADIUS, m.fixedRadiusCorners != 0);
    pathdlg::SetChecked(&taper, IDC_TAPER_INVERTED, m.invertedTaper != 0);
    pathdlg::SetChecked(&taper, IDC_TAPER_INCLINE, m.taperUsesIncline != 0);
    pathdlg::SetChecked(&profiles, IDC_SYNC_BY_CENTRE, m.syncByCentre != 0);
    // One stored flag drives both controls, so exactly one of them is checked. Store reads back
    // only the length control and takes centre when it is off.
    pathdlg::SetChecked(&profiles, IDC_SYNC_BY_LENGTH, m.syncByCentre == 0);
    pathdlg::SetChecked(&profiles, IDC_PROFILE_NO_MERGE, m.profileNoMerge != 0);
    pathdlg::SetChecked(&profiles, IDC_PROFILE_INCLINE, m.profileUsesIncline != 0);
    pathdlg::SetChecked(&varTaper, IDC_VAR_TAPER_INCLINE, m.varTaperUsesIncline != 0);
    pathdlg::SetNumber4(&incline, IDC_INCLINE_X, m.inclineAngleX);
    pathdlg::SetNumber4(&incline, IDC_INCLINE_Y, m.inclineAngleY);
    pathdlg::SetChecked(&incline, IDC_INCLINE_SWAP, m.inclineSwapSurfaces != 0);
    pathdlg::SetChecked(&incline, IDC_INCLINE_ENTRY_FIRST, m.inclineEntryFirst != 0);
    pathdlg::SetChecked(&incline, IDC_INCLINE_DISTANCES, m.inclineAsDistances != 0);
    pathdlg::SetChecked(&incline, IDC_INCLINE_PAUSE, m.pauseAfterIncline != 0);
    incline.ShowUnits();
}

// The entries point at this object's own pages, so the list must not outlive it.
std::vector<numfield::Field> CutModePages::NumberFields()
{
    return {{&taper, IDC_TAPER_ANGLE, kTaperFieldName},
            {&incline, IDC_INCLINE_X, u"X轴方向角度"},
            {&incline, IDC_INCLINE_Y, u"Y轴方向角度"}};
}

void CutModePages::Store(MachiningSettings& m) const
{
    const auto flag = [](const CWnd* page, int id) { return std::uint8_t(pathdlg::Checked(page, id) ? 1 : 0); };
    // The value already in m is the fallback, so m must hold valid settings on entry. The clamp
    // comes last and therefore limits a fallback as well as a typed angle.
    m.taperAngle = ClampAngle90(numfield::Or(&taper, IDC_TAPER_ANGLE, m.taperAngle));
    m.fixedRadiusCorners = flag(&taper, IDC_TAPER_FIXED_RADIUS);
    m.invertedTaper = flag(&taper, IDC_TAPER_INVERTED);
    m.syncByCentre = pathdlg::Checked(&profiles, IDC_SYNC_BY_LENGTH) ? 0 : 1;
    m.inclineAngleX = ClampAngle90(numfield::Or(&incline, IDC_INCLINE_X, m.inclineAngleX));
    m.inclineAngleY = ClampAngle90(numfield::Or(&incline, IDC_INCLINE_Y, m.inclineAngleY));
    m.inclineSwapSurfaces = flag(&incline, IDC_INCLINE_SWAP);
    m.inclineEntryFirst = flag(&incline, IDC_INCLINE_ENTRY_FIRST);
    m.inclineAsDistances = flag(&incline, IDC_INCLINE_DISTANCES);
    m.pauseAfterIncline = flag(&incline, IDC_INCLINE_PAUSE);
    m.taperUsesIncline = flag(&taper, IDC_TAPER_INCLINE);
    m.profileUsesIncline = flag(&profiles, IDC_PROFILE_INCLINE);
    m.varTaperUsesIncline = flag(&varTaper, IDC_VAR_TAPER_INCLINE);
    m.profileNoMerge = flag(&profiles, IDC_PROFILE_NO_MERGE);
}

void CutTypeChanged(CutModePages& pages, int index)
{
    g_CutTypeIndex = index;
    g_CutMode = std::uint8_t(index);
    // Choosing 1 and then 3 leaves batchMode at 1 while g_CutMode is 3. It cannot be derived from
    // the cut type, so the snapshot restores it separately.
    if (index >= 0 && index <= 1)
        g_MachiningSettings.batchMode = std::uint8_t(index);
    pages.ShowMode(index);
}

// Must run before the first CutTypeChanged, or the restore functions would bring back the new cut
// type.
void SettingsSnapshot::Take()
{
    block = g_MachiningSettings;
    cut = g_CutParams;
    view = CurrentViewBlock();
    cutMode = g_CutMode;
}

bool SettingsSnapshot::Changed() const
{
    const ViewBlock now = CurrentViewBlock();
    // Bytes are compared, so even 0.0 turning into -0.0 counts as a change. g_CutMode has no test
    // of its own; CutTypeChanged sets it together with g_CutTypeIndex, which the view block holds.
    return std::memcmp(&block, &g_MachiningSettings, sizeof block) != 0
           || std::memcmp(&cut, &g_CutParams, sizeof cut) != 0 || std::memcmp(&view, &now, sizeof view) != 0;
}

void SettingsSnapshot::RestoreAll() const
{
    g_MachiningSettings = block;
    g_CutParams = cut;
    RestoreCutType();
}

// Only the globals go back; the visible page and the combo are not touched.
void SettingsSnapshot::RestoreCutType() const
{
    g_CutTypeIndex = view.cutTypeIndex;
    g_CutMode = cutMode;
    g_MachiningSettings.batchMode = block.batchMode;
}

bool TaperAcceptable(CutModePages& pages)
{
    if (!numfield::Editable(&pages.taper, IDC_TAPER_ANGLE))
        return true;
    const double angle = pathdlg::Number(&pages.taper, IDC_TAPER_ANGLE);
    // The absolute value applies one limit to both signs, and the strict comparison refuses the
    // limit itself.
    if (std::fabs(angle) < kTaperLimit)
        return true;
    // Refused as a field that holds no number is, with the range as a note;
    // the cut type stays as chosen.
    numfield::Refuse({&pages.taper, IDC_TAPER_ANGLE, kTaperFieldName});
    if (g_pView != nullptr)
        g_pView->PrintLine(u"*锥度角度必须大于-90°且小于90°");
    return false;
}
