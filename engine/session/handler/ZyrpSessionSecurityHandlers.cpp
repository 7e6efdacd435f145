/*
 * Builds, hands out and tears down the security objects of one session, choosing them by which end
 * of the connection the session is on. create makes the key manager first, then the certificate
 * and client authentication handlers of its side, and last the key exchange handler that is given
 * pointers to the earlier ones. The checked accessors turn a null pointer into an exception, so a
 * handshake step can use the reference without a test of its own. destroy sets the pointers back
 * to null, after which the checked accessors throw again.
 */
#include "engine/session/handler/ZyrpSessionSecurityHandlers.h"

#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/ZyrpSessionKeyPairReserve.h"
#include "engine/protocol/security/auth-handlers/ZyrpKeyExchangeHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionClientAuthHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionServerCertHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionServerCertHandler.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace _zyr::proto {

namespace {

constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;

}  // namespace

// The pointers are overwritten without deleting what they held, so a second call needs destroy in
// between. An exception partway leaves the later pointers as they were, null on a fresh object,
// and the key exchange handler, made last, is then missing.
void ZyrpSessionSecurityHandlers::create(
    bool acceptingSide, ZyrpSessionProperties& properties,
    interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler* knownHostsHandler,
    security::ZyrpServerAuthHandler* serverAuthHandler) {
    // Comes before the branch because the client authentication handler and the key exchange
    // handler are both given this pointer.
    _protectedKeyManager = security::ZyrpProtectedKeyManager::createInstance();
    if (acceptingSide) {
        // Every connection of a session, the secondary ones included, sends
        // a session key of its own in WELCOME, and a bonded session's
        // connections come all at once: keys for all of them are made ahead.
        security::ZyrpSessionKeyPairReserve::getInstance().keepReady(properties.countConnectionsOffered());
        try {
            _servSessServerCertHandler = security::ZyrpServerSessionServerCertHandler::createInstance(
                properties.isUseServerCertSecurity(), properties.isRequireServerCertSecurity(),
                properties.isRejectFallbackServerCertSecurity());
        } catch (const sefo::security::SefoGeneralSecurityException& e) {
            throw ZyrpException(CLAZZ, __LINE__, &e, uint16_t{0});
        }
        _servSessClientAuthHandler = security::ZyrpServerSessionClientAuthHandler::createInstance(serverAuthHandler);
    } else {
        _sessServerCertHandler = security::ZyrpSessionServerCertHandler::createInstance(
            properties.isRequireServerCertSecurity(), properties.isRejectFallbackServerCertSecurity(),
            properties.getRemoteHostname(), properties.isIgnoreCertCNInvalid(),
            properties.isIgnoreCertDateAndTimeInvalid(), properties.isIgnoreUnknownCA(),
            properties.isIgnoreRevocation(), properties.isOCSPRevocationEnabled(),
            properties.getStrictHostKeyChecking(), knownHostsHandler);
        // Set before the key exchange handler exists, so the name is in place by the time create
        // returns.
        _sessServerCertHandler->setKnownHostsName(properties.getKnownHostsName());
        _sessClientAuthHandler =
            security::ZyrpSessionClientAuthHandler::createInstance(_protectedKeyManager, &properties);
    }
    // One of the two handler arguments is null on a fresh object: the accepting side has no
    // _sessClientAuthHandler, the requesting side no _servSessServerCertHandler. This call has to
    // stay last, as it takes the pointers by their values at this moment.
    _keyExchangeHandler = security::ZyrpKeyExchangeHandler::createInstance(
        &properties, _protectedKeyManager, _servSessServerCertHandler, _sessClientAuthHandler);
}

// The reference stays valid until destroy deletes the manager, so it must not be kept beyond that.
security::ZyrpProtectedKeyManager& ZyrpSessionSecurityHandlers::checkedProtectedKeyManager() const {
    if (_protectedKeyManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_protectedKeyManager;
}

security::ZyrpKeyExchangeHandler& ZyrpSessionSecurityHandlers::checkedKeyExchangeHandler() const {
    if (_keyExchangeHandler == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "There is no key exchange handler.");
    }
    return *_keyExchangeHandler;
}

security::ZyrpSessionServerCertHandler& ZyrpSessionSecurityHandlers::checkedSessServerCertHandler() const {
    if (_sessServerCertHandler == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "There is no server certificate handler.");
    }
    return *_sessServerCertHandler;
}

security::ZyrpSessionClientAuthHandler& ZyrpSessionSecurityHandlers::checkedSessClientAuthHandler() const {
    if (_sessClientAuthHandler == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "There is no client authentication handler.");
    }
    return *_sessClientAuthHandler;
}

security::ZyrpServerSessionServerCertHandler& ZyrpSessionSecurityHandlers::checkedServSessServerCertHandler() const {
    if (_servSessServerCertHandler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_servSessServerCertHandler;
}

void ZyrpSessionSecurityHandlers::destroy() noexcept {
    // Takes the pointer by reference so that the member itself becomes null. Deleting null does
    // nothing, so destroy may run after a partial create, and once more from the destructor.
    const auto deleteAndClear = [](auto*& object) {
        delete object;
        object = nullptr;
    };
    deleteAndClear(_protectedKeyManager);
    deleteAndClear(_servSessServerCertHandler);
    deleteAndClear(_sessServerCertHandler);
    deleteAndClear(_sessClientAuthHandler);
    deleteAndClear(_servSessClientAuthHandler);
    deleteAndClear(_keyExchangeHandler);
}

}  // namespace _zyr::proto
