/*
 * Drives the file page of the link dialog with simulated controllers at the other end. A test
 * usually opens the dialog, joins controllers, browses to a folder and presses buttons or sends
 * menu commands; it then checks lists, status pane, log and the messages the controllers received.
 * Answers arrive while Pump or RunUntil let time pass, so results that depend on a machine are
 * waited for. Transfers are followed through g_TransferState, 0 when idle and 1 while sending, and
 * g_OfferQueue; g_LocalSizes and g_RemoteSizes must stay in step with the rows of the folders
 * shown.
 */
#include "link/dispatch.h"
#include "link/link_helpers.h"
#include "link/machine_table.h"
#include "platform/core/codepage.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/shell_open.h"
#include "tests/link/link_dialog_fixture.h"

#include <fstream>
#include <iterator>

namespace {

// Byte i is i·7 + salt, cut to 8 bits. Neighbouring bytes differ, so a shifted or lost byte shows,
// and another salt changes the byte at each position.
Bytes Pattern(size_t n, uint8_t salt = 0)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 7 + salt);
    return b;
}

// A file that cannot be opened gives empty Bytes, so a comparison with the expected content fails
// instead of the read throwing.
Bytes ReadAll(const CString& path)
{
    std::ifstream in(NativePath(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Names on the machine's side are GBK bytes; the listings and files of the simulator are keyed by
// them, with a backslash after the disk name.
const std::string kSystemDisk = Utf16ToGbk(u"系统盘 C:");
const std::string kRemovable = Utf16ToGbk(u"移动盘 U:");

// A machine with its two disks, a folder and two files on the system disk.
void Furnish(CSimController& sim)
{
    sim.SetListing("", {{1, 0, kSystemDisk}, {1, 0, kRemovable}});
    // The first value marks a folder or disk with 1 and a file with 2; the second is the size.
    // huge.nc is listed but has no content, as its size alone must keep it from being fetched.
    sim.SetListing(kSystemDisk + "\\", {{1, 0, "data"}, {2, 1536, "part.nc"}, {2, 9000000, "huge.nc"}});
    sim.PutFile(kSystemDisk + "\\part.nc", Pattern(1536, 3));
    sim.SetListing(kRemovable + "\\", {{2, 10, "u.txt"}});
}

} // namespace

// Adds a host folder with known content, and the steps that several tests share, to the dialog
// fixture. The helpers use ASSERT, which leaves only the helper itself; a caller that must not go
// on after a failure wraps the call in ASSERT_NO_FATAL_FAILURE.
class FilePageTest : public LinkDialogTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the base version, so it has to be called here.
        LinkDialogTest::SetUp();
        host = DataRoot() + u"/host";
        CreateFolder(host + u"/sub");
        WriteFileAtomic(host + u"/a.nc", Pattern(1200));
        WriteFileAtomic(host + u"/b.3b", Pattern(600, 1));
        // Must not appear in the list: the row counts below leave it out.
        WriteFileAtomic(host + u"/.hidden", Pattern(5));
    }

    // Shows the host folder and the machine's system disk.
    void Browse(CSimController& sim, int machineRow = 0)
    {
        Page().localFolder = host;
        Page().FillLocalList(0);
        ClickMachine(machineRow);
        // Two rows are the bare disks, without a parent row. Inside the system disk there are
        // four: the parent row, data, part.nc and huge.nc. Each listing must be in before the next
        // click, which goes by row number.
        ASSERT_TRUE(Pump([&] { return Remote()->GetItemCount() == 2; }));
        dlgtest::ClickListRow(Remote(), 0); // 系统盘 C:
        ASSERT_TRUE(Pump([&] { return Remote()->GetItemCount() == 4; }));
        (void)sim;
    }

    // From the system disk back to the disks and into 移动盘 U:.
    void OpenRemovableDisk()
    {
        // Row 0 inside a disk is the parent row; back among the disks, row 1 is the removable one.
        dlgtest::ClickListRow(Remote(), 0);
        ASSERT_TRUE(Pump([&] { return Remote()->GetItemCount() == 2; }));
        dlgtest::ClickListRow(Remote(), 1);
        // The parent row comes with the listing's end, after the entries.
        ASSERT_TRUE(Pump([&] { return RowNamed(Remote(), u"u.txt") >= 0 && RowNamed(Remote(), u"返回上一级") >= 0; }));
    }

    // 端A1 offers r.nc, and it goes on to 端B1.
    void Relay(CSimController& a1, CSimController& b1)
    {
        Join(a1);
        Join(b1);
        RelayJoined(a1, b1);
    }
    // Split from Relay so that a test can arrange the dialog between joining and offering.
    void RelayJoined(CSimController& a1, CSimController& b1)
    {
        a1.PutFile("C:\\out\\r.nc", Pattern(2000, 5));
        a1.Offer("C:\\out\\r.nc");
        Bytes got;
        // An idle state and an empty queue also hold before the offer is taken up, so the wait
        // asks for the file on the second machine as well.
        ASSERT_TRUE(RunUntil([&] { return g_TransferState == 0 && g_OfferQueue.empty() && b1.GetFile("C:\\out\\r.nc", got); }, 80));
        EXPECT_EQ(got, Pattern(2000, 5));
    }

    CString host;
};

