// Ctrl+S through the view, which hands the framework's save command to the
// document. Before, a drawing that never had a file went to the toolkit's
// dialog: the name was written as typed (no ".wcx"), no snapshot, the
// field "文件：" and the caption stayed "-", nothing was printed, and the
// second Ctrl+S wrote the file again without a word.

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/CZorvaDoc.h"
#include "app/browser_resources.h"
#include "app/recovery_snapshot.h"
#include "app/wcx_file.h"
#include "platform/core/files.h"
#include "platform/testing/dialog_answers.h"
#include "platform/testing/ui_harness.h"
#include "platform/ui/afx_ids.h"
#include "tests/support/viewdriver/ViewDriver.h"
#include "view/CZorvaView.h"
#include "view/ViewState.h"

namespace {

int LinesIn(const CString& path)
{
    CUnitArray back;
    if (ReadWcxFile(path, back) != WcxRead::loaded)
        return -1;
    const int n = back.GetSize();
    FreeUnitArray(back);
    return n;
}

// Each text typed, then Enter; the frame clears the key latch as a key
// comes up.
void DrawLine(ViewDriver& drv, const char16_t* from, const char16_t* to)
{
    for (const char16_t* text : {u"l", from, to}) {
        g_keyDownSeen = 0;
        drv.Type(text);
    }
    g_keyDownSeen = 0;
    drv.PressKey(27);
}

void CtrlS(ViewDriver& drv)
{
    drv.view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    drv.Settle();
}

} // namespace

TEST(SaveKey, DrawingWithoutAFileGoesThroughTheBrowserAndTheNextCtrlSWritesItsFile)
{
    ViewDriver drv;
    DrawLine(drv, u"0,0", u"10,0");
    g_keyDownSeen = 1;  // the frame saw Ctrl+S go down
    const CString folder = DataRoot() + u"/parts";
    ASSERT_TRUE(CreateFolder(folder));
    g_browseFolder = folder;
    g_saveTypeIndex = 1;  // an export left the browser at ".dcx"
    {
        ModalDialogScript browser;
        browser.Then([](CDialog& d) {
            // The S of Ctrl+S comes up in the browser, whose S saves: it
            // saved at once under the offered name.
            harness::KeyUp(d.GetDlgItem(kIdBrowserList), 'S');
            EXPECT_EQ(d.GetEndResult(), -1) << "saved by the key that opened it";
            d.SetDlgItemText(kIdNameEdit, CString(u"circ"));
            d.PressButton(IDOK);
            return IDCANCEL;
        });
        CtrlS(drv);
        EXPECT_EQ(browser.Shown(), 1);
    }
    const CString file = folder + u"/circ.wcx";
    EXPECT_EQ(LinesIn(file), 1);
    EXPECT_FALSE(FileExists(folder + u"/circ"));
    EXPECT_EQ(g_currentFileName, CString(u"circ.wcx"));
    CString field;
    g_commandBar->GetDlgItemText(1202, field);
    EXPECT_EQ(field, CString(u"文件：circ.wcx"));
    EXPECT_EQ(drv.doc->GetTitle(), CString(u"circ.wcx")) << "the caption";
    EXPECT_EQ(drv.Output().back(), CString(u"存盘成功--circ.wcx"));
    EXPECT_TRUE(FileExists(RecoveryTagPath())) << "the recovery snapshot";
    EXPECT_EQ(g_drawingModified, 0);

    // The second Ctrl+S asks nothing (an unexpected dialog fails) and
    // writes the same file.
    DrawLine(drv, u"0,5", u"10,5");
    const std::size_t lines = drv.Output().size();
    {
        ModalDialogScript none;
        CtrlS(drv);
    }
    EXPECT_EQ(LinesIn(file), 2);
    ASSERT_GT(drv.Output().size(), lines);
    EXPECT_EQ(drv.Output().back(), CString(u"存盘成功--circ.wcx"));
}
