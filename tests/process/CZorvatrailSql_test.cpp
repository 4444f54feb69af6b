/*
 * Exercises the process table dialog on real table files: which page a coding version brings up,
 * how records are added, changed, filtered, deleted and picked, and how typed text turns into
 * stored cut fields. Run opens the dialog modally and its body clicks and types from inside; the
 * records are then checked in g_ProcessTable or read back from disk. The tests share the globals
 * for settings, table name, records and selected index, so SaveTable has to come before Run when a
 * test needs existing records. Failing writes are staged with a read-only folder and a full file
 * system.
 */
#include "process/CZorvatrailSql.h"

#include <cerrno>
#include <cstring>

#include "geometry/text_utils.h"
#include "process/CZorva_SkuTab.h"
#include "process/process_table.h"
#include "tests/process/process_fixture.h"
#include "tests/support/confined/confined_files.h"

namespace {

constexpr int IDC_TAB = 1189, IDC_PASS_COUNT = 1177, IDC_LIST = 1008;
constexpr int IDC_NUMBER = 1170, IDC_WIRE = 1171, IDC_THICKNESS = 1172, IDC_COMPENSATION = 1173;
constexpr int IDC_EFFICIENCY = 1174, IDC_MATERIAL = 1176, IDC_OUTER = 1043, IDC_INNER = 1029;
constexpr int IDC_ADD = 1178, IDC_MODIFY = 1079, IDC_DELETE = 1179, IDC_SEARCH = 1186, IDC_SELECT = 1181;
constexpr int IDC_RESET = 1183, IDC_SAVE = 1184;
constexpr int IDC_TITLE = 1031;

// Builds the smallest record the tests need. The value-initialisation zeroes the remaining fields,
// which later checks rely on, such as an efficiency of 0 in an untouched record.
trail_sql_t Numbered(int number, const char16_t* material = u"", double thickness = 0.0)
{
    trail_sql_t r{};
    r.processNo = number;
    r.cutCount = 1;
    r.thickness = thickness;
    SetMaterialText(r, CString(material));
    return r;
}

class ProcessTableDialogTest : public ProcessDialogTest {
protected:
    // Runs the table dialog, shown, under the coding version; body drives
    // it and returns how it ends (IDCANCEL: the window is closed). The
    // dialogs it opens itself are answered by the handlers of nested.
    INT_PTR Run(std::uint8_t codingMode, std::function<long long(CZorvatrailSql&)> body,
                std::vector<ModalDialogScript::Handler> nested = {})
    {
        // Set before the dialog is constructed, since the mode decides which page and which table
        // file it uses.
        g_MachiningSettings.codingMode = codingMode;
        modal.Then([body](CDialog& d) {
            d.ShowWindow(SW_SHOW);
            return body(static_cast<CZorvatrailSql&>(d));
        });
        // Handlers are queued in the order the dialogs open: the table dialog takes the first, and
        // the dialogs it opens in turn take these.
        for (auto& h : nested)
            modal.Then(std::move(h));
        CZorvatrailSql dialog;
        return dialog.DoModal();
    }
    static CZorva_SkuTab* Page(CZorvatrailSql& t) { return t.Page(); }
    // Finds the control through the page's own layout, so a test can name a cell by cut row and
    // column without knowing the control id, which differs between pages.
    static CString Cell(CZorvatrailSql& t, int row, int column) { return Text(t.Page(), t.Page()->Layout().ids[row][column]); }
    static std::vector<CString> Column(CZorvatrailSql& t, int column)
    {
        std::vector<CString> texts;
        CListCtrl* list = List(&t, IDC_LIST);
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->GetItemText(row, column));
        return texts;
    }
    // 新增 in a table whose folder refuses writes with reason: the box names
    // the table file and the reason, at once and again on closing (the
    // change is still not saved); both files stay as they were.
    void ExpectAddRefused(const char* reason)
    {
        // Both files are read before the attempt, so that a partly written table or a digest
        // renewed without its table would show up as a difference.
        const std::vector<std::uint8_t> table = ReadBytes(ProcessTablePath());
        const std::vector<std::uint8_t> digest = ReadBytes(ProcessTablePath() + u"MD5");
        const CString box = u"保存文件失败\n无法写入 " + CString::FromUtf8(NativePath(ProcessTablePath())) + u"：" +
                            CString::FromUtf8(reason);
        MessageBoxScript boxes;
        // Two boxes are expected: the first answers the click on the add button, the second the
        // new attempt made on closing.
        boxes.Expect(box, IDOK).Expect(box, IDOK);
        Run(0, [](CZorvatrailSql& t) {
            Click(&t, IDC_ADD);
            return IDCANCEL;
        });
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[0].text, box);
        EXPECT_EQ(ReadBytes(ProcessTablePath()), table);
        EXPECT_EQ(ReadBytes(ProcessTablePath() + u"MD5"), digest);
        // The two entries are the table and its MD5 companion; a third would be a leftover of the
        // failed write.
        EXPECT_EQ(ListFolder(PathFolderPart(ProcessTablePath()) + u"/*").size(), 2u) << "no temporary is left";
    }
    // Puts a table on disk as the starting point of a test. The table name is set first because
    // the path is asked for afterwards, and the records in memory are dropped at the end so that
    // whatever the dialog lists must have come from the file. A failed ASSERT_TRUE leaves this
    // helper only, not the calling test.
    void SaveTable(std::uint8_t codingMode, std::vector<trail_sql_t> records)
    {
        g_ProcessTableName = ProcessTableNameFor(codingMode);
        g_ProcessTable = std::move(records);
        ASSERT_TRUE(SaveProcessTable(ProcessTablePath()));
        g_ProcessTable.clear();
    }

    ModalDialogScript modal;
};

