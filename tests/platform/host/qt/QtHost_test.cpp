/*
 * Drives the Qt host through real Qt widgets: windows, painting, mouse and key input, drag and
 * drop, message boxes, popup menus, the save dialog, timers, posted tasks, waiting on a
 * descriptor, the busy state, palette changes and window lookup. A global gtest environment builds
 * the single TQtHost before the first test and destroys it after the last; each test reaches it
 * through Host(). TRecordingForm plays the form's part. It receives the host's callbacks and
 * records them, and it paints a known per-pixel pattern so grabbed images can be checked exactly.
 * Modal cases give TModalAnswer a callback that is handed the dialog or menu widget to inspect and
 * answer, then check what the host call returned and the Found flag.
 */
#include "platform/host/qt/QtHost.h"

#include "platform/graphics/Bitmap.h"
#include "platform/host/qt/QtSaveDialog.h"
#include "platform/host/qt/QtWindow.h"
#include "support/qt/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// One Qt application for the whole program, as Qt wants; the desktop's own dialogs cannot
// be driven from a test.
class TQtEnvironment : public testing::Environment {
public:
    // The attribute is set before the host is constructed, so it is already in force for every
    // dialog the tests open.
    void SetUp() override {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        Host = std::make_unique<TQtHost>(Argc, Argv);
    }
    // Resetting here ends the host once, after the last test of the run.
    void TearDown() override { Host.reset(); }

    // Static so that Host() can reach it without holding the environment object.
    static inline std::unique_ptr<TQtHost> Host;

private:
    // Argc, Name and Argv are members so they live as long as the host they were handed to. Name
    // is a writable array because Argv holds plain char pointers.
    int Argc = 1;
    char Name[16] = "qt-host-test";
    char* Argv[2] = {Name, nullptr};
};

// Registering during static initialisation hands the environment to gtest, which runs its SetUp
// before any test.
const auto* const Environment = testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Valid only between the environment's SetUp and TearDown, so it may be called only from inside
// tests.
TQtHost& Host() {
    return *TQtEnvironment::Host;
}

// A form stand-in on a real window: paints a pattern into its surface and records the rest.
class TRecordingForm : public THostWindowEvents {
public:
    // The surface gets the client size before the window exists. CreateWindow returns a generic
    // host window; its ownership moves into a TQtWindow pointer so tests can call Widget() and the
    // other Qt-side members.
    explicit TRecordingForm(THostWindowParams Params = DefaultParams()) {
        Surface.SetPixelFormat(pf32bit);
        Surface.SetSize(Params.ClientWidth, Params.ClientHeight);
        Window.reset(static_cast<TQtWindow*>(Host().CreateWindow(this, Params).release()));
        Window->SetSurface(&Surface);
    }

    // A small fixed tool window that stays on top and cannot be resized. The non-ASCII caption
    // checks that UTF-8 text reaches the title intact.
    static THostWindowParams DefaultParams() {
        THostWindowParams params;
        params.Caption = "ピコラム";
        params.Left = 40;
        params.Top = 30;
        params.ClientWidth = 48;
        params.ClientHeight = 32;
        params.ToolWindow = true;
        params.StayOnTop = true;
        params.Resizable = false;
        return params;
    }

    // Each pixel its own colour, so that a shift or a scale shows.
    static TColor Pattern(int X, int Y) { return RGB(X * 5, Y * 7, (X + Y) % 2 ? 200 : 30); }

    // Only the rectangles of the given area are filled, so a test can tell which area the host
    // asked for, and Paints keeps each request's bounding rectangle. Example: Pattern(1, 2) is
    // RGB(5, 14, 200), since 1 + 2 is odd. Within the 48 by 32 default the red and green channels
    // reach at most 235 and 217, so no channel exceeds a byte.
    void HostPaint(const TRegion& Area) override {
        Paints.push_back(Area.BoundingRect());
        for (const TRect& r : Area.Rects())
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    Surface.SetPixel(x, y, Pattern(x, y));
    }
    // Moves are dropped and leaves only counted, so Mouse holds just presses, releases and double
    // clicks in arrival order.
    void HostMouse(const THostMouseEvent& Event) override {
        if (Event.Kind == THostMouseEvent::Leave)
            ++Leaves;
        else if (Event.Kind != THostMouseEvent::Move)
            Mouse.push_back(Event);
    }
    void HostKey(const THostKeyEvent& Event) override { Keys.push_back(Event); }
    // Every drop appends its path list, but DropPoint keeps only the point of the latest drop.
    void HostDropFiles(const std::vector<AnsiString>& Paths, TPoint At) override {
        Drops.push_back(Paths);
        DropPoint = At;
    }
    // Only counts the request and never closes anything, so a test can check that the window stays
    // open.
    void HostCloseRequest() override { ++CloseRequests; }

