#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/runtime/process/ZyruFileSystemIdentity.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"

namespace _zyr::driver::transfer::responder {

// The last step of each file the data chunk writer has committed (its
// attributes set, its record closed, the peer answered), run on a thread of
// its own, one file after the other in the order they were committed, while
// the writer goes on with the next files; a write-started answer the writer
// gives meanwhile is run there too, in its place behind them. The thread
// acts as the user the writer acts for, and is made at the first file.
//
// The thread is woken once a batch of files waits, when the writer
// flushes, or when it settles. A settle returns once every file posted has
// had its step, so that whatever the writer does next (an answer of its
// own, an operation, its end) follows them as it followed them when the
// writer ran the steps itself. A flush, which the writer makes before it
// waits for more chunks, only has the thread run every file posted without
// waiting for it, and tell the end of that run (flushed): a writer whose
// chunks come one file at a time (behind a digest stage) would otherwise
// wait for the thread's step after every file, two thread switches a file
// for a thread meant to run beside it. A step
// that throws stops the thread at that file: the next settle hands it back
// with what it threw, the files after it waiting for the settle after that,
// so that the writer fails the file before any later one is answered.
class ZyrdtrWriteFinisher {
public:
    struct Job {
        ZyrdtrFileRef file;
        uint32_t sequence = 0;
        uint64_t acknowledged = 0;
        // Only the file's write-started answer, posted behind the steps of
        // the files before it so that it keeps its place after theirs.
        bool startOnly = false;
    };
    struct Failure {
        Job job;
        std::exception_ptr error;
    };
    using Step = std::function<void(Job&)>;
    // Gives the calling thread the file-system identity the steps need;
    // throws when it cannot.
    using Identity = std::function<void(_zyr::util::ZyruFileSystemIdentity::Scope&)>;
    // Told on the thread once it has run every file posted before a flush.
    using Flushed = std::function<void()>;
    // Files posted before the thread is woken for them.
    static constexpr size_t BATCH_ = 16;

    ZyrdtrWriteFinisher(Step step, Identity identity, Flushed flushed = nullptr);
    // Ends the thread; what is posted and not settled for is dropped (its
    // writer has ended).
    ~ZyrdtrWriteFinisher();
    ZyrdtrWriteFinisher(const ZyrdtrWriteFinisher&) = delete;
    ZyrdtrWriteFinisher& operator=(const ZyrdtrWriteFinisher&) = delete;

    // Queues the file's step; false, with nothing queued, when no thread can
    // run it (none could be made, or it could not act as the user): the
    // caller runs the step itself.
    bool post(Job job);
    // A step failed and waits for the next settle. Without the lock: the
    // writer asks before every file it posts.
    bool hasFailed() const { return _failed.load(std::memory_order_acquire); }
    // Whether a file posted has yet to have its step (waiting or running),
    // the end of a flushed run is yet to be told, or a failure waits for the
    // settle. Only the poster adds work, so what it reads as none stays none
    // until it posts.
    bool holdsWork() const;
    // Waits until every file posted has had its step and the end of a
    // flushed run has been told; a step that failed is handed back instead,
    // and the files after it wait for the next settle.
    std::optional<Failure> settle();
    // Has the thread run every file posted, without waiting for it; a step
    // that failed still waits for the next settle.
    void flush();

private:
    bool _start();
    void _loop();
    // Runs the jobs' steps in order, taking each out as it runs; the first
    // that throws, with what it threw, ends the run.
    std::optional<Failure> _run(std::deque<Job>& jobs);

    const Step _step;
    const Identity _identity;
    const Flushed _flushed;
    mutable std::mutex _lock;
    std::condition_variable _work;  // the thread waits on it
    std::condition_variable _done;  // a settle waits on it
    std::deque<Job> _queue;
    std::optional<Failure> _failure;
    // Whether _failure holds one: set after it is written, under the lock,
    // so that a reader that sees it set sees the failure too.
    std::atomic<bool> _failed{false};
    bool _settling = false;
    bool _flushing = false;  // a flush waits for the thread's next run
    bool _running = false;   // the thread is running steps
    bool _stopping = false;
    bool _usable = true;
    bool _started = false;
    bool _ready = false;  // the thread has taken the identity, or failed to
    std::thread _thread;
};

}  // namespace _zyr::driver::transfer::responder
