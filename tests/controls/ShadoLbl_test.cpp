/*
 * Covers TShadow, the settings object holding a visible flag, a colour and two offsets, and
 * TShadowLabel, which owns one TShadow as its shadow and one as its highlight. The TShadow tests
 * fix its notification rule: Assign fires OnChange once whatever it copies, while each setter
 * fires only for a changed value, and Assign from any other source throws EConvertError and
 * changes nothing. The label tests check its starting values, how SetShadow and SetHighlight copy
 * into the owned objects, that auto-size ignores the offsets, and that a form description can bind
 * the owned objects' OnChange by method name. A parameterised table then lists, writer by writer,
 * whether a change invalidates the label. NewForm, NewLabel, Measured, Host and
 * RegisterShadowLabel come from the ShadowLabelTest fixture.
 */
#include "ShadoLblTest.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FormReader.h"

#include <functional>
#include <memory>

namespace {

TEST(Shadow, AssignCopiesAllFourValuesAndNotifiesOnce) {
    TShadow source;
    source.SetShadowVisible(false);
    source.SetShadowColor(clRed);
    source.SetShadowLeft(-3);
    source.SetShadowTop(7);
    TShadow target;
    std::vector<TObject*> senders;
    target.SetOnChange([&](TObject* Sender) { senders.push_back(Sender); });

    // Four values change, yet only one notification arrives, and its sender is the target, not the
    // source.
    target.Assign(&source);
    EXPECT_FALSE(target.Visible());
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.OffsetLeft(), -3);
    EXPECT_EQ(target.OffsetTop(), 7);
    EXPECT_EQ(senders, std::vector<TObject*>{&target});

    // Equal values are copied and notified all the same.
    target.Assign(&source);
    EXPECT_EQ(senders.size(), 2u);
}

// A new TShadow starts visible, silver, at offsets (1, 1), as the failing-Assign test confirms.
// The first four writes repeat those values and fire nothing; the next four each differ, giving
// exactly four notifications.
TEST(Shadow, SettersNotifyOnlyForADifferentValue) {
    TShadow shadow;
    int changes = 0;
    shadow.SetOnChange([&](TObject*) { ++changes; });
    shadow.SetShadowVisible(true);
    shadow.SetShadowColor(clSilver);
    shadow.SetShadowLeft(1);
    shadow.SetShadowTop(1);
    EXPECT_EQ(changes, 0);
    shadow.SetShadowVisible(false);
    shadow.SetShadowColor(clBlack);
    shadow.SetShadowLeft(2);
    shadow.SetShadowTop(-2);
    EXPECT_EQ(changes, 4);
}

TEST(Shadow, AssignFromAnythingElseFailsAndChangesNothing) {
    TFont font;
    struct TCase {
        TPersistent* Source;
        const char* Message;
    } cases[] = {{&font, "TFont を TShadow に代入することはできません"},
                 {nullptr, "nil を TShadow に代入することはできません"}};
    for (const TCase& c : cases) {
        TShadow shadow;
        int changes = 0;
        shadow.SetOnChange([&](TObject*) { ++changes; });
        try {
            shadow.Assign(c.Source);
            // Reached only if Assign returns normally instead of throwing.
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), c.Message);
        }
        // After the throw, the settings still hold every default, so the refusal happens before
        // anything is copied or notified.
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(shadow.Visible());
        EXPECT_EQ(shadow.Color(), clSilver);
        EXPECT_EQ(shadow.OffsetLeft(), 1);
        EXPECT_EQ(shadow.OffsetTop(), 1);
    }
}

using ShadowLabelProps = ShadowLabelTest;

