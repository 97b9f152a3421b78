#pragma once

// The candidate table: four parallel text columns, rows 1 to RecordCount,
// filled once from the built-in list while the query window loads and only
// read afterwards. chaxun finds the row that carries both keys.
//
// Texts are UTF-16, as the window toolkit holds them, so a key typed into a
// box reaches the comparison unchanged.
//
// The rows come from the list the program file carries: it is decoded and
// installed once at start, before any table exists, and RecordCount is its
// row count from then on.

#include "list_format.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace candidates {

using RowPosition = std::int16_t;

// Installs the decoded list for the rest of the run; its bytes must live as
// long. A table made before this has no rows.
void installList(const CandidateList &list);
const CandidateList &installedList();

// The installed list's row count, at most kMaxRows.
RowPosition RecordCount();

class SubscriptOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Slots 0 to RecordCount + 1; the two end slots stay empty.
class Column {
public:
    Column()
        : m_slots(static_cast<std::size_t>(RecordCount()) + 2)
    {
    }

    int slots() const { return static_cast<int>(m_slots.size()); }

    const std::u16string &operator[](RowPosition position) const
    {
        return m_slots[checked(position)];
    }
    std::u16string &operator[](RowPosition position) { return m_slots[checked(position)]; }

private:
    std::size_t checked(RowPosition position) const
    {
        if (position < 0 || position >= slots())
            throw SubscriptOutOfRange("row position " + std::to_string(position) +
                                      " lies outside slots 0 to " + std::to_string(slots() - 1));
        return static_cast<std::size_t>(position);
    }

    std::vector<std::u16string> m_slots;
};

struct CandidateTable {
    Column zhunkaozheng; // exam-ticket numbers
    Column xingming;     // names
    Column shenfenzheng; // citizen ID numbers
    Column chengji;      // scores, as display text
};

// The fill steps of the query window's load, one column each.
void chushi(CandidateTable &table);  // exam-ticket numbers
void chushi1(CandidateTable &table); // ID numbers
void chushi2(CandidateTable &table); // names
void assignScores(CandidateTable &table);

// The first row whose ID number and exam-ticket number equal the two texts
// exactly, or RecordCount + 1 when none does.
RowPosition chaxun(const CandidateTable &table, std::u16string_view id, std::u16string_view ticket);

} // namespace candidates
