/*
 * Drives the array panel through its controls and checks the copies it puts into the document.
 * Generate adds temporary copies of the selected entities, and a further Generate or a refusal
 * first removes the earlier ones. Closing the panel accepts what is pending: the copies become
 * permanent and the sources are deleted, in one undo step. Settings, panel pointer and pending
 * state are globals, so the fixture builds a panel for each test and clears the pointer
 * afterwards. The last test calls the accepting function directly.
 */
#include "generators/CZorvaarray.h"
#include "generators/array_copies.h"

#include <cmath>

#include "app/FrameState.h"
#include "app/MainFrameLink.h"
#include "geometry/CLine.h"
#include "geometry/GeometryState.h"
#include "tests/generators/dialog_fixture.h"
#include "view/ViewState.h"

namespace {

constexpr int kRectPage = 0, kPolarPage = 1;
constexpr double kTol = 1e-9;

class ArrayPanelTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        panel = static_cast<CZorvaarray*>(FindFloatingPanel(171)(nullptr));
        g_pArrayPanel = panel;
    }
    // The reverse of SetUp: the global pointer is cleared before the panel is deleted, so nothing
    // can reach a freed panel, and the base fixture goes last.
    void TearDown() override
    {
        g_pArrayPanel = nullptr;
        delete panel;
        DialogTest::TearDown();
    }
    CLine* AddLine(double x1, double y1, double x2, double y2, bool select = true)
    {
        ++g_UnitIdCounter;
        auto* line = new CLine(x1, y1, x2, y2);
        line->workGeometry = line->geometry;
        line->complete = 1;
        drv->doc->AppendUnit(line);
        // Each line is committed as its own step, so a single undo after accepting takes back the
        // array and not the line.
        drv->doc->CommitUndoStep(0);
        line->selected = select ? 1 : 0;
        return line;
    }
    // The page is passed along with each number because the two pages reuse control numbers: 1016
    // is an offset here and a different field on the polar page.
    void SetRect(const char16_t* nx, const char16_t* ny, const char16_t* dx, const char16_t* dy)
    {
        dlgtest::Choose(panel->GetDlgItem(1189), kRectPage);
        Type(&panel->m_rectPage, 1009, nx);
        Type(&panel->m_rectPage, 1015, ny);
        Type(&panel->m_rectPage, 1016, dx);
        Type(&panel->m_rectPage, 1017, dy);
    }
    void Generate() { panel->PressButton(1178); }
    // Keeps the order of the live entities, which the tests rely on when they match copies to
    // places by index.
    std::vector<CUnit*> Temporary() const
    {
        std::vector<CUnit*> out;
        for (CUnit* u : drv->LiveEntities())
            if (u->temporary)
                out.push_back(u);
        return out;
    }
    CString LastLine() const
    {
        const std::vector<CString> out = drv->Output();
        return out.empty() ? CString() : out.back();
    }

    CZorvaarray* panel = nullptr;
};

TEST_F(ArrayPanelTest, CommandShowsThePanelFilledFromTheSettings)
{
    drv->Start(kCmdArray);
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(g_arrayPanelShown, 1);
    EXPECT_EQ(Text(&panel->m_rectPage, 1009), CString(u"3"));
    EXPECT_EQ(Text(&panel->m_rectPage, 1016), CString(u"10.0"));
    EXPECT_EQ(Text(&panel->m_polarPage, 1016), CString(u"100.0"));
    EXPECT_EQ(Text(&panel->m_polarPage, 1017), CString(u"6"));
    EXPECT_EQ(Text(&panel->m_polarPage, 1096), CString(u"360.0"));
    KeepSnapshot(panel, u"array_panel_rect.png");
    dlgtest::Choose(panel->GetDlgItem(1189), kPolarPage);
    EXPECT_EQ(g_ArrayPage, kPolarPage);
    KeepSnapshot(panel, u"array_panel_polar.png");
}

