/*
 * Implements a speed button whose look follows the mouse as it hovers, presses and leaves, and
 * changes again when the button is disabled. Paint draws the background, then the state glyph with
 * its caption, then the frame, into an off-screen bitmap unless the button is transparent. FState
 * picks the colour set, glyph effect, font and frame. It is set by the mouse handlers, the enter
 * and leave notifications, a timer that catches a cursor gone outside, and the group logic. Glyph
 * effects work on a 32-bit copy of the glyph through small pixel helpers. Buttons sharing a group
 * index coordinate their down state through a broadcast that carries a temporary stock speed
 * button.
 */
#include "controls/ShineSpdBtn.h"

#include "platform/base/MultiByte.h"
#include "platform/base/Registry.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextDraw.h"
#include "platform/ui/Action.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/WinControl.h"

#include <algorithm>
#include <vector>

namespace {

// How often, in milliseconds, the hover timer checks that the cursor is still over the button.
constexpr unsigned ActiveTimerInterval = 200;
// Where a stencil bit is set the brush is painted, elsewhere the canvas stays: DSPDxax.
constexpr TCopyMode EtchRop = 0x00E20746;

// A 32-bit row pixel, read and written as a little-endian word 0x00RRGGBB.
std::uint32_t ReadPixel32(const std::uint8_t* Row, int X) {
    // The fourth byte is ignored, so pixels that differ only there compare equal.
    const std::uint8_t* p = Row + X * 4;
    return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
}

void WritePixel32(std::uint8_t* Row, int X, std::uint32_t Pixel) {
    std::uint8_t* p = Row + X * 4;
    p[0] = Pixel & 0xFF;
    p[1] = (Pixel >> 8) & 0xFF;
    p[2] = (Pixel >> 16) & 0xFF;
    // The fourth byte is always written as zero.
    p[3] = 0;
}

int Channel(std::uint32_t Pixel, int Shift) {
    return static_cast<int>((Pixel >> Shift) & 0xFF);
}

// Applies Rule to each of red, green and blue of a pixel.
template <class F> std::uint32_t PerChannel(std::uint32_t Pixel, F Rule) {
    // shift takes the values 0, 8 and 16, so Rule sees blue, green and red along with each
    // channel's shift. The & 0xFF keeps every result inside its byte, and bits 24 to 31 stay zero.
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= static_cast<std::uint32_t>(Rule(Channel(Pixel, shift), shift) & 0xFF) << shift;
    return result;
}

// The glyph's pixels, low 24 bits, row after row: rules that look at neighbours judge on
// these, never on what they already painted.
class TGlyphPixels {
public:
    explicit TGlyphPixels(const TBitmap& Glyph)
        : FWidth(Glyph.Width()), FHeight(Glyph.Height()),
          FPixels(static_cast<std::size_t>(FWidth) * FHeight) {
        for (int y = 0; y < FHeight; ++y) {
            const std::uint8_t* row = Glyph.ScanLine(y);
            for (int x = 0; x < FWidth; ++x)
                FPixels[static_cast<std::size_t>(y) * FWidth + x] = ReadPixel32(row, x);
        }
    }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::uint32_t At(int X, int Y) const {
        return FPixels[static_cast<std::size_t>(Y) * FWidth + X];
    }
    bool Inside(int X, int Y) const { return X >= 0 && Y >= 0 && X < FWidth && Y < FHeight; }
    // The bottom-left colour stands for transparency.
    std::uint32_t Transparent() const { return At(0, FHeight - 1); }
    // Pixels outside the bitmap count as transparent, so neighbour tests at the edges need no
    // special case. Transparent needs a glyph at least one pixel high.
    bool Opaque(int X, int Y) const { return Inside(X, Y) && At(X, Y) != Transparent(); }

private:
    int FWidth;
    int FHeight;
    std::vector<std::uint32_t> FPixels;
};

// Each opaque pixel of Image through Rule.
template <class F> void MapOpaque(TBitmap& Image, const TGlyphPixels& Glyph, F Rule) {
    // Image must be at least the glyph's size. Rule always gets the original colour, never one
    // already rewritten.
    for (int y = 0; y < Glyph.Height(); ++y) {
        std::uint8_t* row = Image.ScanLine(y);
        for (int x = 0; x < Glyph.Width(); ++x)
            if (Glyph.Opaque(x, y))
                WritePixel32(row, x, Rule(Glyph.At(x, y)));
    }
}

// The transparent pixels at city-block distance 1 (and 2 when Wide) from an opaque pixel
// become Shine.
void Outline(TBitmap& Image, const TGlyphPixels& Glyph, bool Wide, std::uint32_t Shine) {
    // These are the four city-block neighbours. A transparent pixel is painted when one of them is
    // opaque. With Wide it is also painted when a neighbour is inside, transparent and itself next
    // to an opaque pixel, which reaches the diagonals and two steps straight out. Example: a lone
    // opaque pixel well inside the bitmap gets a 4-pixel ring, or a 12-pixel diamond with Wide.
    const int dx[] = {-1, 1, 0, 0};
    const int dy[] = {0, 0, -1, 1};
    auto nearOpaque = [&](int x, int y) {
        for (int i = 0; i < 4; ++i)
            if (Glyph.Opaque(x + dx[i], y + dy[i]))
                return true;
        return false;
    };
    for (int y = 0; y < Glyph.Height(); ++y) {
        std::uint8_t* row = Image.ScanLine(y);
        for (int x = 0; x < Glyph.Width(); ++x) {
            if (Glyph.Opaque(x, y))
                continue;
            bool paint = nearOpaque(x, y);
            for (int i = 0; Wide && !paint && i < 4; ++i) {
                int nx = x + dx[i];
                int ny = y + dy[i];
                paint = Glyph.Inside(nx, ny) && !Glyph.Opaque(nx, ny) && nearOpaque(nx, ny);
            }
            if (paint)
                WritePixel32(row, x, Shine);
        }
    }
}

// Marks every other pixel with one counter over the whole picture, which steps once more per
// row when the height is even; marked opaque pixels become Mark.
void AlternatePixels(TBitmap& Image, const TGlyphPixels& Glyph, std::uint32_t Mark) {
    // Example: width 4, height 2. Row 0 marks columns 1 and 3, and n becomes 4 and then 5. Row 1
    // then marks columns 0 and 2, giving a checkerboard. With width 3 and height 2, the extra step
    // lines both rows up, marking column 1 in each.
    unsigned n = 0;
    bool evenHeight = Glyph.Height() % 2 == 0;
    for (int y = 0; y < Glyph.Height(); ++y) {
        std::uint8_t* row = Image.ScanLine(y);
        for (int x = 0; x < Glyph.Width(); ++x) {
            if (Glyph.Opaque(x, y) && n % 2 == 1)
                WritePixel32(row, x, Mark);
            ++n;
        }
        if (evenHeight)
            ++n;
    }
}

// White where a 2 by 2 block of the glyph changes colour across a diagonal, black elsewhere,
// then one bit per pixel.
void EdgeStencil(TBitmap& Image, const TGlyphPixels& Glyph) {
    // The whole image starts black. The last row and column have no lower-right neighbour to
    // compare with, so they stay black.
    TCanvas* canvas = Image.Canvas();
    canvas->Brush()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(canvas->ClipRect());
    for (int y = 0; y + 1 < Glyph.Height(); ++y) {
        std::uint8_t* row = Image.ScanLine(y);
        // A pixel turns white when either diagonal of the 2 by 2 block it heads joins two
        // different colours, which includes the glyph's edge against its transparent colour.
        for (int x = 0; x + 1 < Glyph.Width(); ++x)
            if (Glyph.At(x, y) != Glyph.At(x + 1, y + 1) ||
                Glyph.At(x + 1, y) != Glyph.At(x, y + 1))
                WritePixel32(row, x, 0xFFFFFF);
    }
    // The etched BitBlt in ImageDraw reads this monochrome form as its stencil.
    Image.SetMonochrome(true);
}

} // namespace

