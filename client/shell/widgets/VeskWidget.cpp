/*
 * Passes widget parent and window flags on to QWidget unchanged.
 */
#include "client/shell/widgets/VeskWidget.h"

VeskWidget::VeskWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}
