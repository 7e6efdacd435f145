#pragma once
// The hub between the client's code and one engine process: the event
// dispatcher, sender and receiver threads of the session, the command
// exchanges (a request open from its push until its response is taken;
// the control requests of different operations and limit changes side by
// side, every other one alone), the registry of live operation proxies, the assembly of the
// engine's terminal-level notifications and the forwarding of its
// questions.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zyrtpipc/filter.h"
#include "zyrtpipc/head.h"

namespace zyrtpc {

class ZyrTerminalProxyClient;
class ZyrTerminalProxyClientOperation;
class ZyrTerminalProxyClientEventDispatcher;
class ZyrTerminalProxyClientSender;
class ZyrTerminalProxyClientReceiver;
struct ZyrTerminalProxyClientDispatchedEvent;

// The base of the session's three threads.
class ZyrTerminalProxyClientThread {
public:
    virtual ~ZyrTerminalProxyClientThread();
    virtual void run() {}
    // 0 or an error number.
    virtual int start();
    virtual int join();

protected:
    void _destruct();

private:
    std::thread _thread;
};

class ZyrTerminalProxyClientMutex {
public:
    static ZyrTerminalProxyClientMutex* createInstance();
    virtual ~ZyrTerminalProxyClientMutex();
    int lock();
    int unlock();
    int _lock() { return lock(); }
    int _unlock() { return unlock(); }

private:
    std::mutex _mutex;
};

// Answers to the engine's questions, as the client gives them.
struct ZyrTerminalProxyClientAnswer {
    bool answered = false;  // false: the user cancelled or nobody answered
    std::string text;       // wiped when the answer is destroyed
    bool yes = false;
    ~ZyrTerminalProxyClientAnswer();
};

// A terminal-level notification while its values come in.
struct ZyrTerminalProxyClientPendingNotification {
    uint8_t command = 0;
    uint8_t flags = 0;
    int texts = 0;
    std::string text[3];
    uint16_t value16 = 0;
    int32_t value32 = 0;
    int values64 = 0;
    uint64_t value64[2] = {0, 0};
};

class ZyrTerminalProxyClientHandler {
public:
    // Results of the exchange.
    static constexpr uint16_t kOk = 0;
    static constexpr uint16_t kNone = 2;
    static constexpr uint16_t kTimedOut = 35;
    static constexpr uint16_t kFailed = 127;

    // A new handler whose threads run, or null.
    static ZyrTerminalProxyClientHandler* createInstance(ZYRTPIPC_FILTER* channel, ZyrTerminalProxyClient* client);
    virtual ~ZyrTerminalProxyClientHandler();

    void shutdown();
    void join();

    // Called, when set, on a thread about to wait for the engine: for room
    // for its request or for the answer to it (tests see which thread waits).
    static std::atomic<void (*)()> onEngineWait;

    uint16_t generateCmdSeq(uint16_t& seq);
    // Opens the calling thread's exchange (a thread has one at a time and
    // fetches its answer with nextCmdResp). The control requests of an
    // operation (start, is-working, shutdown, result, abort, release) and
    // the terminal's is-working go out beside each other, since the engine
    // answers each operation's on its own: a second transfer's start that
    // waits for its negotiation never holds up the first one's
    // is-working, whose run reports nothing meanwhile. Every other request
    // (an operation's create, the terminal's commands), which the engine
    // takes only after every earlier one has ended, waits until no exchange
    // is open, and the others wait while it is.
    uint16_t pushCmdReq(__ZYRTPIPC_CMD_REQ* request, bool quiet, int timeoutMs);
    // Waits for the answer to the calling thread's request. A time-out (above 0)
    // is the engine's patience, not the request's: once it passes without
    // the answer, the terminal's is-working goes out as a keep-alive, which
    // the engine answers at once whatever its other requests wait for (a
    // second operation's start waits for the session's negotiation, which a
    // speed limit slows). While each keep-alive is answered within the
    // time-out the wait goes on; kTimedOut once one is not. Without
    // patience the time-out is the request's own bound: kTimedOut once it
    // passes, whatever the engine answers meanwhile (the close and the
    // abort, which end within their bound).
    uint16_t nextCmdResp(__ZYRTPIPC_CMD_RESP*& response, bool quiet, int timeoutMs, bool patient = true);
    uint16_t pushCmdResp(__ZYRTPIPC_CMD_RESP* response);

    // From the receiver thread.
    uint16_t notifyCmdResp(__ZYRTPIPC_CMD_RESP* response);
    uint16_t notifyCmdReq(__ZYRTPIPC_CMD_REQ* request);
    uint16_t notifyData(__ZYRTPIPC_DATA* data);

    // The operation registry.
    uint16_t onOperationCreated(uint16_t terminalId, uint16_t operationId, ZyrTerminalProxyClientOperation* operation);
    uint16_t onOperationReleased(uint16_t terminalId, uint16_t operationId);
    size_t operationCount();

    bool checkErrors() { return _checkErrors(false); }
    // A command went unanswered within the response time-out and its caller
    // gives the engine up: its request stays open (a late answer must not
    // pass for the next command's), so from now on every exchange fails at
    // once as disconnected instead of waiting for its turn for ever.
    void giveUpUnanswered();
    // Waits at most the time given; the receiver's end (the engine gone or
    // the channel broken) ends the wait at once. True when it has ended.
    bool waitForReceiverEnd(std::chrono::milliseconds bound);
    // From the receiver thread, as its last step.
    void onReceiverEnded();
    // From any of the three threads once it has ended: a caller waiting for
    // its turn or its answer looks at once at why.
    void onThreadEnded();
    [[noreturn]] void throwFatal(const std::string& message);
    [[noreturn]] void throwError(const std::string& message);
    [[noreturn]] void throwError(const std::string& message, uint8_t category, uint16_t reason);
    std::string makeErrorMessage(uint8_t category, uint16_t reason);

