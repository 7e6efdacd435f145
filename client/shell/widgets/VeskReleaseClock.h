#pragma once
// The double-click rule of frames and labels: a release within 200 ms of the
// previous one (or of construction, for the first) is also a double click.
// The interval is measured on the monotonic clock: a change of the wall
// clock never makes or breaks a double click.
#include <QtGlobal>
#include <chrono>

class VeskReleaseClock {
public:
    using Now = qint64 (*)();

    // Records a release now; true when it makes a double click.
    bool release() {
        const qint64 now = clock()();
        const bool isDouble = now - _last < kDoubleClickMsec;
        _last = now;
        return isDouble;
    }

    // Milliseconds of the monotonic clock; tests put a clock of their own in
    // its place.
    static Now& clock() {
        static Now source = &monotonicMsec;
        return source;
    }

    static constexpr qint64 kDoubleClickMsec = 200;

private:
    static qint64 monotonicMsec() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    qint64 _last = clock()();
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
