/*
 * Keeps every window in memory and stands in for a desktop in tests and scripts. The loop runs
 * posted tasks and paints dirty visible windows, round after round, until nothing is pending. Time
 * is a simulated clock that moves only through Advance, which fires due timers in order. Calls
 * such as MouseMove, Click and Key turn into the events a real desktop would send, tracking the
 * pointer's window, the capture, the last press for double-clicks and the keys held down. Modal
 * menus, save dialogs and message boxes take their answers from queues filled beforehand, and each
 * one is logged. Every window is listed in FWindows until WindowDestroyed removes it together with
 * every other reference to it.
 */
#include "platform/host/headless/HeadlessHost.h"

#include "platform/base/FileUtils.h"
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cstdlib>
#include <poll.h>

namespace {
// The loop goes round again while a round leaves work; a task that posts itself for ever
// would otherwise hold the caller for ever.
constexpr int MaxRounds = 1000;
// How far apart two presses of a double-click may be.
constexpr int DoubleClickSlop = 4;

// Drops each '&' and keeps the character after it, so "&File" gives "File" and "&&" gives "&".
// When the '&' sits inside "(x)", the '(' already copied is popped and the index jumps to the ')',
// which the loop's increment then passes, so "はい(&Y)" gives "はい". A lone '&' at the very end is
// kept.
AnsiString WithoutAccelerators(const AnsiString& Caption) {
    AnsiString out;
    for (std::size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&' && i + 1 < Caption.size()) {
            // "(&Y)" at the end of a Japanese caption is the key alone: drop it whole.
            if (i > 0 && Caption[i - 1] == '(' && i + 2 < Caption.size() && Caption[i + 2] == ')') {
                out.pop_back();
                i += 2;
                continue;
            }
            ++i;
        }
        out += Caption[i];
    }
    return out;
}

// A test may name a button by its exact caption or by its caption without access keys.
bool SameCaption(const AnsiString& Wanted, const AnsiString& Caption) {
    return Wanted == Caption || Wanted == WithoutAccelerators(Caption);
}

// Depth-first search: an item is checked before its submenu, and its submenu before later
// siblings, so the first item with that Name in that order wins.
const THostMenuItem* FindItem(const std::vector<THostMenuItem>& Items, const AnsiString& Name) {
    for (const THostMenuItem& item : Items) {
        if (item.Name == Name)
            return &item;
        if (const THostMenuItem* inner = FindItem(item.Items, Name))
            return inner;
    }
    return nullptr;
}

// Maps a mouse button to its virtual key so that IsKeyDown and CurrentShift see it held between
// press and release.
int ButtonKey(TMouseButton Button) {
    switch (Button) {
    case mbLeft:
        return VK_LBUTTON;
    case mbRight:
        return VK_RBUTTON;
    case mbMiddle:
        return VK_MBUTTON;
    }
    return VK_LBUTTON;
}
} // namespace

// The application handle and every window handle come from the same counter, so none of them are
// the same.
THeadlessHost::THeadlessHost() : FApplicationHandle(FNextHandle++) {
    // Fixed colours: the default table, whatever an earlier test changed.
    ResetSysColors();
    THost::SetCurrent(this);
}

THeadlessHost::~THeadlessHost() {
    THost::SetCurrent(nullptr);
}

// The host keeps only a raw pointer; WindowDestroyed must take it out again before the window is
// freed.
std::unique_ptr<THostWindow> THeadlessHost::CreateWindow(THostWindowEvents* Events,
                                                         const THostWindowParams& Params) {
    auto window = std::make_unique<THeadlessWindow>(*this, Events, FNextHandle++, Params);
    FWindows.push_back(window.get());
    return window;
}

// Clamped to 1 or more; a real change invalidates every window's whole client area so that it
// repaints at the new ratio.
void THeadlessHost::SetDevicePixelRatio(int Value) {
    Value = std::max(Value, 1);
    if (Value == FDevicePixelRatio)
        return;
    FDevicePixelRatio = Value;
    for (THeadlessWindow* window : FWindows)
        window->Invalidate(window->ClientRect());
}

