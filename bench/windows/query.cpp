// One query's cost in the Windows build, run under Wine by hand: the list
// this build compiled (sealed at the build's cost, the standard one for
// every Windows build) decoded and filled as at start, then misses timed,
// which cost what a hit costs: one derivation, every tag, one row opened.
//
//   wine query-bench.exe build/windows/candidates/generated/candidate_list.bin [QUERIES]

#include "candidate_table.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

int main(int argc, char **argv)
{
    if (argc < 2 || !candidates::startSealing())
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const auto decoded = candidates::decodeList(bytes);
    if (decoded.fault != candidates::ListFault::None)
        return 1;
    candidates::installList(decoded.list);
    candidates::CandidateTable table;
    candidates::chushi(table);
    candidates::chushi1(table);
    const int queries = argc > 2 ? std::atoi(argv[2]) : 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < queries; ++i)
        if (candidates::chaxun(table, u"431021199001019999", u"20209999999").position <=
            candidates::RecordCount())
            return 1;
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    const auto cost = decoded.list.cost();
    std::printf("%d queries over %zu rows at %u passes, %u KiB: %.1f ms a query\n", queries,
                decoded.list.rowCount(), cost.passes, cost.memoryKiB, spent.count() / queries);
    return 0;
}
