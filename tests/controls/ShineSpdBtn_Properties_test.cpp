/*
 * Checks the colour set TShineBtnColors and the TShineSpeedButton control against their defaults,
 * their change notifications and their published property lists. The colour tests watch OnChange
 * through a counter that records how often it fired and with which sender. The list tests read the
 * class registry after RegisterShineSpdBtn has filled it. The setter rules run as one
 * parameterised test: each row of SetterCases sets a property first to the value it already holds
 * and then to another, and states whether each step should invalidate the button or notify the
 * listener in its group.
 */
#include "ShineSpdBtnFixture.h"

#include "platform/base/Registry.h"

#include <functional>
#include <vector>

namespace {

// Counts the colour set's OnChange calls and keeps the last sender, so a test can check both that
// a setter fired exactly once and that it passed the colour set itself.
struct TColorsCounter {
    TShineBtnColors Colors;
    int Changes = 0;
    TObject* LastSender = nullptr;
    TColorsCounter() {
        // The handler captures this, so a counter works only where it was built; a copy would
        // leave the handler counting into the original.
        Colors.SetOnChange([this](TObject* Sender) {
            ++Changes;
            LastSender = Sender;
        });
    }
};

// Reaches the protected half of the copy.
class TExposedColors : public TShineBtnColors {
public:
    using TShineBtnColors::AssignTo;
};

// Returns only the names the class declares itself, in registry order, without inherited ones; an
// unknown class gives an empty list, which fails the comparisons rather than crashing.
std::vector<AnsiString> OwnPropertyNames(const AnsiString& ClassName) {
    // Registering before the lookup keeps the result independent of which test runs first.
    RegisterShineSpdBtn();
    const TClassInfo* info = TClassRegistry::Instance().Find(ClassName);
    std::vector<AnsiString> names;
    if (info != nullptr)
        for (const TPropInfo& p : info->Properties)
            names.push_back(p.Name);
    return names;
}

} // namespace

TEST(ShineBtnColors, StartsWithTheButtonFaceLook) {
    TShineBtnColors colors;
    EXPECT_EQ(colors.Color(), clBtnFace);
    EXPECT_EQ(colors.Highlight(), clBtnHighlight);
    EXPECT_EQ(colors.Shadow(), clBtnShadow);
    EXPECT_EQ(colors.DarkShadow(), clWindowFrame);
    EXPECT_EQ(colors.GradColor(), clBlue);
    EXPECT_FALSE(colors.GradVertical());
    EXPECT_FALSE(colors.Gradation());
}

TEST(ShineBtnColors, SettersNotifyOnlyOnAChange) {
    // One lambda per setter: with Same true it writes the value a new colour set starts with (the
    // ones checked above), with Same false a different one, red for the colours or the flipped
    // flag for the two booleans.
    const std::vector<std::function<void(TShineBtnColors&, bool)>> setters = {
        [](TShineBtnColors& c, bool Same) { c.SetColor(Same ? clBtnFace : clRed); },
        [](TShineBtnColors& c, bool Same) { c.SetHighlight(Same ? clBtnHighlight : clRed); },
        [](TShineBtnColors& c, bool Same) { c.SetShadow(Same ? clBtnShadow : clRed); },
        [](TShineBtnColors& c, bool Same) { c.SetDarkShadow(Same ? clWindowFrame : clRed); },
        [](TShineBtnColors& c, bool Same) { c.SetGradColor(Same ? clBlue : clRed); },
        [](TShineBtnColors& c, bool Same) { c.SetGradVertical(!Same); },
        [](TShineBtnColors& c, bool Same) { c.SetGradation(!Same); },
    };
    // A fresh counter per setter, so each count starts at zero and the index in the message names
    // the failing setter.
    for (std::size_t i = 0; i < setters.size(); ++i) {
        TColorsCounter counter;
        // Writing the value already held must not fire OnChange.
        setters[i](counter.Colors, true);
        EXPECT_EQ(counter.Changes, 0) << "setter " << i;
        setters[i](counter.Colors, false);
        EXPECT_EQ(counter.Changes, 1) << "setter " << i;
        EXPECT_EQ(counter.LastSender, &counter.Colors);
    }
}

