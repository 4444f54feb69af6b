// Paths the engine refuses, through the dialogue: the failure line and
// what failed, where, and what to change, and nothing added to the drawing.

#include "tests/paths/path_view_fixture.h"

#include "geometry/CArc.h"
#include "geometry/CCir.h"

namespace {

class PathRefusal : public PathViewTest {
protected:
    // A 1 mm slot from x 0 to 5 with half-circle ends of radius 0.5.
    void DrawSlot()
    {
        AddUnit(new CLine(0, -0.5, 5, -0.5));
        AddUnit(NewArc(x_Vector(5, 0), 0.5, 1.5 * kPi, 0.5 * kPi, 0));
        AddUnit(new CLine(5, 0.5, 0, 0.5));
        AddUnit(NewArc(x_Vector(0, 0), 0.5, 0.5 * kPi, 1.5 * kPi, 0));
    }
    bool PrintedStarting(const CString& head) const
    {
        for (const CString& l : drv->Output())
            if (l.Left(head.GetLength()) == head)
                return true;
        return false;
    }
    // The last three lines printed (the refusal, what failed, what to
    // change), as UTF-8 for a readable failure.
    std::vector<std::string> LastThree() const
    {
        const std::vector<CString> out = drv->Output();
        std::vector<std::string> last;
        for (size_t i = out.size() >= 3 ? out.size() - 3 : 0; i < out.size(); ++i)
            last.push_back(out[i].ToUtf8());
        return last;
    }
    // Threading point at the centre of a circle of radius r, the lead-in
    // on its right, cut counter-clockwise, compensation inside.
    void CutCircleHole(double r)
    {
        AddUnit(NewCircle(x_Vector(0, 0), r));
        drv->Start(kCmdPath);
        Click({0, 0});
        Click({r, 0});
        ClickPixel(MarkerHead(MarkerAt(0.5 * kPi)));
        ClickPixel(MarkerHead(MarkerAt(kPi)));
    }
    static std::vector<std::string> Lines(const char16_t* a, const char16_t* b, const char16_t* c)
    {
        return {CString(a).ToUtf8(), CString(b).ToUtf8(), CString(c).ToUtf8()};
    }
};

} // namespace

// A 2-degree taper over 20 mm puts the slot's upper contour 0.798 mm in
// from walls 0.5 mm away: it cannot exist. It was built inside out and
// reported done.
TEST_F(PathRefusal, ImpossibleTaperEndsTheCommandWithItsReason)
{
    g_CutMode = 1;
    g_MachiningSettings.taperAngle = 2.0;
    DrawSlot();
    drv->Start(kCmdPath);
    Click({2.5, 0});
    Click({2.5, -0.5});
    ClickPixel(MarkerHead(MarkerAt(0.0)));
    ClickPixel(MarkerHead(MarkerAt(0.5 * kPi)));   // the hole's side, left of +x
    EXPECT_TRUE(Paths().empty());
    // The upper contour lies 0.1 + tan(2°) × 20 = 0.7984 above the bottom
    // wall, 0.2016 below the top one.
    EXPECT_EQ(LastThree(), Lines(u"#生成失败！请检查参数或实线；  code：-2",
                               u"*轨迹检查：上表面在(3.750,0.298)离图形0.2016mm，小于应有距离0.7984mm（补偿0.1，锥度0.6984），会切入工件",
                               u"*请减小锥度或工件厚度、减小补偿，或加宽该处的槽或孔"));
    EXPECT_FALSE(Printed(u"轨迹生成->操作完成"));
    EXPECT_EQ(drv->Command(), 0);
    EXPECT_EQ(drv->view->m_path.trail, nullptr);

    // Without the taper the same hole is cut.
    g_CutMode = 0;
    drv->Start(kCmdPath);
    Click({2.5, 0});
    Click({2.5, -0.5});
    ClickPixel(MarkerHead(MarkerAt(0.0)));
    ClickPixel(MarkerHead(MarkerAt(0.5 * kPi)));
    ASSERT_EQ(Paths().size(), 1u);
    EXPECT_TRUE(Printed(u"轨迹生成->操作完成"));
}

