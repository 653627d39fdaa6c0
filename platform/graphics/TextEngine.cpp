/*
 * Finds font files through fontconfig, opens them with FreeType at a pixel em size, and measures
 * and rasterizes glyphs into per-face caches of advances and one-byte-per-pixel coverage masks
 * that are blended into bitmaps of several row layouts. FindFontFile turns a name and style into a
 * file: first a fixed substitution table, then fontconfig matching with Japanese coverage, then
 * any listed Japanese face. FaceForFont caches files and faces, reading a negative height as an em
 * size and a positive height as a cell that the chosen em must fit. DrawRun lays out a UTF-8 run
 * in the face's own pixels and takes glyphs from a larger face when the target is scaled. The
 * engine and the face cache are function-local statics, and the cache touches the engine first so
 * faces are destroyed before their library.
 */
#include "platform/graphics/TextEngine.h"

#include "platform/base/Exceptions.h"
#include "platform/base/MultiByte.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelRow.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

// The library and the fontconfig configuration live for the whole run. The configuration
// is our own, so another part of the process (the windowing toolkit) keeps its own.
struct TEngine {
    // Every FT_Face a TTextFace opens comes from this handle, so it must outlive all of them.
    FT_Library Library = nullptr;
    FcConfig* Config = nullptr;

    // A throw here leaves the static in Engine unconstructed, so the next call to Engine tries the
    // initialisation again.
    TEngine() {
        if (FT_Init_FreeType(&Library) != 0)
            throw EOutOfResources("FreeType を初期化できません");
        Config = FcInitLoadConfigAndFonts();
        if (Config == nullptr)
            throw EOutOfResources("fontconfig を初期化できません");
    }
    // Releases in the reverse order of creation.
    ~TEngine() {
        FcConfigDestroy(Config);
        FT_Done_FreeType(Library);
    }
    TEngine(const TEngine&) = delete;
    TEngine& operator=(const TEngine&) = delete;
};

// Built on the first call and shared by every later one; ListedFont, MatchedFont and TTextFace all
// reach the library or configuration through it.
TEngine& Engine() {
    static TEngine engine;
    return engine;
}

// These deleters let unique_ptr release fontconfig objects on every return path, including the
// early returns in ListedFont and MatchedFont.
struct TPatternDeleter {
    void operator()(FcPattern* P) const { FcPatternDestroy(P); }
};
struct TFontSetDeleter {
    void operator()(FcFontSet* S) const { FcFontSetDestroy(S); }
};
struct TObjectSetDeleter {
    void operator()(FcObjectSet* S) const { FcObjectSetDestroy(S); }
};
using TPattern = std::unique_ptr<FcPattern, TPatternDeleter>;

// Demibold and heavier count as bold, so a semibold face counts as having bold and gets no
// synthetic emboldening.
bool IsBoldWeight(int Weight) {
    return Weight >= FC_WEIGHT_DEMIBOLD;
}
// Oblique counts as italic as well, since only roman is excluded.
bool IsItalicSlant(int Slant) {
    return Slant != FC_SLANT_ROMAN;
}

