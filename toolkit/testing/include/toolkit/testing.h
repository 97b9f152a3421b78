#pragma once

// What tests need beyond the program's own operations: answering message
// boxes, watching the order in which handlers change things, and starting
// over with no window loaded.

#include <functional>
#include <string>
#include <string_view>

namespace toolkit::testing {

// While set, a message box calls the hook instead of opening and returns
// at once.
using MessageBoxHook = std::function<void(std::u16string_view title, std::u16string_view prompt)>;
void setMessageBoxHook(MessageBoxHook hook);

// While set, every change a handler makes to a window or control is reported
// as "Name.Property=value", for example "Text1(2).Visible=false".
using TraceSink = std::function<void(const std::u16string &change)>;
void setTraceSink(TraceSink sink);

// What start() would set: the title the message box shows.
void setApplicationTitle(std::u16string_view title);

// Unloads every window and forgets that the program has ended.
void restart();

} // namespace toolkit::testing