// Clears each reference the host keeps to the window, so later input and loop rounds never reach a
// freed window.
void THeadlessHost::WindowDestroyed(THeadlessWindow* Window) {
    std::erase(FWindows, Window);
    if (FCapture == Window)
        FCapture = nullptr;
    if (FPointerWindow == Window)
        FPointerWindow = nullptr;
    if (FLastPress.Window == Window)
        FLastPress = {};
}

void THeadlessHost::WindowCapture(THeadlessWindow* Window, bool Capture) {
    if (Capture) {
        FCapture = Window;
    } else if (FCapture == Window) {
        FCapture = nullptr;
        // The pointer went elsewhere while the capture kept this window hearing it.
        if (FPointerWindow != Window)
            SendMouse(*Window, THostMouseEvent::Leave, mbLeft, 0, 0);
    }
}

// Linear search by handle; null when no listed window has it.
THeadlessWindow* THeadlessHost::FindWindow(std::uintptr_t Handle) const {
    for (THeadlessWindow* window : FWindows)
        if (window->Handle() == Handle)
            return window;
    return nullptr;
}

// FWindows is in creation order, so walking it backwards yields the newest visible window.
THeadlessWindow* THeadlessHost::MainWindow() const {
    for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
        if ((*it)->Visible())
            return *it;
    return nullptr;
}

// The loop

void THeadlessHost::Run() {
    // With no run handler installed, Run makes a single ProcessMessages pass and returns once
    // nothing is pending, rather than waiting for Quit.
    FQuitRequested = false;
    if (FRunHandler)
        FRunHandler();
    else
        ProcessMessages();
}

// Work is pending while tasks are queued or a visible window has a dirty area; hidden windows
// never count.
bool THeadlessHost::HasPendingWork() const {
    if (!FPosted.empty())
        return true;
    return std::any_of(FWindows.begin(), FWindows.end(), [](const THeadlessWindow* window) {
        return window->Visible() && !window->DirtyArea().Empty();
    });
}

void THeadlessHost::RunPendingOnce() {
    // Tasks posted while these run wait for the next round, as new messages would.
    std::deque<std::function<void()>> tasks;
    tasks.swap(FPosted);
    for (auto& task : tasks)
        task();
    // A paint may destroy windows (a form closing itself), so walk a copy.
    const std::vector<THeadlessWindow*> windows = FWindows;
    for (THeadlessWindow* window : windows)
        if (std::find(FWindows.begin(), FWindows.end(), window) != FWindows.end())
            window->PaintDirty();
}

// Always makes at least one round and calls the idle handler after each one. A task that posts
// itself again runs at most MaxRounds times before control returns.
void THeadlessHost::ProcessMessages() {
    int rounds = 0;
    do {
        RunPendingOnce();
        if (FIdle)
            FIdle();
    } while (HasPendingWork() && ++rounds < MaxRounds);
}

// Pending work is handled first, then poll waits in real time. With a negative Fd, poll is given
// no descriptors, so it only sleeps for TimeoutMs and the call returns false.
bool THeadlessHost::WaitForFd(int Fd, unsigned TimeoutMs) {
    ProcessMessages();
    pollfd watch{Fd, POLLIN, 0};
    return poll(&watch, Fd >= 0 ? 1 : 0, static_cast<int>(TimeoutMs)) > 0;
}

// The interval is at least 1 ms, so Advance always moves forward; the first tick falls one
// interval after the simulated now.
int THeadlessHost::StartTimer(unsigned IntervalMs, std::function<void()> Tick) {
    const unsigned interval = std::max(IntervalMs, 1u);
    const int id = FNextTimer++;
    FTimers[id] = TTimer{interval, FNow + interval, std::move(Tick)};
    return id;
}

