#include "sefo/security/key/SefoKeyStore.h"

#include <new>
#include <typeinfo>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNoSuchElementException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoSecretKey.h"
#include "sefo/security/base/SefoX509PublicKey.h"
#include "sefo/security/key/SefoKeyStoreException.h"
#include "sefo/security/key/SefoKeyStorePrivateKeyEntry.h"
#include "sefo/security/key/SefoKeyStorePublicKeyEntry.h"
#include "sefo/security/key/SefoKeyStoreSecretKeyEntry.h"
#include "sefo/security/key/SefoKeyStoreTrustedCertificateEntry.h"
#include "sefo/security/key/SefoRSAPrivateKey.h"
#include "sefo/security/key/SefoRSAPublicKey.h"

namespace sefo::security::key {

namespace {

constexpr const char* CLAZZ = "sefo::security::key::SefoKeyStore";

using ks::SefoKeyStoreEntry;
using ks::SefoKeyStorePrivateKeyEntry;
using ks::SefoKeyStorePublicKeyEntry;
using ks::SefoKeyStoreSecretKeyEntry;
using ks::SefoKeyStoreTrustedCertificateEntry;

// Exact dynamic-class tests, not derivation.
template <typename T>
bool is(const SefoKeyStoreEntry* entry) noexcept {
    return entry != nullptr && typeid(*entry) == typeid(T);
}

[[noreturn]] void refuse(int line) {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
}

}  // namespace

SefoKeyStore* SefoKeyStore::createInstance() {
    try {
        return new SefoKeyStore();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

bool SefoKeyStore::isPrivateKey(const SefoKey& key) noexcept {
    const std::type_info& t = typeid(key);
    return t == typeid(_factory::SefoPKCS8PrivateKey) || t == typeid(SefoRSAPrivateKey);
}

bool SefoKeyStore::isPublicKey(const SefoKey& key) noexcept {
    const std::type_info& t = typeid(key);
    return t == typeid(_factory::SefoX509PublicKey) || t == typeid(SefoRSAPublicKey);
}

bool SefoKeyStore::isSecretKey(const SefoKey& key) noexcept {
    return typeid(key) == typeid(sefo::crypto::key::SefoSecretKey);
}

SefoKeyStore::SefoKeyStore() : _initialized(true) {
    _entries.max_load_factor(1.0f);
    _position = _entries.end();
}

SefoKeyStore::~SefoKeyStore() {
    _pendingEntry.reset();
    for (auto& [alias, entry] : _entries) {
        delete entry;
    }
    _entries.clear();
    _iterating = false;
    _lastAlias.clear();
    _initialized = false;
}

void SefoKeyStore::_checkInitialized(int line) const {
    if (!_initialized) {
        throw SefoKeyStoreException(CLAZZ, line, "The key store is not initialized yet.");
    }
}

void SefoKeyStore::_checkAccesible(int line) const {
    if (_pendingEntry || !_pendingAlias.empty()) {
        throw SefoKeyStoreException(CLAZZ, line, "The key store is modifying at an key entry.");
    }
}

SefoKeyStoreEntry* SefoKeyStore::_lookup(const std::string& alias, int line) {
    _checkInitialized(line);
    _checkAccesible(line);
    const auto it = _entries.find(alias);
    if (it == _entries.end()) {
        return nullptr;
    }
    if (it->second == nullptr) {
        throw SefoKeyStoreException(CLAZZ, line, "Unexpected null key store entry.");
    }
    return it->second;
}

void SefoKeyStore::_endIteration() noexcept {
    _iterating = false;
    _position = _entries.end();
}

void SefoKeyStore::_store(const std::string& alias, std::unique_ptr<SefoKeyStoreEntry>& entry, int line) {
    // A second entry under one alias would otherwise be dropped unnoticed.
    if (_entries.count(alias) != 0) {
        throw SefoKeyStoreException(CLAZZ, line, "The given alias is already in use.");
    }
    try {
        _entries.emplace(alias, entry.get());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, e);
    }
    entry.release();
    // Inserting may rehash: a running iteration ends here.
    _endIteration();
}

void SefoKeyStore::resetAliasIterator() {
    _checkInitialized(__LINE__);
    _checkAccesible(__LINE__);
    _position = _entries.begin();
    _iterating = true;
}

bool SefoKeyStore::hasNextAlias() {
    _checkInitialized(__LINE__);
    _checkAccesible(__LINE__);
    return _iterating && _position != _entries.end();
}

const std::string& SefoKeyStore::nextAlias() {
    _checkInitialized(__LINE__);
    _checkAccesible(__LINE__);
    if (!_iterating || _position == _entries.end()) {
        throw sefo::_rt::SefoNoSuchElementException(CLAZZ, __LINE__);
    }
    _lastAlias = _position->first;
    ++_position;
    if (_position == _entries.end()) {
        _iterating = false;
    }
    return _lastAlias;
}

bool SefoKeyStore::containsAlias(const std::string& alias) {
    return _lookup(alias, __LINE__) != nullptr;
}

void SefoKeyStore::deleteEntry(const std::string& alias) {
    if (_lookup(alias, __LINE__) == nullptr) {
        return;
    }
    const auto it = _entries.find(alias);
    SefoKeyStoreEntry* entry = it->second;
    _entries.erase(it);
    delete entry;
    _endIteration();
}

bool SefoKeyStore::hasCertificate(const std::string& alias) {
    SefoKeyStoreEntry* entry = _lookup(alias, __LINE__);
    if (is<SefoKeyStorePrivateKeyEntry>(entry)) {
        return static_cast<SefoKeyStorePrivateKeyEntry*>(entry)->getNumberOfCertificatesInChain() != 0;
    }
    return is<SefoKeyStoreTrustedCertificateEntry>(entry);
}

const sefo::security::cert::SefoCertificate& SefoKeyStore::getCertificate(const std::string& alias) {
    SefoKeyStoreEntry* entry = _lookup(alias, __LINE__);
    if (is<SefoKeyStorePrivateKeyEntry>(entry)) {
        return static_cast<SefoKeyStorePrivateKeyEntry*>(entry)->getCertificate();
    }
    if (is<SefoKeyStoreTrustedCertificateEntry>(entry)) {
        return static_cast<SefoKeyStoreTrustedCertificateEntry*>(entry)->getTrustedCertificate();
    }
    refuse(__LINE__);
}

size_t SefoKeyStore::getNumberOfCertificatesInChain(const std::string& alias) {
    SefoKeyStoreEntry* entry = _lookup(alias, __LINE__);
    if (entry == nullptr) {
        refuse(__LINE__);
    }
    if (is<SefoKeyStorePrivateKeyEntry>(entry)) {
        return static_cast<SefoKeyStorePrivateKeyEntry*>(entry)->getNumberOfCertificatesInChain();
    }
    return 0;
}

const sefo::security::cert::SefoCertificate& SefoKeyStore::getCertificateInChain(const std::string& alias,
                                                                                 size_t index) {
    SefoKeyStoreEntry* entry = _lookup(alias, __LINE__);
    if (is<SefoKeyStorePrivateKeyEntry>(entry)) {
        return static_cast<SefoKeyStorePrivateKeyEntry*>(entry)->getCertificateInChain(index);
    }
    refuse(__LINE__);
}

bool SefoKeyStore::hasKey(const std::string& alias, const char* /*password*/, size_t /*passwordLength*/) {
    return isKeyEntry(alias);
}

const SefoKey& SefoKeyStore::getKey(const std::string& alias, const char* /*password*/, size_t /*passwordLength*/) {
    SefoKeyStoreEntry* entry = _lookup(alias, __LINE__);
    if (is<SefoKeyStorePrivateKeyEntry>(entry)) {
        return static_cast<SefoKeyStorePrivateKeyEntry*>(entry)->getPrivateKey();
    }
    if (is<SefoKeyStorePublicKeyEntry>(entry)) {
        return static_cast<SefoKeyStorePublicKeyEntry*>(entry)->getPublicKey();
    }
    if (is<SefoKeyStoreSecretKeyEntry>(entry)) {
        return static_cast<SefoKeyStoreSecretKeyEntry*>(entry)->getSecretKey();
    }
    refuse(__LINE__);
}

bool SefoKeyStore::isCertificateEntry(const std::string& alias) {
    return is<SefoKeyStoreTrustedCertificateEntry>(_lookup(alias, __LINE__));
}

bool SefoKeyStore::isKeyEntry(const std::string& alias) {
    SefoKeyStoreEntry* entry = _lookup(alias, __LINE__);
    return is<SefoKeyStorePrivateKeyEntry>(entry) || is<SefoKeyStorePublicKeyEntry>(entry) ||
           is<SefoKeyStoreSecretKeyEntry>(entry);
}

void SefoKeyStore::setCertificateEntry(const std::string& alias,
                                       const sefo::security::cert::SefoCertificate& certificate) {
    _checkInitialized(__LINE__);
    if (_entries.count(alias) != 0) {
        throw SefoKeyStoreException(CLAZZ, __LINE__, "The given alias is already in use.");
    }
    std::unique_ptr<SefoKeyStoreEntry> entry;
    try {
        auto trusted = std::make_unique<SefoKeyStoreTrustedCertificateEntry>();
        trusted->setTrustedCertificate(certificate);
        entry = std::move(trusted);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    _store(alias, entry, __LINE__);
}

void SefoKeyStore::newKeyEntry(const std::string& alias, const SefoKey& key, const char* /*password*/,
                               size_t /*passwordLength*/) {
    _checkInitialized(__LINE__);
    std::unique_ptr<SefoKeyStoreEntry> entry;
    try {
        if (isSecretKey(key)) {
            auto e = std::make_unique<SefoKeyStoreSecretKeyEntry>();
            e->setSecretKey(static_cast<const sefo::crypto::key::SefoSecretKey&>(key));
            entry = std::move(e);
        } else if (isPrivateKey(key)) {
            auto e = std::make_unique<SefoKeyStorePrivateKeyEntry>();
            e->setPrivateKey(static_cast<const SefoPrivateKey&>(key));
            entry = std::move(e);
        } else if (isPublicKey(key)) {
            auto e = std::make_unique<SefoKeyStorePublicKeyEntry>();
            e->setPublicKey(static_cast<const SefoPublicKey&>(key));
            entry = std::move(e);
        } else {
            throw SefoKeyStoreException(CLAZZ, __LINE__);
        }
        std::string pendingAlias(alias);
        // Nothing below throws: the earlier pending entry, if any, is replaced.
        _pendingAlias.swap(pendingAlias);
        _pendingEntry = std::move(entry);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

void SefoKeyStore::addKeyEntryCertificate(const sefo::security::cert::SefoCertificate& certificate) {
    _checkInitialized(__LINE__);
    if (!_pendingEntry || _pendingAlias.empty() || !is<SefoKeyStorePrivateKeyEntry>(_pendingEntry.get())) {
        throw SefoKeyStoreException(CLAZZ, __LINE__);
    }
    static_cast<SefoKeyStorePrivateKeyEntry*>(_pendingEntry.get())->addCertificate(certificate);
}

void SefoKeyStore::fixKeyEntry() {
    _checkInitialized(__LINE__);
    // Nothing pending: refused, so that no alias is ever stored without an entry.
    if (!_pendingEntry || _pendingAlias.empty()) {
        throw SefoKeyStoreException(CLAZZ, __LINE__);
    }
    // A collision leaves the entry pending; revertKeyEntry drops it.
    _store(_pendingAlias, _pendingEntry, __LINE__);
    _pendingAlias.clear();
}

void SefoKeyStore::revertKeyEntry() noexcept {
    _pendingAlias.clear();
    _pendingEntry.reset();
}

size_t SefoKeyStore::size() const noexcept {
    return _entries.size();
}

}  // namespace sefo::security::key