TEST(ShineBtnColors, AssignCopiesAllSevenValuesAndNotifiesOnce) {
    TShineBtnColors source;
    source.SetColor(clRed);
    source.SetHighlight(clWhite);
    source.SetShadow(clGray);
    source.SetDarkShadow(clBlack);
    source.SetGradColor(clYellow);
    source.SetGradVertical(true);
    source.SetGradation(true);

    TColorsCounter dest;
    // Seven values change, yet Assign fires OnChange once, not once per value.
    dest.Colors.Assign(&source);
    EXPECT_EQ(dest.Changes, 1);
    EXPECT_EQ(dest.Colors.Color(), clRed);
    EXPECT_EQ(dest.Colors.Highlight(), clWhite);
    EXPECT_EQ(dest.Colors.Shadow(), clGray);
    EXPECT_EQ(dest.Colors.DarkShadow(), clBlack);
    EXPECT_EQ(dest.Colors.GradColor(), clYellow);
    EXPECT_TRUE(dest.Colors.GradVertical());
    EXPECT_TRUE(dest.Colors.Gradation());

    // The other way round: the source writes into the destination and notifies it.
    TExposedColors from;
    from.SetShadow(clNavy);
    TColorsCounter into;
    // AssignTo on the source fills the destination and fires the destination's handler with the
    // destination as sender, the same result as Assign from the other side.
    from.AssignTo(&into.Colors);
    EXPECT_EQ(into.Changes, 1);
    EXPECT_EQ(into.LastSender, &into.Colors);
    EXPECT_EQ(into.Colors.Shadow(), clNavy);
}

TEST(ShineBtnColors, StreamsInOrderWithDefaultsExceptColor) {
    // The registry keeps the order of declaration, and Color is pinned to the end of it even
    // though the accessors list it first.
    EXPECT_EQ(OwnPropertyNames("TShineBtnColors"),
              (std::vector<AnsiString>{"Highlight", "Shadow", "DarkShadow", "GradColor",
                                       "GradVertical", "Gradation", "Color"}));
    const TClassInfo* info = TClassRegistry::Instance().Find("TShineBtnColors");
    ASSERT_NE(info, nullptr);
    // Of these two, only Color has no default recorded.
    EXPECT_FALSE(info->FindProperty("Color")->Default.has_value());
    EXPECT_TRUE(info->FindProperty("Highlight")->Default.has_value());
}

TEST(ShineSpeedButton, PublishesItsPropertiesInStreamingOrder) {
    std::vector<AnsiString> own = OwnPropertyNames("TShineSpeedButton");
    std::vector<AnsiString> expected{
        "GroupIndex",     "Down",          "ClickDownHook", "AccelCharDown",
        "FrameType",      "Transparent",   "ActiveFrame",   "UpFrame",
        "DownFrame",      "ActiveImage",   "DisabledImage", "DisabledHighlight",
        "DisabledShadow", "Colors",        "PressedColors", "ShineColor",
        "Font",           "FontHighlight", "FontShadow",    "ActiveFont",
        "AllowAllUp",     "Layout",        "Margin",        "Spacing",
        "Glyph",          "OnMouseEnter",  "OnMouseLeave"};
    // Only the names up to OnMouseLeave are compared, so properties declared after them are
    // allowed; the assertion keeps the slice below from reading past the end.
    ASSERT_GE(own.size(), expected.size());
    EXPECT_EQ(std::vector<AnsiString>(own.begin(), own.begin() + expected.size()), expected);
}

