/*
 * Exercises a canvas that paints onto a bitmap target: fills, outlines, lines, pen modes, origin
 * and clip stacks, copies and stretches, raw raster operations, change notifications, text, and a
 * canvas scaled by 2 whose logical pixels map onto 2 x 2 target blocks. Most tests build a small
 * white bitmap, draw on its canvas and compare the result as rows of characters from Picture,
 * where '.' is white, '#' black and other letters name colours such as 'r' red or 'b' blue. The
 * expected rows spell out the conventions each operation keeps: half-open rectangles, lines that
 * stop before their end point, and nearest-neighbour sampling by (2x + 1) * W / (2w).
 */
#include "platform/graphics/Canvas.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextDraw.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using Rows = std::vector<std::string>;

namespace {

// Replaces whatever Holder owned with a freshly filled white bitmap and returns that bitmap's
// canvas, so each test keeps Holder alive for as long as it draws through the returned pointer.
TCanvas* Blank(std::unique_ptr<TBitmap>& Holder, int Width, int Height,
               TPixelFormat Format = pf24bit) {
    // 24-bit unless the caller passes another format, which lets one test run the same drawing in
    // every format.
    Holder = MakeFilled(Width, Height, clWhite, Format);
    return Holder->Canvas();
}

} // namespace

// Rect(1, 1, 3, 3) covers columns 1 and 2 and rows 1 and 2: right and bottom are exclusive, giving
// a 2 x 2 block, and the same must hold for the one-bit and device formats.
TEST(Canvas, FillRectIsHalfOpenInEveryPixelFormat) {
    for (TPixelFormat format : {pf1bit, pf24bit, pf32bit, pfDevice}) {
        std::unique_ptr<TBitmap> bitmap;
        TCanvas* canvas = Blank(bitmap, 5, 4, format);
        canvas->Brush()->SetColor(clBlack);
        canvas->FillRect(Rect(1, 1, 3, 3));
        EXPECT_EQ(Picture(*bitmap), (Rows{".....", ".##..", ".##..", "....."}))
            << "format " << int(format);
    }
}

// Neither an inverted rectangle nor a clear brush may touch a pixel, so the bitmap must stay all
// white.
TEST(Canvas, FillRectWithAClearBrushOrAnEmptyRectPaintsNothing) {
    std::unique_ptr<TBitmap> bitmap;
    TCanvas* canvas = Blank(bitmap, 3, 2);
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(Rect(2, 0, 1, 2)); // right before left
    // Set after the colour, so the style change is the last thing before the clear fill.
    canvas->Brush()->SetStyle(bsClear);
    canvas->FillRect(Rect(0, 0, 3, 2));
    EXPECT_EQ(Picture(*bitmap), (Rows{"...", "..."}));
    // Setting a colour makes the clear brush solid again.
    canvas->Brush()->SetColor(clRed);
    EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
}