TEST_F(ShadowLabelProps, StartsWithTheDocumentedValues) {
    // Owned by Application, so the fixture's teardown is left to release it.
    auto* label = new TShadowLabel(Application);
    EXPECT_EQ(label->Ellipsis(), elNone);
    EXPECT_TRUE(label->Flickerless());
    EXPECT_FALSE(label->GradateVert());
    EXPECT_FALSE(label->Gradation());
    EXPECT_EQ(label->GradationColor(), clBlue);
    EXPECT_EQ(label->TextGradation(), tgNone);
    EXPECT_EQ(label->TextGradationColor(), clMaroon);
    EXPECT_EQ(label->TextMidColor(), clNavy);
    EXPECT_TRUE(label->Highlight()->Visible());
    EXPECT_EQ(label->Highlight()->Color(), clWhite);
    EXPECT_EQ(label->Highlight()->OffsetLeft(), -1);
    EXPECT_EQ(label->Highlight()->OffsetTop(), -1);
    EXPECT_TRUE(label->Shadow()->Visible());
    EXPECT_EQ(label->Shadow()->Color(), clSilver);
    EXPECT_EQ(label->Shadow()->OffsetLeft(), 1);
    EXPECT_EQ(label->Shadow()->OffsetTop(), 1);
    // The platform label's own start.
    EXPECT_TRUE(label->AutoSize());
    EXPECT_TRUE(label->ShowAccelChar());
    EXPECT_FALSE(label->Transparent());
}

// The setters copy values and keep the label's own objects, and a null argument leaves them as
// they were. Highlight's top offset goes from its default of -1 to 1, which is other's untouched
// default, so all four values are copied, not only the two set on other.
TEST_F(ShadowLabelProps, SetShadowAndSetHighlightCopyIntoTheOwnedSettings) {
    auto* label = new TShadowLabel(Application);
    TShadow* ownShadow = label->Shadow();
    TShadow* ownHighlight = label->Highlight();
    TShadow other;
    other.SetShadowColor(clRed);
    other.SetShadowLeft(5);
    label->SetShadow(&other);
    label->SetHighlight(&other);
    label->SetShadow(nullptr);
    label->SetHighlight(nullptr);
    EXPECT_EQ(label->Shadow(), ownShadow);
    EXPECT_EQ(label->Highlight(), ownHighlight);
    EXPECT_EQ(ownShadow->Color(), clRed);
    EXPECT_EQ(ownShadow->OffsetLeft(), 5);
    EXPECT_EQ(ownHighlight->Color(), clRed);
    EXPECT_EQ(ownHighlight->OffsetTop(), 1);
}

// Auto-size takes exactly the measured extent of the caption with tabs expanded. Shadow offsets of
// (6, 5) and a highlight offset of -4 add nothing to the width or height, and the label keeps its
// place at (10, 10).
TEST_F(ShadowLabelProps, AutoSizeLeavesNoRoomForTheOffsets) {
    TForm* form = NewForm();
    TShadowLabel* label = NewLabel(form, 10, 10, "Ab\t①");
    const TRect text = Measured(label->Font(), "Ab\t①", DT_EXPANDTABS);
    EXPECT_EQ(label->Width(), text.Right);
    EXPECT_EQ(label->Height(), text.Bottom);
    label->Shadow()->SetShadowLeft(6);
    label->Shadow()->SetShadowTop(5);
    label->Highlight()->SetShadowLeft(-4);
    label->SetCaption("Ab\t①①");
    const TRect longer = Measured(label->Font(), "Ab\t①①", DT_EXPANDTABS);
    EXPECT_EQ(label->Width(), longer.Right);
    EXPECT_EQ(label->Height(), longer.Bottom);
    EXPECT_EQ(label->Left(), 10);
    EXPECT_EQ(label->Top(), 10);
}

// A form whose description binds the label's shadow settings to a method of its own.
class TShadowEventForm : public TForm {
public:
    using TForm::TForm;
    // The description below names this class, so the class name must match the name used to
    // register it.
    AnsiString ClassName() const override { return "TShadowEventForm"; }
    // Records each notifying object so that the test can tell the shadow's settings from the
    // highlight's.
    void ShadowMoved(TObject* Sender) { Senders.push_back(Sender); }
    std::vector<TObject*> Senders;
};

