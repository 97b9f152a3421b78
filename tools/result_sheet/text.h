#pragma once

// The list's bytes as text. UTF-8 is read by the system (glibc's iconv, or
// Win32's MultiByteToWideChar); GB18030 and the GBK and GB 2312 repertoires
// come from tables made from glibc's iconv at build time, so that both
// platforms decode alike and no rule of those charsets is written by hand.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace result_sheet::detail {

// Where the line that starts at start ends, past its line break: LF, CRLF,
// or CR alone, as old Mac exports end their lines.
std::size_t lineEnd(std::string_view text, std::size_t start);

// Where bytes stop being UTF-8: at or before the first byte that is not, and
// on its line; nothing when all of them are.
std::optional<std::size_t> utf8Failure(std::string_view bytes);

// GB18030 bytes as UTF-8, or nothing, with failure the offset of the first
// sequence that is not GB18030.
std::optional<std::string> gb18030ToUtf8(std::string_view bytes, std::size_t &failure);

// Well-formed UTF-8 as code points.
std::u32string utf8ToCodePoints(std::string_view utf8);

std::string codePointsToUtf8(std::u32string_view text);
void appendUtf8(std::string &out, char32_t c);

bool inGbk(char32_t c);
bool inGb2312(char32_t c);

} // namespace result_sheet::detail
