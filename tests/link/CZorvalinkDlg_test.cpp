#include "link/link_helpers.h"
#include "link/machine_table.h"
#include "link/settings_ini.h"
#include "link/transfer_lane.h"
#include "platform/core/codepage.h"
#include "tests/link/link_dialog_fixture.h"
#include "tests/support/confined/confined_files.h"

#include <QFontMetrics>
#include <QListWidget>

#include <cerrno>
#include <cstring>

#include <fstream>
#include <iterator>

namespace {

std::string ReadBytes(const CString& path)
{
    std::ifstream in(NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Gbk(const char16_t* text)
{
    return Utf16ToGbk(text);
}

// A scheme file of machines with the given names, all checked.
void WriteScheme(const CString& name, std::initializer_list<std::pair<uint8_t, uint8_t>> machines)
{
    ResetLinkState();
    uint32_t id = 0x100;
    for (const auto& [letter, number] : machines) {
        _ClientPack m{};
        std::memcpy(m.id, &id, 4);
        ++id;
        m.letter = letter;
        m.number = number;
        m.checked = 1;
        g_Machines.push_back(m);
    }
    ASSERT_TRUE(SaveScheme(name));
    ResetLinkState();
}

} // namespace

TEST_F(LinkDialogTest, MachinesAppearWithTheirStatesAndTheWindowIsKeptAsAPicture)
{
    Open();
    EXPECT_EQ(Status(), "就绪");
    EXPECT_EQ(dlg->StatusBar().GetPaneText(1).Left(4), CString(u"本机: "));
    CSimController b2(21, 0x0B0B0B02, 1, 2), a1(22, 0x0A0A0A01, 0, 1), a3(23, 0x0A0A0A03, 0, 3);
    Join(b2, 1);
    Join(a1);
    Join(a3, 5);
    ASSERT_EQ(Machines()->GetItemCount(), 3);
    const char* expected[3][3] = {
        {"端A1    (0A0A0A01)", "●", "空闲"},
        {"端A3    (0A0A0A03)", "●", "异常停止"},
        {"端B2    (0B0B0B02)", "●", "加工中..."},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Cell(Machines(), row, c), expected[row][c]);
        EXPECT_EQ(Cell(Machines(), row, 3), "-");
        EXPECT_TRUE(Machines()->GetCheck(row));
        EXPECT_EQ(Machines()->GetItemData(row), 1u); // online, black
        EXPECT_EQ(Machines()->GetItemImage(row), 1);
    }
    // A machine that leaves turns grey with dashes.
    b2.Announce(0, 802);
    ASSERT_TRUE(Pump([&] { return Cell(Machines(), 2, 1) == "-"; }));
    EXPECT_EQ(Cell(Machines(), 2, 2), "-");
    EXPECT_EQ(Machines()->GetItemData(2), 0u);

    ClickMachine(0);
    EXPECT_EQ(Machines()->GetItemData(0), 2u);
    EXPECT_EQ(Page().GetDlgItem(IDC_MACHINE_BOX) != nullptr, true);
    CString box;
    Page().GetDlgItemText(IDC_MACHINE_BOX, box);
    EXPECT_EQ(box, CString(u"【端A1】"));
    // The first click on the list cleared the start lines.
    EXPECT_TRUE(Logs().empty() || Logs().front().find("ctrl") == std::string::npos);

    const CString png = harness::TempPath(u"zorvalink.png");
    ASSERT_TRUE(harness::SnapshotPng(dlg.get(), png));
    EXPECT_TRUE(FileExists(png));
#ifdef ZORVA_TEST_BIN
    // Kept beside the test binary for a person to look at.
    const CString kept = CString(ZORVA_TEST_BIN) + u"/artifacts";
    CreateFolder(kept);
    EXPECT_TRUE(harness::SnapshotPng(dlg.get(), kept + u"/zorvalink_machines.png"));
#endif
}

TEST_F(LinkDialogTest, LogKeepsAHundredAndOneLinesAndNoEmptyOnes)
{
    Open();
    dlg->OnClearLog();
    for (int i = 0; i < 120; ++i) {
        CString text;
        text.Format(u"第%d行", i);
        dlg->AddLog(text);
    }
    auto lines = Logs();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.front(), "第19行");
    EXPECT_EQ(lines.back(), "第119行");
    dlg->AddLog(CString());
    lines = Logs();
    EXPECT_EQ(lines.back(), "第119行");
    CString first;
    dlg->LogList()->GetText(0, first);
    EXPECT_EQ(first.Mid(2, 1), CString(u":"));
    EXPECT_EQ(first.Mid(8, 2), CString(u"> "));
}

