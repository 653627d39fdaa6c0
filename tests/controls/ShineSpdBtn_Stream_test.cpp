/*
 * Loads TShineSpeedButton from form descriptions through ReadComponentRes and checks what the
 * reader sets, binds and rejects. A registered form class, TStreamForm, supplies a GoClick method
 * that a description can name as an event. ButtonDescription wraps property lines in a single Go
 * button inside that form. The full published list is checked, including the platform properties
 * the button passes on. Each platform property the button does not publish must make the read
 * fail.
 */
#include "ShineSpdBtnFixture.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FormReader.h"
#include "platform/ui/Action.h"
#include "platform/ui/Menus.h"

namespace {

// Pressed names a group, which Down needs in order to stay down; Other shares group 3 but sets
// neither Down nor Width, so it keeps the default width of 25.
const char* const GroupedForm = R"(object StreamForm: TForm
  Left = 0
  Top = 0
  Width = 200
  Height = 100
  object Pressed: TShineSpeedButton
    Left = 8
    Top = 8
    Width = 40
    Height = 24
    GroupIndex = 3
    Down = True
    FrameType = ftEnclosedFrame
    ActiveImage = aiMaskLight
    Colors.Gradation = True
    Colors.Color = clRed
    Font.Height = -16
    Caption = '&Go'
  end
  object Other: TShineSpeedButton
    Left = 60
    Top = 8
    GroupIndex = 3
  end
end
)";

} // namespace

TEST_F(TShineFixture, DescriptionWithDownAndAGroupLoadsDown) {
    RegisterShineSpdBtn();
    auto* form = new TForm(Application);
    ReadComponentRes(GroupedForm, "StreamForm", form);
    auto* pressed = dynamic_cast<TShineSpeedButton*>(form->FindComponent("Pressed"));
    auto* other = dynamic_cast<TShineSpeedButton*>(form->FindComponent("Other"));
    ASSERT_NE(pressed, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(pressed->Down());
    EXPECT_EQ(pressed->State(), sbsDown);
    EXPECT_EQ(pressed->GroupIndex(), 3);
    EXPECT_EQ(pressed->Parent(), form);
    EXPECT_EQ(pressed->FrameType(), ftEnclosedFrame);
    EXPECT_EQ(pressed->ActiveImage(), aiMaskLight);
    EXPECT_TRUE(pressed->Colors()->Gradation());
    EXPECT_EQ(pressed->Colors()->Color(), clRed);
    EXPECT_EQ(pressed->Font()->Height(), -16);
    // The caption keeps its ampersand exactly as written.
    EXPECT_EQ(pressed->Caption(), "&Go");
    EXPECT_FALSE(other->Down());
    EXPECT_EQ(other->Width(), 25);
}

namespace {

// A form whose description binds a button's events to its own methods.
class TStreamForm : public TForm {
public:
    using TForm::TForm;
    // Reporting its own class name lets the reader match the description's TStreamForm to the
    // registration below.
    AnsiString ClassName() const override { return "TStreamForm"; }
    void GoClick(TObject* Sender) { Clicked.push_back(Sender); }
    std::vector<TObject*> Clicked;
};

void RegisterStreamForm() {
    RegisterShineSpdBtn();
    // Registers GoClick by name so that a description can bind an event to it.
    RegisterClass<TStreamForm>("TStreamForm", "TForm").Method("GoClick", &TStreamForm::GoClick);
}

// The lines go inside the Go block as given, so each must carry its own indentation and newline.
AnsiString ButtonDescription(const AnsiString& Lines) {
    return "object StreamForm: TStreamForm\n"
           "  object Go: TShineSpeedButton\n" +
           Lines +
           "  end\n"
           "end\n";
}

} // namespace

TEST(ShineSpeedButton, PublishesExactlyItsOwnPropertiesAmongThePlatforms) {
    RegisterShineSpdBtn();
    // Gathers every property name the registry gives for the class, inherited ones included.
    AnsiString names;
    for (const TPropInfo* p : TClassRegistry::Instance().Find("TShineSpeedButton")->AllProperties())
        names += (names.empty() ? "" : " ") + p->Name;
    // Joined with single spaces, with no space before the first name.
    EXPECT_EQ(
        names,
        // The platform's first, then the button's own, then the rest of the platform's.
        "Tag Left Top Width Height "
        "GroupIndex Down ClickDownHook AccelCharDown FrameType Transparent ActiveFrame "
        "UpFrame DownFrame ActiveImage DisabledImage DisabledHighlight DisabledShadow Colors "
        "PressedColors ShineColor Font FontHighlight FontShadow ActiveFont AllowAllUp Layout "
        "Margin Spacing Glyph OnMouseEnter OnMouseLeave "
        "Action Caption Enabled Visible OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp");
}

TEST_F(TShineFixture, DescriptionSetsThePlatformPropertiesTheButtonPublishes) {
    RegisterStreamForm();
    auto* form = new TStreamForm(Application);
    auto* action = new TBasicAction(form);
    action->SetName("GoAction");
    int executed = 0;
    action->SetOnExecute([&](TObject*) { ++executed; });
    ReadComponentRes(ButtonDescription("    Tag = 7\n"
                                       "    Caption = 'Go'\n"
                                       "    Enabled = False\n"
                                       "    Visible = False\n"
                                       "    Action = GoAction\n"
                                       "    OnDblClick = GoClick\n")
                         .c_str(),
                     "StreamForm", form);
    auto* go = dynamic_cast<TShineSpeedButton*>(form->FindComponent("Go"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Tag(), 7);
    EXPECT_EQ(go->Caption(), "Go");
    EXPECT_FALSE(go->Enabled());
    EXPECT_FALSE(go->Visible());
    EXPECT_EQ(go->Action(), action);
    // Click runs the bound action's OnExecute exactly once.
    go->Click();
    EXPECT_EQ(executed, 1);
    // OnDblClick holds the form's GoClick, bound by name from the description.
    go->OnDblClick()(go);
    EXPECT_EQ(form->Clicked, std::vector<TObject*>{go});
}

TEST_F(TShineFixture, DescriptionNamingAnUnpublishedPlatformPropertyFails) {
    RegisterStreamForm();
    // The platform control's own font, colour, parent settings, menu and client size.
    const char* const lines[] = {
        "Color = clRed",    "ParentColor = False", "ParentFont = False",    "PopupMenu = Menu1",
        "ClientWidth = 30", "ClientHeight = 30",   "DragMode = dmAutomatic"};
    for (const char* line : lines) {
        // A menu named Menu1 is made on each form, so the PopupMenu line fails on the property
        // itself and not on an unresolved name.
        auto* form = new TStreamForm(Application);
        (new TPopupMenu(form))->SetName("Menu1");
        // name is the text before the first space, e.g. ClientWidth from 'ClientWidth = 30'.
        AnsiString name = AnsiString(line).substr(0, AnsiString(line).find(' '));
        try {
            ReadComponentRes(
                ButtonDescription("    Left = 4\n    " + AnsiString(line) + "\n").c_str(),
                "StreamForm", form);
            ADD_FAILURE() << "loaded with " << line;
        } catch (const EReadError& E) {
            // The line number counts the description: object StreamForm is 1, object Go is 2 and
            // Left = 4 is 3, so the rejected line is always 4.
            EXPECT_EQ(E.Message(), "StreamForm: 4: unknown property '" + name + "'");
        }
    }
}
