// Build step: turns the office's result list and telephone number into the
// sealed list the program file carries. A list with any fault stops the build
// here, with every fault listed.
//
//   compile-candidate-list LIST.csv TELEPHONE OUT.bin
//
// Sealing derives one key a row, on every core; on a terminal it shows how
// far it has come. Ctrl+C stops it with nothing written (status 130).

#include "result_sheet/result_sheet.h"
#include "result_sheet/telephone.h"
#include "sealing_cost.h"

#include "whole_file/whole_file.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void interrupt(int)
{
    interrupted = 1;
}

// Leaves an unchanged file alone, so that rebuilding with the same list
// relinks nothing.
bool writeIfChanged(const std::filesystem::path &path, const std::vector<std::uint8_t> &content)
{
    const whole_file::Read existing = whole_file::read(path, content.size());
    if (!existing.fault && existing.bytes == content)
        return true;
    return whole_file::write(path, content);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: compile-candidate-list LIST.csv TELEPHONE OUT.bin\n";
        return 2;
    }
    const std::filesystem::path listPath = argv[1];
    const std::string telephone = argv[2];
    const std::filesystem::path outPath = argv[3];

    if (const auto fault = result_sheet::checkTelephone(telephone)) {
        std::cerr << result_sheet::renderEnglish(*fault) << '\n';
        return 1;
    }

    std::error_code fileError;
    if (std::filesystem::equivalent(listPath, outPath, fileError)) {
        std::cerr << outPath.string() << ": is the list itself; write the table elsewhere\n";
        return 1;
    }
    const auto read = result_sheet::readFile(listPath);
    if (!read) {
        std::cerr << listPath.string() << ": cannot be read\n";
        return 1;
    }
    const auto &result = *read;
    if (!result.faults.empty()) {
        std::cerr << result_sheet::describe(listPath.string(), result.faults) << listPath.string()
                  << ": " << result.faults.size()
                  << (result.faults.size() == 1 ? " fault" : " faults")
                  << "; no table is built from this list\n";
        return 1;
    }

    std::cerr << result_sheet::describe(listPath.string(), result.warnings);

    std::vector<candidates::ListRow> rows;
    rows.reserve(result.rows.size());
    for (const auto &row : result.rows)
        rows.push_back({candidates::toUtf16(row.ticket), candidates::toUtf16(row.id),
                        candidates::toUtf16(row.name), candidates::toUtf16(row.score)});
    const std::u16string number(telephone.begin(), telephone.end());

    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    const bool terminal = isatty(STDERR_FILENO) != 0;
    candidates::SealingOptions options;
    options.progress = [&](std::size_t sealed, std::size_t total) {
        if (terminal)
            std::fprintf(stderr, "\rsealing rows: %zu of %zu (%zu%%)", sealed, total,
                         100 * sealed / total);
        return interrupted == 0;
    };
    std::vector<std::uint8_t> sealed;
    try {
        sealed = candidates::encodeList(rows, number, candidates::buildSealingCost(), options);
        if (terminal)
            std::fputs("\n", stderr);
    } catch (const candidates::SealingCancelled &) {
        std::cerr << "\n" << outPath.string() << ": interrupted; nothing is written\n";
        return 130;
    } catch (const std::exception &error) {
        std::cerr << listPath.string() << ": " << error.what() << "; nothing is written\n";
        return 1;
    }

    // A folder that cannot be made is told as the write that then fails.
    std::filesystem::create_directories(outPath.parent_path().empty() ? "." : outPath.parent_path(),
                                        fileError);
    if (!writeIfChanged(outPath, sealed)) {
        std::cerr << outPath.string() << ": cannot be written\n";
        return 1;
    }
    return 0;
}
