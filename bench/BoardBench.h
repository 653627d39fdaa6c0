#pragma once

#include "platform/host/headless/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

// The real main window on the headless host, each cell holding a photo-like JPEG and every
// marker shown, as a user leaves the board before a repaint or a save.
class TBenchBoard {
public:
    TBenchBoard();
    ~TBenchBoard();
    TBenchBoard(const TBenchBoard&) = delete;
    TBenchBoard& operator=(const TBenchBoard&) = delete;

    THeadlessHost& Host() { return FHost; }

private:
    THeadlessHost FHost;
};

// CPU time of this thread in seconds: on a shared machine the wall clock also counts others.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ours and the floor timed in turn in every iteration, so both see the same machine; the
// counters give each one's CPU time per iteration and the ratio of the CPU times (the figure
// to watch), and the ratio of the wall times (which also counts waiting for the disk, and
// other work on a shared machine).
class TSideBySide {
public:
    template <class F> void Ours(F&& Work) { Time(Work, FOurs); }
    template <class F> void Floor(F&& Work) { Time(Work, FFloor); }
    void Report(benchmark::State& State) const {
        using benchmark::Counter;
        State.counters["ours_us"] = Counter(FOurs.Cpu * 1e6, Counter::kAvgIterations);
        State.counters["floor_us"] = Counter(FFloor.Cpu * 1e6, Counter::kAvgIterations);
        State.counters["ratio"] = FFloor.Cpu > 0 ? FOurs.Cpu / FFloor.Cpu : 0;
        State.counters["wall_ratio"] = FFloor.Wall > 0 ? FOurs.Wall / FFloor.Wall : 0;
    }

private:
    struct TTotal {
        double Cpu = 0;
        double Wall = 0;
    };
    template <class F> static void Time(F& Work, TTotal& Total) {
        const double cpu = ThreadSeconds();
        const auto wall = std::chrono::steady_clock::now();
        Work();
        Total.Cpu += ThreadSeconds() - cpu;
        Total.Wall +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    TTotal FOurs;
    TTotal FFloor;
};
