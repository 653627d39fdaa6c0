/*
 * These tests check how DrawText and DrawTextEx measure and draw text on a bitmap canvas. They
 * cover line breaking, "&" prefixes, end and path ellipses, tabs, alignment, clipping, colour,
 * antialiasing, one-bit targets, font styles and scaled canvases. Each check draws on a fresh
 * white board and compares its pixels with a reference built from simpler calls that put plain
 * text where the flag under test should have put it. Difference returns an empty string on a
 * match, so a failing EXPECT_EQ against "" prints the first differing pixel. Ink reduces a drawing
 * to the box around its glyphs.
 */
#include "platform/graphics/TextDraw.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// IPAPGothic at 12 px: cell 13 (ascent 11, descent 2), average width 6.
constexpr int LineHeight = 13;

// A white 24-bit bitmap whose canvas draws black one-bit text in IPAPGothic at 12 px.
std::unique_ptr<TBitmap> Board(int Width = 120, int Height = 60, TPixelFormat Format = pf24bit) {
    // The board is filled white before the brush is cleared, so drawing text changes only glyph
    // pixels and Ink sees nothing but ink. A non-antialiased font gives pure black-or-white
    // pixels, which the exact pixel comparisons below rely on. Height -12 asks for the character
    // height: the cell of 13 minus its internal leading of 1.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(Format);
    bitmap->SetSize(Width, Height);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, Width, Height));
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetName("ＭＳ Ｐゴシック");
    canvas->Font()->SetHeight(-12);
    canvas->Font()->SetColor(clBlack);
    canvas->Font()->SetQuality(fqNonAntialiased);
    return bitmap;
}

// The length -1 makes DrawText read up to the terminating NUL. R is taken by value, so a
// DT_CALCRECT call here never changes the caller's rectangle. The return value is DrawText's
// height of the drawn text.
int Draw(TBitmap& Bitmap, const std::string& Text, TRect R, unsigned Format) {
    return DrawText(Bitmap.Canvas()->Handle(), Text.c_str(), -1, &R, Format);
}

// The bitmap of Text drawn into R with Format on a fresh board.
std::unique_ptr<TBitmap> Drawn(const std::string& Text, TRect R, unsigned Format) {
    // Each call starts from a new white board, so two Drawn results differ only by what their own
    // text and flags drew.
    auto bitmap = Board();
    Draw(*bitmap, Text, R, Format);
    return bitmap;
}

