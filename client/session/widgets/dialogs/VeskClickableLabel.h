#pragma once
// A label that tells a quick second click: clicked() fires on a mouse
// release that follows the previous release on the label (or its creation)
// within 200 ms.
#include <QLabel>

#include "client/shell/widgets/VeskReleaseClock.h"

class VeskClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit VeskClickableLabel(const QString& text, QWidget* parent = nullptr,
                                Qt::WindowFlags flags = Qt::WindowFlags());
    explicit VeskClickableLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VeskReleaseClock _releases;
};