    // Waits until the window system has exposed the widget, then runs pending events so the first
    // paint has reached HostPaint. A failed ASSERT here returns only from this helper, and the
    // calling test goes on.
    void ShowAndWait() {
        Window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window->Widget()));
        Host().ProcessMessages();
    }
    // Null until the widget has a native window; ShowAndWait ensures there is one before tests
    // click on it.
    QWindow* NativeWindow() const { return Window->Widget()->windowHandle(); }

    TBitmap Surface;
    // Declared after Surface, so it is destroyed first while the surface it was given still
    // exists.
    std::unique_ptr<TQtWindow> Window;
    std::vector<TRect> Paints;
    std::vector<THostMouseEvent> Mouse;
    std::vector<THostKeyEvent> Keys;
    std::vector<std::vector<AnsiString>> Drops;
    TPoint DropPoint;
    int CloseRequests = 0;
    int Leaves = 0;
};

TEST(QtHost, ToolWindowHasItsFlagsAndAFixedSize) {
    TRecordingForm form;
    QWidget* widget = form.Window->Widget();
    const Qt::WindowFlags flags = widget->windowFlags();
    // WindowType_Mask separates the window type from the hint bits tested below.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    for (Qt::WindowType hint : {Qt::WindowStaysOnTopHint, Qt::WindowCloseButtonHint,
                                Qt::WindowTitleHint, Qt::CustomizeWindowHint})
        EXPECT_TRUE(flags.testFlag(hint)) << hint;
    for (Qt::WindowType hint : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(flags.testFlag(hint)) << hint;
    // A fixed size shows as equal minimum and maximum sizes, both the client size.
    EXPECT_EQ(widget->minimumSize(), QSize(48, 32));
    EXPECT_EQ(widget->maximumSize(), QSize(48, 32));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(widget->windowTitle(), QString::fromUtf8("ピコラム"));
}

// Fuchsia is the icon's transparent colour, so pixel 0 must come out with alpha 0, while lime
// stays fully opaque green.
TEST(QtHost, TheIconLeavesOutItsTransparentColour) {
    TRecordingForm form;
    TBitmap icon;
    icon.SetPixelFormat(pf32bit);
    icon.SetSize(2, 1);
    icon.SetPixel(0, 0, clFuchsia);
    icon.SetPixel(1, 0, clLime);
    icon.SetTransparentColor(clFuchsia);
    icon.SetTransparent(true);
    form.Window->SetIcon(icon);
    const QImage shown = form.Window->Widget()->windowIcon().pixmap(QSize(2, 1)).toImage();
    ASSERT_EQ(shown.size(), QSize(2, 1));
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(shown.pixel(1, 0), qRgba(0, 255, 0, 255));
}

TEST(QtHost, PlainWindowIsResizableAndNotOnTop) {
    THostWindowParams params = TRecordingForm::DefaultParams();
    params.ToolWindow = false;
    params.StayOnTop = false;
    params.Resizable = true;
    TRecordingForm form(params);
    QWidget* widget = form.Window->Widget();
    EXPECT_EQ(widget->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Being resizable shows as differing minimum and maximum sizes, while the starting size is
    // still the client size.
    EXPECT_NE(widget->minimumSize(), widget->maximumSize());
    EXPECT_EQ(widget->size(), QSize(48, 32));
}

TEST(QtHost, PaintShowsTheSurfacePixelForPixel) {
    TRecordingForm form;
    form.ShowAndWait();
    ASSERT_FALSE(form.Paints.empty());
    // The first paint after showing covers the whole client area.
    EXPECT_EQ(form.Paints.front(), Rect(0, 0, 48, 32));
    const QImage shown = form.Window->Widget()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(48, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const TColor expected = TRecordingForm::Pattern(x, y);
            const QRgb pixel = shown.pixel(x, y);
            // Only RGB is compared, so any alpha in the grab is ignored. ASSERT stops at the first
            // wrong pixel rather than reporting every one of 1536.
            ASSERT_EQ(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)), expected)
                << "at " << x << ", " << y;
        }
}

