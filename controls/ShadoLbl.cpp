/*
 * Draws a label whose text can carry a drop shadow and a highlight, each an offset copy of the
 * text in its own colour, over a plain or gradient background; the text itself can also shade from
 * colour to colour, one character at a time. TShadow holds one copy's settings and reports each
 * real change through its OnChange handler, which the label binds to a repaint. Paint builds the
 * draw flags and fills the background, either directly or in an off-screen bitmap. It then
 * measures the text to place it vertically and draws shadow, highlight and text in that order, so
 * the text lands on top. GradientChannel gives each gradient step's channel value for both the
 * background and the text.
 */
#include "controls/ShadoLbl.h"

#include "platform/base/MultiByte.h"
#include "platform/base/Registry.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextDraw.h"
#include "platform/ui/StockClasses.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

// Copies all four settings before a single Changed call, so a listener repaints once with the
// finished values; a source that is not a TShadow goes to the base Assign.
void TShadow::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TShadow*>(Source);
    if (other == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FVisible = other->FVisible;
    FColor = other->FColor;
    FOffsetLeft = other->FOffsetLeft;
    FOffsetTop = other->FOffsetTop;
    Changed();
}

// Each setter stores and notifies only on a real change, so setting the same value again repaints
// nothing.
void TShadow::SetShadowVisible(bool Value) {
    if (FVisible != Value) {
        FVisible = Value;
        Changed();
    }
}

void TShadow::SetShadowColor(TColor Value) {
    if (FColor != Value) {
        FColor = Value;
        Changed();
    }
}

void TShadow::SetShadowLeft(int Value) {
    if (FOffsetLeft != Value) {
        FOffsetLeft = Value;
        Changed();
    }
}

void TShadow::SetShadowTop(int Value) {
    if (FOffsetTop != Value) {
        FOffsetTop = Value;
        Changed();
    }
}

// A shadow with no handler attached, as during the label's constructor, changes silently.
void TShadow::Changed() {
    if (FOnChange)
        FOnChange(this);
}

// Returns Start + Delta * I / (N - 1), floored, with t taken as the double it rounds to and the
// sum rounded to 64 significant bits before the floor. I == 0 or N <= 1 gives Start, and I == N -
// 1 gives Start + Delta. Example: Start 0, Delta 255, I 1, N 3 gives t 0.5, so mantissa is 2^52
// and shift is 53. The sum is 255 * 2^52, and shifting it down by 53 floors 127.5 to 127.
int GradientChannel(int Start, int Delta, int I, int N) {
    if (N <= 1 || I == 0)
        return Start;
    // t as the double it is rounded to: t = mantissa / 2^shift exactly, a 53-bit mantissa.
    double t = static_cast<double>(I) / static_cast<double>(N - 1);
    // frexp splits t into a fraction in [0.5, 1) and a power of two. Scaling the fraction by 2^53
    // makes it an integer, so t is exactly mantissa / 2^shift; for t = 1, fraction 0.5 and
    // exponent 1 give mantissa 2^52 and shift 52.
    int exponent = 0;
    double fraction = std::frexp(t, &exponent);
    auto mantissa = static_cast<__int128>(std::ldexp(fraction, 53));
    int shift = 53 - exponent;
    // Start + Delta * t = (Start * 2^shift + Delta * mantissa) / 2^shift. The product has at
    // most 61 significant bits, so it is exact at a 64-bit significand; the sum is rounded to
    // 64 bits, to nearest with ties to even, as the extended-precision addition does.
    __int128 sum = (static_cast<__int128>(Start) << shift) + Delta * mantissa;
    // A zero or negative sum clamps to 0; the unsigned rounding below needs a positive value.
    if (sum <= 0)
        return 0;
    auto magnitude = static_cast<unsigned __int128>(sum);
    auto high = static_cast<std::uint64_t>(magnitude >> 64);
    auto low = static_cast<std::uint64_t>(magnitude);
    // bits is the count of significant bits in the sum; when it is 64 or fewer, the value already
    // fits the significand and is left as it is.
    int bits = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
    if (bits > 64) {
        // Drops the low drop bits, rounding to nearest with ties to even: half is the weight of
        // the first dropped bit and rest holds all dropped bits. Shifting back restores the old
        // scale, so the final shift still divides by 2^shift.
        int drop = bits - 64;
        unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
        unsigned __int128 rest = magnitude & ((half << 1) - 1);
        magnitude >>= drop;
        if (rest > half || (rest == half && (magnitude & 1) != 0))
            ++magnitude;
        magnitude <<= drop;
    }
    // The right shift floors the non-negative value to the integer channel.
    return static_cast<int>(magnitude >> shift);
}

