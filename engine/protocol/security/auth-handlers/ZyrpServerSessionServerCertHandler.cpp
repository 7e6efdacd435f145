/*
 * Prepares the accepting side's signed session key during construction and afterwards hands out
 * the stored results. _generateMessageAndSignature reads the entry under ALIAS_, clones its
 * certificates, draws a key pair, encodes the public half into _message and signs those bytes into
 * _signature. Without a private key under that alias it stops early and leaves all these fields
 * empty, which the has-queries report. The bare public key under ALIAS_PUB_ is not kept here: it
 * is looked up in the system key store at each call.
 */
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionServerCertHandler.h"

#include <cstring>
#include <new>

#include "engine/protocol/security/ZyrpSessionKeyPairReserve.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/key/SefoKeyPair.h"
#include "sefo/security/key/SefoKeyStore.h"
#include "sefo/security/signature/SefoSignature.h"

namespace _zyr::proto::security {

namespace {

const char* const CLAZZ = "_zyr::proto::security::ZyrpServerSessionServerCertHandler";

using sefo::security::key::SefoKeyStore;

// With 256 bytes stored, a null buffer or a capacity of 100 raises the exception carrying 256, and
// a capacity of 300 copies and returns 256. A null buffer raises it even when nothing is stored,
// with a required length of 0.
size_t copyOut(const std::vector<unsigned char>& bytes, void* buffer, size_t capacity, int32_t line) {
    if (buffer == nullptr || capacity < bytes.size()) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, line, bytes.size());
    }
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return bytes.size();
}

// Serves the debug log: a certificate that is not X.509 gives an empty name instead of an error.
std::string subjectOf(const sefo::security::cert::SefoCertificate& certificate) {
    const auto* x509 = dynamic_cast<const sefo::security::cert::SefoX509Certificate*>(&certificate);
    return x509 != nullptr ? x509->getSubjectX500Principal().getName() : std::string();
}

SefoKeyStore* systemStore() {
    return _zyr::security::ZyrsKeyStore::getSystemKeyStore().getKeyStore();
}

}  // namespace

const std::string ZyrpServerSessionServerCertHandler::ALIAS_ = "zyr.server";
const std::string ZyrpServerSessionServerCertHandler::ALIAS_PUB_ = "zyr.server.pub";

ZyrpServerSessionServerCertHandler* ZyrpServerSessionServerCertHandler::createInstance(
    bool useServerCertSecurity, bool requireServerCertSecurity, bool rejectFallbackServerCertSecurity) {
    try {
        // The constructor does all the key store and signing work, so its exceptions leave through
        // here. Only bad_alloc is translated; the others pass unchanged.
        return new ZyrpServerSessionServerCertHandler(useServerCertSecurity, requireServerCertSecurity,
                                                      rejectFallbackServerCertSecurity);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpServerSessionServerCertHandler::ZyrpServerSessionServerCertHandler(bool useServerCertSecurity,
                                                                       bool requireServerCertSecurity,
                                                                       bool rejectFallbackServerCertSecurity)
    : ZyrpServerCertHandler(requireServerCertSecurity, rejectFallbackServerCertSecurity),
      _useServerCertSecurity(useServerCertSecurity) {
    if (_useServerCertSecurity) _generateMessageAndSignature();
}

ZyrpServerSessionServerCertHandler::~ZyrpServerSessionServerCertHandler() = default;

void ZyrpServerSessionServerCertHandler::_generateMessageAndSignature() {
    SefoKeyStore* store = systemStore();
    if (store == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "No system key sotre is loaded.");
    // A missing server key is not an error, unlike a missing store: the object is still created,
    // and hasSessionPrivateKey and hasServerCertificate answer false.
    if (!store->containsAlias(ALIAS_) || !store->hasKey(ALIAS_, nullptr, 0)) return;
    const sefo::security::key::SefoKey& serverKey = store->getKey(ALIAS_, nullptr, 0);
    // The entry may hold another kind of key; the cast before signing relies on this test.
    if (!SefoKeyStore::isPrivateKey(serverKey)) return;

    const size_t n = store->getNumberOfCertificatesInChain(ALIAS_);
    for (size_t i = 0; i < n; ++i) {
        std::unique_ptr<sefo::security::cert::SefoCertificate> copy;
        try {
            copy.reset(store->getCertificateInChain(ALIAS_, i).createClone());
        } catch (const sefo::_rt::SefoException& e) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, &e);
        }
        // Certificate 0 is the server's own and the rest go to _chain, shifted by one. With three
        // in the store, getNumberOfCertificatesInChain answers 2 and index 0 of _chain is the
        // store's certificate 1. With none, the session key is still made and signed.
        if (i == 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "gen_msg_sig server_cert %s", subjectOf(*copy).c_str());
            _serverCertificate = std::move(copy);
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "gen_msg_sig chain_cert[%u] : %s", static_cast<unsigned>(i),
                          subjectOf(*copy).c_str());
            _chain.push_back(std::move(copy));
        }
    }

    std::unique_ptr<sefo::security::key::SefoKeyPair> pair(ZyrpSessionKeyPairReserve::getInstance().createKeyPair());
    // Both halves are cloned because the pair is destroyed at the end of this method.
    _sessionPrivateKey.reset(pair->getPrivate().createClone());
    _sessionPublicKey.reset(pair->getPublic().createClone());

    size_t length = 0;
    try {
        // A size query: the null buffer is expected to raise the exception that carries the
        // length, but a length returned normally is accepted too.
        length = _sessionPublicKey->getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        length = static_cast<size_t>(e.getRequired());
    }
    if (length == 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    _message.resize(length);
    // Cut to the count really written, so that no padding is signed or sent.
    _message.resize(_sessionPublicKey->getEncoded(_message.data(), _message.size()));

    std::unique_ptr<sefo::security::SefoSignature> signer(
        sefo::security::SefoSignature::createInstance(sefo::security::SefoSignature::SHA256_RSA));
    signer->initSign(static_cast<const sefo::security::key::SefoPrivateKey&>(serverKey));
    // The signature covers exactly the bytes getMessage hands out, so _message must not change
    // after this.
    signer->update(_message.data(), _message.size());
    // An RSA signature is as long as the key's modulus: 256 bytes for 2,048 bits, 512 for 4,096.
    // The reserved 1,024 bytes therefore suffice up to 8,192 bits, and the second resize cuts the
    // vector to the real length.
    _signature.resize(SIGNATURE_CAPACITY_);
    _signature.resize(static_cast<size_t>(signer->sign(_signature.data(), _signature.size())));
}

