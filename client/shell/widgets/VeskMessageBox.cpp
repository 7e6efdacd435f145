/*
 * Runs modal message boxes and reports the standard button chosen. The two public entry points
 * differ only in their icon and share one routine, which adds the buttons, picks the default,
 * waits in exec() and then destroys the box.
 */
#include "client/shell/widgets/VeskMessageBox.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>

VeskMessageBox::VeskMessageBox(QWidget* parent) : QMessageBox(parent) {}

VeskMessageBox::VeskMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                               QMessageBox::StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags)
    : QMessageBox(icon, title, text, buttons, parent, flags) {}

QMessageBox::StandardButton VeskMessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton) {
    return _showNewMessageBox(parent, QMessageBox::Information, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VeskMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton) {
    return _showNewMessageBox(parent, QMessageBox::Warning, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VeskMessageBox::_showNewMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                                               const QString& title, const QString& text,
                                                               QMessageBox::StandardButtons buttons,
                                                               QMessageBox::StandardButton defaultButton) {
    // On the heap and watched: a parent that goes away while the box runs
    // takes the box with it.
    QPointer<VeskMessageBox> box = new VeskMessageBox(icon, title, text, QMessageBox::NoButton, parent,
                                                      Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The box was created with NoButton, so the loop below adds each button itself and has its
    // pointer at hand for the default. The inner button box is needed to ask for a button's role.
    auto* buttonBox = box->findChild<QDialogButtonBox*>();
    // Each standard button is one bit, so the shift visits them in ascending order of value,
    // whatever order the caller wrote. For Ok | Cancel without a default, Ok (0x400) comes first,
    // has the accept role and becomes the default.
    for (uint flag = QMessageBox::Ok; flag <= QMessageBox::RestoreDefaults; flag <<= 1) {
        const auto standard = QMessageBox::StandardButton(flag);
        if (!buttons.testFlag(standard)) continue;
        QPushButton* button = box->addButton(standard);
        // The first default stays; later buttons are only added.
        if (box->defaultButton() != nullptr || button == nullptr) continue;
        const bool acceptsByDefault = defaultButton == QMessageBox::NoButton && buttonBox != nullptr &&
                                      buttonBox->buttonRole(button) == QDialogButtonBox::AcceptRole;
        if (acceptsByDefault || flag == uint(defaultButton)) box->setDefaultButton(button);
    }
    const int result = box->exec();
    // The parent took the box along, so no button can be read from it.
    if (box.isNull()) return QMessageBox::Cancel;
    // Must be read before the delete, because the clicked button belongs to the box.
    const QMessageBox::StandardButton chosen =
        result == -1 ? QMessageBox::Cancel : box->standardButton(box->clickedButton());
    delete box.data();
    return chosen;
}
