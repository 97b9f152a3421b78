// Any bytes must end in either a valid table or a list of faults, never both,
// never a crash; every fault and warning has words in English and in Chinese,
// and its sheet's row is never past its line; and every
// row of a valid table keeps the rules the program relies on, a name the
// windows can draw among them. The messages quote the input's texts with
// their control characters written out.

#include "result_sheet/result_sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto result =
        result_sheet::read(std::string_view(reinterpret_cast<const char *>(data), size));
    const bool valid = result.faults.empty();
    if (valid == result.rows.empty())
        std::abort();
    if (!valid && result_sheet::describe("fuzz.csv", result.faults).empty())
        std::abort();
    // No rendering carries a control character of the input: each would act
    // in the terminal or the box that shows it.
    const auto plain = [](const std::string &text) {
        return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
    };
    for (const auto *faults : {&result.faults, &result.warnings})
        for (const auto &fault : *faults)
            if (!plain(result_sheet::renderEnglish(fault)) ||
                !plain(result_sheet::renderChinese(fault)))
                std::abort();
    // The sheet's row is never past the file's line it starts on.
    for (const auto &fault : result.faults)
        if (fault.row > fault.line)
            std::abort();
    for (const auto &row : result.rows) {
        if (row.ticket.size() != 11 || row.id.size() != 18 || row.name.size() < 2 ||
            row.name.size() > 4 || row.score.empty() ||
            static_cast<char32_t>(result_sheet::checkCharacter(row.id)) != row.id[17] ||
            !result_sheet::encodable(row.name, result_sheet::Charset::Gbk))
            std::abort();
    }
    return 0;
}
