#include "geometry/compound_outlines.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "geometry/CUnit.h"
#include "geometry/path_services.h"
#include "platform/core/CArray.h"

namespace {

constexpr int kGroupPrefetchAhead = 64;
// A unit in a group reads its flags, type and ends as well: asked for once
// its group, asked for kGroupPrefetchAhead units ahead, is likely in.
constexpr int kPiecePrefetchAhead = 16;
constexpr int kOutlinePoints = 32;

bool IsOutlineLine(CUnit* u, std::int32_t group)
{
    return u != nullptr && !u->deleted && u->group == group && group != 0 && u->GetType() == 1;
}

// first start, then every end; closed within 0.001 in x and y.
GroupReference ReferenceOf(const x_VectorArray& outline)
{
    GroupReference r;
    if (outline.IsEmpty())
        return r;
    const x_Vector first = outline[0];
    const x_Vector last = outline[outline.GetSize() - 1];
    if (std::fabs(first.x - last.x) >= 0.001 || std::fabs(first.y - last.y) >= 0.001)
        return r;
    // A shape of zero area has no centroid; its NaN became the grip before.
    const x_Vector c = PolygonCentroid(outline.GetData(), static_cast<int>(outline.GetSize()));
    if (c.valid && std::isfinite(c.x) && std::isfinite(c.y)) {
        r.closed = true;
        r.centroid = c;
    }
    return r;
}

void AddToOutline(x_VectorArray& outline, CUnit* u)
{
    if (outline.IsEmpty())
        outline.Add(u->GetStartPoint());
    outline.Add(u->GetEndPoint());
}

} // namespace

struct CompoundOutlinePass::Table {
    const CUnitArray* list = nullptr;
    bool built = false;
    std::unordered_map<std::int32_t, GroupReference> references;
    // The last group asked for: a shape's lines follow each other in the
    // list, and its lookup missed the caches for every line.
    std::int32_t lastGroup = 0;
    const GroupReference* lastReference = nullptr;

    void Build();
};

namespace {

// The pass of this thread: the worker draws path pieces through its own
// DC while the GUI thread renders.
thread_local CompoundOutlinePass::Table* t_pass = nullptr;

} // namespace

GroupReference WalkGroupReference(const CUnitArray& list, std::int32_t group)
{
    x_VectorArray outline;
    for (CUnit* u : list)
        if (IsOutlineLine(u, group))
            AddToOutline(outline, u);
    return ReferenceOf(outline);
}

// At the first question of the pass: a frame without stale pieces (every
// frame after the first) pays nothing.
void CompoundOutlinePass::Table::Build()
{
    built = true;
    // Every group's outline in one walk: a first walk to find the groups
    // with stale pieces cost as much as this one (a large drawing's units do
    // not stay in the caches), and a group's outline is cheap.
    std::unordered_map<std::int32_t, x_VectorArray> outlines;
    const int count = list->GetSize();
    CUnit* const* units = list->GetData();
    // A shape's lines follow each other in the list: the outline of the
    // line before is looked up again only when the group changes (the
    // map's elements stay where they are as it grows).
    std::int32_t lastGroup = 0;
    x_VectorArray* current = nullptr;
    for (int i = 0; i < count; ++i) {
        // A unit's group lies past the lines a frame brings in: asked for
        // well ahead (a unit outside every group costs this walk a few
        // steps), or the walk waits for memory at every unit.
        if (i + kGroupPrefetchAhead < count && units[i + kGroupPrefetchAhead] != nullptr)
            __builtin_prefetch(&units[i + kGroupPrefetchAhead]->group);
        if (i + kPiecePrefetchAhead < count) {
            const CUnit* ahead = units[i + kPiecePrefetchAhead];
            if (ahead != nullptr && ahead->group != 0) {
                __builtin_prefetch(&ahead->deleted);
                __builtin_prefetch(&ahead->geometry.line.p1);
                __builtin_prefetch(&ahead->geometry.line.p2);
            }
        }
        CUnit* u = units[i];
        if (u == nullptr || u->group == 0 || u->deleted || u->GetType() != 1)
            continue;
        if (current == nullptr || u->group != lastGroup) {
            lastGroup = u->group;
            current = &outlines[lastGroup];
            // Room for a shape of a few dozen edges at once, not in steps.
            if (current->IsEmpty())
                current->Reserve(kOutlinePoints);
        }
        AddToOutline(*current, u);
    }
    references.reserve(outlines.size());
    for (const auto& [group, outline] : outlines)
        references.emplace(group, ReferenceOf(outline));
}

CompoundOutlinePass::CompoundOutlinePass(const CUnitArray& list) : m_table(new Table), m_outer(t_pass)
{
    m_table->list = &list;
    t_pass = m_table;
}

CompoundOutlinePass::~CompoundOutlinePass()
{
    t_pass = m_outer;
    delete m_table;
}

GroupReference GroupReferenceOf(const CUnitArray& list, std::int32_t group)
{
    if (t_pass != nullptr && t_pass->list == &list) {
        if (!t_pass->built)
            t_pass->Build();
        if (t_pass->lastReference != nullptr && t_pass->lastGroup == group)
            return *t_pass->lastReference;
        const auto found = t_pass->references.find(group);
        if (found != t_pass->references.end()) {
            t_pass->lastGroup = group;
            t_pass->lastReference = &found->second;
            return found->second;
        }
    }
    return WalkGroupReference(list, group);
}

struct CompoundGroupsPass::Table {
    const CUnitArray* list = nullptr;
    bool built = false;
    std::unordered_map<std::int32_t, std::vector<CUnit*>> lines;
};

namespace {

thread_local CompoundGroupsPass::Table* t_groups = nullptr;

} // namespace

CompoundGroupsPass::CompoundGroupsPass(const CUnitArray& list) : m_table(new Table), m_outer(t_groups)
{
    m_table->list = &list;
    t_groups = m_table;
}

CompoundGroupsPass::~CompoundGroupsPass()
{
    t_groups = m_outer;
    delete m_table;
}

const std::vector<CUnit*>* GroupLinesFromPass(const CUnitArray& list, std::int32_t group)
{
    CompoundGroupsPass::Table* const t = t_groups;
    if (t == nullptr || t->list != &list)
        return nullptr;
    if (!t->built) {
        t->built = true;
        for (CUnit* u : list)
            if (u != nullptr && u->group != 0 && u->GetType() == 1)
                t->lines[u->group].push_back(u);
    }
    static const std::vector<CUnit*> kNone;
    const auto found = t->lines.find(group);
    return found == t->lines.end() ? &kNone : &found->second;
}