TEST_F(FilePageTest, HostListShowsFoldersThenFilesWithSizesAndFilters)
{
    WriteFileAtomic(host + u"/README", Pattern(1048576));
    WriteFileAtomic(host + u"/c.TCX", Pattern(1023));
    Open();
    Page().localFolder = host;
    Page().FillLocalList(0);
    // The parent row, sub and four files.
    ASSERT_EQ(Local()->GetItemCount(), 6);
    EXPECT_EQ(Cell(Local(), 0, 0), "返回上一级");
    EXPECT_EQ(Cell(Local(), 1, 0), "sub");
    EXPECT_EQ(Cell(Local(), 1, 1), "-");
    // Below 1024 the plain byte count is shown; 1200 / 1024 = 1.17 gives K, and 1048576 is exactly
    // 1.0M.
    const struct { const char16_t* name; const char* size; int64_t bytes; } kFiles[] = {
        {u"a.nc", "1.17K", 1200}, {u"b.3b", "600", 600}, {u"c.TCX", "1023", 1023}, {u"README", "1.0M", 1048576}};
    for (const auto& f : kFiles) {
        SCOPED_TRACE(CString(f.name).ToUtf8());
        const int row = RowNamed(Local(), f.name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(Cell(Local(), row, 1), f.size);
        // The sizes are indexed by row, and the parent row and folders have entries too.
        EXPECT_EQ(g_LocalSizes.at(size_t(row)), f.bytes);
        EXPECT_EQ(Cell(Local(), row, 2).size(), 19u);
    }
    // The parent row and sub stay under each filter, so 3 rows mean one matching file and 2 mean
    // none. Filter 0 comes last and brings the full list back for the steps below.
    const struct { int filter; int rows; } kFilters[] = {{1, 3}, {2, 3}, {3, 3}, {4, 2}, {0, 6}};
    for (const auto& f : kFilters) {
        SCOPED_TRACE(f.filter);
        Page().FillLocalList(f.filter);
        EXPECT_EQ(Local()->GetItemCount(), f.rows);
        EXPECT_EQ(g_LocalSizes.size(), size_t(f.rows));
    }
    // Up goes to the parent folder; double-clicking a folder goes in.
    dlgtest::ClickListRow(Local(), RowNamed(Local(), u"sub"), true);
    EXPECT_EQ(Page().localFolder, host + u"/sub");
    Page().OnLocalUp();
    EXPECT_EQ(Page().localFolder, host);
    CString box;
    Page().GetDlgItemText(IDC_LOCAL_PATH, box);
    EXPECT_EQ(box, host);
    // From "/" the parent row leads to the drives, which have none.
    Page().localFolder = u"/";
    Page().FillLocalList(0);
    // The parent row answers a single click.
    dlgtest::ClickListRow(Local(), 0);
    EXPECT_TRUE(Page().localFolder.IsEmpty());
    ASSERT_GE(Local()->GetItemCount(), 1);
    EXPECT_EQ(Cell(Local(), 0, 0), "/");
    // The drive list keeps no sizes, so the rule of one size per row holds for folders only.
    EXPECT_TRUE(g_LocalSizes.empty());
}

TEST_F(FilePageTest, HostFolderCreateDeleteAndOpenInTheFileManager)
{
    Open();
    Page().localFolder = host;
    Page().FillLocalList(0);
    {
        // Each dialog that opens takes the next step of the script: first a refused name and then
        // a good one, later a name already in use.
        ModalDialogScript dialogs;
        dialogs
            .Then([](CDialog& d) {
                CString caption;
                d.GetWindowText(caption);
                EXPECT_EQ(caption, CString(u"【主控本地】 新建目录"));
                // The quotation mark is refused with a hint and the dialog stays open. Typing
                // clears the hint, and the blanks around the new name are trimmed, as the folder
                // found below shows.
                d.SetDlgItemText(IDC_NAME_EDIT, u"a\"b");
                d.PressButton(IDOK);
                CString hint;
                d.GetDlgItemText(IDC_HINT, hint);
                EXPECT_EQ(hint, CString(u"提示：目录名称不能包含非法字符"));
                dlgtest::TypeText(d.GetDlgItem(IDC_NAME_EDIT), u" 新目录 ");
                d.GetDlgItemText(IDC_HINT, hint);
                EXPECT_EQ(hint, CString(u"--"));
                d.PressButton(IDOK);
                // The OK pressed above is what counts: the folder is created although the step
                // returns IDCANCEL.
                return IDCANCEL;
            })
            .Then([](CDialog& d) {
                d.SetDlgItemText(IDC_NAME_EDIT, u"sub");
                d.PressButton(IDOK);
                return IDCANCEL;
            });
        Page().SendMessage(WM_COMMAND, ID_LOCAL_NEW_FOLDER);
        harness::AdvanceTime(5);
        EXPECT_EQ(Status(), "提示：创建成功");
        EXPECT_TRUE(FolderExists(host + u"/新目录"));
        EXPECT_GE(RowNamed(Local(), u"新目录"), 0);
        const int rows = Local()->GetItemCount();
        // sub exists already, so creation fails and no second row may be added.
        Page().SendMessage(WM_COMMAND, ID_LOCAL_NEW_FOLDER);
        harness::AdvanceTime(5);
        EXPECT_EQ(Status(), "提示：创建失败");
        EXPECT_EQ(Local()->GetItemCount(), rows);
    }
    // With a file inside, sub cannot be deleted; the failure must leave its row in place.
    WriteFileAtomic(host + u"/sub/inner.nc", Pattern(3));
    {
        MessageBoxScript boxes;
        boxes.Expect(u"确定删除目录 <sub>？", IDYES).Expect(u"确定删除文件 <b.3b>？", IDYES);
        Select(Local(), {RowNamed(Local(), u"sub")});
        Page().SendMessage(WM_COMMAND, ID_LOCAL_DELETE);
        EXPECT_EQ(Status(), "提示：删除失败");
        EXPECT_GE(RowNamed(Local(), u"sub"), 0);
        const int row = RowNamed(Local(), u"b.3b");
        Select(Local(), {row});
        Page().SendMessage(WM_COMMAND, ID_LOCAL_DELETE);
        EXPECT_EQ(Status(), "提示：删除成功");
        EXPECT_FALSE(FileExists(host + u"/b.3b"));
        EXPECT_EQ(RowNamed(Local(), u"b.3b"), -1);
        // The size of the deleted row has to go with it, or later rows would show the wrong sizes.
        EXPECT_EQ(g_LocalSizes.size(), size_t(Local()->GetItemCount()));
    }
    // The folder goes to the file manager as one argument, never a shell line.
    std::vector<std::vector<CString>> started;
    // The hook records the call instead of starting a program. It refers to the local vector, so
    // the old one is put back before the checks, where a failed ASSERT would leave the test.
    StartProgramHook old = SetStartProgramHook([&](const CString& program, const std::vector<CString>& args) {
        std::vector<CString> call{program};
        call.insert(call.end(), args.begin(), args.end());
        started.push_back(call);
        return TRUE;
    });
    Select(Local(), {RowNamed(Local(), u"a.nc")});
    Page().SendMessage(WM_COMMAND, ID_LOCAL_OPEN_FOLDER);
    SetStartProgramHook(std::move(old));
    ASSERT_EQ(started.size(), 1u);
    // Program name and folder are separate entries; blanks or quotes in the path need no escaping.
    EXPECT_EQ(started[0], (std::vector<CString>{u"xdg-open", CString::FromUtf8(NativePath(host))}));
}

TEST_F(FilePageTest, ChosenHostFilesAreSentToTheCheckedMachines)
{
    // Exactly 8·1024·1024 bytes: a file of the limit itself is already refused.
    WriteFileAtomic(host + u"/big.nc", std::string(8388608, 'x'));
    Open();
    CSimController a1(21, 0x11, 0, 1), b1(22, 0x22, 1, 1), c1(23, 0x33, 2, 1);
    Furnish(a1);
    Join(a1);
    Join(b1);
    Join(c1, 1); // busy: left out with "排除加工机器"
    Browse(a1);
    EXPECT_EQ(Cell(Remote(), 0, 0), "返回上一级");
    Machines()->SetCheck(0, FALSE); // the highlighted machine is checked again
    Page().CheckDlgButton(IDC_SEND_ALL, BST_CHECKED);
    Page().CheckDlgButton(IDC_SKIP_BUSY, BST_CHECKED);

    // Nothing is selected yet, so pressing Send must not start a batch.
    Page().PressButton(IDC_SEND);
    EXPECT_EQ(Status(), "提示：没有可传输的文件！");

    // Of the three chosen, the folder and the file at the size limit drop out, which leaves the
    // count of 1 in the log.
    Select(Local(), {RowNamed(Local(), u"sub"), RowNamed(Local(), u"a.nc"), RowNamed(Local(), u"big.nc")});
    Page().PressButton(IDC_SEND);
    EXPECT_EQ(Status(), "提示：开始传输文件...");
    EXPECT_TRUE(HasLog("big.nc  文件大于8M,取消传输"));
    EXPECT_TRUE(HasLog("文件数量：1"));
    EXPECT_TRUE(Machines()->GetCheck(0));
    // The scheme cannot be changed while a batch runs; the box is enabled again at its end.
    EXPECT_FALSE(dlg->SchemeCombo()->IsWindowEnabled());
    ASSERT_TRUE(RunUntil([] { return g_TransferState == 0; }, 60));
    Bytes got;
    ASSERT_TRUE(a1.GetFile(kSystemDisk + "\\a.nc", got));
    EXPECT_EQ(got, Pattern(1200));
    ASSERT_TRUE(b1.GetFile(kSystemDisk + "\\a.nc", got));
    // The busy machine must not even get a file header.
    EXPECT_EQ(c1.CountReceived(kCodeFileHeader), 0);
    EXPECT_TRUE(HasLog("端A1--完成：1/1"));
    EXPECT_TRUE(HasLog("端B1--完成：1/1"));
    EXPECT_TRUE(HasLog("传输完成"));
    EXPECT_EQ(Status(), "提示：传输完成");
    EXPECT_EQ(Cell(Machines(), 0, 3), "↑ 100％");
    EXPECT_TRUE(dlg->SchemeCombo()->IsWindowEnabled());
    // The machine's list shows the file it now has.
    const int row = RowNamed(Remote(), u"a.nc");
    ASSERT_GE(row, 0);
    // The new row brings its exact size, keeping list and sizes in step without a new listing.
    EXPECT_EQ(g_RemoteSizes.at(size_t(row)), 1200);

    // Sending again: the name exists there; No skips it, so nothing goes.
    {
        MessageBoxScript boxes;
        // With replacing switched off, a name already in the machine's folder leads to a question.
        // No takes the file out, and a batch left without files does not start.
        boxes.Expect(u"主机->远程目录：\na.nc 已存在，是否替换？", IDNO);
        dlg->CheckDlgButton(IDC_REPLACE_EXISTING, BST_UNCHECKED);
        Select(Local(), {RowNamed(Local(), u"a.nc")});
        Page().PressButton(IDC_SEND);
    }
    EXPECT_EQ(Status(), "提示：没有可传输的文件！");
}

TEST_F(FilePageTest, ARemoteFileIsFetchedIntoTheHostFolder)
{
    Open();
    CSimController a1(21, 0x11, 0, 1);
    Furnish(a1);
    Join(a1);
    Browse(a1);
    // The folder is passed over and huge.nc is refused by its listed size, so the log speaks of
    // 1/1.
    Select(Remote(), {RowNamed(Remote(), u"part.nc"), RowNamed(Remote(), u"huge.nc"), RowNamed(Remote(), u"data")});
    Page().PressButton(IDC_RECEIVE);
    EXPECT_EQ(Status(), "提示：开始接收文件...");
    EXPECT_TRUE(HasLog("huge.nc  文件大于8M,取消传输"));
    ASSERT_TRUE(RunUntil([] { return g_TransferState == 0; }, 60));
    EXPECT_EQ(ReadAll(host + u"/part.nc"), Pattern(1536, 3));
    EXPECT_TRUE(HasLog("端A1--接收：1/1 "));
    EXPECT_EQ(Status(), "提示：接收完成");
    const int row = RowNamed(Local(), u"part.nc");
    ASSERT_GE(row, 0);
    // 1536 / 1024 = 1.5.
    EXPECT_EQ(Cell(Local(), row, 1), "1.5K");
    EXPECT_EQ(g_LocalSizes.size(), size_t(Local()->GetItemCount()));
}

TEST_F(FilePageTest, RemoteFolderIsCreatedAndDeletedOnTheRemovableDisk)
{
    Open();
    CSimController a1(21, 0x11, 0, 1);
    Furnish(a1);
    Join(a1);
    Browse(a1);
    // On the system disk the command is refused before a dialog opens, so no script is needed
    // here.
    Page().SendMessage(WM_COMMAND, ID_REMOTE_NEW_FOLDER);
    EXPECT_EQ(Status(), "提示：不能在此硬盘执行此操作！");

    ASSERT_NO_FATAL_FAILURE(OpenRemovableDisk());
    {
        ModalDialogScript dialogs;
        dialogs.Then([](CDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(caption, CString(u"【端A1】 新建目录"));
            d.SetDlgItemText(IDC_NAME_EDIT, u"jobs");
            d.PressButton(IDOK);
            return IDCANCEL;
        });
        Page().SendMessage(WM_COMMAND, ID_REMOTE_NEW_FOLDER);
        harness::AdvanceTime(5);
    }
    // Success is reported after the machine has answered, so the status is waited for, not read at
    // once.
    ASSERT_TRUE(Pump([&] { return Status() == "提示：创建成功"; }));
    // Picks the first create-folder message out of what the machine received. Its 16-bit code is
    // at offset 0, and the path starts at byte 8 and ends with a zero.
    const Bytes mkdir = [&] {
        for (const Bytes& d : a1.Received())
            if (Get16(d.data(), 0) == kCodeRemoteMkdir)
                return d;
        return Bytes();
    }();
    ASSERT_FALSE(mkdir.empty());
    // The path is complete, disk name included, and in GBK as the machine gave it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mkdir.data() + 8)), kRemovable + "\\jobs");
    const int row = RowNamed(Remote(), u"jobs");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(Remote(), row, 1), "-");

    {
        MessageBoxScript boxes;
        boxes.Expect(u"确定删除目录 <jobs>？", IDYES);
        Select(Remote(), {row});
        Page().SendMessage(WM_COMMAND, ID_REMOTE_DELETE);
    }
    ASSERT_TRUE(Pump([&] { return Status() == "提示：删除成功"; }));
    EXPECT_EQ(RowNamed(Remote(), u"jobs"), -1);
    EXPECT_EQ(g_RemoteSizes.size(), size_t(Remote()->GetItemCount()));
}

