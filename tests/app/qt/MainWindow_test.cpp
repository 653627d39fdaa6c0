/*
 * Drives the application's main form inside a real Qt window and checks its window flags, file
 * drops, save dialog, popup menu keys and accessibility tree. One TQtHost serves the whole suite.
 * Each test gets a fresh temporary folder and a newly created and shown MainForm1, and TearDown
 * removes both. The helpers act on the form's QWidget: Shown grabs the painted widget to read a
 * pixel, Photo writes a one-colour JPEG into the folder, and Drop replays a shell drop of a file
 * URL. Modal dialogs and popups are answered from inside their own event loop through TModalAnswer
 * callbacks, which must be set up before the key press that opens them.
 */
#include "app/MainWindow1.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Picture.h"
#include "platform/host/qt/QtHost.h"
#include "platform/host/qt/QtWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "support/Pixels.h"
#include "support/qt/ModalAnswer.h"

#include <QAccessible>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The real main window in a real Qt window (offscreen platform under ctest).
class MainWindowOnQt : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before the host exists so that the save dialog is a Qt widget dialog, which the save
        // test can qobject_cast to QFileDialog and accept.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Created once for the suite and deleted in TearDownTestSuite, so every test and every
        // form shares the same host.
        Host = new TQtHost(Argc, Argv);
    }
    static void TearDownTestSuite() {
        delete Host;
        Host = nullptr;
    }
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so pattern becomes the folder's name; it returns
        // nullptr on failure, and the ASSERT then stops SetUp before any form is made.
        char pattern[] = "/tmp/picolam-qt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        Application->Initialize();
        Application->SetTitle("ピコラム");
        // CreateForm fills MainForm1, which the following lines and the tests use directly.
        Application->CreateForm(MainForm1);
        MainForm1->Show();
        // The platform window is known here to be a TQtWindow, and its widget is what Qt events,
        // grabs and accessibility queries target.
        Widget = static_cast<TQtWindow*>(MainForm1->HostWindow())->Widget();
        // Until the window is exposed, a grab would not show the painted board.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget));
    }
    void TearDown() override {
        Application->Done();
        // Cleared after Done so that no later code reaches the previous test's form through the
        // global.
        MainForm1 = nullptr;
        std::filesystem::remove_all(Folder);
    }
    // Grabs the whole widget on every call, so a polling lambda sees each repaint; X and Y are
    // widget coordinates.
    QRgb Shown(int X, int Y) const { return Widget->grab().toImage().pixel(X, Y); }
    // A JPEG of one colour in the test's folder.
    std::string Photo(TColor Color) const {
        // Every call writes the same photo.jpg, so a second call overwrites the first photo.
        auto bitmap = MakeFilled(8, 8, Color);
        TJPEGImage jpeg;
        jpeg.Assign(bitmap.get());
        const std::string path = Folder + "/photo.jpg";
        jpeg.SaveToFile(path);
        return path;
    }
    // A shell drop of one file while the pointer is over the board at Pointer.
    void Drop(const std::string& Path, QPoint Pointer) {
        // Both drop events carry the fixed position (20, 20); the test that drops with the pointer
        // at (300, 100) expects the third cell to change, so the pointer is what chooses the cell.
        QTest::mouseMove(Widget, Pointer);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path))});
        // The enter event goes first, as a real drag delivers it, before the drop that carries the
        // same URL list.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Widget, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Widget, &drop);
    }

    static inline int Argc = 1;
    static inline char Name[16] = "picolam-test";
    // The argument vector ends with nullptr and points into the writable Name buffer, because argv
    // entries are char* and not const.
    static inline char* Argv[2] = {Name, nullptr};
    static inline TQtHost* Host = nullptr;
    std::string Folder;
    QWidget* Widget = nullptr;
};

