#pragma once
// A label for a folder's path: narrower than its text, it cuts the text in
// the middle (the path's start and its last folder stay), so that a long
// path never widens the layout it sits in. text() keeps the whole path.
#include <QLabel>

class VeskPathLabel : public QLabel {
    Q_OBJECT

public:
    explicit VeskPathLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