TEST_F(FilePageTest, AMachineIsRenumberedThroughItsContextMenu)
{
    Open();
    CSimController a1(21, 0x11, 0, 1);
    Join(a1);
    ClickMachine(0);
    // Stands in for the user: the menu hands back this command as if it had been picked.
    PopupMenuHook old = SetPopupMenuHook([](const CMenu&, int, int) { return ID_CHANGE_MACHINE_NUMBER; });
    dlgtest::RightClickAt(Machines(), 60, 40);
    SetPopupMenuHook(std::move(old));
    harness::PumpPosted();
    // The command only leaves a request; the dialog opens while time advances below, which is why
    // its script can be set up after this check.
    EXPECT_EQ(g_NumberDialogRequest, 100);
    {
        ModalDialogScript dialogs;
        dialogs.Then([](CDialog& d) {
            auto* letter = static_cast<CComboBox*>(d.GetDlgItem(IDC_LETTER));
            // The dialog starts from the present name 端A1: letter index 0 and number 1.
            EXPECT_EQ(letter->GetCurSel(), 0);
            EXPECT_EQ(d.GetDlgItemInt(IDC_NAME_EDIT), 1u);
            CString hint;
            // Numbers above 255 and no letter are refused with a hint.
            d.SetDlgItemText(IDC_NAME_EDIT, u"300");
            d.PressButton(IDOK);
            d.GetDlgItemText(IDC_HINT, hint);
            EXPECT_EQ(hint, CString(u"提示：编号须在 0 到 255 之间"));
            // The number is now within range, so the missing letter is the one thing left to
            // refuse.
            letter->SetCurSel(-1);
            d.SetDlgItemText(IDC_NAME_EDIT, u"7");
            d.PressButton(IDOK);
            d.GetDlgItemText(IDC_HINT, hint);
            EXPECT_EQ(hint, CString(u"提示：请选择字母 A 到 F"));
            // Index 1 is B, which with 7 makes 端B7.
            dlgtest::Choose(letter, 1);
            d.PressButton(IDOK);
            return IDCANCEL;
        });
        harness::AdvanceTime(100);
    }
    ASSERT_TRUE(Pump([&] { return Cell(Machines(), 0, 0).rfind("端B7 ", 0) == 0; }));
    // Just the accepted OK was sent; the two refused ones caused no message.
    EXPECT_EQ(a1.CountReceived(kCodeSetNumber), 1);
}

