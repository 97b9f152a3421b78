#pragma once

// The candidate table: four parallel text columns, rows 1 to RecordCount,
// filled once from the built-in list while the query window loads and only
// read afterwards. chaxun finds the row that carries both keys.
//
// Texts are UTF-16, as the window toolkit holds them, so a key typed into a
// box reaches the comparison unchanged.

#include "record_count.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace candidates {

using RowPosition = std::int16_t;

class SubscriptOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Slots 0 to RecordCount + 1; the two end slots stay empty.
class Column {
public:
    static constexpr int kSlots = RecordCount + 2;

    Column()
        : m_slots(kSlots)
    {
    }

    const std::u16string &operator[](RowPosition position) const
    {
        return m_slots[checked(position)];
    }
    std::u16string &operator[](RowPosition position) { return m_slots[checked(position)]; }

private:
    static std::size_t checked(RowPosition position)
    {
        if (position < 0 || position >= kSlots)
            throw SubscriptOutOfRange("row position " + std::to_string(position) +
                                      " lies outside slots 0 to " + std::to_string(kSlots - 1));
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
