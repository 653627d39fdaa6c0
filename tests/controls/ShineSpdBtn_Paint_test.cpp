/*
 * Paints the shine speed button and compares its pixels with expected pictures. The fixture gives
 * every part of the up colour set and the pressed colour set its own colour, and Read turns the
 * form's surface under the button into rows of letters. This covers frame strokes for each frame
 * type and state, enclosed frames on tiny buttons, the up and down frame flags, gradient steps and
 * stretching, transparency, glyph placement when pressed or disabled, and captions. Caption tests
 * compare with a bitmap drawn through the platform's own DrawText, and every test calls Settle
 * after a change so that the surface read back is the new paint.
 */
#include "ShineSpdBtnFixture.h"

#include "platform/graphics/TextDraw.h"

#include <map>
#include <string>
#include <vector>

namespace {

using TPicture = std::vector<std::string>;

// Distinct colours for every part of both looks.
constexpr TColor Face = RGB(200, 200, 200);
constexpr TColor High = RGB(255, 255, 250);
constexpr TColor Shad = RGB(100, 100, 100);
constexpr TColor Dark = RGB(10, 10, 10);
constexpr TColor PFace = RGB(210, 220, 230);
constexpr TColor PHigh = RGB(250, 0, 0);
constexpr TColor PShad = RGB(0, 250, 0);
constexpr TColor PDark = RGB(0, 0, 250);

// Lower-case f, s and upper-case H, D are the up set; upper-case F and lower-case h, t, d are the
// pressed set, so a picture shows which set each pixel came from.
const std::map<char, TColor> Letters{{'f', Face},  {'H', High},  {'s', Shad},  {'D', Dark},
                                     {'F', PFace}, {'h', PHigh}, {'t', PShad}, {'d', PDark}};

class TPaintTest : public TShineFixture {
protected:
    // Both sets are filled in before any test paints, so each pixel matches exactly one letter.
    TPaintTest() {
        TShineBtnColors* c = Button->Colors();
        c->SetColor(Face);
        c->SetHighlight(High);
        c->SetShadow(Shad);
        c->SetDarkShadow(Dark);
        TShineBtnColors* p = Button->PressedColors();
        p->SetColor(PFace);
        p->SetHighlight(PHigh);
        p->SetShadow(PShad);
        p->SetDarkShadow(PDark);
    }

