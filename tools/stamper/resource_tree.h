#pragma once

// The resource directory of a program file as a tree (type, name, language,
// then the data), read from and written back to the bytes of a resource
// section. Writing lays the tree out as windres and ld do: every directory
// table depth first, then the names in the same order, then the data
// entries, then the data, each 8-aligned. A tree read from such a section and
// written unchanged therefore gives the same bytes.

#include "stamper.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace stamper::resources {

inline constexpr std::uint32_t kRcData = 10;

struct Leaf {
    std::vector<std::uint8_t> data;
    std::uint32_t codePage = 0;
    std::uint32_t reserved = 0;
};

struct Table;

struct Entry {
    bool named = false;
    std::uint32_t id = 0;
    std::u16string name;
    std::unique_ptr<Table> table; // below the language level
    Leaf leaf;                    // at the language level
};

struct Table {
    std::uint32_t characteristics = 0;
    std::uint32_t timeDateStamp = 0;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    std::vector<Entry> entries; // named ones first, as in the file
};

// section is the resource section's data, which the loader maps at
// sectionRva; the directory starts at its beginning.
std::variant<Table, Fault> read(std::span<const std::uint8_t> section, std::uint32_t sectionRva);

// The section's new contents (unpadded) for a section mapped at sectionRva.
std::vector<std::uint8_t> write(const Table &root, std::uint32_t sectionRva);

// The entries of one type and name, by language; nullptr if there are none.
Table *find(Table &root, std::uint32_t type, std::u16string_view name);

} // namespace stamper::resources
