/*
 * Holds the setters, the comparison and the sort order for keys gathered for public-key
 * authentication. An object starts with both indexes at NO_INDEX_, and each setter fills one half,
 * agent or file, and then writes that half's index. PreFetchedKeyPrior reads nothing but those
 * indexes, so they alone decide where a key sorts.
 */
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthKey.h"

#include <openssl/crypto.h>
#include <strings.h>

#include <new>

#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/keyspec/SefoRFC4253EncodedKeySpec.h"

namespace _zyr::proto::security {

namespace {
const char* const CLAZZ = "_zyr::proto::security::ZyrpSessionClientAuthKey";
}

ZyrpSessionClientAuthKey* ZyrpSessionClientAuthKey::createInstance() {
    try {
        return new ZyrpSessionClientAuthKey();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionClientAuthKey::~ZyrpSessionClientAuthKey() {
    // A plain memset on memory about to be freed may be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(_blob.data(), _blob.size());
    OPENSSL_cleanse(_pem.data(), _pem.size());
}

void ZyrpSessionClientAuthKey::setRFC4253AgentKey(uint32_t index, const uint8_t* blob, size_t length,
                                                  const std::string& comment) {
    if (index == NO_INDEX_) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    try {
        // Wiped before the assign, which may free the old buffer on growth and leave its bytes
        // behind in the heap.
        OPENSSL_cleanse(_blob.data(), _blob.size());
        _blob.assign(blob, blob + length);
        _algorithm = _parseRFC4253AgentKeyAlgorithm(blob, length);
        _comment = comment;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // Written last, so a fresh key whose copies ran out of memory still reports NO_INDEX_ and does
    // not pass for an agent key.
    _agentIndex = index;
}

void ZyrpSessionClientAuthKey::setPersistentPrivateKeyAsPEM(uint32_t index, const std::string& pem,
                                                            const std::string& path,
                                                            const sefo::security::cert::SefoCertificate* certificate) {
    if (index == NO_INDEX_) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    OPENSSL_cleanse(_pem.data(), _pem.size());
    _pem = pem;
    _path = path;
    // The key owns a clone, so the caller keeps its certificate; null drops one set earlier.
    _certificate.reset(certificate != nullptr ? certificate->createClone() : nullptr);
    _fileIndex = index;
}

bool ZyrpSessionClientAuthKey::equalsAsRFC4253(const uint8_t* blob, size_t length) const {
    // Empty never equals empty: a key that came from a file alone has no blob and matches nothing.
    if (blob == nullptr || length == 0 || _blob.empty()) return false;
    return _zyr::security::ZyrsUtility::isEqual(_blob.data(), _blob.size(), blob, length);
}

std::string ZyrpSessionClientAuthKey::_parseRFC4253AgentKeyAlgorithm(const uint8_t* blob, size_t length) {
    const std::string name = sefo::security::keyspec::SefoRFC4253EncodedKeySpec::parseAlgorithm(blob, length);
    // The parser's names are mapped to the ones used here, so "EC" becomes "ECDSA"; an unlisted
    // type gives "" and not an error.
    if (strcasecmp(name.c_str(), "RSA") == 0) return "RSA";
    if (strcasecmp(name.c_str(), "EC") == 0) return "ECDSA";
    if (strcasecmp(name.c_str(), "Ed25519") == 0) return "ED25519";
    return "";
}

bool PreFetchedKeyPrior::operator()(const std::unique_ptr<ZyrpSessionClientAuthKey>& a,
                                    const std::unique_ptr<ZyrpSessionClientAuthKey>& b) const {
    constexpr uint32_t NONE = ZyrpSessionClientAuthKey::NO_INDEX_;
    const bool aAgent = a->getRFC4253AgentKeyIndex() != NONE;
    const bool aFile = a->getPersistentPrivateKeyIndex() != NONE;
    const bool bAgent = b->getRFC4253AgentKeyIndex() != NONE;
    const bool bFile = b->getPersistentPrivateKeyIndex() != NONE;
    // Without an agent index, a goes first only against another key without one, by file index.
    if (!aAgent) return !bAgent && a->getPersistentPrivateKeyIndex() < b->getPersistentPrivateKeyIndex();
    // An agent-only key precedes any key with a file half. Agent-only 5 sorts before agent 2 with
    // a file, but after agent-only 2.
    if (!aFile) return bFile || a->getRFC4253AgentKeyIndex() < b->getRFC4253AgentKeyIndex();
    if (!bAgent) return true;
    if (!bFile) return false;
    return a->getRFC4253AgentKeyIndex() < b->getRFC4253AgentKeyIndex();
}

}  // namespace _zyr::proto::security
