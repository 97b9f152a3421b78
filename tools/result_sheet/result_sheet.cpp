#include "result_sheet.h"

#include "csv_library.h"
#include "text.h"
#include "whole_file/whole_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <csv.h>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace result_sheet {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::u32string_view kAbsent = U"0(缺考)";
constexpr std::u32string_view kBanned = U"0(违纪)";
constexpr std::u32string_view kBonus = U"(退役士兵加10分)";

// One record as the parser gives it, kept small however wide the sheet: only
// the fields that are not empty, with their places, in one buffer. A sheet
// saved after a column far to the right was once formatted carries thousands
// of empty fields on every row; they cost nothing here.
class Record {
public:
    int line = 0;
    int row = 0;

    // How many fields the record has, the empty ones counted.
    std::size_t width() const { return m_width; }
    bool blank() const { return m_filled.empty(); }

    std::string_view field(std::size_t index) const
    {
        const auto at =
            std::lower_bound(m_filled.begin(), m_filled.end(), index,
                             [](const Filled &f, std::size_t i) { return f.index < i; });
        if (at == m_filled.end() || at->index != index)
            return {};
        const std::size_t start = at == m_filled.begin() ? 0 : (at - 1)->end;
        return std::string_view(m_text).substr(start, at->end - start);
    }

    // The fields that are not empty, in order.
    std::vector<std::string_view> filled() const
    {
        std::vector<std::string_view> texts;
        eachFilled([&](std::size_t, std::string_view text) { texts.push_back(text); });
        return texts;
    }

    // Calls f(index, text) for each field that is not empty, in order.
    template <typename F> void eachFilled(F f) const
    {
        std::size_t start = 0;
        for (const Filled &filled : m_filled) {
            f(filled.index, std::string_view(m_text).substr(start, filled.end - start));
            start = filled.end;
        }
    }

    // Fields past the last column a sheet can have are counted, not kept:
    // no spreadsheet saves them, and a file of nothing but short fields
    // would otherwise cost several times its size.
    void add(std::string_view text)
    {
        if (!text.empty() && m_width < kMaxColumns &&
            text.size() <= std::numeric_limits<std::uint32_t>::max() - m_text.size()) {
            m_text += text;
            m_filled.push_back(
                {static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_text.size())});
        }
        ++m_width;
    }

    void shrink()
    {
        m_text.shrink_to_fit();
        m_filled.shrink_to_fit();
    }

private:
    // Excel's and WPS's last column is the 16,384th.
    static constexpr std::size_t kMaxColumns = 16384;

    // In 32 bits: a list's file is far smaller than 4 GiB.
    struct Filled {
        std::uint32_t index;
        std::uint32_t end; // in m_text
    };
    std::string m_text;
    std::vector<Filled> m_filled;
    std::size_t m_width = 0;
};

// The records of the list, kept only up to the most that can fit: a list of
// more rows is refused as a whole, by their number, however long it is.
struct ParseState {
    std::vector<Record> records;
    std::size_t count = 0; // records with a field that is not empty
    Record current;
    int recordLine = 0;
    int recordRow = 0;
    int breaksInCells = 0; // line breaks so far inside quoted fields, which end no row
};

void onField(void *text, std::size_t length, void *data)
{
    auto &state = *static_cast<ParseState *>(data);
    if (state.current.width() == 0) {
        state.current.line = state.recordLine;
        state.current.row = state.recordRow;
    }
    state.current.add(text ? std::string_view(static_cast<const char *>(text), length)
                           : std::string_view());
}

void onRecordEnd(int, void *data)
{
    auto &state = *static_cast<ParseState *>(data);
    if (!state.current.blank() && ++state.count <= kMaxRows + 1) {
        state.current.shrink();
        state.records.push_back(std::move(state.current));
    }
    state.current = {};
}

// libcsv trims blanks around unquoted fields by default; a blank is a fault
// in every column here, so it has to reach the checks.
int nothingIsBlank(unsigned char)
{
    return 0;
}

int lineOfOffset(std::string_view text, std::size_t offset)
{
    int line = 1;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = detail::lineEnd(text, start);
        if (end > offset)
            break;
        if (text[end - 1] == '\n' || text[end - 1] == '\r')
            ++line;
        start = end;
    }
    return line;
}

Fault fileFault(FaultKind kind, std::size_t number = 0)
{
    return {.kind = kind, .number = number};
}

Fault lineFault(int line, FaultKind kind)
{
    return {.line = line, .kind = kind};
}

