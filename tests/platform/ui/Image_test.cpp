/*
 * Tests TImage placed over a pale green TShape in one cell of a StockFixture form, reading the
 * result back from the headless window. MakeBitmap builds small pictures pixel by pixel. Screen
 * captures every pixel of the window for whole-view comparisons, and Boxes collects the message
 * boxes from the host log. The cases cover stretching, centring, proportional fit, transparency,
 * autosize, the image's own canvas, file loading and a picture that fails to decode.
 */
#include "platform/ui/Image.h"

#include "StockFixture.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Shape.h"

#include "support/JpegFixtures.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <jerror.h>

namespace {

// The shape's fill, chosen to differ from the form's white background.
constexpr TColor PaleGreen = 0xE1FFE1;

// A bitmap whose pixel (x, y) has the colour Colors[y][x].
std::unique_ptr<TBitmap> MakeBitmap(std::initializer_list<std::initializer_list<TColor>> Rows) {
    // Rows must not be empty: the width comes from the first row, and every row should be as long
    // as it.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(static_cast<int>(Rows.begin()->size()), static_cast<int>(Rows.size()));
    int y = 0;
    for (const auto& row : Rows) {
        int x = 0;
        for (TColor c : row)
            bitmap->SetPixel(x++, y, c);
        ++y;
    }
    return bitmap;
}

// A cell of the board: a pale green shape under a stretched image, 120 by 160 at (120, 0).
class ImageTest : public StockFixture {
protected:
    // The image is placed after the shape and so lies above it; where the image draws nothing, the
    // shape's fill shows.
    void SetUp() override {
        StockFixture::SetUp();
        Shape = Place<TShape>(120, 0, 120, 160);
        Shape->Brush()->SetColor(PaleGreen);
        Shape->Pen()->SetStyle(psClear);
        Image = Place<TImage>(120, 0, 120, 160);
        Image->SetStretch(true);
    }

    // Everything the window shows.
    std::vector<TColor> Screen() {
        // Pending repaints are processed first so the capture reflects every earlier change;
        // pixels are stored row by row.
        Host.ProcessMessages();
        std::vector<TColor> pixels;
        for (int y = 0; y < Form->ClientHeight(); ++y)
            for (int x = 0; x < Form->ClientWidth(); ++x)
                pixels.push_back(Window().ScreenPixel(x, y));
        return pixels;
    }
    // Only message-box entries of the host log are kept, in the order they were shown.
    std::vector<AnsiString> Boxes() const {
        std::vector<AnsiString> texts;
        for (const THeadlessLogEntry& e : Host.Log())
            if (e.Kind == THeadlessLogEntry::MessageBox)
                texts.push_back(e.Text);
        return texts;
    }

