// What the table costs: filling it at start-up, and one query. The floor is a
// plain scan over the same keys packed side by side, the least any linear
// lookup can do.

#include "candidate_table.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>

namespace {

using candidates::CandidateTable;
using candidates::RecordCount;

// The list this build compiled, as the program file carries it.
const std::vector<std::uint8_t> &blob()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(BUILT_IN_BLOB, std::ios::binary);
        return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    }();
    return bytes;
}

const CandidateTable &filled()
{
    static const CandidateTable table = [] {
        CandidateTable t;
        candidates::chushi(t);
        candidates::chushi1(t);
        candidates::chushi2(t);
        candidates::assignScores(t);
        return t;
    }();
    return table;
}

// A ticket and an ID of the right lengths that no row carries together.
const std::u16string kMissTicket = u"20209999999";
const std::u16string kMissId = u"431021199001019999";

void Fill(benchmark::State &state)
{
    for (auto _ : state) {
        CandidateTable table;
        candidates::chushi(table);
        candidates::chushi1(table);
        candidates::chushi2(table);
        candidates::assignScores(table);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(Fill)->Unit(benchmark::kMicrosecond);

// What start-up adds before the fill: the whole list checked and indexed.
void Decode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates::decodeList(blob()));
}
BENCHMARK(Decode)->Unit(benchmark::kMicrosecond);

// Row 0 stands for the last row, which is known only once the list is read.
void ChaxunRow(benchmark::State &state, candidates::RowPosition wanted)
{
    const auto &table = filled();
    const candidates::RowPosition row = wanted == 0 ? RecordCount() : wanted;
    const std::u16string id = table.shenfenzheng[row];
    const std::u16string ticket = table.zhunkaozheng[row];
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates::chaxun(table, id, ticket));
}
BENCHMARK_CAPTURE(ChaxunRow, first_row, candidates::RowPosition{1});
BENCHMARK_CAPTURE(ChaxunRow, last_row, candidates::RowPosition{0});

void ChaxunMiss(benchmark::State &state)
{
    const auto &table = filled();
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates::chaxun(table, kMissId, kMissTicket));
}
BENCHMARK(ChaxunMiss);

// Whatever is pasted into the boxes: a megabyte in each must cost no more
// than any other miss.
void ChaxunMegabyteMiss(benchmark::State &state)
{
    const auto &table = filled();
    const std::u16string id(std::size_t{1} << 20, u'1');
    const std::u16string ticket(std::size_t{1} << 20, u'2');
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates::chaxun(table, id, ticket));
}
BENCHMARK(ChaxunMegabyteMiss);

void FloorScanMiss(benchmark::State &state)
{
    constexpr std::size_t kTicket = 11, kId = 18;
    const auto &table = filled();
    std::u16string tickets, ids;
    for (candidates::RowPosition r = 1; r <= RecordCount(); ++r) {
        tickets += table.zhunkaozheng[r];
        ids += table.shenfenzheng[r];
    }
    for (auto _ : state) {
        const auto count = static_cast<std::size_t>(RecordCount());
        std::size_t found = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (std::equal(kMissTicket.begin(), kMissTicket.end(),
                           tickets.begin() + static_cast<std::ptrdiff_t>(i * kTicket)) &&
                std::equal(kMissId.begin(), kMissId.end(),
                           ids.begin() + static_cast<std::ptrdiff_t>(i * kId))) {
                found = i;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(FloorScanMiss);

} // namespace

int main(int argc, char **argv)
{
    const auto decoded = candidates::decodeList(blob());
    if (decoded.fault != candidates::ListFault::None)
        return 1;
    candidates::installList(decoded.list);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
