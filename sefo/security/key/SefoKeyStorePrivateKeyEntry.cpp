#include "sefo/security/key/SefoKeyStorePrivateKeyEntry.h"

#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPrivateKey.h"

namespace sefo::security::key::ks {

namespace {
constexpr const char* CLAZZ = "sefo::security::key::ks::SefoKeyStorePrivateKeyEntry";
}

SefoKeyStorePrivateKeyEntry::SefoKeyStorePrivateKeyEntry() noexcept : SefoKeyStoreEntry(CLAZZ) {}

SefoKeyStorePrivateKeyEntry::~SefoKeyStorePrivateKeyEntry() = default;

void SefoKeyStorePrivateKeyEntry::setPrivateKey(const sefo::security::key::SefoPrivateKey& key) {
    _checkOpen(__LINE__);
    _key = _clone(key, __LINE__);
}

void SefoKeyStorePrivateKeyEntry::addCertificate(const sefo::security::cert::SefoCertificate& certificate) {
    _checkOpen(__LINE__);
    std::unique_ptr<sefo::security::cert::SefoCertificate> copy = _clone(certificate, __LINE__);
    try {
        _chain.push_back(std::move(copy));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

const sefo::security::key::SefoPrivateKey& SefoKeyStorePrivateKeyEntry::getPrivateKey() const {
    if (!_key) {
        _refuse(__LINE__);
    }
    return *_key;
}

const sefo::security::cert::SefoCertificate& SefoKeyStorePrivateKeyEntry::getCertificate() const {
    if (_chain.empty()) {
        _refuse(__LINE__);
    }
    return *_chain.front();
}

size_t SefoKeyStorePrivateKeyEntry::getNumberOfCertificatesInChain() const noexcept {
    return _chain.size();
}

const sefo::security::cert::SefoCertificate& SefoKeyStorePrivateKeyEntry::getCertificateInChain(size_t index) const {
    if (index >= _chain.size()) {
        _refuse(__LINE__);
    }
    return *_chain[index];
}

}  // namespace sefo::security::key::ks
