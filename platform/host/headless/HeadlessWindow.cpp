/*
 * Keeps an in-memory window's shown pixels apart from what the form draws. The form paints into
 * its own surface, and each present copies the presented region into the client-sized screen
 * bitmap, plus a device-scaled copy when a device surface is set. Invalidations collect in a dirty
 * region. The host's loop calls PaintDirty, which hands that region to the form's HostPaint and
 * then presents it. Resizing, Show and Expose all add to the dirty region, and destruction tells
 * the host.
 */
#include "platform/host/headless/HeadlessWindow.h"

#include "platform/host/headless/HeadlessHost.h"

#include <cstring>

namespace {
// Copies the pixels of Area (clipped to both bitmaps) row by row; both are 32 bits a pixel.
void CopyArea(const TBitmap& From, TBitmap& To, TRect Area) {
    // Clipping to the smaller width and height of the two bitmaps keeps every memcpy in range: a
    // 100x50 From and an 80x60 To clip Area {70,0,120,10} to {70,0,80,10}, which copies 10 pixels,
    // 40 bytes, a row.
    Area = IntersectRect(
        Area, {0, 0, std::min(From.Width(), To.Width()), std::min(From.Height(), To.Height())});
    if (IsRectEmpty(Area))
        return;
    // Four bytes a pixel in the 32-bit format, so Area.Left * 4 is the byte offset of the area
    // within each row.
    const std::size_t bytes = static_cast<std::size_t>(Area.Width()) * 4;
    for (int y = Area.Top; y < Area.Bottom; ++y)
        std::memcpy(To.ScanLine(y) + Area.Left * 4, From.ScanLine(y) + Area.Left * 4, bytes);
}
} // namespace

THeadlessWindow::THeadlessWindow(THeadlessHost& Host, THostWindowEvents* Events,
                                 std::uintptr_t Handle, const THostWindowParams& Params)
    : FHost(Host), FEvents(Events), FHandle(Handle), FParams(Params) {
    FScreen.SetPixelFormat(pf32bit);
    FScreen.SetSize(Params.ClientWidth, Params.ClientHeight);
    // The device screen keeps no size until SetDeviceSurface gives it one, so DeviceScreen reads
    // empty until then.
    FDeviceScreen.SetPixelFormat(pf32bit);
}

int THeadlessWindow::DevicePixelRatio() const {
    return FHost.DevicePixelRatio();
}

void THeadlessWindow::SetDeviceSurface(const TBitmap* Surface, int Scale) {
    FDeviceSurface = Surface;
    // Scale turns client coordinates into device coordinates in PresentNow; a null surface empties
    // DeviceScreen again.
    FDeviceScale = Scale;
    if (Surface == nullptr)
        FDeviceScreen.SetSize(0, 0);
    else
        FDeviceScreen.SetSize(Surface->Width(), Surface->Height());
}

THeadlessWindow::~THeadlessWindow() {
    FHost.WindowDestroyed(this);
}

void THeadlessWindow::SetIcon(const TBitmap& Icon) {
    // The window keeps its own copy of the pixels, taken row by row at BytesPerLine in the icon's
    // own format, so the caller's bitmap may change or go afterwards.
    FIcon.SetPixelFormat(Icon.PixelFormat());
    FIcon.SetSize(Icon.Width(), Icon.Height());
    for (int y = 0; y < Icon.Height(); ++y)
        std::memcpy(FIcon.ScanLine(y), Icon.ScanLine(y), Icon.BytesPerLine());
}

void THeadlessWindow::SetGeometry(const THostWindowParams& Params) {
    const bool resized =
        Params.ClientWidth != FParams.ClientWidth || Params.ClientHeight != FParams.ClientHeight;
    // The caption survives: geometry changes move and size the window, and only SetCaption changes
    // the caption. A move alone invalidates nothing.
    const AnsiString caption = FParams.Caption;
    FParams = Params;
    FParams.Caption = caption;
    if (resized) {
        // Like a real window, the newly exposed area waits for a paint.
        FScreen.SetSize(Params.ClientWidth, Params.ClientHeight);
        Invalidate(ClientRect());
    }
}

void THeadlessWindow::Show() {
    // A repeated Show does nothing; the first one marks the whole client area so that the next
    // PaintDirty paints everything.
    if (FVisible)
        return;
    FVisible = true;
    Invalidate(ClientRect());
}

void THeadlessWindow::Invalidate(const TRect& Area) {
    // Clipping keeps the dirty region inside the client area.
    FDirty.Add(IntersectRect(Area, ClientRect()));
}

// Presents whether visible or not, and does nothing before SetSurface. With scale 2, client rect
// {1,1,3,3} copies device rect {2,2,6,6}.
void THeadlessWindow::PresentNow(const TRegion& Area) {
    if (FSurface == nullptr)
        return;
    for (const TRect& r : Area.Rects()) {
        CopyArea(*FSurface, FScreen, r);
        if (FDeviceSurface != nullptr)
            CopyArea(*FDeviceSurface, FDeviceScreen,
                     {r.Left * FDeviceScale, r.Top * FDeviceScale, r.Right * FDeviceScale,
                      r.Bottom * FDeviceScale});
    }
}

void THeadlessWindow::SetCapture(bool Capture) {
    FHost.WindowCapture(this, Capture);
}

void THeadlessWindow::PaintDirty() {
    // A hidden window keeps its dirty area until it is shown, and PaintCount counts only passes
    // that reach HostPaint.
    if (!FVisible || FDirty.Empty())
        return;
    // Copied and cleared before HostPaint, so areas invalidated during the paint stay dirty for
    // the next pass instead of being wiped.
    const TRegion area = FDirty;
    FDirty.Clear();
    ++FPaintCount;
    FEvents->HostPaint(area);
    PresentNow(area);
}

void THeadlessWindow::Expose(const TRect& Area) {
    const TRect area = IntersectRect(Area, ClientRect());
    if (IsRectEmpty(area))
        return;
    // Zero bytes make the lost area black, and the invalidation then asks the form to paint it
    // back.
    for (int y = area.Top; y < area.Bottom; ++y)
        std::memset(FScreen.ScanLine(y) + area.Left * 4, 0,
                    static_cast<std::size_t>(area.Width()) * 4);
    Invalidate(area);
}
