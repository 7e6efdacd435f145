#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxySecurityInteractionHandler.h"

#include <openssl/crypto.h>

#include <chrono>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyShared.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/rt/SefoStdException.h"
#include "zyrtpipc/cmd/term/confirm.h"

namespace _zyr::_pi::terminal {

namespace {
const char SECURITY_HANDLER_TAG_[] = "_zyr/_pi/terminal/ZyrTerminalProxySecurityInteractionHandler";
const char USERNAME[] = "a user name";
const char PASSPHRASE[] = "a passphrase";
const char KNOWN_HOST[] = "a response for an unknown server key";
const char PROXY_CREDENTIALS[] = "credentials for the proxy";

void setBool(ZYRTPIPC_DataArgBool& field, bool value) {
    field.value = value ? 1 : 0;
    field.unset = 0;
}
}  // namespace

ZyrTerminalProxySecurityInteractionHandler::~ZyrTerminalProxySecurityInteractionHandler() {
    _wipeAnswer();
}

void ZyrTerminalProxySecurityInteractionHandler::setup(uint16_t termId, ZyrTerminalProxySender* sender) {
    std::lock_guard<std::mutex> lock(_mutex);
    _termId = termId;
    _sender = sender;
    _setUp = true;
}

void ZyrTerminalProxySecurityInteractionHandler::teardown() {
    std::lock_guard<std::mutex> lock(_mutex);
    _setUp = false;
    _condition.notify_all();
}

bool ZyrTerminalProxySecurityInteractionHandler::cancel() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_asking) return false;
    _cancelled = true;
    _condition.notify_all();
    return true;
}

bool ZyrTerminalProxySecurityInteractionHandler::isAsking() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _asking;
}

void ZyrTerminalProxySecurityInteractionHandler::_raiseCancelled(const char* description, int line) {
    throw _zyr::auth::ZyrsaAuthException(
        SECURITY_HANDLER_TAG_, line,
        std::string("Could not confirm ") + description + ". A user might cancel entering it.");
}

void ZyrTerminalProxySecurityInteractionHandler::_wipeAnswer() {
    OPENSSL_cleanse(_textAnswer.data(), _textAnswer.size());
    _textAnswer.clear();
}

void ZyrTerminalProxySecurityInteractionHandler::_abandon() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _condition.notify_all();
    }
    throw sefo::_rt::SefoStdException(SECURITY_HANDLER_TAG_, __LINE__, "The confirmation request could not be sent.");
}

template <class Request>
void ZyrTerminalProxySecurityInteractionHandler::_ask(Request* request, void (*release)(Request*),
                                                      const char* description) {
    std::unique_lock<std::mutex> lock(_mutex);
    while (_setUp && (_asking || _answerReady)) _condition.wait_for(lock, WAIT_STEP);
    if (!_setUp) {
        release(request);
        _raiseCancelled(description, __LINE__);
    }
    const uint32_t cmdId = request->head.req.cmd_id;
    uint16_t seq = 0;
    // Held across the push: the answer cannot be delivered before the open
    // question knows its sequence.
    if (_sender == nullptr || !_sender->pushCommandRequest(&request->head.req, &seq)) {
        release(request);
        lock.unlock();
        _abandon();
    }
    // The request belongs to the sender now. The question opens only with
    // its own command id and sequence in place, so that an answer to an
    // earlier one never matches it.
    _question.cmd_id = cmdId;
    _question.seq = seq;
    _asking = true;
    _cancelled = false;
}

void ZyrTerminalProxySecurityInteractionHandler::_waitForAnswer(const char* description) {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_answerReady) {
        _condition.wait_for(lock, WAIT_STEP);
        // A sender that stopped writing never delivers the request.
        if (!_answerReady && (!_setUp || _cancelled || _sender->isDisabled())) {
            _asking = false;
            _cancelled = false;
            _condition.notify_all();
            _raiseCancelled(description, __LINE__);
        }
    }
}