TEST_F(FilePageTest, AnOfferedFileIsFetchedAndRelayedWithItsTexts)
{
    Open();
    CSimController a1(21, 0x11, 0, 1), b1(22, 0x22, 1, 1);
    ASSERT_NO_FATAL_FAILURE(Relay(a1, b1));
    // Checks that each line is present, not the order in which they came.
    for (const char* line : {"开始从客户端接收文件...", "端A1--上传：1/1 ", "接收完成", "开始传输文件到机器...",
                             "端B1--完成：1/1", "传输完成"})
        EXPECT_TRUE(HasLog(line)) << line;
    EXPECT_EQ(Page().localFolder, StagingFolder());
    EXPECT_EQ(Status(), "提示：传输完成");
}

// The lists show only files that are there: the relayed file went to 端B1,
// not into the folder of 端A1 on show, and its staging copy was swept.
// Before, both lists got a row for it.
TEST_F(FilePageTest, ARelayAddsNoRowForAFileThatIsNotInTheFolderShown)
{
    Open();
    CSimController a1(21, 0x11, 0, 1), b1(22, 0x22, 1, 1);
    Join(a1);
    Join(b1);
    ClickMachine(0);
    // The machine's listing names its folder: it must come, to its end,
    // before the test shows another one, or it replaces it (seen on a
    // loaded machine) or its end adds a parent row to the folder shown.
    ASSERT_TRUE(RunUntil([&] { return a1.CountReceived(kCodeListAck) > 0 && g_ListingEnded; }, 20));
    // The same path is offered by 端A1 and written on 端B1. Comparing folder names alone would
    // therefore match, and the row would wrongly appear in the list of 端A1.
    dlg->SetRemoteFolderText(u"C:\\out");
    const int remoteRows = Remote()->GetItemCount();
    ASSERT_NO_FATAL_FAILURE(RelayJoined(a1, b1));
    EXPECT_EQ(Page().remoteFolder, CString(u"C:\\out"));
    EXPECT_EQ(Remote()->GetItemCount(), remoteRows);
    EXPECT_LT(RowNamed(Remote(), u"r.nc"), 0);
    ASSERT_EQ(Page().localFolder, StagingFolder());
    EXPECT_LT(RowNamed(Local(), u"r.nc"), 0);
    // Row 0 is the parent row; each row after it must name something that exists in the staging
    // folder.
    for (int row = 1; row < Local()->GetItemCount(); ++row)
        EXPECT_TRUE(PathExists(StagingFolder() + u"/" + Local()->GetItemText(row, 0))) << Cell(Local(), row, 0);
}

