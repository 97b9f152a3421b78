// The shipped list is a synthetic stand-in for the exam office's; it must have
// the exact shape of the real one, since the layout is built on it. Read by
// its source path, so an office build checks the shipped file too, not the
// office's list.

#include "result_sheet/result_sheet.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace {

class ShippedList : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::ifstream in(SHIPPED_LIST, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        s_result = result_sheet::read(bytes.str());
    }
    static const std::vector<result_sheet::Row> &rows() { return s_result.rows; }

    template <typename Pred> static std::ptrdiff_t count(Pred pred)
    {
        return std::count_if(rows().begin(), rows().end(), pred);
    }

    static result_sheet::ReadResult s_result;
};

result_sheet::ReadResult ShippedList::s_result;

TEST_F(ShippedList, PassesTheChecksWithAllRows)
{
    EXPECT_TRUE(s_result.faults.empty()) << result_sheet::describe(SHIPPED_LIST, s_result.faults);
    EXPECT_EQ(rows().size(), 2455u);
}

TEST_F(ShippedList, KeysAreDistinctUnsortedAndUpperCase)
{
    std::set<std::u32string> tickets, ids;
    std::vector<std::u32string> ticketOrder, idOrder;
    for (const auto &r : rows()) {
        tickets.insert(r.ticket);
        ids.insert(r.id);
        ticketOrder.push_back(r.ticket);
        idOrder.push_back(r.id);
    }
    EXPECT_EQ(tickets.size(), 2455u);
    EXPECT_EQ(ids.size(), 2455u);
    EXPECT_FALSE(std::is_sorted(ticketOrder.begin(), ticketOrder.end()));
    EXPECT_FALSE(std::is_sorted(idOrder.begin(), idOrder.end()));
    EXPECT_EQ(count([](const auto &r) { return r.id.back() == U'X'; }), 226);
    EXPECT_EQ(count([](const auto &r) { return r.id.find(U'x') != std::u32string::npos; }), 0);
}

TEST_F(ShippedList, NamesHaveTheProfileOfTheResultList)
{
    EXPECT_EQ(count([](const auto &r) { return r.name.size() == 2; }), 543);
    EXPECT_EQ(count([](const auto &r) { return r.name.size() == 3; }), 1911);
    EXPECT_EQ(count([](const auto &r) { return r.name.size() == 4; }), 1);

    std::map<std::u32string, std::vector<const result_sheet::Row *>> byName;
    for (const auto &r : rows())
        byName[r.name].push_back(&r);
    EXPECT_EQ(byName.size(), 2364u);
    std::ptrdiff_t shared = 0, sharedRows = 0;
    for (const auto &[name, holders] : byName) {
        if (holders.size() < 2)
            continue;
        EXPECT_LE(holders.size(), 4u) << result_sheet::toUtf8(name);
        ++shared;
        sharedRows += static_cast<std::ptrdiff_t>(holders.size());
        // Candidates who share a name are still told apart by both keys.
        for (std::size_t i = 1; i < holders.size(); ++i) {
            EXPECT_NE(holders[i]->ticket, holders[0]->ticket);
            EXPECT_NE(holders[i]->id, holders[0]->id);
        }
    }
    EXPECT_EQ(shared, 76);
    EXPECT_EQ(sharedRows, 167);

    const auto gbkOnly = count([](const auto &r) {
        return !result_sheet::encodable(r.name, result_sheet::Charset::Gb2312) &&
               result_sheet::encodable(r.name, result_sheet::Charset::Gbk);
    });
    EXPECT_EQ(gbkOnly, 11);
    EXPECT_EQ(count([](const auto &r) {
                  return !result_sheet::encodable(r.name, result_sheet::Charset::Gbk);
              }),
              0);
}

TEST_F(ShippedList, ScoresHaveTheProfileOfTheResultList)
{
    const std::u32string bonus = U"(退役士兵加10分)";
    auto plain = [&](const result_sheet::Row &r) {
        return r.score.find(U'(') == std::u32string::npos;
    };
    auto withBonus = [&](const result_sheet::Row &r) {
        return r.score.size() > bonus.size() && r.score.ends_with(bonus);
    };
    auto hasPoint = [](const result_sheet::Row &r) {
        return r.score.find(U'.') != std::u32string::npos;
    };
    EXPECT_EQ(count([&](const auto &r) { return plain(r) && hasPoint(r); }), 1755);
    EXPECT_EQ(count([&](const auto &r) { return plain(r) && !hasPoint(r); }), 210);
    EXPECT_EQ(count([](const auto &r) { return r.score == U"0(缺考)"; }), 481);
    EXPECT_EQ(count([](const auto &r) { return r.score == U"0(违纪)"; }), 3);
    EXPECT_EQ(count([&](const auto &r) { return withBonus(r) && hasPoint(r); }), 4);
    EXPECT_EQ(count([&](const auto &r) { return withBonus(r) && !hasPoint(r); }), 2);

    std::set<std::u32string> distinct;
    double lowest = 100, highest = 0;
    for (const auto &r : rows()) {
        distinct.insert(r.score);
        if (plain(r)) {
            const double value = std::stod(result_sheet::toUtf8(r.score));
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    EXPECT_EQ(distinct.size(), 438u);
    EXPECT_DOUBLE_EQ(lowest, 19.5);
    EXPECT_DOUBLE_EQ(highest, 89.8);
}

} // namespace
