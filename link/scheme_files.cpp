/*
 * Keeps the machine table and its folder text as named .dat files under Data. A file holds the
 * record count, the raw _ClientPack records and then the folder text, so saving and loading must
 * keep that order, and the record layout is part of the format. Both work on g_Machines and
 * g_SchemeFolderText.
 */
#include "link/machine_table.h"

#include "link/link_helpers.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"

namespace {

// "line1.old.dat" gives "line1"; a name that starts with a dot gives an empty text.
CString CutAtFirstDot(const CString& name)
{
    int dot = name.Find(u'.');
    return dot < 0 ? name : name.Left(dot);
}

// Longest folder text a scheme may carry (the platform's path limit).
constexpr int kMaxFolderText = 259;

} // namespace

CString SchemePath(const CString& name)
{
    return MapWindowsPath(CString(u".\\Data\\") + name + u".dat", ZorvaProgram::Link);
}

bool SaveScheme(const CString& name, WriteFailure* failure)
{
    // An empty result returns false with failure left untouched, unlike the write errors below.
    const CString cut = CutAtFirstDot(name);
    if (cut.IsEmpty())
        return false;
    CreateFolder(MapWindowsPath(u".\\Data", ZorvaProgram::Link));
    // Written beside the old file and renamed over it: a failure keeps the
    // old scheme whole.
    CAtomicFile target;
    if (!target.Open(SchemePath(cut))) {
        if (failure != nullptr)
            *failure = target.Failure();
        return false;
    }
    try {
        CFile file(target.TempPath(), CFile::modeWrite | CFile::modeCreate);
        CArchive ar(&file, CArchive::store);
        ar.WriteCount(g_Machines.size());
        if (!g_Machines.empty())
            ar.Write(g_Machines.data(), static_cast<unsigned>(g_Machines.size() * sizeof(_ClientPack)));
        ar << g_SchemeFolderText;
        // Closed inside the try, so an error while the last bytes go out reaches the catch before
        // Commit can replace the old scheme.
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        target.Abandon();
        if (failure != nullptr)
            *failure = WriteFailureOf(SchemePath(cut), e);
        return false;
    }
    if (target.Commit())
        return true;
    if (failure != nullptr)
        *failure = target.Failure();
    return false;
}

bool LoadScheme(const CString& name)
{
    if (name.IsEmpty())
        return false;
    // The name is used uncut, unlike in SaveScheme: "a.dat" would look for "a.dat.dat".
    const CString path = SchemePath(name);
    if (!FileExists(path))
        return false;
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    try {
        CArchive ar(&file, CArchive::load);
        const size_t count = ar.ReadCount();
        // A count the file cannot hold is damage, not a reason to allocate.
        if (count > ar.BytesLeft() / sizeof(_ClientPack))
            throw CArchiveException(CArchiveException::endOfFile);
        // Read into a local table, so a short file leaves g_Machines as it was. The check above
        // divides, so count times the record size cannot overflow here.
        std::vector<_ClientPack> records(count);
        if (count > 0 && ar.Read(records.data(), static_cast<unsigned>(count * sizeof(_ClientPack))) != count * sizeof(_ClientPack))
            throw CArchiveException(CArchiveException::endOfFile);
        CString folder;
        ar >> folder;
        // Taken only when the whole file was read.
        g_Machines = std::move(records);
        g_SchemeFolderText = folder.Left(kMaxFolderText);
    } catch (const CException&) {
        return false;
    }
    return true;
}

// Appends to names without clearing it; the entries keep their extension.
void ListSchemeFiles(std::vector<CString>& names)
{
    for (const FileEntry& e : ListFolder(MapWindowsPath(u".\\Data\\*.dat", ZorvaProgram::Link)))
        if (!e.isFolder && !e.name.IsEmpty() && e.name[0] != u'.')
            names.push_back(e.name);
}
