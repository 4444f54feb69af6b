/*
 * The dialog keeps a working copy of the scheme colours, in the form the user sees, while
 * g_DrawingSettings holds the stored form. One table, kItems, ties each radio button, label and
 * swatch to a field of the settings, and the same index runs through the table, m_colours and
 * m_swatches. Values pass in both directions through SchemeColourShown and SetSchemeColourShown,
 * which complement the marked items. A change goes from the settings into the copy, is altered
 * there, painted on the swatches and stored back; then g_SettingsDirty is set and the view is
 * redrawn with new brushes.
 */
#include "process/CZorvasystemColor.h"

#include "app/DocumentUi.h"
#include "geometry/DrawingSettings.h"
#include "geometry/GeometryState.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/message_box.h"
#include "process/field_io.h"

namespace {

constexpr unsigned IDD_COLOUR_SCHEME = 153;
constexpr int IDC_RESTORE = 1078, IDC_CHANGE = 1079;

// The member pointer names the settings field an item stands for, so loading and storing need no
// switch over the items. complemented marks the fields whose stored value is the complement of the
// shown one.
struct SchemeItem {
    int radioId;
    const char16_t* label;
    int swatchId;
    COLORREF DrawingSettings::*colour;
    bool complemented;
};

const SchemeItem kItems[kSchemeColourCount] = {
    {1043, u"实线静态", 1060, &DrawingSettings::currentColor, false},
    {1029, u"实线活动", 1061, &DrawingSettings::activeColor, true},
    {1044, u"实线选中", 1062, &DrawingSettings::selectedColor, false},
    {1045, u"轨迹1静态", 1063, &DrawingSettings::path1Color, false},
    {1046, u"轨迹2静态", 1064, &DrawingSettings::path2Color, false},
    {1047, u"轨迹1选中", 1065, &DrawingSettings::path1SelectedColor, false},
    {1048, u"轨迹2选中", 1066, &DrawingSettings::path2SelectedColor, false},
    {1049, u"实线端点", 1067, &DrawingSettings::endPointColor, true},
    {1050, u"捕捉端点", 1068, &DrawingSettings::snapColor, true},
    {1051, u"辅助参考点", 1069, &DrawingSettings::refPointColor, true},
    {1052, u"辅助参数线", 1070, &DrawingSettings::paramLineColor, true},
    {1053, u"跳步线", 1071, &DrawingSettings::jumpLineColor, false},
    {1054, u"光标色", 1072, &DrawingSettings::cursorColor, true},
    {1055, u"尺寸标注", 1073, &DrawingSettings::dimensionColor, false},
    {1056, u"辅助引线", 1074, &DrawingSettings::leadLineColor, true},
    {1057, u"绘图坐标十字线", 1075, &DrawingSettings::axisCrossColor, false},
    {1058, u"绘图坐标中心架", 1076, &DrawingSettings::axisFrameColor, false},
    {1059, u"轨迹方向标识", 1077, &DrawingSettings::directionSignColor, false},
    {1097, u"工程标注", 1098, &DrawingSettings::annotationColor, false},
    {1239, u"绘图参考十字线", 1289, &DrawingSettings::refCrossColor, true},
};

// Applying it twice gives the first colour back, so the same function serves loading and storing.
// A shown RGB(255, 255, 0) is stored as RGB(0, 0, 255), and that is shown as RGB(255, 255, 0)
// again.
COLORREF Complement(COLORREF c)
{
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

// Two columns of ten: radio button with its label, then the swatch.
const DialogTemplateRegistrar kTemplate([] {
    using namespace dlg;
    const auto S = [](const char16_t* text) { return CString(text); };
    DlgTemplate t{IDD_COLOUR_SCHEME, S(u"颜色配置"), WS_POPUP | WS_CAPTION | WS_SYSMENU, 236, 196, {}};
    for (int i = 0; i < kSchemeColourCount; ++i) {
        // Item 13 lands in column 1, row 3: x = 8 + 114 = 122 and y = 8 + 45 = 53. Its swatch
        // starts at x = 198 and ends at 228, inside the width of 236.
        const int x = 8 + (i / 10) * 114, y = 8 + (i % 10) * 15;
        t.items.push_back(AutoRadioButton(kItems[i].radioId, S(kItems[i].label), x, y, 72, 11,
                                          i == 0 ? WS_GROUP | WS_TABSTOP : 0));
        t.items.push_back(LText(kItems[i].swatchId, CString(), x + 76, y, 30, 11, SS_SUNKEN));
    }
    for (const DlgItemTemplate& item : {
             // WS_GROUP on this button ends the radio group begun by item 0. Without it the group
             // would run on into the buttons.
             PushButton(IDC_RESTORE, S(u"恢复默认(&R)"), 8, 172, 52, 16, WS_GROUP),
             PushButton(IDC_CHANGE, S(u"更改(&C)"), 64, 172, 52, 16),
             DefPushButton(IDOK, S(u"保存(&S)"), 120, 172, 52, 16),
             PushButton(IDCANCEL, S(u"取消"), 176, 172, 52, 16)})
        t.items.push_back(item);
    return t;
}());

} // namespace

COLORREF SchemeColourShown(int item)
{
    // The item is not range checked here: callers must pass 0 to kSchemeColourCount - 1.
    const COLORREF stored = g_DrawingSettings.*kItems[item].colour;
    return kItems[item].complemented ? Complement(stored) : stored;
}

void SetSchemeColourShown(int item, COLORREF shown)
{
    g_DrawingSettings.*kItems[item].colour = kItems[item].complemented ? Complement(shown) : shown;
}

BEGIN_MESSAGE_MAP(CZorvasystemColor, CDialog)
    ON_BN_CLICKED(IDC_RESTORE, OnRestoreDefaults)
    ON_BN_CLICKED(IDC_CHANGE, OnChange)
END_MESSAGE_MAP()

CZorvasystemColor::CZorvasystemColor() : CDialog(IDD_COLOUR_SCHEME) {}

void CZorvasystemColor::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < kSchemeColourCount; ++i)
        DDX_Control(pDX, kItems[i].swatchId, m_swatches[i]);
}