// One call with the corners given bottom-right first; with a solid pen the outline runs on columns
// 0 to 4 and rows 0 to 2, the last pixels inside the half-open rectangle, and the brush fills only
// what lies within the outline.
TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    struct Case {
        const char* name;
        TPenStyle pen;
        TBrushStyle brush;
        Rows expected;
    };
    const Case cases[] = {
        {"pen and brush", psSolid, bsSolid, {"#####.", "#rrr#.", "#####.", "......"}},
        {"clear brush", psSolid, bsClear, {"#####.", "#...#.", "#####.", "......"}},
        // One pixel short on the right and bottom: a 5 by 3 shape fills 4 by 2.
        {"clear pen", psClear, bsSolid, {"rrrr..", "rrrr..", "......", "......"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TBitmap> bitmap;
        TCanvas* canvas = Blank(bitmap, 6, 4);
        canvas->Pen()->SetColor(clBlack);
        canvas->Pen()->SetStyle(c.pen);
        canvas->Brush()->SetColor(clRed);
        canvas->Brush()->SetStyle(c.brush);
        canvas->Rectangle(5, 3, 0, 0); // corners in any order
        EXPECT_EQ(Picture(*bitmap), c.expected) << c.name;
    }
}

// A 120 by 160 cell drawn with a clear pen fills columns 0 to 118 and rows 0 to 158, one short of
// the half-open rectangle each way; the bitmap is one pixel larger than the cell so the unfilled
// column 119 and row 159 can be read.
TEST(Canvas, ClearPenRectangleOfACellFillsOnePixelLess) {
    std::unique_ptr<TBitmap> bitmap;
    TCanvas* canvas = Blank(bitmap, 121, 161);
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetColor(clBlack);
    canvas->Rectangle(0, 0, 120, 160);
    EXPECT_EQ(bitmap->GetPixel(118, 158), clBlack);
    EXPECT_EQ(bitmap->GetPixel(119, 158), clWhite);
    EXPECT_EQ(bitmap->GetPixel(118, 159), clWhite);
}

// Each case draws one segment on a fresh 5 x 5 board and the end point is never painted, in either
// direction. For (0, 0) to (4, 2) the pixels are (0, 0), (1, 0), (2, 1) and (3, 1); for (0, 0) to
// (1, 4) they are (0, 0), (0, 1), (0, 2) and (1, 3); a zero-length segment paints nothing.
TEST(Canvas, LineToStopsBeforeItsEndPoint) {
    struct Case {
        TPoint from, to;
        Rows expected;
    };
    const Case cases[] = {
        {{0, 1}, {4, 1}, {".....", "####.", ".....", ".....", "....."}},
        {{4, 1}, {0, 1}, {".....", ".####", ".....", ".....", "....."}},
        {{2, 0}, {2, 4}, {"..#..", "..#..", "..#..", "..#..", "....."}},
        {{2, 4}, {2, 0}, {".....", "..#..", "..#..", "..#..", "..#.."}},
        {{0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#.", "....."}},
        {{4, 0}, {0, 4}, {"....#", "...#.", "..#..", ".#...", "....."}},
        {{0, 0}, {4, 2}, {"##...", "..##.", ".....", ".....", "....."}},
        {{0, 0}, {1, 4}, {"#....", "#....", "#....", ".#...", "....."}},
        {{2, 2}, {2, 2}, {".....", ".....", ".....", ".....", "....."}},
    };
    // pfDevice is left out here, unlike the fill test.
    for (TPixelFormat format : {pf1bit, pf24bit, pf32bit}) {
        for (const Case& c : cases) {
            std::unique_ptr<TBitmap> bitmap;
            TCanvas* canvas = Blank(bitmap, 5, 5, format);
            canvas->MoveTo(c.from.X, c.from.Y);
            canvas->LineTo(c.to.X, c.to.Y);
            EXPECT_EQ(Picture(*bitmap), c.expected)
                << "(" << c.from.X << "," << c.from.Y << ") to (" << c.to.X << "," << c.to.Y
                << "), format " << int(format);
            // The pen position becomes the end point even though that pixel stays unpainted,
            // including the zero-length case.
            EXPECT_EQ(canvas->PenPos(), c.to);
        }
    }
}

TEST(Canvas, PenModesCombineWithTheTarget) {
    // MakeBitmap builds a 4 x 1 row of black, red, white and blue from the letters.
    auto bitmap = MakeBitmap({"#r.b"});
    TCanvas* canvas = bitmap->Canvas();
    canvas->Pen()->SetColor(clWhite);
    // Xor with white inverts every channel: black becomes white, red cyan, white black and blue
    // yellow; LineTo to x = 4 covers all four pixels because the end point is excluded.
    canvas->Pen()->SetMode(pmXor);
    canvas->MoveTo(0, 0);
    canvas->LineTo(4, 0);
    EXPECT_EQ(Picture(*bitmap), (Rows{".c#y"}));
    canvas->MoveTo(0, 0);
    canvas->LineTo(4, 0); // a second xor restores the row
    EXPECT_EQ(Picture(*bitmap), (Rows{"#r.b"}));
    // pmNot inverts the destination whatever the pen colour; the segment from 0 to 2 covers only
    // the black and red pixels, which become white and cyan.
    canvas->Pen()->SetMode(pmNot);
    canvas->MoveTo(0, 0);
    canvas->LineTo(2, 0);
    EXPECT_EQ(Picture(*bitmap), (Rows{".c.b"}));
}

// Coordinates near the int limits must still produce exactly the visible part: the line fills row
// 1 across all three columns, and the rectangle, whose top is 2 and bottom far below, fills only
// row 2.
TEST(Canvas, LinesAndShapesAreClippedAtTheBitmapEdges) {
    std::unique_ptr<TBitmap> bitmap;
    TCanvas* canvas = Blank(bitmap, 3, 3);
    canvas->MoveTo(-1000000000, 1);
    canvas->LineTo(1000000000, 1);
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(Rect(-2000000000, 2, 2000000000, 2000000000));
    EXPECT_EQ(Picture(*bitmap), (Rows{"...", "###", "rrr"}));
}

TEST(Canvas, AClippedLinePaintsThePixelsOfTheWholeLine) {
    // The same lines on a large bitmap and, through an origin, on a small one that sees only
    // a window of it: clipping must not move a single pixel.
    struct Line {
        TPoint from, to;
    };
    // The lines start and end well outside the 10 x 10 window and cross it at different slopes and
    // in both directions.
    const Line lines[] = {{{-50, -20}, {60, 35}},
                          {{60, 35}, {-50, -20}},
                          {{3, -40}, {9, 70}},
                          {{40, -7}, {-30, 12}},
                          {{-25, 25}, {25, -25}}};
    // Counts black pixels seen in the windows, so the test cannot pass with lines that all miss
    // the window.
    int painted = 0;
    for (const Line& line : lines) {
        std::unique_ptr<TBitmap> large;
        TCanvas* whole = Blank(large, 200, 200);
        // Origin (100, 100) puts canvas (0, 0) at the centre of the large bitmap, so every
        // endpoint above lands inside it.
        whole->MoveOrigin(100, 100);
        whole->MoveTo(line.from.X, line.from.Y);
        whole->LineTo(line.to.X, line.to.Y);
        std::unique_ptr<TBitmap> small;
        TCanvas* window = Blank(small, 10, 10);
        window->MoveOrigin(-2, -3); // the window shows canvas (2, 3) to (12, 13)
        window->MoveTo(line.from.X, line.from.Y);
        window->LineTo(line.to.X, line.to.Y);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                // Small pixel (x, y) is canvas (x + 2, y + 3), which the large bitmap holds at (x
                // + 102, y + 103).
                ASSERT_EQ(small->GetPixel(x, y), large->GetPixel(x + 102, y + 103))
                    << "line (" << line.from.X << "," << line.from.Y << ") to (" << line.to.X << ","
                    << line.to.Y << ") at " << x << "," << y;
                painted += small->GetPixel(x, y) == clBlack;
            }
        }
    }
    EXPECT_GT(painted, 20);
}

// Models a parent painting a child: origin moves and clip intersections nest, and each
// RestoreState pops one SaveState.
TEST(Canvas, OriginAndClipLetAParentPaintAChild) {
    std::unique_ptr<TBitmap> bitmap;
    TCanvas* canvas = Blank(bitmap, 6, 4);
    canvas->Brush()->SetColor(clRed);
    canvas->SaveState();
    canvas->MoveOrigin(2, 1);
    // The clip is given in the moved coordinates, so it covers bitmap columns 2 to 4 and rows 1
    // and 2.
    canvas->IntersectClip(Rect(0, 0, 3, 2));
    EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 3, 2));
    EXPECT_EQ(canvas->Origin(), Point(2, 1));
    // The oversized fill lands only inside the clip, painting the six red pixels of the expected
    // picture.
    canvas->FillRect(Rect(-10, -10, 10, 10));
    canvas->SaveState();
    // Origins add up: canvas (0, 0) is now bitmap (3, 2), and the outer clip reads (-1, -1, 2, 1)
    // in these coordinates.
    canvas->MoveOrigin(1, 1);
    canvas->IntersectClip(Rect(-5, -5, 1, 1)); // narrows, never widens
    EXPECT_EQ(canvas->ClipRect(), Rect(-1, -1, 1, 1));
    // Canvas (0, 0) is bitmap (3, 2), the '#' in the third row of the final picture.
    canvas->SetPixels(0, 0, clBlack);
    canvas->SetPixels(1, 0, clBlack); // outside the clip
    EXPECT_EQ(canvas->Pixels(0, 0), clBlack);
    // Bitmap (4, 2) holds red, but a read outside the clip reports clNone instead of the pixel.
    EXPECT_EQ(canvas->Pixels(1, 0), clNone);
    canvas->RestoreState();
    EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 3, 2));
    canvas->RestoreState();
    EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 6, 4));
    EXPECT_EQ(canvas->Origin(), Point(0, 0));
    // Two restores bring back the whole-bitmap clip and origin (0, 0).
    EXPECT_EQ(Picture(*bitmap), (Rows{"......", "..rrr.", "..r#r.", "......"}));
}

