// The office list that the test command builds in stands for an office's own
// list. It must keep every shape in which an office's list differs from the
// shipped one, or the office build would test nothing the default build
// does not.

#include "result_sheet/result_sheet.h"
#include "result_sheet/text.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Binary mode hands over the line ends as they are on disk. In text mode Windows would turn each
// CRLF into LF, and the count of CRLF pairs below would find none. A file that cannot be opened
// gives an empty string, which the caller rules out first.
std::string bytesOf(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(OfficeList, IsSavedAsAChineseSpreadsheetSavesIt)
{
    const std::string bytes = bytesOf(OFFICE_LIST);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(result_sheet::detail::utf8Failure(bytes)) << "the list must be GB18030, not UTF-8";

    // Each LF is counted here and each CRLF pair in the loop, so one bare LF anywhere makes the
    // first count the larger. The search moves on by two bytes to step past the pair just found.
    const auto lines = std::count(bytes.begin(), bytes.end(), '\n');
    std::size_t crlf = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2)
        ++crlf;
    EXPECT_EQ(crlf, static_cast<std::size_t>(lines)) << "every line must end in CRLF";

    std::size_t failure = 0;
    const auto header =
        result_sheet::detail::gb18030ToUtf8(bytes.substr(0, bytes.find("\r\n")), failure);
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->starts_with("准考证号,姓名,身份证号,成绩"))
        << "the columns must stand in another order than in the shipped list: " << *header;
}

TEST(OfficeList, PassesTheChecksAndHoldsEveryKindOfRow)
{
    const auto office = result_sheet::read(bytesOf(OFFICE_LIST));
    ASSERT_TRUE(office.faults.empty()) << result_sheet::describe(OFFICE_LIST, office.faults);
    const auto shipped = result_sheet::read(bytesOf(SHIPPED_LIST));
    EXPECT_LT(office.rows.size(), shipped.rows.size())
        << "a shorter list shows a test that reads past the end of its own";

    const auto any = [&](auto pred) {
        return std::any_of(office.rows.begin(), office.rows.end(), pred);
    };
    // Both halves are needed: a name that GBK lacks as well would meet the first, though the
    // windows could not show it.
    EXPECT_TRUE(any([](const auto &r) {
        return !result_sheet::encodable(r.name, result_sheet::Charset::Gb2312) &&
               result_sheet::encodable(r.name, result_sheet::Charset::Gbk);
    })) << "a name outside GB 2312";
    // Calling back() needs an ID that is not empty, which the assertion of no faults above has
    // settled.
    EXPECT_TRUE(any([](const auto &r) { return r.id.back() == U'X'; })) << "an ID ending in X";
    EXPECT_TRUE(any([](const auto &r) { return r.score == U"0(缺考)"; })) << "an absent candidate";
    EXPECT_TRUE(any([](const auto &r) { return r.score.ends_with(U"(退役士兵加10分)"); }))
        << "a bonus score";
}

} // namespace