// ColorToRGB first turns system colours into plain RGB, so the extractors read real channel
// values.
void GetRGB(const TColor Color, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
    TColor rgb = ColorToRGB(Color);
    R = GetRValue(rgb);
    G = GetGValue(rgb);
    B = GetBValue(rgb);
}

// Fills Bitmap with a gradient from First at the top or left to Second at the bottom or right, one
// step per row or column. Pixels are written as three bytes (blue, green, red), so Bitmap must be
// 24-bit; an empty bitmap is left alone. Example: height 3 from black to white gives rows of 0,
// 127 and 255.
void GradBitmap(TBitmap* Bitmap, const TColor First, const TColor Second, bool Vertical) {
    std::uint8_t r1, g1, b1, r2, g2, b2;
    GetRGB(First, r1, g1, b1);
    GetRGB(Second, r2, g2, b2);
    int dr = r2 - r1, dg = g2 - g1, db = b2 - b1;
    int height = Bitmap->Height();
    int width = Bitmap->Width();
    if (height < 1 || width < 1)
        return;
    Bitmap->Canvas()->Pen()->SetStyle(psSolid);
    auto put = [&](std::uint8_t* pixel, int i, int n) {
        pixel[0] = static_cast<std::uint8_t>(GradientChannel(b1, db, i, n));
        pixel[1] = static_cast<std::uint8_t>(GradientChannel(g1, dg, i, n));
        pixel[2] = static_cast<std::uint8_t>(GradientChannel(r1, dr, i, n));
    };
    // Vertical: only column 0 is computed, row by row, then copied stretched across the width; a
    // one-pixel-wide bitmap needs no copy.
    if (Vertical) {
        for (int row = 0; row < height; ++row)
            put(Bitmap->ScanLine(row), row, height);
        if (width >= 2)
            Bitmap->Canvas()->CopyRect(Rect(0, 0, width, height), Bitmap->Canvas(),
                                       Rect(0, 0, 1, height));
    } else {
        // Horizontal: the first row is computed once, and every further row is a byte copy of it
        // at 3 bytes per pixel.
        std::uint8_t* first = Bitmap->ScanLine(0);
        for (int column = 0; column < width; ++column)
            put(first + 3 * column, column, width);
        for (int row = 1; row < height; ++row)
            std::memcpy(Bitmap->ScanLine(row), first, 3 * static_cast<std::size_t>(width));
    }
}

// Builds a small 24-bit strip and lets CopyRect stretch it over Rect. A vertical strip is 1 pixel
// wide and as tall as Rect. A horizontal one is as wide as Rect and height / 20 + 1 rows tall,
// e.g. 3 rows for a height of 45.
void GradRect(TCanvas* Canvas, const TRect& Rect, TColor First, TColor Second, bool Vertical) {
    Canvas->SetCopyMode(cmSrcCopy);
    // An inverted rectangle would give a strip of one row that the stretch mirrors into it.
    if (IsRectEmpty(Rect))
        return;
    auto strip = std::make_unique<TBitmap>();
    strip->SetPixelFormat(pf24bit);
    int height = Rect.Bottom - Rect.Top;
    if (Vertical)
        strip->SetSize(1, height);
    else
        strip->SetSize(Rect.Right - Rect.Left, height / 20 + 1);
    GradBitmap(strip.get(), First, Second, Vertical);
    Canvas->CopyRect(Rect, strip->Canvas(), ::Rect(0, 0, strip->Width(), strip->Height()));
}

