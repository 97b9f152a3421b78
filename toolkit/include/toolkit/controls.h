#pragma once

// The controls a window is built of: text boxes, labels, push buttons, a
// periodic timer, and control arrays of them. Each is a native control that
// its window owns; the wrapper only forwards, so it may go before the
// control does.

#include "design.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class Control;
class Timer;
class Window;

namespace detail {
struct ControlCore;
struct TimerCore;
ControlCore &coreOf(const Control &control);
TimerCore &coreOf(const Timer &timer);
} // namespace detail

class Control {
public:
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    // A hidden control is not drawn and takes no focus, click or key, from
    // the user or from an assistive client.
    bool isVisible() const;
    void setVisible(bool visible);
    bool isEnabled() const;
    void setEnabled(bool enabled);

    // The backend's own state of the control; opaque above the toolkit.
    struct Native;
    Native &native() const { return *m_native; }

protected:
    // Takes the backend's state, made for the design in its window, which
    // outlives it.
    Control(Window &parent, Native *native, const ControlDesign &design);
    ~Control();

private:
    friend detail::ControlCore &detail::coreOf(const Control &control);

    struct NativeDeleter {
        void operator()(Native *native) const;
    };
    std::unique_ptr<detail::ControlCore> m_core;
    std::unique_ptr<Native, NativeDeleter> m_native;
};

// A one-line box, left-aligned, with no length limit: whatever is typed or
// pasted is kept exactly.
class TextBox : public Control {
public:
    TextBox(Window &parent, const ControlDesign &design);

    std::u16string text() const;
    void setText(std::u16string_view text);
};

// Left-aligned, opaque, not sized to its text: a caption wider than the
// label wraps, and what lies below its bottom edge is cut off.
class Label : public Control {
public:
    Label(Window &parent, const ControlDesign &design);
};

// Never a default or cancel button. A caption too wide for the button wraps,
// down to one character a line.
class Button : public Control {
public:
    Button(Window &parent, const ControlDesign &design);

    void onClick(std::function<void()> handler);
};

// Ticks every interval, through the event loop, while its window is loaded.
class Timer {
public:
    Timer(Window &parent, std::u16string_view name, int intervalMs);
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;
    ~Timer();

    void onTick(std::function<void()> handler);

    struct Native;
    Native &native() const { return *m_native; }

private:
    friend detail::TimerCore &detail::coreOf(const Timer &timer);

    struct NativeDeleter {
        void operator()(Native *native) const;
    };
    std::unique_ptr<detail::TimerCore> m_core;
    std::unique_ptr<Native, NativeDeleter> m_native;
};

class IndexOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Controls reached by index, as Text1(0) to Text1(3), one design each.
template <class C> class ControlArray {
public:
    template <std::size_t N> ControlArray(Window &parent, const ControlDesign (&designs)[N])
    {
        m_controls.reserve(N);
        for (const ControlDesign &design : designs)
            m_controls.push_back(std::make_unique<C>(parent, design));
    }

    C &operator()(int index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_controls.size())
            throw IndexOutOfRange("control array index " + std::to_string(index) + " out of range");
        return *m_controls[static_cast<std::size_t>(index)];
    }

    int size() const { return static_cast<int>(m_controls.size()); }

private:
    std::vector<std::unique_ptr<C>> m_controls;
};

} // namespace toolkit
