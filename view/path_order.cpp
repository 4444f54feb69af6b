#include "view/path_order.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/AppState.h"
#include "geometry/CLine.h"
#include "geometry/CText.h"
#include "geometry/CUnit.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "view/ViewState.h"
#include "view/path_hooks.h"
#include "view/view_entities.h"

namespace {

constexpr COLORREF kLabelColour = 0x00FF40;
constexpr double kSameCost = 0.1;           // a swap must gain more than this

struct OrderEntry {
    CUnit* path = nullptr;
    int index = -1;
    x_Vector start;
    int partnerIndex = -1;
    x_Vector partnerStart;
};

bool Differs(const x_Vector& a, const x_Vector& b)
{
    return std::fabs(a.x - b.x) >= 0.001 || std::fabs(a.y - b.y) >= 0.001;
}

x_Vector StartOf(CUnit& path)
{
    return g_PathHooks.startPoint != nullptr ? g_PathHooks.startPoint(path) : x_Vector();
}

x_Vector EndOf(CUnit& path)
{
    return g_PathHooks.endPoint != nullptr ? g_PathHooks.endPoint(path) : x_Vector();
}

// Drawing-list indices of the live paths of each non-zero group, ascending:
// a partner is looked for among its group only (a scan of the rest of the
// drawing per path made a large batch quadratic).
using GroupMembers = std::unordered_map<std::int32_t, std::vector<int>>;

GroupMembers PathsByGroup(const CUnitArray& list)
{
    GroupMembers groups;
    for (int j = 0; j < list.GetSize(); ++j) {
        const CUnit* u = list[j];
        if (!u->deleted && u->role == kRolePath && u->group != 0)
            groups[u->group].push_back(j);
    }
    return groups;
}

// The first later selected path of the same non-zero group: the other
// half of a path pair; it is deselected and kept beside the entry.
void FindPartner(CUnitArray& list, const GroupMembers& groups, OrderEntry& e, int from)
{
    if (e.path->group == 0)
        return;
    const auto members = groups.find(e.path->group);
    if (members == groups.end())
        return;
    const std::vector<int>& at = members->second;
    for (auto j = std::lower_bound(at.begin(), at.end(), from); j != at.end(); ++j) {
        CUnit* u = list[*j];
        if (u == e.path || u->unitId == e.path->unitId || !u->selected)
            continue;
        u->selected = 0;
        e.partnerIndex = *j;
        e.partnerStart = StartOf(*u);
        return;
    }
}

// Greedy order from the first entry: slot k takes, in turn, every later
// entry that costs more than kSameCost less than the one it holds. The
// cost is the distance from the path in slot k - 1 plus the entry's own
// distance along the arrangement axis, which is worked out once.
void OrderByNearness(std::vector<OrderEntry>& entries, bool alongX, const x_Vector& min, const x_Vector& c)
{
    struct Slot {
        x_Vector start;
        double axis;
        int entry;
    };
    const int n = static_cast<int>(entries.size());
    std::vector<Slot> slots(n);
    for (int i = 0; i < n; ++i) {
        const x_Vector& s = entries[i].start;
        slots[i] = {s, std::fabs(alongX ? s.x - min.x - c.x : s.y - min.y - c.y), i};
    }
    for (int k = 1; k <= n - 2; ++k) {
        const x_Vector previous = slots[k - 1].start;
        double atK = x_Vector::Distance(slots[k].start, previous) + slots[k].axis;
        for (int j = k + 1; j < n; ++j) {
            const double atJ = x_Vector::Distance(slots[j].start, previous) + slots[j].axis;
            if (atK - kSameCost > atJ) {
                std::swap(slots[k], slots[j]);
                atK = atJ;
            }
        }
    }
    std::vector<OrderEntry> ordered;
    ordered.reserve(n);
    for (const Slot& s : slots)
        ordered.push_back(entries[s.entry]);
    entries.swap(ordered);
}

// For each entry, the entry of the deepest path (the one held by most)
// among those that hold a path of it; -1 when none does.
std::vector<int> HoldingEntries(int n, const std::vector<int>& owner, const std::vector<std::vector<int>>& holders)
{
    std::vector<int> deepest(n, -1);
    for (size_t p = 0; p < owner.size(); ++p) {
        int& best = deepest[owner[p]];
        for (int h : holders[p])
            if (owner[h] != owner[p] && (best < 0 || holders[h].size() > holders[best].size()))
                best = h;
    }
    for (int& d : deepest)
        d = d < 0 ? -1 : owner[d];
    return deepest;
}

// Holding is strict (the holder's area is larger), so a ring can only come
// from a pair that holds another pair by one path each; it is cut open.
void BreakRings(std::vector<int>& holder)
{
    const int n = static_cast<int>(holder.size());
    for (int i = 0; i < n; ++i) {
        int at = holder[i];
        for (int steps = 0; at >= 0 && at != i && steps < n; ++steps)
            at = holder[at];
        if (at == i)
            holder[i] = -1;
    }
}

void PlaceHeldFirst(int i, const std::vector<std::vector<int>>& held, std::vector<int>& out)
{
    for (int c : held[i])
        PlaceHeldFirst(c, held, out);
    out.push_back(i);
}

// A path inside the closed contour of another is cut before it. The
// entries keep their order but for that: each part (an entry and all it
// holds) takes the place where its first entry stood, and within it every
// level goes before the entry that holds it, innermost first. A pair's two
// paths are one entry, so they stay together.
void NestHeldFirst(std::vector<OrderEntry>& entries, const CUnitArray& list)
{
    if (g_PathHooks.holders == nullptr || entries.size() < 2)
        return;
    std::vector<CUnit*> paths;
    std::vector<int> owner;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        paths.push_back(entries[i].path);
        owner.push_back(i);
        if (entries[i].partnerIndex >= 0) {
            paths.push_back(list[entries[i].partnerIndex]);
            owner.push_back(i);
        }
    }
    const std::vector<std::vector<int>> holders = g_PathHooks.holders(paths);
    const int n = static_cast<int>(entries.size());
    std::vector<int> holder = HoldingEntries(n, owner, holders);
    BreakRings(holder);
    // An entry joins its holder's list (or the roots) when the first entry
    // of its own part is met, outermost first.
    std::vector<std::vector<int>> held(n);
    std::vector<int> roots, chain;
    std::vector<std::uint8_t> met(n, 0);
    for (int i = 0; i < n; ++i) {
        chain.clear();
        for (int a = i; a >= 0 && !met[a]; a = holder[a])
            chain.push_back(a);
        for (auto a = chain.rbegin(); a != chain.rend(); ++a) {
            met[*a] = 1;
            (holder[*a] < 0 ? roots : held[holder[*a]]).push_back(*a);
        }
    }
    std::vector<int> order;
    for (int r : roots)
        PlaceHeldFirst(r, held, order);
    std::vector<OrderEntry> nested;
    for (int i : order)
        nested.push_back(entries[i]);
    entries.swap(nested);
}

