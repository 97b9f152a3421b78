#pragma once

// The headers of a 64-bit program file, as far as stamping reads and
// rewrites them, and the little-endian byte access both need. Parsing checks
// every offset against the file, so a damaged template gives a fault, never a
// read out of bounds.

#include "stamper.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace stamper {

std::uint16_t get16(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at);
void put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value);
void put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value);

// "0x1A2B": offsets and numbers as a fault's technical details give them.
std::string hex(std::uint64_t value);

template <typename Number> constexpr Number alignUp(Number value, std::uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// size bytes at at, which the caller has checked lie in bytes unless size is
// 0: a section without data may give any offset.
inline std::span<const std::uint8_t> slice(std::span<const std::uint8_t> bytes, std::size_t at,
                                           std::size_t size)
{
    return size == 0 ? std::span<const std::uint8_t>() : bytes.subspan(at, size);
}

namespace pe {

inline constexpr std::uint16_t kMachineX64 = 0x8664;
inline constexpr std::uint16_t kMagicPe32Plus = 0x20B;
inline constexpr std::size_t kResourceDirectory = 2;
inline constexpr std::size_t kSecurityDirectory = 4;
inline constexpr std::size_t kRelocationDirectory = 5;
inline constexpr std::uint32_t kInitialisedData = 0x40;
// Of the file header's characteristics.
inline constexpr std::uint16_t kExecutableImage = 0x0002;
inline constexpr std::uint16_t kDll = 0x2000;

// Offsets into the optional header of a PE32+ file.
inline constexpr std::size_t kSizeOfInitialisedData = 8;
inline constexpr std::size_t kEntryPoint = 16;
inline constexpr std::size_t kSectionAlignment = 32;
inline constexpr std::size_t kFileAlignment = 36;
inline constexpr std::size_t kSizeOfImage = 56;
inline constexpr std::size_t kSizeOfHeaders = 60;
inline constexpr std::size_t kCheckSum = 64;
inline constexpr std::size_t kDirectoryCount = 108;
inline constexpr std::size_t kDirectories = 112;

inline constexpr std::size_t kSectionHeaderSize = 40;

struct Section {
    std::string name;
    std::size_t headerAt = 0; // where its header lies in the file
    std::uint32_t virtualSize = 0;
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawAt = 0;
    std::uint32_t characteristics = 0;

    std::uint32_t virtualEnd() const { return virtualAddress + virtualSize; }
};

struct Directory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

struct Image {
    std::size_t peAt = 0;
    std::size_t optionalAt = 0;
    std::uint32_t sectionAlignment = 0;
    std::uint32_t fileAlignment = 0;
    std::uint32_t sizeOfHeaders = 0;
    std::uint32_t entryPoint = 0;
    std::uint32_t symbolTableAt = 0;
    std::uint32_t symbolCount = 0;
    std::vector<Directory> directories;
    std::vector<Section> sections; // in the order of their addresses
    std::size_t sectionsEnd = 0;   // where the last section's data ends in the file, aligned

    std::size_t directoryAt(std::size_t index) const
    {
        return optionalAt + kDirectories + 8 * index;
    }
};

// The headers of a 64-bit x86 program file, or why they are not.
std::variant<Image, Fault> parse(std::span<const std::uint8_t> file);

} // namespace pe
} // namespace stamper