// On a screen of device pixel ratio 2 (a run of its own sets QT_SCALE_FACTOR=2 for these
// cases; elsewhere they are skipped), the window shows the form's device surface pixel for
// pixel, and without one the surface, each pixel as a 2 x 2 block.
TEST(QtHostAtRatioTwo, ShowsTheDeviceSurfacePixelForPixel) {
    TRecordingForm form;
    // The ratio is read from the window itself, so in an ordinary run the case ends here.
    if (form.Window->DevicePixelRatio() != 2)
        GTEST_SKIP() << "needs a device pixel ratio of 2";
    auto devicePattern = [](int X, int Y) {
        return RGB(X * 2, Y * 3, (X + Y) % 3 ? 90 : 250);
    };
    TBitmap device;
    device.SetPixelFormat(pf32bit);
    // 96 by 64 is the 48 by 32 client area at ratio 2, one device pixel per screen pixel.
    device.SetSize(96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            device.SetPixel(x, y, devicePattern(x, y));
    form.Window->SetDeviceSurface(&device, 2);
    form.ShowAndWait();
    QImage shown = form.Window->Widget()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(96, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const QRgb pixel = shown.pixel(x, y);
            ASSERT_EQ(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)), devicePattern(x, y))
                << "at " << x << ", " << y;
        }

    // Detaching the device surface with null and ratio 1 falls back to the form surface. Each
    // surface pixel then covers a 2 by 2 block, so grabbed pixel (3, 5) must show Pattern(1, 2).
    form.Window->SetDeviceSurface(nullptr, 1);
    shown = form.Window->Widget()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(96, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const QRgb pixel = shown.pixel(x, y);
            ASSERT_EQ(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)),
                      TRecordingForm::Pattern(x / 2, y / 2))
                << "at " << x << ", " << y;
        }
}

TEST(QtHost, InvalidatedAreaIsPaintedByTheFormOnceTheLoopRuns) {
    TRecordingForm form;
    form.ShowAndWait();
    form.Paints.clear();
    form.Window->Invalidate(Rect(4, 5, 10, 12));
    // Invalidate only queues the area; nothing is painted until the event loop runs.
    EXPECT_TRUE(form.Paints.empty());
    // qWaitFor runs the event loop for up to 2000 ms, until the form has painted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Paints.empty(); }, 2000));
    ASSERT_EQ(form.Paints.size(), 1u);
    EXPECT_EQ(form.Paints[0], Rect(4, 5, 10, 12));
    // Presenting shows what the form drew without asking it to paint again.
    form.Window->PresentNow(Rect(0, 0, 48, 32));
    EXPECT_EQ(form.Paints.size(), 1u);
}

TEST(QtHost, DroppedLocalFilesReachTheFormInOrder) {
    TRecordingForm form;
    form.Window->SetAcceptDrops(true);
    form.ShowAndWait();
    QMimeData data;
    // Only file URLs count. The http entry must be left out, and the percent escapes are decoded
    // into the names, as the expected paths show.
    data.setData("text/uri-list", "file:///tmp/a%20b.jpg\r\n"
                                  "http://example.invalid/c.jpg\r\n"
                                  "file:///tmp/%E5%86%99%E7%9C%9F.bmp\r\n");
    // A drag enters before it drops, as from another program.
    QDragEnterEvent enter(QPoint(12, 9), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Window->Widget(), &enter);
    // Both the enter and the drop must be accepted. The later wait also covers a host that passes
    // the files on through the loop instead of at once.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(12, 9), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Window->Widget(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Drops.empty(); }, 2000));
    ASSERT_EQ(form.Drops.size(), 1u);
    EXPECT_EQ(form.Drops[0], (std::vector<AnsiString>{"/tmp/a b.jpg", "/tmp/写真.bmp"}));
    // The drop point reaches the form in widget coordinates, unchanged.
    EXPECT_EQ(form.DropPoint, Point(12, 9));
}

TEST(QtHost, RightClickReachesTheFormWithItsButton) {
    TRecordingForm form;
    form.ShowAndWait();
    QTest::mouseClick(form.NativeWindow(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Mouse.size() >= 2; }, 2000));
    ASSERT_EQ(form.Mouse.size(), 2u);
    EXPECT_EQ(form.Mouse[0].Kind, THostMouseEvent::Down);
    EXPECT_EQ(form.Mouse[0].Button, mbRight);
    // A press's Shift carries the pressed button (ssRight) alongside the keyboard Shift that was
    // held.
    EXPECT_EQ(form.Mouse[0].Shift, ssShift | ssRight);
    EXPECT_EQ(form.Mouse[0].X, 10);
    EXPECT_EQ(form.Mouse[0].Y, 20);
    EXPECT_EQ(form.Mouse[1].Kind, THostMouseEvent::Up);
    EXPECT_EQ(form.Mouse[1].Button, mbRight);
}