// Returns nullopt only when the pattern names no file; a missing weight or slant reads as regular
// and roman.
std::optional<TFontFile> FileOfPattern(FcPattern* P) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(P, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    TFontFile result;
    result.Path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(P, FC_INDEX, 0, &result.Index);
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(P, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(P, FC_SLANT, 0, &slant);
    result.HasBold = IsBoldWeight(weight);
    result.HasItalic = IsItalicSlant(slant);
    return result;
}

// The installed scalable face that best fits the style among those the pattern selects
// (a family, or a language). Read from the font list, not through the match rules, so no
// configuration can move it elsewhere. Ties go to the family name, then to the path, so the
// choice does not depend on the order of the font cache.
std::optional<TFontFile> ListedFont(const char* Object, const char* Value, bool Bold, bool Italic) {
    // The pattern holds only the selecting object and the scalable flag, so FcFontList returns
    // every scalable face that carries that value, with only the listed properties filled in.
    TPattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), Object, reinterpret_cast<const FcChar8*>(Value));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, TObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr));
    std::unique_ptr<FcFontSet, TFontSetDeleter> fonts(
        FcFontList(Engine().Config, pattern.get(), objects.get()));
    if (!fonts)
        return std::nullopt;
    using TRank = std::tuple<int, int, std::string, std::string>;
    std::optional<TRank> bestRank;
    std::optional<TFontFile> best;
    for (int i = 0; i < fonts->nfont; ++i) {
        std::optional<TFontFile> file = FileOfPattern(fonts->fonts[i]);
        if (!file)
            continue;
        FcChar8* family = nullptr;
        FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family);
        // Tuples compare member by member, so a bold mismatch outweighs an italic one; asking for
        // bold italic, a bold roman face ranks (0,1,…) and beats a regular italic face at (1,0,…).
        TRank rank{file->HasBold != Bold, file->HasItalic != Italic,
                   family != nullptr ? reinterpret_cast<const char*>(family) : "", file->Path};
        // Strict less-than keeps the first of two identical ranks, which needs both the same
        // family and the same path.
        if (!bestRank || rank < *bestRank) {
            bestRank = rank;
            best = file;
        }
    }
    return best;
}

// Any other name: fontconfig's own matching, asked for Japanese coverage, so an unknown name
// ends on a Japanese face rather than a Latin one.
std::optional<TFontFile> MatchedFont(const AnsiString& Name, bool Bold, bool Italic) {
    TPattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.c_str()));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Configuration rules run first and FcDefaultSubstitute then fills the properties still unset;
    // FcFontMatch needs the pattern prepared in this order.
    FcConfigSubstitute(Engine().Config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // Fontconfig returns its closest face even when the family is not installed, so nullopt here
    // means the match itself failed.
    TPattern match(FcFontMatch(Engine().Config, pattern.get(), &result));
    if (!match)
        return std::nullopt;
    return FileOfPattern(match.get());
}

// Name is compared byte for byte with the requested name, and Families are tried in order.
struct TSubstitution {
    const char* Name;
    std::vector<const char*> Families;
};

const std::vector<TSubstitution>& Substitutions() {
    // Full-width and ASCII spellings of each name are both listed because FindFontFile compares
    // the strings exactly.
    static const std::vector<TSubstitution> table{
        {"ＭＳ Ｐゴシック", {"IPAPGothic", "Noto Sans CJK JP"}},
        {"MS PGothic", {"IPAPGothic", "Noto Sans CJK JP"}},
        {"ＭＳ ゴシック", {"IPAGothic", "Noto Sans Mono CJK JP"}},
        {"MS Gothic", {"IPAGothic", "Noto Sans Mono CJK JP"}},
    };
    return table;
}

// Rounds a 26.6 value to whole pixels.
int Round26(FT_Pos Value) {
    // Adding 32, half of 64, before the shift rounds to nearest: 96 (1.5 px) gives 128 >> 6 = 2,
    // and 95 gives 1.
    return static_cast<int>((Value + 32) >> 6);
}

// Font units to whole pixels at the face's current size.
int UnitsToPixels(FT_Face Face, FT_Long Units) {
    // FT_MulFix scales font units by the 16.16 y_scale into 26.6 pixels, which Round26 then
    // rounds; callers use it for horizontal widths too.
    return Round26(FT_MulFix(Units, Face->size->metrics.y_scale));
}

// C0 controls and DEL get no advance and an empty glyph, which also makes a tab draw nothing.
bool IsControl(char32_t Code) {
    return Code < 0x20 || Code == 0x7F;
}

} // namespace

TFontFile FindFontFile(const AnsiString& Name, bool Bold, bool Italic) {
    // An empty name becomes the first table entry, so it goes through the substitution path.
    const AnsiString& name = Name.empty() ? AnsiString("ＭＳ Ｐゴシック") : Name;
    // A table name whose families and Japanese fallback all fail still falls through to
    // MatchedFont and the final listing below.
    for (const TSubstitution& s : Substitutions()) {
        if (name != s.Name)
            continue;
        for (const char* family : s.Families)
            if (std::optional<TFontFile> file = ListedFont(FC_FAMILY, family, Bold, Italic))
                return *file;
        if (std::optional<TFontFile> file = ListedFont(FC_LANG, "ja", Bold, Italic))
            return *file;
    }
    if (std::optional<TFontFile> file = MatchedFont(name, Bold, Italic))
        return *file;
    if (std::optional<TFontFile> file = ListedFont(FC_LANG, "ja", Bold, Italic))
        return *file;
    // Reached only when fontconfig matches nothing and no scalable Japanese face is listed.
    throw EOutOfResources("フォント " + name + " が見つかりません");
}

