// An accepting side's authentication challenge as the requesting side loads
// it: token after token into the client-authentication handler, then one
// answer in each mode. Malformed challenges must end in ZyrpException and
// an answer must never send a password over this unprotected session.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthHandler.h"
#include "engine/protocol/security/tests/ZyrpTestSessionProperties.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) return 0;
    for (bool prior : {false, true}) {
        TestSessionProperties props;
        props.pubKeyPrior = prior;
        props.answers = {"secret"};
        std::unique_ptr<_zyr::proto::security::ZyrpProtectedKeyManager> keys(
            _zyr::proto::security::ZyrpProtectedKeyManager::createInstance());
        std::unique_ptr<_zyr::proto::security::ZyrpSessionClientAuthHandler> handler(
            _zyr::proto::security::ZyrpSessionClientAuthHandler::createInstance(keys.get(), &props));
        try {
            handler->loadChallenge(data, static_cast<uint16_t>(size), "", {}, "", "alice");
        } catch (const _zyr::proto::ZyrpException&) {
            return 0;
        }
        try {
            handler->makeResponse();
        } catch (const sefo::_rt::SefoException&) {
            continue;
        }
        uint8_t answer[_zyr::proto::security::ZyrpSessionClientAuthHandler::RESPONSE_CAPACITY_];
        const uint16_t length = handler->getResponse(answer, sizeof answer);
        // Only public-key answers can come out of an unprotected session.
        if (length != 0 && answer[0] != 4) __builtin_trap();
        handler->canMakeFurtherResponse();
    }
    return 0;
}