    TShape* Shape = nullptr;
    TImage* Image = nullptr;
};

TEST_F(ImageTest, StartsEmptyAndDrawsNothing) {
    EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
    EXPECT_EQ(Shown(120, 0), PaleGreen);
    EXPECT_EQ(Shown(239, 0), clWhite);
}

// A single pixel stretched to the whole cell, from (120, 0) to (239, 159). Columns 119 and 240 lie
// just outside the cell.
TEST_F(ImageTest, OnePixelPictureFillsTheWholeCell) {
    auto pixel = MakeBitmap({{clRed}});
    Image->Picture()->SetGraphic(pixel.get());
    for (TPoint p :
         {Point(120, 0), Point(239, 0), Point(120, 159), Point(239, 159), Point(180, 80)})
        EXPECT_EQ(Shown(p.X, p.Y), clRed) << p.X << ", " << p.Y;
    EXPECT_EQ(Shown(119, 0), clWhite);
    EXPECT_EQ(Shown(240, 0), clWhite);
}

TEST_F(ImageTest, LargerPictureIsScaledByNearestNeighbour) {
    // 3 by 2 to 120 by 160: columns 0-39, 40-79, 80-119 and rows 0-79, 80-159.
    auto picture = MakeBitmap({{clRed, clLime, clBlue}, {clYellow, clAqua, clFuchsia}});
    Image->Picture()->SetGraphic(picture.get());
    struct {
        int X, Y;
        TColor Color;
    } cases[] = {
        {0, 0, clRed},    {39, 79, clRed},   {40, 0, clLime},     {79, 79, clLime},
        {80, 0, clBlue},  {119, 79, clBlue}, {0, 80, clYellow},   {39, 159, clYellow},
        {40, 80, clAqua}, {79, 159, clAqua}, {80, 80, clFuchsia}, {119, 159, clFuchsia},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(120 + c.X, c.Y), c.Color) << c.X << ", " << c.Y;
}

TEST_F(ImageTest, EmptyingThePictureShowsTheShapeAgain) {
    auto picture = MakeBitmap({{clRed}});
    Image->Picture()->SetGraphic(picture.get());
    EXPECT_EQ(Shown(150, 50), clRed);
    Image->Picture()->SetGraphic(nullptr);
    EXPECT_EQ(Shown(150, 50), PaleGreen);
    EXPECT_EQ(Shown(239, 50), clWhite);
}

// Unstretched, the 2 by 2 picture sits at the cell's top-left at its own size. Centred, it starts
// at ((120 - 2) / 2, (160 - 2) / 2) = (59, 79).
TEST_F(ImageTest, UnstretchedPictureKeepsItsSizeAndCentres) {
    Image->SetStretch(false);
    auto picture = MakeBitmap({{clRed, clBlue}, {clLime, clYellow}});
    Image->Picture()->SetGraphic(picture.get());
    EXPECT_EQ(Shown(120, 0), clRed);
    EXPECT_EQ(Shown(121, 1), clYellow);
    EXPECT_EQ(Shown(122, 0), PaleGreen);
    EXPECT_EQ(Shown(120, 2), PaleGreen);
    Image->SetCenter(true);
    EXPECT_EQ(Image->DestRect(), Rect(59, 79, 61, 81));
    EXPECT_EQ(Shown(120, 0), PaleGreen);
    EXPECT_EQ(Shown(120 + 59, 79), clRed);
    EXPECT_EQ(Shown(120 + 60, 80), clYellow);
}

// The 4 by 2 picture fits 120 wide by 60 high. Centred, its top is (160 - 60) / 2 = 50, and the
// bottom edge 110 is exclusive.
TEST_F(ImageTest, ProportionalFitsThePictureAndKeepsItsShape) {
    auto picture = MakeBitmap({{clRed, clRed, clRed, clRed}, {clRed, clRed, clRed, clRed}});
    Image->Picture()->SetGraphic(picture.get());
    Image->SetProportional(true);
    EXPECT_EQ(Image->DestRect(), Rect(0, 0, 120, 60));
    Image->SetCenter(true);
    EXPECT_EQ(Image->DestRect(), Rect(0, 50, 120, 110));
    EXPECT_EQ(Shown(180, 49), PaleGreen);
    EXPECT_EQ(Shown(180, 50), clRed);
    EXPECT_EQ(Shown(180, 110), PaleGreen);
}

// The bottom-left pixel is red, so the stretched bottom-left quarter (60 by 80) drops out and the
// shape shows there, while the blue quarters stay.
TEST_F(ImageTest, TransparentLeavesOutTheBottomLeftColour) {
    auto picture = MakeBitmap({{clBlue, clRed}, {clRed, clBlue}});
    Image->Picture()->SetGraphic(picture.get());
    EXPECT_EQ(Shown(120, 159), clRed);
    Image->SetTransparent(true);
    EXPECT_TRUE(Image->Picture()->Graphic()->Transparent());
    EXPECT_EQ(Shown(120, 158), PaleGreen) << "red, the bottom-left colour, is left out";
    EXPECT_EQ(Shown(239, 159), clBlue);
    EXPECT_EQ(Shown(239, 0), clWhite) << "the shape's seam shows through";
}

// With autosize the image shrinks to the picture's 3 by 1 and keeps its position.
TEST_F(ImageTest, AutoSizeTakesThePicturesSize) {
    Image->SetStretch(false);
    Image->SetAutoSize(true);
    auto picture = MakeBitmap({{clRed, clRed, clRed}});
    Image->Picture()->SetGraphic(picture.get());
    EXPECT_EQ(Image->BoundsRect(), Bounds(120, 0, 3, 1));
}

// Asking for the canvas of an empty image creates a bitmap at the image's size, 480 by 320, and
// gives its canvas. A later call returns the same canvas and keeps the same bitmap.
TEST_F(ImageTest, CanvasOfAnEmptyImageCreatesABitmapOfItsOwnSizeOnce) {
    // The hidden snapshot image of the board: never shown, larger than the window.
    auto* image0 = Place<TImage>(400, 0, 480, 320);
    image0->SetVisible(false);
    TCanvas* canvas = image0->Canvas();
    auto* bitmap = dynamic_cast<TBitmap*>(image0->Picture()->Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 480);
    EXPECT_EQ(bitmap->Height(), 320);
    EXPECT_EQ(canvas, bitmap->Canvas()) << "a canvas on the bitmap, not on the form";

    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(Rect(0, 0, 480, 320));
    EXPECT_EQ(image0->Canvas(), canvas);
    EXPECT_EQ(image0->Picture()->Graphic(), bitmap) << "the same bitmap stays the picture";
    EXPECT_EQ(bitmap->GetPixel(479, 319), clRed);
    EXPECT_EQ(Shown(400, 0), clWhite) << "the form is not drawn on";
}

// Only a bitmap picture can give a canvas; a JPEG makes Canvas throw EInvalidOperation.
TEST_F(ImageTest, CanvasNeedsABitmap) {
    TJPEGImage jpeg;
    auto picture = MakeBitmap({{clRed}});
    jpeg.Assign(picture.get());
    Image->Picture()->SetGraphic(&jpeg);
    EXPECT_THROW(Image->Canvas(), EInvalidOperation);
}

// Drawing on the image's canvas alters the picture, and the image repaints without any explicit
// invalidate.
TEST_F(ImageTest, DrawingOnThePictureRepaints) {
    Image->Canvas()->Brush()->SetColor(clBlue);
    Image->Canvas()->FillRect(Rect(0, 0, 120, 160));
    EXPECT_EQ(Shown(150, 50), clBlue);
}

// The double click reaches OnDblClick with the image as sender, and the earlier move reaches
// OnMouseMove.
TEST_F(ImageTest, DoubleClickFiresOnDblClickAndMovesTheirHandler) {
    int doubleClicks = 0;
    int moves = 0;
    Image->SetOnDblClick([&](TObject* Sender) {
        EXPECT_EQ(Sender, Image);
        ++doubleClicks;
    });
    Image->SetOnMouseMove([&](TObject*, TShiftState, int, int) { ++moves; });
    Host.MouseMove(Window(), 150, 50);
    EXPECT_GE(moves, 1);
    Host.DoubleClick(Window(), 150, 50);
    EXPECT_EQ(doubleClicks, 1);
}

// For each of four looks (0 stretched, 1 unstretched, 2 proportional and centred, 3 autosize), a
// file loaded from disk must show exactly what the fully decoded bitmap shows when drawn scaled.
// SetBounds restores the cell each time, since autosize may change it.
TEST_F(ImageTest, LoadingDecodesStraightIntoTheDrawnSizeWithTheSamePixels) {
    char folder[] = "/tmp/image-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    TJpegFixture fixture;
    fixture.Width = 301;
    fixture.Height = 203;
    fixture.Pixel = [](int X, int Y) {
        return PhotoPixel(X, Y, 301, 203);
    };
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(MakeJpeg(fixture));
    TBitmap full;
    full.Assign(&jpeg);
    struct TFile {
        const char* Name;
        TBytes Data;
    };
    const TFile files[] = {{"photo.jpg", jpeg.SaveToBytes()}, {"photo.bmp", full.SaveToBytes()}};
    for (const TFile& file : files) {
        AnsiString path = AnsiString(folder) + "/" + file.Name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.Data.data()),
                   static_cast<std::streamsize>(file.Data.size()));
        for (int look = 0; look < 4; ++look) {
            SCOPED_TRACE(std::string(file.Name) + " look " + std::to_string(look));
            Image->SetStretch(look != 1);
            Image->SetProportional(look == 2);
            Image->SetCenter(look == 2);
            Image->SetAutoSize(look == 3);
            Image->SetBounds(120, 0, 120, 160);
            // The full picture, drawn scaled, against the loaded one.
            Image->Picture()->SetGraphic(&full);
            std::vector<TColor> expected = Screen();
            Image->Picture()->SetGraphic(nullptr);
            Image->Picture()->LoadFromFile(path);
            EXPECT_EQ(Screen(), expected);
            // A bitmap keeps only what is drawn of it; a JPEG keeps its data.
            TRect dest = Image->DestRect();
            // Name[6] is 'b' for "photo.bmp" and 'j' for "photo.jpg". A loaded bitmap is kept only
            // as wide as it is drawn, capped at its 301 pixels, while a JPEG keeps its full width.
            bool bitmap = file.Name[6] == 'b';
            EXPECT_EQ(Image->Picture()->Width(), bitmap ? std::min(dest.Width(), 301) : 301);
        }
    }
    EXPECT_TRUE(Boxes().empty());
    std::filesystem::remove_all(folder);
}