// Packs a colour, with system colours resolved, into the same 0x00RRGGBB layout as ReadPixel32 and
// WritePixel32, so it can be compared and mixed with glyph pixels directly.
std::uint32_t ColorToPixel(TColor Color) {
    TColor rgb = ColorToRGB(Color);
    return static_cast<std::uint32_t>(GetRValue(rgb)) << 16 |
           static_cast<std::uint32_t>(GetGValue(rgb)) << 8 | GetBValue(rgb);
}

// --- TShineBtnColors ---------------------------------------------------------------------

TShineBtnColors::~TShineBtnColors() {
    FOnChange = nullptr;
}

void TShineBtnColors::Changed() {
    if (FOnChange)
        FOnChange(this);
}

// Shared by every colour setter: a changed value calls Changed, and an equal value does nothing.
template <class V> void TShineBtnColors::Store(V& Field, V Value) {
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TShineBtnColors::SetColor(TColor Value) {
    Store(FColor, Value);
}
void TShineBtnColors::SetHighlight(TColor Value) {
    Store(FHighlight, Value);
}
void TShineBtnColors::SetShadow(TColor Value) {
    Store(FShadow, Value);
}
void TShineBtnColors::SetDarkShadow(TColor Value) {
    Store(FDarkShadow, Value);
}
void TShineBtnColors::SetGradColor(TColor Value) {
    Store(FGradColor, Value);
}
void TShineBtnColors::SetGradVertical(bool Value) {
    Store(FGradVertical, Value);
}
void TShineBtnColors::SetGradation(bool Value) {
    Store(FGradation, Value);
}

// Copies without notifying. Assign and AssignTo call Changed once afterwards, so a listener
// repaints once with every field in place.
void TShineBtnColors::CopyValues(const TShineBtnColors& Source) {
    FColor = Source.FColor;
    FHighlight = Source.FHighlight;
    FShadow = Source.FShadow;
    FDarkShadow = Source.FDarkShadow;
    FGradColor = Source.FGradColor;
    FGradVertical = Source.FGradVertical;
    FGradation = Source.FGradation;
}

void TShineBtnColors::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TShineBtnColors*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    CopyValues(*source);
    Changed();
}

// The reverse of Assign: this object's values go into Dest, which then notifies its own listener;
// any other target goes to the base.
void TShineBtnColors::AssignTo(TPersistent* Dest) {
    auto* dest = dynamic_cast<TShineBtnColors*>(Dest);
    if (dest == nullptr) {
        TPersistent::AssignTo(Dest);
        return;
    }
    dest->CopyValues(*this);
    dest->Changed();
}

// --- Layout ------------------------------------------------------------------------------

void TShineSpeedButton::CalcDrawPosition(TCanvas* Canvas, TPoint& GlyphPos, TRect& TextRect) {
    // Places glyph and caption as one block. Along the layout axis they sit side by side, with
    // FSpacing between them only when both exist; across it each is centred on the larger one. The
    // block is then centred in the button, or held FMargin from the glyph's side when FMargin is
    // not negative. Example: glyph 16 x 16, caption 30 x 13, spacing 4, glyph left, 80 x 25
    // button. The block is 50 x 16, so the glyph lands at (15, 4) and the caption at (35, 5, 65,
    // 18).
    int cw = Width();
    int ch = Height();
    TRect measured = Rect(0, 0, cw, 0);
    const AnsiString& caption = Caption();
    // DT_CALCRECT only measures, writing the caption's extent into measured.
    DrawText(Canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &measured,
             DT_CALCRECT);
    int tw = measured.Right - measured.Left;
    int th = measured.Bottom - measured.Top;
    int gw = FGlyph->Width();
    int gh = FGlyph->Height();
    bool glyph = !FGlyph->Empty();
    bool text = !caption.empty();

    int w = 0;
    int h = 0;
    TPoint g;
    TPoint t;
    switch (FLayout) {
    case blGlyphLeft:
    case blGlyphRight:
        for (int part = 0; part < 2; ++part) {
            // Part 0 is the glyph when it leads (left or top layout) and the text otherwise. An
            // absent part adds no size but still records its offset.
            bool glyphNow = (part == 0) == (FLayout == blGlyphLeft);
            if (part == 1 && glyph && text)
                w += FSpacing;
            if (glyphNow) {
                g.X = w;
                if (glyph) {
                    w += gw;
                    h = std::max(h, gh);
                }
            } else {
                t.X = w;
                if (text) {
                    w += tw;
                    h = std::max(h, th);
                }
            }
        }
        if (glyph)
            g.Y = (h - gh) / 2;
        if (text)
            t.Y = (h - th) / 2;
        break;
    case blGlyphTop:
    case blGlyphBottom:
        for (int part = 0; part < 2; ++part) {
            bool glyphNow = (part == 0) == (FLayout == blGlyphTop);
            if (part == 1 && glyph && text)
                h += FSpacing;
            if (glyphNow) {
                g.Y = h;
                if (glyph) {
                    h += gh;
                    w = std::max(w, gw);
                }
            } else {
                t.Y = h;
                if (text) {
                    h += th;
                    w = std::max(w, tw);
                }
            }
        }
        if (glyph)
            g.X = (w - gw) / 2;
        if (text)
            t.X = (w - tw) / 2;
        break;
    }

    int dx = (cw - w) / 2;
    int dy = (ch - h) / 2;
    // With a margin, only the layout axis moves; the other axis stays centred.
    if (FMargin >= 0) {
        switch (FLayout) {
        case blGlyphLeft:
            dx = FMargin;
            break;
        case blGlyphRight:
            dx = cw - w - FMargin;
            break;
        case blGlyphTop:
            dy = FMargin;
            break;
        case blGlyphBottom:
            dy = ch - h - FMargin;
            break;
        }
    }
    GlyphPos = Point(dx + g.X, dy + g.Y);
    TextRect = Rect(dx + t.X, dy + t.Y, dx + t.X + tw, dy + t.Y + th);
}

