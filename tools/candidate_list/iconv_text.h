#pragma once

// Character-set conversion through the C library's iconv, so that no decoding
// rule of GB18030 or UTF-8 is written by hand here.

#include <optional>
#include <string>
#include <string_view>

namespace candidate_list::detail {

struct DecodeFailure {
    std::size_t offset = 0; // first byte that is not valid in the charset
};

// Converts bytes in charset to UTF-8; on failure, where it stopped.
std::string convertToUtf8(std::string_view bytes, const char *charset,
                          std::optional<DecodeFailure> &failure);

// Converts well-formed UTF-8 to code points.
std::u32string utf8ToCodePoints(std::string_view utf8);

std::string codePointsTo(std::u32string_view text, const char *charset, bool &ok);

} // namespace candidate_list::detail
