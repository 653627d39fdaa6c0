// A photo loaded into a board cell (the decoder alone, and the whole drop up to the painted
// cell) and the board encoded, each beside libjpeg-turbo doing the same work on its own, so the
// ratio of the two is the figure to watch.

#include "BoardBench.h"
#include "HeapCounter.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PixelRow.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kCellWidth = 120;
constexpr int kCellHeight = 160;

// The photos measured, by benchmark argument.
struct TPhotoKind {
    const char* Name;
    int Width;
    int Height;
    bool Subsampled; // 4:2:0, else 4:4:4
    bool Progressive;
};
constexpr TPhotoKind kPhotos[] = {{"12 MP 4:2:0", 4000, 3000, true, false},
                                  {"24 MP 4:2:0", 6000, 4000, true, false},
                                  {"12 MP 4:2:0 progressive", 4000, 3000, true, true},
                                  {"12 MP 4:4:4", 4000, 3000, false, false}};
constexpr int kPhotoCount = 4;

// Smooth light with texture and a little noise, like a photo, so the entropy data is of a
// realistic size.
void PhotoRow(int Y, int Width, int Height, std::uint8_t* Rgb) {
    for (int x = 0; x < Width; ++x) {
        unsigned hash = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(Y) * 40503u;
        int noise = static_cast<int>((hash >> 13) % 21) - 10;
        int u = x * 255 / Width;
        int v = Y * 255 / Height;
        int texture = ((x / 7 + Y / 5) % 9) * 4;
        auto clamp = [](int c) {
            return static_cast<std::uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c);
        };
        Rgb[3 * x] = clamp(u / 2 + 60 + texture + noise);
        Rgb[3 * x + 1] = clamp(v / 2 + 40 + noise);
        Rgb[3 * x + 2] = clamp(200 - (u + v) / 3 + texture / 2 + noise);
    }
}

// Quality 90, as a camera would write it.
TBytes MakePhoto(const TPhotoKind& Kind) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = static_cast<JDIMENSION>(Kind.Width);
    info.image_height = static_cast<JDIMENSION>(Kind.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (!Kind.Subsampled)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (Kind.Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(Kind.Width) * 3);
    JSAMPROW row = line.data();
    while (info.next_scanline < info.image_height) {
        PhotoRow(static_cast<int>(info.next_scanline), Kind.Width, Kind.Height, line.data());
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    TBytes result(output, output + size);
    std::free(output);
    return result;
}

const TBytes& Photo(int Kind) {
    static std::map<int, TBytes> photos;
    auto found = photos.find(Kind);
    if (found == photos.end())
        found = photos.emplace(Kind, MakePhoto(kPhotos[Kind])).first;
    return found->second;
}

// The floor: libjpeg-turbo's own decode of the bytes into the cell and, at a device pixel
// ratio of 2, into the cell's device size too, nearest neighbour, each row that a sample takes
// read once, skipping the rows that no sample takes and stopping after the last one.
void LibjpegSkipDecode(const TBytes& Data, int Ratio, std::uint8_t* Cell, std::uint8_t* Device) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, Data.data(), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    int width = static_cast<int>(info.output_width);
    int height = static_cast<int>(info.output_height);
    struct TTarget {
        int Width;
        int Height;
        std::uint8_t* Pixels;
    };
    std::vector<TTarget> targets{{kCellWidth, kCellHeight, Cell}};
    if (Ratio > 1)
        targets.push_back({kCellWidth * Ratio, kCellHeight * Ratio, Device});
    // (source row, target, row) for every row of every target, in the order of the source.
    std::vector<std::tuple<int, int, int>> takes;
    for (int t = 0; t < static_cast<int>(targets.size()); ++t)
        for (int y = 0; y < targets[t].Height; ++y)
            takes.emplace_back(NearestSource(y, height, targets[t].Height), t, y);
    std::sort(takes.begin(), takes.end());
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
    JSAMPROW row = line.data();
    for (auto [source, t, y] : takes) {
        if (info.output_scanline != static_cast<JDIMENSION>(source) + 1) {
            if (info.output_scanline < static_cast<JDIMENSION>(source))
                jpeg_skip_scanlines(&info, source - info.output_scanline);
            jpeg_read_scanlines(&info, &row, 1);
        }
        const TTarget& target = targets[t];
        std::uint8_t* dest = target.Pixels + static_cast<std::size_t>(y) * target.Width * 3;
        for (int x = 0; x < target.Width; ++x) {
            const std::uint8_t* p = line.data() + 3 * NearestSource(x, width, target.Width);
            dest[3 * x] = p[0];
            dest[3 * x + 1] = p[1];
            dest[3 * x + 2] = p[2];
        }
    }
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
}