TEST_F(ProcessTableDialogTest, EachCodingVersionShowsItsPageAndTheSettingsRecord)
{
    const struct {
        std::uint8_t mode;
        unsigned page;
        const char16_t* snapshot;
    } kCases[] = {
        {11, 1240, u"process_table_hl.png"},
        {0, 1241, u"process_table_group.png"},
        {1, 1242, u"process_table_class2.png"},
        {2, 1243, u"process_table_class4.png"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.mode));
        Run(c.mode, [&](CZorvatrailSql& t) {
            EXPECT_EQ(g_ProcessTableDialog, &t);
            EXPECT_EQ(Page(t)->GetTemplateId(), c.page);
            EXPECT_EQ(Page(t)->GetParent(), t.GetDlgItem(IDC_TAB));
            EXPECT_EQ(Text(&t, IDC_NUMBER), CString(u"1"));
            EXPECT_EQ(Text(&t, IDC_COMPENSATION), CString(u"0.1"));
            EXPECT_EQ(Text(&t, IDC_THICKNESS), CString(u"20.0"));
            // The list index is the number of passes less one, so three passes show as index 2.
            EXPECT_EQ(Selected(&t, IDC_PASS_COUNT), 2) << "three passes in the settings";
            EXPECT_TRUE(Checked(&t, IDC_OUTER));
            EXPECT_EQ(Text(Page(t), IDC_TITLE), CString(u"--"));
            // Controls 1190 to 1196 belong to passes 1 to 7. With three passes, 1192 is the last
            // one visible and 1193 the first one hidden.
            EXPECT_TRUE(Visible(Page(t), 1192)) << "第 3 刀";
            EXPECT_FALSE(Visible(Page(t), 1193)) << "第 4 刀";
            EXPECT_EQ(List(&t, IDC_LIST)->GetColumnCount(), 9);
            KeepSnapshot(&t, c.snapshot);
            return IDCANCEL;
        });
        // The global pointer is valid while the dialog runs and must be null again afterwards, or
        // later code would reach a destroyed window.
        EXPECT_EQ(g_ProcessTableDialog, nullptr);
        EXPECT_EQ(g_ProcessTableName, ProcessTableNameFor(c.mode));
    }
    // The HL page shows the multi-pass list of the settings.
    Run(11, [](CZorvatrailSql& t) {
        EXPECT_EQ(Cell(t, 0, 0), CString(u"0.06"));
        EXPECT_EQ(Cell(t, 0, 1), CString(u"35"));
        EXPECT_EQ(Cell(t, 0, 8), CString(u"92.0"));
        EXPECT_EQ(Selected(t.Page(), 1012), 13);
        return IDCANCEL;
    });
}

