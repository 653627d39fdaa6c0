// A full repaint of the board (eight pictures, their markers, and the window shown) beside its
// floor: the eight decoded cells converted into a 32-bit surface row by row, and that surface
// copied to the screen once, as the headless window presents it.

#include "BoardBench.h"

#include "app/MainWindow1.h"
#include "platform/graphics/Bitmap.h"

#include <cstring>
#include <utility>

namespace {

void BM_FullRepaint(benchmark::State& State) {
    TBenchBoard board;
    // The floor's own cells (24 bits, 120 x 160, as a decoded picture is held), surface and
    // screen.
    std::vector<TBitmap> cells(8);
    for (TBitmap& cell : cells) {
        cell.SetPixelFormat(pf24bit);
        cell.SetSize(120, 160);
    }
    TBitmap surface;
    surface.SetPixelFormat(pf32bit);
    surface.SetSize(480, 320);
    TBitmap screen;
    screen.SetPixelFormat(pf32bit);
    screen.SetSize(480, 320);

    TSideBySide timing;
    for (auto _ : State) {
        timing.Ours([&] { MainForm1->Repaint(); });
        timing.Floor([&] {
            for (int c = 0; c < 8; ++c) {
                const TBitmap& cell = std::as_const(cells[c]);
                const int left = 120 * (c % 4);
                const int top = 160 * (c / 4);
                for (int y = 0; y < 160; ++y) {
                    const std::uint8_t* from = cell.ScanLine(y);
                    std::uint8_t* to = surface.ScanLine(top + y) + 4 * left;
                    // Four bytes a pixel at a time: one pixel and the next one's first byte,
                    // which the mask drops; the last pixel by its bytes.
                    for (int x = 0; x < 119; ++x) {
                        std::uint32_t pixel;
                        std::memcpy(&pixel, from + 3 * x, 4);
                        pixel &= 0x00FFFFFF;
                        std::memcpy(to + 4 * x, &pixel, 4);
                    }
                    to[4 * 119] = from[3 * 119];
                    to[4 * 119 + 1] = from[3 * 119 + 1];
                    to[4 * 119 + 2] = from[3 * 119 + 2];
                    to[4 * 119 + 3] = 0;
                }
            }
            for (int y = 0; y < 320; ++y)
                std::memcpy(screen.ScanLine(y), std::as_const(surface).ScanLine(y), 480 * 4);
            benchmark::ClobberMemory();
        });
    }
    timing.Report(State);
}

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
