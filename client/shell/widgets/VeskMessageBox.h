#pragma once
// The client's message box, and its modal information and warning boxes.
#include <QMessageBox>

class VeskMessageBox : public QMessageBox {
    Q_OBJECT

public:
    explicit VeskMessageBox(QWidget* parent = nullptr);
    VeskMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                   QMessageBox::StandardButtons buttons = QMessageBox::NoButton, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // Modal boxes; each returns the standard button chosen, Cancel when the
    // box was closed without one.
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton);
    // Without a default button given, the first button with the accept role
    // becomes the default.
    static QMessageBox::StandardButton _showNewMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                          const QString& text, QMessageBox::StandardButtons buttons,
                                                          QMessageBox::StandardButton defaultButton);
};
