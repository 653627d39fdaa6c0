#include "platform/ui/GraphicControl.h"

#include "platform/graphics/Canvas.h"
#include "platform/host/Host.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::AimCanvas() {
    TCustomForm* form = ParentFormOf();
    if (form == nullptr || form == static_cast<TControl*>(this)) {
        FCanvas->SetTarget(nullptr);
        return;
    }
    // The control's rectangle in form coordinates, narrowed by every container around it.
    TRect clip = Rect(0, 0, Width(), Height());
    TPoint offset;
    for (const TControl* c = this; c != form && c != nullptr; c = c->Parent()) {
        OffsetRect(clip, c->Left(), c->Top());
        offset.X += c->Left();
        offset.Y += c->Top();
        const TControl* parent = c->Parent();
        if (parent != nullptr && parent != form)
            clip = IntersectRect(clip, Rect(0, 0, parent->Width(), parent->Height()));
    }
    FCanvas->SetTarget(form->PaintTarget(), form->PaintScale());
    FCanvas->IntersectClip(clip);
    FCanvas->MoveOrigin(offset.X, offset.Y);
}

TCanvas* TGraphicControl::Canvas() {
    if (!FPainting)
        AimCanvas();
    return FCanvas.get();
}

void TGraphicControl::PaintArea(const TRect& Area) {
    AimCanvas();
    FCanvas->SaveState();
    FCanvas->IntersectClip(Area);
    struct TPaintScope {
        TGraphicControl* Control;
        ~TPaintScope() {
            Control->FPainting = false;
            Control->FCanvas->RestoreState();
        }
    } scope{this};
    FPainting = true;
    try {
        Paint();
    } catch (...) {
        // The paint goes on with the other controls, so the window is never left half painted;
        // the error reaches the error box once the paint is over.
        THost::Current().Post([error = std::current_exception()] {
            if (Application != nullptr)
                Application->Guard([&] { std::rethrow_exception(error); });
        });
    }
}

void TGraphicControl::Paint() {}
