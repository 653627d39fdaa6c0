/*
 * Turns Qt key events into the host's virtual-key codes, shift states and typed characters.
 * VirtualKeyOf maps one Qt key code, ShiftStateOf merges keyboard modifiers and held mouse buttons
 * into one TShiftState, and HostKeyOf combines both with the event's text. Unmapped keys give 0,
 * which callers treat as no virtual key.
 */
#include "platform/host/qt/QtKeys.h"

#include <QKeyEvent>

std::uint16_t VirtualKeyOf(int QtKey) {
    // Letters and digits share their codes.
    if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(QtKey);
    // Qt's F1 to F12 codes are consecutive, so each maps by its offset: Key_F3 is two past Key_F1
    // and gives VK_F1 + 2.
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F12)
        return static_cast<std::uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
    switch (QtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Backtab is Shift+Tab; it maps to plain Tab, and HostKeyOf adds the Shift itself.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    // The main Return key and the keypad Enter give the same key.
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Menu:
        return VK_APPS;
    // Any other key, for instance a media key, has no virtual key and gives 0.
    default:
        return 0;
    }
}

// Mouse buttons share the set with the modifiers, so a key or mouse event carries both.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
    TShiftState shift;
    if (Modifiers & Qt::ShiftModifier)
        shift << ssShift;
    if (Modifiers & Qt::ControlModifier)
        shift << ssCtrl;
    if (Modifiers & Qt::AltModifier)
        shift << ssAlt;
    if (Buttons & Qt::LeftButton)
        shift << ssLeft;
    if (Buttons & Qt::RightButton)
        shift << ssRight;
    if (Buttons & Qt::MiddleButton)
        shift << ssMiddle;
    return shift;
}

THostKeyEvent HostKeyOf(const QKeyEvent& Event, Qt::MouseButtons Buttons) {
    THostKeyEvent key;
    key.Key = VirtualKeyOf(Event.key());
    Qt::KeyboardModifiers modifiers = Event.modifiers();
    // Qt reports Shift+Tab as its own key.
    if (Event.key() == Qt::Key_Backtab)
        modifiers |= Qt::ShiftModifier;
    key.Shift = ShiftStateOf(modifiers, Buttons);
    const QList<uint> text = Event.text().toUcs4();
    // A character is reported only without Ctrl or Alt, so Ctrl+C gives Key 'C' and Char 0. Only
    // the first code point of the text is kept.
    if (!text.isEmpty() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        key.Char = text.front();
    return key;
}