std::u32string asciiText(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Splits the text into records with the line each one starts on. Fed a line
// at a time, so that each record knows its first line and a quoted field
// that is never closed is reported where it opens.
std::optional<Fault> parseCsv(std::string_view text, ParseState &state)
{
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(&parser, nothingIsBlank);
    std::optional<Fault> fault;
    int line = 0;
    int quoteLine = 0; // the line where the quoted field still open began
    int quoteRow = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = detail::lineEnd(text, start);
        ++line;
        if (quoteLine == 0) {
            state.recordLine = line;
            state.recordRow = line - state.breaksInCells;
        }
        const std::string_view chunk = text.substr(start, end - start);
        if (csv_parse(&parser, chunk.data(), chunk.size(), onField, onRecordEnd, &state) !=
            chunk.size()) {
            const int error = csv_error(&parser);
            fault = Fault{.line = line,
                          .row = line - state.breaksInCells,
                          .kind = FaultKind::MalformedCsv,
                          .text = asciiText(csv_strerror(error)),
                          .number = static_cast<std::size_t>(error)};
            break;
        }
        // After a line break, a field is still going only inside quotes.
        if (parser.quoted == 0) {
            quoteLine = 0;
        } else {
            if (quoteLine == 0) {
                quoteLine = line;
                quoteRow = line - state.breaksInCells;
            }
            if (chunk.ends_with('\n') || chunk.ends_with('\r'))
                ++state.breaksInCells;
        }
        start = end;
    }
    if (!fault && csv_fini(&parser, onField, onRecordEnd, &state) != 0) {
        fault = lineFault(quoteLine > 0 ? quoteLine : line, FaultKind::UnclosedQuote);
        fault->row = quoteLine > 0 ? quoteRow : line - state.breaksInCells;
    }
    csv_free(&parser);
    return fault;
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isBlank(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isHan(char32_t c)
{
    constexpr std::array<std::pair<char32_t, char32_t>, 9> ranges{{
        {0x3400, 0x4DBF},   // extension A
        {0x4E00, 0x9FFF},   // unified ideographs
        {0xF900, 0xFAFF},   // compatibility ideographs
        {0x20000, 0x2A6DF}, // extension B
        {0x2A700, 0x2EBEF}, // extensions C to F
        {0x2EBF0, 0x2EE5F}, // extension I
        {0x2F800, 0x2FA1F}, // compatibility supplement
        {0x30000, 0x3134F}, // extension G
        {0x31350, 0x323AF}, // extension H
    }};
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](auto r) { return c >= r.first && c <= r.second; });
}

bool allDigits(std::u32string_view s)
{
    return std::all_of(s.begin(), s.end(), isDigit);
}

bool isNumericScore(std::u32string_view s)
{
    if (s.size() == 2)
        return allDigits(s);
    return s.size() == 4 && allDigits(s.substr(0, 2)) && s[2] == U'.' && isDigit(s[3]) &&
           s[3] != U'0';
}

bool isScore(std::u32string_view s)
{
    if (s == kAbsent || s == kBanned || isNumericScore(s))
        return true;
    return s.size() > kBonus.size() && s.substr(s.size() - kBonus.size()) == kBonus &&
           isNumericScore(s.substr(0, s.size() - kBonus.size()));
}

// The format rule of one column: the kind of fault, or nothing; character
// is set for the faults that name one.
using FormatRule = std::optional<FaultKind> (*)(std::u32string_view, char32_t &);

// 4.30103E+17: what a spreadsheet shows and saves of a long number it took
// for a number rather than text.
bool isScientific(std::u32string_view v)
{
    const std::size_t e = v.find_first_of(U"Ee");
    if (e == std::u32string_view::npos || e == 0 || !isDigit(v[0]))
        return false;
    std::u32string_view mantissa = v.substr(0, e);
    std::u32string_view exponent = v.substr(e + 1);
    if (mantissa.size() > 2 && mantissa[1] == U'.')
        mantissa = mantissa.substr(2);
    else if (mantissa.size() != 1)
        return false;
    if (!exponent.empty() && exponent[0] == U'+')
        exponent.remove_prefix(1);
    return allDigits(mantissa) && !exponent.empty() && allDigits(exponent);
}

std::optional<FaultKind> ticketRule(std::u32string_view v, char32_t &)
{
    if (isScientific(v))
        return FaultKind::ExcelNumber;
    if (v.size() == 11 && allDigits(v))
        return std::nullopt;
    return FaultKind::TicketNotElevenDigits;
}

std::optional<FaultKind> idRule(std::u32string_view v, char32_t &character)
{
    if (isScientific(v))
        return FaultKind::ExcelNumber;
    const bool shaped = v.size() == 18 && allDigits(v.substr(0, 17)) &&
                        (isDigit(v[17]) || v[17] == U'X' || v[17] == U'x');
    if (!shaped)
        return FaultKind::IdNotShaped;
    if (v[17] == U'x')
        return FaultKind::IdLowerCaseX;
    const char wanted = checkCharacter(v.substr(0, 17));
    if (static_cast<char32_t>(wanted) == v[17])
        return std::nullopt;
    character = static_cast<char32_t>(wanted);
    return FaultKind::IdWrongCheckCharacter;
}

// The windows are drawn with fonts for the GBK character set, so a name
// beyond it would show as an empty box; GB18030 and UTF-8 carry such names.
std::optional<FaultKind> nameRule(std::u32string_view v, char32_t &character)
{
    if (v.size() < 2 || v.size() > 4 || !std::all_of(v.begin(), v.end(), isHan))
        return FaultKind::NameNotHan;
    const auto outside = std::find_if_not(v.begin(), v.end(), detail::inGbk);
    if (outside == v.end())
        return std::nullopt;
    character = *outside;
    return FaultKind::NameOutsideGbk;
}

std::optional<FaultKind> scoreRule(std::u32string_view v, char32_t &)
{
    if (isScore(v))
        return std::nullopt;
    return FaultKind::ScoreNotAScore;
}

