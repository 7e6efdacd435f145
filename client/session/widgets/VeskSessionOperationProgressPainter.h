#pragma once
// What the transfer queue's and the transfer detail's delegates share: a
// progress cell painted by rendering a short-lived progress bar, blue for
// what goes to the server and green for what comes from it, with white
// text over the chunk from 61 percent; and the models' colour and icon values (given as a
// Qt::GlobalColor and a resource path, the models having no widgets) turned
// into the style option's brush and icon, the icon of a selected row in the
// colour of its text.
#include <QModelIndex>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

namespace VeskSessionOperationProgressPainter {

// The style sheet of the bar for a percentage and a direction.
QString styleSheet(int percent, bool upstream);
void paint(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, int percent, bool upstream);
void applyModelValues(QStyleOptionViewItem* option, const QModelIndex& index);

}  // namespace VeskSessionOperationProgressPainter