void WriteExportOrder(std::vector<OrderEntry>& entries, CUnitArray& list)
{
    g_SelectedTrailIds.RemoveAll();
    for (OrderEntry& e : entries) {
        AddExportPathId(e.path);
        e.path->selected = 1;
        if (e.partnerIndex >= 0) {
            AddExportPathId(list[e.partnerIndex]);
            list[e.partnerIndex]->selected = 1;
        }
    }
}

// The labels "1", "2", ... at the entries' starts and the travel lines from
// the tool point through the paths and back.
void NumberOnDrawing(const std::vector<OrderEntry>& entries, CUnitArray& list)
{
    if (entries.empty())
        return;
    CUnit* tool = nullptr;
    for (CUnit* u : list)
        if (tool == nullptr && !u->deleted && u->role == kRoleCutPoint)
            tool = u;
    const int n = static_cast<int>(entries.size());
    x_Vector previous;
    for (int i = 0; i < n; ++i) {
        CUnit& path = *entries[i].path;
        const x_Vector s = StartOf(path);
        list.Add(MakeOrderLabel(s, i + 1));
        bool hasPrevious = i > 0;
        if (i == 0 && tool != nullptr && Differs(tool->inputPoints[0], x_Vector(0, 0))) {
            previous = tool->inputPoints[0];
            hasPrevious = true;
        }
        if (hasPrevious && Differs(previous, s))
            list.Add(MakeTravelLine(previous, s));
        previous = EndOf(path);
        if (i == n - 1 && tool != nullptr && Differs(s, tool->inputPoints[1]))
            list.Add(MakeTravelLine(s, tool->inputPoints[1]));
    }
    RememberPathNumbers();
}

