#include "candidate_table.h"

#include <sodium.h>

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

    // Every tag is compared, whichever matches: the scan takes as long for
    // a hit as for a miss, and for the first row as for the last.
    RowPosition found = none;
    for (RowPosition position = 1; position <= count; position = next(position)) {
        const bool equal =
            sodium_memcmp(table.biaoqian[position].data(), key.tag.data(), kTagSize) == 0;
        found = equal ? position : found;
    }
    // A miss opens a row too, the first, with a key that cannot open it.
    const auto opened = openRow(key, table.miwen[found == none ? 1 : found]);
    if (found == none || !opened)
        return {none, {}, {}};
    return {found, opened->name, opened->score};
}

} // namespace candidates
