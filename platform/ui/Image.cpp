/*
 * Shows an owned TPicture inside the control and keeps the control's opacity and size in step with
 * it. Each picture change and each display setter ends in PictureChanged, which applies AutoSize,
 * passes Transparent on to the graphic, sets csOpaque only when the drawn picture covers the whole
 * control, and invalidates. Paint stretch-draws the graphic into DestRect with FDrawing set, so
 * that changes the drawing itself causes neither repaint nor clear a failure. The picture's two
 * callbacks capture this, and the destructor clears them.
 */
#include "platform/ui/Image.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Form.h"

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    SetControlStyle(ControlStyle() | csReplicatable);
    FPicture->SetOnChange([this](TObject* Sender) { PictureChanged(Sender); });
    FPicture->SetOnDrawSize([this](int AWidth, int AHeight) {
        // An auto-sized image takes the picture's own size.
        TPoint size{AWidth, AHeight};
        if (!FAutoSize) {
            TRect dest = DestRectOf(AWidth, AHeight);
            size = {dest.Width(), dest.Height()};
        }
        const int ratio = DeviceRatio();
        // Example: a 100x50 destination at ratio 2 gives {100,50} and {200,100}. At ratio 1 the
        // second size is left as an empty point.
        return TDrawSize{size, ratio > 1 ? TPoint{size.X * ratio, size.Y * ratio} : TPoint{}};
    });
    // 105 by 105 is the size of a new image.
    SetBounds(Left(), Top(), 105, 105);
}

TImage::~TImage() {
    // Both callbacks capture this, so they are cleared before the control goes while the picture
    // may still call them.
    FPicture->SetOnChange({});
    FPicture->SetOnDrawSize({});
}

int TImage::DeviceRatio() const {
    // The ratio of the window the form shows on now: the form paints its device picture at it.
    TCustomForm* form = GetParentForm(this);
    THostWindow* window = form != nullptr ? form->HostWindow() : nullptr;
    return window != nullptr ? window->DevicePixelRatio() : 1;
}

void TImage::SetPicture(TPicture* Value) {
    FPicture->Assign(Value);
}

TCanvas* TImage::Canvas() {
    // Only a missing graphic is replaced. A picture of another kind is left alone and fails below.
    if (FPicture->Graphic() == nullptr)
        FPicture->Bitmap()->SetSize(Width(), Height());
    auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
    if (bitmap == nullptr)
        throw EInvalidOperation("ビットマップを含むイメージだけが変更できます");
    return bitmap->Canvas();
}

void TImage::SetStretch(bool Value) {
    if (FStretch == Value)
        return;
    FStretch = Value;
    PictureChanged(this);
}

void TImage::SetCenter(bool Value) {
    if (FCenter == Value)
        return;
    FCenter = Value;
    PictureChanged(this);
}

void TImage::SetProportional(bool Value) {
    if (FProportional == Value)
        return;
    FProportional = Value;
    PictureChanged(this);
}

void TImage::SetTransparent(bool Value) {
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    PictureChanged(this);
}

void TImage::SetAutoSize(bool Value) {
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    PictureChanged(this);
}

TRect TImage::DestRect() const {
    return DestRectOf(FPicture->Width(), FPicture->Height());
}

// The long long products keep cw*h and ch*w from overflowing int on large pictures. Example:
// client 100x80, picture 200x100, Proportional gives 100*100 <= 80*200, so the picture is fitted
// to the width: h = 100*100/200 = 50 and w = 100. With Center it lands at (0,15).
TRect TImage::DestRectOf(int Width, int Height) const {
    int w = Width;
    int h = Height;
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        // A zero-sized picture with Proportional, or Stretch without Proportional, simply fills
        // the client area.
        if (FProportional && w > 0 && h > 0) {
            // The largest size of the picture's shape that fits.
            if (static_cast<long long>(cw) * h <= static_cast<long long>(ch) * w) {
                h = static_cast<int>(static_cast<long long>(h) * cw / w);
                w = cw;
            } else {
                w = static_cast<int>(static_cast<long long>(w) * ch / h);
                h = ch;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int x = 0;
    int y = 0;
    if (FCenter) {
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return Bounds(x, y, w, h);
}

void TImage::PictureChanged(TObject*) {
    // Only a change from outside a paint clears the failure. A change caused while drawing is the
    // same picture and must stay left out.
    if (!FDrawing)
        FDrawFailed = false;
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    bool opaque = false;
    if (TGraphic* graphic = FPicture->Graphic()) {
        if (graphic->Transparent() != FTransparent)
            graphic->SetTransparent(FTransparent);
        // Only a picture that covers the whole image hides what lies beneath.
        TRect dest = DestRect();
        // Example: a 105x105 image whose DestRect is (0,0,105,105) is opaque. A centred 50x50
        // picture is not, so what lies beneath is painted around it.
        opaque = !FDrawFailed && !graphic->Empty() && !graphic->Transparent() && dest.Left <= 0 &&
                 dest.Top <= 0 && dest.Right >= Width() && dest.Bottom >= Height();
    }
    SetControlStyle(opaque ? ControlStyle() | csOpaque : ControlStyle() & ~csOpaque);
    // Drawing a picture may change it (a JPEG decodes); that needs no second paint.
    if (!FDrawing)
        Invalidate();
}

void TImage::Paint() {
    TGraphic* graphic = FPicture->Graphic();
    if (graphic == nullptr || graphic->Empty() || FDrawFailed)
        return;
    // This guard sets FDrawing for the paint and clears it however the paint ends, exceptions
    // included.
    struct TDrawing {
        bool& Flag;
        explicit TDrawing(bool& F) : Flag(F) { Flag = true; }
        ~TDrawing() { Flag = false; }
    } drawing(FDrawing);
    try {
        // The control's own canvas is used here, not Canvas(), which would give the picture
        // bitmap's canvas.
        TGraphicControl::Canvas()->StretchDraw(DestRect(), graphic);
    } catch (...) {
        // Reported once: until the picture changes the image draws nothing, and what lies
        // beneath it paints again.
        FDrawFailed = true;
        // csOpaque is dropped and the control invalidated so the area beneath paints in place of
        // the picture. The exception is then passed on so the failure is reported, and FDrawFailed
        // keeps later paints from raising it again.
        SetControlStyle(ControlStyle() & ~csOpaque);
        Invalidate();
        throw;
    }
}
