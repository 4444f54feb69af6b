/*
 * Runs the life of the main drawing view: it publishes itself in g_pView and g_pDocUi, clears the
 * old state for a new drawing and keeps the command bar's texts current. OnInitialUpdate can run
 * again for a later drawing; only the first run, told by g_viewInitialised, goes through
 * FirstInitialUpdate for brushes, raster size and recovery. Much of the command, undo and view
 * state lives in globals, so the resets have to cover those as well as the members.
 */
#include "view/CZorvaView.h"
#include "view/worker_thread.h"

#include <cmath>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "app/FrameState.h"
#include "app/recovery_snapshot.h"
#include "geometry/CUnit.h"
#include "geometry/DrawingSettings.h"
#include "geometry/GeometryState.h"
#include "geometry/plane_geometry.h"
#include "geometry/screen_marks.h"
#include "geometry/view_transform.h"
#include "platform/core/named_objects.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CRect.h"
#include "platform/ui/CDialog.h"
#include "view/view_settings_sync.h"

IMPLEMENT_DYNCREATE(CZorvaView, CScrollView)

CZorvaView::CZorvaView()
{
    g_pView = this;
    g_pDocUi = this;
    g_curCommand = 0;
    g_cmdStep = 0;
    InitTwoPointRecord(m_firstPoint, m_lastPoint);
    RegisterViewSettingsSync();
    // Started last, so the globals and point records above are set before the thread is handed
    // this view.
    StartWorkerThread(this);
}

CZorvaView::~CZorvaView()
{
    // Detached first, before the members the view owns are torn down.
    DetachWorkerView(this);
    ReleaseFloatingEntity();
    delete m_pBackBufferInfo;
    // Cleared only if it still points here: another view may have registered itself since.
    if (g_pView == this)
        g_pView = nullptr;
    if (g_pDocUi == this)
        g_pDocUi = nullptr;
}

CZorvaDoc* CZorvaView::GetZorvaDocument() const
{
    // Gives null when there is no document or it is of another type, so callers test the result.
    return dynamic_cast<CZorvaDoc*>(GetDocument());
}

void CZorvaView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    if (CZorvaDoc* doc = GetZorvaDocument())
        g_pDoc = doc;
    g_pView = this;
    g_pDocUi = this;
    g_batchContourPick = 0;
    m_polyArcMode = 0;
    g_TrailRunFlag = 0;
    m_pathsOnly = 0;
    if (CZorvaDoc* doc = GetZorvaDoc()) {
        // Dropped before the units are freed, so that ReleaseFloatingEntity, reached through
        // ResetForNewDrawing below, finds no stale pointer.
        m_pFloatUnit = nullptr;     // owned by nobody once the lists go
        doc->FreeAllUnits();
    }
    ShowFileName(CString());
    g_currentFileName.Empty();
    PrintLine(CString(), 1);
    m_dragDelta = x_Vector();
    m_clickBusy = 0;
    // A new drawing disarms the clipboard: Ctrl+V would paste units the old
    // drawing had.
    m_clipboardMode = 0;
    m_redrawPending = 0;
    g_UnitIdCounter = 0;
    m_scrollSize = {100, 100};
    m_crosshair = {-1, -1};
    m_pickBox = {-1, -1};
    g_UndoKeyLatch = 0;
    SetScrollSizes(MM_TEXT, m_scrollSize);
    ResetForNewDrawing();
    // Has to come before BuildBackBufferHeader, which needs the raster size set in the first run.
    // On later runs the flag is set here because ResetForNewDrawing has just cleared it.
    if (!g_viewInitialised)
        FirstInitialUpdate();
    else
        g_drawingModified = 1;
    BuildBackBufferHeader();
    UpdateViewCorners();
    UpdateDashLengths();
    ClampViewScale();
    g_viewReady = 1;
    SetCommand(0);
    g_viewInitialised = 1;
}