// A line wider than the log, a full disk's reason, wraps in its row at the
// log's width and stays one line of the log, whole, not cut at the log's
// right edge.
TEST_F(LinkDialogTest, ALongLogLineWrapsAndStaysWhole)
{
    Open();
    dlg->MoveWindow(0, 0, 1024, 768);
    harness::PumpPosted();
    const CString text(u"端A1--写入文件错误 ; 零件图形文件第一号.nc ; 磁盘空间不足（No space left on device）"
                       u"，请清理主机磁盘后重新接收");
    dlg->AddLog(text);
    ASSERT_EQ(Logs().back(), text.ToUtf8());
    auto* log = qobject_cast<QListWidget*>(dlg->LogList()->GetSafeHwnd());
    ASSERT_NE(log, nullptr);
    QListWidgetItem* row = log->item(log->count() - 1);
    const QFontMetrics metrics(log->font());
    const int width = log->viewport()->width();
    ASSERT_GT(metrics.horizontalAdvance(row->text()), width) << "wider than the log";
    const QRect shown = log->visualItemRect(row);
    EXPECT_LE(shown.right(), width);
    EXPECT_GE(shown.height(), 2 * metrics.lineSpacing()) << "wrapped onto a second row";
}

TEST_F(LinkDialogTest, SettingsFileIsWrittenByteExactByTheBoxesAndAtExit)
{
    Open();
    // The replace and skip boxes exclude each other.
    dlg->PressButton(IDC_SKIP_EXISTING);
    EXPECT_FALSE(dlg->IsDlgButtonChecked(IDC_REPLACE_EXISTING));
    dlg->PressButton(IDC_REPLACE_EXISTING);
    EXPECT_FALSE(dlg->IsDlgButtonChecked(IDC_SKIP_EXISTING));
    Page().PressButton(IDC_SKIP_BUSY);
    // The multi-machine box writes the file at once.
    Page().PressButton(IDC_SEND_ALL);
    EXPECT_EQ(ReadBytes(SettingsIniPath()),
              "[setting]\r\ncontrolkey_1=1\r\ncontrolkey_2=0\r\ncontrolmaxshow=0\r\ncontrolsendall=1\r\n"
              "controlunsendwork=1\r\ncurrfiledat=\xB7\xBD\xB0\xB8-1\r\n");

    dlg->SchemeCombo()->SetWindowText(u"车间 2.dat");
    Close();
    // The receive thread stopped before the dialog went.
    EXPECT_EQ(g_pLinkUdp, nullptr);
    EXPECT_EQ(g_pMainDlg, nullptr);
    EXPECT_EQ(ReadBytes(SettingsIniPath()),
              "[setting]\r\ncontrolkey_1=1\r\ncontrolkey_2=0\r\ncontrolmaxshow=0\r\ncontrolsendall=1\r\n"
              "controlunsendwork=1\r\ncurrfiledat=" + Gbk(u"车间 2") + "\r\n");
    EXPECT_TRUE(FileExists(SchemePath(u"车间 2")));

    // Read back on the next start.
    Open();
    EXPECT_TRUE(dlg->IsDlgButtonChecked(IDC_REPLACE_EXISTING));
    EXPECT_TRUE(Page().IsDlgButtonChecked(IDC_SEND_ALL));
    EXPECT_TRUE(Page().IsDlgButtonChecked(IDC_SKIP_BUSY));
    CString shown;
    dlg->SchemeCombo()->GetWindowText(shown);
    EXPECT_EQ(shown, CString(u"车间 2"));
}

