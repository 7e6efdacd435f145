/*
 * Passes both mouse events on to QLabel; on a release the label's own release clock first decides
 * whether clicked() is emitted, before QLabel handles the event.
 */
#include "client/session/widgets/dialogs/VeskClickableLabel.h"

VeskClickableLabel::VeskClickableLabel(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags) {}

VeskClickableLabel::VeskClickableLabel(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {}

void VeskClickableLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
}

void VeskClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (_releases.release()) emit clicked();
    QLabel::mouseReleaseEvent(event);
}