struct ColumnRule {
    Column column;
    std::string_view header;
    FormatRule rule;
    std::u32string Row::*field;
    bool unique;
};

const std::array<ColumnRule, 4> kColumns{{
    {Column::Ticket, kTicketHeader, ticketRule, &Row::ticket, true},
    {Column::Name, kNameHeader, nameRule, &Row::name, false},
    {Column::Id, kIdHeader, idRule, &Row::id, true},
    {Column::Score, kScoreHeader, scoreRule, &Row::score, false},
}};

std::string_view headerOf(Column column)
{
    for (const auto &c : kColumns)
        if (c.column == column)
            return c.header;
    return {};
}

// How much of a value a fault keeps.
constexpr std::size_t kKeptText = 256;

// A value's first kilobyte, cut where a character starts. No value of any
// column comes near it, so a longer one is refused from that much: a field
// of megabytes is never decoded whole, four bytes a character.
std::string_view kept(std::string_view utf8)
{
    constexpr std::size_t kKeptBytes = 1024;
    if (utf8.size() <= kKeptBytes)
        return utf8;
    std::size_t cut = kKeptBytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return utf8.substr(0, cut);
}

std::optional<Fault> checkValue(const ColumnRule &column, int line, int row,
                                std::u32string_view value)
{
    std::optional<FaultKind> kind;
    char32_t character = 0;
    if (value.empty())
        kind = FaultKind::EmptyValue;
    else if (std::any_of(value.begin(), value.end(), isBlank))
        kind = FaultKind::ContainsSpace;
    else
        kind = column.rule(value, character);
    if (!kind)
        return std::nullopt;
    return Fault{.line = line,
                 .row = row,
                 .column = column.column,
                 .kind = *kind,
                 // Far more than any message quotes, and never a copy
                 // of a field of megabytes.
                 .text = std::u32string(value.substr(0, kKeptText)),
                 .character = character};
}

// The record as its line reads, empty fields and all, as far as a message
// can quote it: a header padded out to the sheet's last column, or a file of
// nothing but commas, is never spelled out whole.
std::u32string joined(const Record &record)
{
    constexpr std::size_t kMost = 1024;
    std::string text;
    std::size_t commas = 0; // field i follows i commas
    record.eachFilled([&](std::size_t index, std::string_view field) {
        if (text.size() >= kMost)
            return;
        text.append(std::min(index - commas, kMost), ',');
        text += kept(field);
        commas = index;
    });
    if (record.width() > 0 && text.size() < kMost)
        text.append(std::min(record.width() - 1 - commas, kMost - text.size()), ',');
    return detail::utf8ToCodePoints(text);
}

std::u32string withoutBlanks(std::u32string_view text)
{
    std::u32string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char32_t c) { return !isBlank(c); });
    return out;
}

bool holdsEveryName(const Record &record)
{
    return std::all_of(kColumns.begin(), kColumns.end(), [&](const ColumnRule &c) {
        const auto names = record.filled();
        return std::find(names.begin(), names.end(), c.header) != names.end();
    });
}

// A header that is not where or not what it should be as a whole: below a
// title row, or split by another character than the comma. One fault says
// so, instead of four columns missing.
std::optional<Fault> misplacedHeader(const std::vector<Record> &records)
{
    const Record &first = records.front();
    if (holdsEveryName(first))
        return std::nullopt;
    constexpr std::size_t kTitleRows = 10;
    for (std::size_t i = 1; i < records.size() && i <= kTitleRows; ++i) {
        if (holdsEveryName(records[i]))
            return Fault{.line = first.line,
                         .row = first.row,
                         .kind = FaultKind::HeaderBelowTitle,
                         .text = joined(first),
                         .number = static_cast<std::size_t>(records[i].line),
                         .position = static_cast<std::size_t>(records[i].row)};
    }
    // Four columns split by commas are a CSV, whatever their names hold.
    if (first.width() >= kColumns.size())
        return std::nullopt;
    const std::u32string header = joined(first);
    for (const char32_t separator : {U'\t', U';', U'\uFF1B', U'\uFF0C', U'\u3001'}) {
        if (header.find(separator) == std::u32string::npos)
            continue;
        const bool named = std::any_of(kColumns.begin(), kColumns.end(), [&](const ColumnRule &c) {
            return header.find(detail::utf8ToCodePoints(c.header)) != std::u32string::npos;
        });
        if (named)
            return Fault{.line = first.line,
                         .row = first.row,
                         .kind = FaultKind::HeaderNotCommaSeparated,
                         .text = header,
                         .character = separator};
    }
    return std::nullopt;
}