// A taper of 3 degrees over 20 mm takes 1.0482 off each side of a hole of
// radius 1: the upper surface has no contour. The refusal used to say
// nothing but its code.
TEST_F(PathRefusal, TaperThatClosesASmallHoleSaysWhichDistance)
{
    g_CutMode = 1;
    g_MachiningSettings.taperAngle = 3.0;
    CutCircleHole(1.0);
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(LastThree(), Lines(u"#生成失败！请检查参数或实线；  code：-2",
                               u"*轨迹检查：上表面按应有距离1.1482mm（补偿0.1，锥度1.0482）偏移失败",
                               u"*请减小锥度或工件厚度、减小补偿，或加大图形"));
    EXPECT_EQ(drv->Command(), 0);
}

// A bow tie drawn with four lines: the place where the drawing crosses
// itself, and that the drawing is what to mend.
TEST_F(PathRefusal, DrawingThatCrossesItselfIsNamedWhereItCrosses)
{
    AddUnit(new CLine(0, 0, 10, 10));
    AddUnit(new CLine(10, 10, 10, 0));
    AddUnit(new CLine(10, 0, 0, 10));
    AddUnit(new CLine(0, 10, 0, 0));
    drv->Start(kCmdPath);
    Click({-5, 5});
    Click({0, 5});
    ClickPixel(MarkerHead(MarkerAt(1.5 * kPi)));    // down the left edge
    ClickPixel(MarkerHead(MarkerAt(kPi)));          // outside
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(LastThree(), Lines(u"#生成失败！请检查参数或实线；  code：-2",
                               u"*轨迹检查：下表面在(5.000,5.000)图形自相交", u"*请修改图形，使轮廓不自相交"));
}

// Multi-pass: a first pass at 0.15 + 0.1 in a hole of radius 0.2 has no
// contour; the line of the failed pass offset is followed by which pass
// and which distance.
TEST_F(PathRefusal, PassOffsetThatLeavesNothingNamesThePassAndItsAllowance)
{
    MachiningSettings& m = g_MachiningSettings;
    m.multiPass = 1;
    m.passCount = 2;
    m.compensation = 0.15;
    m.passCuts[0].allowance = 0.1;
    m.passCuts[1].allowance = 0.0;
    CutCircleHole(0.2);
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(LastThree(), Lines(u"#轨迹生成失败，请检查参数! code：-13",
                               u"*轨迹检查：第1刀下表面按应有距离0.25mm（补偿0.15，余量0.1）偏移失败", u"*请减小补偿、减小余量，或加大图形"));
}

// An inclined top (2 degrees about x) on a 20 x 10 punch threaded inside
// it: the lead line runs through the part. The program read the part as
// drawn only for plain paths and tapers, and built it ("操作完成").
// Threaded outside, it is built.
TEST_F(PathRefusal, InclinedTopLeadThroughThePartIsRefused)
{
    g_CutMode = 4;
    g_MachiningSettings.inclineAngleX = 2.0;
    g_MachiningSettings.inclineAngleY = 0.0;
    AddUnit(new CLine(0, 0, 20, 0));
    AddUnit(new CLine(20, 0, 20, 10));
    AddUnit(new CLine(20, 10, 0, 10));
    AddUnit(new CLine(0, 10, 0, 0));
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "threaded inside" : "threaded outside");
        drv->Start(kCmdPath);
        Click({10, inside ? 5.0 : -5.0});
        Click({10, 0});
        ClickPixel(MarkerHead(MarkerAt(0.0)));
        ClickPixel(MarkerHead(MarkerAt(1.5 * kPi)));    // outside, below the bottom line
        if (!inside) {
            EXPECT_EQ(Paths().size(), 1u);
            EXPECT_TRUE(Printed(u"轨迹生成->操作完成"));
            continue;
        }
        EXPECT_TRUE(Paths().empty());
        const std::vector<std::string> last = LastThree();
        EXPECT_EQ(last[0], CString(u"#生成失败！请检查参数或实线；  code：-2").ToUtf8());
        EXPECT_NE(last[1].find("引入或引出线穿过工件"), std::string::npos) << last[1];
        EXPECT_FALSE(Printed(u"轨迹生成->操作完成"));
    }
}
