/*
 * Exercises forms and their controls through a headless host that records what each window shows
 * and which menus or message boxes open. UiTest supplies the forms, the probe controls that count
 * their paints and messages, and the Host that runs the message loop and fakes keys, clicks, drops
 * and time. Paint tests trace a change from Invalidate into the form's dirty region, then to the
 * surface and the screen. Key tests show that menu shortcuts take a key before controls are
 * offered it. Drop tests check the HDROP handle's queries and release. Description tests build a
 * whole form from its text.
 */
#include "platform/ui/Form.h"

#include "UiTest.h"
#include "platform/base/FormReader.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StockClasses.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiClasses.h"

#include <array>

namespace {

class PaintTest : public UiTest {};

// The red probe covers x 10..29, y 5..14 and the blue one x 25..44, y 0..9; the later probe is on
// top, so their overlap (29, 9) is blue, while (29, 10) lies just below blue and stays red. Each
// point is checked both on the screen and on the form's canvas.
TEST_F(PaintTest, ControlsPaintInStackingOrderEachClippedToItself) {
    TForm* form = NewForm(60, 20);
    NewProbe(form, Bounds(10, 5, 20, 10), clRed);
    NewProbe(form, Bounds(25, 0, 20, 10), clBlue);
    form->Repaint();
    const THeadlessWindow& w = Window(form);
    struct TCase {
        int X, Y;
        TColor Color;
    };
    const TCase cases[] = {
        {9, 5, clWhite},   {10, 5, clRed},    {24, 14, clRed}, {25, 5, clBlue},
        {44, 9, clBlue},   {45, 9, clWhite},  {29, 10, clRed}, {29, 9, clBlue},
        {30, 12, clWhite}, {10, 15, clWhite}, {0, 0, clWhite},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(w.ScreenPixel(c.X, c.Y), c.Color) << c.X << "," << c.Y;
        EXPECT_EQ(form->Canvas()->Pixels(c.X, c.Y), c.Color) << c.X << "," << c.Y;
    }
}

// The panel spans x 10..29, y 10..19, so its child's origin lands at (25, 15) on the form; the
// child's 20 by 20 area would reach (44, 34) but is cut at the panel's edges.
TEST_F(PaintTest, ContainersClipTheirChildren) {
    TForm* form = NewForm(60, 30);
    auto* panel = new TWinControl(form);
    panel->SetBounds(10, 10, 20, 10);
    panel->SetColor(clYellow);
    panel->SetParent(form);
    NewProbe(panel, Bounds(15, 5, 20, 20), clRed);
    form->Repaint();
    const THeadlessWindow& w = Window(form);
    EXPECT_EQ(w.ScreenPixel(10, 10), clYellow);
    EXPECT_EQ(w.ScreenPixel(25, 15), clRed);
    EXPECT_EQ(w.ScreenPixel(29, 19), clRed);
    EXPECT_EQ(w.ScreenPixel(30, 15), clWhite); // the child reaches past the panel
    EXPECT_EQ(w.ScreenPixel(25, 20), clWhite);
}

// Invalidate only adds to the form's dirty region and the message loop paints it later. Repaint
// paints and shows at once. Invalidate followed by Update does the same.
TEST_F(PaintTest, InvalidatePaintsLaterRepaintPaintsAndShowsNow) {
    TForm* form = NewForm(40, 20);
    TProbe* p = NewProbe(form, Bounds(0, 0, 10, 10), clRed);
    Host.ProcessMessages();
    const THeadlessWindow& w = Window(form);
    ASSERT_EQ(w.ScreenPixel(5, 5), clRed);

    p->Fill = clBlue;
    p->Invalidate();
    EXPECT_EQ(w.ScreenPixel(5, 5), clRed); // nothing until the loop comes round
    EXPECT_FALSE(form->Dirty().Empty());
    Host.ProcessMessages();
    EXPECT_EQ(w.ScreenPixel(5, 5), clBlue);
    EXPECT_TRUE(form->Dirty().Empty());

    p->Fill = clLime;
    int paints = p->Paints;
    p->Repaint();
    EXPECT_EQ(p->Paints, paints + 1);
    EXPECT_EQ(w.ScreenPixel(5, 5), clLime); // shown before Repaint returned

    p->Fill = clRed;
    p->Invalidate();
    p->Update();
    EXPECT_EQ(w.ScreenPixel(5, 5), clRed);
}

// Hiding or moving a control must repaint the area it leaves, so the probe beneath shows again at
// its old place.
TEST_F(PaintTest, HidingAControlShowsWhatIsBeneath) {
    TForm* form = NewForm(40, 20);
    NewProbe(form, Bounds(0, 0, 10, 10), clRed);
    TProbe* top = NewProbe(form, Bounds(0, 0, 10, 10), clBlue);
    Host.ProcessMessages();
    EXPECT_EQ(Window(form).ScreenPixel(5, 5), clBlue);
    top->SetVisible(false);
    Host.ProcessMessages();
    EXPECT_EQ(Window(form).ScreenPixel(5, 5), clRed);
    top->SetVisible(true);
    top->SetLeft(20);
    Host.ProcessMessages();
    EXPECT_EQ(Window(form).ScreenPixel(5, 5), clRed);
    EXPECT_EQ(Window(form).ScreenPixel(25, 5), clBlue);
}

// Without csOpaque, a repaint of the top probe also repaints the probe beneath, because the top
// one may leave gaps. With csOpaque it is trusted to cover its own area fully, so beneath paints
// no more.
TEST_F(PaintTest, AnOpaqueControlSparesWhatLiesBeneathIt) {
    TForm* form = NewForm(40, 20);
    TProbe* beneath = NewProbe(form, Bounds(0, 0, 20, 20), clRed);
    TProbe* top = NewProbe(form, Bounds(0, 0, 10, 10), clBlue);
    Host.ProcessMessages();
    int before = beneath->Paints;
    top->Repaint();
    EXPECT_EQ(beneath->Paints, before + 1); // it may show through
    top->SetControlStyle(top->ControlStyle() | csOpaque);
    top->Repaint();
    EXPECT_EQ(beneath->Paints, before + 1);
    EXPECT_EQ(Window(form).ScreenPixel(5, 5), clBlue);
}

// Left covers x 0..9 and right x 10..19, so together they hide all of beneath (x 0..19, y 0..9).
TEST_F(PaintTest, OnlyWhatOpaqueControlsLeaveUncoveredIsPaintedBeneathThem) {
    TForm* form = NewForm(40, 20);
    TProbe* beneath = NewProbe(form, Bounds(0, 0, 20, 10), clRed);
    TProbe* left = NewProbe(form, Bounds(0, 0, 10, 10), clBlue);
    TProbe* right = NewProbe(form, Bounds(10, 0, 10, 10), clLime);
    for (TProbe* p : {left, right})
        p->SetControlStyle(p->ControlStyle() | csOpaque);
    Host.ProcessMessages();
    // Two opaque controls side by side hide it together, though neither covers it alone.
    int before = beneath->Paints;
    // Even a repaint of the whole form skips beneath while the opaque pair covers it.
    form->Repaint();
    EXPECT_EQ(beneath->Paints, before);
    // Once a gap opens between them it paints, and shows only there.
    right->SetLeft(12);
    // With right at x 12..21, the columns 10 and 11 open, so beneath paints; x 22 is past
    // everything, and y 12 lies below beneath's height of 10.
    form->Repaint();
    EXPECT_EQ(beneath->Paints, before + 1);
    const THeadlessWindow& w = Window(form);
    struct TCase {
        int X;
        TColor Color;
    };
    for (const TCase& c : {TCase{9, clBlue}, TCase{10, clRed}, TCase{11, clRed}, TCase{12, clLime},
                           TCase{21, clLime}, TCase{22, clWhite}})
        EXPECT_EQ(w.ScreenPixel(c.X, 5), c.Color) << c.X;
    EXPECT_EQ(w.ScreenPixel(5, 12), clWhite);
}

// The dirty region keeps the two invalidated rectangles apart instead of joining them into one
// bounding box, so neither the probe between them nor the form's background at (15, 5) is painted.
TEST_F(PaintTest, TwoInvalidatedAreasRepaintNothingBetweenThem) {
    TForm* form = NewForm(60, 20);
    TProbe* a = NewProbe(form, Bounds(0, 0, 10, 10), clRed);
    TProbe* between = NewProbe(form, Bounds(20, 0, 10, 10), clRed);
    TProbe* b = NewProbe(form, Bounds(40, 0, 10, 10), clRed);
    Host.ProcessMessages();
    const int paints = between->Paints;
    a->Fill = clBlue;
    b->Fill = clBlue;
    between->Fill = clLime; // not invalidated: the screen must not change there
    // The form's background between them must not be painted either.
    form->Surface()->SetPixel(15, 5, clYellow);
    a->Invalidate();
    b->Invalidate();
    EXPECT_FALSE(form->Dirty().Contains({15, 5}));
    Host.ProcessMessages();
    const THeadlessWindow& w = Window(form);
    EXPECT_EQ(w.ScreenPixel(5, 5), clBlue);
    EXPECT_EQ(w.ScreenPixel(45, 5), clBlue);
    EXPECT_EQ(between->Paints, paints);
    EXPECT_EQ(w.ScreenPixel(25, 5), clRed);
    EXPECT_EQ(form->Surface()->GetPixel(15, 5), clYellow);
    EXPECT_TRUE(form->Dirty().Empty());
}

// The surface is reallocated at the new client size as a 32-bit bitmap, and the host window's
// client width follows it.
TEST_F(PaintTest, ResizingTheFormResizesItsSurface) {
    TForm* form = NewForm(40, 20);
    form->SetClientWidth(70);
    form->SetClientHeight(30);
    EXPECT_EQ(form->Surface()->Width(), 70);
    EXPECT_EQ(form->Surface()->Height(), 30);
    EXPECT_EQ(form->Surface()->PixelFormat(), pf32bit);
    EXPECT_EQ(Window(form).Params().ClientWidth, 70);
    Host.ProcessMessages();
    EXPECT_EQ(Window(form).ScreenPixel(69, 29), clWhite);
}

// The window's parameters follow each form setting: a tool-window border is not resizable. Left
// 100 and Top 50 are NewForm's default placement, as the menu test below also assumes.
TEST_F(PaintTest, WindowSettingsFollowTheForm) {
    TForm* form = NewForm();
    form->SetBorderStyle(bsToolWindow);
    form->SetFormStyle(fsStayOnTop);
    form->SetCaption("ピコラム");
    const THostWindowParams& p = Window(form).Params();
    EXPECT_TRUE(p.ToolWindow);
    EXPECT_TRUE(p.StayOnTop);
    EXPECT_FALSE(p.Resizable);
    EXPECT_EQ(Window(form).Caption(), "ピコラム");
    EXPECT_EQ(p.Left, 100);
    EXPECT_EQ(p.Top, 50);
}

class KeyTest : public UiTest {};

// Ctrl+S matches the menu item's shortcut, so the item clicks and no control sees a dialog char.
TEST_F(KeyTest, MenuShortcutsComeFirstThenDialogCharsToTheControls) {
    TForm* form = NewForm();
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetShortCut(ShortCut('S', ssCtrl));
    int clicks = 0;
    item->SetOnClick([&](TObject*) { ++clicks; });
    menu->Items()->Add(item);
    form->SetPopupMenu(menu);
    TProbe* first = NewProbe(form, Bounds(0, 0, 1, 1));
    TProbe* taker = NewProbe(form, Bounds(0, 0, 1, 1));
    TProbe* last = NewProbe(form, Bounds(0, 0, 1, 1));
    // CM_DIALOGCHAR is offered to the controls in order until one answers nonzero: first sees it,
    // taker answers 1, and last is never asked.
    taker->AnswerMsg = CM_DIALOGCHAR;
    taker->Answer = 1;

    Host.Key(Window(form), 'S', ssCtrl, U's');
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(first->Count(CM_DIALOGCHAR), 0);

    Host.Key(Window(form), 'S', {}, U's');
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(first->Count(CM_DIALOGCHAR), 1);
    EXPECT_EQ(taker->Count(CM_DIALOGCHAR), 1);
    EXPECT_EQ(last->Count(CM_DIALOGCHAR), 0);

    Host.Key(Window(form), VK_F5, {});
    EXPECT_EQ(first->Count(CM_DIALOGCHAR), 1); // no character, no dialog char
}

// The menu opens at the pointer's screen position, which is its client position plus the client
// origin (100, 50): (150, 60) opens at (250, 110). A pointer outside the client area, such as x
// -30, or y 100 on a client 100 high, opens the menu at the client origin. A control's own menu is
// chosen over the form's.
TEST_F(KeyTest, MenuKeyAndShiftF10OpenTheMenuAsARightClickWould) {
    TForm* form = NewForm(); // client area at (100, 50), 200 by 100
    auto* formMenu = new TPopupMenu(form);
    auto* formItem = new TMenuItem(form);
    formItem->SetName("FormItem");
    formMenu->Items()->Add(formItem);
    form->SetPopupMenu(formMenu);
    TProbe* own = NewProbe(form, Bounds(10, 10, 40, 40));
    auto* ownMenu = new TPopupMenu(form);
    auto* ownItem = new TMenuItem(form);
    ownItem->SetName("OwnItem");
    ownMenu->Items()->Add(ownItem);
    own->SetPopupMenu(ownMenu);

    struct TCase {
        const char* What;
        std::uint16_t Key;
        TShiftState Shift;
        TPoint Pointer;   // client coordinates
        const char* Menu; // the first item's name, "" for no menu
        TPoint At;        // where it opens, on the screen
    };
    const TCase cases[] = {
        {"Menu key over the form", VK_APPS, {}, {150, 60}, "FormItem", {250, 110}},
        {"Shift+F10 over the form", VK_F10, ssShift, {150, 60}, "FormItem", {250, 110}},
        {"with the left button held", VK_F10, ssShift | ssLeft, {150, 60}, "FormItem", {250, 110}},
        {"over a control with its own menu", VK_APPS, {}, {20, 30}, "OwnItem", {120, 80}},
        {"pointer off the form", VK_APPS, {}, {-30, 60}, "FormItem", {100, 50}},
        {"pointer below the form", VK_F10, ssShift, {150, 100}, "FormItem", {100, 50}},
        {"plain F10", VK_F10, {}, {150, 60}, "", {}},
        {"Ctrl+Shift+F10", VK_F10, ssShift | ssCtrl, {150, 60}, "", {}},
        {"Alt with the Menu key", VK_APPS, ssAlt, {150, 60}, "", {}},
    };
    for (const TCase& c : cases) {
        Host.MouseMove(Window(form), c.Pointer.X, c.Pointer.Y);
        // The log is cleared after the move so that only what this key opens is counted.
        Host.ClearLog();
        Host.Key(Window(form), c.Key, c.Shift);
        if (*c.Menu == 0) {
            EXPECT_TRUE(Host.Log().empty()) << c.What;
            continue;
        }
        // Exactly one log entry, the menu, must appear for a case that opens one.
        ASSERT_EQ(Host.Log().size(), 1u) << c.What;
        const THeadlessLogEntry& menu = Host.Log()[0];
        EXPECT_EQ(menu.Kind, THeadlessLogEntry::Menu) << c.What;
        EXPECT_EQ(menu.Items.at(0).Name, c.Menu) << c.What;
        EXPECT_EQ(menu.At, c.At) << c.What;
    }
}

// The queued choice is taken when the menu opens, so the Menu key runs Item's handler.
TEST_F(KeyTest, TheMenuKeyOpensAMenuThatRunsTheChosenItemButNeverASecondShortCut) {
    TForm* form = NewForm();
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetName("Item");
    int clicks = 0;
    item->SetOnClick([&](TObject*) { ++clicks; });
    menu->Items()->Add(item);
    // An item that takes Shift+F10 as its own shortcut keeps it.
    auto* taker = new TMenuItem(form);
    taker->SetShortCut(ShortCut(VK_F10, ssShift));
    int taken = 0;
    taker->SetOnClick([&](TObject*) { ++taken; });
    menu->Items()->Add(taker);
    form->SetPopupMenu(menu);

    Host.QueueMenuChoice("Item");
    Host.Key(Window(form), VK_APPS, {});
    EXPECT_EQ(clicks, 1);
    Host.ClearLog();
    // Shift+F10 matches the taker's shortcut first, so its handler runs and no menu opens (the log
    // stays empty).
    Host.Key(Window(form), VK_F10, ssShift);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(Host.Log().empty());
}

// A form without any menu ignores the keys.
TEST_F(KeyTest, TheMenuKeyOnAFormWithoutMenusDoesNothing) {
    // With no menu anywhere, the Menu key still sends WM_CONTEXTMENU, once, to the probe under the
    // pointer, and nothing opens.
    TForm* form = NewForm();
    TProbe* probe = NewProbe(form, Bounds(0, 0, 200, 100));
    Host.MouseMove(Window(form), 50, 50);
    Host.Key(Window(form), VK_APPS, {});
    EXPECT_TRUE(Host.Log().empty());
    EXPECT_EQ(probe->Count(WM_CONTEXTMENU), 1);
}

class DropTest : public UiTest {};

// The form handles WM_DROPFILES itself. It asks for the count with index 0xFFFFFFFF, then asks
// each name's length with a null buffer and adds 1 for the terminator. It reads the name and the
// drop point, and releases the handle with DragFinish.
TEST_F(DropTest, DroppedFilesArriveWithAHandleThatHoldsWholePaths) {
    struct TDropForm : TForm {
        using TForm::TForm;
        std::vector<AnsiString> Paths;
        unsigned Count = 0;
        TPoint At;
        HDROP Drop = 0;
        void Dispatch(TMessage& M) override {
            if (M.Msg != WM_DROPFILES) {
                TForm::Dispatch(M);
                return;
            }
            Drop = static_cast<HDROP>(M.WParam);
            Count = DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 260);
            for (unsigned i = 0; i < Count; ++i) {
                std::vector<char> buffer(DragQueryFile(Drop, i, nullptr, 0) + 1);
                DragQueryFile(Drop, i, buffer.data(), static_cast<unsigned>(buffer.size()));
                Paths.emplace_back(buffer.data());
            }
            DragQueryPoint(Drop, &At);
            DragFinish(Drop);
        }
    };
    auto* form = new TDropForm(Application);
    form->Show();
    DragAcceptFiles(form->Handle(), true);
    EXPECT_TRUE(Window(form).AcceptsDrops());
    // The path runs well past 260 bytes, so the test shows that names are not cut at that length.
    const AnsiString longPath = "/tmp/" + AnsiString(300, 'a') + "/写真.jpg";
    Host.DropFiles(Window(form), {longPath, "/tmp/b.bmp"}, Point(7, 8));
    EXPECT_EQ(form->Count, 2u);
    EXPECT_EQ(form->Paths, (std::vector<AnsiString>{longPath, "/tmp/b.bmp"}));
    EXPECT_EQ(form->At, Point(7, 8));
    // After DragFinish the handle is dead, and a count query on it answers 0.
    EXPECT_FALSE(DropAlive(form->Drop));
    EXPECT_EQ(DragQueryFile(form->Drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

// The buffer of 8 holds at most 7 bytes plus a terminator. "/x/写" takes 6 bytes, and adding 真
// would need 9, so the copy stops at 6 rather than splitting a character.
TEST(DropHandle, ABufferTooShortCutsBeforeACharacter) {
    HDROP drop = CreateDrop({"/x/写真.jpg"}, {});
    std::array<char, 8> buffer{};
    // "/x/" is 3 bytes, each of the two characters 3 more: 7 bytes would cut the second one.
    EXPECT_EQ(DragQueryFile(drop, 0, buffer.data(), 8), 6u);
    EXPECT_STREQ(buffer.data(), "/x/写");
    // Index 1 is past the single file, so 0 bytes are copied.
    EXPECT_EQ(DragQueryFile(drop, 1, buffer.data(), 8), 0u);
    // The full length is 3 + 3 + 3 + 4 (".jpg") = 13, without the terminator.
    EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 13u);
    DragFinish(drop);
    EXPECT_FALSE(DropAlive(drop));
}

// An exception from the drop handler still releases the handle. The exception's message is shown
// once in a message box, with a period appended.
TEST_F(DropTest, AHandlerThatThrowsStillReleasesTheDrop) {
    struct TThrowingForm : TForm {
        using TForm::TForm;
        HDROP Drop = 0;
        void Dispatch(TMessage& M) override {
            if (M.Msg == WM_DROPFILES) {
                Drop = static_cast<HDROP>(M.WParam);
                throw Exception("ファイル x は開けません");
            }
            TForm::Dispatch(M);
        }
    };
    auto* form = new TThrowingForm(Application);
    form->Show();
    DragAcceptFiles(form->Handle(), true);
    Host.DropFiles(Window(form), {"/x"}, Point(1, 1));
    EXPECT_NE(form->Drop, 0u);
    EXPECT_FALSE(DropAlive(form->Drop));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text, "ファイル x は開けません.");
}

// The control and stock classes are registered so that the reader can create TWinControl, TTimer
// and TPopupMenu by the class names in a description.
class DescriptionTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterControlClasses();
        RegisterStockClasses();
    }
};

