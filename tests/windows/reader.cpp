// Reads the windows of a running Windows program from outside, for the
// desktop test: run in the program's Wine prefix and session, it finds the
// program by its window's caption and prints one JSON object a line.
//
//   reader read CAPTION    the program's top-level windows and their
//                          children in z-order, then the focus, the active
//                          and the foreground window
//   reader close CAPTION   asks the window to close, as its close box does
//   reader minimise CAPTION, reader restore CAPTION
//                          minimises or restores the window, as the system
//                          does for Win+D: it has no minimise box to click
//   reader move CAPTION X Y
//                          moves the window's top-left corner to the
//                          screen's pixel X, Y, as another program may, and
//                          returns once the window has moved
//   reader hold PATH       opens the file as Excel and WPS open a sheet, shared
//                          with no one, and keeps it open until its window,
//                          captioned "hold PATH", is closed
//
// Exits 0, 1 if no window has the caption, 2 on a wrong command line. A
// window that does not answer within a second reads with an empty text
// rather than holding the reader.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr UINT kTimeoutMs = 1000;

std::string utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string quoted(std::wstring_view text)
{
    std::string out = "\"";
    for (const char c : utf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string number(std::uintptr_t value)
{
    return std::to_string(value);
}

std::string handle(HWND hwnd)
{
    return number(reinterpret_cast<std::uintptr_t>(hwnd));
}

std::string rect(const RECT &r)
{
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

const char *boolean(bool value)
{
    return value ? "true" : "false";
}

// Written as bytes: no C runtime translation of line ends or code pages.
void emit(const std::string &line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::wstring textOf(HWND hwnd)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kTimeoutMs, &copied))
        return {};
    text.resize(copied);
    return text;
}

std::wstring classOf(HWND hwnd)
{
    wchar_t name[256] = {};
    const int length = GetClassNameW(hwnd, name, 256);
    return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

UINT dpiOf(HWND hwnd)
{
    using GetDpiForWindow = UINT(WINAPI *)(HWND);
    const auto get = reinterpret_cast<GetDpiForWindow>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return get ? get(hwnd) : 0;
}

std::string describe(const char *kind, HWND hwnd)
{
    RECT window{};
    GetWindowRect(hwnd, &window);
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&client, origin.x, origin.y);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    std::string line = "{\"kind\":\"";
    line += kind;
    line += "\",\"hwnd\":" + handle(hwnd);
    line += ",\"parent\":" + handle(GetAncestor(hwnd, GA_PARENT));
    line += ",\"owner\":" + handle(GetWindow(hwnd, GW_OWNER));
    line += ",\"class\":" + quoted(classOf(hwnd));
    line += ",\"id\":" + std::to_string(GetDlgCtrlID(hwnd));
    line += ",\"text\":" + quoted(textOf(hwnd));
    line += ",\"visible\":" + std::string(boolean(IsWindowVisible(hwnd)));
    line += ",\"shown\":" + std::string(boolean(style & WS_VISIBLE));
    line += ",\"enabled\":" + std::string(boolean(IsWindowEnabled(hwnd)));
    line += ",\"iconic\":" + std::string(boolean(IsIconic(hwnd)));
    line += ",\"style\":" + number(style);
    line += ",\"exstyle\":" + number(exStyle);
    line += ",\"rect\":" + rect(window);
    line += ",\"client\":" + rect(client);
    line += ",\"dpi\":" + std::to_string(dpiOf(hwnd));
    if (classOf(hwnd) == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        DWORD_PTR icon = 0;
        SendMessageTimeoutW(hwnd, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &icon);
        line += ",\"icon\":" + std::string(boolean(icon != 0));
    }
    return line + "}";
}

struct Search {
    DWORD process = 0;
};

BOOL CALLBACK eachTopLevel(HWND hwnd, LPARAM data)
{
    const auto *search = reinterpret_cast<const Search *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != search->process)
        return TRUE;
    emit(describe("window", hwnd));
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        emit(describe("child", child));
    return TRUE;
}

int read(HWND window)
{
    Search search;
    const DWORD thread = GetWindowThreadProcessId(window, &search.process);
    EnumWindows(eachTopLevel, reinterpret_cast<LPARAM>(&search));
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(thread, &gui);
    std::string line = "{\"kind\":\"state\",\"focus\":" + handle(gui.hwndFocus);
    line += ",\"active\":" + handle(gui.hwndActive);
    line += ",\"foreground\":" + handle(GetForegroundWindow());
    line += ",\"process\":" + std::to_string(search.process);
    line += ",\"screen\":[" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "," +
            std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "]";
    // The system's colours, to tell what the controls draw on the screen.
    line += ",\"colours\":{";
    const std::pair<const char *, int> colours[] = {{"btnface", COLOR_BTNFACE},
                                                    {"btntext", COLOR_BTNTEXT},
                                                    {"graytext", COLOR_GRAYTEXT},
                                                    {"windowtext", COLOR_WINDOWTEXT}};
    for (const auto &[name, index] : colours) {
        const COLORREF c = GetSysColor(index);
        line += std::string(name == colours[0].first ? "" : ",") + "\"" + name + "\":[" +
                std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
                std::to_string(GetBValue(c)) + "]";
    }
    emit(line + "}}");
    return 0;
}

// Coordinates as the program itself sees them, whatever the DPI.
void becomeDpiAware()
{
    using SetContext = BOOL(WINAPI *)(DPI_AWARENESS_CONTEXT);
    const auto set = reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (!set || !set(reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-4})))
        SetProcessDPIAware();
}

LRESULT CALLBACK holderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int hold(const wchar_t *path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    WNDCLASSW cls{};
    cls.lpfnWndProc = holderProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"ReaderHold";
    RegisterClassW(&cls);
    const std::wstring caption = std::wstring(L"hold ") + path;
    CreateWindowExW(0, cls.lpszClassName, caption.c_str(), WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                    nullptr, cls.hInstance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    CloseHandle(file);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const bool move = argc == 5 && std::wstring_view(argv[1]) == L"move";
    if (argc != 3 && !move)
        return 2;
    becomeDpiAware();
    const std::wstring_view command = argv[1];
    if (command == L"hold")
        return hold(argv[2]);
    HWND window = FindWindowW(nullptr, argv[2]);
    if (!window)
        return 1;
    if (command == L"read")
        return read(window);
    if (command == L"close")
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (command == L"minimise")
        return ShowWindowAsync(window, SW_MINIMIZE) ? 0 : 1;
    if (command == L"restore")
        return ShowWindowAsync(window, SW_RESTORE) ? 0 : 1;
    if (move) {
        const int x = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
        const int y = static_cast<int>(std::wcstol(argv[4], nullptr, 10));
        return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 0
                   : 1;
    }
    return 2;
}
