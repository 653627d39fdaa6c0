/*
 * Builds the board the benchmarks measure. The constructor starts the application, creates and
 * shows the main window on the headless host, and processes messages. It then gives each of the
 * eight image cells its own generated JPEG and processes messages again. The destructor shuts the
 * application down and clears the global window pointer.
 */
#include "BoardBench.h"

#include "app/MainWindow1.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

namespace {

// A 1600 x 1200 photo-like picture (smooth light, texture, a little noise), different per
// cell so no two cells share a decode.
TBytes CellPhoto(int Cell) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(1600, 1200);
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            unsigned hash =
                static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u;
            // The coordinate hash gives each pixel a fixed pseudo-noise of 0 to 20, so every run
            // encodes the same bytes.
            int noise = static_cast<int>((hash >> 13) % 21);
            // The texture is 0 to 32 in steps of 4, offset by the cell number so each cell's
            // pattern differs.
            int texture = ((x / 7 + y / 5 + Cell) % 9) * 4;
            // At most 199 + 32 + 20 = 251, so this byte never wraps.
            row[3 * x] = static_cast<std::uint8_t>(x * 200 / 1600 + texture + noise);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 200 / 1200 + noise + 8 * Cell);
            row[3 * x + 2] = static_cast<std::uint8_t>(200 - (x + y) / 20 + texture / 2 + noise);
        }
    }
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    return jpeg.SaveToBytes();
}

} // namespace

TBenchBoard::TBenchBoard() {
    Application->Initialize();
    Application->SetTitle("ピコラム");
    Application->CreateForm(MainForm1);
    MainForm1->Show();
    FHost.ProcessMessages();
    TImage* images[] = {MainForm1->Image1, MainForm1->Image2, MainForm1->Image3, MainForm1->Image4,
                        MainForm1->Image5, MainForm1->Image6, MainForm1->Image7, MainForm1->Image8};
    for (int cell = 0; cell < 8; ++cell) {
        TJPEGImage jpeg;
        jpeg.LoadFromBytes(CellPhoto(cell));
        images[cell]->Picture()->SetGraphic(&jpeg);
    }
    // The first paint decodes each picture into its cell; later paints draw that result.
    FHost.ProcessMessages();
}

TBenchBoard::~TBenchBoard() {
    Application->Done();
    MainForm1 = nullptr;
}