void SkipDecode(benchmark::State& State, int Ratio) {
    const TBytes& data = Photo(static_cast<int>(State.range(0)));
    std::vector<std::uint8_t> cell(kCellWidth * kCellHeight * 3);
    std::vector<std::uint8_t> device(cell.size() * Ratio * Ratio);
    for (auto _ : State) {
        // A fresh copy of the bytes, as the picture's load is given one.
        State.PauseTiming();
        TBytes copy = data;
        State.ResumeTiming();
        LibjpegSkipDecode(copy, Ratio, cell.data(), device.data());
        benchmark::DoNotOptimize(cell.data());
        benchmark::DoNotOptimize(device.data());
    }
    State.SetLabel(kPhotos[State.range(0)].Name);
}

void BM_SkipDecode(benchmark::State& State) {
    SkipDecode(State, 1);
}

void BM_SkipDecodeAtRatio2(benchmark::State& State) {
    SkipDecode(State, 2);
}

TPoint CellSize(int, int) {
    return {kCellWidth, kCellHeight};
}

// The picture's load (which checks the whole stream and decodes the cell) and its draw.
void BM_DrawCell(benchmark::State& State) {
    const TBytes& data = Photo(static_cast<int>(State.range(0)));
    TBitmap cell;
    cell.SetSize(kCellWidth, kCellHeight);
    for (auto _ : State) {
        State.PauseTiming();
        auto jpeg = std::make_unique<TJPEGImage>();
        jpeg->SetOnDrawSize(CellSize);
        TBytes copy = data;
        State.ResumeTiming();
        jpeg->LoadFromBytes(std::move(copy));
        jpeg->Draw(cell.Canvas(), Rect(0, 0, kCellWidth, kCellHeight));
        State.PauseTiming();
        jpeg.reset();
        State.ResumeTiming();
    }
    State.SetLabel(kPhotos[State.range(0)].Name);
}

// A board cell on a headless form, and its photos as files in a private folder.
class TDropScene {
public:
    TDropScene() {
        char folder[] = "/tmp/picolam-bench-XXXXXX";
        FFolder = mkdtemp(folder);
        Application->Initialize();
        FForm = new TForm(Application);
        FForm->SetBounds(0, 0, 480, 320);
        FForm->Show();
        FImage = new TImage(FForm);
        FImage->SetBounds(120, 0, kCellWidth, kCellHeight);
        FImage->SetStretch(true);
        FImage->SetParent(FForm);
        FHost.ProcessMessages();
    }
    ~TDropScene() {
        Application->Done();
        std::filesystem::remove_all(FFolder);
    }
    const AnsiString& File(int Kind) {
        auto found = FFiles.find(Kind);
        if (found == FFiles.end()) {
            AnsiString path = FFolder + "/photo" + std::to_string(Kind) + ".jpg";
            const TBytes& data = Photo(Kind);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()),
                       static_cast<std::streamsize>(data.size()));
            found = FFiles.emplace(Kind, path).first;
        }
        return found->second;
    }
    // A drop up to the painted cell.
    void Drop(const AnsiString& Path) {
        FImage->Picture()->LoadFromFile(Path);
        FHost.ProcessMessages();
    }
    void Clear() {
        FImage->Picture()->SetGraphic(nullptr);
        FHost.ProcessMessages();
    }
    // The form's screen: at a ratio of 2 a drop decodes, and a paint shows, the device size too.
    void SetRatio(int Value) {
        FHost.SetDevicePixelRatio(Value);
        FHost.ProcessMessages();
    }

