// The pieces as this tree has them: the checker's rows and faults, the
// telephone rule of the build. Where a piece is not in this tree yet, its
// function says so as a fault, so the tool checks lists but writes nothing.

#include "pieces.h"

#include <algorithm>

namespace office {
namespace {

Fault missing(const char *english, const char *chinese)
{
    return Fault{.line = 0, .english = english, .chinese = chinese};
}

bool digits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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
    const auto hyphen = text.find('-');
    if (hyphen != std::string_view::npos && digits(text.substr(0, hyphen)) &&
        digits(text.substr(hyphen + 1)))
        return std::nullopt;
    return Fault{.line = 0,
                 .english = "the telephone number \"" + std::string(text) +
                            "\" is not ASCII digits, one hyphen, ASCII digits, as 0743-1234567",
                 .chinese = "咨询电话“" + std::string(text) +
                            "”不合格式：应为数字、一个连字符“-”、数字，如 0743-1234567。"};
}

std::string buildLog(std::string_view path, const std::vector<Fault> &faults)
{
    std::vector<candidate_list::Fault> plain;
    for (const auto &fault : faults)
        plain.push_back({.line = fault.line, .message = fault.english});
    return candidate_list::describe(path, plain);
}

Encoded encodeList(const std::vector<candidate_list::Row> &, std::string_view)
{
    return {.blob = {},
            .fault = missing("this build of the tool has no list encoder",
                             "这一版工具还不能写入名单（缺少名单编码部分）。")};
}

Stamped stampList(std::span<const std::uint8_t>, std::span<const std::uint8_t>)
{
    return {.program = {},
            .fault = missing("this build of the tool has no stamper",
                             "这一版工具还不能写入程序（缺少写入部分）。")};
}

} // namespace office