// At 20000 by 20000 the JPEG cannot be decoded at the image's size, and libjpeg reports
// JERR_OUT_OF_MEMORY. The failure must raise one message box across four paints, while the shape
// beneath, the marker above and the background still paint.
TEST_F(ImageTest, APictureThatFailsToDrawIsReportedOnceAndTheRestStillPaints) {
    // A marker over the cell, and a picture too large to decode at the image's size.
    auto* marker = Place<TShape>(130, 10, 20, 20);
    marker->Brush()->SetColor(clRed);
    TJpegFixture fixture;
    fixture.Pixel = [](int, int) {
        return TRgb{0, 0, 255};
    };
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(MakeJpeg(fixture));
    Image->SetBounds(120, 0, 20000, 20000);
    Image->Picture()->SetGraphic(&jpeg);
    for (int paint = 0; paint < 4; ++paint) {
        SCOPED_TRACE(paint);
        Form->Invalidate();
        EXPECT_EQ(Shown(180, 100), PaleGreen) << "what lies beneath the image";
        EXPECT_EQ(Shown(140, 20), clRed) << "the controls above it";
        EXPECT_EQ(Shown(60, 100), clWhite);
    }
    EXPECT_EQ(Boxes(),
              std::vector<AnsiString>{"JPEG エラー #" + std::to_string(JERR_OUT_OF_MEMORY) + "."});
    // Another picture draws again.
    Image->SetBounds(120, 0, 120, 160);
    Image->Picture()->SetGraphic(&jpeg);
    EXPECT_EQ(Shown(180, 100), jpeg.Bitmap()->GetPixel(0, 0));
    EXPECT_EQ(Shown(140, 20), clRed);
    EXPECT_EQ(Boxes().size(), 1u);
}

} // namespace
