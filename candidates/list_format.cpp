#include "list_format.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>

namespace candidates {

namespace {

constexpr std::size_t kVersionAt = 8, kLengthAt = 12, kChecksumAt = 16, kRowCountAt = 20,
                      kPassesAt = 24, kMemoryAt = 28, kSaltAt = 32;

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

void append32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A count and the units: what a row's key is derived from and a sealed text
// holds. The count keeps "12" + "3" apart from "1" + "23".
template <typename Count> void appendUnits(std::vector<std::uint8_t> &out, std::u16string_view text)
{
    if constexpr (sizeof(Count) == 4)
        append32(out, static_cast<std::uint32_t>(text.size()));
    else
        append16(out, static_cast<std::uint16_t>(text.size()));
    for (const char16_t unit : text)
        append16(out, unit);
}

// The tag's and the sealing key's labels; each is BLAKE2b keyed with the
// row's key, so neither tells anything of the other.
constexpr std::string_view kTagLabel = "CJCX tag";
constexpr std::string_view kSealLabel = "CJCX seal";
// The salt of the salt: only that it differs from any list's own.
constexpr Salt kSaltOfSalt = {'C', 'J', 'C', 'X', 'L', 'I', 'S', 'T',
                              ' ', 's', 'a', 'l', 't', ' ', 'v', '2'};

void argon2id(std::span<std::uint8_t> out, std::span<const std::uint8_t> password, const Salt &salt,
              SealingCost cost)
{
    if (crypto_pwhash_argon2id(out.data(), out.size(),
                               reinterpret_cast<const char *>(password.data()), password.size(),
                               salt.data(), cost.passes, std::size_t{cost.memoryKiB} * 1024,
                               crypto_pwhash_argon2id_ALG_ARGON2ID13) != 0)
        throw SealingOutOfMemory();
}

void keyedHash(std::span<std::uint8_t> out, std::string_view label,
               const std::array<std::uint8_t, 32> &key)
{
    crypto_generichash(out.data(), out.size(),
                       reinterpret_cast<const unsigned char *>(label.data()), label.size(),
                       key.data(), key.size());
}

constexpr std::array<std::uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> kNonce{};

struct SealedRow {
    Tag tag{};
    SealedText sealed{};
};

SealedRow sealRow(const ListRow &row, const Salt &salt, SealingCost cost)
{
    const RowKey key = deriveRowKey(row.id, row.ticket, salt, cost);
    std::vector<std::uint8_t> opened;
    opened.reserve(kOpenedSize);
    appendUnits<std::uint16_t>(opened, row.name);
    appendUnits<std::uint16_t>(opened, row.score);
    opened.resize(kOpenedSize, 0);
    std::array<std::uint8_t, 32> sealingKey{};
    keyedHash(sealingKey, kSealLabel, key.key);
    SealedRow out{key.tag, {}};
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.sealed.data(), &length, opened.data(),
                                               opened.size(), key.tag.data(), key.tag.size(),
                                               nullptr, kNonce.data(), sealingKey.data());
    sodium_memzero(sealingKey.data(), sealingKey.size());
    sodium_memzero(opened.data(), opened.size());
    return out;
}

// The whole list in one run of bytes, in the order given.
std::vector<std::uint8_t> content(std::span<const ListRow> rows, std::u16string_view telephone)
{
    std::vector<std::uint8_t> out;
    appendUnits<std::uint32_t>(out, telephone);
    for (const ListRow &row : rows)
        for (const std::u16string *text : {&row.ticket, &row.id, &row.name, &row.score})
            appendUnits<std::uint32_t>(out, *text);
    return out;
}

void checkFits(std::span<const ListRow> rows, std::u16string_view telephone)
{
    if (rows.empty() || rows.size() > kMaxRows)
        throw std::length_error("a candidate list holds 1 to " + std::to_string(kMaxRows) +
                                " rows, not " + std::to_string(rows.size()));
    if (telephone.size() > std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("the telephone number is longer than 65535 code units");
    for (const ListRow &row : rows)
        if (row.name.size() + row.score.size() > kMostRowUnits)
            throw std::length_error("a row's name and score take more than " +
                                    std::to_string(kMostRowUnits) + " code units together");
}

// Seals every row on the threads asked for, each taking the next row not yet
// taken; the calling thread reports progress and passes on a cancel.
std::vector<SealedRow> sealRows(std::span<const ListRow> rows, const Salt &salt, SealingCost cost,
                                const SealingOptions &options)
{
    std::vector<SealedRow> sealed(rows.size());
    const unsigned threads = std::max(
        1u, std::min(options.threads != 0 ? options.threads : std::thread::hardware_concurrency(),
                     static_cast<unsigned>(rows.size())));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t i = next++; i < rows.size() && !stop; i = next++) {
                sealed[i] = sealRow(rows[i], salt, cost);
                ++done;
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
            stop = true;
        }
        const std::lock_guard lock(mutex);
        changed.notify_all();
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work);
    bool cancelled = false;
    {
        std::unique_lock lock(mutex);
        while (done < rows.size() && !stop) {
            changed.wait_for(lock, std::chrono::milliseconds(100));
            if (options.progress) {
                lock.unlock();
                cancelled = !options.progress(done, rows.size());
                lock.lock();
                if (cancelled)
                    stop = true;
            }
        }
    }
    for (std::thread &thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    if (cancelled)
        throw SealingCancelled();
    if (options.progress && !options.progress(rows.size(), rows.size()))
        throw SealingCancelled();
    return sealed;
}

bool tagLess(const Tag &a, const Tag &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

bool startSealing()
{
    return sodium_init() >= 0;
}

RowKey deriveRowKey(std::u16string_view id, std::u16string_view ticket, const Salt &salt,
                    SealingCost cost)
{
    std::vector<std::uint8_t> password;
    password.reserve(8 + 2 * (id.size() + ticket.size()));
    appendUnits<std::uint32_t>(password, id);
    appendUnits<std::uint32_t>(password, ticket);
    RowKey out;
    argon2id(out.key, password, salt, cost);
    sodium_memzero(password.data(), password.size());
    keyedHash(out.tag, kTagLabel, out.key);
    return out;
}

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
    const bool whole = text(row.name) && text(row.score);
    sodium_memzero(opened.data(), opened.size());
    if (!whole)
        return std::nullopt;
    return row;
}

std::vector<std::uint8_t> encodeList(std::span<const ListRow> rows, std::u16string_view telephone,
                                     SealingCost cost, const SealingOptions &options)
{
    checkFits(rows, telephone);
    if (cost.passes < kTestCost.passes || cost.memoryKiB < kTestCost.memoryKiB ||
        cost.passes > kMostCost.passes || cost.memoryKiB > kMostCost.memoryKiB)
        throw std::invalid_argument("a sealing cost out of bounds");
    if (!startSealing())
        throw std::runtime_error("libsodium cannot start");

    Salt salt{};
    argon2id(salt, content(rows, telephone), kSaltOfSalt, cost);
    std::vector<SealedRow> sealed = sealRows(rows, salt, cost, options);
    std::sort(sealed.begin(), sealed.end(),
              [](const SealedRow &a, const SealedRow &b) { return tagLess(a.tag, b.tag); });
    for (std::size_t i = 1; i < sealed.size(); ++i)
        if (sealed[i - 1].tag == sealed[i].tag)
            throw std::invalid_argument("two rows of the candidate list have the same ID number "
                                        "and ticket number");

    std::vector<std::uint8_t> out(kListMagic.begin(), kListMagic.end());
    out.resize(kListHeaderSize);
    put32(out, kVersionAt, kListFormatVersion);
    put32(out, kRowCountAt, static_cast<std::uint32_t>(rows.size()));
    put32(out, kPassesAt, cost.passes);
    put32(out, kMemoryAt, cost.memoryKiB);
    std::copy(salt.begin(), salt.end(), out.begin() + kSaltAt);
    appendUnits<std::uint16_t>(out, telephone);
    out.reserve(out.size() + sealed.size() * kRowSize);
    for (const SealedRow &row : sealed) {
        out.insert(out.end(), row.tag.begin(), row.tag.end());
        out.insert(out.end(), row.sealed.begin(), row.sealed.end());
    }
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
        list.m_rowCount = read32(bytes, kRowCountAt);
        list.m_cost = {read32(bytes, kPassesAt), read32(bytes, kMemoryAt)};
        std::copy(bytes.begin() + kSaltAt, bytes.begin() + kSaltAt + kSaltSize,
                  list.m_salt.begin());
        std::size_t at = kListHeaderSize;
        if (bytes.size() - at < 2)
            return {ListFault::Layout, {}};
        const std::size_t units = read16(bytes, at);
        at += 2;
        if ((bytes.size() - at) / 2 < units)
            return {ListFault::Layout, {}};
        for (std::size_t i = 0; i < units; ++i, at += 2)
            list.m_telephone += static_cast<char16_t>(read16(bytes, at));
        if ((bytes.size() - at) != list.m_rowCount * kRowSize)
            return {ListFault::Layout, {}};
        list.m_rows = bytes.subspan(at);
        // In strict order, so no two rows share a tag and a lookup can
        // find at most one.
        for (std::size_t r = 1; r < list.m_rowCount; ++r)
            if (!tagLess(list.tag(r - 1), list.tag(r)))
                return {ListFault::TagOrder, {}};
        return result;
    }

    static ListFault check(std::span<const std::uint8_t> bytes)
    {
        if (bytes.empty())
            return ListFault::Missing;
        if (bytes.size() < kListMagic.size() ||
            !std::equal(kListMagic.begin(), kListMagic.end(), bytes.begin(),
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
        const std::uint32_t passes = read32(bytes, kPassesAt);
        const std::uint32_t memory = read32(bytes, kMemoryAt);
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

std::optional<SealingCost> costOf(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kListHeaderSize ||
        !std::equal(kListMagic.begin(), kListMagic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; }))
        return std::nullopt;
    return SealingCost{read32(bytes, kPassesAt), read32(bytes, kMemoryAt)};
}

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
