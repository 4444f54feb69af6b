/*
 * Saves a document's drawing list to disk and reads it back. A save sends the list through an
 * archive into a temporary file, which takes the target's place only at Commit. A read checks the
 * file and its header, then builds units one by one into the caller's list. StoreDrawing and
 * LoadDrawing share the header values and the order of count and objects, so they must change
 * together.
 */
#include "app/wcx_file.h"

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "app/DocumentUi.h"
#include "geometry/CArc.h"
#include "geometry/CCir.h"
#include "geometry/CConstructionLine.h"
#include "geometry/CDimAngle.h"
#include "geometry/CDimArc.h"
#include "geometry/CDimCir.h"
#include "geometry/CDimDASH.h"
#include "geometry/CDimLine.h"
#include "geometry/CDimLinear.h"
#include "geometry/CDimPLine.h"
#include "geometry/CEllipse.h"
#include "geometry/CEllipseArc.h"
#include "geometry/CLine.h"
#include "geometry/CPolyLine.h"
#include "geometry/CPolygon.h"
#include "geometry/CRectangle.h"
#include "geometry/CSplines.h"
#include "geometry/CText.h"
#include "geometry/CUnit.h"
#include "geometry/CutPoint.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/block_pool.h"
#include "platform/core/files.h"

#include <algorithm>

namespace {

// The entity classes of the geometry library, named here so that the linker
// keeps their class records (the reader finds classes by name). Classes of
// later libraries (wire paths) register through their own users.
const CRuntimeClass* const kEntityClasses[] = {
    RUNTIME_CLASS(CUnit),
    RUNTIME_CLASS(CLine),
    RUNTIME_CLASS(CArc),
    RUNTIME_CLASS(CCir),
    RUNTIME_CLASS(CConstructionLine),
    RUNTIME_CLASS(CutPoint),
    RUNTIME_CLASS(CEllipse),
    RUNTIME_CLASS(CEllipseArc),
    RUNTIME_CLASS(CSplines),
    RUNTIME_CLASS(CText),
    RUNTIME_CLASS(CPolyLine),
    RUNTIME_CLASS(CPolygon),
    RUNTIME_CLASS(CRectangle),
    RUNTIME_CLASS(CDimLine),
    RUNTIME_CLASS(CDimLinear),
    RUNTIME_CLASS(CDimCir),
    RUNTIME_CLASS(CDimArc),
    RUNTIME_CLASS(CDimAngle),
    RUNTIME_CLASS(CDimDASH),
    RUNTIME_CLASS(CDimPLine),
};

} // namespace

bool IsEntityClass(const CRuntimeClass* cls)
{
    if (cls == nullptr)
        return false;
    for (const CRuntimeClass* known : kEntityClasses) {
        if (cls == known)
            return true;
    }
    // Classes from other libraries are not in the table, so descent from CUnit is what admits
    // them.
    return cls->IsDerivedFrom(RUNTIME_CLASS(CUnit));
}

bool IsSavedUnit(const CUnit* unit)
{
    return unit != nullptr && !unit->deleted && !unit->temporary;
}

void StoreDrawing(CArchive& ar, const CUnitArray& units)
{
    // Erased units and the sources that edits replaced are not written: they
    // would come back when the file is opened.
    ar << kWcxMagic << kWcxVersion;
    // The count goes ahead of the objects, so it must cover just the units written below: a list
    // of five with two deleted stores 3.
    const auto saved = static_cast<size_t>(std::count_if(units.begin(), units.end(), IsSavedUnit));
    ar.WriteCount(saved);
    for (CUnit* unit : units)
        if (IsSavedUnit(unit))
            ar.WriteObject(unit);
}

void FreeUnitArray(CUnitArray& units)
{
    // The array holds plain pointers, so the units go first. A second call finds an empty list and
    // does nothing, which lets ReadWcxFile free a list that LoadDrawing already emptied.
    for (CUnit* unit : units)
        delete unit;
    units.RemoveAll();
}