// --- State glyphs ------------------------------------------------------------------------

std::unique_ptr<TBitmap> TShineSpeedButton::CreateStateGlyph() {
    // Returns a copy of the glyph altered for the current state, with its bottom-left colour as
    // the transparent colour, or null when there is no glyph; the caller owns the result. Active
    // states apply FActiveImage and the disabled state applies FDisabledImage. Every other state
    // gets the glyph unchanged.
    if (FGlyph->Empty())
        return nullptr;
    TGlyphPixels glyph(*FGlyph);
    std::uint32_t k = glyph.Transparent();
    auto image = std::make_unique<TBitmap>();
    image->Assign(FGlyph.get());

    if (FState == sbsUpActive || FState == sbsDownActive) {
        std::uint32_t shine = ColorToPixel(FShineColor);
        // Mixes each channel of every opaque pixel with the shine colour's matching channel. With
        // a channel of 100 and shine 255, half light gives 177, quarter light 216, and add light
        // clamps to 255. Xor of 0x0F with 0xFF gives 0xF0.
        auto withShine = [&](auto Rule) {
            MapOpaque(*image, glyph, [&](std::uint32_t c) {
                return PerChannel(c,
                                  [&](int v, int shift) { return Rule(v, Channel(shine, shift)); });
            });
        };
        switch (FActiveImage) {
        case aiNormal:
            break;
        case aiXorLight:
            withShine([](int c, int s) { return c ^ s; });
            break;
        case aiHalfLight:
            withShine([](int c, int s) { return (s + c) / 2; });
            break;
        case aiQuaterLight:
            withShine([](int c, int s) { return (3 * s + c) / 4; });
            break;
        case aiAddLight:
            withShine([](int c, int s) { return std::min(c + s, 255); });
            break;
        case aiFrameLight:
        case aiFrameLight2:
            Outline(*image, glyph, FActiveImage == aiFrameLight2, shine);
            break;
        case aiMaskLight:
            AlternatePixels(*image, glyph, shine);
            break;
        }
    } else if (FState == sbsDisabled) {
        // The disabled blends mix toward the face colour of FColors. A channel of 100 on a face of
        // 200 gives 150 at half and 175 at quarter transparency.
        std::uint32_t face = ColorToPixel(FColors->Color());
        auto withFace = [&](auto Rule) {
            MapOpaque(*image, glyph, [&](std::uint32_t c) {
                return PerChannel(c,
                                  [&](int v, int shift) { return Rule(v, Channel(face, shift)); });
            });
        };
        switch (FDisabledImage) {
        case diDefault:
            // Replaces the whole image with a monochrome edge stencil, which ImageDraw blits twice
            // in the disabled colours instead of drawing the picture.
            EdgeStencil(*image, glyph);
            break;
        case diGrayscale:
            MapOpaque(*image, glyph, [](std::uint32_t c) {
                // Plain average of the three channels: (30, 60, 90) becomes 60 in each.
                std::uint32_t g = (Channel(c, 0) + Channel(c, 8) + Channel(c, 16)) / 3;
                return g << 16 | g << 8 | g;
            });
            break;
        case diAlphaHalfTrans:
            withFace([](int c, int f) { return (f + c) / 2; });
            break;
        case diAlphaQuaterTrans:
            withFace([](int c, int f) { return (3 * f + c) / 4; });
            break;
        case diMaskTrans:
            // Marking with the transparent colour itself knocks out every other opaque pixel, so
            // the background shows through.
            AlternatePixels(*image, glyph, k);
            break;
        }
    }

    // An outline may have repainted the bottom-left pixel, so the image's own corner decides.
    image->SetHandleType(bmDDB);
    TColor corner = image->Canvas()->Pixels(0, image->Height() - 1);
    image->SetTransparent(true);
    image->SetTransparentColor(corner);
    return image;
}

// The change handler is detached while the new picture is copied in, then reattached and called
// once, so the conversion in GlyphOnChange runs on the finished copy. A null value empties the
// glyph to 0 by 0 instead.
void TShineSpeedButton::SetGlyph(TBitmap* Value) {
    FGlyph->SetOnChange(nullptr);
    if (Value != nullptr) {
        FGlyph->Assign(Value);
        FGlyph->SetOnChange(Bind(this, &TShineSpeedButton::GlyphOnChange));
        GlyphOnChange(FGlyph.get());
    } else {
        FGlyph->FreeImage();
        FGlyph->SetWidth(0);
        FGlyph->SetHeight(0);
        FGlyph->SetOnChange(Bind(this, &TShineSpeedButton::GlyphOnChange));
    }
    Invalidate();
}

void TShineSpeedButton::GlyphOnChange(TObject*) {
    // Each conversion notifies again; the nested call finds nothing left to convert.
    FGlyph->SetHandleType(bmDIB);
    FGlyph->SetPixelFormat(pf32bit);
    Invalidate();
}

// --- Painting ----------------------------------------------------------------------------