TEST_F(LinkDialogTest, StartLoadsTheSchemeTheComboShowsSoExitNeverEmptiesIt)
{
    const struct {
        const char* name;
        std::string currfiledat;
    } kCases[] = {
        {"scheme with a blank inside", Gbk(u"车间 1")},
        {"scheme that no longer exists", "gone"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteScheme(u"车间 1", {{0, 1}, {1, 4}});
        const std::string before = ReadBytes(SchemePath(u"车间 1"));
        CreateFolder(MapWindowsPath(u".", ZorvaProgram::Link));
        ASSERT_TRUE(WriteFileAtomic(SettingsIniPath(), "[setting]\r\ncurrfiledat=" + c.currfiledat + "\r\n"));
        Open();
        ASSERT_EQ(Machines()->GetItemCount(), 2);
        EXPECT_EQ(Cell(Machines(), 1, 0).rfind("端B4 ", 0), 0u);
        EXPECT_EQ(Cell(Machines(), 1, 1), "-"); // offline until it announces
        Close();
        EXPECT_EQ(ReadBytes(SchemePath(u"车间 1")).size(), before.size());
        ResetLinkState();
        ASSERT_TRUE(LoadScheme(u"车间 1"));
        EXPECT_EQ(g_Machines.size(), 2u);
    }
}

// A scheme or the settings that cannot be written: the log names the file
// and the reason, and the old files stay. Before, nothing was said.
TEST_F(LinkDialogTest, SchemeAndSettingsThatCannotBeWrittenAreLoggedWithTheReason)
{
    Open();
    CSimController a1(21, 0x11, 0, 1);
    Join(a1);
    dlg->SchemeCombo()->SetWindowText(u"一号线");
    dlg->PressButton(IDC_SAVE_SCHEME);
    ASSERT_TRUE(HasLog("保存方案完成"));
    const std::string scheme = ReadBytes(SchemePath(u"一号线"));
    const std::string reason = ToldReason("没有权限", EACCES);
    {
        ReadOnlyFolder readOnly(NativePath(GetPathHead(SchemePath(u"一号线"))));
        dlg->PressButton(IDC_SAVE_SCHEME);
    }
    EXPECT_TRUE(HasLog("错误：保存方案失败，无法写入 " + NativePath(SchemePath(u"一号线")) + "：" + reason));
    EXPECT_EQ(ReadBytes(SchemePath(u"一号线")), scheme);
    const std::string settings = ReadBytes(SettingsIniPath());
    {
        ReadOnlyFolder readOnly(NativePath(GetPathHead(SettingsIniPath())));
        dlgtest::Click(dlg->FilePage().GetDlgItem(IDC_SEND_ALL));
    }
    EXPECT_TRUE(HasLog("错误：保存设置失败，无法写入 " + NativePath(SettingsIniPath()) + "：" + reason));
    EXPECT_EQ(ReadBytes(SettingsIniPath()), settings);
}

TEST_F(LinkDialogTest, SchemesSaveLoadAndClear)
{
    Open();
    CSimController a1(21, 0x11, 0, 1), b1(22, 0x22, 1, 1);
    Join(a1);
    Join(b1);
    Machines()->SetCheck(1, FALSE);

    dlg->SchemeCombo()->SetWindowText(u"a?b");
    dlg->PressButton(IDC_SAVE_SCHEME);
    EXPECT_TRUE(HasLog("方案名称包含非法字符！"));
    EXPECT_FALSE(FileExists(SchemePath(u"a?b")));

    dlg->SchemeCombo()->SetWindowText(u"一号线.dat");
    dlg->PressButton(IDC_SAVE_SCHEME);
    dlg->PressButton(IDC_SAVE_SCHEME);
    EXPECT_TRUE(HasLog("保存方案完成"));
    EXPECT_EQ(dlg->SchemeCombo()->FindStringExact(-1, u"一号线"), 1);
    EXPECT_EQ(dlg->SchemeCombo()->GetCount(), 2);
    ASSERT_TRUE(FileExists(SchemePath(u"一号线")));

    // Choosing a scheme loads it: offline rows, the saved check boxes.
    dlgtest::Choose(dlg->SchemeCombo(), 0);
    EXPECT_EQ(Machines()->GetItemCount(), 0); // "方案-1" has no file
    dlgtest::Choose(dlg->SchemeCombo(), 1);
    ASSERT_EQ(Machines()->GetItemCount(), 2);
    EXPECT_TRUE(Machines()->GetCheck(0));
    EXPECT_FALSE(Machines()->GetCheck(1));
    EXPECT_EQ(Cell(Machines(), 0, 1), "-");

    {
        MessageBoxScript boxes;
        boxes.Expect(u"是否清空方案列表？", IDNO).Expect(u"是否清空方案列表？", IDYES);
        dlg->PressButton(IDC_CLEAR_SCHEMES);
        EXPECT_TRUE(FileExists(SchemePath(u"一号线")));
        dlg->PressButton(IDC_CLEAR_SCHEMES);
    }
    EXPECT_FALSE(FileExists(SchemePath(u"一号线")));
    ASSERT_EQ(dlg->SchemeCombo()->GetCount(), 1);
    EXPECT_EQ(dlg->SchemeCombo()->GetLBText(0), CString(u"方案-1"));
    EXPECT_EQ(dlg->SchemeCombo()->GetCurSel(), 0);
    EXPECT_EQ(Machines()->GetItemCount(), 2); // the table stays
}

TEST_F(LinkDialogTest, GuardedCommandsOnlyLogWhileABatchRunsAndEnterAsksToReload)
{
    Open();
    CSimController a1(21, 0x11, 0, 1);
    Join(a1);
    {
        MessageBoxScript boxes;
        boxes.Expect(u"是否重载客户端列表？", IDNO).Expect(u"是否重载客户端列表？", IDYES);
        dlg->LogList()->SetFocus();
        dlgtest::PressKey(dlg.get(), VK_RETURN);
        EXPECT_EQ(Machines()->GetItemCount(), 1);
        dlg->PressButton(IDC_RELOAD);
        EXPECT_EQ(Machines()->GetItemCount(), 0);
    }
    a1.Announce(); // it comes back as it announces itself
    ASSERT_TRUE(Pump([&] { return Machines()->GetItemCount() == 1; }));
    g_TransferState = 1;
    dlg->OnClearLog();
    dlg->PressButton(IDC_SELECT_NONE);
    dlg->PressButton(IDC_SELECT_ALL);
    dlg->PressButton(IDC_CLEAR_SCHEMES);
    dlg->PressButton(IDC_RELOAD);
    dlg->SendMessage(WM_COMMAND, ID_CHANGE_MACHINE_NUMBER);
    EXPECT_EQ(Logs(), std::vector<std::string>(5, "当前传输中，不能进行此操作"));
    EXPECT_EQ(Machines()->GetItemCount(), 1);
    EXPECT_EQ(g_NumberDialogRequest, 0);
    g_TransferState = 0;
}

// A shop PC's screen of 1024 x 768, with and without a window manager's
// frame, and one of 800 x 600: every control of the file page lies inside
// it, apart from the others, and a click at its centre reaches it. Before,
// the window kept 1205 pixels and 接收文件, 停止 and both 上一目录 were off a
// screen of 1024.
TEST_F(LinkDialogTest, OnSmallScreensEveryControlOfTheFilePageIsThereAndAnswersAClick)
{
    Open();
    const CSize minimum = dlg->MinimumClientSize();
    EXPECT_LE(minimum.cx, 800 - 16);
    EXPECT_LE(minimum.cy, 600 - 40);
    const CString sub = DataRoot() + u"/sub";
    ASSERT_TRUE(CreateFolder(sub));
    const struct {
        const char* name;
        int width, height;
    } kScreens[] = {
        {"1024 x 768, no frame", 1024, 768},
        {"1024 x 768 less a frame and a panel", 1008, 700},
        {"800 x 600 less a frame and a panel", 784, 530},
    };
    for (const auto& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        dlg->MoveWindow(0, 0, screen.width, screen.height);
        harness::PumpPosted();
        CRect client;
        dlg->GetClientRect(&client);
        ASSERT_EQ(client.Width(), screen.width);
        ASSERT_EQ(client.Height(), screen.height);
        auto rectOf = [&](CWnd* control) {
            CRect r;
            control->GetWindowRect(&r);
            dlg->ScreenToClient(&r);
            return r;
        };
        auto inside = [&](const CRect& r) {
            return r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom &&
                   r.Width() > 0 && r.Height() > 0;
        };
        const int pageIds[] = {IDC_LOCAL_LIST,  IDC_LOCAL_PATH, IDC_LOCAL_UP,  IDC_REMOTE_LIST, IDC_REMOTE_LABEL,
                               IDC_REMOTE_PATH, IDC_REMOTE_UP,  IDC_FILTER,    IDC_MACHINE_BOX, IDC_SEND_ALL,
                               IDC_SKIP_BUSY,   IDC_SEND,       IDC_RECEIVE,   IDC_STOP};
        for (int id : pageIds) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(inside(rectOf(Page().GetDlgItem(id))));
        }
        for (int id : {IDC_RELOAD, IDC_SELECT_ALL, IDC_SCHEME, IDC_SAVE_SCHEME, IDC_CLEAR_SCHEMES, IDC_LOG}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(inside(rectOf(dlg->GetDlgItem(id))));
        }
        // Rows of the page, left to right, with no control over the next;
        // the scheme controls clear the top row's boxes.
        const std::vector<std::vector<int>> rows = {{IDC_LOCAL_PATH, IDC_LOCAL_UP}, {IDC_REMOTE_PATH, IDC_REMOTE_UP},
                                                    {IDC_FILTER, IDC_MACHINE_BOX},
                                                    {IDC_SEND_ALL, IDC_SKIP_BUSY, IDC_SEND, IDC_RECEIVE, IDC_STOP}};
        for (const auto& row : rows) {
            for (size_t i = 1; i < row.size(); ++i) {
                SCOPED_TRACE(row[i]);
                EXPECT_LE(rectOf(Page().GetDlgItem(row[i - 1])).right, rectOf(Page().GetDlgItem(row[i])).left);
            }
        }
        const CRect scheme = rectOf(dlg->GetDlgItem(IDC_SCHEME));
        const CRect maximise = rectOf(dlg->GetDlgItem(IDC_SHOW_MAXIMISED));
        EXPECT_TRUE(scheme.top >= maximise.bottom || scheme.left >= maximise.right);
        EXPECT_LE(rectOf(Machines()).bottom, rectOf(dlg->LogList()).top);
        EXPECT_LE(rectOf(Machines()).right, rectOf(dlg->Tab()).left);
        // Each list shows its header and a row, above the controls below it.
        const CRect local = rectOf(Local()), remote = rectOf(Remote());
        EXPECT_GE(local.Height(), 100);
        EXPECT_LE(local.bottom, rectOf(Page().GetDlgItem(IDC_REMOTE_PATH)).top);
        EXPECT_LE(remote.bottom, rectOf(Page().GetDlgItem(IDC_FILTER)).top);
        EXPECT_LE(rectOf(Page().GetDlgItem(IDC_FILTER)).bottom, rectOf(Page().GetDlgItem(IDC_SEND)).top);

        // A click at the centre of each button, as the screen delivers it.
        auto click = [&](int id) {
            const CRect r = rectOf(Page().GetDlgItem(id));
            dlgtest::ClickAt(dlg.get(), r.CenterPoint().x, r.CenterPoint().y);
            harness::PumpPosted();
        };
        Page().localFolder.Empty();
        Page().FillLocalList(0);
        click(IDC_SEND);
        EXPECT_EQ(Status(), "提示：请选择主机目录文件！");
        Page().remoteFolder.Empty();
        click(IDC_RECEIVE);
        EXPECT_EQ(Status(), "提示：请选择远程目录文件！");
        dlg->SetStatusText(u"x");
        click(IDC_STOP);
        EXPECT_EQ(Status(), "--");
        Page().localFolder = sub;
        Page().FillLocalList(0);
        click(IDC_LOCAL_UP);
        EXPECT_EQ(Page().localFolder, DataRoot());
        Page().remoteFolder = u"系统盘 C:\\data";
        click(IDC_REMOTE_UP);
        EXPECT_EQ(Page().remoteFolder, CString(u"系统盘 C:"));
        for (int id : {IDC_SEND_ALL, IDC_SKIP_BUSY}) {
            const UINT before = Page().IsDlgButtonChecked(id);
            click(id);
            EXPECT_NE(Page().IsDlgButtonChecked(id), before) << id;
        }
    }
}

