#include "client/shell/widgets/VeskPathLabel.h"

#include <QPainter>
#include <QStyle>

VeskPathLabel::VeskPathLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QSize VeskPathLabel::minimumSizeHint() const {
    // A plain label's least width is its whole text: a pane showing a path
    // of a few hundred characters took the window's width from the pane
    // beside it.
    return {0, QLabel::minimumSizeHint().height()};
}

void VeskPathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
