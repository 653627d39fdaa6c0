#include "UiTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpeedButton.h"

namespace {

using TChange = THeadlessWindow::TAccessibleChange;

// A form as a screen reader sees it: a picture, a text, a hidden text, a shape (nothing to
// read) and a container (nothing by itself) holding a button.
class AccessibleTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Form = NewForm();
        Form->SetCaption("ボード");
        Shape = Make<TShape>(Form, Bounds(0, 0, 200, 100));
        Picture = Make<TImage>(Form, Bounds(0, 0, 50, 60));
        Picture->SetAccessibleName("セル1、画像なし");
        Text = Make<TLabel>(Form, Bounds(60, 0, 30, 12));
        Text->SetAutoSize(false);
        Text->SetCaption("&File && more");
        Text->SetBoundsRect(Bounds(60, 0, 30, 12));
        Hidden = Make<TLabel>(Form, Bounds(60, 20, 30, 12));
        Hidden->SetVisible(false);
        Box = Make<TWinControl>(Form, Bounds(100, 40, 80, 50));
        Button = Make<TSpeedButton>(Box, Bounds(5, 6, 40, 20));
        Button->SetCaption("&OK");
        Window(Form).ClearAccessibleChanges();
    }

    template <class T> T* Make(TWinControl* Parent, TRect Bounds) {
        auto* control = new T(Form);
        control->SetBoundsRect(Bounds);
        control->SetParent(Parent);
        return control;
    }
    const std::vector<TChange>& Changes() { return Window(Form).AccessibleChanges(); }

    TForm* Form = nullptr;
    TShape* Shape = nullptr;
    TImage* Picture = nullptr;
    TLabel* Text = nullptr;
    TLabel* Hidden = nullptr;
    TWinControl* Box = nullptr;
    TSpeedButton* Button = nullptr;
};

TEST_F(AccessibleTest, TheTreeHoldsTheVisibleControlsThatSaySomething) {
    EXPECT_EQ(Window(Form).Events().HostAccessible(), Form);
    EXPECT_EQ(Form->AccessibleRole(), THostAccessibleRole::Window);
    EXPECT_EQ(Form->AccessibleName(), "ボード");
    EXPECT_EQ(Form->AccessibleParent(), nullptr);
    EXPECT_EQ(Form->AccessibleChildren(), (std::vector<THostAccessible*>{Picture, Text, Button}));

    struct TCase {
        THostAccessible* Node;
        THostAccessibleRole Role;
        AnsiString Name;
        TRect Bounds; // in the form's client coordinates
    };
    const TCase cases[] = {
        {Picture, THostAccessibleRole::Graphic, "セル1、画像なし", Bounds(0, 0, 50, 60)},
        {Text, THostAccessibleRole::StaticText, "File & more", Bounds(60, 0, 30, 12)},
        {Button, THostAccessibleRole::Button, "OK", Bounds(105, 46, 40, 20)},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Node->AccessibleRole(), c.Role) << c.Name;
        EXPECT_EQ(c.Node->AccessibleName(), c.Name);
        EXPECT_EQ(c.Node->AccessibleBounds(), c.Bounds) << c.Name;
        // The container in between is skipped on the way up too.
        EXPECT_EQ(c.Node->AccessibleParent(), Form) << c.Name;
        EXPECT_TRUE(c.Node->AccessibleChildren().empty()) << c.Name;
    }
    EXPECT_EQ(Shape->AccessibleRole(), THostAccessibleRole::None);
    EXPECT_EQ(Box->AccessibleRole(), THostAccessibleRole::None);

    // A text shown as written keeps its "&"; so does a name given on purpose.
    Text->SetShowAccelChar(false);
    EXPECT_EQ(Text->AccessibleName(), "&File && more");
    Text->SetShowAccelChar(true);
    Text->SetAccessibleName("R&D");
    EXPECT_EQ(Text->AccessibleName(), "R&D");
}

TEST_F(AccessibleTest, HidingAContainerTakesItsChildrenOut) {
    Box->SetVisible(false);
    EXPECT_EQ(Form->AccessibleChildren(), (std::vector<THostAccessible*>{Picture, Text}));
    Hidden->SetVisible(true);
    EXPECT_EQ(Form->AccessibleChildren(), (std::vector<THostAccessible*>{Picture, Text, Hidden}));
}

TEST_F(AccessibleTest, TheWindowHearsOfNamesVisibilityAndEnds) {
    Picture->SetAccessibleName("セル1、画像あり");
    Picture->SetAccessibleName("セル1、画像あり"); // unchanged: nothing to tell
    Picture->SetCaption("ignored");                // the name given holds
    Text->SetCaption("②");                         // the name follows the caption
    Text->SetVisible(false);
    Text->SetVisible(true);
    Shape->SetVisible(false); // nothing to read: nothing to tell
    Box->SetVisible(false);   // its button goes with it
    EXPECT_EQ(Changes(), (std::vector<TChange>{{Picture, THostAccessibleChange::Name},
                                               {Text, THostAccessibleChange::Name},
                                               {Text, THostAccessibleChange::Hidden},
                                               {Text, THostAccessibleChange::Shown},
                                               {Button, THostAccessibleChange::Hidden}}));
    EXPECT_EQ(Text->AccessibleName(), "②");

    // A control leaves the window when it moves to another form, and when it is freed.
    TForm* other = NewForm();
    Window(Form).ClearAccessibleChanges();
    Window(other).ClearAccessibleChanges();
    Text->SetParent(other);
    Picture->SetParent(Box); // the same window: nothing to tell
    delete Text;
    EXPECT_EQ(Changes(), (std::vector<TChange>{{Text, THostAccessibleChange::Removed}}));
    EXPECT_EQ(Window(other).AccessibleChanges(),
              (std::vector<TChange>{{Text, THostAccessibleChange::Removed}}));
}

} // namespace
