/*
 * Sorts a key press into one of the editing keys, then decides whether the Qt base may still see
 * it; veskEmitEditingKey calls the two in that order.
 */
#include "client/shell/widgets/VeskEditingKeys.h"

#include "client/shell/widgets/VeskWidgetUtility.h"

VeskEditingKey veskEditingKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // The first match wins; a press that matches none is None, which the base then handles as
    // usual.
    if (VeskWidgetUtility::testKeyShortcutCtrlK(key, modifiers)) return VeskEditingKey::CtrlK;
    if (VeskWidgetUtility::testKeyShortcutCtrlH(key, modifiers)) return VeskEditingKey::CtrlH;
    if (VeskWidgetUtility::testKeyShortcutCtrlY(key, modifiers)) return VeskEditingKey::CtrlY;
    return VeskEditingKey::None;
}

bool veskEditingKeyStopsHere(const QKeyEvent& event, VeskEditingKey key) {
    switch (key) {
        case VeskEditingKey::CtrlK:
            return event.matches(QKeySequence::DeleteEndOfLine);
        case VeskEditingKey::CtrlH:
            return event.matches(QKeySequence::Backspace);
        case VeskEditingKey::CtrlY:
            return true;
        case VeskEditingKey::None:
            break;
    }
    return false;
}
