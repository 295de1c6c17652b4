// Loading the bundled data folder: the time of one load, and the heap that
// the loaded tables hold (counter "tables_MiB", glibc only).
#include "ci_engine.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

double heapInUseBytes() {
#ifdef __GLIBC__
    return static_cast<double>(mallinfo2().uordblks);
#else
    return 0;
#endif
}

// The loader prints a line per load; keep it out of the benchmark's report.
bool loadQuietly(ci::Engine& engine) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    const bool ok = engine.load(QORV_DATA_DIR);
    std::fflush(stdout);
    if (saved >= 0) dup2(saved, STDOUT_FILENO);
    if (devNull >= 0) close(devNull);
    if (saved >= 0) close(saved);
    return ok;
}

void BM_LoadBundledData(benchmark::State& state) {
    double held = 0;
    for (auto _ : state) {
        const double before = heapInUseBytes();
        auto engine = std::make_unique<ci::Engine>();
        if (!loadQuietly(*engine)) state.SkipWithError("the bundled data did not load");
        held = heapInUseBytes() - before;
        benchmark::DoNotOptimize(engine->hanzi.data());
    }
    state.counters["tables_MiB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadBundledData)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