// Empty when equal, else where the first difference is.
std::string Difference(TBitmap& A, TBitmap& B) {
    // The scan goes row by row over A's size, so the reported point is the first mismatch in
    // raster order; B must be at least as large as A.
    for (int y = 0; y < A.Height(); ++y)
        for (int x = 0; x < A.Width(); ++x)
            if (A.GetPixel(x, y) != B.GetPixel(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

// The smallest rectangle holding every non-white pixel.
TRect Ink(TBitmap& Bitmap) {
    // The box starts inverted (Left at the width, Right at 0), so the first ink pixel sets all
    // four sides. If no pixel is found the box stays empty and an empty TRect is returned, which
    // lets callers compare with TRect{}.
    TRect ink{Bitmap.Width(), Bitmap.Height(), 0, 0};
    for (int y = 0; y < Bitmap.Height(); ++y)
        for (int x = 0; x < Bitmap.Width(); ++x)
            if (Bitmap.GetPixel(x, y) != clWhite) {
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                // Right and Bottom are exclusive: a single ink pixel at (4, 2) gives the box (4,
                // 2, 5, 3).
                ink.Right = std::max(ink.Right, x + 1);
                ink.Bottom = std::max(ink.Bottom, y + 1);
            }
    return IsRectEmpty(ink) ? TRect{} : ink;
}

// Expected positions are built from measured widths rather than fixed numbers, so the tests follow
// whatever advances the font gives.
int Width(const std::string& Text) {
    auto bitmap = Board();
    return GetTextExtent(bitmap->Canvas()->Handle(), Text.c_str(), -1).X;
}

// With DT_CALCRECT the rectangle is rewritten to the text's extent. The result is that rectangle,
// not the returned height.
TRect Measured(const std::string& Text, TRect R, unsigned Format) {
    auto bitmap = Board();
    DrawText(bitmap->Canvas()->Handle(), Text.c_str(), -1, &R, Format | DT_CALCRECT);
    return R;
}

// The range is half-open, [X1, X2), so an empty range counts as black.
bool RowIsBlack(TBitmap& Bitmap, int Y, int X1, int X2) {
    for (int x = X1; x < X2; ++x)
        if (Bitmap.GetPixel(x, Y) != clBlack)
            return false;
    return true;
}

// Wide is large enough that none of the single-line texts used below are clipped or wrapped by it.
const TRect Wide = Rect(0, 0, 120, 60);

} // namespace

TEST(TextDraw, MetricsOfTheDefaultFont) {
    auto bitmap = Board();
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(bitmap->Canvas()->Handle(), &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent, 11);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmInternalLeading, 1);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmOverhang, 0);
    EXPECT_EQ(tm.tmWeight, 400);
    // The bold face reports no overhang, and each "a" advances 8 pixels, so three of them measure
    // 24 by 13.
    bitmap->Canvas()->Font()->SetStyle(fsBold);
    ASSERT_TRUE(GetTextMetrics(bitmap->Canvas()->Handle(), &tm));
    EXPECT_EQ(tm.tmWeight, 700);
    EXPECT_EQ(tm.tmOverhang, 0);
    EXPECT_EQ(GetTextExtent(bitmap->Canvas()->Handle(), "aaa", -1), (TPoint{3 * 8, 13}));
}

// The given rectangle is only 1 pixel high and 95 wide. Measuring keeps Left and Top, sets Right
// to Left plus the widest line and Bottom to Top plus 13 per line. For example, "ab\nＡ①\r\nx" has
// three lines, so Bottom is 7 + 39 = 46. Empty text still counts as one line.
TEST(TextDraw, CalcRectMeasuresEveryLine) {
    struct Case {
        const char* text;
        unsigned format;
        int width;
        int lines;
    };
    const Case cases[] = {
        {"", 0, 0, 1},
        {"abc", 0, Width("abc"), 1},
        {"ab\nＡ①\r\nx", 0, Width("Ａ①"), 3},
        {"a\n", 0, Width("a"), 1},    // a final break opens no line
        {"a\n\nb", 0, Width("a"), 3}, // an empty line in between counts
        {"a\rbb", 0, Width("bb"), 2}, // a lone carriage return breaks too
        {"ab\ncd", DT_SINGLELINE, Width("abcd"), 1},
        {"&a&&b", 0, Width("a&b"), 1}, // the prefix is not measured
        {"a&", 0, Width("a"), 1},      // a final "&" shows nothing
        {"&a&&b", DT_NOPREFIX, Width("&a&&b"), 1},
    };
    for (const Case& c : cases) {
        TRect r = Measured(c.text, Rect(5, 7, 100, 8), c.format);
        EXPECT_EQ(r, Rect(5, 7, 5 + c.width, 7 + c.lines * LineHeight)) << c.text;
        auto bitmap = Board();
        TRect s = Rect(5, 7, 100, 8);
        // The height that DrawText returns when measuring equals the measured height, and the
        // board must stay untouched.
        EXPECT_EQ(DrawText(bitmap->Canvas()->Handle(), c.text, -1, &s, c.format | DT_CALCRECT),
                  c.lines * LineHeight)
            << c.text;
        EXPECT_EQ(Ink(*bitmap), TRect{}) << "measuring draws nothing: " << c.text;
    }
}

TEST(TextDraw, LinesStackAndReturnTheirHeight) {
    auto bitmap = Board();
    // Each line starts 13 pixels below the last, and the result is the total height, 26 for two
    // lines.
    EXPECT_EQ(Draw(*bitmap, "ab\ncd", Wide, 0), 2 * LineHeight);
    auto expected = Board();
    Draw(*expected, "ab", Wide, 0);
    Draw(*expected, "cd", Rect(0, LineHeight, 120, 60), 0);
    EXPECT_EQ(Difference(*bitmap, *expected), "");
}

