/*
 * Runs lists written out as bytes through the reader and compares the rows, faults or warnings
 * that come back with values spelled out here. Lists of one content in different encodings and
 * layouts must give the same four rows. A rejected list must give no rows, and its faults are
 * rendered twice, in English for the build log and in Chinese for the clerk. Later tests reach the
 * reader through real files in a temporary folder, or check telephone numbers, which yield the
 * same type of fault. Lists are mostly joined from shared header and row strings, so the order of
 * joining sets the expected line numbers.
 */
#include "result_sheet/result_sheet.h"
#include "result_sheet/telephone.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using result_sheet::read;

const std::string kHeader = "准考证号,姓名,身份证号,成绩\n";
// The same header as a Chinese Windows desktop saves it, in GB18030.
const std::string kGb18030Header = "\xD7\xBC\xBF\xBC\xD6\xA4\xBA\xC5,\xD0\xD5\xC3\xFB,"
                                   "\xC9\xED\xB7\xDD\xD6\xA4\xBA\xC5,\xB3\xC9\xBC\xA8\r\n";
// The four rows are valid and share no ticket or ID number, so a fault in a list that uses them
// comes from the text added beside them. Between them they hold a score with a decimal, an absent
// candidate whose ID ends in X, a four-character name with a bonus score, and a whole-number
// score. Changing one also changes what expectFourRows must find.
const std::string kRowA = "20200100101,张伟,431021199001010010,80.8\n";
const std::string kRowB = "20200100102,李秀英,43102119920315002X,0(缺考)\n";
const std::string kRowC = "20200100103,欧阳思琪,431022198811200133,74(退役士兵加10分)\n";
const std::string kRowD = "20200100104,王喆,431024199506070245,61\n";

// Gives the English report as one string, final newline included. Tests that compare it whole
// therefore also check how the report ends, which linesOf cannot show.
std::string faultsOf(const std::string &bytes)
{
    // The name is only the label put before each message; no file of that name is opened here.
    return result_sheet::describe("list.csv", read(bytes).faults);
}

