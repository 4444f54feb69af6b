#include <gtest/gtest.h>

#include <vector>

#include "geometry/CLine.h"
#include "geometry/GeometryState.h"
#include "geometry/compound_outlines.h"
#include "tests/geometry/entity_doc.h"

namespace {

// The edges of a shape as lines of one group, corner to corner.
void AddShape(TestDoc& doc, std::int32_t group, const std::vector<x_Vector>& corners)
{
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
        auto* edge = doc.Add(new CLine(corners[k].x, corners[k].y, corners[k + 1].x, corners[k + 1].y));
        edge->group = group;
        edge->pieceOf = 2;
    }
}

// A pass answers every group as a walk of the list does, whatever the
// order of the questions: the same group again, another and back, a group
// whose outline does not close and one the drawing has no line of. The
// centroids were worked by hand.
TEST(CompoundOutlines, PassAnswersEachGroupAsAWalkDoes)
{
    ResetGeometryState();
    TestDoc doc;
    AddShape(doc, 1, {{0, 0}, {4, 0}, {4, 4}});                 // square, first half
    AddShape(doc, 2, {{10, 0}, {16, 0}, {10, 3}, {10, 0}});     // triangle
    AddShape(doc, 1, {{4, 4}, {0, 4}, {0, 0}});                 // square, second half
    AddShape(doc, 3, {{20, 0}, {22, 0}, {22, 2}});              // open
    const struct {
        const char* name;
        std::int32_t group;
        bool closed;
        double x, y;
    } kQuestions[] = {
        {"square", 1, true, 2, 2},
        {"square again", 1, true, 2, 2},
        {"triangle", 2, true, 12, 1},
        {"back to the square", 1, true, 2, 2},
        {"open outline", 3, false, 0, 0},
        {"no such group", 99, false, 0, 0},
        {"triangle again", 2, true, 12, 1},
    };
    const CompoundOutlinePass pass(doc.m_unitList);
    for (const auto& q : kQuestions) {
        SCOPED_TRACE(q.name);
        const GroupReference r = GroupReferenceOf(doc.m_unitList, q.group);
        const GroupReference walked = WalkGroupReference(doc.m_unitList, q.group);
        EXPECT_EQ(r.closed, q.closed);
        EXPECT_EQ(walked.closed, q.closed);
        if (q.closed) {
            EXPECT_NEAR(r.centroid.x, q.x, 1e-12);
            EXPECT_NEAR(r.centroid.y, q.y, 1e-12);
            EXPECT_EQ(r.centroid.x, walked.centroid.x);
            EXPECT_EQ(r.centroid.y, walked.centroid.y);
        }
    }
}

} // namespace
