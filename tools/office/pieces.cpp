// The pieces: the checker's rows and faults in both renderings, the encoder
// of the list format the program reads, and the stamper that writes it into
// the template. The tool runs the very code the build runs.

#include "pieces.h"

#include "candidate_list/telephone.h"
#include "list_format.h"
#include "stamper/stamper.h"

#include <stdexcept>

namespace office {
namespace {

// Both renderings are made at once, and the checker's own fault is kept in value so that buildLog
// can hand it back.
Fault fromChecker(const candidate_list::Fault &fault)
{
    return Fault{.line = fault.line,
                 .english = candidate_list::renderEnglish(fault),
                 .chinese = candidate_list::renderChinese(fault),
                 .value = fault};
}

// Taken by value so that the rows can be moved out rather than copied.
CheckedList fromChecker(candidate_list::ReadResult read)
{
    CheckedList out;
    out.rows = std::move(read.rows);
    out.faults.reserve(read.faults.size());
    for (const auto &fault : read.faults)
        out.faults.push_back(fromChecker(fault));
    return out;
}

} // namespace

CheckedList checkList(std::string_view bytes)
{
    return fromChecker(candidate_list::read(bytes));
}

// An empty result means the file could not be read; a list that was read but has errors comes back
// with them in faults.
std::optional<CheckedList> checkListFile(const std::filesystem::path &path)
{
    auto read = candidate_list::readFile(path);
    if (!read)
        return std::nullopt;
    return fromChecker(std::move(*read));
}

// Empty means the number is accepted, so callers treat a value as the failure.
std::optional<Fault> checkTelephone(std::string_view text)
{
    if (auto fault = candidate_list::checkTelephone(text))
        return fromChecker(*fault);
    return std::nullopt;
}

// Only value is used, never the rendered text, so this suits faults that came through fromChecker;
// those made by encodeList and stampList do not set it.
std::string buildLog(std::string_view path, const std::vector<Fault> &faults)
{
    std::vector<candidate_list::Fault> values;
    values.reserve(faults.size());
    for (const auto &fault : faults)
        values.push_back(fault.value);
    return candidate_list::describe(path, values);
}

Encoded encodeList(const std::vector<candidate_list::Row> &rows, std::string_view telephone)
{
    std::vector<candidates::ListRow> listRows;
    listRows.reserve(rows.size());
    // The fields are filled by position: ticket, id, name, score must stay in the order ListRow
    // declares them.
    for (const auto &row : rows)
        listRows.push_back({candidates::toUtf16(row.ticket), candidates::toUtf16(row.id),
                            candidates::toUtf16(row.name), candidates::toUtf16(row.score)});
    try {
        // The number is widened char by char, which is right for ASCII only: "0743-1234567" gives
        // 12 units, but a three-byte UTF-8 character would give three.
        return {.blob = candidates::encodeList(listRows,
                                               std::u16string(telephone.begin(), telephone.end())),
                .fault = std::nullopt};
    } catch (const std::length_error &error) {
        return {.blob = {},
                .fault = Fault{.line = 0,
                               .english = error.what(),
                               .chinese = "名单太大，写不进程序：最多 " +
                                          std::to_string(candidates::kMaxRows) +
                                          " 行，每一项最多 65535 个字。"}};
    }
}

Stamped stampList(std::span<const std::uint8_t> templateProgram, std::span<const std::uint8_t> blob)
{
    // The stamper's fault is put into both languages here, and program stays empty, so callers
    // should test fault before using it.
    auto stamped = stamper::stampCandidateList(templateProgram, blob);
    if (stamped.fault)
        return {.program = {},
                .fault = Fault{.line = 0,
                               .english = stamper::english(*stamped.fault),
                               .chinese = stamper::chinese(*stamped.fault)}};
    return {.program = std::move(stamped.program), .fault = std::nullopt};
}

} // namespace office
