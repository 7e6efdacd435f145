#include "engine/transfer/responder/writer/ZyrdtrWriteFinisher.h"

#include <system_error>
#include <utility>

namespace _zyr::driver::transfer::responder {

namespace {
// Files posted and not yet run beyond which a post waits for the thread: it
// runs far less per file than the writer, so only a thread kept off its core
// lets them pile up.
constexpr size_t CAPACITY = 8 * ZyrdtrWriteFinisher::BATCH_;
}  // namespace

ZyrdtrWriteFinisher::ZyrdtrWriteFinisher(Step step, Identity identity, Flushed flushed)
    : _step(std::move(step)), _identity(std::move(identity)), _flushed(std::move(flushed)) {}

ZyrdtrWriteFinisher::~ZyrdtrWriteFinisher() {
    {
        const std::lock_guard<std::mutex> guard(_lock);
        _stopping = true;
    }
    _work.notify_one();
    if (_thread.joinable()) _thread.join();
}

bool ZyrdtrWriteFinisher::post(Job job) {
    std::unique_lock<std::mutex> guard(_lock);
    if (!_started) {
        _started = true;
        try {
            _thread = std::thread([this] { _loop(); });
        } catch (const std::system_error&) {
            _usable = false;
            return false;
        }
        _done.wait(guard, [&] { return _ready; });
    }
    if (!_usable) return false;
    if (_queue.size() >= CAPACITY) {
        if (!_running) _work.notify_one();
        _done.wait(guard, [&] { return _failure || _queue.size() < CAPACITY; });
    }
    _queue.push_back(std::move(job));
    const bool wake = !_running && !_failure && _queue.size() == BATCH_;
    // Woken once the lock is given up, so that the thread does not wake only
    // to wait for it.
    guard.unlock();
    if (wake) _work.notify_one();
    return true;
}

std::optional<ZyrdtrWriteFinisher::Failure> ZyrdtrWriteFinisher::settle() {
    std::unique_lock<std::mutex> guard(_lock);
    if (!_failure && (!_queue.empty() || _running)) {
        _settling = true;
        if (!_running) _work.notify_one();
        _done.wait(guard, [&] { return _failure || (_queue.empty() && !_running); });
        _settling = false;
    }
    std::optional<Failure> failure = std::move(_failure);
    _failure.reset();
    _failed.store(false, std::memory_order_release);
    return failure;
}

bool ZyrdtrWriteFinisher::holdsWork() const {
    const std::lock_guard<std::mutex> guard(_lock);
    return !_queue.empty() || _running || _failure.has_value();
}

void ZyrdtrWriteFinisher::flush() {
    std::unique_lock<std::mutex> guard(_lock);
    if (_failure || (_queue.empty() && !_running)) return;
    _flushing = true;
    const bool wake = !_running;
    guard.unlock();
    if (wake) _work.notify_one();
}

void ZyrdtrWriteFinisher::_loop() {
    _zyr::util::ZyruFileSystemIdentity::Scope scope;
    bool acting = true;
    try {
        _identity(scope);
    } catch (...) {
        acting = false;
    }
    std::unique_lock<std::mutex> guard(_lock);
    _ready = true;
    _usable = acting;
    _done.notify_all();
    if (!acting) return;
    for (;;) {
        _work.wait(guard, [&] {
            return _stopping || (!_failure && !_queue.empty() && (_settling || _flushing || _queue.size() >= BATCH_));
        });
        // What is left at the end was never settled for: the writer that
        // posted it has ended, and nothing waits for its answers.
        if (_stopping) return;
        _running = true;
        while (!_queue.empty() && !_failure) {
            // The files waiting are taken at once and run without the
            // lock, which the writer's posts would otherwise meet after
            // every step.
            std::deque<Job> taken;
            taken.swap(_queue);
            guard.unlock();
            _done.notify_all();
            std::optional<Failure> failed = _run(taken);
            guard.lock();
            if (failed) {
                // The files after the failed one go back ahead of those
                // posted meanwhile, for the settle after the next.
                _queue.insert(_queue.begin(), std::make_move_iterator(taken.begin()),
                              std::make_move_iterator(taken.end()));
                _failure = std::move(failed);
                _failed.store(true, std::memory_order_release);
            }
        }
        // What the flush asked for has run: the files posted since it ran
        // with them, and a failure waits for the settle. The thread counts
        // as running until it has told so: a settle that returned earlier
        // let the writer end, and its session go, under the call.
        const bool flushed = _flushing && !_failure;
        _flushing = false;
        if (flushed && _flushed) {
            guard.unlock();
            _flushed();
            guard.lock();
        }
        _running = false;
        _done.notify_all();
    }
}

std::optional<ZyrdtrWriteFinisher::Failure> ZyrdtrWriteFinisher::_run(std::deque<Job>& jobs) {
    while (!jobs.empty()) {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        try {
            _step(job);
        } catch (...) {
            return Failure{std::move(job), std::current_exception()};
        }
    }
    return std::nullopt;
}

}  // namespace _zyr::driver::transfer::responder
