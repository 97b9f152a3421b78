#include "text.h"

#include "charset_tables.h"

#include <algorithm>

namespace result_sheet::detail {

std::size_t lineEnd(std::string_view text, std::size_t start)
{
    const std::size_t at = text.find_first_of("\r\n", start);
    if (at == std::string_view::npos)
        return text.size();
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}

namespace {

// One sequence at the start of bytes: its code point (or kInvalid) and length.
std::pair<char32_t, std::size_t> decodeGb18030(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    const char32_t single = kGb18030OneByte[byte(0)];
    if (single != kIncomplete)
        return {single, 1};
    if (bytes.size() < 2)
        return {kInvalid, 1};
    const char32_t pair = kGb18030TwoBytes[(byte(0) - 0x81u) * 256u + byte(1)];
    if (pair != kIncomplete)
        return {pair, 2};
    if (bytes.size() < 4 || byte(1) < 0x30 || byte(1) > 0x39 || byte(2) < 0x81 || byte(2) > 0xFE ||
        byte(3) < 0x30 || byte(3) > 0x39)
        return {kInvalid, 1};
    const std::uint32_t linear = ((byte(0) - 0x81u) * 10u + (byte(1) - 0x30u)) * 1260u +
                                 (byte(2) - 0x81u) * 10u + (byte(3) - 0x30u);
    const auto after =
        std::upper_bound(kGb18030FourByteRanges.begin(), kGb18030FourByteRanges.end(), linear,
                         [](std::uint32_t l, const FourByteRange &r) { return l < r.linear; });
    if (after == kGb18030FourByteRanges.begin())
        return {kInvalid, 1};
    const FourByteRange &range = *(after - 1);
    if (linear - range.linear >= range.length)
        return {kInvalid, 1};
    return {range.codePoint + (linear - range.linear), 4};
}

bool inBmpSet(const std::array<std::uint64_t, 1024> &set, char32_t c)
{
    return c < 0x10000 && (set[c / 64] >> (c % 64) & 1u) != 0;
}

} // namespace

std::optional<std::string> gb18030ToUtf8(std::string_view bytes, std::size_t &failure)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t at = 0; at < bytes.size();) {
        const auto [c, length] = decodeGb18030(bytes.substr(at));
        if (c == kInvalid) {
            failure = at;
            return std::nullopt;
        }
        appendUtf8(out, c);
        at += length;
    }
    return out;
}

void appendUtf8(std::string &out, char32_t c)
{
    const auto put = [&](unsigned v) {
        out += static_cast<char>(v);
    };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | c >> 6);
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | c >> 12);
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | c >> 18);
        put(0x80 | (c >> 12 & 0x3F));
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

std::string codePointsToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

bool inGbk(char32_t c)
{
    return inBmpSet(kGbkBmp, c);
}

bool inGb2312(char32_t c)
{
    return inBmpSet(kGb2312Bmp, c);
}

} // namespace result_sheet::detail
