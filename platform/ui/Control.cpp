/*
 * Implements the base control: its position relative to its parent, the message path Perform →
 * WndProc → Dispatch → DefaultHandler, mouse handling that turns presses and releases into clicks,
 * painting requests passed to the owning form, and accessibility notices sent to the form's host
 * window. A single process-wide pointer, CaptureControl, records which control holds the pointer
 * capture. SetCaptureControl keeps it in step with the host windows. Destruction undoes every link
 * a control holds: to the capture, to the application's tracking and to its parent.
 */
#include "platform/ui/Control.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Action.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinControl.h"

#include <algorithm>

namespace {

// Changed only through SetCaptureControl; a control clears it in its destructor if it holds it.
TControl* CaptureControl = nullptr;

// Returns null when the control is not on a form or the form has no host window yet.
THostWindow* WindowOf(TControl* Control) {
    TCustomForm* form = Control != nullptr ? GetParentForm(Control) : nullptr;
    return form != nullptr ? form->HostWindow() : nullptr;
}

} // namespace

// Each "&" is dropped and the character after it is kept as it is: "&File" gives "File" and
// "&&Save" gives "&Save". A final lone "&" has nothing after it, so it stays: "A&" gives "A&".
AnsiString StripAccelChars(const AnsiString& Caption) {
    AnsiString text;
    for (std::size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&' && i + 1 < Caption.size())
            ++i;
        text += Caption[i];
    }
    return text;
}

TControl* GetCaptureControl() {
    return CaptureControl;
}

void SetCaptureControl(TControl* Control) {
    TControl* old = CaptureControl;
    // Host capture changes only when the window changes. Moving the capture between two controls
    // on the same form leaves that form's window capture in place.
    CaptureControl = Control;
    THostWindow* oldWindow = WindowOf(old);
    THostWindow* newWindow = WindowOf(Control);
    if (oldWindow != nullptr && oldWindow != newWindow)
        oldWindow->SetCapture(false);
    if (newWindow != nullptr && newWindow != oldWindow)
        newWindow->SetCapture(true);
}

TCustomForm* GetParentForm(const TControl* Control) {
    // Starts at the control itself, so a form returns itself.
    for (const TControl* c = Control; c != nullptr; c = c->Parent())
        if (auto* form = dynamic_cast<const TCustomForm*>(c))
            return const_cast<TCustomForm*>(form);
    return nullptr;
}

TControl* FindDragTarget(TPoint Screen, bool AllowDisabled) {
    // Stay-on-top forms lie above the others; a later form above an earlier one.
    const std::vector<TCustomForm*>& forms = AllForms();
    // Two passes: stay-on-top forms first, then the rest. Within each pass, forms are tried from
    // the last in AllForms to the first. The first shown form whose client area contains the point
    // decides the result.
    for (bool onTop : {true, false})
        for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
            TCustomForm* form = *it;
            if ((form->FormStyle() == fsStayOnTop) != onTop || !form->Showing())
                continue;
            TPoint p = form->ScreenToClient(Screen);
            if (PtInRect(form->ClientRect(), p))
                return form->DeepControlAtPos(p, AllowDisabled);
        }
    return nullptr;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
    // Any change to the font object, including one made by Assign, comes back through FontChanged.
    FFont->SetOnChange([this](TObject* Sender) { FontChanged(Sender); });
}

TControl::~TControl() {
    // The removal notice goes out first, while the parent chain and form are still reachable;
    // leaving the parent comes last.
    AccessibleChanged(THostAccessibleChange::Removed);
    if (CaptureControl == this)
        SetCaptureControl(nullptr);
    if (Application != nullptr)
        Application->ControlDestroyed(this);
    if (FParent != nullptr)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* Value) {
    if (Value == FParent)
        return;
    // Walks up from the new parent. Finding this control there means the move would create a
    // cycle, so it throws before anything has changed.
    for (TControl* p = Value; p != nullptr; p = p->Parent())
        if (p == this)
            throw EInvalidOperation("コントロールを自身またはその子の子にすることはできません");
    // A removal notice is sent only when the control already had a parent and is moving to a
    // different form, or to none.
    if (FParent != nullptr && GetParentForm(Value) != ParentFormOf())
        AccessibleChanged(THostAccessibleChange::Removed);
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    if (Value != nullptr)
        Value->InsertControl(this);
}

