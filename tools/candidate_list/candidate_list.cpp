#include "candidate_list.h"

#include "iconv_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <csv.h>
#include <optional>
#include <unordered_map>

namespace candidate_list {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::u32string_view kAbsent = U"0(缺考)";
constexpr std::u32string_view kBanned = U"0(违纪)";
constexpr std::u32string_view kBonus = U"(退役士兵加10分)";

struct Record {
    int line = 0;
    std::vector<std::string> fields;
};

struct ParseState {
    std::vector<Record> records;
    Record current;
    int line = 0;
};

void onField(void *text, std::size_t length, void *data)
{
    auto &state = *static_cast<ParseState *>(data);
    if (state.current.fields.empty())
        state.current.line = state.line;
    state.current.fields.emplace_back(text ? static_cast<const char *>(text) : "", length);
}

void onRecordEnd(int, void *data)
{
    auto &state = *static_cast<ParseState *>(data);
    state.records.push_back(std::move(state.current));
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
    return 1 +
           static_cast<int>(std::count(
               text.begin(),
               text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), '\n'));
}

// Splits the text into records with the line each one starts on. Fed a line
// at a time so that every record knows its line.
bool parseCsv(std::string_view text, std::vector<Record> &records, std::vector<Fault> &faults)
{
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(&parser, nothingIsBlank);
    ParseState state;
    bool ok = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        ++state.line;
        const std::string_view chunk = text.substr(start, end - start);
        if (csv_parse(&parser, chunk.data(), chunk.size(), onField, onRecordEnd, &state) !=
            chunk.size()) {
            faults.push_back({state.line, std::string("the CSV is malformed here: ") +
                                              csv_strerror(csv_error(&parser))});
            ok = false;
            break;
        }
        start = end;
    }
    if (ok && csv_fini(&parser, onField, onRecordEnd, &state) != 0) {
        faults.push_back({state.line, "a quoted field is not closed before the end of the file"});
        ok = false;
    }
    csv_free(&parser);
    records = std::move(state.records);
    return ok;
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

// Long junk is cut so that a message stays one readable line.
std::string quoted(std::u32string_view value)
{
    constexpr std::size_t kShown = 40;
    if (value.size() > kShown)
        return '"' + toUtf8(value.substr(0, kShown)) + "…\"";
    return '"' + toUtf8(value) + '"';
}

// The format rule of one column; returns the fault, or nothing.
using FormatRule = std::optional<std::string> (*)(std::u32string_view);

std::optional<std::string> ticketRule(std::u32string_view v)
{
    if (v.size() == 11 && allDigits(v))
        return std::nullopt;
    return " is not 11 digits";
}

std::optional<std::string> idRule(std::u32string_view v)
{
    const bool shaped = v.size() == 18 && allDigits(v.substr(0, 17)) &&
                        (isDigit(v[17]) || v[17] == U'X' || v[17] == U'x');
    if (!shaped)
        return " is not 17 digits followed by a digit or an upper-case X";
    if (v[17] == U'x')
        return " ends in a lower-case x; write an upper-case X";
    const char wanted = checkCharacter(v.substr(0, 17));
    if (static_cast<char32_t>(wanted) != v[17])
        return " has the check character " + toUtf8(v.substr(17)) + " where the number needs " +
               wanted;
    return std::nullopt;
}

std::string codePoint(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The windows are drawn with fonts for the GBK character set, so a name
// beyond it would show as an empty box; GB18030 and UTF-8 carry such names.
std::optional<std::string> nameRule(std::u32string_view v)
{
    if (v.size() < 2 || v.size() > 4 || !std::all_of(v.begin(), v.end(), isHan))
        return " is not 2 to 4 Han characters";
    const auto outside = std::find_if(v.begin(), v.end(), [](char32_t c) {
        return !encodable(std::u32string_view(&c, 1), "GBK");
    });
    if (outside == v.end())
        return std::nullopt;
    return " has " + codePoint(*outside) +
           ", which is outside GBK; the windows show only GBK characters";
}

std::optional<std::string> scoreRule(std::u32string_view v)
{
    if (isScore(v))
        return std::nullopt;
    return " is not a score: write it as 80.8, 80, 0(缺考), 0(违纪), or a score followed by "
           "(退役士兵加10分)";
}

struct Column {
    std::string_view header;
    FormatRule rule;
    std::u32string Row::*field;
    bool unique;
};

const std::array<Column, 4> kColumns{{
    {kTicketHeader, ticketRule, &Row::ticket, true},
    {kNameHeader, nameRule, &Row::name, false},
    {kIdHeader, idRule, &Row::id, true},
    {kScoreHeader, scoreRule, &Row::score, false},
}};

std::optional<std::string> checkValue(const Column &column, std::u32string_view value)
{
    const std::string head(column.header);
    if (value.empty())
        return head + " is empty";
    if (std::any_of(value.begin(), value.end(), isBlank))
        return head + ' ' + quoted(value) + " contains a space";
    if (auto fault = column.rule(value))
        return head + ' ' + quoted(value) + *fault;
    return std::nullopt;
}

bool allEmpty(const Record &record)
{
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string &f) { return f.empty(); });
}