void TShineSpeedButton::Paint() {
    // A disabled button always paints as disabled and drops any drag in progress, whatever state
    // the mouse left behind.
    if (!Enabled()) {
        FState = sbsDisabled;
        FDragging = false;
    }
    // Transparent: drawn straight onto the control canvas, where BackDraw paints nothing, so what
    // lies beneath shows through.
    if (FTransparent) {
        BackDraw(Canvas());
        ImageDraw(Canvas());
        FrameDraw(Canvas());
        return;
    }
    // Drawn off screen and copied in one piece, so the button never shows half drawn.
    TBitmap buffer;
    buffer.SetHandleType(bmDDB);
    buffer.SetSize(Width(), Height());
    BackDraw(buffer.Canvas());
    ImageDraw(buffer.Canvas());
    FrameDraw(buffer.Canvas());
    Canvas()->Draw(0, 0, &buffer);
}

void TShineSpeedButton::BackDraw(TCanvas* Canvas) {
    if (FTransparent)
        return;
    // States ordered before sbsUpActive count as pressed and use FPressedColors; ImageDraw and
    // FrameDraw decide pressed by the same test.
    TShineBtnColors* colors = FState < sbsUpActive ? FPressedColors.get() : FColors.get();
    TRect client = Rect(0, 0, Width(), Height());
    if (!colors->Gradation()) {
        Canvas->Brush()->SetColor(colors->Color());
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->FillRect(client);
        return;
    }
    // 256 steps whatever the size, stretched over the button.
    constexpr int Steps = 256;
    TBitmap strip;
    strip.SetHandleType(bmDIB);
    strip.SetPixelFormat(pf32bit);
    bool vertical = colors->GradVertical();
    strip.SetSize(vertical ? 1 : Steps, vertical ? Steps : 1);
    std::uint32_t c = ColorToPixel(colors->Color());
    std::uint32_t g = ColorToPixel(colors->GradColor());
    // Each channel moves from Color to GradColor in 256 integer steps, with the division
    // truncating toward zero. Going from 255 down to 0, step 128 gives (-255 * 128) / 255 + 255 =
    // 127; going from 0 up, it gives 128.
    for (int i = 0; i < Steps; ++i) {
        std::uint32_t pixel = PerChannel(c, [&](int from, int shift) {
            return (Channel(g, shift) - from) * i / (Steps - 1) + from;
        });
        if (vertical)
            WritePixel32(strip.ScanLine(i), 0, pixel);
        else
            WritePixel32(strip.ScanLine(0), i, pixel);
    }
    // The one-pixel strip is stretched over the whole button.
    Canvas->StretchDraw(client, &strip);
}

void TShineSpeedButton::ImageDraw(TCanvas* Canvas) {
    bool active = FState == sbsDownActive || FState == sbsUpActive;
    bool pressed = FState < sbsUpActive;
    // The active font is used while hovered and the normal font otherwise; CalcDrawPosition
    // measures the caption with whichever font is set.
    Canvas->SetFont(active ? FActiveFont.get() : FFont.get());
    // A fresh state glyph is built on every paint and released once drawn.
    std::unique_ptr<TBitmap> image = CreateStateGlyph();
    TPoint glyphPos;
    TRect textRect;
    CalcDrawPosition(Canvas, glyphPos, textRect);

    if (image) {
        // Pressed states shift both glyph and caption one pixel down and right.
        if (pressed) {
            glyphPos.X += 1;
            glyphPos.Y += 1;
        }
        if (FState == sbsDisabled && FDisabledImage == diDefault) {
            // Etched: the light copy one pixel down-right under the dark one.
            auto etch = [&](TColor Color, int X, int Y) {
                Canvas->Brush()->SetColor(Color);
                // For a monochrome source, BitBlt maps 0 bits to the text colour and 1 bits to the
                // background colour. These two calls therefore make white stencil pixels take the
                // brush colour and leave the rest of the canvas as it was.
                SetTextColor(Canvas->Handle(), clBlack);
                SetBkColor(Canvas->Handle(), clWhite);
                BitBlt(Canvas->Handle(), X, Y, image->Width(), image->Height(),
                       image->Canvas()->Handle(), 0, 0, EtchRop);
            };
            // The highlight copy goes first, so the shadow copy drawn at the glyph position covers
            // it except along the lower-right edges.
            etch(FDisabledHighlight, glyphPos.X + 1, glyphPos.Y + 1);
            etch(FDisabledShadow, glyphPos.X, glyphPos.Y);
        } else {
            Canvas->Brush()->SetStyle(bsClear);
            Canvas->Draw(glyphPos.X, glyphPos.Y, image.get());
        }
        image.reset();
    }

    const AnsiString& caption = Caption();
    if (caption.empty())
        return;
    if (pressed)
        OffsetRect(textRect, 1, 1);
    Canvas->Brush()->SetStyle(bsClear);
    auto drawCaption = [&](TRect R) {
        DrawText(Canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &R,
                 DT_CENTER | DT_VCENTER);
    };
    TFont* font = Canvas->Font();
    // Disabled captions are etched like the glyph: highlight one pixel down-right, then shadow at
    // the position itself; the font's shadow and highlight colours are not used.
    if (FState == sbsDisabled) {
        font->SetColor(FDisabledHighlight);
        OffsetRect(textRect, 1, 1);
        drawCaption(textRect);
        font->SetColor(FDisabledShadow);
        OffsetRect(textRect, -1, -1);
        drawCaption(textRect);
        return;
    }
    // The font's own colour is saved and drawn last, above an optional shadow at (+1, +1) and
    // highlight at (-1, -1); clNone switches either one off.
    TColor color = font->Color();
    if (FFontShadow != clNone) {
        font->SetColor(FFontShadow);
        TRect r = textRect;
        OffsetRect(r, 1, 1);
        drawCaption(r);
    }
    if (FFontHighlight != clNone) {
        font->SetColor(FFontHighlight);
        TRect r = textRect;
        OffsetRect(r, -1, -1);
        drawCaption(r);
    }
    font->SetColor(color);
    drawCaption(textRect);
}