void TControl::SetLeft(int Value) {
    SetBounds(Value, FTop, FWidth, FHeight);
}
void TControl::SetTop(int Value) {
    SetBounds(FLeft, Value, FWidth, FHeight);
}
void TControl::SetWidth(int Value) {
    SetBounds(FLeft, FTop, Value, FHeight);
}
void TControl::SetHeight(int Value) {
    SetBounds(FLeft, FTop, FWidth, Value);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // Invalidating both before and after the change repaints the old area and the new one.
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    // Negative sizes are stored as 0; for example, SetBounds(0, 0, -5, 10) stores a width of 0.
    FWidth = std::max(AWidth, 0);
    FHeight = std::max(AHeight, 0);
    Invalidate();
}

TRect TControl::ClientRect() const {
    return Rect(0, 0, FWidth, FHeight);
}
void TControl::SetClientWidth(int Value) {
    SetWidth(Value);
}
void TControl::SetClientHeight(int Value) {
    SetHeight(Value);
}

TPoint TControl::ClientOrigin() const {
    // Built recursively: if the parent's client origin is (100, 50) and Left, Top is (10, 5), the
    // result is (110, 55).
    TPoint origin = FParent != nullptr ? FParent->ClientOrigin() : TPoint{};
    return {origin.X + FLeft, origin.Y + FTop};
}

TPoint TControl::FormOffset() const {
    TPoint p;
    // Stops at the form without adding the form's own position. A button at (10, 5) in a panel at
    // (20, 30) gives (30, 35).
    for (const TControl* c = this; c != nullptr && dynamic_cast<const TCustomForm*>(c) == nullptr;
         c = c->Parent()) {
        p.X += c->Left();
        p.Y += c->Top();
    }
    return p;
}

TPoint TControl::ScreenToClient(TPoint Screen) const {
    TPoint origin = ClientOrigin();
    return {Screen.X - origin.X, Screen.Y - origin.Y};
}

TPoint TControl::ClientToScreen(TPoint Client) const {
    TPoint origin = ClientOrigin();
    return {Client.X + origin.X, Client.Y + origin.Y};
}

void TControl::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    // The area it covered (or will cover) needs painting either way.
    FVisible = true;
    Invalidate();
    // CM_VISIBLECHANGED is sent only after the field holds the new value.
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    AccessibleChanged(Value ? THostAccessibleChange::Shown : THostAccessibleChange::Hidden);
}

bool TControl::Showing() const {
    // In this base rule, a control without a parent is never showing.
    return FVisible && FParent != nullptr && FParent->Showing();
}

void TControl::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetText(const AnsiString& Value) {
    if (Value == FText)
        return;
    FText = Value;
    Perform(CM_TEXTCHANGED, 0, 0);
    // Only when no accessible name is set, since the name then falls back to the text.
    if (FAccessibleName.empty())
        AccessibleChanged(THostAccessibleChange::Name);
}

void TControl::SetColor(TColor Value) {
    // This is cleared even when the colour is unchanged, so setting the same colour still detaches
    // the control from its parent's colour.
    FParentColor = false;
    if (Value == FColor)
        return;
    FColor = Value;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    if (Value)
        ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!FParentColor || FParent == nullptr)
        return;
    SetColor(FParent->Color());
    // SetColor just cleared ParentColor; this restores it, because the colour came from the
    // parent.
    FParentColor = true;
}

void TControl::SetFont(TFont* Value) {
    if (Value != nullptr)
        FFont->Assign(Value);
}

void TControl::SetParentFont(bool Value) {
    if (Value == FParentFont)
        return;
    FParentFont = Value;
    if (Value)
        ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || FParent == nullptr)
        return;
    // The flag tells FontChanged, which Assign triggers, that the copy comes from the parent, so
    // ParentFont stays set. The flag is reset on both the normal path and the exception path.
    FFontFromParent = true;
    try {
        FFont->Assign(FParent->Font());
    } catch (...) {
        FFontFromParent = false;
        throw;
    }
    FFontFromParent = false;
}

void TControl::FontChanged(TObject*) {
    // Any other font change detaches the control from its parent's font.
    if (!FFontFromParent)
        FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
    FPopupMenu = Value;
}

