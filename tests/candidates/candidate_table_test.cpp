#include "candidate_list/candidate_list.h"
#include "candidate_table.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

using candidates::CandidateTable;
using candidates::RecordCount;
using candidates::RowPosition;
using candidates::toUtf16;

RowPosition miss()
{
    return static_cast<RowPosition>(RecordCount() + 1);
}

CandidateTable filledTable()
{
    CandidateTable table;
    candidates::chushi(table);
    candidates::chushi1(table);
    candidates::chushi2(table);
    candidates::assignScores(table);
    return table;
}

const CandidateTable &table()
{
    static const CandidateTable filled = filledTable();
    return filled;
}

TEST(CandidateTable, RowsHoldTheListAndEndSlotsStayEmpty)
{
    std::ifstream in(BUILT_IN_LIST, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto list = candidate_list::read(bytes.str());
    ASSERT_EQ(list.rows.size(), static_cast<std::size_t>(RecordCount()));

    // Every text arrives unchanged, GBK-only names and score suffixes included.
    for (RowPosition r = 1; r <= RecordCount(); ++r) {
        const auto &row = list.rows[static_cast<std::size_t>(r - 1)];
        ASSERT_EQ(table().zhunkaozheng[r], toUtf16(row.ticket)) << "row " << r;
        ASSERT_EQ(table().shenfenzheng[r], toUtf16(row.id)) << "row " << r;
        ASSERT_EQ(table().xingming[r], toUtf16(row.name)) << "row " << r;
        ASSERT_EQ(table().chengji[r], toUtf16(row.score)) << "row " << r;
    }
    for (const auto *column :
         {&table().zhunkaozheng, &table().xingming, &table().shenfenzheng, &table().chengji}) {
        EXPECT_TRUE((*column)[0].empty());
        EXPECT_TRUE((*column)[miss()].empty());
    }
}

TEST(CandidateTable, TelephoneIsTheBuildSetting)
{
    EXPECT_EQ(candidates::installedList().telephone(), toUtf16(U"" CONTACT_TELEPHONE));
}

TEST(CandidateTable, EachFillStepWritesOnlyItsColumn)
{
    const std::pair<void (*)(CandidateTable &), candidates::Column CandidateTable::*> steps[] = {
        {candidates::chushi, &CandidateTable::zhunkaozheng},
        {candidates::chushi1, &CandidateTable::shenfenzheng},
        {candidates::chushi2, &CandidateTable::xingming},
        {candidates::assignScores, &CandidateTable::chengji},
    };
    const candidates::Column CandidateTable::*columns[] = {
        &CandidateTable::zhunkaozheng, &CandidateTable::xingming, &CandidateTable::shenfenzheng,
        &CandidateTable::chengji};
    for (const auto &[step, filled] : steps) {
        CandidateTable fresh;
        step(fresh);
        for (const auto column : columns) {
            const bool expectFilled = column == filled;
            EXPECT_EQ(!(fresh.*column)[1].empty(), expectFilled);
            EXPECT_EQ(!(fresh.*column)[RecordCount()].empty(), expectFilled);
        }
    }
}

// In the longest list that fits, the last slot is the largest 16-bit
// position, and nothing past it can be named at all.
TEST(CandidateTable, PositionsOutsideTheSlotsAreRefused)
{
    constexpr int kLargest = std::numeric_limits<RowPosition>::max();
    for (const int position :
         {-1, RecordCount() + 2, kLargest, int{std::numeric_limits<RowPosition>::min()}}) {
        if (position > kLargest || (position >= 0 && position <= RecordCount() + 1))
            continue;
        EXPECT_THROW(table().xingming[static_cast<RowPosition>(position)],
                     candidates::SubscriptOutOfRange)
            << position;
    }
    EXPECT_NO_THROW(table().xingming[static_cast<RowPosition>(RecordCount() + 1)]);
}

// A lookup case: the ID text and the ticket text made from the table's rows.
struct Lookup {
    const char *name;
    std::function<std::u16string(const CandidateTable &)> id;
    std::function<std::u16string(const CandidateTable &)> ticket;
    RowPosition expected;
};

void PrintTo(const Lookup &c, std::ostream *os)
{
    *os << c.name;
}

auto idOf(RowPosition r)
{
    return [r](const CandidateTable &t) {
        return t.shenfenzheng[r];
    };
}
auto ticketOf(RowPosition r)
{
    return [r](const CandidateTable &t) {
        return t.zhunkaozheng[r];
    };
}
auto text(std::u16string s)
{
    return [s](const CandidateTable &) {
        return s;
    };
}
template <typename F> auto edited(F f, std::function<void(std::u16string &)> edit)
{
    return [f, edit](const CandidateTable &t) {
        std::u16string s = f(t);
        edit(s);
        return s;
    };
}

// The first row whose ID number ends in X, for the case-folding case; an
// office's list may have none, and then the case looks up empty texts.
RowPosition rowWithX()
{
    for (RowPosition r = 1; r <= RecordCount(); ++r)
        if (table().shenfenzheng[r].back() == u'X')
            return r;
    return 0;
}

class ChaxunCase : public testing::TestWithParam<Lookup> {};

TEST_P(ChaxunCase, FindsOnlyTheExactPair)
{
    const auto &c = GetParam();
    EXPECT_EQ(candidates::chaxun(table(), c.id(table()), c.ticket(table())), c.expected);
}

// A middle row, row 1 itself in a list of one.
RowPosition middle()
{
    return static_cast<RowPosition>((RecordCount() + 1) / 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, ChaxunCase, testing::Values(
    Lookup{"first_row", idOf(1), ticketOf(1), 1},
    Lookup{"last_row", idOf(RecordCount()), ticketOf(RecordCount()), RecordCount()},
    Lookup{"middle_row", idOf(middle()), ticketOf(middle()), middle()},
    Lookup{"both_empty", text(u""), text(u""), miss()},
    Lookup{"id_empty", text(u""), ticketOf(1), miss()},
    Lookup{"ticket_empty", idOf(1), text(u""), miss()},
    Lookup{"ticket_of_another_row", idOf(1), ticketOf(2), miss()},
    Lookup{"id_of_another_row", idOf(2), ticketOf(1), miss()},
    Lookup{"numbers_swapped", ticketOf(1), idOf(1), miss()},
    Lookup{"lower_case_x", edited(idOf(rowWithX()), [](auto &s) { if (!s.empty()) s.back() = u'x'; }),
           ticketOf(rowWithX()), miss()},
    // Prepended, not inserted: GCC 12 at -O3 takes insert(0, ...) for an
    // overlapping copy and warns falsely (-Wrestrict).
    Lookup{"leading_space", edited(idOf(1), [](auto &s) { s = u' ' + s; }), ticketOf(1), miss()},
    Lookup{"trailing_space", idOf(1), edited(ticketOf(1), [](auto &s) { s += u' '; }), miss()},
    Lookup{"full_width_digit", idOf(1),
           edited(ticketOf(1), [](auto &s) { s[0] = static_cast<char16_t>(s[0] - u'0' + u'０'); }), miss()},
    Lookup{"one_character_short", edited(idOf(1), [](auto &s) { s.pop_back(); }), ticketOf(1), miss()},
    Lookup{"nul_appended", idOf(1), edited(ticketOf(1), [](auto &s) { s += u'\0'; }), miss()},
    Lookup{"lone_surrogate", text(u"\xD800"), text(u"\xDC00"), miss()}
), [](const auto &p) { return std::string(p.param.name); });
// clang-format on

TEST(Chaxun, SuccessiveLookupsAreIndependent)
{
    const auto hit = [](RowPosition r) {
        return candidates::chaxun(table(), table().shenfenzheng[r], table().zhunkaozheng[r]);
    };
    EXPECT_EQ(hit(RecordCount()), RecordCount());
    EXPECT_EQ(candidates::chaxun(table(), u"", u""), miss());
    EXPECT_EQ(hit(1), 1);
    EXPECT_EQ(hit(1), 1);
}

} // namespace

// The table is filled from the list this build compiled, read as the program
// file carries it; the cases above compare it with the CSV it came from.
int main(int argc, char **argv)
{
    std::ifstream in(BUILT_IN_BLOB, std::ios::binary);
    static const std::vector<std::uint8_t> blob{std::istreambuf_iterator<char>(in),
                                                std::istreambuf_iterator<char>()};
    const auto decoded = candidates::decodeList(blob);
    if (decoded.fault != candidates::ListFault::None) {
        std::cerr << BUILT_IN_BLOB << ": " << candidates::faultName(decoded.fault) << '\n';
        return 1;
    }
    candidates::installList(decoded.list);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
