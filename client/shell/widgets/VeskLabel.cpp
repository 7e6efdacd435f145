/*
 * Emits click signals on mouse releases and forwards clicks to an optional buddy button.
 */
#include "client/shell/widgets/VeskLabel.h"

#include <QAbstractButton>

VeskLabel::VeskLabel(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) {}

VeskLabel::VeskLabel(const QString& text, QWidget* parent, Qt::WindowFlags flags) : QLabel(text, parent, flags) {}

void VeskLabel::setBuddy(QAbstractButton* button) {
    if (button != nullptr) {
        connect(this, &VeskLabel::clicked, button, &QAbstractButton::click);
    } else if (!_buddyButton.isNull()) {
        // The null arguments match any signal and slot, so connections left by repeated calls go
        // together.
        disconnect(this, nullptr, _buddyButton.data(), nullptr);
    }
    _buddyButton = button;
    QLabel::setBuddy(button);
}

void VeskLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
}

void VeskLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Signals go out before QLabel handles the release.
    veskEmitClicks(*this, _releases);
    QLabel::mouseReleaseEvent(event);
}