// A default bitmap has no size yet, so its canvas clip is the empty rectangle, and the clip
// follows SetSize without any call on the canvas.
TEST(Canvas, TheClipFollowsTheBitmapSize) {
    TBitmap bitmap;
    TCanvas* canvas = bitmap.Canvas();
    EXPECT_EQ(canvas->ClipRect(), TRect{});
    bitmap.SetSize(4, 3);
    EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 4, 3));
}

// Doubling a 2 x 2 source into 4 x 4 turns each source pixel into a 2 x 2 block; column 4 and row
// 4 lie outside the destination rectangle and stay white.
TEST(Canvas, CopyRectScalesByNearestNeighbour) {
    auto source = MakeBitmap({"rg", "by"});
    std::unique_ptr<TBitmap> dest;
    TCanvas* canvas = Blank(dest, 5, 5);
    canvas->CopyRect(Rect(0, 0, 4, 4), source->Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Picture(*dest), (Rows{"rrgg.", "rrgg.", "bbyy.", "bbyy.", "....."}));

    // Shrinking samples the source pixel under each destination pixel's centre.
    auto strip = MakeBitmap({"rgbymc"});
    std::unique_ptr<TBitmap> small;
    // Destination x samples source column (2x + 1) * 6 / 6 = 2x + 1, that is 1, 3 and 5: green,
    // yellow and cyan.
    Blank(small, 3, 1)->CopyRect(Rect(0, 0, 3, 1), strip->Canvas(), Rect(0, 0, 6, 1));
    EXPECT_EQ(Picture(*small), (Rows{"gyc"}));
}

TEST(Canvas, StretchSamplingIsExactIntegerArithmetic) {
    // Each source column has its own colour, so every destination pixel tells which column it
    // took. The rule is (2x + 1) * W / (2w), for shrinking and growing alike.
    for (int sourceWidth = 1; sourceWidth <= 40; ++sourceWidth) {
        TBitmap source;
        source.SetSize(sourceWidth, 1);
        for (int x = 0; x < sourceWidth; ++x)
            source.SetPixel(x, 0, static_cast<TColor>(x));
        for (int destWidth = 1; destWidth <= 40; ++destWidth) {
            TBitmap dest;
            dest.SetSize(destWidth, 1);
            // StretchDraw takes the whole source bitmap as its source rectangle.
            dest.Canvas()->StretchDraw(Rect(0, 0, destWidth, 1), &source);
            for (int x = 0; x < destWidth; ++x) {
                // For a source of 3 and a destination of 2, x = 0 takes column 1 * 3 / 4 = 0 and x
                // = 1 takes 3 * 3 / 4 = 2; ASSERT stops the sweep of all 1600 size pairs at the
                // first wrong pixel.
                ASSERT_EQ(dest.GetPixel(x, 0),
                          static_cast<TColor>((2 * x + 1) * sourceWidth / (2 * destWidth)))
                    << sourceWidth << " -> " << destWidth << " at " << x;
            }
        }
    }
}

TEST(Canvas, PlainCopiesBetweenRowLayoutsMatchTheSampledPixels) {
    // Whole rows are copied or converted where the columns follow one another; scaled,
    // mirrored and clipped copies take each sampled pixel. Every way gives the same pixels,
    // and a 32-bit pixel's fourth byte is 0 unless it came from a 32-bit source.
    struct TPlacement {
        const char* Name;
        int Left, Right; // destination columns, Right < Left mirrors
    };
    // 'grown' maps 7 columns onto 15, 'shrunk' onto 3, 'mirrored' onto columns 1 to 7 from right
    // to left, and 'off the left' onto columns -3 to 3, so three columns are clipped away.
    const TPlacement placements[] = {
        {"same size", 1, 1 + 7}, {"grown", 0, 15},        {"shrunk", 2, 5},
        {"mirrored", 8, 1},      {"off the left", -3, 4},
    };
    // All four pairs of 24- and 32-bit source and destination run for each placement.
    for (TPixelFormat sourceFormat : {pf24bit, pf32bit})
        for (TPixelFormat destFormat : {pf24bit, pf32bit})
            for (const TPlacement& p : placements) {
                TBitmap source;
                source.SetPixelFormat(sourceFormat);
                source.SetSize(7, 2);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 7; ++x)
                        source.SetPixel(x, y, RGB(30 * x + 1, 100 * y + 2, 3 * x + y));
                auto dest = MakeFilled(16, 2, clWhite, destFormat);
                dest->Canvas()->CopyRect(Rect(p.Left, 0, p.Right, 2), source.Canvas(),
                                         Rect(0, 0, 7, 2));
                const int left = std::min(p.Left, p.Right);
                const int width = std::abs(p.Right - p.Left);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 16; ++x) {
                        TColor expected = clWhite;
                        if (x >= left && x < left + width) {
                            // The same sampling rule as the stretch test; for 'grown', x = 14
                            // takes 29 * 7 / 30 = 6, the last source column.
                            int sx = (2 * (x - left) + 1) * 7 / (2 * width);
                            // A mirrored copy takes its sample from the opposite end of the source
                            // row.
                            if (p.Right < p.Left)
                                sx = 6 - sx;
                            expected = source.GetPixel(sx, y);
                        }
                        ASSERT_EQ(dest->GetPixel(x, y), expected)
                            << p.Name << " " << BitsPerPixel(sourceFormat) << " to "
                            << BitsPerPixel(destFormat) << " at " << x << "," << y;
                        // ScanLine(y)[4 * x + 3] is the fourth byte of pixel x in a 32-bit row; a
                        // 24-bit source has no such byte to copy, so it must come out 0.
                        if (destFormat == pf32bit && sourceFormat == pf24bit) {
                            ASSERT_EQ(dest->ScanLine(y)[4 * x + 3], 0) << p.Name << " at " << x;
                        }
                    }
            }
}