// Fires due timers in time order up to now plus Ms, setting FNow to each due time so a tick reads
// that time from the clock. For example, a 30 ms timer with Advance(100) fires at 30, 60 and 90,
// and FNow then ends at 100. Messages are processed after every tick and once more at the end.
void THeadlessHost::Advance(std::uint64_t Ms) {
    const std::uint64_t end = FNow + Ms;
    for (;;) {
        // The earliest due timer; ties go to the lower id, the one started first.
        auto next = FTimers.end();
        for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
            if (it->second.Due <= end &&
                (next == FTimers.end() || it->second.Due < next->second.Due))
                next = it;
        if (next == FTimers.end())
            break;
        FNow = next->second.Due;
        // Rescheduled before the call, because the tick may erase this timer and leave next
        // dangling.
        next->second.Due = FNow + next->second.Interval;
        // The tick may stop or start timers: call a copy.
        const std::function<void()> tick = next->second.Tick;
        tick();
        ProcessMessages();
    }
    FNow = end;
    ProcessMessages();
}

// The pointer and the keys

TShiftState THeadlessHost::CurrentShift() const {
    // Built from the keys held down, whether set by SetKeyDown, a press or Key, so mouse events
    // report the buttons and modifiers held at that moment.
    TShiftState shift;
    if (IsKeyDown(VK_SHIFT))
        shift << ssShift;
    if (IsKeyDown(VK_CONTROL))
        shift << ssCtrl;
    if (IsKeyDown(VK_MENU))
        shift << ssAlt;
    if (IsKeyDown(VK_LBUTTON))
        shift << ssLeft;
    if (IsKeyDown(VK_RBUTTON))
        shift << ssRight;
    if (IsKeyDown(VK_MBUTTON))
        shift << ssMiddle;
    return shift;
}

// With another window holding the capture, the point is moved through screen coordinates. For
// example, X 10 in a window at screen x 100 becomes 10 + 100 - 300 = -190 for a capture window at
// x 300.
THeadlessWindow& THeadlessHost::PointerTarget(THeadlessWindow& Window, int& X, int& Y) const {
    if (FCapture == nullptr || FCapture == &Window)
        return Window;
    const TPoint from = Window.ClientOrigin();
    const TPoint to = FCapture->ClientOrigin();
    X += from.X - to.X;
    Y += from.Y - to.Y;
    return *FCapture;
}

void THeadlessHost::SendMouse(THeadlessWindow& Window, THostMouseEvent::TKind Kind,
                              TMouseButton Button, int X, int Y) {
    THostMouseEvent event;
    event.Kind = Kind;
    event.Button = Button;
    event.Shift = CurrentShift();
    if (Kind == THostMouseEvent::DoubleClick)
        event.Shift << ssDouble;
    event.X = X;
    event.Y = Y;
    Window.Events().HostMouse(event);
}

// The previous window hears Leave before the new one hears anything.
void THeadlessHost::PointerEnters(THeadlessWindow& Window) {
    if (FPointerWindow == &Window)
        return;
    THeadlessWindow* left = FPointerWindow;
    FPointerWindow = &Window;
    // A window holding the capture keeps hearing the pointer, so it is not told it left.
    if (left != nullptr && left != FCapture)
        SendMouse(*left, THostMouseEvent::Leave, mbLeft, 0, 0);
}

// The cursor position is updated even while busy, so a later press, release or drop without a
// point uses it; only the event is withheld.
void THeadlessHost::MouseMove(THeadlessWindow& Window, int X, int Y) {
    const TPoint origin = Window.ClientOrigin();
    FCursor = {origin.X + X, origin.Y + Y};
    if (FBusy)
        return;
    PointerEnters(Window);
    THeadlessWindow& target = PointerTarget(Window, X, Y);
    SendMouse(target, THostMouseEvent::Move, mbLeft, X, Y);
}

