#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "zyrtpipc/data/arg/arg.h"
#include "zyrtpipc/head.h"

namespace _zyr::_pi::terminal {

// One queued message: an IPC structure made with the library's create
// function of its exact command or data type, and the functions that write
// and release it, chosen when it was queued.
struct _ZYR_TERMINAL_PROXY_MSG {
    uint8_t kind;  // ZYRTPIPC_CONSTRUCTED_CMD_REQ, _CMD_RESP or _DATA
    void* message;
    int (*send)(ZYRTPIPC_FILTER* filter, const void* message);
    void (*release)(void* message);
    // The stream (terminal id << 16 | operation id) of a byte count's value
    // that later counts of the stream may still be added to; else none.
    bool byteCount;
    uint32_t stream;
};

// The one writer of the channel after the start-up handshake: responses,
// confirmation requests and data notifications are queued here from any
// thread and written by the sender's own thread, oldest first, each as one
// constructed element.
//
// A push that succeeds hands the structure over: the sender releases it
// once written, or when it discards it (a failed write, the end). A refused
// push (the sender is disabled, the structure's command or data type is not
// one the engine writes) leaves it with the pusher.
//
// The queue is bounded: a push waits, in steps of 16 ms, while the queue is
// full, and is refused once the sender is disabled. Byte counts
// (pushByteCount) do not wait: a count whose stream's last queued message
// is an unsent count of the same code is added to it.
//
// A data notification is a run of data arguments of one stream (terminal
// id, operation id), which the notifier keeps together by holding the
// stream's data-sequence lock for the whole run: the sender's own for the
// terminal-level streams (operation id 0), the operation context's for an
// operation's. The data-sequence locks are taken before the queue mutex,
// never while it is held.
class ZyrTerminalProxySender {
public:
    static constexpr const char* TAG = "_zyr/_pi/terminal/ZyrTerminalProxySender";
    // The most messages the queue holds.
    static constexpr size_t QUEUE_CAPACITY = 16384;

    // A new sender over the filter (not owned), or null when memory is
    // short; nothing is started.
    static ZyrTerminalProxySender* createInstace(ZYRTPIPC_FILTER* filter);
    virtual ~ZyrTerminalProxySender();
    ZyrTerminalProxySender(const ZyrTerminalProxySender&) = delete;
    ZyrTerminalProxySender& operator=(const ZyrTerminalProxySender&) = delete;

    // 0, or -1 when the thread could not be created.
    int start();
    // The thread writes what is queued, then ends; returns at once.
    int stop();
    int join();

    // The request's sequence is drawn from the filter under the queue
    // mutex, so requests carry increasing sequences in queue order; it is
    // stored in *seq too (before the request can reach the client) when seq
    // is given.
    bool pushCommandRequest(__ZYRTPIPC_CMD_REQ* request, uint16_t* seq = nullptr);
    // The response carries the request's sequence, set by the caller.
    bool pushCommandResponse(__ZYRTPIPC_CMD_RESP* response);
    bool pushData(__ZYRTPIPC_DATA* data);
    // A notification of the code with one uint64 count; false when the
    // sender is disabled or memory is short.
    bool pushByteCount(uint16_t termId, uint16_t opId, uint32_t code, uint64_t count);

    // The lock of the terminal-level streams (operation id 0), one for all
    // terminals.
    void startDataSequence();
    void endDataSequence();

    bool isDisabled();

private:
    explicit ZyrTerminalProxySender(ZYRTPIPC_FILTER* filter) : _filter(filter) {}

    // Under the queue mutex: waits while the queue has no room for count
    // messages; false when the sender is disabled.
    bool _waitForRoom(std::unique_lock<std::mutex>& hold, size_t count);
    void _append(const _ZYR_TERMINAL_PROXY_MSG& msg);
    // Waits for queued messages and takes the oldest ones; false when
    // there is nothing more to write.
    bool _nextMessages(std::vector<_ZYR_TERMINAL_PROXY_MSG>& batch);
    bool _sendMessage(const _ZYR_TERMINAL_PROXY_MSG& msg);
    void _disable();
    void _run();

    ZYRTPIPC_FILTER* _filter;
    bool _stop = false;
    bool _disabled = false;
    std::thread _thread;
    std::mutex _queueMutex;
    std::condition_variable _changed;
    std::deque<_ZYR_TERMINAL_PROXY_MSG> _queue;
    // Per stream, the value of its last queued message when that is an
    // unsent byte count, and the count's code.
    struct PendingCount {
        uint32_t code;
        ZYRTPIPC_DataArgUint64* value;
    };
    std::unordered_map<uint32_t, PendingCount> _pendingCounts;
    std::mutex _terminalDataSequence;
};

}  // namespace _zyr::_pi::terminal
