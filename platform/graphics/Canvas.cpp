/*
 * Draws into a TBitmap target through a logical coordinate system: an origin offset and a clip
 * held in FState, which SaveState and RestoreState push and pop, and an integer scale that turns
 * each logical pixel into a square block of target pixels. Fills, rectangle outlines, dashed
 * lines, text runs and raster-operation blits all map their coordinates with ToLogical, Scaled or
 * ToDevice, cut them to DeviceClip and write rows through WithRowLayout, which picks a
 * compile-time row layout from the target's pixel format. TPen and TBrush hold drawing attributes
 * and report changes through their OnChange callbacks. Most drawing calls end with the canvas's
 * own Changed. StretchBlt and BitBlt map device-context calls onto StretchBitmap.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PixelRow.h"
#include "platform/graphics/TextDraw.h"
#include "platform/graphics/TextEngine.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Coordinates are kept within this bound, so sums and the scaling products stay exact.
constexpr long long CoordLimit = 1LL << 29;

// Any value past the bound is pinned to it, so 2^30 becomes 2^29 and the result always fits an
// int.
int Clamp(long long Value) {
    return static_cast<int>(std::clamp(Value, -CoordLimit, CoordLimit));
}

// Each edge is clamped on its own, so a rectangle running past the bound is cut there rather than
// shifted.
TRect ClampedRect(long long Left, long long Top, long long Right, long long Bottom) {
    return {Clamp(Left), Clamp(Top), Clamp(Right), Clamp(Bottom)};
}

// The clip before any IntersectClip: it spans the whole clamped range, so intersecting it with any
// clamped rectangle gives that rectangle back.
constexpr TRect Unbounded{-static_cast<int>(CoordLimit), -static_cast<int>(CoordLimit),
                          static_cast<int>(CoordLimit), static_cast<int>(CoordLimit)};

// The binary raster operation of a pen mode: pen colour P over destination D.
inline TColor MixPen(TPenMode Mode, TColor P, TColor D) {
    // Only the Not results need masking, since complementing sets the top byte; the other modes
    // pass the bits of P and D through. An unknown mode acts as a copy.
    switch (Mode) {
    case pmBlack:
        return clBlack;
    case pmWhite:
        return clWhite;
    case pmNop:
        return D;
    case pmNot:
        return ~D & 0xFFFFFF;
    case pmCopy:
        return P;
    case pmNotCopy:
        return ~P & 0xFFFFFF;
    case pmMerge:
        return P | D;
    case pmMask:
        return P & D;
    case pmXor:
        return P ^ D;
    }
    return P;
}

// A ternary raster operation's code: bit (P << 2 | S << 1 | D) of it is the result for those
// input bits, applied to every colour bit at once.
inline TColor Rop3(std::uint8_t Code, TColor P, TColor S, TColor D) {
    TColor r;
    // Common codes are worked out directly. The default builds the result from one term per set
    // bit: 0xC0 sets bits 7 and 6, giving P&S&D | P&S&~D, which is P&S.
    switch (Code) {
    case 0x00:
        r = 0;
        break;
    case 0xFF:
        r = 0xFFFFFF;
        break;
    case 0xCC:
        r = S;
        break;
    case 0x33:
        r = ~S;
        break;
    case 0xF0:
        r = P;
        break;
    case 0xAA:
        r = D;
        break;
    case 0x55:
        r = ~D;
        break;
    case 0x66:
        r = S ^ D;
        break;
    case 0x88:
        r = S & D;
        break;
    case 0xEE:
        r = S | D;
        break;
    case 0x5A:
        r = P ^ D;
        break;
    case 0xB8:
        r = (S & D) | (~S & P);
        break;
    case 0xE2:
        r = (S & P) | (~S & D);
        break;
    default:
        r = 0;
        for (int i = 0; i < 8; ++i) {
            if ((Code & (1 << i)) != 0)
                r |= ((i & 4) != 0 ? P : ~P) & ((i & 2) != 0 ? S : ~S) & ((i & 1) != 0 ? D : ~D);
        }
        break;
    }
    // The complements above set the top byte, which no colour result keeps.
    return r & 0xFFFFFF;
}

// The ternary code sits in bits 16 to 23 of the copy mode.
constexpr std::uint8_t RopCode(TCopyMode Rop) {
    return (Rop >> 16) & 0xFF;
}
constexpr bool RopUsesSource(std::uint8_t Code) {
    // Shifting right by 2 lines up each S=1 result bit with its S=0 twin. For 0xF0 both halves
    // give 0x30, so the source is not read. For 0xCC they give 0x33 and 0x00, so it is.
    return ((Code >> 2) & 0x33) != (Code & 0x33);
}
constexpr bool RopUsesDest(std::uint8_t Code) {
    // The same test for D, pairing bits one apart. For 0xCC both sides give 0x44, so a plain copy
    // never reads the destination.
    return ((Code >> 1) & 0x55) != (Code & 0x55);
}

// One blit's inputs. Rows and Cols refer to vectors owned by the caller, so a TRaster must not
// outlive them. Zero and One are the colours given to a mono source's clear and set pixels. A
// source pixel equal to Skip is left unwritten.
struct TRaster {
    const std::uint8_t* Source; // null when the operation reads no source
    int SourceStride;
    TBitmap* Dest;
    TRect Span; // target pixels written, already clipped
    const std::vector<int>& Rows;
    const std::vector<int>& Cols; // source row and column of each span pixel; -1: none
    std::uint8_t Code;
    TColor Pattern, Zero, One, Skip;
    bool Contiguous; // columns map one to one onto consecutive source columns
};

// Width 24-bit pixels into 32-bit ones (the fourth byte 0), four bytes at a time: each load
// takes one pixel and the next one's first byte, which the mask drops.
void Bgr24ToBgr32(const std::uint8_t* Source, std::uint8_t* Dest, int Width) {
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // The loop stops one pixel short: the last pixel's 4-byte load would read a byte past its
        // row. The tail loop takes that pixel, and every pixel on big-endian hosts.
        for (; x + 1 < Width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, Source + 3 * x, 4);
            pixel &= 0x00FFFFFF;
            std::memcpy(Dest + 4 * x, &pixel, 4);
        }
    }
    for (; x < Width; ++x)
        WritePixel<TRowLayout::Bgr32>(Dest, x, ReadPixel<TRowLayout::Bgr24>(Source, x));
}

// A plain source copy (no raster operation, no skipped colour) of one row: a memory copy or a
// row conversion where the columns follow one another, else one read and write per pixel.
template <TRowLayout SL, TRowLayout DL>
void CopyRow(const TRaster& R, const std::uint8_t* Source, std::uint8_t* Dest) {
    constexpr int SourceSize = SL == TRowLayout::Bgr24 ? 3 : 4;
    constexpr int DestSize = DL == TRowLayout::Bgr24 ? 3 : 4;
    const int width = R.Span.Width();
    // Contiguous means each Cols entry is Cols[0] plus its index, with none negative, so one block
    // copy covers the row. Layout pairs other than equal or 24-to-32 still fall through to the
    // loop below.
    if (R.Contiguous) {
        const std::uint8_t* from = Source + R.Cols[0] * SourceSize;
        std::uint8_t* to = Dest + R.Span.Left * DestSize;
        if constexpr (SL == DL) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * DestSize);
            return;
        } else if constexpr (SL == TRowLayout::Bgr24 && DL == TRowLayout::Bgr32) {
            Bgr24ToBgr32(from, to, width);
            return;
        }
    }
    for (int i = 0; i < width; ++i)
        if (R.Cols[i] >= 0)
            WritePixel<DL>(Dest, R.Span.Left + i, ReadPixel<SL>(Source, R.Cols[i]));
}

template <TRowLayout SL, TRowLayout DL> void RunRaster(const TRaster& R) {
    const bool usesDest = RopUsesDest(R.Code);
    // The fast path needs a result equal to S (0xCC) and no skipped colour. Mono sources are left
    // out because their bits must first be mapped to Zero or One.
    const bool plainCopy = SL != TRowLayout::Mono && R.Code == 0xCC && R.Skip == clNone;
    const int width = R.Span.Width();
    for (int j = 0; j < R.Span.Height(); ++j) {
        int sy = R.Rows[j];
        // -1 marks a row that falls outside the source bitmap, so nothing is written there.
        if (sy < 0)
            continue;
        std::uint8_t* dest = R.Dest->ScanLine(R.Span.Top + j);
        const std::uint8_t* source = R.Source != nullptr
                                         ? R.Source + static_cast<std::size_t>(sy) * R.SourceStride
                                         : nullptr;
        if constexpr (SL != TRowLayout::Mono && DL != TRowLayout::Mono) {
            if (plainCopy) {
                CopyRow<SL, DL>(R, source, dest);
                continue;
            }
        }
        for (int i = 0; i < width; ++i) {
            int sx = R.Cols[i];
            if (sx < 0)
                continue;
            TColor s = 0;
            // A null Source means the operation ignores S. S then stays 0 and the skip test is not
            // made.
            if (source != nullptr) {
                s = ReadPixel<SL>(source, sx);
                if constexpr (SL == TRowLayout::Mono)
                    s = s != clBlack ? R.One : R.Zero;
                if (s == R.Skip)
                    continue;
            }
            int dx = R.Span.Left + i;
            // The destination is read only when the code depends on D, which saves a read per
            // pixel for copies.
            TColor d = usesDest ? ReadPixel<DL>(dest, dx) : 0;
            WritePixel<DL>(dest, dx, Rop3(R.Code, R.Pattern, s, d));
        }
    }
}

// Nearest neighbour: span pixel k of a destination run of DestLength takes source pixel
// (2k + 1) * SourceLength / (2 * DestLength), the source pixel under its centre.
std::vector<int> SampleMap(int SpanStart, int SpanLength, long long DestStart, long long DestLength,
                           long long SourceStart, long long SourceLength, bool Flip,
                           int SourceLimit) {
    // k counts from the whole destination run's start, not from the clipped span, so clipping
    // never shifts the sampling. Scaling 3 source pixels onto 6 gives k = 0..5 mapped to 0, 0, 1,
    // 1, 2, 2. Flip mirrors the index inside the source run, and indices outside the bitmap
    // (SourceLimit) become -1.
    std::vector<int> map(SpanLength);
    for (int i = 0; i < SpanLength; ++i) {
        long long k = SpanStart + i - DestStart;
        // Unscaled, each pixel takes its own: no division needed.
        long long index =
            SourceLength == DestLength ? k : (2 * k + 1) * SourceLength / (2 * DestLength);
        if (Flip)
            index = SourceLength - 1 - index;
        long long s = SourceStart + index;
        map[i] = s < 0 || s >= SourceLimit ? -1 : static_cast<int>(s);
    }
    return map;
}

// Dash patterns of one-pixel pens: lengths of on and off runs, alternating. Every pattern's
// period divides DashPeriod.
constexpr int DashPeriod = 24;

// Count of Runs is used, starting with an on run. The periods are 24, 6, 24 and 24.
struct TDashPattern {
    int Count;
    int Runs[6];
};

// Styles without a pattern return null, which DashOn reads as always on.
const TDashPattern* DashPattern(TPenStyle Style) {
    static constexpr TDashPattern dash{2, {18, 6}};
    static constexpr TDashPattern dot{2, {3, 3}};
    static constexpr TDashPattern dashDot{4, {9, 6, 3, 6}};
    static constexpr TDashPattern dashDotDot{6, {9, 3, 3, 3, 3, 3}};
    switch (Style) {
    case psDash:
        return &dash;
    case psDot:
        return &dot;
    case psDashDot:
        return &dashDot;
    case psDashDotDot:
        return &dashDotDot;
    case psSolid:
    case psClear:
    case psInsideFrame:
        break;
    }
    return nullptr;
}

bool DashOn(const TDashPattern* Pattern, long long Step) {
    if (Pattern == nullptr)
        return true;
    int period = 0;
    for (int i = 0; i < Pattern->Count; ++i)
        period += Pattern->Runs[i];
    // Even-indexed runs are on. For dashDot, step 16 leaves 16-9-6 = 1, inside run 2, so it is on.
    // Step 12 leaves 3 inside run 1, so it is off.
    long long at = Step % period;
    for (int i = 0; i < Pattern->Count; ++i) {
        if (at < Pattern->Runs[i])
            return i % 2 == 0;
        at -= Pattern->Runs[i];
    }
    return true;
}

} // namespace

// ---- TPen ----

void TPen::Assign(TPersistent* Source) {
    // A non-pen source goes to the base Assign. A pen source copies all four fields and fires
    // Changed once, even when nothing differs.
    auto* source = dynamic_cast<TPen*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = source->FColor;
    FWidth = source->FWidth;
    FStyle = source->FStyle;
    FMode = source->FMode;
    Changed();
}

void TPen::SetColor(TColor Value) {
    // As in every setter below, an unchanged value returns early, so listeners hear only real
    // changes.
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TPen::SetWidth(int Value) {
    if (Value == FWidth)
        return;
    FWidth = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value) {
    if (Value == FMode)
        return;
    FMode = Value;
    Changed();
}

void TPen::Changed() {
    if (FOnChange)
        FOnChange(this);
}

// ---- TBrush ----

void TBrush::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TBrush*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = source->FColor;
    FStyle = source->FStyle;
    Changed();
}

void TBrush::SetColor(TColor Value) {
    // Setting a colour also makes the brush solid. The same colour on a clear brush still switches
    // it to solid and notifies.
    if (Value == FColor && FStyle != bsClear)
        return;
    FColor = Value;
    FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TBrush::Changed() {
    if (FOnChange)
        FOnChange(this);
}

// ---- TCanvas ----

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {
    // Until IntersectClip narrows it, only the target's bounds limit drawing.
    FState.Clip = Unbounded;
}

TCanvas::TCanvas(TBitmap* Target) : TCanvas() {
    FTarget = Target;
}

TCanvas::~TCanvas() = default;

void TCanvas::SetTarget(TBitmap* Value, int Scale) {
    FTarget = Value;
    // A scale below 1 becomes 1. Origin and clip go back to their start values and the saved
    // states are dropped, so RestoreState cannot bring back a state taken on the previous target.
    FScale = std::max(Scale, 1);
    FState = TState{{}, Unbounded};
    FSaved.clear();
}

void TCanvas::SetFont(TFont* Value) {
    // Value goes to the canvas's own font's Assign, and no pointer to it is kept. Null is ignored,
    // as in SetPen and SetBrush.
    if (Value != nullptr)
        FFont->Assign(Value);
}

void TCanvas::SetPen(TPen* Value) {
    if (Value != nullptr)
        FPen->Assign(Value);
}

void TCanvas::SetBrush(TBrush* Value) {
    if (Value != nullptr)
        FBrush->Assign(Value);
}

void TCanvas::SaveState() {
    FSaved.push_back(FState);
}

void TCanvas::RestoreState() {
    // Restoring with nothing saved does nothing, so unbalanced calls are not an error.
    if (FSaved.empty())
        return;
    FState = FSaved.back();
    FSaved.pop_back();
}

void TCanvas::MoveOrigin(int DX, int DY) {
    // The sum is formed in 64 bits before clamping, so repeated moves saturate at the bound
    // instead of overflowing.
    FState.Origin.X = Clamp(static_cast<long long>(FState.Origin.X) + DX);
    FState.Origin.Y = Clamp(static_cast<long long>(FState.Origin.Y) + DY);
}

TPoint TCanvas::Origin() const {
    return FState.Origin;
}

void TCanvas::IntersectClip(const TRect& R) {
    // R is taken in the caller's coordinates but stored with the origin applied, so later origin
    // moves do not carry the clip along. The clip can only shrink until RestoreState.
    FState.Clip = IntersectRect(FState.Clip, ToLogical(R));
}

TRect TCanvas::ClipRect() const {
    if (FTarget == nullptr)
        return {};
    // The target's logical size: a partly covered last pixel still counts.
    TRect clip = IntersectRect(FState.Clip, Rect(0, 0, (FTarget->Width() + FScale - 1) / FScale,
                                                 (FTarget->Height() + FScale - 1) / FScale));
    if (IsRectEmpty(clip))
        return {};
    OffsetRect(clip, -FState.Origin.X, -FState.Origin.Y);
    return clip;
}

TRect TCanvas::DeviceClip() const {
    if (FTarget == nullptr)
        return {};
    // At scale 3 a 10-pixel-wide target's 4 logical columns give 12 device columns, which are cut
    // back to 10.
    return IntersectRect(Scaled(FState.Clip), Rect(0, 0, FTarget->Width(), FTarget->Height()));
}

TRect TCanvas::ToLogical(const TRect& R) const {
    long long x = FState.Origin.X;
    long long y = FState.Origin.Y;
    return ClampedRect(R.Left + x, R.Top + y, R.Right + x, R.Bottom + y);
}

TRect TCanvas::Scaled(const TRect& R) const {
    if (FScale == 1)
        return R;
    long long s = FScale;
    return ClampedRect(R.Left * s, R.Top * s, R.Right * s, R.Bottom * s);
}

TRect TCanvas::ToDevice(const TRect& R) const {
    return Scaled(ToLogical(R));
}

TColor TCanvas::Pixels(int X, int Y) const {
    // The logical pixel's block is reduced to its top-left target pixel. A point outside the clip
    // gives clNone.
    TRect pixel = ToDevice(Rect(X, Y, X + 1, Y + 1));
    TPoint p{pixel.Left, pixel.Top};
    if (!PtInRect(DeviceClip(), p))
        return clNone;
    return FTarget->GetPixel(p.X, p.Y);
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
    // The whole scale-by-scale block is filled. Changed fires even when the pixel is clipped away.
    FillDevice(ToDevice(Rect(X, Y, X + 1, Y + 1)), ColorToRGB(Color), pmCopy);
    Changed();
}

void TCanvas::FillDevice(const TRect& R, TColor Color, TPenMode Mode) {
    TRect r = IntersectRect(R, DeviceClip());
    if (IsRectEmpty(r))
        return;
    Color &= 0xFFFFFF;
    WithRowLayout(FTarget->PixelFormat(), [&](auto layout) {
        constexpr TRowLayout L = decltype(layout)::value;
        for (int y = r.Top; y < r.Bottom; ++y) {
            std::uint8_t* row = FTarget->ScanLine(y);
            // The first row is written pixel by pixel, and later rows copy its bytes. Mono is left
            // out because only 3- and 4-byte pixels are sized here.
            if (Mode == pmCopy && L != TRowLayout::Mono && y > r.Top) {
                // Every row of a plain fill is the first one again.
                constexpr int Size = L == TRowLayout::Bgr24 ? 3 : 4;
                std::memcpy(row + r.Left * Size, FTarget->ScanLine(r.Top) + r.Left * Size,
                            static_cast<std::size_t>(r.Width()) * Size);
            } else if (Mode == pmCopy) {
                for (int x = r.Left; x < r.Right; ++x)
                    WritePixel<L>(row, x, Color);
            } else {
                for (int x = r.Left; x < r.Right; ++x)
                    WritePixel<L>(row, x, MixPen(Mode, Color, ReadPixel<L>(row, x)));
            }
        }
    });
}

void TCanvas::FillRect(const TRect& R) {
    // The brush always fills in copy mode here, whereas Rectangle uses the pen's mode. A clear
    // brush draws nothing but still fires Changed.
    if (FBrush->Style() != bsClear)
        FillDevice(ToDevice(R), ColorToRGB(FBrush->Color()), pmCopy);
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (X1 > X2)
        std::swap(X1, X2);
    if (Y1 > Y2)
        std::swap(Y1, Y2);
    TRect r = ToLogical(Rect(X1, Y1, X2, Y2));
    TPenMode mode = FPen->Mode();
    bool brush = FBrush->Style() != bsClear;
    TColor brushColor = ColorToRGB(FBrush->Color());
    if (FPen->Style() == psClear) {
        // Without an outline the shape ends one pixel short on the right and bottom.
        if (brush)
            FillDevice(Scaled(Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1)), brushColor, mode);
        Changed();
        return;
    }
    // A width below 1 counts as 1.
    int w = std::max(FPen->Width(), 1);
    TRect outer = r;
    // A wide pen straddles the edge. For r = (10,10,20,20) with w = 4, outer is (9,9,22,22), and
    // the brush then fills (13,13,18,18) so it never meets the outline. psInsideFrame keeps the
    // whole outline within r.
    if (w > 1 && FPen->Style() != psInsideFrame)
        outer = ClampedRect(r.Left - (w - 1) / 2, r.Top - (w - 1) / 2,
                            static_cast<long long>(r.Right) + w / 2,
                            static_cast<long long>(r.Bottom) + w / 2);
    if (brush)
        FillDevice(Scaled(Rect(outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w)),
                   brushColor, mode);
    TColor penColor = ColorToRGB(FPen->Color());
    // Only one-pixel pens are dashed; wider dashed pens get solid bands. Dash carries through all
    // four sides, so the pattern runs on around the corners. Each side leaves out its end pixel,
    // which the next side starts on, so each corner is drawn once.
    if (w == 1 && DashPattern(FPen->Style()) != nullptr) {
        int dash = 0;
        int right = outer.Right - 1;
        int bottom = outer.Bottom - 1;
        LineDevice(outer.Left, outer.Top, right, outer.Top, dash);
        LineDevice(right, outer.Top, right, bottom, dash);
        LineDevice(right, bottom, outer.Left, bottom, dash);
        LineDevice(outer.Left, bottom, outer.Left, outer.Top, dash);
    } else {
        // Four bands that never overlap, so an xor outline stays an outline.
        int innerTop = std::min(outer.Top + w, outer.Bottom);
        int innerBottom = std::max(outer.Bottom - w, innerTop);
        int innerLeft = std::min(outer.Left + w, outer.Right);
        int innerRight = std::max(outer.Right - w, innerLeft);
        FillDevice(Scaled(Rect(outer.Left, outer.Top, outer.Right, innerTop)), penColor, mode);
        FillDevice(Scaled(Rect(outer.Left, innerBottom, outer.Right, outer.Bottom)), penColor,
                   mode);
        FillDevice(Scaled(Rect(outer.Left, innerTop, innerLeft, innerBottom)), penColor, mode);
        FillDevice(Scaled(Rect(innerRight, innerTop, outer.Right, innerBottom)), penColor, mode);
    }
    Changed();
}

void TCanvas::MoveTo(int X, int Y) {
    // Stored in caller coordinates; the origin is applied only when LineTo draws.
    FPenPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
    int dash = 0;
    // Dash restarts at 0 for each LineTo. The end pixel is left out, so lines chained through
    // shared points draw each joint once.
    LineDevice(static_cast<long long>(FPenPos.X) + FState.Origin.X,
               static_cast<long long>(FPenPos.Y) + FState.Origin.Y,
               static_cast<long long>(X) + FState.Origin.X,
               static_cast<long long>(Y) + FState.Origin.Y, dash);
    FPenPos = {X, Y};
    Changed();
}

void TCanvas::LineDevice(long long X1, long long Y1, long long X2, long long Y2, int& Dash) {
    // At a scale the line runs between the centres of its end pixels' blocks, and each step
    // paints a square of the pen's width in target pixels: the squares of the first and of
    // the last step cover the first and last logical pixels' blocks exactly.
    const long long s = FScale;
    // Scale 1 leaves coordinates unchanged. At scale 2, logical X becomes 2X+1, the first column's
    // centre inside its block.
    X1 = X1 * s + s / 2;
    Y1 = Y1 * s + s / 2;
    X2 = X2 * s + s / 2;
    Y2 = Y2 * s + s / 2;
    long long dx = X2 - X1;
    long long dy = Y2 - Y1;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
    long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    int stepMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    int stepMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    int startDash = Dash;
    // The pattern moves on by the line's logical length before any early return, so a clear or
    // fully clipped side still advances it for the next.
    Dash = static_cast<int>((Dash + major / s) % DashPeriod);
    TRect clip = DeviceClip();
    if (FPen->Style() == psClear || major == 0 || IsRectEmpty(clip))
        return;

    const int penWidth = std::max(FPen->Width(), 1);
    const long long w = penWidth * s;
    // The offset from a step's point to its square's top-left corner. At scale 2 with width 1,
    // lead is 1 and w is 2, so the square covers exactly the block 2X to 2X+2.
    const long long lead = s / 2 + s * (penWidth / 2);
    // Only the steps whose major coordinate can touch the clip are visited.
    long long m0 = xMajor ? X1 : Y1;
    long long lo = (xMajor ? clip.Left : clip.Top) - w;
    long long hi = (xMajor ? clip.Right : clip.Bottom) + w;
    // For a line from 0 rightward with a clip from 50 to 60 and w = 1, lo = 49 and hi = 61, so
    // only steps 49 to 60 run.
    long long first = stepMajor > 0 ? lo - m0 : m0 - hi + 1;
    long long last = stepMajor > 0 ? hi - m0 : m0 - lo + 1;
    first = std::max(first, 0LL);
    // The last s steps are dropped, which leaves out the end pixel's block.
    last = std::min(last, major - s + 1);

    const TDashPattern* pattern = DashPattern(FPen->Style());
    TColor color = ColorToRGB(FPen->Color()) & 0xFFFFFF;
    TPenMode mode = FPen->Mode();
    WithRowLayout(FTarget->PixelFormat(), [&](auto layout) {
        constexpr TRowLayout L = decltype(layout)::value;
        for (long long i = first; i < last; ++i) {
            // A square lies wholly in one dash, so dashes keep their logical ends.
            if (!DashOn(pattern, startDash + i / s) ||
                !DashOn(pattern, startDash + (i + s - 1) / s))
                continue;
            long long along = m0 + i * stepMajor;
            // The pixel nearest the ideal line; a tie goes back toward the start.
            long long across =
                (xMajor ? Y1 : X1) + stepMinor * ((2 * i * minor + major - 1) / (2 * major));
            long long x = xMajor ? along : across;
            long long y = xMajor ? across : along;
            // Wide or scaled pens fill a square, which FillDevice clips. One-pixel steps are
            // clipped and mixed here directly.
            if (w > 1) {
                FillDevice(ClampedRect(x - lead, y - lead, x - lead + w, y - lead + w), color,
                           mode);
                continue;
            }
            if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom)
                continue;
            std::uint8_t* row = FTarget->ScanLine(static_cast<int>(y));
            int px = static_cast<int>(x);
            WritePixel<L>(row, px, MixPen(mode, color, ReadPixel<L>(row, px)));
        }
    });
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
    if (Source == nullptr || Source->Target() == nullptr)
        return;
    // The source rectangle goes through the source canvas's own origin and scale; Dest goes
    // through this canvas's inside StretchBitmap.
    TRect source = Source->ToDevice(SourceRect);
    // Text colour and background colour become Zero and One, so a mono source's clear pixels take
    // the text colour.
    StretchBitmap(Dest, Source->Target(), source, FCopyMode, ColorToRGB(FTextColor),
                  ColorToRGB(FBkColor), clNone);
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    // An empty graphic draws nothing and fires no Changed. Otherwise it is drawn at its own size,
    // with the far edges clamped.
    if (Graphic == nullptr || Graphic->Empty())
        return;
    Graphic->Draw(this, ClampedRect(X, Y, static_cast<long long>(X) + Graphic->Width(),
                                    static_cast<long long>(Y) + Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
    if (Graphic == nullptr || Graphic->Empty())
        return;
    Graphic->Draw(this, Rect);
}

void TCanvas::StretchBitmap(const TRect& Dest, const TBitmap* Source, const TRect& SourceRect,
                            TCopyMode Rop, TColor Zero, TColor One, TColor Skip) {
    std::uint8_t code = RopCode(Rop);
    bool usesSource = RopUsesSource(code);
    if (FTarget == nullptr || (usesSource && (Source == nullptr || Source->Empty())))
        return;
    // Reversed rectangles are kept: a negative width on exactly one side, such as Dest width -4
    // against source width 4, flips the image.
    TRect d = ToDevice(Dest);
    TRect s = ClampedRect(SourceRect.Left, SourceRect.Top, SourceRect.Right, SourceRect.Bottom);
    long long dw = d.Width(), dh = d.Height();
    // Without a source the source size equals the destination's, and the maps below are all zeros,
    // so every span pixel is visited once.
    long long sw = usesSource ? s.Width() : dw;
    long long sh = usesSource ? s.Height() : dh;
    TRect span =
        IntersectRect(DeviceClip(), Rect(std::min(d.Left, d.Right), std::min(d.Top, d.Bottom),
                                         std::max(d.Left, d.Right), std::max(d.Top, d.Bottom)));
    // Nothing to draw, yet Changed still fires.
    if (sw == 0 || sh == 0 || IsRectEmpty(span)) {
        Changed();
        return;
    }
    bool flipX = (dw < 0) != (sw < 0);
    bool flipY = (dh < 0) != (sh < 0);
    int sourceWidth = usesSource ? Source->Width() : 1;
    int sourceHeight = usesSource ? Source->Height() : 1;
    std::vector<int> cols =
        usesSource ? SampleMap(span.Left, span.Width(), std::min(d.Left, d.Right), std::llabs(dw),
                               std::min(s.Left, s.Right), std::llabs(sw), flipX, sourceWidth)
                   : std::vector<int>(span.Width(), 0);
    std::vector<int> rows =
        usesSource ? SampleMap(span.Top, span.Height(), std::min(d.Top, d.Bottom), std::llabs(dh),
                               std::min(s.Top, s.Bottom), std::llabs(sh), flipY, sourceHeight)
                   : std::vector<int>(span.Height(), 0);
    // The span is never empty here, so front() exists. An unscaled, unflipped copy gives columns
    // c, c+1, ... and takes the block path.
    bool contiguous = cols.front() >= 0;
    for (std::size_t i = 1; contiguous && i < cols.size(); ++i)
        contiguous = cols[i] == cols[0] + static_cast<int>(i);

    const std::uint8_t* source = nullptr;
    int sourceStride = 0;
    std::vector<std::uint8_t> copy;
    if (usesSource) {
        sourceStride = Source->BytesPerLine();
        source = Source->ScanLine(0);
        if (Source == FTarget) {
            // Copying within one bitmap reads what was there before the copy.
            copy.assign(source, source + static_cast<std::size_t>(sourceStride) * sourceHeight);
            source = copy.data();
        }
    }
    TRaster raster{source,
                   sourceStride,
                   FTarget,
                   span,
                   rows,
                   cols,
                   code,
                   ColorToRGB(FBrush->Color()) & 0xFFFFFF,
                   Zero & 0xFFFFFF,
                   One & 0xFFFFFF,
                   Skip,
                   contiguous};
    // One RunRaster is instantiated per pair of layouts. Operations that ignore the source use the
    // destination's layout for both.
    WithRowLayout(FTarget->PixelFormat(), [&](auto dl) {
        constexpr TRowLayout DL = decltype(dl)::value;
        if (!usesSource) {
            RunRaster<DL, DL>(raster);
            return;
        }
        WithRowLayout(Source->PixelFormat(),
                      [&](auto sl) { RunRaster<decltype(sl)::value, DL>(raster); });
    });
    Changed();
}

void TCanvas::TextOut(int X, int Y, const AnsiString& Text) {
    TTextFace& face = FaceForFont(*FFont);
    // The pen position moves to the run's end, so successive TextOut calls continue along one
    // line.
    int width = RunWidth(face, Text);
    TTextTarget target{FTarget, FState.Origin, DeviceClip(), FScale};
    // A solid brush fills the text cell first, as an opaque background.
    if (FBrush->Style() == bsSolid)
        FillTextRect(target, Bounds(X, Y, width, face.Height()), ColorToRGB(FBrush->Color()));
    DrawRun(target, face, X, Y, Text, 0, ColorToRGB(FFont->Color()) & 0xFFFFFF, MonoQuality(*FFont),
            FFont->Style());
    FPenPos = {X + width, Y};
    Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const AnsiString& Text) {
    TTextFace& face = FaceForFont(*FFont);
    // Text is clipped to Rect as well as the canvas clip. The solid background covers Rect, not
    // the text's bounds, and the pen position stays where it was.
    TTextTarget target{FTarget, FState.Origin, IntersectRect(DeviceClip(), ToDevice(Rect)), FScale};
    if (FBrush->Style() == bsSolid)
        FillTextRect(target, Rect, ColorToRGB(FBrush->Color()));
    DrawRun(target, face, X, Y, Text, 0, ColorToRGB(FFont->Color()) & 0xFFFFFF, MonoQuality(*FFont),
            FFont->Style());
    Changed();
}

int TCanvas::TextWidth(const AnsiString& Text) {
    return GetTextExtent(Handle(), Text.data(), static_cast<int>(Text.size())).X;
}

int TCanvas::TextHeight(const AnsiString& Text) {
    return GetTextExtent(Handle(), Text.data(), static_cast<int>(Text.size())).Y;
}

void TCanvas::Changed() {
    if (FOnChange)
        FOnChange(this);
}

// ---- Device-context functions ----

bool StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
                int SrcWidth, int SrcHeight, TCopyMode Rop) {
    // The source is required only when the code reads it. True is returned even if clipping leaves
    // nothing to draw.
    if (Dest == nullptr || Dest->Target() == nullptr)
        return false;
    const TBitmap* source = nullptr;
    TRect sourceRect;
    if (RopUsesSource(RopCode(Rop))) {
        if (Source == nullptr || Source->Target() == nullptr)
            return false;
        source = Source->Target();
        sourceRect =
            Source->ToDevice(ClampedRect(XSrc, YSrc, static_cast<long long>(XSrc) + SrcWidth,
                                         static_cast<long long>(YSrc) + SrcHeight));
    }
    Dest->StretchBitmap(
        ClampedRect(X, Y, static_cast<long long>(X) + Width, static_cast<long long>(Y) + Height),
        source, sourceRect, Rop, ColorToRGB(Dest->TextColor()), ColorToRGB(Dest->BkColor()),
        clNone);
    return true;
}

bool BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
            TCopyMode Rop) {
    // An unscaled blit: the source size is the destination's.
    return StretchBlt(Dest, X, Y, Width, Height, Source, XSrc, YSrc, Width, Height, Rop);
}

TColor SetTextColor(HDC DC, TColor Color) {
    // Each returns the previous colour, or clNone for a null device context, which is left
    // untouched.
    if (DC == nullptr)
        return clNone;
    TColor old = DC->TextColor();
    DC->SetTextColor(Color);
    return old;
}

TColor SetBkColor(HDC DC, TColor Color) {
    if (DC == nullptr)
        return clNone;
    TColor old = DC->BkColor();
    DC->SetBkColor(Color);
    return old;
}
