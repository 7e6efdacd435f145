/*
 * Builds a key store off to the side, fills it with trusted root certificates and, if asked, the
 * server's own key entry, and only then swaps it into the process-wide singleton under its lock.
 * Both setup forms do this at once, while setupOnFirstUse only notes the CA file and getKeyStore
 * loads it later. The collecting helpers write into the store handed to them and leave the
 * singleton alone, so an exception in them keeps the installed store as it was. A key entry is
 * opened with newKeyEntry, may gain certificates, and is then closed with fixKeyEntry or dropped
 * with revertKeyEntry.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"

#include <strings.h>

#include <functional>

#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsX509File.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/key/SefoKeyStore.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsKeyStore";

using sefo::security::key::SefoKey;
using sefo::security::key::SefoKeyStore;

// The type name is compared without regard to case, so "x.509" passes as well as "X.509".
bool isX509(const sefo::security::cert::SefoCertificate& certificate) {
    return strcasecmp(certificate.getType().c_str(), "X.509") == 0;
}

// Looks at the first block of a key file: an RSA key of the wanted kind is
// handed to take; every other outcome is logged and answers false.
bool collectFirstRSAKey(const std::string& path, const std::function<bool(const SefoKey&)>& isWanted,
                        const char* notWanted, const std::function<void(const SefoKey&)>& take) {
    // Only the first block counts: a file with an EC key followed by an RSA key answers false,
    // because nothing here moves on to a second block. The passphrase is always empty, so the key
    // file has to be readable without one.
    std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(path, ""));
    if (file->hasNextKey()) {
        if (file->verifyNextKeyLoadable()) {
            std::unique_ptr<SefoKey> key(file->createNextKey());
            // A null key matches none of the three branches and ends in the false answer. The
            // algorithm is tested before the kind, so isWanted sees only RSA keys.
            if (key && strcasecmp(key->getAlgorithm().c_str(), "RSA") != 0) {
                _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Fetched next key is not RSA.");
            } else if (key && isWanted(*key)) {
                // The key is destroyed when this block ends, so the reference holds only for the
                // length of the call.
                take(*key);
                return true;
            } else if (key && notWanted != nullptr) {
                _SEFOVLogDebug(CLAZZ, 0, __LINE__, "%s", notWanted);
            }
        } else {
            _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Verification of availability to load next key was failed.");
        }
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "No next key was found.");
    return false;
}

}  // namespace

// Private and public key are stored as two separate entries; isServerKeysLoaded looks them up
// under these same names.
const std::string ZyrsKeyStore::ZYR_SERVER_PRIVKEY_ENTRY_NAME_ = "zyr.server";
const std::string ZyrsKeyStore::ZYR_SERVER_PUBKEY_ENTRY_NAME_ = "zyr.server.pub";

ZyrsKeyStore::ZyrsKeyStore() = default;
ZyrsKeyStore::~ZyrsKeyStore() = default;

ZyrsKeyStore& ZyrsKeyStore::getSystemKeyStore() {
    // The language makes the construction of a local static thread-safe, so callers that race here
    // still share one store.
    static ZyrsKeyStore store;
    return store;
}

SefoKeyStore* ZyrsKeyStore::getKeyStore() const {
    // The lock is held for the whole load, so threads that ask meanwhile wait and then find the
    // finished store instead of reading the file again.
    std::lock_guard<std::mutex> hold(_lock);
    if (!_caFileOnFirstUse.empty()) {
        try {
            // The new store is filled completely before it replaces the old one, and the path is
            // cleared last; an exception on the way leaves both members unchanged. The store made
            // here holds trust anchors only, so a server key entry in the replaced store goes with
            // it.
            std::unique_ptr<SefoKeyStore> store(SefoKeyStore::createInstance());
            _collectFromCACertificateFile(store.get(), _caFileOnFirstUse);
            _keyStore = std::move(store);
            _caFileOnFirstUse.clear();
        } catch (const sefo::_rt::SefoException& e) {
            // Without trust anchors this certificate path is refused. The
            // file is read again at the next use: a load that failed for a
            // moment (memory ran short, say) refused every later path of the
            // process, where the file was forgotten before it was read.
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Loading the trusted CA certificates was failed. %s", e.what());
        }
    }
    // The pointer is good only until a later setup or deferred load replaces the store, which
    // destroys the previous one.
    return _keyStore.get();
}

void ZyrsKeyStore::_install(std::unique_ptr<SefoKeyStore> store) {
    ZyrsKeyStore& singleton = getSystemKeyStore();
    std::lock_guard<std::mutex> hold(singleton._lock);
    // Drops a deferred load that is still pending; otherwise the next getKeyStore would overwrite
    // the store installed here with one built from the older CA file.
    singleton._caFileOnFirstUse.clear();
    singleton._keyStore = std::move(store);
}

void ZyrsKeyStore::setup(const std::string& caFile, const std::string&) {
    std::unique_ptr<SefoKeyStore> store(SefoKeyStore::createInstance());
    _collectFromCACertificateFile(store.get(), caFile);
    _install(std::move(store));
}

void ZyrsKeyStore::setupOnFirstUse(const std::string& caFile, const std::string&) {
    ZyrsKeyStore& singleton = getSystemKeyStore();
    std::lock_guard<std::mutex> hold(singleton._lock);
    // Only the path is kept, so a bad file shows up in getKeyStore and not here. An empty path
    // cancels a load that is still pending, and the current store stays in use until the new one
    // is ready.
    singleton._caFileOnFirstUse = caFile;
}

void ZyrsKeyStore::setup(const std::string& serverKeyPath, const std::string& serverCertPath,
                         const std::string& serverCertChainPath, const std::string& caFile, const std::string&) {
    std::unique_ptr<SefoKeyStore> store(SefoKeyStore::createInstance());
    _collectFromCACertificateFile(store.get(), caFile);
    // A missing server key or certificate does not throw by itself: the store is then installed
    // with the roots alone, and isServerKeysLoaded is the way to find out. An exception, as from a
    // bad chain file, skips the install altogether.
    _setupServerKeyEntry(store.get(), serverKeyPath, serverCertPath, serverCertChainPath);
    _install(std::move(store));
}

void ZyrsKeyStore::_collectFromCACertificateFile(SefoKeyStore* store, const std::string& caFile) {
    if (store == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrsX509File> file(ZyrsX509File::createInstance(caFile));
    // Every self-signed CA certificate of the file becomes a trust anchor,
    // each under an alias of its own.
    int roots = 0;
    while (file->hasNextX509()) {
        if (!file->hasNextCertificate()) {
            // Takes the block that is no certificate out of the file and discards it, so that the
            // loop moves on. Other entries are tolerated here, unlike in the server's chain file.
            delete file->createNextAsPEM();
            continue;
        }
        std::unique_ptr<sefo::security::cert::SefoCertificate> certificate(file->createNextCertificate());
        // Intermediate CA certificates are passed over, since they are not self-signed. The number
        // in the alias grows only for accepted ones: with a root, an intermediate and another root
        // in the file, the aliases are cert-0 and cert-1.
        if (certificate && ZyrsUtility::isCA(*certificate) && ZyrsUtility::isSelfSigned(*certificate)) {
            store->setCertificateEntry("cert-" + std::to_string(roots++), *certificate);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_from_ca_file loaded %s",
                          sefo::security::_pki::SefoPKIUtility::getSubjectName(*certificate).c_str());
        }
    }
}

void ZyrsKeyStore::_setupServerKeyEntry(SefoKeyStore* store, const std::string& keyPath, const std::string& certPath,
                                        const std::string& chainPath) {
    if (store == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // A usable ".pub" file decides the form of the server key: the certificate and chain paths are
    // then not read at all, even if the private key turns out to be missing.
    if (_collectServerPublicKey(store, keyPath)) {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server public key found.");
        if (_collectServerPivateKey(store, keyPath)) {
            _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server key with an RSA public key found.");
            store->fixKeyEntry();
        } else {
            _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server key not found.");
        }
        return;
    }
    // On success the private key entry is left open, so that the certificates below can still be
    // added to it before fixKeyEntry closes it.
    if (!_collectServerPivateKey(store, keyPath)) {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server key not found.");
        return;
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server key found.");
    // On a false answer the callee has already reverted the open entry, so returning is enough.
    if (!_collectServerCertificate(store, certPath)) {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server certificate not found.");
        return;
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server certificate found.");
    // From here on any exception, of whatever type, drops the half-built entry. The catch below
    // only adds a log line for one type and passes it on.
    sefo::_rt::SefoScopeGuard revert([&] { store->revertKeyEntry(); });
    try {
        _collectServerCertificateChain(store, chainPath);
    } catch (const sefo::_rt::SefoStdException&) {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server certificate chain loading was failed.");
        throw;
    }
    // The guard has to be dismissed before the normal end of the function, or it would revert the
    // entry after it was fixed.
    revert.dismiss();
    store->fixKeyEntry();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Server key entry was loaded.");
}

bool ZyrsKeyStore::_collectServerPublicKey(SefoKeyStore* store, const std::string& keyPath) {
    if (store == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return collectFirstRSAKey(
        keyPath + ".pub", [](const SefoKey& key) { return SefoKeyStore::isPublicKey(key); }, nullptr,
        [store](const SefoKey& key) {
            store->newKeyEntry(ZYR_SERVER_PUBKEY_ENTRY_NAME_, key, nullptr, 0);
            // The public key entry is complete by itself and is closed at once, before the private
            // key entry is opened.
            store->fixKeyEntry();
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_server_pubkey loaded.");
        });
}

bool ZyrsKeyStore::_collectServerPivateKey(SefoKeyStore* store, const std::string& keyPath) {
    if (store == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return collectFirstRSAKey(
        keyPath, [](const SefoKey& key) { return SefoKeyStore::isPrivateKey(key); },
        "Fetched next key is not private key.",
        [store](const SefoKey& key) {
            // No fixKeyEntry here: the caller closes the entry, because only it knows whether
            // certificates are still to follow.
            store->newKeyEntry(ZYR_SERVER_PRIVKEY_ENTRY_NAME_, key, nullptr, 0);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_server_privkey loaded.");
        });
}

bool ZyrsKeyStore::_collectServerCertificate(SefoKeyStore* store, const std::string& certPath) {
    if (store == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrsX509File> file(ZyrsX509File::createInstance(certPath));
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "A file having cert.");
    // Only the first entry of the file is used; further certificates have to come from the chain
    // file.
    if (file->hasNextX509()) {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Next X.509 found.");
        if (file->hasNextCertificate()) {
            _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Next certificate found.");
            std::unique_ptr<sefo::security::cert::SefoCertificate> certificate(file->createNextCertificate());
            _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Certificate loaded : %p.", static_cast<void*>(certificate.get()));
            if (certificate && isX509(*certificate)) {
                store->addKeyEntryCertificate(*certificate);
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_server_cert loaded %s",
                              sefo::security::_pki::SefoPKIUtility::getSubjectName(*certificate).c_str());
                return true;
            }
            _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Fetched next key is not X.509.");
        } else {
            _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Verification of availability to load next certificate was failed.");
        }
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "No next certificate was found.");
    // Every way of not finding a certificate ends here and drops the private key entry that the
    // caller had opened.
    store->revertKeyEntry();
    return false;
}

void ZyrsKeyStore::_collectServerCertificateChain(SefoKeyStore* store, const std::string& chainPath) {
    if (store == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrsX509File> file(ZyrsX509File::createInstance(chainPath));
    // Certificates are added in file order behind the server's own. A file without entries adds
    // nothing and is no error, but a single foreign entry fails the whole chain.
    for (int index = 0; file->hasNextX509(); ++index) {
        if (!file->hasNextCertificate()) {
            delete file->createNextAsPEM();
            throw sefo::io::SefoIOException(
                CLAZZ, __LINE__,
                "An entry other than certificates is found in a file supposed to contain only X.509 entries.");
        }
        std::unique_ptr<sefo::security::cert::SefoCertificate> certificate(file->createNextCertificate());
        if (!certificate || !isX509(*certificate)) {
            throw sefo::io::SefoIOException(
                CLAZZ, __LINE__,
                "An entry other than X.509 certificates is found in a file supposed to contain only X.509 entries.");
        }
        store->addKeyEntryCertificate(*certificate);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_server_cert_chain loaded cert[%d] %s", index,
                      sefo::security::_pki::SefoPKIUtility::getSubjectName(*certificate).c_str());
    }
}

bool ZyrsKeyStore::isServerKeysLoaded() {
    // This can trigger the deferred load of the CA file, so the first call may take noticeably
    // longer.
    SefoKeyStore* store = getSystemKeyStore().getKeyStore();
    if (store == nullptr) return false;
    try {
        // The private key alone is not enough: it needs either a certificate in its own entry or
        // the separate public key entry, matching the two forms that _setupServerKeyEntry builds.
        return store->hasKey(ZYR_SERVER_PRIVKEY_ENTRY_NAME_, nullptr, 0) &&
               (store->hasCertificate(ZYR_SERVER_PRIVKEY_ENTRY_NAME_) ||
                store->hasKey(ZYR_SERVER_PUBKEY_ENTRY_NAME_, nullptr, 0));
    } catch (const sefo::_rt::SefoException&) {
        return false;
    }
}

}  // namespace _zyr::security
