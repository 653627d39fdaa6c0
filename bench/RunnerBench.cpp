// The scripted runner's peak heap over a long script beside a short one. Its floor is the
// short script: a runner that keeps nothing per command stays at a ratio near 1.

#include "HeapCounter.h"

#include "app/headless/ScriptRunner.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Each cycle shows an error box, opens the information page and changes the markers twice,
// all through the popup menu and the drop.
std::string Script(int Cycles, const std::string& Folder) {
    std::string cycle = "box-answer ok\ndrop " + Folder + "/missing.bmp\n";
    for (const char* item : {"N4", "N8", "N6"})
        cycle += std::string("choose ") + item + "\nrclick 5 5\n";
    std::string script = "move 60 80\n";
    for (int i = 0; i < Cycles; ++i)
        script += cycle;
    return script;
}

// Heap above what was in use before, at its highest while the script ran.
std::size_t PeakHeap(const std::string& Script) {
    std::istringstream in(Script);
    std::ostream discard(nullptr);
    const std::size_t before = HeapInUse();
    ResetHeapPeak();
    RunScript(in, discard, discard);
    return HeapPeak() - before;
}

void BM_LongScriptHeap(benchmark::State& State) {
    // The board's desktop folders are private to the run.
    char pattern[] = "/tmp/picolam-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        State.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern;
    for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, folder.c_str(), 1);
    const std::string shortScript = Script(100, folder);
    const std::string longScript = Script(static_cast<int>(State.range(0)), folder);
    // Fonts and caches made once per process are not the script's.
    PeakHeap(shortScript);
    std::size_t shortPeak = 0;
    std::size_t longPeak = 0;
    for (auto _ : State) {
        shortPeak = PeakHeap(shortScript);
        longPeak = PeakHeap(longScript);
    }
    State.counters["short_MB"] = static_cast<double>(shortPeak) / 1e6;
    State.counters["long_MB"] = static_cast<double>(longPeak) / 1e6;
    State.counters["long_vs_short"] =
        static_cast<double>(longPeak) / static_cast<double>(shortPeak);
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_LongScriptHeap)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
