/*
 * Feeds candidate lists as raw bytes to candidate_list::read and checks its two outcomes: rows
 * without faults, or faults without rows. The rejected lists are short texts with something
 * spoiled, judged by what describe makes of their faults. The accepted ones differ in encoding,
 * line ends, column order and quoting, yet must all give the same four rows, which expectFourRows
 * checks. The size test builds lists at the row limit and one row over it. No test changes
 * anything another one uses, so they can run in any order.
 */
#include "candidate_list/candidate_list.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using candidate_list::read;

const std::string kHeader = "准考证号,姓名,身份证号,成绩\n";
// The same header as a Chinese Windows desktop saves it, in GB18030.
const std::string kGb18030Header = "\xD7\xBC\xBF\xBC\xD6\xA4\xBA\xC5,\xD0\xD5\xC3\xFB,"
                                   "\xC9\xED\xB7\xDD\xD6\xA4\xBA\xC5,\xB3\xC9\xBC\xA8\r\n";
const std::string kRowA = "20200100101,张伟,431021199001010010,80.8\n";
const std::string kRowB = "20200100102,李秀英,43102119920315002X,0(缺考)\n";
const std::string kRowC = "20200100103,欧阳思琪,431022198811200133,74(退役士兵加10分)\n";
const std::string kRowD = "20200100104,王喆,431024199506070245,61\n";

// Gives the whole report as one string, so an exact comparison also fails on a fault nobody
// expected.
std::string faultsOf(const std::string &bytes)
{
    return candidate_list::describe("list.csv", read(bytes).faults);
}

struct Rejection {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores, or GoogleTest refuses it.
    const char *name;
    // A std::string because a list may hold NUL bytes: the utf16 case passes four bytes, of which
    // a C string would keep only the first two.
    std::string bytes;
    std::vector<std::string> expected; // each a whole line of the report
};

void PrintTo(const Rejection &r, std::ostream *os)
{
    *os << r.name;
}

class RejectedList : public testing::TestWithParam<Rejection> {};

