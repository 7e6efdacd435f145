#pragma once
// The bytes of one transfer, over all its runs: what it sent in all
// (transfered), what the current run reported (each run; the speed is
// taken from it) and what the destination already held of the files the
// run continues. The files a run leaves in flight when it is suspended
// keep what was counted for them; a resumed run that starts such a file
// again counts its bytes only once they pass that, so that no byte is
// counted twice and none is lost. Thread safe: the run's worker counts,
// the GUI thread reads.
#include <QHash>
#include <QMutex>
#include <QString>
#include <atomic>
#include <cstdint>

class VeskSessionOperationByteCount {
public:
    // A file starts: what the runs before counted for it (at most its
    // size), which its bytes in this run first make up for.
    int64_t startFile(const QString& fileName, int64_t size);
    struct Added {
        int64_t counted;   // the bytes that were not counted before
        int64_t eachFile;  // what is counted for the current file
    };
    Added add(int64_t size);
    // The file's end: nothing more of it is in flight.
    void endFile(const QString& fileName);
    // What the destination already holds of accepted files, which the run
    // continues from: reported as written, but not written.
    void hold(int64_t bytes) { _heldThisRun += bytes; }
    // The run was suspended: what it counted for each file in flight is
    // kept for the run that starts the file again.
    void suspend();
    // What the suspended runs counted for the file.
    int64_t interrupted(const QString& fileName) const;
    // A new run begins (a resumed one).
    void beginRun();

    int64_t transfered() const { return _transfered.load(); }
    int64_t eachRun() const { return _eachRun.load(); }
    // What the runs before this one counted.
    int64_t earlierRuns() const { return _transfered.load() - _eachRun.load(); }
    // The bytes this run really wrote: what it reported less what the
    // destination already held.
    int64_t writtenThisRun() const;

private:
    // Under _mutex: takes what the suspended runs counted for the file a
    // resumed run starts, named by that run; 0 for none.
    int64_t _takeInterrupted(const QString& fileName);

    std::atomic<int64_t> _transfered{0}, _eachRun{0}, _heldThisRun{0};
    mutable QMutex _mutex;
    // What this run counted for each file it started and did not
    // complete, and what the runs before counted for the files in flight
    // when they were suspended, until a resumed run starts them again.
    QHash<QString, int64_t> _inFlight, _interrupted;
    // What the runs before counted for the files this run is sending that
    // their bytes in this run have not passed yet.
    int64_t _countedBeforeRun = 0;
    QString _currentFile;
};