// Why a column's name is not in the header: a field that is the name with a
// blank, or one that holds it in other words (准考证号码, 笔试成绩), else
// the name is missing.
Fault missingColumn(const Record &header, const ColumnRule &column)
{
    Fault fault{.line = header.line,
                .row = header.row,
                .column = column.column,
                .kind = FaultKind::HeaderLacksColumn,
                .text = joined(header)};
    const std::u32string name = detail::utf8ToCodePoints(column.header);
    std::optional<std::u32string> worded; // the one field that may be meant
    std::size_t wordings = 0;
    for (const std::string_view field : header.filled()) {
        const std::u32string found = detail::utf8ToCodePoints(field);
        const std::u32string bare = withoutBlanks(found);
        const bool another = std::any_of(kColumns.begin(), kColumns.end(),
                                         [&](const ColumnRule &c) { return field == c.header; });
        if (another || bare.empty())
            continue;
        if (bare == name) {
            fault.kind = FaultKind::HeaderNameWithSpace;
            fault.text = found;
            return fault;
        }
        if (bare.size() >= 2 &&
            (bare.find(name) != std::u32string::npos || name.find(bare) != std::u32string::npos)) {
            if (!worded)
                worded = found;
            ++wordings;
        }
    }
    // 笔试成绩 and 面试成绩 both hold 成绩: which is meant is the clerk's to
    // say, and the header as found shows both.
    if (wordings == 1) {
        fault.kind = FaultKind::HeaderNameWorded;
        fault.text = *worded;
    }
    return fault;
}

// Where each of the four columns stands in the header, or faults.
std::optional<std::array<std::size_t, 4>> findColumns(const Record &header,
                                                      std::vector<Fault> &faults)
{
    std::array<std::optional<std::size_t>, 4> found;
    header.eachFilled([&](std::size_t i, std::string_view name) {
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            if (name != kColumns[c].header)
                continue;
            if (found[c])
                faults.push_back({.line = header.line,
                                  .row = header.row,
                                  .column = kColumns[c].column,
                                  .kind = FaultKind::HeaderColumnTwice,
                                  .text = joined(header)});
            found[c] = i;
        }
    });
    std::array<std::size_t, 4> where{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        if (!found[c])
            faults.push_back(missingColumn(header, kColumns[c]));
        else
            where[c] = *found[c];
    }
    if (!faults.empty())
        return std::nullopt;
    return where;
}

// A file that is not a CSV at all, as a clerk may pick it by mistake.
std::optional<FaultKind> notCsv(std::string_view bytes)
{
    if (bytes.starts_with("PK\x03\x04"))
        return FaultKind::XlsxWorkbook;
    if (bytes.starts_with("\xD0\xCF\x11\xE0"))
        return FaultKind::XlsWorkbook;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return FaultKind::Utf16Text;
    // UTF-16 without a byte-order mark: every other byte of its Latin text
    // is NUL, which no CSV of this list holds.
    const std::string_view head = bytes.substr(0, 4096);
    const auto nuls = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\0'));
    if (nuls >= 2 && nuls * 4 >= head.size())
        return FaultKind::Utf16Text;
    return std::nullopt;
}

std::optional<std::string> decode(std::string_view bytes, std::vector<Fault> &faults)
{
    if (const auto kind = notCsv(bytes)) {
        faults.push_back(fileFault(*kind));
        return std::nullopt;
    }
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
        const auto failure = detail::utf8Failure(bytes);
        if (!failure)
            return std::string(bytes);
        faults.push_back(lineFault(lineOfOffset(bytes, *failure), FaultKind::NotUtf8AfterBom));
        return std::nullopt;
    }
    const auto utf8Reach = detail::utf8Failure(bytes);
    if (!utf8Reach)
        return std::string(bytes);
    std::size_t gbReach = 0;
    if (auto text = detail::gb18030ToUtf8(bytes, gbReach))
        return text;
    // The charset that read further is the one the file was meant to be in.
    faults.push_back(lineFault(lineOfOffset(bytes, std::max(*utf8Reach, gbReach)),
                               FaultKind::NeitherUtf8NorGb18030));
    return std::nullopt;
}