TEST(Canvas, CopyRectDropsWhatFallsOutsideAndReadsNothingOutsideTheSource) {
    auto source = MakeBitmap({"rg", "by"});
    std::unique_ptr<TBitmap> dest;
    TCanvas* canvas = Blank(dest, 3, 3);
    // Destination hangs over the top-left edge: only the bottom-right quarter lands.
    canvas->CopyRect(Rect(-1, -1, 1, 1), source->Canvas(), Rect(0, 0, 2, 2));
    // Source rectangle reaches past the source's right and bottom: those pixels stay.
    canvas->CopyRect(Rect(1, 1, 3, 3), source->Canvas(), Rect(1, 1, 3, 3));
    // The first copy leaves only source (1, 1), yellow, at (0, 0); the second is unscaled and
    // reads only that same pixel into (1, 1), while the three positions past the source edge leave
    // their destination pixels white.
    EXPECT_EQ(Picture(*dest), (Rows{"y..", ".y.", "..."}));
}

TEST(Canvas, CopyRectWithinOneBitmapReadsTheOldPixels) {
    // A first column stretched over the whole bitmap, as a gradient fill does.
    auto bitmap = MakeBitmap({"r..", "g..", "b.."});
    TCanvas* canvas = bitmap->Canvas();
    // Every destination column samples column 0, which this copy rewrites only with its own
    // colour, so each row takes the colour of its first pixel.
    canvas->CopyRect(Rect(0, 0, 3, 3), canvas, Rect(0, 0, 1, 3));
    EXPECT_EQ(Picture(*bitmap), (Rows{"rrr", "ggg", "bbb"}));
    // Overlapping shift to the right.
    auto row = MakeBitmap({"rgb."});
    // Destination columns 1 to 3 take source columns 0 to 2; a left-to-right copy reading pixels
    // it had already written would give "rrrr", so "rrgb" shows the old pixels were read.
    row->Canvas()->CopyRect(Rect(1, 0, 4, 1), row->Canvas(), Rect(0, 0, 3, 1));
    EXPECT_EQ(Picture(*row), (Rows{"rrgb"}));
}

TEST(Canvas, CopyRectHonoursTheCopyModeAndTheSourceOrigin) {
    auto source = MakeBitmap({"#.", ".#"});
    auto dest = MakeBitmap({"rr", "rr"});
    TCanvas* canvas = dest->Canvas();
    canvas->SetCopyMode(cmSrcPaint); // source or destination
    canvas->CopyRect(Rect(0, 0, 2, 2), source->Canvas(), Rect(0, 0, 2, 2));
    // A black source (all bits 0) leaves the red, and a white source (all bits 1) gives white.
    EXPECT_EQ(Picture(*dest), (Rows{"r.", ".r"}));

    auto wide = MakeBitmap({"rgby"});
    wide->Canvas()->MoveOrigin(-2, 0); // canvas (0, 0) is bitmap (-2, 0): (2, 0) is bitmap (0, 0)
    std::unique_ptr<TBitmap> out;
    // The source rectangle (2, 0, 4, 1) therefore reads bitmap columns 0 and 1, red and green.
    Blank(out, 2, 1)->CopyRect(Rect(0, 0, 2, 1), wide->Canvas(), Rect(2, 0, 4, 1));
    EXPECT_EQ(Picture(*out), (Rows{"rg"}));
}

TEST(Canvas, DrawLeavesOutTheTransparentColour) {
    auto glyph = MakeBitmap({"m#m", "#m#", "mrr"});
    glyph->SetTransparent(true); // clDefault: the bottom-left pixel, magenta
    auto dest = MakeBitmap({"yyyy", "yyyy", "yyyy"});
    // Drawn at (1, 0), the glyph's three columns land on destination columns 1 to 3; every magenta
    // pixel is skipped, so the last row keeps yellow under 'm' and takes the two reds.
    dest->Canvas()->Draw(1, 0, glyph.get());
    EXPECT_EQ(Picture(*dest), (Rows{"yy#y", "y#y#", "yyrr"}));

    // Changing the transparent colour makes magenta opaque and red the colour to skip, here
    // through a stretch that doubles each column: row 2 becomes magenta twice and the red columns
    // stay yellow.
    glyph->SetTransparentColor(clRed);
    auto stretched = MakeBitmap({"yyyyyy", "yyyyyy", "yyyyyy"});
    stretched->Canvas()->StretchDraw(Rect(0, 0, 6, 3), glyph.get());
    EXPECT_EQ(Picture(*stretched), (Rows{"mm##mm", "##mm##", "mmyyyy"}));

    // With transparency off the whole glyph is copied, so the result is the glyph itself.
    glyph->SetTransparent(false);
    auto opaque = MakeBitmap({"yyy", "yyy", "yyy"});
    opaque->Canvas()->Draw(0, 0, glyph.get());
    EXPECT_EQ(Picture(*opaque), Picture(*glyph));
}

TEST(Canvas, DrawGoesThroughTheOriginAndClip) {
    auto glyph = MakeBitmap({"rg", "by"});
    std::unique_ptr<TBitmap> dest;
    TCanvas* canvas = Blank(dest, 4, 3);
    canvas->MoveOrigin(1, 1);
    canvas->IntersectClip(Rect(0, 0, 1, 2));
    canvas->Draw(0, 0, glyph.get());
    // Origin (1, 1) places the glyph at bitmap (1, 1), and the clip of one column by two rows lets
    // through only its first column, red over blue.
    EXPECT_EQ(Picture(*dest), (Rows{"....", ".r..", ".b.."}));
}

