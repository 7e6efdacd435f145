#pragma once
// A client base class over QTreeView; it paints and behaves as its base.
#include <QTreeView>

class VeskTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit VeskTreeView(QWidget* parent = nullptr);
};
