/*
 * Opens the trail dialog through the document's command, lets a script type, click and press
 * buttons in it, and then checks the global settings, the cut record and the last command. Each
 * test sets the globals before Open, because the dialog reads them while opening, for example to
 * choose its process page. Checks inside a script see the state while the dialog is up; those
 * after Open see what OK or Cancel left behind.
 */
#include "process/CZorvaTrail_create.h"

#include "platform/testing/ui_harness.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/control_hint.h"
#include "process/CZorvaSqlPage.h"
#include "tests/process/path_dialog_fixture.h"

namespace {

constexpr int IDC_COMPENSATION = 1112, IDC_OVERCUT = 1113, IDC_THICKNESS = 1117, IDC_CUT_TYPE = 1027;
constexpr int IDC_OFFSET_OFF = 1029, IDC_CUTOFF_DISTANCE = 1118, IDC_PROCESS_TAB = 1189;
constexpr int IDC_TAPER = 1023;

// A field of the 40-byte cut record: offset and width, little-endian.
struct Bytes {
    int offset;
    int width;
};
std::uint32_t Read(const CutParams& cut, Bytes at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&cut) + at.offset;
    // Joins two bytes with the low one first: 920 is kept as 152 and 3, and 152 + 3 * 256 = 920.
    // Widths other than 1 are read as two bytes.
    return at.width == 1 ? p[0] : std::uint32_t(p[0] | p[1] << 8);
}

class TrailCreateTest : public PathDialogTest {
protected:
    // Opens the dialog through the document's menu command and answers it.
    void Open(Script script)
    {
        // The script must be in place before the command runs and live until it returns, as the
        // dialog is answered inside that call.
        ModalDialogScript modal;
        modal.Then(std::move(script));
        drv->doc->OnTrailCreate();
    }
    // A cast to a reference throws std::bad_cast if some other dialog came up, so a script does
    // not go on with the wrong one.
    static CZorvaTrail_create& Dlg(CDialog& d) { return dynamic_cast<CZorvaTrail_create&>(d); }
    static CZorvaSqlPage* Page(CDialog& d) { return Dlg(d).ProcessPage(); }
};

TEST_F(TrailCreateTest, EachCodingVersionShowsItsPage)
{
    // Each stored coding version is paired with the template of the page it must show. Versions 10
    // and 7 have none, and then the process tab must be hidden too.
    const struct {
        const char16_t* snapshot;
        std::uint8_t stored;
        unsigned page;                  // 0: none
    } kCases[] = {
        {u"trail_create_fast_wire.png", 10, 0},
        {u"trail_create_hl.png", 11, 1235},
        {u"trail_create_hf_group.png", 0, 1236},
        {u"trail_create_hf_class2.png", 1, 1237},
        {u"trail_create_hf_class4.png", 2, 1238},
        {u"trail_create_damaged_version.png", 7, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.stored));
        g_MachiningSettings.codingMode = c.stored;
        Open([&](CDialog& d) {
            KeepSnapshot(&d, c.snapshot);
            CZorvaSqlPage* page = Page(d);
            EXPECT_EQ(page != nullptr ? page->GetTemplateId() : 0u, c.page);
            EXPECT_EQ(Visible(&d, IDC_PROCESS_TAB), c.page != 0);
            if (page != nullptr) {
                EXPECT_TRUE(page->IsWindowVisible());
                EXPECT_EQ(Text(page, 1015), CString(u"0.0"));
                EXPECT_FALSE(page->GetDlgItem(1015)->IsWindowEnabled()) << "a single pass has no allowance";
            }
            d.PressButton(IDCANCEL);
            return IDCANCEL;
        });
    }
}

