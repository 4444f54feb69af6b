// The built-in open, save-as and search dialogs, driven by keys and buttons
// on a folder tree made here, and the document's Open, Save and Save As
// through them.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CZorvaFileSaveAs.h"
#include "app/CZorvaOpenFile.h"
#include "app/browser_resources.h"
#include "app/wcx_file.h"
#include "doc_fixture.h"
#include "geometry/CLine.h"
#include "platform/core/files.h"
#include "platform/testing/dialog_answers.h"
#include "platform/testing/ui_harness.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListCtrl.h"

namespace {

// The Windows key code VK_OEM_3, which is the backquote and tilde key on a US keyboard.
constexpr UINT kBackquote = 0xC0;

// Prints like the view; the file dialogs are the real ones.
class BrowserUi : public DocumentUi {
public:
    // Notes the path and reports success without writing, so an export leaves no file behind.
    bool WriteDcxFile(const CString& path, WriteFailure*) override
    {
        dcxWrites.push_back(path);
        return true;
    }
    // Looks for an exact match among all lines kept since m_lines was last cleared. Tests that
    // expect the same line twice have to clear it in between.
    bool Printed(const char16_t* text) const
    {
        for (const CString& line : m_lines)
            if (line == CString(text))
                return true;
        return false;
    }
    std::vector<CString> dcxWrites;
};

class FileBrowserTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        harness::InitGui();
        // With the virtual clock, delayed actions of the dialogs run when a test calls AdvanceTime
        // and not at a moment of their own.
        harness::UseVirtualClock(true);
        g_pDocUi = &browserUi;
        tree = DataRoot() + u"/tree";
        const std::string t = NativePath(tree);
        std::filesystem::create_directories(t + "/parts");
        std::filesystem::create_directories(t + "/sub");
        // A throwaway document supplies the line, so a.wcx comes from the real writer and opening
        // it exercises the real reader.
        CZorvaDoc source;
        source.m_unitList.Add(new CLine(0, 0, 10, 0));
        WriteWcxFile(tree + u"/parts/a.wcx", source);
        source.FreeAllUnits();
        std::filesystem::copy_file(std::string(ZORVA_TEST_DATA) + "/kinds_r12.dxf", t + "/parts/b.dxf");
        Write(t + "/parts/c.dat", "L=0,0,10,0\nC=5,5,2\n");
        Write(t + "/parts/x.nc", "G01");
        // The open document gets one live line, because Save As refuses an empty drawing.
        doc->m_unitList.Add(new CLine(0, 0, 5, 5));
        doc->m_unitList[0]->complete = 1;
        g_browseFolder = tree;
    }
    void TearDown() override
    {
        // browserUi is destroyed with this fixture, so the global must not go on pointing at it.
        g_pDocUi = nullptr;
        harness::ResetKeyboard();
        DocTest::TearDown();
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const CString& path)
    {
        std::ifstream in(NativePath(path), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static CListCtrl* ListOf(CDialog& d) { return dynamic_cast<CListCtrl*>(d.GetDlgItem(kIdBrowserList)); }
    static std::vector<CString> Rows(CDialog& d)
    {
        std::vector<CString> rows;
        CListCtrl* list = ListOf(d);
        for (int i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i, 0));
        return rows;
    }
    static void Key(CDialog& d, UINT vk, int control = kIdBrowserList) { harness::PressKey(d.GetDlgItem(control), vk); }
    // Sets the state of every row, not just the wanted one, so an earlier selection is cleared. If
    // no row has the name, nothing stays selected.
    static void Select(CDialog& d, const CString& name)
    {
        CListCtrl* list = ListOf(d);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const UINT state = list->GetItemText(i, 0) == name ? LVIS_SELECTED | LVIS_FOCUSED : 0;
            list->SetItemState(i, state, LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    static CString NameEdit(CDialog& d)
    {
        CString name;
        d.GetDlgItemText(kIdNameEdit, name);
        return name;
    }
    // Skips units marked deleted, which can still be in the list, so its size alone could be too
    // high.
    int LiveUnits() const
    {
        int n = 0;
        for (CUnit* u : doc->m_unitList)
            n += u->deleted ? 0 : 1;
        return n;
    }

    BrowserUi browserUi;
    CString tree;
};

// The listing of tree itself: the row that leads up comes first, then the two folders.
const std::vector<CString> kTreeRows = {kUpRowText, u"parts", u"sub"};

TEST_F(FileBrowserTest, OpenDrivenByKeysWalksTheTreeFiltersByTypeAndOpensADrawing)
{
    g_openTypeIndex = 0;
    // OnFileOpen does not return until the dialog ends, so the script that presses the keys has to
    // be registered before the call.
    ModalDialogScript script;
    script.Then([&](CDialog& d) {
        EXPECT_EQ(Rows(d), kTreeRows);
        Key(d, VK_DOWN);            // nothing selected: the first row
        Key(d, VK_DOWN);            // the list's own move: "parts"
        Key(d, VK_RETURN);
        EXPECT_EQ(g_browseFolder, tree + u"/parts");
        EXPECT_EQ(Rows(d), (std::vector<CString>{kUpRowText, u"a.wcx", u"b.dxf", u"c.dat", u"x.nc"}));
        Key(d, kBackquote);         // the next type: ".wcx" only
        EXPECT_EQ(g_openTypeIndex, 1);
        EXPECT_EQ(Rows(d), (std::vector<CString>{kUpRowText, u"a.wcx"}));
        Key(d, VK_BACK);
        EXPECT_EQ(g_browseFolder, tree);
        // The ".wcx" filter is still on, yet both folders are listed: the type restricts files
        // only.
        EXPECT_EQ(Rows(d), kTreeRows);
        Key(d, VK_DOWN);
        Key(d, VK_DOWN);
        Key(d, VK_RETURN);
        Key(d, VK_DOWN);
        Key(d, VK_DOWN);
        Key(d, VK_RETURN);          // a file row: the default button opens it
        // Enter has already ended the dialog with the file chosen, and this value does not undo
        // that, as the checks after OnFileOpen show.
        return IDCANCEL;
    });
    doc->OnFileOpen();
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_EQ(g_currentFileName, CString(u"a.wcx"));
    EXPECT_EQ(g_currentFilePath, tree + u"/parts/a.wcx");
    EXPECT_EQ(g_fileDialogType, 0);
    // The line from a.wcx has replaced the one made in SetUp; had it been added, the count would
    // be 2.
    EXPECT_EQ(LiveUnits(), 1);
    EXPECT_TRUE(browserUi.Printed(u"*打开/保存文件，面板功能快捷键（~/Back/Enter/方向键）"));
}

// Each kind opens by its type; afterwards Save writes a drawing beside it
// (before, Save after a DXF exported paths and after a ".dat" did nothing).
TEST_F(FileBrowserTest, OpenByTypeThenSaveWritesADrawing)
{
    // Each row holds the file to open, the type index that lists it, and the name Save must then
    // use: b.dxf is saved as b.wcx in the same folder.
    const struct { const char16_t* name; int openType; const char16_t* saved; } kCases[] = {
        {u"a.wcx", 1, u"a.wcx"}, {u"b.dxf", 2, u"b.wcx"}, {u"c.dat", 3, u"c.wcx"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        g_browseFolder = tree + u"/parts";
        g_openTypeIndex = std::uint8_t(c.openType);
        ModalDialogScript script;
        script.Then([&](CDialog& d) {
            EXPECT_EQ(Rows(d), (std::vector<CString>{kUpRowText, c.name}));
            Select(d, c.name);
            d.PressButton(IDOK);
            return IDCANCEL;
        });
        doc->OnFileOpen();
        EXPECT_GT(LiveUnits(), 0);
        // After each kind of file the type is back to 0, the drawing, which is what sends the Save
        // below to the drawing writer and not to the export.
        EXPECT_EQ(g_fileDialogType, 0);
        browserUi.dcxWrites.clear();
        doc->OnFileSave();
        EXPECT_TRUE(browserUi.dcxWrites.empty());
        EXPECT_TRUE(browserUi.Printed((CString(u"存盘成功--") + c.saved).GetString()));
        // Reads the saved file back to prove that it is a real drawing with as many units as the
        // document has live ones. The units read belong to the test, which frees them.
        CUnitArray back;
        EXPECT_EQ(ReadWcxFile(tree + u"/parts/" + c.saved, back), WcxRead::loaded);
        EXPECT_EQ(back.GetSize(), LiveUnits());
        FreeUnitArray(back);
    }
}

TEST_F(FileBrowserTest, OpenRefusesMachiningSettingAndUnknownFiles)
{
    Write(NativePath(tree) + "/parts/p.setting", "x");
    Write(NativePath(tree) + "/parts/q.txt", "x");
    g_browseFolder = tree + u"/parts";
    g_openTypeIndex = 0;
    ModalDialogScript script;
    script.Then([&](CDialog& d) {
        const struct { const char16_t* row; const char16_t* line; } kCases[] = {
            {u"x.nc", u"#(*.nc)加工文件， 请在【加工软件】中打开"},
            {u"p.setting", u"#(*.setting)配置文件，请在【加工软件】中打开"},
            {u"q.txt", u"#未知文件类型"},
            {kUpRowText, u"#未知文件类型"},
        };
        auto& open = dynamic_cast<CZorvaOpenFile&>(d);
        for (const auto& c : kCases) {
            // The last two rows expect the same text, so a line left from q.txt would make the
            // check for the up row pass by itself.
            browserUi.m_lines.clear();
            Select(d, c.row);
            // Called directly, not through the button, so that one open dialog serves all four
            // rows.
            EXPECT_FALSE(open.ConfirmOpen());
            EXPECT_TRUE(browserUi.Printed(c.line)) << CString(c.row).ToUtf8();
            EXPECT_EQ(g_fileDialogType, -1);
        }
        return IDCANCEL;
    });
    doc->OnFileOpen();
}

// Every deletion asks (before, only the first one of the dialog did).
TEST_F(FileBrowserTest, DeleteAsksEachTimeAndNoKeepsTheFile)
{
    g_browseFolder = tree + u"/parts";
    g_openTypeIndex = 0;
    MessageBoxScript boxes;
    boxes.Expect(u"确定删除文件 <c.dat>？", IDYES)
        .Expect(u"确定删除文件 <x.nc>？", IDYES)
        .Expect(u"确定删除文件 <b.dxf>？", IDNO);
    ModalDialogScript script;
    script.Then([&](CDialog& d) {
        for (const char16_t* name : {u"c.dat", u"x.nc", u"b.dxf"}) {
            Select(d, name);
            // Delete only disables the list and schedules the work. The question appears and the
            // file goes when the clock is advanced below.
            Key(d, VK_DELETE);
            EXPECT_FALSE(ListOf(d)->IsWindowEnabled());     // until the deferred action runs
            harness::AdvanceTime(2);
        }
        EXPECT_EQ(Rows(d), (std::vector<CString>{kUpRowText, u"a.wcx", u"b.dxf"}));
        return IDCANCEL;
    });
    doc->OnFileOpen();
    EXPECT_FALSE(FileExists(tree + u"/parts/c.dat"));
    EXPECT_FALSE(FileExists(tree + u"/parts/x.nc"));
    EXPECT_TRUE(FileExists(tree + u"/parts/b.dxf"));
    EXPECT_TRUE(boxes.Done());
}

TEST_F(FileBrowserTest, SearchFiltersOneListingAndColumnClickSorts)
{
    // The only name in the folder that contains "ab", so it alone must remain after the search.
    Write(NativePath(tree) + "/parts/xab.wcx", "x");
    g_browseFolder = tree + u"/parts";
    g_openTypeIndex = 0;
    ModalDialogScript script;
    script.Then([&](CDialog& d) {
        // The search dialog opens from inside this one and is answered by the second script entry,
        // registered below, which types "ab" with blanks around it. The text is trimmed before it
        // is used.
        d.SendMessage(WM_COMMAND, kCmdBrowserSearch, 0);
        harness::AdvanceTime(2);
        EXPECT_EQ(Rows(d), (std::vector<CString>{kUpRowText, u"xab.wcx"}));
        EXPECT_EQ(g_searchText, CString(u"ab"));
        d.SendMessage(WM_COMMAND, kCmdBrowserRefresh, 0);
        harness::AdvanceTime(2);
        // Refresh lists the folder without the search text again: the up row and five files.
        EXPECT_EQ(Rows(d).size(), 6u);
        auto& browser = dynamic_cast<FileBrowserDialog&>(d);
        browser.SortByColumn(0);
        // The up row is sorted along with the files and ends up last. x.nc comes before xab.wcx
        // because a dot sorts before a letter.
        EXPECT_EQ(Rows(d), (std::vector<CString>{u"a.wcx", u"b.dxf", u"c.dat", u"x.nc", u"xab.wcx", kUpRowText}));
        return IDCANCEL;
    });
    script.Then([](CDialog& search) {
        EXPECT_EQ(search.GetTemplateId(), IDD_FILE_SEARCH);
        search.SetDlgItemText(kIdNameEdit, CString(u"  ab "));
        search.PressButton(IDOK);
        return IDCANCEL;
    });
    doc->OnFileOpen();
}

TEST_F(FileBrowserTest, UpFromADriveGoesToTheDriveLevel)
{
    // The root counts as a drive here. Going up from it empties g_browseFolder, which stands for
    // the level that lists the drives, and there the up button is off.
    g_browseFolder = CString(u"/");
    ModalDialogScript script;
    script.Then([&](CDialog& d) -> long long {
        EXPECT_TRUE(d.GetDlgItem(kIdUpButton)->IsWindowEnabled());
        Key(d, VK_BACK);
        EXPECT_TRUE(g_browseFolder.IsEmpty());
        EXPECT_FALSE(d.GetDlgItem(kIdUpButton)->IsWindowEnabled());
        const std::vector<CString> rows = Rows(d);
        EXPECT_FALSE(rows.empty());
        // A failed EXPECT does not stop the test, so the first row is read only if there is one.
        EXPECT_EQ(rows.empty() ? CString() : rows[0], CString(u"/"));
        Select(d, CString(u"/"));
        dynamic_cast<FileBrowserDialog&>(d).RowAction(0);
        EXPECT_EQ(g_browseFolder, CString(u"/"));
        return IDCANCEL;
    });
    doc->OnFileOpen();
}

TEST_F(FileBrowserTest, SaveAsDrivenByKeysProposesTheNextDefaultNameAndWrites)
{
    // With numbers 1 and 2 taken, the proposed name must carry 3.
    Write(NativePath(tree) + "/图形文件 (1).wcx", "x");
    Write(NativePath(tree) + "/图形文件 (2).wcx", "x");
    g_saveTypeIndex = 0;
    ModalDialogScript script;
    script.Then([&](CDialog& d) {
        EXPECT_EQ(NameEdit(d), CString(u"图形文件 (3).wcx"));
        auto* types = dynamic_cast<CComboBox*>(d.GetDlgItem(kIdTypeCombo));
        types->SetCurSel(1);
        // SetCurSel does not send a change notice on its own, so the test sends the one a user's
        // choice would cause.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(kIdTypeCombo, CBN_SELCHANGE), LPARAM(types->GetSafeHwnd()));
        // The number stays 3 although the folder holds no ".dcx" file; only the base name and the
        // ending follow the type.
        EXPECT_EQ(NameEdit(d), CString(u"轨迹文件 (3).dcx"));
        types->SetCurSel(0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(kIdTypeCombo, CBN_SELCHANGE), LPARAM(types->GetSafeHwnd()));
        Key(d, VK_DOWN);
        Key(d, VK_DOWN);
        Key(d, VK_RETURN);          // into "parts": Enter stays with the list
        EXPECT_EQ(g_browseFolder, tree + u"/parts");
        Key(d, kBackquote);         // to the name edit
        d.SetDlgItemText(kIdNameEdit, CString(u"Part.DXF"));
        // S pressed in the list confirms the save. The chosen type decides the ending and the name
        // is put in lower case, so "Part.DXF" is written as part.wcx.
        Key(d, 'S', kIdBrowserList);
        return IDCANCEL;
    });
    doc->OnFileSaveAs();
    EXPECT_EQ(g_currentFileName, CString(u"part.wcx"));
    CUnitArray back;
    EXPECT_EQ(ReadWcxFile(tree + u"/parts/part.wcx", back), WcxRead::loaded);
    FreeUnitArray(back);
    EXPECT_TRUE(browserUi.Printed(u"存盘成功文件--part.wcx"));
}

TEST_F(FileBrowserTest, ConfirmSaveRefusals)
{
    // In the folder column, nullptr keeps tree as the folder, while an empty text stands for the
    // drive level.
    const struct { const char* name; const char16_t* text; const char16_t* folder; bool empty; const char16_t* line; } kCases[] = {
        {"empty drawing", u"a", nullptr, true, u"#当前实体图形为空"},
        {"no name", u"   ", nullptr, false, u"#请设置文件名"},
        {"colon", u"a:b", nullptr, false, u"#文件名包含非法字符"},
        {"question mark", u"a?", nullptr, false, u"#文件名包含非法字符"},
        {"only a dot", u".wcx", nullptr, false, u"#请设置文件名"},
        {"drive level", u"a", u"", false, u"#请选择保存文件目录"},
        {"drive level marker, once written at the root", u"tmp", u"\\", false, u"#请选择保存文件目录"},
        {"missing folder", u"a", u"/no/such/folder", false, u"#文件路径不存在"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Marking the only unit deleted makes the drawing count as empty although the list still
        // holds the unit.
        doc->m_unitList[0]->deleted = c.empty ? 1 : 0;
        g_browseFolder = tree;
        ModalDialogScript script;
        script.Then([&](CDialog& d) {
            // The folder is changed after the dialog has opened, so it is ConfirmSave that meets
            // the bad value.
            if (c.folder != nullptr)
                g_browseFolder = c.folder;
            d.SetDlgItemText(kIdNameEdit, CString(c.text));
            browserUi.m_lines.clear();
            EXPECT_FALSE(dynamic_cast<CZorvaFileSaveAs&>(d).ConfirmSave());
            EXPECT_TRUE(browserUi.Printed(c.line));
            return IDCANCEL;
        });
        doc->OnFileSaveAs();
    }
    // The name is cut at its first dot, so "a.b.WCX" becomes a.wcx and not a.b.wcx.
    EXPECT_EQ(CZorvaFileSaveAs::AdjustNameForType(CString(u"a.b.WCX"), 0), CString(u"a.wcx"));
}

// Yes to the overwrite question keeps the old file until the writer has
// the new one complete (before, Yes deleted it at once).
TEST_F(FileBrowserTest, OverwriteQuestionNoStaysYesReplacesOnlyAfterTheWrite)
{
    const CString target = tree + u"/old.wcx";
    Write(NativePath(target), "OLD");
    MessageBoxScript boxes;
    boxes.Expect(u"文件<old.wcx>已存在,是否替换？", IDNO).Expect(u"文件<old.wcx>已存在,是否替换？", IDYES);
    ModalDialogScript script;
    script.Then([&](CDialog& d) {
        // Typed without an ending; the question names old.wcx, so the ending is added before the
        // dialog looks for an existing file.
        d.SetDlgItemText(kIdNameEdit, CString(u"old"));
        auto& save = dynamic_cast<CZorvaFileSaveAs&>(d);
        EXPECT_FALSE(save.ConfirmSave());
        EXPECT_TRUE(save.ConfirmSave());
        EXPECT_EQ(Read(target), "OLD");
        // Ends the dialog as confirmed, and only then does OnFileSaveAs write over the old file.
        return IDOK;
    });
    doc->OnFileSaveAs();
    CUnitArray back;
    EXPECT_EQ(ReadWcxFile(target, back), WcxRead::loaded);
    FreeUnitArray(back);
}

// Save As with the ".dcx" type exports (before, it wrote a drawing under
// the ".dcx" name).
TEST_F(FileBrowserTest, SaveAsOfTheExportTypeExports)
{
    g_saveTypeIndex = 1;
    ModalDialogScript script;
    script.Then([&](CDialog& d) {
        d.SetDlgItemText(kIdNameEdit, CString(u"cut"));
        d.PressButton(IDOK);
        return IDCANCEL;
    });
    doc->OnFileSaveAs();
    EXPECT_EQ(browserUi.dcxWrites, std::vector<CString>{tree + u"/cut.dcx"});
    // The recording UI writes nothing, so a file under this name could only come from the drawing
    // writer.
    EXPECT_FALSE(FileExists(tree + u"/cut.dcx"));
}

TEST(FileBrowserDialog, SizeTexts)
{
    // Below 1024 the plain number is shown. Above it there are up to two decimals, with a trailing
    // zero dropped but at least one decimal kept: 1100 / 1024 = 1.074 gives "1.07K", 1536 gives
    // "1.5K" and 2048 gives "2.0K".
    const struct { long long bytes; const char16_t* text; } kCases[] = {
        {0, u"0"}, {1023, u"1023"}, {1024, u"1.0K"}, {1536, u"1.5K"}, {2048, u"2.0K"},
        {1100, u"1.07K"}, {1048576, u"1.0M"}, {3 * 1048576 + 524288, u"3.5M"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FileBrowserDialog::SizeText(c.bytes), CString(c.text)) << c.bytes;
}

} // namespace
