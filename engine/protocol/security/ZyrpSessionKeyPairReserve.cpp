#include "engine/protocol/security/ZyrpSessionKeyPairReserve.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/security/key/SefoKeyPair.h"
#include "sefo/security/key/SefoKeyPairGenerator.h"

namespace _zyr::proto::security {

namespace {
const char* const CLAZZ = "_zyr::proto::security::ZyrpSessionKeyPairReserve";
// The lowest priority: the worker runs only on time no one else wants.
constexpr int SPARE_NICENESS = 19;
// How the worker tells that the process's sessions are at work: over one
// look, the process used at least half the time of a processor.
constexpr auto QUIET_LOOK = std::chrono::milliseconds(50);
// The longest a spare waits for a quiet moment after it fell due.
constexpr auto QUIET_WAIT_LIMIT = std::chrono::seconds(2);

std::chrono::nanoseconds processTime() {
    struct timespec t {};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return std::chrono::nanoseconds::zero();
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}
}  // namespace

ZyrpSessionKeyPairReserve& ZyrpSessionKeyPairReserve::getInstance() {
    static ZyrpSessionKeyPairReserve reserve;
    return reserve;
}

ZyrpSessionKeyPairReserve::ZyrpSessionKeyPairReserve() {
    _spares.reserve(MAXIMUM_SPARES_);
}

ZyrpSessionKeyPairReserve::~ZyrpSessionKeyPairReserve() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    _worker.teardown();
}

// The process's use of the processors is a figure, not an event: it is read
// over each look, and the looks are bounded by the limit (at most forty for
// a spare) and end at once on the stop, which the condition carries.
bool ZyrpSessionKeyPairReserve::_awaitQuiet(std::unique_lock<std::mutex>& lock) {
    const auto limit = std::chrono::steady_clock::now() + QUIET_WAIT_LIMIT;
    for (;;) {
        const auto from = std::chrono::steady_clock::now();
        const auto used = processTime();
        if (_changed.wait_for(lock, QUIET_LOOK, [&] { return _stopping; })) return false;
        const auto now = std::chrono::steady_clock::now();
        if ((processTime() - used) * 2 < now - from || now >= limit) return true;
    }
}

sefo::security::key::SefoKeyPair* ZyrpSessionKeyPairReserve::_generate() {
    std::unique_ptr<sefo::security::key::SefoKeyPairGenerator> generator(
        sefo::security::key::SefoKeyPairGenerator::createInstance("RSA"));
    generator->initialize(sefo::security::key::SefoKeyPairGenerator::RSA_KEY_SIZE);
    return generator->createKeyPair();
}

void ZyrpSessionKeyPairReserve::keepReady(size_t count) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _wanted = std::max(_wanted, std::min(count, MAXIMUM_SPARES_));
    }
    _changed.notify_all();
}

size_t ZyrpSessionKeyPairReserve::countReady() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _spares.size();
}

sefo::security::key::SefoKeyPair* ZyrpSessionKeyPairReserve::createKeyPair() {
    std::unique_ptr<sefo::security::key::SefoKeyPair> pair;
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_spares.empty()) {
            pair = std::move(_spares.back());
            _spares.pop_back();
        }
        start = !_started;
        _started = true;
    }
    if (start) {
        try {
            _worker.start(this, "ZyrpSessionKeyPairReserve_thread");
        } catch (const sefo::_rt::SefoException& e) {
            // Without the worker every pair is made when it is asked for.
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "No session keys are made ahead: %s", e.getMessages().c_str());
        }
    } else {
        _changed.notify_all();
    }
    return pair ? pair.release() : _generate();
}

void ZyrpSessionKeyPairReserve::run() {
    // Spares are made with what the sessions leave of the processors: a
    // pair taken while none is ready is made at once by the session itself.
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), SPARE_NICENESS) != 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "The spare keys are made at the session's priority (errno=%d).", errno);
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _changed.wait(lock, [&] { return _stopping || _spares.size() < _wanted; });
            if (_stopping || !_awaitQuiet(lock)) return;
        }
        std::unique_ptr<sefo::security::key::SefoKeyPair> made;
        try {
            made.reset(_generate());
        } catch (const sefo::_rt::SefoException& e) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "A session key could not be made ahead: %s", e.getMessages().c_str());
            return;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        _spares.push_back(std::move(made));
    }
}

}  // namespace _zyr::proto::security
