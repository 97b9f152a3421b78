#pragma once

// The candidate list as the program file carries it: one block of bytes that
// the build (and the office's tool) writes and the program reads back at
// start. It holds no ID number, ticket number, name or score: each row is a
// lookup tag and its name and score sealed, both made from a key that only
// the row's own two numbers give. Little-endian throughout:
//
//   offset  size
//        0     8  "CJCXLIST" (kListMagic)
//        8     4  format version (kListFormatVersion)
//       12     4  length of the whole block in bytes
//       16     4  CRC-32 (as zlib computes it) of every byte from offset 20 on
//       20     4  row count, 1 to kMaxRows
//       24     4  Argon2id passes
//       28     4  Argon2id memory in KiB
//       32    16  the list's salt
//       48        the telephone number: a 16-bit count of UTF-16 code units
//                 followed by the units
//                 then every row, kRowSize bytes, in ascending order of tags:
//                 its tag (kTagSize) and its sealed text (kSealedSize)
//
// A row's key is Argon2id (libsodium's crypto_pwhash_argon2id, version 1.3)
// of the typed ID number and ticket number, each as a 32-bit count of UTF-16
// code units followed by the units, with the list's salt and cost. Its tag is
// BLAKE2b keyed with it over "CJCX tag", the key that seals its texts BLAKE2b
// keyed with it over "CJCX seal"; the texts are sealed with
// XChaCha20-Poly1305, the tag as additional data, under a nonce of zeros
// (each key seals one text only). A sealed text opens to the name and the
// score, each a 16-bit count and its units, padded with zeros to
// kOpenedSize, so that every row has one length, whatever its texts.
//
// The salt is itself Argon2id of the list's whole content, so that the same
// list gives the same bytes and guessing at the content through the salt
// costs what guessing at a row does.
//
// Decoding checks the header and the checksum before it trusts any count, and
// the cost against bounds before anything derives a key with it, so a damaged
// or hand-edited program file is told apart from a good one, never read past
// its end and never asks for gigabytes.

#include "list_facts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace candidates {

inline constexpr std::uint32_t kListFormatVersion = 2;
inline constexpr std::size_t kListHeaderSize = 48;
inline constexpr std::size_t kSaltSize = 16;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kOpenedSize = 64;
inline constexpr std::size_t kSealedSize = kOpenedSize + 16; // and the Poly1305 tag
inline constexpr std::size_t kRowSize = kTagSize + kSealedSize;
// A row's name and score together, in UTF-16 code units, after their counts.
inline constexpr std::size_t kMostRowUnits = (kOpenedSize - 4) / 2;

// What deriving one key costs.
struct SealingCost {
    std::uint32_t passes = 0;
    std::uint32_t memoryKiB = 0;
    bool operator==(const SealingCost &) const = default;
};

// What every list handed out is sealed with: about 40 ms a key on a PC of
// today, a few tenths of a second on an old one, 32 MiB that go back at once.
inline constexpr SealingCost kStandardCost{2, 32 * 1024};
// libsodium's least, for tests alone: it protects nothing.
inline constexpr SealingCost kTestCost{1, 8};
// A header asking for more than this is damaged: no list of ours does.
inline constexpr SealingCost kMostCost{16, 256 * 1024};

using Tag = std::array<std::uint8_t, kTagSize>;
using SealedText = std::array<std::uint8_t, kSealedSize>;
using Salt = std::array<std::uint8_t, kSaltSize>;

struct ListRow {
    std::u16string ticket;
    std::u16string id;
    std::u16string name;
    std::u16string score;
};

enum class ListFault {
    None,
    Missing,  // no bytes at all
    Magic,    // does not start with "CJCXLIST"
    Version,  // a format this program does not read
    Length,   // shorter or longer than its header says
    Checksum, // the bytes were changed after they were written
    RowCount, // no rows, or more than fit
    Cost,     // a derivation cost out of bounds
    Layout,   // the texts do not fill the block exactly
    TagOrder, // the rows are not in ascending order of their tags
};

// libsodium once for the process; false when it cannot start (it reads
// random bytes from the system).
bool startSealing();

// A key derivation that could not have its memory.
class SealingOutOfMemory : public std::bad_alloc {
public:
    const char *what() const noexcept override { return "no memory for a key derivation"; }
};

class SealingCancelled : public std::runtime_error {
public:
    SealingCancelled()
        : std::runtime_error("sealing the candidate list was cancelled")
    {
    }
};

struct SealingOptions {
    // Threads that derive keys; 0 for one a core. The bytes do not depend on
    // it.
    unsigned threads = 0;
    // Called on the calling thread now and then with the rows sealed so far,
    // and once all are; returning false cancels (SealingCancelled).
    std::function<bool(std::size_t sealed, std::size_t total)> progress;
};

// Throws std::length_error for no rows, more than kMaxRows, a telephone
// number of more than 65,535 code units or a row whose name and score do not
// fit kOpenedSize; std::invalid_argument for two rows with the same pair of
// keys; SealingOutOfMemory; SealingCancelled.
std::vector<std::uint8_t> encodeList(std::span<const ListRow> rows, std::u16string_view telephone,
                                     SealingCost cost, const SealingOptions &options = {});

// What a pair of typed numbers derives: the tag to look for and the key that
// opens its row.
struct RowKey {
    Tag tag{};
    std::array<std::uint8_t, 32> key{};
};

// Throws SealingOutOfMemory.
RowKey deriveRowKey(std::u16string_view id, std::u16string_view ticket, const Salt &salt,
                    SealingCost cost);

struct OpenedRow {
    std::u16string name;
    std::u16string score;
};

// The row's name and score, or nothing when the sealed text does not open
// with the key (damaged, or another row's).
std::optional<OpenedRow> openRow(const RowKey &key, const SealedText &sealed);

// A decoded list reads its rows from the bytes it was decoded from, which
// must outlive it.
class CandidateList {
public:
    std::size_t rowCount() const { return m_rowCount; }
    const std::u16string &telephone() const { return m_telephone; }
    SealingCost cost() const { return m_cost; }
    const Salt &salt() const { return m_salt; }
    // Row index 0 is the list's first row, in tag order.
    Tag tag(std::size_t row) const;
    SealedText sealed(std::size_t row) const;

private:
    friend struct ListDecoder;
    std::span<const std::uint8_t> m_rows;
    std::size_t m_rowCount = 0;
    std::u16string m_telephone;
    SealingCost m_cost;
    Salt m_salt{};
};

struct DecodedList {
    ListFault fault = ListFault::None;
    CandidateList list; // meaningful only without a fault
};

DecodedList decodeList(std::span<const std::uint8_t> bytes);

// The cost a list's header asks for, read without checking anything else;
// nothing for bytes too short to hold it or without the magic. For checks of
// what a build wrote.
std::optional<SealingCost> costOf(std::span<const std::uint8_t> bytes);

// What went wrong, in a word for logs and a sentence for the message box.
std::string_view faultName(ListFault fault);
std::u16string_view faultMessage(ListFault fault);

// For writers whose texts are code points.
std::u16string toUtf16(std::u32string_view text);

} // namespace candidates
