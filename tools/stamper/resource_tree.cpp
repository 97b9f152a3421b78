#include "resource_tree.h"

#include "pe_image.h"

#include <iterator>
#include <map>
#include <set>

namespace stamper::resources {

namespace {

constexpr std::uint32_t kSubdirectory = 0x80000000;
constexpr std::size_t kTableHeader = 16;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kLeafSize = 16;
constexpr int kLevels = 3; // type, name, language

std::size_t align8(std::size_t n)
{
    return (n + 7) & ~std::size_t{7};
}

class Reader {
public:
    Reader(std::span<const std::uint8_t> section, std::uint32_t rva)
        : m_section(section),
          m_rva(rva),
          m_budget(section.size())
    {
    }

    Order order() const
    {
        return !m_leaves.empty() && !m_strings.empty() && *m_leaves.begin() < *m_strings.begin()
                   ? Order::EntriesFirst
                   : Order::NamesFirst;
    }

    std::variant<Table, Fault> table(std::size_t at, int level)
    {
        if (!fits(at, kTableHeader))
            return damaged("resource directory table");
        if (!m_tables.insert(at).second)
            return unhandled("resource directory tables shared between entries");
        Table table{.characteristics = get32(m_section, at),
                    .timeDateStamp = get32(m_section, at + 4),
                    .majorVersion = get16(m_section, at + 8),
                    .minorVersion = get16(m_section, at + 10)};
        const std::size_t named = get16(m_section, at + 12);
        const std::size_t count = named + get16(m_section, at + 14);
        if (!fits(at + kTableHeader, count * kEntrySize))
            return damaged("resource directory entries");
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entryAt = at + kTableHeader + i * kEntrySize;
            const std::uint32_t name = get32(m_section, entryAt);
            const std::uint32_t target = get32(m_section, entryAt + 4);
            Entry entry;
            entry.named = (name & kSubdirectory) != 0;
            if (entry.named != (i < named))
                return damaged("resource directory entry names");
            if (entry.named) {
                auto text = string(name & ~kSubdirectory);
                if (!text)
                    return damaged("resource name");
                m_strings.insert(name & ~kSubdirectory);
                entry.name = std::move(*text);
            } else {
                entry.id = name;
            }
            const bool below = (target & kSubdirectory) != 0;
            if (below != (level + 1 < kLevels))
                return unhandled("resource directory of other than three levels");
            if (below) {
                auto sub = this->table(target & ~kSubdirectory, level + 1);
                if (auto *fault = std::get_if<Fault>(&sub))
                    return *fault;
                entry.table = std::make_unique<Table>(std::move(std::get<Table>(sub)));
            } else if (auto fault = leaf(target, entry.leaf)) {
                return *fault;
            }
            table.entries.push_back(std::move(entry));
        }
        return table;
    }

private:
    bool fits(std::size_t at, std::size_t size) const
    {
        return at <= m_section.size() && size <= m_section.size() - at;
    }

    static Fault damaged(std::string what) { return {FaultKind::Damaged, std::move(what)}; }
    static Fault unhandled(std::string what)
    {
        return {FaultKind::UnhandledLayout, std::move(what)};
    }

    std::optional<std::u16string> string(std::size_t at)
    {
        if (!fits(at, 2))
            return std::nullopt;
        const std::size_t length = get16(m_section, at);
        if (!fits(at + 2, 2 * length) || !spend(2 * length))
            return std::nullopt;
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char16_t>(get16(m_section, at + 2 + 2 * i));
        return text;
    }

    std::optional<Fault> leaf(std::size_t at, Leaf &leaf)
    {
        if (!fits(at, kLeafSize))
            return damaged("resource data entry");
        if (!m_leaves.insert(at).second)
            return unhandled("resource data entries shared between languages");
        const std::uint32_t rva = get32(m_section, at);
        const std::uint32_t size = get32(m_section, at + 4);
        leaf.codePage = get32(m_section, at + 8);
        leaf.reserved = get32(m_section, at + 12);
        // Data elsewhere in the image would stay where it is while the
        // directory moves; no linker puts it there.
        if (rva < m_rva || !fits(rva - m_rva, size))
            return unhandled("resource data outside the resource section");
        // Entries whose data overlap would each be copied whole: a small
        // file could ask for gigabytes. No linker writes them.
        const std::size_t start = rva - m_rva;
        if (size != 0) {
            const auto next = m_data.lower_bound(start);
            if ((next != m_data.end() && next->first < start + size) ||
                (next != m_data.begin() && std::prev(next)->second > start))
                return unhandled("resource data entries overlap");
            m_data.emplace(start, start + size);
        }
        if (!spend(size))
            return unhandled("resources that hold more than their section");
        const auto data = m_section.subspan(start, size);
        leaf.data.assign(data.begin(), data.end());
        return std::nullopt;
    }

    // What is copied out of the section, names and data, never comes to
    // more than the section holds.
    bool spend(std::size_t bytes)
    {
        if (bytes > m_budget)
            return false;
        m_budget -= bytes;
        return true;
    }