TEST(QtHost, SecondPressSoonAfterIsADoubleClick) {
    TRecordingForm form;
    form.ShowAndWait();
    // mouseDClick sends press, release, second press, release; the host must report the second
    // press as DoubleClick instead of Down.
    QTest::mouseDClick(form.NativeWindow(), Qt::LeftButton, {}, QPoint(5, 6));
    // A third press straight after is a plain press again.
    QTest::mouseClick(form.NativeWindow(), Qt::LeftButton, {}, QPoint(5, 6));
    // Six events are expected: two for each press-and-release, including the double click's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Mouse.size() >= 6; }, 2000));
    std::vector<THostMouseEvent::TKind> kinds;
    for (const THostMouseEvent& event : form.Mouse)
        kinds.push_back(event.Kind);
    EXPECT_EQ(kinds, (std::vector<THostMouseEvent::TKind>{
                         THostMouseEvent::Down, THostMouseEvent::Up, THostMouseEvent::DoubleClick,
                         THostMouseEvent::Up, THostMouseEvent::Down, THostMouseEvent::Up}));
}

TEST(QtHost, KeysArriveAsVirtualKeysWithShiftAndCharacter) {
    struct TCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::uint16_t VirtualKey;
        TShiftState Shift;
        char32_t Char;
    };
    const TCase cases[] = {
        {Qt::Key_S, Qt::ControlModifier, 'S', ssCtrl, 0},
        {Qt::Key_M, Qt::ControlModifier, 'M', ssCtrl, 0},
        {Qt::Key_F1, Qt::ShiftModifier, VK_F1, ssShift, 0},
        {Qt::Key_F2, Qt::ControlModifier, VK_F1 + 1, ssCtrl, 0},
        {Qt::Key_F12, Qt::NoModifier, VK_F12, {}, 0},
        {Qt::Key_Insert, Qt::NoModifier, VK_INSERT, {}, 0},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE, {}, 0},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT, {}, 0},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, {}, 0x1B},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN, {}, '\r'},
        {Qt::Key_Tab, Qt::NoModifier, VK_TAB, {}, '\t'},
        {Qt::Key_7, Qt::NoModifier, '7', {}, '7'},
    };
    TRecordingForm form;
    form.ShowAndWait();
    for (const TCase& c : cases) {
        form.Keys.clear();
        // keyClick on the widget is delivered synchronously, so Keys is checked without running
        // the loop.
        QTest::keyClick(form.Window->Widget(), c.Key, c.Modifiers);
        // The modifier comes first, as a key of its own.
        ASSERT_EQ(form.Keys.size(), c.Modifiers == Qt::NoModifier ? 1u : 2u) << c.Key;
        if (c.Modifiers != Qt::NoModifier) {
            // Only Shift and Ctrl occur in the table, so the modifier's own key is VK_SHIFT or
            // VK_CONTROL.
            EXPECT_EQ(form.Keys[0].Key, c.Modifiers == Qt::ShiftModifier ? VK_SHIFT : VK_CONTROL);
        }
        const THostKeyEvent& key = form.Keys.back();
        EXPECT_EQ(key.Key, c.VirtualKey) << c.Key;
        EXPECT_EQ(key.Shift, c.Shift) << c.Key;
        EXPECT_EQ(key.Char, c.Char) << c.Key;
    }
    // For a plain letter the key is the upper-case letter, while the character is the lower-case
    // one that was typed.
    form.Keys.clear();
    QTest::keyClick(form.Window->Widget(), 'a');
    ASSERT_EQ(form.Keys.size(), 1u);
    EXPECT_EQ(form.Keys[0].Key, 'A');
    EXPECT_EQ(form.Keys[0].Char, U'a');
}

TEST(QtHost, WindowHoldingTheCaptureHearsItLeftWhenItLetsGo) {
    TRecordingForm form;
    form.ShowAndWait();
    form.Leaves = 0;
    // While the window holds the capture, a Leave sent to it is not passed on. Releasing the
    // capture reports one leave at once, and after that leaves pass straight through.
    form.Window->SetCapture(true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.Window->Widget(), &leave);
    EXPECT_EQ(form.Leaves, 0);
    form.Window->SetCapture(false);
    EXPECT_EQ(form.Leaves, 1);
    QApplication::sendEvent(form.Window->Widget(), &leave);
    EXPECT_EQ(form.Leaves, 2);
}

