// The pieces as this tree has them: the checker's rows and faults, the
// build's telephone rule and the program's list format. Where a piece is not
// in this tree yet, its function says so as a fault, so the tool checks lists
// but writes nothing.

#include "pieces.h"

#include "candidate_list/telephone.h"
#include "list_format.h"

#include <stdexcept>

namespace office {
namespace {

Fault missing(const char *english, const char *chinese)
{
    return Fault{.line = 0, .english = english, .chinese = chinese};
}

} // namespace

CheckedList checkList(std::string_view bytes)
{
    auto read = candidate_list::read(bytes);
    CheckedList out;
    out.rows = std::move(read.rows);
    for (auto &fault : read.faults) {
        std::string chinese = fault.line > 0 ? "第 " + std::to_string(fault.line) + " 行：" : "";
        out.faults.push_back(Fault{
            .line = fault.line, .english = fault.message, .chinese = chinese + fault.message});
    }
    return out;
}

std::optional<Fault> checkTelephone(std::string_view text)
{
    if (candidate_list::acceptableTelephone(text))
        return std::nullopt;
    const std::string shown(text);
    return Fault{.line = 0,
                 .english = "the telephone number must be ASCII digits, one hyphen, ASCII digits, "
                            "as 0743-1234567; it is \"" +
                            shown + "\"",
                 .chinese = "联系电话“" + shown +
                            "”不合格式：应为数字、一个连字符“-”、数字，如 0743-1234567。"};
}

std::string buildLog(std::string_view path, const std::vector<Fault> &faults)
{
    std::vector<candidate_list::Fault> plain;
    for (const auto &fault : faults)
        plain.push_back({.line = fault.line, .message = fault.english});
    return candidate_list::describe(path, plain);
}

Encoded encodeList(const std::vector<candidate_list::Row> &rows, std::string_view telephone)
{
    std::vector<candidates::ListRow> listRows;
    listRows.reserve(rows.size());
    for (const auto &row : rows)
        listRows.push_back({candidates::toUtf16(row.ticket), candidates::toUtf16(row.id),
                            candidates::toUtf16(row.name), candidates::toUtf16(row.score)});
    try {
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

Stamped stampList(std::span<const std::uint8_t>, std::span<const std::uint8_t>)
{
    return {.program = {},
            .fault = missing("this build of the tool has no stamper",
                             "这一版工具还不能写入程序（缺少写入部分）。")};
}

} // namespace office
