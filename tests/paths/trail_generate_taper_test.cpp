#include "tests/paths/path_view_fixture.h"

#include <cmath>

#include <QImage>

#include "platform/testing/ui_harness.h"
#include "view/CZorvaView.h"
#include "view/ViewState.h"
#include "view/view_entities.h"

// Variable taper in the path command: the angle step's prompt, the labels
// of the walked faces and which face a click gives the typed angle.

using TrailGenerate = PathViewTest;

// Variable taper: after the side, the walked shapes show their angles in
// green at their mid points until the path is built; a typed angle goes to
// the shape clicked.
TEST_F(TrailGenerate, VariableTaperShowsTheShapesAngles)
{
    g_CutMode = 3;
    const auto greenNear = [&](const x_Vector& at) {
        const CString shot = harness::TempPath(u"taper_labels.png");
        EXPECT_TRUE(drv->Snapshot(shot));
        const QImage image(QString::fromStdString(NativePath(shot)));
        const POINT c = drv->Pixel(at);
        int n = 0;
        for (int y = c.y - 20; y < c.y + 20; ++y)
            for (int x = c.x - 40; x < c.x + 60; ++x)
                n += image.pixel(x, y) == qRgb(0, 255, 0) ? 1 : 0;
        return n;
    };
    MakeRectanglePath();
    ASSERT_EQ(drv->view->m_path.taperStep, 1);
    EXPECT_GT(greenNear({10, 10}), 0);
    Click({0, 5});
    Type(u"1.5");
    Type(u"");
    ASSERT_EQ(Paths().size(), 1u);
    double leftAngle = 0.0;
    for (CUnit* u : drv->LiveEntities())
        if (u->GetType() == 1 && u->GetMidPoint().x == 0.0)
            leftAngle = u->taperAngle;
    EXPECT_EQ(leftAngle, 1.5);
    EXPECT_EQ(greenNear({10, 10}), 0);
}

// Variable taper: once the side is chosen the prompt asks for the angles,
// after every pick and every angle typed, until the empty Enter builds the
// path. The side prompt used to stay and came again after each pick.
TEST_F(TrailGenerate, VariableTaperAnglesHaveTheirOwnPrompt)
{
    g_CutMode = 3;
    const CString angles(u"轨迹生成->请选择实线输入正负角度(+/- a) 【回车/右键/确定】");
    const CString side(u"轨迹生成->请选择补偿方向(0,1)【放弃(U) / 自动损丝补偿修正(E)】");
    const auto count = [&](size_t from, const CString& text) {
        const auto out = drv->Output();
        int n = 0;
        for (size_t i = from; i < out.size(); ++i)
            n += out[i].Find(text.GetString()) >= 0 ? 1 : 0;
        return n;
    };
    DrawRectangle();
    drv->Start(kCmdPath);
    Click({10, -5});
    Click({10, 0});
    ClickPixel(MarkerHead(MarkerAt(0.0)));
    ASSERT_EQ(drv->view->m_subStep, 4);
    const size_t sideShown = drv->Output().size();
    ClickPixel(MarkerHead(MarkerAt(1.5 * kPi)));
    ASSERT_EQ(drv->view->m_path.taperStep, 1);
    EXPECT_EQ(count(sideShown, angles), 1);
    EXPECT_EQ(count(sideShown, side), 0);
    const size_t before = drv->Output().size();
    Click({0, 5});
    Type(u"1.5");
    EXPECT_EQ(count(before, side), 0) << "the side prompt does not come back";
    EXPECT_GE(count(before, angles), 1);
    EXPECT_EQ(drv->Output().back().Find(angles.GetString()) >= 0, true);
    Type(u"");
    EXPECT_EQ(Paths().size(), 1u);
}

