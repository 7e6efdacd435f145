/*
 * Builds the group boxes of the information dialogs and finishes their reports. A dialog adds its
 * groups, fills the returned grids and only then has the groups fitted, because the fitting
 * measures the rows already in them.
 */
#include "client/session/widgets/dialogs/VeskInformationDialogs.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <algorithm>

#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

constexpr int kGroupMinimumWidth = 300;

}  // namespace

QGridLayout* veskAddInformationGroup(QVBoxLayout* layout, const QString& title, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    group->setMinimumWidth(kGroupMinimumWidth);
    auto* grid = new QGridLayout(group);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(group, 1);
    return grid;
}

void veskFitInformationGroups(QWidget* dialog) {
    // The search goes through nested children too, so groups need not be direct children of the
    // dialog.
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        // Rows that need 420 pixels raise the minimum to 420; rows that need 180 leave it at 300.
        group->setMinimumWidth(std::max(kGroupMinimumWidth, group->minimumSizeHint().width()));
    }
}

QString veskReportHeading(const QString& title, int hyphens) {
    return QStringLiteral("-- ") + title + QLatin1Char(' ') + QString(hyphens, QLatin1Char('-'));
}

void veskCopyReport(QWidget* dialog, const QString& report, const QString& title, const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return;
    clipboard->setText(report, QClipboard::Clipboard);
    VeskWidgetUtility::informationEx(dialog, title, text, QString(), QMessageBox::Ok, QMessageBox::NoButton);
}