// Tracks are stored in tenths and cut off: 12.39 gives 123, 0.05 gives 0, and 123.45 is limited to
// 1000. Speeds, intervals and the class-4 voltage lose their sign, so -250 gives 250, while a
// negative track gives 0. Limits follow the field, not just its width: class-4 pulse width fills
// two bytes but stops at 255. Wrapping would show at once, as 70000 would become 4464 in two
// bytes.
TEST_F(TrailCreateTest, OkStoresTypedValuesAsTheirFields)
{
    // Typed text, then the bytes OK stores. Values that do not fit their
    // field are stored as the nearest value that does, never wrapped.
    const struct {
        const char* name;
        std::uint8_t version;
        // The same id names different fields on different pages: 1016 is the pulse width for
        // versions 11 and 2 but the track for 0 and 1. An id has a meaning only together with the
        // version.
        int id;
        const char16_t* typed;
        Bytes at;                       // where the 40-byte record keeps the field
        std::uint32_t stored;
    } kCases[] = {
        {"HL pulse width", 11, 1016, u"35", {8, 2}, 35},
        {"HL pulse width saturates", 11, 1016, u"70000", {8, 2}, 65535},
        {"HL interval 300", 11, 1017, u"300", {10, 1}, 255},
        {"HL interval -300", 11, 1017, u"-300", {10, 1}, 255},
        {"HL interval negative", 11, 1017, u"-12.7", {10, 1}, 12},
        {"HL group width not read", 11, 1096, u"77", {11, 1}, 0},
        {"HL track x10", 11, 1103, u"12.39", {14, 2}, 123},
        {"HL track limited", 11, 1103, u"123.45", {14, 2}, 1000},
        {"HL negative track", 11, 1103, u"-1", {14, 2}, 0},
        {"HL speed absolute", 11, 1106, u"-250", {16, 2}, 250},
        {"HL speed saturates", 11, 1106, u"99999", {16, 2}, 65535},
        {"HL text not a number", 11, 1106, u"abc", {16, 2}, 0},
        {"group track", 0, 1016, u"92", {14, 2}, 920},
        {"group speed", 0, 1017, u"256", {16, 2}, 256},
        {"class-2 track", 1, 1016, u"0.05", {14, 2}, 0},
        {"class-4 pulse width 300", 2, 1016, u"300", {8, 2}, 255},
        {"class-4 wire speed 70000", 2, 1112, u"70000", {24, 2}, 255},
        {"class-4 current 256", 2, 1096, u"256", {11, 1}, 255},
        {"class-4 voltage -3", 2, 1099, u"-3", {12, 1}, 3},
        {"class-4 group pulse", 2, 1106, u"200", {18, 2}, 200},
        {"class-4 step pulse", 2, 1110, u"1000", {20, 2}, 255},
        {"class-4 repeat time", 2, 1111, u"7.9", {22, 2}, 7},
        {"class-4 track", 2, 1113, u"99.99", {14, 2}, 999},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        g_MachiningSettings.codingMode = c.version;
        Open([&](CDialog& d) {
            Type(Page(d), c.id, c.typed);
            d.PressButton(IDOK);
            // The values checked below show that the OK pressed above counts, not this return
            // value.
            return IDCANCEL;
        });
        EXPECT_EQ(Read(g_CutParams, c.at), c.stored);
        EXPECT_EQ(g_CutParams.allowance, 0.0);
        // Versions 0 to 2 also keep the whole record as their last single cut, in a slot indexed
        // by version. The condition keeps 11 from being used as an index.
        if (c.version <= 2) {
            EXPECT_EQ(std::memcmp(&g_MachiningSettings.lastSingleCuts[c.version], &g_CutParams, sizeof(CutParams)), 0);
        }
    }
}

