#include "controls.h"

#include "internal.h"
#include "window.h"

#include <QtCore/QTimer>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

#include <limits>

namespace toolkit {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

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
        if (fontMetrics().horizontalAdvance(option.text) <= area.width()) {
            painter.drawControl(QStyle::CE_PushButton, option);
            return;
        }
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.drawItemText(rect(), Qt::AlignCenter | Qt::TextWrapAnywhere, palette(), isEnabled(),
                             caption, QPalette::ButtonText);
    }
};

} // namespace

Control::Control(Window &parent, QWidget *widget, const ControlDesign &design)
    : m_widget(widget)
{
    parent.addControl(widget, design);
}

bool Control::isVisible() const
{
    return !m_widget->isHidden();
}

void Control::setVisible(bool visible)
{
    m_widget->setVisible(visible);
    detail::trace(m_widget, u"Visible", boolText(visible));
}

bool Control::isEnabled() const
{
    return m_widget->isEnabled();
}

void Control::setEnabled(bool enabled)
{
    m_widget->setEnabled(enabled);
    detail::trace(m_widget, u"Enabled", boolText(enabled));
}

TextBox::TextBox(Window &parent, const ControlDesign &design)
    : Control(parent, new QLineEdit(parent.qwidget()), design)
{
    QLineEdit *box = lineEdit();
    // QLineEdit cuts text at 32767 characters by default.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setText(detail::toQString(design.caption));
}

std::u16string TextBox::text() const
{
    return detail::toU16(lineEdit()->text());
}

void TextBox::setText(std::u16string_view text)
{
    lineEdit()->setText(detail::toQString(text));
    if (detail::tracing())
        detail::trace(qwidget(), u"Text", detail::toQString(text));
}

QLineEdit *TextBox::lineEdit() const
{
    return static_cast<QLineEdit *>(qwidget());
}

Label::Label(Window &parent, const ControlDesign &design)
    : Control(parent, new QLabel(parent.qwidget()), design)
{
    auto *label = static_cast<QLabel *>(qwidget());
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
    : Control(parent, new WrappingButton(parent.qwidget()), design),
      m_receiver(std::make_unique<QObject>())
{
    auto *button = static_cast<QPushButton *>(qwidget());
    button->setText(detail::toQString(design.caption));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, m_receiver.get(),
                     [this] { detail::dispatch(m_click); });
}

Button::~Button() = default;

void Button::onClick(std::function<void()> handler)
{
    m_click = std::move(handler);
}

Timer::Timer(Window &parent, std::u16string_view name, int intervalMs)
    : m_timer(new QTimer(parent.qwidget())),
      m_receiver(std::make_unique<QObject>())
{
    m_timer->setObjectName(detail::toQString(name));
    m_timer->setInterval(intervalMs);
    QObject::connect(m_timer, &QTimer::timeout, m_receiver.get(),
                     [this] { detail::dispatch(m_tick); });
    m_timer->start();
}

Timer::~Timer()
{
    m_timer->stop();
}

void Timer::onTick(std::function<void()> handler)
{
    m_tick = std::move(handler);
}

} // namespace toolkit