TEST(TextDraw, PrefixUnderlinesTheNextCharacter) {
    auto bitmap = Drawn("&ab", Wide, 0);
    // The underline: on the cell's last row (baseline 11 plus one), under "a" only.
    int a = Width("a");
    // Row 12 is the last row of the 13-pixel cell. The underline must cover exactly the advance of
    // "a", and nothing at or after it.
    EXPECT_TRUE(RowIsBlack(*bitmap, 12, 0, a));
    EXPECT_EQ(bitmap->GetPixel(a, 12), clWhite);
    EXPECT_EQ(Ink(*bitmap).Bottom, 13);
    // Without the underline the glyphs are those of the plain text.
    EXPECT_EQ(Difference(*Drawn("&ab", Wide, DT_HIDEPREFIX), *Drawn("ab", Wide, 0)), "");
    // An underlined multi-byte character gets its full advance.
    auto wide = Drawn("x&①", Wide, 0);
    int x = Width("x");
    EXPECT_TRUE(RowIsBlack(*wide, 12, x, x + Width("①")));
    EXPECT_FALSE(RowIsBlack(*wide, 12, 0, x));
}

TEST(TextDraw, DoubleAmpersandIsOneAmpersandWithoutUnderline) {
    // "&&" draws a single "&" with no underline, and a trailing "&" draws nothing.
    EXPECT_EQ(Difference(*Drawn("a&&b", Wide, 0), *Drawn("a&b", Wide, DT_NOPREFIX)), "");
    EXPECT_EQ(Difference(*Drawn("a&", Wide, 0), *Drawn("a", Wide, 0)), "");
    // With no prefix processing every "&" shows.
    EXPECT_NE(Difference(*Drawn("a&&b", Wide, DT_NOPREFIX), *Drawn("a&b", Wide, DT_NOPREFIX)), "");
}

TEST(TextDraw, EndEllipsisOnlyWhenTheLineDoesNotFit) {
    const std::string text = "abcdefghij";
    // "abcd..." is the longest shortened form that fits. Giving exactly that width, or one pixel
    // more, must still cut to it, because "abcde..." would need a whole character more.
    int fits = Width("abcd...");
    for (int extra : {0, 1}) {
        TRect r = Rect(0, 0, fits + extra, 20);
        EXPECT_EQ(Difference(*Drawn(text, r, DT_END_ELLIPSIS), *Drawn("abcd...", r, 0)), "")
            << extra;
    }
    // When the width holds the whole text, no ellipsis is drawn.
    TRect whole = Rect(0, 0, Width(text), 20);
    EXPECT_EQ(Difference(*Drawn(text, whole, DT_END_ELLIPSIS), *Drawn(text, whole, 0)), "");
    // Only the long line of several is shortened.
    TRect two = Rect(0, 0, fits, 40);
    auto expected = Board();
    Draw(*expected, "ab\nabcd...", two, 0);
    EXPECT_EQ(Difference(*Drawn("ab\n" + text, two, DT_END_ELLIPSIS), *expected), "");
    // Whole characters only.
    TRect jp = Rect(0, 0, Width("あい...") + 5, 20);
    EXPECT_EQ(Difference(*Drawn("あいうえお", jp, DT_END_ELLIPSIS), *Drawn("あい...", jp, 0)), "");
}