// Repeats a whole string, because the constructor of std::string that takes a count repeats a
// single byte, and a Han character takes three bytes in UTF-8.
std::string repeated(const std::string &text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// A list with faults: each whole line of the build's report, and each
// sentence a clerk reads, in order.
struct Rejection {
    // Becomes the last part of the test's name, so it must be unique in the list below and hold
    // only letters, digits and underscores, as GoogleTest asks of parameter names.
    const char *name;
    // The list exactly as it would lie on disk. It is a std::string because some cases hold NUL
    // bytes; those written as a literal with a NUL inside pass their length too, or the text would
    // stop at the first NUL.
    std::string bytes;
    // One entry for each line, without its newline. An extra, lacking or reordered fault fails the
    // comparison just as a wrong wording does.
    std::vector<std::string> english;
    // Holds as many entries as the English, in the same order. The numbers may differ: here they
    // count rows of the sheet, there lines of the file.
    std::vector<std::string> chinese;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Rejection. Without it a failing case would be printed as the raw bytes of the object.
void PrintTo(const Rejection &r, std::ostream *os)
{
    *os << r.name;
}

// Holds no state of its own. It ties the two tests below to the list of cases, so a Rejection
// added there is run through both.
class RejectedList : public testing::TestWithParam<Rejection> {};

// Splits a report so that a failure shows which line differs. The newline that ends the report
// adds no empty entry: "a\nb\n" gives two lines, and so does "a\nb".
std::vector<std::string> linesOf(const std::string &report)
{
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_P(RejectedList, ReportsEveryFaultInEnglishAndChinese)
{
    const auto &c = GetParam();
    const auto result = read(c.bytes);
    // Holds even where some rows are valid, as kRowA is in wrong_check_character: one fault
    // withholds the whole list, not just its own row.
    EXPECT_TRUE(result.rows.empty()) << "no table may be built from a bad list";
    EXPECT_EQ(linesOf(result_sheet::describe("list.csv", result.faults)), c.english);
    // The Chinese gives the row of the sheet, so that same repeated ticket is in row 3: the
    // header, the first candidate, then this one. Only a quoted cell with line breaks makes the
    // two numbers part.
    EXPECT_EQ(linesOf(result_sheet::describeChinese(result.faults)), c.chinese);
}

// A clerk reads only the Chinese: every sentence names the line and column it
// is about, and is a sentence.
TEST_P(RejectedList, ChineseNamesLineAndColumn)
{
    // The list is read afresh, and each fault is rendered alone rather than through
    // describeChinese, so the number, the column and the closing mark are checked sentence by
    // sentence.
    for (const auto &fault : read(GetParam().bytes).faults) {
        const std::string sentence = result_sheet::renderChinese(fault);
        // A row of 0 marks a fault that belongs to no row, such as an empty file, so no row number
        // is asked of its sentence.
        if (fault.row > 0) {
            EXPECT_TRUE(sentence.starts_with("第" + std::to_string(fault.row) + "行")) << sentence;
        }
        // Indexed by the number of the Column value, so the entries must stand in the order of
        // that enumeration, and a column added to it needs an entry here. The first entry is for a
        // fault that concerns no column.
        const std::string_view headers[] = {"", result_sheet::kTicketHeader,
                                            result_sheet::kNameHeader, result_sheet::kIdHeader,
                                            result_sheet::kScoreHeader};
        // Searching for an empty string succeeds at position 0, so a fault without a column passes
        // this check, while one with a column must contain its header word for word.
        EXPECT_NE(sentence.find(headers[static_cast<int>(fault.column)]), std::string::npos)
            << sentence;
        // The full stop is the Chinese one, and it must be the very last thing in the sentence,
        // with no newline after it.
        EXPECT_TRUE(sentence.ends_with("。")) << sentence;
    }
}

// The common end of the English messages for a file that is no CSV: workbooks, UTF-16 text and a
// header split by another separator. It opens with a semicolon because it continues a sentence.
const std::string kSaveAsCsvEnglish = "; open it in Excel or WPS and save it with 另存为 as CSV "
                                      "(comma-separated), then use that file";
// Follows a sentence that is already closed, so unlike the English it starts a new one.
const std::string kSaveAsCsvChinese =
    "请用Excel或WPS打开它，点“另存为”，保存类型选“CSV（逗号分隔）”，"
    "再选用存好的CSV文件。";
// Shared by the ticket that lost its leading zero and the numbers shown in scientific notation. In
// both, the cure is to format the column as text before typing, since a number typed first would
// be converted again.
const std::string kRetype = "请把这一栏设为“文本”格式（选中整列→右键→设置单元格格式→文本），"
                            "再照原始资料重新输入号码。";
// Comes straight after the quoted score, so it starts in mid-sentence. The forms it names must
// agree with those in the English messages of the score cases.
const std::string kScoreForms =
    "写法不对，应写成80.8、80、0(缺考)、0(违纪)，或在分数后加(退役士兵加10分)，"
    "括号用英文括号。";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, RejectedList, testing::Values(
    Rejection{"wrong_check_character", kHeader + kRowA + "20200100102,李秀英,431021199203150023,0(缺考)\n",
        {"list.csv:3: 身份证号 \"431021199203150023\" has the check character 3 where the number needs X"},
        {"第3行的身份证号“431021199203150023”的最后一位是3，按前17位应是X，请核对号码。"}},
    Rejection{"lower_case_x", kHeader + "20200100102,李秀英,43102119920315002x,0(缺考)\n",
        {"list.csv:2: 身份证号 \"43102119920315002x\" ends in a lower-case x; write an upper-case X"},
        {"第2行的身份证号“43102119920315002x”末尾是小写x，请改为大写X。"}},
    Rejection{"id_too_short", kHeader + "20200100101,张伟,43102119900101001,80.8\n",
        {"list.csv:2: 身份证号 \"43102119900101001\" is not 17 digits followed by a digit or an upper-case X"},
        {"第2行的身份证号“43102119900101001”不是18位：应为17位数字，再加一位数字或大写X。"}},
    // A ticket that began with 0, as a spreadsheet that took it for a
    // number saves it.
    Rejection{"ticket_ten_digits", kHeader + "2020010010,张伟,431021199001010010,80.8\n",
        {"list.csv:2: 准考证号 \"2020010010\" is not 11 digits"},
        {"第2行的准考证号“2020010010”只有10位数字，应为11位。如果号码本以0开头，是Excel把它当成了数字，去掉了开头的0：" + kRetype}},
    Rejection{"id_as_excel_shows_a_number", kHeader + "20200100101,张伟,4.31021E+17,80.8\n",
        {"list.csv:2: 身份证号 \"4.31021E+17\" is a number a spreadsheet turned into a floating-point one, and its last digits are lost; format the column as text and type the number in again"},
        {"第2行的身份证号“4.31021E+17”已被Excel变成了数字（科学计数法），后几位已经丢失。" + kRetype}},
    Rejection{"ticket_as_excel_shows_a_number", kHeader + "2.02001E+10,张伟,431021199001010010,80.8\n",
        {"list.csv:2: 准考证号 \"2.02001E+10\" is a number a spreadsheet turned into a floating-point one, and its last digits are lost; format the column as text and type the number in again"},
        {"第2行的准考证号“2.02001E+10”已被Excel变成了数字（科学计数法），后几位已经丢失。" + kRetype}},
    Rejection{"ticket_full_width_digit", kHeader + "2020010010１,张伟,431021199001010010,80.8\n",
        {"list.csv:2: 准考证号 \"2020010010１\" is not 11 digits"},
        {"第2行的准考证号“2020010010１”不是11位数字。"}},
    Rejection{"name_one_character", kHeader + "20200100101,张,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张\" is not 2 to 4 Han characters"},
        {"第2行的姓名“张”不是2到4个汉字。"}},
    Rejection{"name_five_characters", kHeader + "20200100101,欧阳思琪琪,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"欧阳思琪琪\" is not 2 to 4 Han characters"},
        {"第2行的姓名“欧阳思琪琪”不是2到4个汉字。"}},
    Rejection{"name_latin", kHeader + "20200100101,Li,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"Li\" is not 2 to 4 Han characters"},
        {"第2行的姓名“Li”不是2到4个汉字。"}},
    // Han characters all, but the windows are drawn for GBK: extension A,
    // extension B (a surrogate pair in the table) and a unified ideograph
    // added after GBK, each of which GB18030 and UTF-8 can carry.
    Rejection{"name_extension_a", kHeader + kRowA + "20200100102,李\u4DB5,43102119920315002X,0(缺考)\n",
        {"list.csv:3: 姓名 \"李\u4DB5\" has U+4DB5, which is outside GBK; the windows show only GBK characters"},
        {"第3行的姓名“李\u4DB5”里的“\u4DB5”（U+4DB5）不在GBK字符集内，查询程序显示不出来。"}},
    Rejection{"name_extension_b", kHeader + "20200100101,张\U00020BB7伟,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张\U00020BB7伟\" has U+20BB7, which is outside GBK; the windows show only GBK characters"},
        {"第2行的姓名“张\U00020BB7伟”里的“\U00020BB7”（U+20BB7）不在GBK字符集内，查询程序显示不出来。"}},
    Rejection{"name_late_unified_ideograph_in_gb18030", kGb18030Header + "20200100101,\xD5\xC5\x82\x35\x8F\x33,431021199001010010,80.8\r\n",
        {"list.csv:2: 姓名 \"张\u9FA6\" has U+9FA6, which is outside GBK; the windows show only GBK characters"},
        {"第2行的姓名“张\u9FA6”里的“\u9FA6”（U+9FA6）不在GBK字符集内，查询程序显示不出来。"}},
    Rejection{"name_with_space", kHeader + "20200100101,张 伟,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张 伟\" contains a space"},
        {"第2行的姓名“张 伟”里有空格，请删去。"}},
    Rejection{"name_with_ideographic_space", kHeader + "20200100101,张\u3000伟,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张\u3000伟\" contains a space"},
        {"第2行的姓名“张\u3000伟”里有空格，请删去。"}},
    Rejection{"ticket_trailing_space", kHeader + "20200100101 ,张伟,431021199001010010,80.8\n",
        {"list.csv:2: 准考证号 \"20200100101 \" contains a space"},
        {"第2行的准考证号“20200100101 ”里有空格，请删去。"}},
    Rejection{"score_zero_tenth", kHeader + "20200100101,张伟,431021199001010010,80.0\n",
        {"list.csv:2: 成绩 \"80.0\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"},
        {"第2行的成绩“80.0”" + kScoreForms}},
    Rejection{"score_three_digits", kHeader + "20200100101,张伟,431021199001010010,100\n",
        {"list.csv:2: 成绩 \"100\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"},
        {"第2行的成绩“100”" + kScoreForms}},
    Rejection{"score_full_width_parentheses", kHeader + "20200100101,张伟,431021199001010010,0（缺考）\n",
        {"list.csv:2: 成绩 \"0（缺考）\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"},
        {"第2行的成绩“0（缺考）”" + kScoreForms}},
    Rejection{"score_bonus_on_absent", kHeader + "20200100101,张伟,431021199001010010,0(缺考)(退役士兵加10分)\n",
        {"list.csv:2: 成绩 \"0(缺考)(退役士兵加10分)\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"},
        {"第2行的成绩“0(缺考)(退役士兵加10分)”" + kScoreForms}},
    Rejection{"empty_score", kHeader + "20200100101,张伟,431021199001010010,\n",
        {"list.csv:2: 成绩 is empty"},
        {"第2行的成绩是空的。"}},
    Rejection{"long_value_cut", kHeader + "20200100101,张伟,431021199001010010," + std::string(50, '9') + "\n",
        {"list.csv:2: 成绩 \"" + std::string(40, '9') + "…\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"},
        {"第2行的成绩“" + std::string(40, '9') + "…”" + kScoreForms}},
    // Values of kilobytes, read from their first kilobyte only, a Han
    // character never split, and quoted as any long value is.
    Rejection{"score_of_kilobytes", kHeader + "20200100101,张伟,431021199001010010," + std::string(5000, '9') + "\n",
        {"list.csv:2: 成绩 \"" + std::string(40, '9') + "…\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"},
        {"第2行的成绩“" + std::string(40, '9') + "…”" + kScoreForms}},
    Rejection{"name_of_kilobytes", kHeader + "20200100101," + repeated("张", 1000) + ",431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"" + repeated("张", 40) + "…\" is not 2 to 4 Han characters"},
        {"第2行的姓名“" + repeated("张", 40) + "…”不是2到4个汉字。"}},
    Rejection{"duplicate_ticket", kHeader + kRowA + "20200100101,李秀英,43102119920315002X,0(缺考)\n",
        {"list.csv:3: 准考证号 \"20200100101\" is already on line 2"},
        {"第3行的准考证号“20200100101”与第2行重复。"}},
    Rejection{"duplicate_id", kHeader + kRowA + "20200100102,李秀英,431021199001010010,0(缺考)\n",
        {"list.csv:3: 身份证号 \"431021199001010010\" is already on line 2"},
        {"第3行的身份证号“431021199001010010”与第2行重复。"}},
    Rejection{"short_row", kHeader + kRowA + "20200100102,李秀英\n",
        {"list.csv:3: the row has 2 fields, but 身份证号 is field 3"},
        {"第3行只有2栏，缺少身份证号（应在第3栏）。"}},
    // The header as found is quoted, and what is wrong with it said.
    Rejection{"header_lacks_column", "准考证号,姓名,证件号,成绩\n" + kRowA,
        {"list.csv:1: the header \"准考证号,姓名,证件号,成绩\" lacks the column 身份证号"},
        {"第1行的表头“准考证号,姓名,证件号,成绩”里没有“身份证号”一栏。表头要有准考证号、姓名、身份证号、成绩四栏，名称一字不差。"}},
    Rejection{"header_column_twice", "准考证号,姓名,身份证号,成绩,姓名\n" + kRowA,
        {"list.csv:1: the column 姓名 appears twice in the header \"准考证号,姓名,身份证号,成绩,姓名\""},
        {"第1行的表头“准考证号,姓名,身份证号,成绩,姓名”里“姓名”一栏出现了两次。"}},
    Rejection{"header_name_with_space", "准考证号 ,姓名,身份证号,成绩\n" + kRowA,
        {"list.csv:1: the header names the column 准考证号 \"准考证号 \", with a space; write it 准考证号 without one"},
        {"第1行的表头里的“准考证号 ”有空格，请改为“准考证号”。"}},
    Rejection{"header_other_wordings", "准考证号码,姓名,身份证,笔试成绩\n" + kRowA,
        {"list.csv:1: the header names a column \"准考证号码\" where the column must be named 准考证号 exactly",
         "list.csv:1: the header names a column \"身份证\" where the column must be named 身份证号 exactly",
         "list.csv:1: the header names a column \"笔试成绩\" where the column must be named 成绩 exactly"},
        {"第1行的表头里的“准考证号码”应改为“准考证号”：四栏的名称要一字不差。",
         "第1行的表头里的“身份证”应改为“身份证号”：四栏的名称要一字不差。",
         "第1行的表头里的“笔试成绩”应改为“成绩”：四栏的名称要一字不差。"}},
    // Two columns that may be meant: the clerk chooses, from the header.
    Rejection{"header_two_scores", "准考证号,姓名,身份证号,笔试成绩,面试成绩\n" + kRowA,
        {"list.csv:1: the header \"准考证号,姓名,身份证号,笔试成绩,面试成绩\" lacks the column 成绩"},
        {"第1行的表头“准考证号,姓名,身份证号,笔试成绩,面试成绩”里没有“成绩”一栏。表头要有准考证号、姓名、身份证号、成绩四栏，名称一字不差。"}},
    Rejection{"header_field_with_an_enumeration_comma", "准考证号,姓名、性别,身份证号,成绩\n" + kRowA,
        {"list.csv:1: the header names a column \"姓名、性别\" where the column must be named 姓名 exactly"},
        {"第1行的表头里的“姓名、性别”应改为“姓名”：四栏的名称要一字不差。"}},
    Rejection{"header_below_a_title_row", "2020年禾县教师招聘笔试成绩,,,\n" + kHeader + kRowA,
        {"list.csv:1: this row \"2020年禾县教师招聘笔试成绩,,,\" is not the header, which is on line 2; delete the rows above the header"},
        {"第1行“2020年禾县教师招聘笔试成绩,,,”不是表头，表头在第2行。请删去表头上面的行，让表头成为第1行，再另存为CSV。"}},
    Rejection{"header_split_by_semicolons", "准考证号;姓名;身份证号;成绩\n20200100101;张伟;431021199001010010;80.8\n",
        {"list.csv:1: the header \"准考证号;姓名;身份证号;成绩\" is split by U+003B, not by commas: the file is not a CSV" + kSaveAsCsvEnglish},
        {"第1行的表头“准考证号;姓名;身份证号;成绩”是用“;”分隔的，不是逗号分隔的CSV文件。" + kSaveAsCsvChinese}},
    // A cell of several lines is one row of the sheet: the clerk is told
    // the sheet's row, the build log the file's line.
    Rejection{"rows_after_a_cell_of_several_lines", "准考证号,姓名,身份证号,成绩,备注\n" + kRowA.substr(0, kRowA.size() - 1) + ",\"补考\n另见\n附表\"\n"
                  "20200100101,李秀英,43102119920315002X,0(缺考),\n20200100103,欧阳思琪,431022198811200133,801,\n",
        {"list.csv:5: 准考证号 \"20200100101\" is already on line 2",
         "list.csv:6: 成绩 \"801\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"},
        {"第3行的准考证号“20200100101”与第2行重复。",
         "第4行的成绩“801”" + kScoreForms}},
    Rejection{"header_only", kHeader,
        {"list.csv: the list holds no candidate"},
        {"名单里只有表头，没有考生。"}},
    Rejection{"empty_file", "",
        {"list.csv: the file is empty; it needs a header row with the columns 准考证号, 姓名, 身份证号 and 成绩"},
        {"这个文件是空的。第一行应是表头，含准考证号、姓名、身份证号、成绩四栏。"}},
    Rejection{"neither_utf8_nor_gb18030", kHeader + kRowA + "\xFF,\n",
        {"list.csv:3: the text is neither UTF-8 nor GB18030 here"},
        {"第3行的文字既不是UTF-8编码也不是GB18030编码。请把表格重新另存为CSV。"}},
    // A six-byte form of the first UTF-8 (a code point beyond U+10FFFF) in a
    // name: once let through, it ended the list compiler with an exception.
    Rejection{"utf8_beyond_unicode", kHeader + "20200100101,张\xFD\xB7\xA1\x8D\xB0\xA8,431021199001010010,80.8\n",
        {"list.csv:2: the text is neither UTF-8 nor GB18030 here"},
        {"第2行的文字既不是UTF-8编码也不是GB18030编码。请把表格重新另存为CSV。"}},
    // Forms UTF-8 forbids, each of which GB18030 does not read either, so
    // both platforms' decoders must refuse them alike.
    Rejection{"utf8_surrogate_after_bom", "\xEF\xBB\xBF" + kHeader + "20200100101,张\xED\xA0\x80,431021199001010010,80.8\n",
        {"list.csv:2: the file starts with a UTF-8 byte-order mark but is not UTF-8 here"},
        {"第2行的文字不是UTF-8编码，可文件开头标明是UTF-8。请把表格重新另存为CSV。"}},
    Rejection{"utf8_overlong_after_bom", "\xEF\xBB\xBF" + kHeader + kRowA + "20200100102,\xC0\xAF,43102119920315002X,0(缺考)\n",
        {"list.csv:3: the file starts with a UTF-8 byte-order mark but is not UTF-8 here"},
        {"第3行的文字不是UTF-8编码，可文件开头标明是UTF-8。请把表格重新另存为CSV。"}},
    Rejection{"utf8_truncated_at_end", "\xEF\xBB\xBF" + kHeader + kRowA + "\xE5\xBC",
        {"list.csv:3: the file starts with a UTF-8 byte-order mark but is not UTF-8 here"},
        {"第3行的文字不是UTF-8编码，可文件开头标明是UTF-8。请把表格重新另存为CSV。"}},
    Rejection{"bom_but_not_utf8", "\xEF\xBB\xBF" + kHeader + "\xD5\xC5\xCE\xB0\n",
        {"list.csv:2: the file starts with a UTF-8 byte-order mark but is not UTF-8 here"},
        {"第2行的文字不是UTF-8编码，可文件开头标明是UTF-8。请把表格重新另存为CSV。"}},
    // What a spreadsheet writes when "save as" picks anything but CSV.
    Rejection{"xlsx_workbook", std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml",
        {"list.csv: the file is a workbook (.xlsx), not a CSV" + kSaveAsCsvEnglish},
        {"这个文件是Excel工作簿（.xlsx），不是CSV文件。" + kSaveAsCsvChinese}},
    Rejection{"xls_workbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10),
        {"list.csv: the file is an old-format workbook (.xls), not a CSV" + kSaveAsCsvEnglish},
        {"这个文件是旧版Excel工作簿（.xls），不是CSV文件。" + kSaveAsCsvChinese}},
    Rejection{"utf16_little_endian", std::string("\xFF\xFE\x00\x00", 4),
        {"list.csv: the file is UTF-16 (\"Unicode text\"), not a CSV" + kSaveAsCsvEnglish},
        {"这个文件是“Unicode文本”（UTF-16），不是CSV文件。" + kSaveAsCsvChinese}},
    Rejection{"utf16_big_endian", std::string("\xFE\xFF\x51\xC6\x80\x03", 6),
        {"list.csv: the file is UTF-16 (\"Unicode text\"), not a CSV" + kSaveAsCsvEnglish},
        {"这个文件是“Unicode文本”（UTF-16），不是CSV文件。" + kSaveAsCsvChinese}},
    Rejection{"utf16_without_byte_order_mark", std::string("2\x00" "0\x00" "2\x00" "0\x00" "\t\x00" "8\x00", 12),
        {"list.csv: the file is UTF-16 (\"Unicode text\"), not a CSV" + kSaveAsCsvEnglish},
        {"这个文件是“Unicode文本”（UTF-16），不是CSV文件。" + kSaveAsCsvChinese}},
    // Reported where the quote opens, not at the end of the file, which may
    // be thousands of lines further on.
    Rejection{"unclosed_quote", kHeader + kRowA + "\"20200100102,李秀英\n" + kRowB + kRowC,
        {"list.csv:3: a quoted field opens here and is not closed before the end of the file"},
        {"第3行有一个引号没有配对：从这里起到文件末尾都没有结束的引号。"}},
    Rejection{"unclosed_quote_after_a_closed_one", kHeader + "\"20200100101\",张伟,431021199001010010,80.8,\"a\nb\"\n" + kRowB + "20200100103,\"欧阳思琪\n" + kRowD,
        {"list.csv:5: a quoted field opens here and is not closed before the end of the file"},
        {"第4行有一个引号没有配对：从这里起到文件末尾都没有结束的引号。"}},
    Rejection{"quote_inside_field", kHeader + "2020\"0100101,张伟,431021199001010010,80.8\n",
        {"list.csv:2: the CSV is malformed here: error parsing data while strict checking enabled"},
        {"第2行的CSV格式不对：引号用错了。带引号的栏要整栏用引号括起来，栏内的引号要写成两个。"}},
    // Old Mac exports end their lines with CR alone; each is a line still.
    Rejection{"cr_only_line_ends", "准考证号,姓名,身份证号,成绩\r20200100101,张伟,431021199001010010,80.8\r20200100102,李秀英,431021199203150023,0(缺考)\r",
        {"list.csv:3: 身份证号 \"431021199203150023\" has the check character 3 where the number needs X"},
        {"第3行的身份证号“431021199203150023”的最后一位是3，按前17位应是X，请核对号码。"}},
    Rejection{"cr_only_line_ends_not_utf8", "准考证号,姓名,身份证号,成绩\r20200100101,张伟,431021199001010010,80.8\r\xFF,\r",
        {"list.csv:3: the text is neither UTF-8 nor GB18030 here"},
        {"第3行的文字既不是UTF-8编码也不是GB18030编码。请把表格重新另存为CSV。"}},
    // A field's text is quoted with what would act in a terminal or a text
    // box written out: an escape sequence that re-titles and clears the
    // terminal, a NUL, a tab, a mark that turns the text round.
    Rejection{"name_with_terminal_escapes", kHeader + "20200100101,张\x1b]0;x\x07\x1b[2J伟,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张\\x1b]0;x\\x07\\x1b[2J伟\" is not 2 to 4 Han characters"},
        {"第2行的姓名“张U+001B]0;xU+0007U+001B[2J伟”不是2到4个汉字。"}},
    Rejection{"ticket_with_nul", kHeader + "2020010010" + std::string(1, '\0') + ",张伟,431021199001010010,80.8\n",
        {"list.csv:2: 准考证号 \"2020010010\\x00\" is not 11 digits"},
        {"第2行的准考证号“2020010010U+0000”不是11位数字。"}},
    Rejection{"name_with_tab", kHeader + "20200100101,张\t伟,431021199001010010,80.8\n",
        {"list.csv:2: 姓名 \"张\\x09伟\" contains a space"},
        {"第2行的姓名“张U+0009伟”里有空格，请删去。"}},
    Rejection{"score_with_right_to_left_override", kHeader + "20200100101,张伟,431021199001010010,\u202E8.08\n",
        {"list.csv:2: 成绩 \"\\u202e8.08\" is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by (退役士兵加10分)"},
        {"第2行的成绩“U+202E8.08”" + kScoreForms}},
    Rejection{"every_fault_listed", kHeader + "2020,张伟,431021199001010010,80.8\n" + kRowB +
                  "20200100103,欧阳思琪,431022198811200134,74\n" + "20200100104,王,431024199506070245,\n",
        {"list.csv:2: 准考证号 \"2020\" is not 11 digits",
         "list.csv:4: 身份证号 \"431022198811200134\" has the check character 4 where the number needs 3",
         "list.csv:5: 姓名 \"王\" is not 2 to 4 Han characters",
         "list.csv:5: 成绩 is empty"},
        {"第2行的准考证号“2020”不是11位数字。",
         "第4行的身份证号“431022198811200134”的最后一位是4，按前17位应是3，请核对号码。",
         "第5行的姓名“王”不是2到4个汉字。",
         "第5行的成绩是空的。"}}
), [](const auto &p) { return std::string(p.param.name); });
// clang-format on

