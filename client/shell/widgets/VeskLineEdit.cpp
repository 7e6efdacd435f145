/*
 * Adds cut, backspace and paste keys to a single-line field. A key press goes first to
 * veskEmitEditingKey, and only a key it does not take reaches QLineEdit. The key signals are
 * connected to the widget's own slots by both constructors, and cut text travels through the
 * buffer in VeskWidgetUtility.
 */
#include "client/shell/widgets/VeskLineEdit.h"

#include <QDebug>

#include "client/shell/widgets/VeskEditingKeys.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

VeskLineEdit::VeskLineEdit(QWidget* parent) : QLineEdit(parent) {
    _connectEditingKeys();
}

VeskLineEdit::VeskLineEdit(const QString& contents, QWidget* parent) : QLineEdit(contents, parent) {
    _connectEditingKeys();
}

void VeskLineEdit::_connectEditingKeys() {
    connect(this, &VeskLineEdit::ctrlKPressed, this, &VeskLineEdit::_onCtrlKPressed);
    connect(this, &VeskLineEdit::ctrlHPressed, this, &VeskLineEdit::_onCtrlHPressed);
    connect(this, &VeskLineEdit::ctrlYPressed, this, &VeskLineEdit::_onCtrlYPressed);
}

void VeskLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event == nullptr || veskEmitEditingKey(*this, *event)) return;
    QLineEdit::keyPressEvent(event);
}

void VeskLineEdit::_onCtrlKPressed() {
    qDebug("kob::wdgt::ln_edit::on_ctrl_k_pressed ...");
    const bool mayYank = echoMode() == QLineEdit::Normal && !secret_;
    // selectionStart() is -1 without a selection, so 0 is a selection from the first character.
    if (selectionStart() >= 0) {
        if (mayYank) {
            VeskWidgetUtility::saveCtrlKYanked(selectedText());
            qDebug("kob::wdgt::ln_edit::on_ctrl_k_pressed yanked");
        } else {
            qDebug("kob::wdgt::ln_edit::on_ctrl_k_pressed not_yanked [echo_mode].");
        }
        backspace();
        qDebug("kob::wdgt::ln_edit::on_ctrl_k_pressed done (selected text removed).");
        return;
    }
    const int position = cursorPosition();
    if (position < 0) {
        qDebug("kob::wdgt::ln_edit::on_ctrl_k_pressed skipped [pos_minus].");
        return;
    }
    // With "abcdef" and the cursor at 2, rest is "cdef" and "ab" stays in the field.
    const QString rest = text().mid(position);
    if (!rest.isEmpty()) {
        setSelection(position, int(rest.size()));
        del();
    }
    if (mayYank) {
        // At the end of the text rest is empty and is still saved, replacing the earlier cut.
        VeskWidgetUtility::saveCtrlKYanked(rest);
        qDebug("kob::wdgt::ln_edit::on_ctrl_k_pressed yanked");
    } else {
        qDebug("kob::wdgt::ln_edit::on_ctrl_k_pressed not_yanked [echo_mode].");
    }
    qDebug("kob::wdgt::ln_edit::on_ctrl_k_pressed done.");
}

void VeskLineEdit::_onCtrlHPressed() {
    qDebug("kob::wdgt::ln_edit::on_ctrl_h_pressed ...");
    backspace();
    qDebug("kob::wdgt::ln_edit::on_ctrl_h_pressed done.");
}

void VeskLineEdit::_onCtrlYPressed() {
    qDebug("kob::wdgt::ln_edit::on_ctrl_y_pressed ...");
    const QString yanked = VeskWidgetUtility::loadCtrlKYanked();
    qDebug("kob::wdgt::ln_edit::on_ctrl_y_pressed pasting");
    // insert() replaces any selected text and obeys the field's validator and maximum length.
    insert(yanked);
    qDebug("kob::wdgt::ln_edit::on_ctrl_y_pressed done.");
}
