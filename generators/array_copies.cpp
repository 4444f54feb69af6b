#include "generators/array_copies.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/AppState.h"
#include "app/CRest.h"
#include "app/CZorvaDoc.h"
#include "geometry/CUnit.h"
#include "geometry/GeometryState.h"
#include "view/view_entities.h"

namespace {

bool IsSource(const CUnit* u)
{
    return !u->deleted && u->selected && u->role == kRoleDrawing;
}

// The copied edges of one compound shape form a new group at each place:
// the group changes whenever the source's group does.
struct GroupRenumber {
    bool seen = false;
    std::int32_t lastSource = 0;
    std::int32_t current = 0;

    void Apply(const CUnit& source, CUnit& copy)
    {
        // The drawing's largest group is the last one given here once the
        // first is: counted on, not looked for in the whole drawing again.
        if (!seen) {
            seen = true;
            lastSource = source.group;
            current = GetMaxGroupNumber() + 1;
        } else if (source.group != lastSource) {
            lastSource = source.group;
            ++current;
        }
        copy.pieceOf = source.pieceOf;
        copy.group = current;
    }
};

} // namespace

void RemovePendingCopies(CZorvaDoc& doc)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_listMutex);
    g_listBusy = 1;
    doc.FreeUnits([](const CUnit* u) { return u->temporary != 0; });
    g_listBusy = 0;
}

int CollectArraySources(CZorvaDoc& doc)
{
    doc.m_tempList.RemoveAll();
    for (CUnit* u : doc.m_unitList)
        if (IsSource(u))
            doc.m_tempList.Add(u);
    return doc.m_tempList.GetSize();
}

void PlaceArrayCopies(CZorvaDoc& doc, const std::vector<ArrayPlace>& places, bool rotate)
{
    for (const ArrayPlace& place : places) {
        GroupRenumber groups;
        for (CUnit* source : doc.m_tempList) {
            CUnit* copy = nullptr;
            if (!source->Copy(0, copy) || copy == nullptr)
                continue;
            if (source->GetType() == 1 && source->pieceOf != 0)
                groups.Apply(*source, *copy);
            copy->Move(place.offset);
            copy->CommitTransform();
            if (rotate) {
                copy->Rotate(place.offset, place.turn);
                copy->CommitTransform();
            }
            copy->temporary = 1;
            copy->complete = 1;
            copy->role = kRoleDrawing;
            copy->selected = 0;
            doc.AppendUnit(copy);
        }
    }
}

void CollectSourceIds(CZorvaDoc& doc, CArray<std::uint64_t>& ids)
{
    for (CUnit* u : doc.m_unitList)
        if (IsSource(u))
            ids.Add(u->unitId);
}

int AcceptArrayCopies(CZorvaDoc& doc, const CArray<std::uint64_t>& ids)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_listMutex);
    // The copies join the drawing recorded as created, so undoing the closing
    // takes them away with the sources back.
    CRest* created = nullptr;
    int accepted = 0;
    for (CUnit* u : doc.m_unitList) {
        if (u->deleted || !u->temporary)
            continue;
        u->temporary = 0;
        if (created == nullptr) {
            doc.PrepareUndoStep();
            created = new CRest;
        }
        u->editStamp = g_undoStep;
        created->Add(u);
        ++accepted;
    }
    if (created != nullptr)
        AppendToObArray(created, doc.m_restList);
    // Each source id's units in list order, from one pass: a pass per id
    // made an array of a large selection quadratic. The deletions open the
    // step, which can free the units of an old one and move the list under
    // the indices: the step opens first, and they are found again then.
    std::unordered_map<std::uint64_t, std::vector<int>> byId;
    const auto collect = [&] {
        bool any = false;
        byId.clear();
        for (std::uint64_t id : ids)
            byId.try_emplace(id);
        for (int i = 0; i < doc.m_unitList.GetSize(); ++i) {
            const CUnit* u = doc.m_unitList[i];
            if (u->deleted)
                continue;
            if (const auto found = byId.find(u->unitId); found != byId.end()) {
                found->second.push_back(i);
                any = true;
            }
        }
        return any;
    };
    if (collect()) {
        const int before = doc.m_unitList.GetSize();
        doc.PrepareUndoStep();
        if (doc.m_unitList.GetSize() != before)
            collect();
    }
    for (std::uint64_t id : ids) {
        for (int i : byId[id]) {
            if (!doc.m_unitList[i]->deleted) {
                doc.RecordDeleteAt(i);
                break;
            }
        }
    }
    return accepted;
}
