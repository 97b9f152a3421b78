#pragma once

// The candidate list as the program file carries it: one block of bytes that
// the build (and the office's tool) writes and the program reads back at
// start. Little-endian throughout:
//
//   offset  size
//        0     8  "CJCXLIST"
//        8     4  format version (kListFormatVersion)
//       12     4  length of the whole block in bytes
//       16     4  CRC-32 (as zlib computes it) of every byte from offset 20 on
//       20     4  row count, 1 to kMaxRows
//       24        the telephone number, then the tickets, ID numbers, names
//                 and scores of every row, column after column; each text a
//                 16-bit count of UTF-16 code units followed by the units
//
// Decoding checks the header and the checksum before it trusts any count, so
// a damaged or hand-edited program file is told apart from a good one and
// never read past its end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace candidates {

// One position past the last row must still fit the 16-bit row position.
inline constexpr std::size_t kMaxRows = 32766;
inline constexpr std::uint32_t kListFormatVersion = 1;
inline constexpr std::size_t kListHeaderSize = 24;

struct ListRow {
    std::u16string ticket;
    std::u16string id;
    std::u16string name;
    std::u16string score;
};

// The columns in the order the block holds them.
enum class ListColumn { Tickets, Ids, Names, Scores };

enum class ListFault {
    None,
    Missing,  // no bytes at all
    Magic,    // does not start with "CJCXLIST"
    Version,  // a format this program does not read
    Length,   // shorter or longer than its header says
    Checksum, // the bytes were changed after they were written
    RowCount, // no rows, or more than fit
    Layout,   // the texts do not fill the block exactly
};

// Throws std::length_error for no rows, more than kMaxRows, or a text of
// more than 65,535 code units.
std::vector<std::uint8_t> encodeList(std::span<const ListRow> rows, std::u16string_view telephone);

// A decoded list reads its texts from the bytes it was decoded from, which
// must outlive it.
class CandidateList {
public:
    std::size_t rowCount() const { return m_rowCount; }
    const std::u16string &telephone() const { return m_telephone; }
    // Row index 0 is the list's first row.
    std::u16string text(ListColumn column, std::size_t row) const;

private:
    friend struct ListDecoder;
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_rowCount = 0;
    std::u16string m_telephone;
    // Where each text's units start, per column.
    std::array<std::vector<std::uint32_t>, 4> m_starts;
};

struct DecodedList {
    ListFault fault = ListFault::None;
    CandidateList list; // meaningful only without a fault
};

DecodedList decodeList(std::span<const std::uint8_t> bytes);

// What went wrong, in a word for logs and a sentence for the message box.
std::string_view faultName(ListFault fault);
std::u16string_view faultMessage(ListFault fault);

// For writers whose texts are code points.
std::u16string toUtf16(std::u32string_view text);

} // namespace candidates