// A relay that failed tells the offering machine so: its last message was
// "传输完成" whatever happened.
TEST_F(FilePageTest, TheOfferingMachineLearnsThatARelayFailed)
{
    Open();
    CSimController a1(21, 0x11, 0, 1), b1(22, 0x22, 1, 1);
    Join(a1);
    Join(b1);
    b1.SetFaults(MakeFaults([](SimFaults& f) { f.headerAnswer = 3; })); // refuses every file
    a1.PutFile("C:\\out\\r.nc", Pattern(2000, 5));
    a1.Offer("C:\\out\\r.nc");
    ASSERT_TRUE(RunUntil([&] { return g_TransferState == 0 && g_OfferQueue.empty() && HasLog("端B1--机床拒绝接收 ; r.nc"); }, 80));
    // The closing message reaches the offering machine some time after the transfer state is back
    // to 0, so it has a wait of its own.
    ASSERT_TRUE(Pump([&] { return !a1.Messages().empty() && a1.Messages().back().rfind("错误：", 0) == 0; }));
    EXPECT_EQ(a1.Messages().back(), "错误：传输结束，完成：0/1，失败：1");
    EXPECT_TRUE(HasLog("错误：传输结束，完成：0/1，失败：1"));
}

TEST_F(FilePageTest, StopAsksAndEndsTheBatchWithoutTellingTheMachines)
{
    Open();
    CSimController a1(21, 0x11, 0, 1);
    Join(a1);
    Cell(Machines(), 0, 3);
    // Puts in the mark of a finished batch by hand, to have something for Stop to clear.
    dlg->SetMachineCell(0, 3, u"↑ 100％");
    Page().PressButton(IDC_STOP); // nothing runs: the columns are cleared, no question
    EXPECT_EQ(Cell(Machines(), 0, 3), "-");

    // A machine that never answers holds the batch at its first file, so it is still running when
    // Stop is pressed.
    a1.SetFaults(MakeFaults([](SimFaults& f) { f.silent = true; }));
    StartSendBatch({host + u"/a.nc"}, {MachineIdAt(0)}, host + u"/", u"C:\\");
    harness::AdvanceTime(300);
    ASSERT_EQ(g_TransferState, 1);
    ASSERT_EQ(Status().rfind("端A1-- 传输第 1/1 个文件", 0), 0u);
    {
        MessageBoxScript boxes;
        // No leaves the batch running; Yes ends it at once, without waiting for the machine.
        boxes.Expect(u"是否继续中止传输？", IDNO).Expect(u"是否继续中止传输？", IDYES);
        Page().PressButton(IDC_STOP);
        EXPECT_EQ(g_TransferState, 1);
        Page().PressButton(IDC_STOP);
    }
    EXPECT_EQ(g_TransferState, 0);
    EXPECT_TRUE(HasLog("传输中止"));
    // Before, the pane kept the progress of the file given up.
    EXPECT_EQ(Status(), "提示：传输中止");
    EXPECT_TRUE(dlg->SchemeCombo()->IsWindowEnabled());
    // The silent machine is not told of the end either: no transfer-end message goes out.
    EXPECT_EQ(a1.CountReceived(kCodeTransferEnd), 0);
}

