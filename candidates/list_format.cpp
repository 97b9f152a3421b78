/*
 * Checks and decodes a candidate list, and derives the key that finds and opens one of its rows.
 * decodeList runs the header checks before it takes any field, then leaves the rows as a view into
 * the caller's bytes, from which tag and sealed copy single pieces. A lookup goes through
 * deriveRowKey, whose tag is matched against the rows, and then openRow with the same key.
 * startSealing has to succeed before either of these is used.
 */
#include "list_bytes.h"

#include <algorithm>
#include <limits>

namespace candidates {

using namespace detail;

// sodium_init gives 1 when the library is already set up, so a repeated call still counts as
// success.
bool startSealing()
{
    return sodium_init() >= 0;
}

RowKey deriveRowKey(std::u16string_view id, std::u16string_view ticket, const Salt &salt,
                    SealingCost cost)
{
    std::vector<std::uint8_t> password;
    // The exact size is reserved so that the buffer never moves while it grows and leaves a copy
    // behind that the wipe below would miss. An 18-character ID and an 11-character ticket take 8
    // + 2 * 29 = 66 bytes.
    password.reserve(8 + 2 * (id.size() + ticket.size()));
    appendUnits<std::uint32_t>(password, id);
    appendUnits<std::uint32_t>(password, ticket);
    RowKey out;
    argon2id(out.key, password, salt, cost);
    sodium_memzero(password.data(), password.size());
    keyedHash(out.tag, kTagLabel, out.key);
    return out;
}

// Gives nothing when the key does not fit the sealed text, which is the ordinary outcome of a
// miss. The tag is passed as associated data, so the text must have been sealed under this very
// tag as well as this key.
std::optional<OpenedRow> openRow(const RowKey &key, const SealedText &sealed)
{
    std::array<std::uint8_t, 32> sealingKey{};
    keyedHash(sealingKey, kSealLabel, key.key);
    std::array<std::uint8_t, kOpenedSize> opened{};
    unsigned long long length = 0;
    const int result = crypto_aead_xchacha20poly1305_ietf_decrypt(
        opened.data(), &length, nullptr, sealed.data(), sealed.size(), key.tag.data(),
        key.tag.size(), kNonce.data(), sealingKey.data());
    sodium_memzero(sealingKey.data(), sealingKey.size());
    if (result != 0 || length != kOpenedSize)
        return std::nullopt;
    // Only the encoder can have sealed it, so the counts hold; they are
    // checked all the same, as a read never trusts a count.
    const std::span<const std::uint8_t> bytes(opened);
    std::size_t at = 0;
    // Reads one counted text and moves the shared offset past it. The count is compared with half
    // the bytes left, so it cannot overflow: with 10 bytes left, 5 units pass and 6 fail.
    const auto text = [&](std::u16string &out) {
        if (at + 2 > bytes.size())
            return false;
        const std::size_t units = read16(bytes, at);
        at += 2;
        if ((bytes.size() - at) / 2 < units)
            return false;
        for (std::size_t i = 0; i < units; ++i, at += 2)
            out += static_cast<char16_t>(read16(bytes, at));
        return true;
    };
    OpenedRow row;
    // The name must be read first, since the score begins where it ends. Bytes after the score are
    // ignored, so texts of differing length fit the one fixed size.
    const bool whole = text(row.name) && text(row.score);
    sodium_memzero(opened.data(), opened.size());
    if (!whole)
        return std::nullopt;
    return row;
}

// Friend of CandidateList, so that only a checked decoding makes one.
struct ListDecoder {
    // Later faults return a fresh, empty list, so a partly filled one never reaches the caller.
    static DecodedList decode(std::span<const std::uint8_t> bytes)
    {
        DecodedList result;
        result.fault = check(bytes);
        if (result.fault != ListFault::None)
            return result;

        CandidateList &list = result.list;
        list.m_rowCount = read32(bytes, kRowCountAt);
        list.m_cost = {read32(bytes, kPassesAt), read32(bytes, kMemoryAt)};
        std::copy(bytes.begin() + kSaltAt, bytes.begin() + kSaltAt + kSaltSize,
                  list.m_salt.begin());
        std::size_t at = kListHeaderSize;
        // The subtraction cannot wrap, because check has already required a whole header.
        if (bytes.size() - at < 2)
            return {ListFault::Layout, {}};
        const std::size_t units = read16(bytes, at);
        at += 2;
        if ((bytes.size() - at) / 2 < units)
            return {ListFault::Layout, {}};
        for (std::size_t i = 0; i < units; ++i, at += 2)
            list.m_telephone += static_cast<char16_t>(read16(bytes, at));
        // The telephone text varies in length, so the rows have no fixed start: 11 units put them
        // 2 + 22 = 24 bytes after the header. The rest must match the row count exactly; both
        // missing and surplus bytes are a fault.
        if ((bytes.size() - at) != list.m_rowCount * kRowSize)
            return {ListFault::Layout, {}};
        // Only a view, so the caller's bytes must outlive the list. It is set before the order
        // check because tag reads through it.
        list.m_rows = bytes.subspan(at);
        // In strict order, so no two rows share a tag and a lookup can
        // find at most one.
        for (std::size_t r = 1; r < list.m_rowCount; ++r)
            if (!tagLess(list.tag(r - 1), list.tag(r)))
                return {ListFault::TagOrder, {}};
        return result;
    }