void TControl::SetAction(TBasicAction* Value) {
    FAction = Value;
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Drops references to a menu or action that is being freed, so they are never used afterwards.
    if (FPopupMenu != nullptr && AComponent == static_cast<TComponent*>(FPopupMenu))
        FPopupMenu = nullptr;
    if (FAction != nullptr && AComponent == static_cast<TComponent*>(FAction))
        FAction = nullptr;
}

bool TControl::MouseCapture() const {
    return CaptureControl == this;
}

void TControl::SetMouseCapture(bool Value) {
    if (Value == MouseCapture())
        return;
    SetCaptureControl(Value ? this : nullptr);
}

std::intptr_t TControl::Perform(std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam) {
    // Result starts at 0, which is what the caller gets when no handler sets it.
    TMessage message{Msg, WParam, LParam, 0};
    WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& Message) {
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        if ((FControlStyle & csDoubleClicks) == 0)
            switch (Message.Msg) {
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK:
                // Subtracting the same distance maps each button's double-click to its press. This
                // relies on the message numbering keeping that distance for the left, right and
                // middle buttons.
                Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                break;
            default:
                break;
            }
        // The state is noted before Dispatch, so handlers see it.
        if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)
            FControlState |= csLButtonDown;
        else if (Message.Msg == WM_LBUTTONUP)
            FControlState &= ~csLButtonDown;
    }
    Dispatch(Message);
}

void TControl::HandleMouse(TMessage& Message) {
    TPoint p = LParamToPoint(Message.LParam);
    TShiftState shift = WParamToShift(Message.WParam);
    bool std = (FControlStyle & csNoStdEvents) == 0;
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        if (std)
            MouseMove(shift, p.X, p.Y);
        break;
    case WM_LBUTTONDOWN:
        // The capture is taken before MouseDown, so moves and the release outside the control
        // still come here.
        if ((FControlStyle & csCaptureMouse) != 0)
            SetMouseCapture(true);
        if ((FControlStyle & csClickEvents) != 0)
            FControlState |= csClicked;
        if (std)
            MouseDown(mbLeft, shift, p.X, p.Y);
        break;
    case WM_LBUTTONDBLCLK:
        if ((FControlStyle & csCaptureMouse) != 0)
            SetMouseCapture(true);
        if ((FControlStyle & csClickEvents) != 0)
            DblClick();
        if (std)
            MouseDown(mbLeft, shift | ssDouble, p.X, p.Y);
        break;
    case WM_LBUTTONUP:
        if ((FControlStyle & csCaptureMouse) != 0)
            SetMouseCapture(false);
        // csClicked is cleared on every left release. A release at, say, (-3, 4) under capture
        // lies outside ClientRect, so no Click follows.
        if ((FControlState & csClicked) != 0) {
            FControlState &= ~csClicked;
            if (PtInRect(ClientRect(), p))
                Click();
        }
        if (std)
            MouseUp(mbLeft, shift, p.X, p.Y);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        TMouseButton button =
            Message.Msg == WM_RBUTTONDOWN || Message.Msg == WM_RBUTTONDBLCLK ? mbRight : mbMiddle;
        if (Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK)
            shift = shift | ssDouble;
        if (std)
            MouseDown(button, shift, p.X, p.Y);
        break;
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (std)
            MouseUp(Message.Msg == WM_RBUTTONUP ? mbRight : mbMiddle, shift, p.X, p.Y);
        break;
    default:
        break;
    }
}

void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        HandleMouse(Message);
        break;
    case WM_CONTEXTMENU:
        // With no auto-popup menu, the message climbs the parents through WndProc until one opens
        // a menu; if none does, Result stays 0.
        if (FPopupMenu != nullptr && FPopupMenu->AutoPopup()) {
            FPopupMenu->SetPopupComponent(this);
            PopupMenuAt(FPopupMenu, LParamToPoint(Message.LParam));
            Message.Result = 1;
        } else if (FParent != nullptr) {
            FParent->WndProc(Message);
        }
        break;
    case CM_HITTEST:
        Message.Result = 1;
        break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    case CM_PARENTFONTCHANGED:
        ParentFontChanged();
        break;
    case CM_PARENTCOLORCHANGED:
        ParentColorChanged();
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // The parent hears which of its children the pointer entered or left.
        if (FParent != nullptr)
            FParent->Perform(Message.Msg, 0,
                             Message.LParam != 0 ? Message.LParam
                                                 : reinterpret_cast<std::intptr_t>(this));
        break;
    default:
        DefaultHandler(Message);
        break;
    }
}

