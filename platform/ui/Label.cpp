/*
 * Draws a caption on its parent's surface. DoDrawText serves both for measuring (DT_CALCRECT) in
 * AdjustBounds and for drawing in Paint, so the size taken and the text drawn follow the same
 * flags and font. Setters repaint or re-measure as needed, and Dispatch reacts to caption, font
 * and enabled changes after the base class has applied them. Measuring is skipped while loading
 * and done once in Loaded.
 */
#include "platform/ui/Label.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextDraw.h"
#include "platform/ui/WinControl.h"

namespace {

// Indexed by TAlignment, so the order must match the enum: taLeftJustify, taRightJustify,
// taCenter.
constexpr unsigned AlignmentFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};

} // namespace

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Opaque by default. Transparent is read from this style bit, so there is no field of its own.
    SetControlStyle(ControlStyle() | csOpaque | csReplicatable);
    SetBounds(Left(), Top(), 65, 17);
    // The face colour until a parent lends its own.
    SetColor(clBtnFace);
    SetParentColor(true);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    // AdjustBounds does nothing when AutoSize is off, so turning it off keeps the current size.
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value) {
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
    if (FShowAccelChar == Value)
        return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
    if (Transparent() == Value)
        return;
    SetControlStyle(Value ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
    FFocusControl = Value;
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // Clears the pointer so the label never refers to a control that has been freed.
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

AnsiString TCustomLabel::AccessibleName() const {
    const AnsiString name = TGraphicControl::AccessibleName();
    // The access characters are stripped only when the name is the caption itself. A name given on
    // its own is read as written.
    return FShowAccelChar && name == Caption() ? StripAccelChars(name) : name;
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    // AdjustBounds returns early while loading, so the size is taken here once every property has
    // been read.
    AdjustBounds();
}

void TCustomLabel::Dispatch(TMessage& Message) {
    // The base class runs first so the new caption or font is in place before measuring.
    TGraphicControl::Dispatch(Message);
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        AdjustBounds();
        Invalidate();
        break;
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
}

AnsiString TCustomLabel::GetLabelText() const {
    return Caption();
}

void TCustomLabel::DoDrawText(TRect& Rect, unsigned Flags) {
    AnsiString text = GetLabelText();
    // An empty text, or a lone "&" that draws nothing, would measure zero high. The added blank
    // keeps one line's height.
    if ((Flags & DT_CALCRECT) != 0 && (text.empty() || (FShowAccelChar && text == "&")))
        text += ' ';
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    const int length = static_cast<int>(text.size());
    // The embossed copy is drawn only when drawing, never when measuring, so a disabled label
    // keeps its size.
    if (!Enabled() && (Flags & DT_CALCRECT) == 0) {
        OffsetRect(Rect, 1, 1);
        canvas->Font()->SetColor(clBtnHighlight);
        DrawText(canvas->Handle(), text.c_str(), length, &Rect, Flags);
        OffsetRect(Rect, -1, -1);
        canvas->Font()->SetColor(clBtnShadow);
    }
    DrawText(canvas->Handle(), text.c_str(), length, &Rect, Flags);
}

void TCustomLabel::AdjustBounds() {
    if (!FAutoSize || IsLoading())
        return;
    // Measuring starts from the client rectangle, so WordWrap breaks lines within the current
    // width.
    TRect r = ClientRect();
    DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    int x = Left();
    // Example: Left 10, Width 65 and a measured width of 40 give x = 10 + 65 - 40 = 35, so the
    // right edge stays at 75.
    if (FAlignment == taRightJustify)
        x += Width() - r.Right;
    SetBounds(x, Top(), r.Right, r.Bottom);
}

void TCustomLabel::Paint() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    if (!Transparent()) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(client);
    }
    // The brush is cleared so the text is drawn without filling a background behind it.
    canvas->Brush()->SetStyle(bsClear);
    TRect r = client;
    const unsigned flags =
        DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | AlignmentFlags[FAlignment];
    if (FLayout != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        // Example: Height 17 and a measured text bottom of 13 shift the text 4 down for tlBottom
        // and 2 down for tlCenter.
        const int dy = FLayout == tlBottom ? Height() - calc.Bottom : (Height() - calc.Bottom) / 2;
        OffsetRect(r, 0, dy);
    }
    DoDrawText(r, flags);
}
