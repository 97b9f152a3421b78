#pragma once

// Shared by the toolkit's own sources; not part of what the program uses.

#include "design.h"

#include <QtCore/QMargins>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QObject;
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

// Runs an event handler unless the program has ended: nothing runs after end().
void dispatch(const std::function<void()> &handler);

// Reports a change to the test's trace sink, if there is one.
bool tracing();
void trace(const QObject *object, std::u16string_view property, const QString &value);

// X11 window-manager requests; each does nothing, or answers nothing, elsewhere.
std::optional<QMargins> requestFrameExtents(QWidget *window);
void setSkipTaskbar(QWidget *window);

} // namespace toolkit::detail
