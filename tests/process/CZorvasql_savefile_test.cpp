/*
 * Tests the dialog that writes g_ProcessTable to a .qcx file: how the typed path becomes the file
 * name, when it is refused, and how the folder is chosen. One record is put in the table, and Save
 * types a path, presses OK and returns the end result together with the path shown. Looking at the
 * folder afterwards tells whether a file was written. The path chosen last is kept in
 * g_QcxSavePath and offered to the next dialog.
 */
#include "process/CZorvasql_savefile.h"

#include <cerrno>
#include <cstring>

#include "process/process_table.h"
#include "tests/process/process_fixture.h"
#include "tests/support/confined/confined_files.h"

namespace {

constexpr int IDC_PATH = 1009, IDC_CHOOSE = 1178;

class QcxSaveTest : public ProcessDialogTest {
protected:
    void SetUp() override
    {
        ProcessDialogTest::SetUp();
        folder = DataRoot() + u"/U盘";
        CreateFolder(folder);
        trail_sql_t r{};
        r.processNo = 12;
        g_ProcessTable = {r};
    }
    // Types text into the path and presses 保存; returns how the dialog
    // ended (-1: still open) and what the path field shows then.
    int Save(const CString& text, CString* shown = nullptr)
    {
        int result = -2;
        modal.Then([&](CDialog& d) {
            d.ShowWindow(SW_SHOW);
            dlgtest::TypeText(d.GetDlgItem(IDC_PATH), text);
            d.PressButton(IDOK);
            result = d.GetEndResult();
            // Read before the script returns, while the dialog still exists; it shows the path
            // after trimming and completion.
            if (shown != nullptr)
                *shown = Text(&d, IDC_PATH);
            return IDCANCEL;
        });
        CZorvasql_savefile dialog;
        dialog.DoModal();
        return result;
    }

    CString folder;
    ModalDialogScript modal;
};

TEST_F(QcxSaveTest, NameRulesDecideTheFileWritten)
{
    const struct {
        const char* name;
        const char16_t* typed;      // after the folder and '/'
        const char16_t* written;    // empty: nothing written
    } kCases[] = {
        {"no extension gets one", u"配方", u"配方.qcx"},
        {"case matters", u"配方.QCX", u"配方.QCX.qcx"},
        {"another extension", u"a.txt", u"a.txt.qcx"},
        {"already .qcx", u"b.qcx", u"b.qcx"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CString shown;
        // The blanks around the path are there to be trimmed: a.txt with a space behind it must be
        // shown and written as a.txt.qcx.
        EXPECT_EQ(Save(u"  " + folder + u"/" + c.typed + u" ", &shown), IDOK);
        const CString path = folder + u"/" + c.written;
        EXPECT_EQ(shown, path);
        // Two bytes at the head plus 440 for the single record.
        EXPECT_EQ(ReadBytes(path).size(), 2u + 440u);
    }
}

TEST_F(QcxSaveTest, RefusedNamesKeepTheDialogOpen)
{
    MessageBoxScript boxes;
    // Two boxes for three attempts: the empty name brings none, the asterisk the first and the
    // missing folder the second.
    boxes.Expect(u"文件名包含非法字符", IDRETRY).Expect(u"路径不存在!", IDOK);
    EXPECT_EQ(Save(folder + u"/"), -1) << "an empty name does nothing";
    EXPECT_EQ(Save(folder + u"/a*b"), -1);
    EXPECT_EQ(Save(folder + u"/missing/list"), -1);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].caption, CString(u"提示"));
    EXPECT_EQ(boxes.Shown()[0].type, MB_RETRYCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(boxes.Shown()[1].type, MB_OK | MB_ICONQUESTION);
    EXPECT_EQ(ListFolder(folder + u"/*").size(), 0u);
}

TEST_F(QcxSaveTest, ReplacingAskesAndAFailedWriteIsReported)
{
    const CString path = folder + u"/list.qcx";
    // Three bytes are enough to tell the files apart by size: 3 after No, 442 after Yes.
    WriteBytes(path, {1, 2, 3});
    MessageBoxScript boxes;
    boxes.Expect(u"文件<list.qcx>已存在,是否替换？", IDNO).Expect(u"已存在", IDYES);
    EXPECT_EQ(Save(path), -1);
    EXPECT_EQ(ReadBytes(path).size(), 3u);
    EXPECT_EQ(Save(path), IDOK);
    EXPECT_EQ(ReadBytes(path).size(), 442u);
    EXPECT_EQ(boxes.Shown()[0].type, MB_YESNO);

    // A folder of that name cannot be replaced: the failure is told and
    // the dialog stays open (it used to close as if saved).
    CreateFolder(folder + u"/taken.qcx");
    boxes.Expect(u"保存文件失败", IDOK);
    // Typed without the extension: .qcx is added first, and the completed name then meets the
    // folder.
    EXPECT_EQ(Save(folder + u"/taken"), -1);
    EXPECT_TRUE(FolderExists(folder + u"/taken.qcx"));
    EXPECT_EQ(boxes.Shown().back().text,
              u"保存文件失败\n无法写入 " + folder + u"/taken.qcx：" + CString::FromUtf8(ToldReason("该名称是一个文件夹", EISDIR)));
}

TEST_F(QcxSaveTest, StartsOnTheRemovableDriveOrHomeAndChoosesAFolder)
{
    // Two answers for two clicks: a folder with a trailing slash, which must not be doubled in the
    // path, and an empty string for a cancelled choice.
    FolderBrowserScript browser({folder + u"/", CString()});
    modal.Then([&](CDialog& d) {
        d.ShowWindow(SW_SHOW);
        const CString initial = Text(&d, IDC_PATH);
        EXPECT_TRUE(initial.ToUtf8().ends_with("/工艺列表_1.qcx")) << initial.ToUtf8();
        // 11 is the length of /工艺列表_1.qcx in characters; what remains on the left is the folder.
        EXPECT_TRUE(FolderExists(initial.Left(initial.GetLength() - 11)));
        KeepSnapshot(&d, u"qcx_save_dialog.png");
        Click(&d, IDC_CHOOSE);
        EXPECT_EQ(Text(&d, IDC_PATH), folder + u"/工艺列表_1.qcx");
        // Stored on choosing the folder, not on saving: this dialog is closed with Cancel and the
        // second one still starts from it.
        EXPECT_EQ(g_QcxSavePath, folder + u"/工艺列表_1.qcx");
        Click(&d, IDC_CHOOSE);  // cancelled: nothing changes
        EXPECT_EQ(Text(&d, IDC_PATH), folder + u"/工艺列表_1.qcx");
        return IDCANCEL;
    });
    CZorvasql_savefile first;
    first.DoModal();
    EXPECT_EQ(browser.Titles().front(), CString(u"请选择目录："));
    modal.Then([&](CDialog& d) {
        EXPECT_EQ(Text(&d, IDC_PATH), folder + u"/工艺列表_1.qcx") << "the path chosen last";
        return IDCANCEL;
    });
    CZorvasql_savefile second;
    second.DoModal();
}

} // namespace