// With the target's default text colour black and background white, the one-bit source comes out
// as its own black and white pixels, whatever red lay underneath.
TEST(Canvas, MonochromeBitmapsDrawInBlackAndWhite) {
    auto mono = MakeBitmap({"#.", ".#"}, pf1bit);
    auto dest = MakeBitmap({"rr", "rr"});
    dest->Canvas()->Draw(0, 0, mono.get());
    EXPECT_EQ(Picture(*dest), (Rows{"#.", ".#"}));
}

TEST(Canvas, StencilBitBltPaintsTheBrushWhereBitsAreSet) {
    // An edge stencil: set (white) bits mark where the etched colour goes.
    auto stencil = MakeBitmap({".#.", "#.#"}, pf1bit);
    ASSERT_EQ(stencil->PixelFormat(), pf1bit);
    for (TPixelFormat format : {pf24bit, pf32bit, pf1bit}) {
        // A one-bit target cannot hold lime, so its 'g' cells are built black; reading back with
        // the lime palette then shows them as '#'.
        auto dest = MakeBitmap({"ggggg", "ggggg", "ggggg"}, format,
                               {{'g', format == pf1bit ? clBlack : clLime},
                                {'b', clBlue},
                                {'.', clWhite},
                                {'#', clBlack}});
        TCanvas* canvas = dest->Canvas();
        // White on the one-bit target, which has only black and white.
        canvas->Brush()->SetColor(format == pf1bit ? clWhite : clBlue);
        // Text and background colours are set explicitly so the one-bit stencil maps to black and
        // white on every target.
        SetTextColor(canvas->Handle(), clBlack);
        SetBkColor(canvas->Handle(), clWhite);
        // The raster operation is passed as a raw code; the 3 x 2 stencil lands at (1, 1).
        ASSERT_TRUE(
            BitBlt(canvas->Handle(), 1, 1, 3, 2, stencil->Canvas()->Handle(), 0, 0, 0x00E20746));
        // Colour targets turn the pixels under the white stencil bits blue and keep lime
        // elsewhere; on the one-bit target the same pixels become white and the rest black.
        Rows expected =
            format == pf1bit ? Rows{"#####", "#.#.#", "##.##"} : Rows{"ggggg", "gbgbg", "ggbgg"};
        EXPECT_EQ(Picture(*dest, {{'g', clLime}, {'b', clBlue}, {'.', clWhite}, {'#', clBlack}}),
                  expected)
            << "format " << int(format);
    }
}

TEST(Canvas, MonochromeSourcesTakeTheTextAndBackgroundColours) {
    auto mono = MakeBitmap({"#.", ".#"}, pf1bit);
    auto dest = MakeBitmap({"..", ".."});
    HDC dc = dest->Canvas()->Handle();
    // The returned previous colours show the defaults: black text on a white background.
    EXPECT_EQ(SetTextColor(dc, clRed), clBlack);
    EXPECT_EQ(SetBkColor(dc, clBlue), clWhite);
    // The one-bit source's black pixels take the text colour and its white ones the background,
    // giving red and blue.
    BitBlt(dc, 0, 0, 2, 2, mono->Canvas()->Handle(), 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(*dest), (Rows{"rb", "br"}));
}

TEST(Canvas, EveryRasterOperationFollowsItsTruthTable) {
    // Four destination pixels hold the four (source, destination) bit pairs; the brush gives
    // the pattern bit. Black is 0 and white 1 in every colour bit.
    auto source = MakeBitmap({"##.."});
    // All 256 operation bytes are tried, each with a black and then a white brush.
    for (int code = 0; code < 256; ++code) {
        for (int p = 0; p < 2; ++p) {
            // Destination "#.#." gives d = x % 2 and source "##.." gives s = 1 from column 2, so
            // the four pixels hold the pairs (0, 0), (0, 1), (1, 0) and (1, 1).
            auto dest = MakeBitmap({"#.#."});
            TCanvas* canvas = dest->Canvas();
            canvas->Brush()->SetColor(p != 0 ? clWhite : clBlack);
            // The 8-bit table goes into bits 16 to 23 of the raster code, with the other bits 0.
            TCopyMode rop = static_cast<TCopyMode>(code) << 16;
            BitBlt(canvas->Handle(), 0, 0, 4, 1, source->Canvas()->Handle(), 0, 0, rop);
            for (int x = 0; x < 4; ++x) {
                int s = x >= 2 ? 1 : 0;
                int d = x % 2;
                // The result is bit p * 4 + s * 2 + d of the code: for 0xAA only odd bits are set,
                // so every pixel keeps its destination, and for 0xF0 every pixel takes the
                // pattern.
                int bit = (code >> ((p << 2) | (s << 1) | d)) & 1;
                ASSERT_EQ(dest->GetPixel(x, 0), bit != 0 ? clWhite : clBlack)
                    << "rop " << code << " p " << p << " s " << s << " d " << d;
            }
        }
    }
}

TEST(Canvas, StretchBltScalesAndMirrors) {
    auto source = MakeBitmap({"rgb"});
    std::unique_ptr<TBitmap> dest;
    TCanvas* canvas = Blank(dest, 6, 2);
    // Growing 3 columns to 6 doubles each one.
    StretchBlt(canvas->Handle(), 0, 0, 6, 1, source->Canvas()->Handle(), 0, 0, 3, 1, SRCCOPY);
    // A negative width mirrors: the run goes leftwards from x = 6.
    StretchBlt(canvas->Handle(), 6, 1, -6, 1, source->Canvas()->Handle(), 0, 0, 3, 1, SRCCOPY);
    // The mirrored run starts at x = 6 and goes left, so source column 0 lands on columns 5 and 4
    // and the second row reads blue, green, red from the left.
    EXPECT_EQ(Picture(*dest), (Rows{"rrggbb", "bbggrr"}));
}

