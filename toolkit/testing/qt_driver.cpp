// The test driver over Qt widgets: QTest's mouse and key events to the
// widgets a user would reach, and the real QMessageBox found as it opens.

#include "toolkit/driver.h"

#include "toolkit/qt/testing.h"
#include "toolkit/testing.h"
#include "toolkit/twips.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

namespace toolkit::testing {

namespace {

std::u16string u16(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

QString qs(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

struct Answerer {
    QTimer poll;
    MessageBoxAnswer seen;
    bool answering = false;
};
Answerer *g_answerer = nullptr;

MessageBoxSeen read(const QMessageBox &box)
{
    MessageBoxSeen seen;
    seen.title = u16(box.windowTitle());
    seen.prompt = u16(box.text());
    for (QAbstractButton *button : box.buttons())
        seen.buttons.push_back(u16(button->text()));
    seen.icon = box.icon() != QMessageBox::NoIcon || !box.iconPixmap().isNull();
    if (const QWidget *owner = box.parentWidget())
        seen.owner = u16(owner->window()->objectName());
    return seen;
}

void answerOpenBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || g_answerer->answering || box->buttons().isEmpty())
        return;
    g_answerer->answering = true;
    const MessageBoxAnswer seen = g_answerer->seen;
    const QPointer<QMessageBox> open(box);
    seen(read(*box));
    // What the test did meanwhile may have closed the box already.
    if (open && open->isVisible())
        QTest::mouseClick(open->buttons().value(0), Qt::LeftButton);
    g_answerer->answering = false;
}

} // namespace

void processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void click(const Control &control)
{
    QWidget *widget = widgetOf(control);
    QWidget *window = widget->window();
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    QWidget *hit = window->childAt(centre);
    QWidget *target = hit ? hit : window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, centre));
    processEvents();
}

void pressFromOutside(const Button &button)
{
    auto *push = static_cast<QAbstractButton *>(widgetOf(button));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(push);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The button is let go, and clicked, by a timer a moment later; one never
    // let go shows in the test as a click that did not come.
    constexpr int kReleaseBoundMs = 10000;
    const bool released = QTest::qWaitFor([push] { return !push->isDown(); }, kReleaseBoundMs);
    Q_UNUSED(released);
    processEvents();
}

void press(Key key)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    switch (key) {
    case Key::Enter:
        QTest::keyClick(target, Qt::Key_Return);
        break;
    case Key::Escape:
        QTest::keyClick(target, Qt::Key_Escape);
        break;
    case Key::Tab:
        QTest::keyClick(target, Qt::Key_Tab);
        break;
    case Key::BackTab:
        QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Key::Space:
        QTest::keyClick(target, Qt::Key_Space);
        break;
    case Key::Backspace:
        QTest::keyClick(target, Qt::Key_Backspace);
        break;
    }
    processEvents();
}

void type(const TextBox &box, std::u16string_view text)
{
    auto *edit = static_cast<QLineEdit *>(widgetOf(box));
    // As a click into it gives it: no text selected.
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_End);
    // A key a character, as an input method hands over what QTest's own
    // typing, ASCII only, cannot; a surrogate pair stays one character.
    const QString typed = qs(text);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const qsizetype length = typed[i].isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, typed.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
    }
    processEvents();
}

std::u16string focusedControl()
{
    const QWidget *focused = QApplication::focusWidget();
    return focused ? u16(focused->objectName()) : std::u16string();
}

// What the close box's request comes to: QWidget::close() would close a
// window that a modal one blocks, whose close box the window system's request
// does not reach.
void requestClose(const Window &window)
{
    QWidget *widget = widgetOf(window);
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == widget)
        widget->close();
    processEvents();
}

void closeFromOutside(const Window &window)
{
    widgetOf(window)->close();
}

void moveFromOutside(const Window &window, Twips left, Twips top)
{
    // The frame as the window counts it, which a platform without a window
    // manager may not draw.
    QWidget *widget = widgetOf(window);
    const QPoint frame(widget->geometry().x() - pixelsFromTwips(window.left()),
                       widget->geometry().y() - pixelsFromTwips(window.top()));
    widget->move(QPoint(pixelsFromTwips(left), pixelsFromTwips(top)) + frame);
    processEvents();
}

bool anyWindowShown()
{
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            return true;
    }
    return false;
}

void holdTimer(const Timer &timer)
{
    timerOf(timer)->stop();
}

void tick(const Timer &timer)
{
    // The signal the timer itself sends, through the same connection.
    QMetaObject::invokeMethod(timerOf(timer), "timeout");
    processEvents();
}

void answerMessageBoxes(MessageBoxAnswer seen)
{
    if (!seen) {
        delete g_answerer;
        g_answerer = nullptr;
        return;
    }
    if (!g_answerer) {
        g_answerer = new Answerer;
        g_answerer->poll.setInterval(5);
        QObject::connect(&g_answerer->poll, &QTimer::timeout, [] { answerOpenBox(); });
        g_answerer->poll.start();
    }
    g_answerer->seen = std::move(seen);
}

} // namespace toolkit::testing
