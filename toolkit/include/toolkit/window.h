#pragma once

// A top-level window: caption, border, icon, taskbar button, and its place
// and size in twips. Left, Top, Width and Height are the outer rectangle,
// frame and title bar included, as the program computes with them. Where
// the system tells the real frame only once the window is shown, the window
// keeps the centre of its outer rectangle when it learns it.

#include "design.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace toolkit {

class Window;

namespace detail {
class WindowRefBase;
struct WindowCore;
WindowCore &coreOf(const Window &window);
} // namespace detail

class Window {
public:
    explicit Window(const WindowDesign &design);
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;
    virtual ~Window();

    Twips left() const;
    Twips top() const;
    Twips width() const;
    Twips height() const;
    void setLeft(Twips left);
    void setTop(Twips top);
    void setWidth(Twips width);
    void setHeight(Twips height);

    // Shows or hides the window without unloading it; place and size stay.
    bool isVisible() const;
    void setVisible(bool visible);

    // The load handler runs on first use, before the window is shown. The
    // unload handler runs when the window is asked to close; setting cancel
    // to non-zero keeps it open.
    void onLoad(std::function<void()> handler);
    void onUnload(std::function<void(std::int16_t &cancel)> handler);

    // The backend's own state of the window; opaque above the toolkit.
    struct Native;
    Native &native() const { return *m_native; }

private:
    friend class detail::WindowRefBase;
    friend detail::WindowCore &detail::coreOf(const Window &window);

    void load();
    // Called once the window has closed and is to be unloaded.
    void onClosed(std::function<void()> handler);

    // The backend makes and destroys its state.
    struct NativeDeleter {
        void operator()(Native *native) const;
    };
    std::unique_ptr<detail::WindowCore> m_core;
    std::unique_ptr<Native, NativeDeleter> m_native;
};

} // namespace toolkit