private:
    THeadlessHost FHost;
    AnsiString FFolder;
    TForm* FForm = nullptr;
    TImage* FImage = nullptr;
    std::map<int, AnsiString> FFiles;
};

// Made on first use, gone before the program ends.
std::unique_ptr<TDropScene> GScene;

TDropScene& Scene() {
    if (!GScene)
        GScene = std::make_unique<TDropScene>();
    return *GScene;
}

void DropToVisible(benchmark::State& State, int Ratio) {
    const AnsiString& path = Scene().File(static_cast<int>(State.range(0)));
    Scene().SetRatio(Ratio);
    for (auto _ : State) {
        Scene().Drop(path);
        State.PauseTiming();
        Scene().Clear();
        State.ResumeTiming();
    }
    State.SetLabel(kPhotos[State.range(0)].Name);
}

void BM_DropToVisible(benchmark::State& State) {
    DropToVisible(State, 1);
}

void BM_DropToVisibleAtRatio2(benchmark::State& State) {
    DropToVisible(State, 2);
}

// The board as a snapshot holds it: 32 bits per pixel, cells of photo, seams and markers.
TBitmap& Board() {
    static TBitmap board;
    if (board.Empty()) {
        board.SetPixelFormat(pfDevice);
        board.SetSize(480, 320);
        std::vector<std::uint8_t> rgb(480 * 3);
        for (int y = 0; y < 320; ++y) {
            PhotoRow(y, 480, 320, rgb.data());
            std::uint8_t* line = board.ScanLine(y);
            for (int x = 0; x < 480; ++x) {
                bool seam = x % 120 == 119 || y % 160 == 159;
                line[4 * x] = seam ? 255 : rgb[3 * x + 2];
                line[4 * x + 1] = seam ? 255 : rgb[3 * x + 1];
                line[4 * x + 2] = seam ? 255 : rgb[3 * x];
            }
        }
    }
    return board;
}

void BM_EncodeBoard(benchmark::State& State) {
    TJPEGImage jpeg;
    jpeg.Assign(&Board());
    jpeg.SetCompressionQuality(80);
    for (auto _ : State)
        benchmark::DoNotOptimize(jpeg.SaveToBytes());
}

// The whole save step: the image takes a copy of the board, then compresses it.
void BM_AssignAndEncodeBoard(benchmark::State& State) {
    for (auto _ : State) {
        TJPEGImage jpeg;
        jpeg.Assign(&Board());
        jpeg.SetCompressionQuality(80);
        benchmark::DoNotOptimize(jpeg.SaveToBytes());
    }
}

// The same pixels, already RGB, straight through libjpeg with the same settings.
void BM_LibjpegEncode(benchmark::State& State) {
    TBitmap& board = Board();
    std::vector<std::uint8_t> rgb(480 * 320 * 3);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(y * 480 + x) * 3 + c] = board.ScanLine(y)[4 * x + 2 - c];
    for (auto _ : State) {
        unsigned char* output = nullptr;
        unsigned long size = 0;
        LibjpegEncode(rgb, output, size);
        benchmark::DoNotOptimize(output);
        std::free(output);
    }
}

double Fastest(const std::vector<double>& Times) {
    return *std::min_element(Times.begin(), Times.end());
}

BENCHMARK(BM_DrawCell)
    ->DenseRange(0, kPhotoCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_DropToVisible)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SkipDecode)
    ->DenseRange(0, kPhotoCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_DropToVisibleAtRatio2)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SkipDecodeAtRatio2)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_EncodeBoard)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_AssignAndEncodeBoard)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_LibjpegEncode)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// Keeps each benchmark's times per iteration for the ratios printed at the end: the fastest of
