#pragma once
// One operation the client created on a terminal: the tools API's operation
// (owned), the listeners and question handlers that turn its events, output
// and questions into notifications and confirmation requests, a reference
// count, and the lock that keeps one notification of the operation's stream
// together. Results: 0 done, 2 no operation, 127 the tools API threw.
//
// References: creation gives one to the creator; the terminal's map takes
// one; every lookup adds one for its caller. Whoever drops the last deletes
// the context: its open questions are answered no, then the operation is
// deleted (its threads end), then the listeners go.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationTransferConfirmationHandlers.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationTransferEventListeners.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationTransferOutputListeners.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationListingOutputListeners.h"
#include "zyrtpipc/head.h"

namespace zyr::terminal {
class ZyrTerminalOperation;
}

namespace _zyr::_pi::terminal {

class ZyrTerminalProxySender;

class ZyrTerminalProxyOperationContext {
public:
    static constexpr const char* TAG = "_zyr/_pi/terminal/ZyrTerminalProxyOperationContext";

    // The operation (taken over) as operation opId of terminal termId, with
    // one reference; baseDir is where the transfer's recording goes. Null
    // when memory is short (the operation is then deleted).
    static ZyrTerminalProxyOperationContext* createInstance(uint16_t opId, uint16_t termId,
                                                            zyr::terminal::ZyrTerminalOperation* operation,
                                                            ZyrTerminalProxySender* sender, const std::string& baseDir);
    virtual ~ZyrTerminalProxyOperationContext();
    ZyrTerminalProxyOperationContext(const ZyrTerminalProxyOperationContext&) = delete;
    ZyrTerminalProxyOperationContext& operator=(const ZyrTerminalProxyOperationContext&) = delete;

    // SefoIllegalStateException for a count that is negative (retain) or
    // not above 0 (release). release is true when it dropped the last
    // reference: the caller deletes the context.
    void retain();
    bool release();
    // Drops a reference to a context (none for null), deleting it with the
    // last one.
    static void drop(ZyrTerminalProxyOperationContext* context);

    uint16_t getId() const { return _opId; }
    // Whether the working operation has the protocol's operation sequence.
    bool equalsAsSequence(uint16_t sequence);

    // Attaches the listeners of the operation's kind, then starts it.
    uint16_t start();
    // Whether a start runs, which waits for the peer to take the operation.
    bool isStarting() const { return _starting.load(); }
    // The start is handed to its thread: from here on the requests that go
    // beside a start do so, also before that thread has begun it.
    void markStarting() { _starting = true; }
    // Working while its start runs, without asking the operation, whose
    // start is still building what it would ask.
    uint16_t isWorking(bool& working);
    uint16_t getResult(uint8_t& exitCode, uint16_t& reason);
    uint16_t shutdown();
    // Both answer an open question no first: the operation stops asking.
    uint16_t abort(uint16_t reason, bool immediately);
    uint16_t onAbort(uint16_t reason, bool immediately);
    // Answers every open and later question no (the client has gone).
    void teardown();
    // The client has gone: the operation is aborted at once, without waiting
    // for it, and its questions are answered no, so that a shutdown or a
    // start on a thread of its own ends.
    void abandon();

    // The client's answer to the question answer names (command id and
    // sequence); false when no such question is open.
    bool notifyTransferInitiatorOverwriteAccepted(const __ZYRTPIPC_CMD_RESP& answer, bool yes, bool toAll);
    bool notifyTransferResponderOverwriteAccepted(const __ZYRTPIPC_CMD_RESP& answer, bool yes, bool toAll);
    void setTransferFileFilter(bool on) { _fileFilter = on; }

    // The lock of the operation's notification stream.
    void startDataSequence();
    void endDataSequence();

private:
    ZyrTerminalProxyOperationContext(uint16_t opId, uint16_t termId, zyr::terminal::ZyrTerminalOperation* operation,
                                     ZyrTerminalProxySender* sender, std::string baseDir);
    template <class Call>
    uint16_t _call(Call call);
    void _setupOutputListener();

    std::mutex _referenceMutex;
    int32_t _references = 1;
    std::mutex _dataSequenceMutex;
    const uint16_t _opId;
    const uint16_t _termId;
    ZyrTerminalProxySender* const _sender;
    const std::string _baseDir;
    // Declared before the operation, so that they outlive its threads.
    ZyrTerminalProxyOperationPrintWorkingDirectoryOutputListener _pwdOutputListener;
    ZyrTerminalProxyOperationListRawOutputListener _listRawOutputListener;
    ZyrTerminalProxyOperationTransferInitiatorEventListener _initiatorEventListener;
    ZyrTerminalProxyOperationTransferInitiatorOutputListener _initiatorOutputListener;
    ZyrTerminalProxyOperationTransferInitiatorOverwriteConfirmationHandler _initiatorConfirmationHandler;
    ZyrTerminalProxyOperationTransferResponderEventListener _responderEventListener;
    ZyrTerminalProxyOperationTransferResponderOutputListener _responderOutputListener;
    ZyrTerminalProxyOperationTransferResponderOverwriteConfirmationHandler _responderConfirmationHandler;
    bool _fileFilter = false;
    bool _started = false;
    std::atomic<bool> _starting{false};
    zyr::terminal::ZyrTerminalOperation* _operation;
};

}  // namespace _zyr::_pi::terminal
