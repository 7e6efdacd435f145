#pragma once
// The worst lateness of a 10 ms timer on the thread that made it, while it
// lives: how late that thread's event loop answers, for figures.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace kobtest {

class TimerLateness {
public:
    TimerLateness() {
        _timer.setInterval(10);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const qint64 now = _clock.elapsed();
            _worst = std::max(_worst, now - _last - 10);
            _last = now;
        });
        _clock.start();
        _timer.start();
    }
    TimerLateness(const TimerLateness&) = delete;
    TimerLateness& operator=(const TimerLateness&) = delete;

    qint64 worstMs() const { return _worst; }
    void reset() {
        _worst = 0;
        _last = _clock.elapsed();
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = 0, _worst = 0;
};

}  // namespace kobtest
