/*
 * Answers the accepting side's authentication challenge for the requesting side. loadChallenge
 * splits the challenge into tokens and sets up the search for private keys; makeResponse then
 * walks the tokens in one or two passes and writes the answers back to back into _response, from
 * which getResponse copies them. After a refusal, canMakeFurtherResponse tells whether another
 * makeResponse is worth trying. The passes share the pass phrase held in the session properties,
 * the flag _passphraseForKey that marks it as a key's own secret, and the count of password
 * answers. Until loadChallenge has run there are no tokens, so nothing can be answered.
 */
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthHandler.h"

#include <new>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaChallengeResponseToken.h"
#include "engine/protocol/auth/ZyrsaEncryptedToken.h"
#include "engine/protocol/auth/ZyrsaKeyFileFinder.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/auth/ZyrsaSimpleKindDigestToken.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthKey.h"
#include "engine/protocol/security/ZyrpSessionSecurityProperties.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyrInternalError.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoSystem.h"
#include "sefo/security/base/SefoPrivateKey.h"

namespace _zyr::proto::security {

namespace {

const char* const CLAZZ = "_zyr::proto::security::ZyrpSessionClientAuthHandler";
const char* const QUERY_FAILED = "Querying a response was failed.";

using _zyr::auth::ZyrsaAuthException;
using _zyr::auth::token::ZyrsaAuthToken;

// The kinds answered from the pass phrase. They are the ones _canMakeResponse holds back on an
// unprotected session; a public key token is not among them.
bool isPasswordKind(uint8_t type) {
    return type == ZyrsaAuthToken::TYPE_HASHED_ || type == ZyrsaAuthToken::TYPE_CHRESP_ ||
           type == ZyrsaAuthToken::TYPE_PASSWORD_ || type == ZyrsaAuthToken::TYPE_ENCRYPTED_;
}

}  // namespace

ZyrpSessionClientAuthHandler* ZyrpSessionClientAuthHandler::createInstance(ZyrpProtectedKeyManager* keyManager,
                                                                           ZyrpSessionSecurityProperties* properties) {
    try {
        return new ZyrpSessionClientAuthHandler(keyManager, properties);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Both pointers are stored unchecked. A null keyManager counts as an unprotected session in
// _isSessionProtected, while null properties raise an internal error at the first _checkSessProps.
ZyrpSessionClientAuthHandler::ZyrpSessionClientAuthHandler(ZyrpProtectedKeyManager* keyManager,
                                                           ZyrpSessionSecurityProperties* properties)
    : _keyManager(keyManager), _properties(properties), _lastAnsweredKind(ZyrsaAuthToken::TYPE_UNDEF_) {}

ZyrpSessionClientAuthHandler::~ZyrpSessionClientAuthHandler() {
    // Wipes the answer, which may contain a password, before its memory is given back.
    _resetResponse();
    _passwordAnswers = 0;
}

ZyrpSessionSecurityProperties& ZyrpSessionClientAuthHandler::_checkSessProps() const {
    if (_properties == nullptr) _zyr::internalError<sefo::_rt::SefoIllegalStateException>(CLAZZ, __LINE__);
    return *_properties;
}

void ZyrpSessionClientAuthHandler::removeClientPrivateKey() {
    _clientPrivateKey.reset();
}

void ZyrpSessionClientAuthHandler::loadChallenge(const uint8_t* challenge, uint16_t length,
                                                 const std::string& privateKeysSearchDir,
                                                 const std::vector<std::string>& privateKeyPathDescriptions,
                                                 const std::string& privateKeyPathDescriptionSelector,
                                                 const std::string& username) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_challenge ...");
    // A new challenge replaces the previous one: its tokens are never
    // answered again.
    std::vector<std::unique_ptr<ZyrsaAuthToken>> tokens;
    try {
        // Tokens lie back to back without a count. For a challenge of 50 bytes whose first token
        // takes 20 and second 30, offset runs 0, 20, 50 and the loop ends. An empty challenge
        // gives no tokens.
        size_t offset = 0;
        while (offset < length) {
            size_t consumed = 0;
            tokens.emplace_back(ZyrsaAuthToken::createByLoad(challenge + offset, length - offset, consumed));
            offset += consumed;
        }
    } catch (const ZyrsaAuthException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_challenge aborted [auth_exception].");
        throw ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
    // Swapped in only after the whole challenge has been parsed, so a malformed one leaves the
    // previous tokens and settings in place.
    _tokens.swap(tokens);
    _loadParamsToMakeResponse(privateKeysSearchDir, privateKeyPathDescriptions, privateKeyPathDescriptionSelector,
                              username);
    // Has to come last: it reads the tokens and the search settings stored just above.
    _resetForChallenge();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_challenge done.");
}

void ZyrpSessionClientAuthHandler::_loadParamsToMakeResponse(const std::string& searchDir,
                                                             const std::vector<std::string>& descriptions,
                                                             const std::string& selector, const std::string& username) {
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    _privateKeysSearchDir = searchDir;
    _privateKeyPathDescriptions = descriptions;
    _privateKeyPathDescriptionSelector = selector;
    _username = username;
    // Decided before this challenge prompts for anything. When true, because there is no user name
    // or a pass phrase is already set, _requestPassphrase does not prompt and _clearPassphrase
    // does not erase.
    _presetPassphrase = _username.empty() || !props.getPassphrase().empty();
}

void ZyrpSessionClientAuthHandler::_resetForChallenge() {
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    _passwordKindChallenge = false;
    _publicKeyChallenge = false;
    // Records what the challenge asks for, whether or not the client's settings allow an answer;
    // makeResponse and canMakeFurtherResponse combine the flags with the settings themselves.
    for (const auto& token : _tokens) {
        if (isPasswordKind(token->getType())) _passwordKindChallenge = true;
        if (token->getType() == ZyrsaAuthToken::TYPE_PKA_) _publicKeyChallenge = true;
    }
    // The old finder is destroyed before the new one is created. If creation throws, _finder stays
    // null, a case canMakeFurtherResponse tests for.
    _finder.reset();
    _finder.reset(_zyr::auth::ZyrsaKeyFileFinder::createForPrivateKey(
        _privateKeysSearchDir, ".key", _privateKeyPathDescriptions, _privateKeyPathDescriptionSelector,
        sefo::_rt::SefoSystem::getCurrentUsername(), props.getPassphrase(), props.getUsername()));
    _keyFile.reset();
    // The result chooses the source of keys that canMakeFurtherResponse looks at later: the
    // pre-fetched list when true, the finder when false.
    _keysPreFetched = _preFetchPKAKeys();
}

void ZyrpSessionClientAuthHandler::_resetResponse() {
    // The whole buffer is wiped, not just _responseLength bytes, because a pass that threw may
    // have written answers without recording their length. OPENSSL_cleanse is used because a
    // compiler may drop a plain fill of memory that is not read again.
    OPENSSL_cleanse(_response.data(), _response.size());
    _responseLength = 0;
    _clientPrivateKey.reset();
}

void ZyrpSessionClientAuthHandler::makeResponse() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp ...");
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    _resetResponse();
    _printPermissionDenied();
    // Tells about this call alone; _canMakeResponse sets it again when it holds back a password.
    _passwordRefused = false;
    try {
        if (!props.isPubKeyAuthenticationPrior()) {
            // Nothing could use the answer when only password kinds are
            // asked for and they may not be sent.
            if (_publicKeyChallenge || _isSessionProtected()) {
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp request_pphrase_no_pubkey_prior ...");
                _requestPassphrase("", "", true);
            }
            // In this mode the pass phrase asked for above serves both kinds of token. Were it
            // marked as a key's own, _makePasswordKindResponse would erase it and prompt a second
            // time.
            _passphraseForKey = false;
            _responseLength = static_cast<uint16_t>(_makeResponse(true, true));
        } else {
            // Keys go first and alone. The password pass runs only when they gave no bytes, so the
            // user is not asked for a password while a key can still be offered. Each further
            // makeResponse starts with the keys again.
            _responseLength = static_cast<uint16_t>(_makeResponse(false, true));
            if (_responseLength == 0) _responseLength = static_cast<uint16_t>(_makeResponse(true, false));
        }
    } catch (const sefo::_rt::SefoStdException&) {
        // A pass phrase that was prompted for does not survive a failed attempt. _responseLength
        // is still 0 in these handlers, so getResponse has nothing to hand out afterwards.
        _clearPassphrase();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp aborted [std_exception].");
        throw;
    } catch (const sefo::_rt::SefoRuntimeException&) {
        _clearPassphrase();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp aborted [run_time_exception].");
        throw;
    } catch (const ZyrpException&) {
        _clearPassphrase();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp aborted [zyr_proto_exception].");
        throw;
    }
    // A held-back password is an error only when nothing else was answered. If a public key gave
    // 200 bytes, they are sent and the refusal shows in the log alone. An empty answer without a
    // refusal returns normally.
    if (_responseLength == 0 && _passwordRefused) {
        _clearPassphrase();
        throw ZyrpException(CLAZZ, __LINE__,
                            "Password authentication was refused: the session is not protected by a verified "
                            "server key.",
                            msg::ZyrpReasonCodes::REASON_AUTH_FAILED);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp done (len=%u).", static_cast<unsigned>(_responseLength));
}

size_t ZyrpSessionClientAuthHandler::_makeResponse(bool passwordKinds, bool publicKeys) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp pw_auth=%d pubkey_auth=%d ...", passwordKinds ? 1 : 0,
                  publicKeys ? 1 : 0);
    // Lets the whole pass count as one password answer, however many password tokens it holds.
    bool firstPasswordAnswer = true;
    // The prompt limit is judged once per pass: the first answer of a pass
    // must not shut out the other tokens of the same pass.
    _passwordAnswersAtPassStart = _passwordAnswers;
    size_t written = 0;
    for (const auto& token : _tokens) {
        if (!_canMakeResponse(token.get(), passwordKinds, publicKeys)) continue;
        try {
            // Each answer starts where the last one ended: after 100 bytes the next token writes
            // at offset 100 with 100 bytes less room. A skipped token leaves no gap.
            written += _makeResponse(_response.data() + written, RESPONSE_CAPACITY_ - written, token.get(),
                                     firstPasswordAnswer);
        } catch (const ZyrsaAuthException& e) {
            throw ZyrpException(CLAZZ, __LINE__, &e, 0);
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp done (resp_len=%zu).", written);
    return written;
}

bool ZyrpSessionClientAuthHandler::_canAnswerModule(bool enabled, bool& noticePrinted, const char* notice,
                                                    bool limited) {
    if (!enabled && !noticePrinted) {
        _ZYR_CLITerminalLog(true, "%s", notice);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", notice);
        // The flag belongs to the caller's module, so its notice appears once and not again at
        // each retry.
        noticePrinted = true;
    }
    // With a limit of 3 and 2 answers at the start of the pass, two password tokens are both
    // accepted, although the first of them raises _passwordAnswers to 3. The next pass starts at 3
    // and accepts neither.
    return enabled && (!limited || _isUnderLimitOfPwAuthPrompts(_passwordAnswersAtPassStart));
}

bool ZyrpSessionClientAuthHandler::_canMakeResponse(ZyrsaAuthToken* token, bool passwordKinds, bool publicKeys) {
    if (token == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    bool answer = false;
    // The module picks the client setting that applies. The kind of pass is tested before
    // _canAnswerModule, so a pass for public keys alone does not print notices about disabled
    // password modules.
    switch (token->getModule()) {
        case MODULE_LOCAL_PASSWORD_:
            answer =
                passwordKinds && _canAnswerModule(props.isLocalPasswordAuthentication(), _localPasswordNoticePrinted,
                                                  "Local password authentication was skipped subject to client "
                                                  "configuration.",
                                                  true);
            break;
        case MODULE_PAM_:
            answer = passwordKinds &&
                     _canAnswerModule(props.isPamAuthentication(), _pamNoticePrinted,
                                      "PAM authentication was skipped subject to client configuration.", true);
            break;
        case MODULE_PUBLIC_KEY_:
            answer = publicKeys &&
                     _canAnswerModule(props.isPubKeyAuthentication(), _publicKeyNoticePrinted,
                                      "Public key authentication was skipped subject to client configuration.", false);
            break;
        case MODULE_WINDOWS_LOGON_:
            answer =
                passwordKinds &&
                _canAnswerModule(props.isWinLogonUserAuthentication(), _winLogonNoticePrinted,
                                 "Windows logon authentication was skipped subject to client configuration.", true);
            break;
        default:
            // A token of an unknown module is passed over, so the others can still be answered; an
            // unknown type within a known module makes _makeResponse throw.
            return false;
    }
    // A password sent over a session that is not encrypted under a verified
    // server key could be read or taken by whoever answers in its place.
    if (answer && isPasswordKind(token->getType()) && !_isSessionProtected()) {
        // Logged once for each makeResponse call, however many password tokens are held back; the
        // flag then lets makeResponse explain an empty answer.
        if (!_passwordRefused) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Password authentication was skipped: the session is not protected by a verified server "
                         "key.");
        }
        _passwordRefused = true;
        return false;
    }
    return answer;
}

// A loaded key is not enough: message encryption must also have been decided for the session
// before a password may go out.
bool ZyrpSessionClientAuthHandler::_isSessionProtected() const {
    return _keyManager != nullptr && _keyManager->isProtectedKeyLoaded() &&
           _checkSessProps().isMessageEncryptionDecided();
}

size_t ZyrpSessionClientAuthHandler::_makeResponse(uint8_t* out, size_t room, ZyrsaAuthToken* token,
                                                   bool& firstPasswordAnswer) {
    if (token == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Tokens stay in _tokens between calls of makeResponse, so the same object may be answered
    // again on a retry and has to start afresh.
    token->resetToMakeResponse();
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    const uint8_t type = token->getType();
    size_t length = 0;
    switch (type) {
        case ZyrsaAuthToken::TYPE_HASHED_:
            length = _makePasswordKindResponse(out, room, *token,
                                               "make_resp request_pphrase_with_pubkey_auth_prior_for_hashed ...");
            _lastAnsweredKind = type;
            break;
        case ZyrsaAuthToken::TYPE_CHRESP_:
        case ZyrsaAuthToken::TYPE_PASSWORD_:
        case ZyrsaAuthToken::TYPE_ENCRYPTED_:
            length = _makePasswordKindResponse(
                out, room, *token,
                type == ZyrsaAuthToken::TYPE_CHRESP_
                    ? "make_resp request_pphrase_with_pubkey_auth_prior_for_chresp ..."
                    : (type == ZyrsaAuthToken::TYPE_PASSWORD_
                           ? "make_resp request_pphrase_with_pubkey_auth_prior_for_plain_pw ..."
                           : "make_resp request_pphrase_with_pubkey_auth_prior_for_encrypted_pw ..."));
            if (length != 0) _lastAnsweredKind = type;
            break;
        case ZyrsaAuthToken::TYPE_PKA_: {
            auto& pka = static_cast<_zyr::auth::token::ZyrsaPKAToken&>(*token);
            // Set before the answer is made, since it decides whether elliptic curve keys may
            // sign.
            pka.setECurveKeySignable(props.getECurvePubKeyAuthentication());
            length = _makePKATokenResponse(out, room, pka);
            if (length != 0) _lastAnsweredKind = type;
            // Returns ahead of the counting below: a public key answer does not use up a password
            // prompt.
            return length;
        }
        default:
            throw ZyrsaAuthException(CLAZZ, __LINE__, std::string("Unknown type of token."));
    }
    // Reached by password kinds alone. Two of them in one pass raise the count by 1, because the
    // caller's flag is cleared after the first.
    if (firstPasswordAnswer) {
        ++_passwordAnswers;
        firstPasswordAnswer = false;
    }
    return length;
}

size_t ZyrpSessionClientAuthHandler::_makePasswordKindResponse(uint8_t* out, size_t room, ZyrsaAuthToken& token,
                                                               const char* step) {
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", step);
    // The pass phrase of a local key is the user's own secret: it is never
    // offered to the peer as a password.
    if (_passphraseForKey) {
        // Erasing also makes the request below prompt anew, since _requestPassphrase skips a pass
        // phrase that is already there; a preset one is not asked for again.
        props.erasePassphrase();
        _passphraseForKey = false;
    }
    _requestPassphrase();
    if (token.getType() == ZyrsaAuthToken::TYPE_CHRESP_) {
        auto& chresp = static_cast<_zyr::auth::token::ZyrsaChallengeResponseToken&>(token);
        // Type 1 is the one kind handled, and the unchecked cast to ZyrsaSimpleKindDigestToken
        // below rests on this test.
        if (chresp.getChallengeResponseType() != 1) {
            throw ZyrpException(CLAZZ, __LINE__, "Unknown type of challenge response.", 0);
        }
        static_cast<_zyr::auth::token::ZyrsaSimpleKindDigestToken&>(token).setUsername(_username);
    } else if (token.getType() == ZyrsaAuthToken::TYPE_ENCRYPTED_) {
        // The key has to be in the token before makeResponse is called on it.
        _setupKeyToEncrypt(&token);
    }
    token.makeResponse(props.getPassphrase());
    // Goes in as the room left in the buffer and comes back as the length of the answer.
    size_t length = room;
    uint32_t error = 0;
    if (!token.queryResponse(out, length, error)) throw ZyrpException(CLAZZ, __LINE__, QUERY_FAILED, 0);
    return length;
}

void ZyrpSessionClientAuthHandler::_setupKeyToEncrypt(ZyrsaAuthToken* token) {
    if (token == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_keyManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    size_t required = 0;
    try {
        // A size query that is expected to throw: the exception carries the key length. A normal
        // return is treated as an internal error.
        _keyManager->getDataEncryptionKeyBytes(nullptr, 0);
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        required = static_cast<size_t>(e.getRequired());
    }
    std::unique_ptr<_zyr::security::ZyrsSecretBytes> key;
    try {
        key = std::make_unique<_zyr::security::ZyrsSecretBytes>(required);
    } catch (const std::bad_alloc& e) {
        // Translated so that makeResponse, which catches SefoStdException but not bad_alloc, still
        // clears the pass phrase.
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    _keyManager->getDataEncryptionKeyBytes(key->data(), key->size());
    static_cast<_zyr::auth::token::ZyrsaEncryptedToken&>(*token).setKeyToEncrypt(key->data(), key->size(), 0);
}

void ZyrpSessionClientAuthHandler::_requestPassphrase(const std::string& prompt, const std::string& prePrompt,
                                                      bool keyFlag) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "request_pphrase ...");
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    if (_presetPassphrase) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "request_pphrase skipped [not_required].");
        return;
    }
    if (_username.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "request_pphrase skipped [username_empty].");
        return;
    }
    // Lets several tokens share one prompt: the first password token of a pass asks, the second
    // finds the pass phrase set and uses it.
    if (!props.getPassphrase().empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "request_pphrase skipped [non_empty_already_set].");
        return;
    }
    props.requestPassphrase(prompt, prePrompt, keyFlag);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "request_pphrase done.");
}

