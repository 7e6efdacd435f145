#include "client/shell/VeskOverlayIcon.h"

#include <QPainter>
#include <QPixmap>

#include "client/shell/VeskUtility.h"

void VeskOverlayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    _base.paint(painter, rect, Qt::AlignCenter, mode, state);
    // The emblem takes the lower left half of each side, as a shortcut's
    // arrow does on a desktop.
    const QRect corner(rect.left(), rect.top() + rect.height() / 2, rect.width() / 2, rect.height() - rect.height() / 2);
    _emblem.paint(painter, corner, Qt::AlignCenter, mode, state);
}

QPixmap VeskOverlayIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIcon VeskUtility::overlayIcon(const QIcon& base, const QIcon& emblem) {
    return QIcon(new VeskOverlayIconEngine(base, emblem));
}
