/*
 * Tests a JPEG codec: ReadJpegInfo reads the header's size and Exif orientation, DecodeJpeg writes
 * the upright picture at any requested size into caller-owned BGR rows, one size or several from
 * one pass, and EncodeJpeg pulls its source rows through a callback. Helpers turn BGR rows into
 * RGB images, compute the expected nearest-neighbour sample with arithmetic of their own, and walk
 * the marker segments of an encoded stream. Damaged, oversized and merely odd streams show which
 * conditions must throw EJPEG with a libjpeg error or warning code and which must decode
 * unchanged. Streams come from the fixture helpers or straight from libjpeg.
 */
#include "platform/graphics/JpegCodec.h"

#include "platform/base/Exceptions.h"
#include "support/JpegFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include <jpeglib.h>

#include <jerror.h>

namespace {

// A row-major RGB picture; At reads pixel (X, Y) at index Y * Width + X.
struct TImage {
    int Width = 0;
    int Height = 0;
    std::vector<TRgb> Pixels;
    TRgb At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * Width + X]; }
};

// Decodes into one contiguous buffer of Width * Height three-byte pixels with a pointer per row,
// then swaps each B, G, R triple into a TRgb; a 0 x 0 request yields an empty image.
TImage Decode(const TBytes& Data, const TJpegInfo& Info, int Width, int Height) {
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(Width) * Height * 3);
    std::vector<std::uint8_t*> rows(Height);
    for (int y = 0; y < Height; ++y)
        rows[y] = bgr.data() + static_cast<std::size_t>(y) * Width * 3;
    DecodeJpeg(Data, Info, Width, Height, rows.data());
    TImage image{Width, Height, {}};
    for (std::size_t i = 0; i < bgr.size(); i += 3)
        image.Pixels.push_back({bgr[i + 2], bgr[i + 1], bgr[i]});
    return image;
}

// The header's Width and Height are the upright size, as the orientation test checks, so this
// decodes one output pixel per displayed pixel.
TImage DecodeFull(const TBytes& Data) {
    TJpegInfo info = ReadJpegInfo(Data);
    return Decode(Data, info, info.Width, info.Height);
}

// Nearest neighbour, sampling source pixel centres, in floating point with a correction so
// the test does not share the decoder's integer formula.
int Centre(int I, int Size, int DestSize) {
    // Floating point gives a near value of (I + 0.5) * Size / DestSize, which the loops correct to
    // the exact floor.
    long double s = (I + 0.5L) * Size / DestSize;
    int n = static_cast<int>(s);
    // (2i + 1) * Size / (2 * DestSize) is exact as a fraction; compare by cross-multiplying.
    while (static_cast<long long>(n + 1) * 2 * DestSize <= (2LL * I + 1) * Size)
        ++n;
    // Cross-multiplied in long long, n ends as the largest integer with n * 2 * DestSize <= (2I +
    // 1) * Size; for I = 1, Size = 6 and DestSize = 3 that is 18 / 6 = 3.
    while (static_cast<long long>(n) * 2 * DestSize > (2LL * I + 1) * Size)
        --n;
    return n;
}

// The reference a sampled decode must equal exactly: each output pixel takes the source pixel
// under its centre, columns and rows independently.
TImage Nearest(const TImage& Source, int Width, int Height) {
    TImage image{Width, Height, {}};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.Pixels.push_back(
                Source.At(Centre(x, Source.Width, Width), Centre(y, Source.Height, Height)));
    return image;
}

// Largest absolute difference in any channel of any pixel, walking A's pixels, so B needs at least
// as many.
int MaxDifference(const TImage& A, const TImage& B) {
    int worst = 0;
    for (std::size_t i = 0; i < A.Pixels.size(); ++i) {
        worst = std::max({worst, std::abs(A.Pixels[i].R - B.Pixels[i].R),
                          std::abs(A.Pixels[i].G - B.Pixels[i].G),
                          std::abs(A.Pixels[i].B - B.Pixels[i].B)});
    }
    return worst;
}

// A fixture of the given size and subsampling whose pixels come from PhotoPixel, encoded by
// MakeJpeg, baseline unless Progressive is set.
TBytes Photo(int Width, int Height, TSubsampling Subsampling, bool Progressive = false) {
    TJpegFixture fixture;
    fixture.Width = Width;
    fixture.Height = Height;
    fixture.Subsampling = Subsampling;
    fixture.Progressive = Progressive;
    // Width and Height are captured by value into the pixel function.
    fixture.Pixel = [=](int x, int y) {
        return PhotoPixel(x, y, Width, Height);
    };
    return MakeJpeg(fixture);
}