TEST_F(ProcessTableDialogTest, FastWireAndUnknownVersionsCloseAtOnce)
{
    // Neither 10 nor an unknown value has a table page. DoModal has to come back by itself with
    // IDCANCEL, so no handler is queued here, and the selected index must read -1, as it does when
    // nothing was picked.
    for (std::uint8_t mode : {std::uint8_t(10), std::uint8_t(7)}) {
        SCOPED_TRACE(int(mode));
        g_MachiningSettings.codingMode = mode;
        CZorvatrailSql dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(g_SelectedProcessIndex, -1);
        EXPECT_FALSE(PickProcessRecord());
    }
    EXPECT_FALSE(FolderExists(MapWindowsPath(CString(u"data")))) << "nothing was saved";
}

TEST_F(ProcessTableDialogTest, AddSavesAtOnceWithTheNextFreeNumber)
{
    // Numbers 1, 2 and 4 leave a gap at 3, which tells the lowest free number apart from the
    // highest number plus one, 5.
    SaveTable(0, {Numbered(1), Numbered(2), Numbered(4)});
    Run(0, [](CZorvatrailSql& t) {
        // Inputs that must be converted on the way into the record: the number 77 is replaced by
        // 3, the text abc is stored as 0.0, and -0.2 loses its sign and is stored as 0.2.
        Type(&t, IDC_NUMBER, u"77");
        Type(&t, IDC_WIRE, u"abc");
        Type(&t, IDC_THICKNESS, u"-0.2");
        Type(&t, IDC_MATERIAL, u"Cr12 淬火");
        Click(&t, IDC_INNER);
        Click(&t, IDC_ADD);
        EXPECT_EQ(Text(&t, IDC_NUMBER), CString(u"3")) << "the typed number gives way";
        // The shown record is not shown again: the other fields keep what
        // was typed and the page keeps its title.
        EXPECT_EQ(Text(&t, IDC_WIRE), CString(u"abc"));
        EXPECT_EQ(Text(&t, IDC_THICKNESS), CString(u"-0.2"));
        EXPECT_EQ(Text(t.Page(), IDC_TITLE), CString(u"--"));
        // The new record is appended, not sorted in by number, so 3 comes after 4 and sits at
        // index 3 of the table.
        EXPECT_EQ(Column(t, 0), (std::vector<CString>{u"<1>", u"<2>", u"<4>", u"<3>"}));
        EXPECT_EQ(Column(t, 1).back(), CString(u"Cr12 淬火"));
        EXPECT_EQ(Column(t, 1).front(), CString(u"-")) << "an empty material";
        EXPECT_EQ(Column(t, 8).back(), CString(u"内孔"));
        return IDCANCEL;
    });
    // On disk already when 新增 returned; reloaded from there.
    g_ProcessTable.clear();
    g_ProcessTableName = u"sql_list_f1";
    ASSERT_EQ(LoadProcessTable(ProcessTablePath()), TableLoad::loaded);
    ASSERT_EQ(g_ProcessTable.size(), 4u);
    const trail_sql_t& added = g_ProcessTable[3];
    EXPECT_EQ(added.processNo, 3);
    EXPECT_EQ(added.wireDiameter, 0.0);
    EXPECT_EQ(added.thickness, 0.2);
    EXPECT_EQ(added.shape, 1);
    // The pass count was not touched in the dialog, so the new record takes the three passes shown
    // from the settings.
    EXPECT_EQ(added.cutCount, 3);
    EXPECT_GT(added.timeStamp, 1700000000);
    EXPECT_EQ(MaterialText(added), CString(u"Cr12 淬火"));
}

