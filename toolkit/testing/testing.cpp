// The test hooks and the test session, over the state every backend shares.

#include "toolkit/testing.h"
#include "toolkit/driver.h"

#include "backend.h"

#include <charconv>
#include <iterator>
#include <type_traits>
#include <utility>

namespace toolkit::testing {

namespace {

// The value as the trace writes it: a text as it stands, a flag as true or
// false, a number as the shortest text that reads back as it (9810, 5347.5).
std::u16string text(const detail::TracedValue &value)
{
    return std::visit(
        [](const auto &v) -> std::u16string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) {
                return v ? u"true" : u"false";
            } else if constexpr (std::is_same_v<V, Twips>) {
                char digits[32];
                const auto result = std::to_chars(std::begin(digits), std::end(digits), v);
                return std::u16string(digits, result.ptr);
            } else {
                return std::u16string(v);
            }
        },
        value);
}

} // namespace

Session::Session(int &argc, char **argv)
{
    detail::bringUp(argc, argv);
}

// The windows, and what answers boxes, go before the backend does.
Session::~Session()
{
    answerMessageBoxes({});
    restart();
    detail::takeDown();
}

void setMessageBoxHook(MessageBoxHook hook)
{
    detail::programState().messageBoxHook = std::move(hook);
}

void setTraceSink(TraceSink sink)
{
    if (!sink) {
        detail::programState().traceSink = nullptr;
        return;
    }
    detail::programState().traceSink = [sink = std::move(sink)](std::u16string_view object,
                                                                std::u16string_view property,
                                                                const detail::TracedValue &value) {
        std::u16string change(object);
        change += u'.';
        change += property;
        change += u'=';
        change += text(value);
        sink(change);
    };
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
