/*
 * Turns numbers and texts into the list's bytes and back, checksums them, and derives a row's
 * secrets. Numbers are little-endian whatever the host, because each is put together by shifts. A
 * row's key comes from argon2id over the counted texts, and keyedHash then turns that one slow
 * result into the tag and the sealing key under separate labels. The readers do no bounds checks,
 * so callers compare sizes first.
 */
#pragma once

// What the list's reader and its writer share of the bytes and of the
// derivations (list_format.h describes both); for candidates/ alone.

#include "list_format.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace candidates::detail {

// Byte offsets in the header: the magic fills 0 to 7, then come 32-bit fields four bytes apart,
// then the salt. The checksum covers everything from kRowCountAt on, so the fields before it need
// checks of their own.
inline constexpr std::size_t kVersionAt = 8, kLengthAt = 12, kChecksumAt = 16, kRowCountAt = 20,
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
    // t[k][n] is the checksum step for byte n followed by k zero bytes, which lets crc32 look up
    // eight bytes independently and XOR the results.
    for (std::size_t k = 1; k < t.size(); ++k)
        for (std::size_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
    return t;
}

inline std::uint32_t load32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    static constexpr CrcTables t = crcTables();
    std::uint32_t c = 0xFFFFFFFFu;
    const std::uint8_t *p = bytes.data();
    std::size_t left = bytes.size();
    // The running value is folded into the first four bytes only. Nine bytes, "123456789", take
    // one turn here and one in the tail loop, giving 0xCBF43926; no bytes give 0.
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

inline std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Overwrites four bytes that must already exist, where append32 grows the vector.
inline void put32(std::vector<std::uint8_t> &out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void append16(std::vector<std::uint8_t> &out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void append32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A count and the units: what a row's key is derived from and a sealed text
// holds. The count keeps "12" + "3" apart from "1" + "23".
template <typename Count>
inline void appendUnits(std::vector<std::uint8_t> &out, std::u16string_view text)
{
    // With the 16-bit count, "12" becomes 02 00 31 00 32 00; a text must then stay within 65535
    // units.
    if constexpr (sizeof(Count) == 4)
        append32(out, static_cast<std::uint32_t>(text.size()));
    else
        append16(out, static_cast<std::uint16_t>(text.size()));
    for (const char16_t unit : text)
        append16(out, unit);
}

// The tag's and the sealing key's labels; each is BLAKE2b keyed with the
// row's key, so neither tells anything of the other.
inline constexpr std::string_view kTagLabel = "CJCX tag";
inline constexpr std::string_view kSealLabel = "CJCX seal";
inline void argon2id(std::span<std::uint8_t> out, std::span<const std::uint8_t> password,
                     const Salt &salt, SealingCost cost)
{
    // The widening to size_t comes before the multiplication, so that KiB turned into bytes do not
    // wrap at 32 bits on a 64-bit build.
    if (crypto_pwhash_argon2id(out.data(), out.size(),
                               reinterpret_cast<const char *>(password.data()), password.size(),
                               salt.data(), cost.passes, std::size_t{cost.memoryKiB} * 1024,
                               crypto_pwhash_argon2id_ALG_ARGON2ID13) != 0)
        throw SealingOutOfMemory();
}

inline void keyedHash(std::span<std::uint8_t> out, std::string_view label,
                      const std::array<std::uint8_t, 32> &key)
{
    crypto_generichash(out.data(), out.size(),
                       reinterpret_cast<const unsigned char *>(label.data()), label.size(),
                       key.data(), key.size());
}

// The same nonce serves every row, so a sealing key must never seal two different texts.
inline constexpr std::array<std::uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> kNonce{};

// Compares unsigned bytes from the first on, which differs from comparing the tags as
// little-endian integers.
inline bool tagLess(const Tag &a, const Tag &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace candidates::detail