TEST_F(LinkDialogTest, TheWindowKeepsItsDesignedLayoutAndStopsAtItsMinimum)
{
    Open();
    // At and above its designed size the window lays the controls out as
    // designed: the machine list 680 wide, the tab from x 700, the page's
    // buttons from its right and bottom edges.
    const CSize designed = dlg->DesignedClientSize();
    for (const CSize size : {designed, CSize(1500, 900)}) {
        dlg->MoveWindow(0, 0, size.cx, size.cy);
        harness::PumpPosted();
        CRect list, tab, page, send;
        Machines()->GetWindowRect(&list);
        dlg->ScreenToClient(&list);
        dlg->Tab()->GetWindowRect(&tab);
        dlg->ScreenToClient(&tab);
        EXPECT_EQ(list.left, 2);
        EXPECT_EQ(list.Width(), 680);
        EXPECT_EQ(tab.left, 700);
        EXPECT_EQ(tab.top, 45);
        Page().GetClientRect(&page);
        Page().GetDlgItem(IDC_SEND)->GetWindowRect(&send);
        Page().ScreenToClient(&send);
        EXPECT_EQ(send.left, page.Width() - 280);
        EXPECT_EQ(send.top, page.Height() - 33);
    }
    // Without a window manager that keeps to the minimum size, the window
    // grows back to it.
    dlg->MoveWindow(0, 0, 500, 300);
    harness::PumpPosted();
    CRect client;
    dlg->GetClientRect(&client);
    EXPECT_EQ(client.Width(), dlg->MinimumClientSize().cx);
    EXPECT_EQ(client.Height(), dlg->MinimumClientSize().cy);
}

