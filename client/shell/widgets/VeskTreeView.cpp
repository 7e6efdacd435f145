/*
 * Passes the parent on to QTreeView and adds nothing else.
 */
#include "client/shell/widgets/VeskTreeView.h"

VeskTreeView::VeskTreeView(QWidget* parent) : QTreeView(parent) {}
