#include "tests/paths/path_view_fixture.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "geometry/CArc.h"
#include "geometry/CCir.h"
#include "paths/dcx_export.h"
#include "wirepath/dcx_read.h"

// The cutting order of batch runs over plates with holes: whatever corner
// the order starts from and whichever run came first, every path inside an
// outline is cut (numbered and exported) before that outline.

namespace {

constexpr double kCopyPitch = 80.0;         // the second copy of the plate
constexpr int kCtrlA = 4027;                // the key map's select-all code

// What a path cuts, told from its threading point, which the test placed.
struct Cut {
    int part = 0;                           // copy, or level of a nest
    bool outline = false;
};

class BatchOrder : public PathViewTest {
protected:
    void SetUp() override
    {
        PathViewTest::SetUp();
        SetBatchDefaults();
    }
    CUnit* Line(double x1, double y1, double x2, double y2) { return AddUnit(new CLine(x1, y1, x2, y2)); }
    std::vector<CUnit*> Rectangle(double x, double y, double w, double h)
    {
        return {Line(x, y, x + w, y), Line(x + w, y, x + w, y + h), Line(x + w, y + h, x, y + h), Line(x, y + h, x, y)};
    }
    // A 60 x 40 plate at (ox, 0), threaded at (ox + 30, -5); a hole of 10
    // at (ox + 15, 20) threaded at its centre; a slot 4 x 12 standing at
    // x = ox + 42, threaded at its middle (ox + 42, 20).
    void Plate(double ox)
    {
        std::vector<CUnit*> outline = Rectangle(ox, 0, 60, 40);
        outline.push_back(Line(ox + 30, -5, ox + 30, 0));
        outlines.insert(outlines.end(), outline.begin(), outline.end());
        holes.push_back(AddUnit(NewCircle(x_Vector(ox + 15, 20), 5)));
        holes.push_back(Line(ox + 44, 16, ox + 44, 24));
        holes.push_back(AddUnit(NewArc(x_Vector(ox + 42, 24), 2, 0, kPi, 0)));
        holes.push_back(Line(ox + 40, 24, ox + 40, 16));
        holes.push_back(AddUnit(NewArc(x_Vector(ox + 42, 16), 2, kPi, kTwoPi, 0)));
        holes.push_back(Line(ox + 42, 20, ox + 40, 20));
    }
    static Cut PlateCut(const x_Vector& thread) { return {thread.x < kCopyPitch - 10 ? 0 : 1, thread.y < 0}; }
    void Select(const std::vector<CUnit*>& units)
    {
        for (CUnit* u : drv->LiveEntities())
            u->selected = 0;
        for (CUnit* u : units)
            u->selected = 1;
    }
    void RunBatch(const std::vector<CUnit*>& units, int outer)
    {
        Select(units);
        ASSERT_TRUE(drv->view->StartBatchPaths(outer));
        Finish();
    }
    CTrail* PathById(std::uint64_t id) const
    {
        for (CTrail* t : Paths())
            if (t->unitId == id)
                return t;
        return nullptr;
    }
    std::vector<x_Vector> ExportThreads() const
    {
        std::vector<x_Vector> out;
        for (std::uint64_t id : g_SelectedTrailIds)
            out.push_back(PathById(id)->params.threadPoint[0]);
        return out;
    }
    // The threading points of the records of a ".dcx" file, in file order.
    static std::vector<x_Vector> FileThreads(const std::string& path)
    {
        DcxContent content;
        EXPECT_EQ(ReadDcxFile(CString::FromUtf8(path), content), DcxRead::ok);
        std::vector<x_Vector> out;
        for (const DcxPath& p : content.paths)
            out.push_back(p.params.threadPoint[0]);
        return out;
    }
    // Every inner path of a part comes before its outline.
    static void ExpectInnerFirst(const std::vector<x_Vector>& threads, const std::function<Cut(const x_Vector&)>& cut)
    {
        for (size_t i = 0; i < threads.size(); ++i)
            for (size_t j = i + 1; j < threads.size(); ++j) {
                const Cut a = cut(threads[i]), b = cut(threads[j]);
                EXPECT_FALSE(a.outline && !b.outline && a.part == b.part)
                    << "outline at " << i + 1 << " before its inner path at " << j + 1;
            }
    }
    // The label at each path's start is its place in the export order.
    void ExpectLabelsFollowTheExport() const
    {
        for (int k = 0; k < g_SelectedTrailIds.GetSize(); ++k) {
            const x_Vector s = PathById(g_SelectedTrailIds[k])->GetElementStartPoint(0);
            CString expected;
            expected.Format(u"%d", k + 1);
            bool found = false;
            for (CUnit* u : drv->LiveEntities())
                found = found || (u->GetType() == 12 && u->geometry.text.position.IsEqual(s)
                                  && u->geometry.text.text == expected);
            EXPECT_TRUE(found) << "label " << k + 1;
        }
    }
    // The number on each path's start, 0 where none stands.
    std::vector<int> NumbersOf(const std::vector<CTrail*>& paths) const
    {
        std::vector<int> out;
        for (CTrail* t : paths) {
            int number = 0;
            for (CUnit* u : drv->LiveEntities())
                if (u->GetType() == 12 && u->geometry.text.position.IsEqual(t->GetElementStartPoint(0)))
                    number = std::atoi(u->geometry.text.text.ToUtf8().c_str());
            out.push_back(number);
        }
        return out;
    }
    // F5, Ctrl+A, Enter, OK and the file's name: the threading points of
    // the file's paths.
    std::vector<x_Vector> ExportAllByKeys(const std::string& name)
    {
        drv->doc->OnExportWork();
        Key(kCtrlA);
        const std::string target = ArtifactPath(name);
        std::filesystem::remove(target);
        ModalDialogScript dialogs;
        dialogs.Then([](CDialog&) { return IDOK; });
        dialogs.Then(SaveAs(target));
        Key(13);
        drv->Settle();
        return FileThreads(target);
    }
    std::string ExportNow(const std::string& name)
    {
        const std::string path = ArtifactPath(name);
        std::filesystem::remove(path);
        EXPECT_TRUE(WriteDcxFile(CString::FromUtf8(path)));
        return path;
    }

