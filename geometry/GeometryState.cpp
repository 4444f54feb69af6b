/*
 * Defines the state that the geometry code shares and puts it back to its start values on request.
 * The drawing settings live in one block, and the g_ names for its fields are references into it,
 * so a write through either is seen through both. ResetGeometryState hands the work to one helper
 * per group of globals. Start values stand both at the definitions and in the helpers, so a change
 * to one needs the same change in the other.
 */
#include "geometry/GeometryState.h"

double g_ViewScale = 1.0;
std::int32_t g_ViewOriginX = 0;
std::int32_t g_ViewOriginY = 0;

std::int32_t g_RasterWidth = 0;
std::int32_t g_RasterHeight = 0;
std::int32_t g_RasterStride = 0;
RowDamage* g_RasterDamage = nullptr;
SolidBatch* g_RasterBatch = nullptr;
COLORREF g_RasterColor = 0;
std::uint16_t g_RasterColor565 = 0;
std::uint32_t g_DashPhase = 0;
// ResetRasterState holds a second copy of these six lengths; keep the two equal.
std::uint32_t g_DashLengths[6] = {6, 9, 10, 13, 16, 19};
COLORREF g_RasterDrawColor = 0;
std::uint8_t g_RasterDrawStyle = 0;
std::int32_t g_PenPosX = 0;
std::int32_t g_PenPosY = 0;
std::uint8_t g_PenPosValid = 0;

// All fields are zero, so every colour is black, until SetDefaultDrawingSettings runs or a stored
// block is loaded.
DrawingSettings g_DrawingSettings = {};
// These references bind to fields of a static object, which is constant initialisation: they are
// usable even from the dynamic initialisers of other source files.
std::int32_t& g_CurrentLineStyle = g_DrawingSettings.currentLineStyle;
std::int32_t& g_RubberLineStyle = g_DrawingSettings.rubberLineStyle;
std::int32_t& g_MarkLineStyle = g_DrawingSettings.markLineStyle;
std::int32_t& g_PenWidth = g_DrawingSettings.penWidth;
std::int32_t& g_BackgroundMode = g_DrawingSettings.backgroundMode;
std::int32_t& g_ViewMarker = g_DrawingSettings.viewMarker;
COLORREF& g_HighlightColor = g_DrawingSettings.highlightColor;
COLORREF& g_ActiveColor = g_DrawingSettings.activeColor;
COLORREF& g_Path1Color = g_DrawingSettings.path1Color;
COLORREF& g_Path2Color = g_DrawingSettings.path2Color;
COLORREF& g_CurrentColor = g_DrawingSettings.currentColor;
COLORREF& g_SelectedColor = g_DrawingSettings.selectedColor;
COLORREF& g_HollowBrushColor = g_DrawingSettings.hollowBrushColor;
COLORREF& g_LeadLineColor = g_DrawingSettings.leadLineColor;
COLORREF& g_JumpLineColor = g_DrawingSettings.jumpLineColor;
COLORREF& g_RefPointColor = g_DrawingSettings.refPointColor;
COLORREF& g_Path1SelectedColor = g_DrawingSettings.path1SelectedColor;
COLORREF& g_Path2SelectedColor = g_DrawingSettings.path2SelectedColor;
COLORREF& g_EndPointColor = g_DrawingSettings.endPointColor;
COLORREF& g_PickFillColor = g_DrawingSettings.pickFillColor;
COLORREF& g_PickPenColor = g_DrawingSettings.pickPenColor;
COLORREF& g_ParamLineColor = g_DrawingSettings.paramLineColor;
COLORREF& g_DirectionSignColor = g_DrawingSettings.directionSignColor;
COLORREF& g_SnapColor = g_DrawingSettings.snapColor;
COLORREF& g_CursorColor = g_DrawingSettings.cursorColor;
COLORREF& g_DimensionColor = g_DrawingSettings.dimensionColor;
COLORREF& g_AxisCrossColor = g_DrawingSettings.axisCrossColor;
COLORREF& g_AxisFrameColor = g_DrawingSettings.axisFrameColor;
COLORREF& g_PreviewBrushColor = g_DrawingSettings.previewBrushColor;
COLORREF& g_PreviewBackColor = g_DrawingSettings.previewBackColor;
COLORREF& g_MarkerColor = g_DrawingSettings.markerColor;
COLORREF& g_AnnotationColor = g_DrawingSettings.annotationColor;
COLORREF& g_RefCrossColor = g_DrawingSettings.refCrossColor;
x_Vector g_DimArrowTemplate[3];
x_DirSignData g_DirSignTemplate;
// These hold no GDI brush at start; RecreateDrawingBrushes makes 0 to 4 and CreateFixedBrushes
// makes 5.
CBrush g_DrawingBrushes[6];

