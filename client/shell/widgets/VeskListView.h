#pragma once
// A client base class over QListView; it paints and behaves as its base.
#include <QListView>

class VeskListView : public QListView {
    Q_OBJECT

public:
    explicit VeskListView(QWidget* parent = nullptr);
};