void TControl::DefaultHandler(TMessage&) {}

TCustomForm* TControl::ParentFormOf() const {
    return GetParentForm(this);
}

AnsiString TControl::AccessibleName() const {
    // Falls back to the caption text while no name has been set.
    return FAccessibleName.empty() ? FText : FAccessibleName;
}

void TControl::SetAccessibleName(const AnsiString& Value) {
    if (Value == FAccessibleName)
        return;
    FAccessibleName = Value;
    AccessibleChanged(THostAccessibleChange::Name);
}

TRect TControl::AccessibleBounds() const {
    // In the form's client coordinates, not screen coordinates.
    TPoint offset = FormOffset();
    return Bounds(offset.X, offset.Y, FWidth, FHeight);
}

THostAccessible* TControl::AccessibleParent() const {
    // Ancestors with no role are skipped, matching how such controls hand their place to their
    // children.
    for (TWinControl* p = FParent; p != nullptr; p = p->Parent())
        if (p->AccessibleRole() != THostAccessibleRole::None)
            return p;
    return nullptr;
}

void TControl::AccessibleChanged(THostAccessibleChange Change) {
    TCustomForm* form = ParentFormOf();
    if (form == nullptr || form->HostWindow() == nullptr)
        return;
    // A removal is always reported for the control itself, even if it has no role.
    if (Change == THostAccessibleChange::Removed || AccessibleRole() != THostAccessibleRole::None) {
        form->HostWindow()->AccessibleChanged(this, Change);
        return;
    }
    // A control that shows nothing itself shows or hides what it holds.
    if (Change != THostAccessibleChange::Name)
        for (THostAccessible* node : AccessibleChildren())
            form->HostWindow()->AccessibleChanged(node, Change);
}

void TControl::InvalidateArea(const TRect& R) {
    TCustomForm* form = ParentFormOf();
    // The rectangle is given in this control's client coordinates and moved into the form's client
    // coordinates.
    if (form == nullptr || IsRectEmpty(R))
        return;
    TPoint offset = FormOffset();
    TRect r = R;
    OffsetRect(r, offset.X, offset.Y);
    form->InvalidateRect(r);
}

void TControl::Invalidate() {
    // A hidden control invalidates nothing, which is why SetVisible sets FVisible to true for a
    // moment first.
    if (FVisible)
        InvalidateArea(Rect(0, 0, FWidth, FHeight));
}

void TControl::Repaint() {
    TCustomForm* form = ParentFormOf();
    if (form == nullptr || !FVisible)
        return;
    TPoint offset = FormOffset();
    form->RepaintRect(Bounds(offset.X, offset.Y, FWidth, FHeight));
}

void TControl::Update() {
    if (TCustomForm* form = ParentFormOf())
        form->Update();
}

void TControl::BringToFront() {
    if (FParent == nullptr)
        return;
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    // The end of the list is the top of the stacking order, so a control already at the top is
    // left unchanged.
    if (it == list.end() || it + 1 == list.end())
        return;
    list.erase(it);
    list.push_back(this);
    Invalidate();
}

void TControl::SendToBack() {
    if (FParent == nullptr)
        return;
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end() || it == list.begin())
        return;
    list.erase(it);
    list.insert(list.begin(), this);
    Invalidate();
}

void TControl::SetName(const AnsiString& Value) {
    // Evaluated before the rename, against the old name. If Name and Caption are both "Button1"
    // and the control is renamed "OkButton", the caption follows; a caption of "OK" stays.
    bool changeText = (FControlStyle & csSetCaption) != 0 && !IsLoading() && Name() == FText;
    TComponent::SetName(Value);
    if (changeText)
        SetText(Value);
}

void TControl::Loaded() {
    TComponent::Loaded();
    // Once loading ends, controls that still have ParentFont or ParentColor set take the parent's
    // current values.
    ParentFontChanged();
    ParentColorChanged();
}

void TControl::Click() {
    // OnClick takes precedence; the action is executed only when OnClick is not set.
    if (FOnClick)
        FOnClick(this);
    else if (FAction != nullptr)
        FAction->Execute();
}

void TControl::DblClick() {
    if (FOnDblClick)
        FOnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FOnMouseDown)
        FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (FOnMouseMove)
        FOnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FOnMouseUp)
        FOnMouseUp(this, Button, Shift, X, Y);
}
