// Log lines written by four threads through the application's handler (the
// journal sink, which falls back to stderr where no journal runs). Run with
// stderr sent to /dev/null:  build/LoggingThroughput 2>/dev/null
//
// BM_LineFromFourThreads: what one line costs the thread that logs it.
// BM_DrainedLinesFromFourThreads: 4 x 2,500 lines, timed until every one of
// them has been written.
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Logging/LoggingSystem.h"
#include "Services/LoggingConfiguration.h"

namespace {

constexpr int threadCount = 4;
constexpr int linesPerThread = 2500;

void logLines(int count) {
    brimlet::ComponentLogger logger("LoggingBenchmark");
    for (int line = 0; line < count; ++line) logger.info("📨 Received request: tools/call (id: 42) from session 7");
}

void BM_LineFromFourThreads(benchmark::State& state) {
    brimlet::LoggingConfiguration::configure();
    brimlet::ComponentLogger logger("LoggingBenchmark");
    for (auto _ : state) logger.info("📨 Received request: tools/call (id: 42) from session 7");
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) brimlet::LoggingSystem::flush();
}
BENCHMARK(BM_LineFromFourThreads)->Threads(threadCount)->UseRealTime();

void BM_DrainedLinesFromFourThreads(benchmark::State& state) {
    brimlet::LoggingConfiguration::configure();
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int index = 0; index < threadCount; ++index) threads.emplace_back(logLines, linesPerThread);
        for (auto& thread : threads) thread.join();
        brimlet::LoggingSystem::flush();
    }
    state.SetItemsProcessed(state.iterations() * threadCount * linesPerThread);
}
BENCHMARK(BM_DrainedLinesFromFourThreads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