TEST_F(ProcessTableDialogTest, FullNumberRangeRefusesAdd)
{
    std::vector<trail_sql_t> full;
    // Fills each number from 1 to 1000, so the search for a free one finds none and the add must
    // be refused with neither the list nor the file changed.
    for (int n = 1; n <= 1000; ++n)
        full.push_back(Numbered(n));
    SaveTable(11, full);
    const std::vector<std::uint8_t> before = ReadBytes(ProcessTablePath());
    MessageBoxScript boxes;
    boxes.Expect(u"工艺号已超出储存范围!", IDOK);
    Run(11, [](CZorvatrailSql& t) {
        Click(&t, IDC_ADD);
        EXPECT_EQ(List(&t, IDC_LIST)->GetItemCount(), 1000);
        return IDCANCEL;
    });
    // The mask strips the icon and default-button bits, leaving the button set to compare.
    EXPECT_EQ(boxes.Shown().front().type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(ReadBytes(ProcessTablePath()), before);
}

TEST_F(ProcessTableDialogTest, FilteredRowsActOnTheirOwnRecords)
{
    std::vector<trail_sql_t> records;
    // The thickness equals the number, 1 to 8, so the searched range 0 to 10 admits all eight
    // records and the material text alone narrows them to 3 and 7.
    for (int n = 1; n <= 8; ++n)
        records.push_back(Numbered(n, n == 3 || n == 7 ? u"SKD11 模具钢" : u"45#", n));
    SaveTable(0, records);
    Run(0, [](CZorvatrailSql& t) {
        Click(&t, IDC_SEARCH);
        EXPECT_EQ(Column(t, 0), (std::vector<CString>{u"<3>", u"<7>"}));
        EXPECT_EQ(g_ProcessFilterActive, 0) << "the filter applies to one filling";
        // Row 1 of the filtered list is record number 7, at table index 6. Taking the row for the
        // index would reach record 2 instead.
        dlgtest::ClickListRow(List(&t, IDC_LIST), 1);
        EXPECT_EQ(t.SelectedIndex(), 6);
        EXPECT_EQ(Text(&t, IDC_NUMBER), CString(u"7"));
        EXPECT_EQ(Text(t.Page(), IDC_TITLE), CString(u"7"));
        // Modify refills the whole list; the selection still means record 7.
        Type(&t, IDC_EFFICIENCY, u"-55");
        Click(&t, IDC_MODIFY);
        EXPECT_EQ(List(&t, IDC_LIST)->GetItemCount(), 8);
        EXPECT_EQ(g_ProcessTable[6].efficiency, 55);
        EXPECT_EQ(g_ProcessTable[1].efficiency, 0) << "row 2 of the full list is another record";
        EXPECT_EQ(t.SelectedIndex(), 6);
        // The item data carries the mark: after the refill, row 6 of the full list holds 2 for the
        // selected record.
        EXPECT_EQ(List(&t, IDC_LIST)->GetItemData(6), 2u) << "the record's row is marked";
        KeepSnapshot(&t, u"process_table_marked_row.png");
        // Picking hands over the table index 6, which is checked after the dialog has closed.
        Click(&t, IDC_SELECT);
        return IDCANCEL;
    }, {[](CDialog& d) {
        // The search: material text and a thickness range.
        EXPECT_EQ(d.GetTemplateId(), 161u);
        Type(&d, 1009, u"SKD11");
        Click(&d, 1030);
        Type(&d, 1015, u"0");
        Type(&d, 1016, u"10");
        d.PressButton(IDOK);
        return IDOK;
    }});
    EXPECT_EQ(g_SelectedProcessIndex, 6);
    EXPECT_EQ(g_ProcessTable[6].processNo, 7);
}

TEST_F(ProcessTableDialogTest, DeleteAndPickWithoutSelectionDoNothing)
{
    SaveTable(1, {Numbered(1, u"a"), Numbered(2, u"b"), Numbered(3, u"c")});
    Run(1, [](CZorvatrailSql& t) {
        // With no row selected, each of the three buttons must leave the table alone and the
        // dialog open; the steps below would not run on a closed one.
        Click(&t, IDC_DELETE);
        Click(&t, IDC_MODIFY);
        Click(&t, IDC_SELECT);
        EXPECT_EQ(g_ProcessTable.size(), 3u);
        dlgtest::ClickListRow(List(&t, IDC_LIST), 1);
        Click(&t, IDC_DELETE);
        EXPECT_EQ(Column(t, 1), (std::vector<CString>{u"a", u"c"}));
        EXPECT_EQ(Text(&t, IDC_NUMBER), CString(u"1")) << "the default record";
        EXPECT_EQ(Text(&t, IDC_COMPENSATION), CString(u"0.1"));
        EXPECT_EQ(Text(t.Page(), IDC_TITLE), CString(u"--"));
        // Deleting also clears the selection. If the old index 1 were kept, this click would pick
        // record 3, which has moved into that place.
        Click(&t, IDC_SELECT);
        EXPECT_EQ(g_SelectedProcessIndex, -1);
        return IDCANCEL;
    });
    // Closed after a change: saved.
    g_ProcessTable.clear();
    ASSERT_EQ(LoadProcessTable(ProcessTablePath()), TableLoad::loaded);
    EXPECT_EQ(g_ProcessTable.size(), 2u);
}

TEST_F(ProcessTableDialogTest, PickHandsTheRecordIndexOver)
{
    SaveTable(2, {Numbered(5), Numbered(6)});
    // PickProcessRecord opens the dialog itself, so the handler is queued directly instead of
    // through Run. The IDCANCEL returned at the end does not undo the pick made by the button
    // before it.
    modal.Then([](CDialog& d) {
        dlgtest::ClickListRow(List(&d, IDC_LIST), 1);
        static_cast<CZorvatrailSql&>(d).PressButton(IDC_SELECT);
        return IDCANCEL;
    });
    g_MachiningSettings.codingMode = 2;
    EXPECT_TRUE(PickProcessRecord());
    EXPECT_EQ(g_SelectedProcessIndex, 1);
    EXPECT_EQ(g_ProcessTable[size_t(g_SelectedProcessIndex)].processNo, 6);
    // The second call is cancelled. The index must fall back to -1, or a caller could use the
    // record picked the time before.
    modal.Answer(IDCANCEL);
    EXPECT_FALSE(PickProcessRecord());
    EXPECT_EQ(g_SelectedProcessIndex, -1);
}

TEST_F(ProcessTableDialogTest, DamagedTableIsNeitherShownNorOverwrittenOnClose)
{
    SaveTable(0, {Numbered(1, u"good"), Numbered(2, u"also good")});
    // The records of another version held in memory are not shown either.
    g_ProcessTable = {Numbered(9, u"HL record")};
    std::vector<std::uint8_t> damaged = ReadBytes(ProcessTablePath());
    // Flips one bit inside the first record. An empty table is two bytes long and a table with one
    // record 442, so the records start at byte 2 and take 440 bytes each; byte 52 is offset 50 of
    // record 1. The digest file stays as it was and no longer fits.
    damaged[2 + 50] ^= 0x20;
    WriteBytes(ProcessTablePath(), damaged);
    Run(0, [](CZorvatrailSql& t) {
        EXPECT_EQ(List(&t, IDC_LIST)->GetItemCount(), 0);
        CString caption;
        t.GetWindowText(caption);
        // Find gives -1 when the text is absent, so any position from 0 up means the caption
        // reports the table as not loaded.
        EXPECT_GE(caption.Find(u"未载入"), 0) << caption.ToUtf8();
        return IDCANCEL;
    });
    EXPECT_EQ(ReadBytes(ProcessTablePath()), damaged);
    // Closing without a change writes nothing, so there is no reason yet for a backup copy.
    EXPECT_FALSE(FileExists(ProcessTablePath() + u".bak"));

    // A change saves the table, and the file that failed is kept beside it.
    Run(0, [](CZorvatrailSql& t) {
        Click(&t, IDC_ADD);
        CString caption;
        t.GetWindowText(caption);
        EXPECT_EQ(caption, CString(u"数据表"));
        return IDCANCEL;
    });
    EXPECT_EQ(ReadBytes(ProcessTablePath() + u".bak"), damaged);
    EXPECT_TRUE(TableFileIntact(ProcessTablePath()));
    // 2 + 440 bytes: the new file holds just the added record, and neither the two damaged ones
    // nor the HL record from memory was carried into it.
    EXPECT_EQ(ReadBytes(ProcessTablePath()).size(), 442u);
}

TEST_F(ProcessTableDialogTest, SaveIntoAReadOnlyFolderNamesTheFileAndTheReason)
{
    SaveTable(0, {Numbered(1)});
    // Created after SaveTable, which still has to write into the folder, and kept in scope until
    // the refused add has been checked.
    ReadOnlyFolder readOnly(NativePath(PathFolderPart(ProcessTablePath())));
    ExpectAddRefused(ToldReason("没有权限", EACCES).c_str());
}

TEST_F(ProcessTableDialogTest, SaveOnAFullFileSystemNamesTheFileAndTheReason)
{
    // Outside the small file system the test hands over to RunThisTest and stops; the steps below
    // run only where Inside holds.
    if (!fullfs::Inside()) {
        fullfs::RunThisTest();
        return;
    }
    // The whole data root on the small file system.
    setenv("ZORVA_HOME", fullfs::Folder().c_str(), 1);
    SaveTable(0, {Numbered(1)});
    // Filled after the table has been saved: the starting file needs its space, and the later save
    // must find none left.
    ASSERT_TRUE(fullfs::Fill());
    ExpectAddRefused(ToldReason("磁盘空间不足", ENOSPC).c_str());
}

TEST_F(ProcessTableDialogTest, OpeningAndClosingWithoutChangeWritesNothing)
{
    Run(11, [](CZorvatrailSql&) { return IDCANCEL; });
    EXPECT_FALSE(FileExists(MapWindowsPath(CString(u"data\\sql_list_h1"))));
    // 保存 writes even an empty table.
    Run(11, [](CZorvatrailSql& t) {
        Click(&t, IDC_SAVE);
        return IDCANCEL;
    });
    // Two zero bytes are the whole file of a table without records.
    EXPECT_EQ(ReadBytes(MapWindowsPath(CString(u"data\\sql_list_h1"))), (std::vector<std::uint8_t>{0, 0}));
}

TEST_F(ProcessTableDialogTest, PassCountShowsRowsAndHiddenRowsStillCount)
{
    Run(11, [](CZorvatrailSql& t) {
        // Index 2 shows three rows, so a value can be typed into row 3 before index 0 hides it
        // again.
        Choose(&t, IDC_PASS_COUNT, 2);
        EXPECT_TRUE(Visible(t.Page(), 1120)) << "row 3";
        Type(t.Page(), 1120, u"0.03");
        Choose(&t, IDC_PASS_COUNT, 0);
        EXPECT_FALSE(Visible(t.Page(), 1120));
        EXPECT_FALSE(Visible(t.Page(), 1191)) << "第 2 刀";
        EXPECT_TRUE(Visible(t.Page(), 1190));
        Click(&t, IDC_ADD);
        return IDCANCEL;
    });
    ASSERT_EQ(g_ProcessTable.size(), 1u);
    EXPECT_EQ(g_ProcessTable[0].cutCount, 1);
    // The stored count is 1, yet cuts[2], the hidden third row, keeps 0.03: adding reads all rows
    // of the page, not just the visible ones.
    EXPECT_DOUBLE_EQ(g_ProcessTable[0].cuts[2].allowance, 0.03);
}

// A record holds seven cuts: a stored count of 9 is read as 7.
TEST_F(ProcessTableDialogTest, CutCountPastSevenIsReadAsSeven)
{
    trail_sql_t nine = Numbered(4);
    nine.cutCount = 9;
    SaveTable(11, {nine});
    Run(11, [](CZorvatrailSql& t) {
        dlgtest::ClickListRow(List(&t, IDC_LIST), 0);
        // Index 6 stands for seven passes. Modify then writes the count back as 7, so saving the
        // record also replaces the 9.
        EXPECT_EQ(Selected(&t, IDC_PASS_COUNT), 6);
        EXPECT_TRUE(Visible(t.Page(), 1196)) << "第 7 刀";
        Click(&t, IDC_MODIFY);
        Click(&t, IDC_RESET);
        EXPECT_EQ(t.SelectedIndex(), -1);
        EXPECT_EQ(Selected(&t, IDC_PASS_COUNT), 0);
        return IDCANCEL;
    });
    EXPECT_EQ(g_ProcessTable[0].cutCount, 7);
}

TEST_F(ProcessTableDialogTest, EscInAPageClosesTheDialogAndEnterDoesNothing)
{
    Run(2, [](CZorvatrailSql& t) {
        CWnd* edit = t.Page()->GetDlgItem(1016);
        dlgtest::PressKey(edit, VK_RETURN);
        // -1 means the dialog has not been ended yet. Enter in an edit field of the page must not
        // end it, while Esc there has to close the outer dialog and not merely the page.
        EXPECT_EQ(t.GetEndResult(), -1);
        dlgtest::PressKey(edit, VK_ESCAPE);
        EXPECT_EQ(t.GetEndResult(), IDCANCEL);
        return IDOK;
    });
}

// Typed text per column, what the record stores and what the page shows
// when the record comes back. One dialog per coding version.
TEST_F(ProcessTableDialogTest, PagesStoreTheirColumnsConversions)
{
    // One typed value followed through three stages: stored is the raw number in the cut field,
    // shown is the text after the record has been read back. Track values are kept in tenths, so
    // 12.34 is stored as 123 and returns as 12.3.
    struct Case {
        const char* name;
        int id;
        const char16_t* typed;
        long stored;
        CutField field;
        const char16_t* shown;
    };
    const struct {
        std::uint8_t mode;
        std::vector<Case> cases;
    } kPages[] = {
        {11, {
            {"HL pulse width 300 fits", 1016, u"300", 300, CutField::pulseWidth, u"300"},
            {"HL interval 300 stops at 255", 1017, u"300", 255, CutField::pulseInterval, u"255"},
            {"HL group width 300 stops at 255, not 44", 1096, u"300", 255, CutField::groupWidthOrCurrent, u"255"},
            {"HL track 12.34", 1103, u"12.34", 123, CutField::trackValueX10, u"12.3"},
            {"HL track 0.3, row 2", 1117, u"0.3", 3, CutField::trackValueX10, u"0.3"},
            {"HL track -5 stops at 0, not 65486, row 3", 1128, u"-5", 0, CutField::trackValueX10, u"0.0"},
            {"HL speed limit 70000 stops at 65535", 1106, u"70000", 65535, CutField::speedLimit, u"65535"},
        }},
        {2, {
            {"class-4 pulse width 300 stops at 255", 1016, u"300", 255, CutField::pulseWidth, u"255"},
            {"class-4 repeat time 256", 1111, u"256", 255, CutField::repeatTime, u"255"},
            {"class-4 wire speed row 7", 1278, u"6", 6, CutField::wireSpeed, u"6"},
        }},
        {0, {
            {"group track 92", 1103, u"92", 920, CutField::trackValueX10, u"92.0"},
        }},
    };
    for (const auto& page : kPages) {
        SCOPED_TRACE(int(page.mode));
        Run(page.mode, [&](CZorvatrailSql& t) {
            // Shows all seven rows before typing, since the cases reach down to row 7.
            Choose(&t, IDC_PASS_COUNT, 6);
            for (const Case& c : page.cases)
                Type(t.Page(), c.id, c.typed);
            Click(&t, IDC_ADD);
            // 新增 leaves the typed text; the record's own values come back
            // when its row is clicked.
            for (const Case& c : page.cases)
                EXPECT_EQ(Text(t.Page(), c.id), CString(c.typed)) << c.name;
            dlgtest::ClickListRow(List(&t, IDC_LIST), 0);
            for (const Case& c : page.cases)
                EXPECT_EQ(Text(t.Page(), c.id), CString(c.shown)) << c.name;
            return IDCANCEL;
        });
        // Exactly one record is expected for each mode, so index 0 below is the one just added.
        ASSERT_EQ(g_ProcessTable.size(), 1u);
        const SevenCutLayout* layout = CZorva_SkuTab::LayoutFor(page.mode);
        for (const Case& c : page.cases) {
            SCOPED_TRACE(c.name);
            // Searches the layout for the cut row that owns the control, because the cases name
            // only an id. Row stays -1 if the page lacks it, and the assertion then stops before
            // cuts[-1] would be read.
            int row = -1;
            for (int r = 0; r < 7; ++r)
                for (int col = 0; col < int(layout->columns.size()); ++col)
                    if (layout->ids[r][col] == c.id)
                        row = r;
            ASSERT_GE(row, 0);
            EXPECT_EQ(CutFieldValue(g_ProcessTable[0].cuts[row], c.field), c.stored);
        }
    }
}

TEST_F(ProcessTableDialogTest, ListsShowOutOfRangeIndexesAsTheFirstItem)
{
    trail_sql_t r = Numbered(1);
    r.cutCount = 7;
    r.cuts[0].choice[0] = 12;       // group 12
    // 1500 tenths are 150.0. The page shows 100.0 at most, and Modify writes that limit back as
    // 1000. The negative allowance is within its range and has to survive unchanged.
    r.cuts[0].trackValueX10 = 1500;
    r.cuts[0].allowance = -0.05;
    SaveTable(0, {r});
    Run(0, [](CZorvatrailSql& t) {
        dlgtest::ClickListRow(List(&t, IDC_LIST), 0);
        EXPECT_EQ(Selected(t.Page(), 1012), 0);
        EXPECT_EQ(Text(t.Page(), 1103), CString(u"100.0"));
        EXPECT_EQ(Text(t.Page(), 1015), CString(u"-0.05"));
        Click(&t, IDC_MODIFY);
        return IDCANCEL;
    });
    // Modify stores what the page showed, so group 12, displayed as the first item, becomes 0 in
    // the record.
    EXPECT_EQ(g_ProcessTable[0].cuts[0].choice[0], 0);
    EXPECT_EQ(g_ProcessTable[0].cuts[0].trackValueX10, 1000);
    EXPECT_DOUBLE_EQ(g_ProcessTable[0].cuts[0].allowance, -0.05);

    // Class-2 value 255 and class-4 state 2 in row 6.
    trail_sql_t c2 = Numbered(1);
    c2.cutCount = 7;
    c2.cuts[0].choice[3] = 255;
    SaveTable(1, {c2});
    Run(1, [](CZorvatrailSql& t) {
        dlgtest::ClickListRow(List(&t, IDC_LIST), 0);
        EXPECT_EQ(Selected(t.Page(), 1114), 0);
        return IDCANCEL;
    });
    trail_sql_t c4 = Numbered(1);
    c4.cutCount = 7;
    c4.cuts[5].choice[2] = 2;
    SaveTable(2, {c4});
    Run(2, [](CZorvatrailSql& t) {
        dlgtest::ClickListRow(List(&t, IDC_LIST), 0);
        EXPECT_EQ(Selected(t.Page(), 1250), 0) << "row 6 阶梯状态 shows 关";
        // Sets the five lists of row 6 to their second item. They must land in cuts[5], choices 0
        // to 4 in this order; a layout shifted by one row would show in cuts[4].
        for (int id : {1248, 1249, 1250, 1251, 1252})
            Choose(t.Page(), id, 1);
        Click(&t, IDC_MODIFY);
        return IDCANCEL;
    });
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(g_ProcessTable[0].cuts[5].choice[k], 1);
    EXPECT_EQ(g_ProcessTable[0].cuts[4].choice[0], 0) << "row 5 untouched";
}

} // namespace
