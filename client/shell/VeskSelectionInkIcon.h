#pragma once
// An icon drawn as its base, but on a selected row in one colour, that of
// the selection's text: our line icons' dark strokes and blue accents all
// but vanish on the highlight, which the style tints them towards as well.
// Nothing is painted until a view asks, so that a model without a window
// can hand it out.
#include <QIcon>
#include <QIconEngine>

class VeskSelectionInkIconEngine : public QIconEngine {
public:
    explicit VeskSelectionInkIconEngine(const QIcon& base) : _base(base) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new VeskSelectionInkIconEngine(_base); }

private:
    QIcon _base;
};
