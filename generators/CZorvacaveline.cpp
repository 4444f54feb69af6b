/*
 * Turns one of nine formula curves into a spline, previews it and puts it into the drawing.
 * BuildCurve does the common work: it checks the fields, samples the curve into a new spline, adds
 * that to the document's temporary list and repaints the picture. The preview stops there;
 * generating moves the spline from the list into the document, hands it to the move command,
 * records an undo step and closes the dialog. The picture is painted from the same temporary list,
 * through the mapping BuildCurve fitted last.
 */
#include "generators/CZorvacaveline.h"

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "generators/CZorvacreateGear.h"
#include "generators/dialog_fields.h"
#include "generators/formula_curves.h"
#include "process/number_fields.h"
#include "geometry/CSplines.h"
#include "geometry/GeometryState.h"
#include "geometry/unit_services.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/dialog_template.h"
#include "view/ViewState.h"

namespace {

constexpr unsigned IDD_FORMULA_CURVE = 182;
constexpr int IDC_CURVE_TYPE = 1012;
constexpr int IDC_CURVE_START = 1009;
constexpr int IDC_CURVE_END = 1015;
constexpr int IDC_CURVE_BASE = 1016;
constexpr int IDC_CURVE_FORWARD = 1043;
constexpr int IDC_CURVE_REVERSE = 1029;
constexpr int IDC_CURVE_PREVIEW = 1178;

constexpr int kPictureLeft = 2, kPictureTop = 11, kPictureSize = 278;
// 139 is half of kPictureSize, the middle of the picture, and also stands in the starting value of
// m_preview; the three must change together.
constexpr PreviewFit kCurveFit{250.0, 250.0, 139, 139, false};
// Sampling step of the preview's spline, millimetres.
constexpr double kCurveDrawStep = 1.0;
constexpr int kOpenListHeight = 250;

// The position in this table is the curve type: the combo box index goes unchanged to
// SampleFormulaCurve and WriteDefaults. A reordered name would therefore draw a different curve,
// and a missing one would leave a null pointer at the end.
const char16_t* const kCurveNames[kFormulaCurveTypes] = {
    u"渐开线", u"抛物线", u"对数曲线", u"双弧外摆线", u"星行线", u"三尖瓣线", u"梅花曲线", u"长叶星形曲线", u"弯月线"};

void RegisterTemplate()
{
    static const bool registered = [] {
        using namespace dlg;
        // Buttons 1 and 2 are IDOK and IDCANCEL, so generating arrives through OnOK and has no
        // entry in the message map. WS_GROUP on the preview button ends the group of the two radio
        // buttons.
        RegisterDialogTemplate({IDD_FORMULA_CURVE, CString(u"公式曲线"), WS_POPUP | WS_CAPTION | WS_SYSMENU, 300, 200, {
            GroupBox(-1, CString(u"曲线类型"), 190, 4, 104, 32),
            ComboBox(IDC_CURVE_TYPE, 196, 16, 92, 120, CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT),
            LText(-1, CString(u"起始角(°)："), 190, 46, 52, 10),
            EditText(IDC_CURVE_START, 244, 44, 50, 12),
            LText(-1, CString(u"终点角(°)："), 190, 64, 52, 10),
            EditText(IDC_CURVE_END, 244, 62, 50, 12),
            LText(-1, CString(u"基数："), 190, 82, 52, 10),
            EditText(IDC_CURVE_BASE, 244, 80, 50, 12),
            AutoRadioButton(IDC_CURVE_FORWARD, CString(u"正向"), 196, 102, 44, 10, WS_GROUP | WS_TABSTOP),
            AutoRadioButton(IDC_CURVE_REVERSE, CString(u"反向"), 244, 102, 44, 10),
            PushButton(IDC_CURVE_PREVIEW, CString(u"预览(&P)"), 190, 150, 50, 16, WS_GROUP),
            DefPushButton(1, CString(u"生成(&S)"), 190, 172, 50, 16),
            PushButton(2, CString(u"取消"), 244, 172, 50, 16),
        }});
        return true;
    }();
    (void)registered;
}

// The list belongs to the document, so without one there is no preview; callers must expect null.
CUnitArray* PreviewList()
{
    return g_pDoc != nullptr ? &g_pDoc->m_tempList : nullptr;
}

const char16_t* RefusalText(FormulaResult r)
{
    switch (r) {
    case FormulaResult::tooShort: return u"起始角与终点角相差过小，无法生成曲线";
    case FormulaResult::tooLong: return u"起始角与终点角相差过大，无法生成曲线";
    case FormulaResult::undefined: return u"曲线在此角度范围内无定义，无法生成";
    default: return u"";
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CZorvacaveline, CDialog)
    ON_CBN_SELCHANGE(IDC_CURVE_TYPE, OnTypeChange)
    ON_BN_CLICKED(IDC_CURVE_PREVIEW, OnPreview)
END_MESSAGE_MAP()

CZorvacaveline::CZorvacaveline() : CDialog(IDD_FORMULA_CURVE)
{
    RegisterTemplate();
}

BOOL CZorvacaveline::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Placed left of the screen's middle. The window manager adds the frame
    // and caption around the client area set here.
    RECT client;
    GetClientRect(&client);
    const int width = client.right - client.left;
    // On a screen 1920 wide, a client width of 600 gives a left edge of 260 and a right edge of
    // 860, 100 short of the middle.
    MoveWindow(g_screenWidth / 2 - width - 100, 100, width, client.bottom - client.top);
    if (CComboBox* c = FieldCombo(this, IDC_CURVE_TYPE)) {
        c->SetDroppedHeight(kOpenListHeight);
        for (const char16_t* name : kCurveNames)
            c->AddString(CString(name));
        c->SetCurSel(0);
    }
    // SetCurSel sends no selection notice, so the defaults of the first type have to be written
    // explicitly.
    WriteDefaults(0);
    SetFieldChecked(this, IDC_CURVE_FORWARD, true);
    SetFieldChecked(this, IDC_CURVE_REVERSE, false);
    ClearPreviewList();
    return TRUE;
}

// Sets the end angle to 180 for type 0, 90 for types 1 and 2, and 360 for the rest. The range test
// also covers -1, which the combo box returns when nothing is selected.
void CZorvacaveline::WriteDefaults(int type)
{
    if (type < 0 || type >= kFormulaCurveTypes)
        return;
    SetDlgItemText(IDC_CURVE_START, CString(u"0"));
    SetDlgItemText(IDC_CURVE_END, CString(type == 0 ? u"180" : type <= 2 ? u"90" : u"360"));
    SetDlgItemText(IDC_CURVE_BASE, CString(u"10.0"));
}

void CZorvacaveline::OnTypeChange()
{
    if (CComboBox* c = FieldCombo(this, IDC_CURVE_TYPE))
        WriteDefaults(c->GetCurSel());
}

// The preview refuses text that is no number, as 生成 does.
bool CZorvacaveline::BuildCurve()
{
    CUnitArray* list = PreviewList();
    if (list == nullptr)
        return false;
    if (!numfield::AllNumbers({{this, IDC_CURVE_START, u"起始角(°)"},
                               {this, IDC_CURVE_END, u"终点角(°)"},
                               {this, IDC_CURVE_BASE, u"基数"}}))
        return false;
    FormulaInputs in;
    CComboBox* c = FieldCombo(this, IDC_CURVE_TYPE);
    // Without the combo box the first type is used.
    in.type = c != nullptr ? c->GetCurSel() : 0;
    in.startDeg = FieldNumber(this, IDC_CURVE_START);
    in.endDeg = FieldNumber(this, IDC_CURVE_END);
    in.base = FieldNumber(this, IDC_CURVE_BASE);
    in.reverse = !FieldChecked(this, IDC_CURVE_FORWARD);
    ++g_UnitIdCounter;
    auto* spline = new CSplines();
    const FormulaResult result = SampleFormulaCurve(in, spline->nodes);
    if (result != FormulaResult::ok) {
        // The spline is not in the list yet, so nobody else would free it. From Add onwards the
        // list holds it.
        delete spline;
        AfxMessageBox(CString(RefusalText(result)));
        return false;
    }
    spline->geometry.spline.kind = 0;
    spline->workGeometry.spline.kind = 0;
    spline->flatValid = 0;
    spline->visible = 1;
    spline->complete = 1;
    list->Add(spline);
    // Fitted after the curve is in the list, because the scale comes from the list's content; the
    // repaint below then uses the new mapping.
    FitPreviewMapping(*list, kCurveFit, m_preview);
    Invalidate();
    UpdateWindow();
    return true;
}

void CZorvacaveline::OnPreview()
{
    // Cleared first so that repeated previews replace the curve and do not pile up.
    ClearPreviewList();
    BuildCurve();
}

void CZorvacaveline::OnGenerate()
{
    ClearPreviewList();
    // A refusal leaves the dialog open, so the user can correct the fields. Success also means
    // that g_pDoc and the list exist, which the code below relies on.
    if (!BuildCurve())
        return;
    CUnitArray* list = PreviewList();
    CUnit* curve = nullptr;
    // Comes before the loop so that the selection mark set there on the new curve stands.
    ResetEntityStates();
    for (CUnit* u : *list) {
        u->complete = 1;
        u->selected = 1;
        g_pDoc->AppendUnit(u);
        curve = u;
    }
    // The document holds the curve now. The list just drops its pointer, which keeps a later
    // clearing of the preview away from the drawing's entity.
    list->RemoveAll();
    if (curve != nullptr)
        HandToMoveCommand(curve, x_Vector(0.0, 0.0));
    // Committed after the curve has been appended, so the step includes it.
    if (CZorvaDoc* doc = GetZorvaDoc())
        doc->CommitUndoStep(0);
    EndDialog(IDOK);
}

void CZorvacaveline::OnPaint()
{
    CPaintDC dc(this);
    // An empty list stands in when there is no document, so the picture itself is still drawn.
    CUnitArray none;
    CUnitArray* list = PreviewList();
    DrawPreviewPicture(&dc, kPictureLeft, kPictureTop, kPictureSize, kPictureSize, m_preview,
                       list != nullptr ? *list : none, kCurveDrawStep);
}