WcxLoad LoadDrawing(CArchive& ar, CUnitArray& out, DrawingBox* box)
{
    std::int32_t magic = 0;
    ar >> magic;
    // Both header checks return before out or box is touched. The version must match exactly, so
    // older and newer files are refused alike.
    if (magic != kWcxMagic)
        return WcxLoad::badMagic;
    std::int32_t version = 0;
    ar >> version;
    if (version != kWcxVersion)
        return WcxLoad::badVersion;
    // Only entity classes come into the drawing list, and no reference to an
    // object already read.
    ar.SetLoadFilter(IsEntityClass, false, false);
    try {
        size_t count = ar.ReadCount();
        // A unit takes at least its tag and the common record, which bounds
        // the room reserved by the file's size.
        ar.CheckCount(count, 2 + kUnitRecordSize);
        out.Reserve(static_cast<int>(count));
        const PoolHold units;
        for (size_t i = 0; i < count; ++i) {
            auto* unit = static_cast<CUnit*>(ar.ReadObject(RUNTIME_CLASS(CUnit)));
            // Each unit joins out as soon as it is read, so the handler can free it: if the eighth
            // read throws, out holds seven units to delete.
            out.Add(unit);
            if (box != nullptr)
                box->Add(unit);
        }
    } catch (...) {
        ar.ClearLoadFilter();
        FreeUnitArray(out);
        throw;
    }
    ar.ClearLoadFilter();
    return WcxLoad::ok;
}

std::uint64_t LargestUnitId(const CUnitArray& units)
{
    // Stays 0 for an empty list; ids 4, 9 and 7 give 9. Deleted units count too.
    std::uint64_t largest = 0;
    for (const CUnit* unit : units)
        largest = std::max(largest, unit->unitId);
    return largest;
}

bool WriteDrawingFile(const CString& path, CZorvaDoc& doc, WriteFailure* failure)
{
    CAtomicFile target;
    if (!target.Open(path)) {
        if (failure != nullptr)
            *failure = target.Failure();
        return false;
    }
    try {
        CWriteBehindFile file;
        if (!file.Open(target.TempPath(), CFile::modeCreate | CFile::modeWrite))
            throw CFileException(CFileException::genericException);
        CArchive ar(&file, CArchive::store, 4096);
        {
            // The lock covers the walk over the list and ends before the closing and the commit.
            // The mutex is recursive, so a thread that already holds it can save.
            std::lock_guard<std::recursive_mutex> lock(doc.m_listMutex);
            StoreDrawing(ar, doc.m_unitList);
        }
        // The archive writes through file and so closes first. Closing inside the try lets a late
        // write error reach the handler, before Commit can replace the old file.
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

bool WriteWcxFile(const CString& path, CZorvaDoc& doc, WriteFailure* failure)
{
    if (!WriteDrawingFile(path, doc, failure))
        return false;
    // Reached only after a successful commit, so a failed save leaves both marks as they were.
    g_drawingModified = 0;
    doc.MarkSaved();
    return true;
}

WcxRead ReadWcxFile(const CString& path, CUnitArray& out, DrawingBox* box)
{
    if (!FileExists(path))
        return WcxRead::missing;
    CReadAheadFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return WcxRead::missing;
    try {
        // Four bytes could hold the magic number alone; a five-byte file goes on to LoadDrawing.
        if (file.GetLength() <= 4) {
            DocUi().PrintLine(u"#打开文件错误");
            return WcxRead::tooShort;
        }
        CArchive ar(&file, CArchive::load, 4096);
        WcxLoad result = LoadDrawing(ar, out, box);
        ar.Close();
        if (result == WcxLoad::badMagic) {
            if (g_viewReady)
                DocUi().PrintLine(u"#不是有效的.wcx文件");
            return WcxRead::badMagic;
        }
        if (result == WcxLoad::badVersion) {
            if (g_viewReady)
                DocUi().PrintLine(u"#文件版本号不相同，无法读取");
            return WcxRead::badVersion;
        }
    } catch (const CException&) {
        // Needed for an exception from Close, when LoadDrawing has already filled out.
        FreeUnitArray(out);
        return WcxRead::damaged;
    }
    return WcxRead::loaded;
}