// Pins the defaults of a new button; the setter rows below restore these same values on their
// same-value side.
TEST(ShineSpeedButton, ANewButtonIsSmallOpaqueUpAndQuiet) {
    TComponent owner(nullptr);
    auto* button = new TShineSpeedButton(&owner);
    EXPECT_EQ(button->Width(), 25);
    EXPECT_EQ(button->Height(), 25);
    EXPECT_EQ(button->Caption(), "");
    EXPECT_EQ(button->ControlStyle(), csCaptureMouse | csOpaque | csDoubleClicks);
    EXPECT_EQ(button->State(), sbsUp);
    EXPECT_EQ(button->GroupIndex(), 0);
    EXPECT_FALSE(button->Down());
    EXPECT_FALSE(button->ActiveButtonTimer()->Enabled());
    // The hover timer starts disabled, with interval 200, and its owner is the button.
    EXPECT_EQ(button->ActiveButtonTimer()->Interval(), 200u);
    EXPECT_EQ(button->ActiveButtonTimer()->Owner(), button);
    EXPECT_EQ(button->Colors()->Color(), clBtnFace);
    // The pressed set starts with Color equal to clBtnHighlight, unlike the plain set's clBtnFace.
    EXPECT_EQ(button->PressedColors()->Color(), clBtnHighlight);
    EXPECT_EQ(button->PressedColors()->Highlight(), clBtnHighlight);
    EXPECT_EQ(button->Font()->Color(), clBtnText);
    EXPECT_EQ(button->ActiveFont()->Color(), clHighlight);
    EXPECT_EQ(button->FontHighlight(), clNone);
    EXPECT_EQ(button->FontShadow(), clNone);
    EXPECT_TRUE(button->Glyph()->Empty());
    EXPECT_EQ(button->Glyph()->TransparentColor(), clOlive);
    // Margin -1 and Spacing 4 are the values the Margin and Spacing rows write as their unchanged
    // value.
    EXPECT_EQ(button->Margin(), -1);
    EXPECT_EQ(button->Spacing(), 4);
    EXPECT_EQ(button->Layout(), blGlyphLeft);
    EXPECT_EQ(button->FrameType(), ftNormalFrame);
    EXPECT_EQ(button->ActiveImage(), aiFrameLight);
    EXPECT_EQ(button->DisabledImage(), diDefault);
    EXPECT_EQ(button->ShineColor(), clYellow);
}

TEST(ShineSpeedButton, IsAButtonToScreenReadersReadByItsCaption) {
    TComponent owner(nullptr);
    auto* button = new TShineSpeedButton(&owner);
    // The single ampersand marks the accelerator and is dropped, and the doubled one becomes one
    // literal ampersand, so the name read out is 'Save & close'.
    button->SetCaption("&Save && close");
    EXPECT_EQ(button->AccessibleRole(), THostAccessibleRole::Button);
    EXPECT_EQ(button->AccessibleName(), "Save & close");
    // A name set explicitly is returned as given; its ampersand is not treated as a marker.
    button->SetAccessibleName("R&D");
    EXPECT_EQ(button->AccessibleName(), "R&D");
}

TEST(ShineSpeedButton, TransparentSwitchesOnlyOpaque) {
    TComponent owner(nullptr);
    auto* button = new TShineSpeedButton(&owner);
    // Transparent clears and restores only csOpaque; csCaptureMouse and csDoubleClicks stay in
    // both states.
    button->SetTransparent(true);
    EXPECT_EQ(button->ControlStyle(), csCaptureMouse | csDoubleClicks);
    button->SetTransparent(false);
    EXPECT_EQ(button->ControlStyle(), csCaptureMouse | csOpaque | csDoubleClicks);
}

// What a setter does: invalidate (later paint), repaint (paint now), notify the group.
struct TSetterCase {
    const char* Name;
    std::function<void(TShineSpeedButton&)> Change; // to another value
    std::function<void(TShineSpeedButton&)> Same;   // to the value it has
    // Whether writing the value the button already has still marks it dirty.
    bool SameInvalidates;
    // Whether changing the value reaches the group listener.
    bool Notifies;
    bool ChangeInvalidates = true; // the group setters only notify
};

