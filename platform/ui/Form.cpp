/*
 * Each form owns a lazily created host window and a client-sized 32-bit surface that the window
 * shows, and registers itself in a process-wide form list for its lifetime. Invalidations build a
 * dirty region, which a host paint, Update or RepaintRect consumes through PaintRegion.
 * PaintRegion paints the controls once at scale 1 and, on screens with a device pixel ratio above
 * 1, again into a scaled device surface. Host callbacks run inside Application->Guard and reach
 * the controls as WM_* messages.
 */
#include "platform/ui/Form.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/Menus.h"

#include <algorithm>

namespace {

// A function-local static, so the list exists on first use whatever the order of static
// initialization; the constructor adds each form and the destructor removes it.
std::vector<TCustomForm*>& FormList() {
    static std::vector<TCustomForm*> forms;
    return forms;
}

} // namespace

const std::vector<TCustomForm*>& AllForms() {
    return FormList();
}

TCustomForm* FindForm(HWND Handle) {
    if (Handle == 0)
        return nullptr;
    // This is a linear search, and only forms that already have a window can match.
    for (TCustomForm* form : FormList())
        if (form->HandleAllocated() && form->HostWindow()->Handle() == Handle)
            return form;
    return nullptr;
}

void TControlScrollBar::Assign(TPersistent* Source) {
    // Only the visibility is copied from another scroll bar; any other source goes to the base
    // Assign.
    if (auto* other = dynamic_cast<TControlScrollBar*>(Source)) {
        FVisible = other->FVisible;
        return;
    }
    TPersistent::Assign(Source);
}

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FSurface(std::make_unique<TBitmap>()),
      FCanvas(std::make_unique<TCanvas>()), FPaintCanvas(std::make_unique<TCanvas>()),
      FDeviceSurface(std::make_unique<TBitmap>()),
      FHorzScrollBar(std::make_unique<TControlScrollBar>()),
      FVertScrollBar(std::make_unique<TControlScrollBar>()), FIcon(std::make_unique<TBitmap>()) {
    // Registering first lets a caFree deletion posted by Close recognise this form as still alive.
    FormList().push_back(this);
    FSurface->SetPixelFormat(pf32bit);
    FDeviceSurface->SetPixelFormat(pf32bit);
    FCanvas->SetTarget(FSurface.get());
    FPaintCanvas->SetTarget(FSurface.get());
    // This calls the base setter directly, because the override would create and show the window.
    TControl::SetVisible(false);
    SetParentColor(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    // This dispatches to TCustomForm::SetBounds and sizes the surface if the size changes; with no
    // window yet, UpdateWindow does nothing.
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
    // While the form is destroying, InvalidateRect ignores requests raised by controls as they are
    // freed.
    SetDestroying();
    // The controls' handlers and references may reach into the form: free them first.
    DestroyComponents();
    if (Application != nullptr)
        Application->ControlDestroyed(this);
    auto& forms = FormList();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    // The window holds a pointer to FSurface, so it is reset here, before members are destroyed;
    // as the first-declared member it would otherwise outlive the surface.
    FWindow.reset();
}

THostWindowParams TCustomForm::WindowParams() const {
    THostWindowParams p;
    p.Caption = Caption();
    p.Left = Left();
    p.Top = Top();
    p.ClientWidth = Width();
    p.ClientHeight = Height();
    // For example, bsSizeToolWin makes the window both a tool window and resizable, while bsDialog
    // makes it neither.
    p.ToolWindow = FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
    p.StayOnTop = FFormStyle == fsStayOnTop;
    p.Resizable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
    return p;
}

HWND TCustomForm::Handle() {
    if (FWindow == nullptr) {
        // The window takes the params current at this moment and is then given the surface to
        // show, plus the icon if one is set.
        FWindow = THost::Current().CreateWindow(this, WindowParams());
        FWindow->SetSurface(FSurface.get());
        if (!FIcon->Empty())
            FWindow->SetIcon(*FIcon);
    }
    return FWindow->Handle();
}

void TCustomForm::UpdateWindow() {
    if (FWindow != nullptr)
        FWindow->SetGeometry(WindowParams());
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    // UpdateWindow resends every param; without a window, the new style takes effect when Handle
    // creates it.
    UpdateWindow();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (Value == FFormStyle)
        return;
    FFormStyle = Value;
    UpdateWindow();
}

void TCustomForm::SetIcon(TBitmap* Value) {
    // A null value is ignored, so the previous icon stays.
    if (Value == nullptr)
        return;
    FIcon->Assign(Value);
    if (FWindow != nullptr && !FIcon->Empty())
        FWindow->SetIcon(*FIcon);
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Compared before the base call changes Width and Height: a pure move keeps the surface and
    // only updates the window's geometry.
    bool resized = AWidth != Width() || AHeight != Height();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (resized)
        ResizeSurface();
    UpdateWindow();
}

void TCustomForm::ResizeSurface() {
    FSurface->SetSize(Width(), Height());
    FCanvas->SetTarget(FSurface.get());
    FPaintCanvas->SetTarget(FSurface.get());
    if (FWindow != nullptr)
        FWindow->SetSurface(FSurface.get());
    // The resized surface's old content is no longer valid, so the stale dirty area is dropped and
    // the whole client is invalidated.
    FDirty.Clear();
    InvalidateRect(ClientRect());
}

TPoint TCustomForm::ClientOrigin() const {
    if (FWindow != nullptr)
        return FWindow->ClientOrigin();
    // Before the window exists, the origin falls back to Left and Top.
    return {Left(), Top()};
}

bool TCustomForm::Showing() const {
    return Visible();
}

void TCustomForm::SetVisible(bool Value) {
    if (Value == Visible())
        return;
    if (Value) {
        // Handle creates the window if needed, so FWindow is non-null by the Show call below.
        Handle();
        TControl::SetVisible(true);
        // The window is shown first and painted whole at its first paint: the frame is as
        // complete, and the window appears sooner.
        InvalidateRect(ClientRect());
        FWindow->Show();
    } else {
        TControl::SetVisible(false);
        if (FWindow != nullptr)
            FWindow->Hide();
    }
}

void TCustomForm::InvalidateRect(const TRect& R) {
    if (IsDestroying())
        return;
    // For example, R = (-10,-10,50,50) on a 320x240 client becomes (0,0,50,50).
    TRect r = IntersectRect(R, ClientRect());
    if (IsRectEmpty(r))
        return;
    FDirty.Add(r);
    if (FWindow != nullptr)
        FWindow->Invalidate(r);
}

void TCustomForm::PaintRegion(const TRegion& Area) {
    for (const TRect& r : Area.Rects())
        FDirty.Subtract(r);
    PaintPass(Area, FSurface.get(), 1);
    // A freshly fitted device surface holds nothing yet, so it gets the whole client; an unchanged
    // one above scale 1 repaints only the area.
    if (FitDeviceSurface())
        PaintPass(ClientRect(), FDeviceSurface.get(), FDeviceScale);
    else if (FDeviceScale > 1)
        PaintPass(Area, FDeviceSurface.get(), FDeviceScale);
}

TBitmap* TCustomForm::PaintTarget() const {
    return FPaintCanvas->Target();
}

int TCustomForm::PaintScale() const {
    return FPaintCanvas->Scale();
}

void TCustomForm::PaintPass(const TRegion& Area, TBitmap* Target, int Scale) {
    // The controls' canvases aim at the paint canvas's target; between paints that is the
    // surface, whatever a pass left behind.
    struct TRestore {
        TCanvas& Canvas;
        TBitmap* Surface;
        ~TRestore() { Canvas.SetTarget(Surface); }
    } restore{*FPaintCanvas, FSurface.get()};
    FPaintCanvas->SetTarget(Target, Scale);
    const TRect client = ClientRect();
    for (const TRect& rect : Area.Rects()) {
        const TRect r = IntersectRect(rect, client);
        if (!IsRectEmpty(r))
            PaintControls(FPaintCanvas.get(), r);
    }
}

bool TCustomForm::FitDeviceSurface() {
    // A reported ratio below 1 counts as 1.
    const int scale = FWindow != nullptr ? std::max(FWindow->DevicePixelRatio(), 1) : 1;
    // For example, a 320x240 client at ratio 2 gives a 640x480 device surface; at scale 1 the
    // device surface is sized to zero and the window is told it has none.
    const int width = scale > 1 ? Width() * scale : 0;
    const int height = scale > 1 ? Height() * scale : 0;
    if (scale == FDeviceScale && FDeviceSurface->Width() == width &&
        FDeviceSurface->Height() == height)
        return false;
    FDeviceScale = scale;
    FDeviceSurface->SetSize(width, height);
    if (FWindow != nullptr)
        FWindow->SetDeviceSurface(scale > 1 ? FDeviceSurface.get() : nullptr, scale);
    // Dropping back to scale 1 returns false, since there is nothing to paint into.
    return scale > 1;
}

void TCustomForm::RepaintRect(const TRect& R) {
    TRect r = IntersectRect(R, ClientRect());
    if (IsRectEmpty(r))
        return;
    PaintRegion(r);
    if (FWindow != nullptr)
        FWindow->PresentNow(r);
}

void TCustomForm::Update() {
    if (FDirty.Empty())
        return;
    // This is a copy because PaintRegion subtracts from FDirty while reading its Area; passing
    // FDirty itself would alias it.
    const TRegion dirty = FDirty;
    PaintRegion(dirty);
    if (FWindow != nullptr)
        FWindow->PresentNow(dirty);
}

void TCustomForm::Invalidate() {
    InvalidateRect(ClientRect());
}

void TCustomForm::Repaint() {
    RepaintRect(ClientRect());
}

void TCustomForm::Close() {
    TCloseAction action = caHide;
    if (FOnClose)
        FOnClose(this, action);
    if (action == caNone)
        return;
    // The main form ends the application even when OnClose chose caFree or caHide.
    if (Application != nullptr && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caFree)
        THost::Current().Post([this] {
            // Unless its owner has freed it meanwhile.
            auto& forms = FormList();
            if (std::find(forms.begin(), forms.end(), this) != forms.end())
                delete this;
        });
    else
        Hide();
}

void TCustomForm::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CLOSE:
        Close();
        break;
    // The caption goes straight to the window, and the message is not passed to the base class.
    case CM_TEXTCHANGED:
        if (FWindow != nullptr)
            FWindow->SetCaption(Caption());
        break;
    case CM_SYSCOLORCHANGE:
        Invalidate();
        TWinControl::Dispatch(Message);
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TCustomForm::HostPaint(const TRegion& Area) {
    Application->Guard([&] {
        // The pending dirty area is merged with the host's area and cleared before the paint, so
        // the window gets everything owed in one pass.
        TRegion area = FDirty;
        area.Add(Area);
        FDirty.Clear();
        PaintRegion(area);
    });
}

void TCustomForm::SendMouse(TControl* Target, std::uint32_t Msg, TShiftState Shift,
                            TPoint FormPoint) {
    TPoint local;
    // For a control on this form, subtracting its form offset suffices; a control on another form
    // is converted through screen coordinates.
    if (GetParentForm(Target) == this) {
        TPoint offset = Target->FormOffset();
        local = {FormPoint.X - offset.X, FormPoint.Y - offset.Y};
    } else {
        local = Target->ScreenToClient(ClientToScreen(FormPoint));
    }
    TMessage message{Msg, ShiftToWParam(Shift), PointToLParam(local), 0};
    Target->WndProc(message);
}

void TCustomForm::ContextMenu(TControl* Target, TPoint FormPoint) {
    TPoint screen = ClientToScreen(FormPoint);
    // WParam carries the form's window handle, and Handle creates the window if it does not exist
    // yet.
    TMessage message{WM_CONTEXTMENU, static_cast<std::intptr_t>(Handle()), PointToLParam(screen),
                     0};
    Target->WndProc(message);
}

void TCustomForm::KeyboardContextMenu() {
    TPoint screen;
    GetCursorPos(&screen);
    TPoint p = ScreenToClient(screen);
    if (PtInRect(ClientRect(), p))
        ContextMenu(DeepControlAtPos(p, false), p);
    else
        ContextMenu(this, {0, 0});
}

void TCustomForm::RouteMouse(const THostMouseEvent& Event) {
    TPoint p{Event.X, Event.Y};
    std::uint32_t base = 0;
    switch (Event.Kind) {
    case THostMouseEvent::Move:
        break;
    case THostMouseEvent::Down:
        base = WM_LBUTTONDOWN;
        break;
    case THostMouseEvent::Up:
        base = WM_LBUTTONUP;
        break;
    case THostMouseEvent::DoubleClick:
        base = WM_LBUTTONDBLCLK;
        break;
    case THostMouseEvent::Leave:
        return;
    }
    std::uint32_t msg = WM_MOUSEMOVE;
    if (base != 0) {
        // The right and middle buttons' messages follow the left one's at steps of three.
        std::uint32_t step = Event.Button == mbRight ? 3 : Event.Button == mbMiddle ? 6 : 0;
        msg = base + step;
    }
    // The capture holder gets every mouse message, wherever the pointer is.
    TControl* target = GetCaptureControl();
    if (target == nullptr)
        target = DeepControlAtPos(p, false);
    // A double-click says so by its message; the handler adds ssDouble where it applies.
    TShiftState shift = Event.Shift;
    shift >> ssDouble;
    SendMouse(target, msg, shift, p);
    // Capture is read after the send, because the control may take or release it while handling
    // the release.
    if (msg == WM_RBUTTONUP && GetCaptureControl() == nullptr)
        ContextMenu(DeepControlAtPos(p, false), p);
}

void TCustomForm::HostMouse(const THostMouseEvent& Event) {
    Application->Guard([&] { RouteMouse(Event); });
}

void TCustomForm::HostKey(const THostKeyEvent& Event) {
    Application->Guard([&] {
        if (PopupMenu() != nullptr && IsShortCut(PopupMenu(), Event.Key, Event.Shift))
            return;
        if (FOnKeyDown) {
            std::uint16_t key = Event.Key;
            FOnKeyDown(this, key, Event.Shift);
            // A handler that zeroes the key consumes it, and nothing further happens.
            if (key == 0)
                return;
        }
        const TShortCut key = ShortCut(Event.Key, Event.Shift);
        if (key == VK_APPS || key == (scShift | VK_F10)) {
            KeyboardContextMenu();
            return;
        }
        if (Event.Char != 0)
            Perform(CM_DIALOGCHAR, static_cast<std::intptr_t>(Event.Char),
                    ShiftToWParam(Event.Shift));
    });
}

void TCustomForm::HostDropFiles(const std::vector<AnsiString>& Paths, TPoint At) {
    Application->Guard([&] {
        HDROP drop = CreateDrop(Paths, At);
        struct TFinish {
            HDROP Drop;
            ~TFinish() {
                // This skips a handle the message handler already finished, so DragFinish is never
                // called twice.
                if (DropAlive(Drop))
                    DragFinish(Drop);
            }
        } finish{drop};
        Perform(WM_DROPFILES, static_cast<std::intptr_t>(drop), 0);
    });
}

void TCustomForm::HostCloseRequest() {
    // Going through Perform routes the request via Dispatch, where WM_CLOSE calls Close.
    Application->Guard([&] { Perform(WM_CLOSE, 0, 0); });
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