// Operations that read only pattern and destination accept a null source; SRCCOPY with no source
// fails, as does a null target, and the failed calls leave every pixel alone.
TEST(Canvas, RasterFunctionsWithoutASourceUseOnlyPatternAndDestination) {
    auto dest = MakeBitmap({"r.", "#b"});
    TCanvas* canvas = dest->Canvas();
    // Inverting the first row turns red into cyan and white into black.
    EXPECT_TRUE(BitBlt(canvas->Handle(), 0, 0, 2, 1, nullptr, 0, 0, cmDstInvert));
    canvas->Brush()->SetColor(clLime);
    // Copies the lime brush into the single pixel (0, 1), which was black.
    EXPECT_TRUE(BitBlt(canvas->Handle(), 0, 1, 1, 1, nullptr, 0, 0, cmPatCopy));
    EXPECT_FALSE(BitBlt(canvas->Handle(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 2, canvas->Handle(), 0, 0, SRCCOPY));
    EXPECT_EQ(Picture(*dest), (Rows{"c#", "gb"}));
}

// Each colour becomes a bit by its grey level: yellow ends white and blue black, clGray ends white
// and 0x7F7F7F black.
TEST(Canvas, ColoursDrawnOnAMonochromeTargetBecomeBitsByGreyLevel) {
    std::unique_ptr<TBitmap> bitmap;
    TCanvas* canvas = Blank(bitmap, 4, 1, pf1bit);
    const TColor colours[] = {clYellow, clBlue, clGray, 0x7F7F7F};
    for (int x = 0; x < 4; ++x)
        canvas->SetPixels(x, 0, colours[x]);
    EXPECT_EQ(Picture(*bitmap), (Rows{".#.#"}));
}

// Every drawing operation must raise the bitmap's change event exactly once, with the bitmap as
// sender; moving the pen, changing a tool and reading a pixel must raise none.
TEST(Canvas, EveryDrawingOperationNotifiesTheBitmap) {
    auto bitmap = MakeFilled(4, 4, clWhite);
    auto other = MakeFilled(2, 2, clRed);
    int changes = 0;
    // Captures by reference so it can compare the sender and count into changes, which each case
    // resets.
    bitmap->SetOnChange([&](TObject* Sender) {
        EXPECT_EQ(Sender, bitmap.get());
        ++changes;
    });
    TCanvas* canvas = bitmap->Canvas();
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"FillRect",
         [&] {
             canvas->FillRect(Rect(0, 0, 1, 1));
         }},
        {"Rectangle",
         [&] {
             canvas->Rectangle(0, 0, 2, 2);
         }},
        {"LineTo",
         [&] {
             canvas->LineTo(3, 3);
         }},
        {"Pixels",
         [&] {
             canvas->SetPixels(1, 1, clBlue);
         }},
        {"CopyRect",
         [&] {
             canvas->CopyRect(Rect(0, 0, 2, 2), other->Canvas(), Rect(0, 0, 2, 2));
         }},
        {"Draw",
         [&] {
             canvas->Draw(1, 1, other.get());
         }},
        {"StretchDraw",
         [&] {
             canvas->StretchDraw(Rect(0, 0, 4, 4), other.get());
         }},
        {"BitBlt",
         [&] {
             BitBlt(canvas, 0, 0, 1, 1, other->Canvas(), 0, 0, SRCCOPY);
         }},
    };
    // The cases run in order on one canvas, so LineTo starts from whatever pen position the
    // earlier calls left.
    for (const Case& c : cases) {
        changes = 0;
        c.draw();
        EXPECT_EQ(changes, 1) << c.name;
    }
    // Calls that only move the pen, change a tool or read a pixel leave the count at 0.
    changes = 0;
    canvas->MoveTo(0, 0);
    canvas->Pen()->SetColor(clRed);
    canvas->Pixels(0, 0);
    EXPECT_EQ(changes, 0);
}

// A canvas with no target ignores drawing, reads clNone and has an empty clip; attaching a bitmap
// later makes it read that bitmap.
TEST(Canvas, ACanvasWithoutATargetDrawsNothing) {
    TCanvas canvas;
    canvas.FillRect(Rect(0, 0, 10, 10));
    canvas.LineTo(5, 5);
    canvas.Rectangle(0, 0, 3, 3);
    EXPECT_EQ(canvas.Pixels(0, 0), clNone);
    EXPECT_EQ(canvas.ClipRect(), TRect{});
    auto bitmap = MakeFilled(2, 2, clRed);
    canvas.SetTarget(bitmap.get());
    EXPECT_EQ(canvas.Pixels(1, 1), clRed);
}

// SetPen and SetBrush copy the properties of the given object, so later changes to it do not reach
// the canvas; assigning a brush to a pen throws EConvertError.
TEST(Canvas, FontPenAndBrushAreCopiesOfWhatIsAssigned) {
    TCanvas canvas;
    TPen pen;
    pen.SetColor(clRed);
    pen.SetWidth(3);
    canvas.SetPen(&pen);
    pen.SetColor(clBlue);
    EXPECT_EQ(canvas.Pen()->Color(), clRed);
    EXPECT_EQ(canvas.Pen()->Width(), 3);
    TBrush brush;
    brush.SetStyle(bsClear);
    canvas.SetBrush(&brush);
    EXPECT_EQ(canvas.Brush()->Style(), bsClear);
    EXPECT_THROW(canvas.Pen()->Assign(&brush), EConvertError);
}

TEST(Canvas, WidePensAndDashes) {
    std::unique_ptr<TBitmap> bitmap;
    TCanvas* canvas = Blank(bitmap, 6, 5);
    canvas->Pen()->SetWidth(3);
    canvas->MoveTo(1, 2);
    // The segment paints x = 1 to 4 at y = 2, so the squares span columns 0 to 5 and rows 1 to 3.
    canvas->LineTo(5, 2);
    // A square of the pen's width around each point of the line.
    EXPECT_EQ(Picture(*bitmap), (Rows{"......", "######", "######", "######", "......"}));

    std::unique_ptr<TBitmap> dotted;
    canvas = Blank(dotted, 14, 1);
    // psDot here paints runs of three pixels with gaps of three, starting with a painted run; the
    // line from 0 to 14 covers columns 0 to 13 and ends two pixels into its third run.
    canvas->Pen()->SetStyle(psDot);
    canvas->MoveTo(0, 0);
    canvas->LineTo(14, 0);
    EXPECT_EQ(Picture(*dotted), (Rows{"###...###...##"}));
}

