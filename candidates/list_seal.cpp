// Sealing a list: one key derivation a row, on as many threads as asked.
// Only the list's writers link this; the program only reads.

#include "list_bytes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace candidates {

using namespace detail;

namespace {

// The salt of the salt: only that it differs from any list's own.
constexpr Salt kSaltOfSalt = {'C', 'J', 'C', 'X', 'L', 'I', 'S', 'T',
                              ' ', 's', 'a', 'l', 't', ' ', 'v', '2'};

// Both arrays have fixed sizes, so every row adds kRowSize = 16 + 80 = 96 bytes to the block.
struct SealedRow {
    Tag tag{};
    SealedText sealed{};
};

// Needs rows that checkFits has passed. The tag comes straight from the derivation; the name and
// score go through a padded buffer.
SealedRow sealRow(const ListRow &row, const Salt &salt, SealingCost cost)
{
    const RowKey key = deriveRowKey(row.id, row.ticket, salt, cost);
    std::vector<std::uint8_t> opened;
    // With room for the whole text up front, appending does not reallocate and leave a copy of the
    // name in freed memory that the wipe below would miss.
    opened.reserve(kOpenedSize);
    appendUnits<std::uint16_t>(opened, row.name);
    appendUnits<std::uint16_t>(opened, row.score);
    // A name of 3 units and a score of 5 take 4 + 16 = 20 bytes, and 44 zeros follow. More than 30
    // units would be cut off here.
    opened.resize(kOpenedSize, 0);
    std::array<std::uint8_t, 32> sealingKey{};
    keyedHash(sealingKey, kSealLabel, key.key);
    SealedRow out{key.tag, {}};
    unsigned long long length = 0;
    // The fixed nonce is sound only while no sealing key is used for two texts. As the tag is
    // additional data, a text moved under another row's tag does not open.
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.sealed.data(), &length, opened.data(),
                                               opened.size(), key.tag.data(), key.tag.size(),
                                               nullptr, kNonce.data(), sealingKey.data());
    // A plain fill of buffers about to be destroyed could be optimised away; sodium_memzero is
    // not.
    sodium_memzero(sealingKey.data(), sealingKey.size());
    sodium_memzero(opened.data(), opened.size());
    return out;
}

// The whole list in one run of bytes, in the order given.
std::vector<std::uint8_t> content(std::span<const ListRow> rows, std::u16string_view telephone)
{
    // The counts keep field borders in the result: "ab", "c" and "a", "bc" give different bytes.
    // Rows in another order do too, and so lead to another salt.
    std::vector<std::uint8_t> out;
    appendUnits<std::uint32_t>(out, telephone);
    for (const ListRow &row : rows)
        for (const std::u16string *text : {&row.ticket, &row.id, &row.name, &row.score})
            appendUnits<std::uint32_t>(out, *text);
    return out;
}

// Runs before any key is derived, so a list that cannot be written fails at once.
void checkFits(std::span<const ListRow> rows, std::u16string_view telephone)
{
    if (rows.empty() || rows.size() > kMaxRows)
        throw std::length_error("a candidate list holds 1 to " + std::to_string(kMaxRows) +
                                " rows, not " + std::to_string(rows.size()));
    if (telephone.size() > std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("the telephone number is longer than 65535 code units");
    // The limit is (64 - 4) / 2 = 30 units: a name of 20 with a score of 10 passes, with a score
    // of 11 it throws.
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
    // hardware_concurrency may answer 0, hence the floor of one. Three rows on eight cores get
    // three threads.
    const unsigned threads = std::max(
        1u, std::min(options.threads != 0 ? options.threads : std::thread::hardware_concurrency(),
                     static_cast<unsigned>(rows.size())));
    // next hands out rows and done counts finished ones. The mutex guards failure; sealed needs no
    // lock, since each index goes to one thread and the vector is not resized.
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
            // An exception leaving a thread's function would end the process, so the first is kept
            // for the calling thread and the others stop before their next row.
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
                // Unlocked during the callback, so that a slow one does not hold up threads that
                // are finishing or recording a failure.
                lock.unlock();
                cancelled = !options.progress(done, rows.size());
                lock.lock();
                if (cancelled)
                    stop = true;
            }
        }
    }
    // The threads use this function's locals, so they must all have ended before anything is
    // thrown or returned.
    for (std::thread &thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    if (cancelled)
        throw SealingCancelled();
    // The loop can end before it has reported the full count. This last call does so, and can
    // still cancel.
    if (options.progress && !options.progress(rows.size(), rows.size()))
        throw SealingCancelled();
    return sealed;
}

} // namespace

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
    // Sorting also puts equal tags side by side, so comparing neighbours finds every duplicate
    // pair of numbers.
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
    // Length and checksum come last because they depend on the rest. With 100 rows and an 11-unit
    // telephone number the length is 48 + 2 + 22 + 9600 = 9672.
    put32(out, kLengthAt, static_cast<std::uint32_t>(out.size()));
    put32(out, kChecksumAt, crc32(std::span(out).subspan(kRowCountAt)));
    return out;
}

} // namespace candidates