class TSetterRules : public TShineFixture, public testing::WithParamInterface<TSetterCase> {};

TEST_P(TSetterRules, InvalidateOnlyOnAChangeUnlessTheRowSaysOtherwise) {
    const TSetterCase& c = GetParam();
    // A listener beside the button on the same form counts the group notifications the button
    // sends.
    auto* listener = new TGroupListener(Form);
    listener->SetParent(Form);
    // Joining group 1 gives Down and AllowAllUp a group to act in; it is also why the GroupIndex
    // row uses 1 as its unchanged value.
    Button->SetGroupIndex(1);
    // Settling first keeps the setup's own invalidation out of the same-value check.
    Settle();
    int notifications = listener->Notifications;

    c.Same(*Button);
    EXPECT_EQ(Dirty(Button), c.SameInvalidates) << "same value";
    EXPECT_EQ(listener->Notifications, notifications);
    // Settled again so the change is judged apart from the same-value step.
    Settle();

    int paints = Button->Paints;
    c.Change(*Button);
    // A pending invalidation and a paint already done both count, since Down paints at once
    // instead of invalidating.
    EXPECT_EQ(Dirty(Button) || Button->Paints > paints, c.ChangeInvalidates) << "new value";
    // Only whether the count rose is checked, not by how much.
    EXPECT_EQ(listener->Notifications > notifications, c.Notifies);
}

std::vector<TSetterCase> SetterCases() {
    using B = TShineSpeedButton;
    // Builds the (change, same) pair from a setter member pointer: the first lambda writes Other,
    // the second writes Same.
    auto both = [](auto Set, auto Other, auto Same) {
        return std::pair{std::function<void(B&)>([=](B& b) { (b.*Set)(Other); }),
                         std::function<void(B&)>([=](B& b) { (b.*Set)(Same); })};
    };
    std::vector<TSetterCase> cases;
    // Appends a row; ChangeInvalidates defaults to true, and only the two group rows pass false.
    auto add = [&](const char* Name, auto Pair, bool SameInvalidates, bool Notifies,
                   bool ChangeInvalidates = true) {
        cases.push_back(
            {Name, Pair.first, Pair.second, SameInvalidates, Notifies, ChangeInvalidates});
    };
    add("ClickDownHook", both(&B::SetClickDownHook, true, false), false, false);
    add("AccelCharDown", both(&B::SetAccelCharDown, true, false), false, false);
    add("FrameType", both(&B::SetFrameType, ftFlatFrame, ftNormalFrame), false, false);
    add("Transparent", both(&B::SetTransparent, true, false), false, false);
    add("ActiveFrame", both(&B::SetActiveFrame, false, true), false, false);
    add("UpFrame", both(&B::SetUpFrame, false, true), false, false);
    add("DownFrame", both(&B::SetDownFrame, false, true), false, false);
    add("ActiveImage", both(&B::SetActiveImage, aiXorLight, aiFrameLight), false, false);
    add("DisabledImage", both(&B::SetDisabledImage, diGrayscale, diDefault), false, false);
    add("DisabledHighlight", both(&B::SetDisabledHighlight, clRed, clBtnHighlight), false, false);
    add("DisabledShadow", both(&B::SetDisabledShadow, clRed, clBtnShadow), false, false);
    add("ShineColor", both(&B::SetShineColor, clRed, clYellow), false, false);
    // FontHighlight and FontShadow are the only rows whose same-value write still invalidates.
    add("FontHighlight", both(&B::SetFontHighlight, clRed, clNone), true, false);
    add("FontShadow", both(&B::SetFontShadow, clRed, clNone), true, false);
    add("Layout", both(&B::SetLayout, blGlyphTop, blGlyphLeft), false, false);
    add("Margin", both(&B::SetMargin, 2, -1), false, false);
    add("Spacing", both(&B::SetSpacing, 0, 4), false, false);
    // AllowAllUp and GroupIndex notify the group without invalidating the button.
    add("AllowAllUp", both(&B::SetAllowAllUp, true, false), false, true, false);
    add("GroupIndex", both(&B::SetGroupIndex, 2, 1), false, true, false);
    // Down both notifies and, as DownRepaintsAtOnceAndNeedsAGroup shows, paints at once.
    add("Down", both(&B::SetDown, true, false), false, true);
    // Changes made inside the owned colour set reach the button as well.
    cases.push_back({"ColorsGradation", [](B& b) { b.Colors()->SetGradation(true); },
                     [](B& b) { b.Colors()->SetGradation(false); }, false, false});
    // Setting the font size to the size it already has counts as no change.
    cases.push_back({"FontSize", [](B& b) { b.Font()->SetSize(20); },
                     [](B& b) { b.Font()->SetSize(b.Font()->Size()); }, false, false});
    // Platform notifications that only invalidate.
    cases.push_back({"Caption", [](B& b) { b.SetCaption("Go"); }, [](B& b) { b.SetCaption(""); },
                     false, false});
    // TControl::Font is the platform control's own font, reached past the button's Font; changing
    // it invalidates, and the same side does nothing.
    cases.push_back(
        {"ControlFont", [](B& b) { b.TControl::Font()->SetSize(20); }, [](B&) {}, false, false});
    cases.push_back({"SysColorChange", [](B& b) { b.Perform(CM_SYSCOLORCHANGE, 0, 0); }, [](B&) {},
                     false, false});
    // The change copies Font into ActiveFont, whose colour differs (clBtnText against
    // clHighlight), so it invalidates; the same side passes null to SetFont and must leave the
    // button clean.
    cases.push_back({"NoFont", [](B& b) { b.SetActiveFont(b.Font()); },
                     [](B& b) { b.SetFont(nullptr); }, false, false});
    return cases;
}

