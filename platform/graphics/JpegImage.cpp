/*
 * Keeps a JPEG either as its compressed bytes with the header info, or, when there are no bytes,
 * as an assigned bitmap. Bitmaps are made from the bytes only through Decode. LoadFromBytes
 * decodes the draw-size samples first and only then stores the bytes, so a failing stream leaves
 * every member as it was. FDrawn holds up to two samples, matched by size, for Draw; Bitmap may
 * take the full-size one out of it, and every Assign and load drops both. Saving returns kept
 * bytes unchanged and encodes only an assigned bitmap.
 */
#include "platform/graphics/JpegImage.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>

namespace {

// A decoded picture larger than this (768 MB at 24 bits) fails as libjpeg's own out-of-memory
// error instead of exhausting the machine.
constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 28;

// A monochrome row as red, green, blue (a set bit is white); the other formats go to the
// encoder as they are.
const std::uint8_t* MonochromeRow(const TBitmap& Bitmap, int Row, std::uint8_t* Rgb) {
    // Bits are packed most significant first: x = 10 reads byte 1 with mask 0x80 >> 2 = 0x20.
    const std::uint8_t* line = Bitmap.ScanLine(Row);
    for (int x = 0; x < Bitmap.Width(); ++x) {
        std::uint8_t v = (line[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
        Rgb[3 * x] = Rgb[3 * x + 1] = Rgb[3 * x + 2] = v;
    }
    return Rgb;
}

// Bitmaps of the picture at each of Sizes, decoded in one pass (see DecodeJpeg); no sizes only
// checks the data.
std::vector<std::unique_ptr<TBitmap>> Decode(const TBytes& Data, const TJpegInfo& Info,
                                             const std::vector<TPoint>& Sizes) {
    std::vector<std::unique_ptr<TBitmap>> bitmaps;
    std::vector<std::vector<std::uint8_t*>> rows;
    std::vector<TJpegSample> samples;
    for (TPoint size : Sizes) {
        // Checked in 64 bits before any allocation: 20000 x 15000 = 300,000,000 exceeds 1 << 28 =
        // 268,435,456 and fails.
        if (static_cast<std::int64_t>(size.X) * size.Y > kMaxDecodedPixels)
            throw EJPEG(JERR_OUT_OF_MEMORY);
        auto& bitmap = bitmaps.emplace_back(std::make_unique<TBitmap>());
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(size.X, size.Y);
        // Each sample points into one of these arrays, so they must live until DecodeJpeg returns.
        // Moving an inner vector when rows grows keeps its buffer, so earlier data() pointers stay
        // valid.
        auto& pointers = rows.emplace_back(size.Y);
        for (int y = 0; y < size.Y; ++y)
            pointers[y] = bitmap->ScanLine(y);
        samples.push_back({size.X, size.Y, pointers.data()});
    }
    DecodeJpeg(Data, Info, samples);
    return bitmaps;
}

} // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* Source) {
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
        if (jpeg == this)
            return;
        // The copy goes into a local before any member changes. A source that has bytes gives no
        // bitmap, since its picture can be decoded again from them.
        std::unique_ptr<TBitmap> bitmap;
        if (jpeg->FData.empty() && jpeg->FBitmap) {
            bitmap = std::make_unique<TBitmap>();
            bitmap->Assign(jpeg->FBitmap.get());
        }
        FData = jpeg->FData;
        FInfo = jpeg->FInfo;
        FBitmap = std::move(bitmap);
        ForgetDrawn();
        FCompressionQuality = jpeg->FCompressionQuality;
        FProgressiveEncoding = jpeg->FProgressiveEncoding;
        FGrayscale = jpeg->FGrayscale;
        Changed(this);
        return;
    }
    if (auto* source = dynamic_cast<TBitmap*>(Source)) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->Assign(source);
        // Swapping with an empty TBytes releases the old buffer; the compression settings are left
        // as they were.
        TBytes().swap(FData);
        FInfo = {};
        FBitmap = std::move(bitmap);
        ForgetDrawn();
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        bitmap->Assign(Bitmap());
        return;
    }
    TGraphic::AssignTo(Dest);
}

bool TJPEGImage::Empty() const {
    return FData.empty() && (!FBitmap || FBitmap->Empty());
}

int TJPEGImage::Width() const {
    // With bytes, the size is the upright one from the header, so a rotated file reports its width
    // after the EXIF orientation.
    if (!FData.empty())
        return FInfo.Width;
    return FBitmap ? FBitmap->Width() : 0;
}

int TJPEGImage::Height() const {
    if (!FData.empty())
        return FInfo.Height;
    return FBitmap ? FBitmap->Height() : 0;
}

void TJPEGImage::SetWidth(int) {}
void TJPEGImage::SetHeight(int) {}

void TJPEGImage::SetCompressionQuality(int Value) {
    FCompressionQuality = std::clamp(Value, 1, 100);
}

TBitmap* TJPEGImage::Bitmap() {
    if (FBitmap)
        return FBitmap.get();
    if (FData.empty()) {
        FBitmap = std::make_unique<TBitmap>();
        return FBitmap.get();
    }
    // A kept draw sample of the full upright size is moved into FBitmap instead of being decoded
    // again. Its slot becomes null, which Drawn skips.
    for (auto& drawn : FDrawn)
        if (drawn && drawn->Width() == FInfo.Width && drawn->Height() == FInfo.Height)
            FBitmap = std::move(drawn);
    if (!FBitmap)
        FBitmap = std::move(Decode(FData, FInfo, {{FInfo.Width, FInfo.Height}}).front());
    return FBitmap.get();
}