TEST_P(RejectedList, ReportsEveryFaultWithFileAndLine)
{
    const auto &c = GetParam();
    const auto result = read(c.bytes);
    EXPECT_TRUE(result.rows.empty()) << "no table may be built from a bad list";
    const std::string report = candidate_list::describe("list.csv", result.faults);
    for (const auto &line : c.expected)
        EXPECT_NE(report.find(line + '\n'), std::string::npos)
            << "missing: " << line << "\nreport:\n"
            << report;
    // The search above cannot see faults beyond the expected ones; the count does. In
    // header_lacks_column, for example, the row under the bad header must add no fault of its own.
    EXPECT_EQ(result.faults.size(), c.expected.size()) << report;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, RejectedList, testing::Values(
    Rejection{"wrong_check_character", kHeader + kRowA + "20200100102,李秀英,431021199203150023,0(缺考)\n",
        {"list.csv:3: 身份证号 \"431021199203150023\" has the check character 3 where the number needs X"}},
    Rejection{"lower_case_x", kHeader + "20200100102,李秀英,43102119920315002x,0(缺考)\n",
        {"list.csv:2: 身份证号 \"43102119920315002x\" ends in a lower-case x; write an upper-case X"}},
    Rejection{"id_too_short", kHeader + "20200100101,张伟,43102119900101001,80.8\n",
        {"list.csv:2: 身份证号 \"43102119900101001\" is not 17 digits followed by a digit or an upper-case X"}},
    Rejection{"ticket_ten_digits", kHeader + "2020010010,张伟,431021199001010010,80.8\n",
        {"list.csv:2: 准考证号 \"2020010010\" is not 11 digits"}},
    Rejection{"ticket_full_width_digit", kHeader + "2020010010１,张伟,431021199001010010,80.8\n",
        {"list.csv:2: 准考证号 \"2020010010１\" is not 11 digits"}},
    Rejection{"name_one_character", kHeader + "20200100101,张,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张\" is not 2 to 4 Han characters"}},
    Rejection{"name_five_characters", kHeader + "20200100101,欧阳思琪琪,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"欧阳思琪琪\" is not 2 to 4 Han characters"}},
    Rejection{"name_latin", kHeader + "20200100101,Li,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"Li\" is not 2 to 4 Han characters"}},
    // Han characters all, but the windows are drawn for GBK: extension A,
    // extension B (a surrogate pair in the table) and a unified ideograph
    // added after GBK, each of which GB18030 and UTF-8 can carry.
    Rejection{"name_extension_a", kHeader + kRowA + "20200100102,李\u4DB5,43102119920315002X,0(缺考)\n",
        {"list.csv:3: 姓名 \"李\u4DB5\" has U+4DB5, which is outside GBK; the windows show only GBK characters"}},
    Rejection{"name_extension_b", kHeader + "20200100101,张\U00020BB7伟,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张\U00020BB7伟\" has U+20BB7, which is outside GBK; the windows show only GBK characters"}},
    Rejection{"name_late_unified_ideograph_in_gb18030", kGb18030Header + "20200100101,\xD5\xC5\x82\x35\x8F\x33,431021199001010010,80.8\r\n",
        {"list.csv:2: 姓名 \"张\u9FA6\" has U+9FA6, which is outside GBK; the windows show only GBK characters"}},
    Rejection{"name_with_space", kHeader + "20200100101,张 伟,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张 伟\" contains a space"}},
    Rejection{"name_with_ideographic_space", kHeader + "20200100101,张\u3000伟,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张\u3000伟\" contains a space"}},
    Rejection{"ticket_trailing_space", kHeader + "20200100101 ,张伟,431021199001010010,80.8\n",
        {"list.csv:2: 准考证号 \"20200100101 \" contains a space"}},
    Rejection{"score_zero_tenth", kHeader + "20200100101,张伟,431021199001010010,80.0\n",
        {"list.csv:2: 成绩 \"80.0\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"}},
    Rejection{"score_three_digits", kHeader + "20200100101,张伟,431021199001010010,100\n",
        {"list.csv:2: 成绩 \"100\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"}},
    Rejection{"score_full_width_parentheses", kHeader + "20200100101,张伟,431021199001010010,0（缺考）\n",
        {"list.csv:2: 成绩 \"0（缺考）\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"}},
    Rejection{"score_bonus_on_absent", kHeader + "20200100101,张伟,431021199001010010,0(缺考)(退役士兵加10分)\n",
        {"list.csv:2: 成绩 \"0(缺考)(退役士兵加10分)\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"}},
    Rejection{"empty_score", kHeader + "20200100101,张伟,431021199001010010,\n",
        {"list.csv:2: 成绩 is empty"}},
    Rejection{"duplicate_ticket", kHeader + kRowA + "20200100101,李秀英,43102119920315002X,0(缺考)\n",
        {"list.csv:3: 准考证号 \"20200100101\" is already on line 2"}},
    Rejection{"duplicate_id", kHeader + kRowA + "20200100102,李秀英,431021199001010010,0(缺考)\n",
        {"list.csv:3: 身份证号 \"431021199001010010\" is already on line 2"}},
    Rejection{"short_row", kHeader + kRowA + "20200100102,李秀英\n",
        {"list.csv:3: the row has 2 fields, but 身份证号 is field 3"}},
    Rejection{"header_lacks_column", "准考证号,姓名,身份证,成绩\n" + kRowA,
        {"list.csv:1: the header lacks the column 身份证号"}},
    Rejection{"header_column_twice", "准考证号,姓名,身份证号,成绩,姓名\n" + kRowA,
        {"list.csv:1: the column 姓名 appears twice in the header"}},
    Rejection{"header_only", kHeader,
        {"list.csv: the list holds no candidate"}},
    Rejection{"empty_file", "",
        {"list.csv: the file is empty; it needs a header row with the columns 准考证号, 姓名, 身份证号 and 成绩"}},
    Rejection{"neither_utf8_nor_gb18030", kHeader + kRowA + "\xFF,\n",
        {"list.csv:3: the text is neither UTF-8 nor GB18030 here"}},
    // A six-byte form of the first UTF-8 (a code point beyond U+10FFFF) in a
    // name: once let through, it ended the list compiler with an exception.
    Rejection{"utf8_beyond_unicode", kHeader + "20200100101,张\xFD\xB7\xA1\x8D\xB0\xA8,431021199001010010,80.8\n",
        {"list.csv:2: the text is neither UTF-8 nor GB18030 here"}},
    Rejection{"bom_but_not_utf8", "\xEF\xBB\xBF" + kHeader + "\xD5\xC5\xCE\xB0\n",
        {"list.csv:2: the file starts with a UTF-8 byte-order mark but is not UTF-8 here"}},
    Rejection{"utf16", std::string("\xFF\xFE\x00\x00", 4),
        {"list.csv: the file is UTF-16; save it as CSV in UTF-8 or GB18030"}},
    Rejection{"unclosed_quote", kHeader + kRowA + "\"20200100102,李秀英\n",
        {"list.csv:3: a quoted field is not closed before the end of the file"}},
    Rejection{"quote_inside_field", kHeader + "2020\"0100101,张伟,431021199001010010,80.8\n",
        {"list.csv:2: the CSV is malformed here: error parsing data while strict checking enabled"}},
    Rejection{"every_fault_listed", kHeader + "2020,张伟,431021199001010010,80.8\n" + kRowB +
                  "20200100103,欧阳思琪,431022198811200134,74\n" + "20200100104,王,431024199506070245,\n",
        {"list.csv:2: 准考证号 \"2020\" is not 11 digits",
         "list.csv:4: 身份证号 \"431022198811200134\" has the check character 4 where the number needs 3",
         "list.csv:5: 姓名 \"王\" is not 2 to 4 Han characters",
         "list.csv:5: 成绩 is empty"}}
), [](const auto &p) { return std::string(p.param.name); });
// clang-format on