// Each row becomes a test named after its Name, so the names must stay unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ShineSpdBtn, TSetterRules, testing::ValuesIn(SetterCases()),
                         [](const testing::TestParamInfo<TSetterCase>& Info) {
                             return Info.param.Name;
                         });

TEST_F(TShineFixture, DownRepaintsAtOnceAndNeedsAGroup) {
    Button->SetDown(true);
    // With GroupIndex 0 the button ignores SetDown.
    EXPECT_FALSE(Button->Down());
    Button->SetGroupIndex(1);
    Settle();
    int paints = Button->Paints;
    Button->SetDown(true);
    EXPECT_TRUE(Button->Down());
    // Down paints at once instead of waiting for an invalidation to be settled.
    EXPECT_GT(Button->Paints, paints);
    EXPECT_EQ(Button->State(), sbsDown);
}

TEST_F(TShineFixture, AssigningAColourSetCopiesIntoTheOwnedOne) {
    TShineBtnColors other;
    other.SetColor(clRed);
    other.SetGradation(true);
    TShineBtnColors* owned = Button->Colors();
    // SetColors copies the values into the set the button already owns; the pointer stays the
    // same, and the local other is not kept.
    Button->SetColors(&other);
    EXPECT_EQ(Button->Colors(), owned);
    EXPECT_EQ(owned->Color(), clRed);
    EXPECT_TRUE(owned->Gradation());
    EXPECT_TRUE(Dirty(Button));

    TFont font;
    font.SetSize(30);
    TFont* ownedFont = Button->ActiveFont();
    // SetActiveFont copies the same way: the owned font takes size 30 and the pointer does not
    // change.
    Button->SetActiveFont(&font);
    EXPECT_EQ(Button->ActiveFont(), ownedFont);
    EXPECT_EQ(ownedFont->Size(), 30);
}
