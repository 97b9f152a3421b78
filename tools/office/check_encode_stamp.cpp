// The checker's rows and faults in both renderings, the encoder of the list
// format the program reads, and the stamper that writes it into the
// template. The tool runs the very code the build runs.

#include "check_encode_stamp.h"

#include "result_sheet/telephone.h"
#include "sealing_cost.h"
#include "stamper/stamper.h"

#include <stdexcept>

namespace office {
namespace {

// Renders both languages at once and keeps the checker's fault in value, from which buildLog and
// clerksReport render again.
Fault fromChecker(const result_sheet::Fault &fault)
{
    return Fault{.line = fault.line,
                 .english = result_sheet::renderEnglish(fault),
                 .chinese = result_sheet::renderChinese(fault),
                 .value = fault};
}

// Takes the result by value so that the rows can be moved out instead of copied; faults and
// warnings keep the checker's order.
CheckedList fromChecker(result_sheet::ReadResult read)
{
    CheckedList out;
    out.rows = std::move(read.rows);
    out.faults.reserve(read.faults.size());
    for (const auto &fault : read.faults)
        out.faults.push_back(fromChecker(fault));
    for (const auto &warning : read.warnings)
        out.warnings.push_back(fromChecker(warning));
    return out;
}

} // namespace

CheckedList checkList(std::string_view bytes)
{
    return fromChecker(result_sheet::read(bytes));
}

std::optional<ListFile> readList(const std::filesystem::path &path)
{
    auto file = result_sheet::readFileBytes(path);
    if (!file)
        return std::nullopt;
    // The bytes stay empty here, so a caller must look at fault first, or it would check an empty
    // list instead of reporting why the file was refused.
    if (file->fault)
        return ListFile{.bytes = {}, .fault = fromChecker(*file->fault)};
    return ListFile{.bytes = std::move(file->bytes), .fault = std::nullopt};
}

Fault listFault(result_sheet::FaultKind kind)
{
    return fromChecker({.kind = kind});
}

std::optional<Fault> checkTelephone(std::string_view text)
{
    if (auto fault = result_sheet::checkTelephone(text))
        return fromChecker(*fault);
    return std::nullopt;
}

namespace {

// Drops the english and chinese texts and passes on value alone. A fault built without a value, as
// encodeList and stampList do below, has to be shown by its own texts, not through buildLog or
// clerksReport.
std::vector<result_sheet::Fault> valuesOf(const std::vector<Fault> &faults)
{
    std::vector<result_sheet::Fault> values;
    values.reserve(faults.size());
    for (const auto &fault : faults)
        values.push_back(fault.value);
    return values;
}

} // namespace

std::string buildLog(std::string_view path, const std::vector<Fault> &faults)
{
    return result_sheet::describe(path, valuesOf(faults));
}

std::string clerksReport(const std::vector<Fault> &faults)
{
    return result_sheet::describeChinese(valuesOf(faults));
}

// Turns the checked rows into UTF-16 and seals them together with the telephone number. Two
// failures come back as a fault with an empty blob; other exceptions, SealingCancelled among them,
// leave this function.
Encoded encodeList(const std::vector<result_sheet::Row> &rows, std::string_view telephone,
                   const candidates::SealingOptions &options)
{
    std::vector<candidates::ListRow> listRows;
    listRows.reserve(rows.size());
    // The fields are filled by position, in the order ticket, id, name, score, which is not the
    // order of Row; all four are text, so a swap would still compile.
    for (const auto &row : rows)
        listRows.push_back({candidates::toUtf16(row.ticket), candidates::toUtf16(row.id),
                            candidates::toUtf16(row.name), candidates::toUtf16(row.score)});
    try {
        // Each byte of telephone becomes one UTF-16 unit, which is right only for ASCII, so the
        // number must have passed checkTelephone before it gets here.
        return {.blob = candidates::encodeList(listRows,
                                               std::u16string(telephone.begin(), telephone.end()),
                                               candidates::buildSealingCost(), options),
                .fault = std::nullopt};
    } catch (const std::length_error &) {
        // The checker bounds the rows and every text of a list it passes,
        // so this is only a guard.
        return {.blob = {}, .fault = listFault(result_sheet::FaultKind::ListTooLarge)};
    } catch (const candidates::SealingOutOfMemory &error) {
        return {.blob = {},
                .fault = Fault{.line = 0,
                               .english = error.what(),
                               .chinese = "电脑内存不足，没能加密名单。请关闭其他程序后再试。"}};
    }
}

Stamped stampList(std::span<const std::uint8_t> templateProgram, std::span<const std::uint8_t> blob)
{
    // On a fault the program is returned empty, so a caller must test fault before writing
    // anything to disk. The stamper has its own fault type, with its own two renderings, hence no
    // fromChecker here.
    auto stamped = stamper::stampCandidateList(templateProgram, blob);
    if (stamped.fault)
        return {.program = {},
                .fault = Fault{.line = 0,
                               .english = stamper::english(*stamped.fault),
                               .chinese = stamper::chinese(*stamped.fault)}};
    return {.program = std::move(stamped.program), .fault = std::nullopt};
}

} // namespace office
