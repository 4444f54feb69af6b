/*
 * Turns the selected path ids into live units of the open drawing and stores them through an
 * archive: a header summing up the whole set, then one record per path in selection order. The
 * ids, the drawing and its file name come from global state, so a drawing must be open and its
 * list must hold still until the last record is out.
 */
#include "paths/dcx_export.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/AppState.h"
#include "app/DocumentUi.h"
#include "geometry/CUnit.h"
#include "geometry/CUnitDocument.h"
#include "geometry/GeometryState.h"
#include "paths/CTrail.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "view/ViewState.h"

namespace {

// The live paths by id, the first in list order for an id. Built once.
std::unordered_map<std::uint64_t, CTrail*> LivePaths(CUnitDocument& doc)
{
    std::unordered_map<std::uint64_t, CTrail*> paths;
    // A repeated id keeps its first unit because emplace never overwrites an existing key.
    for (CUnit* u : doc.m_unitList)
        if (!u->deleted && u->role == kRolePath && u->GetType() == 66)
            paths.emplace(u->unitId, static_cast<CTrail*>(u));
    return paths;
}

DcxHeader BuildHeader(CUnitDocument& doc, const std::vector<CTrail*>& paths)
{
    DcxHeader h;
    for (CUnit* u : doc.m_unitList) {
        if (u->deleted || u->role != kRoleCutPoint)
            continue;
        h.hasCutPoint = 1;
        h.cutPoint[0] = u->inputPoints[0];
        h.cutPoint[1] = u->inputPoints[1];
        // The first live cut point wins; with none, the header keeps its initial cut point fields.
        break;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        // The first path seeds the box, so the header's initial corners never stretch it.
        h.min = i == 0 ? paths[i]->extentMin : x_Vector::MinCorner(h.min, paths[i]->extentMin);
        h.max = i == 0 ? paths[i]->extentMax : x_Vector::MaxCorner(h.max, paths[i]->extentMax);
    }
    h.count = static_cast<std::int32_t>(paths.size());
    FillDcxName(h, g_currentFileName);
    return h;
}

void WritePathRecord(CArchive& ar, CTrail& path, int sequence)
{
    // This changes the drawing's own path, not a copy: an id selected at places 0 and 2 is stored
    // with 0, then 2, and the path keeps 2 afterwards.
    path.params.sequence = sequence;
    path.params.reserved2 = 0.0;
    StoreTrailParams(ar, path.params);
    StoreTrailList(ar, path.trails[0]);
    StoreTrailList(ar, path.trails[1]);
}

} // namespace

// Every id is checked before anything is written, so the header never promises
// more paths than the file holds, and the file is replaced only when it was
// written whole.
bool WriteDcxFile(const CString& path, WriteFailure* failure)
{
    if (g_SelectedTrailIds.IsEmpty()) {
        DocUi().PrintLine(CString(u"#没有选择轨迹"));
        return false;
    }
    // Returns without a message and leaves failure untouched.
    if (g_pDoc == nullptr)
        return false;
    // Held until the function returns, since the collected pointers refer to units the drawing's
    // list holds.
    std::lock_guard<std::recursive_mutex> lock(g_pDoc->m_listMutex);
    const std::unordered_map<std::uint64_t, CTrail*> live = LivePaths(*g_pDoc);
    std::vector<CTrail*> paths;
    for (std::uint64_t id : g_SelectedTrailIds) {
        const auto found = live.find(id);
        if (found == live.end()) {
            DocUi().PrintLine(CString(u"#轨迹读取失败，请重试"));
            return false;
        }
        paths.push_back(found->second);
    }
    CAtomicFile target;
    if (!target.Open(path)) {
        if (failure != nullptr)
            *failure = target.Failure();
        return false;
    }
    try {
        // Local to the try block, so unwinding destroys archive and file before the handler
        // abandons the temporary file.
        CWriteBehindFile file;
        if (!file.Open(target.TempPath(), CFile::modeCreate | CFile::modeWrite))
            throw CFileException(CFileException::genericException);
        CArchive ar(&file, CArchive::store, 4096);
        ar << kDcxMagic << std::int32_t(0) << std::int32_t(0);
        WriteDcxHeader(ar, BuildHeader(*g_pDoc, paths));
        for (size_t k = 0; k < paths.size(); ++k)
            WritePathRecord(ar, *paths[k], static_cast<int>(k));
        // The archive closes first because it may still pass buffered bytes to the file.
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        target.Abandon();
        if (failure != nullptr)
            *failure = WriteFailureOf(path, e);
        return false;
    }
    if (!target.Commit()) {
        if (failure != nullptr)
            *failure = target.Failure();
        return false;
    }
    return true;
}
