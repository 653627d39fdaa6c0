#include "platform/graphics/JpegCodec.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/PixelRow.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>
#include <libexif/exif-data.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. Throwing
// through libjpeg's C frames is not safe, so it jumps back to the setjmp of the one function
// that drives libjpeg; everything with a destructor lives outside that function.
struct TErrorManager {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
};

void ErrorExit(j_common_ptr Info) {
    std::longjmp(reinterpret_cast<TErrorManager*>(Info->err)->Jump, 1);
}

void OutputMessage(j_common_ptr) {}

// Where image data is missing or garbled libjpeg only warns and paints grey or garbage in its
// place; a picture is accepted whole or not at all, so those warnings fail as errors. Other
// warnings (bytes before a marker, an unknown JFIF version) are harmless: real camera files
// carry them.
bool MeansDamagedData(int Code) {
    switch (Code) {
    case JWRN_JPEG_EOF:       // premature end of the file
    case JWRN_HIT_MARKER:     // a marker where entropy-coded data should be
    case JWRN_MUST_RESYNC:    // a marker other than the expected restart marker
    case JWRN_HUFF_BAD_CODE:  // a code that no Huffman table holds
    case JWRN_ARITH_BAD_CODE: // the same for arithmetic coding
        return true;
    default:
        return false;
    }
}

void EmitMessage(j_common_ptr Info, int Level) {
    if (Level < 0 && MeansDamagedData(Info->err->msg_code))
        Info->err->error_exit(Info);
}

void InstallErrorManager(jpeg_error_mgr* Manager) {
    jpeg_std_error(Manager);
    Manager->error_exit = ErrorExit;
    Manager->output_message = OutputMessage;
}

// Beyond this the decoder fails at once with its own error instead of exhausting the machine.
// Only a multi-scan (progressive) file needs much: its whole coefficient buffer, 36 MB at
// 12 MP and 72 MB at 24 MP in 4:2:0; the cap leaves room for about 85 MP in 4:2:0.
constexpr long kMaxDecoderMemory = 256L << 20;

int OrientationOf(const std::uint8_t* Data, unsigned Size) {
    ExifData* exif = exif_data_new();
    if (exif == nullptr)
        return 1;
    // Read what the file says; do not repair or add tags.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, Data, Size);
    int orientation = 1;
    if (ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
        entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 &&
        entry->size >= 2) {
        int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
        if (value >= 1 && value <= 8)
            orientation = value;
    }
    exif_data_unref(exif);
    return orientation;
}

bool Transposed(int Orientation) {
    return Orientation >= 5;
}

struct THeaderJob {
    jpeg_decompress_struct Info{};
    TErrorManager Error{};
    const TBytes* Data = nullptr;
    int Orientation = 1;
};

bool RunHeader(THeaderJob* Job) {
    if (setjmp(Job->Error.Jump) != 0)
        return false;
    jpeg_create_decompress(&Job->Info);
    jpeg_mem_src(&Job->Info, Job->Data->data(), static_cast<unsigned long>(Job->Data->size()));
    jpeg_save_markers(&Job->Info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&Job->Info, TRUE);
    for (jpeg_saved_marker_ptr m = Job->Info.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            Job->Orientation = OrientationOf(m->data, m->data_length);
            break;
        }
    }
    return true;
}

// One sample along the decode: its rows and, along the axis that follows source columns, the
// source column of each entry.
struct TSampleMap {
    std::uint8_t* const* Rows = nullptr;
    std::vector<int> ColumnOf;
    bool IdentityColumns = false;
};

// An entry of a sample along the axis that follows source rows (a row, or a column when
// transposed), and the source row it takes.
struct TTake {
    int Row = 0;
    int Sample = 0;
    int Entry = 0;
    bool operator<(const TTake& Other) const {
        return std::tie(Row, Sample, Entry) < std::tie(Other.Row, Other.Sample, Other.Entry);
    }
};

struct TDecodeJob {
    jpeg_decompress_struct Info{};
    TErrorManager Error{};
    const TBytes* Data = nullptr;
    int StoredWidth = 0;
    int StoredHeight = 0;
    bool Transposed = false;
    std::vector<TSampleMap> Samples;
    // Every sample's takes, in the order of increasing source row.
    std::vector<TTake> Takes;
    std::vector<std::uint8_t> Line;
};

void PutPixel(std::uint8_t* Dest, const std::uint8_t* Source, bool Cmyk, bool Inverted) {
    if (!Cmyk) {
        Dest[0] = Source[0];
        Dest[1] = Source[1];
        Dest[2] = Source[2];
        return;
    }
    // Adobe writes CMYK inverted: each sample is the light left (255 means no ink).
    unsigned k = Inverted ? Source[3] : 255u - Source[3];
    for (int c = 0; c < 3; ++c) {
        unsigned light = Inverted ? Source[2 - c] : 255u - Source[2 - c];
        Dest[c] = static_cast<std::uint8_t>((light * k + 127) / 255);
    }
}

