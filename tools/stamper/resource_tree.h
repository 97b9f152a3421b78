#pragma once

// The resource directory of a program file as a tree (type, name, language,
// then the data), read from and written back to the bytes of a resource
// section. Writing lays the tree out as windres or ld does: every directory
// table depth first, then the names and the data entries in the same order
// (windres puts the names first, ld when it merges the resources of several
// scripts the entries), then the data, each 8-aligned. A tree read from such
// a section and written unchanged in the order it had gives the same bytes.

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

enum class Order {
    NamesFirst,   // windres
    EntriesFirst, // ld, merging
};

struct Tree {
    Table root;
    Order order = Order::NamesFirst;
};

// section is the resource section's data, which the loader maps at
// sectionRva; the directory starts at its beginning.
std::variant<Tree, Fault> read(std::span<const std::uint8_t> section, std::uint32_t sectionRva);

// The section's new contents for a section mapped at sectionRva, up to the
// end of the last data.
std::vector<std::uint8_t> write(const Tree &tree, std::uint32_t sectionRva);
std::size_t writtenSize(const Table &root);

// The entries of one type and name, by language; nullptr if there are none.
Table *find(Table &root, std::uint32_t type, std::u16string_view name);

} // namespace stamper::resources