// The entries in the order of the numbers last drawn on their paths (a
// pair by its first-numbered path); those never numbered keep their order
// after them.
void RankByNumbers(std::vector<OrderEntry>& entries, const CUnitArray& list)
{
    std::unordered_map<std::uint64_t, int> rank;
    for (int k = 0; k < g_NumberedTrailIds.GetSize(); ++k)
        rank.emplace(g_NumberedTrailIds[k], k);
    auto rankOf = [&](const OrderEntry& e) {
        int best = INT_MAX;
        for (const CUnit* u : {e.path, e.partnerIndex >= 0 ? list[e.partnerIndex] : nullptr})
            if (u != nullptr)
                if (const auto found = rank.find(u->unitId); found != rank.end())
                    best = std::min(best, found->second);
        return best;
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const OrderEntry& a, const OrderEntry& b) { return rankOf(a) < rankOf(b); });
}

// The ids of before that the new order lacks go back behind the id they
// followed there.
void KeepGoneIdsInPlace(const std::vector<std::uint64_t>& before)
{
    std::vector<std::uint64_t> now(g_NumberedTrailIds.begin(), g_NumberedTrailIds.end());
    const std::unordered_set<std::uint64_t> kept(now.begin(), now.end());
    auto at = now.begin();
    for (std::uint64_t id : before) {
        if (kept.count(id) != 0)
            at = std::find(now.begin(), now.end(), id) + 1;
        else
            at = now.insert(at, id) + 1;
    }
    g_NumberedTrailIds.RemoveAll();
    for (std::uint64_t id : now)
        g_NumberedTrailIds.Add(id);
}

} // namespace

CUnit* MakeOrderLabel(const x_Vector& at, int number)
{
    ++g_UnitIdCounter;
    auto* label = new CText();
    label->geometry.text.position = label->workGeometry.text.position = at;
    CString text;
    text.Format(u"%d", number);
    label->geometry.text.text = label->workGeometry.text.text = text;
    label->geometry.text.fontSize = label->workGeometry.text.fontSize = 12;
    label->geometry.text.boxSize = label->workGeometry.text.boxSize = 15;
    label->textStyle = 1;
    label->colour = kLabelColour;
    label->complete = label->temporary = 1;
    return label;
}

CUnit* MakeTravelLine(const x_Vector& from, const x_Vector& to)
{
    ++g_UnitIdCounter;
    auto* line = new CLine(from.x, from.y, to.x, to.y);
    line->role = kRoleDerivedPiece;
    line->lineStyle = 2;
    line->chainDir = 2;
    line->complete = line->temporary = 1;
    return line;
}

