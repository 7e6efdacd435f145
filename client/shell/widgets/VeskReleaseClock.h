#pragma once
// The double-click rule of frames and labels: a release within 200 ms of the
// previous one (or of construction, for the first) is also a double click.
#include <QDateTime>

class VeskReleaseClock {
public:
    // Records a release now; true when it makes a double click.
    bool release() {
        const QDateTime now = QDateTime::currentDateTime();
        const bool isDouble = _last.msecsTo(now) < kDoubleClickMsec;
        _last = now;
        return isDouble;
    }

    static constexpr qint64 kDoubleClickMsec = 200;

private:
    QDateTime _last = QDateTime::currentDateTime();
};

// The release handling of a widget with the signals clicked() and
// doubleClicked(): clicked() always, then doubleClicked() for a quick second
// release.
template <typename Clickable>
void veskEmitClicks(Clickable& widget, VeskReleaseClock& releases) {
    const bool isDouble = releases.release();
    emit widget.clicked();
    if (isDouble) emit widget.doubleClicked();
}