    // The order decides which fault is reported: foreign data fails on its magic, another format
    // on its version, and a cut-off list on its length before its checksum. Each size test comes
    // before the reads that depend on it.
    static ListFault check(std::span<const std::uint8_t> bytes)
    {
        if (bytes.empty())
            return ListFault::Missing;
        if (bytes.size() < kListMagic.size() ||
            !std::equal(kListMagic.begin(), kListMagic.end(), bytes.begin(),
                        [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; }))
            return ListFault::Magic;
        // The version ends at byte 12, so ten bytes that open with the magic are a length fault.
        if (bytes.size() < kLengthAt)
            return ListFault::Length;
        if (read32(bytes, kVersionAt) != kListFormatVersion)
            return ListFault::Version;
        if (bytes.size() < kListHeaderSize || read32(bytes, kLengthAt) != bytes.size())
            return ListFault::Length;
        if (read32(bytes, kChecksumAt) != crc32(bytes.subspan(kRowCountAt)))
            return ListFault::Checksum;
        const std::uint32_t rows = read32(bytes, kRowCountAt);
        // Zero rows are refused because chaxun opens row 1 even on a miss.
        if (rows == 0 || rows > kMaxRows)
            return ListFault::RowCount;
        const std::uint32_t passes = read32(bytes, kPassesAt);
        const std::uint32_t memory = read32(bytes, kMemoryAt);
        // These values go straight into the derivation, so the upper bounds limit the time and
        // memory a list can demand of each lookup.
        if (passes < kTestCost.passes || passes > kMostCost.passes ||
            memory < kTestCost.memoryKiB || memory > kMostCost.memoryKiB)
            return ListFault::Cost;
        return ListFault::None;
    }
};

DecodedList decodeList(std::span<const std::uint8_t> bytes)
{
    return ListDecoder::decode(bytes);
}

// Looks only at the magic and the header's size. The cost is returned as written, without the
// version, checksum or range checks of decodeList.
std::optional<SealingCost> costOf(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kListHeaderSize ||
        !std::equal(kListMagic.begin(), kListMagic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; }))
        return std::nullopt;
    return SealingCost{read32(bytes, kPassesAt), read32(bytes, kMemoryAt)};
}

// Rows count from 0 here, while table positions count from 1. The row must be below the row count,
// as subspan does not check it.
Tag CandidateList::tag(std::size_t row) const
{
    Tag out{};
    const auto bytes = m_rows.subspan(row * kRowSize, kTagSize);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

SealedText CandidateList::sealed(std::size_t row) const
{
    SealedText out{};
    // The sealed text follows its row's tag directly.
    const auto bytes = m_rows.subspan(row * kRowSize + kTagSize, kSealedSize);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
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
    case ListFault::Cost:
        return "derivation cost out of range";
    case ListFault::Layout:
        return "rows do not fill the list";
    case ListFault::TagOrder:
        return "rows out of order";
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
    case ListFault::RowCount: {
        // Built once and kept, since the returned view would dangle over a local string. Copying
        // char by char works because decimal digits have the same codes in UTF-16.
        static const std::u16string message = [] {
            const std::string most = std::to_string(kMaxRows);
            return u"名单的行数不在1到" + std::u16string(most.begin(), most.end()) + u"之间";
        }();
        return message;
    }
    case ListFault::Cost:
        return u"名单要求的查询参数超出范围";
    case ListFault::Layout:
        return u"名单的内容与其行数不符";
    case ListFault::TagOrder:
        return u"名单各行的顺序不对";
    }
    // Reached only by a value that is none of the enumerators.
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
            // Above the 16-bit range a character becomes a surrogate pair: U+20000 leaves 0x10000,
            // whose upper bits give 0xD840 and lower ten 0xDC00. Input must not exceed U+10FFFF.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

} // namespace candidates