// While busy, a press only moves the pointer. Otherwise it first moves there when the pointer is
// elsewhere, so the window hears Move before Down. A double-click needs the same window and button
// within DoubleClickTime and 4 pixels of the previous press, and that previous press must not
// itself have been a double-click. So with a limit of 500 ms, presses at 0, 200 and 300 give Down,
// DoubleClick and then Down.
void THeadlessHost::MousePress(THeadlessWindow& Window, int X, int Y, TMouseButton Button) {
    if (FBusy) {
        MouseMove(Window, X, Y);
        return;
    }
    const TPoint origin = Window.ClientOrigin();
    if (FCursor != TPoint{origin.X + X, origin.Y + Y} || FPointerWindow != &Window)
        MouseMove(Window, X, Y);
    const bool isDouble = !FLastPress.Double && FLastPress.Window == &Window &&
                          FLastPress.Button == Button &&
                          FNow - FLastPress.Time < DoubleClickTime() &&
                          std::abs(FLastPress.At.X - FCursor.X) <= DoubleClickSlop &&
                          std::abs(FLastPress.At.Y - FCursor.Y) <= DoubleClickSlop;
    FLastPress = TPress{&Window, Button, FNow, FCursor, isDouble};
    FKeysDown.insert(ButtonKey(Button));
    THeadlessWindow& target = PointerTarget(Window, X, Y);
    SendMouse(target, isDouble ? THostMouseEvent::DoubleClick : THostMouseEvent::Down, Button, X,
              Y);
}

void THeadlessHost::MouseRelease(THeadlessWindow& Window, int X, int Y, TMouseButton Button) {
    if (FBusy) {
        MouseMove(Window, X, Y);
        return;
    }
    const TPoint origin = Window.ClientOrigin();
    if (FCursor != TPoint{origin.X + X, origin.Y + Y} || FPointerWindow != &Window)
        MouseMove(Window, X, Y);
    FKeysDown.erase(ButtonKey(Button));
    THeadlessWindow& target = PointerTarget(Window, X, Y);
    SendMouse(target, THostMouseEvent::Up, Button, X, Y);
}

// The release goes to the same window only if it still exists after the press.
void THeadlessHost::Click(THeadlessWindow& Window, int X, int Y, TMouseButton Button) {
    MousePress(Window, X, Y, Button);
    // The press may have closed the window (a command run from it).
    if (std::find(FWindows.begin(), FWindows.end(), &Window) != FWindows.end())
        MouseRelease(Window, X, Y, Button);
}

// Both presses happen at the same simulated time and point, so the second one pairs with the
// first.
void THeadlessHost::DoubleClick(THeadlessWindow& Window, int X, int Y) {
    // A press just before must not pair with the first press of this one.
    FLastPress = {};
    Click(Window, X, Y);
    if (std::find(FWindows.begin(), FWindows.end(), &Window) != FWindows.end())
        Click(Window, X, Y);
}

// Does nothing while busy or when the pointer is in no window.
void THeadlessHost::MouseLeave() {
    if (FPointerWindow == nullptr || FBusy)
        return;
    THeadlessWindow* left = FPointerWindow;
    FPointerWindow = nullptr;
    if (left != FCapture)
        SendMouse(*left, THostMouseEvent::Leave, mbLeft, 0, 0);
}

void THeadlessHost::Key(THeadlessWindow& Window, std::uint16_t VirtualKey, TShiftState Shift,
                        char32_t Char) {
    Key(Window, THostKeyEvent{VirtualKey, Shift, Char});
}

// Only keys that were not already down are released afterwards. A Shift set with SetKeyDown
// therefore stays down after a Key that also carries ssShift.
void THeadlessHost::Key(THeadlessWindow& Window, const THostKeyEvent& Event) {
    if (FBusy)
        return;
    // The modifiers and the key are down while the window hears it, and up again after.
    std::vector<int> held;
    const std::pair<TShiftFlag, int> modifiers[] = {
        {ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}};
    for (const auto& [flag, key] : modifiers)
        if (Event.Shift.Contains(flag) && FKeysDown.insert(key).second)
            held.push_back(key);
    if (FKeysDown.insert(Event.Key).second)
        held.push_back(Event.Key);
    Window.Events().HostKey(Event);
    for (int key : held)
        FKeysDown.erase(key);
}