void TShineSpeedButton::FrameDraw(TCanvas* Canvas) {
    TPen* pen = Canvas->Pen();
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    pen->SetMode(pmCopy);

    bool pressed = FState < sbsUpActive;
    // Active states draw a frame only with FActiveFrame, and sbsDown only with FDownFrame. Every
    // other state, disabled included, draws one only with FUpFrame.
    bool drawn = FState == sbsDownActive || FState == sbsUpActive ? FActiveFrame
                 : FState == sbsDown                              ? FDownFrame
                                                                  : FUpFrame;
    if (!drawn)
        return;
    TShineBtnColors* p = FPressedColors.get();
    TShineBtnColors* c = FColors.get();
    int w = Width();
    int h = Height();
    // Each stroke stops before its end point.
    auto stroke = [&](TColor Color, int X1, int Y1, int X2, int Y2) {
        pen->SetColor(Color);
        Canvas->MoveTo(X1, Y1);
        Canvas->LineTo(X2, Y2);
    };
    // Draws two edges from one corner point, horizontally toward ToX and vertically toward ToY,
    // each stopping a pixel short. From (0, 0) to (w - 1, h - 1) it covers the top and left edges
    // except their far ends. From (w - 1, h - 1) back to (0, 0) it covers the bottom and right
    // edges except their far ends.
    auto corner = [&](TColor Color, int X, int Y, int ToX, int ToY) {
        stroke(Color, X, Y, ToX, Y);
        stroke(Color, X, Y, X, ToY);
    };
    switch (FFrameType) {
    // Flat: one line per edge, light at the top-left and dark at the bottom-right when raised,
    // swapped when pressed.
    case ftFlatFrame:
        if (pressed) {
            corner(p->Shadow(), 0, 0, w - 1, h - 1);
            corner(p->Highlight(), w - 1, h - 1, 0, 0);
        } else {
            corner(c->Highlight(), 0, 0, w - 1, h - 1);
            corner(c->Shadow(), w - 1, h - 1, 0, 0);
        }
        break;
    // Normal: a two-pixel bevel. Raised, the inner shadow and outer dark shadow line the bottom
    // and right, and the highlight drawn last owns the top-left. Pressed, shadow and dark shadow
    // line the top-left instead.
    case ftNormalFrame:
        if (pressed) {
            corner(p->Shadow(), 1, 1, w - 1, h - 1);
            corner(p->DarkShadow(), 0, 0, w - 1, h - 1);
            corner(p->Highlight(), w - 1, h - 1, 0, 0);
        } else {
            corner(c->Shadow(), w - 2, h - 2, 0, 0);
            corner(c->DarkShadow(), w - 1, h - 1, 0, 0);
            corner(c->Highlight(), 0, 0, w - 1, h - 1);
        }
        break;
    // Enclosed: a one-pixel bevel inset by one, inside a dark-shadow outline drawn with a clear
    // brush so the face within it stays.
    case ftEnclosedFrame:
        if (pressed) {
            corner(p->Shadow(), 1, 1, w - 2, h - 2);
            corner(p->Highlight(), w - 2, h - 2, 1, 1);
        } else {
            corner(c->Highlight(), 1, 1, w - 2, h - 2);
            corner(c->Shadow(), w - 2, h - 2, 1, 1);
        }
        // The enclosing outline covers every border pixel, in the pressed look too, the one
        // pixel of a 1 x 1 button included (where four lines would all stop before starting).
        pen->SetColor(c->DarkShadow());
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->Rectangle(0, 0, w, h);
        break;
    }
}

// --- Construction ------------------------------------------------------------------------

TShineSpeedButton::TShineSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // csOpaque marks the button as covering its whole area; SetTransparent removes the flag and
    // puts it back.
    SetControlStyle(csCaptureMouse | csOpaque | csDoubleClicks);
    FGroupProxy = nullptr;
    FDown = false;
    FClickDownHook = false;
    FAccelCharDown = false;
    FActiveImage = aiFrameLight;
    FDisabledImage = diDefault;
    FDisabledHighlight = clBtnHighlight;
    FDisabledShadow = clBtnShadow;
    FShineColor = clYellow;
    FState = sbsUp;
    FActiveFrame = true;
    FUpFrame = true;
    FDownFrame = true;
    FAllowAllUp = false;
    FGroupIndex = 0;
    FTransparent = false;
    FFrameType = ftNormalFrame;
    FSpacing = 4;
    // A negative margin centres glyph and caption, as CalcDrawPosition shows.
    FMargin = -1;
    FLayout = blGlyphLeft;

    // Colours go in before the handlers, so construction paints nothing through them.
    FColors = std::make_unique<TShineBtnColors>();
    FColors->SetColor(clBtnFace);
    FColors->SetOnChange(Bind(this, &TShineSpeedButton::FontsAndColorsOnChange));
    FPressedColors = std::make_unique<TShineBtnColors>();
    FPressedColors->SetColor(clBtnHighlight);
    FPressedColors->SetOnChange(Bind(this, &TShineSpeedButton::FontsAndColorsOnChange));
    FFont = std::make_unique<TFont>();
    FFont->SetColor(clBtnText);
    FFont->SetOnChange(Bind(this, &TShineSpeedButton::FontsAndColorsOnChange));
    FFontHighlight = clNone;
    FFontShadow = clNone;
    FActiveFont = std::make_unique<TFont>();
    FActiveFont->SetColor(clHighlight);
    FActiveFont->SetOnChange(Bind(this, &TShineSpeedButton::FontsAndColorsOnChange));
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetOnChange(Bind(this, &TShineSpeedButton::GlyphOnChange));
    // clOlive is only the empty glyph's starting transparent colour; CreateStateGlyph takes the
    // transparent colour from each image's own corner.
    FGlyph->SetTransparentColor(clOlive);

    FMouseInControl = false;
    FDragging = false;
    SetWidth(25);
    SetHeight(25);
    SetCaption("");

    // The timer is owned by this button and stays off until the mouse enters.
    FActiveButtonTimer = new TTimer(this);
    FActiveButtonTimer->SetInterval(ActiveTimerInterval);
    FActiveButtonTimer->SetEnabled(false);
    FActiveButtonTimer->SetOnTimer(Bind(this, &TShineSpeedButton::ActiveButtonTimerOnTimer));
}

TShineSpeedButton::~TShineSpeedButton() {
    // The timer is the one owned component; it goes first, before what its handler reads.
    DestroyComponents();
    FActiveButtonTimer = nullptr;
    FGlyph.reset();
    FColors.reset();
    FPressedColors.reset();
    FFont.reset();
    FActiveFont.reset();
}

void TShineSpeedButton::Loaded() {
    TGraphicControl::Loaded();
}

void TShineSpeedButton::FontsAndColorsOnChange(TObject*) {
    Invalidate();
}

// --- Setters -----------------------------------------------------------------------------