void ZyrpSessionClientAuthHandler::_requestPassphrase() {
    _requestPassphrase("", "", false);
}

void ZyrpSessionClientAuthHandler::_clearPassphrase() {
    // A preset pass phrase is kept, because _requestPassphrase would not prompt for a replacement.
    if (_presetPassphrase) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "clear_pphrase skipped [not_required].");
        return;
    }
    _checkSessProps().erasePassphrase();
    _passphraseForKey = false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "clear_pphrase done.");
}

// Runs at the start of makeResponse: a kind already answered means that the earlier answer did not
// let the user in. With a limit of 3, a retry after 2 password answers prints the invitation to
// try again, and after 3 the plain denial. A public key answer also gets the plain text, and a
// first attempt prints nothing.
void ZyrpSessionClientAuthHandler::_printPermissionDenied() const {
    if (!_checkSessProps().isPubKeyAuthenticationPrior() || _lastAnsweredKind == ZyrsaAuthToken::TYPE_UNDEF_) return;
    const bool again = _lastAnsweredKind != ZyrsaAuthToken::TYPE_PKA_ && _isUnderLimitOfPwAuthPrompts();
    _ZYR_CLITerminalLog(true, "%s", again ? "Permission denied, please try again." : "Permission denied.");
}

bool ZyrpSessionClientAuthHandler::_isUnderLimitOfPwAuthPrompts() const {
    return _isUnderLimitOfPwAuthPrompts(_passwordAnswers);
}

