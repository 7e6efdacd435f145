#pragma once
// An icon drawn as a base icon with an emblem in its lower left corner (a
// link's arrow over a file or folder). Nothing is painted until a view asks
// for a pixmap, so that a model without a window can hand it out.
#include <QIcon>
#include <QIconEngine>

class VeskOverlayIconEngine : public QIconEngine {
public:
    VeskOverlayIconEngine(const QIcon& base, const QIcon& emblem) : _base(base), _emblem(emblem) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new VeskOverlayIconEngine(_base, _emblem); }

private:
    QIcon _base, _emblem;
};
