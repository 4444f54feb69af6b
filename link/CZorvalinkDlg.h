#pragma once

#include "link/CLeft_tab1.h"
#include "link/CLinkUdp.h"
#include "link/ILinkDisplay.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatusBar.h"
#include "shared/CLabel.h"

#include <memory>

class CComboBox;
class CImageList;
class CListBox;
class CListCtrl;
class CTabCtrl;

// The main dialog of zorvalink: machine list, file page, log, status bar
// and the scheme controls. It owns the socket and the 100 ms timer, and is
// the engine's display.
class CZorvalinkDlg : public CDialog, public ILinkDisplay {
public:
    CZorvalinkDlg();
    ~CZorvalinkDlg() override;

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override; // Enter and button 1: reload the list
    void OnCancel() override; // Esc and the close box: asks first while a batch runs
    void DoDataExchange(CDataExchange* pDX) override;

    void LayoutControls();
    // The client area from which on the controls take their places as
    // designed: the machine list 680 wide, the tab from x 700.
    CSize DesignedClientSize() const;
    // The smallest client area, at which every control of the dialog and of
    // the file page is still whole and apart (it fits an 800 x 600 screen).
    // Between the two the machine list narrows, the scheme controls move
    // left or to a second row and the file page's lists shorten.
    CSize MinimumClientSize() const;
    void ShowPage();
    CString GetMachineName(int row) const;
    // True (after logging why) while a batch runs: the action must not run.
    bool TransferGuard();

    // Handlers of the dialog's own buttons, boxes and menus.
    void OnReplaceCheck();
    void OnCancelCheck();
    void OnMaximizeCheck();
    void OnReloadList();
    void OnSelectAll();
    void OnSelectNone();
    void OnSaveScheme();
    void OnSchemeChange();
    void OnClearSchemes();
    void OnClearLog();
    void OnChangeMachineNumber();
    void OnMachineListClick(NMHDR* header, LRESULT* result);
    void OnMachineListCustomDraw(NMHDR* header, LRESULT* result);

    // Settings: the five boxes and the scheme combo's text.
    void LoadSettings();
    void SaveSettings();
    // The boxes into g_LinkSettings, which the engine reads.
    void TakeCheckStates();

    // ILinkDisplay.
    void AddLog(const CString& text) override;
    void SetStatusText(const CString& text) override;
    void EnableSchemeCombo(bool enable) override;
    void EnableTransferLabel(bool enable) override;
    int MachineRowCount() const override;
    void ResetMachineList() override;
    void InsertMachineRow(int row) override;
    CString GetMachineCell(int row, int column) const override;
    void SetMachineCell(int row, int column, const CString& text) override;
    void SetMachineRowImage(int row, int image) override;
    void SetMachineRowColor(int row, int colorCode) override;
    bool IsMachineRowChecked(int row) const override;
    void SetMachineRowChecked(int row, bool checked) override;
    void InitRemoteList() override;
    void AddRemoteEntry(uint8_t kind, uint32_t size, uint64_t fileTime, const CString& name) override;
    void EndRemoteListing() override;
    void SetRemoteFolderText(const CString& folder) override;
    CString GetRemoteFolder() const override;
    void RemoveRemoteRow(int row) override;
    void AddRemoteFolderRow() override;
    void PutLocalFileRow(const CString& folder, const CString& name, uint32_t size) override;
    void PutRemoteFileRow(int64_t machine, const CString& folder, const CString& name, uint32_t size) override;
    CString GetLocalFolder() const override;
    void ShowLocalFolder(const CString& folder) override;
    bool AskMachineNumber(uint8_t& letter, uint8_t& number) override;

    CListCtrl* MachineList() const;
    CListBox* LogList() const;
    CComboBox* SchemeCombo() const;
    CTabCtrl* Tab() const;
    CStatusBar& StatusBar() { return m_statusBar; }
    CLeft_tab1& FilePage() { return m_filePage; }
    CLinkUdp& Udp() { return m_udp; }

private:
    void StartDialog();
    void AddAboutToSystemMenu();
    void SetUpMachineList();
    void OpenFilePage();
    void OpenSocket();
    void FillSchemeCombo();
    void LoadSelectedScheme();
    void ShowStartLines();
    void ShowContextMenu(UINT menuId, const MSG& msg);
    // Where the machine list ends and the controls below the top row start,
    // for a client area of the given width.
    struct Frame {
        int listWidth = 680;
        int top = 45;
        CPoint schemeShift; // of the scheme combo and its two buttons
    };
    Frame FrameFor(int width) const;
    void PlaceSchemeControls(CPoint shift);
    // Takes the top row's places from the template.
    void TakeTopRow();
    // A screen smaller than the template (1024 x 768 on many shop PCs) gets
    // a window that fits it.
    void FitToScreen();

    CStatusBar m_statusBar;
    CLeft_tab1 m_filePage;
    CLinkUdp m_udp;
    CLabel m_transferLabel;
    std::unique_ptr<CImageList> m_machineImages;
    bool m_logCleared = false; // the first click on the machine list clears the start lines
    bool m_started = false;
    CSize m_designed; // DesignedClientSize, taken at the start
    CSize m_minimum;  // MinimumClientSize, taken at the start
    CSize m_shrunkTo; // the last smaller size the window was grown back from
    CRect m_schemeRects[3]; // the scheme controls where the template puts them
    int m_topRowLeftEnd = 0; // right edge of the top row's controls before them

    DECLARE_MESSAGE_MAP()
};
