#pragma once

#include "platform/graphics/Graphic.h"

#include <cstdint>
#include <functional>
#include <vector>

// JPEG coding over libjpeg-turbo, into and from plain rows. Every libjpeg error fails with
// EJPEG carrying libjpeg's message code. A decode also fails on the warnings that mean image
// data is missing or garbled; other warnings are silent.

struct TJpegInfo {
    // The picture as it stands upright: the stored size with the EXIF orientation applied.
    int Width = 0;
    int Height = 0;
    // EXIF orientation 1 to 8; 1 when the file has none.
    int Orientation = 1;
};

// Reads the header only.
TJpegInfo ReadJpegInfo(const TBytes& Data);

// Where a decode puts one sample of the picture: Width x Height, one pointer per row of Width
// blue, green, red triples.
struct TJpegSample {
    int Width = 0;
    int Height = 0;
    std::uint8_t* const* Rows = nullptr;
};

// One pass over the whole stream: every scan and every row is entropy-decoded, so a damaged
// file fails here, and the picture comes out upright (Info from ReadJpegInfo) and scaled by
// nearest neighbour into each of Samples. The pixels are those of a full decode scaled
// afterwards; each row is decoded once for all the samples that take it, and rows that no
// sample takes are skipped (entropy-decoded, never upsampled or converted). A sample of Info's
// size is the full picture; no samples only checks the stream.
void DecodeJpeg(const TBytes& Data, const TJpegInfo& Info, const std::vector<TJpegSample>& Samples);
// The same for one sample of Width x Height into Rows; 0 x 0 only checks the stream.
void DecodeJpeg(const TBytes& Data, const TJpegInfo& Info, int Width, int Height,
                std::uint8_t* const* Rows);

struct TJpegSettings {
    int Quality = 90; // 1 to 100
    bool Progressive = false;
    bool Grayscale = false;
};

// The layouts of the rows handed to the encoder.
enum class TJpegInput { Rgb, Bgr, Bgrx };

// Row Row (top first) in the encoder's input layout: a row of the caller's own, or Scratch
// (room for Width RGB triples) filled with the row.
using TJpegRowSource = std::function<const std::uint8_t*(int Row, std::uint8_t* Scratch)>;

// Compresses Width x Height rows into a JFIF stream: libjpeg's defaults for RGB input, the
// floating-point DCT, the quality with baseline tables, one sequential scan unless
// progressive is asked for. Blue-first rows give the same stream as the same pixels in RGB:
// libjpeg-turbo converts them with the same arithmetic.
TBytes EncodeJpeg(int Width, int Height, TJpegInput Input, const TJpegRowSource& Source,
                  const TJpegSettings& Settings);
