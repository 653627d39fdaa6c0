/*
 * Checks TApplication against the headless host of UiTest. ExceptionText adds a closing stop, and
 * HandleException shows an error box titled with the application title unless the error is EAbort
 * or an OnException handler takes over. Exceptions thrown by click and paint handlers reach the
 * box while the message loop goes on. Run shows the main form until it is closed, and a nested
 * modal wait lets painting through but drops input until its last EndModalWait.
 */
#include "platform/ui/Application.h"

#include "UiTest.h"

#include <algorithm>
#include <stdexcept>

namespace {

TEST(ExceptionText, AppendsAStopAfterALastCharacterThatSortsAfterIt) {
    struct TCase {
        const char* Message;
        const char* Text;
    };
    // The stop is added only when the last character sorts after '.' (0x2E). "abc/" ends in '/'
    // (0x2F) and becomes "abc/."; '-' (0x2D), '!' and '\n' sort before it, so those texts stay as
    // they are. An empty message stays empty.
    const TCase cases[] = {
        {"abc", "abc."},
        {"", ""},
        {"abc.", "abc."},
        {"abc!", "abc!"}, // "!" sorts before "."
        {"abc-", "abc-"},
        {"abc/", "abc/."},
        {"v1", "v1."},
        {"ファイル x は開けません", "ファイル x は開けません."}, // a multi-byte last character
        {"a\n", "a\n"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TApplication::ExceptionText(c.Message), c.Text) << c.Message;
}

class ApplicationTest : public UiTest {};

TEST_F(ApplicationTest, HandleExceptionShowsTheErrorBoxExceptForAbort) {
    Application->SetTitle("ピコラム");
    // The value is thrown and caught inside the lambda so that HandleException runs while that
    // exception is current.
    auto raise = [](auto e) {
        try {
            throw e;
        } catch (...) {
            Application->HandleException(nullptr);
        }
    };
    raise(EAbort());
    EXPECT_TRUE(Boxes().empty());
    raise(EConvertError("bad value"));
    raise(std::runtime_error("not ours"));
    raise(42);
    // A std::runtime_error and an int still get a box, but with empty text; only the Exception's
    // message appears, with its stop added.
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[0].Caption, "ピコラム");
    EXPECT_EQ(Boxes()[0].Text, "bad value.");
    EXPECT_EQ(Boxes()[0].Buttons, std::vector<AnsiString>{"OK"});
    EXPECT_EQ(Boxes()[1].Text, "");
    EXPECT_EQ(Boxes()[2].Text, "");
}

TEST_F(ApplicationTest, TheDefaultTitleIsTheProgramsName) {
    // With no title set, the test program's own name is used.
    EXPECT_EQ(Application->Title(), "test_platform_ui");
}

TEST_F(ApplicationTest, AnExceptionInAHandlerReachesTheBoxAndTheLoopGoesOn) {
    TForm* form = NewForm();
    TProbe* p = NewProbe(form, Bounds(0, 0, 50, 50));
    int clicks = 0;
    // The handler throws on every click; the second click being counted shows the loop survived
    // the first throw.
    p->SetOnClick([&](TObject*) {
        ++clicks;
        throw Exception("failed");
    });
    Host.Click(Window(form), 5, 5);
    Host.Click(Window(form), 30, 5);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].Text, "failed.");
    // The press's capture did not outlive the failed release.
    EXPECT_EQ(GetCaptureControl(), nullptr);

    // Painting and idle are guarded the same way.
    p->Fill = clBlue;
    // A paint that throws reaches the box too, while the probe's blue fill shows the rest of the
    // form was still painted.
    struct TBadPaint : TProbe {
        using TProbe::TProbe;
        void Paint() override { throw Exception("paint"); }
    };
    auto* bad = new TBadPaint(form);
    bad->SetBounds(60, 0, 10, 10);
    bad->SetParent(form);
    Host.ProcessMessages();
    EXPECT_EQ(Boxes().back().Text, "paint.");
    EXPECT_EQ(Window(form).ScreenPixel(5, 5), clBlue); // the others still painted
}