void CZorvaView::FirstInitialUpdate()
{
    RecreateDrawingBrushes();
    CreateFixedBrushes();
    g_CurrentLineStyle = 0;
    g_CurrentDashDot = 0;
    CRect client;
    GetClientRect(&client);
    g_clientRect = client;
    g_ViewClientRect = client;
    g_RasterWidth = client.Width();
    g_RasterHeight = client.Height();
    // Bytes per row at 16 bits a pixel, rounded up to a multiple of 4: 101 pixels take 202 bytes,
    // so the stride is 204.
    g_RasterStride = ((g_RasterWidth * 16 / 8 + 3) / 4) * 4;
    const auto w = static_cast<std::uint32_t>(client.Width() - 25);
    // For a client 1025 wide, w is 1000 and x becomes 525, or 470 with the left toolbar buttons.
    std::int32_t x = static_cast<std::int32_t>(w / 2) + (g_LeftToolbarButtons ? -30 : 25);
    std::int32_t y = (client.Height() - 90) / 2;
    g_defaultOriginX = x;
    g_defaultOriginY = y;
    // An origin that came with loaded settings is kept; the default is still recorded above.
    if (!g_settingsLoaded) {
        g_ViewOriginX = x;
        g_ViewOriginY = y;
    }
    // A file named on the command line is opened instead (CZorvaApp); the
    // history then starts as a restore would leave it.
    if (CZorvaDoc* doc = GetZorvaDoc(); doc != nullptr && g_commandLineFile.IsEmpty())
        RestoreRecoverySnapshot(*doc);
    else
        g_undoStep = 1;
    if (!g_viewReadyEvent) {
        g_viewReadyEvent = std::make_unique<CNamedEvent>();
        g_viewReadyEvent->Create(CString(u"{6e17-cfab-c5f0-cdf4-734b}"));
    }
}

void CZorvaView::BuildBackBufferHeader()
{
    delete m_pBackBufferInfo;
    m_pBackBufferInfo = new BITMAPINFO();
    BITMAPINFOHEADER& h = m_pBackBufferInfo->bmiHeader;
    h.biSize = 40;
    h.biWidth = g_RasterWidth;
    h.biHeight = -g_RasterHeight;      // top-down
    h.biPlanes = 1;
    h.biBitCount = 16;
    h.biCompression = BI_BITFIELDS;
    // With BI_BITFIELDS these three entries are channel masks, not colours: 5 bits red, 6 green, 5
    // blue.
    m_pBackBufferInfo->bmiColors[0] = 0xF800;
    m_pBackBufferInfo->bmiColors[1] = 0x07E0;
    m_pBackBufferInfo->bmiColors[2] = 0x001F;
}

void CZorvaView::ResetCommandState()
{
    g_curCommand = 0;
    g_cmdStep = 0;
    m_offsetArrowsShown = 0;
    m_clickBusy = 0;
    m_redrawPending = 0;
}

void CZorvaView::ResetForNewDrawing()
{
    g_drawingModified = 0;
    g_curCommand = 0;
    g_cmdStep = kStepIdlePick;
    g_cmdPointCount = 0;
    g_lastCommand = 0;
    g_undoCount = 0;
    g_redoCount = 0;
    ClearCommandMarks();
    g_trackPoints.RemoveAll();
    g_currentFileName.Empty();
    m_snapped = m_orthoHeld = m_trackFound = m_trackShown = 0;
    m_windowSelect = m_panning = m_rightHeld = 0;
    m_inputMarkShown = m_markInputPoint = m_pasteBaseMarked = m_pendingMarkSet = 0;
    m_cursorCross = m_pickBox = m_crosshair = {-1, -1};
    ReleaseFloatingEntity();
    // The toolbars refresh from the command state at their next idle update.
}

void CZorvaView::ResetViewForNewDrawing()
{
    // This order matters: ResetCommandState leaves g_cmdStep at 0, and ResetForNewDrawing then
    // sets it to kStepIdlePick.
    ResetCommandState();
    ResetForNewDrawing();
}

void CZorvaView::AfterDrawingLoaded()
{
    UpdateDashLengths();
    UpdateViewCorners();
    RedrawNow();
}

void CZorvaView::ShowCursorCoords(double x, double y)
{
    if (g_commandBar == nullptr)
        return;
    CString text;
    text.Format(u"坐标：%0.4f , %0.4f ", x, y);
    g_commandBar->SetDlgItemText(kIdCoords, text);
}

void CZorvaView::SetPromptText(const CString& text)
{
    // The base class gets the text first, even while there is no command bar to show it.
    CUnitView::SetPromptText(text);
    if (g_commandBar != nullptr)
        g_commandBar->SetDlgItemText(kIdPrompt, text);
}

void CZorvaView::ShowFileName(const CString& name)
{
    DocumentUi::ShowFileName(name);
    if (g_commandBar == nullptr)
        return;
    CString text(u"文件：");
    // An empty name shows as a dash, as after OnInitialUpdate.
    text += name.IsEmpty() ? CString(u"-") : name;
    g_commandBar->SetDlgItemText(kIdFileName, text);
}