TEST(TextDraw, PathEllipsisKeepsTheLastComponent) {
    const std::string path = "/usr/share/fonts/ipagp.ttf";
    // The path is shortened in its middle, so the start and the final "/" component stay whole.
    TRect r = Rect(0, 0, Width("/usr/sh.../ipagp.ttf"), 20);
    EXPECT_EQ(Difference(*Drawn(path, r, DT_PATH_ELLIPSIS), *Drawn("/usr/sh.../ipagp.ttf", r, 0)),
              "");
    TRect fits = Rect(0, 0, Width(path), 20);
    EXPECT_EQ(Difference(*Drawn(path, fits, DT_PATH_ELLIPSIS), *Drawn(path, fits, 0)), "");
    // A last component too long by itself keeps its start.
    TRect tiny = Rect(0, 0, Width(".../ipa..."), 20);
    EXPECT_EQ(Difference(*Drawn(path, tiny, DT_PATH_ELLIPSIS), *Drawn(".../ipa...", tiny, 0)), "");
    // Without a "/" the end goes.
    TRect word = Rect(0, 0, Width("ipa..."), 20);
    EXPECT_EQ(Difference(*Drawn("ipagp.ttf", word, DT_PATH_ELLIPSIS), *Drawn("ipa...", word, 0)),
              "");
    // Measuring sees the shortened line.
    EXPECT_EQ(Measured(path, r, DT_PATH_ELLIPSIS).Right, Width("/usr/sh.../ipagp.ttf"));
}

// Tab stops fall every eight average widths, 8 × 6 = 48 pixels, so "b" after one tab starts at 48
// and after two tabs at 96.
TEST(TextDraw, TabsExpandToEightAverageWidths) {
    auto expected = Board();
    Draw(*expected, "a", Wide, 0);
    Draw(*expected, "b", Rect(48, 0, 120, 60), 0);
    EXPECT_EQ(Difference(*Drawn("a\tb", Wide, DT_EXPANDTABS), *expected), "");
    EXPECT_EQ(Measured("a\tb", Wide, DT_EXPANDTABS).Right, 48 + Width("b"));
    EXPECT_EQ(Measured("\t\tb", Wide, DT_EXPANDTABS).Right, 96 + Width("b"));

    auto bitmap = Board();
    DRAWTEXTPARAMS params;
    // iTabLength counts average widths, so 4 gives stops every 4 × 6 = 24 pixels.
    params.iTabLength = 4;
    TRect r = Wide;
    DrawTextEx(bitmap->Canvas()->Handle(), "a\tb", -1, &r, DT_EXPANDTABS, &params);
    auto four = Board();
    Draw(*four, "a", Wide, 0);
    Draw(*four, "b", Rect(24, 0, 120, 60), 0);
    EXPECT_EQ(Difference(*bitmap, *four), "");
}

TEST(TextDraw, WordBreakAtBlanksAndInsideLongWords) {
    struct Case {
        const char* text;
        int width;
        const char* lines; // the expected lines, joined by line breaks
    };
    // The cases cover each way a line breaks. One pixel less than "aaa bbb" pushes "bbb" down. A
    // run of blanks at a break is dropped. A word wider than the line is split at the last
    // character that fits. A word that does not fit after "ab" starts a new line and is then
    // split. An explicit break still ends its line.
    const Case cases[] = {
        {"aaa bbb ccc", Width("aaa bbb"), "aaa bbb\nccc"},
        {"aaa bbb ccc", Width("aaa bbb") - 1, "aaa\nbbb\nccc"},
        {"aaa   bbb", Width("aaa "), "aaa\nbbb"},
        {"abcdefgh", Width("abc"), "abc\ndef\ngh"},
        {"あいうえお", Width("あい") + 1, "あい\nうえ\nお"},
        {"ab cccccccc", Width("ccc"), "ab\nccc\nccc\ncc"},
        {"ab\ncd ef", Width("cd"), "ab\ncd\nef"},
    };
    for (const Case& c : cases) {
        TRect r = Rect(0, 0, c.width, 60);
        EXPECT_EQ(Difference(*Drawn(c.text, r, DT_WORDBREAK), *Drawn(c.lines, r, 0)), "") << c.text;
        // The measured rectangle must also match, so wrapping affects both drawing and measuring
        // in the same way.
        EXPECT_EQ(Measured(c.text, r, DT_WORDBREAK), Measured(c.lines, r, 0)) << c.text;
    }
    // A line as narrow as nothing still shows each character, one a line.
    EXPECT_EQ(Measured("ab", Rect(0, 0, 0, 0), DT_WORDBREAK).Bottom, 2 * LineHeight);
}

