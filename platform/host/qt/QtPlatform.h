#pragma once

#include "platform/base/Types.h"

// The desktop session as the program finds it in its environment; empty means unset.
struct TDesktopSession {
    AnsiString WaylandDisplay; // WAYLAND_DISPLAY
    AnsiString Display;        // DISPLAY
    AnsiString QtPlatform;     // QT_QPA_PLATFORM, the user's own choice

    static TDesktopSession FromEnvironment();
};

// The Qt platform to start on, or empty to leave the choice to Qt. A Wayland session that
// also offers an X display runs the board through XWayland ("xcb"), since Wayland lets no
// client stay on top or place itself, and both are part of what the board is; a platform
// the user chose is never overridden.
AnsiString QtPlatformFor(const TDesktopSession& Session);
