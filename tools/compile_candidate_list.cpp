// Build step: turns the office's result list and telephone number into the
// sealed list the program file carries. A list with any fault stops the build
// here, with every fault listed.
//
//   compile-candidate-list LIST.csv TELEPHONE OUT.bin
//
// Sealing derives one key a row, on every core; on a terminal it shows how
// far it has come. Ctrl+C stops it with nothing written (status 130).

#include "candidate_list/candidate_list.h"
#include "candidate_list/telephone.h"
#include "sealing_cost.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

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
    const std::string bytes(content.begin(), content.end());
    std::ifstream existing(path, std::ios::binary);
    if (existing) {
        std::ostringstream old;
        old << existing.rdbuf();
        if (old.str() == bytes)
            return true;
    }
    existing.close();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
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

    if (const auto fault = candidate_list::checkTelephone(telephone)) {
        std::cerr << candidate_list::renderEnglish(*fault) << '\n';
        return 1;
    }

    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        std::cerr << listPath.string() << ": cannot be read\n";
        return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();

    const auto result = candidate_list::read(bytes.str());
    if (!result.faults.empty()) {
        std::cerr << candidate_list::describe(listPath.string(), result.faults) << listPath.string()
                  << ": " << result.faults.size()
                  << (result.faults.size() == 1 ? " fault" : " faults")
                  << "; no table is built from this list\n";
        return 1;
    }

    std::cerr << candidate_list::describe(listPath.string(), result.warnings);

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

    std::filesystem::create_directories(outPath.parent_path().empty() ? "."
                                                                      : outPath.parent_path());
    if (!writeIfChanged(outPath, sealed)) {
        std::cerr << outPath.string() << ": cannot be written\n";
        return 1;
    }
    return 0;
}