std::string readFile(const std::string &path)
{
    // Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Void because GoogleTest's ASSERT macros return from the function they stand in; that return
// keeps the indexing below from running on a list of another size.
void expectFourRows(const candidate_list::ReadResult &result)
{
    ASSERT_TRUE(result.faults.empty()) << candidate_list::describe("list.csv", result.faults);
    ASSERT_EQ(result.rows.size(), 4u);
    EXPECT_EQ(result.rows[0].ticket, U"20200100101");
    EXPECT_EQ(result.rows[1].id, U"43102119920315002X");
    EXPECT_EQ(result.rows[2].name, U"欧阳思琪");
    EXPECT_EQ(result.rows[2].score, U"74(退役士兵加10分)");
    EXPECT_EQ(result.rows[3].name, U"王喆");
    EXPECT_EQ(result.rows[3].line, 5);
}

// Spreadsheets save lists in several shapes; each must give the same rows.
TEST(AcceptedList, Gb18030AsAChineseDesktopSavesIt)
{
    const std::string bytes = readFile(TEST_DATA_DIR "/gb18030.csv");
    // A missing fixture reads as an empty string, on which the UTF-8 check below would pass.
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.find("准考证号"), std::string::npos) << "the fixture must not be UTF-8";
    expectFourRows(read(bytes));
}

TEST(AcceptedList, ByteOrderMarkAndCrlf)
{
    // The mark stands directly before 准考证号 and must be dropped, or that column would not be found
    // in the header.
    const std::string lines = "\xEF\xBB\xBF" + kHeader + kRowA + kRowB + kRowC + kRowD;
    // Copied rather than inserted into: GCC 12 at -O3 takes insert() for an
    // overlapping copy and warns falsely (-Wrestrict).
    std::string bytes;
    for (const char c : lines) {
        // The score is the last field, so a carriage return left in place would become part of it.
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    expectFourRows(read(bytes));
}

TEST(AcceptedList, ColumnsReorderedQuotedAndExtra)
{
    // 序号 and 备注 are extra columns that the reader has to pass over. 备注 stands before 姓名 and 准考证号,
    // so a comma or line feed in it that was taken for a separator would shift both. The last line
    // has six empty fields and must count neither as a row nor as a fault.
    const std::string bytes =
        "序号,成绩,身份证号,备注,姓名,准考证号\n"
        "1,\"80.8\",431021199001010010,\"a, b\",张伟,\"20200100101\"\n"
        "2,0(缺考),43102119920315002X,,李秀英,20200100102\n"
        "3,74(退役士兵加10分),431022198811200133,\"say \"\"hi\"\"\",欧阳思琪,20200100103\n"
        "4,61,431024199506070245,\"two\nlines\",王喆,20200100104\n"
        ",,,,,\n";
    const auto result = read(bytes);
    expectFourRows(result);
    EXPECT_EQ(result.rows[0].score, U"80.8");
    EXPECT_EQ(result.rows[3].id, U"431024199506070245");
}

// Makes valid rows that all differ in ticket and number, since a repeat of either would be a
// fault. For i = 12345 the ticket is 20200012345 and the number starts with 43102119900012345.
std::string rowsOfCount(std::size_t count)
{
    std::string bytes = kHeader;
    char body[32];
    for (std::size_t i = 0; i < count; ++i) {
        // Ten fixed digits, four for the thousands and three for the rest make the 17 that the
        // check character is worked out from.
        std::snprintf(body, sizeof body, "4310211990%04zu%03zu", i / 1000, i % 1000);
        const std::u32string digits(body, body + 17);
        std::snprintf(body + 17, sizeof body - 17, "%c", candidate_list::checkCharacter(digits));
        // Pads i with zeros to seven digits; the subtraction is unsigned, so i must stay below
        // 10000000.
        bytes += "2020" + std::string(7 - std::to_string(i).size(), '0') + std::to_string(i) +
                 ",张伟," + body + ",60\n";
    }
    return bytes;
}

// Tries both sides of the limit: 32766 rows must all come back, and one more must give exactly one
// fault, which carries no line number.
TEST(ListSize, SixteenBitRowPositionBoundsTheList)
{
    const auto largest = read(rowsOfCount(candidate_list::kMaxRows));
    EXPECT_TRUE(largest.faults.empty()) << candidate_list::describe("list.csv", largest.faults);
    EXPECT_EQ(largest.rows.size(), candidate_list::kMaxRows);

    EXPECT_EQ(faultsOf(rowsOfCount(candidate_list::kMaxRows + 1)),
              "list.csv: the list holds 32767 candidates; at most 32766 fit the 16-bit row "
              "position\n");
}

} // namespace
