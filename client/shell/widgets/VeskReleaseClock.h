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
