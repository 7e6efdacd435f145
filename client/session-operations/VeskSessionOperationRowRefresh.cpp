#include "client/session-operations/VeskSessionOperationRowRefresh.h"

#include <QDateTime>

VeskSessionOperationRowRefresh::VeskSessionOperationRowRefresh(QObject* context, std::function<void()> refresh)
    : _context(context), _refresh(std::move(refresh)), _lastAtMs(QDateTime::currentMSecsSinceEpoch()) {
    _trailingTimer.setSingleShot(true);
    QObject::connect(&_trailingTimer, &QTimer::timeout, _context, [this] { _sendTrailing(); });
}

void VeskSessionOperationRowRefresh::request(bool force) {
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (!force && now - _lastAtMs.load() < kPeriodMs) {
        // Differs from the documented behaviour, which drops this refresh,
        // because the engine may go quiet right after this change (a stall,
        // the last count before a pause): the row would keep showing an
        // older state until the next report, which may never come. Every
        // change within the period is covered by one refresh at its end.
        if (!_trailingPending.exchange(true)) {
            QMetaObject::invokeMethod(
                _context, [this] { _sendTrailing(); }, Qt::AutoConnection);
        }
        return;
    }
    _lastAtMs = now;
    // This refresh shows whatever a held-back one would have.
    _trailingPending = false;
    _refresh();
}

void VeskSessionOperationRowRefresh::_sendTrailing() {
    if (!_trailingPending.load()) return;
    const int64_t wait = _lastAtMs.load() + kPeriodMs - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0) {
        _trailingTimer.start(static_cast<int>(wait));
        return;
    }
    request(true);
}
