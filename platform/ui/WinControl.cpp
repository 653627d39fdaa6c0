/*
 * Keeps the child list in stacking order and, with it, each child's FParent. It answers hit tests
 * from the top down and paints a container's area onto the form's canvas. InsertControl and
 * RemoveControl change both sides together, so a control is in at most one list. PaintControls
 * first works out, from the top down, what each child shows once the opaque children above it are
 * taken away. It then paints the uncovered background and the children bottom up, going down into
 * child containers. Dispatch fans broadcast messages and parent font or colour changes out to the
 * children.
 */
#include "platform/ui/WinControl.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Region.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/GraphicControl.h"

#include <algorithm>

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    SetControlStyle(ControlStyle() | csAcceptsControls);
}

TWinControl::~TWinControl() {
    // The children are not freed here. Their parent pointer is cleared so they never refer to this
    // control once it is gone.
    for (TControl* c : FControls)
        c->FParent = nullptr;
    FControls.clear();
}

int TWinControl::IndexOfControl(const TControl* Control) const {
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    return it == FControls.end() ? -1 : static_cast<int>(it - FControls.begin());
}

void TWinControl::InsertControl(TControl* AControl) {
    // A control that is already a child is left where it is rather than added twice.
    if (AControl == nullptr || AControl->FParent == this)
        return;
    // Walks up from this control. If AControl appears, inserting it would make a cycle, for
    // instance a control being made the child of its own grandchild.
    for (TControl* p = this; p != nullptr; p = p->Parent())
        if (p == AControl)
            throw EInvalidOperation("コントロールを自身またはその子の子にすることはできません");
    if (AControl->FParent != nullptr)
        AControl->FParent->RemoveControl(AControl);
    FControls.push_back(AControl);
    AControl->FParent = this;
    // The new child is told of its parent's colour and font so that children following their
    // parent adopt them at once.
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end())
        return;
    // Invalidated while still parented, so the area it leaves gets repainted.
    AControl->Invalidate();
    // A control that leaves its form can hold the capture no longer.
    for (TControl* c = GetCaptureControl(); c != nullptr; c = c->Parent())
        if (c == AControl) {
            SetCaptureControl(nullptr);
            break;
        }
    FControls.erase(std::find(FControls.begin(), FControls.end(), AControl));
    AControl->FParent = nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
    // By index: a child may add or remove children while it handles the message.
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        // Result is not reset between children, so the first child that sets it ends the broadcast
        // for the rest.
        FControls[i]->WndProc(Message);
        if (Message.Result != 0)
            return;
    }
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled) const {
    // Goes from the end of the list, which is the top of the stacking order, so the topmost hit
    // wins.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || (!c->Enabled() && !AllowDisabled) || !PtInRect(c->BoundsRect(), Pos))
            continue;
        TPoint local{Pos.X - c->Left(), Pos.Y - c->Top()};
        // Within its rectangle a child may still decline the point through CM_HITTEST, given in
        // its own coordinates. Only a non-zero answer counts as a hit.
        if (c->Perform(CM_HITTEST, 0, PointToLParam(local)) != 0)
            return c;
    }
    return nullptr;
}

TControl* TWinControl::DeepControlAtPos(TPoint Pos, bool AllowDisabled, TPoint* ClientPos) {
    TControl* found = this;
    TPoint p = Pos;
    for (TWinControl* container = this; container != nullptr;) {
        TControl* child = container->ControlAtPos(p, AllowDisabled);
        if (child == nullptr)
            break;
        // Example: Pos (50,40) over a child at (10,5) becomes (40,35) for the next level. The loop
        // ends when the hit child is not a container or nothing is hit.
        p = {p.X - child->Left(), p.Y - child->Top()};
        found = child;
        container = dynamic_cast<TWinControl*>(child);
    }
    if (ClientPos != nullptr)
        *ClientPos = p;
    return found;
}

void TWinControl::PaintBackground(TCanvas* Canvas, const TRect& Area) {
    Canvas->Brush()->SetColor(ColorToRGB(Color()));
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(Area);
}

void TWinControl::PaintControls(TCanvas* Canvas, const TRect& Area) {
    TRect area = IntersectRect(Area, ClientRect());
    if (IsRectEmpty(area))
        return;
    // What each control shows of the area: its part of it less what the opaque controls
    // above it cover. A control that shows nothing is not painted at all, and one that shows
    // a part paints only the box around that part (the opaque ones above paint the rest).
    const std::size_t count = FControls.size();
    std::vector<TRegion> shown(count);
    TRegion background(area);
    // The reverse loop on an unsigned index stops after index 0.
    for (std::size_t i = count; i-- > 0;) {
        TControl* c = FControls[i];
        if (!c->Visible())
            continue;
        const TRect r = IntersectRect(c->BoundsRect(), area);
        if (IsRectEmpty(r))
            continue;
        shown[i] = r;
        // Only the children above i can cover it. Subtraction stops early once nothing of i is
        // left to show.
        for (std::size_t j = i + 1; j < count && !shown[i].Empty(); ++j) {
            TControl* above = FControls[j];
            if (above->Visible() && (above->ControlStyle() & csOpaque) != 0)
                shown[i].Subtract(above->BoundsRect());
        }
        // Only opaque children take their part out of the background. Others are painted over it.
        if ((c->ControlStyle() & csOpaque) != 0)
            background.Subtract(r);
    }
    // Each remaining background rectangle is filled under its own clip, and the canvas state is
    // restored afterwards.
    for (const TRect& r : background.Rects()) {
        Canvas->SaveState();
        Canvas->IntersectClip(r);
        PaintBackground(Canvas, r);
        Canvas->RestoreState();
    }
    // Bottom-up order matters because a child paints the whole bounding box of what it shows.
    // Parts of that box covered by opaque children above are painted over when those children
    // paint later.
    for (std::size_t i = 0; i < count; ++i) {
        if (shown[i].Empty())
            continue;
        TControl* c = FControls[i];
        TRect r = shown[i].BoundingRect();
        // The box is moved into the child's own coordinates, as PaintArea and the nested
        // PaintControls expect.
        OffsetRect(r, -c->Left(), -c->Top());
        if (auto* graphic = dynamic_cast<TGraphicControl*>(c)) {
            graphic->PaintArea(r);
        } else if (auto* container = dynamic_cast<TWinControl*>(c)) {
            // A child container paints with the origin moved to its top-left and clipped to its
            // client area, then restored for the next sibling.
            Canvas->SaveState();
            Canvas->MoveOrigin(c->Left(), c->Top());
            Canvas->IntersectClip(container->ClientRect());
            container->PaintControls(Canvas, r);
            Canvas->RestoreState();
        }
    }
}

void TWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // These two messages go through Broadcast, so the first child that answers stops them.
    case CM_DIALOGCHAR:
    case CM_SYSCOLORCHANGE:
        Broadcast(Message);
        break;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED: {
        TControl::Dispatch(Message);
        // Children that follow this control's font or colour take the new one.
        TMessage notify{
            Message.Msg == CM_FONTCHANGED ? CM_PARENTFONTCHANGED : CM_PARENTCOLORCHANGED, 0, 0, 0};
        for (std::size_t i = 0; i < FControls.size(); ++i) {
            // Unlike Broadcast, Result is reset for each child so every child hears the change
            // whatever the others answer.
            notify.Result = 0;
            FControls[i]->WndProc(notify);
        }
        break;
    }
    default:
        TControl::Dispatch(Message);
        break;
    }
}
