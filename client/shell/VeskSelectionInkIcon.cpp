#include "client/shell/VeskSelectionInkIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "client/shell/VeskUtility.h"

void VeskSelectionInkIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    if (mode != QIcon::Selected) {
        _base.paint(painter, rect, Qt::AlignCenter, mode, state);
        return;
    }
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    const QSize shown = drawn.size() / ratio;
    painter->drawPixmap(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2,
                        drawn);
}

QPixmap VeskSelectionInkIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    if (mode != QIcon::Selected) return _base.pixmap(size, mode, state);
    QPixmap inked = _base.pixmap(size, QIcon::Normal, state);
    VeskUtility::inkPixmap(&inked, QGuiApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
    // Laid over itself once: at a row's size a line icon's strokes are
    // mostly the part-covered pixels of their smoothing, which in a light
    // ink over the highlight fall short of what the dark strokes show on a
    // light row.
    if (!inked.isNull()) {
        const QPixmap once = inked;
        QPainter painter(&inked);
        painter.drawPixmap(0, 0, once);
    }
    return inked;
}

QList<QSize> VeskSelectionInkIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return _base.availableSizes(mode == QIcon::Selected ? QIcon::Normal : mode, state);
}

QIcon VeskUtility::selectionInkedIcon(const QIcon& base) {
    return base.isNull() ? base : QIcon(new VeskSelectionInkIconEngine(base));
}

void VeskUtility::inkPixmap(QPixmap* pixmap, const QColor& ink) {
    if (pixmap == nullptr || pixmap->isNull()) return;
    QPainter painter(pixmap);
    // The pixmap's shape, in the ink.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap->rect(), ink);
}