    std::span<const std::uint8_t> m_section;
    std::uint32_t m_rva;
    std::size_t m_budget;
    std::map<std::size_t, std::size_t> m_data; // start, end
    std::set<std::size_t> m_tables;
    std::set<std::size_t> m_leaves;
    std::set<std::size_t> m_strings;
};

// Offsets of every part, assigned in the order the parts are written.
struct Layout {
    std::size_t tables = 0;
    std::size_t strings = 0;
    std::size_t leaves = 0;
    std::size_t data = 0;
};

void measure(const Table &table, Layout &layout)
{
    layout.tables += kTableHeader + kEntrySize * table.entries.size();
    for (const Entry &entry : table.entries) {
        if (entry.named)
            layout.strings += 2 + 2 * entry.name.size();
        if (entry.table) {
            measure(*entry.table, layout);
        } else {
            layout.leaves += kLeafSize;
            layout.data += align8(entry.leaf.data.size());
        }
    }
}

class Writer {
public:
    Writer(std::vector<std::uint8_t> &out, const Layout &sizes, Order order, std::uint32_t rva)
        : m_out(out),
          m_rva(rva)
    {
        m_next.tables = 0;
        if (order == Order::NamesFirst) {
            m_next.strings = sizes.tables;
            m_next.leaves = align8(m_next.strings + sizes.strings);
            m_next.data = m_next.leaves + sizes.leaves;
        } else {
            m_next.leaves = sizes.tables;
            m_next.strings = m_next.leaves + sizes.leaves;
            m_next.data = align8(m_next.strings + sizes.strings);
        }
        m_out.assign(m_next.data + sizes.data, 0);
    }

    void table(const Table &table)
    {
        const std::size_t at = m_next.tables;
        m_next.tables += kTableHeader + kEntrySize * table.entries.size();
        std::size_t named = 0;
        for (const Entry &entry : table.entries)
            named += entry.named ? 1 : 0;
        put32(m_out, at, table.characteristics);
        put32(m_out, at + 4, table.timeDateStamp);
        put16(m_out, at + 8, table.majorVersion);
        put16(m_out, at + 10, table.minorVersion);
        put16(m_out, at + 12, static_cast<std::uint16_t>(named));
        put16(m_out, at + 14, static_cast<std::uint16_t>(table.entries.size() - named));
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            const Entry &entry = table.entries[i];
            const std::size_t entryAt = at + kTableHeader + kEntrySize * i;
            put32(m_out, entryAt,
                  entry.named ? offset(string(entry.name)) | kSubdirectory : entry.id);
            if (entry.table) {
                put32(m_out, entryAt + 4, offset(m_next.tables) | kSubdirectory);
                this->table(*entry.table);
            } else {
                put32(m_out, entryAt + 4, offset(leaf(entry.leaf)));
            }
        }
    }

private:
    static std::uint32_t offset(std::size_t at) { return static_cast<std::uint32_t>(at); }

    std::size_t string(const std::u16string &text)
    {
        const std::size_t at = m_next.strings;
        put16(m_out, at, static_cast<std::uint16_t>(text.size()));
        for (std::size_t i = 0; i < text.size(); ++i)
            put16(m_out, at + 2 + 2 * i, text[i]);
        m_next.strings += 2 + 2 * text.size();
        return at;
    }

    std::size_t leaf(const Leaf &leaf)
    {
        const std::size_t at = m_next.leaves;
        m_next.leaves += kLeafSize;
        put32(m_out, at, m_rva + offset(m_next.data));
        put32(m_out, at + 4, offset(leaf.data.size()));
        put32(m_out, at + 8, leaf.codePage);
        put32(m_out, at + 12, leaf.reserved);
        std::copy(leaf.data.begin(), leaf.data.end(),
                  m_out.begin() + static_cast<std::ptrdiff_t>(m_next.data));
        m_next.data += align8(leaf.data.size());
        return at;
    }

    std::vector<std::uint8_t> &m_out;
    std::uint32_t m_rva;
    Layout m_next;
};

} // namespace

std::variant<Tree, Fault> read(std::span<const std::uint8_t> section, std::uint32_t sectionRva)
{
    Reader reader(section, sectionRva);
    auto root = reader.table(0, 0);
    if (auto *fault = std::get_if<Fault>(&root))
        return *fault;
    return Tree{std::move(std::get<Table>(root)), reader.order()};
}

std::size_t writtenSize(const Table &root)
{
    Layout sizes;
    measure(root, sizes);
    return sizes.tables + sizes.leaves + align8(sizes.strings) + sizes.data;
}

std::vector<std::uint8_t> write(const Tree &tree, std::uint32_t sectionRva)
{
    Layout sizes;
    measure(tree.root, sizes);
    std::vector<std::uint8_t> out;
    Writer(out, sizes, tree.order, sectionRva).table(tree.root);
    return out;
}

Table *find(Table &root, std::uint32_t type, std::u16string_view name)
{
    for (Entry &kind : root.entries) {
        if (kind.named || kind.id != type || !kind.table)
            continue;
        for (Entry &entry : kind.table->entries)
            if (entry.named && entry.name == name)
                return entry.table.get();
    }
    return nullptr;
}

} // namespace stamper::resources