TEST_F(MainWindowOnQt, IsAFixedAlwaysOnTopToolWindowWithItsTitle) {
    const Qt::WindowFlags flags = Widget->windowFlags();
    // The mask removes hint bits such as WindowStaysOnTopHint, leaving only the window type to
    // compare with Qt::Tool.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Equal minimum and maximum sizes make the window 480 by 320 and not resizable.
    EXPECT_EQ(Widget->minimumSize(), QSize(480, 320));
    EXPECT_EQ(Widget->maximumSize(), QSize(480, 320));
    EXPECT_EQ(Widget->windowTitle(),
              QString::fromUtf8("ピコラム - (右クリックでポップアップメニュー)"));
    EXPECT_TRUE(Widget->acceptDrops());
    EXPECT_EQ(Shown(130, 100), qRgb(0xE1, 0xFF, 0xE1));
}

TEST_F(MainWindowOnQt, ADroppedJpegFillsTheCellAndTheRealDialogSavesTheBoard) {
    // With cells 120 wide, x 300 falls in column 300 / 120 = 2 of the top row, which is the third
    // cell.
    Drop(Photo(clRed), QPoint(300, 100));
    // The thresholds are loose because JPEG compression shifts the pure red slightly; the wait
    // allows up to 3000 ms for the repaint.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return qRed(Shown(300, 100)) > 200 && qGreen(Shown(300, 100)) < 60; }, 3000));

    // The callback runs once the dialog is modal. It picks the name "board" with no extension, and
    // the wait below expects board.jpg, so the window adds the extension.
    TModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(Folder + "/board"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // The callback must already be installed, because Ctrl+S opens the modal dialog and this call
    // returns only after the dialog closes.
    QTest::keyClick(Widget, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return std::filesystem::exists(Folder + "/board.jpg"); }, 5000));
    EXPECT_TRUE(answer.Found);
    TJPEGImage saved;
    saved.LoadFromFile(Folder + "/board.jpg");
    // The saved picture has the window's full client size of 480 by 320.
    EXPECT_EQ(saved.Width(), 480);
    EXPECT_EQ(saved.Height(), 320);
}

TEST_F(MainWindowOnQt, TheMenuKeyAndShiftF10OpenThePopupMenuWhoseAccessKeysWork) {
    struct TCase {
        const char* What;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QPoint Pointer; // client coordinates
        QPoint At;      // where the menu opens, client coordinates
    };
    // The first case places the pointer above and left of the client area, and the menu then opens
    // at the client origin; in the other cases it opens at the pointer.
    const TCase cases[] = {
        {"Menu key, pointer off the board", Qt::Key_Menu, Qt::NoModifier, {-40, -10}, {0, 0}},
        {"Menu key, pointer over the board", Qt::Key_Menu, Qt::NoModifier, {200, 100}, {200, 100}},
        {"Shift+F10, pointer over the board", Qt::Key_F10, Qt::ShiftModifier, {30, 250}, {30, 250}},
    };
    for (const TCase& c : cases) {
        // A picture goes into the second cell each round so that the D access key has something to
        // clear.
        MainForm1->Image2->Picture()->LoadFromFile(Photo(clBlue));
        QCursor::setPos(Widget->mapToGlobal(c.Pointer));
        QPoint at;
        QString title;
        TModalAnswer answer(
            [&](QWidget* popup) {
                // popup->pos() is global, hence the comparison with mapToGlobal of the expected
                // client point.
                at = popup->pos();
                if (auto* menu = qobject_cast<QMenu*>(popup))
                    title = menu->actions().front()->text();
                // The access key of "ぜんぶ消去(&D)", as a user would type it.
                QTest::keyClick(popup, Qt::Key_D);
            },
            true);
        // The popup's own loop runs inside this call, so the callback's capture and its D key
        // press have finished when it returns.
        QTest::keyClick(Widget, c.Key, c.Modifiers);
        ASSERT_TRUE(answer.Found) << c.What;
        EXPECT_EQ(at, Widget->mapToGlobal(c.At)) << c.What;
        EXPECT_EQ(title, QString::fromUtf8("保存(&S)...\tCtrl+S")) << c.What;
        // A null graphic shows that the D access key cleared the picture loaded at the start of
        // this round.
        EXPECT_EQ(MainForm1->Image2->Picture()->Graphic(), nullptr) << c.What;
    }
}