TEST(QtHost, CloseButtonAsksTheForm) {
    TRecordingForm form;
    form.ShowAndWait();
    // close() only asks: the form is told once, and the window stays visible because closing is
    // left to the form.
    form.Window->Widget()->close();
    EXPECT_EQ(form.CloseRequests, 1);
    EXPECT_TRUE(form.Window->Visible());
}

// Each button carries its own result number, and EscapeResult is what Escape gives. The Japanese
// texts include & accelerators and a line break.
THostMessageBoxParams ConfirmBox() {
    THostMessageBoxParams box;
    box.Caption = "確認";
    box.Text = "/tmp/a.jpg は既に存在します。\n上書きしますか？";
    box.Icon = THostBoxIcon::Question;
    box.Buttons = {{"はい(&Y)", 6}, {"いいえ(&N)", 7}};
    box.EscapeResult = 7;
    return box;
}

TEST(QtHost, MessageBoxShowsTheJapaneseButtonsAndAnswers) {
    TRecordingForm form;
    form.ShowAndWait();
    QString title;
    QString text;
    QStringList captions;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The callback runs while MessageBox is in its modal loop. It records what the box shows, then
    // clicks the button with the first caption, whose number 6 MessageBox must return.
    TModalAnswer answer([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // All captions are collected before any click, because the click ends the box.
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QString::fromUtf8("はい(&Y)"))
                button->click();
    });
    EXPECT_EQ(Host().MessageBox(ConfirmBox()), 6);
    ASSERT_TRUE(answer.Found);
    EXPECT_EQ(title, QString::fromUtf8("確認"));
    // The text, line break included, must reach the box unchanged.
    EXPECT_EQ(text, QString::fromStdString(ConfirmBox().Text));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(captions,
              (QStringList{QString::fromUtf8("はい(&Y)"), QString::fromUtf8("いいえ(&N)")}));
}

// Neither text may be wrapped: the label must be at least as wide as its widest line, measured
// with the label's own font.
TEST(QtHost, MessageBoxLinesStayWhole) {
    const char* const texts[] = {
        "お使いのメーラーを｢通常使うメールソフト(規定のプログラム)｣に設定してください。",
        "/tmp/写真/ボード2026年12月12日.jpg は既に存在します。\n上書きしますか？",
    };
    for (const char* text : texts) {
        THostMessageBoxParams params = ConfirmBox();
        params.Text = text;
        int lineWidth = 0;
        int shownWidth = 0;
        TModalAnswer answer([&](QWidget* widget) {
            auto* label = widget->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            for (const QString& line : label->text().split('\n'))
                lineWidth = std::max(lineWidth, label->fontMetrics().horizontalAdvance(line));
            shownWidth = label->contentsRect().width();
            // Escape ends the modal loop so that MessageBox returns and the loop goes on to the
            // next text.
            QTest::keyClick(widget, Qt::Key_Escape);
        });
        Host().MessageBox(params);
        ASSERT_TRUE(answer.Found) << text;
        EXPECT_GT(lineWidth, 0);
        EXPECT_GE(shownWidth, lineWidth) << text;
    }
}

TEST(QtHost, MessageBoxEscapeGivesTheEscapeResult) {
    TModalAnswer answer([](QWidget* widget) { QTest::keyClick(widget, Qt::Key_Escape); });
    // Escape chooses no button, so the box's EscapeResult, 7, is returned.
    EXPECT_EQ(Host().MessageBox(ConfirmBox()), 7);
    EXPECT_TRUE(answer.Found);
}

// Name is derived from Id, for example Item7; the shortcut text is optional and empty by default.
THostMenuItem Item(int Id, const AnsiString& Caption, const AnsiString& ShortCut = "") {
    THostMenuItem item;
    item.Id = Id;
    item.Name = "Item" + std::to_string(Id);
    item.Caption = Caption;
    item.ShortCutText = ShortCut;
    return item;
}