TEST_F(FilePageTest, ABatchThatEndsWhileStopIsAskedKeepsItsResult)
{
    Open();
    CSimController a1(21, 0x11, 0, 1);
    Join(a1);
    StartSendBatch({host + u"/a.nc"}, {MachineIdAt(0)}, host + u"/", u"C:\\");
    // The timer goes on while the question is open, and the file arrives.
    MessageBoxHook old = SetMessageBoxHook([&](const MessageBoxRequest&) {
        // Runs the batch to its end while the question is still open. The Yes then comes too late:
        // Stop has to look at the state again after the answer, or it would log an abort and
        // replace the finished result.
        RunUntil([] { return g_TransferState == 0; }, 50);
        return IDYES;
    });
    Page().PressButton(IDC_STOP);
    SetMessageBoxHook(std::move(old));
    EXPECT_TRUE(HasLog("端A1--完成：1/1"));
    EXPECT_FALSE(HasLog("传输中止"));
    EXPECT_EQ(Status(), "提示：传输完成");
    EXPECT_EQ(Cell(Machines(), 0, 3), "↑ 100％");
}

TEST_F(FilePageTest, ARelayLeavesTheSchemesHostFolderAsTheUserChoseIt)
{
    Open();
    Page().localFolder = host;
    Page().FillLocalList(0);
    // Listing a folder the user chose records it for the scheme.
    ASSERT_EQ(g_SchemeFolderText, host);
    CSimController a1(21, 0x11, 0, 1), b1(22, 0x22, 1, 1);
    ASSERT_NO_FATAL_FAILURE(Relay(a1, b1));
    // The page shows the staging folder while relaying; the scheme does not
    // take it, nor from a refresh of that folder.
    EXPECT_EQ(Page().localFolder, StagingFolder());
    EXPECT_EQ(g_SchemeFolderText, host);
    Page().SendMessage(WM_COMMAND, ID_LOCAL_REFRESH);
    harness::AdvanceTime(5);
    EXPECT_EQ(g_SchemeFolderText, host);

    // The next start opens the user's folder again.
    Close();
    // Close comes first, so the folder is kept; then the state in memory is wiped. What the page
    // shows after the next Open can therefore not be a leftover of this run.
    ResetLinkState();
    g_SchemeFolderText.Empty();
    Open();
    EXPECT_EQ(Page().localFolder, host);
}

