/*
 * Moves the session's wrapped keys between the protected key manager and the handshake messages.
 * setupResponse copies both keys and their digests out of the manager into a HELLO or a response;
 * loadResponse takes them from such a message, picks the private key that fits the direction and
 * hands all of it to the manager. Both paths end in _loadDataEncryptionKey, which gives the plain
 * data key to the session's properties. The master key is handled before the data key on either
 * path. The four collaborators are borrowed and have to outlive the handler's calls.
 */
#include "engine/protocol/security/auth-handlers/ZyrpKeyExchangeHandler.h"

#include <new>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionServerCertHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthHandler.h"
#include "engine/protocol/security/ZyrpSessionSecurityProperties.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace _zyr::proto::security {

namespace {

const char* const CLAZZ = "_zyr::proto::security::ZyrpKeyExchangeHandler";

// The length a copy-out operation needs, learnt from its size query.
template <class Get>
size_t requiredLength(Get get) {
    try {
        // With no buffer and no capacity, a getter that has bytes to give raises the exception
        // carrying their length. A normal return is passed on as it is, and callers read 0 as no
        // key. For a 256-byte key the query raises with 256, and the caller then allocates 256
        // bytes and calls the getter again.
        return get(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        return static_cast<size_t>(e.getRequired());
    }
}

// A zero-filled buffer of the length, wiped when released.
_zyr::security::ZyrsSecretBytes secretOf(size_t length) {
    try {
        return _zyr::security::ZyrsSecretBytes(length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// The key and its digest, both copied out of the manager; empty when the
// manager has no such key.
struct KeyAndDigest {
    _zyr::security::ZyrsSecretBytes key;
    _zyr::security::ZyrsSecretBytes digest;
    // A key without a digest counts as absent too, so a body is never written with only one of
    // them.
    bool present() const { return !key.empty() && !digest.empty(); }
};

// Runs each getter twice, first for the length and then for the bytes. The digest is asked for
// only when there is a key; a zero length at either step returns what has been gathered so far,
// which present() then reports as absent.
template <class GetKey, class GetDigest>
KeyAndDigest copyKeyAndDigest(GetKey getKey, GetDigest getDigest) {
    KeyAndDigest out;
    const size_t keyLength = requiredLength(getKey);
    if (keyLength == 0) return out;
    out.key = secretOf(keyLength);
    getKey(out.key.data(), out.key.size());
    const size_t digestLength = requiredLength(getDigest);
    if (digestLength == 0) return out;
    out.digest = secretOf(digestLength);
    getDigest(out.digest.data(), out.digest.size());
    return out;
}

msg::ZyrpKeyExchangeResponseMembers& exactlyOne(msg::ZyrpHelloMessage* hello, msg::ZyrpResponseMessage* response,
                                                int32_t line) {
    // The two null tests are equal when both messages are given or neither is, and both cases are
    // refused. The line comes from the caller, so the exception points to the public method that
    // was misused.
    if ((hello == nullptr) == (response == nullptr)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, line);
    if (hello != nullptr) return *hello;
    return *response;
}

}  // namespace

// The manager is given this name while the messages carry PK_DIGEST_ALG_PROTO_FLAG_; the two have
// to be changed together.
const std::string ZyrpKeyExchangeHandler::PK_DIGEST_ALG_ = "SHA-512";

ZyrpKeyExchangeHandler* ZyrpKeyExchangeHandler::createInstance(ZyrpSessionSecurityProperties* properties,
                                                               ZyrpProtectedKeyManager* keyManager,
                                                               ZyrpServerSessionServerCertHandler* serverCertHandler,
                                                               ZyrpSessionClientAuthHandler* clientAuthHandler) {
    try {
        return new ZyrpKeyExchangeHandler(properties, keyManager, serverCertHandler, clientAuthHandler);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpKeyExchangeHandler::ZyrpKeyExchangeHandler(ZyrpSessionSecurityProperties* properties,
                                               ZyrpProtectedKeyManager* keyManager,
                                               ZyrpServerSessionServerCertHandler* serverCertHandler,
                                               ZyrpSessionClientAuthHandler* clientAuthHandler)
    : _properties(properties),
      _keyManager(keyManager),
      _serverCertHandler(serverCertHandler),
      _clientAuthHandler(clientAuthHandler) {}

ZyrpKeyExchangeHandler::~ZyrpKeyExchangeHandler() {
    // The pointers are cleared, not deleted, since their objects belong to others.
    _properties = nullptr;
    _keyManager = nullptr;
    _serverCertHandler = nullptr;
    _clientAuthHandler = nullptr;
}

ZyrpProtectedKeyManager& ZyrpKeyExchangeHandler::_checkPkManager() const {
    // createInstance accepts a null manager, so its absence shows only here, at the first use.
    if (_keyManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_keyManager;
}

void ZyrpKeyExchangeHandler::setupResponse(msg::ZyrpHelloMessage* hello, msg::ZyrpResponseMessage* response) {
    msg::ZyrpKeyExchangeResponseMembers& message = exactlyOne(hello, response, __LINE__);
    _setupRespProtectedKey(message);
    _setupRespProtectedDataEncryptionKey(message);
    // The writing side installs the data key as well, so that both ends work with the same shared
    // key.
    _loadDataEncryptionKey();
}

void ZyrpKeyExchangeHandler::_setupRespProtectedKey(msg::ZyrpKeyExchangeResponseMembers& message) {
    const ZyrpProtectedKeyManager& manager = _checkPkManager();
    const KeyAndDigest k =
        copyKeyAndDigest([&](void* b, size_t c) { return manager.getProtectedKeyBytes(b, c); },
                         [&](void* b, size_t c) { return manager.getDeprotectionKeyDigest(PK_DIGEST_ALG_, b, c); });
    // Without a key the message simply goes out without this body.
    if (!k.present()) return;
    // The lengths travel as 16-bit values, so key and digest must each stay within 65,535 bytes; a
    // SHA-512 digest takes 64.
    message.setKeyExchangeResponse(KEY_FORMAT_MASTER_, 0, static_cast<uint16_t>(k.key.size()), k.key.data(),
                                   PK_DIGEST_ALG_PROTO_FLAG_, static_cast<uint16_t>(k.digest.size()), k.digest.data());
}

void ZyrpKeyExchangeHandler::_setupRespProtectedDataEncryptionKey(msg::ZyrpKeyExchangeResponseMembers& message) {
    const ZyrpProtectedKeyManager& manager = _checkPkManager();
    // Filled by the manager through the key getter below, so it may be read only after
    // copyKeyAndDigest has returned.
    uint16_t slot = 0;
    const KeyAndDigest k = copyKeyAndDigest(
        [&](void* b, size_t c) { return manager.getProtectedDataEncryptionKeyBytes(b, c, &slot); },
        [&](void* b, size_t c) { return manager.getDeprotectionDataEncryptionKeyDigest(PK_DIGEST_ALG_, b, c); });
    if (!k.present()) return;
    message.set2ndKeyExchangeResponse(KEY_FORMAT_DATA_, slot, static_cast<uint16_t>(k.key.size()), k.key.data(),
                                      PK_DIGEST_ALG_PROTO_FLAG_, static_cast<uint16_t>(k.digest.size()),
                                      k.digest.data());
}

void ZyrpKeyExchangeHandler::loadResponse(msg::ZyrpHelloMessage* hello, msg::ZyrpResponseMessage* response) {
    msg::ZyrpKeyExchangeResponseMembers& message = exactlyOne(hello, response, __LINE__);
    // A HELLO is read by the accepting side and a response by the requesting side; this decides
    // which private key is used and how failures are reported.
    const bool fromHello = hello != nullptr;
    // Both bodies are needed: a message with just one is treated like a message with none.
    if (!message.hasKeyExchangeResponse() || !message.has2ndKeyExchangeResponse()) {
        // An accepting side that sent a signed session key expects the keys
        // wrapped for it; going on without them would leave the session
        // unprotected although both sides could protect it.
        if (fromHello && _serverCertHandler != nullptr && _serverCertHandler->hasSessionPrivateKey()) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "A HELLO without the exchanged session keys was refused.");
            throw ZyrpException(CLAZZ, __LINE__, "The session keys were not exchanged.",
                                msg::ZyrpReasonCodes::REASON_KEY_EXHG_REQUIRED);
        }
        // Nothing is installed on this way out; the properties keep the shared key they had.
        return;
    }
    // Both digest algorithms are checked before the manager sees either key, so a mismatch in the
    // second body does not leave the first one already taken in.
    if (message.getKeyExchangeResponseKeyHashAlgorithm() != PK_DIGEST_ALG_PROTO_FLAG_ ||
        message.get2ndKeyExchangeResponseKeyHashAlgorithm() != PK_DIGEST_ALG_PROTO_FLAG_) {
        throw ZyrpException(CLAZZ, __LINE__, 0);
    }
    const sefo::security::key::SefoPrivateKey* privateKey = nullptr;
    if (fromHello) {
        if (_serverCertHandler != nullptr && _serverCertHandler->hasSessionPrivateKey()) {
            privateKey = &_serverCertHandler->getSessionPrivateKey();
        }
    } else if (_clientAuthHandler != nullptr && _clientAuthHandler->hasClientPrivateKey()) {
        privateKey = _clientAuthHandler->getClientPrivateKey();
    }
    // The keys are there but this side holds no private key to unwrap them with, so the handshake
    // cannot go on.
    if (privateKey == nullptr) throw ZyrpException(CLAZZ, __LINE__, 0);

    if (fromHello) {
        try {
            _notifyKeys(message, *privateKey);
        } catch (const sefo::security::SefoGeneralSecurityException& e) {
            // On the accepting side a security failure is turned into a ZyrpException that carries
            // the cause. On the requesting side below it reaches the caller unchanged.
            throw ZyrpException(CLAZZ, __LINE__, &e, 0);
        }
    } else {
        _notifyKeys(message, *privateKey);
        // privateKey points to the handler's own key, so the removal has to wait until _notifyKeys
        // is done with it. The handler cannot be null here, as the key came from it.
        _clientAuthHandler->removeClientPrivateKey();
    }
    _loadDataEncryptionKey();
}

void ZyrpKeyExchangeHandler::_notifyKeys(const msg::ZyrpKeyExchangeResponseMembers& message,
                                         const sefo::security::key::SefoPrivateKey& privateKey) {
    ZyrpProtectedKeyManager& manager = _checkPkManager();
    const bool fresh = manager.notifyProtectedKeyBytes(
        message.getKeyExchangeResponseKeyPtr(), message.getKeyExchangeResponseKeyLength(), PK_DIGEST_ALG_,
        message.getKeyExchangeResponseKeyHashPtr(), message.getKeyExchangeResponseKeyHashLength(), privateKey);
    // When the manager does not report the master key as fresh, the data key in the message is
    // passed over, and loadResponse goes on with the data key the manager holds.
    if (!fresh) return;
    // No private key is passed for the data key, so the master key has to be handed over first.
    manager.notifyProtectedDataEncryptionKeyBytes(
        message.get2ndKeyExchangeResponseKeyPtr(), message.get2ndKeyExchangeResponseKeyLength(), PK_DIGEST_ALG_,
        message.get2ndKeyExchangeResponseKeyHashPtr(), message.get2ndKeyExchangeResponseKeyHashLength(),
        message.get2ndKeyExchangeResponseKeySlot());
}

void ZyrpKeyExchangeHandler::_loadDataEncryptionKey() {
    const ZyrpProtectedKeyManager& manager = _checkPkManager();
    const size_t length = requiredLength([&](void* b, size_t c) { return manager.getDataEncryptionKeyBytes(b, c); });
    // By now the manager must hold a plain data key; having none is an internal error, not a
    // session without protection.
    if (length == 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    }
    _zyr::security::ZyrsSecretBytes key = secretOf(length);
    manager.getDataEncryptionKeyBytes(key.data(), key.size());
    if (_properties == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // The properties keep a copy of their own, so the local buffer can be wiped when it goes out
    // of scope.
    _properties->setSharedKey(key.data(), static_cast<uint16_t>(key.size()));
}

}  // namespace _zyr::proto::security
