/*
 * Checks the document's undo ring by editing units, committing steps and walking them back and
 * forth. Edits gather as CRest records under the open step number g_undoStep until CommitUndoStep
 * closes the step and moves the number on, from 100 back to 1. Undoing a creation or a deletion
 * flips the unit's deleted byte and leaves the object in m_unitList, while a move is taken back by
 * its recorded vector. Units marked deleted are really freed later, for instance when a redo tail
 * is dropped or the recovery snapshot is written, and the records must then forget them.
 */
#include "doc_fixture.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "app/recovery_snapshot.h"
#include "geometry/CLine.h"

TEST_F(DocTest, LineUndoRedoFlipsTheDeletedByteOnly)
{
    CUnit* line = Add();
    doc->CommitUndoStep(0);
    // Steps count from 1: the creation belongs to step 1, and the commit makes 2 the open step.
    EXPECT_EQ(g_undoCount, 1);
    EXPECT_EQ(g_undoStep, 2);

    EXPECT_TRUE(doc->Undo());
    EXPECT_EQ(line->deleted, 1);
    EXPECT_EQ(g_redoCount, 1);
    EXPECT_TRUE(doc->Redo());
    EXPECT_EQ(line->deleted, 0);
    ASSERT_EQ(doc->m_unitList.GetSize(), 1);
    EXPECT_EQ(doc->m_unitList[0], line);
    // The only step has already been redone, so there is nothing further and Redo returns false.
    EXPECT_FALSE(doc->Redo());
}

TEST_F(DocTest, DeleteUndoBringsBackTheSameObject)
{
    CUnit* a = Add();
    CUnit* b = Add();
    doc->CommitUndoStep(0);
    doc->RecordDeleteAt(0);
    doc->RecordDeleteAt(5);     // outside: nothing
    doc->CommitUndoStep(0);
    EXPECT_EQ(a->deleted, 1);
    EXPECT_TRUE(doc->Undo());
    EXPECT_EQ(a->deleted, 0);
    EXPECT_EQ(b->deleted, 0);
    EXPECT_EQ(doc->m_unitList[0], a);
}

TEST_F(DocTest, MoveOfThreeUnitsIsOneStep)
{
    MovableUnit* units[3] = {Add(), Add(), Add()};
    doc->CommitUndoStep(0);
    const x_Vector d(4.0, -2.0);
    for (int i = 0; i < 3; ++i) {
        units[i]->Move(d);
        doc->RecordTransformAt(i, d);
    }
    // One commit closes all three records together, so a single Undo has to bring every unit back
    // to (0, 0).
    doc->CommitUndoStep(1);
    EXPECT_TRUE(doc->Undo());
    for (MovableUnit* u : units)
        EXPECT_EQ(u->extentMin, x_Vector(0.0, 0.0));
    EXPECT_TRUE(doc->Redo());
    for (MovableUnit* u : units)
        EXPECT_EQ(u->extentMin, x_Vector(4.0, -2.0));
}

TEST_F(DocTest, CreatedAndDeletedInOneStepIsOnlyADeletion)
{
    CUnit* a = Add();
    // Creation and deletion both fall before the commit, so the step must end with a single
    // record, the deletion. An undo working from both records would handle the unit twice.
    doc->RecordDelete(a);
    doc->CommitUndoStep(0);
    int creations = 0;
    for (CRest* r : doc->m_restList)
        creations += (r->m_flags == CRest::kCreation) ? 1 : 0;
    EXPECT_EQ(creations, 0);
    EXPECT_EQ(doc->m_restList.GetSize(), 1);
}

TEST_F(DocTest, OnlyHundredStepsCanBeUndone)
{
    std::vector<CUnit*> units;
    // The first 100 commits fill steps 1 to 100. The 101st closes step 1 again, which pushes out
    // the creation of units[0] and leaves 2 as the open step.
    for (int i = 0; i < 101; ++i) {
        units.push_back(Add());
        doc->CommitUndoStep(0);
    }
    EXPECT_EQ(g_undoCount, 100);
    EXPECT_EQ(g_undoStep, 2);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(doc->Undo()) << i;
    EXPECT_FALSE(doc->Undo());
    EXPECT_EQ(units[0]->deleted, 0) << "its step was purged when the ring came round";
    for (int i = 1; i < 101; ++i)
        EXPECT_EQ(units[i]->deleted, 1) << i;
}

