#pragma once
// A client base class over QTreeWidget; it paints and behaves as its base.
#include <QTreeWidget>

class VeskTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit VeskTreeWidget(QWidget* parent = nullptr);
};
