#include "candidate_table.h"

#include <cstring>
#include <limits>

namespace candidates {
namespace {

CandidateList &listStore()
{
    static CandidateList list;
    return list;
}

template <typename Value, typename Read> void fill(Column<Value> &column, Read read)
{
    const CandidateList &list = installedList();
    const RowPosition count = RecordCount();
    for (RowPosition row = 1; row <= count; ++row)
        column[row] = (list.*read)(static_cast<std::size_t>(row - 1));
}

// Zero when the tags are equal, without a branch on their bytes.
std::uint64_t difference(const Tag &a, const std::array<std::uint64_t, 2> &b)
{
    std::array<std::uint64_t, 2> words{};
    std::memcpy(words.data(), a.data(), sizeof words);
    return (words[0] ^ b[0]) | (words[1] ^ b[1]);
}

RowPosition next(RowPosition position)
{
    if (position == std::numeric_limits<RowPosition>::max())
        throw std::overflow_error("row position overflows 16 bits");
    return static_cast<RowPosition>(position + 1);
}

} // namespace

void installList(const CandidateList &list)
{
    listStore() = list;
}

const CandidateList &installedList()
{
    return listStore();
}

RowPosition RecordCount()
{
    return static_cast<RowPosition>(listStore().rowCount());
}

void chushi(CandidateTable &table)
{
    fill(table.biaoqian, &CandidateList::tag);
}
void chushi1(CandidateTable &table)
{
    fill(table.miwen, &CandidateList::sealed);
}

Found chaxun(const CandidateTable &table, std::u16string_view id, std::u16string_view ticket)
{
    const CandidateList &list = installedList();
    const RowKey key = deriveRowKey(id, ticket, list.salt(), list.cost());
    const RowPosition count = RecordCount();
    const RowPosition none = static_cast<RowPosition>(count + 1);

    // Every tag is compared, whichever matches, and without a branch on its
    // bytes: the scan takes as long for a hit as for a miss, and for the
    // first row as for the last.
    static_assert(kTagSize == 16);
    std::array<std::uint64_t, 2> wanted{};
    std::memcpy(wanted.data(), key.tag.data(), sizeof wanted);
    RowPosition found = none;
    for (RowPosition position = 1; position <= count; position = next(position)) {
        const std::uint64_t d = difference(table.biaoqian[position], wanted);
        // All ones when d is zero, else zero.
        const auto mask = static_cast<std::int16_t>(((d | (0 - d)) >> 63) - 1);
        found = static_cast<RowPosition>((position & mask) | (found & ~mask));
    }
    // A miss opens a row too, the first, with a key that cannot open it.
    const auto opened = openRow(key, table.miwen[found == none ? 1 : found]);
    if (found == none || !opened)
        return {none, {}, {}};
    return {found, opened->name, opened->score};
}

} // namespace candidates
