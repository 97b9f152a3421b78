/*
 * Builds the Qt widgets behind the toolkit's text boxes, labels, buttons and timers, and passes
 * the core's calls on to them. A control's constructor has made() create the widget inside the
 * parent window and hands the resulting Native record to the Control base; its body then finishes
 * the widget through native(). The window owns widget and QTimer, so destroying a record leaves
 * them standing. Clicks and ticks travel back through connections tied to the record's receiver,
 * and bindControl() must have run before a click arrives, because the handler dereferences the
 * bound control.
 */
#include "internal.h"

#include "toolkit/controls.h"
#include "toolkit/window.h"

#include <QtCore/QTimer>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

#include <limits>

namespace toolkit {

namespace {

// QPushButton draws its caption on one line and lets it run past the edges;
// a narrow button here wraps it instead, down to a character a line.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        // A caption measuring 60 pixels in a contents area of 40 fails this test and is wrapped
        // below.
        if (fontMetrics().horizontalAdvance(option.text) <= area.width()) {
            painter.drawControl(QStyle::CE_PushButton, option);
            return;
        }
        const QString caption = option.text;
        // Only the local option loses its text, so the style draws an empty button and the saved
        // caption goes on top.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.drawItemText(rect(), Qt::AlignCenter | Qt::TextWrapAnywhere, palette(), isEnabled(),
                             caption, QPalette::ButtonText);
    }
};

// Each control is made in its parent window and given its design there.
template <class W> Control::Native *made(Window &parent, const ControlDesign &design)
{
    // Held by unique_ptr until release(), so an exception on the way frees the record.
    auto native = std::make_unique<Control::Native>();
    native->widget = new W(detail::widgetOf(parent));
    detail::addControl(parent, native->widget, design);
    return native.release();
}

// The cast is unchecked: only records made by TextBox may come here.
QLineEdit *lineEdit(const Control::Native &native)
{
    return static_cast<QLineEdit *>(native.widget);
}

} // namespace

namespace detail {

bool reachable(const QWidget *widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    const QWidget *modal = QApplication::activeModalWidget();
    // Controls inside the modal window itself stay reachable.
    return modal == nullptr || modal == widget->window();
}

void bindControl(Control::Native &native, Control &control)
{
    native.control = &control;
}

// The widget goes with its window.
void destroyControl(Control::Native *native)
{
    delete native;
}

bool isTabStop(const Control::Native &native)
{
    // The policy is a set of flags: StrongFocus contains TabFocus and passes, ClickFocus alone
    // does not.
    return (native.widget->focusPolicy() & Qt::TabFocus) != 0;
}

bool controlShown(const Control::Native &native)
{
    // Once set visible, a control counts as shown even while its window is hidden; isVisible()
    // would then say false.
    return !native.widget->isHidden();
}

void showControl(Control::Native &native, bool visible)
{
    native.widget->setVisible(visible);
}

bool controlEnabled(const Control::Native &native)
{
    return native.widget->isEnabled();
}

void enableControl(Control::Native &native, bool enabled)
{
    native.widget->setEnabled(enabled);
}

std::u16string boxText(const Control::Native &native)
{
    return toU16(lineEdit(native)->text());
}

void setBoxText(Control::Native &native, std::u16string_view text)
{
    lineEdit(native)->setText(toQString(text));
}

} // namespace detail

TextBox::TextBox(Window &parent, const ControlDesign &design)
    : Control(parent, made<detail::BoxWidget>(parent, design), design)
{
    QLineEdit *box = lineEdit(native());
    // QLineEdit cuts text at 32767 characters by default.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Follows setMaxLength(), or a longer caption would already have been cut.
    box->setText(detail::toQString(design.caption));
}

Label::Label(Window &parent, const ControlDesign &design)
    : Control(parent, made<QLabel>(parent, design), design)
{
    auto *label = static_cast<QLabel *>(native().widget);
    // Keeps a caption that looks like markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(detail::toQString(design.caption));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    if (design.foreColour) {
        const Colour c = *design.foreColour;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(c.red, c.green, c.blue));
        label->setPalette(palette);
    }
}

Button::Button(Window &parent, const ControlDesign &design)
    : Control(parent, made<WrappingButton>(parent, design), design)
{
    // The click handler keeps this reference, which holds because the receiver goes with the
    // record.
    Native &n = native();
    auto *button = static_cast<QPushButton *>(n.widget);
    button->setText(detail::toQString(design.caption));
    button->setAutoDefault(false);
    n.receiver = std::make_unique<QObject>();
    // QPushButton clicks whatever asks it to, hidden or not (an assistive
    // client's press action, click() from anywhere): the core decides.
    QObject::connect(button, &QPushButton::clicked, n.receiver.get(), [&n] {
        detail::settleFrames();
        detail::clicked(*n.control);
    });
}

namespace detail {

Timer::Native *createTimer(Timer &timer, Window &parent, std::u16string_view name, int intervalMs)
{
    auto n = std::make_unique<Timer::Native>();
    n->timer = new QTimer(widgetOf(parent));
    n->timer->setObjectName(toQString(name));
    n->timer->setInterval(intervalMs);
    n->receiver = std::make_unique<QObject>();
    QObject::connect(n->timer, &QTimer::timeout, n->receiver.get(), [&timer] { ticked(timer); });
    // Comes last because it may start the timer at once, with interval and connection already
    // needed.
    startWhenFramed(parent, n->timer);
    return n.release();
}

void destroyTimer(Timer::Native *native)
{
    // The QTimer lives on with its window and would keep firing if not stopped here.
    native->timer->stop();
    delete native;
}

} // namespace detail

} // namespace toolkit
