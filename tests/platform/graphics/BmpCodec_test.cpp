/*
 * Tests a BMP encoder and decoder (EncodeBmp, DecodeBmp and TBitmap::LoadFromBytes) against files
 * built byte by byte. BmpFile writes a plain 40-byte-header file, and MakeBmp writes any header
 * version from a TBmpSpec. Variants supplies many encodings of one 3 x 2 picture, which several
 * tests decode, damage or sample. The checks cover round trips, header layout, row order,
 * palettes, rejection of malformed data with EInvalidGraphic, and sampling to a smaller draw size
 * and a device size by the Centre rule.
 */
#include "platform/graphics/BmpCodec.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <functional>

using Rows = std::vector<std::string>;

namespace {

// Stores Value little-endian, low byte first, as every multi-byte BMP field is laid out. It
// indexes rather than appends, so Data must already hold At + 2 bytes.
void Put16(TBytes& Data, std::size_t At, std::uint16_t Value) {
    Data[At] = Value & 0xFF;
    Data[At + 1] = Value >> 8;
}

// Same little-endian order over four bytes; for example, 62 at offset 10 writes 3E 00 00 00.
void Put32(TBytes& Data, std::size_t At, std::uint32_t Value) {
    for (int i = 0; i < 4; ++i)
        Data[At + i] = (Value >> (8 * i)) & 0xFF;
}

// Reads a little-endian 32-bit field back. The top byte is widened before its shift, so 0xFF << 24
// does not overflow the int that a byte promotes to.
std::uint32_t Get32(const TBytes& Data, std::size_t At) {
    return Data[At] | (Data[At + 1] << 8) | (Data[At + 2] << 16) |
           (static_cast<std::uint32_t>(Data[At + 3]) << 24);
}

// A file written by hand: headers, palette and rows as given (rows already padded).
TBytes BmpFile(int Width, int Height, int Bits, const std::vector<std::uint32_t>& Palette,
               const TBytes& Pixels) {
    // Pixel offset is the 14-byte file header, the 40-byte info header, then four bytes per
    // palette entry; two entries give 62. Fields not set below, compression among them, stay zero.
    std::size_t offBits = 14 + 40 + 4 * Palette.size();
    TBytes data(offBits);
    data[0] = 'B';
    data[1] = 'M';
    Put32(data, 2, static_cast<std::uint32_t>(offBits + Pixels.size()));
    Put32(data, 10, static_cast<std::uint32_t>(offBits));
    Put32(data, 14, 40);
    Put32(data, 18, static_cast<std::uint32_t>(Width));
    Put32(data, 22, static_cast<std::uint32_t>(Height));
    Put16(data, 26, 1);
    Put16(data, 28, static_cast<std::uint16_t>(Bits));
    // Colours-used field set from the palette length, which lets a test give a 1-bit file fewer or
    // more entries than two.
    Put32(data, 46, static_cast<std::uint32_t>(Palette.size()));
    // Entries follow the 40-byte header at 54, each a 0x00RRGGBB value written little-endian:
    // blue, green, red, zero.
    for (std::size_t i = 0; i < Palette.size(); ++i)
        Put32(data, 54 + 4 * i, Palette[i]);
    // Pixel bytes go in verbatim at offBits, so the caller supplies the row order and padding.
    data.insert(data.end(), Pixels.begin(), Pixels.end());
    return data;
}

} // namespace

TEST(BmpCodec, RoundTripsEveryFormat) {
    // Odd widths, so row padding and the bits past the last pixel matter.
    const Rows picture{"#.rgb", "ysk.#", "mc#.r"};
    // pfDevice is expected back as pf32bit. The third check demands that re-encoding the decoded
    // bitmap gives identical bytes, so headers and padding must come out the same every time.
    for (TPixelFormat format : {pf1bit, pf24bit, pf32bit, pfDevice}) {
        auto original = MakeBitmap(picture, format);
        TBytes data = EncodeBmp(*original);
        TBitmap decoded;
        DecodeBmp(data, decoded);
        EXPECT_EQ(decoded.PixelFormat(), format == pfDevice ? pf32bit : format);
        EXPECT_EQ(Picture(decoded), Picture(*original)) << int(format);
        EXPECT_EQ(EncodeBmp(decoded), data) << int(format);
    }
}

TEST(BmpCodec, WritesTheStandardHeaders) {
    auto bitmap = MakeBitmap({"#.#", "..."}, pf1bit);
    TBytes data = EncodeBmp(*bitmap);
    // 14 + 40 header bytes, two palette entries, and two rows of 3 bits, each padded to a 4-byte
    // row.
    ASSERT_EQ(data.size(), 14u + 40 + 8 + 2 * 4);
    EXPECT_EQ(data[0], 'B');
    EXPECT_EQ(data[1], 'M');
    EXPECT_EQ(Get32(data, 2), data.size());
    // 62 = 14 + 40 + 8: pixels start right after the two palette entries.
    EXPECT_EQ(Get32(data, 10), 62u);
    EXPECT_EQ(Get32(data, 14), 40u);
    EXPECT_EQ(Get32(data, 18), 3u);
    EXPECT_EQ(Get32(data, 22), 2u); // positive: bottom row first
    EXPECT_EQ(data[28], 1);
    // Index 0 is black and 1 is white, so in the bits below '#' is 0 and '.' is 1.
    EXPECT_EQ(Get32(data, 54), 0x000000u);
    EXPECT_EQ(Get32(data, 58), 0xFFFFFFu);
    EXPECT_EQ(data[62], 0b11100000); // bottom row "..." first, padding bits clear
    // The top row "#.#" is stored second, four bytes on, as bits 010.
    EXPECT_EQ(data[66], 0b01000000);

    auto colour = MakeBitmap({"r"}, pf32bit);
    colour->ScanLine(0)[3] = 0x55; // the unused byte is written as zero
    TBytes row = EncodeBmp(*colour);
    // A 32-bit pixel is stored blue, green, red, then the unused byte, so pure red ends the file
    // as 0, 0, 255, 0.
    EXPECT_EQ(TBytes(row.end() - 4, row.end()), (TBytes{0, 0, 255, 0}));
}

