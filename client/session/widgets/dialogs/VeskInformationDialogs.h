#pragma once
// What the about and protocol information dialogs share: their group boxes
// of caption and value rows, and their plain-text reports (a group's heading
// line, the copy to the clipboard with its confirmation).
#include <QString>

class QGridLayout;
class QVBoxLayout;
class QWidget;

// A group box at least 300 pixels wide, added with stretch 1, and its grid
// aligned left and top.
QGridLayout* veskAddInformationGroup(QVBoxLayout* layout, const QString& title, QWidget* parent);
// Once the groups are filled: each at least as wide as its rows need, which
// a fixed minimum width would otherwise hide from the dialog's layout.
void veskFitInformationGroups(QWidget* dialog);

// "-- ", the title, a blank and the given number of hyphens.
QString veskReportHeading(const QString& title, int hyphens);

// Puts the report on the general clipboard and confirms it in an
// information box over the dialog; without a clipboard nothing happens.
void veskCopyReport(QWidget* dialog, const QString& report, const QString& title, const QString& text);