TEST(TextDraw, CentreAndRightAlignEachLine) {
    int ab = Width("ab");
    int abcd = Width("abcd");
    auto centred = Board();
    // Each line is centred on its own width with integer halving: a line w wide in 100 pixels
    // starts at (100 - w) / 2.
    Draw(*centred, "ab", Rect((100 - ab) / 2, 0, 120, 60), 0);
    Draw(*centred, "abcd", Rect((100 - abcd) / 2, LineHeight, 120, 60), 0);
    EXPECT_EQ(Difference(*Drawn("ab\nabcd", Rect(0, 0, 100, 60), DT_CENTER), *centred), "");

    auto right = Board();
    Draw(*right, "ab", Rect(100 - ab, 0, 120, 60), 0);
    Draw(*right, "abcd", Rect(100 - abcd, LineHeight, 120, 60), 0);
    EXPECT_EQ(Difference(*Drawn("ab\nabcd", Rect(0, 0, 100, 60), DT_RIGHT), *right), "");
}

TEST(TextDraw, VerticalPlacementOnlyOnASingleLine) {
    auto bitmap = Board();
    // Centred: top 10 + (40 - 13) / 2 = 23; the result is the bottom of the text from the top.
    EXPECT_EQ(Draw(*bitmap, "ab", Rect(0, 10, 100, 50), DT_SINGLELINE | DT_VCENTER), 13 + 13);
    EXPECT_EQ(Difference(*bitmap, *Drawn("ab", Rect(0, 23, 100, 50), 0)), "");

    auto bottom = Board();
    // Bottom placement puts the text at 50 - 13 = 37, and the result is 27 + 13 = 40.
    EXPECT_EQ(Draw(*bottom, "ab", Rect(0, 10, 100, 50), DT_SINGLELINE | DT_BOTTOM), 40);
    EXPECT_EQ(Difference(*bottom, *Drawn("ab", Rect(0, 37, 100, 50), 0)), "");

    // Without DT_SINGLELINE the text starts at the top.
    EXPECT_EQ(Difference(*Drawn("ab", Rect(0, 10, 100, 50), DT_VCENTER | DT_CENTER),
                         *Drawn("ab", Rect(0, 10, 100, 50), DT_CENTER)),
              "");
}

TEST(TextDraw, ClippedToTheRectangleUnlessNoClip) {
    TRect full = Ink(*Drawn("①", Wide, 0));
    // "①" must be wider than 6 pixels so that a 5-pixel rectangle really cuts into it.
    ASSERT_GT(full.Width(), 6);
    TRect narrow = Rect(0, 0, 5, 60);
    TRect clipped = Ink(*Drawn("①", narrow, 0));
    EXPECT_LE(clipped.Right, 5);
    EXPECT_EQ(clipped.Left, full.Left);
    // DT_NOCLIP lets the same glyph spill past the rectangle to its full ink.
    EXPECT_EQ(Ink(*Drawn("①", narrow, DT_NOCLIP)), full);
    // Lines below the rectangle are cut too.
    EXPECT_LE(Ink(*Drawn("a\nb", Rect(0, 0, 100, 13), 0)).Bottom, 13);
}

TEST(TextDraw, AlwaysClippedToTheCanvasClipThroughItsOrigin) {
    auto bitmap = Board();
    TCanvas* canvas = bitmap->Canvas();
    canvas->SaveState();
    // MoveOrigin shifts drawing by (20, 10), and the clip (0, 0, 5, 60) is taken in the moved
    // coordinates, so ink must stop before x 25 even with DT_NOCLIP. RestoreState undoes both
    // shift and clip before the pixels are read.
    canvas->MoveOrigin(20, 10);
    canvas->IntersectClip(Rect(0, 0, 5, 60));
    TRect r = Rect(0, 0, 100, 40);
    DrawText(canvas->Handle(), "①", -1, &r, DT_NOCLIP);
    canvas->RestoreState();
    TRect ink = Ink(*bitmap);
    TRect full = Ink(*Drawn("①", Rect(20, 10, 120, 60), 0));
    EXPECT_EQ(ink.Left, full.Left);
    EXPECT_EQ(ink.Top, full.Top);
    EXPECT_LE(ink.Right, 25);
}

