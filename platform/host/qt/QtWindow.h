#pragma once

#include "platform/host/Host.h"

#include <QAccessible>
#include <QRegion>

#include <map>
#include <memory>

class QWidget;
class TQtHost;
class TQtWindowWidget;

// A form's top-level window: one QWidget that shows the form's surface pixel for pixel and
// passes the pointer, keys, drops and close requests to the form.
//
// Painting: Invalidate collects a dirty region and asks Qt for an update; when Qt paints,
// the dirty part of the paint region is first painted by the form (HostPaint), then the
// surface is shown. Where the screen's ratio is a whole number above 1, the form paints a
// device surface at it, which is shown pixel for pixel in place of the surface; after a
// change of ratio (another screen) the whole paint region goes to the form first. Other
// exposures are served from the surface as it is. PresentNow shows
// the surface at once and takes that area off the dirty region, since the form has just
// painted it.
//
// Assistive technology sees the form's nodes through QtAccessible; name changes and nodes
// shown or hidden are passed on to it as Qt's accessibility events.
class TQtWindow : public THostWindow {
public:
    TQtWindow(TQtHost& Host, THostWindowEvents* Events, const THostWindowParams& Params);
    ~TQtWindow() override;
    TQtWindow(const TQtWindow&) = delete;
    TQtWindow& operator=(const TQtWindow&) = delete;

    std::uintptr_t Handle() const override;
    void SetCaption(const AnsiString& Caption) override;
    void SetIcon(const TBitmap& Icon) override;
    void SetGeometry(const THostWindowParams& Params) override;
    void SetSurface(const TBitmap* Surface) override { FSurface = Surface; }
    int DevicePixelRatio() const override;
    void SetDeviceSurface(const TBitmap* Surface, int Scale) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void Invalidate(const TRect& Area) override;
    void PresentNow(const TRegion& Area) override;
    TPoint ClientOrigin() const override;
    void SetCapture(bool Capture) override;
    void SetAcceptDrops(bool Accept) override;
    void AccessibleChanged(THostAccessible* Node, THostAccessibleChange Change) override;

    // The widget that shows the window (tests look at it; dialogs take it as their parent).
    QWidget* Widget() const;
    // The window whose widget Object is, or null.
    static TQtWindow* OfWidget(const QObject* Object);

    // The form's own accessible node, or null (also while the window goes).
    THostAccessible* AccessibleRoot() const;
    // The accessible interface of a node of the window: the widget's own for the root,
    // else the node's, made on first use. Null for null.
    QAccessibleInterface* AccessibleOf(THostAccessible* Node);

    // For the widget.
    THostWindowEvents& Events() const { return *FEvents; }
    TQtHost& Host() const { return FHost; }
    const TBitmap* Surface() const { return FSurface; }
    // The device surface when it fits the widget's ratio now, else null.
    const TBitmap* ShownDeviceSurface() const;
    int DeviceScale() const { return FDeviceScale; }
    // The part of Region the form has to paint before it is shown; taken off the dirty region.
    QRegion TakeDirty(const QRegion& Region);
    // Tells the form the pointer left the window.
    void SendLeave();

private:
    void ApplyFlags(const THostWindowParams& Params);

    TQtHost& FHost;
    THostWindowEvents* FEvents;
    const TBitmap* FSurface = nullptr;
    const TBitmap* FDeviceSurface = nullptr;
    int FDeviceScale = 1;
    QRegion FDirty;
    THostWindowParams FParams;
    std::map<THostAccessible*, QAccessible::Id> FAccessibleIds;
    bool FClosing = false;
    std::unique_ptr<TQtWindowWidget> FWidget;
};
