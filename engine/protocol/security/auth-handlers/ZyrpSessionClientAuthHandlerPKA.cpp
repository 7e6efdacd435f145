// The public-key answers of the requesting side's authentication handler:
// keys from SSH agents and key files, their order, their pass phrases.
#include <openssl/crypto.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "engine/protocol/auth/ZyrsaAgentKeyList.h"
#include "engine/protocol/auth/ZyrsaKeyFileFinder.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/auth/ZyrsaUnsupportedAuthKeyException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthKey.h"
#include "engine/protocol/security/ZyrpSessionSecurityProperties.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsX509File.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyrInternalError.h"
#include "engine/runtime/ZyrEngineServices.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/_ssh/openssh_marshal.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/keyspec/SefoRFC4253EncodedKeySpec.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto::security {

namespace {

const char* const CLAZZ = "_zyr::proto::security::ZyrpSessionClientAuthHandler";
constexpr size_t RFC4253_BUFFER_ = 1024;

using _zyr::auth::ZyrsaAuthException;
using sefo::security::SefoPKITextEncodedCredential;

bool isPrivateKeyBlock(const SefoPKITextEncodedCredential& block) {
    using C = SefoPKITextEncodedCredential;
    for (const std::string* sig :
         {&C::SIG_PRIVATE_KEY_, &C::SIG_RSA_PRIVATE_KEY_, &C::SIG_EC_PRIVATE_KEY_, &C::SIG_OPENSSH_PRIVATE_KEY_,
          &C::SIG_PUTTY_PRIVATE_KEY_2_, &C::SIG_PUTTY_PRIVATE_KEY_3_}) {
        if (block.hasSignature(*sig)) return true;
    }
    return false;
}

// The SSH public-key blob of a private key's text; empty when it has none.
std::vector<uint8_t> rfc4253KeyOf(const std::string& pem, const char* notFoundStep) {
    std::vector<uint8_t> blob(RFC4253_BUFFER_, 0);
    try {
        std::unique_ptr<sefo::security::keyspec::SefoRFC4253EncodedKeySpec> spec(
            sefo::security::keyspec::SefoRFC4253EncodedKeySpec::createInstanceFromPEM(pem.data(), pem.size()));
        if (!spec) return {};
        blob.resize(spec->getEncoded(blob.data(), blob.size()));
        return blob;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
        OPENSSL_cleanse(blob.data(), blob.size());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", notFoundStep);
        return {};
    }
}

// "prefix (path, messages)." with the comma only when both are there.
std::string skipText(const char* prefix, const std::string& path, const std::string& messages) {
    std::string text = prefix + path;
    if (!path.empty() && !messages.empty()) text += ", ";
    return text + messages + ").";
}

// The text holds the exception's messages already: it is said once, and the
// exception's whole text goes to DEBUG only.
void printSkip(const std::string& text, const sefo::_rt::SefoException* e) {
    _ZYR_CLITerminalLog(true, "%s", text.c_str());
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", text.c_str());
    if (e != nullptr) _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e->what());
}

std::string pathOf(const _zyr::security::ZyrsKeyFile& file) {
    return file.hasPath() ? file.getPath() : std::string();
}

uint16_t reasonBySignal() {
    const auto check = _zyr::_rt::ZyrEngineServices::installed().checkReasonBySignal;
    return check != nullptr ? check() : 0;
}

}  // namespace

bool ZyrpSessionClientAuthHandler::_preFetchPKAKeys() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "pre_fetch_pka_keys ...");
    _clearPreFetchedKeys();
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    if (!props.getSshKeyAgentAuthentication()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "pre_fetch_pka_keys skipped [no_ssh_key_agent].");
        return false;
    }
    if (props.getPrivateKeyPathBoundSshKeyAgent()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "pre_fetch_pka_keys skipped [priv_key_path_bound_ssh_key_agent].");
        return false;
    }
    if (!props.getAuthenticationRetrySupport()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "pre_fetch_pka_keys skipped [no_auth_retry].");
        return false;
    }
    if (!_fetchSshAgentKeys()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "pre_fetch_pka_keys skipped [no_need_found_on_fetching_ssh_agent_keys].");
        return false;
    }
    _fetchFileBoundKeys();
    _sortPreFetchedKeys();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "pre_fetch_pka_keys done (pre_fetched=%zu).", _preFetchedKeys.size());
    return true;
}

void ZyrpSessionClientAuthHandler::_clearPreFetchedKeys() {
    _preFetchedKeys.clear();
}

