#pragma once

// The state behind a top-level window of ours, shared by window.cpp (its
// creation, place, size and DPI), focus.cpp (its controls, their order and
// the focus) and messages.cpp (its window procedure).

#include "internal.h"

#include "toolkit/window.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

namespace detail {

inline constexpr wchar_t kFormClass[] = L"ToolkitForm";

// Control ids are 100 plus the tab index: never IDOK (1) or IDCANCEL (2),
// which the dialog manager sends for Enter and Esc.
inline constexpr int kFirstControlId = 100;

void registerFormClass();

} // namespace detail

struct Window::Native {
    Window *window = nullptr;
    HWND hwnd = nullptr;
    BorderStyle border = BorderStyle::FixedSingle;
    bool takesFocus = true;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT dpi = 96; // the DPI of the monitor it stands on
    std::optional<detail::FontChoice> font;
    const Picture *picture = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::vector<Control::Native *> controls;
    std::vector<Timer::Native *> timers;
    UINT_PTR nextTimerId = 1;
    HWND focus = nullptr; // the control that gets the focus back when the window is activated
    bool shown = false;   // once shown, until it goes
    bool frameSettled = false;
    bool painted = false;
    RECT insets{}; // from the window rectangle in to what the user sees

    // window.cpp
    RECT windowRect() const;
    void refreshInsets();
    RECT outer();
    void setOuter(const RECT &seen);
    void setClientSize(int clientWidth, int clientHeight);
    void settleFrame(bool last);
    RECT controlRect(const Control::Native &control) const;
    void placeControl(const Control::Native &control) const;
    void setControlFont(const Control::Native &control) const;
    void makeIcons();
    void changeDpi(UINT newDpi, const RECT &suggested);
    SIZE scaledSize(UINT newDpi) const;

    // focus.cpp
    Control::Native *controlOf(HWND child) const;
    void applyTabOrder(const std::vector<Control::Native *> &tabOrder);
    HWND firstTabStop() const;
    void restoreFocus();

    // messages.cpp: whether it handled the message, and its result.
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
};

} // namespace toolkit
