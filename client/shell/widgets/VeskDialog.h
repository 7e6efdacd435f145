#pragma once
// A client base class over QDialog; it paints and behaves as its base.
#include <QDialog>

class VeskDialog : public QDialog {
    Q_OBJECT

public:
    explicit VeskDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