bool ZyrpSessionClientAuthHandler::_fetchSshAgentKeys() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_ssh_agent_keys ...");
    _zyr::auth::token::ZyrsaAgentKeyList* rawList = nullptr;
    bool agentExists = false;
    const uint32_t count = _zyr::auth::token::ZyrsaPKAToken::keyAgentListKeys(nullptr, &rawList, &agentExists);
    std::unique_ptr<_zyr::auth::token::ZyrsaAgentKeyList> list(rawList);
    if (!agentExists) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_ssh_agent_keys skipped [agent_not_working].");
        return false;
    }
    if (count == 0 || !list) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_ssh_agent_keys skipped [no_agent_keys_found].");
        return false;
    }
    auto* pos = const_cast<unsigned char*>(list->getData());
    uint64_t left = list->getLength();
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char* blob = nullptr;
        uint32_t blobLength = 0;
        pos = Sefo_openssh_marshal_get_string(pos, &left, &blob, &blobLength);
        if (pos == nullptr || blob == nullptr) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_ssh_agent_keys aborted [unexpected_read_for_rfc4253_key]");
            throw ZyrsaAuthException(CLAZZ, __LINE__);
        }
        std::unique_ptr<unsigned char, void (*)(void*)> blobHolder(blob, std::free);
        unsigned char* comment = nullptr;
        uint32_t commentLength = 0;
        pos = Sefo_openssh_marshal_get_string(pos, &left, &comment, &commentLength);
        if (pos == nullptr || comment == nullptr) {
            OPENSSL_cleanse(blob, blobLength);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_ssh_agent_keys aborted [unexpected_read_for_rfc4253_key_comment]");
            throw ZyrsaAuthException(CLAZZ, __LINE__);
        }
        std::unique_ptr<unsigned char, void (*)(void*)> commentHolder(comment, std::free);
        std::unique_ptr<ZyrpSessionClientAuthKey> key(ZyrpSessionClientAuthKey::createInstance());
        key->setRFC4253AgentKey(i, blob, blobLength, std::string(reinterpret_cast<char*>(comment), commentLength));
        OPENSSL_cleanse(blob, blobLength);
        _preFetchedKeys.push_back(std::move(key));
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_ssh_agent_keys done (pre_fetched=%zu).", _preFetchedKeys.size());
    return true;
}

void ZyrpSessionClientAuthHandler::_fetchFileBoundKeys() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_file_bound_keys ...");
    if (!_finder) _zyr::internalError<sefo::_rt::SefoIllegalStateException>(CLAZZ, __LINE__);
    uint32_t counter = 0;
    for (;;) {
        std::unique_ptr<_zyr::security::ZyrsKeyFile> file(_finder->createNext());
        if (!file) break;
        std::unique_ptr<sefo::security::cert::SefoCertificate> certificate;
        try {
            certificate = _findPKATokenCertificate(*file);
        } catch (const sefo::io::SefoIOException& e) {
            throw ZyrsaAuthException(CLAZZ, __LINE__, &e);
        }
        for (;;) {
            std::unique_ptr<SefoPKITextEncodedCredential> block(file->createNextKeyAsPEM());
            if (!block) break;
            if (!isPrivateKeyBlock(*block)) {
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_file_bound_keys skipped [no_private_key]");
                continue;
            }
            const std::string& pem = block->getContent();
            if (ZyrpSessionClientAuthKey* agentKey = _findFetchedSshAgentKey(pem)) {
                agentKey->setPersistentPrivateKeyAsPEM(counter, pem, pathOf(*file), certificate.get());
            } else {
                std::unique_ptr<ZyrpSessionClientAuthKey> key(ZyrpSessionClientAuthKey::createInstance());
                key->setPersistentPrivateKeyAsPEM(counter, pem, pathOf(*file), certificate.get());
                _preFetchedKeys.push_back(std::move(key));
            }
            ++counter;
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_file_bound_keys done (pre_fetched=%zu).", _preFetchedKeys.size());
}

ZyrpSessionClientAuthKey* ZyrpSessionClientAuthHandler::_findFetchedSshAgentKey(const std::string& pem) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "find_fetched_ssh_agent_key ...");
    const std::vector<uint8_t> blob = rfc4253KeyOf(pem, "find_fetched_ssh_agent_key rfc4253_key_not_found.");
    if (blob.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "find_fetched_ssh_agent_key skipped [no_rfc4253_key_in_pem].");
        return nullptr;
    }
    for (const auto& key : _preFetchedKeys) {
        if (key->equalsAsRFC4253(blob.data(), blob.size())) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "find_fetched_ssh_agent_key done (found).");
            return key.get();
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "find_fetched_ssh_agent_key done (not_found).");
    return nullptr;
}

