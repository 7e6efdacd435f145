#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace sefo::security::key {
class SefoKeyStore;
}

namespace _zyr::security {

// The process's server key store: the server's own key entry and the
// trusted root CA certificates that serve as trust anchors. Filled only by
// setup; empty (null store) until then.
class ZyrsKeyStore {
public:
    static const std::string ZYR_SERVER_PRIVKEY_ENTRY_NAME_;
    static const std::string ZYR_SERVER_PUBKEY_ENTRY_NAME_;

    // The singleton, made on first use.
    static ZyrsKeyStore& getSystemKeyStore();

    // A new store with the trusted roots of the CA file (the CA path is not
    // read). On failure the singleton keeps its previous store.
    static void setup(const std::string& caFile, const std::string& caPath);
    // The same, done when the store is first asked for: reading a system
    // CA bundle takes a good part of a second, which a process that checks
    // no certificate never pays. A failure to read it then keeps the
    // previous store, as a failed setup does, and the file is read again
    // when the store is next asked for.
    static void setupOnFirstUse(const std::string& caFile, const std::string& caPath);
    // The same plus the server key entry: the RSA private key with its
    // public key from the key path plus ".pub", or with the certificate and
    // the chain file's certificates.
    static void setup(const std::string& serverKeyPath, const std::string& serverCertPath,
                      const std::string& serverCertChainPath, const std::string& caFile, const std::string& caPath);
    static bool isServerKeysLoaded();

    virtual ~ZyrsKeyStore();
    ZyrsKeyStore(const ZyrsKeyStore&) = delete;
    ZyrsKeyStore& operator=(const ZyrsKeyStore&) = delete;

    // Null before setup; the singleton keeps ownership. Loads the CA file
    // that setupOnFirstUse named, once, whichever thread asks first.
    virtual sefo::security::key::SefoKeyStore* getKeyStore() const;

private:
    ZyrsKeyStore();
    static void _collectFromCACertificateFile(sefo::security::key::SefoKeyStore* store, const std::string& caFile);
    static void _setupServerKeyEntry(sefo::security::key::SefoKeyStore* store, const std::string& keyPath,
                                     const std::string& certPath, const std::string& chainPath);
    static bool _collectServerPublicKey(sefo::security::key::SefoKeyStore* store, const std::string& keyPath);
    static bool _collectServerPivateKey(sefo::security::key::SefoKeyStore* store, const std::string& keyPath);
    static bool _collectServerCertificate(sefo::security::key::SefoKeyStore* store, const std::string& certPath);
    static void _collectServerCertificateChain(sefo::security::key::SefoKeyStore* store, const std::string& chainPath);

    static void _install(std::unique_ptr<sefo::security::key::SefoKeyStore> store);

    mutable std::mutex _lock;
    mutable std::unique_ptr<sefo::security::key::SefoKeyStore> _keyStore;
    mutable std::string _caFileOnFirstUse;  // empty: nothing left to load
};

}  // namespace _zyr::security