// Lays the image out as Input rows, R, G, B for Rgb, B, G, R for Bgr, and B, G, R plus the filler
// byte 0xA5 for Bgrx, then encodes them.
TBytes EncodeImage(const TImage& Image, const TJpegSettings& Settings,
                   TJpegInput Input = TJpegInput::Rgb) {
    int size = Input == TJpegInput::Bgrx ? 4 : 3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(Image.Width) * Image.Height * size);
    for (std::size_t i = 0; i < Image.Pixels.size(); ++i) {
        TRgb p = Image.Pixels[i];
        std::uint8_t* d = rows.data() + i * size;
        d[0] = Input == TJpegInput::Rgb ? p.R : p.B;
        d[1] = p.G;
        d[2] = Input == TJpegInput::Rgb ? p.B : p.R;
        if (size == 4)
            d[3] = 0xA5;
    }
    return EncodeJpeg(
        Image.Width, Image.Height, Input,
        [&](int row, std::uint8_t*) {
            // Points into the packed buffer at the requested row, row * Width * size bytes in; the
            // buffer lives until EncodeJpeg returns.
            return rows.data() + static_cast<std::size_t>(row) * Image.Width * size;
        },
        Settings);
}

// One marker segment: the byte after 0xFF and the bytes after the two-byte length.
struct TSegment {
    int Marker;
    std::vector<std::uint8_t> Body;
};

// The marker segments up to and including the first SOS, and the markers found in the rest.
std::vector<TSegment> Segments(const TBytes& Data) {
    std::vector<TSegment> segments;
    EXPECT_GE(Data.size(), 4u);
    EXPECT_EQ(Data[0], 0xFF);
    EXPECT_EQ(Data[1], 0xD8);
    // Parsing starts after the SOI marker that the two checks above require.
    std::size_t i = 2;
    bool inScan = false;
    // Outside a scan each segment is 0xFF, the marker, a big-endian length counting itself but not
    // the marker, then the body: a length of 16 gives a 14-byte body and the next marker 18 bytes
    // on.
    while (i + 1 < Data.size()) {
        if (inScan) {
            // In entropy-coded data 0xFF 0x00 is a stuffed byte and 0xFF 0xD0 to 0xD7 are restart
            // markers; any other marker ends the scan.
            if (Data[i] == 0xFF && Data[i + 1] != 0x00 &&
                (Data[i + 1] < 0xD0 || Data[i + 1] > 0xD7)) {
                int marker = Data[i + 1];
                // EOI is recorded with an empty body; any other marker, such as a progressive
                // file's next table or scan header, is parsed again as a segment without
                // advancing.
                if (marker == 0xD9) {
                    segments.push_back({marker, {}});
                    i += 2;
                    continue;
                }
                inScan = false;
                continue;
            }
            ++i;
            continue;
        }
        EXPECT_EQ(Data[i], 0xFF);
        int marker = Data[i + 1];
        std::size_t length = (Data[i + 2] << 8) | Data[i + 3];
        segments.push_back({marker, {Data.begin() + i + 4, Data.begin() + i + 2 + length}});
        i += 2 + length;
        // An SOS segment's body is only the scan header; the compressed data follows it.
        if (marker == 0xDA)
            inScan = true;
    }
    return segments;
}

// Maps each zigzag position to its natural index row * 8 + column, walking the 15 anti-diagonals
// of the 8 x 8 block.
std::array<int, 64> ZigzagToNatural() {
    std::array<int, 64> order{};
    int k = 0;
    for (int s = 0; s < 15; ++s) {
        for (int t = 0; t <= s; ++t) {
            // Odd diagonals run from the top row downward and even ones from the bottom upward:
            // zigzag 1 is row 0, column 1 (index 1), zigzag 2 is row 1, column 0 (index 8) and
            // zigzag 3 is index 16.
            int row = s % 2 == 1 ? t : s - t;
            int column = s - row;
            // Diagonals 8 to 14 pass outside the block; those cells are skipped so k stays in step
            // with the 64 entries.
            if (row < 8 && column < 8)
                order[k++] = row * 8 + column;
        }
    }
    return order;
}

} // namespace

// A 37 x 23 gradient, not a multiple of the 8-pixel block, goes through encoding and a full decode
// at quality 95 and must stay within 12 per channel; with no Exif data the orientation reads 1.
TEST(JpegCodec, RoundTripKeepsPixelsAndSize) {
    TImage image{37, 23, {}};
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            image.Pixels.push_back({static_cast<std::uint8_t>(x * 6),
                                    static_cast<std::uint8_t>(y * 10),
                                    static_cast<std::uint8_t>(128 + x - y)});
    // The settings are quality, progressive and greyscale, as the later tests use them.
    TBytes data = EncodeImage(image, {95, false, false});
    TJpegInfo info = ReadJpegInfo(data);
    EXPECT_EQ(info.Width, 37);
    EXPECT_EQ(info.Height, 23);
    EXPECT_EQ(info.Orientation, 1);
    TImage decoded = DecodeFull(data);
    EXPECT_LE(MaxDifference(image, decoded), 12);
}

