/*
 * Passes the parent on to QTreeWidget and adds nothing else.
 */
#include "client/shell/widgets/VeskTreeWidget.h"

VeskTreeWidget::VeskTreeWidget(QWidget* parent) : QTreeWidget(parent) {}