TBitmap& TJPEGImage::Drawn(int Width, int Height) {
    // On a hit the other slot becomes the older one: finding slot 0 sets FOlderDrawn to 1.
    for (int i = 0; i < 2; ++i)
        if (FDrawn[i] && FDrawn[i]->Width() == Width && FDrawn[i]->Height() == Height) {
            FOlderDrawn = 1 - i;
            return *FDrawn[i];
        }
    // A size that was not known at the load (the window moved to a screen of another ratio)
    // decodes the kept bytes once more.
    FDrawn[FOlderDrawn] = std::move(Decode(FData, FInfo, {{Width, Height}}).front());
    TBitmap& drawn = *FDrawn[FOlderDrawn];
    // Flipped so the slot just filled is the newer one: filling slot 1 makes slot 0 the next to
    // go.
    FOlderDrawn = 1 - FOlderDrawn;
    return drawn;
}

void TJPEGImage::ForgetDrawn() {
    FDrawn[0].reset();
    FDrawn[1].reset();
    FOlderDrawn = 1;
}

void TJPEGImage::CheckFileHead(const std::uint8_t* Head, std::size_t Size,
                               std::uint64_t FileSize) const {
    if (Size == 0)
        throw EJPEG(JERR_INPUT_EMPTY);
    // 0xFF 0xD8 is the JPEG start-of-image marker; a head under two bytes cannot hold it.
    if (Size < 2 || Head[0] != 0xFF || Head[1] != 0xD8)
        throw EJPEG(JERR_NO_SOI);
    if (FileSize > kMaxFileSize)
        throw EJPEG(JERR_OUT_OF_MEMORY);
}

void TJPEGImage::LoadFromBytes(TBytes Data) {
    // The header read and the decode both come before any member changes, so an exception leaves
    // the graphic as it was.
    TJpegInfo info = ReadJpegInfo(Data);
    TDrawSize draw = OnDrawSize() ? OnDrawSize()(info.Width, info.Height) : TDrawSize{};
    std::vector<TPoint> sizes;
    if (draw.Size.X > 0 && draw.Size.Y > 0)
        sizes.push_back(draw.Size);
    // A device size too large to decode is left to its draw, which reports it, as the
    // surface's picture still shows.
    if (draw.Device.X > 0 && draw.Device.Y > 0 &&
        static_cast<std::int64_t>(draw.Device.X) * draw.Device.Y <= kMaxDecodedPixels &&
        (sizes.empty() || sizes.front() != draw.Device))
        sizes.push_back(draw.Device);
    // For a 200 x 150 cell at ratio 2, sizes is {200 x 150, 400 x 300}. Equal sizes give one
    // sample, and an empty list only checks the stream.
    std::vector<std::unique_ptr<TBitmap>> drawn = Decode(Data, info, sizes);
    FData = std::move(Data);
    FInfo = info;
    FBitmap.reset();
    ForgetDrawn();
    for (std::size_t i = 0; i < drawn.size(); ++i)
        FDrawn[i] = std::move(drawn[i]);
    // With two samples, slot 0 (the draw size) is the next to be replaced; with fewer, slot 1 is,
    // so a single loaded sample survives the first new size.
    FOlderDrawn = drawn.size() < 2 ? 1 : 0;
    Changed(this);
}

TBytes TJPEGImage::SaveToBytes() {
    // Kept bytes are returned unchanged, whatever the current quality or progressive setting.
    if (!FData.empty())
        return FData;
    TJpegSettings settings{FCompressionQuality, FProgressiveEncoding, FGrayscale};
    if (!FBitmap)
        return EncodeJpeg(0, 0, TJpegInput::Rgb, nullptr, settings);
    const TBitmap& bitmap = *FBitmap;
    if (bitmap.PixelFormat() == pf1bit)
        return EncodeJpeg(
            bitmap.Width(), bitmap.Height(), TJpegInput::Rgb,
            [&bitmap](int Row, std::uint8_t* Rgb) { return MonochromeRow(bitmap, Row, Rgb); },
            settings);
    // 24-bit rows go to the encoder directly as blue-first triples, and other formats as four-byte
    // pixels; the scratch row is unused.
    return EncodeJpeg(
        bitmap.Width(), bitmap.Height(),
        bitmap.PixelFormat() == pf24bit ? TJpegInput::Bgr : TJpegInput::Bgrx,
        [&bitmap](int Row, std::uint8_t*) { return bitmap.ScanLine(Row); }, settings);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (ACanvas == nullptr || Empty())
        return;
    // Decoded at the size it covers on the canvas's target.
    const TRect device = ACanvas->ToDevice(Rect);
    // A rectangle that covers no device pixel draws nothing and decodes nothing.
    if (device.Width() <= 0 || device.Height() <= 0)
        return;
    // An assigned bitmap, or the full-size one once Bitmap has been called, is stretched by its
    // own Draw. Only bytes without a bitmap use the size-matched samples.
    if (FBitmap) {
        FBitmap->Draw(ACanvas, Rect);
        return;
    }
    Drawn(device.Width(), device.Height()).Draw(ACanvas, Rect);
}