// Blue-first three- and four-byte rows must give a stream byte-identical to RGB rows, so the
// reorder is exact and the Bgrx filler byte has no effect on the output.
TEST(JpegCodec, BlueFirstRowsGiveTheSameStreamAsRgb) {
    TImage image{41, 19, {}};
    // i * 7, i * 3 and i * 11 wrap at 256, giving busy colours across the picture.
    for (int i = 0; i < 41 * 19; ++i)
        image.Pixels.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3),
                                static_cast<std::uint8_t>(i * 11)});
    // Checked for plain quality 80 and for progressive greyscale at quality 35.
    for (TJpegSettings settings :
         {TJpegSettings{80, false, false}, TJpegSettings{35, true, true}}) {
        TBytes rgb = EncodeImage(image, settings);
        EXPECT_EQ(EncodeImage(image, settings, TJpegInput::Bgr), rgb);
        EXPECT_EQ(EncodeImage(image, settings, TJpegInput::Bgrx), rgb);
    }
}

// A flat 48 x 32 picture at quality 80 must come out as JFIF: APP0 first with the identifier and
// its terminating zero, the stream ending in EOI.
TEST(JpegCodec, SavedStreamIsBaselineJfifWithQualityTables) {
    TImage image{48, 32, std::vector<TRgb>(48 * 32, TRgb{10, 200, 30})};
    TBytes data = EncodeImage(image, {80, false, false});
    std::vector<TSegment> segments = Segments(data);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.front().Marker, 0xE0);
    ASSERT_GE(segments.front().Body.size(), 5u);
    EXPECT_EQ(std::string(segments.front().Body.begin(), segments.front().Body.begin() + 5),
              std::string("JFIF\0", 5));
    EXPECT_EQ(segments.back().Marker, 0xD9);
    EXPECT_EQ(data[data.size() - 2], 0xFF);
    EXPECT_EQ(data[data.size() - 1], 0xD9);

    std::map<int, int> count;
    for (const TSegment& s : segments)
        ++count[s.Marker];
    EXPECT_EQ(count[0xC0], 1); // baseline sequential frame
    EXPECT_EQ(count[0xC1] + count[0xC2], 0);
    EXPECT_EQ(count[0xDA], 1); // one scan
    for (const TSegment& s : segments) {
        if (s.Marker == 0xC0) {
            // The frame header holds precision, then height and width big-endian, then the
            // component count: 8 bits, 32 high, 48 wide, three components.
            EXPECT_EQ(s.Body[0], 8); // precision
            EXPECT_EQ(s.Body[5], 3); // components
            EXPECT_EQ((s.Body[1] << 8) | s.Body[2], 32);
            EXPECT_EQ((s.Body[3] << 8) | s.Body[4], 48);
        }
    }

    // The standard's example tables scaled to quality 80, stored in zigzag order.
    const int luminance[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                               58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                               22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                               77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                               103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
    // The chrominance base table: a 4 x 4 top-left corner from chromaTop and 99 everywhere else.
    int chrominance[64];
    const int chromaTop[4][4] = {
        {17, 18, 24, 47}, {18, 21, 26, 66}, {24, 26, 56, 99}, {47, 66, 99, 99}};
    for (int i = 0; i < 64; ++i)
        chrominance[i] = i / 8 < 4 && i % 8 < 4 ? chromaTop[i / 8][i % 8] : 99;
    // At quality 80 the base tables are scaled by 200 - 2 * 80 = 40 percent.
    int scale = 200 - 2 * 80;
    auto scaled = [&](int base) {
        // Rounded and kept within 1 to 255: a base entry of 16 becomes (640 + 50) / 100 = 6 and 99
        // becomes 40.
        return std::clamp((base * scale + 50) / 100, 1, 255);
    };
    std::array<int, 64> natural = ZigzagToNatural();
    std::map<int, std::vector<int>> tables;
    for (const TSegment& s : segments) {
        if (s.Marker != 0xDB)
            continue;
        // One DQT segment may hold several tables, each a precision and id byte followed by 64
        // entries.
        for (std::size_t i = 0; i + 65 <= s.Body.size(); i += 65) {
            EXPECT_EQ(s.Body[i] >> 4, 0); // 8-bit entries
            // The low nibble is the table id; ids 0 and 1 must both appear.
            tables[s.Body[i] & 15].assign(s.Body.begin() + i + 1, s.Body.begin() + i + 65);
        }
    }
    ASSERT_EQ(tables.size(), 2u);
    for (int k = 0; k < 64; ++k) {
        // Zigzag entry k of the file must be the scaled base entry at natural[k].
        EXPECT_EQ(tables[0][k], scaled(luminance[natural[k]])) << "luminance " << k;
        EXPECT_EQ(tables[1][k], scaled(chrominance[natural[k]])) << "chrominance " << k;
    }
}

