/*
 * Pins down what the unit types share: the 162-byte common record, the state a new or reset unit
 * has, the attributes copied between units, the answers of the base class, the choice of drawing
 * style and the memory layout. A hand-written record and a function that fills in the same values
 * serve as the reference for both storing and loading. Further tests cover the delete marks of the
 * document and the input points, which take storage of their own only when needed. Ids and current
 * attributes come from globals, so each test starts from a reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/CUnit.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "platform/core/exceptions.h"
#include "tests/support/archive_bytes.h"

namespace {

class Unit : public testing::Test {
protected:
    void SetUp() override
    {
        ResetGeometryState();
        SetDefaultDrawingSettings();
    }
};

// The common record written out by hand, offsets as in the record table.
const std::vector<std::uint8_t> kRecord = Hex(
    "00 00 00 00 00 00 f8 3f 00 00 00 00 00 00 00 c0"  //   0 inputPoints[0] (1.5, -2)
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  //  16 inputPoints[1] (0, 0)
    "00 00 00 00 00 00 00 c0 00 00 00 00 00 00 f8 3f"  //  32 inputPoints[2] (-2, 1.5)
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  //  48 inputPoints[3]
    "01"                                               //  64 complete
    "00 00 00 00 00 00 00 c0 00 00 00 00 00 00 00 00"  //  65 extentMin (-2, 0)
    "00 00 00 00 00 00 f8 3f 00 00 00 00 00 00 f8 3f"  //  81 extentMax (1.5, 1.5)
    "07 00 00 00"                                      //  97 listIndex 7
    "01"                                               // 101 temporary
    "02 00 00 00 01 00 00 00"                          // 102 unitId 2^32 + 2
    "05 00 00 00 03 00 00 00 02 00 00 00 01 00 00 00"  // 110 role, ownerNo, textStyle, pieceOf
    "ff ff ff ff 01 00 00 00 02 00 00 00"              // 126 group -1, chainDir, lineStyle
    "01 02 03 00"                                      // 138 colour RGB(1, 2, 3)
    "01"                                               // 142 dashDot
    "01 00 00 00"                                      // 143 radiusMode
    "03 01"                                            // 147 gearKind, gearHandle
    "12 00 00 00"                                      // 149 toothCount 18
    "00 00 00 00 00 00 f8 3f"                          // 153 taperAngle 1.5
    "01");                                             // 161 blockMember

// These values must stay in step with the bytes of kRecord; a change to one needs the same change
// in the other.
void FillKnownValues(CUnit& u)
{
    u.inputPoints[0] = {1.5, -2};
    u.inputPoints[1] = {0, 0};
    // The validity flag is cleared on purpose: the record holds only x and y, so this point comes
    // back valid.
    u.inputPoints[2] = {-2, 1.5, 0};
    u.inputPoints[3] = {0, 0, 0};
    u.complete = 1;
    u.extentMin = {-2, 0};
    u.extentMax = {1.5, 1.5};
    u.listIndex = 7;
    u.temporary = 1;
    // An id above 32 bits shows that both halves are stored, low word first: 2, then 1.
    u.unitId = 0x100000002ULL;
    u.role = 5;
    u.ownerNo = 3;
    u.textStyle = 2;
    u.pieceOf = 1;
    u.group = -1;
    u.chainDir = 1;
    u.lineStyle = 2;
    u.colour = RGB(1, 2, 3);
    u.dashDot = 1;
    u.radiusMode = 1;
    u.gearKind = 3;
    u.gearHandle = 1;
    u.toothCount = 18;
    u.taperAngle = 1.5;
    u.blockMember = 1;
}

TEST_F(Unit, CommonRecordBytesAndReadBackThroughDynamicCreation)
{
    ASSERT_EQ(kRecord.size(), static_cast<size_t>(kUnitRecordSize));
    CUnit unit;
    FillKnownValues(unit);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { unit.Serialize(ar); }), kRecord);

    // Writing through an object pointer puts class information ahead of the record, so the record
    // is compared from the end of the bytes.
    const auto framed = StoreBytes([&](CArchive& ar) { ar << static_cast<const CObject*>(&unit); });
    // Without this check a short result would make the iterator below point before the start.
    ASSERT_GT(framed.size(), kRecord.size());
    EXPECT_TRUE(std::equal(kRecord.begin(), kRecord.end(), framed.end() - kUnitRecordSize));

    std::unique_ptr<CObject> object;
    // ReadObject creates the unit from the class named in the bytes, and the unique_ptr takes
    // ownership. The pointer named back only looks into that object and must not be deleted.
    LoadBytes(framed, [&](CArchive& ar) { object.reset(ar.ReadObject(RUNTIME_CLASS(CUnit))); });
    CUnit* back = dynamic_cast<CUnit*>(object.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inputPoints[0], x_Vector(1.5, -2));
    EXPECT_EQ(back->inputPoints[2], x_Vector(-2, 1.5, 1));   // validity is not stored
    EXPECT_EQ(back->complete, 1);
    EXPECT_EQ(back->extentMin, x_Vector(-2, 0));
    EXPECT_EQ(back->extentMax, x_Vector(1.5, 1.5));
    EXPECT_EQ(back->listIndex, 7);
    EXPECT_EQ(back->temporary, 1);
    EXPECT_EQ(back->unitId, 0x100000002ULL);
    EXPECT_EQ(back->role, 5);
    EXPECT_EQ(back->ownerNo, 3);
    EXPECT_EQ(back->textStyle, 2);
    EXPECT_EQ(back->pieceOf, 1);
    EXPECT_EQ(back->group, -1);
    EXPECT_EQ(back->chainDir, 1);
    EXPECT_EQ(back->lineStyle, 2);
    EXPECT_EQ(back->colour, RGB(1, 2, 3));
    EXPECT_EQ(back->dashDot, 1);
    EXPECT_EQ(back->radiusMode, 1);
    EXPECT_EQ(back->gearKind, 3);
    EXPECT_EQ(back->gearHandle, 1);
    EXPECT_EQ(back->toothCount, 18);
    EXPECT_EQ(back->taperAngle, 1.5);
    EXPECT_EQ(back->blockMember, 1);
}

TEST_F(Unit, BoolsReadAsNonZeroAndShortRecordThrows)
{
    auto bytes = kRecord;
    // Flags are stored as bytes, and other nonzero values must load as 1: checks elsewhere compare
    // with 1, and 0x7f or 2 would fail them.
    bytes[64] = 0x7f;      // complete
    bytes[101] = 0x02;     // temporary
    CUnit unit;
    LoadBytes(bytes, [&](CArchive& ar) { unit.Serialize(ar); });
    EXPECT_EQ(unit.complete, 1);
    EXPECT_EQ(unit.temporary, 1);
    // 150 bytes end inside the tooth count, which starts at 149, so only one of its four bytes is
    // left.
    bytes.resize(150);
    EXPECT_THROW(LoadBytes(bytes, [&](CArchive& ar) { unit.Serialize(ar); }), CArchiveException);
}

TEST_F(Unit, ConstructionTakesCurrentAttributesAndConsecutiveIds)
{
    g_CurrentColor = RGB(9, 8, 7);
    g_CurrentLineStyle = 1;
    g_CurrentDashDot = 1;
    g_undoStep = 42;
    // The constructor uses the counter's value as the id and leaves the counter alone. Whoever
    // creates a unit has to advance it first.
    ++g_UnitIdCounter;
    CUnit a;
    ++g_UnitIdCounter;
    CUnit b;
    EXPECT_EQ(b.unitId, a.unitId + 1);
    EXPECT_EQ(a.listIndex, -1);
    EXPECT_EQ(a.chainDir, 2);
    EXPECT_EQ(a.visible, 1);
    EXPECT_EQ(a.brushStyle, 1);
    EXPECT_EQ(a.auxValue, 1.0);
    EXPECT_EQ(a.taperAngle, 0.0);
    EXPECT_EQ(a.colour, RGB(9, 8, 7));
    EXPECT_EQ(a.lineStyle, 1);
    EXPECT_EQ(a.dashDot, 1);
    EXPECT_EQ(a.editStamp, 42);
    EXPECT_EQ(a.inputPoints[3], x_Vector(0, 0, 0));
    EXPECT_EQ(a.geometry.Family(), UnitFamily::none);

    // The counter is 64 bits wide, so the step past 0xFFFFFFFF must give 0x100000000 and not wrap
    // to 0, where ids would repeat.
    g_UnitIdCounter = 0xFFFFFFFFULL;
    ++g_UnitIdCounter;                  // carries into the high word
    CUnit c;
    EXPECT_EQ(c.unitId, 0x100000000ULL);
}

// Every field of a unit but its geometry and caches, as numbers.
std::vector<double> StateOf(const CUnit& u)
{
    // Converting the values to double lets one vector comparison cover them all; ids and colours
    // stay exact, as a double holds integers up to 2^53. A field added to the unit has to be added
    // here too, or a difference in it goes unseen.
    std::vector<double> v = {
        u.refPoint.x, u.refPoint.y, double(u.refPoint.valid), u.extentMin.x, u.extentMin.y,
        double(u.extentMin.valid), u.extentMax.x, u.extentMax.y, double(u.extentMax.valid), double(u.unitId),
        u.compensation, u.auxValue, u.taperAngle, double(u.colour), double(u.lineStyle), double(u.brushStyle),
        double(u.pieceOf), double(u.snapKind), double(u.hitSegment), double(u.listIndex), double(u.textStyle),
        double(u.role), double(u.group), double(u.splitDir), double(u.chainDir), double(u.contourShape),
        double(u.contourNo), double(u.ownerNo), double(u.radiusMode), double(u.toothCount), double(u.editStamp),
        double(u.dashDot), double(u.blockMember), double(u.flatValid), double(u.complete), double(u.temporary),
        double(u.selected), double(u.highlighted), double(u.picked), double(u.visible), double(u.walked),
        double(u.hoverShown), double(u.splitMarked), double(u.rubberShown), double(u.refActive), double(u.auxKind),
        double(u.gearKind), double(u.gearHandle), double(u.gripsValid), double(u.deleted), double(u.wearMarked),
        double(u.chainScratchA), double(u.chainScratchB), double(u.gripsPending), double(u.edit.Exists()),
        double(u.inputPoints.HasOwnStorage())};
    // The unit is const here, so reading its points cannot make it take storage of its own.
    for (const x_Vector& p : u.inputPoints)
        v.insert(v.end(), {p.x, p.y, double(p.valid)});
    return v;
}

// The constructor leaves a unit as ResetState does, apart from the current
// attributes it takes (dashDot comes from the current setting).
TEST_F(Unit, FreshUnitIsWhatResetStateLeaves)
{
    // The constructor takes this from the current setting while ResetState uses its own value, so
    // it has to be 0 for the two states to match. Colour and line style may be anything, since
    // ResetState keeps them.
    g_CurrentDashDot = 0;
    g_CurrentColor = RGB(4, 5, 6);
    g_CurrentLineStyle = 2;
    g_undoStep = 17;
    ++g_UnitIdCounter;
    CUnit fresh;
    // Both units are built without advancing the counter in between, so they have the same id and
    // it can be part of the comparison.
    CUnit reset;
    reset.CUnit::ResetState();
    EXPECT_EQ(StateOf(fresh), StateOf(reset));
    EXPECT_EQ(fresh.refPoint.valid, 0);
    EXPECT_EQ(fresh.editStamp, 17);
}

TEST_F(Unit, CopyCommonAttributesAndResetState)
{
    CUnit source;
    FillKnownValues(source);
    source.selected = 1;
    source.deleted = 1;
    source.contourNo = 9;
    CUnit target;
    target.unitId = 77;
    target.selected = 0;
    target.deleted = 0;
    source.CopyCommonAttributes(&target);
    // Identity and status stay with the target: its id, selection, delete mark and contour number
    // are untouched, although the source has other values. Appearance, grouping and input points
    // are taken over.
    EXPECT_EQ(target.unitId, 77u);
    EXPECT_EQ(target.selected, 0);
    EXPECT_EQ(target.deleted, 0);
    EXPECT_EQ(target.contourNo, 0);
    EXPECT_EQ(target.group, -1);
    EXPECT_EQ(target.colour, RGB(1, 2, 3));
    EXPECT_EQ(target.inputPoints[2], x_Vector(-2, 1.5, 0));
    EXPECT_EQ(target.pieceOf, 1);

    source.geometry.circle.radius = 5;
    // A reset clears status, role and list position but keeps what makes the unit itself:
    // geometry, id, colour and line style.
    source.ResetState();
    EXPECT_EQ(source.geometry.circle.radius, 5);
    EXPECT_EQ(source.colour, RGB(1, 2, 3));
    EXPECT_EQ(source.lineStyle, 2);
    EXPECT_EQ(source.unitId, 0x100000002ULL);
    EXPECT_EQ(source.selected, 0);
    EXPECT_EQ(source.role, 0);
    EXPECT_EQ(source.listIndex, -1);
}

TEST_F(Unit, BaseOperationsGiveTheBaseAnswers)
{
    // A plain unit has no shape, so it has no length, its points are (0, 0) marked invalid, and
    // copying or scaling is refused.
    CUnit u;
    x_Vector p(1, 1), out;
    double d = 0;
    CUnit* copy = nullptr;
    EXPECT_EQ(u.GetType(), 0);
    EXPECT_EQ(u.GetLength(), 0.0);
    EXPECT_EQ(u.GetCentre(), x_Vector(0, 0, 0));
    EXPECT_EQ(u.GetStartPoint(), x_Vector(0, 0, 0));
    // 1e10 means that nothing is near: in a search for the closest unit, one at an ordinary
    // drawing distance wins over it.
    EXPECT_EQ(u.DistanceTo(p, 0, 0, 1.0), 1e10);
    EXPECT_EQ(u.NearestPoint(out, p, 1, &d), x_Vector(0, 0, 0));
    EXPECT_EQ(d, 1e10);
    EXPECT_FALSE(u.Copy(0, copy));
    EXPECT_EQ(copy, nullptr);
    EXPECT_FALSE(u.Scale({0, 0}, {2, 2}));
    EXPECT_EQ(u.HitTestGrip(p), 0);
    // The role alone decides here: the same unit is on the path with role 3 and off it with role
    // 5.
    u.role = 3;
    EXPECT_TRUE(u.IsOnPath());
    u.role = 5;
    EXPECT_FALSE(u.IsOnPath());
}

TEST_F(Unit, DrawColourRule)
{
    const COLORREF own = RGB(10, 20, 30);
    // Each row gives the rule, the state of the unit and the panel flag, then the expected colour
    // and line style.
    struct Case {
        const char* name;
        DrawRule rule;
        int role, lineStyle;
        std::uint8_t selected, highlighted, panel;
        COLORREF colour;
        int style;
    };
    // The rows show the precedence: selection beats highlight, highlight beats role, and the
    // unit's own colour comes last. With the property panel shown the own colour is used even for
    // a selected unit or a derived piece, though selection still gives style 2. The same role can
    // differ by rule: a derived line piece gets style 2, while a derived curve piece keeps its
    // style 1.
    const Case kCases[] = {
        {"selected wins over highlighted", DrawRule::curve, 0, 0, 1, 1, 0, RGB(255, 0, 0), 2},
        {"highlighted keeps own style", DrawRule::curve, 0, 1, 0, 1, 0, RGB(0, 128, 255), 1},
        {"lead line: complement", DrawRule::line, 1, 0, 0, 0, 0, RGB(75, 205, 255), 2},
        {"gear handle", DrawRule::curve, 2, 0, 0, 0, 0, RGB(255, 0, 255), 2},
        {"derived line piece", DrawRule::line, 3, 1, 0, 0, 0, RGB(0, 128, 255), 2},
        {"derived curve piece", DrawRule::curve, 3, 1, 0, 0, 0, RGB(255, 0, 255), 1},
        {"own colour", DrawRule::curve, 0, 1, 0, 0, 0, own, 1},
        {"property panel: own colour", DrawRule::curve, 0, 0, 1, 0, 1, own, 2},
        {"property panel: own dotted", DrawRule::curve, 3, 2, 0, 0, 1, own, 2},
        {"annotation ignores highlight", DrawRule::annotation, 5, 0, 0, 1, 0, own, 0},
        {"style 7 drawn solid", DrawRule::curve, 0, 7, 0, 0, 0, own, 0},
        {"negative style from a file drawn solid", DrawRule::curve, 0, -3, 0, 0, 0, own, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new unit per row is needed because ChooseDrawStyle may change the unit, as the check
        // on invalid styles shows.
        CUnit u;
        u.colour = own;
        u.role = c.role;
        u.lineStyle = c.lineStyle;
        u.selected = c.selected;
        u.highlighted = c.highlighted;
        g_PropertyPanelShown = c.panel;
        const UnitDrawStyle s = u.ChooseDrawStyle(c.rule);
        EXPECT_EQ(s.colour, c.colour);
        EXPECT_EQ(s.lineStyle, c.style);
        // Valid styles are 0 to 2. Others are drawn solid and the unit itself is set to 0, so the
        // bad value is gone the next time it is read or stored.
        if (c.lineStyle < 0 || c.lineStyle > 2) {
            EXPECT_EQ(u.lineStyle, 0);          // written back
        }
    }
    g_PropertyPanelShown = 0;
    CUnit dashed;
    dashed.lineStyle = 1;
    dashed.dashDot = 1;
    // For line style 1 the dash-dot flag picks raster pattern 3 in place of 1; the line style
    // itself does not change.
    EXPECT_EQ(dashed.ChooseDrawStyle(DrawRule::curve).rasterPattern, 3);
    dashed.dashDot = 0;
    EXPECT_EQ(dashed.ChooseDrawStyle(DrawRule::curve).rasterPattern, 1);
}

TEST_F(Unit, DocumentRecordDeleteAtChecksTheIndex)
{
    CUnitDocument doc;
    CUnit a, b;
    EXPECT_EQ(doc.AppendUnit(&a), 0);
    EXPECT_EQ(doc.AppendUnit(&b), 1);
    doc.RecordDeleteAt(1);
    // With two units the valid indexes are 0 and 1, so 2 and -1 must be ignored. A valid index
    // only sets the delete mark, as the unit is still there to be checked below.
    doc.RecordDeleteAt(2);
    doc.RecordDeleteAt(-1);
    EXPECT_EQ(a.deleted, 0);
    EXPECT_EQ(b.deleted, 1);
    // The units live on the stack and are destroyed before doc, which was declared first. Emptying
    // the list here keeps doc from holding pointers to dead objects.
    doc.m_unitList.RemoveAll();
}

} // namespace

// Units without clicks share their input points; the record's bytes come
// back unchanged either way, a -0.0 included.
TEST_F(Unit, InputPointsTakeStorageOnlyForClicks)
{
    CUnit fresh;
    EXPECT_FALSE(fresh.inputPoints.HasOwnStorage());
    // Reading through as_const matters: non-const access hands out a writable point, which must
    // not be one that other units share.
    EXPECT_EQ(std::as_const(fresh).inputPoints[3], x_Vector(0, 0, 0));

    auto unclicked = kRecord;
    // The first 64 bytes are the four input points, 16 bytes each.
    std::fill(unclicked.begin(), unclicked.begin() + 64, 0);
    auto negativeZero = unclicked;
    // Byte 7 is the top byte of a little-endian double, and 0x80 is its sign bit. Since -0.0 ==
    // 0.0, a test by value would take this record for an empty one and write back a plain 0.
    negativeZero[7] = 0x80;                // inputPoints[0].x = -0.0
    const struct { const char* name; Bytes record; bool own; } kCases[] = {
        {"all (0, 0)", unclicked, false},
        {"a -0.0", negativeZero, true},
        {"clicks", kRecord, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CUnit unit;
        LoadBytes(c.record, [&](CArchive& ar) { unit.Serialize(ar); });
        EXPECT_EQ(unit.inputPoints.HasOwnStorage(), c.own);
        // Loaded points count as valid whether they are shared or not, since the record has no
        // flag for it.
        EXPECT_EQ(std::as_const(unit).inputPoints[1].valid, 1);
        EXPECT_EQ(StoreBytes([&](CArchive& ar) { unit.Serialize(ar); }), c.record);
    }
    // A unit with points of its own takes the next record's into them.
    CUnit reread;
    LoadBytes(negativeZero, [&](CArchive& ar) { reread.Serialize(ar); });
    LoadBytes(kRecord, [&](CArchive& ar) { reread.Serialize(ar); });
    EXPECT_EQ(std::as_const(reread).inputPoints[0], x_Vector(1.5, -2));
    EXPECT_EQ(std::as_const(reread).inputPoints[2], x_Vector(-2, 1.5));
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { reread.Serialize(ar); }), kRecord);

    CUnit source, target;
    source.inputPoints[1] = x_Vector(4, 5);
    source.CopyCommonAttributes(&target);
    // The copy must have storage of its own: with a shared block this write would also change the
    // target's point.
    source.inputPoints[1].x = 6;
    EXPECT_EQ(target.inputPoints[1], x_Vector(4, 5));
    target.ResetState();
    // A reset gives the storage up and goes back to the shared points.
    EXPECT_FALSE(target.inputPoints.HasOwnStorage());
}

// A frame brings in only a unit's first kFrameBytes: every field it reads
// of a line, an arc or a circle must lie there, the fields that cull a unit
// in its first cache line, and a unit must not grow past seven lines.
TEST_F(Unit, FieldsAFrameReadsLieInItsFirstBytes)
{
    CUnit u;
    const auto* base = reinterpret_cast<const char*>(&u);
    // Gives the offset one past the last byte of a field. The field must come in by reference, as
    // a copy would have an address outside the unit.
    const auto end = [&](const auto& field) {
        return static_cast<std::size_t>(reinterpret_cast<const char*>(&field) - base) + sizeof(field);
    };
    // These fields decide whether a unit is drawn or passed over; ending by byte 64 lets a skipped
    // unit cost one cache line.
    const std::size_t culling[] = {end(u.listIndex), end(u.role), end(u.hoverShown), end(u.complete),
                                   end(u.visible), end(u.deleted), end(u.gripsValid)};
    for (std::size_t e : culling)
        EXPECT_LE(e, 64u);
    // Both the stored and the working geometry are listed, so a new field in front of them can
    // push the later ones past the limit and fail here.
    const std::size_t read[] = {end(u.geometry.line), end(u.workGeometry.line), end(u.geometry.arc),
                                end(u.workGeometry.arc), end(u.geometry.circle), end(u.workGeometry.circle),
                                end(u.extentMin), end(u.extentMax), end(u.refPoint), end(u.colour),
                                end(u.lineStyle), end(u.dashDot), end(u.selected), end(u.highlighted),
                                end(u.picked), end(u.gripsPending)};
    for (std::size_t e : read)
        EXPECT_LE(e, CUnit::kFrameBytes);
    // Seven lines of 64 bytes are 448.
    EXPECT_LE(sizeof(CUnit), 448u);
}
