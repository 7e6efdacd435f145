#include "engine/tools-api/_mod/ZyrpSecurityHandler.h"

#include <openssl/crypto.h>

#include <exception>
#include <mutex>
#include <string>

#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventResponse.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventResponse.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventResponse.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEvent.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventResponse.h"
#include "engine/tools-api/interaction/ZyrSecurityInteractionHandler.h"
#include "sefo/_std/log.h"

namespace zyr::_mod {

namespace handler = _zyr::proto::interaction::handler;
namespace pi = _zyr::proto::interaction;
using sefo::util::interaction::SefoInteractiveEventResponse;

namespace {

// Asks the public handler through ask unless the connect is aborted; a
// throwing handler gives no answer and the INFO line text names.
template <class Ask>
SefoInteractiveEventResponse* askUnlessAborted(interaction::ZyrSecurityInteractionHandler* publicHandler,
                                               const std::atomic<bool>* aborted, const char* tag, const char* text,
                                               Ask ask) {
    const auto isAborted = [aborted] { return aborted != nullptr && aborted->load(); };
    if (publicHandler == nullptr || isAborted()) return nullptr;
    try {
        SefoInteractiveEventResponse* answer = ask(*publicHandler);
        if (isAborted()) {
            delete answer;
            return nullptr;
        }
        return answer;
    } catch (const std::exception& e) {
        _SEFOLogInfo(tag, 0, __LINE__, text, e.what());
        return nullptr;
    }
}

// The answer in a response of its kind; the copy the handler gave is wiped.
template <class Response>
SefoInteractiveEventResponse* textResponse(std::string answer) {
    SefoInteractiveEventResponse* response = Response::createInstance(answer.c_str());
    OPENSSL_cleanse(answer.data(), answer.size());
    return response;
}

}  // namespace

class ZyrpSecurityHandler::KnownHosts : public handler::ZyrpKnownHostsKeyConfirmationEventHandler {
public:
    KnownHosts(interaction::ZyrSecurityInteractionHandler* h, const std::atomic<bool>* aborted)
        : _handler(h), _aborted(aborted) {}

protected:
    SefoInteractiveEventResponse* _createPerform(const pi::ZyrpKnownHostsKeyConfirmationEvent& event) override {
        return askUnlessAborted(
            _handler, _aborted, "zyr::_mod::ZyrpKnownHostsKeyConfirmationEventAPIHandler",
            "Returning no response on request of unknown server key because of an user thrown exception : %s.",
            [&](interaction::ZyrSecurityInteractionHandler& h) -> SefoInteractiveEventResponse* {
                return pi::ZyrpKnownHostsKeyConfirmationEventResponse::createInstance(h.onUnknownServerKeyRequested(
                    event.getHostname(), event.getFingerPrintAlgorithm(), event.getFingerPrint(),
                    event.isNewUnknownHostKey(), event.isHitAlternativeKnownHostKey(), ""));
            });
    }

private:
    interaction::ZyrSecurityInteractionHandler* _handler;
    const std::atomic<bool>* _aborted;
};

class ZyrpSecurityHandler::Passphrase : public handler::ZyrpPassphraseInputEventHandler {
public:
    Passphrase(interaction::ZyrSecurityInteractionHandler* h, const std::atomic<bool>* aborted,
               std::atomic<bool>* given)
        : _handler(h), _aborted(aborted), _given(given) {}

protected:
    SefoInteractiveEventResponse* _createPerform(const pi::ZyrpPassphraseInputEvent& event) override {
        return askUnlessAborted(
            _handler, _aborted, "zyr::_mod::ZyrpPassphraseInputEventAPIHandler",
            "Returning no response on request of pass phrase because of an user thrown exception : %s.",
            [&](interaction::ZyrSecurityInteractionHandler& h) {
                SefoInteractiveEventResponse* answer = textResponse<pi::ZyrpPassphraseInputEventResponse>(
                    h.onPassphraseRequested(event.getHostname(), event.getUsername(), event.getPromptMessage(),
                                            event.getPrePromptMessage(), ""));
                _given->store(true);
                return answer;
            });
    }

private:
    interaction::ZyrSecurityInteractionHandler* _handler;
    const std::atomic<bool>* _aborted;
    std::atomic<bool>* _given;
};

class ZyrpSecurityHandler::Username : public handler::ZyrpUsernameInputEventHandler {
public:
    Username(interaction::ZyrSecurityInteractionHandler* h, const std::atomic<bool>* aborted)
        : _handler(h), _aborted(aborted) {}

protected:
    SefoInteractiveEventResponse* _createPerform(const pi::ZyrpUsernameInputEvent& event) override {
        return askUnlessAborted(
            _handler, _aborted, "zyr::_mod::ZyrpUsernameInputEventAPIHandler",
            "Returning no response on request of user name because of an user thrown exception : %s.",
            [&](interaction::ZyrSecurityInteractionHandler& h) {
                return textResponse<pi::ZyrpUsernameInputEventResponse>(h.onUsernameRequested(event.getHostname(), ""));
            });
    }

private:
    interaction::ZyrSecurityInteractionHandler* _handler;
    const std::atomic<bool>* _aborted;
};

// The credentials a proxy asks for, asked once and kept for the session:
// every later channel through the same proxy gets them unasked. The proxy
// is named to the user by its address without any credentials in it.
class ZyrpSecurityHandler::ProxyCredentials : public handler::ZyrpWebSocketProxyAuthenticationEventHandler {
public:
    ProxyCredentials(interaction::ZyrSecurityInteractionHandler* h, const std::atomic<bool>* aborted)
        : _handler(h), _aborted(aborted) {}

protected:
    SefoInteractiveEventResponse* _createPerform(const pi::ZyrpWebSocketProxyAuthenticationEvent& event) override {
        std::lock_guard<std::mutex> held(_lock);
        if (_kept) return _kept->createClone();
        SefoInteractiveEventResponse* answer = askUnlessAborted(
            _handler, _aborted, "zyr::_mod::ZyrpWebSocketProxyAuthenticationEventAPIHandler",
            "Returning no response on request of proxy credentials because of an user thrown exception : %s.",
            [&](interaction::ZyrSecurityInteractionHandler& h) -> SefoInteractiveEventResponse* {
                std::string username, password;
                const bool given = h.onProxyCredentialsRequested(_withoutCredentials(event.getName()), event.getRealm(),
                                                                 username, password);
                std::unique_ptr<pi::ZyrpWebSocketProxyAuthenticationEventResponse> response;
                if (given) {
                    response.reset(pi::ZyrpWebSocketProxyAuthenticationEventResponse::createInstance(username.c_str(),
                                                                                                     password.c_str()));
                }
                OPENSSL_cleanse(username.data(), username.size());
                OPENSSL_cleanse(password.data(), password.size());
                if (response) _kept.reset(response->createClone());
                return response.release();
            });
        // An answer dropped for an abort is not kept either.
        if (answer == nullptr) _kept.reset();
        return answer;
    }

private:
    // "user:password@host:port" (with or without a scheme) as "host:port".
    static std::string _withoutCredentials(const std::string& proxy) {
        const size_t scheme = proxy.find("://");
        const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
        const size_t at = proxy.find('@', start);
        return at == std::string::npos ? proxy.substr(start) : proxy.substr(at + 1);
    }

