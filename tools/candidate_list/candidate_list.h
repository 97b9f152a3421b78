#pragma once

// Reads the exam office's result list and checks every row against the rules
// the program relies on. The build runs this through compile-candidate-list, so
// a list that breaks a rule never becomes a table; the program itself never
// sees the file.
//
// Input is the file's bytes as a spreadsheet saved them: UTF-8 with or without
// a byte-order mark, or GB18030/GBK; CRLF or LF; quoted fields; the four
// columns found by their header names in any order, other columns ignored.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace candidate_list {

// The office's own column names, as the header row must carry them.
inline constexpr std::string_view kTicketHeader = "准考证号";
inline constexpr std::string_view kNameHeader = "姓名";
inline constexpr std::string_view kIdHeader = "身份证号";
inline constexpr std::string_view kScoreHeader = "成绩";

// The row position of the table is 16-bit, and one position past the last
// row must still fit.
inline constexpr std::size_t kMaxRows = 32766;

struct Row {
    int line = 0;
    std::u32string ticket;
    std::u32string name;
    std::u32string id;
    std::u32string score;
};

struct Fault {
    int line = 0; // 0: the file as a whole
    std::string message;
};

struct ReadResult {
    std::vector<Row> rows; // empty whenever faults is not
    std::vector<Fault> faults;
};

ReadResult read(std::string_view bytes);

// "path:line: message" lines, one per fault.
std::string describe(std::string_view path, const std::vector<Fault> &faults);

// The GB 11643 check character for the first 17 digits of an ID number.
char checkCharacter(std::u32string_view firstSeventeenDigits);

// Whether every character of text can be written in the named iconv charset.
bool encodable(std::u32string_view text, const char *charset);

std::string toUtf8(std::u32string_view text);

} // namespace candidate_list