    void Resize(int Width, int Height) {
        // Keeps the button's place and changes only its size, then paints so Read sees the new
        // size.
        Button->SetBounds(Button->Left(), Button->Top(), Width, Height);
        Settle();
    }
    void MakeDown() {
        // The group index is set before Down, and the button is painted before returning so the
        // pressed look is what Read finds.
        Button->SetGroupIndex(1);
        Button->SetDown(true);
        Settle();
    }
    TPicture Read() const {
        // Starts as Height rows of Width '?', so any pixel whose colour is not one of the eight
        // stays '?' and shows up in a failed comparison.
        TPicture rows(Button->Height(), std::string(Button->Width(), '?'));
        for (int y = 0; y < Button->Height(); ++y)
            for (int x = 0; x < Button->Width(); ++x)
                for (const auto& [letter, color] : Letters)
                    if (At(Button, x, y) == color)
                        rows[y][x] = letter;
        return rows;
    }
};

struct TFrameCase {
    const char* Name;
    TFrameType Type;
    bool Pressed;
    TPicture Expected;
};

class TFrameStrokes : public TPaintTest, public testing::WithParamInterface<TFrameCase> {};

TEST_P(TFrameStrokes, PaintEveryStrokeWithoutItsEndPoint) {
    const TFrameCase& c = GetParam();
    Button->SetFrameType(c.Type);
    Resize(6, 5);
    if (c.Pressed)
        MakeDown();
    EXPECT_EQ(Read(), c.Expected);
}

// In FlatRaised the top row HHHHHf is a highlight stroke from x 0 that stops before its end point
// at x 5, so the face shows there. The same rule leaves the bottom-left corner as f. The pressed
// rows use the pressed set in the opposite places.
INSTANTIATE_TEST_SUITE_P(
    ShineSpdBtn, TFrameStrokes,
    testing::Values(
        // The top-right and bottom-left corners keep the background.
        TFrameCase{
            "FlatRaised", ftFlatFrame, false, {"HHHHHf", "Hffffs", "Hffffs", "Hffffs", "fsssss"}},
        TFrameCase{
            "FlatPressed", ftFlatFrame, true, {"tttttF", "tFFFFh", "tFFFFh", "tFFFFh", "Fhhhhh"}},
        TFrameCase{"NormalRaised",
                   ftNormalFrame,
                   false,
                   {"HHHHHf", "HfffsD", "HfffsD", "HssssD", "fDDDDD"}},
        TFrameCase{"NormalPressed",
                   ftNormalFrame,
                   true,
                   {"dddddF", "dtttth", "dtFFFh", "dtFFFh", "Fhhhhh"}},
        // The outline is the up set's dark shadow in both looks.
        TFrameCase{"EnclosedRaised",
                   ftEnclosedFrame,
                   false,
                   {"DDDDDD", "DHHHfD", "DHffsD", "DfsssD", "DDDDDD"}},
        TFrameCase{"EnclosedPressed",
                   ftEnclosedFrame,
                   true,
                   {"DDDDDD", "DtttFD", "DtFFhD", "DFhhhD", "DDDDDD"}}),
    [](const testing::TestParamInfo<TFrameCase>& Info) { return Info.param.Name; });

TEST_F(TPaintTest, EnclosedOutlineCoversEveryBorderPixelOfATinyButton) {
    struct TTiny {
        int Width;
        int Height;
        TPicture Raised;
        TPicture Pressed;
    };
    // Up to 2 pixels wide or high, every pixel is border and takes the outline; at 3 by 3 only the
    // centre shows the face of the current look.
    const TTiny cases[] = {
        {1, 1, {"D"}, {"D"}},
        {2, 1, {"DD"}, {"DD"}},
        {1, 3, {"D", "D", "D"}, {"D", "D", "D"}},
        {2, 2, {"DD", "DD"}, {"DD", "DD"}},
        {3, 3, {"DDD", "DfD", "DDD"}, {"DDD", "DFD", "DDD"}},
    };
    Button->SetFrameType(ftEnclosedFrame);
    for (const TTiny& c : cases) {
        Resize(c.Width, c.Height);
        EXPECT_EQ(Read(), c.Raised) << c.Width << " x " << c.Height;
    }
    // Down is set once; the resizes in the second loop keep the button pressed.
    MakeDown();
    for (const TTiny& c : cases) {
        Resize(c.Width, c.Height);
        EXPECT_EQ(Read(), c.Pressed) << c.Width << " x " << c.Height << " pressed";
    }
}

TEST_F(TPaintTest, FrameFlagsChooseByState) {
    Resize(6, 5);
    // With the up frame turned off, the whole 6 by 5 area is plain face.
    const TPicture flatUp{"ffffff", "ffffff", "ffffff", "ffffff", "ffffff"};
    Button->SetUpFrame(false);
    Settle();
    EXPECT_EQ(Read(), flatUp);
    // Disabled uses the up frame flag too.
    Button->SetEnabled(false);
    Settle();
    EXPECT_EQ(Read(), flatUp);
    Button->SetEnabled(true);
    Button->SetDownFrame(false);
    MakeDown();
    // With the down frame off, the pressed button is plain pressed face.
    EXPECT_EQ(Read(), (TPicture{"FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF"}));
}

// Red runs from 100 at step 0 to 0 at step 255, and the expected values fit 100 + (0 - 100) * step
// / 255 truncated toward zero. For step 128 that gives 100 - 50 = 50. For step 254, -25400 / 255 =
// -99.6 becomes -99, giving red 1, where flooring would give 0.
TEST_F(TPaintTest, GradientStripStepsTruncateTowardZero) {
    Button->SetUpFrame(false);
    Button->Colors()->SetColor(RGB(100, 0, 0));
    Button->Colors()->SetGradColor(RGB(0, 0, 0));
    Button->Colors()->SetGradation(true);
    // The form is widened first so that a 256-pixel strip fits on it at (0, 0).
    Form->SetBounds(Form->Left(), Form->Top(), 300, 300);
    Button->SetBounds(0, 0, 256, 3);
    Settle();
    const int steps[] = {0, 1, 128, 254, 255};
    const int reds[] = {100, 100, 50, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(At(Button, steps[i], 1), RGB(reds[i], 0, 0)) << "step " << steps[i];

    // Vertical: Color at the top, GradColor at the bottom.
    Button->Colors()->SetGradVertical(true);
    // The same steps and reds are read down a 3-wide, 256-high button.
    Button->SetBounds(0, 0, 3, 256);
    Settle();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(At(Button, 1, steps[i]), RGB(reds[i], 0, 0)) << "step " << steps[i];
}

TEST_F(TPaintTest, GradientStretchesOverTheButton) {
    Button->SetUpFrame(false);
    Button->Colors()->SetColor(RGB(0, 0, 0));
    Button->Colors()->SetGradColor(RGB(0, 255, 0));
    Button->Colors()->SetGradation(true);
    // At 2 by 2 the strip of 256 steps is squeezed into two columns. Column 0 takes step 64 and
    // column 1 step 192, and each equals its green value since green runs from 0 to 255.
    Resize(2, 2);
    // Two columns sample the strip's centres of each half: steps 64 and 192.
    EXPECT_EQ(At(Button, 0, 0), RGB(0, 64, 0));
    EXPECT_EQ(At(Button, 1, 1), RGB(0, 192, 0));
}

TEST_F(TPaintTest, TransparentDrawsNoBackground) {
    Button->SetUpFrame(false);
    Button->Colors()->SetGradation(true);
    Button->SetTransparent(true);
    Settle();
    // Even with a gradient turned on, a transparent button leaves the form's white showing.
    EXPECT_EQ(At(Button, 10, 10), clWhite);
}

TEST_F(TPaintTest, PressedMovesTheGlyphButNotTheBackground) {
    Resize(25, 25);
    Button->SetUpFrame(false);
    Button->SetDownFrame(false);
    TBitmap glyph;
    glyph.SetSize(2, 2);
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(Rect(0, 0, 2, 2));
    glyph.SetPixel(0, 1, clLime); // the transparent colour
    Button->SetGlyph(&glyph);
    Settle();
    // (25 - 2) / 2 = 11.
    EXPECT_EQ(At(Button, 11, 11), clRed);
    EXPECT_EQ(At(Button, 12, 12), clRed);
    // Glyph pixel (0, 1) is the transparent colour, so the face shows through at (11, 12).
    EXPECT_EQ(At(Button, 11, 12), Face);
    MakeDown();
    // Pressed, the glyph moves one pixel down-right to (12, 12), while the face beneath is the
    // pressed face.
    EXPECT_EQ(At(Button, 11, 11), PFace);
    EXPECT_EQ(At(Button, 12, 12), clRed);
    EXPECT_EQ(At(Button, 13, 13), clRed);
    EXPECT_EQ(At(Button, 12, 13), PFace);
}

TEST_F(TPaintTest, DisabledDefaultGlyphIsEtchedInTheTwoDisabledColours) {
    Resize(25, 25);
    Button->SetUpFrame(false);
    Button->SetDisabledHighlight(PHigh);
    Button->SetDisabledShadow(PShad);
    TBitmap glyph;
    glyph.SetSize(3, 3);
    glyph.Canvas()->Brush()->SetColor(clWhite);
    glyph.Canvas()->FillRect(Rect(0, 0, 3, 3));
    glyph.SetPixel(1, 1, clBlack);
    Button->SetGlyph(&glyph);
    Button->SetEnabled(false);
    Settle();
    EXPECT_EQ(Button->State(), sbsDisabled);
    // The stencil is set at (0..1, 0..1) of the glyph at (11, 11): the light copy one pixel
    // down-right, the dark copy over it.
    std::vector<std::string> area;
    // Reads a 5 by 5 window from (10, 10) around the glyph, where f is face, h the disabled
    // highlight and t the disabled shadow.
    for (int y = 10; y < 15; ++y) {
        std::string row;
        for (int x = 10; x < 15; ++x) {
            TColor c = At(Button, x, y);
            row += c == Face ? 'f' : c == PHigh ? 'h' : c == PShad ? 't' : '?';
        }
        area.push_back(row);
    }
    EXPECT_EQ(area, (std::vector<std::string>{"fffff", "fttff", "ftthf", "ffhhf", "fffff"}));
}

// The caption through the platform's own text drawing, for comparison.
class TCaptionTest : public TPaintTest {
protected:
    TCaptionTest() {
        // A 60 by 24 button without frames leaves only the face and the caption to compare.
        Resize(60, 24);
        Button->SetUpFrame(false);
        Button->SetDownFrame(false);
        // Both fonts get the same settings, so the comparison holds whichever one the button draws
        // with; non-antialiased text makes each pixel either text or background.
        for (TFont* font : {Button->Font(), Button->ActiveFont()}) {
            font->SetQuality(fqNonAntialiased);
            font->SetColor(clBlack);
        }
        Button->SetCaption("Ab");
        Settle();
    }
    // Face, then each copy of the caption in its colour and offset, in order.
    std::unique_ptr<TBitmap> Expected(TColor Background,
                                      const std::vector<std::pair<TColor, TPoint>>& Copies) {
        auto expected = std::make_unique<TBitmap>();
        expected->SetSize(Button->Width(), Button->Height());
        TCanvas* canvas = expected->Canvas();
        canvas->Brush()->SetColor(Background);
        canvas->FillRect(Rect(0, 0, Button->Width(), Button->Height()));
        // Uses the button's own font and CalcDrawPosition, so the expected text rectangle is the
        // one the button computes.
        canvas->SetFont(Button->Font());
        TPoint glyphPos;
        TRect textRect;
        Button->CalcDrawPosition(canvas, glyphPos, textRect);
        // A clear brush makes each copy draw only its letters, so later copies lie over earlier
        // ones just as the button layers them.
        canvas->Brush()->SetStyle(bsClear);
        for (const auto& [color, offset] : Copies) {
            canvas->Font()->SetColor(color);
            TRect r = textRect;
            OffsetRect(r, offset.X, offset.Y);
            DrawText(canvas->Handle(), "Ab", 2, &r, DT_CENTER | DT_VCENTER);
        }
        return expected;
    }
    void ExpectCaption(const std::unique_ptr<TBitmap>& Expected) {
        // Counts the pixels that differ so that one failure reports how far the picture is off.
        int differing = 0;
        for (int y = 0; y < Button->Height(); ++y)
            for (int x = 0; x < Button->Width(); ++x)
                differing += At(Button, x, y) != Expected->GetPixel(x, y);
        EXPECT_EQ(differing, 0);
    }
};

TEST_F(TCaptionTest, PlainCaptionIsDrawnOnce) {
    ExpectCaption(Expected(Face, {{clBlack, {0, 0}}}));
}

TEST_F(TCaptionTest, ShadowCopyGoesDownRight) {
    Button->SetFontShadow(clBlue);
    Settle();
    // The shadow copy goes first, one pixel down-right, and the caption in its own colour goes on
    // top.
    ExpectCaption(Expected(Face, {{clBlue, {1, 1}}, {clBlack, {0, 0}}}));
}

TEST_F(TCaptionTest, HighlightCopyGoesUpLeft) {
    Button->SetFontHighlight(clRed);
    Settle();
    ExpectCaption(Expected(Face, {{clRed, {-1, -1}}, {clBlack, {0, 0}}}));
}

TEST_F(TCaptionTest, PressedMovesTheCaption) {
    Button->SetFontShadow(clBlue);
    MakeDown();
    // Pressing moves both copies one more pixel down-right, over the pressed face.
    ExpectCaption(Expected(PFace, {{clBlue, {2, 2}}, {clBlack, {1, 1}}}));
}

TEST_F(TCaptionTest, DisabledUsesTheDisabledColoursWhateverTheFont) {
    Button->SetFontShadow(clBlue);
    Button->SetDisabledHighlight(clWhite);
    Button->SetDisabledShadow(clGray);
    Button->SetEnabled(false);
    Settle();
    // When disabled, the two copies use the disabled highlight at (1, 1) and the disabled shadow
    // at (0, 0), and the blue font shadow does not appear.
    ExpectCaption(Expected(Face, {{clWhite, {1, 1}}, {clGray, {0, 0}}}));
}

} // namespace
