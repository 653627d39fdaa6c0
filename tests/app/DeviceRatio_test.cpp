#include "BoardFixture.h"
#include "support/JpegDecodeCount.h"
#include "support/JpegFixtures.h"

#include "platform/graphics/JpegImage.h"

namespace {

constexpr TColor PaleGreen = 0xE1FFE1;
constexpr int PhotoWidth = 637;
constexpr int PhotoHeight = 479;

int Centre(int I, int Size, int DestSize) {
    return static_cast<int>((2LL * I + 1) * Size / (2LL * DestSize));
}

// The board on a screen of device pixel ratio 2: the host shows a second picture of it.
class DeviceRatioTest : public BoardTest {
protected:
    const TBitmap& Device() { return Window().DeviceScreen(); }
    static TBytes Photo(bool Progressive = false) {
        TJpegFixture fixture;
        fixture.Width = PhotoWidth;
        fixture.Height = PhotoHeight;
        fixture.Progressive = Progressive;
        fixture.Pixel = [](int X, int Y) {
            return PhotoPixel(X, Y, PhotoWidth, PhotoHeight);
        };
        return MakeJpeg(fixture);
    }
    AnsiString PhotoFile() {
        WriteFile("photo.jpg", Photo());
        return Path("photo.jpg");
    }
    void Save(const AnsiString& Name) {
        Host.QueueSaveAnswer(Path(Name));
        Key("Ctrl+S");
    }
    // Inside a marker's rectangle (cells' top-left corners, 4 to 26 across, 4 to 25 down).
    static bool OnMarker(int X, int Y) {
        int x = X % 120;
        int y = Y % 160;
        return x >= 3 && x < 28 && y >= 3 && y < 27;
    }
};

TEST_F(DeviceRatioTest, TheSurfaceAndTheSavedFileStayThoseOfRatioOne) {
    Move(300, 100);
    Drop({PhotoFile()});
    const std::vector<TColor> board = Board();
    Save("one.jpg");
    EXPECT_TRUE(Device().Empty());

    Host.SetDevicePixelRatio(2);
    Host.ProcessMessages();
    ASSERT_EQ(Device().Width(), 960);
    ASSERT_EQ(Device().Height(), 640);
    EXPECT_EQ(Board(), board);
    Save("two.jpg");
    auto saved = DecodeJpegFile(Path("two.jpg"));
    EXPECT_EQ(saved->Width(), 480);
    EXPECT_EQ(saved->Height(), 320);
    EXPECT_EQ(ReadFile(Path("two.jpg")), ReadFile(Path("one.jpg")));
}

TEST_F(DeviceRatioTest, PhotosSeamsAndMarkersAreDrawnAtTheDeviceResolution) {
    Host.SetDevicePixelRatio(2);
    Move(300, 100);
    Drop({PhotoFile()});
    ASSERT_EQ(Device().Width(), 960);

    // Cell 3 holds the photo sampled from its source at 240 x 320, by the same rule as the
    // 120 x 160 cell of the surface.
    TJPEGImage reference;
    reference.LoadFromFile(Path("photo.jpg"));
    const TBitmap* full = reference.Bitmap();
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            if (OnMarker(240 + x / 2, y / 2))
                continue;
            ASSERT_EQ(Device().GetPixel(480 + x, y),
                      full->GetPixel(Centre(x, PhotoWidth, 240), Centre(y, PhotoHeight, 320)))
                << x << "," << y;
        }

    // Everything else but the markers is the surface's pixel repeated 2 x 2: the pale green
    // cells end two device pixels short, where the seams show.
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 960; ++x) {
            if ((x >= 480 && x < 720 && y < 320) || OnMarker(x / 2, y / 2))
                continue;
            ASSERT_EQ(Device().GetPixel(x, y), At(x / 2, y / 2)) << x << "," << y;
        }
    EXPECT_EQ(Device().GetPixel(477, 100), PaleGreen);
    EXPECT_EQ(Device().GetPixel(478, 100), clWhite);
    EXPECT_EQ(Device().GetPixel(300, 317), PaleGreen);
    EXPECT_EQ(Device().GetPixel(300, 318), clWhite);

    // The markers are rendered at twice their size, not repeated: in each of them some device
    // pixel differs from its surface pixel.
    for (int n = 0; n < 8; ++n) {
        const int left = 120 * (n % 4);
        const int top = 160 * (n / 4);
        int differing = 0;
        for (int y = 2 * (top + 3); y < 2 * (top + 27); ++y)
            for (int x = 2 * (left + 3); x < 2 * (left + 28); ++x)
                differing += Device().GetPixel(x, y) != At(x / 2, y / 2);
        EXPECT_GT(differing, 0) << "marker " << n + 1;
    }
}

// Known at the drop, the device pixel ratio gives the picture's one decoding pass both sizes
// it is drawn at: a photo larger than its cell shows sampled from its source at 240 x 320 in
// the device picture and at 120 x 160 on the surface, and a JPEG is decoded once per drop.
TEST_F(DeviceRatioTest, ADropSamplesThePictureAtBothSizesInOnePass) {
    struct TCase {
        const char* Name;
        TBytes Data;
    };
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(PhotoWidth, PhotoHeight);
    for (int y = 0; y < PhotoHeight; ++y)
        for (int x = 0; x < PhotoWidth; ++x) {
            TRgb p = PhotoPixel(x, y, PhotoWidth, PhotoHeight);
            bitmap.SetPixel(x, y, RGB(p.R, p.G, p.B));
        }
    const TCase cases[] = {{"baseline.jpg", Photo()},
                           {"progressive.jpg", Photo(true)},
                           {"photo.bmp", bitmap.SaveToBytes()}};
    Host.SetDevicePixelRatio(2);
    Move(300, 100);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(c.Name, c.Data);
        std::unique_ptr<TGraphic> reference;
        if (AnsiString(c.Name).ends_with(".bmp"))
            reference = std::make_unique<TBitmap>();
        else
            reference = std::make_unique<TJPEGImage>();
        reference->LoadFromBytes(c.Data);
        TBitmap full;
        full.Assign(reference.get());
        ASSERT_EQ(full.Width(), PhotoWidth);
        const std::vector<TColor> before = Board();

        const int decodes = JpegDecodeCount();
        Drop({Path(c.Name)});
        ASSERT_TRUE(Boxes().empty());
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x) {
                if (OnMarker(240 + x / 2, y / 2))
                    continue;
                ASSERT_EQ(Device().GetPixel(480 + x, y),
                          full.GetPixel(Centre(x, PhotoWidth, 240), Centre(y, PhotoHeight, 320)))
                    << x << "," << y;
            }
        const std::vector<TColor> board = Board();
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                if (OnMarker(x, y))
                    continue;
                const TColor shown = board[static_cast<std::size_t>(y) * 480 + x];
                if (x < 240 || x >= 360 || y >= 160)
                    ASSERT_EQ(shown, before[static_cast<std::size_t>(y) * 480 + x])
                        << x << "," << y;
                else
                    ASSERT_EQ(shown, full.GetPixel(Centre(x - 240, PhotoWidth, 120),
                                                   Centre(y, PhotoHeight, 160)))
                        << x << "," << y;
            }
        EXPECT_EQ(JpegDecodeCount() - decodes, reference->ClassName() == "TJPEGImage" ? 1 : 0);
    }
}

} // namespace