TEST_F(ArrayPanelTest, RectangularGenerationThenCloseIsOneUndoStep)
{
    CLine* source = AddLine(0, 0, 2, 0);
    drv->Start(kCmdArray);
    SetRect(u"3", u"2", u"5", u"7");
    Generate();
    EXPECT_EQ(LastLine(), CString(u"操作完成"));
    std::vector<CUnit*> copies = Temporary();
    // 3 x 2 places include the source's own, so one copy lies exactly on the source. That is why
    // accepting deletes the source and still leaves six entities.
    ASSERT_EQ(copies.size(), 6u);
    // Bow rows from corner 1: (0,0) (5,0) (10,0) (10,7) (5,7) (0,7).
    const double xs[] = {0, 5, 10, 10, 5, 0}, ys[] = {0, 0, 0, 7, 7, 7};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(copies[i]->geometry.line.p1.x, xs[i], kTol);
        EXPECT_NEAR(copies[i]->geometry.line.p1.y, ys[i], kTol);
        EXPECT_EQ(copies[i]->selected, 0);
    }
    EXPECT_EQ(source->selected, 1);
    EXPECT_EQ(g_ArraySettings.countX, 3);
    EXPECT_EQ(g_SettingsDirty, 1);
    // A second generation replaces the first.
    Generate();
    // Still 6 and not 12: the first set was removed before the second was made.
    EXPECT_EQ(Temporary().size(), 6u);
    // F12 in the main window closes the panel through the view's link.
    FrameLink().CloseArrayPanel();
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_EQ(g_arrayPanelShown, 0);
    EXPECT_EQ(g_curCommand, 0);
    EXPECT_EQ(source->deleted, 1);
    std::vector<CUnit*> live = drv->LiveEntities();
    ASSERT_EQ(live.size(), 6u);
    for (CUnit* u : live)
        EXPECT_EQ(u->temporary, 0);
    // One undo takes back both halves: the source returns, the copies go.
    ASSERT_TRUE(drv->doc->Undo());
    live = drv->LiveEntities();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], source);
    ASSERT_TRUE(drv->doc->Redo());
    EXPECT_EQ(drv->LiveEntities().size(), 6u);
}

TEST_F(ArrayPanelTest, PolarReverseWithTurnedCopies)
{
    AddLine(0, 0, 1, 0);
    drv->Start(kCmdArray);
    dlgtest::Choose(panel->GetDlgItem(1189), kPolarPage);
    CWnd* p = &panel->m_polarPage;
    Type(p, 1016, u"10");
    Type(p, 1017, u"4.9");          // taken as 4
    Click(p, 1029);                  // reverse
    Type(p, 1096, u"360");
    Type(p, 1099, u"0");
    Click(p, 1030);                  // turn the copies
    Type(p, 1103, u"12.7");          // stored as 12
    Generate();
    EXPECT_EQ(g_ArraySettings.polarCount, 4);
    EXPECT_EQ(g_ArraySettings.extraAngle, 12.0);
    EXPECT_EQ(g_ArraySettings.reverse, 1);
    std::vector<CUnit*> copies = Temporary();
    ASSERT_EQ(copies.size(), 4u);
    // Places (0,-10), (-10,0), (0,10), (10,0); the first turns by 90 + 12 degrees.
    const double px[] = {0, -10, 0, 10}, py[] = {-10, 0, 10, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(copies[i]->geometry.line.p1.x, px[i], kTol);
        EXPECT_NEAR(copies[i]->geometry.line.p1.y, py[i], kTol);
    }
    // The source line has length 1, so the first copy ends at about (-0.208, -9.022).
    const double a = 102.0 * kPi / 180.0;
    EXPECT_NEAR(copies[0]->geometry.line.p2.x, std::cos(a), kTol);
    EXPECT_NEAR(copies[0]->geometry.line.p2.y, -10 + std::sin(a), kTol);
}

// The refusal counts the copies of every selected entity and names the
// limit; places within it are no reason to refuse.
TEST_F(ArrayPanelTest, TooManyCopiesOfSeveralEntitiesNamesTheProductAndTheLimit)
{
    AddLine(0, 0, 2, 0);
    AddLine(0, 5, 2, 5);
    drv->Start(kCmdArray);
    SetRect(u"200", u"300", u"10", u"10");
    Generate();
    EXPECT_EQ(LastLine(), CString(u"#阵列数量过多：2个实体×60000个=120000个，最多100000个"));
    EXPECT_TRUE(Temporary().empty());
    // 2 entities times 50000 places is exactly 100000: the limit itself is still allowed.
    SetRect(u"200", u"250", u"10", u"10");
    Generate();
    EXPECT_EQ(Temporary().size(), 100000u);
}