// Progressive output uses SOF2 and more than one scan; greyscale output keeps a baseline frame
// with one component.
TEST(JpegCodec, ProgressiveAndGrayscaleSettings) {
    TImage image{20, 20, std::vector<TRgb>(400, TRgb{200, 100, 50})};
    std::map<int, int> progressive;
    for (const TSegment& s : Segments(EncodeImage(image, {80, true, false})))
        ++progressive[s.Marker];
    EXPECT_EQ(progressive[0xC2], 1);
    EXPECT_GT(progressive[0xDA], 1);
    for (const TSegment& s : Segments(EncodeImage(image, {80, false, true}))) {
        if (s.Marker == 0xC0) {
            EXPECT_EQ(s.Body[5], 1);
        }
    }
}

// An empty image must fail with libjpeg's empty-image code, carried both as the code and as the
// decimal number after '#' at the end of the message.
TEST(JpegCodec, EncodingNothingFailsWithLibjpegCode) {
    try {
        // No row callback is given.
        EncodeJpeg(0, 0, TJpegInput::Rgb, nullptr, {});
        FAIL() << "no exception";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_EMPTY_IMAGE);
        EXPECT_EQ(e.Message(), "JPEG エラー #" + std::to_string(JERR_EMPTY_IMAGE));
    }
}

// Header failures surface from ReadJpegInfo itself, each with the matching libjpeg code.
TEST(JpegCodec, BrokenHeadersFailWithLibjpegCodes) {
    TBytes good = Photo(64, 48, TSubsampling::s420);
    // SOI followed by 200 bytes from the formula below, so only the start marker is valid.
    TBytes garbage = {0xFF, 0xD8};
    for (int i = 0; i < 200; ++i)
        garbage.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    // A BMP signature with padding, so no SOI at the start.
    TBytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0};
    struct TCase {
        const char* Name;
        TBytes Data;
        int Code;
    };
    // Both the cut header and the garbage after SOI report JERR_NO_IMAGE.
    const TCase cases[] = {
        {"empty", {}, JERR_INPUT_EMPTY},
        {"not a JPEG", bmp, JERR_NO_SOI},
        {"garbage after SOI", garbage, JERR_NO_IMAGE},
        {"cut in the header", TBytes(good.begin(), good.begin() + 40), JERR_NO_IMAGE},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ReadJpegInfo(c.Data);
            ADD_FAILURE() << "no exception";
        } catch (const EJPEG& e) {
            EXPECT_EQ(e.Code(), c.Code);
        }
    }
}

namespace {

// Returns a copy of Data with Bytes inserted at At, or with the bytes from At overwritten, which
// keeps the size.
TBytes Edited(TBytes Data, std::size_t At, std::vector<std::uint8_t> Bytes, bool Insert = false) {
    if (Insert)
        Data.insert(Data.begin() + static_cast<std::ptrdiff_t>(At), Bytes.begin(), Bytes.end());
    else
        std::copy(Bytes.begin(), Bytes.end(), Data.begin() + static_cast<std::ptrdiff_t>(At));
    return Data;
}

// Where the Nth scan header's Se (last coefficient) byte is: after the marker, the length, the
// component count and two bytes per component, and Ss.
std::size_t ScanEnd(const TBytes& Data, int Nth) {
    std::size_t scan = MarkerOffset(Data, 0xDA, Nth);
    // For a one-component scan Se sits at scan + 8; Nth counts from 0.
    return scan + 5 + 2 * Data[scan + 4] + 1;
}

} // namespace