// Characters that would act rather than show, in a terminal or a text box:
// the control characters (an escape sequence re-titles or clears the
// terminal of whoever builds), line and paragraph separators, the marks that
// reorder text or hide in it.
bool actsRatherThanShows(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

enum class Escape { English, Chinese };

// A field's text as a message quotes it: such characters written out, as
// \x1b or \u202e in English and U+001B in Chinese, and long junk cut so that
// the message stays one readable line.
std::string shown(std::u32string_view value, std::string_view open, std::string_view close,
                  Escape escape)
{
    constexpr std::size_t kShown = 40;
    std::string out(open);
    for (const char32_t c : value.substr(0, kShown)) {
        if (!actsRatherThanShows(c)) {
            detail::appendUtf8(out, c);
            continue;
        }
        char text[16];
        if (escape == Escape::Chinese)
            std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
        else
            std::snprintf(text, sizeof text, c < 0x100 ? "\\x%02x" : "\\u%04x",
                          static_cast<unsigned>(c));
        out += text;
    }
    if (value.size() > kShown)
        out += "…";
    return out += close;
}

std::string codePoint(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string number(std::size_t n)
{
    return std::to_string(n);
}

// Whole MB, rounded up, so that a file just over the bound never reads as
// equal to it.
std::string megabytes(std::size_t bytes)
{
    constexpr std::size_t kMb = std::size_t{1} << 20;
    return std::to_string((bytes + kMb - 1) / kMb);
}

} // namespace

char checkCharacter(std::u32string_view digits)
{
    constexpr std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (std::size_t i = 0; i < weights.size() && i < digits.size(); ++i)
        sum += static_cast<int>(digits[i] - U'0') * weights[i];
    return "10X98765432"[sum % 11];
}

ReadResult read(std::string_view bytes)
{
    ReadResult result;
    auto &faults = result.faults;
    if (!detail::csvLibraryLoaded()) {
        faults.push_back(fileFault(FaultKind::CsvLibraryMissing));
        return result;
    }
    const auto text = decode(bytes, faults);
    if (!text)
        return result;

    ParseState parsed;
    if (auto fault = parseCsv(*text, parsed)) {
        faults.push_back(std::move(*fault));
        return result;
    }
    auto &records = parsed.records;
    if (records.empty()) {
        faults.push_back(fileFault(FaultKind::EmptyFile));
        return result;
    }
    if (parsed.count - 1 > kMaxRows) {
        faults.push_back(fileFault(FaultKind::TooManyRows, parsed.count - 1));
        return result;
    }
    if (auto fault = misplacedHeader(records)) {
        faults.push_back(std::move(*fault));
        return result;
    }
    const auto where = findColumns(records.front(), faults);
    if (!where)
        return result;

    // The line and row where each value of a unique column stands first.
    std::array<std::unordered_map<std::u32string, std::pair<int, int>>, 4> seen;
    std::vector<std::size_t> zeroEnded; // rows whose ID number passed and ends in 000
    std::size_t endInZeros = 0;
    std::vector<Row> rows;
    rows.reserve(records.size() - 1);
    for (auto record = records.begin() + 1; record != records.end(); ++record) {
        Row row;
        row.line = record->line;
        row.row = record->row;
        bool complete = true;
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const std::size_t index = (*where)[c];
            if (index >= record->width()) {
                faults.push_back({.line = row.line,
                                  .row = row.row,
                                  .column = kColumns[c].column,
                                  .kind = FaultKind::ShortRow,
                                  .number = record->width(),
                                  .position = index + 1});
                complete = false;
                break;
            }
            row.*kColumns[c].field = detail::utf8ToCodePoints(kept(record->field(index)));
        }
        if (!complete)
            continue;
        bool idPassed = false;
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const std::u32string &value = row.*kColumns[c].field;
            if (kColumns[c].column == Column::Id && value.ends_with(U"000"))
                ++endInZeros;
            if (auto fault = checkValue(kColumns[c], row.line, row.row, value)) {
                faults.push_back(std::move(*fault));
                continue;
            }
            if (kColumns[c].column == Column::Id)
                idPassed = true;
            if (!kColumns[c].unique)
                continue;
            auto [at, inserted] = seen[c].emplace(value, std::pair(row.line, row.row));
            if (!inserted)
                faults.push_back({.line = row.line,
                                  .row = row.row,
                                  .column = kColumns[c].column,
                                  .kind = FaultKind::Duplicate,
                                  .text = value,
                                  .number = static_cast<std::size_t>(at->second.first),
                                  .position = static_cast<std::size_t>(at->second.second)});
        }
        rows.push_back(std::move(row));
        if (idPassed && rows.back().id.ends_with(U"000"))
            zeroEnded.push_back(rows.size() - 1);
    }

    // A spreadsheet keeps 15 digits of a number: an ID number it held as one
    // ends in 000, and passes the check character one time in eleven. By
    // chance one ID number in about 1100 ends so; many more than that is the
    // mark of such a sheet, and each one that passed is worth a look.
    if (endInZeros >= 2 && endInZeros * 100 > rows.size())
        for (const std::size_t at : zeroEnded)
            result.warnings.push_back({.line = rows[at].line,
                                       .row = rows[at].row,
                                       .column = Column::Id,
                                       .kind = FaultKind::IdEndsInZeros,
                                       .text = rows[at].id,
                                       .number = endInZeros,
                                       .position = rows.size()});

    if (rows.empty() && faults.empty())
        faults.push_back(fileFault(FaultKind::NoCandidate));
    if (faults.empty())
        result.rows = std::move(rows);
    return result;
}