    std::vector<CUnit*> outlines, holes;
};

} // namespace

// Two copies of the plate, batch-generated holes then outline and outline
// then holes, from each corner: the numbers, the export order and the file
// put every hole and slot before the outline around it. The part of the
// first path is still the one the corner picks.
TEST_F(BatchOrder, PlateHolesComeBeforeTheirOutlineFromEveryCorner)
{
    // The starts span (15, -5) to (122, 20): the lower corners are nearest
    // an outline start, the upper ones a hole of copy 1 and a slot of copy 2.
    const int kFirstCopy[4] = {0, 1, 0, 1};
    for (const bool holesFirst : {true, false}) {
        for (int corner = 0; corner < 4; ++corner) {
            SCOPED_TRACE(std::string(holesFirst ? "holes run first" : "outline run first") + ", corner "
                         + std::to_string(corner));
            drv->doc->FreeAllUnits();
            outlines.clear();
            holes.clear();
            Plate(0);
            Plate(kCopyPitch);
            g_MachiningSettings.batchFirstCorner = static_cast<std::uint8_t>(corner);
            if (holesFirst) {
                RunBatch(holes, 0);
                RunBatch(outlines, 1);
            } else {
                RunBatch(outlines, 1);
                RunBatch(holes, 0);
            }
            ASSERT_EQ(Paths().size(), 6u);
            ASSERT_EQ(g_SelectedTrailIds.GetSize(), 6);
            const std::vector<x_Vector> order = ExportThreads();
            ExpectInnerFirst(order, PlateCut);
            EXPECT_EQ(PlateCut(order[0]).part, kFirstCopy[corner]);
            EXPECT_EQ(PlateCut(order[2]).outline, true) << "a part's cuts stay together";
            ExpectLabelsFollowTheExport();
            const std::vector<x_Vector> file = FileThreads(ExportNow("plate_order.dcx"));
            ASSERT_EQ(file.size(), 6u);
            for (size_t k = 0; k < file.size(); ++k)
                ExpectPoint(file[k], order[k].x, order[k].y);
        }
    }
}

