// The window-manager requests where the backend is built without X11: no
// frame is known before the first show, and the system decides the rest.

#include "internal.h"

namespace toolkit::detail {

std::optional<QMargins> requestFrameExtents(QWidget *)
{
    return std::nullopt;
}

std::optional<QPoint> nativePosition(QWidget *)
{
    return std::nullopt;
}

bool onX11()
{
    return false;
}

bool watchFrame(QWidget *, FrameKnown)
{
    return false;
}

bool companionManaged()
{
    return false;
}

void settleFrames() {}
void setSkipTaskbar(QWidget *) {}
void setFixedFrameHints(QWidget *) {}
void leaveMaximised(QWidget *) {}
void followFirstFramedWindow(QWidget *, bool) {}
void placeAsAsked(QWidget *, const QPoint &) {}
void forgetWindow(QWidget *) {}
void correctRecordedPlace(QWidget *, const QPoint &) {}

} // namespace toolkit::detail