TEST(JpegCodec, DamageAnywhereInTheStreamFailsTheDecode) {
    // 256 rows, of which a 1 x 1 sample takes only row 128: what lies below it is still checked.
    TBytes baseline = Photo(64, 256, TSubsampling::s420);
    // The same photo in progressive form, for the cases that edit its second scan header or its
    // frame size.
    TBytes progressive = Photo(64, 256, TSubsampling::s420, true);
    // Edits 30 bytes before this point land in the entropy data of the last rows.
    std::size_t end = baseline.size() - 2; // the end marker
    struct TCase {
        const char* Name;
        TBytes Data;
        int Code;
    };
    // Every stream below still passes ReadJpegInfo; the failure must come from decoding.
    const TCase cases[] = {
        {"second scan header with Se = 70", Edited(progressive, ScanEnd(progressive, 1), {70}),
         JERR_BAD_PROGRESSION},
        {"scan uses a Huffman table never defined",
         Edited(baseline, MarkerOffset(baseline, 0xDA) + 6, {0x33}), JERR_NO_HUFF_TABLE},
        {"baseline frame claims 65500 x 65500", WithFrameSize(baseline, 65500, 65500),
         JWRN_HIT_MARKER},
        {"progressive frame claims 65500 x 65500", WithFrameSize(progressive, 65500, 65500),
         JERR_NO_BACKING_STORE},
        {"progressive 4:4:4 frame claims 20000 x 10000",
         WithFrameSize(Photo(64, 48, TSubsampling::s444, true), 20000, 10000),
         JERR_NO_BACKING_STORE},
        {"cut in the last rows", TBytes(baseline.begin(), baseline.end() - 40), JWRN_JPEG_EOF},
        {"end marker missing", TBytes(baseline.begin(), baseline.end() - 2), JWRN_JPEG_EOF},
        {"bad Huffman codes in the last rows",
         Edited(baseline, end - 30, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}), JWRN_HUFF_BAD_CODE},
        {"a marker inside the last rows' data", Edited(baseline, end - 30, {0xFF, 0xC4}),
         JWRN_HIT_MARKER},
    };
    // The Huffman case overwrites byte 6 of the first scan header, the first component's table
    // selectors, with 0x33, naming table 3 for both DC and AC.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TJpegInfo info = ReadJpegInfo(c.Data);
        // Each damaged stream must fail at 1 x 1, 0 x 0 and 120 x 160 alike, so even a request for
        // no pixels still fails on damage at the end.
        for (auto [w, h] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{120, 160}}) {
            try {
                Decode(c.Data, info, w, h);
                ADD_FAILURE() << "no exception at " << w << "x" << h;
            } catch (const EJPEG& e) {
                // Warnings such as a premature end or a bad code fail the decode with their
                // warning code, just as errors do.
                EXPECT_EQ(e.Code(), c.Code);
            }
        }
    }
}

// Oddities that earn at most a warning must decode to exactly the pixels of the intact file.
TEST(JpegCodec, HarmlessWarningsStillDecode) {
    TBytes good = Photo(40, 24, TSubsampling::s420);
    std::size_t jfif = MarkerOffset(good, 0xE0);
    // MarkerOffset reports std::string::npos when a marker is absent, which this guards against.
    ASSERT_NE(jfif, std::string::npos);
    const TImage expected = DecodeFull(good);
    struct TCase {
        const char* Name;
        TBytes Data;
    };
    // Three bytes go in before the first DQT marker, an APP9 segment of length 6 with four body
    // bytes goes in right after SOI, and byte 9 of the JFIF segment, its major version, is set to
    // 2.
    const TCase cases[] = {
        {"bytes before a marker", Edited(good, MarkerOffset(good, 0xDB), {0, 0x11, 0x22}, true)},
        {"unknown application segment",
         Edited(good, 2, {0xFF, 0xE9, 0, 6, 'a', 'b', 'c', 'd'}, true)},
        {"JFIF version 2", Edited(good, jfif + 9, {2})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecodeFull(c.Data).Pixels, expected.Pixels);
    }
}

// A sampled decode must equal the nearest-neighbour sample of the full decode exactly, for all
// four subsampling layouts, baseline and progressive, at two odd picture sizes.
TEST(JpegCodec, SampledDecodeEqualsFullDecodeScaled) {
    struct TCase {
        const char* Name;
        TSubsampling Subsampling;
        bool Progressive;
    };
    // Rows no sample takes are skipped, in progressive files too.
    const TCase cases[] = {{"4:4:4", TSubsampling::s444, false},
                           {"4:2:2", TSubsampling::s422, false},
                           {"4:2:0", TSubsampling::s420, false},
                           {"4:4:0", TSubsampling::s440, false},
                           {"4:4:4 progressive", TSubsampling::s444, true},
                           {"4:2:2 progressive", TSubsampling::s422, true},
                           {"4:2:0 progressive", TSubsampling::s420, true},
                           {"4:4:0 progressive", TSubsampling::s440, true}};
    // A fixed seed keeps the random sizes the same on every run.
    std::mt19937 random(20261211);
    for (const TCase& c : cases) {
        for (auto [width, height] : {std::pair{97, 61}, std::pair{33, 210}}) {
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(width) + "x" +
                         std::to_string(height));
            TBytes data = Photo(width, height, c.Subsampling, c.Progressive);
            TJpegInfo info = ReadJpegInfo(data);
            TImage full = Decode(data, info, width, height);
            // One pixel, a size beyond the picture, one full-width row and one full-height column;
            // eight random sizes up to twice each dimension follow, so both shrinking and growing
            // are covered.
            std::vector<std::pair<int, int>> sizes = {{1, 1}, {120, 160}, {width, 1}, {1, height}};
            for (int i = 0; i < 8; ++i)
                sizes.push_back({std::uniform_int_distribution(1, 2 * width)(random),
                                 std::uniform_int_distribution(1, 2 * height)(random)});
            for (auto [w, h] : sizes) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
                TImage sampled = Decode(data, info, w, h);
                // Exact equality, not a tolerance.
                ASSERT_EQ(sampled.Pixels, Nearest(full, w, h).Pixels);
            }
        }
    }
}

