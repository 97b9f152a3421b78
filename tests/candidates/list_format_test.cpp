// The list as the program file carries it: what the encoder writes, byte for
// byte; every text back unchanged; and every kind of damage told apart from
// a good list, with no read past the bytes given.

#include "list_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace candidates {
// Names a fault in a failure message, where ADL finds it.
void PrintTo(ListFault fault, std::ostream *os)
{
    *os << faultName(fault);
}
} // namespace candidates

namespace {

using candidates::decodeList;
using candidates::encodeList;
using candidates::ListColumn;
using candidates::ListFault;
using candidates::ListRow;
using Bytes = std::vector<std::uint8_t>;

const std::vector<ListRow> kRows = {
    {u"20200000001", u"43102119920315002X", u"王\U00020000", u"0(缺考)"},
    {u"20200000002", u"431021199001010011", u"堃喆", u"80.8(退役士兵加10分)"},
    {u"20200000003", u"431021198512120028", u"欧阳娜娜", u"19.5"},
};

std::uint32_t read32(const Bytes &b, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return value;
}

void put32(Bytes &b, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A change after the checksum was made, with the checksum made anew, as a
// hand-editor who knew the format would do: only the structure can tell.
void rechecksum(Bytes &b)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 20; i < b.size(); ++i) {
        c ^= b[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    put32(b, 16, c ^ 0xFFFFFFFFu);
}

TEST(ListFormat, WritesTheDocumentedBytes)
{
    const std::vector<ListRow> row = {
        {u"20200000001", u"43102119920315002X", u"王\U00020000", u"0(缺考)"}};
    // Made independently, with Python's struct and zlib.crc32.
    const Bytes expected = {
        0x43, 0x4A, 0x43, 0x58, 0x4C, 0x49, 0x53, 0x54, 0x01, 0x00, 0x00, 0x00, 0x72, 0x00, 0x00,
        0x00, 0x21, 0x28, 0x77, 0xCA, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x31, 0x00, 0x2D, 0x00,
        0x32, 0x00, 0x0B, 0x00, 0x32, 0x00, 0x30, 0x00, 0x32, 0x00, 0x30, 0x00, 0x30, 0x00, 0x30,
        0x00, 0x30, 0x00, 0x30, 0x00, 0x30, 0x00, 0x30, 0x00, 0x31, 0x00, 0x12, 0x00, 0x34, 0x00,
        0x33, 0x00, 0x31, 0x00, 0x30, 0x00, 0x32, 0x00, 0x31, 0x00, 0x31, 0x00, 0x39, 0x00, 0x39,
        0x00, 0x32, 0x00, 0x30, 0x00, 0x33, 0x00, 0x31, 0x00, 0x35, 0x00, 0x30, 0x00, 0x30, 0x00,
        0x32, 0x00, 0x58, 0x00, 0x03, 0x00, 0x8B, 0x73, 0x40, 0xD8, 0x00, 0xDC, 0x05, 0x00, 0x30,
        0x00, 0x28, 0x00, 0x3A, 0x7F, 0x03, 0x80, 0x29, 0x00};
    EXPECT_EQ(encodeList(row, u"1-2"), expected);
}

TEST(ListFormat, EveryTextComesBackUnchanged)
{
    const Bytes blob = encodeList(kRows, u"0743-1234567");
    const auto decoded = decodeList(blob);
    ASSERT_EQ(decoded.fault, ListFault::None);
    const auto &list = decoded.list;
    EXPECT_EQ(list.telephone(), u"0743-1234567");
    ASSERT_EQ(list.rowCount(), kRows.size());
    for (std::size_t r = 0; r < kRows.size(); ++r) {
        EXPECT_EQ(list.text(ListColumn::Tickets, r), kRows[r].ticket) << r;
        EXPECT_EQ(list.text(ListColumn::Ids, r), kRows[r].id) << r;
        EXPECT_EQ(list.text(ListColumn::Names, r), kRows[r].name) << r;
        EXPECT_EQ(list.text(ListColumn::Scores, r), kRows[r].score) << r;
    }
    EXPECT_THROW(list.text(ListColumn::Names, kRows.size()), std::out_of_range);
}

TEST(ListFormat, TheMostRowsThatFitComeBack)
{
    std::vector<ListRow> rows(candidates::kMaxRows);
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = {std::u16string(1, static_cast<char16_t>(u'0' + r % 10)), u"X", u"名", u"1"};
    const Bytes blob = encodeList(rows, u"1-1");
    const auto decoded = decodeList(blob);
    ASSERT_EQ(decoded.fault, ListFault::None);
    ASSERT_EQ(decoded.list.rowCount(), candidates::kMaxRows);
    EXPECT_EQ(decoded.list.text(ListColumn::Tickets, rows.size() - 1), rows.back().ticket);
    EXPECT_EQ(decoded.list.text(ListColumn::Scores, rows.size() - 1), u"1");
}

TEST(ListFormat, EncoderRefusesWhatCannotBeWritten)
{
    EXPECT_THROW(encodeList({}, u"1-1"), std::length_error);
    EXPECT_THROW(encodeList(std::vector<ListRow>(candidates::kMaxRows + 1, kRows[0]), u"1-1"),
                 std::length_error);
    ListRow longName = kRows[0];
    longName.name.assign(65536, u'名');
    EXPECT_THROW(encodeList(std::vector<ListRow>{longName}, u"1-1"), std::length_error);
    longName.name.resize(65535);
    EXPECT_NO_THROW(encodeList(std::vector<ListRow>{longName}, u"1-1"));
}

struct Damage {
    const char *name;
    void (*apply)(Bytes &);
    ListFault fault;
};

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.name;
}

class DamagedList : public testing::TestWithParam<Damage> {};

TEST_P(DamagedList, IsRefusedWithItsFault)
{
    Bytes blob = encodeList(kRows, u"0743-1234567");
    GetParam().apply(blob);
    EXPECT_EQ(decodeList(blob).fault, GetParam().fault);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedList, testing::Values(
    Damage{"nothing", [](Bytes &b) { b.clear(); }, ListFault::Missing},
    Damage{"magic_changed", [](Bytes &b) { b[0] = 'c'; }, ListFault::Magic},
    Damage{"other_file", [](Bytes &b) { b = Bytes{'M', 'Z', 0x90, 0}; }, ListFault::Magic},
    Damage{"magic_only", [](Bytes &b) { b.resize(8); }, ListFault::Length},
    Damage{"version_2", [](Bytes &b) { put32(b, 8, 2); }, ListFault::Version},
    Damage{"version_0", [](Bytes &b) { put32(b, 8, 0); }, ListFault::Version},
    Damage{"byte_appended", [](Bytes &b) { b.push_back(0); }, ListFault::Length},
    Damage{"last_byte_cut", [](Bytes &b) { b.pop_back(); }, ListFault::Length},
    Damage{"length_field_changed", [](Bytes &b) { put32(b, 12, read32(b, 12) + 2); }, ListFault::Length},
    Damage{"text_changed", [](Bytes &b) { b[b.size() - 2] ^= 1; }, ListFault::Checksum},
    Damage{"checksum_changed", [](Bytes &b) { b[16] ^= 0x80; }, ListFault::Checksum},
    Damage{"row_count_changed", [](Bytes &b) { put32(b, 20, 2); }, ListFault::Checksum},
    Damage{"no_rows", [](Bytes &b) { put32(b, 20, 0); rechecksum(b); }, ListFault::RowCount},
    Damage{"more_rows_than_fit", [](Bytes &b) { put32(b, 20, 32767); rechecksum(b); }, ListFault::RowCount},
    Damage{"huge_row_count", [](Bytes &b) { put32(b, 20, 0xFFFFFFFFu); rechecksum(b); }, ListFault::RowCount},
    Damage{"fewer_rows_said", [](Bytes &b) { put32(b, 20, 2); rechecksum(b); }, ListFault::Layout},
    Damage{"more_rows_said", [](Bytes &b) { put32(b, 20, 4); rechecksum(b); }, ListFault::Layout},
    Damage{"text_count_past_the_end", [](Bytes &b) { b[24] = 0xFF; b[25] = 0xFF; rechecksum(b); }, ListFault::Layout},
    Damage{"text_count_odd_tail", [](Bytes &b) { b.push_back(0); put32(b, 12, static_cast<std::uint32_t>(b.size())); rechecksum(b); }, ListFault::Layout}
), [](const auto &p) { return std::string(p.param.name); });
// clang-format on

TEST(ListFormat, EveryShorterPrefixIsRefused)
{
    const Bytes blob = encodeList(kRows, u"1-2");
    for (std::size_t n = 0; n < blob.size(); ++n) {
        // A copy of exactly n bytes, so that a read past it is caught.
        const Bytes prefix(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(n));
        const ListFault fault = decodeList(prefix).fault;
        EXPECT_NE(fault, ListFault::None) << n << " bytes";
        EXPECT_EQ(fault, n == 0  ? ListFault::Missing
                         : n < 8 ? ListFault::Magic
                                 : ListFault::Length)
            << n << " bytes";
    }
}

TEST(ListFormat, EveryFlippedByteIsRefused)
{
    const Bytes blob = encodeList(kRows, u"1-2");
    for (std::size_t at = 0; at < blob.size(); ++at) {
        Bytes damaged = blob;
        damaged[at] ^= 0x10;
        const ListFault expected = at < 8    ? ListFault::Magic
                                   : at < 12 ? ListFault::Version
                                   : at < 16 ? ListFault::Length
                                             : ListFault::Checksum;
        EXPECT_EQ(decodeList(damaged).fault, expected) << "byte " << at;
    }
}

TEST(ListFormat, EveryFaultHasItsOwnMessage)
{
    std::vector<std::u16string_view> messages;
    for (const ListFault fault :
         {ListFault::Missing, ListFault::Magic, ListFault::Version, ListFault::Length,
          ListFault::Checksum, ListFault::RowCount, ListFault::Layout}) {
        const auto message = candidates::faultMessage(fault);
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(std::count(messages.begin(), messages.end(), message), 0)
            << candidates::faultName(fault);
        messages.push_back(message);
    }
}

TEST(ListFormat, CodePointsBecomeUtf16)
{
    EXPECT_EQ(candidates::toUtf16(U"王\U00020000\U0010FFFF"), u"王\U00020000\U0010FFFF");
}

} // namespace
