#include "app/dxf_import.h"

#include <unistd.h>

#include <limits>
#include <new>

#include "app/AppState.h"
#include "app/DocumentUi.h"
#include "app/DxfImport.h"
#include "app/wcx_file.h"
#include "platform/core/MappedFile.h"

namespace {

// Half the machine's memory: the drawing on screen stays while the file is
// read, and the rest of the system needs its share.
std::uint64_t DxfMemoryLimit()
{
    if (g_DxfMemoryLimit != 0)
        return g_DxfMemoryLimit;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

// "*图块插入后超过2000000个图形，文件未打开": the file is whole, but asks
// for more than a drawing is made of.
CString InsertRefusalText(ImportResult result)
{
    CString text;
    if (result == ImportResult::nestedTooDeep)
        text.Format(u"*图块嵌套超过%d层，文件未打开", DxfImport::kMaxNesting);
    else
        text.Format(u"*图块插入后超过%d个图形，文件未打开", static_cast<int>(DxfImport::kMaxInsertedCopies));
    return text;
}

} // namespace

ImportResult DXF_ReadBytes(std::string_view bytes, CUnitArray& out)
{
    ImportIdScope ids;
    bool readable = false;
    ImportResult refused = ImportResult::damaged;
    try {
        DxfImport import(out, DxfMemoryLimit());
        readable = import.Read(bytes);
        if (import.TooLarge())
            refused = ImportResult::tooLarge;
        else
            refused = import.InsertRefusal().value_or(ImportResult::damaged);
    } catch (const std::bad_alloc&) {
        readable = false;
    }
    if (!readable) {
        FreeUnitArray(out);
        return refused;
    }
    ids.Keep();
    return ImportResult::complete;
}

ImportResult DXF_ReadFile(const CString& path, CUnitArray& out)
{
    MappedFile file;
    if (!file.Open(path))
        return ImportResult::notOpened;
    return DXF_ReadBytes(file.Bytes(), out);
}

bool ImportDxfFile(const CString& path, CUnitArray& out)
{
    const ImportResult result = DXF_ReadFile(path, out);
    switch (result) {
    case ImportResult::complete:
        ReportImportedDrawing(path, out);
        return true;
    case ImportResult::damaged:
        DocUi().PrintLine(u"#文件错误!");
        return false;
    case ImportResult::tooManyCopies:
    case ImportResult::nestedTooDeep:
        // The reason follows "#文件错误!", so the file does not look damaged.
        DocUi().PrintLine(u"#文件错误!");
        DocUi().PrintLine(InsertRefusalText(result));
        return false;
    case ImportResult::tooLarge:
        DocUi().PrintLine(u"#文件过大，内存不足");
        return false;
    default:
        // A file that cannot be opened is reported.
        DocUi().PrintLine(u"#打开文件错误");
        return false;
    }
}