TEST_F(ShadowLabelProps, ADescriptionBindsTheShadowsOnChangeByMethodName) {
    // Both classes must be registered, with ShadowMoved in the form's method table, before
    // ReadComponentRes resolves the names in the description.
    RegisterShadowLabel();
    RegisterClass<TShadowEventForm>("TShadowEventForm", "TForm")
        .Method("ShadowMoved", &TShadowEventForm::ShadowMoved);
    auto* form = new TShadowEventForm(Application);
    // Both OnChange bindings come before the OffsetLeft line, so only that offset write fires; the
    // highlight gets no value and so makes no sender.
    ReadComponentRes("object EventForm: TShadowEventForm\n"
                     "  object Marker: TShadowLabel\n"
                     "    Shadow.OnChange = ShadowMoved\n"
                     "    Highlight.OnChange = ShadowMoved\n"
                     "    Shadow.OffsetLeft = 3\n"
                     "  end\n"
                     "end\n",
                     "EventForm", form);
    auto* label = dynamic_cast<TShadowLabel*>(form->FindComponent("Marker"));
    ASSERT_NE(label, nullptr);
    // The offset written after the binding is heard, with the settings object as sender.
    EXPECT_EQ(form->Senders, std::vector<TObject*>{label->Shadow()});
    label->Highlight()->SetShadowColor(clRed);
    // A later change to the highlight reaches the same form method, appended after the shadow's
    // entry.
    EXPECT_EQ(form->Senders, (std::vector<TObject*>{label->Shadow(), label->Highlight()}));
}

struct TRepaintCase {
    const char* Name;
    // Lets googletest print a case by its name instead of its bytes.
    friend void PrintTo(const TRepaintCase& C, std::ostream* Out) { *Out << C.Name; }
    std::function<void(TShadowLabel*)> Before; // state before the paint, may be null
    std::function<void(TShadowLabel*)> Change;
    bool Repaints;
};

class ShadowLabelRepaint : public ShadowLabelTest,
                           public ::testing::WithParamInterface<TRepaintCase> {};

// Before sets up the starting state, then pending paints run so the dirty region starts empty.
// After Change, the result is whether the form's dirty region touches the label's bounds, which
// must equal Repaints.
TEST_P(ShadowLabelRepaint, InvalidatesOnlyWhereTheRulesSay) {
    const TRepaintCase& c = GetParam();
    TForm* form = NewForm();
    TShadowLabel* label = NewLabel(form, 20, 20, "Ab");
    if (c.Before)
        c.Before(label);
    Host.ProcessMessages();
    // Without this check, an invalidation left from setup would pass as a repaint caused by
    // Change.
    ASSERT_TRUE(form->Dirty().Empty());
    c.Change(label);
    EXPECT_EQ(form->Dirty().Intersects(label->BoundsRect()), c.Repaints);
}

// Only sets the text gradation mode; it keeps the table's rows short.
void Use(TShadowLabel* L, TTextGradation G) {
    L->SetTextGradation(G);
}

// The same settings in an object of their own.
std::unique_ptr<TShadow> Same(TShadow* Of) {
    // Built through Assign, so the copy is a separate object with equal values. In the table, the
    // unique_ptr it returns lives until the end of the full expression, which is after the setter
    // has used it.
    auto same = std::make_unique<TShadow>();
    same->Assign(Of);
    return same;
}

