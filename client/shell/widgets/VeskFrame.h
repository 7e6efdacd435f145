#pragma once
// A client frame: every mouse-button release emits clicked(), and one within
// 200 ms of the previous release doubleClicked() as well.
#include <QFrame>

#include "client/shell/widgets/VeskReleaseClock.h"

class VeskFrame : public QFrame {
    Q_OBJECT

public:
    explicit VeskFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    void doubleClicked();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VeskReleaseClock _releases;
};
