/*
 * Passes the parent on to QListView and adds nothing else.
 */
#include "client/shell/widgets/VeskListView.h"

VeskListView::VeskListView(QWidget* parent) : QListView(parent) {}
