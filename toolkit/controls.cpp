// The part of every control and timer that no backend decides: the
// handlers, the end that stops them, and the trace of changes.

#include "backend.h"

#include "toolkit/controls.h"
#include "toolkit/window.h"

#include <algorithm>
#include <utility>

namespace toolkit {

namespace detail {

ControlCore &coreOf(const Control &control)
{
    return *control.m_core;
}

TimerCore &coreOf(const Timer &timer)
{
    return *timer.m_core;
}

void clicked(const Control &button)
{
    const ControlCore &core = coreOf(button);
    if (!controlShown(button.native()) || !controlEnabled(button.native()) ||
        !takesInput(core.window->native()))
        return;
    // A copy: the handler may unload the window, and the button with it.
    const std::function<void()> click = core.click;
    dispatch(click);
}

void ticked(const Timer &timer)
{
    const std::function<void()> tick = coreOf(timer).tick;
    dispatch(tick);
}

} // namespace detail

void Control::NativeDeleter::operator()(Native *native) const
{
    detail::destroyControl(native);
}

Control::Control(Window &parent, Native *native, const ControlDesign &design)
    : m_core(std::make_unique<detail::ControlCore>()),
      m_native(native)
{
    m_core->name = design.name;
    m_core->window = &parent;
    m_core->tabIndex = design.tabIndex;
    detail::coreOf(parent).controls.push_back(this);
    detail::bindControl(*m_native, *this);
}

Control::~Control()
{
    auto &controls = detail::coreOf(*m_core->window).controls;
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
}

bool Control::isVisible() const
{
    return detail::controlShown(*m_native);
}

void Control::setVisible(bool visible)
{
    detail::showControl(*m_native, visible);
    detail::trace(m_core->name, u"Visible", visible);
}

bool Control::isEnabled() const
{
    return detail::controlEnabled(*m_native);
}

void Control::setEnabled(bool enabled)
{
    detail::enableControl(*m_native, enabled);
    detail::trace(m_core->name, u"Enabled", enabled);
}

std::u16string TextBox::text() const
{
    return detail::boxText(native());
}

void TextBox::setText(std::u16string_view text)
{
    detail::setBoxText(native(), text);
    detail::trace(detail::coreOf(*this).name, u"Text", text);
}

void Button::onClick(std::function<void()> handler)
{
    detail::coreOf(*this).click = std::move(handler);
}

void Timer::NativeDeleter::operator()(Native *native) const
{
    detail::destroyTimer(native);
}

Timer::Timer(Window &parent, std::u16string_view name, int intervalMs)
    : m_core(std::make_unique<detail::TimerCore>()),
      m_native(detail::createTimer(*this, parent, name, intervalMs))
{
}

Timer::~Timer() = default;

void Timer::onTick(std::function<void()> handler)
{
    m_core->tick = std::move(handler);
}

} // namespace toolkit
