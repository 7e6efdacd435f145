#include "client/session-operations/VeskSessionOperationRuns.h"

#include "client/session-operations/VeskSessionOperationProgress.h"

VeskSessionOperationRuns::VeskSessionOperationRuns() = default;

VeskSessionOperationRuns::~VeskSessionOperationRuns() = default;

VeskSessionOperationProgress* VeskSessionOperationRuns::begin(VeskSessionOperation* operation) {
    for (auto it = _runs.begin(); it != _runs.end();) {
        if (!it->thread || it->thread->isFinished()) {
            it = _runs.erase(it);
        } else {
            ++it;
        }
    }
    _runs.push_back(Run{std::make_unique<VeskSessionOperationProgress>(operation), nullptr});
    QMutexLocker lock(&_mutex);
    _current = _runs.back().progress.get();
    return _current;
}

void VeskSessionOperationRuns::start(std::unique_ptr<QThread> thread) {
    _runs.back().thread = std::move(thread);
    _runs.back().thread->start();
}

VeskSessionOperationProgress* VeskSessionOperationRuns::current() const {
    QMutexLocker lock(&_mutex);
    return _current;
}

void VeskSessionOperationRuns::stopAll(const std::function<void()>& stopped) {
    // A run still going is stopped; its thread ends before its relay goes.
    for (auto& run : _runs) {
        if (run.thread && run.thread->isRunning()) {
            run.progress->cancel();
            stopped();
            run.thread->wait();
        }
    }
    _runs.clear();
    QMutexLocker lock(&_mutex);
    _current = nullptr;
}

bool VeskSessionOperationRuns::ended() const {
    for (const auto& run : _runs) {
        if (run.thread && !run.thread->isFinished()) return false;
    }
    return true;
}
