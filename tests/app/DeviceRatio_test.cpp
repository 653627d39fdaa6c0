#include "BoardFixture.h"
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
    AnsiString PhotoFile() {
        TJpegFixture fixture;
        fixture.Width = PhotoWidth;
        fixture.Height = PhotoHeight;
        fixture.Pixel = [](int X, int Y) {
            return PhotoPixel(X, Y, PhotoWidth, PhotoHeight);
        };
        WriteFile("photo.jpg", MakeJpeg(fixture));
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

} // namespace