TEST(TextDraw, ACharacterIsNeverCut) {
    const char* text = "a①"; // "①" takes three bytes
    auto bitmap = Board();
    TRect r = Wide;
    // A count of 3 covers "a" and only part of the three-byte "①". The partial character is
    // dropped, so only "a" is drawn and measured.
    DrawText(bitmap->Canvas()->Handle(), text, 3, &r, 0);
    EXPECT_EQ(Difference(*bitmap, *Drawn("a", Wide, 0)), "");
    TRect m = Wide;
    DrawText(bitmap->Canvas()->Handle(), text, 3, &m, DT_CALCRECT);
    EXPECT_EQ(m.Right, Width("a"));
    // Nor does the cut character open a line of its own when the text wraps.
    TRect narrow = Rect(0, 0, Width("a"), 0);
    // Four bytes are "aa" plus one byte of "①". At the width of one "a" this wraps into two lines,
    // not three.
    DrawText(bitmap->Canvas()->Handle(), "aa①", 4, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(narrow.Bottom, 2 * LineHeight);
}

TEST(TextDraw, GlyphsTakeTheFontColourResolved) {
    auto bitmap = Board();
    // clWindowText is a system colour and is drawn as its ColorToRGB value. With a one-bit font
    // every pixel in the box is either that colour or white.
    bitmap->Canvas()->Font()->SetColor(clWindowText);
    Draw(*bitmap, "ab", Wide, 0);
    TRect ink = Ink(*bitmap);
    for (int y = ink.Top; y < ink.Bottom; ++y)
        for (int x = ink.Left; x < ink.Right; ++x) {
            TColor c = bitmap->GetPixel(x, y);
            EXPECT_TRUE(c == clWhite || c == ColorToRGB(clWindowText));
        }
    auto red = Board();
    red->Canvas()->Font()->SetColor(clRed);
    Draw(*red, "ab", Wide, 0);
    TRect redInk = Ink(*red);
    // In red the ink shape is identical pixel for pixel; only the colour changes.
    EXPECT_EQ(redInk, ink);
    for (int y = ink.Top; y < ink.Bottom; ++y)
        for (int x = ink.Left; x < ink.Right; ++x)
            EXPECT_EQ(red->GetPixel(x, y) == clRed, bitmap->GetPixel(x, y) != clWhite);
}

TEST(TextDraw, AntialiasedGlyphsBlendOverTheBackground) {
    auto bitmap = Board();
    // fqDefault allows antialiasing, so edge pixels mix blue (0, 0, 255) into white (255, 255,
    // 255). Red and green therefore fall equally while blue stays 255. At least one pixel must be
    // neither pure colour.
    bitmap->Canvas()->Font()->SetQuality(fqDefault);
    bitmap->Canvas()->Font()->SetColor(clBlue);
    Draw(*bitmap, "あ", Wide, 0);
    bool partial = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            TColor c = bitmap->GetPixel(x, y);
            EXPECT_EQ(GetRValue(c), GetGValue(c)); // white mixed with blue
            EXPECT_EQ(GetBValue(c), 255);
            partial = partial || (c != clWhite && c != clBlue);
        }
    EXPECT_TRUE(partial);
}

