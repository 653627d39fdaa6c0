/*
 * Runs the program's host on Qt Widgets. The constructor chooses a platform plugin before creating
 * the QApplication, then fixes the Japanese locale and Qt's translations. It also installs the
 * palette watcher and the accessibility factory, and hooks idle handling to the dispatcher's
 * aboutToBlock. FContext, the palette watcher, also parents the timers and receives posted tasks
 * and the idle connection, so all of these end when it is reset. Windows report their destruction
 * and capture changes here; modal windows get a parent from DialogParent; system colours come from
 * the palette at start and on every palette change.
 */
#include "platform/host/qt/QtHost.h"

#include "platform/graphics/Color.h"
#include "platform/host/qt/QtAccessible.h"
#include "platform/host/qt/QtMenu.h"
#include "platform/host/qt/QtMessageBox.h"
#include "platform/host/qt/QtPlatform.h"
#include "platform/host/qt/QtSaveDialog.h"
#include "platform/host/qt/QtWindow.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {
// The alpha channel is dropped; only red, green and blue reach the TColor.
TColor ColorOf(const QColor& Color) {
    return RGB(static_cast<std::uint8_t>(Color.red()), static_cast<std::uint8_t>(Color.green()),
               static_cast<std::uint8_t>(Color.blue()));
}

// Hears the application's palette change; everything else passes.
class TPaletteWatch : public QObject {
public:
    explicit TPaletteWatch(TQtHost& Host) : FHost(Host) {}

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        // Returning false lets every event, this one included, go on to its receiver.
        if (Event->type() == QEvent::ApplicationPaletteChange && Object == qApp)
            FHost.PaletteChanged();
        return false;
    }

private:
    TQtHost& FHost;
};

// Qt's Japanese texts. Qt 6 moved the file dialog's type names ("Folder") into a context of
// their own that the translations do not have yet; they are found under the old one.
class TJapaneseTexts : public QTranslator {
public:
    QString translate(const char* Context, const char* Source, const char* Disambiguation,
                      int N) const override {
        // A non-empty translation passes unchanged. Only an empty result for the file icon
        // provider's context is looked up again under "QFileDialog".
        QString text = QTranslator::translate(Context, Source, Disambiguation, N);
        if (text.isEmpty() && qstrcmp(Context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", Source, Disambiguation, N);
        return text;
    }
};

// Set inside PrepareQt, which runs in a member initializer, and read in the constructor body to
// undo the environment change.
bool PlatformChosenHere = false;

// Runs before Qt's application object exists.
int& PrepareQt(int& Argc) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    const AnsiString platform = QtPlatformFor(TDesktopSession::FromEnvironment());
    PlatformChosenHere = !platform.empty();
    if (PlatformChosenHere)
        qputenv("QT_QPA_PLATFORM", platform.c_str());
    return Argc;
}
} // namespace

TQtHost::TQtHost(int& Argc, char** Argv)
    : FApp(std::make_unique<QApplication>(PrepareQt(Argc), Argv)),
      FTranslator(std::make_unique<TJapaneseTexts>()),
      FContext(std::make_unique<TPaletteWatch>(*this)) {
    // The programs the board starts (the browser, the mail program) choose for themselves.
    if (PlatformChosenHere)
        qunsetenv("QT_QPA_PLATFORM");
    // The program speaks Japanese whatever the desktop's language, Qt's own texts included,
    // and so do the names of file types and the dates in its dialogs.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // When the translation file is not found, Qt's own texts stay untranslated, while the locale
    // stays Japanese.
    FTranslationsLoaded =
        FTranslator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (FTranslationsLoaded)
        QCoreApplication::installTranslator(FTranslator.get());
    FApp->installEventFilter(FContext.get());
    QAccessible::installFactory(QtAccessibleFactory);
    LoadSysColors();
    // aboutToBlock fires each time the dispatcher is about to wait for events, so idle runs
    // whenever the queue has drained. Tying the connection to FContext ends it when FContext goes.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     FContext.get(), [this] { Idle(); });
    // Registered only after everything above is in place.
    THost::SetCurrent(this);
}

TQtHost::~TQtHost() {
    THost::SetCurrent(nullptr);
    // The timers go with their parent, before the application object.
    FTimers.clear();
    FApp->removeEventFilter(FContext.get());
    // The factory is removed before FContext is reset, and the translator before the member that
    // owns it is destroyed.
    QAccessible::removeFactory(QtAccessibleFactory);
    FContext.reset();
    QCoreApplication::removeTranslator(FTranslator.get());
}