template <class V> void TShineSpeedButton::Store(V& Field, V Value) {
    // Shared by the button's setters: only a real change repaints.
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void TShineSpeedButton::SetClickDownHook(bool Value) {
    Store(FClickDownHook, Value);
}
void TShineSpeedButton::SetAccelCharDown(bool Value) {
    Store(FAccelCharDown, Value);
}
void TShineSpeedButton::SetFrameType(TFrameType Value) {
    Store(FFrameType, Value);
}
void TShineSpeedButton::SetActiveFrame(bool Value) {
    Store(FActiveFrame, Value);
}
void TShineSpeedButton::SetUpFrame(bool Value) {
    Store(FUpFrame, Value);
}
void TShineSpeedButton::SetDownFrame(bool Value) {
    Store(FDownFrame, Value);
}
void TShineSpeedButton::SetActiveImage(TActiveImageType Value) {
    Store(FActiveImage, Value);
}
void TShineSpeedButton::SetDisabledImage(TDisabledImageType Value) {
    Store(FDisabledImage, Value);
}
void TShineSpeedButton::SetDisabledHighlight(TColor Value) {
    Store(FDisabledHighlight, Value);
}
void TShineSpeedButton::SetDisabledShadow(TColor Value) {
    Store(FDisabledShadow, Value);
}
void TShineSpeedButton::SetShineColor(TColor Value) {
    Store(FShineColor, Value);
}
void TShineSpeedButton::SetLayout(TButtonLayout Value) {
    Store(FLayout, Value);
}
void TShineSpeedButton::SetMargin(int Value) {
    Store(FMargin, Value);
}
void TShineSpeedButton::SetSpacing(int Value) {
    Store(FSpacing, Value);
}

// Clearing csOpaque lets the parent paint beneath a transparent button, which Paint then draws
// onto directly.
void TShineSpeedButton::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    if (Value)
        SetControlStyle(ControlStyle() & ~csOpaque);
    else
        SetControlStyle(ControlStyle() | csOpaque);
    Invalidate();
}

// Values are copied into the owned colour sets, whose bound handler repaints the button.
void TShineSpeedButton::SetColors(TShineBtnColors* Value) {
    FColors->Assign(Value);
}
void TShineSpeedButton::SetPressedColors(TShineBtnColors* Value) {
    FPressedColors->Assign(Value);
}

// Null is ignored; the owned font keeps its change handler.
void TShineSpeedButton::SetFont(TFont* Value) {
    if (Value == nullptr)
        return;
    FFont->Assign(Value);
    Invalidate();
}

void TShineSpeedButton::SetActiveFont(TFont* Value) {
    if (Value == nullptr)
        return;
    FActiveFont->Assign(Value);
    Invalidate();
}

// These two repaint on every call, even when the colour is unchanged.
void TShineSpeedButton::SetFontHighlight(TColor Value) {
    FFontHighlight = Value;
    Invalidate();
}

void TShineSpeedButton::SetFontShadow(TColor Value) {
    FFontShadow = Value;
    Invalidate();
}

// --- Interaction -------------------------------------------------------------------------

namespace {

// Half-open: x from 0 to Width() - 1 counts as inside, x == Width() does not.
bool InsideClient(const TControl& Control, int X, int Y) {
    return X >= 0 && X < Control.Width() && Y >= 0 && Y < Control.Height();
}

} // namespace

// Double clicks, and dialog characters that are not this button's accelerator, still reach the
// base from inside their handlers; unlisted messages go straight to the base.
void TShineSpeedButton::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDBLCLK:
        WMLButtonDblClick(Message);
        break;
    case CM_DIALOGCHAR:
        CMDialogChar(Message);
        break;
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(Message);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(Message);
        break;
    case CM_TEXTCHANGED:
        CMTextChanged(Message);
        break;
    case CM_SYSCOLORCHANGE:
        CMSysColorChange(Message);
        break;
    case CM_MOUSEENTER:
        CMMouseEnter(Message);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(Message);
        break;
    case CM_BUTTONPRESSED:
        CMButtonPressed(Message);
        break;
    default:
        TGraphicControl::Dispatch(Message);
        break;
    }
}

void TShineSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // The base handler runs for every press, but only a left press on an enabled button starts a
    // drag.
    if (Button != mbLeft || !Enabled())
        return;
    FState = sbsDownActive;
    if (!FDown)
        Invalidate();
    FDragging = true;
}

void TShineSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (FDragging) {
        // While dragging, the look follows the cursor: inside it shows pressed-and-active, outside
        // it shows the resting down or up look. Example: press a released button and slide off,
        // and it shows sbsUp until the cursor comes back.
        TShineButtonState wanted = InsideClient(*this, X, Y) ? sbsDownActive
                                   : FDown                   ? sbsDown
                                                             : sbsUp;
        if (wanted != FState) {
            FState = wanted;
            Invalidate();
        }
    } else if (!FMouseInControl) {
        // The first move over the button activates it before the enter notification comes.
        UpdateTracking();
    }
}

void TShineSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging)
        return;
    bool inside = InsideClient(*this, X, Y);
    // Ungrouped buttons always spring back up. Grouped ones released inside toggle through
    // SetDown, which refuses to release a down button of an exclusive group. Released outside,
    // they keep FDown and show the active look.
    if (FGroupIndex == 0) {
        FState = sbsUp;
        FMouseInControl = false;
        FDown = false;
        if (inside)
            Repaint();
    } else if (inside) {
        SetDown(!FDown);
        if (FDown)
            Repaint();
    } else {
        // The tracking update below turns this into the resting look through the leave.
        FState = FDown ? sbsDownActive : sbsUpActive;
        Repaint();
    }
    FDragging = false;
    // Click fires only for a release inside, after FDragging is cleared.
    if (inside)
        Click();
    UpdateTracking();
}

void TShineSpeedButton::Click() {
    // With FClickDownHook, the pressed look is painted at once and held while the click handlers
    // run; then the previous state returns.
    TShineButtonState saved = FState;
    if (FClickDownHook) {
        FState = sbsDownActive;
        Repaint();
    }
    TGraphicControl::Click();
    if (FClickDownHook) {
        FState = saved;
        Repaint();
    }
}

void TShineSpeedButton::WMLButtonDblClick(TMessage& Message) {
    TGraphicControl::Dispatch(Message);
    // The base handles the double click first, and DblClick fires only on a down button.
    if (FDown)
        DblClick();
}