x_Vector g_BoundsMin(0.0, 0.0, 0);
x_Vector g_BoundsMax(0.0, 0.0, 0);

std::uint8_t g_RubberLineShown = 0;
x_Vector g_RubberLineStart;
x_Vector g_RubberLineEnd;
std::uint8_t g_GuideLineShown = 0;
x_Vector g_GuideLineStart;
x_Vector g_GuideLineEnd;
std::int32_t g_GuideLineStyle = 0;
std::uint8_t g_CursorSquareShown = 0;
x_Vector g_CursorSquarePoint;
std::uint8_t g_SnapMarkShown = 0;
std::int32_t g_SnapMarkKind = 0;
x_Vector g_SnapMarkPoint;
CArray<x_Vector> g_RefPointList;
MarkerSymbolArray g_DirSignList;
CArray<POINT> g_GripPairList;
View3D g_View3D;

CUnitDocument* g_pDoc = nullptr;
// Because the counter is raised before a new unit takes its id, the first id given out is 1.
std::uint64_t g_UnitIdCounter = 0;
std::int32_t g_undoStep = 0;
std::uint8_t g_PropertyPanelShown = 0;
std::uint8_t g_SettingsDirty = 0;

std::int32_t g_curCommand = 0;
std::int32_t g_cmdStep = 0;
std::int32_t g_cmdPointCount = 0;
std::uint8_t g_LineMode = 0;
std::uint8_t g_ArcMode = 0;
std::uint8_t g_CircleMode = 0;
std::uint8_t g_PolygonByEdge = 0;
std::uint8_t g_cmdSubFlag = 0;
std::uint8_t g_CurrentDashDot = 0;
std::uint8_t g_SnapRestrict = 0;
x_Vector g_LineEndPoint;
std::int32_t g_rubberShown = 0;
std::uint8_t g_pickMark = 0;
std::uint8_t g_RubberLineMark = 0;
RECT g_ViewClientRect;
RECT g_CommandBarRect;

CArray<x_TrailDirectionData> g_TrailDirections;
CArray<create_trail_pt_t> g_CreateTrailPoints;
std::uint8_t g_CutMode = 0;
int (*g_CollectCrossingsHook)(std::uint64_t, x_Vector, x_Vector&) = nullptr;

double g_SplineStep = 0.5;
std::int32_t g_PolygonSides = 6;
double g_WavePeak = 10.0;
double g_FilletRadius = 3.0;
double g_ChamferDist1 = 3.0;
double g_ChamferDist2 = 3.0;
std::int32_t g_EditStatus = 0;

