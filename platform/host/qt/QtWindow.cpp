/*
 * Puts a host window on a Qt widget. TQtWindow owns a TQtWindowWidget, which turns Qt's mouse,
 * key, drag and close events into calls on the window's THostWindowEvents and copies the window's
 * surface bitmap to the screen. Repaints follow a dirty region: Invalidate, Show and SetGeometry
 * add to FDirty, and paintEvent takes the part Qt asks for, has the events paint it into the
 * surface, then copies the pixels. PresentNow copies at once an area the caller has already
 * painted. While the host is busy, input events are dropped. Accessible nodes get Qt interfaces
 * registered on first request and deleted when removed or when the window goes.
 */
#include "platform/host/qt/QtWindow.h"

#include "platform/graphics/Bitmap.h"
#include "platform/host/qt/QtAccessible.h"
#include "platform/host/qt/QtHost.h"
#include "platform/host/qt/QtKeys.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {
QRect ToQRect(const TRect& Rect) {
    return QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}

TRect ToTRect(const QRect& Rect) {
    return Bounds(Rect.x(), Rect.y(), Rect.width(), Rect.height());
}

// Each rectangle of the region is carried over as it is, so the two regions cover the same pixels.
TRegion ToTRegion(const QRegion& Region) {
    TRegion region;
    for (const QRect& rect : Region)
        region.Add(ToTRect(rect));
    return region;
}

QRegion ToQRegion(const TRegion& Region) {
    QRegion region;
    for (const TRect& rect : Region.Rects())
        region += ToQRect(rect);
    return region;
}

// Only left, right and middle map; other buttons return false, and their presses and releases
// reach the form as nothing.
bool ButtonOf(Qt::MouseButton Qt, TMouseButton& Button) {
    switch (Qt) {
    case Qt::LeftButton:
        Button = mbLeft;
        return true;
    case Qt::RightButton:
        Button = mbRight;
        return true;
    case Qt::MiddleButton:
        Button = mbMiddle;
        return true;
    default:
        return false;
    }
}

