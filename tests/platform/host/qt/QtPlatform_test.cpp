/*
 * Checks how QtPlatformFor picks Qt's platform plugin from a desktop session. It names xcb only
 * when both a Wayland display and an X11 display are set and QT_QPA_PLATFORM is empty, and gives
 * an empty name otherwise. A second test builds the session from the real environment and feeds it
 * through the same rule.
 */
#include "platform/host/qt/QtPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

TEST(QtPlatform, XWaylandOnlyWhenBothDisplaysAreThereAndTheUserChoseNothing) {
    struct TCase {
        TDesktopSession Session;
        AnsiString Platform;
    };
    // The fields of each case are the Wayland display, the X11 display and QT_QPA_PLATFORM, as the
    // failure message prints them. A full socket path for the Wayland display counts the same as a
    // bare name.
    const TCase cases[] = {
        {{"wayland-0", ":0", ""}, "xcb"},
        {{"wayland-0", "", ""}, ""},          // no XWayland: native Wayland
        {{"", ":0", ""}, ""},                 // plain X11 session
        {{"", "", ""}, ""},                   // no display at all: Qt says so itself
        {{"wayland-0", ":0", "wayland"}, ""}, // the user's choice holds
        {{"wayland-0", ":0", "offscreen"}, ""},
        {{"/run/user/1000/wayland-1", ":1", ""}, "xcb"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(QtPlatformFor(c.Session), c.Platform)
            << "WAYLAND_DISPLAY=" << c.Session.WaylandDisplay << " DISPLAY=" << c.Session.Display
            << " QT_QPA_PLATFORM=" << c.Session.QtPlatform;
}

// Sets a variable (nullptr unsets it) for the life of the object.
class TScopedVariable {
public:
    TScopedVariable(const char* Name, const char* Value) : FName(Name) {
        // Whether the variable existed is kept apart from its text, so the destructor can unset it
        // again instead of leaving it set.
        if (const char* old = std::getenv(Name))
            FOld = old;
        Value != nullptr ? setenv(Name, Value, 1) : unsetenv(Name);
    }
    ~TScopedVariable() { FOld ? setenv(FName, FOld->c_str(), 1) : unsetenv(FName); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(QtPlatform, TheSessionIsReadFromTheEnvironment) {
    const TScopedVariable wayland("WAYLAND_DISPLAY", "wayland-7");
    const TScopedVariable display("DISPLAY", ":7");
    // Unsetting it keeps the shell that runs the test from deciding the result, since any value
    // here makes QtPlatformFor return an empty name.
    const TScopedVariable platform("QT_QPA_PLATFORM", nullptr);
    const TDesktopSession session = TDesktopSession::FromEnvironment();
    EXPECT_EQ(session.WaylandDisplay, "wayland-7");
    EXPECT_EQ(session.Display, ":7");
    EXPECT_EQ(session.QtPlatform, "");
    EXPECT_EQ(QtPlatformFor(session), "xcb");
}

} // namespace