// Where each of the four columns stands in the header, or faults.
std::optional<std::array<std::size_t, 4>> findColumns(const Record &header,
                                                      std::vector<Fault> &faults)
{
    std::array<std::optional<std::size_t>, 4> found;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            if (header.fields[i] != kColumns[c].header)
                continue;
            if (found[c])
                faults.push_back({header.line, "the column " + std::string(kColumns[c].header) +
                                                   " appears twice in the header"});
            found[c] = i;
        }
    }
    std::array<std::size_t, 4> where{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        if (!found[c])
            faults.push_back(
                {header.line, "the header lacks the column " + std::string(kColumns[c].header)});
        else
            where[c] = *found[c];
    }
    if (!faults.empty())
        return std::nullopt;
    return where;
}

std::optional<std::string> decode(std::string_view bytes, std::vector<Fault> &faults)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        faults.push_back({0, "the file is UTF-16; save it as CSV in UTF-8 or GB18030"});
        return std::nullopt;
    }
    std::optional<detail::DecodeFailure> failure;
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
        std::string text = detail::convertToUtf8(bytes, "UTF-8", failure);
        if (!failure)
            return text;
        faults.push_back({lineOfOffset(bytes, failure->offset),
                          "the file starts with a UTF-8 byte-order mark but is not UTF-8 here"});
        return std::nullopt;
    }
    std::string text = detail::convertToUtf8(bytes, "UTF-8", failure);
    if (!failure)
        return text;
    const std::size_t utf8Reach = failure->offset;
    text = detail::convertToUtf8(bytes, "GB18030", failure);
    if (!failure)
        return text;
    // The charset that read further is the one the file was meant to be in.
    faults.push_back({lineOfOffset(bytes, std::max(utf8Reach, failure->offset)),
                      "the text is neither UTF-8 nor GB18030 here"});
    return std::nullopt;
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
    const auto text = decode(bytes, faults);
    if (!text)
        return result;

    std::vector<Record> records;
    if (!parseCsv(*text, records, faults))
        return result;
    std::erase_if(records, allEmpty);
    if (records.empty()) {
        faults.push_back({0, "the file is empty; it needs a header row with the columns 准考证号, "
                             "姓名, 身份证号 and 成绩"});
        return result;
    }
    const auto where = findColumns(records.front(), faults);
    if (!where)
        return result;

    std::array<std::unordered_map<std::u32string, int>, 4> seen;
    std::vector<Row> rows;
    for (auto record = records.begin() + 1; record != records.end(); ++record) {
        Row row;
        row.line = record->line;
        bool complete = true;
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const std::size_t index = (*where)[c];
            if (index >= record->fields.size()) {
                faults.push_back({row.line, "the row has " + std::to_string(record->fields.size()) +
                                                " fields, but " + std::string(kColumns[c].header) +
                                                " is field " + std::to_string(index + 1)});
                complete = false;
                break;
            }
            row.*kColumns[c].field = detail::utf8ToCodePoints(record->fields[index]);
        }
        if (!complete)
            continue;
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const std::u32string &value = row.*kColumns[c].field;
            if (auto fault = checkValue(kColumns[c], value)) {
                faults.push_back({row.line, *fault});
                continue;
            }
            if (!kColumns[c].unique)
                continue;
            auto [at, inserted] = seen[c].emplace(value, row.line);
            if (!inserted)
                faults.push_back({row.line, std::string(kColumns[c].header) + ' ' + quoted(value) +
                                                " is already on line " +
                                                std::to_string(at->second)});
        }
        rows.push_back(std::move(row));
    }

    if (rows.empty())
        faults.push_back({0, "the list holds no candidate"});
    else if (rows.size() > kMaxRows)
        faults.push_back({0, "the list holds " + std::to_string(rows.size()) +
                                 " candidates; at most " + std::to_string(kMaxRows) +
                                 " fit the 16-bit row position"});
    if (faults.empty())
        result.rows = std::move(rows);
    return result;
}

std::string describe(std::string_view path, const std::vector<Fault> &faults)
{
    std::string out;
    for (const Fault &fault : faults) {
        out += path;
        if (fault.line > 0)
            out += ':' + std::to_string(fault.line);
        out += ": " + fault.message + '\n';
    }
    return out;
}

bool encodable(std::u32string_view text, const char *charset)
{
    bool ok = false;
    detail::codePointsTo(text, charset, ok);
    return ok;
}

std::string toUtf8(std::u32string_view text)
{
    bool ok = false;
    return detail::codePointsTo(text, "UTF-8", ok);
}

} // namespace candidate_list
