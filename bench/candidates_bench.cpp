// What the table costs: decoding and filling it at start-up, and one query,
// a hit and a miss, on the list this build compiled and at the standard
// cost whatever the build's; and what sealing a list costs on 1, 2 and 4
// threads. The floor of a query is one derivation alone.

#include "candidate_table.h"
#include "result_sheet/result_sheet.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

using candidates::CandidateTable;
using Bytes = std::vector<std::uint8_t>;

// The list this build compiled, as the program file carries it.
const Bytes &blob()
{
    static const Bytes bytes = [] {
        std::ifstream in(BUILT_IN_BLOB, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    return bytes;
}

// Its rows, from the CSV it was compiled from.
const std::vector<candidates::ListRow> &sheet()
{
    static const std::vector<candidates::ListRow> rows = [] {
        std::ifstream in(BUILT_IN_LIST, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::vector<candidates::ListRow> out;
        for (const auto &r : result_sheet::read(bytes.str()).rows)
            out.push_back({candidates::toUtf16(r.ticket), candidates::toUtf16(r.id),
                           candidates::toUtf16(r.name), candidates::toUtf16(r.score)});
        return out;
    }();
    return rows;
}

// The same rows sealed at the standard cost, sealed once for all queries.
const Bytes &standardBlob()
{
    static const Bytes bytes = blob().empty() ? Bytes{}
                                              : candidates::encodeList(sheet(), u"0000-0000000",
                                                                       candidates::kStandardCost);
    return bytes;
}

std::unique_ptr<CandidateTable> install(const Bytes &bytes)
{
    candidates::installList(candidates::decodeList(bytes).list);
    auto table = std::make_unique<CandidateTable>();
    candidates::chushi(*table);
    candidates::chushi1(*table);
    return table;
}

void Fill(benchmark::State &state)
{
    install(blob());
    for (auto _ : state) {
        CandidateTable table;
        candidates::chushi(table);
        candidates::chushi1(table);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(Fill)->Unit(benchmark::kMicrosecond);

// What start-up adds before the fill: the whole list checked.
void Decode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates::decodeList(blob()));
}
BENCHMARK(Decode)->Unit(benchmark::kMicrosecond);

// A query at the standard cost: a hit on the last row of the sheet, a miss,
// and a megabyte pasted into each box, which must cost no more.
void Chaxun(benchmark::State &state, int which)
{
    const auto table = install(standardBlob());
    const auto &last = sheet().back();
    const std::u16string big(std::size_t{1} << 20, u'1');
    const std::u16string id = which == 0 ? last.id : which == 1 ? u"431021199001019999" : big;
    const std::u16string ticket = which == 0 ? last.ticket : which == 1 ? u"20209999999" : big;
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates::chaxun(*table, id, ticket));
}
BENCHMARK_CAPTURE(Chaxun, standard_hit, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Chaxun, standard_miss, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Chaxun, standard_megabyte_miss, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void FloorDerivation(benchmark::State &state)
{
    const candidates::Salt salt{};
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates::deriveRowKey(u"431021199001019999", u"20209999999",
                                                          salt, candidates::kStandardCost));
}
BENCHMARK(FloorDerivation)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sealing the sheet's rows (repeated up to the row count asked for, each
// with a ticket of its own) at the standard cost on 1, 2 and 4 threads.
void Seal(benchmark::State &state)
{
    const auto rows = static_cast<std::size_t>(state.range(0));
    std::vector<candidates::ListRow> list;
    for (std::size_t r = 0; r < rows; ++r) {
        candidates::ListRow row = sheet()[r % sheet().size()];
        const std::string n = std::to_string(r);
        // Appended rather than u"9" + …: GCC 12 takes that for an overlapping copy at -O3.
        row.ticket = u"9";
        row.ticket.append(n.begin(), n.end());
        list.push_back(std::move(row));
    }
    candidates::SealingOptions options;
    options.threads = static_cast<unsigned>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            candidates::encodeList(list, u"0000-0000000", candidates::kStandardCost, options));
}
BENCHMARK(Seal)
    ->ArgsProduct({{2455, 32766}, {1, 2, 4}})
    ->ArgNames({"rows", "threads"})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (!candidates::startSealing() ||
        candidates::decodeList(blob()).fault != candidates::ListFault::None)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