    interaction::ZyrSecurityInteractionHandler* _handler;
    const std::atomic<bool>* _aborted;
    std::mutex _lock;
    std::unique_ptr<pi::ZyrpWebSocketProxyAuthenticationEventResponse> _kept;
};

ZyrpSecurityHandler::ZyrpSecurityHandler(interaction::ZyrSecurityInteractionHandler* handler,
                                         const std::atomic<bool>* aborted, std::atomic<bool>* passphraseGiven)
    : _knownHosts(std::make_unique<KnownHosts>(handler, aborted)),
      _passphrase(std::make_unique<Passphrase>(handler, aborted, passphraseGiven)),
      _username(std::make_unique<Username>(handler, aborted)),
      _proxyCredentials(std::make_unique<ProxyCredentials>(handler, aborted)) {}

ZyrpSecurityHandler::~ZyrpSecurityHandler() = default;

handler::ZyrpKnownHostsKeyConfirmationEventHandler* ZyrpSecurityHandler::getKnownHostsKeyConfirmationEventHandler() {
    return _knownHosts.get();
}
handler::ZyrpPassphraseInputEventHandler* ZyrpSecurityHandler::getPassphraseInputEventHandler() {
    return _passphrase.get();
}
handler::ZyrpUsernameInputEventHandler* ZyrpSecurityHandler::getUsernameInputEventHandler() {
    return _username.get();
}
handler::ZyrpWebSocketProxyAuthenticationEventHandler*
ZyrpSecurityHandler::getWebSocketProxyAuthenticationEventHandler() {
    return _proxyCredentials.get();
}

}  // namespace zyr::_mod