void ZyrpSessionClientAuthHandler::_sortPreFetchedKeys() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "sort_pre_fetched_keys ...");
    if (_preFetchedKeys.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sort_pre_fetched_keys skipped [no_keys].");
        return;
    }
    std::stable_sort(_preFetchedKeys.begin(), _preFetchedKeys.end(), PreFetchedKeyPrior());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "sort_pre_fetched_keys sorted");
    _debugDumpPreFetchedKeys();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "sort_pre_fetched_keys done.");
}

void ZyrpSessionClientAuthHandler::_debugDumpPreFetchedKeys() const {
    unsigned i = 0;
    for (const auto& key : _preFetchedKeys) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "debug_dump_pre_fetched_keys pre_fetched[%u] agent=%d(rfc4253_len=%zu), path=%s(pem_len=%zu)",
                      i++, key->getRFC4253AgentKeyPtr() != nullptr ? 1 : 0, key->getRFC4253AgentKeyLength(),
                      key->getPersistentPrivateKeyPath().c_str(), key->getPersistentPrivateKeyAsPEM().size());
    }
}

size_t ZyrpSessionClientAuthHandler::_makePKATokenResponse(uint8_t* out, size_t room,
                                                           _zyr::auth::token::ZyrsaPKAToken& token) {
    if (_keysPreFetched) return _makePKATokenResponseByPreFetchedKeys(out, room, token);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp ...");
    const bool prior = _checkSessProps().isPubKeyAuthenticationPrior();
    size_t written = 0;
    for (;;) {
        if (!_keyFile && !_nextPKAFile()) break;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp on_key_file (%s).", pathOf(*_keyFile).c_str());
        const size_t n = _makePKATokenResponseOverKeyFile(out + written, room - written, token);
        if (n == 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp not_generated, go_next");
            continue;
        }
        written += n;
        if (prior) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp generated [pubkey_auth_prior]");
            break;
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp done (%zu).", written);
    return written;
}

bool ZyrpSessionClientAuthHandler::_nextPKAFile() {
    if (!_finder) _zyr::internalError<sefo::_rt::SefoIllegalStateException>(CLAZZ, __LINE__);
    _keyFile.reset(_finder->createNext());
    return _keyFile != nullptr;
}

size_t ZyrpSessionClientAuthHandler::_makePKATokenResponseByPreFetchedKeys(uint8_t* out, size_t room,
                                                                           _zyr::auth::token::ZyrsaPKAToken& token) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_by_pre_fetched_keys ...");
    const bool prior = _checkSessProps().isPubKeyAuthenticationPrior();
    size_t written = 0;
    while (!_preFetchedKeys.empty()) {
        std::unique_ptr<ZyrpSessionClientAuthKey> key = std::move(_preFetchedKeys.front());
        _preFetchedKeys.erase(_preFetchedKeys.begin());
        const size_t n = _makePKATokenResponseOnKey(
            key->getRFC4253AgentKeyPtr(), key->getRFC4253AgentKeyLength(), key->getRFC4253AgentKeyAlgorithm(),
            key->getRFC4253AgentKeyComment(), key->getPersistentPrivateKeyAsPEM(), key->getPersistentPrivateKeyPath(),
            key->getPersistentPrivateKeyCert(), out + written, room - written, token);
        if (n == 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_by_pre_fetched_keys not_generated, go_next");
            continue;
        }
        written += n;
        if (prior) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_by_pre_fetched_keys generated [pubkey_auth_prior]");
            break;
        }
    }
    _debugDumpPreFetchedKeys();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_by_pre_fetched_keys done (%zu, pre_fetched=%zu).", written,
                  _preFetchedKeys.size());
    return written;
}

