// What checking a list costs: a row that passes against one with a fault
// (each fault found and put into words), a list too long to fit, and a list
// whose every row is faulty, with the size of the report the build prints.

#include "result_sheet/result_sheet.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

enum class Fault { None, Ticket, Name, Id };

// rows rows after the header, each good or with the one fault.
std::string listOf(std::size_t rows, Fault fault)
{
    std::string bytes = "准考证号,姓名,身份证号,成绩\n";
    char body[32];
    for (std::size_t i = 0; i < rows; ++i) {
        std::snprintf(body, sizeof body, "4310211990%04zu%03zu", i / 1000, i % 1000);
        const std::u32string digits(body, body + 17);
        const char check = result_sheet::checkCharacter(digits);
        std::snprintf(body + 17, sizeof body - 17, "%c",
                      fault == Fault::Id ? "01"[check == '0'] : check);
        std::string ticket = std::to_string(20200000000 + i);
        if (fault == Fault::Ticket)
            ticket.resize(6);
        const char *name = fault == Fault::Name ? ",张\u4DB5," : i % 2 ? ",欧阳思琪," : ",张喆,";
        bytes += ticket + name + body + ",80.8\n";
    }
    return bytes;
}

void setRows(benchmark::State &state, std::size_t rows)
{
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void CheckGoodRows(benchmark::State &state)
{
    const auto rows = static_cast<std::size_t>(state.range(0));
    const std::string bytes = listOf(rows, Fault::None);
    for (auto _ : state) {
        const auto result = result_sheet::read(bytes);
        if (!result.faults.empty())
            state.SkipWithError("a good row has a fault");
        benchmark::DoNotOptimize(result);
    }
    setRows(state, rows);
}
BENCHMARK(CheckGoodRows)->Arg(2455)->Unit(benchmark::kMillisecond);

// As the build does it: the faults found, then put into the report.
void CheckFaultyRows(benchmark::State &state, Fault fault)
{
    const auto rows = static_cast<std::size_t>(state.range(0));
    const std::string bytes = listOf(rows, fault);
    std::size_t reportBytes = 0;
    for (auto _ : state) {
        const auto result = result_sheet::read(bytes);
        const std::string report = result_sheet::describe("list.csv", result.faults);
        reportBytes = report.size();
        benchmark::DoNotOptimize(report);
    }
    setRows(state, rows);
    state.counters["report_bytes"] = static_cast<double>(reportBytes);
}
BENCHMARK_CAPTURE(CheckFaultyRows, short_ticket, Fault::Ticket)
    ->Arg(2455)
    ->Arg(32766)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckFaultyRows, name_outside_gbk, Fault::Name)
    ->Arg(2455)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckFaultyRows, wrong_check_character, Fault::Id)
    ->Arg(2455)
    ->Unit(benchmark::kMillisecond);

// One row more than fit, and four times as many.
void CheckTooManyRows(benchmark::State &state)
{
    const auto rows = static_cast<std::size_t>(state.range(0));
    const std::string bytes = listOf(rows, Fault::None);
    for (auto _ : state)
        benchmark::DoNotOptimize(result_sheet::read(bytes));
    state.counters["list_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(CheckTooManyRows)->Arg(32767)->Arg(131068)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
