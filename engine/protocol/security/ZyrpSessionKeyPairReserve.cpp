#include "engine/protocol/security/ZyrpSessionKeyPairReserve.h"

#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/security/key/SefoKeyPair.h"
#include "sefo/security/key/SefoKeyPairGenerator.h"

namespace _zyr::proto::security {

namespace {
const char* const CLAZZ = "_zyr::proto::security::ZyrpSessionKeyPairReserve";
}

ZyrpSessionKeyPairReserve& ZyrpSessionKeyPairReserve::getInstance() {
    static ZyrpSessionKeyPairReserve reserve;
    return reserve;
}

ZyrpSessionKeyPairReserve::~ZyrpSessionKeyPairReserve() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    _worker.teardown();
}

sefo::security::key::SefoKeyPair* ZyrpSessionKeyPairReserve::_generate() {
    std::unique_ptr<sefo::security::key::SefoKeyPairGenerator> generator(
        sefo::security::key::SefoKeyPairGenerator::createInstance("RSA"));
    generator->initialize(sefo::security::key::SefoKeyPairGenerator::RSA_KEY_SIZE);
    return generator->createKeyPair();
}

sefo::security::key::SefoKeyPair* ZyrpSessionKeyPairReserve::createKeyPair() {
    std::unique_ptr<sefo::security::key::SefoKeyPair> pair;
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        pair = std::move(_spare);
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
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _changed.wait(lock, [&] { return _stopping || !_spare; });
            if (_stopping) return;
        }
        std::unique_ptr<sefo::security::key::SefoKeyPair> made;
        try {
            made.reset(_generate());
        } catch (const sefo::_rt::SefoException& e) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "A session key could not be made ahead: %s", e.getMessages().c_str());
            return;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        _spare = std::move(made);
    }
}

}  // namespace _zyr::proto::security