size_t ZyrpSessionClientAuthHandler::_makePKATokenResponseOverKeyFile(uint8_t* out, size_t room,
                                                                      _zyr::auth::token::ZyrsaPKAToken& token) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_over_kfile ...");
    if (out == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (!_keyFile) _zyr::internalError<sefo::_rt::SefoIllegalStateException>(CLAZZ, __LINE__);
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    const bool prior = props.isPubKeyAuthenticationPrior();
    size_t written = 0;
    for (;;) {
        std::unique_ptr<SefoPKITextEncodedCredential> block(_keyFile->createNextKeyAsPEM());
        if (!block) {
            _keyFile.reset();
            break;
        }
        const std::string& pem = block->getContent();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_over_kfile on_pem (%s, %zu).", block->getSignature().c_str(),
                      pem.size());
        if (!isPrivateKeyBlock(*block)) continue;
        std::vector<uint8_t> blob;
        if (props.getSshKeyAgentAuthentication()) {
            blob = rfc4253KeyOf(pem, "make_pka_resp_over_kfile rfc4253_key_not_found.");
        }
        std::unique_ptr<sefo::security::cert::SefoCertificate> certificate;
        try {
            certificate = _findPKATokenCertificate(*_keyFile);
        } catch (const sefo::io::SefoIOException& e) {
            throw ZyrsaAuthException(CLAZZ, __LINE__, &e);
        }
        const size_t n =
            _makePKATokenResponseOnKey(blob.empty() ? nullptr : blob.data(), blob.size(), "", "", pem,
                                       pathOf(*_keyFile), certificate.get(), out + written, room - written, token);
        if (n == 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_over_kfile not_generated, go_next");
            continue;
        }
        written += n;
        if (prior) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_over_kfile generated [pubkey_auth_prior].");
            break;
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_resp_over_kfile done (%zu).", written);
    return written;
}

std::unique_ptr<sefo::security::cert::SefoCertificate> ZyrpSessionClientAuthHandler::_findPKATokenCertificate(
    const _zyr::security::ZyrsKeyFile& keyFile) const {
    if (!keyFile.hasPath()) return nullptr;
    std::string base = keyFile.getName();
    if (base.size() >= 4 && strcasecmp(base.c_str() + base.size() - 4, ".key") == 0) base.resize(base.size() - 4);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "find_rsa_cert on_key_file (%s, base_name=%s).", pathOf(keyFile).c_str(),
                  base.c_str());
    std::string directory;
    try {
        std::unique_ptr<_zyr::_rt::ZyrFile> parent(keyFile.createParent());
        if (!parent) return nullptr;
        directory = parent->getNormalizedPath();
    } catch (const sefo::io::SefoIOException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, &e);
    }
    for (const char* extension : {".crt", ".cer"}) {
        std::unique_ptr<_zyr::security::ZyrsX509File> file(
            _zyr::security::ZyrsX509File::createInstance(directory + "/" + base + extension));
        if (!file->exists()) continue;
        while (file->hasNextX509()) {
            if (file->hasNextCertificate()) {
                std::unique_ptr<sefo::security::cert::SefoCertificate> certificate(file->createNextCertificate());
                if (certificate) return certificate;
            }
            std::unique_ptr<SefoPKITextEncodedCredential> other(file->createNextAsPEM());
        }
    }
    return nullptr;
}

namespace {

// The notice as the log keeps it: without the account ("at user@host") it
// ends with, since no user name goes into a log.
std::string withoutAccount(const std::string& notice) {
    const std::string::size_type at = notice.rfind(" for public key at ");
    return at == std::string::npos ? notice : notice.substr(0, at) + " for public key";
}

}  // namespace

std::string ZyrpSessionClientAuthHandler::_authenticatingNotice(const std::string& path, bool agent,
                                                                const std::string& comment,
                                                                const std::string& algorithm) const {
    const ZyrpSessionSecurityProperties& props = _checkSessProps();
    std::string notice = "Authenticating with a key";
    if (!path.empty()) notice += " of " + path;
    if (agent) {
        notice += " using SSH agent";
        if (path.empty() && (!comment.empty() || !algorithm.empty())) {
            notice += " (" + comment + (!comment.empty() && !algorithm.empty() ? ", " : "") + algorithm + ")";
        }
    }
    notice += " for public key";
    const std::string user = props.getUsername();
    const std::string host = props.getRemoteHostname();
    notice += !user.empty() && !host.empty() ? " at " + user + "@" + host : std::string(" at remote site");
    return notice;
}

