// Loading the bundled data folder. The program loads once, into a fresh
// process, so the figure that counts is a load in a new process (forked per
// iteration): its time, and the process's resident memory right after it
// (counter "resident_MiB", the largest seen). The load repeated within one
// process is shown beside it, with the heap that the loaded tables hold
// (counter "tables_MiB", glibc only). Last, the bundled data with every row
// of hanzifj.json under one character head, which the loader groups in one
// pass: about as fast as the bundled data itself.
#include "ci_engine.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace {

double heapInUseBytes() {
#ifdef __GLIBC__
    return static_cast<double>(mallinfo2().uordblks);
#else
    return 0;
#endif
}

// The loader prints a line per load; keep it out of the benchmark's report.
bool loadQuietly(ci::Engine& engine, const std::string& dir = QORV_DATA_DIR) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    const bool ok = engine.load(dir);
    std::fflush(stdout);
    if (saved >= 0) dup2(saved, STDOUT_FILENO);
    if (devNull >= 0) close(devNull);
    if (saved >= 0) close(saved);
    return ok;
}

double residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    }
    return 0;
}

struct ChildLoad {
    bool ok = false;
    double seconds = 0;
    double residentKiB = 0;
};

// Loads in a forked child, which reports through a pipe and exits.
ChildLoad loadInFreshProcess() {
    ChildLoad result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        ci::Engine engine;
        const auto start = std::chrono::steady_clock::now();
        ChildLoad child;
        child.ok = loadQuietly(engine);
        child.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        child.residentKiB = residentKiB();
        const bool written = write(fds[1], &child, sizeof child) == static_cast<ssize_t>(sizeof child);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) result = ChildLoad();
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return result;
}

void BM_LoadInFreshProcess(benchmark::State& state) {
    double resident = 0;
    for (auto _ : state) {
        const ChildLoad load = loadInFreshProcess();
        if (!load.ok) state.SkipWithError("the bundled data did not load");
        state.SetIterationTime(load.seconds);
        resident = std::max(resident, load.residentKiB);
    }
    state.counters["resident_MiB"] = resident / 1024.0;
}
BENCHMARK(BM_LoadInFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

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

// A copy of the bundled data whose hanzifj.json rows all share one head.
class OneHeadFolder {
public:
    OneHeadFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorv-onehead-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path_ = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(QORV_DATA_DIR)) {
            std::filesystem::copy_file(entry.path(), std::filesystem::path(path_) / entry.path().filename());
        }
        std::stringstream read;
        read << std::ifstream(std::filesystem::path(path_) / "hanzifj.json").rdbuf();
        const std::string text = read.str();
        const std::regex zitouId("\"zitouId\":[0-9]+");
        for (std::sregex_iterator i(text.begin(), text.end(), zitouId), end; i != end; ++i) ++rows_;
        std::ofstream(std::filesystem::path(path_) / "hanzifj.json") << std::regex_replace(text, zitouId, "\"zitouId\":1");
    }
    ~OneHeadFolder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }
    int rows() const { return rows_; }

private:
    std::string path_;
    int rows_ = 0;
};

void BM_LoadOneHeadForAllRows(benchmark::State& state) {
    const OneHeadFolder folder;
    for (auto _ : state) {
        ci::Engine engine;
        if (!loadQuietly(engine, folder.path())) state.SkipWithError("the data did not load");
    }
    state.counters["rows_of_one_head"] = folder.rows();
}
BENCHMARK(BM_LoadOneHeadForAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
