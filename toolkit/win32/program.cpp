// Starting and ending the program, the message loop, the message box and
// the screen.

#include "internal.h"

#include "toolkit/program.h"
#include "toolkit/window.h"
#include "toolkit/window_ref.h"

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

detail::WindowRefBase *g_startupWindow = nullptr;
HHOOK g_okTextHook = nullptr;

// MessageBox labels its button in the language of the Windows user
// interface; the program's own language is Chinese on every Windows, so the
// button is relabelled as the box opens.
LRESULT CALLBACK okTextHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        // The class of the system's dialog boxes, the message box among them.
        constexpr std::wstring_view kDialogClass = L"#32770";
        wchar_t className[16] = {};
        GetClassNameW(box, className, static_cast<int>(std::size(className)));
        if (std::wstring_view(className) == kDialogClass) {
            SetDlgItemTextW(box, IDOK, L"确定");
            UnhookWindowsHookEx(g_okTextHook);
            g_okTextHook = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The box is modal to the window the user works in: the active one of ours,
// or else the start-up window.
HWND messageBoxOwner()
{
    HWND active = GetActiveWindow();
    if (active && detail::isForm(active))
        return active;
    if (g_startupWindow && g_startupWindow->isLoaded())
        return detail::handleOf(g_startupWindow->window());
    return nullptr;
}

int messageLoop()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        detail::deliver(message);
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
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

void showMessageBox(std::u16string_view title, std::u16string_view prompt)
{
    const std::wstring text = wide(prompt);
    const std::wstring caption = wide(title);
    g_okTextHook = SetWindowsHookExW(WH_CBT, okTextHook, nullptr, GetCurrentThreadId());
    MessageBoxW(messageBoxOwner(), text.c_str(), caption.c_str(), MB_OK);
    if (g_okTextHook)
        UnhookWindowsHookEx(g_okTextHook);
    g_okTextHook = nullptr;
}

void showStartFault(int &, char **, std::u16string_view title, std::u16string_view prompt)
{
    becomeDpiAware();
    const std::wstring text = wide(prompt);
    const std::wstring caption = wide(title);
    g_okTextHook = SetWindowsHookExW(WH_CBT, okTextHook, nullptr, GetCurrentThreadId());
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    if (g_okTextHook)
        UnhookWindowsHookEx(g_okTextHook);
    g_okTextHook = nullptr;
}

// Windows are destroyed as they are unloaded; nothing waits.
void destroyUnloadedWindows() {}

} // namespace detail

// The primary monitor's pixels, counted at its own DPI.
Twips screenWidth()
{
    return detail::twipsFromDevice(GetSystemMetrics(SM_CXSCREEN), detail::primaryScreenDpi());
}

Twips screenHeight()
{
    return detail::twipsFromDevice(GetSystemMetrics(SM_CYSCREEN), detail::primaryScreenDpi());
}

void end()
{
    detail::ProgramState &state = detail::programState();
    state.ended = true;
    for (HWND window : detail::formWindows())
        ShowWindow(window, SW_HIDE);
    // Outside start()'s loop (in a test) there is nothing to leave.
    if (state.running)
        PostQuitMessage(0);
}

int start(int &, char **, std::u16string_view title, detail::WindowRefBase &startupWindow)
{
    detail::becomeDpiAware();
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    detail::ProgramState &state = detail::programState();
    state.title = title;
    g_startupWindow = &startupWindow;

    startupWindow.window().setVisible(true);
    state.running = true;
    const int status = hasEnded() ? 0 : messageLoop();
    state.running = false;

    detail::unloadAllWindows();
    detail::destroyHiddenOwner();
    detail::releaseFonts();
    detail::releaseAccessibility();
    g_startupWindow = nullptr;
    return status;
}

} // namespace toolkit
