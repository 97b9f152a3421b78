#pragma once

// The candidate table: for each row, rows 1 to RecordCount, the lookup tag
// and the sealed name and score the program file carries, filled once from
// the built-in list while the query window loads and only read afterwards.
// No column holds an ID number or a ticket number: chaxun derives the key
// the two typed texts give, looks for its tag and opens that row alone.
//
// Texts are UTF-16, as the window toolkit holds them, so a key typed into a
// box reaches the derivation unchanged.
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

// Slots 0 to RecordCount + 1; the two end slots stay empty (all zeros).
template <typename Value> class Column {
public:
    Column()
        : m_slots(static_cast<std::size_t>(RecordCount()) + 2)
    {
    }

    int slots() const { return static_cast<int>(m_slots.size()); }

    const Value &operator[](RowPosition position) const { return m_slots[checked(position)]; }
    Value &operator[](RowPosition position) { return m_slots[checked(position)]; }

private:
    std::size_t checked(RowPosition position) const
    {
        if (position < 0 || position >= slots())
            throw SubscriptOutOfRange("row position " + std::to_string(position) +
                                      " lies outside slots 0 to " + std::to_string(slots() - 1));
        return static_cast<std::size_t>(position);
    }

    std::vector<Value> m_slots;
};

struct CandidateTable {
    Column<Tag> biaoqian;     // lookup tags, in ascending order
    Column<SealedText> miwen; // each row's name and score, sealed
};

// The fill steps of the query window's load, one column each.
void chushi(CandidateTable &table);  // tags
void chushi1(CandidateTable &table); // sealed texts

// What a lookup found: the row and, for a row, its name and score.
struct Found {
    RowPosition position = 0;
    std::u16string xingming;
    std::u16string chengji;
};

// The row whose tag the ID number and exam-ticket number derive, exactly as
// typed, and whose sealed text opens with their key; otherwise RecordCount +
// 1 and no texts. A hit and a miss cost the same: one derivation, every tag
// compared, one row opened. Throws SealingOutOfMemory when the derivation
// cannot have its memory.
Found chaxun(const CandidateTable &table, std::u16string_view id, std::u16string_view ticket);

} // namespace candidates