void TShineSpeedButton::MouseEnter(TShiftState Shift, int X, int Y) {
    if (FOnMouseEnter)
        FOnMouseEnter(this, Shift, X, Y);
    // The user handler runs on every notification. The hover state is entered only once per visit,
    // and never while disabled, dragging automatically or with the mouse captured.
    if (FMouseInControl || !Enabled() || DragMode() == dmAutomatic || GetCapture() != 0)
        return;
    FMouseInControl = true;
    if (FState == sbsUp)
        FState = sbsUpActive;
    else if (FState == sbsDown)
        FState = sbsDownActive;
    Repaint();
    // From here the timer checks every 200 ms whether the cursor is still inside.
    FActiveButtonTimer->SetEnabled(true);
}

void TShineSpeedButton::MouseLeave(TShiftState Shift, int X, int Y) {
    if (FOnMouseLeave)
        FOnMouseLeave(this, Shift, X, Y);
    // A leave during a drag is ignored, so MouseMove keeps control of the look until the release.
    if (!FMouseInControl || !Enabled() || FDragging)
        return;
    FActiveButtonTimer->SetEnabled(false);
    FMouseInControl = false;
    if (FState == sbsUpActive)
        FState = sbsUp;
    else if (FState == sbsDownActive)
        FState = sbsDown;
    Repaint();
}

TPoint TShineSpeedButton::CursorClientPos() const {
    TPoint screen;
    GetCursorPos(&screen);
    return ScreenToClient(screen);
}

void TShineSpeedButton::CMMouseEnter(TMessage&) {
    TPoint p = CursorClientPos();
    MouseEnter(GetCurrentShiftState(), p.X, p.Y);
}

void TShineSpeedButton::CMMouseLeave(TMessage&) {
    TPoint p = CursorClientPos();
    MouseLeave(GetCurrentShiftState(), p.X, p.Y);
}