// Overcut, thickness and cut-off distance are stored without their sign, so -1.5 gives 1.5,
// whereas the compensation and the incline angles keep theirs. An incline of 95 is limited to 90.
TEST_F(TrailCreateTest, OkStoresThePathSettingsAndStartsPathGeneration)
{
    Open([](CDialog& d) {
        Type(&d, IDC_COMPENSATION, u"-0.105");
        Type(&d, IDC_OVERCUT, u"-1.5");
        Type(&d, IDC_THICKNESS, u"-40");
        Type(&d, IDC_CUTOFF_DISTANCE, u"-2");
        Click(&d, IDC_OFFSET_OFF);
        // The field is greyed once the offset is off, yet the value typed before is still stored
        // on OK.
        EXPECT_FALSE(d.GetDlgItem(IDC_COMPENSATION)->IsWindowEnabled());
        Choose(&d, IDC_CUT_TYPE, 4);
        CutModePages& pages = Dlg(d).m_pages;
        Type(&pages.incline, 1009, u"95");
        Type(&pages.incline, 1015, u"-12.5");
        Click(&pages.incline, 1097);
        EXPECT_EQ(Text(&pages.incline, 1240), CString(u"(mm)"));
        // This 1029 is a control of the profiles page; the dialog itself uses the same number for
        // IDC_OFFSET_OFF, so the window passed in decides which one is clicked. The page is not
        // the one on show for cut type 4, but its choices are stored all the same.
        Click(&pages.profiles, 1029);
        Click(&pages.profiles, 1030);
        Click(&pages.profiles, 1032);
        EXPECT_FALSE(Checked(&pages.profiles, 1030)) << "the two boxes exclude each other";
        d.PressButton(IDOK);
        return IDCANCEL;
    });
    const MachiningSettings& m = g_MachiningSettings;
    EXPECT_EQ(m.compensation, -0.105);
    EXPECT_EQ(m.overCut, 1.5);
    EXPECT_EQ(m.thickness, 40.0);
    EXPECT_EQ(m.cutOffPauseDistance, 2.0);
    EXPECT_EQ(m.noOffset, 1);
    EXPECT_EQ(m.inclineAngleX, 90.0);
    EXPECT_EQ(m.inclineAngleY, -12.5);
    EXPECT_EQ(m.inclineAsDistances, 1);
    EXPECT_EQ(m.syncByCentre, 1);
    EXPECT_EQ(m.profileUsesIncline, 1);
    EXPECT_EQ(m.profileNoMerge, 0);
    EXPECT_EQ(m.multiPass, 0);
    EXPECT_EQ(m.batchMode, 0) << "only normal and taper cuts reach the batch mode";
    EXPECT_EQ(g_CutTypeIndex, 4);
    EXPECT_EQ(g_CutMode, 4);
    EXPECT_EQ(g_SettingsDirty, 1);
    EXPECT_EQ(g_lastCommand, kCmdPath);
}

TEST_F(TrailCreateTest, OkWithoutChangesLeavesTheSettingsUnmarked)
{
    g_MachiningSettings.codingMode = 11;
    Open([](CDialog& d) {
        d.PressButton(IDOK);
        return IDCANCEL;
    });
    // Together with the test above this ties the mark to changed values, not to the press of OK.
    EXPECT_EQ(g_SettingsDirty, 0);
    EXPECT_EQ(g_lastCommand, kCmdPath) << "OK starts path generation also when nothing changed";
}

TEST_F(TrailCreateTest, CutTypeShowsItsPage)
{
    Open([](CDialog& d) {
        // In the Windows API a child counts as visible only when its parents are, so the dialog
        // has to be shown before the pages are asked.
        d.ShowWindow(SW_SHOW);
        CutModePages& p = Dlg(d).m_pages;
        // The index in this array is the cut type, and names follows the same order; the
        // comparison of k with mode below depends on that.
        CWnd* pages[] = {&p.normal, &p.taper, &p.profiles, &p.varTaper, &p.incline};
        const char16_t* names[] = {u"trail_create_normal_page.png", u"trail_create_taper_page.png",
                                   u"trail_create_profiles_page.png", u"trail_create_var_taper_page.png",
                                   u"trail_create_incline_page.png"};
        for (int mode : {1, 3, 2, 4, 0}) {
            Choose(&d, IDC_CUT_TYPE, mode);
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(pages[k]->IsWindowVisible() != 0, k == mode) << mode << " " << k;
            // The choice reaches g_CutMode at once, before OK, so a Cancel has to put the old
            // value back.
            EXPECT_EQ(g_CutMode, mode);
            if (mode == 3) {
                EXPECT_EQ(g_MachiningSettings.batchMode, 1) << "variable taper keeps the batch mode";
            }
            KeepSnapshot(&d, names[mode]);
        }
        // Goes the other way round: choosing on control 1021 must move the cut type list, the mode
        // and the page along with it.
        Choose(&d, 1021, 2);
        EXPECT_EQ(Selected(&d, IDC_CUT_TYPE), 2) << "a tab chooses its cut type";
        EXPECT_EQ(g_CutMode, 2);
        EXPECT_TRUE(p.profiles.IsWindowVisible());
        d.PressButton(IDCANCEL);
        return IDCANCEL;
    });
}

