// The engine client's connection callbacks: the events and questions of a
// connect, called by the handler on its threads and handed to the connect
// listener; each event also wakes the connect's wait.
#include <openssl/crypto.h>

#include <QtGlobal>

#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"
#include "zyrtpipc/cmd/term/confirm.h"

namespace zyrtpc {

ZyrConnectListener::~ZyrConnectListener() = default;
void ZyrConnectListener::onHostnameResolving(const std::string&) {}
void ZyrConnectListener::onConnecting(const std::string&) {}
void ZyrConnectListener::onConnectionNegotiated(const std::string&, int, const std::string&, const std::string&) {}
void ZyrConnectListener::onSessionNegotiated(uint16_t, const std::string&, const std::string&, const std::string&) {}
void ZyrConnectListener::onAuthenticating() {}
void ZyrConnectListener::onAuthenticationNegotiated(bool, const std::string&, uint16_t) {}
void ZyrConnectListener::onStatNotified(const std::string&, const std::string&, uint64_t, uint64_t) {}
void ZyrConnectListener::onStatRecordingPathNotified(const std::string&) {}
bool ZyrConnectListener::sessionNegotiatedNotified() {
    return true;
}
bool ZyrConnectListener::waitForSessionNegotiatedNotified(std::chrono::milliseconds) {
    return sessionNegotiatedNotified();
}
bool ZyrConnectListener::onProxyCredentialsRequested(const std::string&, const std::string&, std::string&,
                                                     std::string&) {
    return false;
}
void ZyrConnectListener::onQuestionTimedOut() {}
void ZyrConnectListener::onQuestionAbandoned() {}
void ZyrConnectListener::onFinished(bool, bool, bool, uint16_t) {}

namespace {

// A connection callback's entry line and, when it returns, its exit line.
class CallbackLog {
public:
    explicit CallbackLog(const char* step) : _step(step) { qDebug("kob::zyrtpc::term::%s ...", _step); }
    ~CallbackLog() { qDebug("kob::zyrtpc::term::%s done.", _step); }
    CallbackLog(const CallbackLog&) = delete;
    CallbackLog& operator=(const CallbackLog&) = delete;

private:
    const char* _step;
};

}  // namespace

void ZyrTerminalProxyClient::onHostnameResolving(const std::string& hostname) {
    const CallbackLog log("on_hostname_resolv");
    _listener->onHostnameResolving(hostname);
    _signals.notice();
}

void ZyrTerminalProxyClient::onConnecting(const std::string& hostname) {
    const CallbackLog log("on_connect");
    _listener->onConnecting(hostname);
    _signals.notice();
}

void ZyrTerminalProxyClient::onConnectionNegotiated(const std::string& hostname, uint16_t, int error,
                                                    const std::string& cipher, const std::string& description) {
    const CallbackLog log("on_conn_neg");
    if (!cipher.empty()) _configuration->loadEncryptionCipher(cipher);
    _listener->onConnectionNegotiated(hostname, error, cipher, description);
    _signals.notice();
}

void ZyrTerminalProxyClient::onSessionNegotiated(uint16_t reason, const std::string& cipher,
                                                 const std::string& fingerprint, const std::string& algorithm) {
    const CallbackLog log("on_sess_neg");
    if (!cipher.empty()) _configuration->loadEncryptionCipher(cipher);
    _configuration->loadServerKeyInfo(fingerprint, algorithm);
    _listener->onSessionNegotiated(reason, cipher, fingerprint, algorithm);
    _signals.notice();
}

void ZyrTerminalProxyClient::onAuthenticating() {
    _listener->onAuthenticating();
    _signals.notice();
}

void ZyrTerminalProxyClient::onAuthenticationNegotiated(bool success, const std::string& username, uint16_t reason) {
    const CallbackLog log("on_auth_neg");
    // The session's user is the one the server authenticated, also when it
    // was asked for during the connect.
    if (success) setUsername(username);
    _listener->onAuthenticationNegotiated(success, username, reason);
    _signals.notice();
}

void ZyrTerminalProxyClient::onTcpStatNotified(const std::string& text, uint64_t sent, uint64_t received) {
    const CallbackLog log("on_tcp_stat_notified");
    _listener->onStatNotified("tcp", text, sent, received);
}

void ZyrTerminalProxyClient::onKelvStatNotified(const std::string& text, uint64_t sent, uint64_t received) {
    const CallbackLog log("on_kelv_stat_notified");
    _listener->onStatNotified("kelv", text, sent, received);
}

void ZyrTerminalProxyClient::onWsStatNotified(const std::string& text, uint64_t sent, uint64_t received) {
    const CallbackLog log("on_ws_stat_notified");
    _listener->onStatNotified("ws", text, sent, received);
}

void ZyrTerminalProxyClient::onMixedStatNotified(const std::string& text, uint64_t sent, uint64_t received) {
    const CallbackLog log("on_mixed_stat_notified");
    _listener->onStatNotified("mixed", text, sent, received);
}

void ZyrTerminalProxyClient::onStatRecordingPathNotified(const std::string& path) {
    const CallbackLog log("on_stat_recording_path_notified");
    _listener->onStatRecordingPathNotified(path);
}

// A cancelled question cancels the connect; an answer the engine cannot
// take (too long) counts as cancelled.
void ZyrTerminalProxyClient::onUsernameInputRequested(const std::string& hostname,
                                                      ZyrTerminalProxyClientAnswer& answer) {
    const CallbackLog log("on_uname_input_requested");
    answer.answered = _signals.questionOpened() && _listener->onUsernameRequested(hostname, answer.text) &&
                      answer.text.size() <= ZyrTerminalProxyClientEventDispatcher::kMaxText;
    _signals.questionClosed();
    if (!answer.answered) _signals.cancel();
}

void ZyrTerminalProxyClient::onPassphraseInputRequested(const std::string& hostname, const std::string& username,
                                                        const std::string& prompt, const std::string& prePrompt,
                                                        ZyrTerminalProxyClientAnswer& answer) {
    qDebug("kob::zyrtpc::term::on_ppharse_input_requested ...");
    answer.answered = _signals.questionOpened() &&
                      (prompt == ZYRTPIPC_TERM_CONFIRM_PROXY_PROMPT
                           ? _askProxyCredentials(hostname, prePrompt, answer.text)
                           : _listener->onPassphraseRequested(hostname, username, prompt, answer.text)) &&
                      answer.text.size() <= ZyrTerminalProxyClientEventDispatcher::kMaxText;
    _signals.questionClosed();
    if (!answer.answered) _signals.cancel();
    qDebug("kob::zyrtpc::term::on_ppharse_input_requested done (empty=%d).", answer.text.empty() ? 1 : 0);
}

// The proxy's user name and password go back as one text, joined by ":";
// the pieces the listener gave are wiped.
bool ZyrTerminalProxyClient::_askProxyCredentials(const std::string& proxy, const std::string& question,
                                                  std::string& joined) {
    std::string username, password;
    const bool answered = _listener->onProxyCredentialsRequested(proxy, question, username, password);
    if (answered) joined = username + ':' + password;
    OPENSSL_cleanse(username.data(), username.size());
    OPENSSL_cleanse(password.data(), password.size());
    return answered;
}

// The engine's flags say which question it asks, the new unknown key's
// first: an unknown key is trusted by a plain yes; a key that differs from
// the known entry (only that flag set) is accepted only when the user
// chose to replace the entry, never by the plain trust an unknown key
// takes; with neither flag there is nothing to confirm and the key is
// refused unasked.
void ZyrTerminalProxyClient::onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                                  const std::string& fingerprint, bool newUnknownHostKey,
                                                  bool hitAlternativeKnownHostKey,
                                                  ZyrTerminalProxyClientAnswer& answer) {
    qDebug("kob::zyrtpc::term::on_known_host_reqested ...");
    using Decision = ZyrConnectListener::HostKeyDecision;
    const bool changedKey = !newUnknownHostKey && hitAlternativeKnownHostKey;
    Decision decision = Decision::kRefuse;
    if ((newUnknownHostKey || changedKey) && _signals.questionOpened()) {
        decision = _listener->onKnownHostRequested(hostname, algorithm, fingerprint, changedKey);
        _signals.questionClosed();
    }
    answer.answered = true;
    answer.yes = changedKey ? decision == Decision::kReplaceKnownKey : decision != Decision::kRefuse;
    qDebug("kob::zyrtpc::term::on_known_host_reqested done (%d).", answer.yes ? 1 : 0);
}

}  // namespace zyrtpc
