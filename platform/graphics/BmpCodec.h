#pragma once

#include "platform/graphics/Graphic.h"

class TBitmap;

// Reads BMP file data into Bitmap; fails with EInvalidGraphic on anything malformed, never
// allocating more than the data can back. Along each side where the picture is larger than its
// draw size (DrawSize, given the picture's size), it is decoded straight into the draw size,
// with the pixels that drawing the full picture scaled by nearest neighbour gives. Device, when
// given, receives in the same pass the sample at the draw size's Device size where that holds
// more of the picture than Bitmap, and is emptied otherwise. Nothing changes on failure.
void DecodeBmp(const TBytes& Data, TBitmap& Bitmap, const TDrawSizeEvent& DrawSize = {},
               TBitmap* Device = nullptr);
// BMP file data of the bitmap in its own pixel format (1, 24 or 32 bits per pixel).
TBytes EncodeBmp(const TBitmap& Bitmap);
