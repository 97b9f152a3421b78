#pragma once

// A top-level window: caption, border, icon, taskbar button, and its place
// and size in twips. Left, Top, Width and Height are the outer rectangle,
// frame and title bar included, as the program computes with them.
//
// A window manager tells the frame only after it has mapped the window, yet
// a window is centred before it is first shown. So the window asks the
// window manager for its frame extents when it is created (the EWMH frame
// extents request), uses the frame the window manager reports once shown,
// and falls back to the frame the window was designed with where nothing
// tells it.

#include "design.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace toolkit {

namespace detail {
class WindowRefBase;
}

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
    Native &native() const { return *d; }

private:
    friend class detail::WindowRefBase;

    void load();
    // Called once the window has closed and is to be unloaded.
    void onClosed(std::function<void()> handler);

    std::unique_ptr<Native> d;
};

} // namespace toolkit
