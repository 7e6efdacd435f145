#pragma once
// The terminal's answers to the session's questions while it connects (user
// name, passphrase, an unknown server key, an HTTP proxy's credentials): each question becomes a
// confirmation request to the client, and the asking thread waits until the
// receiver loop hands over the client's answer. One question is open at a
// time; an answer is taken only when it answers that question (its command
// id and sequence), so a late answer never becomes the answer to the next.
// A question fails when the handler is torn down, when it is released, and
// when the sender has stopped writing (the client has gone).
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/tools-api/interaction/ZyrSecurityInteractionHandler.h"
#include "zyrtpipc/head.h"

namespace _zyr::_pi::terminal {

class ZyrTerminalProxySender;

class ZyrTerminalProxySecurityInteractionHandler : public zyr::interaction::ZyrSecurityInteractionHandler {
public:
    ~ZyrTerminalProxySecurityInteractionHandler() override;

    void setup(uint16_t termId, ZyrTerminalProxySender* sender);
    // Every open and later question fails (within 16 ms for a waiting one).
    void teardown();
    // Releases the open question, if any, as unanswered: its asker fails.
    // Returns whether one was open.
    bool cancel();
    // Whether a question has been sent and not answered.
    bool isAsking();

    std::string onUsernameRequested(const std::string& hostname, const std::string& reserved) override;
    std::string onPassphraseRequested(const std::string& hostname, const std::string& username,
                                      const std::string& prompt, const std::string& prePrompt,
                                      const std::string& reserved) override;
    bool onUnknownServerKeyRequested(const std::string& hostname, const std::string& algorithm,
                                     const std::string& fingerPrint, bool newUnknownHostKey,
                                     bool hitAlternativeKnownHostKey, const std::string& reserved) override;
    // Asked as a passphrase with the proxy's prompt; the answer is split at
    // its first ":" into the user name and the password.
    bool onProxyCredentialsRequested(const std::string& proxyName, const std::string& realm, std::string& username,
                                     std::string& password) override;

    // The client's answers (on the receiver loop): true when the answer
    // matched the open question and was taken, false when it was dropped.
    bool notifyUsername(const __ZYRTPIPC_CMD_RESP& answer, const std::string& username);
    bool notifyPassphrase(const __ZYRTPIPC_CMD_RESP& answer, const std::string& passphrase);
    bool notifyUnknownServerKeyAccepted(const __ZYRTPIPC_CMD_RESP& answer, bool accepted);

private:
    // Waits for the slot, queues the request and opens it as the question,
    // all under one hold of the lock. Torn down: the request is freed and
    // the question fails; refused by the sender: SefoStdException.
    template <class Request>
    void _ask(Request* request, void (*release)(Request*), const char* description);
    // Wakes the waiters after a question that could not be sent and raises
    // SefoStdException.
    [[noreturn]] void _abandon();
    void _waitForAnswer(const char* description);
    std::string _takeResultAsString(const char* description);
    bool _takeResultAsBool(const char* description);
    bool _deliver(const __ZYRTPIPC_CMD_RESP& answer, const std::string* text, bool accepted);
    [[noreturn]] void _raiseCancelled(const char* description, int line);
    void _wipeAnswer();

    uint16_t _termId = 0;
    ZyrTerminalProxySender* _sender = nullptr;
    bool _setUp = false;
    std::mutex _mutex;
    std::condition_variable _condition;
    bool _asking = false;
    bool _cancelled = false;
    __ZYRTPIPC_CMD_REQ _question{};
    std::string _textAnswer;
    bool _boolAnswer = false;
    bool _answerReady = false;
};

}  // namespace _zyr::_pi::terminal