void TShineSpeedButton::UpdateTracking() {
    if (!Enabled())
        return;
    TPoint screen;
    GetCursorPos(&screen);
    // over is true only when the control under the cursor is this button itself.
    bool over = FindDragTarget(screen, true) == this;
    // The opposite of the truth first, so the handling below passes its own test.
    FMouseInControl = !over;
    Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TShineSpeedButton::ActiveButtonTimerOnTimer(TObject*) {
    // The timer switches itself off once the hover has ended, the button is disabled or a drag is
    // running. Otherwise, a cursor found outside triggers the leave that ends the hover.
    if (!FMouseInControl || !Enabled() || FDragging) {
        FActiveButtonTimer->SetEnabled(false);
        return;
    }
    TPoint p = CursorClientPos();
    if (InsideClient(*this, p.X, p.Y))
        return;
    MouseLeave(GetCurrentShiftState(), p.X, p.Y);
}

void TShineSpeedButton::SetDown(bool Value) {
    // An ungrouped button never goes down, and an unchanged value does nothing.
    if (Value == FDown || FGroupIndex == 0)
        return;
    // With AllowAllUp the button goes up or down freely. GroupUpdateStatus runs after FDown
    // changes, so siblings see the new value.
    if (FAllowAllUp) {
        FDown = Value;
        GroupUpdateStatus(FGroupIndex);
        FState = FDown ? sbsDown : sbsUp;
        Repaint();
        return;
    }
    // A down button of an exclusive group is released only by a sibling.
    if (FDown)
        return;
    FDown = true;
    GroupUpdateStatus(FGroupIndex);
    FState = sbsDown;
    Repaint();
}

void TShineSpeedButton::SetAllowAllUp(bool Value) {
    if (Value == FAllowAllUp)
        return;
    FAllowAllUp = Value;
    GroupUpdateStatus(FGroupIndex);
}

void TShineSpeedButton::SetGroupIndex(int Value) {
    if (Value != FGroupIndex)
        GroupUpdateStatus(Value);
}

void TShineSpeedButton::GroupUpdateStatus(int Value) {
    // FGroupIndex is stored first, even when there is no parent or group to tell. The proxy
    // carries this button's group, AllowAllUp and down state, and the parent broadcasts
    // CM_BUTTONPRESSED with it to its children; then the proxy is removed and deleted. FGroupProxy
    // is non-null only during that broadcast, which lets CMButtonPressed skip this button's own
    // message.
    FGroupIndex = Value;
    TWinControl* parent = Parent();
    if (Value == 0 || parent == nullptr)
        return;
    // A stock speed button stands for this one, so stock siblings can read the notification.
    FGroupProxy = new TSpeedButton(parent);
    parent->InsertControl(FGroupProxy);
    FGroupProxy->SetGroupIndex(FGroupIndex);
    FGroupProxy->SetAllowAllUp(FAllowAllUp);
    FGroupProxy->SetDown(FDown);
    TMessage message{};
    message.Msg = CM_BUTTONPRESSED;
    message.WParam = FGroupIndex;
    message.LParam = reinterpret_cast<std::intptr_t>(FGroupProxy);
    parent->Broadcast(message);
    parent->RemoveControl(FGroupProxy);
    delete FGroupProxy;
    FGroupProxy = nullptr;
}

void TShineSpeedButton::CMButtonPressed(TMessage& Message) {
    if (static_cast<int>(Message.WParam) != FGroupIndex)
        return;
    // LParam is read as a stock speed button, which the proxy sent by GroupUpdateStatus always is.
    auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
    if (sender == nullptr || sender == FGroupProxy)
        return;
    // A sibling going down releases this button. Every message of the group also copies the
    // sender's AllowAllUp, so the setting spreads through the group.
    if (sender->Down() && FDown) {
        FDown = false;
        FState = sbsUp;
        Invalidate();
    }
    FAllowAllUp = sender->AllowAllUp();
}

void TShineSpeedButton::CMDialogChar(TMessage& Message) {
    TWinControl* parent = Parent();
    // Acts only when the character is this caption's accelerator and the button is enabled,
    // visible and on a showing parent; anything else goes to the base.
    bool accel = IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && Enabled() &&
                 Visible() && parent != nullptr && parent->Showing();
    if (!accel) {
        TGraphicControl::Dispatch(Message);
        return;
    }
    // With FAccelCharDown the key toggles the down state before the click; a Result of 1 marks the
    // character as handled.
    if (FAccelCharDown)
        SetDown(!FDown);
    Click();
    Message.Result = 1;
}

// The caption and the system colours are read afresh by the next paint; the control font is
// not drawn with.
void TShineSpeedButton::CMFontChanged(TMessage&) {
    Invalidate();
}
void TShineSpeedButton::CMTextChanged(TMessage&) {
    Invalidate();
}
void TShineSpeedButton::CMSysColorChange(TMessage&) {
    Invalidate();
}

void TShineSpeedButton::CMEnabledChanged(TMessage&) {
    FDown = false;
    // Enabling or disabling drops any down state and resets the look, then rechecks the cursor so
    // a button enabled under the mouse shows hover at once.
    FState = Enabled() ? sbsUp : sbsDisabled;
    UpdateTracking();
    Invalidate();
}

TShiftState TShineSpeedButton::GetCurrentShiftState() {
    TShiftState shift;
    const std::pair<int, TShiftFlag> keys[] = {
        {VK_LBUTTON, ssLeft}, {VK_RBUTTON, ssRight}, {VK_MBUTTON, ssMiddle},
        {VK_SHIFT, ssShift},  {VK_CONTROL, ssCtrl},  {VK_MENU, ssAlt},
    };
    for (const auto& [key, flag] : keys)
        if ((GetKeyState(key) & 0x8000) != 0)
            shift << flag;
    return shift;
}

// --- Registration ------------------------------------------------------------------------

namespace {

// Name and value pairs under which the enum properties are stored and read.
const TEnumInfo FrameTypeInfo{{
    {"ftFlatFrame", ftFlatFrame},
    {"ftNormalFrame", ftNormalFrame},
    {"ftEnclosedFrame", ftEnclosedFrame},
}};
const TEnumInfo ActiveImageInfo{{
    {"aiNormal", aiNormal},
    {"aiXorLight", aiXorLight},
    {"aiHalfLight", aiHalfLight},
    {"aiQuaterLight", aiQuaterLight},
    {"aiAddLight", aiAddLight},
    {"aiFrameLight", aiFrameLight},
    {"aiFrameLight2", aiFrameLight2},
    {"aiMaskLight", aiMaskLight},
}};
const TEnumInfo DisabledImageInfo{{
    {"diDefault", diDefault},
    {"diGrayscale", diGrayscale},
    {"diAlphaHalfTrans", diAlphaHalfTrans},
    {"diAlphaQuaterTrans", diAlphaQuaterTrans},
    {"diMaskTrans", diMaskTrans},
}};
const TEnumInfo ButtonLayoutInfo{{
    {"blGlyphLeft", blGlyphLeft},
    {"blGlyphRight", blGlyphRight},
    {"blGlyphTop", blGlyphTop},
    {"blGlyphBottom", blGlyphBottom},
}};

} // namespace

void RegisterShineSpdBtn() {
    // A static flag makes repeat calls return at once; the platform control classes are registered
    // before these two.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterControlClasses();

    using C = TShineBtnColors;
    RegisterClass<C>("TShineBtnColors", "")
        .Property<TColor>("Highlight", &C::Highlight, &C::SetHighlight, clBtnHighlight)
        .Property<TColor>("Shadow", &C::Shadow, &C::SetShadow, clBtnShadow)
        .Property<TColor>("DarkShadow", &C::DarkShadow, &C::SetDarkShadow, clWindowFrame)
        .Property<TColor>("GradColor", &C::GradColor, &C::SetGradColor, clBlue)
        .Property<bool>("GradVertical", &C::GradVertical, &C::SetGradVertical, false)
        .Property<bool>("Gradation", &C::Gradation, &C::SetGradation, false)
        .Property<TColor>("Color", &C::Color, &C::SetColor);

    using B = TShineSpeedButton;
    // Of the platform control's properties only those named here are published, in this
    // order; not its colour, font, parent-font or popup menu: the caption is drawn with the
    // button's own fonts.
    RegisterClass<B>("TShineSpeedButton", "TGraphicControl")
        .KeepInherited({"Tag", "Left", "Top", "Width", "Height"})
        .Property<int>("GroupIndex", &B::GroupIndex, &B::SetGroupIndex, 0)
        .Property<bool>("Down", &B::Down, &B::SetDown, false)
        .Property<bool>("ClickDownHook", &B::ClickDownHook, &B::SetClickDownHook, false)
        .Property<bool>("AccelCharDown", &B::AccelCharDown, &B::SetAccelCharDown, false)
        .Enum("FrameType", &B::FrameType, &B::SetFrameType, FrameTypeInfo,
              std::optional(ftNormalFrame))
        .Property<bool>("Transparent", &B::Transparent, &B::SetTransparent, false)
        .Property<bool>("ActiveFrame", &B::ActiveFrame, &B::SetActiveFrame, true)
        .Property<bool>("UpFrame", &B::UpFrame, &B::SetUpFrame, true)
        .Property<bool>("DownFrame", &B::DownFrame, &B::SetDownFrame, true)
        .Enum("ActiveImage", &B::ActiveImage, &B::SetActiveImage, ActiveImageInfo,
              std::optional(aiFrameLight))
        .Enum("DisabledImage", &B::DisabledImage, &B::SetDisabledImage, DisabledImageInfo,
              std::optional(diDefault))
        .Property<TColor>("DisabledHighlight", &B::DisabledHighlight, &B::SetDisabledHighlight,
                          clBtnHighlight)
        .Property<TColor>("DisabledShadow", &B::DisabledShadow, &B::SetDisabledShadow, clBtnShadow)
        .Object("Colors", &B::Colors)
        .Object("PressedColors", &B::PressedColors)
        .Property<TColor>("ShineColor", &B::ShineColor, &B::SetShineColor, clYellow)
        .Object("Font", &B::Font)
        .Property<TColor>("FontHighlight", &B::FontHighlight, &B::SetFontHighlight, clNone)
        .Property<TColor>("FontShadow", &B::FontShadow, &B::SetFontShadow, clNone)
        .Object("ActiveFont", &B::ActiveFont)
        .Property<bool>("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp, false)
        .Enum("Layout", &B::Layout, &B::SetLayout, ButtonLayoutInfo, std::optional(blGlyphLeft))
        .Property<int>("Margin", &B::Margin, &B::SetMargin, -1)
        .Property<int>("Spacing", &B::Spacing, &B::SetSpacing, 4)
        .Object("Glyph", &B::Glyph)
        .Event("OnMouseEnter", &B::SetOnMouseEnter)
        .Event("OnMouseLeave", &B::SetOnMouseLeave)
        .Reference<TBasicAction>("Action", &B::Action, &B::SetAction)
        .Republish({"Caption", "Enabled", "Visible", "OnClick", "OnDblClick", "OnMouseDown",
                    "OnMouseMove", "OnMouseUp"});
}
