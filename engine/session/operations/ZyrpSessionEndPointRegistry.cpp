// The process-wide registry of the endpoints that own a session.
#include <time.h>

#include <algorithm>
#include <chrono>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/operations/ZyrpSessionEndPoint.h"
#include "engine/session/properties/ZyrpSessionIdentifier.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto {

namespace {

const char* const CLAZZ = ZyrpSession::CLASS_NAME_;
constexpr uint16_t REASON_DUPLICATE_IDENTIFIER = 0xBFF4;
constexpr uint16_t REASON_LOCK_NOT_OBTAINED = 0xB801;
constexpr int64_t BACK_OFF_MAX = 64000;

bool sameIdentifier(const ZyrpSessionIdentifier* a, const ZyrpSessionIdentifier* b) {
    return !a->lessThan(b) && !b->lessThan(a);
}

// 0, 1, 2, 4 ms doubling up to 64 ms, then 64 ms each time.
int64_t nextBackOff(int64_t current) {
    return current == 0 ? 1000 : std::min(current * 2, BACK_OFF_MAX);
}

int64_t monotonicMicros() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

template <class Registry>
ZyrpSessionEndPoint* findEqual(const Registry& registry, const ZyrpSessionIdentifier* identifier) {
    for (ZyrpSessionEndPoint* registered : registry) {
        const ZyrpSessionIdentifier* other = registered->getSessionIdentifier();
        if (other != nullptr && sameIdentifier(other, identifier)) return registered;
    }
    return nullptr;
}

[[noreturn]] void lockNotObtained(int line) {
    throw ZyrpException(CLAZZ, line, "The registration of an endpoint could not be locked in time.",
                        REASON_LOCK_NOT_OBTAINED);
}

}  // namespace

void ZyrpSession::registerEndPoint(ZyrpSessionEndPoint* endpoint) {
    if (endpoint == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const ZyrpSessionIdentifier* identifier = endpoint->getSessionIdentifier();
    if (identifier == nullptr) return;
    std::lock_guard<std::mutex> held(EP_REGISTRY_MUTEX_);
    if (findEqual(EP_REGISTRY_, identifier) != nullptr) {
        throw ZyrpException(CLAZZ, __LINE__, "An endpoint with the same session identifier is registered.",
                            REASON_DUPLICATE_IDENTIFIER);
    }
    EP_REGISTRY_.insert(endpoint);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "reg_ep done (ep=%p).", static_cast<void*>(endpoint));
}

void ZyrpSession::unregisterEndPoint(ZyrpSessionEndPoint* endpoint) {
    if (endpoint == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const ZyrpSessionIdentifier* identifier = endpoint->getSessionIdentifier();
    if (identifier == nullptr) return;
    const int64_t start = monotonicMicros();
    std::unique_lock<std::mutex> held(EP_REGISTRY_MUTEX_);
    if (findEqual(EP_REGISTRY_, identifier) == nullptr) {
        throw ZyrpException(CLAZZ, __LINE__, "No endpoint with the session identifier is registered.",
                            ZyrpReasonCodes::REASON_SESS_NOT_FOUND);
    }
    bool retrying = false;
    int64_t pause = 0;
    while (!endpoint->servReg_tryLockEx()) {
        if (!retrying) _SEFOLogInfo(CLAZZ, 0, __LINE__, "Retrying lockEx ...");
        retrying = true;
        if (monotonicMicros() - start > REGISTRY_LOCK_LIMIT_) lockNotObtained(__LINE__);
        // The registry is open to others while this one waits.
        EP_REGISTRY_COND_.wait_for(held, std::chrono::microseconds(pause));
        pause = nextBackOff(pause);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "unreg_ep done (ep=%p).", static_cast<void*>(endpoint));
    EP_REGISTRY_.erase(endpoint);
    endpoint->servReg_unlockEx();
}

ZyrpSessionEndPoint* ZyrpSession::findEndPoint(const ZyrpSessionIdentifier* identifier) {
    if (identifier == nullptr) return nullptr;
    const int64_t start = monotonicMicros();
    int64_t pause = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> held(EP_REGISTRY_MUTEX_);
            ZyrpSessionEndPoint* found = findEqual(EP_REGISTRY_, identifier);
            if (found == nullptr) return nullptr;
            if (found->servReg_tryLockShared()) return found;
        }
        if (monotonicMicros() - start > REGISTRY_LOCK_LIMIT_) lockNotObtained(__LINE__);
        // A lock retry: the endpoint's lock is held for its removal or its
        // end, which tells no one, and is tried again after a pause that
        // grows as the registry's other lock waits do.
        struct timespec sleepFor {
            static_cast<time_t>(pause / 1000000), static_cast<long>(pause % 1000000) * 1000
        };
        nanosleep(&sleepFor, nullptr);
        pause = nextBackOff(pause);
    }
}

}  // namespace _zyr::proto
