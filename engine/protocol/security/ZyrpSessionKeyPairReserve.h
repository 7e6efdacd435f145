#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/runtime/process/ZyruThreadManager.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace sefo::security::key {
class SefoKeyPair;
}

namespace _zyr::proto::security {

// The accepting side's session key pairs, made ahead: a 2,048-bit RSA pair
// takes tens of milliseconds, so spares are kept ready by a worker thread
// at the lowest priority and each connection takes one while the next is
// made. Every connection
// sends a pair of its own in WELCOME, the secondary channels of a bonded
// session too, and they all connect at once: the reserve keeps as many
// spares as a session may bring connections (keepReady), one by default.
// Every pair is handed out once. A spare that falls due waits until the
// process has used less than half a processor over 50 ms, at most 2 s: the
// connections that took the pairs start a session whose transfer keeps the
// processors busy, and the low priority alone left the spares the moments
// its threads wait for one another, which on four processors that a
// four-channel session fills are not to spare (four pairs took 0.1 of the
// 1.5 CPU-s of a 1 GiB transfer's 0.5 s there).
class ZyrpSessionKeyPairReserve : private sefo::_rt::SefoRunnable {
public:
    // The most spares kept, whatever a session may bring.
    static constexpr size_t MAXIMUM_SPARES_ = 16;

    // The process's reserve; its worker starts with the first pair taken.
    static ZyrpSessionKeyPairReserve& getInstance();

    ~ZyrpSessionKeyPairReserve() override;
    ZyrpSessionKeyPairReserve(const ZyrpSessionKeyPairReserve&) = delete;
    ZyrpSessionKeyPairReserve& operator=(const ZyrpSessionKeyPairReserve&) = delete;

    // From here on at least count spares (at most MAXIMUM_SPARES_) are kept
    // ready; a smaller count than before changes nothing.
    void keepReady(size_t count);

    // A fresh pair owned by the caller: a spare when one is ready, else one
    // made now.
    sefo::security::key::SefoKeyPair* createKeyPair();

    // The spares ready now (for the tests).
    size_t countReady();

private:
    // Room for every spare, so that keeping one never allocates.
    ZyrpSessionKeyPairReserve();
    void run() override;
    // Waits, the lock held but between looks, for a quiet moment of the
    // process (or the limit); false once the reserve stops.
    bool _awaitQuiet(std::unique_lock<std::mutex>& lock);
    static sefo::security::key::SefoKeyPair* _generate();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::unique_ptr<sefo::security::key::SefoKeyPair>> _spares;
    size_t _wanted = 1;
    bool _started = false;
    bool _stopping = false;
    _zyr::util::ZyruThreadManager _worker;
};

}  // namespace _zyr::proto::security