TEST_F(DocTest, RingWrapDoesNotClaimAUnitOfThePreviousLap)
{
    CUnit* first = Add();           // stamped 1
    doc->CommitUndoStep(0);
    for (int i = 0; i < 99; ++i)
        doc->CommitUndoStep(0);     // steps 2..100 change nothing
    ASSERT_EQ(g_undoStep, 1);
    doc->CommitUndoStep(0);         // step 1 again, creating nothing
    // Step numbers repeat after 100 commits, so the stamp 1 that first got on the previous lap
    // equals the number of the step being undone. If the stamp alone decided, this Undo would
    // delete first. The step is empty, yet Undo still returns true.
    EXPECT_TRUE(doc->Undo());
    EXPECT_EQ(first->deleted, 0);
}

TEST_F(DocTest, NewEditAfterUndosDropsTheRedoTail)
{
    CUnit* a = Add();
    doc->CommitUndoStep(0);
    CUnit* b = Add();
    doc->CommitUndoStep(0);
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Undo());
    (void)a;
    (void)b;
    CUnit* c = Add();
    doc->CommitUndoStep(0);
    // Both undone units were only marked deleted until the new step cut off the redo tail. From
    // here on a and b point to freed memory, so the checks use only c and the list.
    ASSERT_EQ(doc->m_unitList.GetSize(), 1) << "the undone creations are freed";
    EXPECT_EQ(doc->m_unitList[0], c);
    EXPECT_EQ(g_redoCount, 0);
    EXPECT_FALSE(doc->Redo());
    EXPECT_TRUE(doc->Undo());
    EXPECT_EQ(c->deleted, 1);
}

TEST_F(DocTest, UndoOfAStepWhoseUnitsWereFreedBySaveTouchesNothingElse)
{
    CUnit* a = Add();
    CUnit* b = Add();
    doc->CommitUndoStep(0);
    doc->RecordDelete(a);
    doc->CommitUndoStep(0);
    // From this point a must not be dereferenced, neither by the test nor by the undo of its
    // deletion.
    ASSERT_TRUE(WriteRecoverySnapshot(*doc));   // frees a
    ASSERT_EQ(doc->m_unitList.GetSize(), 1);
    CUnit* c = Add();
    doc->CommitUndoStep(0);

    EXPECT_TRUE(doc->Undo());   // c's creation
    EXPECT_EQ(c->deleted, 1);
    EXPECT_TRUE(doc->Undo());   // the deletion of the freed a
    EXPECT_EQ(b->deleted, 0);
    EXPECT_TRUE(doc->Undo());   // a and b's creation
    EXPECT_EQ(b->deleted, 1);
    // The two are b and c: undoing their creation marks them deleted but keeps them in the list
    // for a redo.
    EXPECT_EQ(doc->m_unitList.GetSize(), 2);
    EXPECT_TRUE(doc->Redo());
    EXPECT_EQ(b->deleted, 0);
}

TEST_F(DocTest, FreedUnitsAreClearedFromEveryRecordAndTheView)
{
    struct Watcher : RecordingUi {
        void OnUnitFreed(CUnit* u) override { freed.push_back(u); }
        std::vector<CUnit*> freed;
    } watcher;
    g_pDocUi = &watcher;
    CUnit* a = Add();
    doc->CommitUndoStep(0);
    doc->RecordDelete(a);
    doc->CommitUndoStep(0);
    EXPECT_EQ(doc->FreeDeletedUnits(), 1);
    ASSERT_EQ(watcher.freed.size(), 1u);
    // Compares the pointer value only, since the unit behind it is gone.
    EXPECT_EQ(watcher.freed[0], a);
    // A record that still listed a would make a later undo write into freed memory.
    for (CRest* r : doc->m_restList)
        EXPECT_FALSE(r->Lists(a));
    g_pDocUi = &ui;     // watcher ends before the document
}

TEST_F(DocTest, FreeingFromAnIndexLeavesEarlierUnitsAndKeepsTheOrder)
{
    CUnit* a = Add();
    CUnit* b = Add();
    CUnit* c = Add();
    CUnit* d = Add();
    // a is temporary as well, but its index 0 lies before the start index 2, so it must survive.
    // Only c and d, at 2 and 3, are freed.
    a->temporary = c->temporary = d->temporary = 1;
    EXPECT_EQ(doc->FreeUnitsFrom(2, [](const CUnit* u) { return u->temporary != 0; }), 2);
    ASSERT_EQ(doc->m_unitList.GetSize(), 2);
    EXPECT_EQ(doc->m_unitList[0], a);
    EXPECT_EQ(doc->m_unitList[1], b);
}

