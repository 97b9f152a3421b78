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

void setSkipTaskbar(QWidget *) {}

} // namespace toolkit::detail
