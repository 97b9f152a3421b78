#include "candidate_table.h"

#include <limits>

namespace candidates {
namespace {

CandidateList &listStore()
{
    static CandidateList list;
    return list;
}

void fill(Column &column, ListColumn from)
{
    const CandidateList &list = installedList();
    const RowPosition count = RecordCount();
    for (RowPosition row = 1; row <= count; ++row)
        column[row] = list.text(from, static_cast<std::size_t>(row - 1));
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
    fill(table.zhunkaozheng, ListColumn::Tickets);
}
void chushi1(CandidateTable &table)
{
    fill(table.shenfenzheng, ListColumn::Ids);
}
void chushi2(CandidateTable &table)
{
    fill(table.xingming, ListColumn::Names);
}
void assignScores(CandidateTable &table)
{
    fill(table.chengji, ListColumn::Scores);
}

RowPosition chaxun(const CandidateTable &table, std::u16string_view id, std::u16string_view ticket)
{
    const RowPosition count = RecordCount();
    RowPosition position = 1;
    while (position <= count) {
        if (table.zhunkaozheng[position] == ticket && table.shenfenzheng[position] == id)
            return position;
        position = next(position);
    }
    return position;
}

} // namespace candidates