TEST_F(FilePageTest, NewMachineFoldersNamedWithDotsOnlyAreNeverSent)
{
    Open();
    CSimController a1(21, 0x11, 0, 1);
    Furnish(a1);
    Join(a1);
    Browse(a1);
    ASSERT_NO_FATAL_FAILURE(OpenRemovableDisk());
    const int rows = Remote()->GetItemCount();
    // Before, ".." went out as "移动盘 U:\..", the disk's parent; then it
    // was refused without saying why. The dialog says it and stays open.
    const struct {
        const char16_t* name;
        const char* hint;   // the dialog's hint after OK
        const char* status; // the status pane after the dialog
    } kCases[] = {
        {u"..", "提示：目录名称不能只由点组成", "--"},
        {u".", "提示：目录名称不能只由点组成", "--"},
        {u"...", "提示：目录名称不能只由点组成", "--"},
        {u"   ", "--", "提示：创建目录失败！"}, // trimmed to no name at all
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        // Pane and hint are both preset to "--", so finding it again afterwards means that nothing
        // was written there.
        dlg->SetStatusText(u"--");
        CString hint;
        ModalDialogScript dialogs;
        dialogs.Then([&](CDialog& d) {
            d.SetDlgItemText(IDC_NAME_EDIT, c.name);
            d.SetDlgItemText(IDC_HINT, u"--");
            d.PressButton(IDOK);
            d.GetDlgItemText(IDC_HINT, hint);
            // Closes the dialog that a refused name has left open.
            return IDCANCEL;
        });
        Page().SendMessage(WM_COMMAND, ID_REMOTE_NEW_FOLDER);
        harness::AdvanceTime(5);
        EXPECT_EQ(hint.ToUtf8(), c.hint);
        EXPECT_EQ(Status(), c.status);
    }
    // Gives a message still on its way time to arrive; without this, the count of 0 would prove
    // little.
    Settle();
    EXPECT_EQ(a1.CountReceived(kCodeRemoteMkdir), 0);
    EXPECT_EQ(Remote()->GetItemCount(), rows);
}