void Distribute(const TSampleMap& Sample, bool Transposed, const std::uint8_t* Line, int Entry,
                bool Cmyk, bool Inverted) {
    int pixel = Cmyk ? 4 : 3;
    int count = static_cast<int>(Sample.ColumnOf.size());
    if (!Transposed) {
        std::uint8_t* dest = Sample.Rows[Entry];
        if (dest == Line)
            return;
        for (int j = 0; j < count; ++j)
            PutPixel(dest + 3 * j, Line + pixel * Sample.ColumnOf[j], Cmyk, Inverted);
    } else {
        for (int j = 0; j < count; ++j)
            PutPixel(Sample.Rows[j] + 3 * Entry, Line + pixel * Sample.ColumnOf[j], Cmyk, Inverted);
    }
}

bool RunDecode(TDecodeJob* Job) {
    if (setjmp(Job->Error.Jump) != 0)
        return false;
    j_decompress_ptr info = &Job->Info;
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(info, Job->Data->data(), static_cast<unsigned long>(Job->Data->size()));
    jpeg_read_header(info, TRUE);
    // The maps were made for the size ReadJpegInfo found; other data must not index them.
    if (info->image_width != static_cast<JDIMENSION>(Job->StoredWidth) ||
        info->image_height != static_cast<JDIMENSION>(Job->StoredHeight))
        ERREXIT(info, JERR_EMPTY_IMAGE);
    bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    bool inverted = cmyk && info->saw_Adobe_marker;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(info);
    // Skipping gives the same rows as reading them with libjpeg's default (fancy) upsampling,
    // single- and multi-scan alike. A single-scan file still entropy-decodes what it skips;
    // a multi-scan file has read all its scans in jpeg_start_decompress.
    JSAMPROW line = Job->Line.data();
    const std::vector<TTake>& takes = Job->Takes;
    std::size_t k = 0;
    while (k < takes.size()) {
        const TTake& first = takes[k];
        JDIMENSION row = static_cast<JDIMENSION>(first.Row);
        if (info->output_scanline < row)
            jpeg_skip_scanlines(info, row - info->output_scanline);
        // A full-width upright row is decoded straight into its destination.
        const TSampleMap& firstSample = Job->Samples[first.Sample];
        JSAMPROW target = line;
        if (!Job->Transposed && firstSample.IdentityColumns && !cmyk)
            target = firstSample.Rows[first.Entry];
        jpeg_read_scanlines(info, &target, 1);
        std::size_t end = k;
        while (end < takes.size() && takes[end].Row == first.Row)
            ++end;
        for (std::size_t t = k; t < end; ++t) {
            const TTake& take = takes[t];
            const TSampleMap& sample = Job->Samples[take.Sample];
            // An entry that repeats the one before it in the same sample is a copy of it.
            if (!Job->Transposed && t > k && takes[t - 1].Sample == take.Sample)
                std::memcpy(sample.Rows[take.Entry], sample.Rows[takes[t - 1].Entry],
                            3 * sample.ColumnOf.size());
            else
                Distribute(sample, Job->Transposed, target, take.Entry, cmyk, inverted);
        }
        k = end;
    }
    // The rows below the last one sampled are decoded too, so that a damaged file fails here.
    // Skipping to the very end would end without decoding, so the last row is read.
    JDIMENSION height = info->output_height;
    if (info->output_scanline < height) {
        if (info->output_scanline + 1 < height)
            jpeg_skip_scanlines(info, height - 1 - info->output_scanline);
        jpeg_read_scanlines(info, &line, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

struct TEncodeJob {
    jpeg_compress_struct Info{};
    TErrorManager Error{};
    int Width = 0;
    int Height = 0;
    TJpegInput Input = TJpegInput::Rgb;
    const TJpegRowSource* Source = nullptr;
    TJpegSettings Settings;
    std::vector<std::uint8_t> Line;
    unsigned char* Output = nullptr;
    unsigned long OutputSize = 0;
};

bool RunEncode(TEncodeJob* Job) {
    if (setjmp(Job->Error.Jump) != 0)
        return false;
    j_compress_ptr info = &Job->Info;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, &Job->Output, &Job->OutputSize);
    info->image_width = static_cast<JDIMENSION>(Job->Width);
    info->image_height = static_cast<JDIMENSION>(Job->Height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    info->dct_method = JDCT_FLOAT;
    jpeg_set_quality(info, Job->Settings.Quality, TRUE);
    if (Job->Settings.Grayscale)
        jpeg_set_colorspace(info, JCS_GRAYSCALE);
    if (Job->Settings.Progressive)
        jpeg_simple_progression(info);
    // Only the order of the samples in a row changes; the settings stay those for RGB.
    if (Job->Input == TJpegInput::Bgr)
        info->in_color_space = JCS_EXT_BGR;
    else if (Job->Input == TJpegInput::Bgrx) {
        info->in_color_space = JCS_EXT_BGRX;
        info->input_components = 4;
    }
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        // libjpeg takes rows as writable but only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(
            (*Job->Source)(static_cast<int>(info->next_scanline), Job->Line.data()));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

[[noreturn]] void Fail(int Code) {
    throw EJPEG(Code);
}

} // namespace

TJpegInfo ReadJpegInfo(const TBytes& Data) {
    THeaderJob job;
    job.Data = &Data;
    InstallErrorManager(&job.Error.Pub);
    job.Info.err = &job.Error.Pub;
    bool ok = RunHeader(&job);
    int code = job.Error.Pub.msg_code;
    TJpegInfo result;
    if (ok) {
        int width = static_cast<int>(job.Info.image_width);
        int height = static_cast<int>(job.Info.image_height);
        result.Orientation = job.Orientation;
        result.Width = Transposed(job.Orientation) ? height : width;
        result.Height = Transposed(job.Orientation) ? width : height;
    }
    jpeg_destroy_decompress(&job.Info);
    if (!ok)
        Fail(code);
    return result;
}

void DecodeJpeg(const TBytes& Data, const TJpegInfo& Info,
                const std::vector<TJpegSample>& Samples) {
    if (Info.Width <= 0 || Info.Height <= 0)
        return;
    TDecodeJob job;
    job.Data = &Data;
    job.Transposed = Transposed(Info.Orientation);
    // Stored size, before orientation.
    int storedWidth = job.Transposed ? Info.Height : Info.Width;
    int storedHeight = job.Transposed ? Info.Width : Info.Height;
    job.StoredWidth = storedWidth;
    job.StoredHeight = storedHeight;
    // Upright (x, y) comes from stored (u, v):
    // 1 (x, y)  2 (W-1-x, y)  3 (W-1-x, H-1-y)  4 (x, H-1-y)
    // 5 (y, x)  6 (y, H-1-x)  7 (W-1-y, H-1-x)  8 (W-1-y, x)
    int o = Info.Orientation;
    bool flipColumns = o == 2 || o == 3 || o == 7 || o == 8;
    bool flipRows = o == 3 || o == 4 || o == 6 || o == 7;
    for (const TJpegSample& sample : Samples) {
        if (sample.Width <= 0 || sample.Height <= 0)
            continue;
        int rowEntries = job.Transposed ? sample.Width : sample.Height;
        int columnEntries = job.Transposed ? sample.Height : sample.Width;
        TSampleMap map;
        map.Rows = sample.Rows;
        map.IdentityColumns = !flipColumns && columnEntries == storedWidth;
        map.ColumnOf.resize(columnEntries);
        for (int j = 0; j < columnEntries; ++j) {
            int s = NearestSource(j, storedWidth, columnEntries);
            map.ColumnOf[j] = flipColumns ? storedWidth - 1 - s : s;
        }
        int index = static_cast<int>(job.Samples.size());
        for (int i = 0; i < rowEntries; ++i) {
            int s = NearestSource(i, storedHeight, rowEntries);
            job.Takes.push_back({flipRows ? storedHeight - 1 - s : s, index, i});
        }
        job.Samples.push_back(std::move(map));
    }
    std::sort(job.Takes.begin(), job.Takes.end());
    job.Line.resize(static_cast<std::size_t>(storedWidth) * 4);
    InstallErrorManager(&job.Error.Pub);
    job.Error.Pub.emit_message = EmitMessage;
    job.Info.err = &job.Error.Pub;
    bool ok = RunDecode(&job);
    int code = job.Error.Pub.msg_code;
    jpeg_destroy_decompress(&job.Info);
    if (!ok)
        Fail(code);
}

void DecodeJpeg(const TBytes& Data, const TJpegInfo& Info, int Width, int Height,
                std::uint8_t* const* Rows) {
    DecodeJpeg(Data, Info, std::vector<TJpegSample>{{Width, Height, Rows}});
}

TBytes EncodeJpeg(int Width, int Height, TJpegInput Input, const TJpegRowSource& Source,
                  const TJpegSettings& Settings) {
    TEncodeJob job;
    job.Input = Input;
    job.Width = std::max(Width, 0);
    job.Height = std::max(Height, 0);
    job.Source = &Source;
    job.Settings = Settings;
    job.Settings.Quality = std::clamp(Settings.Quality, 1, 100);
    job.Line.resize(static_cast<std::size_t>(job.Width) * 3 + 1);
    InstallErrorManager(&job.Error.Pub);
    job.Info.err = &job.Error.Pub;
    bool ok = RunEncode(&job);
    int code = job.Error.Pub.msg_code;
    jpeg_destroy_compress(&job.Info);
    TBytes result;
    if (ok)
        result.assign(job.Output, job.Output + job.OutputSize);
    std::free(job.Output);
    if (!ok)
        Fail(code);
    return result;
}
