// The part of every window that no backend decides: its edges in twips as
// they were set, its handlers, the close and the first show.

#include "backend.h"

#include "toolkit/controls.h"
#include "toolkit/program.h"
#include "toolkit/window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

Twips readEdge(const std::optional<detail::Remembered> &edge, int now)
{
    return edge && edge->pixel == now ? edge->value : detail::twipsFromNative(now);
}

// Sets one edge of the outer rectangle, in twips, and remembers the value.
void setEdge(Window::Native &native, std::optional<detail::Remembered> &edge,
             int detail::PixelRect::*field, Twips value, std::u16string_view name,
             std::u16string_view property)
{
    const detail::PixelRect before = detail::outerRect(native);
    edge = detail::Remembered{value, detail::nativePixels(value)};
    detail::PixelRect rect = before;
    rect.*field = edge->pixel;
    // A window docked by polling must cost the window system nothing while
    // nothing moves.
    if (rect != before)
        detail::setOuterRect(native, rect);
    detail::trace(name, property, value);
}

// The controls in the order Tab visits them: by tab index, and among equal
// indices in the order they were made.
std::vector<Control::Native *> tabOrder(const detail::WindowCore &core)
{
    std::vector<const Control *> controls(core.controls.begin(), core.controls.end());
    std::stable_sort(controls.begin(), controls.end(), [](const Control *a, const Control *b) {
        return detail::coreOf(*a).tabIndex < detail::coreOf(*b).tabIndex;
    });
    std::vector<Control::Native *> order;
    order.reserve(controls.size());
    for (const Control *control : controls)
        order.push_back(&control->native());
    return order;
}

} // namespace

namespace detail {

WindowCore &coreOf(const Window &window)
{
    return *window.m_core;
}

bool closeAsked(Window &window)
{
    // Unloading destroys the window's state; copies on the stack run on.
    const auto unload = coreOf(window).unload;
    const auto closed = coreOf(window).closed;
    std::int16_t cancel = 0;
    if (unload)
        dispatch([&] { unload(cancel); });
    if (cancel != 0)
        return false;
    // An unload handler that ended the program leaves the unloading to
    // start(): a close that comes while a handler of the window waits in a
    // message box must not pull the window from under it.
    if (closed && !hasEnded())
        closed();
    return true;
}

int recentredStart(const std::optional<Remembered> &edge, int start, int guessedSize, int realSize)
{
    return nativePixels(readEdge(edge, start) +
                        (twipsFromNative(guessedSize) - twipsFromNative(realSize)) / 2);
}

PixelRect recentred(const Window &window, const PixelRect &guessed, int realWidth, int realHeight)
{
    const WindowCore &core = coreOf(window);
    return PixelRect{recentredStart(core.left, guessed.left, guessed.width, realWidth),
                     recentredStart(core.top, guessed.top, guessed.height, realHeight), realWidth,
                     realHeight};
}

} // namespace detail

void Window::NativeDeleter::operator()(Native *native) const
{
    detail::destroyWindow(native);
}

Window::Window(const WindowDesign &design)
    : m_core(std::make_unique<detail::WindowCore>()),
      m_native(detail::createWindow(*this, design))
{
    m_core->name = design.name;
}

Window::~Window() = default;

Twips Window::left() const
{
    return readEdge(m_core->left, detail::outerRect(*m_native).left);
}

Twips Window::top() const
{
    return readEdge(m_core->top, detail::outerRect(*m_native).top);
}

Twips Window::width() const
{
    return readEdge(m_core->width, detail::outerRect(*m_native).width);
}

Twips Window::height() const
{
    return readEdge(m_core->height, detail::outerRect(*m_native).height);
}

void Window::setLeft(Twips left)
{
    setEdge(*m_native, m_core->left, &detail::PixelRect::left, left, m_core->name, u"Left");
}

void Window::setTop(Twips top)
{
    setEdge(*m_native, m_core->top, &detail::PixelRect::top, top, m_core->name, u"Top");
}

void Window::setWidth(Twips width)
{
    setEdge(*m_native, m_core->width, &detail::PixelRect::width, width, m_core->name, u"Width");
}

void Window::setHeight(Twips height)
{
    setEdge(*m_native, m_core->height, &detail::PixelRect::height, height, m_core->name, u"Height");
}

bool Window::isVisible() const
{
    return detail::isShown(*m_native);
}

void Window::setVisible(bool visible)
{
    detail::trace(m_core->name, u"Visible", visible);
    if (visible == isVisible())
        return;
    if (!visible) {
        detail::hide(*m_native);
        return;
    }
    if (!std::exchange(m_core->shownOnce, true)) {
        const std::vector<Control::Native *> order = tabOrder(*m_core);
        detail::applyTabOrder(*m_native, order);
        const auto first = std::find_if(order.begin(), order.end(), [](const Control::Native *c) {
            return detail::isTabStop(*c) && detail::controlShown(*c) && detail::controlEnabled(*c);
        });
        if (first != order.end())
            detail::setFirstFocus(*m_native, **first);
    }
    detail::show(*m_native);
}

void Window::onLoad(std::function<void()> handler)
{
    m_core->load = std::move(handler);
}

void Window::onUnload(std::function<void(std::int16_t &)> handler)
{
    m_core->unload = std::move(handler);
}

void Window::load()
{
    detail::dispatch(m_core->load);
}

void Window::onClosed(std::function<void()> handler)
{
    m_core->closed = std::move(handler);
}

} // namespace toolkit
