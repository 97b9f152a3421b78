/*
 * Runs the list through check, encode and stamp in that order, each step starting only if the one
 * before gave no fault.
 */
#include "make_program.h"

namespace office {

CheckedList check(std::string_view list, std::string_view telephone)
{
    CheckedList checked = checkList(list);
    if (auto fault = checkTelephone(telephone)) {
        checked.faults.push_back(std::move(*fault));
        // A clean list with a bad number must not look ready, so its rows go as well.
        checked.rows.clear();
    }
    return checked;
}

Stamped makeProgram(const CheckedList &checked, std::string_view telephone,
                    std::span<const std::uint8_t> templateProgram,
                    const candidates::SealingOptions &options)
{
    // Rows are tested separately because a list may have no faults and still hold nothing to
    // write.
    if (!checked.faults.empty() || checked.rows.empty())
        return {.program = {},
                .fault = Fault{.line = 0,
                               .english = "the list has faults; no program is written",
                               .chinese = "名单有错，没有生成程序。"}};
    auto encoded = encodeList(checked.rows, telephone, options);
    if (encoded.fault)
        return {.program = {}, .fault = std::move(encoded.fault)};
    return stampList(templateProgram, encoded.blob);
}

} // namespace office