namespace {

// A white 24-bit bitmap whose canvas writes black one-bit IPAPGothic at 12 px (cell 13).
std::unique_ptr<TBitmap> TextBoard(int Width, int Height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, Width, Height));
    canvas->Font()->SetColor(clBlack);
    // Non-antialiased glyphs leave only the font colour and the background, so tests can compare
    // exact pixels and bounding boxes.
    canvas->Font()->SetQuality(fqNonAntialiased);
    return bitmap;
}

// Returns the smallest rectangle holding every pixel that differs from Background, or an empty
// rectangle when none does.
TRect TextInk(TBitmap& Bitmap, TColor Background) {
    // Starts inverted, left at the width and right at 0, so the first differing pixel sets all
    // four edges; if nothing differs it stays empty and TRect{} is returned.
    TRect ink{Bitmap.Width(), Bitmap.Height(), 0, 0};
    for (int y = 0; y < Bitmap.Height(); ++y)
        for (int x = 0; x < Bitmap.Width(); ++x)
            if (Bitmap.GetPixel(x, y) != Background)
                ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                       std::max(ink.Bottom, y + 1)};
    return IsRectEmpty(ink) ? TRect{} : ink;
}

} // namespace

// TextWidth sums the advances of the UTF-8 text: 9 for the full-width letter, 12 for the circled
// digit and 7 for 'a' at this size, with a cell 13 high; empty text is 0 wide.
TEST(CanvasText, WidthAndHeightInTheFont) {
    auto bitmap = TextBoard(10, 10);
    TCanvas* canvas = bitmap->Canvas();
    EXPECT_EQ(canvas->TextWidth("Ａ①a"), 9 + 12 + 7);
    EXPECT_EQ(canvas->TextWidth(""), 0);
    EXPECT_EQ(canvas->TextHeight("a"), 13);
    // No prefix processing here.
    EXPECT_EQ(canvas->TextWidth("&&"), 2 * canvas->TextWidth("&"));
    // A height of -21 widens the same three characters to 15, 21 and 12 and makes the cell 22
    // high, even for empty text.
    canvas->Font()->SetHeight(-21);
    EXPECT_EQ(canvas->TextWidth("Ａ①a"), 15 + 21 + 12);
    EXPECT_EQ(canvas->TextHeight(""), 22);
}

// TextOut puts the top-left of the text cell at the given point and leaves the pen at the text's
// right end on the same row.
TEST(CanvasText, TextOutDrawsAtTheTopLeftAndMovesThePen) {
    auto bitmap = TextBoard(60, 30);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(5, 4, "ab");
    TRect ink = TextInk(*bitmap, clWhite);
    EXPECT_GE(ink.Left, 5);
    EXPECT_GE(ink.Top, 4);
    EXPECT_LE(ink.Right, 5 + canvas->TextWidth("ab"));
    EXPECT_LE(ink.Bottom, 4 + 11); // nothing below the baseline in "ab"
    // The pen moves by exactly the measured width, here TextWidth("ab") from x = 5.
    EXPECT_EQ(canvas->PenPos(), (TPoint{5 + canvas->TextWidth("ab"), 4}));
    // The same glyphs as DrawText puts at that point.
    auto same = TextBoard(60, 30);
    TRect r = Rect(5, 4, 60, 30);
    // A length of -1 takes the string up to its terminator; DT_NOPREFIX keeps '&' literal, as
    // TextWidth does.
    DrawText(same->Canvas()->Handle(), "ab", -1, &r, DT_NOPREFIX);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(bitmap->GetPixel(x, y), same->GetPixel(x, y)) << x << ", " << y;
}

// With the default solid brush TextOut first fills the whole cell, x from 5 to 5 + width and y
// from 4 to 16, in the brush colour.
TEST(CanvasText, ASolidBrushFillsTheTextCell) {
    auto bitmap = TextBoard(60, 30);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clYellow);
    canvas->TextOut(5, 4, "ab");
    int width = canvas->TextWidth("ab");
    // The cell is the background; the ink inside it is the font colour.
    EXPECT_EQ(TextInk(*bitmap, clWhite), Bounds(5, 4, width, 13));
    for (int y = 4; y < 17; ++y)
        for (int x = 5; x < 5 + width; ++x) {
            TColor c = bitmap->GetPixel(x, y);
            EXPECT_TRUE(c == clYellow || c == clBlack);
        }
    // (5, 16) is the cell's last row, below any ink of "ab", so it shows the fill.
    EXPECT_EQ(bitmap->GetPixel(5, 16), clYellow);
}

// TextRect starts the text at (2, 2) but keeps its ink inside the rectangle: two circled digits
// from x = 2 would reach past x = 8, and nothing lands there.
TEST(CanvasText, TextRectIsClippedToItsRectangle) {
    auto bitmap = TextBoard(60, 30);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(Rect(0, 0, 8, 30), 2, 2, "①①");
    TRect ink = TextInk(*bitmap, clWhite);
    EXPECT_FALSE(IsRectEmpty(ink));
    EXPECT_LE(ink.Right, 8);
    // With a solid brush the whole rectangle is filled first.
    canvas->Brush()->SetColor(clAqua);
    // With the solid brush the rectangle (20, 0, 40, 20) is filled edge to edge before the text,
    // and column 40 lies outside it.
    canvas->TextRect(Rect(20, 0, 40, 20), 22, 2, "a");
    EXPECT_EQ(bitmap->GetPixel(20, 19), clAqua);
    EXPECT_EQ(bitmap->GetPixel(39, 0), clAqua);
    EXPECT_EQ(bitmap->GetPixel(40, 0), clWhite);
}

// Origin (10, 6) and a clip 6 wide keep the glyph within bitmap columns 10 to 15 and rows from 6
// down; the state is restored before the ink is measured.
TEST(CanvasText, TextFollowsTheOriginAndTheClip) {
    auto bitmap = TextBoard(60, 30);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->SaveState();
    canvas->MoveOrigin(10, 6);
    canvas->IntersectClip(Rect(0, 0, 6, 30));
    canvas->TextOut(0, 0, "①");
    canvas->RestoreState();
    TRect ink = TextInk(*bitmap, clWhite);
    EXPECT_GE(ink.Left, 10);
    EXPECT_GE(ink.Top, 6);
    EXPECT_LE(ink.Right, 16);
}

