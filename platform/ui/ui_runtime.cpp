/*
 * Holds the process-wide state between Qt and the window layer: the GUI thread's identity, the map
 * from widgets to CWnd objects, the dispatch and paint depths, the mouse position and the key
 * table. EnsureApplication creates the application if there is none, records the calling thread
 * and installs the input router and paint trace. Input is reported through the Note functions and
 * read back by LastMousePos and GetKeyState. The key table is atomic and the paint depth is per
 * thread, while the map, dispatch depth and mouse position are plain variables.
 */
#include "platform/ui/ui_runtime.h"

#include "platform/ui/CWnd.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <thread>
#include <unordered_map>

namespace uirt {
namespace {

// A default-constructed id means that no thread has been recorded yet.
std::atomic<std::thread::id> g_guiThread{};
std::unordered_map<QWidget*, CWnd*> g_wndMap;
int g_dispatchDepth = 0;
thread_local int t_paintDepth = 0;
// QPointer turns null when the widget is destroyed, so CursorTarget does not return a dangling
// pointer.
QPointer<QWidget> g_cursorTarget;

// Key state: bit 0x80 down, bit 0x01 toggled.
std::atomic<std::uint8_t> g_keys[256];

// These stand in when the caller has no argc and argv; they are static because the application
// refers to them as long as it lives.
int g_fakeArgc = 1;
char g_fakeName[] = "zorva";
char* g_fakeArgv[] = {g_fakeName, nullptr};

} // namespace

void EnsureApplication(int* argc, char** argv)
{
    if (QCoreApplication::instance() == nullptr) {
        if (argc == nullptr) {
            argc = &g_fakeArgc;
            argv = g_fakeArgv;
        }
        // QApplication keeps references to argc/argv for its lifetime.
        new QApplication(*argc, argv);
    }
    // Only the first call records a thread; later calls from elsewhere leave it as it is.
    if (g_guiThread.load() == std::thread::id())
        g_guiThread = std::this_thread::get_id();
    InstallInputRouter();
    InstallPaintTrace();
}

// Until a thread is recorded, every thread counts as the GUI thread.
bool IsGuiThread()
{
    const std::thread::id gui = g_guiThread.load();
    return gui == std::thread::id() || gui == std::this_thread::get_id();
}

void MapWidget(QWidget* widget, CWnd* wnd)
{
    if (widget != nullptr)
        g_wndMap[widget] = wnd;
}

void UnmapWidget(QWidget* widget, CWnd* wnd)
{
    auto it = g_wndMap.find(widget);
    // The entry goes only if it still belongs to wnd, so a window whose widget has since been
    // mapped to another cannot remove the newer entry.
    if (it != g_wndMap.end() && it->second == wnd)
        g_wndMap.erase(it);
}

CWnd* Lookup(QWidget* widget)
{
    auto it = g_wndMap.find(widget);
    return it == g_wndMap.end() ? nullptr : it->second;
}

// A depth rather than a flag, because dispatches nest: leaving the inner one must not end the
// outer.
DispatchScope::DispatchScope() { ++g_dispatchDepth; }
DispatchScope::~DispatchScope() { --g_dispatchDepth; }
bool InDispatch() { return g_dispatchDepth > 0; }

PaintScope::PaintScope() { ++t_paintDepth; }
PaintScope::~PaintScope() { --t_paintDepth; }
bool InPaint() { return t_paintDepth > 0; }

namespace {
bool g_mouseSeen = false;
QPoint g_mousePos;
} // namespace

void NoteMousePos(int x, int y)
{
    g_mouseSeen = true;
    g_mousePos = QPoint(x, y);
}

bool LastMousePos(QPoint* pos)
{
    // When no position has been noted, *pos stays untouched and the result is false.
    if (g_mouseSeen)
        *pos = g_mousePos;
    return g_mouseSeen;
}

void SetCursorTarget(QWidget* widget) { g_cursorTarget = widget; }
QWidget* CursorTarget() { return g_cursorTarget; }

namespace {

struct KeyPair {
    int qt;
    UINT vk;
};

// Searched front to back in both directions, so order matters where a virtual key appears twice:
// VK_TAB maps back to Key_Tab, not Key_Backtab. Shifted characters map to the key that carries
// them on a US keyboard, such as Key_Exclam to '1'.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1}, {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7}, {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'}, {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

} // namespace

UINT VirtualKeyFromQt(int qtKey, bool keypad)
{
    // The keypad comes first, since its digits have the same Qt codes as the main row: 5 gives
    // VK_NUMPAD0 + 5 here but '5' below. Other keypad keys, such as Enter, fall through to the
    // common rules.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK_NUMPAD0 + UINT(qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
    // For letters and digits the Qt code and the virtual key are both the ASCII value of the
    // capital letter or digit.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return UINT(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + UINT(qtKey - Qt::Key_F1);
    for (const KeyPair& k : kKeys) {
        if (k.qt == qtKey)
            return k.vk;
    }
    return 0;
}

int QtKeyFromVirtualKey(UINT vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return int(vk);
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + int(vk - VK_F1);
    // Keypad digits come back as plain digits, so the keypad distinction is lost on this way.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return Qt::Key_0 + int(vk - VK_NUMPAD0);
    for (const KeyPair& k : kKeys) {
        if (k.vk == vk)
            return k.qt;
    }
    return 0;
}

void NoteKey(UINT vk, bool down)
{
    // 0 is what VirtualKeyFromQt returns for an unknown key, and 255 is the last index of the
    // table.
    if (vk == 0 || vk > 255)
        return;
    std::uint8_t v = g_keys[vk].load();
    // Auto-repeat finds 0x80 already set and leaves the toggle alone. Starting at 0x00, press,
    // release, press, release gives 0x81, 0x01, 0x80, 0x00.
    if (down && (v & 0x80) == 0)
        v ^= 0x01; // toggles on each fresh press, like Caps Lock
    v = down ? std::uint8_t(v | 0x80) : std::uint8_t(v & ~0x80);
    g_keys[vk] = v;
}

void NoteModifiers(bool shift, bool ctrl, bool alt)
{
    // Brings the table in line with the modifiers reported, touching only those whose down state
    // differs.
    auto set = [](UINT vk, bool down) {
        if (((g_keys[vk].load() & 0x80) != 0) != down)
            NoteKey(vk, down);
    };
    set(VK_SHIFT, shift);
    set(VK_CONTROL, ctrl);
    set(VK_MENU, alt);
}

void NoteMouseButtons(bool left, bool right, bool middle)
{
    // Repeating an unchanged state is harmless, as NoteKey toggles only on a fresh press.
    NoteKey(VK_LBUTTON, left);
    NoteKey(VK_RBUTTON, right);
    NoteKey(VK_MBUTTON, middle);
}

void ResetKeyState()
{
    // This clears the toggle bits as well as the down bits.
    for (auto& k : g_keys)
        k = 0;
}

} // namespace uirt

short GetKeyState(int virtKey)
{
    if (virtKey <= 0 || virtKey > 255)
        return 0;
    const std::uint8_t v = uirt::g_keys[virtKey].load();
    // 0x8000 is the sign bit of a short, so a key that is down gives a negative result; the lowest
    // bit carries the toggle.
    return short(((v & 0x80) != 0 ? 0x8000 : 0) | (v & 0x01));
}
