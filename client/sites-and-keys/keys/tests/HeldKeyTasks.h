#pragma once
// Holds every key task (load, generation, writing) at its start on its
// worker until the thread that made this has handled an event posted from
// there, and notes whether the work still showed as pending then: proof
// that the work runs off that thread and that its event loop goes on
// meanwhile. A task run on the thread itself is not held (it could never
// be let go); one whose event is not handled within a minute goes on
// unanswered.
#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <functional>
#include <utility>

#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

namespace keytools {

class HeldKeyTasks {
public:
    // pending tells, on this thread, whether the work shows as running.
    explicit HeldKeyTasks(std::function<bool()> pending) : pending_(std::move(pending)) {
        VeskPrivateKeyTasks::setTaskStart([this] { hold(); });
    }
    ~HeldKeyTasks() { VeskPrivateKeyTasks::setTaskStart({}); }
    HeldKeyTasks(const HeldKeyTasks&) = delete;
    HeldKeyTasks& operator=(const HeldKeyTasks&) = delete;

    // True when at least one task started since and every one of them was
    // held on a worker while this thread handled its event with the work
    // pending.
    bool everyTaskRanWhileTheCallerAnswered() const {
        return started_ > 0 && answeredPending_ == started_ && !ranOnCaller_;
    }

private:
    void hold() {
        if (QThread::currentThread() == context_.thread()) {
            ranOnCaller_ = true;
            return;
        }
        ++started_;
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                if (pending_()) ++answeredPending_;
                release_.release();
            },
            Qt::QueuedConnection);
        release_.tryAcquire(1, 60000);
    }

    const std::function<bool()> pending_;
    QObject context_;
    QSemaphore release_;
    std::atomic<int> started_{0}, answeredPending_{0};
    std::atomic<bool> ranOnCaller_{false};
};

}  // namespace keytools
