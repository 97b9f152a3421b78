// The candidate table and chaxun over the sealed list: every row of the CSV
// the build was made from opens with its own pair of numbers and with no
// near miss of it; a damaged byte never opens another row; the table holds
// the list as the program file carries it.
//
// Each row is looked up many times, so the thorough cases run on the CSV
// sealed here at the test cost; the list this build compiled, sealed at
// whatever cost the build sets, is checked on a few rows.

#include "candidate_table.h"
#include "result_sheet/result_sheet.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

namespace {

using candidates::CandidateTable;
using candidates::RecordCount;
using candidates::RowPosition;
using candidates::toUtf16;
using Bytes = std::vector<std::uint8_t>;

std::vector<candidates::ListRow> readCsv()
{
    std::ifstream in(BUILT_IN_LIST, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::vector<candidates::ListRow> rows;
    for (const auto &row : result_sheet::read(bytes.str()).rows)
        rows.push_back(
            {toUtf16(row.ticket), toUtf16(row.id), toUtf16(row.name), toUtf16(row.score)});
    return rows;
}

// The rows the build's list was compiled from, in the sheet's order.
const std::vector<candidates::ListRow> &csv()
{
    static const std::vector<candidates::ListRow> rows = readCsv();
    return rows;
}

Bytes readBlob()
{
    std::ifstream in(BUILT_IN_BLOB, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A list installed as the program's start installs it, and the table the
// load steps fill from it.
struct Installed {
    explicit Installed(Bytes from)
        : bytes(std::move(from))
    {
        install();
    }
    // The installed list is the process's; each test installs the one it
    // looks up in.
    void install()
    {
        const auto decoded = candidates::decodeList(bytes);
        if (decoded.fault != candidates::ListFault::None)
            throw std::runtime_error(std::string(candidates::faultName(decoded.fault)));
        candidates::installList(decoded.list);
        table = std::make_unique<CandidateTable>();
        candidates::chushi(*table);
        candidates::chushi1(*table);
    }
    candidates::Found find(std::u16string_view id, std::u16string_view ticket) const
    {
        return candidates::chaxun(*table, id, ticket);
    }
    Bytes bytes;
    std::unique_ptr<CandidateTable> table;
};

Installed &builtIn()
{
    static Installed list(readBlob());
    list.install();
    return list;
}

Installed &sealedHere()
{
    static Installed list(candidates::encodeList(csv(), u"0000-0000000", candidates::kTestCost));
    list.install();
    return list;
}

RowPosition miss()
{
    return static_cast<RowPosition>(RecordCount() + 1);
}

void expectRow(const candidates::Found &found, const candidates::ListRow &row)
{
    EXPECT_LE(found.position, RecordCount()) << "no row opened";
    EXPECT_GE(found.position, 1);
    EXPECT_EQ(found.xingming, row.name);
    EXPECT_EQ(found.chengji, row.score);
}

void expectMiss(const candidates::Found &found)
{
    EXPECT_EQ(found.position, miss());
    EXPECT_TRUE(found.xingming.empty());
    EXPECT_TRUE(found.chengji.empty());
}

TEST(BuiltInList, HoldsEveryRowAndTheTelephone)
{
    const Installed &list = builtIn();
    ASSERT_EQ(static_cast<std::size_t>(RecordCount()), csv().size());
    EXPECT_EQ(candidates::installedList().telephone(), toUtf16(U"" CONTACT_TELEPHONE));
    const std::size_t last = csv().size() - 1;
    for (const std::size_t r : {std::size_t{0}, last / 2, last}) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + " of the sheet");
        expectRow(list.find(csv()[r].id, csv()[r].ticket), csv()[r]);
    }
}

// What the load steps fill: every tag in ascending order, the end slots
// empty, and nothing of a row's texts in the clear.
TEST(CandidateTable, HoldsTagsInOrderAndSealedTextsOfOneSize)
{
    const Installed &list = sealedHere();
    const CandidateTable &t = *list.table;
    const candidates::Tag none{};
    const candidates::SealedText empty{};
    EXPECT_EQ(t.biaoqian[0], none);
    EXPECT_EQ(t.biaoqian[miss()], none);
    EXPECT_EQ(t.miwen[0], empty);
    EXPECT_EQ(t.miwen[miss()], empty);
    for (RowPosition r = 2; r <= RecordCount(); ++r)
        ASSERT_LT(t.biaoqian[static_cast<RowPosition>(r - 1)], t.biaoqian[r]) << "row " << r;
}

TEST(CandidateTable, EachFillStepWritesOnlyItsColumn)
{
    sealedHere();
    CandidateTable tags;
    candidates::chushi(tags);
    EXPECT_NE(tags.biaoqian[1], candidates::Tag{});
    EXPECT_EQ(tags.miwen[1], candidates::SealedText{});
    CandidateTable sealed;
    candidates::chushi1(sealed);
    EXPECT_EQ(sealed.biaoqian[RecordCount()], candidates::Tag{});
    EXPECT_NE(sealed.miwen[RecordCount()], candidates::SealedText{});
}

// In the longest list that fits, the last slot is the largest 16-bit
// position, and nothing past it can be named at all.
TEST(CandidateTable, PositionsOutsideTheSlotsAreRefused)
{
    const CandidateTable &t = *sealedHere().table;
    constexpr int kLargest = std::numeric_limits<RowPosition>::max();
    for (const int position :
         {-1, RecordCount() + 2, kLargest, int{std::numeric_limits<RowPosition>::min()}}) {
        if (position > kLargest || (position >= 0 && position <= RecordCount() + 1))
            continue;
        EXPECT_THROW(t.miwen[static_cast<RowPosition>(position)], candidates::SubscriptOutOfRange)
            << position;
    }
    EXPECT_NO_THROW(t.miwen[static_cast<RowPosition>(RecordCount() + 1)]);
}

// A near miss of a row's own pair: the texts as typed.
struct NearMiss {
    const char *name;
    std::function<std::pair<std::u16string, std::u16string>(std::size_t row)> typed;
};

std::u16string fullWidth(std::u16string s)
{
    s[0] = static_cast<char16_t>(s[0] - u'0' + u'０');
    return s;
}

std::u16string lowerX(std::u16string s)
{
    if (s.back() == u'X')
        s.back() = u'x';
    else
        s.pop_back(); // no X to lower: one character short instead
    return s;
}

std::size_t other(std::size_t r)
{
    return (r + 1) % csv().size();
}

// Each row's ID number is I, its ticket T.
const NearMiss kNearMisses[] = {
    {"id_alone",
     [](std::size_t r) {
         return std::pair{csv()[r].id, std::u16string()};
     }},
    {"ticket_alone",
     [](std::size_t r) {
         return std::pair{std::u16string(), csv()[r].ticket};
     }},
    {"swapped",
     [](std::size_t r) {
         return std::pair{csv()[r].ticket, csv()[r].id};
     }},
    {"trailing_space",
     [](std::size_t r) {
         return std::pair{csv()[r].id + u' ', csv()[r].ticket};
     }},
    {"leading_space",
     [](std::size_t r) {
         return std::pair{csv()[r].id, u' ' + csv()[r].ticket};
     }},
    {"lower_case_x",
     [](std::size_t r) {
         return std::pair{lowerX(csv()[r].id), csv()[r].ticket};
     }},
    {"full_width_digit",
     [](std::size_t r) {
         return std::pair{csv()[r].id, fullWidth(csv()[r].ticket)};
     }},
    {"both_joined_in_one_box",
     [](std::size_t r) {
         return std::pair{csv()[r].id + csv()[r].ticket, std::u16string()};
     }},
    {"digit_moved_across",
     [](std::size_t r) {
         return std::pair{csv()[r].id + csv()[r].ticket.substr(0, 1), csv()[r].ticket.substr(1)};
     }},
    {"another_rows_ticket",
     [](std::size_t r) {
         return std::pair{csv()[r].id, csv()[other(r)].ticket};
     }},
};

TEST(Chaxun, EveryRowOpensWithItsOwnPairAndNoNearMiss)
{
    const Installed &list = sealedHere();
    ASSERT_EQ(static_cast<std::size_t>(RecordCount()), csv().size());
    std::set<RowPosition> positions;
    for (std::size_t r = 0; r < csv().size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + " of the sheet");
        const candidates::Found found = list.find(csv()[r].id, csv()[r].ticket);
        expectRow(found, csv()[r]);
        positions.insert(found.position);
        for (const NearMiss &near : kNearMisses) {
            if (csv().size() == 1 && std::string_view(near.name) == "another_rows_ticket")
                continue;
            SCOPED_TRACE(near.name);
            const auto [id, ticket] = near.typed(r);
            expectMiss(list.find(id, ticket));
        }
        if (HasFailure())
            return;
    }
    EXPECT_EQ(positions.size(), csv().size()) << "two pairs opened one row";
}

TEST(Chaxun, OddTextsMissAndSuccessiveLookupsAreIndependent)
{
    const Installed &list = sealedHere();
    const auto &last = csv().back();
    expectRow(list.find(last.id, last.ticket), last);
    for (const auto &[id, ticket] :
         std::initializer_list<std::pair<std::u16string, std::u16string>>{
             {u"", u""},
             {u"\xD800", u"\xDC00"},
             {csv()[0].id, csv()[0].ticket + u'\0'},
             {std::u16string(100000, u'1'), std::u16string(100000, u'2')}})
        expectMiss(list.find(id, ticket));
    expectRow(list.find(csv()[0].id, csv()[0].ticket), csv()[0]);
    expectRow(list.find(csv()[0].id, csv()[0].ticket), csv()[0]);
}

// A hand-edited program file whose checksum was made anew: whatever byte of
// a tag or of a sealed text changed, each row's pair opens its own row or
// none, never another.
TEST(Chaxun, AFlippedByteNeverOpensAWrongRow)
{
    const std::vector<candidates::ListRow> rows(
        csv().begin(), csv().begin() + std::min<std::ptrdiff_t>(3, std::ssize(csv())));
    const Bytes good = candidates::encodeList(rows, u"1-2", candidates::kTestCost);
    const std::size_t rowsAt = good.size() - rows.size() * candidates::kRowSize;
    for (std::size_t at = rowsAt; at < good.size(); ++at) {
        Bytes damaged = good;
        damaged[at] ^= 0x04;
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 20; i < damaged.size(); ++i) {
            c ^= damaged[i];
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        c ^= 0xFFFFFFFFu;
        for (std::size_t i = 0; i < 4; ++i)
            damaged[16 + i] = static_cast<std::uint8_t>(c >> (8 * i));
        if (candidates::decodeList(damaged).fault != candidates::ListFault::None)
            continue; // a tag out of order
        const Installed list(damaged);
        for (const auto &row : rows) {
            const candidates::Found found = list.find(row.id, row.ticket);
            if (found.position <= RecordCount()) {
                EXPECT_EQ(found.xingming, row.name) << "byte " << at;
                EXPECT_EQ(found.chengji, row.score) << "byte " << at;
            } else {
                EXPECT_TRUE(found.xingming.empty() && found.chengji.empty()) << "byte " << at;
            }
        }
    }
}

// A derivation that cannot have its memory is no miss: the lookup says so,
// and the query window tells the user instead of the miss message. Shown
// with the address space limited below what the list's cost asks for;
// AddressSanitizer reserves far more than any such limit, and Windows has
// no such limit.
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
TEST(Chaxun, ADerivationWithoutItsMemoryIsNoMiss)
{
    const std::vector<candidates::ListRow> rows(csv().begin(), csv().begin() + 1);
    const Installed list(
        candidates::encodeList(rows, u"1-2", {1, candidates::kMostCost.memoryKiB}));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    std::ifstream status("/proc/self/statm");
    std::size_t pages = 0;
    status >> pages;
    const std::size_t used = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    rlimit tight = before;
    // Room for what the process has and a little more, far below 256 MiB.
    tight.rlim_cur = used + (std::size_t{32} << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    bool outOfMemory = false;
    try {
        list.find(rows[0].id, rows[0].ticket);
    } catch (const candidates::SealingOutOfMemory &) {
        outOfMemory = true;
    }
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
    EXPECT_TRUE(outOfMemory);
    // With its memory back the same query finds the row.
    expectRow(list.find(rows[0].id, rows[0].ticket), rows[0]);
}
#endif

} // namespace

int main(int argc, char **argv)
{
    if (!candidates::startSealing()) {
        std::cerr << "libsodium does not start\n";
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