// The same drawing on a canvas and on a canvas of twice the scale: whatever is laid out in
// whole logical pixels (fills, outlines, straight lines and their dashes, pixels, bitmaps,
// origin and clip) covers exactly the matching 2 x 2 blocks.
TEST(ScaledCanvas, LogicalPixelsCoverWholeBlocksOfTheTarget) {
    // The tile's six pixels, stretched over 6 x 4 logical pixels in one scene, test bitmap
    // sampling on the scaled canvas.
    const auto tile = MakeBitmap({"rgb", "byk"});
    using TScene = std::function<void(TCanvas*)>;
    const TScene scenes[] = {
        [](TCanvas* c) {
            c->Brush()->SetColor(clRed);
            c->FillRect(Rect(1, 1, 5, 3));
        },
        [](TCanvas* c) {
            c->Pen()->SetStyle(psClear);
            c->Brush()->SetColor(clBlue);
            c->Rectangle(0, 0, 4, 3);
        },
        [](TCanvas* c) {
            c->Pen()->SetColor(clRed);
            c->Brush()->SetColor(clYellow);
            c->Rectangle(1, 0, 6, 4);
        },
        [](TCanvas* c) {
            c->Pen()->SetWidth(2);
            c->Brush()->SetStyle(bsClear);
            c->Rectangle(1, 1, 7, 5);
        },
        [](TCanvas* c) {
            c->MoveTo(0, 2);
            c->LineTo(6, 2);
            c->MoveTo(3, 5);
            c->LineTo(3, 0);
            c->Pen()->SetWidth(2);
            c->MoveTo(7, 1);
            c->LineTo(5, 1);
        },
        [](TCanvas* c) {
            c->Pen()->SetStyle(psDot);
            c->MoveTo(0, 1);
            c->LineTo(8, 1);
            c->Pen()->SetStyle(psDash);
            c->Brush()->SetStyle(bsClear);
            c->Rectangle(0, 3, 8, 6);
        },
        [](TCanvas* c) {
            c->SetPixels(2, 3, clRed);
            c->SetPixels(7, 5, clBlue);
        },
        [&](TCanvas* c) { c->StretchDraw(Rect(1, 1, 7, 5), tile.get()); },
        [](TCanvas* c) {
            // Origin and clip are in logical pixels, so the red fill covers logical columns 2 to 4
            // and rows 1 and 2 on both canvases.
            c->SaveState();
            c->MoveOrigin(2, 1);
            c->IntersectClip(Rect(0, 0, 3, 2));
            EXPECT_EQ(c->ClipRect(), Rect(0, 0, 3, 2));
            c->Brush()->SetColor(clRed);
            c->FillRect(Rect(-5, -5, 10, 10));
            c->RestoreState();
            // After the restore the scaled canvas reports the whole 8 x 6 logical area, not the 16
            // x 12 device area.
            EXPECT_EQ(c->ClipRect(), Rect(0, 0, 8, 6));
            c->Brush()->SetColor(clBlue);
            c->FillRect(Rect(0, 4, 2, 5));
        },
    };
    for (std::size_t i = 0; i < std::size(scenes); ++i) {
        auto logical = MakeFilled(8, 6, clWhite, pf32bit);
        auto device = MakeFilled(16, 12, clWhite, pf32bit);
        TCanvas scaled;
        // Scale 2 makes logical pixel (x, y) the device block from (2x, 2y) to (2x + 1, 2y + 1),
        // which is why device (x, y) is compared with logical (x / 2, y / 2).
        scaled.SetTarget(device.get(), 2);
        scenes[i](logical->Canvas());
        scenes[i](&scaled);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(device->GetPixel(x, y), logical->GetPixel(x / 2, y / 2))
                    << "scene " << i << " at " << x << "," << y;
        // What a scaled canvas reads is the logical pixel's block.
        EXPECT_EQ(scaled.Pixels(3, 1), logical->GetPixel(3, 1)) << "scene " << i;
    }
}

TEST(ScaledCanvas, SlantedLinesAreDrawnAtTheTargetsResolution) {
    auto device = MakeFilled(8, 8, clWhite, pf24bit);
    TCanvas scaled;
    scaled.SetTarget(device.get(), 2);
    scaled.MoveTo(0, 0);
    // Logical (0, 0) to (3, 3) spans device (0, 0) to (6, 6).
    scaled.LineTo(3, 3);
    // A 45-degree band two target pixels wide, not a staircase of 2 x 2 blocks, from the first
    // pixel's block to the last one before the end point.
    EXPECT_EQ(Picture(*device), (Rows{"##......", "###.....", ".###....", "..###...", "...###..",
                                      "....##..", "........", "........"}));
}

TEST(ScaledCanvas, CopiesReadTheScaledSourceAndBitBltMapsTheSourceOrigin) {
    auto device = MakeFilled(8, 4, clWhite, pf24bit);
    TCanvas scaled;
    scaled.SetTarget(device.get(), 2);
    scaled.Brush()->SetColor(clRed);
    // Fills logical (1, 0), device columns 2 and 3 of rows 0 and 1.
    scaled.FillRect(Rect(1, 0, 2, 1));
    // A logical copy of the scaled canvas: each logical pixel from its block.
    auto copy = MakeFilled(4, 2, clWhite, pf24bit);
    // A logical copy of the scaled canvas reads each logical pixel from its block, so only column
    // 1 of the first row comes back red.
    copy->Canvas()->CopyRect(Rect(0, 0, 4, 2), &scaled, Rect(0, 0, 4, 2));
    EXPECT_EQ(Picture(*copy), (Rows{".r..", "...."}));
    // Moving the origin one logical pixel makes the scaled canvas's (0, 0) the red pixel, and
    // BitBlt's source point (0, 0) must go through both origin and scale to reach it.
    scaled.MoveOrigin(1, 0);
    auto blt = MakeFilled(2, 1, clWhite, pf24bit);
    BitBlt(blt->Canvas(), 0, 0, 2, 1, &scaled, 0, 0, cmSrcCopy);
    EXPECT_EQ(Picture(*blt), (Rows{"r."}));
}
