#pragma once

#include "platform/base/Events.h"
#include "platform/base/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

class TCanvas;

using TBytes = std::vector<std::uint8_t>;

// The sizes (X wide, Y high) at which a graphic of Width x Height will be drawn: Size on a
// canvas of scale 1 and, where the same picture is also painted at a device pixel ratio above 1
// (a form on a high-density screen), Device on the target of that canvas (the ratio times
// Size); 0 x 0 where there is none. A load decodes straight into those sizes, in one pass,
// where that saves work or memory, with the pixels that drawing the full picture scaled by
// nearest neighbour would give: a control that stretches its picture tells it so, and the
// codecs know nothing of controls. A handler that knows one size returns it as a TPoint.
struct TDrawSize {
    TDrawSize(TPoint ASize = {}, TPoint ADevice = {}) : Size(ASize), Device(ADevice) {}
    TPoint Size;
    TPoint Device;
};
using TDrawSizeEvent = std::function<TDrawSize(int Width, int Height)>;

// A picture that a canvas can draw: a bitmap or a JPEG image.
class TGraphic : public TPersistent {
public:
    AnsiString ClassName() const override { return "TGraphic"; }

    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;

    // When true, drawing leaves out the graphic's transparent colour.
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    // Unset, a load keeps the picture at its own size.
    const TDrawSizeEvent& OnDrawSize() const { return FOnDrawSize; }
    void SetOnDrawSize(TDrawSizeEvent Value) { FOnDrawSize = std::move(Value); }

    // Reads the file; fails with "ファイル %s は開けません" when it cannot be read (a
    // folder, a device or a FIFO included) and with the format's own error when the data is
    // not valid, checked whole. The first bytes are checked before the rest is read, so a file
    // of another kind, or one too large to be a picture, fails at once. On failure the graphic
    // is unchanged.
    virtual void LoadFromFile(const AnsiString& FileName);
    // Writes into a temporary file beside the target and renames it over the target once the
    // whole stream is written and flushed; fails with "ファイル %s を作成できません" and
    // leaves an existing target untouched. A replaced file keeps its permissions; a symbolic
    // link is written through to the file it names.
    virtual void SaveToFile(const AnsiString& FileName);

    // Takes the data by value: a caller that moves it in spares a copy of the file.
    virtual void LoadFromBytes(TBytes Data) = 0;
    virtual TBytes SaveToBytes() = 0;

    // Draws the graphic scaled into Rect of the canvas (nearest neighbour, no blending).
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;

protected:
    // No picture file of this program is larger.
    static constexpr std::uint64_t kMaxFileSize = std::uint64_t{256} << 20;
    static constexpr std::size_t kHeadSize = 2;

    virtual void Changed(TObject* Sender);
    // Fails with the format's own error when Head (the first kHeadSize bytes of a file of
    // FileSize bytes, or fewer when the file is shorter) is not the format's signature or the
    // file is larger than kMaxFileSize.
    virtual void CheckFileHead(const std::uint8_t* Head, std::size_t Size,
                               std::uint64_t FileSize) const = 0;
    // Sets the flag without a notification, for an Assign that notifies once for all it copies.
    void StoreTransparent(bool Value) { FTransparent = Value; }

private:
    bool FTransparent = false;
    TNotifyEvent FOnChange;
    TDrawSizeEvent FOnDrawSize;
};