TEST(BmpCodec, ReadsTopDownAndBottomUpRows) {
    // Two rows of two 24-bit pixels, each row padded to 8 bytes: red green / blue white.
    TBytes rows{0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    // Each row is 6 bytes of blue-green-red pixels plus 2 padding bytes. A negative height makes
    // the first stored row the top, and a positive one makes it the bottom, so the same bytes
    // decode flipped.
    TBitmap bitmap;
    DecodeBmp(BmpFile(2, -2, 24, {}, rows), bitmap);
    EXPECT_EQ(Picture(bitmap), (Rows{"rg", "b."}));
    DecodeBmp(BmpFile(2, 2, 24, {}, rows), bitmap);
    EXPECT_EQ(Picture(bitmap), (Rows{"b.", "rg"}));
    // Without a palette, 24-bit data stays pf24bit.
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
}

TEST(BmpCodec, OneBitPalettes) {
    // One 4-byte row whose first three bits, 1, 0, 1, are the three pixels' palette indices.
    TBytes rows{0b10100000, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<std::uint32_t> palette;
        TPixelFormat format;
        Rows expected;
    };
    // With black at 0 and white at 1, the pixels read white, black, white. A palette of other
    // colours is expected to give pf24bit. The last case expects index 1, past a one-entry
    // palette, to read as black.
    const Case cases[] = {
        {"black, white", {0x000000, 0xFFFFFF}, pf1bit, {".#."}},
        {"white, black", {0xFFFFFF, 0x000000}, pf1bit, {"#.#"}},
        {"colours", {0x0000FF, 0x00FF00}, pf24bit, {"gbg"}}, // palette entries are 0x00RRGGBB
        {"one colour, index 1 past it", {0xFFFFFF}, pf1bit, {"#.#"}},
    };
    for (const Case& c : cases) {
        TBitmap bitmap;
        DecodeBmp(BmpFile(3, 1, 1, c.palette, rows), bitmap);
        EXPECT_EQ(bitmap.PixelFormat(), c.format) << c.name;
        EXPECT_EQ(Picture(bitmap), c.expected) << c.name;
    }
}

// Each case spoils a valid 2 x 2 24-bit file (70 bytes: 54 of headers and two 8-byte rows).
// LoadFromBytes must throw EInvalidGraphic and leave the picture, the format and the change count
// as they were, so every check has to pass before the bitmap is touched.
TEST(BmpCodec, MalformedDataFailsAndLeavesTheBitmapAlone) {
    const TBytes valid = EncodeBmp(*MakeBitmap({"rg", "by"}, pf24bit));
    struct Case {
        const char* name;
        std::function<void(TBytes&)> spoil;
    };
    const Case cases[] = {
        {"empty",
         [](TBytes& d) {
             d.clear();
         }},
        {"magic",
         [](TBytes& d) {
             d[1] = 'A';
         }},
        {"header size",
         [](TBytes& d) {
             // 39 is one byte short of the 40-byte info header.
             Put32(d, 14, 39);
         }},
        {"header past the end",
         [](TBytes& d) {
             // A 124-byte header that the 60 remaining bytes cannot hold.
             Put32(d, 14, 124);
             d.erase(d.begin() + 60, d.end());
         }},
        {"negative width",
         [](TBytes& d) {
             // 0xFFFFFFFE is -2 as a signed width; a negative height is valid (top-down), but a
             // negative width is not.
             Put32(d, 18, 0xFFFFFFFE);
         }},
        {"lowest height",
         [](TBytes& d) {
             // INT_MIN is the one height whose magnitude has no positive int.
             Put32(d, 22, 0x80000000);
         }},
        {"planes",
         [](TBytes& d) {
             Put16(d, 26, 2);
         }},
        {"bit count",
         [](TBytes& d) {
             // 7 is not one of the bit depths BMP defines.
             Put16(d, 28, 7);
         }},
        {"compression",
         [](TBytes& d) {
             Put32(d, 30, 99);
         }},
        {"pixels before the headers end",
         [](TBytes& d) {
             // Offset 20 points inside the headers, which end at 54.
             Put32(d, 10, 20);
         }},
        {"pixels past the end",
         [](TBytes& d) {
             // An offset far past the 70 bytes of the file.
             Put32(d, 10, 0xFFFFFFF0);
         }},
        {"rows missing",
         [](TBytes& d) {
             // Nine bytes is more than the two padding bytes that the last row may lack.
             d.erase(d.end() - 9, d.end());
         }},
        {"huge size, little data",
         [](TBytes& d) {
             // Declares INT_MAX by INT_MAX pixels with only 16 pixel bytes behind them.
             Put32(d, 18, 0x7FFFFFFF);
             Put32(d, 22, 0x7FFFFFFF);
         }},
        {"tall, little data",
         [](TBytes& d) {
             // Only 2 pixels wide, but 2^30 rows of 8 bytes each far exceed the data.
             Put32(d, 22, 0x40000000);
         }},
    };
    for (const Case& c : cases) {
        TBytes data = valid;
        c.spoil(data);
        // A failed load must not fire OnChange either, and the counter records any call.
        auto bitmap = MakeBitmap({"#.#"}, pf32bit);
        int changes = 0;
        bitmap->SetOnChange([&](TObject*) { ++changes; });
        EXPECT_THROW(bitmap->LoadFromBytes(data), EInvalidGraphic) << c.name;
        EXPECT_EQ(Picture(*bitmap), (Rows{"#.#"})) << c.name;
        EXPECT_EQ(bitmap->PixelFormat(), pf32bit) << c.name;
        EXPECT_EQ(changes, 0) << c.name;
    }

    // One bit can index only two colours, so a third palette entry is rejected.
    auto palette = BmpFile(3, 1, 1, {0, 0xFFFFFF, 0xFF}, {0, 0, 0, 0});
    TBitmap bitmap;
    EXPECT_THROW(DecodeBmp(palette, bitmap), EInvalidGraphic); // three colours for one bit
}

TEST(BmpCodec, EveryTruncationFailsCleanly) {
    // 3 x 2 at 1 bit is 62 bytes of headers and palette plus two 4-byte rows, each holding one
    // meaningful byte: 70 bytes in all. Every prefix of up to 66 bytes cuts into real data and
    // must throw.
    const TBytes valid = EncodeBmp(*MakeBitmap({"rgb", "by."}, pf1bit));
    // Three bytes of the last row are padding, which may be missing.
    for (std::size_t size = 0; size < valid.size() - 3; ++size) {
        TBytes data(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
        TBitmap bitmap;
        EXPECT_THROW(DecodeBmp(data, bitmap), EInvalidGraphic) << size << " bytes";
    }
}

TEST(BmpCodec, TheLastRowMayLackItsPadding) {
    // One 24-bit row of three pixels is 9 bytes padded to 12; the erase removes the three padding
    // bytes.
    TBytes data = EncodeBmp(*MakeBitmap({"rgb"}, pf24bit));
    data.erase(data.end() - 3, data.end());
    TBitmap bitmap;
    DecodeBmp(data, bitmap);
    EXPECT_EQ(Picture(bitmap), (Rows{"rgb"}));
}

TEST(BmpCodec, AnEmptyBitmapRoundTrips) {
    TBitmap empty;
    TBitmap decoded;
    // Sized first, so the check shows that decoding replaced the old contents with an empty
    // bitmap.
    decoded.SetSize(2, 2);
    DecodeBmp(EncodeBmp(empty), decoded);
    EXPECT_TRUE(decoded.Empty());
    // A row as long as can be, but no rows: empty, and nothing allocated for the row.
    TBytes wide = BmpFile(0x7FFFFFFF, 0, 24, {}, {});
    // At 3 bytes per pixel, 0x7FFFFFFF pixels would need a row of about 6 GB.
    decoded.SetSize(2, 2);
    DecodeBmp(wide, decoded);
    EXPECT_TRUE(decoded.Empty());
}

namespace {

// Palette entries and bit-field colours as a file holds them: 0x00RRGGBB.
constexpr std::uint32_t K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF,
                        Y = 0xFFFF00;

// Describes one file for MakeBmp. The defaults are a 3 x 2, bottom-up, uncompressed 8-bit image.
// Width, Height, Bits and Compression are written as given, so tests can state invalid values.
struct TBmpSpec {
    int HeaderSize = 40; // 12 is the OS/2 1.x core header
    int Width = 3;
    int Height = 2;
    int Bits = 8;
    std::uint32_t Compression = 0;
    // Masks are placed inside the header when it is longer than 40 bytes, or right after a 40-byte
    // header; the core header ignores them.
    std::vector<std::uint32_t> Masks; // red, green, blue
    std::vector<std::uint32_t> Palette;
    // Written verbatim after the headers; their byte count also fills the image-size field.
    TBytes Pixels;
};

// Appends little-endian, growing Data, unlike Put16, which overwrites in place.
void Append16(TBytes& Data, std::uint16_t Value) {
    Data.push_back(Value & 0xFF);
    Data.push_back(Value >> 8);
}

void Append32(TBytes& Data, std::uint32_t Value) {
    for (int i = 0; i < 4; ++i)
        Data.push_back((Value >> (8 * i)) & 0xFF);
}

// Any header version, written field by field.
TBytes MakeBmp(const TBmpSpec& Spec) {
    // The 12-byte core header holds only 16-bit width, height, planes and bit count, with no
    // compression or colour-count fields.
    bool core = Spec.HeaderSize == 12;
    TBytes header;
    Append32(header, static_cast<std::uint32_t>(Spec.HeaderSize));
    if (core) {
        Append16(header, static_cast<std::uint16_t>(Spec.Width));
        Append16(header, static_cast<std::uint16_t>(Spec.Height));
        Append16(header, 1);
        Append16(header, static_cast<std::uint16_t>(Spec.Bits));
    } else {
        Append32(header, static_cast<std::uint32_t>(Spec.Width));
        Append32(header, static_cast<std::uint32_t>(Spec.Height));
        Append16(header, 1);
        Append16(header, static_cast<std::uint16_t>(Spec.Bits));
        Append32(header, Spec.Compression);
        Append32(header, static_cast<std::uint32_t>(Spec.Pixels.size()));
        // Horizontal and vertical resolution, the same fixed value in every file.
        Append32(header, 2835);
        Append32(header, 2835);
        // Colours used is the palette length; important colours is left 0.
        Append32(header, static_cast<std::uint32_t>(Spec.Palette.size()));
        Append32(header, 0);
        // V4 and V5 headers carry the masks as their own fields at offset 40.
        if (Spec.HeaderSize > 40) {
            for (std::uint32_t mask : Spec.Masks)
                Append32(header, mask);
        }
        // Zero-fills the rest of a longer header, e.g. to 108 bytes for V4; at exactly 40 bytes it
        // changes nothing.
        header.resize(static_cast<std::size_t>(Spec.HeaderSize), 0);
        // A 40-byte header with bit fields is followed by the masks as three extra 32-bit values.
        if (Spec.HeaderSize == 40) {
            for (std::uint32_t mask : Spec.Masks)
                Append32(header, mask);
        }
    }
    // Palette entries are written blue, green, red, with a zero fourth byte except in core files,
    // whose entries are three bytes. Palette and masks are counted in header, so offBits lands
    // after them.
    for (std::uint32_t colour : Spec.Palette) {
        header.push_back(colour & 0xFF);
        header.push_back((colour >> 8) & 0xFF);
        header.push_back((colour >> 16) & 0xFF);
        if (!core)
            header.push_back(0);
    }
    // File header: magic, total size, a zero reserved field, then the pixel offset.
    TBytes data{'B', 'M'};
    std::size_t offBits = 14 + header.size();
    Append32(data, static_cast<std::uint32_t>(offBits + Spec.Pixels.size()));
    Append32(data, 0);
    Append32(data, static_cast<std::uint32_t>(offBits));
    data.insert(data.end(), header.begin(), header.end());
    data.insert(data.end(), Spec.Pixels.begin(), Spec.Pixels.end());
    return data;
}

// Index 0 is black, 1 white, then red, green, blue and yellow; the variants' pixel indices refer
// to this order.
const std::vector<std::uint32_t> kPalette{K, W, R, G, B, Y};

// Every variant below holds "rgb" over ".#y".
std::vector<std::pair<const char*, TBmpSpec>> Variants() {
    // Starts each spec from the defaults plus kPalette, then applies the variant's changes.
    auto with = [](auto change) {
        TBmpSpec spec;
        spec.Palette = kPalette;
        change(spec);
        return spec;
    };
    std::vector<std::pair<const char*, TBmpSpec>> variants;
    // Nibbles, high first: 0x10, 0x50 give 1, 0, 5 (white, black, yellow), the bottom row stored
    // first; 0x23, 0x40 give red, green, blue. Each 2-byte row is padded to 4.
    variants.push_back({"4 bits", with([](TBmpSpec& s) {
                            s.Bits = 4;
                            s.Pixels = {0x10, 0x50, 0, 0, 0x23, 0x40, 0, 0};
                        })});
    // The same indices, one per byte, with one pad byte per row.
    variants.push_back({"8 bits", with([](TBmpSpec& s) { s.Pixels = {1, 0, 5, 0, 2, 3, 4, 0}; })});
    // Negative height stores the top row first, so the two rows swap places.
    variants.push_back({"8 bits top-down", with([](TBmpSpec& s) {
                            s.Height = -2;
                            s.Pixels = {2, 3, 4, 0, 1, 0, 5, 0};
                        })});
    // Without compression, 16 bits means 5-5-5: 0x7FFF is white, 0 black, and 0x7FE0 red plus
    // green, i.e. yellow; then 0x7C00, 0x03E0 and 0x001F. Rows are 6 bytes padded to 8.
    variants.push_back({"16 bits 5-5-5", with([](TBmpSpec& s) {
                            s.Bits = 16;
                            s.Palette.clear();
                            s.Pixels = {0xFF, 0x7F, 0,    0,    0xE0, 0x7F, 0, 0,
                                        0,    0x7C, 0xE0, 0x03, 0x1F, 0,    0, 0};
                        })});
    // Compression 3 reads the masks after the 40-byte header; under 5-6-5, 0xFFFF is white and
    // 0xFFE0 yellow.
    variants.push_back({"16 bits 5-6-5 bit fields", with([](TBmpSpec& s) {
                            s.Bits = 16;
                            s.Compression = 3;
                            s.Masks = {0xF800, 0x07E0, 0x001F};
                            s.Palette.clear();
                            s.Pixels = {0xFF, 0xFF, 0,    0,    0xE0, 0xFF, 0, 0,
                                        0,    0xF8, 0xE0, 0x07, 0x1F, 0,    0, 0};
                        })});
    // The masks put red in the low byte, so 255, 255, 0, 0 reads as 0x0000FFFF, red plus green,
    // i.e. yellow.
    variants.push_back({"32 bits, red in the low byte", with([](TBmpSpec& s) {
                            s.Bits = 32;
                            s.Compression = 3;
                            s.Masks = {0x0000FF, 0x00FF00, 0xFF0000};
                            s.Palette.clear();
                            s.Pixels = {255, 255, 255, 0, 0, 0,   0, 0, 255, 255, 0,   0,
                                        255, 0,   0,   0, 0, 255, 0, 0, 0,   0,   255, 0};
                        })});
    // Masks as fields of a 108-byte V4 header; 0, 255, 255, 0 is 0x00FFFF00, which is yellow.
    variants.push_back({"V4 header, 32-bit fields", with([](TBmpSpec& s) {
                            s.HeaderSize = 108;
                            s.Bits = 32;
                            s.Compression = 3;
                            s.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
                            s.Palette.clear();
                            s.Pixels = {255, 255, 255, 0, 0, 0,   0, 0, 0,   255, 255, 0,
                                        0,   0,   255, 0, 0, 255, 0, 0, 255, 0,   0,   0};
                        })});
    // 24-bit pixels are stored blue, green, red, in 9-byte rows padded to 12.
    variants.push_back({"V5 header, 24 bits", with([](TBmpSpec& s) {
                            s.HeaderSize = 124;
                            s.Bits = 24;
                            s.Palette.clear();
                            s.Pixels = {255, 255, 255, 0, 0,   0, 0,   255, 255, 0, 0, 0,
                                        0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0};
                        })});
    // Core palette entries are three bytes each.
    variants.push_back({"OS/2 core header, 8 bits", with([](TBmpSpec& s) {
                            s.HeaderSize = 12;
                            s.Pixels = {1, 0, 5, 0, 2, 3, 4, 0};
                        })});
    variants.push_back({"OS/2 core header, 24 bits", with([](TBmpSpec& s) {
                            s.HeaderSize = 12;
                            s.Bits = 24;
                            s.Palette.clear();
                            s.Pixels = {255, 255, 255, 0, 0,   0, 0,   255, 255, 0, 0, 0,
                                        0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0};
                        })});
    // Pairs (1,1), (1,0), (1,5) are one-pixel runs, and 0,0 ends the line. Then 0,3 is three
    // literal indices plus a pad byte that keeps the literal even, and 0,1 ends the bitmap.
    variants.push_back({"RLE8", with([](TBmpSpec& s) {
                            s.Compression = 1;
                            s.Pixels = {1, 1, 1, 0, 1, 5, 0, 0,        // runs, end of line
                                        0, 3, 2, 3, 4, 0, 0, 0, 0, 1}; // absolute, end
                        })});
    // 0,3 is three literal nibbles, 1, 0, 5, in two bytes. 2,0x23 is a run of two pixels
    // alternating 2 and 3, and 1,0x40 is one pixel of 4.
    variants.push_back({"RLE4", with([](TBmpSpec& s) {
                            s.Bits = 4;
                            s.Compression = 2;
                            s.Pixels = {0, 3,    0x10, 0x50, 0, 0,        // absolute, end of line
                                        2, 0x23, 1,    0x40, 0, 0, 0, 1}; // runs, end
                        })});
    return variants;
}

} // namespace

TEST(BmpCodec, ReadsTheVariantsRealFilesUse) {
    // Every variant must give the same picture; 32-bit data decodes as pf32bit and the rest as
    // pf24bit.
    for (const auto& [name, spec] : Variants()) {
        SCOPED_TRACE(name);
        TBitmap bitmap;
        DecodeBmp(MakeBmp(spec), bitmap);
        EXPECT_EQ(Picture(bitmap), (Rows{"rgb", ".#y"}));
        EXPECT_EQ(bitmap.PixelFormat(), spec.Bits == 32 ? pf32bit : pf24bit);
    }
}

TEST(BmpCodec, RunLengthSkipsLeaveColourZero) {
    TBmpSpec spec;
    spec.Compression = 1;
    spec.Palette = {G, B};
    // Delta to (1, 1), a run of two blues, end of bitmap: everything else stays index 0.
    spec.Pixels = {0, 2, 1, 1, 2, 1, 0, 1};
    // Decoding starts at the bottom-left. Delta 0,2,1,1 moves one right and one row up, onto the
    // top row, where a run of two index-1 pixels fills x = 1 and 2.
    TBitmap bitmap;
    DecodeBmp(MakeBmp(spec), bitmap);
    EXPECT_EQ(Picture(bitmap), (Rows{"gbb", "ggg"}));
}

TEST(BmpCodec, MalformedVariantsFail) {
    // Wraps pixel bytes as RLE8 data over kPalette, 3 x 2 unless a size is given.
    auto rle = [](TBytes Pixels, int Width = 3, int Height = 2) {
        TBmpSpec spec;
        spec.Compression = 1;
        spec.Palette = kPalette;
        spec.Width = Width;
        spec.Height = Height;
        spec.Pixels = std::move(Pixels);
        return MakeBmp(spec);
    };
    // Bit-field file with the given masks and depth, no palette, and 16 zero pixel bytes.
    auto fields = [](std::vector<std::uint32_t> Masks, int Bits) {
        TBmpSpec spec;
        spec.Bits = Bits;
        spec.Compression = 3;
        spec.Masks = std::move(Masks);
        spec.Pixels = TBytes(16, 0);
        return MakeBmp(spec);
    };
    // 300 palette entries for 8 bits, which can index only 256.
    TBmpSpec paletteSpec;
    paletteSpec.Palette = std::vector<std::uint32_t>(300, W);
    paletteSpec.Pixels = TBytes(8, 0);
    TBytes shortPalette = MakeBmp([] {
        TBmpSpec s;
        s.Palette = std::vector<std::uint32_t>(256, W);
        s.Pixels = TBytes(8, 0);
        return s;
    }());
    // Cut to 100 bytes after the headers, though 256 entries need 1024.
    shortPalette.resize(14 + 40 + 100);
    TBytes insidePalette = MakeBmp([] {
        TBmpSpec s;
        s.Palette = kPalette;
        s.Pixels = TBytes(8, 0);
        return s;
    }());
    // Pixel offset 62 lands inside the six-entry palette, which runs from 54 to 78.
    Put32(insidePalette, 10, 14 + 40 + 8);
    TBmpSpec core16;
    core16.HeaderSize = 12;
    core16.Bits = 16;
    core16.Pixels = TBytes(16, 0);
    TBytes coreCut = MakeBmp(core16);
    // 20 bytes keep only 6 of the 12-byte core header.
    coreCut.resize(20);
    TBmpSpec rle4Bits;
    rle4Bits.Bits = 4;
    // Compression 1 is RLE8, which needs 8 bits.
    rle4Bits.Compression = 1;
    rle4Bits.Palette = kPalette;
    rle4Bits.Pixels = {0, 1};
    TBytes masksMissing = fields({0xF800, 0x07E0, 0x001F}, 16);
    // Only 6 of the 12 mask bytes after the 40-byte header remain.
    masksMissing.resize(14 + 40 + 6);

    struct TCase {
        const char* Name;
        TBytes Data;
    };
    // The run-length cases are: two line ends followed by a run; a delta 5 right on a 3-wide row;
    // a delta 3 rows down on 2 rows; a 200-pixel literal with only two bytes; a 4-pixel literal on
    // a 3-wide row (literals are not cut as runs are); and data that stops without an
    // end-of-bitmap.
    const TCase cases[] = {
        {"run below the last row", rle({0, 0, 0, 0, 1, 1, 0, 1})},
        {"delta out of the picture", rle({0, 2, 5, 0, 0, 1})},
        {"delta below the last row", rle({0, 2, 0, 3, 0, 1})},
        {"absolute run past the data", rle({0, 200, 1, 2})},
        {"absolute run past the row", rle({0, 4, 1, 1, 1, 1, 0, 1})},
        {"data ends before the rows do", rle({3, 1, 0, 0})},
        {"huge size, little run-length data", rle({0, 1}, 100000, 100000)},
        {"holes in a mask", fields({0x0F0F, 0x00F0, 0xF000}, 16)},
        {"bit fields of 24 bits", fields({0xFF0000, 0xFF00, 0xFF}, 24)},
        {"masks missing", masksMissing},
        {"RLE8 with 4 bits", MakeBmp(rle4Bits)},
        {"core header with 16 bits", MakeBmp(core16)},
        {"core header cut short", coreCut},
        {"more colours than the bits hold", MakeBmp(paletteSpec)},
        {"palette past the end", shortPalette},
        {"pixels inside the palette", insidePalette},
    };
    for (const TCase& c : cases) {
        TBitmap bitmap;
        EXPECT_THROW(DecodeBmp(c.Data, bitmap), EInvalidGraphic) << c.Name;
        // The target starts empty and must still be empty after the throw.
        EXPECT_TRUE(bitmap.Empty()) << c.Name;
    }
}

TEST(BmpCodec, DamagedVariantsNeverCrash) {
    // Every truncation and random damage of every variant either reads or fails cleanly; the
    // sanitizers catch any read or write outside the data or the bitmap.
    std::uint32_t seed = 12345;
    // Linear congruential generator with the classic C-library constants. It returns the top 24
    // bits, because the low bits of a power-of-two-modulus generator cycle quickly. The fixed seed
    // makes every run damage the same bytes.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (const auto& [name, spec] : Variants()) {
        const TBytes valid = MakeBmp(spec);
        std::vector<TBytes> damaged;
        // Every strict prefix of the file.
        for (std::size_t size = 0; size < valid.size(); ++size)
            damaged.emplace_back(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
        for (int i = 0; i < 300; ++i) {
            TBytes data = valid;
            // Each of the 300 copies gets one to three bytes overwritten with random values.
            for (int hits = 1 + next() % 3; hits > 0; --hits)
                data[next() % data.size()] = static_cast<std::uint8_t>(next());
            damaged.push_back(std::move(data));
        }
        for (const TBytes& data : damaged) {
            // At full size and sampled smaller.
            for (TPoint size : {TPoint{}, TPoint{2, 1}}) {
                // TPoint{} asks for full size, and 2 x 1 goes through sampling. Only
                // EInvalidGraphic is caught, so any other exception fails the test.
                TBitmap bitmap;
                try {
                    DecodeBmp(data, bitmap, [size](int, int) { return size; });
                } catch (const EInvalidGraphic&) {
                }
            }
        }
        SUCCEED() << name;
    }
}

TEST(BmpCodec, RunsPastARowsEndAreCutThere) {
    // Some encoders pad every row with a run up to the stride; other readers drop the excess.
    TBmpSpec rle8;
    // 5 x 2 RLE8 at the default height.
    rle8.Compression = 1;
    rle8.Palette = kPalette;
    rle8.Width = 5;
    rle8.Pixels = {3, 2, 5, 3, 0, 0, // rrr, then ggggg cut to gg
                   8, 4, 2, 5, 0, 0, // bbbbb, then nothing more fits
                   0, 1};
    // Copies the palette and height. For RLE4, run 4, 0x23 is 2, 3, 2, 3, of which three fit; run
    // 6, 0x45 gives 4, 5, 4 after the cut.
    TBmpSpec rle4 = rle8;
    rle4.Bits = 4;
    rle4.Compression = 2;
    rle4.Width = 3;
    rle4.Pixels = {4, 0x23, 0, 0, 6, 0x45, 0, 1};
    struct TCase {
        const char* Name;
        TBmpSpec Spec;
        Rows Expected;
    };
    // Rows are stored bottom-up, so the first stored row is the bottom of each expected picture.
    const TCase cases[] = {{"RLE8", rle8, {"bbbbb", "rrrgg"}}, {"RLE4", rle4, {"byb", "rgr"}}};
    for (const TCase& c : cases) {
        TBitmap bitmap;
        DecodeBmp(MakeBmp(c.Spec), bitmap);
        EXPECT_EQ(Picture(bitmap), c.Expected) << c.Name;
    }
}

namespace {

// Turns a 0x00RRGGBB file colour into a TColor through RGB, for comparison with GetPixel.
TColor FileColour(std::uint32_t Rgb) {
    return RGB((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF);
}

// Source index under the centre of destination pixel I, floor((I + 0.5) * Size / DestSize),
// computed in 64-bit integers. With Size 37 and DestSize 10, I = 0 gives 1 and I = 9 gives 35.
int Centre(int I, int Size, int DestSize) {
    return static_cast<int>((2LL * I + 1) * Size / (2LL * DestSize));
}

} // namespace

TEST(BmpCodec, DecodesStraightIntoASmallerDrawSize) {
    std::vector<std::pair<std::string, TBytes>> files;
    for (const auto& [name, spec] : Variants())
        files.push_back({name, MakeBmp(spec)});
    Rows large;
    // A 37 x 23 pattern of ten letters laid out so that neighbouring pixels mostly differ.
    for (int y = 0; y < 23; ++y) {
        large.emplace_back();
        for (int x = 0; x < 37; ++x)
            large.back() += "#.rgbyskmc"[(x * 7 + y * 3 + x * y) % 10];
    }
    for (TPixelFormat format : {pf1bit, pf24bit, pf32bit})
        files.push_back(
            {"37 x 23 in format " + std::to_string(format), EncodeBmp(*MakeBitmap(large, format))});
    for (const auto& [name, data] : files) {
        TBitmap full;
        DecodeBmp(data, full);
        // Sizes that shrink both sides or only one, one larger than every picture, and zero.
        for (auto [w, h] : {std::pair{2, 1}, std::pair{1, 2}, std::pair{2, 9}, std::pair{10, 7},
                            std::pair{120, 160}, std::pair{0, 0}}) {
            SCOPED_TRACE(name + " at " + std::to_string(w) + "x" + std::to_string(h));
            TBitmap sampled;
            // The callback receives the decoded size and returns the draw size.
            DecodeBmp(data, sampled, [&](int Width, int Height) {
                EXPECT_EQ(Width, full.Width());
                EXPECT_EQ(Height, full.Height());
                return TPoint{w, h};
            });
            // Only a side longer than its draw size shrinks.
            int width = w > 0 && w < full.Width() ? w : full.Width();
            // For example, 10 x 7 on a 3 x 2 variant keeps 3 x 2, and 2 x 9 on 37 x 23 gives 2 x
            // 9.
            int height = h > 0 && h < full.Height() ? h : full.Height();
            ASSERT_EQ(sampled.Width(), width);
            ASSERT_EQ(sampled.Height(), height);
            EXPECT_EQ(sampled.PixelFormat(), full.PixelFormat());
            // Each kept pixel must equal the full picture's pixel at Centre, so sampling picks
            // pixels rather than averaging them.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(sampled.GetPixel(x, y),
                              full.GetPixel(Centre(x, full.Width(), width),
                                            Centre(y, full.Height(), height)))
                        << x << "," << y;
        }
    }
}

// The sample at the device draw size comes from the same pass, by the same rule, where it
// holds more of the picture than the sample at the draw size; else there is none.
TEST(BmpCodec, DecodesTheDeviceSampleInTheSamePass) {
    Rows large;
    for (int y = 0; y < 23; ++y) {
        large.emplace_back();
        for (int x = 0; x < 37; ++x)
            large.back() += "#.rgbyskmc"[(x * 7 + y * 3 + x * y) % 10];
    }
    std::vector<std::pair<std::string, TBytes>> files;
    for (TPixelFormat format : {pf1bit, pf24bit, pf32bit})
        files.push_back(
            {"format " + std::to_string(format), EncodeBmp(*MakeBitmap(large, format))});
    // Run-length rows of runs 5 long (the last one cut at the row's end), one with an absolute
    // run first.
    TBmpSpec rle;
    rle.Compression = 1;
    rle.Palette = kPalette;
    rle.Width = 37;
    rle.Height = 23;
    // Each stored row gets 8 runs of 5, which is 40 pixels cut to 37. Row 4 first has a 3-pixel
    // literal and its pad byte, so more of its runs is cut. Indices rotate with the row as (x / 5
    // + f) % 6.
    for (int f = 0; f < 23; ++f) {
        if (f == 4)
            rle.Pixels.insert(rle.Pixels.end(), {0, 3, 1, 2, 3, 0});
        for (int x = 0; x < 37; x += 5) {
            rle.Pixels.push_back(5);
            rle.Pixels.push_back(static_cast<std::uint8_t>((x / 5 + f) % 6));
        }
        rle.Pixels.insert(rle.Pixels.end(), {0, 0});
    }
    rle.Pixels.insert(rle.Pixels.end(), {0, 1});
    files.push_back({"run-length", MakeBmp(rle)});
    struct TCase {
        TPoint Size;
        TPoint Device;
    };
    // A draw size and twice it; one side only longer than the picture at the device size; no
    // side longer than the picture at either size.
    const TCase cases[] = {
        {{10, 7}, {20, 14}}, {{12, 16}, {24, 32}}, {{2, 9}, {6, 27}}, {{120, 160}, {240, 320}}};
    for (const auto& [name, data] : files) {
        TBitmap full;
        DecodeBmp(data, full);
        ASSERT_EQ(full.Width(), 37);
        for (const TCase& c : cases) {
            SCOPED_TRACE(name + " at " + std::to_string(c.Device.X) + "x" +
                         std::to_string(c.Device.Y));
            TBitmap sampled;
            TBitmap device;
            device.SetSize(3, 3);
            // The device bitmap is preset to 3 x 3, so a missing device sample shows up as it
            // being emptied.
            DecodeBmp(
                data, sampled,
                [&](int, int) {
                    return TDrawSize{c.Size, c.Device};
                },
                &device);
            // The device size is the device draw size clipped to 37 x 23: 24 x 23 for the second
            // case. In the last case both samples are 37 x 23, so no device sample is made.
            const int width = std::min(c.Device.X, 37);
            const int height = std::min(c.Device.Y, 23);
            if (width == sampled.Width() && height == sampled.Height()) {
                EXPECT_TRUE(device.Empty());
                continue;
            }
            ASSERT_EQ(device.Width(), width);
            ASSERT_EQ(device.Height(), height);
            EXPECT_EQ(device.PixelFormat(), full.PixelFormat());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(device.GetPixel(x, y),
                              full.GetPixel(Centre(x, 37, width), Centre(y, 23, height)))
                        << x << "," << y;
            // The ordinary sample from the same pass follows the Centre rule as well.
            for (int y = 0; y < sampled.Height(); ++y)
                for (int x = 0; x < sampled.Width(); ++x)
                    ASSERT_EQ(sampled.GetPixel(x, y),
                              full.GetPixel(Centre(x, 37, sampled.Width()),
                                            Centre(y, 23, sampled.Height())))
                        << x << "," << y;
        }
    }
}

TEST(BmpCodec, ARunLengthBombCostsOnlyItsDrawSize) {
    // 20000 x 20000 declared in 3 MB of runs: too many pixels to hold at full size, yet the data
    // can back them. Stored row f holds runs of 250 pixels whose colours move along with f.
    constexpr int Size = 20000;
    // Palette indices 2 to 5 (red, green, blue, yellow), changing every 250 pixels and every 1000
    // stored rows.
    auto index = [](int X, int StoredRow) {
        return 2 + (X / 250 + StoredRow / 1000) % 4;
    };
    TBmpSpec spec;
    spec.Compression = 1;
    spec.Palette = kPalette;
    spec.Width = spec.Height = Size;
    // Each row is 80 runs of 250 plus an end-of-line, 162 bytes, so 20000 rows come to about 3.2
    // MB.
    for (int f = 0; f < Size; ++f) {
        for (int x = 0; x < Size; x += 250) {
            spec.Pixels.push_back(250);
            spec.Pixels.push_back(static_cast<std::uint8_t>(index(x, f)));
        }
        spec.Pixels.push_back(0);
        spec.Pixels.push_back(0);
    }
    TBytes data = MakeBmp(spec);

    TBitmap full;
    // At full size, decoding is expected to refuse with EInvalidGraphic and leave the bitmap
    // empty.
    EXPECT_THROW(DecodeBmp(data, full), EInvalidGraphic);
    EXPECT_TRUE(full.Empty());

    TBitmap cell;
    DecodeBmp(data, cell, [](int, int) { return TPoint{120, 160}; });
    ASSERT_EQ(cell.Width(), 120);
    ASSERT_EQ(cell.Height(), 160);
    // Rows are stored bottom-up, so output row y comes from stored row Size - 1 - Centre(y). For x
    // = 0 and y = 0, Centre gives column 83 and row 62, i.e. stored row 19937, so the index is 2 +
    // (0 + 19) % 4 = 5, yellow.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(
                cell.GetPixel(x, y),
                FileColour(kPalette[index(Centre(x, Size, 120), Size - 1 - Centre(y, Size, 160))]))
                << x << "," << y;
}
