#pragma once

// The reference point of a compound shape (the line pieces of a rectangle,
// polygon or polyline that share a group): the area centroid of its outline
// (the start of the group's first live line, then every live line's end, in
// list order), when the outline closes. One piece's grips walk the whole
// drawing for it; a frame that rebuilt the grips of every piece that way was
// quadratic (24,000 pieces of a large DXF took over ten seconds). A pass
// around a frame works out, at the first piece that asks, the outlines of
// every group in one walk, and the pieces read theirs from it.

#include <cstdint>
#include <vector>

#include "geometry/CUnitDocument.h"
#include "geometry/x_Vector.h"

struct GroupReference {
    bool closed = false;        // the outline closes and has a centroid
    x_Vector centroid;
};

// The group's reference from the drawing list, walking the whole list.
GroupReference WalkGroupReference(const CUnitArray& list, std::int32_t group);

// While one lives on a thread, GroupReferenceOf of its list answers from
// the outlines worked out at the first call. The list must not change while
// it lives.
class CompoundOutlinePass {
public:
    explicit CompoundOutlinePass(const CUnitArray& list);
    ~CompoundOutlinePass();
    CompoundOutlinePass(const CompoundOutlinePass&) = delete;
    CompoundOutlinePass& operator=(const CompoundOutlinePass&) = delete;

    struct Table;

private:
    Table* m_table;
    Table* m_outer;
};

// The group's reference: from the pass of this thread when it covers the
// group, else by walking the list.
GroupReference GroupReferenceOf(const CUnitArray& list, std::int32_t group);

// While one lives on a thread, the lines of a group in its list are found
// from one walk of the list, at the first question: a committed transform
// of a compound shape's piece commits its sibling lines, and an undo of a
// move of a large DXF's shapes walked the drawing for each piece. The list
// must not change while it lives (its units' flags may).
class CompoundGroupsPass {
public:
    explicit CompoundGroupsPass(const CUnitArray& list);
    ~CompoundGroupsPass();
    CompoundGroupsPass(const CompoundGroupsPass&) = delete;
    CompoundGroupsPass& operator=(const CompoundGroupsPass&) = delete;

    struct Table;

private:
    Table* m_table;
    Table* m_outer;
};

// The lines (type 1) of the group in list order, deleted ones too, from the
// pass of this thread over list; null without one.
const std::vector<CUnit*>* GroupLinesFromPass(const CUnitArray& list, std::int32_t group);