namespace {

// The view scale and origin, the raster, its colour and dash phase, and the
// pen position.
void ResetRasterState()
{
    g_ViewScale = 1.0;
    g_ViewOriginX = g_ViewOriginY = 0;
    g_RasterWidth = g_RasterHeight = g_RasterStride = 0;
    // Only the pointers are cleared; nothing is deleted here. An open SolidBatch would no longer
    // be found by DrawHeldBatch, though its destructor still draws what it holds.
    g_RasterDamage = nullptr;
    g_RasterBatch = nullptr;
    g_RasterColor = 0;
    g_RasterColor565 = 0;
    g_DashPhase = 0;
    // The table is writable at run time, so each entry is written back; a built-in array cannot be
    // assigned as a whole.
    const std::uint32_t dashes[6] = {6, 9, 10, 13, 16, 19};
    for (int i = 0; i < 6; ++i)
        g_DashLengths[i] = dashes[i];
    g_RasterDrawColor = 0;
    g_RasterDrawStyle = 0;
    g_PenPosX = g_PenPosY = 0;
    g_PenPosValid = 0;
}

// Drawing settings, templates, brushes, bounds and the marks on screen.
void ResetDrawingMarks()
{
    // Assigning the whole block keeps the g_ references bound. It clears the reserved words too,
    // which SetDefaultDrawingSettings partly leaves alone, and it gives zeros rather than factory
    // values: call that function afterwards to get usable colours and templates.
    g_DrawingSettings = DrawingSettings{};
    for (x_Vector& p : g_DimArrowTemplate)
        p = x_Vector();
    g_DirSignTemplate = x_DirSignData();
    // The brush objects stay but lose their GDI brushes, so both brush functions must run again
    // before anything draws with them.
    for (int i = 5; i >= 0; --i)
        g_DrawingBrushes[i].DeleteObject();
    // The same three-argument form as at the definition brings back the start state of the box; a
    // default x_Vector is not assumed to equal it.
    g_BoundsMin = x_Vector(0.0, 0.0, 0);
    g_BoundsMax = x_Vector(0.0, 0.0, 0);
    // With the shown flags at 0, the next mark call finds no earlier mark to remove. Nothing is
    // erased from the screen here.
    g_RubberLineShown = g_GuideLineShown = g_CursorSquareShown = g_SnapMarkShown = 0;
    g_RubberLineStart = g_RubberLineEnd = g_GuideLineStart = g_GuideLineEnd = x_Vector();
    g_CursorSquarePoint = g_SnapMarkPoint = x_Vector();
    g_SnapMarkKind = 0;
    g_GuideLineStyle = 0;
    g_RefPointList.RemoveAll();
    g_DirSignList.RemoveAll();
    g_GripPairList.RemoveAll();
    g_View3D = View3D();
}

// The document, the unit id counter, undo, the property panel and the
// settings flag.
void ResetDocumentLinks()
{
    // The document itself is not deleted, only the link to it; its owner must install g_pDoc
    // again.
    g_pDoc = nullptr;
    // Ids start over from 1, so a unit kept from before the reset can share its id with a new one.
    g_UnitIdCounter = 0;
    g_undoStep = 0;
    g_PropertyPanelShown = 0;
    g_SettingsDirty = 0;
}

// The running command, its creation modes and its rubber marks.
void ResetCommandState()
{
    g_curCommand = g_cmdStep = g_cmdPointCount = 0;
    g_LineMode = g_ArcMode = g_CircleMode = g_PolygonByEdge = g_cmdSubFlag = 0;
    // CutPoint copies this flag when it is constructed, so the reset affects units made later and
    // not those that exist.
    g_CurrentDashDot = 0;
    g_SnapRestrict = 0;
    g_LineEndPoint = x_Vector();
    g_rubberShown = 0;
    g_pickMark = 0;
    g_RubberLineMark = 0;
    // RECT() sets all four sides to 0, which leaves both areas empty until they are set again.
    g_ViewClientRect = RECT();
    g_CommandBarRect = RECT();
}

// Trail directions and points, the cut mode and the crossings hook.
void ResetTrailState()
{
    g_TrailDirections.RemoveAll();
    g_CreateTrailPoints.RemoveAll();
    g_CutMode = 0;
    // The crossing search is uninstalled as well and must be installed again before path work
    // relies on it.
    g_CollectCrossingsHook = nullptr;
}

// The parameters of splines, polygons, waves, fillets and chamfers.
void ResetCreationParameters()
{
    // These repeat the literals at the definitions; the fillet radius and both chamfer distances
    // share the start value 3.0.
    g_SplineStep = 0.5;
    g_PolygonSides = 6;
    g_WavePeak = 10.0;
    g_FilletRadius = g_ChamferDist1 = g_ChamferDist2 = 3.0;
    g_EditStatus = 0;
}

} // namespace

// Each helper writes fixed start values to its own globals and reads nothing another helper sets,
// so their order is free. A global added to this state needs a line in one of them, or its value
// survives the reset.
void ResetGeometryState()
{
    ResetRasterState();
    ResetDrawingMarks();
    ResetDocumentLinks();
    ResetCommandState();
    ResetTrailState();
    ResetCreationParameters();
}
