#pragma once
// Which of the editing keys (Control-K, Control-H, Control-Y) a key press is,
// and whether the Qt edit base would do the same edit a second time.
#include <QKeyEvent>

enum class VeskEditingKey { None, CtrlK, CtrlH, CtrlY };

VeskEditingKey veskEditingKeyOf(const QKeyEvent& event);

// Control-Y never reaches the base. Control-K and Control-H go on to it,
// unless the platform's key bindings give it the same edit (delete to the
// end of the line, delete backwards): the handler has done that already, and
// the base's own Control-K would also copy to the clipboard.
bool veskEditingKeyStopsHere(const QKeyEvent& event, VeskEditingKey key);

// The key handling of an edit with the signals ctrlKPressed(), ctrlHPressed()
// and ctrlYPressed(): emits the signal of an editing key (its handler runs at
// once) and answers true when the event is done with and must not reach the
// edit's Qt base.
template <typename Edit>
bool veskEmitEditingKey(Edit& edit, QKeyEvent& event) {
    const VeskEditingKey key = veskEditingKeyOf(event);
    if (key == VeskEditingKey::CtrlK) emit edit.ctrlKPressed();
    if (key == VeskEditingKey::CtrlH) emit edit.ctrlHPressed();
    if (key == VeskEditingKey::CtrlY) emit edit.ctrlYPressed();
    if (!veskEditingKeyStopsHere(event, key)) return false;
    event.accept();
    return true;
}
