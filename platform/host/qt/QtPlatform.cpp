/*
 * Reads the desktop session from the environment, an unset variable becoming empty, and picks
 * "xcb" only when WAYLAND_DISPLAY and DISPLAY are both set and QT_QPA_PLATFORM is not.
 */
#include "platform/host/qt/QtPlatform.h"

#include <cstdlib>

namespace {
AnsiString Variable(const char* Name) {
    const char* value = std::getenv(Name);
    return value != nullptr ? value : "";
}
} // namespace

TDesktopSession TDesktopSession::FromEnvironment() {
    return {Variable("WAYLAND_DISPLAY"), Variable("DISPLAY"), Variable("QT_QPA_PLATFORM")};
}

AnsiString QtPlatformFor(const TDesktopSession& Session) {
    if (Session.QtPlatform.empty() && !Session.WaylandDisplay.empty() && !Session.Display.empty())
        return "xcb";
    return "";
}
