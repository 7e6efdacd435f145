/*
 * Reads keys one after another from PEM text or a PEM file, accepting private keys, public keys
 * and certificates, whose public key is taken. The block reader's pending block is the state that
 * the calls share: hasNextKey fetches it, verifyNextKeyLoadable decodes it on trial, and
 * createNextKey or createNextKeyAsPEM consumes it. The loaders discard the block themselves when
 * decoding fails and pass the failure on as an exception, so a bad block is not met again on the
 * next call.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"

#include <new>

#include "engine/protocol/security/keys-and-certificates/ZyrsSecurityFailure.h"
#include "engine/runtime/string.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/base/SefoInvalidKeySpecException.h"
#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/key/SefoKeyFactory.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsKeyFile";

using Kind = ZyrsPEMBlockReader::Kind;

// A key spec decoded from the block's text, then the key made by the factory
// of the spec's algorithm.
template <class Spec, class Make>
sefo::security::key::SefoKey* keyFromSpec(Spec* raw, Make make) {
    // Takes ownership first, so the spec is freed even if making the factory or the key throws.
    std::unique_ptr<Spec> spec(raw);
    // The algorithm comes from the decoded spec, so callers need not know the key type beforehand.
    std::unique_ptr<sefo::security::key::SefoKeyFactory> factory(
        sefo::security::key::SefoKeyFactory::createInstance(spec->getAlgorithm()));
    return make(*factory, *spec);
}

}  // namespace

ZyrsKeyFile* ZyrsKeyFile::createInstance(const std::string& path, const std::string& passphrase) {
    try {
        return new ZyrsKeyFile(path, passphrase);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// A lone string is taken as PEM text, not as a path; a file is opened through the form with a path
// and a passphrase.
ZyrsKeyFile* ZyrsKeyFile::createInstance(const std::string& text) {
    try {
        return new ZyrsKeyFile(text, true);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrsKeyFile* ZyrsKeyFile::createInstance(const std::string& path, const std::string& text,
                                         const std::string& passphrase) {
    try {
        return new ZyrsKeyFile(path, text, passphrase);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Blocks are read from the text even when a path is given; a non-empty path is additionally passed
// to _loadFile. This form does not set _fileForm.
ZyrsKeyFile::ZyrsKeyFile(const std::string& path, const std::string& text, const std::string& passphrase)
    : _path(path),
      _passphrase(passphrase),
      _certificateFactory(sefo::security::cert::SefoCertificateFactory::createInstance("X.509")),
      _blocks(ZyrsPEMBlockReader::forText(text)) {
    if (!path.empty()) _loadFile(path);
}

// An empty path is accepted here and refused later, when the first fetch throws
// SefoIllegalStateException.
ZyrsKeyFile::ZyrsKeyFile(const std::string& path, const std::string& passphrase)
    : _fileForm(true),
      _path(path),
      _passphrase(passphrase),
      _certificateFactory(sefo::security::cert::SefoCertificateFactory::createInstance("X.509")),
      _blocks(ZyrsPEMBlockReader::forFile(path)) {
    if (!path.empty()) _loadFile(path);
}

// The unnamed bool carries no information; it tells this constructor apart from the one that takes
// a path and a passphrase.
ZyrsKeyFile::ZyrsKeyFile(const std::string& text, bool)
    : _certificateFactory(sefo::security::cert::SefoCertificateFactory::createInstance("X.509")),
      _blocks(ZyrsPEMBlockReader::forText(text)) {}

ZyrsKeyFile::~ZyrsKeyFile() {
    // Has to happen here, while the string still owns its memory.
    _zyr::_rt::tsclear(_passphrase);
}

// Key files do not support cloning: every call logs and throws, whatever the object's state.
_zyr::_rt::ZyrFile* ZyrsKeyFile::createClone() const {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
}

// Reports nothing to the caller directly; the outcome is whether _blocks has a pending block
// afterwards. A file that cannot be opened therefore looks to hasNextKey just like one without
// further blocks, and the debug line tells them apart.
void ZyrsKeyFile::_fetchNextPEM() {
    using Fetch = ZyrsPEMBlockReader::Fetch;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_next_pem ...");
    // A file form must name its file.
    if (_fileForm && _path.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    switch (_blocks.fetch()) {
        case Fetch::ALREADY_FOUND:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_next_pem skipped [already_found].");
            return;
        case Fetch::FILE_OPEN_FAILED:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_next_pem skipped [file_open_failed].");
            return;
        case Fetch::BEGIN_NOT_FOUND:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_next_pem skipped [begin_pem_failed].");
            return;
        case Fetch::END_NOT_FOUND:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_next_pem skipped [end_pem_failed_when_not_finished].");
            return;
        case Fetch::FOUND:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_next_pem done (found=%p).",
                          static_cast<const void*>(_blocks.pending()));
            return;
    }
}

// True means that a block is pending, not that it holds a key: a CRL counts too. Repeated calls do
// not advance, since a pending block is kept.
bool ZyrsKeyFile::hasNextKey() {
    if (!_blocks.hasPending()) _fetchNextPEM();
    return _blocks.hasPending();
}

// On success the block stays pending, and the caller decides whether to consume it. That lets the
// trial in verifyNextKeyLoadable be followed by the real load.
sefo::security::key::SefoKey* ZyrsKeyFile::_loadByPrivateKey() {
    if (!_blocks.hasPending()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    try {
        const std::string& text = _blocks.pending()->getContent();
        return keyFromSpec(sefo::security::keyspec::SefoPKCS8EncodedKeySpec::createInstanceFromPEM(
                               text.data(), text.size(), _passphrase),
                           [](const auto& factory, const auto& spec) { return factory.createPrivate(spec); });
    } catch (...) {
        // The text above refers to the pending block's content, so the discard waits until
        // decoding is over. The helper is given no exception argument and so must be called inside
        // this handler.
        _blocks.discard();
        rethrowAsKeyDecodingFailure(CLAZZ, __LINE__);
    }
}

// Works like _loadByPrivateKey, but from an X.509 key spec and without the passphrase.
sefo::security::key::SefoKey* ZyrsKeyFile::_loadByPublicKey() {
    if (!_blocks.hasPending()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    try {
        const std::string& text = _blocks.pending()->getContent();
        return keyFromSpec(
            sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromPEM(text.data(), text.size()),
            [](const auto& factory, const auto& spec) { return factory.createPublic(spec); });
    } catch (...) {
        _blocks.discard();
        rethrowAsKeyDecodingFailure(CLAZZ, __LINE__);
    }
}

sefo::security::key::SefoKey* ZyrsKeyFile::_loadByCertificate() {
    if (!_blocks.hasPending() || !_certificateFactory) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    try {
        const std::string& text = _blocks.pending()->getContent();
        std::unique_ptr<sefo::security::cert::SefoX509Certificate> certificate(
            _certificateFactory->createCertificate(text.data(), text.size()));
        // The key belongs to the certificate, which is destroyed on return, so the caller gets a
        // clone of its own.
        return certificate->getPublicKey().createClone();
    } catch (...) {
        _blocks.discard();
        rethrowAsCertificateDecodingFailure(CLAZZ, __LINE__);
    }
}

// Needs a pending block, because it dereferences it at once; both callers make sure through
// hasNextKey. The step name serves the log lines alone. Null means that the block is of a kind
// that holds no key.
sefo::security::key::SefoKey* ZyrsKeyFile::_loadPending(const char* step) {
    switch (ZyrsPEMBlockReader::kindOf(*_blocks.pending())) {
        case Kind::PRIVATE_KEY:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s loading private ...", step);
            return _loadByPrivateKey();
        case Kind::PUBLIC_KEY:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s loading public ...", step);
            return _loadByPublicKey();
        case Kind::CERTIFICATE:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s loading certificate ...", step);
            return _loadByCertificate();
        case Kind::CRL:
        case Kind::OTHER:
            break;
    }
    return nullptr;
}

// After true the block is still pending, and createNextKey decodes it again. After a decoding
// failure the loader has already discarded it, so the next call moves on to the following block. A
// CRL or unknown block answers false but stays pending until one of the create methods takes it.
bool ZyrsKeyFile::verifyNextKeyLoadable() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_next_key_loadable ...");
    if (!hasNextKey()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_next_key_loadable skipped [no_next_found].");
        return false;
    }
    const Kind kind = ZyrsPEMBlockReader::kindOf(*_blocks.pending());
    if (kind == Kind::CRL || kind == Kind::OTHER) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_next_key_loadable unexpected type");
        return false;
    }
    // The trial key is owned here and destroyed on return; the answer is all that is kept.
    std::unique_ptr<sefo::security::key::SefoKey> key;
    try {
        key.reset(_loadPending("verify_next_key_loadable"));
    } catch (const sefo::_rt::SefoStdException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_next_key_loadable skipped [std_except].");
        return false;
    }
    const bool loadable = key != nullptr;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_next_key_loadable done (loadable=%d).", loadable ? 1 : 0);
    return loadable;
}

sefo::security::key::SefoKey* ZyrsKeyFile::createNextKey() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "create_next_key ...");
    if (!hasNextKey()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "create_next_key skipped [no_next_found].");
        return nullptr;
    }
    sefo::security::key::SefoKey* key = _loadPending("create_next_key");
    // Reached after a load that did not throw, including one that gave null. With a CRL followed
    // by a private key, the first call returns null and the second returns the key, so a loop
    // should end on hasNextKey and not on a null result.
    _blocks.discard();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "create_next_key done.");
    return key;
}

sefo::security::SefoPKITextEncodedCredential* ZyrsKeyFile::createNextKeyAsPEM() {
    if (!hasNextKey()) return nullptr;
    // Hands the block over undecoded, whatever its kind, and the caller owns it from then on.
    return _blocks.release();
}

}  // namespace _zyr::security