TEST_F(DocTest, MovedLineGoesBackAndForth)
{
    ++g_UnitIdCounter;
    CLine* line = new CLine(0.0, 0.0, 10.0, 0.0);
    doc->AppendUnit(line);
    doc->CommitUndoStep(0);
    const x_Vector d(2.0, 3.0);
    line->Move(d);
    line->CommitTransform();
    doc->RecordTransformAt(0, d);
    doc->CommitUndoStep(1);
    // The line now runs from (2, 3) to (12, 3). Undo has to shift both ends by (-2, -3), and redo
    // shifts them forward again.
    ASSERT_EQ(line->GetStartPoint(), x_Vector(2.0, 3.0));

    EXPECT_TRUE(doc->Undo());
    EXPECT_EQ(line->GetStartPoint(), x_Vector(0.0, 0.0));
    EXPECT_EQ(line->GetEndPoint(), x_Vector(10.0, 0.0));
    EXPECT_TRUE(doc->Redo());
    EXPECT_EQ(line->GetEndPoint(), x_Vector(12.0, 3.0));
}

TEST_F(DocTest, EditedCopyReplacesItsSourceForOneStep)
{
    ++g_UnitIdCounter;
    CLine* source = new CLine(0.0, 0.0, 10.0, 0.0);
    doc->AppendUnit(source);
    doc->CommitUndoStep(0);

    // Deletes source and hands back a live copy to edit within the same step, so one undo or redo
    // swaps which of the two is deleted.
    CUnit* copy = doc->RecordDeleteObject(source);
    ASSERT_NE(copy, nullptr);
    copy->SetEndPoint(x_Vector(20.0, 0.0));
    doc->CommitUndoStep(0);
    EXPECT_EQ(source->deleted, 1);
    EXPECT_EQ(copy->deleted, 0);
    EXPECT_NE(copy->unitId, source->unitId);

    EXPECT_TRUE(doc->Undo());
    EXPECT_EQ(source->deleted, 0);
    EXPECT_EQ(copy->deleted, 1);
    EXPECT_TRUE(doc->Redo());
    EXPECT_EQ(source->deleted, 1);
    EXPECT_EQ(copy->deleted, 0);
}

// Before, edits never marked the drawing, so the exit snapshot missed them.
TEST_F(DocTest, EveryChangeOfTheDrawingMarksItModifiedAndAnEmptyStepDoesNot)
{
    // The rows share one document and depend on their order: the undo takes back the move in the
    // row above it, and the redo repeats that move. The last row sets g_undoCount to 0 so that
    // Undo finds no step.
    const struct {
        const char* name;
        std::function<void(CZorvaDoc&)> change;
        bool marks;
    } kCases[] = {
        {"creation", [this](CZorvaDoc& d) { Add(); d.CommitUndoStep(0); }, true},
        {"deletion", [](CZorvaDoc& d) { d.RecordDeleteAt(0); d.CommitUndoStep(0); }, true},
        {"move", [](CZorvaDoc& d) { d.RecordTransformAt(1, x_Vector(1, 1)); d.CommitUndoStep(2); }, true},
        {"undo", [](CZorvaDoc& d) { d.Undo(); }, true},
        {"redo", [](CZorvaDoc& d) { d.Redo(); }, true},
        {"step without records", [](CZorvaDoc& d) { d.CommitUndoStep(0); }, false},
        {"undo with nothing left", [](CZorvaDoc& d) { g_undoCount = 0; d.Undo(); }, false},
    };
    Add();
    Add();
    doc->CommitUndoStep(0);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, or the mark of an earlier row would hide a change that fails to
        // set it.
        g_drawingModified = 0;
        c.change(*doc);
        EXPECT_EQ(g_drawingModified, c.marks ? 1 : 0);
    }
}

