// Starting and ending the program, the message loop, the message box and
// the screen.

#include "internal.h"

#include "toolkit/program.h"
#include "toolkit/window.h"

#include <commctrl.h>

namespace toolkit {

namespace {

// A DLL that a system DLL loads by name alone while the program runs, and
// one that a DLL loaded by its full path needs, is looked for in the
// program's own folder first, so a program started from a Downloads folder
// would load a file of that name planted beside it. The search is
// restricted to the system folder before any code of the program's own
// runs: ahead of its other static initialisers and main.
// SetDefaultDllDirectories came to Windows 7 with an update that not every
// PC has; without it, the current folder at least is dropped from the
// search.
[[gnu::constructor(101)]] void restrictDllSearch()
{
    using SetDefaultDirectories = BOOL(WINAPI *)(DWORD);
    constexpr DWORD kSystemFolderOnly = 0x00000800; // LOAD_LIBRARY_SEARCH_SYSTEM32
    const auto setDefaultDirectories = detail::lookUp<SetDefaultDirectories>(
        GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (setDefaultDirectories && setDefaultDirectories(kSystemFolderOnly))
        return;
    SetDllDirectoryW(L"");
}

HHOOK g_buttonTextHook = nullptr;
std::wstring g_buttonText;

// MessageBox labels its button in the language of the Windows user
// interface; the program's own language is the same on every Windows, so the
// button is relabelled as the box opens.
LRESULT CALLBACK buttonTextHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        // The class of the system's dialog boxes, the message box among them.
        constexpr std::wstring_view kDialogClass = L"#32770";
        wchar_t className[16] = {};
        GetClassNameW(box, className, static_cast<int>(std::size(className)));
        if (std::wstring_view(className) == kDialogClass) {
            SetDlgItemTextW(box, IDOK, g_buttonText.c_str());
            UnhookWindowsHookEx(g_buttonTextHook);
            g_buttonTextHook = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

namespace detail {

// The dialog manager gives Tab and Shift+Tab their meaning in our windows,
// which are not dialogs. Enter and Esc it turns into IDOK and IDCANCEL,
// which no control of ours answers to.
void deliver(MSG &message)
{
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && isForm(root) && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void showMessageBox(const MessageBoxDesign &design)
{
    const std::wstring text = wide(design.prompt);
    const std::wstring caption = wide(design.title);
    g_buttonText = wide(design.button);
    g_buttonTextHook = SetWindowsHookExW(WH_CBT, buttonTextHook, nullptr, GetCurrentThreadId());
    const UINT kind = design.fault ? UINT{MB_OK | MB_ICONERROR} : UINT{MB_OK};
    // The owner is disabled while the box is open, and only the owner.
    MessageBoxW(design.owner ? handleOf(*design.owner) : nullptr, text.c_str(), caption.c_str(),
                kind);
    if (g_buttonTextHook)
        UnhookWindowsHookEx(g_buttonTextHook);
    g_buttonTextHook = nullptr;
}

// Windows are destroyed as they are unloaded; nothing waits.
void destroyUnloadedWindows() {}

void startUp(int &, char **)
{
    becomeDpiAware();
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
}

void shutDown()
{
    destroyHiddenOwner();
    releaseFonts();
    releaseAccessibility();
}

int runEventLoop()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        deliver(message);
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

// A message box's loop leaves too, and posts the quit anew for this one.
void quitEventLoop()
{
    PostQuitMessage(0);
}

// A message box open stays: the handler that opened it waits for it.
void hideAllWindows()
{
    for (HWND window : formWindows())
        ShowWindow(window, SW_HIDE);
}

// The primary monitor's pixels, counted at its own DPI. Windows puts its
// corner at the origin, so the monitor there is the primary one.
PixelRect primaryScreenRect()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT &r = monitor.rcMonitor;
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

} // namespace detail

} // namespace toolkit
