#include "text.h"

#include <limits>
#include <stdexcept>
#include <windows.h>

namespace result_sheet::detail {
namespace {

// Null when the bytes are not UTF-8 (MB_ERR_INVALID_CHARS refuses overlong
// forms, surrogates and everything beyond U+10FFFF).
bool toUtf16(std::string_view bytes, std::wstring *out)
{
    if (bytes.empty())
        return true;
    // The call counts in int; no line of a list comes near that.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    if (length == 0)
        return false;
    if (out) {
        out->resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                            static_cast<int>(bytes.size()), out->data(), length);
    }
    return true;
}

} // namespace

// The system says only whether a text is UTF-8, not where it stops being so:
// asked a line at a time, it names the line, which is all a fault tells.
std::optional<std::size_t> utf8Failure(std::string_view bytes)
{
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = lineEnd(bytes, start);
        if (!toUtf16(bytes.substr(start, end - start), nullptr))
            return start;
        start = end;
    }
    return std::nullopt;
}

std::u32string utf8ToCodePoints(std::string_view utf8)
{
    std::wstring wide;
    if (!toUtf16(utf8, &wide))
        throw std::invalid_argument("text is not UTF-8");
    std::u32string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = wide[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < wide.size()) {
            out += 0x10000 + ((unit - 0xD800) << 10) + (char32_t{wide[i + 1]} - 0xDC00);
            ++i;
        } else {
            out += unit;
        }
    }
    return out;
}

} // namespace result_sheet::detail
