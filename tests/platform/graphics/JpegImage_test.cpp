/*
 * Tests TJPEGImage end to end against JPEGs built by the fixture helpers: loading and saving bytes
 * and files, error handling, EXIF-rotated sizes, drawing, and conversion to and from TBitmap.
 * Drawing is checked pixel by pixel against a separately decoded reference bitmap, sampled at
 * pixel centres by Centre. Bitmap-to-JPEG conversion is checked by re-encoding the same pixels
 * with EncodeJpeg and comparing the bytes. Each test builds its own objects, so no state is shared
 * between tests.
 */
#include "platform/graphics/JpegImage.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "support/JpegFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <jpeglib.h>

#include <jerror.h>

namespace {

// Builds a JPEG of the given size whose pixels come from PhotoPixel, with 4:2:0 chroma subsampling
// unless another mode is given.
TBytes Photo(int Width, int Height, TSubsampling Subsampling = TSubsampling::s420) {
    TJpegFixture fixture;
    fixture.Width = Width;
    fixture.Height = Height;
    fixture.Subsampling = Subsampling;
    fixture.Pixel = [=](int x, int y) {
        return PhotoPixel(x, y, Width, Height);
    };
    return MakeJpeg(fixture);
}

int Centre(int I, int Size, int DestSize) {
    return static_cast<int>((2LL * I + 1) * Size / (2LL * DestSize));
}

// Packs red into the low byte, then green, then blue. The masks wrap out-of-range channels, so x*9
// = 288 for x = 32 becomes 32.
TColor Rgb(int R, int G, int B) {
    return static_cast<TColor>((R & 0xFF) | (G & 0xFF) << 8 | (B & 0xFF) << 16);
}

// A bitmap of the given format with a pattern in every pixel.
std::unique_ptr<TBitmap> Pattern(int Width, int Height, TPixelFormat Format) {
    // A 1-bit bitmap gets a 4x4 black-and-white checkerboard, since it can hold only two colours.
    // Other formats get a colour gradient.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(Format);
    bitmap->SetSize(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            bitmap->SetPixel(x, y,
                             Format == pf1bit ? ((x / 4 + y / 4) % 2 ? clWhite : clBlack)
                                              : Rgb(x * 9, y * 11, 90 + x - y));
    return bitmap;
}

// Creates a unique directory under /tmp for file tests and deletes it, with its contents, when the
// object is destroyed.
class TTempDir {
public:
    TTempDir() {
        char name[] = "/tmp/jpegimage-XXXXXX";
        // mkdtemp fills in the XXXXXX in the local buffer, and FPath keeps a copy of the result.
        FPath = mkdtemp(name);
    }
    ~TTempDir() { std::system(("rm -rf '" + FPath + "'").c_str()); }
    AnsiString Path(const char* Name) const { return FPath + "/" + Name; }

private:
    AnsiString FPath;
};

// Reads the whole file in binary mode into a byte vector.
TBytes ReadAll(const AnsiString& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(JpegImage, LoadKeepsBytesAndReadsSize) {
    // Checks the defaults of a new image: empty, quality 90, baseline encoding, colour.
    TBytes data = Photo(50, 30);
    TJPEGImage jpeg;
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(jpeg.ClassName(), "TJPEGImage");
    EXPECT_EQ(jpeg.CompressionQuality(), 90);
    EXPECT_FALSE(jpeg.ProgressiveEncoding());
    EXPECT_FALSE(jpeg.Grayscale());
    int changes = 0;
    jpeg.SetOnChange([&](TObject*) { ++changes; });
    // A load fires OnChange exactly once and reads the size from the header.
    jpeg.LoadFromBytes(data);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 50);
    EXPECT_EQ(jpeg.Height(), 30);
    // Unchanged data is saved as it came, even with another quality.
    jpeg.SetCompressionQuality(80);
    // The saved bytes still equal the loaded ones, so a quality setting alone does not re-encode
    // the picture.
    EXPECT_EQ(jpeg.SaveToBytes(), data);
}

TEST(JpegImage, BrokenDataFailsAndKeepsThePicture) {
    TBytes good = Photo(20, 10);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(good);
    int changes = 0;
    jpeg.SetOnChange([&](TObject*) { ++changes; });
    try {
        // Dropping the last 40 bytes makes libjpeg report JWRN_JPEG_EOF, which the image raises as
        // EJPEG carrying that code.
        jpeg.LoadFromBytes(TBytes(good.begin(), good.begin() + good.size() - 40));
        FAIL() << "no exception";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Code(), JWRN_JPEG_EOF);
        EXPECT_EQ(e.Message(), "JPEG エラー #" + std::to_string(JWRN_JPEG_EOF));
    }
    // A failed load fires no OnChange and leaves the previous picture and bytes in place.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(jpeg.Width(), 20);
    EXPECT_EQ(jpeg.SaveToBytes(), good);
}

TEST(JpegImage, DrawEqualsFullBitmapScaled) {
    // EXIF orientation 6 swaps the axes, so the 70x45 photo reports 45x70.
    TBytes data = WithExifOrientation(Photo(70, 45), 6);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(data);
    ASSERT_EQ(jpeg.Width(), 45);
    ASSERT_EQ(jpeg.Height(), 70);
    // A second image supplies the fully decoded bitmap, so that decoding it does not change the
    // state of the image under test.
    TJPEGImage reference;
    reference.LoadFromBytes(data);
    const TBitmap* full = reference.Bitmap();
    ASSERT_EQ(full->Width(), 45);
    ASSERT_EQ(full->Height(), 70);
    EXPECT_EQ(full->PixelFormat(), pf24bit);

    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(200, 200);
    for (TRect r :
         {Rect(3, 5, 123, 165), Rect(10, 20, 30, 27), Rect(0, 0, 130, 190), Rect(3, 5, 123, 165)}) {
        target.Canvas()->Brush()->SetColor(clFuchsia);
        target.Canvas()->FillRect(Rect(0, 0, 200, 200));
        jpeg.Draw(target.Canvas(), r);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                TColor expected = clFuchsia;
                if (PtInRect(r, Point(x, y)))
                    expected = full->GetPixel(Centre(x - r.Left, 45, r.Width()),
                                              Centre(y - r.Top, 70, r.Height()));
                // Pixels inside the rectangle must equal the reference sample at that position,
                // and pixels outside must keep the fuchsia fill.
                ASSERT_EQ(target.GetPixel(x, y), expected) << x << "," << y;
            }
        }
    }
    // Once the full picture is decoded, drawing scales it on the canvas: the same pixels.
    TBitmap sampled;
    // Keeps the result of the last loop draw, which used Rect(3,5,123,165).
    sampled.Assign(&target);
    // Forces the full decode, so the next draw takes the path that scales the decoded bitmap.
    jpeg.Bitmap();
    jpeg.Draw(target.Canvas(), Rect(3, 5, 123, 165));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(target.GetPixel(x, y), sampled.GetPixel(x, y)) << x << "," << y;
}