// The taper edit wrote each keystroke into the settings, so a Cancel kept a
// half-typed angle; and -95 was taken before OK limited it.
TEST_F(TrailCreateTest, TaperAngleIsTakenOnOkOnly)
{
    Open([](CDialog& d) {
        CWnd* taper = &Dlg(d).m_pages.taper;
        Type(taper, IDC_TAPER, u"-95");
        EXPECT_EQ(Text(taper, IDC_TAPER), CString(u"-95")) << "kept as typed, checked on OK";
        // The letter makes the field refuse the new text, so the -95 typed before stays.
        Type(taper, IDC_TAPER, u"1a");
        EXPECT_EQ(Text(taper, IDC_TAPER), CString(u"-95")) << "no angle holds a letter";
        Type(taper, IDC_TAPER, u"-7.25");
        EXPECT_EQ(Text(taper, IDC_TAPER), CString(u"-7.25"));
        // Read while the dialog is still open, to show that typing alone changes neither the angle
        // nor the dirty mark. The 2.0 is the value from before the dialog.
        EXPECT_EQ(g_MachiningSettings.taperAngle, 2.0);
        EXPECT_EQ(g_SettingsDirty, 0);
        d.PressButton(IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_EQ(g_MachiningSettings.taperAngle, 2.0);
    Open([](CDialog& d) {
        Type(&Dlg(d).m_pages.taper, IDC_TAPER, u"-7.25");
        d.PressButton(IDOK);
        return IDCANCEL;
    });
    EXPECT_EQ(g_MachiningSettings.taperAngle, -7.25);
}

// Typing "90" left "9" in the field (the edit put the last text under 90
// back), and OK then built a 9-degree path without a word.
TEST_F(TrailCreateTest, TypedRightAngleStaysAsTypedAndIsRefusedAtOk)
{
    g_MachiningSettings.taperAngle = 2.0;
    for (const char16_t* typed : {u"90", u"-90", u"123"}) {
        SCOPED_TRACE(CString(typed).ToUtf8());
        Open([typed](CDialog& d) {
            Choose(&d, IDC_CUT_TYPE, 1);
            CWnd* edit = Dlg(d).m_pages.taper.GetDlgItem(IDC_TAPER);
            // Selects the whole text, so the typing replaces the old angle and is not added to it.
            dynamic_cast<CEdit*>(edit)->SetSel(0, -1);
            harness::TypeText(edit, CString(typed));
            EXPECT_EQ(Text(&Dlg(d).m_pages.taper, IDC_TAPER), CString(typed));
            d.PressButton(IDOK);
            EXPECT_EQ(d.GetEndResult(), -1) << "the dialog stays open";
            EXPECT_EQ(ShownControlHint(), CString(u"输入有误：锥度角度"));
            EXPECT_EQ(Text(&Dlg(d).m_pages.taper, IDC_TAPER), CString(typed)) << "the field keeps the typed value";
            // The refused OK left the dialog open, so it still has to be closed.
            d.PressButton(IDCANCEL);
            return IDCANCEL;
        });
        EXPECT_EQ(g_MachiningSettings.taperAngle, 2.0);
        // A refused OK must not start path generation either.
        EXPECT_NE(g_lastCommand, kCmdPath);
    }
    Open([](CDialog& d) {
        CWnd* edit = Dlg(d).m_pages.taper.GetDlgItem(IDC_TAPER);
        dynamic_cast<CEdit*>(edit)->SetSel(0, -1);
        // Just inside the limit, so the same way of typing is accepted and stored.
        harness::TypeText(edit, CString(u"89.5"));
        d.PressButton(IDOK);
        return IDCANCEL;
    });
    EXPECT_EQ(g_MachiningSettings.taperAngle, 89.5);
}

// A stored right angle is refused on the taper page, in the field as a
// text that is no number is, and the cut type stays; a cut type that does
// not read the angle (its page hidden) takes OK and keeps it. A normal job
// with an old angle stays a normal job.
TEST_F(TrailCreateTest, StoredRightAngleTaperIsRefusedOnlyOnTheTaperPage)
{
    const struct {
        const char* name;
        int cutType;
        bool refused;
    } kCases[] = {
        {"taper", 1, true},
        {"normal job with an old angle stays normal", 0, false},
        {"variable taper job with an old angle stays variable", 3, false},
    };
    for (const auto& c : kCases) {
        for (const double stored : {90.0, -90.0}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(stored));
            g_MachiningSettings.taperAngle = stored;
            // Index and mode are set to the same cut type, so that the checks after the dialog can
            // tell whether either of them moved.
            g_CutTypeIndex = c.cutType;
            g_CutMode = std::uint8_t(c.cutType);
            // Empties the output, so that the two lines read below can come only from this dialog.
            drv->view->ClearOutput();
            Open([this, &c](CDialog& d) {
                d.PressButton(IDOK);
                if (!c.refused) {
                    EXPECT_EQ(d.GetEndResult(), IDOK);
                    return IDOK;
                }
                EXPECT_EQ(d.GetEndResult(), -1) << "the dialog stays open";
                EXPECT_EQ(Selected(&d, IDC_CUT_TYPE), c.cutType);
                EXPECT_EQ(g_CutMode, c.cutType);
                EXPECT_EQ(ShownControlHint(), CString(u"输入有误：锥度角度"));
                EXPECT_EQ(ControlOfShownHint(), Dlg(d).m_pages.taper.GetDlgItem(IDC_TAPER));
                std::vector<CString> out = drv->Output();
                // Two empty strings in front keep size() - 2 and back() valid even when nothing
                // was written; a lack of output then shows as a mismatch, not as an access outside
                // the vector.
                out.insert(out.begin(), 2, CString());
                EXPECT_EQ(out[out.size() - 2], CString(u"#输入有误：锥度角度"));
                EXPECT_EQ(out.back(), CString(u"*锥度角度必须大于-90°且小于90°"));
                // Correcting the field in the same dialog lets the second OK through, which is why
                // 30 is expected for the refused case.
                Type(&Dlg(d).m_pages.taper, IDC_TAPER, u"30");
                d.PressButton(IDOK);
                return IDCANCEL;
            });
            EXPECT_EQ(g_CutMode, c.cutType) << "the cut type stays";
            EXPECT_EQ(g_CutTypeIndex, c.cutType);
            EXPECT_EQ(g_MachiningSettings.taperAngle, c.refused ? 30.0 : stored);
            // Each case has ended with an accepted OK, so the command it started is cleared before
            // the next one.
            drv->view->SetCommand(0);
        }
    }
}

TEST_F(TrailCreateTest, CancelChangesNothing)
{
    // Version 2 loads its last single cut, with a choice out of range that
    // the dialog corrects on opening; the cut type is a damaged value.
    g_MachiningSettings.codingMode = 2;
    g_MachiningSettings.lastSingleCuts[2].choice[1] = 5;
    g_CutParams.pulseWidth = 77;
    // 9 lies beyond the five cut types and differs from the mode 3 below, so a Cancel that wrote
    // back a corrected index, or derived one value from the other, would be noticed.
    g_CutTypeIndex = 9;
    g_CutMode = 3;
    // Taken after the odd values are set and before the dialog opens, so that corrections made
    // during opening count as changes that Cancel must undo.
    const SettingsBytes before = SettingsBytes::Now();
    Open([](CDialog& d) {
        Type(&d, IDC_COMPENSATION, u"0.3");
        Choose(&d, IDC_CUT_TYPE, 1);
        Type(&Dlg(d).m_pages.taper, IDC_TAPER, u"12");
        // Edits the dialog, a cut page and the process page in turn, since a leak from any one of
        // them would break the comparison.
        Type(Page(d), 1016, u"99");
        d.PressButton(IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_TRUE(SettingsBytes::Now() == before);
    EXPECT_NE(g_lastCommand, kCmdPath);
}

} // namespace
