#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

namespace sefo::security::cert {
class SefoCertificate;
}

namespace sefo::security::key {

class SefoKey;

namespace ks {
class SefoKeyStoreEntry;
}

// Keys and certificates kept in memory under case-sensitive aliases. A key
// entry is built in two phases (newKeyEntry, addKeyEntryCertificate, then
// fixKeyEntry or revertKeyEntry); while one is pending every reading
// operation is refused. An alias holds one entry: storing under an alias
// that is already present is refused.
class SefoKeyStore {
public:
    static SefoKeyStore* createInstance();

    // Kind tests by the key's exact dynamic class. Never throw.
    static bool isPrivateKey(const SefoKey& key) noexcept;
    static bool isPublicKey(const SefoKey& key) noexcept;
    static bool isSecretKey(const SefoKey& key) noexcept;

    SefoKeyStore(const SefoKeyStore&) = delete;
    SefoKeyStore& operator=(const SefoKeyStore&) = delete;
    virtual ~SefoKeyStore();

    virtual void resetAliasIterator();
    virtual bool hasNextAlias();
    // The next alias; the reference is overwritten by the next call.
    virtual const std::string& nextAlias();
    virtual bool containsAlias(const std::string& alias);
    virtual void deleteEntry(const std::string& alias);
    virtual bool hasCertificate(const std::string& alias);
    virtual const sefo::security::cert::SefoCertificate& getCertificate(const std::string& alias);
    virtual size_t getNumberOfCertificatesInChain(const std::string& alias);
    virtual const sefo::security::cert::SefoCertificate& getCertificateInChain(const std::string& alias, size_t index);
    // The password arguments are accepted and ignored: keys are not
    // protected in the store.
    virtual bool hasKey(const std::string& alias, const char* password, size_t passwordLength);
    virtual const SefoKey& getKey(const std::string& alias, const char* password, size_t passwordLength);
    virtual bool isCertificateEntry(const std::string& alias);
    virtual bool isKeyEntry(const std::string& alias);

    virtual void setCertificateEntry(const std::string& alias,
                                     const sefo::security::cert::SefoCertificate& certificate);
    virtual void newKeyEntry(const std::string& alias, const SefoKey& key, const char* password, size_t passwordLength);
    virtual void addKeyEntryCertificate(const sefo::security::cert::SefoCertificate& certificate);
    virtual void fixKeyEntry();
    virtual void revertKeyEntry() noexcept;
    virtual size_t size() const noexcept;

private:
    using Entries = std::unordered_map<std::string, ks::SefoKeyStoreEntry*>;

    SefoKeyStore();

    void _checkInitialized(int line) const;
    void _checkAccesible(int line) const;
    // The alias's entry after both checks, or null when the alias is absent.
    ks::SefoKeyStoreEntry* _lookup(const std::string& alias, int line);
    // Stores the entry under a new alias, taking ownership; a present alias
    // is refused and the entry stays the caller's.
    void _store(const std::string& alias, std::unique_ptr<ks::SefoKeyStoreEntry>& entry, int line);
    void _endIteration() noexcept;

    bool _initialized = false;
    Entries _entries;
    Entries::const_iterator _position;
    bool _iterating = false;
    std::string _lastAlias;
    std::string _pendingAlias;
    std::unique_ptr<ks::SefoKeyStoreEntry> _pendingEntry;
};

}  // namespace sefo::security::key