// its repetitions (the one least disturbed by other work), or its one run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            if (run.run_type == Run::RT_Iteration ? run.repetitions > 1
                                                  : run.aggregate_name != "min")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            Times[name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, std::pair<double, double>> Times;
};

void PrintRatio(const TRatioReporter& Reporter, const char* What, const std::string& Ours,
                const std::string& Theirs, double Goal) {
    auto ours = Reporter.Times.find(Ours);
    auto theirs = Reporter.Times.find(Theirs);
    if (ours == Reporter.Times.end() || theirs == Reporter.Times.end())
        return;
    // CPU time is the figure: on a shared machine the wall clock also counts other work.
    std::printf("%-45s %.3f CPU, %.3f wall", What, ours->second.first / theirs->second.first,
                ours->second.second / theirs->second.second);
    if (Goal > 0)
        std::printf(" (goal <= %.2f)", Goal);
    std::printf("\n");
}

// Heap growth of one drop (the file read, checked, decoded into the cell and painted) beyond
// the file's size: at its peak, and what the cell keeps.
void PrintDropHeap(int Kind) {
    const AnsiString& path = Scene().File(Kind);
    Scene().SetRatio(1);
    double file = static_cast<double>(Photo(Kind).size());
    std::size_t before = HeapInUse();
    ResetHeapPeak();
    Scene().Drop(path);
    double held = static_cast<double>(HeapInUse() - before) - file;
    double peak = static_cast<double>(HeapPeak() - before) - file;
    Scene().Clear();
    // A progressive file needs its whole coefficient buffer while it decodes.
    std::printf("heap drop %-24s beyond its %.1f MB file: peak %.3f MB %s, held %.3f MB\n",
                kPhotos[Kind].Name, file / 1e6, peak / 1e6,
                kPhotos[Kind].Progressive ? "(coefficients)" : "(goal <= 2)", held / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    // Each row runs seven times, interleaved with the others, and counts by its fastest run, so
    // that other work on a shared machine weighs on both sides of a ratio alike. Flags given on
    // the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_display_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    for (int kind = 0; kind < kPhotoCount; ++kind)
        Photo(kind);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (int kind = 0; kind < kPhotoCount; ++kind) {
        char ours[80], floor[80], what[80];
        std::snprintf(floor, sizeof floor, "BM_SkipDecode/%d", kind);
        std::snprintf(ours, sizeof ours, "BM_DrawCell/%d", kind);
        std::snprintf(what, sizeof what, "draw %s / skip decode", kPhotos[kind].Name);
        PrintRatio(reporter, what, ours, floor, 1.05);
        std::snprintf(ours, sizeof ours, "BM_DropToVisible/%d", kind);
        std::snprintf(what, sizeof what, "drop %s / skip decode", kPhotos[kind].Name);
        PrintRatio(reporter, what, ours, floor, kPhotos[kind].Progressive ? 0 : 1.10);
        std::snprintf(floor, sizeof floor, "BM_SkipDecodeAtRatio2/%d", kind);
        std::snprintf(ours, sizeof ours, "BM_DropToVisibleAtRatio2/%d", kind);
        std::snprintf(what, sizeof what, "drop %s at ratio 2 / skip decode", kPhotos[kind].Name);
        PrintRatio(reporter, what, ours, floor, kPhotos[kind].Progressive ? 0 : 1.10);
    }
    PrintRatio(reporter, "encode board q80 / libjpeg", "BM_EncodeBoard", "BM_LibjpegEncode", 1.2);
    PrintRatio(reporter, "assign and encode board / libjpeg", "BM_AssignAndEncodeBoard",
               "BM_LibjpegEncode", 1.2);
    for (int kind = 0; kind < 3; ++kind)
        PrintDropHeap(kind);
    GScene.reset();
    benchmark::Shutdown();
    return 0;
}
