// A full repaint of the board at device pixel ratios 1 and 2, each beside its floor. At ratio 2
// the window shows a second picture of the board at twice the size, so the floor is that of
// ratio 1 (the eight decoded 120 x 160 cells converted into a 32-bit surface row by row, and
// the surface copied to the screen once) and the same copies at the device size: eight
// 240 x 320 cells into a 960 x 640 surface, copied to its screen once.

#include "BoardBench.h"

#include "app/MainWindow1.h"
#include "platform/graphics/Bitmap.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

// The floor's own cells (24 bits, as a decoded picture is held), surface and screen at a scale.
class TFloorPicture {
public:
    explicit TFloorPicture(int Scale) : FCellWidth(120 * Scale), FCellHeight(160 * Scale) {
        for (TBitmap& cell : FCells) {
            cell.SetPixelFormat(pf24bit);
            cell.SetSize(FCellWidth, FCellHeight);
        }
        for (TBitmap* bitmap : {&FSurface, &FScreen}) {
            bitmap->SetPixelFormat(pf32bit);
            bitmap->SetSize(4 * FCellWidth, 2 * FCellHeight);
        }
    }

    void Paint() {
        const int last = FCellWidth - 1;
        for (int c = 0; c < 8; ++c) {
            const TBitmap& cell = std::as_const(FCells[c]);
            const int left = FCellWidth * (c % 4);
            const int top = FCellHeight * (c / 4);
            for (int y = 0; y < FCellHeight; ++y) {
                const std::uint8_t* from = cell.ScanLine(y);
                std::uint8_t* to = FSurface.ScanLine(top + y) + 4 * left;
                // Four bytes a pixel at a time: one pixel and the next one's first byte, which
                // the mask drops; the last pixel by its bytes.
                for (int x = 0; x < last; ++x) {
                    std::uint32_t pixel;
                    std::memcpy(&pixel, from + 3 * x, 4);
                    pixel &= 0x00FFFFFF;
                    std::memcpy(to + 4 * x, &pixel, 4);
                }
                std::memcpy(to + 4 * last, from + 3 * last, 3);
                to[4 * last + 3] = 0;
            }
        }
        const auto bytes = static_cast<std::size_t>(FSurface.BytesPerLine());
        for (int y = 0; y < FSurface.Height(); ++y)
            std::memcpy(FScreen.ScanLine(y), std::as_const(FSurface).ScanLine(y), bytes);
    }

private:
    int FCellWidth;
    int FCellHeight;
    TBitmap FCells[8];
    TBitmap FSurface;
    TBitmap FScreen;
};

void BM_FullRepaintAtRatio(benchmark::State& State) {
    const int ratio = static_cast<int>(State.range(0));
    TBenchBoard board;
    board.Host().SetDevicePixelRatio(ratio);
    board.Host().ProcessMessages();
    std::vector<std::unique_ptr<TFloorPicture>> floor;
    floor.push_back(std::make_unique<TFloorPicture>(1));
    if (ratio > 1)
        floor.push_back(std::make_unique<TFloorPicture>(ratio));

    TSideBySide timing;
    for (auto _ : State) {
        timing.Ours([&] { MainForm1->Repaint(); });
        timing.Floor([&] {
            for (auto& picture : floor)
                picture->Paint();
            benchmark::ClobberMemory();
        });
    }
    timing.Report(State);
}

BENCHMARK(BM_FullRepaintAtRatio)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