TEST_F(MainWindowOnQt, ScreenReadersSeeTheCellsAndMarkersAndHearOfDropsAndClearing) {
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(Widget);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->role(), QAccessible::Window);
    EXPECT_EQ(board->text(QAccessible::Name),
              QString::fromUtf8("ピコラム - (右クリックでポップアップメニュー)"));
    // Children 0 to 7 are the cells and 8 to 15 the markers, in the same order.
    ASSERT_EQ(board->childCount(), 16) << "eight cells and eight markers";
    const char* const numbers[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧"};
    for (int i = 0; i < 8; ++i) {
        QAccessibleInterface* cell = board->child(i);
        ASSERT_NE(cell, nullptr);
        const QString name = QString::fromUtf8("セル%1、画像なし").arg(i + 1);
        EXPECT_EQ(cell->role(), QAccessible::Graphic);
        EXPECT_EQ(cell->text(QAccessible::Name), name);
        ASSERT_NE(cell->imageInterface(), nullptr);
        EXPECT_EQ(cell->imageInterface()->imageDescription(), name);
        // Cells form four columns of 120 and two rows of 160; for i = 5, column 5 % 4 = 1 and row
        // 5 / 4 = 1 give the client point (120, 160).
        const QRect place(Widget->mapToGlobal(QPoint(120 * (i % 4), 160 * (i / 4))),
                          QSize(120, 160));
        EXPECT_EQ(cell->rect(), place);
        EXPECT_EQ(cell->parent(), board);
        EXPECT_EQ(board->indexOfChild(cell), i);
        // childAt takes global coordinates, which place is already in.
        EXPECT_EQ(board->childAt(place.center().x(), place.center().y()), cell);
        EXPECT_EQ(cell->childCount(), 0);
        QAccessibleInterface* marker = board->child(8 + i);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->role(), QAccessible::StaticText);
        EXPECT_EQ(marker->text(QAccessible::Name), QString::fromUtf8(numbers[i]));
        EXPECT_EQ(marker->parent(), board);
    }

    // Qt hands the change events to assistive technology only while one is running, so
    // what a reader finds on its next look is checked here.
    const auto nameOf = [&](int Index) {
        return board->child(Index)->text(QAccessible::Name);
    };
    Drop(Photo(clRed), QPoint(300, 100));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return nameOf(2) == QString::fromUtf8("セル3、画像あり"); }, 3000));
    // Only the third cell's name changes; its neighbour still reports no picture.
    EXPECT_EQ(nameOf(1), QString::fromUtf8("セル2、画像なし"));
    // Through the window, so that Qt sends the presses a real double-click makes.
    QTest::mouseDClick(Widget->windowHandle(), Qt::LeftButton, {}, QPoint(300, 100));
    // Compared at once with no wait, so the name is expected to be updated during the
    // double-click's handling.
    EXPECT_EQ(nameOf(2), QString::fromUtf8("セル3、画像なし"));
    // Loaded straight into the eighth cell so that Delete has a picture to remove outside the cell
    // just cleared.
    MainForm1->Image8->Picture()->LoadFromFile(Photo(clBlue));
    QTest::keyClick(Widget, Qt::Key_Delete); // empties every cell
    EXPECT_EQ(nameOf(7), QString::fromUtf8("セル8、画像なし"));

    QTest::keyClick(Widget, Qt::Key_Insert); // no markers
    EXPECT_EQ(board->childCount(), 8);
    QTest::keyClick(Widget, Qt::Key_F1, Qt::ControlModifier); // white letters
    ASSERT_EQ(board->childCount(), 16);
    // Once markers are back, the first one is named with a full-width letter instead of a circled
    // number.
    EXPECT_EQ(nameOf(8), QString::fromUtf8("Ａ"));
}

} // namespace
