#pragma once

// Reads the exam office's result list and checks every row against the rules
// the program relies on. The build runs this through compile-candidate-list,
// and the office's own tool on Windows runs the same code, so a list that
// breaks a rule never becomes a table and both name the same faults.
//
// Input is the file's bytes as a spreadsheet saved them: UTF-8 with or without
// a byte-order mark, or GB18030/GBK; CRLF or LF; quoted fields; the four
// columns found by their header names in any order, other columns ignored.
// Faults are values; renderEnglish is what the build log prints and
// renderChinese what a clerk reads; describe and describeChinese are the
// whole report of each, which the build, the office tool's command and its
// window all print.

#include "list_facts.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace result_sheet {

// The office's own column names, as the header row must carry them.
inline constexpr std::string_view kTicketHeader = "准考证号";
inline constexpr std::string_view kNameHeader = "姓名";
inline constexpr std::string_view kIdHeader = "身份证号";
inline constexpr std::string_view kScoreHeader = "成绩";

// The most rows a list holds, as the list format has it.
using candidates::kMaxRows;

// The most bytes a list's file may hold, far more than the most rows take
// (a few MB), and enough for a sheet that Excel saved with every row padded
// out to its last column; a file beyond it is refused before it is read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// A report lists this many faults and then only their number.
inline constexpr std::size_t kShownFaults = 100;

struct Row {
    int line = 0; // where the row starts in the file
    int row = 0;  // the spreadsheet's row, which a cell of several lines is still one of
    std::u32string ticket;
    std::u32string name;
    std::u32string id;
    std::u32string score;
};

enum class Column { None, Ticket, Name, Id, Score };

enum class FaultKind {
    // The file as the office tool opens it.
    ListMissing,    // no such file
    ListLocked,     // open in a program that lets no one else read it, as Excel and WPS do
    ListUnreadable, //
    // The file as a whole.
    XlsxWorkbook,      // a zip: an Excel or WPS workbook, not its CSV
    XlsWorkbook,       // an OLE2 compound file: the old workbook format
    Utf16Text,         // "Unicode text", which is UTF-16
    EmptyFile,         //
    CsvLibraryMissing, // libcsv.dll is not beside the program (Windows)
    NotRegularFile,    // a folder, a device or a pipe
    FileTooLarge,      // number: the file's size in bytes
    NoCandidate,       // a header and no row
    TooManyRows,       // number: the rows the list holds
    ListTooLarge,      // a text longer than the program's list can hold
    // Text and CSV, at a line.
    NotUtf8AfterBom,       //
    NeitherUtf8NorGb18030, //
    MalformedCsv,          // text: the CSV parser's own words
    UnclosedQuote,         // line: where the quoted field opens
    // The header, at its line; column names the column, text the header as
    // found (all its fields, joined by commas).
    HeaderLacksColumn,       //
    HeaderColumnTwice,       //
    HeaderNameWithSpace,     // text: the field that is the name with blanks
    HeaderNameWorded,        // text: the field that holds the name in other words
    HeaderNotCommaSeparated, // character: the separator the file uses instead
    HeaderBelowTitle,        // text: the first row; number, position: the header's line and row
    // A row, at its line; column names the column and text holds its value.
    ShortRow,              // number: the fields the row has; position: the column's field
    EmptyValue,            //
    ContainsSpace,         //
    TicketNotElevenDigits, //
    ExcelNumber,           // a number a spreadsheet turned into 4.30103E+17
    IdNotShaped,           //
    IdLowerCaseX,          //
    IdWrongCheckCharacter, // character: the check character the number needs
    NameNotHan,            //
    NameOutsideGbk,        // character: the first one outside GBK
    ScoreNotAScore,        //
    Duplicate,             // number: the line that holds the value first; position: its row
    // Warnings, which keep no list from being written.
    IdEndsInZeros, // number: how many ID numbers of the list end in 000
    // Not of the list: the telephone number the help panel gives
    // (checkTelephone, telephone.h); text: the telephone number.
    TelephoneMissing,   //
    TelephoneNotShaped, //
    TelephoneMobile,    // a mobile number, where an office's landline is asked for
    TelephoneTooLong,   // number: the most characters the help panel shows on its line
};

struct Fault {
    int line = 0; // 0: the file as a whole
    int row = 0;  // the spreadsheet's row at line, where it is known
    Column column = Column::None;
    FaultKind kind = FaultKind::EmptyFile;
    std::u32string text; // the text at fault
    std::size_t number = 0;
    std::size_t position = 0;
    char32_t character = 0;

    bool operator==(const Fault &) const = default;
};

struct ReadResult {
    std::vector<Row> rows; // empty whenever faults is not
    std::vector<Fault> faults;
    std::vector<Fault> warnings; // to be looked at, but no reason to refuse the list
};

ReadResult read(std::string_view bytes);
ReadResult read(std::span<const std::uint8_t> bytes);
// The bytes of a list's file, or the one fault that refuses the file before
// a byte of it is read: the path names no regular file, or one larger than
// kMaxFileBytes. Nothing if it cannot be read at all.
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::optional<Fault> fault;
};
std::optional<FileBytes> readFileBytes(const std::filesystem::path &path);
// The list in the file at path, so refused or read; nothing if it cannot be
// read at all.
std::optional<ReadResult> readFile(const std::filesystem::path &path);

// One fault in a sentence, without file or line: "姓名 "张" is not 2 to 4 Han
// characters".
std::string renderEnglish(const Fault &fault);
// One fault as a plain Chinese sentence, with its spreadsheet row and column
// name: "第2行的姓名“张”不是2到4个汉字。"
std::string renderChinese(const Fault &fault);

// "path:line: message" lines, one per fault, the first kShownFaults of them
// and then their number.
std::string describe(std::string_view path, const std::vector<Fault> &faults);
// The same in Chinese, one sentence a line, as the clerk reads it.
std::string describeChinese(const std::vector<Fault> &faults);

// The GB 11643 check character for the first 17 digits of an ID number.
char checkCharacter(std::u32string_view firstSeventeenDigits);

enum class Charset { Gbk, Gb2312 };
// Whether every character of text is in the charset.
bool encodable(std::u32string_view text, Charset charset);

std::string toUtf8(std::u32string_view text);

} // namespace result_sheet