ReadResult read(std::span<const std::uint8_t> bytes)
{
    return read(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

std::optional<FileBytes> readFileBytes(const std::filesystem::path &path)
{
    whole_file::Read file = whole_file::read(path, kMaxFileBytes);
    if (!file.fault)
        return FileBytes{.bytes = std::move(file.bytes), .fault = std::nullopt};
    switch (*file.fault) {
    case whole_file::ReadFault::NotRegularFile:
        return FileBytes{.bytes = {}, .fault = fileFault(FaultKind::NotRegularFile)};
    case whole_file::ReadFault::TooLarge:
        return FileBytes{.bytes = {}, .fault = fileFault(FaultKind::FileTooLarge, file.size)};
    case whole_file::ReadFault::Unreadable:
        break;
    }
    return std::nullopt;
}

std::optional<ReadResult> readFile(const std::filesystem::path &path)
{
    auto file = readFileBytes(path);
    if (!file)
        return std::nullopt;
    if (file->fault)
        return ReadResult{.rows = {}, .faults = {std::move(*file->fault)}, .warnings = {}};
    return read(file->bytes);
}

std::string renderEnglish(const Fault &f)
{
    const std::string head(headerOf(f.column));
    const std::string value = head + ' ' + shown(f.text, "\"", "\"", Escape::English);
    const std::string saveAsCsv =
        "; open it in Excel or WPS and save it with 另存为 as CSV (comma-separated), then use "
        "that file";
    switch (f.kind) {
    case FaultKind::ListMissing:
        return "there is no such file";
    case FaultKind::ListLocked:
        return "the file is open in another program (Excel or WPS?) that lets no one else read "
               "it; close it there and try again";
    case FaultKind::ListUnreadable:
        return "the file cannot be read";
    case FaultKind::XlsxWorkbook:
        return "the file is a workbook (.xlsx), not a CSV" + saveAsCsv;
    case FaultKind::XlsWorkbook:
        return "the file is an old-format workbook (.xls), not a CSV" + saveAsCsv;
    case FaultKind::Utf16Text:
        return "the file is UTF-16 (\"Unicode text\"), not a CSV" + saveAsCsv;
    case FaultKind::EmptyFile:
        return "the file is empty; it needs a header row with the columns 准考证号, 姓名, 身份证号 "
               "and 成绩";
    case FaultKind::CsvLibraryMissing:
        return "the CSV parser " + std::string(detail::kCsvLibraryFile) +
               " is not beside the tool: unpack the whole office kit into one folder and start "
               "the tool from there";
    case FaultKind::NotRegularFile:
        return "is a folder, a device or a pipe, not a file; give the CSV file itself";
    case FaultKind::FileTooLarge:
        return "the file is " + number(f.number) + " bytes, more than the " +
               number(kMaxFileBytes) +
               " a list may be (the most rows it can hold take a few MB); delete any empty rows "
               "and columns beyond the data and save it again";
    case FaultKind::NoCandidate:
        return "the list holds no candidate";
    case FaultKind::TooManyRows:
        return "the list holds " + number(f.number) + " candidates; at most " + number(kMaxRows) +
               " fit the 16-bit row position: split the list and make a program of each part";
    case FaultKind::ListTooLarge:
        return "a text of the list is too long for the program to hold";
    case FaultKind::NotUtf8AfterBom:
        return "the file starts with a UTF-8 byte-order mark but is not UTF-8 here";
    case FaultKind::NeitherUtf8NorGb18030:
        return "the text is neither UTF-8 nor GB18030 here";
    case FaultKind::MalformedCsv:
        return "the CSV is malformed here: " + toUtf8(f.text);
    case FaultKind::UnclosedQuote:
        return "a quoted field opens here and is not closed before the end of the file";
    case FaultKind::HeaderLacksColumn:
        return "the header " + shown(f.text, "\"", "\"", Escape::English) + " lacks the column " +
               head;
    case FaultKind::HeaderColumnTwice:
        return "the column " + head + " appears twice in the header " +
               shown(f.text, "\"", "\"", Escape::English);
    case FaultKind::HeaderNameWithSpace:
        return "the header names the column " + head + " " +
               shown(f.text, "\"", "\"", Escape::English) + ", with a space; write it " + head +
               " without one";
    case FaultKind::HeaderNameWorded:
        return "the header names a column " + shown(f.text, "\"", "\"", Escape::English) +
               " where the column must be named " + head + " exactly";
    case FaultKind::HeaderNotCommaSeparated:
        return "the header " + shown(f.text, "\"", "\"", Escape::English) + " is split by " +
               codePoint(f.character) + ", not by commas: the file is not a CSV" + saveAsCsv;
    case FaultKind::HeaderBelowTitle:
        return "this row " + shown(f.text, "\"", "\"", Escape::English) +
               " is not the header, which is on line " + number(f.number) +
               "; delete the rows above the header";
    case FaultKind::ShortRow:
        return "the row has " + number(f.number) + " fields, but " + head + " is field " +
               number(f.position);
    case FaultKind::EmptyValue:
        return head + " is empty";
    case FaultKind::ContainsSpace:
        return value + " contains a space";
    case FaultKind::TicketNotElevenDigits:
        return value + " is not 11 digits";
    case FaultKind::ExcelNumber:
        return value + " is a number a spreadsheet turned into a floating-point one, and its "
                       "last digits are lost; format the column as text and type the number in "
                       "again";
    case FaultKind::IdNotShaped:
        return value + " is not 17 digits followed by a digit or an upper-case X";
    case FaultKind::IdLowerCaseX:
        return value + " ends in a lower-case x; write an upper-case X";
    case FaultKind::IdWrongCheckCharacter:
        return value + " has the check character " + toUtf8(f.text.substr(17)) +
               " where the number needs " + toUtf8(std::u32string(1, f.character));
    case FaultKind::NameNotHan:
        return value + " is not 2 to 4 Han characters";
    case FaultKind::NameOutsideGbk:
        return value + " has " + codePoint(f.character) +
               ", which is outside GBK; the windows show only GBK characters";
    case FaultKind::ScoreNotAScore:
        return value + " is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score "
                       "followed by (退役士兵加10分)";
    case FaultKind::Duplicate:
        return value + " is already on line " + number(f.number);
    case FaultKind::IdEndsInZeros:
        return "warning: " + value + " ends in 000, as " + number(f.number) + " of the " +
               number(f.position) +
               " ID numbers do: a spreadsheet that held them as numbers turned their last three "
               "digits into 000; check it against the original record";
    case FaultKind::TelephoneMissing:
        return "no telephone number is given";
    case FaultKind::TelephoneNotShaped:
        return "the telephone number " + shown(f.text, "\"", "\"", Escape::English) +
               " is not ASCII digits, one hyphen, ASCII digits, as 0743-1234567";
    case FaultKind::TelephoneMobile:
        return "the telephone number " + shown(f.text, "\"", "\"", Escape::English) +
               " is a mobile number; give the office's number with its area code, as "
               "0743-1234567";
    case FaultKind::TelephoneTooLong:
        return "the telephone number " + shown(f.text, "\"", "\"", Escape::English) +
               " is longer than " + number(f.number) +
               " characters, the most the help panel shows on one line";
    }
    return {};
}

std::string renderChinese(const Fault &f)
{
    // The clerk finds the fault in her spreadsheet, by its row; the file's
    // line is told only where the row is not known.
    const int where = f.row > 0 ? f.row : f.line;
    const std::string at = where > 0 ? "第" + number(static_cast<std::size_t>(where)) + "行" : "";
    const std::string head(headerOf(f.column));
    const std::string value = at + "的" + head + shown(f.text, "“", "”", Escape::Chinese);
    const std::string saveAsCsv = "请用Excel或WPS打开它，点“另存为”，保存类型选“CSV（逗号分隔）”，"
                                  "再选用存好的CSV文件。";
    const std::string retype = "请把这一栏设为“文本”格式（选中整列→右键→设置单元格格式→文本），"
                               "再照原始资料重新输入号码。";
    switch (f.kind) {
    case FaultKind::ListMissing:
        return "找不到这个文件：它可能已被移走、改名或删除。请重新选择成绩表。";
    case FaultKind::ListLocked:
        return "这个文件正在Excel或WPS中打开着，工具读不了它。请先在Excel或WPS中关闭它，再试一次。";
    case FaultKind::ListUnreadable:
        return "读不出这个文件，请换一个文件。";
    case FaultKind::XlsxWorkbook:
        return "这个文件是Excel工作簿（.xlsx），不是CSV文件。" + saveAsCsv;
    case FaultKind::XlsWorkbook:
        return "这个文件是旧版Excel工作簿（.xls），不是CSV文件。" + saveAsCsv;
    case FaultKind::Utf16Text:
        return "这个文件是“Unicode文本”（UTF-16），不是CSV文件。" + saveAsCsv;
    case FaultKind::EmptyFile:
        return "这个文件是空的。第一行应是表头，含准考证号、姓名、身份证号、成绩四栏。";
    case FaultKind::CsvLibraryMissing:
        return "缺少读取CSV文件所需的" + std::string(detail::kCsvLibraryFile) +
               "，它应与本工具放在同一个文件夹里。请把工具包整个解压到一个文件夹，"
               "再从那个文件夹里启动本工具（不要只复制本工具，也不要在压缩包里直接打开它）。";
    case FaultKind::NotRegularFile:
        return "这不是一个文件（是文件夹、设备或管道），请选择成绩表另存成的CSV文件。";
    case FaultKind::FileTooLarge:
        return "这个文件有" + megabytes(f.number) + "MB，超过了名单文件的上限" +
               megabytes(kMaxFileBytes) +
               "MB（最多的考生也只占几MB），不像是考生名单。如果表格在数据之外还有空行或空列，"
               "请删去后重新另存为CSV。";
    case FaultKind::NoCandidate:
        return "名单里只有表头，没有考生。";
    case FaultKind::TooManyRows:
        return "名单有" + number(f.number) + "名考生，太多了：一个查询程序最多只能有" +
               number(kMaxRows) + "名。请把名单分成几份，每份分别生成查询程序。";
    case FaultKind::ListTooLarge:
        return "名单里有一项太长，写不进查询程序。";
    case FaultKind::NotUtf8AfterBom:
        return at + "的文字不是UTF-8编码，可文件开头标明是UTF-8。请把表格重新另存为CSV。";
    case FaultKind::NeitherUtf8NorGb18030:
        return at + "的文字既不是UTF-8编码也不是GB18030编码。请把表格重新另存为CSV。";
    case FaultKind::MalformedCsv:
        // libcsv's other errors are of memory: a field too long to hold.
        if (f.number != CSV_EPARSE)
            return at + "的一栏太长，读不下：这个文件不像是考生名单。";
        return at +
               "的CSV格式不对：引号用错了。带引号的栏要整栏用引号括起来，栏内的引号要写成两个。";
    case FaultKind::UnclosedQuote:
        return at + "有一个引号没有配对：从这里起到文件末尾都没有结束的引号。";
    case FaultKind::HeaderLacksColumn:
        return at + "的表头" + shown(f.text, "“", "”", Escape::Chinese) + "里没有“" + head +
               "”一栏。表头要有准考证号、姓名、身份证号、成绩四栏，名称一字不差。";
    case FaultKind::HeaderColumnTwice:
        return at + "的表头" + shown(f.text, "“", "”", Escape::Chinese) + "里“" + head +
               "”一栏出现了两次。";
    case FaultKind::HeaderNameWithSpace:
        return at + "的表头里的" + shown(f.text, "“", "”", Escape::Chinese) + "有空格，请改为“" +
               head + "”。";
    case FaultKind::HeaderNameWorded:
        return at + "的表头里的" + shown(f.text, "“", "”", Escape::Chinese) + "应改为“" + head +
               "”：四栏的名称要一字不差。";
    case FaultKind::HeaderNotCommaSeparated:
        return at + "的表头" + shown(f.text, "“", "”", Escape::Chinese) + "是用" +
               (f.character == U'\t' ? std::string("制表符")
                                     : "“" + toUtf8(std::u32string(1, f.character)) + "”") +
               "分隔的，不是逗号分隔的CSV文件。" + saveAsCsv;
    case FaultKind::HeaderBelowTitle:
        return at + shown(f.text, "“", "”", Escape::Chinese) + "不是表头，表头在第" +
               number(f.position) + "行。请删去表头上面的行，让表头成为第1行，再另存为CSV。";
    case FaultKind::ShortRow:
        return at + "只有" + number(f.number) + "栏，缺少" + head + "（应在第" +
               number(f.position) + "栏）。";
    case FaultKind::EmptyValue:
        return at + "的" + head + "是空的。";
    case FaultKind::ContainsSpace:
        return value + "里有空格，请删去。";
    case FaultKind::TicketNotElevenDigits:
        // A spreadsheet that took the ticket for a number dropped its
        // leading zeros.
        if (f.text.size() >= 8 && f.text.size() < 11 && allDigits(f.text))
            return value + "只有" + number(f.text.size()) +
                   "位数字，应为11位。如果号码本以0开头，是Excel把它当成了数字，去掉了开头的0：" +
                   retype;
        return value + "不是11位数字。";
    case FaultKind::ExcelNumber:
        return value + "已被Excel变成了数字（科学计数法），后几位已经丢失。" + retype;
    case FaultKind::IdNotShaped:
        return value + "不是18位：应为17位数字，再加一位数字或大写X。";
    case FaultKind::IdLowerCaseX:
        return value + "末尾是小写x，请改为大写X。";
    case FaultKind::IdWrongCheckCharacter:
        return value + "的最后一位是" + toUtf8(f.text.substr(17)) + "，按前17位应是" +
               toUtf8(std::u32string(1, f.character)) + "，请核对号码。";
    case FaultKind::NameNotHan:
        return value + "不是2到4个汉字。";
    case FaultKind::NameOutsideGbk:
        return value + "里的“" + toUtf8(std::u32string(1, f.character)) + "”（" +
               codePoint(f.character) + "）不在GBK字符集内，查询程序显示不出来。";
    case FaultKind::ScoreNotAScore:
        return value + "写法不对，应写成80.8、80、0(缺考)、0(违纪)，或在分数后加(退役士兵加10分)，"
                       "括号用英文括号。";
    case FaultKind::Duplicate:
        return value + "与第" + number(f.position > 0 ? f.position : f.number) + "行重复。";
    case FaultKind::IdEndsInZeros:
        return "请核对：" + value + "以000结尾。名单里有" + number(f.number) +
               "个身份证号以000结尾，多得不寻常：Excel把身份证号当成数字时，会把末三位变成000。";
    case FaultKind::TelephoneMissing:
        return "请填写联系电话：区号、一个减号、号码，都用半角数字，例如0743-1234567。";
    case FaultKind::TelephoneNotShaped:
        return "联系电话" + shown(f.text, "“", "”", Escape::Chinese) +
               "写法不对，应为区号、一个减号、号码，都用半角数字，例如0743-1234567。";
    case FaultKind::TelephoneMobile:
        return "联系电话" + shown(f.text, "“", "”", Escape::Chinese) +
               "是手机号码。这里要填本机构带区号的办公电话：区号、一个减号、号码，例如0743-"
               "1234567。";
    case FaultKind::TelephoneTooLong:
        return "联系电话" + shown(f.text, "“", "”", Escape::Chinese) + "太长：最多" +
               number(f.number) + "个字符，否则说明窗口里一行放不下。";
    }
    return {};
}

std::string describe(std::string_view path, const std::vector<Fault> &faults)
{
    std::string out;
    for (std::size_t i = 0; i < faults.size() && i < kShownFaults; ++i) {
        out += path;
        if (faults[i].line > 0)
            out += ':' + std::to_string(faults[i].line);
        out += ": " + renderEnglish(faults[i]) + '\n';
    }
    if (faults.size() > kShownFaults)
        out += std::string(path) + ": the first " + number(kShownFaults) + " of " +
               number(faults.size()) + " faults are listed\n";
    return out;
}

std::string describeChinese(const std::vector<Fault> &faults)
{
    std::string out;
    for (std::size_t i = 0; i < faults.size() && i < kShownFaults; ++i)
        out += renderChinese(faults[i]) + '\n';
    if (faults.size() > kShownFaults) {
        const bool warningsOnly = std::all_of(faults.begin(), faults.end(), [](const Fault &f) {
            return f.kind == FaultKind::IdEndsInZeros;
        });
        out += "共有" + number(faults.size()) + (warningsOnly ? "处要核对" : "处错误") +
               "，以上只列出前" + number(kShownFaults) + "处。\n";
    }
    return out;
}

bool encodable(std::u32string_view text, Charset charset)
{
    const auto in = charset == Charset::Gbk ? detail::inGbk : detail::inGb2312;
    return std::all_of(text.begin(), text.end(), in);
}

std::string toUtf8(std::u32string_view text)
{
    return detail::codePointsToUtf8(text);
}

} // namespace result_sheet
