#include "app/CZorvaApp.h"

#include "app/AppState.h"
#include "app/CAboutDlg.h"
#include "app/CCStartDlg.h"
#include "app/CMainFrame.h"
#include "app/CZorvaDoc.h"
#include "app/FrameState.h"
#include "app/MainFrameLink.h"
#include "app/frame_resources.h"
#include "app/recovery_snapshot.h"
#include "app/write_failure.h"
#include "app/settings_file.h"
#include "geometry/GeometryState.h"
#include "platform/core/files.h"
#include "platform/core/named_objects.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CView.h"
#include "platform/ui/afx_ids.h"
#include "platform/ui/message_box.h"
#include "platform/ui/toolkit_language.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <unistd.h>

CString g_dataRoot;
CString g_toolDataDir;
CString g_tempFileDir;
void (*g_EndProcessHook)(int) = nullptr;

BEGIN_MESSAGE_MAP(CZorvaApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND(65023, OnAppExit)        // the main toolbar's exit button
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kDialogBrushColour = 0xFFDFDF;

// Ends the process unless disarmed first. A thread, not a window timer: a
// save that blocks the GUI thread would also block the timer meant to end it.
class ExitWatchdog {
public:
    void Arm(unsigned ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_thread.joinable())
            return;
        m_armed = true;
        m_thread = std::thread([this, ms] {
            std::unique_lock<std::mutex> wait(m_mutex);
            if (!m_cv.wait_for(wait, std::chrono::milliseconds(ms), [this] { return !m_armed; })) {
                wait.unlock();
                EndProcess(0);
            }
        });
    }
    void Disarm()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_armed = false;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    ~ExitWatchdog() { Disarm(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_armed = false;
    std::thread m_thread;
};

ExitWatchdog& Watchdog()
{
    static ExitWatchdog watchdog;
    return watchdog;
}

// Whether a test answers modal dialogs (the hook is read by swapping it back).
bool ModalDialogsAnswered()
{
    ModalDialogHook hook = SetModalDialogHook(nullptr);
    const bool answered = bool(hook);
    SetModalDialogHook(std::move(hook));
    return answered;
}

void ShowSplash()
{
    // A headless run has nobody to see the splash, and the platform refuses
    // a modal dialog there that nobody answers.
    if (IsHeadlessSession() && !ModalDialogsAnswered())
        return;
    CCStartDlg splash;
    splash.DoModal();
}

// Whether a test answers message boxes (the hook is read by swapping it back).
bool MessageBoxesAnswered()
{
    MessageBoxHook hook = SetMessageBoxHook(nullptr);
    const bool answered = bool(hook);
    SetMessageBoxHook(std::move(hook));
    return answered;
}

// A file that could not be written at exit is told in a box as well: the
// output list goes with the window. The watchdog waits while the box is up,
// which is the user's time and no hang.
void TellExitFailure(const char16_t* what, const WriteFailure& failure, CString& box)
{
    PrintWriteFailure(CString(u"#") + what, failure);
    box += CString(what) + u"\n" + WriteFailureText(failure) + u"\n";
}

// Without its snapshot the drawing's changes end with the process: the
// user chooses between exit anyway and back to the drawing (to save it
// elsewhere).
bool ExitAnyway(const CString& box, bool drawingLost)
{
    if (!drawingLost) {
        AfxMessageBox(box.Left(box.GetLength() - 1), MB_OK | MB_ICONWARNING);
        return true;
    }
    const CString question = box + u"\n图形的更改尚未保存，退出后将丢失。\n仍然退出吗？选“否”返回图形。";
    return AfxMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// False when the user chose to stay: the program then runs on as before
// the exit began.
bool SaveChangedState()
{
    if (!g_MainWindowCreated)
        return true;
    g_MainWindowCreated = 0;
    CString box;
    WriteFailure failure;
    if (!SaveSettingsIfChanged(&failure))
        TellExitFailure(u"设置文件保存失败", failure, box);
    bool drawingLost = false;
    if (g_drawingModified != 0)
        if (CZorvaDoc* doc = GetZorvaDoc(); doc != nullptr && !WriteRecoverySnapshot(*doc, &failure)) {
            TellExitFailure(u"恢复快照保存失败", failure, box);
            drawingLost = true;
        }
    if (box.IsEmpty() || (IsHeadlessSession() && !MessageBoxesAnswered()))
        return true;
    Watchdog().Disarm();
    if (!ExitAnyway(box, drawingLost)) {
        g_MainWindowCreated = 1;
        // The release of the Enter that answered the box is no key of the
        // drawing: it ran the command line's Enter on the empty edit.
        g_keyDownSeen = 0;
        return false;
    }
    Watchdog().Arm(CZorvaApp::s_exitWatchdogMs);
    return true;
}

} // namespace

void EndProcess(int code, int graceMs)
{
    if (graceMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(graceMs));
    if (g_EndProcessHook != nullptr) {
        g_EndProcessHook(code);
        return;
    }
    std::fflush(nullptr);
    _exit(code);
}

void CreateDataFolders()
{
    g_dataRoot = CString(u"C:\\zorvadraw");
    g_toolDataDir = g_dataRoot + CString(u"\\ToolData");
    g_tempFileDir = CString(u"TempFile");
    const CString folders[] = {g_dataRoot, CString(g_toolTempDir), g_toolDataDir, CString(g_dataDir), g_tempFileDir};
    for (const CString& folder : folders) {
        const CString path = MapWindowsPath(folder);
        if (!FolderExists(path))
            CreateFolder(path);
    }
}

CZorvaApp::CZorvaApp(CRuntimeClass* viewClass) : CWinApp(u"zorvadraw"), m_pViewClass(viewClass) {}

CZorvaApp::~CZorvaApp() = default;

BOOL CZorvaApp::InitInstance()
{
    m_instanceMutex = std::make_unique<CNamedMutex>();
    if (!m_instanceMutex->Create(CString(u"__ZORVADRAWTOOL__")) && m_instanceMutex->AlreadyExists())
        return FALSE;
    // The toolkit's own dialogs and buttons speak the program's language;
    // without the installed translations they stay in English.
    LoadToolkitTranslations(CString(u"zh_CN"));
    CreateDataFolders();
    g_UnitIdCounter = 0;
    g_undoStep = 0;
    ResetSettingsDefaults();
    ResetProcessDefaults();
    LoadSettingsFile();
    g_loadedViewScale = g_ViewScale;
    g_loadedViewOriginX = g_ViewOriginX;
    g_loadedViewOriginY = g_ViewOriginY;
    if (g_dialogBrush == nullptr)
        g_dialogBrush = CreateSolidBrush(kDialogBrushColour);
    RegisterFrameResources();
    SetRegistryKey(CString(u"应用程序向导生成的本地应用程序"));

    CRuntimeClass* viewClass = m_pViewClass != nullptr ? m_pViewClass : CRuntimeClass::FromName(u"CZorvaView");
    if (viewClass == nullptr) {
        EndProcess(0);
        return FALSE;
    }
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CZorvaDoc), RUNTIME_CLASS(CMainFrame),
                                          viewClass));
    CCommandLineInfo info;
    ParseCommandLine(info);
    // A named file is opened over a new, untitled drawing as Open opens it.
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
        g_commandLineFile = info.m_strFileName;
        info.m_nShellCommand = CCommandLineInfo::FileNew;
    }
    if (!ProcessShellCommand(info)) {
        EndProcess(0);
        return FALSE;
    }
    if (!g_commandLineFile.IsEmpty()) {
        if (CZorvaDoc* doc = GetZorvaDoc())
            doc->OpenFromCommandLine(g_commandLineFile);
        g_commandLineFile.Empty();
    }
    if (m_pMainWnd != nullptr)
        m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    ShowSplash();
    if (m_pMainWnd != nullptr) {
        // The keys go back to the main window the splash took them from.
        m_pMainWnd->BringWindowToTop();
        m_pMainWnd->UpdateWindow();
    }
    return TRUE;
}

void CZorvaApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CZorvaApp::ExitApplication()
{
    try {
        Watchdog().Arm(s_exitWatchdogMs);
        FrameLink().StopPathGeneration();
        if (!SaveChangedState())
            return;         // the watchdog was disarmed for the box
    } catch (...) {
        EndProcess(0);
        return;
    }
    EndProcess(0, kExitGraceMs);
    // Only a test's ending comes back here.
    Watchdog().Disarm();
}