size_t ZyrpSessionClientAuthHandler::_makePKATokenResponseOnKey(
    const uint8_t* blob, size_t blobLength, const std::string& algorithm, const std::string& comment,
    const std::string& pem, const std::string& path, const sefo::security::cert::SefoCertificate* certificate,
    uint8_t* out, size_t room, _zyr::auth::token::ZyrsaPKAToken& token) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key rfc4253_len=%zu, pem_len=%zu, path=%s, cert=%p ...",
                  blobLength, pem.size(), path.c_str(), static_cast<const void*>(certificate));
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    bool agent = blob != nullptr && blobLength != 0;
    const auto bindPrivateKey = [&] {
        if (certificate != nullptr) {
            token.setPrivateKeyToSign(pem.data(), pem.size(), *certificate);
        } else {
            token.setPrivateKeyToSign(pem.data(), pem.size());
        }
    };
    if (agent) {
        try {
            if (certificate != nullptr) {
                token.setRFC4253PublicKeyToSign(blob, blobLength, *certificate);
            } else {
                token.setRFC4253PublicKeyToSign(blob, blobLength);
            }
        } catch (const _zyr::auth::ZyrsaUnsupportedAuthKeyException& e) {
            printSkip(skipText("Loading the key was skipped (", path, e.getMessages()), &e);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key skipped [ecurve_key_not_supported].");
            return 0;
        } catch (const ZyrsaAuthException&) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key cannot_sign_via_rfc4253_key_by_key_agent");
            if (pem.empty()) return 0;
            bindPrivateKey();
            agent = false;
        }
    } else {
        bindPrivateKey();
    }

    if (!props.isPubKeyAuthenticationPrior() || _presetPassphrase) {
        try {
            token.makeResponse(props.getPassphrase());
        } catch (const ZyrsaAuthException& e) {
            printSkip(
                skipText("Loading the key or creating response for authentication was failed (", path, e.getMessages()),
                &e);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key skipped [make_resp_failed].");
            return 0;
        }
    } else if (!_loadKeyAskingPassphrase(path, _authenticatingNotice(path, agent, comment, algorithm), agent, token)) {
        return 0;
    }

    size_t length = room;
    uint32_t error = 0;
    if (!token.queryResponse(out, length, error)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key aborted [query_failed].");
        throw ZyrpException(CLAZZ, __LINE__, "Querying a response was failed.", 0);
    }
    if (const sefo::security::key::SefoPrivateKey* key = token.getPrivateKey()) {
        _clientPrivateKey.reset(key->createClone());
        token.removePrivateKey();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key done (%zu).", length);
    return length;
}

bool ZyrpSessionClientAuthHandler::_loadKeyAskingPassphrase(const std::string& path, const std::string& noticeText,
                                                            bool agent, _zyr::auth::token::ZyrsaPKAToken& token) {
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    std::string notice = noticeText;
    std::string firstFailure;
    try {
        // A key without a pass phrase loads at once; the stored pass phrase,
        // which may be a password, is not tried on it.
        token.makeResponse("");
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key key_loaded [without_passphrase].");
        if (!notice.empty()) {
            _ZYR_CLITerminalLog(false, "%s", notice.c_str());
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", withoutAccount(notice).c_str());
        }
        return true;
    } catch (const ZyrsaAuthException& e) {
        if (agent) {
            // The agent signs without a pass phrase; its failure is final.
            printSkip(
                skipText("Loading the key or creating response for authentication was failed (", path, e.getMessages()),
                &e);
            return false;
        }
        firstFailure = e.getMessages();
    }
    for (int i = 0; i < props.getNumberOfPasswordPrompts(); ++i) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key request_pphrase_for_rsa_key ...");
        if (!notice.empty()) _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", withoutAccount(notice).c_str());
        const bool asked = props.getPassphrase().empty();
        _requestPassphrase("Passphrase for the key", notice, true);
        if (asked && !props.getPassphrase().empty()) _passphraseForKey = true;
        const uint16_t reason = reasonBySignal();
        if (reason == ZyrpReasonCodes::REASON_ABORT_BY_RL_SIGNAL || reason == ZyrpReasonCodes::REASON_ABORT_BY_APP) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw ZyrpException(CLAZZ, __LINE__, reason);
        }
        try {
            token.makeResponse(props.getPassphrase());
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key key_loaded.");
            return true;
        } catch (const ZyrsaAuthException& e) {
            if (props.getPassphrase().empty()) {
                printSkip(skipText("Loading the key was skipped (", path, e.getMessages()), &e);
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key skipped [passphrase_empty].");
                return false;
            }
            _clearPassphrase();
            notice.clear();
        }
    }
    printSkip(skipText("Loading the key or creating response for authentication was failed (", path, firstFailure),
              nullptr);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_pka_token_resp_on_key skipped [over_limit_num_pw_prompts].");
    return false;
}

}  // namespace _zyr::proto::security