namespace {

// A hexagon drawn as a user does ("pol", 6 sides about (0, 0) through
// (10, 0)), a lead line from (0, 15) to the middle of its top edge, Home;
// then a variable taper cut outside, up to the angle step. Object snap is
// on, as the program starts.
class TaperHexagon : public PathViewTest {
protected:
    void DrawAndPickToTheAngles()
    {
        g_snapOn = 1;
        g_CutMode = 3;
        for (const char16_t* typed : {u"pol", u"6", u"0,0", u"10,0", u"l", u"0,15", u"0,8.660254"})
            Type(typed);
        Key(27);
        Key(36);
        drv->Settle();
        drv->Start(kCmdPath);
        for (const char16_t* typed : {u"0,15", u"0,8.660254", u"0", u"0"})
            Type(typed);
        ASSERT_EQ(drv->view->m_path.taperStep, 1);
    }
    // The drawn line from a to b (either way round); nullptr when none.
    CUnit* DrawnEdge(const x_Vector& a, const x_Vector& b) const
    {
        for (CUnit* u : drv->LiveEntities()) {
            if (u->GetType() != 1 || u->temporary)
                continue;
            const x_Vector s = u->GetStartPoint(), e = u->GetEndPoint();
            if ((s.IsEqual(a) && e.IsEqual(b)) || (s.IsEqual(b) && e.IsEqual(a)))
                return u;
        }
        return nullptr;
    }
    static constexpr double kHalfSide = 8.660254;     // 10 sin 60°
};

// Distance of p from the line through a and b.
double FromLine(const x_Vector& p, const x_Vector& a, const x_Vector& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
}

} // namespace

// A click on the top edge 8 pixels right of its left corner (which the
// snap puts on the corner, on both edges), then 3: the top edge gets 3
// degrees, not the upper-left edge, first in the drawing, which keeps 0;
// so does the path: the top face's upper contour lies 20 tan 3° inside its
// lower one, the upper-left face's on its lower one.
TEST_F(TaperHexagon, PickNearACornerTakesTheNearestFace)
{
    DrawAndPickToTheAngles();
    const POINT corner = drv->Pixel({-5, kHalfSide});
    ClickPixel({corner.x + 8, corner.y});
    Type(u"3");
    Type(u"");
    CUnit* top = DrawnEdge({5, kHalfSide}, {-5, kHalfSide});
    CUnit* upperLeft = DrawnEdge({-5, kHalfSide}, {-10, 0});
    ASSERT_NE(top, nullptr);
    ASSERT_NE(upperLeft, nullptr);
    EXPECT_EQ(top->taperAngle, 3.0);
    EXPECT_EQ(upperLeft->taperAngle, 0.0);

    const auto paths = Paths();
    ASSERT_EQ(paths.size(), 1u);
    const x_TrailDataArray& low = paths[0]->trails[0];
    const x_TrailDataArray& up = paths[0]->trails[1];
    ASSERT_EQ(low.GetSize(), up.GetSize());
    const double rise = 20.0 * std::tan(3.0 * kPi / 180.0);     // 1.0482 over the 20 mm part
    constexpr double kOnLine = 1e-6;
    int topFaces = 0, leftFaces = 0;
    for (int i = 0; i < low.GetSize(); ++i) {
        if (low[i].role != 0)
            continue;
        const x_Vector a = low[i].start, b = low[i].end;
        const bool alongTop = std::fabs(a.y - b.y) < 1e-3 && a.y > 0;
        const bool alongUpperLeft = a.x < -5 + 1e-3 && b.x < -5 + 1e-3 && a.y > 1e-3;
        if (alongTop) {
            ++topFaces;
            EXPECT_NEAR(FromLine(up[i].start, a, b), rise, kOnLine) << "element " << i;
            EXPECT_NEAR(FromLine(up[i].end, a, b), rise, kOnLine) << "element " << i;
        } else if (alongUpperLeft) {
            ++leftFaces;
            EXPECT_NEAR(FromLine(up[i].start, a, b), 0.0, kOnLine) << "element " << i;
            EXPECT_NEAR(FromLine(up[i].end, a, b), 0.0, kOnLine) << "element " << i;
        }
    }
    EXPECT_EQ(topFaces, 2) << "the top edge in two pieces at the lead-in";
    EXPECT_EQ(leftFaces, 1);
}

// The two pieces of the top edge that the lead-in split share one label,
// at the edge's middle, the other edges one each: labels at each piece's
// middle would run into each other ("0.0000.000°").
TEST_F(TaperHexagon, FaceSplitAtTheLeadInShowsOneLabel)
{
    DrawAndPickToTheAngles();
    Click({-2.5, kHalfSide});
    Type(u"3");
    const std::vector<AngleLabel> labels = AngleLabels();
    ASSERT_EQ(labels.size(), 6u);
    int onTop = 0;
    for (const AngleLabel& l : labels) {
        if (std::fabs(l.at.y - kHalfSide) > 1e-3)
            continue;
        ++onTop;
        EXPECT_NEAR(l.at.x, 0.0, 1e-3);
        EXPECT_EQ(l.text, CString(u"3.000°"));
    }
    EXPECT_EQ(onTop, 1);
}