TEST_F(ArrayPanelTest, RefusalsRemoveEarlierCopiesAndUndoKeepsSources)
{
    CLine* source = AddLine(0, 0, 2, 0, false);
    drv->Start(kCmdArray);
    Generate();
    EXPECT_EQ(LastLine(), CString(u"#请选择实体"));
    source->selected = 1;
    SetRect(u"3", u"3", u"10", u"10");
    Generate();
    EXPECT_EQ(Temporary().size(), 9u);
    // The product of -2 and -3 is 6, so a check of the product alone would let these counts
    // through.
    SetRect(u"-2", u"-3", u"10", u"10");
    Generate();
    EXPECT_EQ(LastLine(), CString(u"#阵列数量不能少于2个"));
    // The nine copies of the earlier generation are gone although this one was refused.
    EXPECT_TRUE(Temporary().empty());
    // 99999 x 99999 = 9999800001 does not fit into 32 bits, so the message also shows that the
    // product is formed in a wider type.
    SetRect(u"99999", u"99999", u"10", u"10");
    Generate();
    EXPECT_EQ(LastLine(), CString(u"#阵列数量过多：共9999800001个，最多100000个"));
    SetRect(u"3", u"1", u"0.005", u"0.005");
    Generate();
    EXPECT_EQ(LastLine(), CString(u"#阵列偏移过小"));
    // An offset of 0 is accepted in y because a single row never steps in that direction.
    SetRect(u"3", u"1", u"10", u"0");
    Generate();
    EXPECT_EQ(Temporary().size(), 3u);
    panel->PressButton(1079);       // take back
    EXPECT_TRUE(Temporary().empty());
    EXPECT_EQ(g_ArrayPending, 0);
    // Nothing is pending after the take-back, so closing must not delete the source.
    panel->PressButton(2);
    EXPECT_EQ(source->deleted, 0);
    EXPECT_EQ(drv->LiveEntities().size(), 1u);
}

TEST_F(ArrayPanelTest, CompoundPiecesFormANewGroupAtEachPlace)
{
    for (CLine* l : {AddLine(0, 0, 1, 0), AddLine(1, 0, 1, 1), AddLine(1, 1, 0, 0)}) {
        l->pieceOf = 1;
        l->group = 4;
    }
    drv->Start(kCmdArray);
    SetRect(u"2", u"1", u"5", u"5");
    Generate();
    std::vector<CUnit*> copies = Temporary();
    // Three pieces at two places: copies 0 to 2 belong to the first place and 3 to 5 to the
    // second. Each place gets its own group number, different from the source's 4, so the copied
    // shapes do not join each other or the original.
    ASSERT_EQ(copies.size(), 6u);
    EXPECT_EQ(copies[0]->group, copies[2]->group);
    EXPECT_NE(copies[0]->group, 4);
    EXPECT_NE(copies[3]->group, copies[0]->group);
    EXPECT_EQ(copies[3]->group, copies[5]->group);
    EXPECT_EQ(copies[4]->pieceOf, 1);
}

} // namespace

// Accepting deletes the sources by id once the step is open: opening it
// (at the first deletion) frees the units of an old step, and one that
// stood before the sources moved the list under the indices found first
// (the unit after the second source was deleted in its place).
TEST_F(ArrayPanelTest, AcceptingDeletesTheSourcesWhereTheyStandOnceTheStepIsOpen)
{
    CZorvaDoc& doc = *drv->doc;
    CLine* first = AddLine(0, 2, 10, 2);
    CLine* second = AddLine(0, 5, 10, 5);
    CLine* next = AddLine(0, 8, 10, 8);
    // Before them, a unit deleted in an old lap of the ring, in the slot of
    // the coming step, which no record names.
    ++g_UnitIdCounter;
    CLine* stale = new CLine(0, 0, 1, 0);
    stale->deleted = 1;
    stale->editStamp = g_undoStep;
    // Moves the sources from indices 0 and 1 to 1 and 2. When the stale unit is freed they move
    // back, and the old index 2 then holds the line that must survive.
    doc.m_unitList.InsertAt(0, stale);
    CArray<std::uint64_t> ids;
    ids.Add(first->unitId);
    ids.Add(second->unitId);
    AcceptArrayCopies(doc, ids);
    // Four units less the stale one. The sources are only marked deleted and stay in the list, so
    // their pointers remain valid, while stale must not be used any more.
    ASSERT_EQ(doc.m_unitList.GetSize(), 3);
    EXPECT_EQ(first->deleted, 1);
    EXPECT_EQ(second->deleted, 1);
    EXPECT_EQ(next->deleted, 0);
}