bool ZyrpSessionClientAuthHandler::_isUnderLimitOfPwAuthPrompts(int count) const {
    // A limit of 3 lets counts 0, 1 and 2 through; a limit of 0 allows no password answer at all.
    return count < _checkSessProps().getNumberOfPasswordPrompts();
}

uint16_t ZyrpSessionClientAuthHandler::getResponse(uint8_t* buffer, uint16_t size) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_resp ...");
    // A null buffer serves as the size query and raises the exception even when the answer is
    // empty, then with a length of 0.
    if (buffer == nullptr || size < _responseLength) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_resp aborted [insuff_buf_exception].");
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, _responseLength);
    }
    std::copy(_response.begin(), _response.begin() + _responseLength, buffer);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_resp done (len=%u).", static_cast<unsigned>(_responseLength));
    return _responseLength;
}

bool ZyrpSessionClientAuthHandler::canMakeFurtherResponse() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_make_further_resp ...");
    ZyrpSessionSecurityProperties& props = _checkSessProps();
    // Without public key priority one pass has already answered all it could, so there is no
    // second kind left to fall back on.
    if (!props.isPubKeyAuthenticationPrior()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_make_further_resp done (0, no_pubkey_auth_prior).");
        return false;
    }
    if (!props.getAuthenticationRetrySupport()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_make_further_resp done (0, no_auth_retry).");
        return false;
    }
    if (_publicKeyChallenge && props.isPubKeyAuthentication()) {
        // One key file may hold several keys, so the file in progress is asked before looking for
        // further ones.
        if (_keyFile && _keyFile->hasNextKey()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_make_further_resp done (1, parsing_key_file).");
            return true;
        }
        // Once keys were pre-fetched, an empty list means that none are left, and the finder is
        // not consulted.
        if (_keysPreFetched ? !_preFetchedKeys.empty() : (_finder && _finder->hasNext())) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_make_further_resp done (1, finding_key_file).");
            return true;
        }
    }
    // Any enabled password setting is enough here; the token's own module and the protection of
    // the session are judged in makeResponse. True therefore means that another try may give an
    // answer, not that it will.
    if (_passwordKindChallenge && (props.isPamAuthentication() || props.isWinLogonUserAuthentication() ||
                                   props.isLocalPasswordAuthentication())) {
        // Uses the current count rather than the one kept at the start of a pass, because this
        // question is asked between passes.
        const bool under = _isUnderLimitOfPwAuthPrompts();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_make_further_resp done (%d, under_limit_pw_auth_prompts).",
                      under ? 1 : 0);
        return under;
    }
    return false;
}

}  // namespace _zyr::proto::security
