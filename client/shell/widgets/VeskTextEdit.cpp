/*
 * Adds cut, backspace and paste keys to a multi-line edit. Key presses pass through
 * veskEmitEditingKey before QTextEdit sees them, and both constructors connect the key signals to
 * the slots that change the text. Those slots work on a copy of the text cursor and hand it back
 * with setTextCursor(), while cut text goes to the buffer shared with VeskLineEdit.
 */
#include "client/shell/widgets/VeskTextEdit.h"

#include <QDebug>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "client/shell/widgets/VeskEditingKeys.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

VeskTextEdit::VeskTextEdit(QWidget* parent) : QTextEdit(parent) {
    _connectEditingKeys();
}

VeskTextEdit::VeskTextEdit(const QString& text, QWidget* parent) : QTextEdit(text, parent) {
    _connectEditingKeys();
}

void VeskTextEdit::_connectEditingKeys() {
    connect(this, &VeskTextEdit::ctrlKPressed, this, &VeskTextEdit::_onCtrlKPressed);
    connect(this, &VeskTextEdit::ctrlHPressed, this, &VeskTextEdit::_onCtrlHPressed);
    connect(this, &VeskTextEdit::ctrlYPressed, this, &VeskTextEdit::_onCtrlYPressed);
}

void VeskTextEdit::keyPressEvent(QKeyEvent* event) {
    if (event == nullptr || veskEmitEditingKey(*this, *event)) return;
    QTextEdit::keyPressEvent(event);
}

void VeskTextEdit::_onCtrlKPressed() {
    qDebug("kob::wdgt::txt_edit::on_ctrl_k_pressed ...");
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        // A complex selection, such as a block of table cells, is not one range from start to end,
        // so it is left untouched.
        if (cursor.hasComplexSelection()) {
            qDebug("kob::wdgt::txt_edit::on_ctrl_k_pressed skipped [complex_selection].");
            return;
        }
        // The fragment's plain text has line feeds where the cursor's
        // selected text would have paragraph separators.
        VeskWidgetUtility::saveCtrlKYanked(cursor.selection().toPlainText());
        qDebug("kob::wdgt::txt_edit::on_ctrl_k_pressed yanked");
        cursor.removeSelectedText();
        setTextCursor(cursor);
        qDebug("kob::wdgt::txt_edit::on_ctrl_k_pressed done.");
        return;
    }
    // Tested after the selection branch, so selected text is cut in a rich text edit too.
    if (acceptRichText()) {
        qDebug("kob::wdgt::txt_edit::on_ctrl_k_pressed skipped [rich_text_available].");
        return;
    }
    const int position = cursor.position();
    if (position < 0) {
        qDebug("kob::wdgt::txt_edit::on_ctrl_k_pressed skipped [pos_minus].");
        return;
    }
    const QString text = toPlainText();
    // The cursor position serves as an index into the plain text. With "ab", a line feed and "cd",
    // and the cursor at 1, end stops at 2 and "b" is cut.
    int end = position;
    while (end < text.size() && text.at(end) != QLatin1Char('\n')) ++end;
    const QString cut = text.mid(position, end - position);
    if (!cut.isEmpty()) {
        // KeepAnchor leaves the anchor at position, so the selection spans exactly the cut text.
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
    // On a line feed or at the end of the text the cut is empty, and saving it empties the buffer.
    VeskWidgetUtility::saveCtrlKYanked(cut);
    qDebug("kob::wdgt::txt_edit::on_ctrl_k_pressed yanked");
    qDebug("kob::wdgt::txt_edit::on_ctrl_k_pressed done.");
}

void VeskTextEdit::_onCtrlHPressed() {
    qDebug("kob::wdgt::txt_edit::on_ctrl_h_pressed ...");
    QTextCursor cursor = textCursor();
    if (cursor.hasComplexSelection()) {
        qDebug("kob::wdgt::txt_edit::on_ctrl_h_pressed skipped [complex_selection].");
        return;
    }
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
    } else {
        // At the start of a line this joins it to the line before; at the start of the document it
        // does nothing.
        cursor.deletePreviousChar();
    }
    setTextCursor(cursor);
    qDebug("kob::wdgt::txt_edit::on_ctrl_h_pressed done.");
}

void VeskTextEdit::_onCtrlYPressed() {
    qDebug("kob::wdgt::txt_edit::on_ctrl_y_pressed ...");
    if (acceptRichText()) {
        qDebug("kob::wdgt::txt_edit::on_ctrl_y_pressed skipped [rich_text_available].");
        return;
    }
    const QString yanked = VeskWidgetUtility::loadCtrlKYanked();
    qDebug("kob::wdgt::txt_edit::on_ctrl_y_pressed pasting");
    // Replaces a selection, if there is one, with the yanked text.
    insertPlainText(yanked);
    qDebug("kob::wdgt::txt_edit::on_ctrl_y_pressed done.");
}