std::string ZyrTerminalProxySecurityInteractionHandler::_takeResultAsString(const char* description) {
    _waitForAnswer(description);
    std::lock_guard<std::mutex> lock(_mutex);
    std::string answer = _textAnswer;
    _wipeAnswer();
    _answerReady = false;
    _condition.notify_all();
    return answer;
}

bool ZyrTerminalProxySecurityInteractionHandler::_takeResultAsBool(const char* description) {
    _waitForAnswer(description);
    std::lock_guard<std::mutex> lock(_mutex);
    const bool answer = _boolAnswer;
    _answerReady = false;
    _condition.notify_all();
    return answer;
}

std::string ZyrTerminalProxySecurityInteractionHandler::onUsernameRequested(const std::string& hostname,
                                                                            const std::string&) {
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "ON USERNAME REQUESTED");
    __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_USER* request = ZYRTPIPC_CreateCmdReqTermConfirmUser();
    if (request == nullptr || !setText(request->hostname, hostname)) {
        ZYRTPIPC_ReleaseCmdReqTermConfirmUser(request);
        _abandon();
    }
    request->head.term_id = _termId;
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "CONFIRM USERNAME : term_id=%u, hostname=%s(%d)", _termId,
                request->hostname.value, request->hostname.unset);
    _ask(request, ZYRTPIPC_ReleaseCmdReqTermConfirmUser, USERNAME);
    std::string answer = _takeResultAsString(USERNAME);
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "USERNAME taken.");
    return answer;
}

std::string ZyrTerminalProxySecurityInteractionHandler::onPassphraseRequested(const std::string& hostname,
                                                                              const std::string& username,
                                                                              const std::string& prompt,
                                                                              const std::string& prePrompt,
                                                                              const std::string&) {
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "ON PASSPHRASE REQUESTED");
    __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_PASSPHRASE* request = ZYRTPIPC_CreateCmdReqTermConfirmPassphrase();
    if (request == nullptr || !setText(request->hostname, hostname) || !setText(request->username, username) ||
        !setText(request->prompt_message, prompt) || !setText(request->pre_prompt_message, prePrompt)) {
        ZYRTPIPC_ReleaseCmdReqTermConfirmPassphrase(request);
        _abandon();
    }
    request->head.term_id = _termId;
    // The pre-prompt names the user: only its length is traced.
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_,
                "CONFIRM PASSPHRASE : term_id=%u, hostname=%s(%d), prompt=%s(%d), pre_prompt=(%zu)(%d)", _termId,
                request->hostname.value, request->hostname.unset, request->prompt_message.value,
                request->prompt_message.unset, prePrompt.size(), request->pre_prompt_message.unset);
    _ask(request, ZYRTPIPC_ReleaseCmdReqTermConfirmPassphrase, PASSPHRASE);
    std::string answer = _takeResultAsString(PASSPHRASE);
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "PASSPHRASE taken.");
    return answer;
}

bool ZyrTerminalProxySecurityInteractionHandler::onProxyCredentialsRequested(const std::string& proxyName,
                                                                             const std::string& realm,
                                                                             std::string& username,
                                                                             std::string& password) {
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "ON PROXY CREDENTIALS REQUESTED");
    std::string prePrompt = "Login as for an HTTP proxy";
    if (!proxyName.empty()) prePrompt += " (" + proxyName + ")";
    if (!realm.empty()) prePrompt += " of " + realm;
    prePrompt += ":";
    __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_PASSPHRASE* request = ZYRTPIPC_CreateCmdReqTermConfirmPassphrase();
    if (request == nullptr || !setText(request->hostname, proxyName) || !setText(request->username, "") ||
        !setText(request->prompt_message, ZYRTPIPC_TERM_CONFIRM_PROXY_PROMPT) ||
        !setText(request->pre_prompt_message, prePrompt)) {
        ZYRTPIPC_ReleaseCmdReqTermConfirmPassphrase(request);
        _abandon();
    }
    request->head.term_id = _termId;
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "CONFIRM PROXY CREDENTIALS : term_id=%u, hostname=%s(%d)", _termId,
                request->hostname.value, request->hostname.unset);
    _ask(request, ZYRTPIPC_ReleaseCmdReqTermConfirmPassphrase, PROXY_CREDENTIALS);
    std::string answer = _takeResultAsString(PROXY_CREDENTIALS);
    const size_t colon = answer.find(':');
    username.assign(answer, 0, colon);
    password = colon == std::string::npos ? std::string() : answer.substr(colon + 1);
    OPENSSL_cleanse(answer.data(), answer.size());
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "PROXY CREDENTIALS taken.");
    return true;
}

