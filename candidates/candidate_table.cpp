#include "candidate_table.h"

#include "builtin_rows.h"

#include <limits>

namespace candidates {
namespace {

void fill(Column &column, const builtin::Texts &texts)
{
    for (RowPosition row = 1; row <= RecordCount; ++row)
        column[row] = texts[static_cast<std::size_t>(row - 1)];
}

RowPosition next(RowPosition position)
{
    if (position == std::numeric_limits<RowPosition>::max())
        throw std::overflow_error("row position overflows 16 bits");
    return static_cast<RowPosition>(position + 1);
}

} // namespace

void chushi(CandidateTable &table)
{
    fill(table.zhunkaozheng, builtin::tickets);
}
void chushi1(CandidateTable &table)
{
    fill(table.shenfenzheng, builtin::ids);
}
void chushi2(CandidateTable &table)
{
    fill(table.xingming, builtin::names);
}
void assignScores(CandidateTable &table)
{
    fill(table.chengji, builtin::scores);
}

RowPosition chaxun(const CandidateTable &table, std::u16string_view id, std::u16string_view ticket)
{
    RowPosition position = 1;
    while (position <= RecordCount) {
        if (table.zhunkaozheng[position] == ticket && table.shenfenzheng[position] == id)
            return position;
        position = next(position);
    }
    return position;
}

} // namespace candidates