BOOL CZorvasystemColor::OnInitDialog()
{
    // The base call has to come first: the swatches must be bound to their controls before
    // PaintSwatches uses them.
    CDialog::OnInitDialog();
    LoadColours();
    PaintSwatches();
    proc::SetFieldChecked(this, kItems[0].radioId, true);
    return TRUE;
}

void CZorvasystemColor::LoadColours()
{
    for (int i = 0; i < kSchemeColourCount; ++i)
        m_colours[i] = SchemeColourShown(i);
}

void CZorvasystemColor::StoreColours() const
{
    for (int i = 0; i < kSchemeColourCount; ++i)
        SetSchemeColourShown(i, m_colours[i]);
}

void CZorvasystemColor::PaintSwatches()
{
    for (int i = 0; i < kSchemeColourCount; ++i)
        m_swatches[i].SetLabelSwatch(m_colours[i]);
}

void CZorvasystemColor::ApplyToView()
{
    // The brushes are made anew before the redraw; in the other order the view would be painted
    // with the old colours.
    RecreateDrawingBrushes();
    DocUi().RedrawNow();
}

int CZorvasystemColor::SelectedItem() const
{
    for (int i = 0; i < kSchemeColourCount; ++i)
        if (proc::FieldChecked(this, kItems[i].radioId))
            return i;
    // No radio button is checked. OnChange then leaves the colours as they are.
    return -1;
}

void CZorvasystemColor::OnRestoreDefaults()
{
    // MB_DEFBUTTON2 puts the default on No, so a stray Enter does not discard the user's scheme.
    if (ShowMessageBox(this, CString(u"恢复默认配色？"), CString(u"提示"),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    SetDefaultDrawingSettings();
    // The defaults were written to the settings, so the working copy and the swatches have to be
    // refreshed from there.
    LoadColours();
    PaintSwatches();
    g_SettingsDirty = 1;
    ApplyToView();
}

void CZorvasystemColor::OnChange()
{
    CColorDialog chooser(RGB(0, 0, 0), CC_FULLOPEN, this);
    if (chooser.DoModal() != IDOK)
        return;
    const COLORREF picked = chooser.GetColor();
    // StoreColours writes all the items back, not just the picked one. Reloading first keeps an
    // outdated copy from overwriting the others.
    LoadColours();
    const int item = SelectedItem();
    if (item >= 0)
        m_colours[item] = picked;
    PaintSwatches();
    // The choice reaches the settings here, so leaving the dialog with 取消 afterwards does not undo
    // it.
    StoreColours();
    // The colour is in use at once.
    g_SettingsDirty = 1;
    ApplyToView();
}

void CZorvasystemColor::OnOK()
{
    LoadColours();
    StoreColours();
    g_SettingsDirty = 1;
    ApplyToView();
}
