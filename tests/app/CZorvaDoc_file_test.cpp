// Saves that cannot write, in a folder without write permission and on a
// full file system: the program's message, then the file and the system's
// reason; the drawing keeps its file name, path, caption, field "文件："
// and unsaved mark, and the folder keeps what it held.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/recovery_snapshot.h"
#include "app/wcx_file.h"
#include "geometry/text_utils.h"
#include "doc_fixture.h"
#include "platform/core/files.h"
#include "platform/testing/dialog_answers.h"
#include "tests/support/confined/confined_files.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FailedSaveTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        g_viewReady = 1;
    }
    // A drawing saved as kept.wcx in folder, then changed.
    void MakeKeptDrawing(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        Add();
        doc->CommitUndoStep(0);
        keptPath = CString::FromUtf8(folder + "/kept.wcx");
        ui.WillChoose(u"kept.wcx", keptPath, 0);
        ASSERT_TRUE(doc->SaveDocument(0));
        Add();
        doc->CommitUndoStep(0);
        ASSERT_EQ(g_unsavedEdits, 1);
    }
    void ExpectKeptDrawing()
    {
        EXPECT_EQ(g_currentFileName, CString(u"kept.wcx"));
        EXPECT_EQ(g_currentFilePath, keptPath);
        EXPECT_EQ(g_fileDialogType, 0);
        EXPECT_EQ(ui.m_fileName, CString(u"kept.wcx")) << "the field 文件：";
        EXPECT_EQ(doc->GetTitle(), CString(u"kept.wcx")) << "the caption";
        EXPECT_EQ(g_unsavedEdits, 1);
        EXPECT_EQ(g_drawingModified, 1);
        MessageBoxScript boxes;
        boxes.Expect(u"是否保存对 kept.wcx 的更改？", IDCANCEL);
        EXPECT_FALSE(doc->ConfirmDiscardEdits());
    }
    // Every save of the drawing into folder, which refuses writes with
    // reason: Save As under a new name and over the drawing's file, Save
    // and Ctrl+S.
    void ExpectEverySaveRefused(const std::string& folder, const char* reason)
    {
        const std::string kept = ReadAll(folder + "/kept.wcx");
        const std::vector<std::string> names = Names(folder);
        const struct {
            const char* name;
            const char16_t* file;
            std::function<void()> save;
        } kSaves[] = {
            {"Save As, a new name", u"rotest.wcx",
             [&] {
                 ui.WillChoose(u"rotest.wcx", CString::FromUtf8(folder + "/rotest.wcx"), 0);
                 doc->OnFileSaveAs();
             }},
            {"Save As over the file", u"kept.wcx",
             [&] {
                 ui.WillChoose(u"kept.wcx", keptPath, 0);
                 doc->OnFileSaveAs();
             }},
            {"Save", u"kept.wcx", [&] { doc->SaveDocument(0); }},
            {"Ctrl+S", u"kept.wcx", [&] { doc->OnSaveKey(); }},
        };
        for (const auto& s : kSaves) {
            SCOPED_TRACE(s.name);
            ui.m_lines.clear();
            s.save();
            const CString why = u"#无法写入 " + CString::FromUtf8(folder + "/") + s.file + u"：" + CString::FromUtf8(reason);
            ASSERT_EQ(ui.m_lines.size(), 2u) << ui.Lines();
            EXPECT_EQ(ui.m_lines[0], CString(u"#保存文件失败"));
            EXPECT_EQ(ui.m_lines[1], why);
            EXPECT_EQ(ReadAll(folder + "/kept.wcx"), kept);
            EXPECT_EQ(Names(folder), names) << "nothing new, no temporary left";
            ExpectKeptDrawing();
        }
    }

    CString keptPath;
};

} // namespace

TEST_F(FailedSaveTest, ReadOnlyFolderIsNamedWithTheReasonAndNothingChanges)
{
    const std::string folder = NativePath(DataRoot()) + "/parts";
    MakeKeptDrawing(folder);
    ReadOnlyFolder readOnly(folder);
    ExpectEverySaveRefused(folder, ToldReason("没有权限", EACCES).c_str());
}

TEST_F(FailedSaveTest, FullFileSystemIsNamedWithTheReasonAndNothingChanges)
{
    if (!fullfs::Inside()) {
        fullfs::RunThisTest();
        return;
    }
    MakeKeptDrawing(fullfs::Folder());
    ASSERT_TRUE(fullfs::Fill());
    ExpectEverySaveRefused(fullfs::Folder(), ToldReason("磁盘空间不足", ENOSPC).c_str());
}

// The drawing's file is written but the recovery snapshot is not: the save
// is told, then the snapshot's failure, and the drawing stays marked for
// the snapshot at exit (before, the old snapshot stayed and the next start
// showed the drawing as it was before the save).
TEST_F(FailedSaveTest, SnapshotThatCannotBeWrittenAfterASaveIsToldAndStaysDue)
{
    const std::string folder = NativePath(DataRoot()) + "/parts";
    MakeKeptDrawing(folder);
    const std::string snapshots = NativePath(PathFolderPart(RecoverySnapshotPath()));
    ReadOnlyFolder readOnly(snapshots);
    ui.m_lines.clear();
    ASSERT_TRUE(doc->SaveDocument(0));
    ASSERT_EQ(ui.m_lines.size(), 3u) << ui.Lines();
    EXPECT_EQ(ui.m_lines[0], CString(u"存盘成功--kept.wcx"));
    EXPECT_EQ(ui.m_lines[1], CString(u"#恢复快照保存失败"));
    EXPECT_EQ(ui.m_lines[2], u"#无法写入 " + CString::FromUtf8(snapshots + "/001：" + ToldReason("没有权限", EACCES)));
    EXPECT_EQ(g_drawingModified, 1);
    EXPECT_EQ(g_unsavedEdits, 0);
}
