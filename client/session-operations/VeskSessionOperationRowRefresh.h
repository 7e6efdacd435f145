#pragma once
// The pace of a transfer's queue-row refresh: at most one every 500 ms
// while bytes flow, unless forced (a state change, the end); a change
// that comes within the period is covered by one refresh at its end.
// Asked on any thread;
// the refresh and the timer run on the thread of the context object (the
// GUI thread).
#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>

class VeskSessionOperationRowRefresh {
public:
    // refresh is called for each refresh sent, on the thread that asked
    // for it or (held back) on the context's.
    VeskSessionOperationRowRefresh(QObject* context, std::function<void()> refresh);

    void request(bool force);

private:
    // Context's thread: sends the refresh held back by the period once the
    // period has passed, or waits for its end.
    void _sendTrailing();

    static constexpr int64_t kPeriodMs = 500;
    QObject* const _context;
    const std::function<void()> _refresh;
    std::atomic<int64_t> _lastAtMs;
    // A change was held back by the period and waits for its end.
    std::atomic<bool> _trailingPending{false};
    QTimer _trailingTimer;
};
