// Reading the program's JSON files with many keys: the bounded parser on objects of 20,000 to
// 320,000 keys, and the configuration store's load of such a file, each fitted to a complexity
// (it must come out linear), against the library's own unordered parser as the floor.
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "common/atomic_file.h"
#include "common/config.h"
#include "common/json.h"

namespace {

std::string object_of(std::int64_t keys)
{
    std::string text = "{";
    for (std::int64_t i = 0; i < keys; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

void bounded_parse(benchmark::State& state)
{
    const std::string text = object_of(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(quillet::parse_json_bounded(text));
    state.SetComplexityN(state.range(0));
}

void unordered_floor(benchmark::State& state)
{
    const std::string text = object_of(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetComplexityN(state.range(0));
}

void config_load(benchmark::State& state)
{
    const std::filesystem::path file
        = std::filesystem::temp_directory_path() / ("json_read_bench_config_" + std::to_string(::getpid()));
    quillet::write_file_atomic(file, object_of(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quillet::config::load_config(file));
    state.SetComplexityN(state.range(0));
    std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(bounded_parse)
    ->RangeMultiplier(4)
    ->Range(20000, 320000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(unordered_floor)
    ->RangeMultiplier(4)
    ->Range(20000, 320000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(config_load)
    ->RangeMultiplier(4)
    ->Range(20000, 320000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_MAIN();
