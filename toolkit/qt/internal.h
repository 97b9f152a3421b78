#pragma once

// Shared by the Qt backend's own sources; not part of what the program uses.

#include "backend.h"

#include "toolkit/controls.h"
#include "toolkit/design.h"
#include "toolkit/window.h"

#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace toolkit::detail {

inline QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string toU16(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

QFont qtFont(const Font &font);

// Gives a control its place, font, name and tab stop in its window.
void addControl(Window &parent, QWidget *widget, const ControlDesign &design);
QWidget *widgetOf(const Window &window);

// Starts a timer of the window now, or once the window manager has framed
// the window where one is doing so.
void startWhenFramed(Window &window, QTimer *timer);

// Whether a user could reach the control now: shown in a shown window,
// enabled, and not behind a modal window. Text changes through a box's
// accessible interface are refused where a user could not type them (clicks
// are the core's to refuse).
bool reachable(const QWidget *widget);

// A text box; to a screen reader, editable text that is read-only while
// the box is disabled (accessible.cpp).
class BoxWidget : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QRect caretRect() const { return cursorRect(); }
};

void installBoxAccessible();

// X11 window-manager requests; each does nothing, or answers nothing, elsewhere.
// Asks the window manager for the frame it will draw, without waiting: none
// where no window manager runs, otherwise nothing known yet.
std::optional<QMargins> requestFrameExtents(QWidget *window);
void setSkipTaskbar(QWidget *window);
bool onX11();
// Offers the window manager no resize or maximise for a window of fixed size.
void setFixedFrameHints(QWidget *window);
// Asks the window manager to take a window out of its maximised or full-screen state.
void leaveMaximised(QWidget *window);

// Calls known with the frame, in device-independent pixels, once the window
// manager has finished framing the window, and again whenever it tells of a
// new frame. False where no X server runs: nothing will call.
using FrameKnown = std::function<void(const QMargins &frame)>;
bool watchFrame(QWidget *window, FrameKnown known);
// Learns at once the frame of each window that the window manager has framed
// since the last events were handled: what it learns is otherwise read a
// moment later, and a click that came with the frame (the help panel's first
// use, which copies the query window's size) must see it.
void settleFrames();
// Whether a window that stands beside the program's first framed window (no
// frame, taskbar button or focus of its own) is to be managed by the running
// window manager rather than left alone.
bool companionManaged();
// Such a window follows the program's first framed window in the stacking
// and onto and off the screen: managed, through the window manager; left
// alone, through the program.
void followFirstFramedWindow(QWidget *window, bool managed);
// Asks the window manager to put a managed window there, as a pager asks for
// a place the user chose: KWin keeps a window a program moves inside the
// work area, and one a pager moves where it is put, also past the edge.
void placeAsAsked(QWidget *window, const QPoint &place);
// Stops following a window that is going.
void forgetWindow(QWidget *window);
// Where the X server has the window's client area, in device-independent pixels.
std::optional<QPoint> nativePosition(QWidget *window);
// Where Qt's record of the window's place differs from where the X server
// has it, corrects the record without moving the window.
void correctRecordedPlace(QWidget *window, const QPoint &real);

} // namespace toolkit::detail

namespace toolkit {

struct Control::Native {
    Control *control = nullptr;
    QWidget *widget = nullptr;         // owned by the window
    std::unique_ptr<QObject> receiver; // its going cuts the connection
};

struct Timer::Native {
    QTimer *timer = nullptr; // owned by the window
    std::unique_ptr<QObject> receiver;
};

} // namespace toolkit
