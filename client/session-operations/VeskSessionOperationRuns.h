#pragma once
// The runs of one session operation: each start() makes a new relay and
// a new worker thread, and both are kept until that thread has ended (a
// relay is reported to until then). Runs that have ended are freed as the
// next begins; the rest go with the operation, which stops and waits for
// them first. The current run's relay is read from any thread.
#include <QMutex>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

class VeskSessionOperation;
class VeskSessionOperationProgress;

class VeskSessionOperationRuns {
public:
    VeskSessionOperationRuns();
    ~VeskSessionOperationRuns();

    // Frees the runs that have ended and begins a new one reporting to
    // operation: its relay, the current one from now on.
    VeskSessionOperationProgress* begin(VeskSessionOperation* operation);
    // Starts the new run's worker thread.
    void start(std::unique_ptr<QThread> thread);
    // The current run's relay; none before the first run.
    VeskSessionOperationProgress* current() const;
    // Stops each run still going and waits for its thread to end; stopped
    // is told after each stop, for what may wait on the run.
    void stopAll(const std::function<void()>& stopped);
    // Whether every run's thread has ended; it never waits.
    bool ended() const;

private:
    struct Run {
        std::unique_ptr<VeskSessionOperationProgress> progress;
        std::unique_ptr<QThread> thread;
    };
    std::vector<Run> _runs;  // GUI thread
    mutable QMutex _mutex;   // the current relay
    VeskSessionOperationProgress* _current = nullptr;
};
