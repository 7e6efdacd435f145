#include "client/shell/VeskOverlayIcon.h"

#include <QDebug>
#include <QPainter>
#include <QPixmap>

#include "client/shell/VeskUtility.h"

void VeskOverlayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    painter->drawPixmap(rect.topLeft(), pixmap(rect.size(), mode, state));
}

QPixmap VeskOverlayIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    VeskUtility::_overlayIcon(_base, _emblem, size, &pixmap);
    return pixmap;
}

QList<QSize> VeskOverlayIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return _base.availableSizes(mode, state);
}

QIcon VeskUtility::overlayIcon(const QIcon& base, const QIcon& emblem) {
    if (base.isNull()) return base;
    return QIcon(new VeskOverlayIconEngine(base, emblem));
}

void VeskUtility::_overlayIcon(const QIcon& base, const QIcon& emblem, const QSize& size, QPixmap* target) {
    if (target == nullptr) return;
    const QPixmap basePixmap = base.pixmap(size, QIcon::Normal, QIcon::Off);
    int emblemEdge = int(size.width() * 0.5);
    if (emblemEdge < 10) emblemEdge = 10;
    const QPixmap emblemPixmap = emblem.pixmap(QSize(emblemEdge, emblemEdge), QIcon::Normal, QIcon::Off);
    const int emblemY = size.height() - emblemEdge;
    QPainter painter(target);
    painter.drawPixmap(0, 0, basePixmap);
    painter.drawPixmap(0, emblemY, emblemPixmap);
}