std::unique_ptr<THostWindow> TQtHost::CreateWindow(THostWindowEvents* Events,
                                                   const THostWindowParams& Params) {
    return std::make_unique<TQtWindow>(*this, Events, Params);
}

// The host's address is stable and unique while the host lives, which is all a handle needs here.
std::uintptr_t TQtHost::ApplicationHandle() const {
    // Stands for the application's hidden window; nothing outside draws on it.
    return reinterpret_cast<std::uintptr_t>(this);
}

void TQtHost::WindowDestroyed(TQtWindow* Window) {
    // Once removed, FindWindow and DialogParent can no longer return the window, and a capture it
    // held is dropped.
    std::erase(FWindows, Window);
    if (FCapture == Window)
        FCapture = nullptr;
}

void TQtHost::WindowCapture(TQtWindow* Window, bool Capture) {
    // A release by a window that does not hold the capture leaves the current holder in place.
    if (Capture)
        FCapture = Window;
    else if (FCapture == Window)
        FCapture = nullptr;
}

TQtWindow* TQtHost::FindWindow(std::uintptr_t Handle) const {
    for (TQtWindow* window : FWindows)
        if (window->Handle() == Handle)
            return window;
    return nullptr;
}

// The loop

void TQtHost::Run() {
    // Qt forgets a quit that came before its loop ran.
    if (FQuitRequested)
        return;
    // exec returns once Quit calls QCoreApplication::quit.
    QApplication::exec();
}

void TQtHost::Quit() {
    // The flag is set first, so a Run that comes after this Quit returns at once.
    FQuitRequested = true;
    QCoreApplication::quit();
}

void TQtHost::ProcessMessages() {
    // Handles the events already pending and returns without waiting for more.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TQtHost::WaitForFd(int Fd, unsigned TimeoutMs) {
    // The nested loop keeps dispatching events, timers and paints included, during the wait. With
    // Fd below zero it only waits out the timeout, and the result is true only when Fd became
    // readable before TimeoutMs ran out.
    QEventLoop loop;
    bool ready = false;
    std::unique_ptr<QSocketNotifier> notifier;
    if (Fd >= 0) {
        notifier = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop, [&] {
            ready = true;
            loop.quit();
        });
    }
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(static_cast<int>(TimeoutMs));
    loop.exec();
    return ready;
}

