#include "client/session/widgets/VeskSessionOperationProgressPainter.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionViewItem>

#include "client/shell/VeskUtility.h"

namespace {
// Each line icon made once (the view paints its rows on the GUI thread
// alone), so that its rendered pixmaps are kept between paints. A selected
// row draws it in the colour of its text: their dark strokes and blue
// accents all but vanish on the highlight, which the style tints them
// towards as well.
const QIcon& lineIcon(const QString& path) {
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(path);
    if (found == icons.constEnd()) found = icons.insert(path, VeskUtility::selectionInkedIcon(QIcon(path)));
    return *found;
}
}  // namespace

QString VeskSessionOperationProgressPainter::styleSheet(int percent, bool upstream) {
    QString sheet =
        percent >= 61
            ? QStringLiteral("QProgressBar { border: 1px solid #BCBCBC; text-align: center; color: #FFFFFF; }")
            : QStringLiteral("QProgressBar { border: 1px solid #BCBCBC; text-align: center;}");
    sheet += upstream ? QStringLiteral("QProgressBar::chunk { background-color: #2645B0;}")
                      : QStringLiteral("QProgressBar::chunk { background-color: #06B025;}");
    return sheet;
}

void VeskSessionOperationProgressPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QString& text, int percent, bool upstream) {
    QProgressBar bar;
    bar.resize(option.rect.width(), option.rect.height());
    bar.setMinimum(0);
    bar.setMaximum(100);
    bar.setValue(std::clamp(percent, 0, 100));
    bar.setTextVisible(true);
    bar.setAlignment(Qt::AlignHCenter);
    bar.setFormat(text);
    bar.setStyleSheet(styleSheet(percent, upstream));
    painter->save();
    painter->translate(option.rect.topLeft());
    const QWidget::RenderFlags flags = QWidget::DrawWindowBackground | QWidget::DrawChildren;
    bar.render(painter, QPoint(0, 0), QRegion(), flags);
    // Differs from the documented bar, whose whole label is white from 61
    // percent: the part of a label that reaches past the chunk ("Suspended"
    // at 70 percent, the "%" of "61%") was white on white. That part is
    // painted again with the dark label of the bar below 61 percent, the
    // same bar otherwise.
    const int chunkEnd = 1 + (bar.width() - 2) * bar.value() / 100;
    if (percent >= 61 && chunkEnd < bar.width() - 1) {
        bar.setStyleSheet(styleSheet(0, upstream));
        bar.render(painter, QPoint(chunkEnd, 0), QRegion(chunkEnd, 0, bar.width() - chunkEnd, bar.height()), flags);
    }
    painter->restore();
}

void VeskSessionOperationProgressPainter::applyModelValues(QStyleOptionViewItem* option, const QModelIndex& index) {
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.metaType() == QMetaType::fromType<Qt::GlobalColor>()) {
        option->palette.setBrush(QPalette::Text, QBrush(foreground.value<Qt::GlobalColor>()));
    }
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.typeId() == QMetaType::QString) {
        option->icon = lineIcon(decoration.toString());
        if (!option->icon.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            const int edge = option->fontMetrics.height();
            option->decorationSize = QSize(edge, edge);
        }
    }
}