std::string readFile(const std::string &path)
{
    // Binary mode keeps the bytes of the fixture as stored. A file that cannot be opened gives an
    // empty string, so the caller asserts that there is something to read.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// States what the four shared rows must become, whatever shape the list had. It spot-checks fields
// from different rows and columns rather than all sixteen, so a test with more at stake adds its
// own checks after the call.
void expectFourRows(const result_sheet::ReadResult &result)
{
    // The ASSERT macros return from this function alone, which is why it returns void. They stand
    // first because the lines below index four rows, and the report of faults explains why rows
    // are absent.
    ASSERT_TRUE(result.faults.empty()) << result_sheet::describe("list.csv", result.faults);
    ASSERT_EQ(result.rows.size(), 4u);
    EXPECT_EQ(result.rows[0].ticket, U"20200100101");
    EXPECT_EQ(result.rows[1].id, U"43102119920315002X");
    EXPECT_EQ(result.rows[2].name, U"欧阳思琪");
    // An exact comparison, so a carriage return or a quotation mark left on the last field of a
    // row would fail it.
    EXPECT_EQ(result.rows[2].score, U"74(退役士兵加10分)");
    EXPECT_EQ(result.rows[3].name, U"王喆");
    EXPECT_EQ(result.rows[3].line, 5);
}

// Spreadsheets save lists in several shapes; each must give the same rows.
TEST(AcceptedList, Gb18030AsAChineseDesktopSavesIt)
{
    // Two string literals are joined here at compile time, so TEST_DATA_DIR must itself be defined
    // as a quoted string.
    const std::string bytes = readFile(TEST_DATA_DIR "/gb18030.csv");
    ASSERT_FALSE(bytes.empty());
    // If an editor saved the fixture again as UTF-8, the rows would still come out right and the
    // test would pass without trying GB18030. Looking for the UTF-8 bytes of the first header
    // catches that.
    ASSERT_EQ(bytes.find("准考证号"), std::string::npos) << "the fixture must not be UTF-8";
    expectFourRows(read(bytes));
}

// The mark stands directly before the first header name, so a reader that kept it would not find
// the ticket column. The added carriage returns stand directly after the scores, where a reader
// that kept them would refuse each one.
TEST(AcceptedList, ByteOrderMarkAndCrlf)
{
    const std::string lines = "\xEF\xBB\xBF" + kHeader + kRowA + kRowB + kRowC + kRowD;
    // Copied rather than inserted into: GCC 12 at -O3 takes insert() for an
    // overlapping copy and warns falsely (-Wrestrict).
    std::string bytes;
    for (const char c : lines) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    expectFourRows(read(bytes));
}

TEST(AcceptedList, ColumnsReorderedQuotedAndExtra)
{
    const std::string bytes =
        "序号,成绩,身份证号,备注,姓名,准考证号\n"
        "1,\"80.8\",431021199001010010,\"a, b\",张伟,\"20200100101\"\n"
        "2,0(缺考),43102119920315002X,,李秀英,20200100102\n"
        "3,74(退役士兵加10分),431022198811200133,\"say \"\"hi\"\"\",欧阳思琪,20200100103\n"
        "4,61,431024199506070245,\"two\nlines\",王喆,20200100104\n"
        ",,,,,\n";
    const auto result = read(bytes);
    expectFourRows(result);
    // Checks two fields that expectFourRows leaves out: a score that was quoted and an ID from the
    // row with the line break.
    EXPECT_EQ(result.rows[0].score, U"80.8");
    EXPECT_EQ(result.rows[3].id, U"431024199506070245");
}

// Excel pads every row out to the sheet's last column once a cell there was
// formatted: thousands of empty fields on each row, which change nothing,
// while the row's width still counts them.
TEST(AcceptedList, RowsPaddedOutToTheLastColumn)
{
    // The shared lines have four fields already. Adding 16380 commas makes 16384 fields, the width
    // of an Excel sheet.
    const std::string padding(16384 - 4, ',');
    std::string bytes;
    // The padding goes in before the newline, hence the cut of one character. The header is padded
    // as well, so thousands of columns without a name must not count as a fault or as a repeated
    // column.
    for (const std::string &line : {kHeader, kRowA, kRowB, kRowC, kRowD})
        bytes += line.substr(0, line.size() - 1) + padding + "\n";
    expectFourRows(read(bytes));

    // This row has four fields, the last two empty, so the ID and the score are each reported as
    // empty. The row below has only two fields; it is reported once, for the first column it does
    // not reach.
    const auto shortRow = read(kHeader + "20200100101,张伟,,\n");
    ASSERT_EQ(shortRow.faults.size(), 2u);
    EXPECT_EQ(shortRow.faults[0].kind, result_sheet::FaultKind::EmptyValue);
    EXPECT_EQ(shortRow.faults[1].kind, result_sheet::FaultKind::EmptyValue);
    EXPECT_EQ(faultsOf(kHeader + "20200100101,\n"),
              "list.csv:2: the row has 2 fields, but 身份证号 is field 3\n");
}

// Builds a list of count candidates, each with a ticket and a valid ID of its own, so a score that
// is not valid is the only fault in its row. The candidate with index i stands on line i + 2. The
// index must stay below ten million, as the ticket has seven places for it.
std::string rowsOfCount(std::size_t count, const std::string &score = "60")
{
    std::string bytes = kHeader;
    char body[32];
    for (std::size_t i = 0; i < count; ++i) {
        // Ten fixed digits, four for i / 1000 and three for i % 1000 make the 17 digits before the
        // check character. For i = 1234 they are 43102119900001234. The four digits fall where an
        // ID has its month and day, so the ListSize tests rely on the reader not checking the
        // date.
        std::snprintf(body, sizeof body, "4310211990%04zu%03zu", i / 1000, i % 1000);
        const std::u32string digits(body, body + 17);
        // The check character is computed from the first 17 digits and written over the
        // terminating NUL, after which snprintf sets a new one. The digits are copied out
        // beforehand because checkCharacter takes them as UTF-32.
        std::snprintf(body + 17, sizeof body - 17, "%c", result_sheet::checkCharacter(digits));
        // Pads the index with zeros to seven digits after 2020, giving the 11 that a ticket needs:
        // i = 1234 gives 20200001234.
        bytes += "2020" + std::string(7 - std::to_string(i).size(), '0') + std::to_string(i) +
                 ",张伟," + body + "," + score + "\n";
    }
    return bytes;
}

TEST(ListSize, SixteenBitRowPositionBoundsTheList)
{
    // Tries the bound from both sides: 32766 candidates are all read, and one more is refused.
    const auto largest = read(rowsOfCount(result_sheet::kMaxRows));
    EXPECT_TRUE(largest.faults.empty()) << result_sheet::describe("list.csv", largest.faults);
    EXPECT_EQ(largest.rows.size(), result_sheet::kMaxRows);

    // The number reported is the true length of the list, so the reader has to count to the end
    // rather than stop at the bound.
    EXPECT_EQ(faultsOf(rowsOfCount(result_sheet::kMaxRows + 1)),
              "list.csv: the list holds 32767 candidates; at most 32766 fit the 16-bit row "
              "position: split the list and make a program of each part\n");
}

// A list too long is refused for its length alone, before its rows are
// checked: their faults would only bury the one that matters.
TEST(ListSize, TooLongIsRefusedBeforeItsRowsAreChecked)
{
    // Each of the 32771 rows has a bad score, so checking rows first would give thousands of
    // faults. Exactly one must come back, and it carries the count that its Chinese sentence
    // quotes.
    const auto result = read(rowsOfCount(result_sheet::kMaxRows + 5, "bad"));
    ASSERT_EQ(result.faults.size(), 1u) << result_sheet::describe("list.csv", result.faults);
    EXPECT_EQ(result.faults[0].kind, result_sheet::FaultKind::TooManyRows);
    EXPECT_EQ(result.faults[0].number, result_sheet::kMaxRows + 5);
    EXPECT_EQ(
        result_sheet::renderChinese(result.faults[0]),
        "名单有32771名考生，太多了：一个查询程序最多只能有32766名。请把名单分成几份，每份分别生成"
        "查询程序。");
}

TEST(LongReport, ShowsTheFirstHundredFaultsAndTheirNumber)
{
    const auto result = read(rowsOfCount(250, "bad"));
    // All 250 faults are kept in the result. The limit of a hundred belongs to the reports made
    // from it, which is why it is tested on their lines.
    ASSERT_EQ(result.faults.size(), 250u);
    const auto english = linesOf(result_sheet::describe("list.csv", result.faults));
    // One line more than the faults shown, for the closing note that gives the total.
    ASSERT_EQ(english.size(), result_sheet::kShownFaults + 1);
    EXPECT_TRUE(english[99].starts_with("list.csv:101: 成绩 \"bad\" is not a score"))
        << english[99];
    EXPECT_EQ(english.back(), "list.csv: the first 100 of 250 faults are listed");
    const auto chinese = linesOf(result_sheet::describeChinese(result.faults));
    ASSERT_EQ(chinese.size(), result_sheet::kShownFaults + 1);
    EXPECT_TRUE(chinese[99].starts_with("第101行的成绩“bad”写法不对")) << chinese[99];
    EXPECT_EQ(chinese.back(), "共有250处错误，以上只列出前100处。");

    // At exactly the limit nothing is left out, so there must be no closing note.
    EXPECT_EQ(
        linesOf(result_sheet::describe("list.csv", read(rowsOfCount(100, "bad")).faults)).size(),
        result_sheet::kShownFaults)
        << "a hundred faults are all listed, with no note";
}

// The office's tool reads the fault itself, not its English.
TEST(FaultValue, HoldsLineColumnKindAndText)
{
    const auto result = read(kHeader + kRowA + "20200100102,李秀英,431021199203150023,0(缺考)\n");
    ASSERT_EQ(result.faults.size(), 1u);
    // The inner parentheses keep the macro from taking the commas between the braces for its own.
    // All members are compared, so those not named here must hold their defaults. The character is
    // the X that the number needs, not the 3 that was found; the latter is the end of the text.
    EXPECT_EQ(result.faults[0],
              (result_sheet::Fault{.line = 3,
                                   .row = 3,
                                   .column = result_sheet::Column::Id,
                                   .kind = result_sheet::FaultKind::IdWrongCheckCharacter,
                                   .text = U"431021199203150023",
                                   .character = U'X'}));
}

// A row whose first field is quoted over several lines is named by the line
// it starts on, where a clerk finds it in a text editor.
TEST(FaultValue, RowSpanningLinesIsNamedByItsFirstLine)
{
    const auto result =
        read(kHeader + kRowA + "\"20200\n100102\",李秀英,43102119920315002X,0(缺考)\n");
    ASSERT_EQ(result.faults.size(), 1u);
    EXPECT_EQ(result.faults[0].line, 3);
    EXPECT_EQ(result.faults[0].kind, result_sheet::FaultKind::ContainsSpace);
}

struct TelephoneCase {
    const char *telephone;
    bool acceptable;
};

TEST(Telephone, DigitsOneHyphenDigits)
{
    // The last two entries mark the limit of length: four digits, a hyphen and 15 digits make 20
    // characters and pass, while one digit more makes 21. 138-12345678 has the right shape but is
    // refused as a mobile number. A full-width digit is no digit here.
    const TelephoneCase cases[] = {
        {"0743-1234567", true},
        {"0-0", true},
        {"07431234567", false},
        {"0743--1234567", false},
        {"-1234567", false},
        {"0743-", false},
        {"0743-123 4567", false},
        {"0743-１234567", false},
        {"", false},
        {"0743-1234567-8", false},
        {"+86-7431234567", false},
        {"13812345678", false},
        {"138-12345678", false},
        {"0743-123456789012345", true},
        {"0743-1234567890123456", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(result_sheet::acceptableTelephone(c.telephone), c.acceptable) << c.telephone;
        // The yes-or-no answer and the fault must agree: a fault comes back exactly when the
        // number is not acceptable.
        EXPECT_EQ(result_sheet::checkTelephone(c.telephone).has_value(), !c.acceptable)
            << c.telephone;
    }
    const auto fault = result_sheet::checkTelephone("0743 1234567");
    ASSERT_TRUE(fault);
    EXPECT_EQ(result_sheet::renderEnglish(*fault),
              "the telephone number \"0743 1234567\" is not ASCII digits, one hyphen, ASCII "
              "digits, as 0743-1234567");
    EXPECT_EQ(result_sheet::renderChinese(*fault),
              "联系电话“0743 1234567”写法不对，应为区号、一个减号、号码，都用半角数字，例如0743-"
              "1234567。");
    // The byte 0xFF can occur nowhere in UTF-8. The message must still be readable text, so the
    // replacement character U+FFFD stands in its place.
    EXPECT_EQ(result_sheet::renderChinese(*result_sheet::checkTelephone("\xFF-1")),
              "联系电话“\uFFFD-1”写法不对，应为区号、一个减号、号码，都用半角数字，例如0743-"
              "1234567。");
}

// A path that names no list is refused for what it is, before a byte of it
// is read: a pipe with no writer would block for ever, /dev/zero never ends,
// and a file of gigabytes is no list.
class ListFile : public testing::Test {
protected:
    // Gives each test a folder of its own. The random number keeps test processes that run at the
    // same time apart, and the test's name tells whose folder it is if one is left behind.
    void SetUp() override
    {
        const auto *test = testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("list-file-" + std::to_string(std::random_device()()) + "-" + test->name());
        std::filesystem::create_directories(folder);
    }
    // GoogleTest calls this after a failed assertion too, so the pipe and the huge file go with
    // the folder.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Reads a path that must be refused and gives back the one fault. A path that could not be
    // opened, more or fewer faults than one, or any row at all counts as a failure.
    static result_sheet::Fault onlyFault(const std::filesystem::path &path)
    {
        const auto result = result_sheet::readFile(path);
        // The test for a result comes first, because the other two conditions look inside it.
        if (!result || result->faults.size() != 1 || !result->rows.empty()) {
            // ADD_FAILURE is used because an ASSERT can return only from a void function. The
            // empty fault returned next lets the caller go on, so its own checks may fail as well.
            ADD_FAILURE() << path << " was not refused with one fault";
            return {};
        }
        return result->faults.front();
    }

    std::filesystem::path folder;
};

TEST_F(ListFile, ReadsTheListInAFile)
{
    const std::string bytes = kHeader + kRowA + kRowB + kRowC + kRowD;
    // The stream is a temporary that is closed at the end of this statement, so the bytes are
    // written out before the file is read.
    std::ofstream(folder / "list.csv", std::ios::binary) << bytes;
    const auto result = result_sheet::readFile(folder / "list.csv");
    ASSERT_TRUE(result);
    expectFourRows(*result);
    // A missing file gives no result at all, which differs from a result that holds a fault.
    // Callers have to test for it before they look at the rows.
    EXPECT_FALSE(result_sheet::readFile(folder / "missing.csv"));
}

TEST_F(ListFile, RefusesWhatIsNoRegularFile)
{
    // The test's own folder is the one path tried on every platform; pipes and /dev/zero are added
    // where there is no Windows.
    std::vector<std::filesystem::path> paths = {folder};
#ifndef _WIN32
    // Nothing ever opens this pipe for writing, so a reader that opened it in the ordinary way
    // would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((folder / "pipe.csv").c_str(), 0600), 0);
    paths.push_back(folder / "pipe.csv");
    paths.push_back("/dev/zero");
#endif
    for (const auto &path : paths) {
        // Adds the path to any failure in this round of the loop, since the checks are the same
        // for each.
        SCOPED_TRACE(path);
        const auto fault = onlyFault(path);
        EXPECT_EQ(fault.kind, result_sheet::FaultKind::NotRegularFile);
        EXPECT_EQ(result_sheet::describe("list.csv", {fault}),
                  "list.csv: is a folder, a device or a pipe, not a file; give the CSV file "
                  "itself\n");
        EXPECT_EQ(result_sheet::renderChinese(fault),
                  "这不是一个文件（是文件夹、设备或管道），请选择成绩表另存成的CSV文件。");
    }
}

TEST_F(ListFile, RefusesAFileTooLargeForAList)
{
    // Sparse: sixteen gigabytes that take no room on the disk, and that
    // only a reader that reads them would notice.
    const auto path = folder / "huge.csv";
    // The stream must be closed before the file is resized, which happens at the end of this
    // statement as it is a temporary.
    std::ofstream(path, std::ios::binary) << kHeader;
    // The type is given because shifting a plain int 16 by 30 bits would overflow. The result is
    // 17179869184 bytes, the figure in the English message, and divided by 1048576 it is the
    // 16384MB of the Chinese one.
    std::filesystem::resize_file(path, std::uintmax_t{16} << 30);
    const auto fault = onlyFault(path);
    EXPECT_EQ(fault.kind, result_sheet::FaultKind::FileTooLarge);
    EXPECT_EQ(fault.number, std::size_t{16} << 30);
    EXPECT_EQ(result_sheet::describe("list.csv", {fault}),
              "list.csv: the file is 17179869184 bytes, more than the 67108864 a list may be "
              "(the most rows it can hold take a few MB); delete any empty rows and columns "
              "beyond the data and save it again\n");
    EXPECT_EQ(result_sheet::renderChinese(fault),
              "这个文件有16384MB，超过了名单文件的上限64MB（最多的考生也只占几MB），"
              "不像是考生名单。如果表格在数据之外还有空行或空列，请删去后重新另存为CSV。");

    // The bound itself is still read, and the file judged by its bytes.
    std::filesystem::resize_file(path, result_sheet::kMaxFileBytes);
    // At exactly the limit the file is read: the header, then zero bytes up to the end. It is
    // still refused with one fault, but for its content. Which fault that is does not matter here.
    EXPECT_NE(onlyFault(path).kind, result_sheet::FaultKind::FileTooLarge);
    std::filesystem::resize_file(path, result_sheet::kMaxFileBytes + 1);
    // One byte over the limit is refused for size again, and the fault carries the true size
    // rather than the limit.
    EXPECT_EQ(onlyFault(path).number, result_sheet::kMaxFileBytes + 1);
}

// What the clerk reads for a number of another kind than the office's, so
// that she knows what to type instead.
TEST(Telephone, SaysWhatIsWantedInstead)
{
    // Each case pairs a number with the most helpful reason for refusing it. 138-1234-5678 also
    // has a hyphen too many, yet it must be told as a mobile number, so that check has to come
    // before the one for the general shape. The last number has the right shape and is only too
    // long, at 21 characters.
    const struct {
        const char *telephone;
        result_sheet::FaultKind kind;
        const char *chinese;
    } cases[] = {
        {"", result_sheet::FaultKind::TelephoneMissing,
         "请填写联系电话：区号、一个减号、号码，都用半角数字，例如0743-1234567。"},
        {"138-1234-5678", result_sheet::FaultKind::TelephoneMobile,
         "联系电话“138-1234-5678”是手机号码。这里要填本机构带区号的办公电话：区号、一个减号、号码，"
         "例如0743-1234567。"},
        {"0743-1234567890123456", result_sheet::FaultKind::TelephoneTooLong,
         "联系电话“0743-1234567890123456”太长：最多20个字符，否则说明窗口里一行放不下。"},
    };
    for (const auto &c : cases) {
        const auto fault = result_sheet::checkTelephone(c.telephone);
        ASSERT_TRUE(fault) << c.telephone;
        EXPECT_EQ(fault->kind, c.kind) << c.telephone;
        EXPECT_EQ(result_sheet::renderChinese(*fault), c.chinese);
    }
    // The Chinese sentence above spells out 20, so a change of the limit has to change the wording
    // too.
    EXPECT_EQ(result_sheet::kMaxTelephoneLength, 20u) << "the number the messages give";
}

// A list saved with tabs is one field a line; it is told as a whole, once.
TEST(Header, SplitByTabsIsToldOnce)
{
    // The second line is split by tabs as well, yet only the header is reported; without its
    // columns the rows cannot be judged.
    const auto result =
        read("准考证号\t姓名\t身份证号\t成绩\n20200100101\t张伟\t431021199001010010\t80.8\n");
    ASSERT_EQ(result.faults.size(), 1u);
    EXPECT_EQ(result.faults[0].kind, result_sheet::FaultKind::HeaderNotCommaSeparated);
    // A tab would not be visible between quotation marks, so the sentence names it in words,
    // unlike the semicolon, which is shown as it is.
    EXPECT_NE(result_sheet::renderChinese(result.faults[0]).find("是用制表符分隔的"),
              std::string::npos);
}

// A valid ID number ending in 000 is taken, but a list with many of them is
// likely one that a spreadsheet rounded, and each is named for a look.
std::string idEndingInZeros(int n)
{
    for (int seq = 0;; ++seq) {
        const std::string first = "43102219950" + std::to_string(3181 + seq) + "00";
        // The index is lowered only when the check character is 0, because && skips its right side
        // otherwise. With n = 0 the first match makes it -1 and returns.
        if (result_sheet::checkCharacter(std::u32string(first.begin(), first.end())) == '0' &&
            --n < 0)
            return first + "0";
    }
}

TEST(Warnings, IdNumbersEndingInZerosAreNamedWhereThereAreMany)
{
    const std::string two = kHeader + "20200100101,张伟," + idEndingInZeros(0) + ",80.8\n" + kRowB +
                            "20200100103,王喆," + idEndingInZeros(1) + ",61\n";
    const auto result = read(two);
    EXPECT_TRUE(result.faults.empty()) << faultsOf(two);
    // Warnings leave the rows in place, whereas a single fault would empty them.
    EXPECT_EQ(result.rows.size(), 3u) << "no valid number is refused";
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[1].line, 4);
    // The second warning is checked in Chinese and the first in English. Each gives the count for
    // the whole list, so neither can be worded before all rows have been read.
    EXPECT_EQ(
        linesOf(result_sheet::describeChinese(result.warnings))[1],
        "请核对：第4行的身份证号“" + idEndingInZeros(1) +
            "”以000结尾。名单里有2个身份证号以000结尾，多得不寻常：Excel把身份证号当成数字时，"
            "会把末三位变成000。");
    EXPECT_EQ(linesOf(result_sheet::describe("list.csv", result.warnings))[0],
              "list.csv:2: warning: 身份证号 \"" + idEndingInZeros(0) +
                  "\" ends in 000, as 2 of the 3 ID numbers do: a spreadsheet that held them as "
                  "numbers turned their last three digits into 000; check it against the original "
                  "record");

    // One in a list, as chance gives it, is no sign.
    EXPECT_TRUE(read(kHeader + "20200100101,张伟," + idEndingInZeros(0) + ",80.8\n" + kRowB)
                    .warnings.empty());
}

} // namespace