TEST(TextDraw, MonochromeTargetsSetOrClearBitsByGreyLevel) {
    // On a one-bit board, black text on white must match the 24-bit drawing exactly.
    auto bitmap = Board(64, 16, pf1bit);
    Draw(*bitmap, "ab", Rect(0, 0, 64, 16), 0);
    auto colour = Board(64, 16);
    Draw(*colour, "ab", Rect(0, 0, 64, 16), 0);
    EXPECT_EQ(Difference(*bitmap, *colour), "");
    // White text on black sets bits.
    bitmap->Canvas()->Brush()->SetColor(clBlack);
    bitmap->Canvas()->FillRect(Rect(0, 0, 64, 16));
    // Silver is light enough to set bits, so on a black fill the text turns on exactly the pixels
    // that were black in the colour drawing.
    bitmap->Canvas()->Font()->SetColor(clSilver);
    Draw(*bitmap, "ab", Rect(0, 0, 64, 16), 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(bitmap->GetPixel(x, y) == clWhite, colour->GetPixel(x, y) == clBlack);
}

TEST(TextDraw, UnderlineAndStrikeOutFromTheFontStyle) {
    auto bitmap = Board();
    bitmap->Canvas()->Font()->SetStyle(fsUnderline);
    Draw(*bitmap, "ab cd", Wide, 0);
    // The font's underline runs on row 12 across the whole text, the blank included, and ends at
    // the text's width.
    EXPECT_TRUE(RowIsBlack(*bitmap, 12, 0, Width("ab cd")));
    EXPECT_EQ(bitmap->GetPixel(Width("ab cd"), 12), clWhite);

    auto struck = Board();
    struck->Canvas()->Font()->SetStyle(fsStrikeOut);
    Draw(*struck, "ab cd", Wide, 0);
    // The strike-out crosses the blank, where no glyph has ink: baseline 11 minus 5.
    int blank = Width("ab");
    EXPECT_EQ(struck->GetPixel(blank + 1, 6), clBlack);
    EXPECT_EQ(struck->GetPixel(blank + 1, 5), clWhite);
    EXPECT_EQ(struck->GetPixel(blank + 1, 7), clWhite);
}

// On a canvas of twice the scale the text keeps the layout of its own size, and each glyph is
// the font's own rendering at twice the size, never a scaled-up bitmap.
TEST(TextDraw, AScaledCanvasDrawsTheGlyphsOfTheFontAtTheScaledSize) {
    // The same layout and glyph check runs once in the regular style and once in bold.
    for (TFontStyles style : {TFontStyles{0}, TFontStyles{fsBold}}) {
        auto device = Board(240, 120);
        TCanvas scaled;
        // The scaled canvas draws onto the 240 × 120 device at factor 2, so its logical area is
        // 120 × 60 and font height -21 is rendered at -42 device pixels.
        scaled.SetTarget(device.get(), 2);
        scaled.SetFont(device->Canvas()->Font());
        scaled.Font()->SetHeight(-21);
        scaled.Font()->SetStyle(style);
        scaled.Brush()->SetStyle(bsClear);
        const std::string text = "①Ａa";
        TRect r = Rect(4, 3, 110, 50);
        // The returned height is in the scaled canvas's logical units.
        EXPECT_EQ(DrawText(&scaled, text.c_str(), -1, &r, DT_LEFT | DT_NOPREFIX), 22);

        auto reference = Board(240, 120);
        TFont font;
        font.Assign(scaled.Font());
        TTextFace& face = FaceForFont(font);
        font.SetHeight(-42);
        TTextFace& doubled = FaceForFont(font);
        // The face scaled by 2 must be the very face the font cache gives for height -42, so
        // drawing through either uses the same glyphs.
        ASSERT_EQ(&ScaledFace(face, 2), &doubled);
        const TTextTarget target{reference.get(), {0, 0}, Rect(0, 0, 240, 120)};
        int pen = r.Left;
        for (char32_t c : {U'①', U'Ａ', U'a'}) {
            // The pen advances by the unscaled face's advances and only the positions are doubled,
            // so the layout is that of the logical size. The baseline is the rectangle top plus
            // the ascent, also doubled.
            doubled.DrawChar(target, 2 * pen, 2 * (r.Top + face.Ascent()), c, clBlack, true);
            pen += face.Advance(c);
        }
        EXPECT_EQ(Difference(*device, *reference), "") << "style " << int(style);
        EXPECT_FALSE(IsRectEmpty(Ink(*device)));
    }
}