// A form read from its description, as the program's forms are.
class TSmallForm : public TForm {
public:
    // The form reads its own description while it is being constructed. ClassName must match the
    // "TSmallForm" named in the text's first line.
    explicit TSmallForm(TComponent* AOwner) : TForm(AOwner) {
        ReadComponentRes(Text, "TSmallForm", this);
    }
    AnsiString ClassName() const override { return "TSmallForm"; }
    void Panel1Click(TObject*) { ++Clicks; }
    void Timer1Timer(TObject*) { ++Ticks; }
    int Clicks = 0;
    int Ticks = 0;

    static const char* Text;
};

const char* TSmallForm::Text = R"(object SmallForm: TSmallForm
  Left = 20
  Top = 30
  BorderStyle = bsToolWindow
  Caption = 'small'
  ClientHeight = 60
  ClientWidth = 80
  Color = clWhite
  Font.Name = 'IPAPGothic'
  Font.Height = -12
  FormStyle = fsStayOnTop
  HorzScrollBar.Visible = False
  PopupMenu = Menu1
  PixelsPerInch = 96
  TextHeight = 12
  object Panel1: TWinControl
    Left = 10
    Top = 10
    Width = 40
    Height = 30
    Color = clYellow
    OnClick = Panel1Click
    object Inner1: TGraphicControl
      Left = 5
      Top = 5
      Width = 10
      Height = 10
    end
  end
  object Timer1: TTimer
    Interval = 50
    OnTimer = Timer1Timer
  end
  object Menu1: TPopupMenu
    object Item1: TMenuItem
      Caption = '&Item'
    end
  end