// One pass fills samples of several sizes at once (a cell and its device size, a picture at
// its own size and doubled, the same size twice), upright, each as a decode of its own gives.
TEST(JpegCodec, SamplesOfSeveralSizesFromOnePassEqualTheFullDecodeScaled) {
    struct TCase {
        const char* Name;
        bool Progressive;
        int Orientation;
    };
    // Orientations 3 and 6 make the decoder flip the rows or transpose them while it fills the
    // samples.
    const TCase cases[] = {{"baseline", false, 1},
                           {"progressive", true, 1},
                           {"rows flipped", false, 3},
                           {"transposed", false, 6}};
    // Each set is filled by one DecodeJpeg call; the 0 x 0 entry must leave its 31 x 9 partner
    // correct.
    const std::vector<std::vector<std::pair<int, int>>> sizeSets = {
        {{120, 160}, {240, 320}}, {{40, 13}, {80, 26}}, {{7, 5}, {7, 5}}, {{0, 0}, {31, 9}}};
    for (const TCase& c : cases) {
        TBytes data =
            WithExifOrientation(Photo(211, 173, TSubsampling::s420, c.Progressive), c.Orientation);
        TJpegInfo info = ReadJpegInfo(data);
        TImage full = Decode(data, info, info.Width, info.Height);
        std::vector<std::vector<std::pair<int, int>>> sets = sizeSets;
        // The picture's own upright size and its double, taken from the header after orientation.
        sets.push_back({{info.Width, info.Height}, {2 * info.Width, 2 * info.Height}});
        for (const auto& sizes : sets) {
            // The trace names each set by its second size, which every set has.
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(sizes[1].first) + "x" +
                         std::to_string(sizes[1].second));
            // pixels owns each sample's BGR buffer and rows its row pointers; samples refers to
            // both, so all three live through the checks below.
            std::vector<std::vector<std::uint8_t>> pixels;
            std::vector<std::vector<std::uint8_t*>> rows;
            std::vector<TJpegSample> samples;
            for (auto [w, h] : sizes) {
                auto& bgr = pixels.emplace_back(static_cast<std::size_t>(w) * h * 3);
                auto& pointers = rows.emplace_back();
                for (int y = 0; y < h; ++y)
                    pointers.push_back(bgr.data() + static_cast<std::size_t>(y) * w * 3);
                // Each sample is its width, its height and its row pointers.
                samples.push_back({w, h, pointers.data()});
            }
            DecodeJpeg(data, info, samples);
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                auto [w, h] = sizes[i];
                TImage expected = Nearest(full, w, h);
                for (int p = 0; p < w * h; ++p) {
                    const std::uint8_t* bgr = pixels[i].data() + 3 * p;
                    // Each sample, read back as RGB, must match the nearest sample of the
                    // single-size full decode.
                    ASSERT_EQ((TRgb{bgr[2], bgr[1], bgr[0]}), expected.Pixels[p])
                        << "sample " << i << " pixel " << p % w << "," << p / w;
                }
            }
        }
    }
}

namespace {

// Pure colours for the block pictures.
const TRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kYellow{255, 255, 0};

// Stored as 3 x 2 flat 8 x 8 blocks: red green blue over white black yellow.
TBytes Blocks() {
    // Quality 100 with 4:4:4 keeps each flat block within Near's tolerance of its colour.
    TJpegFixture fixture;
    fixture.Width = 24;
    fixture.Height = 16;
    fixture.Subsampling = TSubsampling::s444;
    fixture.Quality = 100;
    fixture.Pixel = [](int x, int y) {
        const TRgb grid[2][3] = {{kRed, kGreen, kBlue}, {kWhite, kBlack, kYellow}};
        return grid[y / 8][x / 8];
    };
    return MakeJpeg(fixture);
}

// Within 8 per channel, the slack the lossy coding of flat blocks is given.
bool Near(TRgb A, TRgb B) {
    return std::abs(A.R - B.R) <= 8 && std::abs(A.G - B.G) <= 8 && std::abs(A.B - B.B) <= 8;
}

} // namespace