bool ZyrpServerSessionServerCertHandler::hasSessionPrivateKey() const {
    return _useServerCertSecurity && _sessionPrivateKey != nullptr;
}

const sefo::security::key::SefoPrivateKey& ZyrpServerSessionServerCertHandler::getSessionPrivateKey() const {
    if (!hasSessionPrivateKey()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_sessionPrivateKey;
}

bool ZyrpServerSessionServerCertHandler::hasServerPublicKey() const {
    if (!_useServerCertSecurity) return false;
    try {
        SefoKeyStore* store = systemStore();
        if (store == nullptr || !store->containsAlias(ALIAS_PUB_) || !store->hasKey(ALIAS_PUB_, nullptr, 0)) {
            return false;
        }
        return SefoKeyStore::isPublicKey(store->getKey(ALIAS_PUB_, nullptr, 0));
    } catch (const sefo::_rt::SefoException&) {
        // A failing key store reads as having no key, so getEncodedServerPublicKey then reports an
        // illegal state rather than the store's own error.
        return false;
    }
}

size_t ZyrpServerSessionServerCertHandler::getEncodedServerPublicKey(void* buffer, size_t capacity) const {
    if (!hasServerPublicKey()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return systemStore()->getKey(ALIAS_PUB_, nullptr, 0).getEncoded(buffer, capacity);
}

size_t ZyrpServerSessionServerCertHandler::getEncodedServerCertificate(void* buffer, size_t capacity) const {
    if (_serverCertificate == nullptr) {
        // The required length is 0, so a caller that asks for the size and then fetches ends up
        // with zero bytes instead of an error.
        if (buffer == nullptr) throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, 0);
        return 0;
    }
    return _serverCertificate->getEncoded(buffer, capacity);
}

size_t ZyrpServerSessionServerCertHandler::getEncodedServerCertificateInChain(size_t index, void* buffer,
                                                                              size_t capacity) const {
    if (index >= _chain.size()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    return _chain[index]->getEncoded(buffer, capacity);
}

size_t ZyrpServerSessionServerCertHandler::getMessage(void* buffer, size_t capacity) const {
    return copyOut(_message, buffer, capacity, __LINE__);
}

size_t ZyrpServerSessionServerCertHandler::getSignature(void* buffer, size_t capacity) const {
    return copyOut(_signature, buffer, capacity, __LINE__);
}

}  // namespace _zyr::proto::security
