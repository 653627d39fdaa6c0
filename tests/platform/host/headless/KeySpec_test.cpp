/*
 * Tests ParseKeySpec, which turns shortcut text into a key event holding a virtual key, a shift
 * state and a character. One test walks a table of accepted texts and checks every field of the
 * result; the other lists texts that must give no event at all.
 */
#include "platform/host/headless/KeySpec.h"

#include <gtest/gtest.h>

namespace {

TEST(KeySpec, ReadsShortcutTexts) {
    struct TCase {
        AnsiString Spec;
        std::uint16_t Key;
        TShiftState Shift;
        char32_t Char;
    };
    // Letters give the upper-case key whichever case is written. Esc, Enter, letters and digits
    // carry a character unless Ctrl is held, and Shift makes a letter's character upper-case.
    const TCase cases[] = {
        {"Ctrl+S", 'S', ssCtrl, 0},
        {"ctrl+m", 'M', ssCtrl, 0},
        {"Shift+F1", VK_F1, ssShift, 0},
        {"Ctrl+F2", VK_F1 + 1, ssCtrl, 0},
        {"F12", VK_F12, {}, 0},
        {"Ins", VK_INSERT, {}, 0},
        {"Insert", VK_INSERT, {}, 0},
        {"Del", VK_DELETE, {}, 0},
        {"Esc", VK_ESCAPE, {}, 0x1B},
        {"Enter", VK_RETURN, {}, '\r'},
        {"a", 'A', {}, 'a'},
        {"Shift+a", 'A', ssShift, 'A'},
        {"7", '7', {}, '7'},
        {"Ctrl+Alt+Left", VK_LEFT, ssCtrl | ssAlt, 0},
        {"Menu", VK_APPS, {}, 0},
        {"Apps", VK_APPS, {}, 0},
        {"Shift+F10", VK_F1 + 9, ssShift, 0},
    };
    for (const TCase& c : cases) {
        const std::optional<THostKeyEvent> event = ParseKeySpec(c.Spec);
        ASSERT_TRUE(event) << c.Spec;
        EXPECT_EQ(event->Key, c.Key) << c.Spec;
        EXPECT_EQ(event->Shift, c.Shift) << c.Spec;
        EXPECT_EQ(event->Char, c.Char) << c.Spec;
    }
}

// Empty text, a dangling or leading plus, an unknown modifier, function numbers outside 1 to 12,
// and a key name of several letters are all refused.
TEST(KeySpec, RefusesWhatIsNoKey) {
    for (const char* spec : {"", "Ctrl+", "Hyper+S", "F0", "F13", "F1x", "Ctrl+SS", "+S"})
        EXPECT_FALSE(ParseKeySpec(spec)) << spec;
}

} // namespace