// For each Exif orientation the decoded picture must show the blocks in their displayed layout;
// orientations 5 to 8 swap the axes, turning 3 x 2 blocks into 2 x 3.
TEST(JpegCodec, ExifOrientationStandsThePictureUpright) {
    struct TCase {
        int Orientation;
        std::vector<std::vector<TRgb>> Upright; // block rows as displayed
    };
    const TCase cases[] = {
        {1, {{kRed, kGreen, kBlue}, {kWhite, kBlack, kYellow}}},
        {2, {{kBlue, kGreen, kRed}, {kYellow, kBlack, kWhite}}},
        {3, {{kYellow, kBlack, kWhite}, {kBlue, kGreen, kRed}}},
        {4, {{kWhite, kBlack, kYellow}, {kRed, kGreen, kBlue}}},
        {5, {{kRed, kWhite}, {kGreen, kBlack}, {kBlue, kYellow}}},
        {6, {{kWhite, kRed}, {kBlack, kGreen}, {kYellow, kBlue}}},
        {7, {{kYellow, kBlue}, {kBlack, kGreen}, {kWhite, kRed}}},
        {8, {{kBlue, kYellow}, {kGreen, kBlack}, {kRed, kWhite}}},
    };
    TBytes plain = Blocks();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Orientation);
        TBytes data = WithExifOrientation(plain, c.Orientation);
        TJpegInfo info = ReadJpegInfo(data);
        EXPECT_EQ(info.Orientation, c.Orientation);
        // The expected layout gives the upright size: 24 x 16 for orientations 1 to 4 and 16 x 24
        // for 5 to 8.
        int columns = static_cast<int>(c.Upright[0].size());
        int rows = static_cast<int>(c.Upright.size());
        ASSERT_EQ(info.Width, 8 * columns);
        ASSERT_EQ(info.Height, 8 * rows);
        TImage full = Decode(data, info, info.Width, info.Height);
        // Three points inside each block, at least one pixel from its edges, are compared with the
        // expected colour.
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < columns; ++bx)
                for (auto [dx, dy] : {std::pair{1, 1}, std::pair{6, 2}, std::pair{3, 6}})
                    EXPECT_TRUE(Near(full.At(8 * bx + dx, 8 * by + dy), c.Upright[by][bx]))
                        << "block " << bx << "," << by;
        // A sampled decode of the upright picture agrees with the full one.
        for (auto [w, h] : {std::pair{5, 7}, std::pair{40, 13}, std::pair{3, 2}})
            EXPECT_EQ(Decode(data, info, w, h).Pixels, Nearest(full, w, h).Pixels);
    }
}

// Each orientation's upright decode must equal the stored decode with coordinates mapped pixel for
// pixel; (u, v) below is the stored pixel shown at upright (x, y).
TEST(JpegCodec, OrientedDecodeOfDetailedPhotoMatchesTransformedStored) {
    TBytes plain = Photo(45, 29, TSubsampling::s420);
    TImage stored = DecodeFull(plain);
    // W and H are the stored size; for orientations 5 to 8 the upright picture is H wide and W
    // high.
    int W = stored.Width, H = stored.Height;
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        TBytes data = WithExifOrientation(plain, o);
        TImage upright = DecodeFull(data);
        for (int y = 0; y < upright.Height; ++y) {
            for (int x = 0; x < upright.Width; ++x) {
                int u = 0, v = 0;
                switch (o) {
                case 1:
                    u = x, v = y;
                    break;
                case 2:
                    u = W - 1 - x, v = y;
                    break;
                case 3:
                    u = W - 1 - x, v = H - 1 - y;
                    break;
                case 4:
                    u = x, v = H - 1 - y;
                    break;
                case 5:
                    u = y, v = x;
                    break;
                // For orientation 6, upright (0, 0) shows stored (0, H - 1), the stored picture's
                // bottom-left corner.
                case 6:
                    u = y, v = H - 1 - x;
                    break;
                case 7:
                    u = W - 1 - y, v = H - 1 - x;
                    break;
                case 8:
                    u = W - 1 - y, v = x;
                    break;
                }
                ASSERT_EQ(upright.At(x, y), stored.At(u, v)) << x << "," << y;
            }
        }
        // A sampled decode at 11 x 17 must agree with sampling the upright full decode.
        TJpegInfo info = ReadJpegInfo(data);
        EXPECT_EQ(Decode(data, info, 11, 17).Pixels, Nearest(upright, 11, 17).Pixels);
    }
}