void NumberPathsForExport(CUnit* first, int index)
{
    if (g_pDoc == nullptr || first == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(g_pDoc->m_listMutex);
    CUnitArray& list = g_pDoc->m_unitList;
    std::vector<OrderEntry> entries(1);
    entries[0].path = first;
    entries[0].index = index;
    entries[0].start = StartOf(*first);
    const GroupMembers groups = PathsByGroup(list);
    FindPartner(list, groups, entries[0], 0);
    first->selected = 1;
    x_Vector min = entries[0].start, max = entries[0].start;
    for (int i = 0; i < list.GetSize(); ++i) {
        CUnit* u = list[i];
        if (u->deleted)
            continue;
        if (u->role != kRolePath) {
            u->selected = 0;
            continue;
        }
        if (u->unitId == first->unitId || !u->selected)
            continue;
        OrderEntry e;
        e.path = u;
        e.index = i;
        e.start = StartOf(*u);
        FindPartner(list, groups, e, i + 1);
        for (const x_Vector& p : {e.start, e.partnerIndex >= 0 ? e.partnerStart : e.start}) {
            min = x_Vector::MinCorner(min, p);
            max = x_Vector::MaxCorner(max, p);
        }
        entries.push_back(e);
    }
    const bool alongX = g_MachiningSettings.batchVertical == 1;
    const x_Vector& p0 = entries[0].start;
    const double toMax = alongX ? std::fabs(p0.x - max.x) : std::fabs(p0.y - max.y);
    const double toMin = alongX ? std::fabs(p0.x - min.x) : std::fabs(p0.y - min.y);
    const x_Vector c = (toMax <= toMin ? max : min) * 2.0;
    OrderByNearness(entries, alongX, min, c);
    NestHeldFirst(entries, list);
    // A pair's second path follows its first one in the export; the pair
    // shares one number.
    WriteExportOrder(entries, list);
    NumberOnDrawing(entries, list);
}

void OrderAndNumberPaths(CUnit* first, int index)
{
    NumberPathsForExport(first, index);
}

void OrderSelectedPathsForExport()
{
    if (g_pDoc == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(g_pDoc->m_listMutex);
    CUnitArray& list = g_pDoc->m_unitList;
    const GroupMembers groups = PathsByGroup(list);
    std::vector<OrderEntry> entries;
    for (int i = 0; i < list.GetSize(); ++i) {
        CUnit* u = list[i];
        if (u->deleted || u->role != kRolePath || !u->selected)
            continue;
        OrderEntry e;
        e.path = u;
        e.index = i;
        FindPartner(list, groups, e, i + 1);
        entries.push_back(e);
    }
    RankByNumbers(entries, list);
    NestHeldFirst(entries, list);
    WriteExportOrder(entries, list);
    NumberOnDrawing(entries, list);
}

bool PathNumbersShown()
{
    if (g_pDoc == nullptr)
        return false;
    for (CUnit* u : g_pDoc->m_unitList)
        if (!u->deleted && u->temporary && u->GetType() == 12 && u->colour == kLabelColour)
            return true;
    return false;
}

void NumberRememberedPaths()
{
    if (g_pDoc == nullptr || g_NumberedTrailIds.IsEmpty())
        return;
    std::lock_guard<std::recursive_mutex> lock(g_pDoc->m_listMutex);
    const std::vector<std::uint64_t> before(g_NumberedTrailIds.begin(), g_NumberedTrailIds.end());
    const std::unordered_set<std::uint64_t> numbered(before.begin(), before.end());
    bool any = false;
    for (CUnit* u : g_pDoc->m_unitList) {
        if (u->deleted)
            continue;
        u->selected = u->role == kRolePath && numbered.count(u->unitId) != 0 ? 1 : 0;
        any = any || u->selected != 0;
    }
    if (!any)
        return;
    OrderSelectedPathsForExport();
    KeepGoneIdsInPlace(before);
}

void RememberPathNumbers()
{
    g_NumberedTrailIds.RemoveAll();
    for (std::uint64_t id : g_SelectedTrailIds)
        g_NumberedTrailIds.Add(id);
}

void ForgetNumberedPath(const CUnit& path)
{
    if (path.role != kRolePath)
        return;
    for (int k = g_NumberedTrailIds.GetSize() - 1; k >= 0; --k)
        if (g_NumberedTrailIds[k] == path.unitId)
            g_NumberedTrailIds.RemoveAt(k);
}

std::vector<CString> ExportOrderWarnings()
{
    std::vector<CString> lines;
    if (g_pDoc == nullptr || g_PathHooks.holders == nullptr)
        return lines;
    std::lock_guard<std::recursive_mutex> lock(g_pDoc->m_listMutex);
    std::unordered_map<std::uint64_t, CUnit*> live;
    for (CUnit* u : g_pDoc->m_unitList)
        if (!u->deleted && u->role == kRolePath)
            live.emplace(u->unitId, u);
    std::vector<CUnit*> paths;
    std::vector<int> place;
    for (int k = 0; k < g_SelectedTrailIds.GetSize(); ++k) {
        const auto found = live.find(g_SelectedTrailIds[k]);
        if (found == live.end())
            continue;
        paths.push_back(found->second);
        place.push_back(k + 1);
    }
    const std::vector<std::vector<int>> holders = g_PathHooks.holders(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        // Of the paths around it that come first, the innermost is named.
        int named = -1;
        for (int h : holders[i])
            if (place[h] < place[i] && (named < 0 || holders[h].size() > holders[named].size()))
                named = h;
        if (named < 0)
            continue;
        CString line;
        line.Format(u"*轨迹%d在轨迹%d之内，但排在其后切割", place[i], place[named]);
        lines.push_back(line);
    }
    return lines;
}