// FFlickerless starts true, so by default an opaque label paints through an off-screen bitmap.
TShadowLabel::TShadowLabel(TComponent* AOwner) : TLabel(AOwner) {
    FFlickerless = true;
    FGradationColor = clBlue;
    FHighlight = std::make_unique<TShadow>();
    FTextGradationColor = clMaroon;
    FTextMidColor = clNavy;
    // Set before the handler is attached, so nothing repaints yet.
    FHighlight->SetShadowColor(clWhite);
    FHighlight->SetShadowLeft(-1);
    FHighlight->SetShadowTop(-1);
    FHighlight->SetOnChange(Bind(this, &TShadowLabel::ShadowChanged));
    // The shadow keeps TShadow's own initial values; only the highlight is preset, to white at
    // (-1, -1).
    FShadow = std::make_unique<TShadow>();
    FShadow->SetOnChange(Bind(this, &TShadowLabel::ShadowChanged));
}

TShadowLabel::~TShadowLabel() {
    FHighlight.reset();
    FShadow.reset();
}

void TShadowLabel::SetEllipsis(TEllipsis Value) {
    if (FEllipsis != Value) {
        FEllipsis = Value;
        Invalidate();
    }
}

void TShadowLabel::SetGradateVert(bool Value) {
    if (FGradateVert != Value) {
        FGradateVert = Value;
        Invalidate();
    }
}

void TShadowLabel::SetGradation(bool Value) {
    if (FGradation != Value) {
        FGradation = Value;
        Invalidate();
    }
}

void TShadowLabel::SetGradationColor(TColor Value) {
    if (FGradationColor != Value) {
        FGradationColor = Value;
        Invalidate();
    }
}

// A null source is ignored. The owned object keeps its identity and its bound change handler; only
// its values are overwritten.
void TShadowLabel::SetHighlight(TShadow* Value) {
    if (Value == nullptr)
        return;
    FHighlight->Assign(Value);
    Invalidate();
}

void TShadowLabel::SetShadow(TShadow* Value) {
    if (Value == nullptr)
        return;
    FShadow->Assign(Value);
    Invalidate();
}

void TShadowLabel::SetTextGradation(TTextGradation Value) {
    if (FTextGradation != Value) {
        FTextGradation = Value;
        Invalidate();
    }
}

void TShadowLabel::SetTextGradationColor(TColor Value) {
    if (FTextGradationColor == Value)
        return;
    FTextGradationColor = Value;
    // This colour is drawn only when text gradation is on, so a change under tgNone repaints
    // nothing.
    if (FTextGradation != tgNone)
        Invalidate();
}

void TShadowLabel::SetTextMidColor(TColor Value) {
    if (FTextMidColor == Value)
        return;
    FTextMidColor = Value;
    // The middle colour is used only by three-colour gradation.
    if (FTextGradation == tg3Colors)
        Invalidate();
}

void TShadowLabel::ShadowChanged(TObject*) {
    Invalidate();
}

namespace {

// Indexed by Alignment() and FEllipsis, so each order must follow its enum: left, right, centre;
// then none, end, path.
constexpr unsigned AlignmentFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
constexpr unsigned EllipsisFlags[] = {0, DT_END_ELLIPSIS, DT_PATH_ELLIPSIS};

// DrawText gets a pointer to this copy of Box, so nothing it writes reaches the caller's
// rectangle.
void DrawIn(TCanvas* Canvas, const char* Text, int Length, TRect Box, unsigned Flags,
            TColor Color) {
    Canvas->Font()->SetColor(Color);
    DrawText(Canvas->Handle(), Text, Length, &Box, Flags);
}

} // namespace

