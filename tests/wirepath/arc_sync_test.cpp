#include "geometry/curve_helpers.h"
#include "tests/wirepath/trail_fixture.h"
#include "wirepath/arc_sync.h"

using ArcSync = WirepathTest;

// Lower and upper arcs about one centre whose ends differ by less than
// an arc can turn (a huge, nearly straight arc beside a cliff): the fan
// that takes up the difference is a line, since ends at one angle read
// as a whole circle, and the lists still run unbroken.
TEST_F(ArcSync, TinyTurnsAreLinesNotWholeCircles)
{
    struct Case {
        const char* name;
        double r, lowerFrom, upperFrom, lowerTo, upperTo;
    };
    const Case cases[] = {
        {"upper starts later", 79691.86, 1.0, 1.0 + 5e-11, 1.0 + 3e-5, 1.0 + 3e-5},
        {"lower starts later", 79691.86, 1.0 + 5e-11, 1.0, 1.0 + 3e-5, 1.0 + 3e-5},
        {"upper ends later", 79691.86, 1.0, 1.0, 1.0 + 3e-5, 1.0 + 3e-5 + 5e-11},
        {"lower ends later", 79691.86, 1.0, 1.0, 1.0 + 3e-5 + 5e-11, 1.0 + 3e-5},
        {"a turn an arc can make", 10.0, 1.0, 1.0 + 1e-3, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x_TrailDataArray lower, upper;
        lower.Add(Arc(0, 0, c.r, c.lowerFrom, c.lowerTo, false));
        upper.Add(Arc(0, 0, c.r, c.upperFrom, c.upperTo, false));
        SplitTwistedArcs(lower, upper);
        ASSERT_EQ(lower.GetSize(), upper.GetSize());
        EXPECT_EQ(lower.GetSize(), 2);
        for (const x_TrailDataArray* list : {&lower, &upper})
            for (int i = 0; i < list->GetSize(); ++i) {
                const x_TrailData& e = (*list)[i];
                if (e.IsArc()) {
                    EXPECT_LT(SweepAngleAbs(e.direction, e.startAngle, e.endAngle), 1.0) << i;
                }
                if (i > 0) {
                    EXPECT_LT(x_Vector::Distance((*list)[i - 1].EndPoint(), e.StartPoint()), 1e-9) << i;
                }
            }
        EXPECT_LT(x_Vector::Distance(lower[0].StartPoint(), Arc(0, 0, c.r, c.lowerFrom, c.lowerTo, false).StartPoint()), 1e-9);
        EXPECT_LT(x_Vector::Distance(upper[upper.GetSize() - 1].EndPoint(), Arc(0, 0, c.r, c.upperFrom, c.upperTo, false).EndPoint()), 1e-9);
    }
}