TEST(JpegImage, AssignedBitmapIsCompressedWithTheSettings) {
    // SCOPED_TRACE tags any failure with the numeric pixel format.
    for (TPixelFormat format : {pf1bit, pf24bit, pf32bit, pfDevice}) {
        SCOPED_TRACE(static_cast<int>(format));
        auto bitmap = Pattern(33, 21, format);
        TJPEGImage jpeg;
        // A picture is loaded first, so Assign must replace existing content rather than fill an
        // empty image.
        jpeg.LoadFromBytes(Photo(8, 8));
        int changes = 0;
        jpeg.SetOnChange([&](TObject*) { ++changes; });
        jpeg.Assign(bitmap.get());
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(jpeg.Width(), 33);
        EXPECT_EQ(jpeg.Height(), 21);
        jpeg.SetCompressionQuality(80);
        TBytes saved = jpeg.SaveToBytes();
        // The expected bytes come from encoding the bitmap's own pixels as R, G, B rows at quality
        // 80, the quality set on jpeg.
        TBytes expected =
            EncodeJpeg(33, 21, TJpegInput::Rgb,
                       [&](int row, std::uint8_t* rgb) {
                           for (int x = 0; x < 33; ++x) {
                               TColor c = bitmap->GetPixel(x, row);
                               rgb[3 * x] = static_cast<std::uint8_t>(c & 0xFF);
                               rgb[3 * x + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
                               rgb[3 * x + 2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
                           }
                           return rgb;
                       },
                       {80, false, false});
        EXPECT_EQ(saved, expected);
        // The copy is the image's own: changing the source afterwards changes nothing.
        bitmap->SetPixel(0, 0, clRed);
        EXPECT_EQ(jpeg.SaveToBytes(), expected);
    }
}

TEST(JpegImage, BitmapAssignTakesTheDecodedPicture) {
    // Orientation 8 also swaps the axes, so 40x24 becomes 24x40.
    TBytes data = WithExifOrientation(Photo(40, 24), 8);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(data);
    TBitmap bitmap;
    // TBitmap::Assign from a JPEG takes the decoded, rotated picture, pixel for pixel.
    bitmap.Assign(&jpeg);
    ASSERT_EQ(bitmap.Width(), 24);
    ASSERT_EQ(bitmap.Height(), 40);
    const TBitmap* full = jpeg.Bitmap();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(bitmap.GetPixel(x, y), full->GetPixel(x, y));
}

TEST(JpegImage, AssignCopiesAnotherJpegAndRefusesOtherClasses) {
    TBytes data = Photo(16, 12);
    TJPEGImage source;
    source.LoadFromBytes(data);
    source.SetCompressionQuality(55);
    source.SetGrayscale(true);
    TJPEGImage copy;
    // Assign copies the stored bytes and the settings. The bytes are unchanged by the new quality
    // and grayscale settings, because nothing was re-encoded.
    copy.Assign(&source);
    EXPECT_EQ(copy.SaveToBytes(), data);
    EXPECT_EQ(copy.CompressionQuality(), 55);
    EXPECT_TRUE(copy.Grayscale());

    TCanvas canvas;
    try {
        // Assigning from an unrelated class raises EConvertError naming both classes and leaves
        // the copy intact.
        copy.Assign(&canvas);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "TCanvas を TJPEGImage に代入することはできません");
    }
    EXPECT_EQ(copy.SaveToBytes(), data);
}

TEST(JpegImage, EmptyImageDrawsNothingAndCannotBeSaved) {
    TJPEGImage jpeg;
    TBitmap target;
    target.SetSize(4, 4);
    target.Canvas()->Brush()->SetColor(clLime);
    target.Canvas()->FillRect(Rect(0, 0, 4, 4));
    // Drawing an empty image leaves the canvas untouched.
    jpeg.Draw(target.Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(target.GetPixel(2, 2), clLime);
    EXPECT_THROW(jpeg.SaveToBytes(), EJPEG);
    // Bitmap() on an empty image returns an empty bitmap, not a null pointer.
    EXPECT_TRUE(jpeg.Bitmap()->Empty());
}

TEST(JpegImage, SavesAndLoadsFiles) {
    TTempDir dir;
    auto bitmap = Pattern(30, 20, pf24bit);
    TJPEGImage jpeg;
    jpeg.Assign(bitmap.get());
    jpeg.SetCompressionQuality(80);
    AnsiString path = dir.Path("board.jpg");
    // The file must hold exactly the bytes SaveToBytes returns.
    jpeg.SaveToFile(path);
    TBytes written = ReadAll(path);
    EXPECT_EQ(written, jpeg.SaveToBytes());
    TJPEGImage loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Width(), 30);
    EXPECT_EQ(loaded.SaveToBytes(), written);
    // A missing file raises EFOpenError rather than EJPEG.
    EXPECT_THROW(loaded.LoadFromFile(dir.Path("missing.jpg")), EFOpenError);
}

// A canvas of twice the scale draws the picture sampled from its source at the size it covers
// on the target, by the same rule; drawing at both sizes in turn keeps giving both samples.
TEST(JpegImage, AScaledCanvasSamplesTheSourceAtTheTargetSize) {
    TBytes data = Photo(301, 407);
    TJPEGImage reference;
    reference.LoadFromBytes(data);
    const TBitmap* full = reference.Bitmap();

    TJPEGImage jpeg;
    // The draw-size callback always returns 120x160, so every draw uses that size whatever it is
    // given.
    jpeg.SetOnDrawSize([](int, int) { return TPoint{120, 160}; });
    jpeg.LoadFromBytes(data);
    TBitmap logical;
    logical.SetPixelFormat(pf32bit);
    logical.SetSize(130, 170);
    TBitmap device;
    device.SetPixelFormat(pf32bit);
    device.SetSize(260, 340);
    TCanvas scaled;
    // Scale factor 2, so the logical cell at (3,5) of size 120x160 covers device pixels from
    // (6,10) over 240x320.
    scaled.SetTarget(&device, 2);
    const TRect cell = Rect(3, 5, 123, 165);
    // Two rounds alternate the two target sizes, so a result kept from one size must not stand in
    // for the other.
    for (int round = 0; round < 2; ++round) {
        jpeg.Draw(logical.Canvas(), cell);
        jpeg.Draw(&scaled, cell);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ(logical.GetPixel(3 + x, 5 + y),
                          full->GetPixel(Centre(x, 301, 120), Centre(y, 407, 160)))
                    << x << "," << y;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x)
                ASSERT_EQ(device.GetPixel(6 + x, 10 + y),
                          full->GetPixel(Centre(x, 301, 240), Centre(y, 407, 320)))
                    << x << "," << y;
    }
}
