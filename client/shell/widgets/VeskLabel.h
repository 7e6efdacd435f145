#pragma once
// A client label: clicks as on VeskFrame, and a buddy button that its clicks
// can be forwarded to.
#include <QLabel>
#include <QPointer>

#include "client/shell/widgets/VeskReleaseClock.h"

class QAbstractButton;

class VeskLabel : public QLabel {
    Q_OBJECT

public:
    explicit VeskLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit VeskLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // With a button: the label's clicked() also clicks it (each call adds a
    // connection). With none: the connections to the previous buddy button
    // are removed. The button becomes the label's Qt buddy either way.
    void setBuddy(QAbstractButton* button);

signals:
    void doubleClicked();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VeskReleaseClock _releases;
    QPointer<QAbstractButton> _buddyButton;
};
