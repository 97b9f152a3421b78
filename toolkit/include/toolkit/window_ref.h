#pragma once

// Program-wide references named like the windows. The first use creates the
// window and runs its load handler to the end before the access goes on;
// within the load handler the reference yields the window being loaded. A
// window closed from outside is unloaded, and the next use loads it anew.

#include <memory>

namespace toolkit {

class Window;

namespace detail {

class WindowRefBase {
public:
    WindowRefBase(const WindowRefBase &) = delete;
    WindowRefBase &operator=(const WindowRefBase &) = delete;

    bool isLoaded() const { return m_window != nullptr; }
    // The window, loaded first if it is not.
    Window &window();
    void unload();

protected:
    using Factory = std::unique_ptr<Window> (*)();
    explicit WindowRefBase(Factory create);
    ~WindowRefBase();

private:
    Factory m_create;
    std::unique_ptr<Window> m_window;
};

} // namespace detail

template <class W> class WindowRef : public detail::WindowRefBase {
public:
    WindowRef()
        : WindowRefBase([]() -> std::unique_ptr<Window> { return std::make_unique<W>(); })
    {
    }

    W *operator->() { return &get(); }
    W &get() { return static_cast<W &>(window()); }
};

} // namespace toolkit