// The events a window drops while the program is busy.
bool IsInput(QEvent::Type Type) {
    // Key releases are not listed, so the host's set of held keys stays right even when a press
    // was dropped.
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Null mime data, or data without URLs, gives no paths. Non-local URLs are skipped.
std::vector<AnsiString> LocalPaths(const QMimeData* Data) {
    std::vector<AnsiString> paths;
    if (Data == nullptr || !Data->hasUrls())
        return paths;
    for (const QUrl& url : Data->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}
} // namespace

// The widget itself: events in, the surface out.
class TQtWindowWidget : public QWidget {
public:
    // paintEvent covers every pixel it is asked for, filling with black when there is no surface,
    // so Qt need not clear first. Mouse tracking reports moves with no button held, and
    // StrongFocus lets both clicks and Tab give the window the keys.
    explicit TQtWindowWidget(TQtWindow& Window) : FWindow(Window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    TQtWindow& Window() const { return FWindow; }

protected:
    void paintEvent(QPaintEvent* Event) override {
        // The dirty part of the request is taken out of FDirty, so each invalid area asks the form
        // to paint only once.
        QRegion dirty = FWindow.TakeDirty(Event->region());
        // When the screen's whole ratio and the device surface's scale disagree, the form is asked
        // to repaint all of the request, not just its dirty part.
        if (FWindow.DevicePixelRatio() != FWindow.DeviceScale())
            dirty = Event->region();
        // A request with nothing dirty in it, such as an expose after another window moved away,
        // only copies the existing surface.
        if (!dirty.isEmpty())
            FWindow.Events().HostPaint(ToTRegion(dirty));
        const TBitmap* surface = FWindow.Surface();
        QPainter painter(this);
        if (surface == nullptr || surface->Empty()) {
            painter.fillRect(Event->rect(), Qt::black);
            return;
        }
        // The surface's rows are blue, green, red, unused: RGB32 on this byte order.
        if (const TBitmap* device = FWindow.ShownDeviceSurface()) {
            // One device surface pixel is one pixel of the screen.
            const int scale = FWindow.DeviceScale();
            // The image wraps the bitmap's rows without copying them.
            QImage image(device->ScanLine(0), device->Width(), device->Height(),
                         device->BytesPerLine(), QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            // Each logical rectangle reads its source in device pixels: at scale 2, the rectangle
            // (10,5) of 20x10 reads (20,10) of 40x20.
            for (const QRect& rect : Event->region())
                painter.drawImage(rect, image, QRect(rect.topLeft() * scale, rect.size() * scale));
            return;
        }
        // One surface pixel is one logical pixel; whole-number device ratios (see TQtHost)
        // repeat pixels without blending.
        QImage image(surface->ScanLine(0), surface->Width(), surface->Height(),
                     surface->BytesPerLine(), QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        // Without smoothing, at a ratio of 2 each surface pixel becomes a sharp 2x2 block.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const QRect& rect : Event->region())
            painter.drawImage(rect, image, rect);
    }

    void mousePressEvent(QMouseEvent* Event) override {
        TMouseButton button;
        if (!ButtonOf(Event->button(), button))
            return;
        // The platform's rule: a second press of the same button soon after and close by is
        // a double-click, and a third press a plain press again.
        const QPoint at = Event->globalPosition().toPoint();
        const auto distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        // With a 400 ms interval and a distance of 5, a left press 300 ms after the last left
        // press and 3 pixels away is a double-click. The next press sees FLastWasDouble and is a
        // plain press.
        const bool isDouble =
            !FLastWasDouble && FLastButton == Event->button() &&
            Event->timestamp() - FLastTime <
                static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
            std::abs(at.x() - FLastAt.x()) <= distance &&
            std::abs(at.y() - FLastAt.y()) <= distance;
        Remember(Event, isDouble);
        Send(Event, isDouble ? THostMouseEvent::DoubleClick : THostMouseEvent::Down, button);
    }
    void mouseDoubleClickEvent(QMouseEvent* Event) override {
        // Qt's widgets get the double-click in place of the second press; should the press
        // have come as well, it was judged above already. Judged by the presses this window
        // took: one dropped while the program was busy pairs with none.
        if (!FPressed.testFlag(Event->button()))
            mousePressEvent(Event);
    }
    // The pressed flag is cleared even for buttons that do not map, so mouseDoubleClickEvent
    // judges later presses correctly.
    void mouseReleaseEvent(QMouseEvent* Event) override {
        FPressed.setFlag(Event->button(), false);
        TMouseButton button;
        if (ButtonOf(Event->button(), button))
            Send(Event, THostMouseEvent::Up, button);
    }
    // Moves carry mbLeft in the button field; the buttons actually held are in Shift.
    void mouseMoveEvent(QMouseEvent* Event) override { Send(Event, THostMouseEvent::Move, mbLeft); }
    void leaveEvent(QEvent*) override {
        // A window holding the capture keeps hearing the pointer; it hears that it left when
        // it lets the capture go.
        if (FWindow.Host().CaptureWindow() != &FWindow)
            FWindow.SendLeave();
    }

    bool event(QEvent* Event) override {
        // Dropped events are lost, not queued.
        if (FWindow.Host().Busy() && IsInput(Event->type())) {
            // A close request is refused as well; the window stays as it is.
            Event->ignore();
            return true;
        }
        // Tab is a key of the form, not a move of the focus.
        if (Event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(Event);
            // Handled here before QWidget::event, which would use Tab and Shift+Tab to move the
            // focus.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                keyPressEvent(key);
                return true;
            }
        }
        return QWidget::event(Event);
    }
    void keyPressEvent(QKeyEvent* Event) override {
        const THostKeyEvent key = HostKeyOf(*Event, QGuiApplication::mouseButtons());
        // A key with neither a virtual key nor a character is not passed on.
        if (key.Key == 0 && key.Char == 0)
            return;
        FWindow.Host().KeyPressed(key.Key);
        FWindow.Events().HostKey(key);
    }
    void keyReleaseEvent(QKeyEvent* Event) override {
        // Auto-repeats are skipped, so a held key stays in the host's set until its real release.
        if (!Event->isAutoRepeat())
            FWindow.Host().KeyReleased(VirtualKeyOf(Event->key()));
    }

    void dragEnterEvent(QDragEnterEvent* Event) override {
        // Only drags that carry at least one local file are accepted, so any other drag shows no
        // drop target.
        if (!LocalPaths(Event->mimeData()).empty())
            Event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* Event) override {
        if (!LocalPaths(Event->mimeData()).empty())
            Event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* Event) override {
        std::vector<AnsiString> paths = LocalPaths(Event->mimeData());
        if (paths.empty())
            return;
        Event->acceptProposedAction();
        // The drop is a posted message: it is handled once the drag has finished, so that a
        // box it opens never holds the other program's drag.
        const QPoint at = Event->position().toPoint();
        // If the widget is gone by the time the posted call runs, the drop is discarded.
        QPointer<TQtWindowWidget> self(this);
        TQtWindow* window = &FWindow;
        QTimer::singleShot(0, this, [self, window, paths = std::move(paths), at] {
            if (self)
                window->Events().HostDropFiles(paths, {at.x(), at.y()});
        });
    }

    void closeEvent(QCloseEvent* Event) override {
        // The form decides whether and how it closes.
        Event->ignore();
        FWindow.Events().HostCloseRequest();
    }

private:
    // The pressed flag set here is what mouseDoubleClickEvent tests. Global positions make the
    // distance test independent of where the window is.
    void Remember(const QMouseEvent* Event, bool Double) {
        FLastButton = Event->button();
        FLastTime = Event->timestamp();
        FLastAt = Event->globalPosition().toPoint();
        FLastWasDouble = Double;
        FPressed.setFlag(Event->button(), true);
    }
    // Unlike the double-click test, the reported position is in client coordinates.
    void Send(QMouseEvent* Event, THostMouseEvent::TKind Kind, TMouseButton Button) {
        THostMouseEvent event;
        event.Kind = Kind;
        event.Button = Button;
        event.Shift = ShiftStateOf(Event->modifiers(), Event->buttons());
        if (Kind == THostMouseEvent::DoubleClick)
            event.Shift << ssDouble;
        const QPoint at = Event->position().toPoint();
        event.X = at.x();
        event.Y = at.y();
        FWindow.Events().HostMouse(event);
    }

    TQtWindow& FWindow;
    Qt::MouseButton FLastButton = Qt::NoButton;
    quint64 FLastTime = 0;
    QPoint FLastAt;
    bool FLastWasDouble = false;
    Qt::MouseButtons FPressed;
};

// The caption is set before the geometry because SetGeometry keeps FParams.Caption as it stands.
// The host learns of the window only once it is fully set up.
TQtWindow::TQtWindow(TQtHost& Host, THostWindowEvents* Events, const THostWindowParams& Params)
    : FHost(Host), FEvents(Events), FWidget(std::make_unique<TQtWindowWidget>(*this)) {
    SetCaption(Params.Caption);
    SetGeometry(Params);
    FHost.WindowCreated(this);
}

TQtWindow::~TQtWindow() {
    // While the interfaces are deleted, AccessibleRoot returns null, so nothing asks the form for
    // its tree during teardown.
    FClosing = true;
    for (const auto& [node, id] : FAccessibleIds)
        QAccessible::deleteAccessibleInterface(id);
    FHost.WindowDestroyed(this);
}

std::uintptr_t TQtWindow::Handle() const {
    // The object's own address serves as the handle, so it is unique among live windows.
    return reinterpret_cast<std::uintptr_t>(this);
}

QWidget* TQtWindow::Widget() const {
    return FWidget.get();
}

TQtWindow* TQtWindow::OfWidget(const QObject* Object) {
    // Any object that is not a window widget gives null.
    const auto* widget = dynamic_cast<const TQtWindowWidget*>(Object);
    return widget != nullptr ? &widget->Window() : nullptr;
}

THostAccessible* TQtWindow::AccessibleRoot() const {
    return FClosing ? nullptr : FEvents->HostAccessible();
}

// The root stands for the widget's own interface. Each other node gets one interface on first
// request; its id is kept in FAccessibleIds, so later calls return the same interface until the
// node is removed.
QAccessibleInterface* TQtWindow::AccessibleOf(THostAccessible* Node) {
    if (Node == nullptr)
        return nullptr;
    if (Node == AccessibleRoot())
        return QAccessible::queryAccessibleInterface(FWidget.get());
    if (const auto it = FAccessibleIds.find(Node); it != FAccessibleIds.end())
        return QAccessible::accessibleInterface(it->second);
    QAccessibleInterface* interface = NewQtNodeAccessible(*this, Node);
    FAccessibleIds.emplace(Node, QAccessible::registerAccessibleInterface(interface));
    return interface;
}

void TQtWindow::AccessibleChanged(THostAccessible* Node, THostAccessibleChange Change) {
    if (Change == THostAccessibleChange::Removed) {
        if (const auto it = FAccessibleIds.find(Node); it != FAccessibleIds.end()) {
            QAccessible::deleteAccessibleInterface(it->second);
            FAccessibleIds.erase(it);
        }
        return;
    }
    // Qt tells of the window's own title and visibility itself; with no screen reader
    // running nobody listens.
    if (Node == AccessibleRoot() || !QAccessible::isActive())
        return;
    // Name maps to NameChanged, Shown to ObjectShow, and any other change to ObjectHide.
    const QAccessible::Event type = Change == THostAccessibleChange::Name ? QAccessible::NameChanged
                                    : Change == THostAccessibleChange::Shown
                                        ? QAccessible::ObjectShow
                                        : QAccessible::ObjectHide;
    QAccessibleEvent event(AccessibleOf(Node), type);
    QAccessible::updateAccessibility(&event);
}

void TQtWindow::SetCaption(const AnsiString& Caption) {
    FParams.Caption = Caption;
    FWidget->setWindowTitle(QString::fromStdString(Caption));
}

// Copies the icon pixel by pixel into ARGB. Only when the icon is transparent do pixels equal to
// its transparent colour get alpha 0; every other pixel is opaque.
void TQtWindow::SetIcon(const TBitmap& Icon) {
    // A transparent icon's transparent colour is see-through, as on the taskbar elsewhere.
    QImage image(Icon.Width(), Icon.Height(), QImage::Format_ARGB32);
    const bool transparent = Icon.Transparent();
    const TColor clear = Icon.TransparentColor();
    for (int y = 0; y < Icon.Height(); ++y)
        for (int x = 0; x < Icon.Width(); ++x) {
            const TColor c = Icon.GetPixel(x, y);
            const int alpha = transparent && c == clear ? 0 : 255;
            image.setPixel(x, y, qRgba(GetRValue(c), GetGValue(c), GetBValue(c), alpha));
        }
    FWidget->setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

// A tool window replaces the plain window flags with a titled frame that has only a close button,
// and StayOnTop is added in either case. Unchanged flags return early, since setting them hides
// the window, and a window that was visible is shown again.
void TQtWindow::ApplyFlags(const THostWindowParams& Params) {
    Qt::WindowFlags flags = Qt::Window;
    if (Params.ToolWindow)
        flags =
            Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (Params.StayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (flags == FWidget->windowFlags())
        return;
    const bool visible = FWidget->isVisible();
    FWidget->setWindowFlags(flags); // hides the window
    // A parentless tool window stops counting for the end of the program; it is the main
    // window here.
    FWidget->setAttribute(Qt::WA_QuitOnClose, true);
    if (visible)
        FWidget->show();
}

// Stores the new parameters while keeping the caption set through SetCaption. Tool and
// non-resizable windows get a fixed size; resizable ones first lose any earlier fixed limits. Only
// a change of client size invalidates the whole client area.
void TQtWindow::SetGeometry(const THostWindowParams& Params) {
    const bool resized =
        Params.ClientWidth != FParams.ClientWidth || Params.ClientHeight != FParams.ClientHeight;
    const AnsiString caption = FParams.Caption;
    FParams = Params;
    FParams.Caption = caption;
    ApplyFlags(Params);
    const QSize size(Params.ClientWidth, Params.ClientHeight);
    if (Params.ToolWindow || !Params.Resizable) {
        FWidget->setFixedSize(size);
    } else {
        FWidget->setMinimumSize(0, 0);
        FWidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        FWidget->resize(size);
    }
    FWidget->move(Params.Left, Params.Top);
    if (resized)
        Invalidate({0, 0, Params.ClientWidth, Params.ClientHeight});
}

void TQtWindow::Show() {
    // A window coming into view has all of its area marked dirty, so its first paint asks the form
    // for everything.
    if (!FWidget->isVisible())
        FDirty += FWidget->rect();
    FWidget->show();
}

void TQtWindow::Hide() {
    FWidget->hide();
}

bool TQtWindow::Visible() const {
    return FWidget->isVisible();
}

// The area is clipped to the widget; nothing is marked when it lies wholly outside.
void TQtWindow::Invalidate(const TRect& Area) {
    const QRect rect = ToQRect(Area) & FWidget->rect();
    if (rect.isEmpty())
        return;
    FDirty += rect;
    FWidget->update(rect);
}

// The caller has already painted this area into the surface. It leaves the dirty set so paintEvent
// does not ask for it again, and repaint copies it immediately rather than on a later update.
void TQtWindow::PresentNow(const TRegion& Area) {
    const QRegion region = ToQRegion(Area) & FWidget->rect();
    if (region.isEmpty())
        return;
    FDirty -= region;
    FWidget->repaint(region);
}

// Only whole ratios above 1 count: 2.0 gives 2, while 1.5 rounds to 2 but fails the comparison and
// gives 1.
int TQtWindow::DevicePixelRatio() const {
    const qreal ratio = FWidget->devicePixelRatioF();
    const int whole = qRound(ratio);
    return whole > 1 && qFuzzyCompare(ratio, static_cast<qreal>(whole)) ? whole : 1;
}

void TQtWindow::SetDeviceSurface(const TBitmap* Surface, int Scale) {
    FDeviceSurface = Surface;
    // The scale falls back to 1 when there is no device surface.
    FDeviceScale = Surface != nullptr ? Scale : 1;
}

// Used only when the sizes match exactly: a 200x100 surface at scale 2 needs a 400x200 device
// surface on a screen with a ratio of 2. Otherwise paintEvent draws the plain surface instead.
const TBitmap* TQtWindow::ShownDeviceSurface() const {
    if (FDeviceSurface == nullptr || FSurface == nullptr || FDeviceScale != DevicePixelRatio() ||
        FDeviceSurface->Width() != FSurface->Width() * FDeviceScale ||
        FDeviceSurface->Height() != FSurface->Height() * FDeviceScale)
        return nullptr;
    return FDeviceSurface;
}

// Returns the overlap and removes it; dirty parts outside Region stay for later paints.
QRegion TQtWindow::TakeDirty(const QRegion& Region) {
    const QRegion dirty = FDirty & Region;
    FDirty -= dirty;
    return dirty;
}

TPoint TQtWindow::ClientOrigin() const {
    const QPoint origin = FWidget->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

// The window hears that the pointer left only when it held the capture, lets it go, and the
// pointer is outside. This pairs with leaveEvent, which stays silent while the capture is held.
void TQtWindow::SetCapture(bool Capture) {
    const bool held = FHost.CaptureWindow() == this;
    FHost.WindowCapture(this, Capture);
    if (held && !Capture && !FWidget->underMouse())
        SendLeave();
}

void TQtWindow::SendLeave() {
    THostMouseEvent event;
    event.Kind = THostMouseEvent::Leave;
    event.Shift =
        ShiftStateOf(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons());
    FEvents->HostMouse(event);
}

void TQtWindow::SetAcceptDrops(bool Accept) {
    FWidget->setAcceptDrops(Accept);
}