// Esc drops the batch's export order; F5, Ctrl+A and Enter then export in
// the order the batch's numbers showed, with the paths inside an outline
// before it.
TEST_F(BatchOrder, SelectAllExportPutsHolesBeforeTheirOutline)
{
    Plate(0);
    Plate(kCopyPitch);
    RunBatch(outlines, 1);
    RunBatch(holes, 0);
    Key(27);
    ASSERT_TRUE(g_SelectedTrailIds.IsEmpty());
    const std::vector<x_Vector> file = ExportAllByKeys("select_all.dcx");
    ASSERT_EQ(file.size(), 6u);
    ExpectInnerFirst(file, PlateCut);
    EXPECT_EQ(PlateCut(file[0]).part, 0) << "the drawing order between the copies stays";
    EXPECT_FALSE(Printed(u"*轨迹2在轨迹1之内，但排在其后切割"));
}

// A 100 x 60 plate threaded at (50, -5) holding a hole of 5 at (15, 30),
// threaded at its centre, a slot 4 x 12 threaded at (32, 26) and a pocket
// 30 x 30 threaded at (58, 30) round an island 10 x 10 threaded at (68, 30)
// (cut as a hole, like the rest of the inner figures).
// The holes are batch-run first, then the outline; the circle's path comes
// last of the holes in the drawing. Esc, F5, Ctrl+A and Enter export what
// the numbers showed and number the paths again, also once a path made
// afterwards joins them.
TEST_F(BatchOrder, SelectAllExportFollowsTheNumbers)
{
    std::vector<CUnit*> outline = Rectangle(0, 0, 100, 60), inner = Rectangle(30, 20, 4, 12);
    outline.push_back(Line(50, -5, 50, 0));
    inner.push_back(Line(32, 26, 30, 26));
    for (const auto& shape : {Rectangle(55, 15, 30, 30), Rectangle(65, 25, 10, 10)})
        inner.insert(inner.end(), shape.begin(), shape.end());
    inner.push_back(Line(58, 30, 55, 30));
    inner.push_back(Line(68, 30, 65, 30));
    inner.push_back(AddUnit(NewCircle(x_Vector(15, 30), 5)));
    RunBatch(inner, 0);
    RunBatch(outline, 1);
    std::vector<CTrail*> paths = Paths();
    ASSERT_EQ(paths.size(), 5u);
    // By the numbers: hole, slot, island, pocket, outline.
    const x_Vector kNumbered[5] = {{15, 30}, {32, 26}, {68, 30}, {58, 30}, {50, -5}};
    const std::vector<int> numbers = NumbersOf(paths);
    for (size_t k = 0; k < paths.size(); ++k) {
        const x_Vector& thread = paths[k]->params.threadPoint[0];
        const int at = static_cast<int>(std::find_if(kNumbered, kNumbered + 5, [&](const x_Vector& p) {
                                            return p.IsEqual(thread);
                                        }) - kNumbered);
        EXPECT_EQ(numbers[k], at + 1) << "path threaded at " << thread.x << ", " << thread.y;
    }
    Key(27);
    const std::vector<x_Vector> file = ExportAllByKeys("select_all_numbers.dcx");
    ASSERT_EQ(file.size(), 5u);
    for (size_t k = 0; k < 5; ++k)
        ExpectPoint(file[k], kNumbered[k].x, kNumbered[k].y);
    ExpectLabelsFollowTheExport();

    // A hole cut afterwards by the path command is cut before its outline.
    Rectangle(40, 5, 6, 4);
    drv->Start(kCmdPath);
    Click({43, 7});
    Click({43, 5});
    ClickPixel(MarkerHead(MarkerAt(0.0)));
    ClickPixel(MarkerHead(MarkerAt(kPi / 2)));
    ASSERT_EQ(Paths().size(), 6u);
    Key(27);
    const std::vector<x_Vector> again = ExportAllByKeys("select_all_numbers_again.dcx");
    ASSERT_EQ(again.size(), 6u);
    for (size_t k = 0; k < 4; ++k)
        ExpectPoint(again[k], kNumbered[k].x, kNumbered[k].y);
    ExpectPoint(again[4], 43, 7);
    ExpectPoint(again[5], 50, -5);
    ExpectLabelsFollowTheExport();
}

