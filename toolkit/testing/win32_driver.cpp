// The test driver over the Win32 controls: mouse and key messages to the
// real windows, delivered through the program's own message loop step (and
// so through the dialog manager), and the real MessageBox found by a thread
// timer that its modal loop runs.

#include "toolkit/driver.h"
#include "toolkit/testing.h"
#include "toolkit/win32/testing.h"

#include <iterator>
#include <string>

namespace toolkit::testing {

namespace {

std::u16string textOf(HWND hwnd)
{
    wchar_t text[512] = {};
    const int length = GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    return std::u16string(text, text + (length > 0 ? length : 0));
}

std::wstring classOf(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    return name;
}

LPARAM pointParam(POINT p)
{
    return static_cast<LPARAM>((static_cast<unsigned>(p.y) & 0xFFFFu) << 16 |
                               (static_cast<unsigned>(p.x) & 0xFFFFu));
}

// The key's lParam as the system fills it in: one repeat, its scan code,
// and for a release the previous-state and transition bits.
LPARAM keyParam(UINT vk, bool up)
{
    const auto scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    LPARAM value = 1 | (scan << 16);
    if (up)
        value |= LPARAM{3} << 30;
    return value;
}

void postKey(HWND target, UINT vk)
{
    PostMessageW(target, WM_KEYDOWN, vk, keyParam(vk, false));
    PostMessageW(target, WM_KEYUP, vk, keyParam(vk, true));
}

// The message box MessageBox makes: the system's dialog class, shown.
HWND openMessageBox()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM result) -> BOOL {
            if (classOf(hwnd) == L"#32770" && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND *>(result) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// MessageBox's prompt is the static control of this id.
constexpr int kMessageBoxText = 0xFFFF;

MessageBoxSeen read(HWND box, HWND &firstButton)
{
    MessageBoxSeen seen;
    seen.title = textOf(box);
    seen.prompt = textOf(GetDlgItem(box, kMessageBoxText));
    firstButton = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const std::wstring cls = classOf(child);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (cls == L"Button") {
            seen.buttons.push_back(textOf(child));
            if (!firstButton)
                firstButton = child;
        } else if (cls == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
            // The box keeps its icon control for every kind; only one that
            // holds an icon shows it.
            seen.icon = seen.icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
        }
    }
    seen.owner = windowName(GetWindow(box, GW_OWNER));
    return seen;
}

MessageBoxAnswer g_answer;
UINT_PTR g_answerTimer = 0;
bool g_answering = false;

void CALLBACK answerOpenBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_answering || !g_answer)
        return;
    HWND box = openMessageBox();
    if (!box)
        return;
    g_answering = true;
    HWND button = nullptr;
    const MessageBoxSeen seen = read(box, button);
    const MessageBoxAnswer answer = g_answer;
    answer(seen);
    // What the test did meanwhile may have closed the box already.
    if (button && IsWindow(button) && IsWindowVisible(box))
        SendMessageW(button, BM_CLICK, 0, 0);
    g_answering = false;
}

} // namespace

void processEvents()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            break;
        deliver(message);
    }
}

void click(const Control &control)
{
    HWND hwnd = handleOf(control);
    HWND parent = GetParent(hwnd);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // A window disabled behind a modal one takes no click at all.
    if (!IsWindowVisible(parent) || !IsWindowEnabled(parent))
        return;
    POINT inParent = centre;
    ScreenToClient(parent, &inParent);
    HWND hit = ChildWindowFromPointEx(parent, inParent, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (!hit || hit == parent)
        return;
    POINT local = centre;
    ScreenToClient(hit, &local);
    PostMessageW(hit, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(local));
    PostMessageW(hit, WM_LBUTTONUP, 0, pointParam(local));
    processEvents();
}

// What a screen reader's default action on a push button sends it.
void pressFromOutside(const Button &button)
{
    SendMessageW(handleOf(button), BM_CLICK, 0, 0);
    processEvents();
}

void press(Key key)
{
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (!target)
        return;
    switch (key) {
    case Key::Enter:
        postKey(target, VK_RETURN);
        break;
    case Key::Escape:
        postKey(target, VK_ESCAPE);
        break;
    case Key::Tab:
        postKey(target, VK_TAB);
        break;
    case Key::BackTab: {
        // The dialog manager reads Shift from the thread's keyboard state.
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE shift = keys[VK_SHIFT];
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        postKey(target, VK_TAB);
        processEvents();
        keys[VK_SHIFT] = shift;
        SetKeyboardState(keys);
        break;
    }
    case Key::Space:
        postKey(target, VK_SPACE);
        break;
    case Key::Backspace:
        postKey(target, VK_BACK);
        break;
    }
    processEvents();
}

void type(const TextBox &box, std::u16string_view text)
{
    HWND hwnd = handleOf(box);
    // As a click into it gives it: no text selected, the caret at the end.
    SetFocus(hwnd);
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(hwnd));
    SendMessageW(hwnd, EM_SETSEL, end, static_cast<LPARAM>(end));
    for (char16_t c : text)
        PostMessageW(hwnd, WM_CHAR, c, 1);
    processEvents();
}

std::u16string focusedControl()
{
    return controlName(GetFocus());
}

void requestClose(const Window &window)
{
    PostMessageW(handleOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
    processEvents();
}

void closeFromOutside(const Window &window)
{
    SendMessageW(handleOf(window), WM_CLOSE, 0, 0);
}

void moveFromOutside(const Window &window, Twips left, Twips top)
{
    SetWindowPos(handleOf(window), nullptr, devicePixels(window, left), devicePixels(window, top),
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    processEvents();
}

bool anyWindowShown()
{
    bool shown = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM result) -> BOOL {
            if (IsWindowVisible(hwnd)) {
                *reinterpret_cast<bool *>(result) = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

void holdTimer(const Timer &timer)
{
    KillTimer(timerWindow(timer), timerId(timer));
}

void tick(const Timer &timer)
{
    PostMessageW(timerWindow(timer), WM_TIMER, timerId(timer), 0);
    processEvents();
}

void answerMessageBoxes(MessageBoxAnswer seen)
{
    g_answer = std::move(seen);
    if (g_answer && !g_answerTimer)
        g_answerTimer = SetTimer(nullptr, 0, 10, answerOpenBox);
    else if (!g_answer && g_answerTimer) {
        KillTimer(nullptr, g_answerTimer);
        g_answerTimer = 0;
    }
}

} // namespace toolkit::testing
