#include "client/shell/VeskOverlayIcon.h"

#include <QDebug>
#include <QPainter>
#include <QPixmap>

#include "client/shell/VeskUtility.h"

// Drawn at the resolution of the device where the base has it (a scalable
// icon always): a pixmap of the rectangle's logical size, scaled up on a
// screen of 1.5 or 2 device pixels a pixel, drew the emblem's outline soft
// and, at 1.5, half a pixel wide at its left. A base without that
// resolution is drawn at the logical size and scaled, so that it still
// fills the rectangle.
void VeskOverlayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const QSize device = rect.size() * ratio;
    const QSize offered = _base.actualSize(device, mode, state);
    const bool sharp = offered.width() >= device.width() || offered.height() >= device.height();
    QPixmap drawn = pixmap(sharp ? device : rect.size(), mode, state);
    drawn.setDevicePixelRatio(sharp ? ratio : 1.0);
    painter->drawPixmap(rect.topLeft(), drawn);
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
    qDebug("kob::util::overlay_icon ...");
    if (base.isNull()) {
        qDebug("kob::util::overlay_icon skipped [null_gen].");
        return base;
    }
    qDebug("kob::util::overlay_icon done.");
    return QIcon(new VeskOverlayIconEngine(base, emblem));
}

void VeskUtility::_overlayIcon(const QIcon& base, const QIcon& emblem, const QSize& size, QPixmap* target) {
    if (target == nullptr) return;
    const QPixmap basePixmap = base.pixmap(size, QIcon::Normal, QIcon::Off);
    int emblemEdge = int(size.width() * 0.5);
    if (emblemEdge < 10) emblemEdge = 10;
    qDebug("kob::util::overlay_icon base=%d(%d), overlay=%d", size.width(), basePixmap.width(), emblemEdge);
    const QPixmap emblemPixmap = emblem.pixmap(QSize(emblemEdge, emblemEdge), QIcon::Normal, QIcon::Off);
    const int emblemY = size.height() - emblemEdge;
    {
        QPainter painter(target);
        painter.drawPixmap(0, 0, basePixmap);
        painter.drawPixmap(0, emblemY, emblemPixmap);
    }
    qDebug("kob::util::overlay_icon pixmap_created %dx%d (overlay pos=[0, %d], size=%d).", target->width(),
           target->height(), emblemY, emblemPixmap.width());
}