void TQtHost::SetBusy(bool Busy) {
    // Repeats are ignored so that each setOverrideCursor is matched by exactly one
    // restoreOverrideCursor.
    if (Busy == FBusy)
        return;
    FBusy = Busy;
    // The windows drop their input meanwhile (TQtWindowWidget::event).
    if (Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TQtHost::Idle() {
    // The platform's own modal loops (menus, dialogs, boxes) do not run the program's idle.
    if (!FIdle || QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
        return;
    FIdle();
}

void TQtHost::Post(std::function<void()> Task) {
    // The queued call runs the task later from the event loop, never inside Post itself.
    QMetaObject::invokeMethod(FContext.get(), std::move(Task), Qt::QueuedConnection);
}

std::uint64_t TQtHost::TickCount() const {
    // steady_clock is monotonic and its epoch is arbitrary, so only differences between two values
    // mean anything.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

int TQtHost::StartTimer(unsigned IntervalMs, std::function<void()> Tick) {
    // Ids start at 1 and only grow, so a stopped timer's id is never handed out again. The timer
    // repeats until stopped.
    const int id = FNextTimer++;
    auto* timer = new QTimer(FContext.get());
    timer->setInterval(static_cast<int>(IntervalMs));
    QObject::connect(timer, &QTimer::timeout, timer, std::move(Tick));
    FTimers[id] = timer;
    timer->start();
    return id;
}

void TQtHost::StopTimer(int Id) {
    const auto it = FTimers.find(Id);
    // An unknown or already stopped id is ignored.
    if (it == FTimers.end())
        return;
    // A timer may be stopped from its own tick: let Qt free it once the tick is over.
    it->second->stop();
    it->second->deleteLater();
    FTimers.erase(it);
}

// Pointer and keys

TPoint TQtHost::CursorPos() const {
    // Screen coordinates, read from Qt at the time of the call.
    const QPoint pos = QCursor::pos();
    return {pos.x(), pos.y()};
}

bool TQtHost::IsKeyDown(int VirtualKey) const {
    // Modifier keys and mouse buttons are asked of Qt live; every other key is looked up in
    // FKeysDown.
    switch (VirtualKey) {
    case VK_SHIFT:
        return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    case VK_CONTROL:
        return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
    case VK_MENU:
        return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
    case VK_LBUTTON:
        return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    case VK_RBUTTON:
        return (QGuiApplication::mouseButtons() & Qt::RightButton) != 0;
    case VK_MBUTTON:
        return (QGuiApplication::mouseButtons() & Qt::MiddleButton) != 0;
    default:
        return FKeysDown.contains(VirtualKey);
    }
}

THostWindow* TQtHost::CaptureWindow() const {
    return FCapture;
}

unsigned TQtHost::DoubleClickTime() const {
    // The platform's double-click interval in milliseconds, from Qt's style hints.
    return static_cast<unsigned>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

// Modal windows

QWidget* TQtHost::DialogParent(std::uintptr_t Owner) const {
    // The owner window is taken if visible, else the active window, else the newest visible form
    // window; with none of these, the dialog gets no parent.
    if (TQtWindow* window = FindWindow(Owner); window != nullptr && window->Visible())
        return window->Widget();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
        if ((*it)->Visible())
            return (*it)->Widget();
    return nullptr;
}

int TQtHost::PopupMenu(const std::vector<THostMenuItem>& Items, TPoint At) {
    QMenu menu;
    BuildMenu(menu, Items);
    // The chosen action's data is read as an int, and 0 means the menu was dismissed without a
    // choice.
    const QAction* chosen = menu.exec(QPoint(At.X, At.Y));
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

std::optional<AnsiString> TQtHost::SaveDialog(const THostSaveDialogParams& Params) {
    return RunSaveDialog(Params, DialogParent(Params.Owner));
}

int TQtHost::MessageBox(const THostMessageBoxParams& Params) {
    return RunMessageBox(Params, DialogParent(Params.Owner));
}

void TQtHost::Beep() {
    QApplication::beep();
}

bool TQtHost::OpenUrl(const AnsiString& Url) {
    // Text starting with '/' is taken as a local path in the file-name encoding, so "/tmp/a.txt"
    // becomes a file URL; anything else is parsed tolerantly as a URL.
    const QUrl url = !Url.empty() && Url[0] == '/'
                         ? QUrl::fromLocalFile(QFile::decodeName(Url.c_str()))
                         : QUrl(QString::fromStdString(Url), QUrl::TolerantMode);
    return QDesktopServices::openUrl(url);
}

// System colours

void TQtHost::LoadSysColors() {
    // All colours come from the Active group except gray text, which takes the Disabled text
    // colour; the window frame and the 3D dark shadow share Shadow.
    const QPalette palette = QApplication::palette();
    const auto active = [&](QPalette::ColorRole Role) {
        return ColorOf(palette.color(QPalette::Active, Role));
    };
    SetSysColor(COLOR_BTNFACE, active(QPalette::Button));
    SetSysColor(COLOR_BTNTEXT, active(QPalette::ButtonText));
    SetSysColor(COLOR_BTNHIGHLIGHT, active(QPalette::Light));
    SetSysColor(COLOR_3DLIGHT, active(QPalette::Midlight));
    SetSysColor(COLOR_BTNSHADOW, active(QPalette::Dark));
    SetSysColor(COLOR_3DDKSHADOW, active(QPalette::Shadow));
    SetSysColor(COLOR_WINDOWFRAME, active(QPalette::Shadow));
    SetSysColor(COLOR_WINDOW, active(QPalette::Base));
    SetSysColor(COLOR_WINDOWTEXT, active(QPalette::Text));
    SetSysColor(COLOR_MENU, active(QPalette::Window));
    SetSysColor(COLOR_MENUTEXT, active(QPalette::WindowText));
    SetSysColor(COLOR_HIGHLIGHT, active(QPalette::Highlight));
    SetSysColor(COLOR_HIGHLIGHTTEXT, active(QPalette::HighlightedText));
    SetSysColor(COLOR_GRAYTEXT, ColorOf(palette.color(QPalette::Disabled, QPalette::Text)));
    SetSysColor(COLOR_INFOBK, active(QPalette::ToolTipBase));
    SetSysColor(COLOR_INFOTEXT, active(QPalette::ToolTipText));
}

void TQtHost::PaletteChanged() {
    // The colours are reloaded before the handler runs, so it reads the new values.
    LoadSysColors();
    if (FSysColorChange)
        FSysColorChange();
}