void TShadowLabel::Paint() {
    AnsiString text = GetLabelText();
    // Empty text, and a lone ampersand that prefix handling would take as a marker, get a trailing
    // space so there is still a character to measure and draw.
    if (text.empty() || (ShowAccelChar() && text == "&"))
        text += ' ';
    unsigned flags = AlignmentFlags[Alignment()] | DT_EXPANDTABS | EllipsisFlags[FEllipsis];
    if (WordWrap())
        flags |= DT_WORDBREAK;
    if (!ShowAccelChar())
        flags |= DT_NOPREFIX;

    // offscreen exists exactly when the label is flickerless and opaque; canvas then points into
    // it, and the result is copied to the control at the end.
    const TRect client = ClientRect();
    std::unique_ptr<TBitmap> offscreen;
    TCanvas* canvas = Canvas();
    if (FFlickerless && !Transparent()) {
        offscreen = std::make_unique<TBitmap>();
        offscreen->SetPixelFormat(pf24bit);
        offscreen->SetSize(ClientWidth(), ClientHeight());
        canvas = offscreen->Canvas();
    }

    if (!Transparent()) {
        if (!FGradation) {
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(client);
        } else if (FFlickerless) {
            GradBitmap(offscreen.get(), FGradationColor, Color(), FGradateVert);
        } else {
            GradRect(Canvas(), client, FGradationColor, Color(), FGradateVert);
        }
    }

    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsClear);

    const int length = static_cast<int>(text.size());
    TRect measured = client;
    // DT_CALCRECT only measures; starting from the client rectangle, word wrap breaks at the
    // client width. Example: Height 30 and a 14-pixel text block under tlCenter move the text down
    // by 8.
    DrawTextEx(canvas->Handle(), text.c_str(), length, &measured, flags | DT_CALCRECT, nullptr);
    const int textHeight = measured.Bottom - measured.Top;

    TRect textRect = client;
    if (Layout() == tlCenter)
        OffsetRect(textRect, 0, (Height() - textHeight) / 2);
    else if (Layout() == tlBottom)
        OffsetRect(textRect, 0, Height() - textHeight);
    // Both copies are offsets of the already placed text rectangle, so they follow its alignment
    // and layout.
    TRect shadowRect = textRect;
    OffsetRect(shadowRect, FShadow->OffsetLeft(), FShadow->OffsetTop());
    TRect highlightRect = textRect;
    OffsetRect(highlightRect, FHighlight->OffsetLeft(), FHighlight->OffsetTop());

    // A disabled label replaces the shadow, highlight and font colours with fixed system colours.
    const bool enabled = Enabled();
    const TColor shadowColor = enabled ? FShadow->Color() : clGray;
    const TColor highlightColor = enabled ? FHighlight->Color() : clBtnHighlight;
    const TColor textColor = enabled ? Font()->Color() : clBtnShadow;

    if (FShadow->Visible())
        DrawIn(canvas, text.c_str(), length, shadowRect, flags, shadowColor);
    if (FHighlight->Visible())
        DrawIn(canvas, text.c_str(), length, highlightRect, flags, highlightColor);

    // Needs at least two characters, counted as characters rather than bytes. X is passed by
    // reference through every GradText call, so each piece starts where the last one ended,
    // beginning at the left edge.
    if (FTextGradation != tgNone && CharCount(text) > 1) {
        int x = textRect.Left;
        const TColor start = Font()->Color();
        // Two-colour mode, or three-colour text of just two characters, runs a single gradient
        // from the font colour to the gradation colour.
        if (FTextGradation == tg2Colors || CharCount(text) == 2) {
            GradText(canvas, textRect, x, start, FTextGradationColor, text, flags);
        } else {
            // Split in the middle, never inside a character.
            std::size_t split = CharEndOffset(text.data(), text.size(), text.size() / 2);
            AnsiString first = text.substr(0, split);
            AnsiString rest = text.substr(split);
            GradText(canvas, textRect, x, start, FTextMidColor, first, flags);
            // GradText draws a single character in its start colour, so a one-character rest gets
            // the end colour as both ends.
            if (CharCount(rest) == 1)
                GradText(canvas, textRect, x, FTextGradationColor, FTextGradationColor, rest,
                         flags);
            else
                GradText(canvas, textRect, x, FTextMidColor, FTextGradationColor, rest, flags);
        }
    } else {
        DrawIn(canvas, text.c_str(), length, textRect, flags, textColor);
    }

    // The whole client area is copied in one step.
    if (offscreen) {
        Canvas()->SetCopyMode(cmSrcCopy);
        Canvas()->CopyRect(client, offscreen->Canvas(), client);
    }
}