TEST(QtHost, PopupMenuShowsTheModelAndReturnsTheChosenItem) {
    THostMenuItem markers = Item(4, "マーカー(&K)");
    markers.Items = {Item(5, "白い数字", "Shift+F1"), Item(6, "なし", "Shift+F2")};
    markers.Items[0].Checked = true;
    THostMenuItem hidden = Item(7, "隠れた");
    hidden.Visible = false;
    THostMenuItem off = Item(8, "無効");
    off.Enabled = false;
    // A caption of "-" makes a separator. The hidden item must not appear at all, and the disabled
    // one must appear but greyed out.
    const std::vector<THostMenuItem> items = {Item(1, "保存(&S)...", "Ctrl+S"), Item(2, "-"),
                                              markers, hidden, off};
    QStringList texts;
    QStringList subTexts;
    bool subChecked = false;
    bool shortcutsEmpty = true;
    bool offEnabled = true;
    TModalAnswer answer(
        [&](QWidget* widget) {
            auto* menu = qobject_cast<QMenu*>(widget);
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                texts << (action->isSeparator() ? QString("-") : action->text());
                shortcutsEmpty = shortcutsEmpty && action->shortcut().isEmpty();
                if (action->menu() != nullptr)
                    for (QAction* sub : action->menu()->actions()) {
                        subTexts << sub->text();
                        // An action's data() holds the item's Id, which is how the checked sub
                        // item and the disabled item are recognised.
                        subChecked = subChecked || (sub->isChecked() && sub->data().toInt() == 5);
                        shortcutsEmpty = shortcutsEmpty && sub->shortcut().isEmpty();
                    }
                if (action->data().toInt() == 8)
                    offEnabled = action->isEnabled();
            }
            QAction* save = menu->actions().front();
            // Clicking the centre of the first action chooses item 1 and closes the menu.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(save).center());
        },
        true);
    EXPECT_EQ(Host().PopupMenu(items, Point(100, 100)), 1);
    ASSERT_TRUE(answer.Found);
    // Each action's text is the caption, a tab and the shortcut text; the hidden item is absent,
    // and the separator is recorded here as "-".
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("保存(&S)...\tCtrl+S"), "-",
                                  QString::fromUtf8("マーカー(&K)"), QString::fromUtf8("無効")}));
    EXPECT_EQ(subTexts, (QStringList{QString::fromUtf8("白い数字\tShift+F1"),
                                     QString::fromUtf8("なし\tShift+F2")}));
    EXPECT_TRUE(subChecked);
    EXPECT_TRUE(shortcutsEmpty) << "Qt must not fire the shortcuts itself";
    EXPECT_FALSE(offEnabled);
}

TEST(QtHost, PopupMenuClosedWithoutChoiceGivesZero) {
    TModalAnswer answer([](QWidget* widget) { widget->close(); }, true);
    // A menu closed without a choice makes PopupMenu return 0.
    EXPECT_EQ(Host().PopupMenu({Item(1, "保存(&S)...")}, Point(10, 10)), 0);
    EXPECT_TRUE(answer.Found);
}

TEST(QtHost, QtFiltersListTheirPatternsWithBlanks) {
    // A description that already lists its patterns gets the semicolons replaced by spaces; one
    // without a list gets the patterns appended in parentheses.
    EXPECT_EQ(QtFilterOf({"JPEG ファイル (*.jpg;*.jpeg)", "*.jpg;*.jpeg"}),
              QString::fromUtf8("JPEG ファイル (*.jpg *.jpeg)"));
    EXPECT_EQ(QtFilterOf({"ビットマップ", "*.bmp"}), QString::fromUtf8("ビットマップ (*.bmp)"));
}

class QtSaveDialogTest : public testing::Test {
protected:
    // Each test gets a fresh folder, removed with all its contents afterwards. Params opens the
    // save dialog there with one JPEG filter, the default extension jpg and the picture preview.
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
        char dir[] = "/tmp/qt-save-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        Folder = dir;
        Params.Filters = {{"JPEG ファイル (*.jpg;*.jpeg)", "*.jpg;*.jpeg"}};
        Params.DefaultExt = "jpg";
        Params.PicturePreview = true;
        Params.InitialDir = Folder;
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    AnsiString Folder;
    THostSaveDialogParams Params;
};

