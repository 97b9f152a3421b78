#pragma once

// GB18030 decoding and the GBK and GB 2312 repertoires as glibc's iconv has
// them, in tables that generate-charset-tables writes at build time.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace result_sheet::detail {

inline constexpr char32_t kInvalid = 0xFFFFFFFF;
// A byte or two that only begin a longer sequence.
inline constexpr char32_t kIncomplete = 0xFFFFFFFE;

// Indexed by the byte.
extern const std::array<char32_t, 256> kGb18030OneByte;

// Indexed by (first - 0x81) * 256 + second.
inline constexpr std::size_t kGb18030TwoByteSize = 126 * 256;
extern const std::array<char32_t, kGb18030TwoByteSize> kGb18030TwoBytes;

// Four-byte sequences, 0x81-0xFE 0x30-0x39 0x81-0xFE 0x30-0x39, numbered in
// order; the runs of them that decode to consecutive code points.
inline constexpr std::uint32_t kGb18030FourByteCount = 126 * 10 * 126 * 10;
struct FourByteRange {
    std::uint32_t linear;
    char32_t codePoint;
    std::uint32_t length;
};
extern const std::span<const FourByteRange> kGb18030FourByteRanges;

inline std::string fourBytesOf(std::uint32_t linear)
{
    return {static_cast<char>(0x81 + linear / 12600), static_cast<char>(0x30 + linear / 1260 % 10),
            static_cast<char>(0x81 + linear / 10 % 126), static_cast<char>(0x30 + linear % 10)};
}

// One bit a code point of the Basic Multilingual Plane; neither set has a
// character beyond it.
extern const std::array<std::uint64_t, 1024> kGbkBmp;
extern const std::array<std::uint64_t, 1024> kGb2312Bmp;

} // namespace result_sheet::detail