TEST_F(ApplicationTest, OnExceptionReplacesTheBox) {
    std::vector<AnsiString> seen;
    // With a handler set, the handler gets the exception and no box is shown.
    Application->SetOnException([&](TObject*, const Exception& E) { seen.push_back(E.Message()); });
    try {
        throw Exception("x");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    EXPECT_EQ(seen, std::vector<AnsiString>{"x"});
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ApplicationTest, RunShowsTheMainFormUntilItCloses) {
    TForm* main = nullptr;
    TForm* second = nullptr;
    // The first form created becomes the main form; the second is never shown.
    Application->CreateForm(main);
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), main);
    bool shownWhileRunning = false;
    // The run handler executes inside Run. Closing the main window ends Run, sets Terminated and
    // asks the host to quit.
    Host.SetRunHandler([&] {
        shownWhileRunning = main->Visible() && Window(main).Visible();
        Host.RequestClose(Window(main));
    });
    Application->Run();
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(Host.QuitRequested());
    EXPECT_FALSE(second->Visible());
}

TEST_F(ApplicationTest, ClosingAnotherFormHidesIt) {
    TForm* main = nullptr;
    TForm* other = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(other);
    main->Show();
    other->Show();
    // Closing a form that is not the main form only hides it and does not end the application.
    Host.RequestClose(Window(other));
    EXPECT_FALSE(other->Visible());
    EXPECT_FALSE(Application->Terminated());
    TCloseAction asked = caNone;
    // OnClose is offered caHide and switches it to caFree. The form is freed only once messages
    // are processed, leaving just the main form as a component.
    other->SetOnClose([&](TObject*, TCloseAction& Action) {
        asked = Action;
        Action = caFree;
    });
    other->Show();
    Host.RequestClose(Window(other));
    EXPECT_EQ(asked, caHide);
    Host.ProcessMessages();
    EXPECT_EQ(Application->ComponentCount(), 1);
}

TEST_F(ApplicationTest, FreeingTheMainFormForgetsIt) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    // Deleting the main form clears MainForm, so Run has no form to wait on.
    delete main;
    EXPECT_EQ(Application->MainForm(), nullptr);
    Application->Run(); // returns at once
}

TEST_F(ApplicationTest, AModalWaitPaintsButLetsNoInputThroughAndShowsTheBusyCursor) {
    TForm* form = NewForm();
    TProbe* p = NewProbe(form, Bounds(10, 10, 50, 50));
    int keys = 0;
    form->SetOnKeyDown([&](TObject*, std::uint16_t&, TShiftState) { ++keys; });
    Host.ProcessMessages();
    Application->BeginModalWait();
    Application->BeginModalWait(); // waits nest
    // Two begins and one end leave the wait still open, so the busy cursor stays.
    Application->EndModalWait();
    EXPECT_TRUE(Host.Busy());
    const int paints = p->Paints;
    // An exposure is still painted during the wait, while the click, key and close request below
    // are all dropped.
    Window(form).Expose(Window(form).ClientRect());
    Host.Click(Window(form), 20, 20);
    Host.Key(Window(form), 'A', {}, 'a');
    Host.RequestClose(Window(form));
    Host.ProcessMessages();
    EXPECT_GT(p->Paints, paints);
    EXPECT_EQ(Window(form).ScreenPixel(20, 20), clRed);
    EXPECT_TRUE(p->Log.empty());
    EXPECT_EQ(p->Count(CM_MOUSEENTER), 0);
    EXPECT_EQ(keys, 0);
    EXPECT_TRUE(form->Visible());

    // This end matches the first begin and closes the wait.
    Application->EndModalWait();
    EXPECT_FALSE(Host.Busy());
    Host.ProcessMessages();
    EXPECT_EQ(p->Count(CM_MOUSEENTER), 1); // the pointer is over it now that the wait is over
    Host.Click(Window(form), 20, 20);
    // A plain press: the one dropped during the wait pairs with none.
    EXPECT_NE(std::find(p->Log.begin(), p->Log.end(), "down L 10,10"), p->Log.end());
    EXPECT_EQ(std::find(p->Log.begin(), p->Log.end(), "dblclick"), p->Log.end());
}

} // namespace