TEST_F(QtSaveDialogTest, OpensWithTheFilterAndPreviewAndAnswersAPath) {
    // A 4 by 3 image saved as photo.jpg gives the preview something to measure.
    QImage(4, 3, QImage::Format_RGB32).save(QString::fromStdString(Folder + "/photo.jpg"));
    QStringList filters;
    QString suffix;
    bool confirms = true;
    bool native = true;
    QStringList previewTexts;
    QString previewOfPhoto;
    TModalAnswer answer([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        auto* preview = dialog->findChild<QWidget*>("PicturePreview");
        ASSERT_NE(preview, nullptr);
        for (QLabel* label : preview->findChildren<QLabel*>())
            previewTexts << label->text();
        for (QPushButton* button : preview->findChildren<QPushButton*>())
            previewTexts << button->text();
        // Emitting currentChanged stands in for the user highlighting the photo, so the preview's
        // first label should then show its size.
        emit dialog->currentChanged(QString::fromStdString(Folder + "/photo.jpg"));
        previewOfPhoto = preview->findChildren<QLabel*>().front()->text();
        // The name is chosen without an extension; after accept the default suffix must turn it
        // into board.jpg.
        dialog->selectFile(QString::fromStdString(Folder + "/board"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(Host().SaveDialog(Params), Folder + "/board.jpg");
    ASSERT_TRUE(answer.Found);
    EXPECT_EQ(filters, QStringList{QString::fromUtf8("JPEG ファイル (*.jpg *.jpeg)")});
    EXPECT_EQ(suffix, "jpg");
    EXPECT_FALSE(confirms) << "the program asks about overwriting, not the dialog";
    EXPECT_FALSE(native);
    EXPECT_EQ(previewTexts, (QStringList{QString::fromUtf8("画像:"), QString::fromUtf8("(なし)"),
                                         QString::fromUtf8("プレビュー")}));
    EXPECT_EQ(previewOfPhoto, QString::fromUtf8("画像: (4x3)"));
}

TEST_F(QtSaveDialogTest, ReopenedOnAFileItShowsItsPreviewAndJapaneseTypes) {
    QImage(5, 2, QImage::Format_RGB32).save(QString::fromStdString(Folder + "/photo.jpg"));
    std::filesystem::create_directory(Folder + "/写真");
    // Opening on an existing image must fill the preview at once, without the file being
    // highlighted again.
    Params.FileName = Folder + "/photo.jpg";
    QString preview;
    QString folderType;
    QString typeHeader;
    TModalAnswer answer([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        preview =
            dialog->findChild<QWidget*>("PicturePreview")->findChildren<QLabel*>().front()->text();
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // Column 2 is the model's type column. The model fills in file information in the
        // background, hence the wait for a non-empty value.
        const QModelIndex folder = model->index(QString::fromStdString(Folder + "/写真"), 2);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !model->data(folder).toString().isEmpty(); }, 3000));
        folderType = model->data(folder).toString();
        typeHeader = model->headerData(2, Qt::Horizontal).toString();
        // Rejecting the dialog makes SaveDialog return nothing.
        dialog->reject();
    });
    EXPECT_EQ(Host().SaveDialog(Params), std::nullopt);
    ASSERT_TRUE(answer.Found);
    EXPECT_EQ(preview, QString::fromUtf8("画像: (5x2)")) << "without clicking the file again";
    EXPECT_EQ(typeHeader, QString::fromUtf8("タイプ"));
    EXPECT_EQ(folderType, QString::fromUtf8("フォルダ"));
}

TEST_F(QtSaveDialogTest, CancelGivesNothing) {
    TModalAnswer answer([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    EXPECT_EQ(Host().SaveDialog(Params), std::nullopt);
    EXPECT_TRUE(answer.Found);
}

TEST(QtHost, QtsOwnTextsAreJapanese) {
    // Once the host has loaded Qt's translations, Qt's own button texts come out in Japanese.
    EXPECT_TRUE(Host().TranslationsLoaded());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QString::fromUtf8("キャンセル"));
}

TEST(QtHost, TimersTickUntilStoppedEvenFromTheirOwnTick) {
    int ticks = 0;
    int id = 0;
    // id is captured by reference, so the tick sees the value StartTimer returned even though it
    // is assigned after the call.
    id = Host().StartTimer(5, [&] {
        if (++ticks == 3)
            Host().StopTimer(id);
    });
    EXPECT_NE(id, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    // Another 50 ms, about ten more 5 ms periods, must add no tick once the timer stopped itself.
    QTest::qWait(50);
    EXPECT_EQ(ticks, 3);
}

TEST(QtHost, PostedTasksRunFromTheLoopAndIdleFollows) {
    std::vector<int> order;
    Host().SetIdleHandler([&] { order.push_back(0); });
    // Post only queues the task; it must not run before a loop does.
    Host().Post([&] { order.push_back(1); });
    EXPECT_TRUE(order.empty());
    // Idle comes when a real loop is about to wait.
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    // Cleared because the handler captures order, which is gone once this test ends, while later
    // tests still run loops.
    Host().SetIdleHandler({});
    const auto task = std::find(order.begin(), order.end(), 1);
    ASSERT_NE(task, order.end());
    EXPECT_NE(std::find(task, order.end(), 0), order.end()) << "no idle after the task";
}

TEST(QtHost, WaitingForADescriptorPaintsMeanwhileAndEndsWhenItIsReadableOrTimeIsUp) {
    TRecordingForm form;
    form.ShowAndWait();
    form.Paints.clear();
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The invalidation leaves a paint pending, which must be let through while WaitForFd waits.
    form.Window->Invalidate(Rect(0, 0, 48, 32));
    // The byte is written 50 ms later, from the loop that WaitForFd runs; the 10000 ms limit only
    // bounds the wait.
    QTimer::singleShot(50, [&] { EXPECT_EQ(write(pipe[1], "x", 1), 1); });
    EXPECT_TRUE(Host().WaitForFd(pipe[0], 10000));
    EXPECT_FALSE(form.Paints.empty());
    char byte = 0;
    ASSERT_EQ(read(pipe[0], &byte, 1), 1);
    // With the byte read the pipe is empty, so a 50 ms wait ends with false; -1 is no descriptor
    // and also gives false.
    EXPECT_FALSE(Host().WaitForFd(pipe[0], 50));
    EXPECT_FALSE(Host().WaitForFd(-1, 20));
    close(pipe[0]);
    close(pipe[1]);
}

TEST(QtHost, ABusyProgramShowsTheBusyCursorAndItsWindowsDropTheirInput) {
    TRecordingForm form;
    form.ShowAndWait();
    // Busy sets an override wait cursor and makes the windows drop mouse, key and close input.
    Host().SetBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QTest::mouseClick(form.NativeWindow(), Qt::LeftButton, {}, QPoint(5, 6));
    QTest::keyClick(form.NativeWindow(), Qt::Key_Delete);
    form.Window->Widget()->close();
    // Running the loop for 50 ms gives any queued input the chance to arrive, so the empty lists
    // really mean it was dropped.
    QTest::qWait(50);
    EXPECT_TRUE(form.Mouse.empty());
    EXPECT_TRUE(form.Keys.empty());
    EXPECT_EQ(form.CloseRequests, 0);
    EXPECT_TRUE(form.Window->Visible());

    Host().SetBusy(false);
    // Leaving the busy state removes the override cursor again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The press dropped while busy pairs with no later one.
    QTest::mouseClick(form.NativeWindow(), Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Mouse.size() >= 2; }, 2000));
    ASSERT_FALSE(form.Mouse.empty());
    EXPECT_EQ(form.Mouse[0].Kind, THostMouseEvent::Down);
}

TEST(QtHost, PaletteChangeRefillsTheSystemColours) {
    const QPalette original = QApplication::palette();
    int told = 0;
    // The handler captures told by reference, so it is cleared before the test ends.
    Host().SetSysColorChangeHandler([&] { ++told; });
    QPalette palette = original;
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Highlight, QColor(40, 50, 60));
    // The change reaches the host at once, so told and the system colours are checked without
    // waiting. Button fills COLOR_BTNFACE and Highlight fills COLOR_HIGHLIGHT.
    QApplication::setPalette(palette);
    EXPECT_GE(told, 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(10, 20, 30));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(40, 50, 60));
    // The original palette is restored so later tests see their usual colours.
    QApplication::setPalette(original);
    Host().SetSysColorChangeHandler({});
}

TEST(QtHost, WindowsAreFoundByHandle) {
    auto form = std::make_unique<TRecordingForm>();
    // A window can be found again from its handle, and that handle differs from the application's.
    const std::uintptr_t handle = form->Window->Handle();
    EXPECT_EQ(Host().FindWindow(handle), form->Window.get());
    EXPECT_NE(handle, Host().ApplicationHandle());
    form->Window->SetCapture(true);
    EXPECT_EQ(Host().CaptureWindow(), form->Window.get());
    // Destroying the form, and the window with it, removes the window from the lookup and drops
    // the capture it held.
    form.reset();
    EXPECT_EQ(Host().FindWindow(handle), nullptr);
    EXPECT_EQ(Host().CaptureWindow(), nullptr);
}

} // namespace