void THeadlessHost::SetKeyDown(int VirtualKey, bool Down) {
    if (Down)
        FKeysDown.insert(VirtualKey);
    else
        FKeysDown.erase(VirtualKey);
}

void THeadlessHost::DropFiles(THeadlessWindow& Window, const std::vector<AnsiString>& Paths,
                              TPoint At) {
    if (!Window.AcceptsDrops() || FBusy)
        return;
    Window.Events().HostDropFiles(Paths, At);
}

// Drops at the current cursor, converted into the window's client coordinates.
void THeadlessHost::DropFiles(THeadlessWindow& Window, const std::vector<AnsiString>& Paths) {
    const TPoint origin = Window.ClientOrigin();
    DropFiles(Window, Paths, {FCursor.X - origin.X, FCursor.Y - origin.Y});
}

void THeadlessHost::RequestClose(THeadlessWindow& Window) {
    if (FBusy)
        return;
    Window.Events().HostCloseRequest();
}

// Modal windows

void THeadlessHost::QueueMenuChoice(const AnsiString& ItemName) {
    // Answers are consumed in order, one per PopupMenu; nullopt dismisses the menu.
    FMenuAnswers.emplace_back(ItemName);
}

void THeadlessHost::QueueMenuNone() {
    FMenuAnswers.emplace_back(std::nullopt);
}

void THeadlessHost::QueueSaveAnswer(const AnsiString& Path) {
    FSaveAnswers.emplace_back(Path);
}

void THeadlessHost::QueueSaveCancel() {
    FSaveAnswers.emplace_back(std::nullopt);
}

void THeadlessHost::QueueBoxResult(int Result) {
    FBoxAnswers.push_back({Result, {}});
}

void THeadlessHost::QueueBoxButton(const AnsiString& Caption) {
    FBoxAnswers.push_back({std::nullopt, Caption});
}

// Lets a test check that every queued answer was used.
std::size_t THeadlessHost::PendingAnswers() const {
    return FMenuAnswers.size() + FSaveAnswers.size() + FBoxAnswers.size();
}

// The handler sees every entry, but only kept entries count toward BeepCount and OpenedUrls.
void THeadlessHost::AddLog(THeadlessLogEntry Entry) {
    if (FLogHandler)
        FLogHandler(Entry);
    if (FKeepLog)
        FLog.push_back(std::move(Entry));
}

// Returns the entry's default Result when nothing is queued, when the queued answer is none, or
// when the named item cannot be clicked. Only the first and last of these are marked unanswered.
int THeadlessHost::PopupMenu(const std::vector<THostMenuItem>& Items, TPoint At) {
    THeadlessLogEntry entry;
    entry.Kind = THeadlessLogEntry::Menu;
    entry.Items = Items;
    entry.At = At;
    entry.Answer = "none";
    if (FMenuAnswers.empty()) {
        entry.Answered = false;
    } else {
        const std::optional<AnsiString> wanted = FMenuAnswers.front();
        FMenuAnswers.pop_front();
        if (wanted) {
            // Only an item the user could click: shown, enabled, no separator, no submenu.
            const THostMenuItem* item = FindItem(Items, *wanted);
            if (item != nullptr && item->Visible && item->Enabled && item->Caption != "-" &&
                item->Items.empty()) {
                entry.Answer = item->Name;
                entry.Result = item->Id;
            } else {
                entry.Answered = false;
            }
        }
    }
    const int result = entry.Result;
    AddLog(std::move(entry));
    return result;
}