// A step over hundreds of units: each unit in one record of the step however
// often it is recorded (a unit recorded twice in two records was moved back
// twice), and the step undone and redone whole.
TEST_F(DocTest, AStepOverManyUnitsListsEachUnitOnce)
{
    std::vector<MovableUnit*> old;
    for (int i = 0; i < 300; ++i)
        old.push_back(Add());
    doc->CommitUndoStep(0);
    // Taken before the commit moves the number on; it picks out this step's records below.
    const std::int32_t step = g_undoStep;
    const x_Vector d(1.0, 2.0);
    for (int i = 0; i < 300; ++i) {
        if (i % 2 == 1) {
            doc->RecordDeleteAt(i);
            continue;
        }
        old[static_cast<size_t>(i)]->Move(d);
        doc->RecordTransformAt(i, d);
        // The repeated record must add nothing. The unit moved by (1, 2) once, so applying both
        // records on undo would leave it at (-1, -2) instead of (0, 0).
        doc->RecordTransformAt(i, d);
    }
    for (int i = 0; i < 40; ++i)
        Add();
    doc->CommitUndoStep(0);

    std::map<const CUnit*, int> records;
    for (CRest* r : doc->m_restList)
        if (r->m_stepId == step)
            for (CUnit* u : r->m_units)
                ++records[u];
    // 150 moved units, 150 deleted ones and 40 new ones make 340, each listed once.
    EXPECT_EQ(records.size(), 340u);
    for (const auto& [unit, count] : records)
        EXPECT_EQ(count, 1);

    // The 150 moved and 40 new units are live. Undo removes the 40 and revives the 150 deleted
    // ones, which gives 300.
    EXPECT_EQ(Live(), 150 + 40);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Live(), 300);
    for (MovableUnit* u : old)
        EXPECT_EQ(u->extentMin, x_Vector(0.0, 0.0));
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(Live(), 150 + 40);
    EXPECT_EQ(old[0]->extentMin, d);
    EXPECT_EQ(old[1]->deleted, 1);
}

// Undo and redo of a move of the pieces of compound shapes, each piece's
// commit taking its group's other lines along (from the undo's one walk of
// the drawing): every piece ends where the step left it, in both ways.
TEST_F(DocTest, MovedPiecesOfCompoundShapesGoBackAndForth)
{
    // Both g_pDoc and g_cmdStep outlive the test, so their old values are kept here and put back
    // at the end.
    CUnitDocument* const savedDoc = g_pDoc;
    g_pDoc = doc;
    // Two right triangles 20 apart. Piece k runs from corner k to corner (k + 1) % 3, so the third
    // piece ends at the first corner and closes the shape.
    const x_Vector corners[2][3] = {{{0, 0}, {10, 0}, {0, 10}}, {{20, 0}, {30, 0}, {20, 10}}};
    std::vector<CLine*> pieces;
    for (int shape = 0; shape < 2; ++shape) {
        for (int k = 0; k < 3; ++k) {
            CLine* line = Add<CLine>();
            line->geometry.line.p1 = line->workGeometry.line.p1 = corners[shape][k];
            line->geometry.line.p2 = line->workGeometry.line.p2 = corners[shape][(k + 1) % 3];
            line->group = 7 + shape;
            line->pieceOf = 1;
            pieces.push_back(line);
        }
    }
    doc->CommitUndoStep(0);
    const x_Vector d(5.0, -3.0);
    const std::int32_t step = g_cmdStep;
    g_cmdStep = 5;
    for (int i = 0; i < 6; ++i) {
        pieces[static_cast<size_t>(i)]->Move(d);
        pieces[static_cast<size_t>(i)]->CommitTransform();
        doc->RecordTransformAt(i, d);
    }
    doc->CommitUndoStep(1);
    g_cmdStep = 1;
    // Tells whether every piece starts at its original corner plus offset. i / 3 gives the shape
    // and i % 3 the corner: piece 4 is corner 1 of the second shape, (30, 0), and is expected at
    // (35, -3) after the move. A piece moved both for itself and with its group would fail here.
    const auto at = [&](const x_Vector& offset) {
        for (int i = 0; i < 6; ++i) {
            const x_Vector& p1 = pieces[static_cast<size_t>(i)]->geometry.line.p1;
            const x_Vector expected = corners[i / 3][i % 3] + offset;
            if (std::fabs(p1.x - expected.x) > 1e-12 || std::fabs(p1.y - expected.y) > 1e-12)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(at(d));
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(at(x_Vector(0, 0)));
    ASSERT_TRUE(doc->Redo());
    EXPECT_TRUE(at(d));
    g_cmdStep = step;
    g_pDoc = savedDoc;
}