// A hole in a boss in a hole of a plate: innermost first, level by level.
TEST_F(BatchOrder, TwoLevelNestIsCutInnermostFirst)
{
    std::vector<CUnit*> outer = Rectangle(0, 0, 50, 50), inner = Rectangle(10, 10, 30, 30);
    outer.push_back(Line(-5, 25, 0, 25));
    inner.push_back(Line(14, 25, 10, 25));
    for (CUnit* u : Rectangle(18, 18, 14, 14))
        outer.push_back(u);
    outer.push_back(Line(15, 25, 18, 25));
    inner.push_back(AddUnit(NewCircle(x_Vector(25, 25), 3)));
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(corner);
        for (CTrail* t : Paths())
            t->deleted = 1;
        g_MachiningSettings.batchFirstCorner = static_cast<std::uint8_t>(corner);
        RunBatch(outer, 1);
        RunBatch(inner, 0);
        ASSERT_EQ(g_SelectedTrailIds.GetSize(), 4);
        // Threads: the plate at x -5, the hole at 14, the boss at 15, the
        // circle at 25.
        const std::vector<x_Vector> order = ExportThreads();
        const double expected[4] = {25, 15, 14, -5};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(order[k].x, expected[k], 1e-9) << "place " << k + 1;
        ExpectLabelsFollowTheExport();
    }
}

// Straight then taper on the outline, around a hole and a slot cut
// before: the pair's two paths stay together, after the paths inside.
TEST_F(BatchOrder, StraightAndTaperPairStaysTogetherAfterTheHole)
{
    Plate(0);
    RunBatch(holes, 0);
    g_MachiningSettings.batchMode = 2;
    g_MachiningSettings.taperAngle = 1.0;
    RunBatch(outlines, 1);
    ASSERT_EQ(g_SelectedTrailIds.GetSize(), 4);
    const CTrail* third = PathById(g_SelectedTrailIds[2]);
    const CTrail* fourth = PathById(g_SelectedTrailIds[3]);
    EXPECT_FALSE(PlateCut(PathById(g_SelectedTrailIds[0])->params.threadPoint[0]).outline);
    EXPECT_FALSE(PlateCut(PathById(g_SelectedTrailIds[1])->params.threadPoint[0]).outline);
    EXPECT_GT(third->group, 0);
    EXPECT_EQ(third->group, fourth->group);
    EXPECT_EQ(third->params.cutMode, 0) << "the straight path first";
    EXPECT_EQ(fourth->params.cutMode, 1);
    const std::vector<x_Vector> file = FileThreads(ExportNow("pair_order.dcx"));
    ASSERT_EQ(file.size(), 4u);
    ExpectPoint(file[2], third->params.threadPoint[0].x, third->params.threadPoint[0].y);
    ExpectPoint(file[3], fourth->params.threadPoint[0].x, fourth->params.threadPoint[0].y);
}

// Two copies of the plate, outlines then holes batch-run: Ctrl+Z takes the
// holes' paths away and the outlines keep numbers, in their order, that
// F5, Ctrl+A and Enter export; Ctrl+Y brings every number back where it
// stood; an undo does not take the numbers off the paths left.
TEST_F(BatchOrder, UndoAndRedoKeepTheOtherPathsNumbered)
{
    Plate(0);
    Plate(kCopyPitch);
    RunBatch(outlines, 1);
    RunBatch(holes, 0);
    const std::vector<CTrail*> all = Paths();
    ASSERT_EQ(all.size(), 6u);
    const std::vector<int> numbered = NumbersOf(all);
    // Outlines (threaded below the plate) by their numbers: copy 0, copy 1.
    std::vector<CTrail*> outlinePaths;
    for (CTrail* t : all)
        if (PlateCut(t->params.threadPoint[0]).outline)
            outlinePaths.push_back(t);
    ASSERT_EQ(outlinePaths.size(), 2u);
    ASSERT_LT(NumbersOf(outlinePaths)[0], NumbersOf(outlinePaths)[1]);

    Key(4003);
    ASSERT_EQ(Paths().size(), 2u);
    EXPECT_EQ(NumbersOf(outlinePaths), (std::vector<int>{1, 2}));
    Key(4001);
    ASSERT_EQ(Paths().size(), 6u);
    EXPECT_EQ(NumbersOf(all), numbered);

    Key(4003);
    Key(27);
    const std::vector<x_Vector> file = ExportAllByKeys("undone_holes.dcx");
    ASSERT_EQ(file.size(), 2u);
    ExpectPoint(file[0], 30, -5);
    ExpectPoint(file[1], kCopyPitch + 30, -5);
}
