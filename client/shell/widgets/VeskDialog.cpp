/*
 * Hands the parent and window flags straight on to QDialog.
 */
#include "client/shell/widgets/VeskDialog.h"

VeskDialog::VeskDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}
