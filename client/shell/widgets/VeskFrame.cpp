#include "client/shell/widgets/VeskFrame.h"

VeskFrame::VeskFrame(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {}

void VeskFrame::mousePressEvent(QMouseEvent* event) { QFrame::mousePressEvent(event); }

void VeskFrame::mouseReleaseEvent(QMouseEvent* event) {
    const bool isDouble = _releases.release();
    emit clicked();
    if (isDouble) emit doubleClicked();
    QFrame::mouseReleaseEvent(event);
}