// FFace is created before the constructor body runs, so a throw after FT_New_Face succeeds still
// closes the face through this destructor.
struct TTextFace::TFaceRec {
    FT_Face Face = nullptr;
    ~TFaceRec() {
        if (Face != nullptr)
            FT_Done_Face(Face);
    }
};

// An em below 1 becomes 1, and synthesis is chosen only for a style that is asked for and that the
// file lacks.
TTextFace::TTextFace(const TFontFile& File, int EmPixels, bool Bold, bool Italic)
    : FFace(std::make_unique<TFaceRec>()), FFile(File), FEmPixels(std::max(1, EmPixels)),
      FBold(Bold), FItalic(Italic), FSynthBold(Bold && !File.HasBold),
      FSynthItalic(Italic && !File.HasItalic) {
    if (FT_New_Face(Engine().Library, File.Path.c_str(), File.Index, &FFace->Face) != 0) {
        // Cleared so TFaceRec's destructor does not pass a face that failed to open to
        // FT_Done_Face.
        FFace->Face = nullptr;
        throw EOutOfResources("フォント " + File.Path + " を開けません");
    }
    FT_Face face = FFace->Face;
    if (FT_Set_Pixel_Sizes(face, 0, FEmPixels) != 0)
        throw EOutOfResources("フォント " + File.Path + " の大きさを設定できません");
    // FreeType rounds the ascender up and the descender down to whole pixels.
    FAscent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    // The descender is negative, so it is negated to give a positive depth below the baseline; a
    // 26.6 descender of -200 gives (200 + 63) >> 6 = 4 pixels.
    FDescent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    // The line gap is the face height beyond ascender minus descender in font units, and it never
    // goes below 0.
    FExternalLeading =
        std::max(0, UnitsToPixels(face, face->height - (face->ascender - face->descender)));
    // Synthetic bold widens each glyph by whole pixels, about a 24th of the em.
    if (FSynthBold)
        FBoldExtra = std::max(1, static_cast<int>(std::lround(FEmPixels / 24.0)));
    // The maximum width carries the same bold extra that Advance adds to every character.
    FMaxCharWidth = UnitsToPixels(face, face->max_advance_width) + FBoldExtra;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The fallback measures 'x' through Advance, which already includes FBoldExtra, so that value
    // must be set before this line.
    FAveCharWidth = os2 != nullptr && os2->xAvgCharWidth > 0
                        ? UnitsToPixels(face, os2->xAvgCharWidth) + FBoldExtra
                        : Advance('x');

    FUnderlineThickness = std::max(1, UnitsToPixels(face, face->underline_thickness));
    // underline_position is the centre of the line and negative below the baseline, so negating it
    // and taking half the thickness gives the distance from the baseline down to the line's top
    // edge. With a descent of 4 and a thickness of 1, the clamp below keeps this between 0 and 3.
    FUnderlineOffset =
        UnitsToPixels(face, -face->underline_position - face->underline_thickness / 2);
    // The underline stays inside the cell, below the baseline.
    FUnderlineOffset = std::clamp(FUnderlineOffset, 0, std::max(0, FDescent - FUnderlineThickness));
    if (os2 != nullptr && os2->yStrikeoutSize > 0) {
        FStrikeOutThickness = std::max(1, UnitsToPixels(face, os2->yStrikeoutSize));
        // OS/2 measures the strike-out upward from the baseline, and offsets here grow downward,
        // so the value is negated.
        FStrikeOutOffset = -UnitsToPixels(face, os2->yStrikeoutPosition);
    } else {
        FStrikeOutThickness = FUnderlineThickness;
        // Without OS/2 data the bar sits a third of the ascent above the baseline, at least one
        // pixel.
        FStrikeOutOffset = -std::max(1, FAscent / 3);
    }
}