bool ZyrTerminalProxySecurityInteractionHandler::onUnknownServerKeyRequested(
    const std::string& hostname, const std::string& algorithm, const std::string& fingerPrint, bool newUnknownHostKey,
    bool hitAlternativeKnownHostKey, const std::string&) {
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "ON UKNOWN SERVER KEY REQUESTED");
    __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_KNOWN_HOST* request = ZYRTPIPC_CreateCmdReqTermConfirmKnownHost();
    if (request == nullptr || !setText(request->hostname, hostname) || !setText(request->finger_print_alg, algorithm) ||
        !setText(request->finger_print, fingerPrint)) {
        ZYRTPIPC_ReleaseCmdReqTermConfirmKnownHost(request);
        _abandon();
    }
    request->head.term_id = _termId;
    setBool(request->new_unknown_host_key, newUnknownHostKey);
    setBool(request->hit_alternative_known_host_key, hitAlternativeKnownHostKey);
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_,
                "CONFIRM KNOWN HOST : term_id=%u, hostname=%s(%d), finger_print_alg=%s(%d), finger_print=%s(%d), "
                "n/h=%d(%d)/%d(%d)",
                _termId, request->hostname.value, request->hostname.unset, request->finger_print_alg.value,
                request->finger_print_alg.unset, request->finger_print.value, request->finger_print.unset,
                request->new_unknown_host_key.value, request->new_unknown_host_key.unset,
                request->hit_alternative_known_host_key.value, request->hit_alternative_known_host_key.unset);
    _ask(request, ZYRTPIPC_ReleaseCmdReqTermConfirmKnownHost, KNOWN_HOST);
    return _takeResultAsBool(KNOWN_HOST);
}

bool ZyrTerminalProxySecurityInteractionHandler::_deliver(const __ZYRTPIPC_CMD_RESP& answer, const std::string* text,
                                                          bool accepted) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_asking || _cancelled || !ZYRTPIPC_IsCmdRespOf(&_question, &answer)) return false;
    if (text != nullptr) {
        _wipeAnswer();
        _textAnswer = *text;
    } else {
        _boolAnswer = accepted;
    }
    _asking = false;
    _answerReady = true;
    _condition.notify_all();
    return true;
}

bool ZyrTerminalProxySecurityInteractionHandler::notifyUsername(const __ZYRTPIPC_CMD_RESP& answer,
                                                                const std::string& username) {
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "NOTIFY USERNAME RESULT arrived.");
    const bool taken = _deliver(answer, &username, false);
    if (taken) ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "NOTIFY USERNAME RESULT OK");
    return taken;
}

bool ZyrTerminalProxySecurityInteractionHandler::notifyPassphrase(const __ZYRTPIPC_CMD_RESP& answer,
                                                                  const std::string& passphrase) {
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "NOTIFY PASSPHRASE RESULT arrived.");
    const bool taken = _deliver(answer, &passphrase, false);
    if (taken) ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "NOTIFY PASSPHRASE RESULT OK");
    return taken;
}

bool ZyrTerminalProxySecurityInteractionHandler::notifyUnknownServerKeyAccepted(const __ZYRTPIPC_CMD_RESP& answer,
                                                                                bool accepted) {
    ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "NOTIFY KNOWN HOST RESULT : %d", accepted);
    const bool taken = _deliver(answer, nullptr, accepted);
    if (taken) ZYRTP_TRACE(SECURITY_HANDLER_TAG_, "NOTIFY KNOWN HOST RESULT OK : %d", accepted);
    return taken;
}

}  // namespace _zyr::_pi::terminal
