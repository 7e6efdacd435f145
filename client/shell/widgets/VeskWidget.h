#pragma once
// A client base class over QWidget; it paints and behaves as its base.
#include <QWidget>

class VeskWidget : public QWidget {
    Q_OBJECT

public:
    explicit VeskWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
