#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/runtime/process/ZyruThreadManager.h"
#include "sefo/rt/SefoRunnable.h"

namespace sefo::security::key {
class SefoKeyPair;
}

namespace _zyr::proto::security {

// The accepting side's session key pairs, made ahead: a 2,048-bit RSA pair
// takes tens of milliseconds, so one spare is kept ready by a worker thread
// and each session takes it while the next one is made. Every pair is handed
// out once.
class ZyrpSessionKeyPairReserve : private sefo::_rt::SefoRunnable {
public:
    // The process's reserve; its worker starts with the first pair taken.
    static ZyrpSessionKeyPairReserve& getInstance();

    ~ZyrpSessionKeyPairReserve() override;
    ZyrpSessionKeyPairReserve(const ZyrpSessionKeyPairReserve&) = delete;
    ZyrpSessionKeyPairReserve& operator=(const ZyrpSessionKeyPairReserve&) = delete;

    // A fresh pair owned by the caller: the spare when it is ready, else one
    // made now.
    sefo::security::key::SefoKeyPair* createKeyPair();

private:
    ZyrpSessionKeyPairReserve() = default;
    void run() override;
    static sefo::security::key::SefoKeyPair* _generate();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::unique_ptr<sefo::security::key::SefoKeyPair> _spare;
    bool _started = false;
    bool _stopping = false;
    _zyr::util::ZyruThreadManager _worker;
};

}  // namespace _zyr::proto::security