// Esc (and the close box) while a file comes in: the user is asked; on Yes
// the batch stops as 停止 stops it, the file is not written, the window
// closes. Without a batch it closes at once.
TEST_F(LinkDialogTest, EscAsksBeforeClosingWhileABatchRunsAndLeavesNoPartOfTheFile)
{
    Open();
    CSimController sim(2, 0x51, 0, 1);
    Join(sim);
    // The machine hears no answer to its blocks: the file stays half way,
    // however fast the host runs.
    sim.SetFaults(MakeFaults([](SimFaults& f) {
        f.loseInCode = kCodeBlockAnswer;
        f.loseInCount = 1 << 30;
    }));
    Bytes content(200000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = uint8_t(i * 7);
    sim.PutFile("C:\\d\\big.nc", content);
    const CString folder = DataRoot() + u"/in";
    ASSERT_TRUE(CreateFolder(folder));
    StartReceiveBatch({u"C:\\d\\big.nc"}, MachineIdAt(0), folder + u"/", u"C:\\d\\");
    ASSERT_TRUE(RunUntil(
        [] {
            EngineTurn turn; // the receive thread may be storing a block
            return g_BytesDone > 0;
        },
        50));
    {
        MessageBoxScript boxes;
        boxes.Expect(u"是否中止传输并退出", IDNO);
        dlgtest::PressKey(dlg.get(), VK_ESCAPE);
        harness::PumpPosted();
        EXPECT_EQ(dlg->GetEndResult(), -1);
        EXPECT_EQ(g_TransferState, 2);
    }
    {
        MessageBoxScript boxes;
        boxes.Expect(u"是否中止传输并退出", IDYES);
        dlgtest::PressKey(dlg.get(), VK_ESCAPE);
        harness::PumpPosted();
    }
    EXPECT_EQ(dlg->GetEndResult(), IDCANCEL);
    EXPECT_EQ(g_TransferState, 0);
    EXPECT_TRUE(HasLog("传输中止"));
    Settle(30);
    EXPECT_TRUE(ListFolder(folder + u"/*").empty());
    Close();

    Open();
    MessageBoxScript none; // no question without a batch
    dlgtest::PressKey(dlg.get(), VK_ESCAPE);
    harness::PumpPosted();
    EXPECT_EQ(dlg->GetEndResult(), IDCANCEL);
}
