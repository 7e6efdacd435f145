/*
 * Reports clicks on mouse release, with the timing kept in _releases, before QFrame handles the
 * event.
 */
#include "client/shell/widgets/VeskFrame.h"

VeskFrame::VeskFrame(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {}

void VeskFrame::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
}

void VeskFrame::mouseReleaseEvent(QMouseEvent* event) {
    veskEmitClicks(*this, _releases);
    QFrame::mouseReleaseEvent(event);
}