// A relative answer is joined to InitialDir, or else to the folder of FileName, and DefaultExt is
// added when it has no extension. For example, InitialDir "/tmp", answer "pic" and DefaultExt
// "jpg" give "/tmp/pic.jpg".
std::optional<AnsiString> THeadlessHost::SaveDialog(const THostSaveDialogParams& Params) {
    THeadlessLogEntry entry;
    entry.Kind = THeadlessLogEntry::SaveDialog;
    entry.Caption = Params.Title;
    entry.Dialog = Params;
    entry.Answer = "cancel";
    std::optional<AnsiString> result;
    if (FSaveAnswers.empty()) {
        entry.Answered = false;
    } else {
        result = FSaveAnswers.front();
        FSaveAnswers.pop_front();
    }
    if (result) {
        AnsiString path = *result;
        if (!path.empty() && path[0] != '/') {
            AnsiString folder = Params.InitialDir;
            if (folder.empty())
                folder = ExtractFilePath(Params.FileName);
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            path = folder + path;
        }
        if (!Params.DefaultExt.empty() && ExtractFileExt(path).empty())
            path += "." + Params.DefaultExt;
        result = path;
        entry.Answer = path;
    }
    AddLog(std::move(entry));
    return result;
}

// A queued answer picks the first button whose Result matches, or whose caption matches through
// SameCaption. QueueBoxButton("はい") thus picks "はい(&Y)". With no queued answer or no match, the
// box returns EscapeResult and is logged as "escape".
int THeadlessHost::MessageBox(const THostMessageBoxParams& Params) {
    THeadlessLogEntry entry;
    entry.Kind = THeadlessLogEntry::MessageBox;
    entry.Caption = Params.Caption;
    entry.Text = Params.Text;
    entry.Icon = Params.Icon;
    entry.DefaultButton = Params.DefaultButton;
    for (const THostBoxButton& button : Params.Buttons)
        entry.Buttons.push_back(button.Caption);
    const THostBoxButton* chosen = nullptr;
    if (!FBoxAnswers.empty()) {
        const TBoxAnswer answer = FBoxAnswers.front();
        FBoxAnswers.pop_front();
        for (const THostBoxButton& button : Params.Buttons)
            if (answer.Result ? button.Result == *answer.Result
                              : SameCaption(answer.Caption, button.Caption)) {
                chosen = &button;
                break;
            }
    }
    if (chosen != nullptr) {
        entry.Answer = chosen->Caption;
        entry.Result = chosen->Result;
    } else {
        entry.Answered = false;
        entry.Answer = "escape";
        entry.Result = Params.EscapeResult;
    }
    const int result = entry.Result;
    AddLog(std::move(entry));
    return result;
}

void THeadlessHost::Beep() {
    THeadlessLogEntry entry;
    entry.Kind = THeadlessLogEntry::Beep;
    AddLog(std::move(entry));
}

// Only logged; always reports that the opener took the address.
bool THeadlessHost::OpenUrl(const AnsiString& Url) {
    THeadlessLogEntry entry;
    entry.Kind = THeadlessLogEntry::Url;
    entry.Text = Url;
    AddLog(std::move(entry));
    return true;
}

int THeadlessHost::BeepCount() const {
    return static_cast<int>(std::count_if(FLog.begin(), FLog.end(), [](const auto& entry) {
        return entry.Kind == THeadlessLogEntry::Beep;
    }));
}

std::vector<AnsiString> THeadlessHost::OpenedUrls() const {
    std::vector<AnsiString> urls;
    for (const THeadlessLogEntry& entry : FLog)
        if (entry.Kind == THeadlessLogEntry::Url)
            urls.push_back(entry.Text);
    return urls;
}

// Stands in for a desktop palette change: sets the colour and then notifies the ui, as the real
// host does after refilling the table.
void THeadlessHost::ChangeSysColor(int Index, TColor Value) {
    SetSysColor(Index, Value);
    if (FSysColorChange)
        FSysColorChange();
}
