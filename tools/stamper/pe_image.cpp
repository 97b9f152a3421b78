#include "pe_image.h"

#include <algorithm>
#include <cstdio>

namespace stamper {

std::uint16_t get16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(get16(bytes, at)) |
           static_cast<std::uint32_t>(get16(bytes, at + 2)) << 16;
}

void put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, static_cast<std::uint16_t>(value));
    put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::string hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// Sixteen-bit words summed with the carries folded back in, plus the file's
// length: what the loader of a driver and the signing tools verify.
std::uint32_t peChecksum(std::span<const std::uint8_t> file, std::size_t peOffset)
{
    const std::size_t field = peOffset + 24 + pe::kCheckSum;
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < file.size(); at += 2) {
        if (at >= field && at < field + 4)
            continue;
        std::uint32_t word = file[at];
        if (at + 1 < file.size())
            word |= static_cast<std::uint32_t>(file[at + 1]) << 8;
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + file.size());
}

namespace pe {

namespace {

Fault damaged(std::string what)
{
    return {FaultKind::Damaged, std::move(what)};
}

bool fits(std::span<const std::uint8_t> file, std::size_t at, std::size_t size)
{
    return at <= file.size() && size <= file.size() - at;
}

std::string sectionName(std::span<const std::uint8_t> file, std::size_t at)
{
    std::string name;
    for (std::size_t i = 0; i < 8 && file[at + i] != 0; ++i) {
        const char c = static_cast<char>(file[at + i]);
        name += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return name;
}

} // namespace

std::variant<Image, Fault> parse(std::span<const std::uint8_t> file)
{
    if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z')
        return Fault{FaultKind::NotAProgramFile, "no MZ header"};
    Image image;
    image.peAt = get32(file, 0x3C);
    if (!fits(file, image.peAt, 24) || get32(file, image.peAt) != 0x00004550)
        return Fault{FaultKind::NotAProgramFile, "no PE header"};

    const std::uint16_t machine = get16(file, image.peAt + 4);
    const std::uint16_t sectionCount = get16(file, image.peAt + 6);
    const std::uint16_t characteristics = get16(file, image.peAt + 22);
    image.symbolTableAt = get32(file, image.peAt + 12);
    image.symbolCount = get32(file, image.peAt + 16);
    const std::uint16_t optionalSize = get16(file, image.peAt + 20);
    image.optionalAt = image.peAt + 24;
    if (!fits(file, image.optionalAt, 2) || optionalSize < 2)
        return damaged("optional header");
    const std::uint16_t magic = get16(file, image.optionalAt);
    if (machine != kMachineX64 || magic != kMagicPe32Plus)
        return Fault{FaultKind::NotX64Program, "machine " + hex(machine) + ", magic " + hex(magic)};
    if (optionalSize < kDirectories || !fits(file, image.optionalAt, optionalSize))
        return damaged("optional header");
    // A DLL, or an object the linker never finished, carries resources too
    // but is no program a candidate can start.
    if (characteristics & kDll)
        return Fault{FaultKind::NotAProgramFile, "a DLL"};
    if (!(characteristics & kExecutableImage))
        return Fault{FaultKind::NotAProgramFile, "not flagged as executable"};

    image.sectionAlignment = get32(file, image.optionalAt + kSectionAlignment);
    image.fileAlignment = get32(file, image.optionalAt + kFileAlignment);
    image.sizeOfHeaders = get32(file, image.optionalAt + kSizeOfHeaders);
    image.entryPoint = get32(file, image.optionalAt + kEntryPoint);
    const auto isPowerOfTwo = [](std::uint32_t n) {
        return n != 0 && (n & (n - 1)) == 0;
    };
    // The file alignment is at most 64 KiB, as Windows loads it.
    if (!isPowerOfTwo(image.fileAlignment) || !isPowerOfTwo(image.sectionAlignment) ||
        image.fileAlignment > 0x10000 || image.fileAlignment > image.sectionAlignment ||
        image.sizeOfHeaders > file.size())
        return damaged("alignment or header size");

    const std::uint32_t directoryCount = get32(file, image.optionalAt + kDirectoryCount);
    if (directoryCount <= kRelocationDirectory ||
        kDirectories + 8 * std::size_t{directoryCount} > optionalSize)
        return damaged("data directories");
    for (std::size_t i = 0; i < directoryCount; ++i)
        image.directories.push_back(
            {get32(file, image.directoryAt(i)), get32(file, image.directoryAt(i) + 4)});

    const std::size_t tableAt = image.optionalAt + optionalSize;
    if (sectionCount == 0 ||
        tableAt + kSectionHeaderSize * std::size_t{sectionCount} > image.sizeOfHeaders)
        return damaged("section table");
    image.sectionsEnd = image.sizeOfHeaders;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = tableAt + kSectionHeaderSize * i;
        std::string name = sectionName(file, at);
        // A header of zeros past the real table, say, has no name to give.
        const std::string label = name.empty() ? std::to_string(i + 1) + " (no name)" : name;
        Section section{.name = std::move(name),
                        .headerAt = at,
                        .virtualSize = get32(file, at + 8),
                        .virtualAddress = get32(file, at + 12),
                        .rawSize = get32(file, at + 16),
                        .rawAt = get32(file, at + 20),
                        .characteristics = get32(file, at + 36)};
        // The loader maps each section at a multiple of the alignment,
        // after the headers and the section before it.
        if (section.virtualEnd() < section.virtualAddress ||
            section.virtualAddress % image.sectionAlignment != 0 ||
            section.virtualAddress < image.sizeOfHeaders ||
            (!image.sections.empty() &&
             section.virtualAddress < image.sections.back().virtualEnd()))
            return damaged("addresses of section " + label);
        if (section.rawSize != 0) {
            if (!fits(file, section.rawAt, section.rawSize))
                return damaged("data of section " + label);
            // Each section's data lies after the one before it; a file laid
            // out otherwise is nothing a linker writes.
            if (section.rawAt < image.sectionsEnd)
                return Fault{FaultKind::UnhandledLayout,
                             "section " + label + " at file offset " + hex(section.rawAt)};
            // ld leaves a merged resource section's raw size unaligned but
            // still gives it whole file-alignment units.
            image.sectionsEnd =
                alignUp(std::size_t{section.rawAt} + section.rawSize, image.fileAlignment);
        }
        image.sections.push_back(section);
    }
    return image;
}

} // namespace pe
} // namespace stamper