TTextFace::~TTextFace() = default;

// Each distinct code point is measured once and kept in FAdvances for the life of the face.
int TTextFace::Advance(char32_t Code) {
    if (IsControl(Code))
        return 0;
    auto it = FAdvances.find(Code);
    if (it != FAdvances.end())
        return it->second;
    FT_Face face = FFace->Face;
    FT_Fixed advance = 0;
    // Unhinted, so measuring does not depend on the rendering mode.
    FT_Get_Advance(face, FT_Get_Char_Index(face, Code), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP,
                   &advance);
    // The unhinted advance is 16.16 pixels; adding 0x8000 rounds to nearest, so 7.5 pixels becomes
    // 8, and the bold extra follows. An unmapped code gets glyph index 0, so it is measured as the
    // face's missing-glyph shape.
    int pixels = static_cast<int>((advance + 0x8000) >> 16) + FBoldExtra;
    FAdvances.emplace(Code, pixels);
    return pixels;
}

// Glyphs are cached per code point and rendering mode; a glyph that fails to load or render is
// cached empty and never tried again.
const TTextFace::TGlyph& TTextFace::Glyph(char32_t Code, bool Mono) {
    auto key = std::make_pair(Code, Mono);
    auto it = FGlyphs.find(key);
    if (it != FGlyphs.end())
        return it->second;
    TGlyph glyph;
    if (!IsControl(Code)) {
        FT_Face face = FFace->Face;
        // Embedded bitmaps are skipped so that the oblique and embolden steps always work on an
        // outline; light hinting serves grey rendering and mono hinting serves one-bit rendering.
        FT_Int32 flags = FT_LOAD_NO_BITMAP | (Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, Code), flags) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_GlyphSlot slot = face->glyph;
            if (FSynthItalic)
                FT_GlyphSlot_Oblique(slot);
            // Emboldening widens only horizontally, by FBoldExtra pixels in 26.6 units, matching
            // the extra that Advance adds to the width.
            if (FSynthBold)
                FT_Outline_EmboldenXY(&slot->outline, FBoldExtra * 64, 0);
            if (FT_Render_Glyph(slot, Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = slot->bitmap;
                glyph.Left = slot->bitmap_left;
                glyph.Top = slot->bitmap_top;
                glyph.Width = static_cast<int>(bitmap.width);
                glyph.Rows = static_cast<int>(bitmap.rows);
                glyph.Coverage.resize(static_cast<std::size_t>(glyph.Width) * glyph.Rows);
                for (int y = 0; y < glyph.Rows; ++y) {
                    const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
                    std::uint8_t* out = glyph.Coverage.data() + y * glyph.Width;
                    // Mono bitmaps pack eight pixels per byte with the highest bit first, so pixel
                    // 10 reads byte 1 with mask 0x80 >> 2 = 0x20; they expand to 0 or 255 so
                    // Coverage keeps one byte per pixel in both modes.
                    for (int x = 0; x < glyph.Width; ++x)
                        out[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                     ? ((row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0)
                                     : row[x];
                }
            }
        }
    }
    return FGlyphs.emplace(key, std::move(glyph)).first->second;
}

namespace {

// The part of a rectangle in bitmap coordinates (wide, so no sum overflows) that the target
// may change.
TRect BitmapArea(const TTextTarget& Target, long long Left, long long Top, long long Right,
                 long long Bottom) {
    // The area a target may change is its clip inside the bitmap's bounds.
    TRect limit =
        IntersectRect(Target.Clip, Rect(0, 0, Target.Bitmap->Width(), Target.Bitmap->Height()));
    auto clamp = [](long long V, int Low, int High) {
        return static_cast<int>(std::clamp<long long>(V, Low, High));
    };
    TRect area{clamp(Left, limit.Left, limit.Right), clamp(Top, limit.Top, limit.Bottom),
               clamp(Right, limit.Left, limit.Right), clamp(Bottom, limit.Top, limit.Bottom)};
    // An empty result comes back as a default TRect, which callers test with IsRectEmpty.
    return IsRectEmpty(area) ? TRect{} : area;
}

// The same for a rectangle in drawing coordinates.
TRect TargetArea(const TTextTarget& Target, long long Left, long long Top, long long Right,
                 long long Bottom) {
    // The origin is added in drawing units before scaling: a Left of 10 with Origin.X 5 at Scale 2
    // becomes bitmap column 30.
    const long long s = Target.Scale;
    return BitmapArea(Target, (Left + Target.Origin.X) * s, (Top + Target.Origin.Y) * s,
                      (Right + Target.Origin.X) * s, (Bottom + Target.Origin.Y) * s);
}

// A one-bit layout sets the pixel only at half coverage or more; the other layouts mix each
// channel linearly with rounding, so white over black at coverage 128 gives (32640 + 127) / 255 =
// 128.
template <TRowLayout L> void BlendRow(std::uint8_t* Row, int X, TColor Rgb, int Coverage) {
    if (Coverage <= 0)
        return;
    if constexpr (L == TRowLayout::Mono) {
        if (Coverage >= 128)
            WritePixel<L>(Row, X, Rgb);
    } else {
        if (Coverage >= 255) {
            WritePixel<L>(Row, X, Rgb);
            return;
        }
        TColor under = ReadPixel<L>(Row, X);
        auto mix = [Coverage](unsigned Over, unsigned Under) {
            return static_cast<std::uint8_t>((Over * Coverage + Under * (255 - Coverage) + 127) /
                                             255);
        };
        WritePixel<L>(Row, X,
                      RGB(mix(GetRValue(Rgb), GetRValue(under)),
                          mix(GetGValue(Rgb), GetGValue(under)),
                          mix(GetBValue(Rgb), GetBValue(under))));
    }
}

} // namespace

void TTextFace::DrawChar(const TTextTarget& Target, long long X, long long Baseline, char32_t Code,
                         TColor Rgb, bool Mono) {
    if (Target.Bitmap == nullptr || Target.Bitmap->Empty())
        return;
    const TGlyph& glyph = Glyph(Code, Mono);
    if (glyph.Width == 0 || glyph.Rows == 0)
        return;
    const long long s = Target.Scale;
    // The pen position is scaled, but the glyph's bearings are already in the larger face's pixels
    // and are added after scaling; Top lies above the baseline, so it is subtracted.
    long long left = (X + Target.Origin.X) * s + glyph.Left;
    long long top = (Baseline + Target.Origin.Y) * s - glyph.Top;
    TRect area = BitmapArea(Target, left, top, left + glyph.Width, top + glyph.Rows);
    if (IsRectEmpty(area))
        return;
    // Glyph coordinates of the area's corner.
    auto gx = static_cast<int>(area.Left - left);
    // When the clip cuts off the glyph's left or top, gx and gy skip that many columns or rows of
    // Coverage.
    auto gy = static_cast<int>(area.Top - top);
    // WithRowLayout turns the bitmap's pixel format into a compile-time layout tag, so BlendRow is
    // instantiated once for each layout.
    WithRowLayout(Target.Bitmap->PixelFormat(), [&](auto Tag) {
        constexpr TRowLayout L = decltype(Tag)::value;
        for (int y = area.Top; y < area.Bottom; ++y) {
            std::uint8_t* row = Target.Bitmap->ScanLine(y);
            const std::uint8_t* coverage =
                glyph.Coverage.data() + static_cast<std::size_t>(gy + y - area.Top) * glyph.Width;
            for (int x = area.Left; x < area.Right; ++x)
                BlendRow<L>(row, x, Rgb, coverage[gx + x - area.Left]);
        }
    });
}

namespace {

// Fills solid, with no blending, a rectangle given in drawing coordinates.
void FillArea(const TTextTarget& Target, long long Left, long long Top, long long Right,
              long long Bottom, TColor Rgb) {
    if (Target.Bitmap == nullptr || Target.Bitmap->Empty())
        return;
    TRect area = TargetArea(Target, Left, Top, Right, Bottom);
    if (IsRectEmpty(area))
        return;
    WithRowLayout(Target.Bitmap->PixelFormat(), [&](auto Tag) {
        constexpr TRowLayout L = decltype(Tag)::value;
        for (int y = area.Top; y < area.Bottom; ++y) {
            std::uint8_t* row = Target.Bitmap->ScanLine(y);
            for (int x = area.Left; x < area.Right; ++x)
                WritePixel<L>(row, x, Rgb);
        }
    });
}

} // namespace

void FillTextRect(const TTextTarget& Target, const TRect& R, TColor Rgb) {
    FillArea(Target, R.Left, R.Top, R.Right, R.Bottom, Rgb);
}

// Returns the code point and sets Length to its byte count. A stray byte that is not a lead byte
// comes back as itself when ASCII and as U+FFFD otherwise. A sequence that stops short at the end
// of Text sets Length and the result to 0, so the caller can tell a cut-off character from a bad
// one.
char32_t DecodeUtf8(std::string_view Text, std::size_t Offset, std::size_t& Length) {
    auto lead = static_cast<unsigned char>(Text[Offset]);
    std::size_t next = NextCharOffset(Text.data(), Text.size(), Offset);
    Length = next - Offset;
    if (!IsLeadByte(lead))
        return lead < 0x80 ? lead : 0xFFFD;
    // The lead byte gives the full length: 0xF0 and above need 4 bytes, 0xE0 and above need 3, and
    // other lead bytes need 2.
    std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (Length < wanted) {
        if (next == Text.size()) {
            Length = 0; // cut off by the end of the run
            return 0;
        }
        return 0xFFFD;
    }
    return DecodeChar(Text.data(), Text.size(), Offset);
}

namespace {

// Where the pen goes after a character: a tab moves to the next stop after the pen.
int NextPen(TTextFace& Face, int Pen, char32_t Code, int TabWidth) {
    // With a TabWidth of 32, a pen at 40 goes to 64 and a pen already at 64 goes on to 96; a
    // TabWidth of 0 or less leaves tabs to Advance, which gives 0.
    if (Code == '\t' && TabWidth > 0)
        return (Pen / TabWidth + 1) * TabWidth;
    return Pen + Face.Advance(Code);
}

} // namespace

// Measures with the same NextPen steps that DrawRun uses, so the measured width equals the drawn
// one.
int RunWidth(TTextFace& Face, std::string_view Text, int TabWidth) {
    int pen = 0;
    ForEachChar(Text, [&](std::size_t, std::size_t, char32_t Code) {
        pen = NextPen(Face, pen, Code, TabWidth);
    });
    return pen;
}

void DrawRun(const TTextTarget& Target, TTextFace& Face, int X, int Top, std::string_view Text,
             int TabWidth, TColor Rgb, bool Mono, TFontStyles Style) {
    long long baseline = static_cast<long long>(Top) + Face.Ascent();
    // Laid out in Face's pixels; at a scale the glyphs come from the larger face.
    TTextFace& ink = Target.Scale > 1 ? ScaledFace(Face, Target.Scale) : Face;
    int pen = 0;
    ForEachChar(Text, [&](std::size_t, std::size_t, char32_t Code) {
        ink.DrawChar(Target, static_cast<long long>(X) + pen, baseline, Code, Rgb, Mono);
        // The pen moves by Face's unscaled advances, so the layout matches RunWidth at any scale,
        // while DrawChar multiplies the position by the target's scale.
        pen = NextPen(Face, pen, Code, TabWidth);
    });
    // Both lines span the final pen, which is the run's whole width including its tabs.
    if ((Style & fsUnderline) != 0)
        DrawUnderline(Target, Face, X, Top, pen, Rgb);
    if ((Style & fsStrikeOut) != 0) {
        // A negative offset puts the strike-out above the baseline.
        long long y = baseline + Face.StrikeOutOffset();
        FillArea(Target, X, y, static_cast<long long>(X) + pen, y + Face.StrikeOutThickness(), Rgb);
    }
}

void DrawUnderline(const TTextTarget& Target, TTextFace& Face, int X, int Top, int Width,
                   TColor Rgb) {
    FillTextRect(
        Target,
        Bounds(X, Top + Face.Ascent() + Face.UnderlineOffset(), Width, Face.UnderlineThickness()),
        Rgb);
}

namespace {

// At this em an 8-bit glyph mask stays near 2048 × 2048 bytes.
constexpr int MaxEmPixels = 2048;

// Made after the engine, so destroyed before it: faces go before their library.
struct TFaceCache {
    // Calling Engine here finishes the engine's construction before this static's, so destruction
    // in reverse order runs the cache first.
    TFaceCache() { Engine(); }
    // Faces by file, em size and style.
    std::map<std::tuple<AnsiString, int, int, bool, bool>, std::unique_ptr<TTextFace>> Faces;
    // Font files by requested name and style.
    std::map<std::tuple<AnsiString, bool, bool>, TFontFile> Files;
    // The em size a positive (cell) height stands for, by file.
    std::map<std::tuple<AnsiString, int, int, bool, bool>, int> CellEms;

    // A new face is built only on a miss; if its constructor throws, nothing is inserted, and the
    // returned reference stays valid because the map owns each face through its own unique_ptr.
    TTextFace& Face(const TFontFile& File, int Em, bool Bold, bool Italic) {
        auto key = std::make_tuple(File.Path, File.Index, Em, Bold, Italic);
        auto it = Faces.find(key);
        if (it == Faces.end())
            it = Faces.emplace(key, std::make_unique<TTextFace>(File, Em, Bold, Italic)).first;
        return *it->second;
    }
};

TFaceCache& Cache() {
    static TFaceCache cache;
    return cache;
}

} // namespace

// The file search runs once per name and style; a FindFontFile throw is not cached, so the next
// call searches again.
TTextFace& FaceForFont(const TFont& Font) {
    TFaceCache& cache = Cache();
    bool bold = (Font.Style() & fsBold) != 0;
    bool italic = (Font.Style() & fsItalic) != 0;
    auto fileKey = std::make_tuple(Font.Name(), bold, italic);
    auto found = cache.Files.find(fileKey);
    if (found == cache.Files.end())
        found = cache.Files.emplace(fileKey, FindFontFile(Font.Name(), bold, italic)).first;
    const TFontFile& file = found->second;

    // Sizes beyond the largest em are drawn at the largest: a glyph stays a few megabytes.
    int height = std::clamp(Font.Height(), -MaxEmPixels, MaxEmPixels);
    if (height == 0)
        height = TFont().Height();
    // A negative height is the em size itself, so -16 gives a 16-pixel em.
    if (height < 0)
        return cache.Face(file, -height, bold, italic);
    // A cell height: the largest em whose ascent plus descent fits in it. The cell grows in
    // proportion to the em, so one probe gives a guess that is off by a pixel at most.
    auto cellKey = std::make_tuple(file.Path, file.Index, height, bold, italic);
    auto em = cache.CellEms.find(cellKey);
    if (em == cache.CellEms.end()) {
        auto cell = [&](int Size) {
            return cache.Face(file, Size, bold, italic).Height();
        };
        long long probe = cell(height);
        // Worked through: a height of 20 whose probe cell is 23 guesses 20 × 20 / 23 = 17, then
        // steps down while the cell overflows and up while the next size still fits. Every probe
        // opens and caches a face at that size.
        int size = std::max(1, static_cast<int>(static_cast<long long>(height) * height / probe));
        while (size > 1 && cell(size) > height)
            --size;
        while (size < MaxEmPixels && cell(size + 1) <= height)
            ++size;
        em = cache.CellEms.emplace(cellKey, size).first;
    }
    return cache.Face(file, em->second, bold, italic);
}

// Scales below 1 count as 1, and the em stops at MaxEmPixels, so at very large scales the glyphs
// come out smaller than the scaled layout.
TTextFace& ScaledFace(const TTextFace& Face, int Scale) {
    int em = static_cast<int>(std::min<long long>(
        static_cast<long long>(Face.EmPixels()) * std::max(Scale, 1), MaxEmPixels));
    return Cache().Face(Face.File(), em, Face.Bold(), Face.Italic());
}
