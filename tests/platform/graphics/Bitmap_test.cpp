/*
 * Checks TBitmap: row layout, conversion between pixel formats, resizing, change notifications,
 * copying and the drawing of a device sample. Pictures are written as rows of letters, one per
 * pixel, built by MakeBitmap and read back with Picture, so each conversion is judged by what
 * every pixel becomes. A counter hooked to OnChange shows which operations notify. Assign shares
 * the pixels until either side writes, and that sharing also hands a loaded bitmap's device sample
 * on to its copies.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Canvas.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using Rows = std::vector<std::string>;

namespace {

// Counts the bitmap's change notifications.
struct TChangeCounter {
    // The lambda captures this, so the counter must stay where it was built.
    explicit TChangeCounter(TBitmap& Bitmap) {
        Bitmap.SetOnChange([this](TObject*) { ++Count; });
    }
    int Count = 0;
};

} // namespace

TEST(Bitmap, RowLayoutsArePaddedToFourBytes) {
    struct Case {
        TPixelFormat format;
        int width;
        int stride;
    };
    // Each stride is the row's bytes rounded up to four: 33 bits need 5 bytes and take 8, 5 pixels
    // of 3 bytes take 16, 3 of 4 take 12, and one device pixel takes 4.
    for (Case c :
         {Case{pf1bit, 33, 8}, Case{pf24bit, 5, 16}, Case{pf32bit, 3, 12}, Case{pfDevice, 1, 4}}) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetSize(c.width, 2);
        EXPECT_EQ(bitmap.BytesPerLine(), c.stride) << int(c.format);
        // Row 1 starts exactly one stride after row 0.
        EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), c.stride);
    }
    auto bitmap = MakeBitmap({"rgb"}, pf32bit);
    const std::uint8_t* row = bitmap->ScanLine(0);
    // Each 32-bit pixel is stored as blue, green, red and a zero fourth byte: r is 0,0,255,0, g is
    // 0,255,0,0 and b is 255,0,0,0.
    EXPECT_EQ((std::vector<int>(row, row + 12)),
              (std::vector<int>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
    auto mono = MakeBitmap({".#..#..#."}, pf1bit);
    // A set bit is white and the first pixel is the top bit: .#..#..#. gives 1,0,1,1,0,1,1,0, and
    // the ninth pixel, white, sets the top bit of the second byte.
    EXPECT_EQ(mono->ScanLine(0)[0], 0b10110110);
    EXPECT_EQ(mono->ScanLine(0)[1] & 0x80, 0x80);
}

TEST(Bitmap, ConversionsBetweenEveryPairOfFormats) {
    const Rows picture{"#.rg", "bysk"};
    // What each colour becomes on the way through a monochrome bitmap: grey level 128 or more
    // is white.
    const Rows throughMono{"#.#.", "#..."};
    // All 16 pairs are tried, each format to itself included.
    const TPixelFormat formats[] = {pf1bit, pf24bit, pf32bit, pfDevice};
    for (TPixelFormat from : formats) {
        for (TPixelFormat to : formats) {
            auto bitmap = MakeBitmap(picture, from);
            bitmap->SetPixelFormat(to);
            EXPECT_EQ(bitmap->PixelFormat(), to);
            // Colours survive unless either end is monochrome; then r and b come out black, and g,
            // y, s and k white.
            bool lossy = from == pf1bit || to == pf1bit;
            EXPECT_EQ(Picture(*bitmap), lossy ? throughMono : picture)
                << int(from) << " -> " << int(to);
        }
    }
}

TEST(Bitmap, MonochromeConvertsBothWays) {
    auto bitmap = MakeBitmap({"#y", "b."});
    // Monochrome on converts to pf1bit; off goes to pfDevice rather than back to the format it
    // started in, and the lost colours stay black and white.
    bitmap->SetMonochrome(true);
    EXPECT_TRUE(bitmap->Monochrome());
    EXPECT_EQ(bitmap->PixelFormat(), pf1bit);
    bitmap->SetMonochrome(false);
    EXPECT_EQ(bitmap->PixelFormat(), pfDevice);
    EXPECT_EQ(Picture(*bitmap), (Rows{"#.", "#."}));
}

TEST(Bitmap, ChangeNotifications) {
    struct Case {
        const char* name;
        std::function<void(TBitmap&)> change;
        int notifications;
    };
    auto other = MakeBitmap({"rg"}, pf1bit);
    // Each case starts from a fresh 2 by 2 pf24bit DIB, so the unchanged rows write values it
    // already has; writes through ScanLine, SetPixel and FreeImage notify nobody, while canvas
    // drawing, Assign, even of null, and loading each notify once.
    const Case cases[] = {
        {"format to another", [](TBitmap& b) { b.SetPixelFormat(pf32bit); }, 1},
        {"format unchanged", [](TBitmap& b) { b.SetPixelFormat(pf24bit); }, 0},
        {"size changed", [](TBitmap& b) { b.SetSize(3, 3); }, 1},
        {"size unchanged", [](TBitmap& b) { b.SetSize(2, 2); }, 0},
        {"width changed", [](TBitmap& b) { b.SetWidth(5); }, 1},
        {"width unchanged", [](TBitmap& b) { b.SetWidth(2); }, 0},
        {"height changed", [](TBitmap& b) { b.SetHeight(0); }, 1},
        {"height unchanged", [](TBitmap& b) { b.SetHeight(2); }, 0},
        {"handle type changed", [](TBitmap& b) { b.SetHandleType(bmDDB); }, 1},
        {"handle type unchanged", [](TBitmap& b) { b.SetHandleType(bmDIB); }, 0},
        {"monochrome on", [](TBitmap& b) { b.SetMonochrome(true); }, 1},
        {"monochrome off when colour", [](TBitmap& b) { b.SetMonochrome(false); }, 0},
        {"assign", [&](TBitmap& b) { b.Assign(other.get()); }, 1},
        {"assign nothing", [](TBitmap& b) { b.Assign(nullptr); }, 1},
        {"transparent", [](TBitmap& b) { b.SetTransparent(true); }, 1},
        {"transparent unchanged", [](TBitmap& b) { b.SetTransparent(false); }, 0},
        {"transparent colour", [](TBitmap& b) { b.SetTransparentColor(clRed); }, 1},
        {"transparent colour unchanged", [](TBitmap& b) { b.SetTransparentColor(clDefault); }, 0},
        {"rows written", [](TBitmap& b) { b.ScanLine(0)[0] = 7; }, 0},
        {"pixel set", [](TBitmap& b) { b.SetPixel(0, 0, clRed); }, 0},
        {"free image", [](TBitmap& b) { b.FreeImage(); }, 0},
        {"canvas drawing", [](TBitmap& b) { b.Canvas()->FillRect(Rect(0, 0, 1, 1)); }, 1},
        {"loaded", [&](TBitmap& b) { b.LoadFromBytes(other->SaveToBytes()); }, 1},
    };
    for (const Case& c : cases) {
        auto bitmap = MakeBitmap({"rg", "by"});
        TChangeCounter counter(*bitmap);
        c.change(*bitmap);
        EXPECT_EQ(counter.Count, c.notifications) << c.name;
    }
}

TEST(Bitmap, DeviceToThirtyTwoBitsNotifiesThoughThePixelsStay) {
    auto device = MakeBitmap({"rg", "by"}, pfDevice);
    TChangeCounter counter(*device);
    // pfDevice to pf32bit counts as a format change and notifies, though no pixel changes.
    device->SetPixelFormat(pf32bit);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(Picture(*device), (Rows{"rg", "by"}));
}

TEST(Bitmap, AHandlerThatConvertsEndsAfterOneNestedLevel) {
    // A handler that keeps the bitmap 32-bit DIB, as a button keeps its glyph: the nested
    // notification finds nothing left to convert, so the nesting ends after one level.
    auto bitmap = MakeBitmap({"rg", "by"}, pfDevice);
    int calls = 0;
    bitmap->SetOnChange([&](TObject*) {
        ++calls;
        bitmap->SetHandleType(bmDIB);
        bitmap->SetPixelFormat(pf32bit);
    });
    auto source = MakeBitmap({"r#"}, pf24bit);
    source->SetHandleType(bmDDB);
    bitmap->Assign(source.get());
    EXPECT_EQ(calls, 3); // the assignment, then the handle type, then the format
    EXPECT_EQ(bitmap->PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap->HandleType(), bmDIB);
    EXPECT_EQ(Picture(*bitmap), (Rows{"r#"}));
}

TEST(Bitmap, AssignIsADeepCopy) {
    auto source = MakeBitmap({"rg", "by"}, pf32bit);
    source->SetHandleType(bmDDB);
    source->SetTransparent(true);
    source->SetTransparentColor(clLime);
    TBitmap copy;
    copy.Assign(source.get());
    // Writing into the copy leaves the source's pixels untouched.
    copy.ScanLine(0)[0] = 0x12;
    copy.SetPixel(1, 1, clBlack);
    EXPECT_EQ(Picture(*source), (Rows{"rg", "by"}));
    EXPECT_EQ(copy.PixelFormat(), pf32bit);
    EXPECT_EQ(copy.HandleType(), bmDDB);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.TransparentColor(), clLime);

    // Assigning null empties the bitmap; assigning an object that is not a bitmap throws
    // EConvertError.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
    TCanvas canvas;
    EXPECT_THROW(copy.Assign(&canvas), EConvertError);
}

TEST(Bitmap, AssignSharesThePixelsUntilEitherSideWrites) {
    // Handing a bitmap on copies nothing; the first write on either side copies.
    for (bool writeSource : {false, true}) {
        auto source = MakeBitmap({"rg", "by"}, pf32bit);
        TBitmap copy;
        copy.Assign(source.get());
        TBitmap third;
        third.Assign(&copy);
        // Right after Assign, copy and third give the source's own row addresses, so all three
        // share one buffer; std::as_const picks the read-only ScanLine.
        EXPECT_EQ(std::as_const(copy).ScanLine(0), std::as_const(*source).ScanLine(0));
        EXPECT_EQ(std::as_const(third).ScanLine(1), std::as_const(*source).ScanLine(1));
        TBitmap& written = writeSource ? *source : copy;
        written.Canvas()->Brush()->SetColor(clBlack);
        written.Canvas()->FillRect(Rect(0, 0, 1, 1));
        // Canvas drawing and SetPixel both count as writes: the written side reads #g/b. while the
        // other side and third keep rg/by.
        written.SetPixel(1, 1, clWhite);
        EXPECT_EQ(Picture(written), (Rows{"#g", "b."})) << writeSource;
        const TBitmap& other = writeSource ? copy : *source;
        EXPECT_EQ(Picture(other), (Rows{"rg", "by"})) << writeSource;
        EXPECT_EQ(Picture(third), (Rows{"rg", "by"})) << writeSource;
        // After the write, the written side holds its own buffer.
        EXPECT_NE(std::as_const(written).ScanLine(0), std::as_const(other).ScanLine(0));
    }
}

TEST(Bitmap, TransparentColourDefaultsToTheBottomLeftPixel) {
    auto bitmap = MakeBitmap({"rg", "by"});
    // With no colour set, the transparent colour follows the bottom-left pixel, b at 0,1, and
    // changes when that pixel does; clDefault goes back to following it, and an empty bitmap gives
    // clNone.
    EXPECT_EQ(bitmap->TransparentColor(), clBlue);
    bitmap->SetPixel(0, 1, clYellow);
    EXPECT_EQ(bitmap->TransparentColor(), clYellow);
    bitmap->SetTransparentColor(clRed);
    EXPECT_EQ(bitmap->TransparentColor(), clRed);
    bitmap->SetTransparentColor(clDefault);
    EXPECT_EQ(bitmap->TransparentColor(), clYellow);
    EXPECT_EQ(TBitmap().TransparentColor(), clNone);
}

TEST(Bitmap, ResizingKeepsThePixelsInsideAndMakesNewOnesWhite) {
    for (TPixelFormat format : {pf1bit, pf24bit, pf32bit}) {
        auto bitmap = MakeBitmap({"#.#", "..#"}, format);
        // Growing keeps the old pixels in place and fills the new area white.
        bitmap->SetSize(4, 3);
        EXPECT_EQ(Picture(*bitmap), (Rows{"#.#.", "..#.", "...."})) << int(format);
        // Shrinking drops the columns outside, so the # in column 2 is gone when the width grows
        // again.
        bitmap->SetWidth(1);
        EXPECT_EQ(Picture(*bitmap), (Rows{"#", ".", "."}));
        bitmap->SetWidth(9); // the bits that were padding join the new area white
        EXPECT_EQ(Picture(*bitmap), (Rows{"#........", ".........", "........."}));
    }
}

TEST(Bitmap, PixelAccessOutsideIsHarmless) {
    auto bitmap = MakeBitmap({"rg"});
    // Reads outside the bitmap give clNone and writes outside are ignored, while ScanLine outside
    // throws.
    EXPECT_EQ(bitmap->GetPixel(2, 0), clNone);
    EXPECT_EQ(bitmap->GetPixel(0, -1), clNone);
    bitmap->SetPixel(-1, 0, clBlack);
    EXPECT_EQ(Picture(*bitmap), (Rows{"rg"}));
    EXPECT_THROW(bitmap->ScanLine(1), EInvalidOperation);
    EXPECT_THROW(bitmap->ScanLine(-1), EInvalidOperation);
}

TEST(Bitmap, SizesAreCheckedBeforeAllocating) {
    TBitmap bitmap;
    // Sizes too large to allocate throw EOutOfResources and leave the bitmap empty.
    EXPECT_THROW(bitmap.SetSize(1 << 30, 1 << 30), EOutOfResources);
    EXPECT_THROW(bitmap.SetSize(0x7FFFFFFF, 1), EOutOfResources);
    EXPECT_TRUE(bitmap.Empty());
    // A negative width becomes 0, which counts as empty although the height is 3.
    bitmap.SetSize(-5, 3);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(Bitmap, TakeImageMovesThePixelsAndKeepsTransparency) {
    TBitmap bitmap;
    bitmap.SetTransparent(true);
    TChangeCounter counter(bitmap);
    auto source = MakeBitmap({"rg"}, pf32bit);
    // TakeImage moves the pixels and format, leaves the source empty, keeps the destination's
    // Transparent flag and notifies once.
    bitmap.TakeImage(*source);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(Picture(bitmap), (Rows{"rg"}));
    EXPECT_TRUE(source->Empty());
}

// A bitmap loaded smaller than its picture draws its device sample on a canvas of scale 2, an
// assigned copy too; once its pixels change, both canvases draw the pixels.
TEST(Bitmap, ADeviceSampleIsDrawnUntilThePixelsChange) {
    // 8 x 8 columns of eight colours, loaded at 2 x 2 and 4 x 4.
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.SetPixel(x, y, RGB(30 * x, 255 - 30 * y, 7));
    TBitmap loaded;
    // The loader is told to keep 2 by 2 pixels and a 4 by 4 device sample.
    loaded.SetOnDrawSize([](int, int) { return TDrawSize{{2, 2}, {4, 4}}; });
    loaded.LoadFromBytes(picture.SaveToBytes());
    ASSERT_EQ(loaded.Width(), 2);
    TBitmap copy;
    copy.Assign(&loaded);

    TBitmap device;
    device.SetPixelFormat(pf32bit);
    device.SetSize(4, 4);
    TCanvas scaled;
    // At scale 2 the logical 2 by 2 rectangle covers all 4 by 4 device pixels.
    scaled.SetTarget(&device, 2);
    auto drawn = [&](TBitmap& Bitmap) {
        Bitmap.Draw(&scaled, Rect(0, 0, 2, 2));
        std::vector<TColor> pixels;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                pixels.push_back(device.GetPixel(x, y));
        return pixels;
    };
    // The expected sample takes every second picture pixel from 1,1: device pixel 0,0 is picture
    // 1,1 and 3,3 is picture 7,7.
    std::vector<TColor> sample;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sample.push_back(picture.GetPixel(2 * x + 1, 2 * y + 1));
    EXPECT_EQ(drawn(loaded), sample);
    // The copy draws the same sample, handed on by Assign.
    EXPECT_EQ(drawn(copy), sample);

    // The write drops the loaded bitmap's sample, so each of its 2 by 2 pixels is then drawn as a
    // 2 by 2 block, indexed by x/2 and y/2.
    loaded.SetPixel(0, 0, clRed);
    std::vector<TColor> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.push_back(loaded.GetPixel(x / 2, y / 2));
    EXPECT_EQ(drawn(loaded), pixels);
    EXPECT_EQ(pixels[0], clRed);
    // The copy still holds the unwritten pixels and keeps drawing the sample.
    EXPECT_EQ(drawn(copy), sample);
}
