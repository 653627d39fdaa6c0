/*
 * Builds JPEG test streams with libjpeg from a fixture whose Pixel callback supplies each RGB
 * pixel, then edits finished streams at the byte level: it inserts an EXIF orientation segment
 * after the start marker, finds segments by walking their lengths and skipping scan data, and
 * rewrites the frame header's dimensions. WithFrameSize finds the frame header through
 * MarkerOffset, and both edits expect a stream that starts with the two-byte start marker.
 */
#include "support/JpegFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

std::vector<std::uint8_t> MakeJpeg(const TJpegFixture& Fixture) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = static_cast<JDIMENSION>(Fixture.Width);
    info.image_height = static_cast<JDIMENSION>(Fixture.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE forces baseline quantization tables, so every table entry stays within 8 bits.
    jpeg_set_quality(&info, Fixture.Quality, TRUE);
    int h = 2, v = 2;
    switch (Fixture.Subsampling) {
    case TSubsampling::s444:
        h = v = 1;
        break;
    case TSubsampling::s422:
        v = 1;
        break;
    case TSubsampling::s420:
        break;
    case TSubsampling::s440:
        h = 1;
        break;
    }
    // These are set after jpeg_set_defaults because it would overwrite them. Only the luma
    // component changes and chroma keeps factor 1, so h=2 v=1 gives 4:2:2 and 2x2 gives 4:2:0.
    info.comp_info[0].h_samp_factor = h;
    info.comp_info[0].v_samp_factor = v;
    if (Fixture.Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(Fixture.Width) * 3);
    while (info.next_scanline < info.image_height) {
        // next_scanline is the row about to be written, so Pixel is called row by row from the
        // top, and the one line buffer is refilled for each row.
        int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < Fixture.Width; ++x) {
            TRgb p = Fixture.Pixel(x, y);
            line[3 * x] = p.R;
            line[3 * x + 1] = p.G;
            line[3 * x + 2] = p.B;
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // size holds the final length once jpeg_finish_compress has run; the buffer jpeg_mem_dest
    // allocated is copied out and then freed.
    std::vector<std::uint8_t> result(output, output + size);
    std::free(output);
    return result;
}

TRgb PhotoPixel(int X, int Y, int Width, int Height) {
    // u and v run from 0 toward 1 across the image. texture adds a wave of up to ±24 and a ramp
    // from -8 to 8, so X=Y=0 gives texture -8 and the color (32, 64, 193) after clamping and
    // truncation.
    double u = static_cast<double>(X) / Width;
    double v = static_cast<double>(Y) / Height;
    double texture = std::sin(X * 0.9) * std::cos(Y * 0.7) * 24 + ((X * 7 + Y * 13) % 17 - 8);
    auto clamp = [](double c) {
        return static_cast<std::uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c);
    };
    return {clamp(40 + 180 * u + texture), clamp(60 + 150 * v - texture * 0.5),
            clamp(200 - 120 * u * v + texture * 0.8)};
}

std::vector<std::uint8_t> WithExifOrientation(const std::vector<std::uint8_t>& Jpeg,
                                              int Orientation) {
    // "Exif\0\0", then a little-endian TIFF header and one IFD with one SHORT entry.
    std::vector<std::uint8_t> tiff = {'I',
                                      'I',
                                      42,
                                      0,
                                      8,
                                      0,
                                      0,
                                      0, // header, IFD at 8
                                      1,
                                      0, // one entry
                                      0x12,
                                      0x01,
                                      3,
                                      0,
                                      1,
                                      0,
                                      0,
                                      0, // orientation, SHORT, 1
                                      static_cast<std::uint8_t>(Orientation),
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0}; // no next IFD
    std::vector<std::uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    // A segment length counts its own two bytes but not the marker: 6 + 26 payload bytes give 34.
    std::size_t length = payload.size() + 2;
    std::vector<std::uint8_t> result(Jpeg.begin(), Jpeg.begin() + 2);
    result.push_back(0xFF);
    result.push_back(0xE1);
    result.push_back(static_cast<std::uint8_t>(length >> 8));
    result.push_back(static_cast<std::uint8_t>(length & 0xFF));
    result.insert(result.end(), payload.begin(), payload.end());
    result.insert(result.end(), Jpeg.begin() + 2, Jpeg.end());
    return result;
}

std::size_t MarkerOffset(const std::vector<std::uint8_t>& Jpeg, int Marker, int Nth) {
    // The walk starts past the start marker, and each step needs the marker and both length bytes
    // in range.
    std::size_t at = 2;
    while (at + 3 < Jpeg.size()) {
        if (Jpeg[at] != 0xFF)
            return std::string::npos;
        int marker = Jpeg[at + 1];
        // Nth is decremented only on a match, so Nth=1 with 0xDA returns the second scan of a
        // progressive stream.
        if (marker == Marker && Nth-- == 0)
            return at;
        if (marker == 0xD9)
            return std::string::npos;
        // The big-endian length includes itself but not the marker, so the marker's two bytes are
        // added on top.
        at += 2 + ((Jpeg[at + 2] << 8) | Jpeg[at + 3]);
        if (marker != 0xDA)
            continue;
        // Scan data ends at the first marker that is neither a stuffed 0xFF nor a restart.
        while (at + 1 < Jpeg.size() && !(Jpeg[at] == 0xFF && Jpeg[at + 1] != 0 &&
                                         (Jpeg[at + 1] < 0xD0 || Jpeg[at + 1] > 0xD7)))
            ++at;
    }
    return std::string::npos;
}

std::vector<std::uint8_t> WithFrameSize(std::vector<std::uint8_t> Jpeg, int Width, int Height) {
    std::size_t frame = std::string::npos;
    for (int marker : {0xC0, 0xC1, 0xC2})
        frame = std::min(frame, MarkerOffset(Jpeg, marker));
    // Height sits at offset 5, after the marker, length and precision bytes, and width at 7, both
    // big-endian; the stream must hold one of those frame headers.
    Jpeg[frame + 5] = static_cast<std::uint8_t>(Height >> 8);
    Jpeg[frame + 6] = static_cast<std::uint8_t>(Height);
    Jpeg[frame + 7] = static_cast<std::uint8_t>(Width >> 8);
    Jpeg[frame + 8] = static_cast<std::uint8_t>(Width);
    return Jpeg;
}
