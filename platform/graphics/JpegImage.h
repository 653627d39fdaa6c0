#pragma once

#include "platform/graphics/Graphic.h"
#include "platform/graphics/JpegCodec.h"

#include <memory>

class TBitmap;

// A JPEG picture, decoded once per load. Loading keeps the compressed bytes and makes one pass
// over them (DecodeJpeg) that proves every scan and row whole and, where the sizes it will be
// drawn at are known (OnDrawSize: an image control stretching it into a cell, on a form that may
// also be painted at a device pixel ratio), decodes straight into each of them. A damaged file
// therefore fails at the load and the graphic stays as it was; the first paint of either
// picture of the board draws a kept sample without decoding. Drawing at a size not known at
// the load (the window moved to a screen of another ratio) decodes the kept bytes into that
// size once; the two sizes last drawn are kept. The full-size bitmap is decoded only when asked
// for. The EXIF orientation is applied when decoding.
class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;
    AnsiString ClassName() const override { return "TJPEGImage"; }

    // From another JPEG image (its data or bitmap and its settings) or from a bitmap (the
    // compressed data is discarded and a copy of the bitmap kept). Notifies once.
    void Assign(TPersistent* Source) override;

    bool Empty() const override;
    int Width() const override;
    int Height() const override;
    // The size comes from the data or the assigned bitmap; these change nothing.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;

    int CompressionQuality() const { return FCompressionQuality; }
    // 1 to 100; values outside are clamped.
    void SetCompressionQuality(int Value);
    bool ProgressiveEncoding() const { return FProgressiveEncoding; }
    void SetProgressiveEncoding(bool Value) { FProgressiveEncoding = Value; }
    bool Grayscale() const { return FGrayscale; }
    void SetGrayscale(bool Value) { FGrayscale = Value; }

    // The picture at full size (24 bits per pixel), decoded on first use and kept. It is for
    // reading: changes made to it are not saved; assign the bitmap back for that.
    TBitmap* Bitmap();

    // Checks the whole stream and keeps the bytes; fails with EJPEG and stays unchanged.
    void LoadFromBytes(TBytes Data) override;
    // Loaded data is saved as it is, without a second lossy pass; an assigned bitmap is
    // compressed with the current settings (JFIF, baseline unless progressive).
    TBytes SaveToBytes() override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

protected:
    // Gives a TBitmap the full-size picture.
    void AssignTo(TPersistent* Dest) override;
    void CheckFileHead(const std::uint8_t* Head, std::size_t Size,
                       std::uint64_t FileSize) const override;

private:
    // The kept picture of Width x Height, decoded now when there is none; it replaces the
    // one drawn less recently.
    TBitmap& Drawn(int Width, int Height);
    void ForgetDrawn();

    TBytes FData;
    TJpegInfo FInfo;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TBitmap> FDrawn[2];
    int FOlderDrawn = 1; // the slot Drawn fills next
    int FCompressionQuality = 90;
    bool FProgressiveEncoding = false;
    bool FGrayscale = false;
};