    std::string getCurrentDirectory();
    void setCurrentDirectory(const std::string& directory);

    // Questions, called on the event dispatcher's thread; 0 with the
    // client's answer, 127 when asking failed.
    uint16_t onUsernameInputRequested(const std::string& hostname, ZyrTerminalProxyClientAnswer& answer);
    uint16_t onPassphraseInputRequested(const std::string& hostname, const std::string& username,
                                        const std::string& prompt, const std::string& prePrompt,
                                        ZyrTerminalProxyClientAnswer& answer);
    uint16_t onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                  const std::string& fingerprint, bool newUnknownHostKey,
                                  bool hitAlternativeKnownHostKey, ZyrTerminalProxyClientAnswer& answer);

    // A transfer's overwrite (kinds 1 and 2) or file-filter question (3
    // and 4), on the event dispatcher's thread: put to the transfer, whose
    // worker asks its progress relay, and waited for (at most waitMs). No
    // transfer, a torn-down session or no answer in time: refused.
    void onTransferQuestion(const ZyrTerminalProxyClientDispatchedEvent& event, bool& yes, bool& toAll, int waitMs);

    ZyrTerminalProxyClientSender* sender() const { return _sender; }
    ZyrTerminalProxyClientReceiver* receiver() const { return _receiver; }
    ZyrTerminalProxyClientEventDispatcher* dispatcher() const { return _dispatcher; }

private:
    ZyrTerminalProxyClientHandler(ZYRTPIPC_FILTER* channel, ZyrTerminalProxyClient* client);
    bool _checkErrors(bool quiet);
    ZyrTerminalProxyClientOperation* _findOperation(uint16_t terminalId, uint16_t operationId);
    // Hands a data argument to its operation or to the terminal
    // notification it belongs to; under the registry lock.
    uint16_t _routeData(__ZYRTPIPC_DATA* data);
    void _assembleTerminalNotification(__ZYRTPIPC_DATA* data);
    // A 32-bit word of a terminal notification: the code that starts one
    // (an open one left incomplete is dropped), or a value of the open one.
    void _takeNotificationWord(uint32_t value);
    void _completePending();
    // Sends the keep-alive of nextCmdResp (under the exchange lock); false
    // when it could not go out.
    bool _sendKeepAlive();
    // One open command exchange, under the exchange lock.
    struct Exchange {
        std::thread::id caller;
        __ZYRTPIPC_CMD_REQ* request = nullptr;
        uint32_t cmdId = 0;
        uint16_t seq = 0;
        bool alone = false;
        uint64_t opened = 0;
        __ZYRTPIPC_CMD_RESP* response = nullptr;
    };
    Exchange* _exchangeOf(std::thread::id caller);
    // The steps of nextCmdResp, under the exchange lock: the exchange's
    // answer taken and the exchange ended (kOk, or kFailed for an answer to
    // another request); whether a wait of timeoutMs since start is over (at
    // once without patience; a patient wait sends a keep-alive first and
    // waits again from its sending, start moved there).
    uint16_t _takeResponse(Exchange* exchange, __ZYRTPIPC_CMD_RESP*& response);
    bool _waitIsOver(const Exchange& exchange, int timeoutMs, bool patient,
                     std::chrono::steady_clock::time_point& start);
    // Sleeps until an exchange, a keep-alive or a thread's end changes
    // something, or until timeoutMs after start (at once for 0, no bound
    // below 0); under the exchange lock.
    void _waitForChange(std::unique_lock<std::mutex>& lock, int timeoutMs, std::chrono::steady_clock::time_point start);
    // Whether the request may go out now beside the open exchanges.
    bool _mayOpen(bool alone, std::thread::id caller) const;
    // The exchange a response ends: the one of its sequence, else the
    // oldest still waiting (which then fails on the mismatch); null when
    // none waits.
    Exchange* _exchangeAnsweredBy(const __ZYRTPIPC_CMD_RESP* response);

    ZYRTPIPC_FILTER* _channel;
    ZyrTerminalProxyClient* _client;
    std::mutex _directoryLock;
    std::string _currentDirectory;
    ZyrTerminalProxyClientEventDispatcher* _dispatcher = nullptr;
    ZyrTerminalProxyClientSender* _sender = nullptr;
    ZyrTerminalProxyClientReceiver* _receiver = nullptr;

    std::mutex _exchangeLock;
    std::condition_variable _exchangeCondition;
    std::vector<Exchange> _exchanges;
    uint64_t _exchangesOpened = 0;
    // Set by giveUpUnanswered.
    std::atomic<bool> _unanswered{false};
    // The keep-alive out while an answer is late (one for every waiter),
    // when it went, and how many the engine has answered; under the
    // exchange lock. One never answered stays with the sender until the end.
    __ZYRTPIPC_CMD_REQ* _keepAlive = nullptr;
    uint16_t _keepAliveSeq = 0;
    std::chrono::steady_clock::time_point _keepAliveSentAt;
    uint64_t _keepAlivesAnswered = 0;

    std::mutex _endLock;
    std::condition_variable _endCondition;
    bool _receiverEnded = false;

    std::mutex _registryLock;
    std::map<uint32_t, ZyrTerminalProxyClientOperation*> _registry;
    std::optional<ZyrTerminalProxyClientPendingNotification> _pending;
};

}  // namespace zyrtpc