// Each Same row writes the current starting value and expects no repaint. The text gradient's end
// colour repaints only in two- or three-colour mode, and its middle colour only in three-colour
// mode. Flickerless and null settings never repaint. Passing equal settings to SetShadow or
// SetHighlight, or assigning them, repaints all the same, because Assign notifies without
// comparing. Each case's Name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Writers, ShadowLabelRepaint,
    ::testing::Values(
        TRepaintCase{"Ellipsis", nullptr, [](auto* L) { L->SetEllipsis(elEnd); }, true},
        TRepaintCase{"EllipsisSame", nullptr, [](auto* L) { L->SetEllipsis(elNone); }, false},
        TRepaintCase{"TextGradation", nullptr, [](auto* L) { Use(L, tg3Colors); }, true},
        TRepaintCase{"TextGradationSame", nullptr, [](auto* L) { Use(L, tgNone); }, false},
        TRepaintCase{"GradateVert", nullptr, [](auto* L) { L->SetGradateVert(true); }, true},
        TRepaintCase{"GradateVertSame", nullptr, [](auto* L) { L->SetGradateVert(false); }, false},
        TRepaintCase{"Gradation", nullptr, [](auto* L) { L->SetGradation(true); }, true},
        TRepaintCase{"GradationSame", nullptr, [](auto* L) { L->SetGradation(false); }, false},
        TRepaintCase{"GradationColor", nullptr, [](auto* L) { L->SetGradationColor(clRed); }, true},
        TRepaintCase{"GradationColorSame", nullptr, [](auto* L) { L->SetGradationColor(clBlue); },
                     false},
        // The text gradient's colours repaint only where they are used.
        TRepaintCase{"TextGradationColorUnused", nullptr,
                     [](auto* L) { L->SetTextGradationColor(clRed); }, false},
        TRepaintCase{"TextGradationColorTwo", [](auto* L) { Use(L, tg2Colors); },
                     [](auto* L) { L->SetTextGradationColor(clRed); }, true},
        TRepaintCase{"TextGradationColorThree", [](auto* L) { Use(L, tg3Colors); },
                     [](auto* L) { L->SetTextGradationColor(clRed); }, true},
        TRepaintCase{"TextGradationColorSame", [](auto* L) { Use(L, tg2Colors); },
                     [](auto* L) { L->SetTextGradationColor(clMaroon); }, false},
        TRepaintCase{"TextMidColorNone", nullptr, [](auto* L) { L->SetTextMidColor(clRed); },
                     false},
        TRepaintCase{"TextMidColorTwo", [](auto* L) { Use(L, tg2Colors); },
                     [](auto* L) { L->SetTextMidColor(clRed); }, false},
        TRepaintCase{"TextMidColorThree", [](auto* L) { Use(L, tg3Colors); },
                     [](auto* L) { L->SetTextMidColor(clRed); }, true},
        TRepaintCase{"TextMidColorSame", [](auto* L) { Use(L, tg3Colors); },
                     [](auto* L) { L->SetTextMidColor(clNavy); }, false},
        TRepaintCase{"Flickerless", nullptr, [](auto* L) { L->SetFlickerless(false); }, false},
        TRepaintCase{"FlickerlessOn", [](auto* L) { L->SetFlickerless(false); },
                     [](auto* L) { L->SetFlickerless(true); }, false},
        TRepaintCase{"ShadowNull", nullptr, [](auto* L) { L->SetShadow(nullptr); }, false},
        TRepaintCase{"HighlightNull", nullptr, [](auto* L) { L->SetHighlight(nullptr); }, false},
        // Setting equal settings still repaints.
        TRepaintCase{"ShadowEqual", nullptr, [](auto* L) { L->SetShadow(Same(L->Shadow()).get()); },
                     true},
        TRepaintCase{"HighlightEqual", nullptr,
                     [](auto* L) { L->SetHighlight(Same(L->Highlight()).get()); }, true},
        // A change inside either owned TShadow reaches the label.
        TRepaintCase{"ShadowColor", nullptr, [](auto* L) { L->Shadow()->SetShadowColor(clRed); },
                     true},
        TRepaintCase{"ShadowColorSame", nullptr,
                     [](auto* L) { L->Shadow()->SetShadowColor(clSilver); }, false},
        TRepaintCase{"ShadowVisible", nullptr,
                     [](auto* L) { L->Shadow()->SetShadowVisible(false); }, true},
        TRepaintCase{"ShadowTop", nullptr, [](auto* L) { L->Shadow()->SetShadowTop(3); }, true},
        TRepaintCase{"HighlightLeft", nullptr, [](auto* L) { L->Highlight()->SetShadowLeft(2); },
                     true},
        TRepaintCase{"HighlightTopSame", nullptr, [](auto* L) { L->Highlight()->SetShadowTop(-1); },
                     false},
        TRepaintCase{"ShadowAssignEqual", nullptr,
                     [](auto* L) { L->Shadow()->Assign(Same(L->Shadow()).get()); }, true},
        // What the platform label repaints for.
        TRepaintCase{"Caption", nullptr, [](auto* L) { L->SetCaption("Abc"); }, true},
        TRepaintCase{"FontColor", nullptr, [](auto* L) { L->Font()->SetColor(clRed); }, true},
        TRepaintCase{"Color", nullptr, [](auto* L) { L->SetColor(clRed); }, true},
        TRepaintCase{"Alignment", nullptr, [](auto* L) { L->SetAlignment(taCenter); }, true},
        TRepaintCase{"Layout", nullptr, [](auto* L) { L->SetLayout(tlBottom); }, true},
        TRepaintCase{"WordWrap", nullptr, [](auto* L) { L->SetWordWrap(true); }, true},
        TRepaintCase{"Transparent", nullptr, [](auto* L) { L->SetTransparent(true); }, true},
        TRepaintCase{"Enabled", nullptr, [](auto* L) { L->SetEnabled(false); }, true},
        TRepaintCase{"Size", nullptr, [](auto* L) { L->SetWidth(L->Width() + 5); }, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