end
)";

// Registering the methods by name lets the reader bind OnClick = Panel1Click and OnTimer =
// Timer1Timer to this form.
TEST_F(DescriptionTest, ASmallFormReadsItsControlsAndSettings) {
    RegisterClass<TSmallForm>("TSmallForm", "TForm")
        .Method("Panel1Click", &TSmallForm::Panel1Click)
        .Method("Timer1Timer", &TSmallForm::Timer1Timer);
    TSmallForm* form = nullptr;
    // The first form created becomes the main form.
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Application->MainForm(), form);
    EXPECT_EQ(form->ClientWidth(), 80);
    EXPECT_EQ(form->ClientHeight(), 60);
    EXPECT_EQ(form->BorderStyle(), bsToolWindow);
    EXPECT_EQ(form->FormStyle(), fsStayOnTop);
    EXPECT_FALSE(form->HorzScrollBar()->Visible());
    EXPECT_EQ(form->Font()->Name(), "IPAPGothic");
    auto* panel = dynamic_cast<TWinControl*>(form->FindComponent("Panel1"));
    auto* inner = dynamic_cast<TGraphicControl*>(form->FindComponent("Inner1"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(panel->Parent(), form);
    EXPECT_EQ(inner->Parent(), panel);
    // Inner1 sets no font, so it takes the panel's font, which the panel takes from the form.
    EXPECT_EQ(inner->Font()->Name(), "IPAPGothic"); // through the panel
    ASSERT_NE(form->PopupMenu(), nullptr);
    EXPECT_EQ(form->PopupMenu()->Name(), "Menu1");
    EXPECT_EQ(form->PopupMenu()->Items()->Count(), 1);
    EXPECT_EQ(form->Caption(), "small");

    form->Show();
    // (12, 12) falls in Panel1 (x 10..49, y 10..39) but outside Inner1, which starts at (15, 15)
    // on the form.
    Host.Click(Window(form), 12, 12);
    EXPECT_EQ(form->Clicks, 1);
    Host.ProcessMessages();
    EXPECT_EQ(Window(form).ScreenPixel(12, 12), clYellow);
    EXPECT_EQ(Window(form).ScreenPixel(5, 5), clWhite);

    // The timer started once the whole description was read.
    Host.Advance(100);
    // With a 50 ms interval, 100 ms of time gives 2 ticks.
    EXPECT_EQ(form->Ticks, 2);
}

// Where the screen's ratio is above 1 the form paints a second picture at that ratio, each
// dirty area once per picture; the surface stays the board at its own size.
TEST_F(PaintTest, AtADeviceRatioEachDirtyAreaPaintsOncePerPicture) {
    TForm* form = NewForm(40, 20);
    TProbe* probe = NewProbe(form, Bounds(5, 5, 10, 10), clRed);
    Host.ProcessMessages();
    const THeadlessWindow& w = Window(form);
    EXPECT_EQ(probe->Paints, 1);
    EXPECT_EQ(form->DeviceScale(), 1);
    EXPECT_TRUE(w.DeviceScreen().Empty());

    // A new ratio paints the whole board at it, once.
    Host.SetDevicePixelRatio(2);
    Host.ProcessMessages();
    EXPECT_EQ(probe->Paints, 3);
    EXPECT_EQ(form->DeviceScale(), 2);
    ASSERT_EQ(w.DeviceScreen().Width(), 80);
    ASSERT_EQ(w.DeviceScreen().Height(), 40);
    EXPECT_EQ(w.Screen().Width(), 40);
    // At ratio 2 each device pixel (x, y) must equal the screen pixel (x / 2, y / 2).
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(w.DeviceScreen().GetPixel(x, y), w.ScreenPixel(x / 2, y / 2))
                << x << "," << y;

    probe->Fill = clBlue;
    probe->Invalidate();
    Host.ProcessMessages();
    EXPECT_EQ(probe->Paints, 5);
    EXPECT_EQ(w.ScreenPixel(5, 5), clBlue);
    // The probe at x 5..14 covers device pixels 10..29.
    EXPECT_EQ(w.DeviceScreen().GetPixel(10, 10), clBlue);
    EXPECT_EQ(w.DeviceScreen().GetPixel(29, 29), clBlue);
    EXPECT_EQ(w.DeviceScreen().GetPixel(30, 30), clWhite);
    EXPECT_EQ(form->Canvas()->Pixels(5, 5), clBlue);

    // Back at ratio 1: one picture again.
    Host.SetDevicePixelRatio(1);
    Host.ProcessMessages();
    EXPECT_EQ(probe->Paints, 6);
    EXPECT_EQ(form->DeviceScale(), 1);
    EXPECT_TRUE(w.DeviceScreen().Empty());
    probe->Invalidate();
    Host.ProcessMessages();
    EXPECT_EQ(probe->Paints, 7);
}

} // namespace
