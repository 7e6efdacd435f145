#pragma once
// The three threads of an engine session: the sender writes the queued
// requests and answers, the receiver reads everything the engine sends and
// hands it to the handler, and the event dispatcher asks the engine's
// questions and queues the answers.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

namespace zyrtpc {

class ZyrTerminalProxyClientSender : public ZyrTerminalProxyClientThread {
public:
    static ZyrTerminalProxyClientSender* createInstance(ZYRTPIPC_FILTER* channel,
                                                        ZyrTerminalProxyClientHandler* handler);
    ~ZyrTerminalProxyClientSender() override;

    // 0 queued, 127 refused (disabled or finished).
    uint16_t pushComReq(__ZYRTPIPC_CMD_REQ* request);
    uint16_t pushComResp(__ZYRTPIPC_CMD_RESP* response);
    // Releases a request whose exchange has ended: at once when it was
    // written, unwritten when it still waits in the queue, after its write
    // when that is under way (an answer can come before its request left).
    void releaseRequest(__ZYRTPIPC_CMD_REQ* request);
    // Also wakes the thread, which then ends without waiting out its wait.
    void stop();
    void run() override;
    bool isFinished() const { return _finished; }
    uint16_t getErrno() const { return _errno; }

private:
    ZyrTerminalProxyClientSender(ZYRTPIPC_FILTER* channel, ZyrTerminalProxyClientHandler* handler)
        : _channel(channel), _handler(handler) {}
    struct Message {
        uint8_t kind;  // 1 request, 2 response
        void* message;
    };
    uint16_t _push(uint8_t kind, void* message);
    uint16_t _nextMessage(Message& message, bool& taken);
    void _disable(uint16_t error);

    ZYRTPIPC_FILTER* _channel;
    ZyrTerminalProxyClientHandler* _handler;
    std::atomic<bool> _stopRequested{false};
    std::atomic<bool> _finished{false};
    std::atomic<uint16_t> _errno{0};
    std::mutex _queueLock;
    std::condition_variable _queueCondition;
    bool _disabled = false;
    std::deque<Message> _queue;
    void* _writing = nullptr;
    bool _releaseAfterWrite = false;
};

class ZyrTerminalProxyClientReceiver : public ZyrTerminalProxyClientThread {
public:
    // Why the receiver ended when the engine closed the channel.
    static constexpr uint16_t kEndOfStream = 32;

    static ZyrTerminalProxyClientReceiver* createInstance(ZYRTPIPC_FILTER* channel,
                                                          ZyrTerminalProxyClientHandler* handler);
    void stop() { _stopRequested = true; }
    bool stopRequested() const { return _stopRequested; }
    void run() override;
    bool isFinished() const { return _finished; }
    uint16_t getErrno() const { return _errno; }
    // Elements read and dropped because nothing could take them.
    uint64_t droppedCount() const { return _dropped; }

private:
    ZyrTerminalProxyClientReceiver(ZYRTPIPC_FILTER* channel, ZyrTerminalProxyClientHandler* handler)
        : _channel(channel), _handler(handler) {}
    uint16_t _run();
    uint16_t _recvCmdReq();
    uint16_t _recvCmdResp();
    uint16_t _recvData();

    ZYRTPIPC_FILTER* _channel;
    ZyrTerminalProxyClientHandler* _handler;
    std::atomic<bool> _stopRequested{false};
    std::atomic<bool> _finished{false};
    std::atomic<uint16_t> _errno{0};
    std::atomic<uint64_t> _dropped{0};
};

// One question of the engine, copied out of its request.
struct ZyrTerminalProxyClientDispatchedEvent {
    static constexpr uint8_t kUsername = 241;
    static constexpr uint8_t kPassphrase = 242;
    static constexpr uint8_t kKnownHost = 243;

    virtual ~ZyrTerminalProxyClientDispatchedEvent() = default;
    uint8_t kind = 0;  // the kinds above, or 1 to 4 for a transfer's questions
    uint16_t terminalId = 0;
    uint16_t operationId = 0;
    uint32_t cmdId = 0;
    uint16_t seq = 0;
    // The question could not be read whole (a text too long): it is
    // answered with a refusal without asking.
    bool unreadable = false;
    std::string hostname;
    std::string username;
    std::string promptMessage;
    std::string prePromptMessage;
    std::string fingerprintAlgorithm;
    std::string fingerprint;
    bool newUnknownHostKey = false;
    bool hitAlternativeKnownHostKey = false;
    // A transfer's question: the files it asks about.
    std::string sourcePath, destPath;
    int64_t sourceSize = 0, destSize = 0;
    fs::KobZyrDateTime sourceTime, destTime;
    uint32_t sourceIndex = 0;
    bool destExists = false, sourceIsFolder = false, destIsFolder = false;
};

class ZyrTerminalProxyClientEventDispatcher : public ZyrTerminalProxyClientThread {
public:
    // The longest text of a question or an answer the engine takes, its
    // terminator not counted.
    static constexpr size_t kMaxText = 2047;
    // How long a transfer's question waits for its answer before it is
    // refused.
    static constexpr int kTransferQuestionWaitMs = 15 * 60 * 1000;

    static ZyrTerminalProxyClientEventDispatcher* createInstance(ZyrTerminalProxyClientHandler* handler);
    ~ZyrTerminalProxyClientEventDispatcher() override;

    // From the receiver: 0 queued, 127 a question of no known kind. The
    // request stays the caller's.
    uint16_t notifyCmdReqTermConfirm(__ZYRTPIPC_CMD_REQ* request);
    uint16_t notifyCmdReqOperationConfirm(__ZYRTPIPC_CMD_REQ* request);
    void stop();
    void run() override;
    bool isFinished() const { return _finished; }
    size_t queued();

private:
    explicit ZyrTerminalProxyClientEventDispatcher(ZyrTerminalProxyClientHandler* handler) : _handler(handler) {}
    __ZYRTPIPC_CMD_RESP* _answer(ZyrTerminalProxyClientDispatchedEvent& event);

    ZyrTerminalProxyClientHandler* _handler;
    std::atomic<bool> _stopRequested{false};
    std::atomic<bool> _finished{false};
    std::mutex _lock;
    std::condition_variable _wakeUp;
    std::deque<std::unique_ptr<ZyrTerminalProxyClientDispatchedEvent>> _queue;
};

}  // namespace zyrtpc
