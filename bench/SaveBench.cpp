// The save command (snapshot, hand-over, encode, temporary file, sync, rename) beside its
// floor: libjpeg-turbo encoding the same 480 x 320 pixels, already RGB, with the same
// settings, and one plain write of the result into the same folder.
//
// Arg 0 saves into a folder on tmpfs, where a sync costs nothing: the figure without the
// syncs. Arg 1 saves into a folder on the disk: what the one sync adds.

#include "BoardBench.h"

#include "app/MainWindow1.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

namespace {

// A private folder for the files, removed at the end.
class TBenchFolder {
public:
    explicit TBenchFolder(const char* Parent) {
        std::string pattern = std::string(Parent) + "/picolam-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            FPath = pattern;
    }
    ~TBenchFolder() {
        if (!FPath.empty())
            std::filesystem::remove_all(FPath);
    }
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// libjpeg-turbo's encode of RGB rows with the save's settings, into memory.
void Encode(const std::vector<std::uint8_t>& Rgb, unsigned char*& Output, unsigned long& Size) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &Output, &Size);
    info.image_width = 480;
    info.image_height = 320;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(Rgb.data() + info.next_scanline * 480 * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

void BM_Save(benchmark::State& State) {
    const bool disk = State.range(0) != 0;
    const char* tmp = std::getenv("TMPDIR");
    TBenchFolder folder(disk ? (tmp != nullptr ? tmp : "/tmp") : "/dev/shm");
    if (folder.Path().empty()) {
        State.SkipWithError("no folder for the files");
        return;
    }
    TBenchBoard board;
    const std::string ours = folder.Path() + "/board.jpg";
    const std::string theirs = folder.Path() + "/floor.jpg";
    // The floor starts from the pixels the board shows, as red, green, blue.
    const TBitmap& surface = *MainForm1->Surface();
    std::vector<std::uint8_t> rgb(480 * 320 * 3);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(y * 480 + x) * 3 + c] = surface.ScanLine(y)[4 * x + 2 - c];

    // A first save, so that every timed one replaces a file, as the rounds after it do.
    board.Host().QueueSaveAnswer(ours);
    MainForm1->Save1->Click();

    TSideBySide timing;
    for (auto _ : State) {
        board.Host().QueueSaveAnswer(ours);
        board.Host().QueueBoxResult(mrYes);
        timing.Ours([&] { MainForm1->Save1->Click(); });
        timing.Floor([&] {
            unsigned char* output = nullptr;
            unsigned long size = 0;
            Encode(rgb, output, size);
            int fd = ::open(theirs.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, output, size) != static_cast<ssize_t>(size))
                State.SkipWithError("cannot write the floor's file");
            if (fd >= 0)
                ::close(fd);
            std::free(output);
        });
        board.Host().ProcessMessages();
    }
    timing.Report(State);
}

BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