// Draws Piece one character at a time, each in its step of the gradient from Start to End, and
// moves X past what it drew. With k over count characters, the first character is Start and the
// last is End; three characters from red 255 to 0 get 255, 127 and 0.
void TShadowLabel::GradText(TCanvas* Canvas, const TRect& TextRect, int& X, TColor Start,
                            TColor End, const AnsiString& Piece, unsigned Flags) {
    const std::size_t n = CharCount(Piece);
    if (n == 1) {
        // The box runs to the right edge; the alignment must not move the character there.
        DrawIn(Canvas, Piece.c_str(), static_cast<int>(Piece.size()),
               Rect(X, TextRect.Top, TextRect.Right, TextRect.Bottom),
               Flags & ~(DT_CENTER | DT_RIGHT), Start);
        X += Canvas->TextWidth(Piece);
        return;
    }
    TEXTMETRIC metrics;
    GetTextMetrics(Canvas->Handle(), &metrics);
    std::uint8_t r1, g1, b1, r2, g2, b2;
    GetRGB(Start, r1, g1, b1);
    GetRGB(End, r2, g2, b2);
    const int count = static_cast<int>(n);
    std::size_t offset = 0;
    for (int k = 0; k < count; ++k) {
        std::size_t next = NextCharOffset(Piece.data(), Piece.size(), offset);
        AnsiString character = Piece.substr(offset, next - offset);
        offset = next;
        const TColor color = RGB(static_cast<std::uint8_t>(GradientChannel(r1, r2 - r1, k, count)),
                                 static_cast<std::uint8_t>(GradientChannel(g1, g2 - g1, k, count)),
                                 static_cast<std::uint8_t>(GradientChannel(b1, b2 - b1, k, count)));
        // Each box is the character's width minus the font's overhang, so the next character
        // starts where this one's body ends; X finishes at the last box's right edge.
        TRect box = Rect(X, TextRect.Top, X + Canvas->TextWidth(character) - metrics.tmOverhang,
                         TextRect.Bottom);
        DrawIn(Canvas, character.c_str(), static_cast<int>(character.size()), box, Flags, color);
        X = box.Right;
    }
}

// The static initializer runs the lambda once, so later calls register nothing again; the stock
// classes are registered before the two classes here.
void RegisterShadowLabel() {
    static const bool registered = [] {
        RegisterStockClasses();
        static const TEnumInfo EllipsisInfo{
            {{"elNone", elNone}, {"elEnd", elEnd}, {"elPath", elPath}}};
        static const TEnumInfo TextGradationInfo{
            {{"tgNone", tgNone}, {"tg2Colors", tg2Colors}, {"tg3Colors", tg3Colors}}};
        RegisterClass<TShadow>("TShadow", "")
            .Property("Visible", &TShadow::Visible, &TShadow::SetShadowVisible, true)
            .Property("Color", &TShadow::Color, &TShadow::SetShadowColor, clSilver)
            .Property("OffsetLeft", &TShadow::OffsetLeft, &TShadow::SetShadowLeft, 1)
            .Property("OffsetTop", &TShadow::OffsetTop, &TShadow::SetShadowTop, 1)
            .Event("OnChange", &TShadow::SetOnChange);
        RegisterClass<TShadowLabel>("TShadowLabel", "TLabel")
            .Enum("Ellipsis", &TShadowLabel::Ellipsis, &TShadowLabel::SetEllipsis, EllipsisInfo)
            .Property("Flickerless", &TShadowLabel::Flickerless, &TShadowLabel::SetFlickerless,
                      true)
            .Property("GradateVert", &TShadowLabel::GradateVert, &TShadowLabel::SetGradateVert)
            .Property("Gradation", &TShadowLabel::Gradation, &TShadowLabel::SetGradation)
            .Property("GradationColor", &TShadowLabel::GradationColor,
                      &TShadowLabel::SetGradationColor, clBlue)
            .Object("Highlight", &TShadowLabel::Highlight)
            .Object("Shadow", &TShadowLabel::Shadow)
            .Enum("TextGradation", &TShadowLabel::TextGradation, &TShadowLabel::SetTextGradation,
                  TextGradationInfo)
            .Property("TextGradationColor", &TShadowLabel::TextGradationColor,
                      &TShadowLabel::SetTextGradationColor, clMaroon)
            .Property("TextMidColor", &TShadowLabel::TextMidColor, &TShadowLabel::SetTextMidColor,
                      clNavy);
        return true;
    }();
    (void)registered;
}