TEST(JpegCodec, GreyAndCmykFilesDecodeToColour) {
    TImage grey{16, 8, std::vector<TRgb>(128, TRgb{200, 100, 30})};
    // A greyscale-encoded file decodes with equal red, green and blue.
    TImage decoded = DecodeFull(EncodeImage(grey, {90, false, true}));
    for (TRgb p : decoded.Pixels) {
        EXPECT_EQ(p.R, p.G);
        EXPECT_EQ(p.G, p.B);
    }

    // libjpeg marks CMYK with an Adobe segment; the samples are stored inverted, as the
    // programs that write such files do: red is no cyan ink and full magenta and yellow.
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates the output buffer and reports its size once compression finishes;
    // std::free releases it below.
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = 16;
    info.image_height = 8;
    // Four components in, in the CMYK colour space.
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    // Quality 100 with baseline-compatible tables forced.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> line;
    for (int x = 0; x < 16; ++x) {
        bool red = x < 8;
        // Inverted samples: the left half has no cyan or black ink and full magenta and yellow,
        // which decodes red; the right half has no colour ink and half black, which decodes to
        // grey near 128.
        std::vector<std::uint8_t> cmyk = red ? std::vector<std::uint8_t>{255, 0, 0, 255}
                                             : std::vector<std::uint8_t>{255, 255, 255, 128};
        line.insert(line.end(), cmyk.begin(), cmyk.end());
    }
    // The same 16-pixel row is written for all 8 rows.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies the compressed bytes into a TBytes before libjpeg's buffer is freed.
    TBytes data(output, output + size);
    std::free(output);
    TImage colour = DecodeFull(data);
    // Sample points in the middle of each half, within 4 of the expected values.
    EXPECT_TRUE(std::abs(colour.At(3, 4).R - 255) <= 4 && colour.At(3, 4).G <= 4 &&
                colour.At(3, 4).B <= 4);
    EXPECT_TRUE(std::abs(colour.At(12, 4).R - 128) <= 4 && std::abs(colour.At(12, 4).G - 128) <= 4);
    // Sampled decoding must go through the same colour conversion as the full decode.
    EXPECT_EQ(Decode(data, ReadJpegInfo(data), 5, 3).Pixels, Nearest(colour, 5, 3).Pixels);
}

TEST(JpegCodec, HugeDeclaredProgressiveFileFailsInsteadOfExhaustingMemory) {
    // A small progressive file whose frame claims 60000 x 60000: decoding it would need a
    // 20 GB coefficient buffer.
    TBytes data = Photo(16, 16, TSubsampling::s420, true);
    // Walks segment lengths from just after SOI to the SOF2 frame header, which comes before any
    // scan data.
    std::size_t sof = 2;
    while (!(data[sof] == 0xFF && data[sof + 1] == 0xC2))
        sof += 2 + ((data[sof + 2] << 8) | data[sof + 3]);
    // Height and width sit 5 and 7 bytes into the frame header, each big-endian.
    for (std::size_t at : {sof + 5, sof + 7}) {
        data[at] = 60000 >> 8;
        data[at + 1] = 60000 & 0xFF;
    }
    // The header still reads and reports the claimed width; only the decode must refuse.
    TJpegInfo info = ReadJpegInfo(data);
    ASSERT_EQ(info.Width, 60000);
    try {
        // Even a small requested sample must fail with JERR_NO_BACKING_STORE instead of allocating
        // the buffer.
        Decode(data, info, 120, 160);
        FAIL() << "no exception";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_NO_BACKING_STORE);
    }
}

// An orientation of 9 is treated as none: 1 is reported and the stored 24 x 16 size is kept.
TEST(JpegCodec, OrientationOutsideOneToEightIsIgnored) {
    TBytes data = WithExifOrientation(Blocks(), 9);
    TJpegInfo info = ReadJpegInfo(data);
    EXPECT_EQ(info.Orientation, 1);
    EXPECT_EQ(info.Width, 24);
}

TEST(JpegCodec, RandomDamageEitherDecodesOrFailsCleanly) {
    // Damage lands in headers, tables and scan data alike; whatever libjpeg reports mid-skip
    // or mid-scan unwinds cleanly (the sanitizers watch every row written).
    std::mt19937 random(7);
    // 200 damaged copies each of a baseline and a progressive photo.
    for (bool progressive : {false, true}) {
        const TBytes good = Photo(40, 60, TSubsampling::s420, progressive);
        for (int i = 0; i < 200; ++i) {
            TBytes data = good;
            // One to three random bytes are overwritten, at positions from 2 on, so SOI stays
            // intact.
            for (int hits = 1 + static_cast<int>(random() % 3); hits > 0; --hits)
                data[2 + random() % (data.size() - 2)] = static_cast<std::uint8_t>(random());
            try {
                TJpegInfo info = ReadJpegInfo(data);
                // Decoding is skipped when the damaged header claims more than 4000 in either
                // dimension; any EJPEG is accepted, while any other exception fails the test.
                if (info.Width <= 4000 && info.Height <= 4000)
                    Decode(data, info, 7, 9);
            } catch (const EJPEG&) {
            }
        }
    }
}
