// The test hooks, over the state every backend shares.

#include "toolkit/testing.h"

#include "backend.h"

#include <utility>

namespace toolkit::testing {

void setMessageBoxHook(MessageBoxHook hook)
{
    detail::programState().messageBoxHook = std::move(hook);
}

void setTraceSink(TraceSink sink)
{
    detail::programState().traceSink = std::move(sink);
}

void setApplicationTitle(std::u16string_view title)
{
    detail::programState().title = title;
}

void restart()
{
    detail::unloadAllWindows();
    detail::programState().ended = false;
}

} // namespace toolkit::testing
