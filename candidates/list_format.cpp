#include "list_format.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace candidates {

namespace {

constexpr std::string_view kMagic = "CJCXLIST";
constexpr std::size_t kVersionAt = 8, kLengthAt = 12, kChecksumAt = 16, kRowCountAt = 20;

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Eight tables, so that the checksum takes eight bytes a step: the whole list
// is checked at every start.
constexpr CrcTables crcTables()
{
    CrcTables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t k = 1; k < t.size(); ++k)
        for (std::size_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
    return t;
}

std::uint32_t load32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    static constexpr CrcTables t = crcTables();
    std::uint32_t c = 0xFFFFFFFFu;
    const std::uint8_t *p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        const std::uint32_t one = load32(p) ^ c;
        const std::uint32_t two = load32(p + 4);
        c = t[7][one & 0xFFu] ^ t[6][(one >> 8) & 0xFFu] ^ t[5][(one >> 16) & 0xFFu] ^
            t[4][one >> 24] ^ t[3][two & 0xFFu] ^ t[2][(two >> 8) & 0xFFu] ^
            t[1][(two >> 16) & 0xFFu] ^ t[0][two >> 24];
    }
    for (; left > 0; --left, ++p)
        c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void put32(std::vector<std::uint8_t> &out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void append16(std::vector<std::uint8_t> &out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void appendText(std::vector<std::uint8_t> &out, std::u16string_view text)
{
    if (text.size() > std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("a text of the candidate list is longer than 65535 code units");
    append16(out, static_cast<std::uint16_t>(text.size()));
    for (const char16_t unit : text)
        append16(out, unit);
}

} // namespace

std::vector<std::uint8_t> encodeList(std::span<const ListRow> rows, std::u16string_view telephone)
{
    if (rows.empty() || rows.size() > kMaxRows)
        throw std::length_error("a candidate list holds 1 to " + std::to_string(kMaxRows) +
                                " rows, not " + std::to_string(rows.size()));
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    out.resize(kListHeaderSize);
    put32(out, kVersionAt, kListFormatVersion);
    put32(out, kRowCountAt, static_cast<std::uint32_t>(rows.size()));
    appendText(out, telephone);
    for (std::u16string ListRow::*column :
         {&ListRow::ticket, &ListRow::id, &ListRow::name, &ListRow::score})
        for (const ListRow &row : rows)
            appendText(out, row.*column);
    if (out.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the candidate list is longer than 4 GiB");
    put32(out, kLengthAt, static_cast<std::uint32_t>(out.size()));
    put32(out, kChecksumAt, crc32(std::span(out).subspan(kRowCountAt)));
    return out;
}

// Friend of CandidateList, so that only a checked decoding makes one.
struct ListDecoder {
    static DecodedList decode(std::span<const std::uint8_t> bytes)
    {
        DecodedList result;
        result.fault = check(bytes);
        if (result.fault != ListFault::None)
            return result;

        CandidateList &list = result.list;
        list.m_bytes = bytes;
        list.m_rowCount = read32(bytes, kRowCountAt);
        std::size_t at = kListHeaderSize;
        // A text whose count runs past the end: the block is laid out wrongly.
        const auto next = [&](std::size_t &start) {
            if (bytes.size() - at < 2)
                return false;
            const std::size_t units = read16(bytes, at);
            at += 2;
            if ((bytes.size() - at) / 2 < units)
                return false;
            start = at;
            at += 2 * units;
            return true;
        };
        std::size_t telephoneStart = 0;
        if (!next(telephoneStart))
            return {ListFault::Layout, {}};
        list.m_telephone = textAt(bytes, telephoneStart);
        for (auto &starts : list.m_starts) {
            starts.resize(list.m_rowCount);
            for (std::uint32_t &start : starts) {
                std::size_t s = 0;
                if (!next(s))
                    return {ListFault::Layout, {}};
                start = static_cast<std::uint32_t>(s);
            }
        }
        if (at != bytes.size())
            return {ListFault::Layout, {}};
        return result;
    }

    static ListFault check(std::span<const std::uint8_t> bytes)
    {
        if (bytes.empty())
            return ListFault::Missing;
        if (bytes.size() < kMagic.size() ||
            !std::equal(kMagic.begin(), kMagic.end(), bytes.begin(),
                        [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; }))
            return ListFault::Magic;
        if (bytes.size() < kLengthAt)
            return ListFault::Length;
        if (read32(bytes, kVersionAt) != kListFormatVersion)
            return ListFault::Version;
        if (bytes.size() < kListHeaderSize || read32(bytes, kLengthAt) != bytes.size())
            return ListFault::Length;
        if (read32(bytes, kChecksumAt) != crc32(bytes.subspan(kRowCountAt)))
            return ListFault::Checksum;
        const std::uint32_t rows = read32(bytes, kRowCountAt);
        if (rows == 0 || rows > kMaxRows)
            return ListFault::RowCount;
        return ListFault::None;
    }

    static std::u16string textAt(std::span<const std::uint8_t> bytes, std::size_t start)
    {
        const std::size_t units = read16(bytes, start - 2);
        std::u16string text(units, u'\0');
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(text.data(), bytes.data() + start, 2 * units);
        } else {
            for (std::size_t i = 0; i < units; ++i)
                text[i] = static_cast<char16_t>(read16(bytes, start + 2 * i));
        }
        return text;
    }
};

DecodedList decodeList(std::span<const std::uint8_t> bytes)
{
    return ListDecoder::decode(bytes);
}

std::u16string CandidateList::text(ListColumn column, std::size_t row) const
{
    return ListDecoder::textAt(m_bytes, m_starts.at(static_cast<std::size_t>(column)).at(row));
}

std::string_view faultName(ListFault fault)
{
    switch (fault) {
    case ListFault::None:
        return "none";
    case ListFault::Missing:
        return "no candidate list";
    case ListFault::Magic:
        return "bad magic";
    case ListFault::Version:
        return "unknown format version";
    case ListFault::Length:
        return "length does not match";
    case ListFault::Checksum:
        return "checksum does not match";
    case ListFault::RowCount:
        return "row count out of range";
    case ListFault::Layout:
        return "texts do not fill the list";
    }
    return "unknown fault";
}

std::u16string_view faultMessage(ListFault fault)
{
    switch (fault) {
    case ListFault::None:
        return u"名单完好";
    case ListFault::Missing:
        return u"程序文件中没有考生名单";
    case ListFault::Magic:
        return u"名单的开头标记不对";
    case ListFault::Version:
        return u"名单的格式版本与本程序不符";
    case ListFault::Length:
        return u"名单的长度与记录的不符，名单不完整";
    case ListFault::Checksum:
        return u"名单的校验和不符，名单内容被改动过";
    case ListFault::RowCount:
        return u"名单的行数不在1到32766之间";
    case ListFault::Layout:
        return u"名单的内容与其行数不符";
    }
    return u"名单无法读出";
}

std::u16string toUtf16(std::u32string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

} // namespace candidates
