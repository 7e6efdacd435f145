#pragma once
// The proxy of one transfer in the engine: the operation-create request
// made from the options (a copy, or an rsync-like synchronisation), and
// the engine's transfer notifications assembled into events, queued and
// turned into progress reports on the transfer's worker thread. The
// engine's questions about a transfer are asked by the handler on the event
// dispatcher's thread (ZyrTerminalProxyClientTransferQuestions.cpp).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <list>
#include <mutex>
#include <string>

#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/engine-client/ZyrTerminalProxyClientOperation.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransferByteBound.h"

namespace fs {
class KobZyrSessionConfiguration;
}

namespace zyrtpc {

struct ZyrTerminalProxyClientTransferEvent {
    virtual ~ZyrTerminalProxyClientTransferEvent() = default;
    uint8_t command = 0;
    uint8_t flags = 0;
    int64_t size1 = 0;
    std::string name;
    int64_t size2 = 0;
    uint64_t size3 = 0;
    uint16_t reason = 0;
    uint32_t sourceIndex = 0;
    int32_t valuesReceived = 0;
    std::list<std::string> names;
};

class ZyrTerminalProxyClientTransfer : public ZyrTerminalProxyClientOperation {
public:
    using Event = ZyrTerminalProxyClientTransferEvent;

    // Copy to or from the server; the options are copied, the progress is
    // the caller's and may be null.
    static ZyrTerminalProxyClientTransfer* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                          fs::KobZyrSessionConfiguration* configuration,
                                                          const fs::KobZyrTransferOptions& options,
                                                          fs::KobZyrTransferProgress* progress, uint16_t terminalId,
                                                          bool upload, const std::string& remoteHost,
                                                          uint16_t remotePort, const std::list<std::string>& sources,
                                                          const std::string& destination, bool keepDotEntries);
    // Synchronise one source folder into the destination.
    static ZyrTerminalProxyClientTransfer* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                          fs::KobZyrSessionConfiguration* configuration,
                                                          const fs::KobZyrTransferOptions& options,
                                                          fs::KobZyrTransferProgress* progress, uint16_t terminalId,
                                                          bool upload, const std::string& remoteHost,
                                                          uint16_t remotePort, const std::string& source,
                                                          const std::string& destination, bool keepDotEntries);
    ~ZyrTerminalProxyClientTransfer() override;

    const fs::KobZyrTransferOptions& getTransferOptions() const { return _options; }
    fs::KobZyrTransferProgress* gettransferProgress() const { return _progress; }
    const std::string& getLabel() const { return _label; }

    uint16_t notifyData(__ZYRTPIPC_DATA* data) override;
    uint16_t _notifyDataArg(__ZYRTPIPC_DATA* data) { return notifyData(data); }

    // Handles every queued event, waiting at most the time given for the
    // first; then the user's cancellation, and, when no event came, the
    // end. Only ever sets the flags. True when it handled at least one
    // event.
    bool handleEvents(fs::KobZyrTransferProgress* progress, bool& completed, bool& failed, bool& aborted,
                      std::chrono::milliseconds wait);
    // The engine's end notice was handled, or the abort went out.
    bool endNoticed() const { return _completedSeen || _failedSeen || _abortPerformed; }
    void wake() override;

    bool isUpload() const { return _upload; }

    // Tells the engine that the user stopped the transfer (an on-abort
    // round trip), once: from the worker that saw the cancel, or first from
    // the dispatcher whose overwrite question the stop ended, so that the
    // abort reaches the engine before that question's "no", which the
    // engine would otherwise take for the user's. A later caller waits for
    // the first one's round trip and meets its failure. Once the worker
    // shuts the transfer down, no abort goes.
    void abortOnce();
    // The worker's shutdown of the transfer once the engine says it no
    // longer works.
    void shutdownRun();

    // The object alone, not yet created in the engine.
    ZyrTerminalProxyClientTransfer(ZyrTerminalProxyClientHandler* handler, const fs::KobZyrTransferOptions& options,
                                   fs::KobZyrTransferProgress* progress, uint16_t terminalId, bool synchronise,
                                   bool upload, const std::string& remoteHost, uint16_t remotePort,
                                   const std::list<std::string>& sources, const std::string& destination,
                                   bool keepDotEntries);
    // The events queued so far, oldest first, taken off the queue (the
    // caller owns them).
    std::deque<Event*> takeQueuedEvents();

private:
    static ZyrTerminalProxyClientTransfer* _created(ZyrTerminalProxyClientTransfer* transfer, const char* kind);
    void _createOperation();
    void _createOperationSetupRsyncCompatible(void* request);
    uint16_t _notifyDataArgUint32(uint32_t value);
    uint16_t _notifyDataArgUint64(uint64_t value);
    // The value of a file's notice (its size, the bytes written) and of one
    // of the operation's own (the files accepted, listed, passed over).
    uint16_t _fileValue(Event& e, uint64_t value);
    uint16_t _operationValue(Event& e, uint64_t value);
    // Drops the notice being read.
    void _dropCurrent();
    uint16_t _notifyDataArgNTS(const char* text);
    void _pushEvent(Event* event);
    Event* _pollEvent(std::chrono::milliseconds wait);
    void _handleEvent(Event* event, fs::KobZyrTransferProgress* progress, bool& completed, bool& failed);
    void _handleAbort(fs::KobZyrTransferProgress* progress, bool& aborted);

    fs::KobZyrTransferOptions _options;
    fs::KobZyrTransferProgress* _progress;
    bool _abortPerformed = false;
    std::mutex _abortLock;
    bool _abortTold = false;
    bool _shuttingDown = false;
    std::exception_ptr _abortFailure;
    bool _synchronise;
    bool _upload;
    std::string _label;
    std::string _remoteHost;
    uint16_t _remotePort;
    std::list<std::string> _sources;
    std::string _destination;
    bool _keepDotEntries;
    bool _completedSeen = false;
    bool _failedSeen = false;
    std::mutex _queueLock;
    std::condition_variable _queueSignal;
    std::deque<Event*> _queue;
    // A wake came that no wait has ended on yet; under the lock.
    bool _woken = false;
    Event* _current = nullptr;
    // Touched by the thread that assembles the events only.
    ZyrTerminalProxyClientTransferByteBound _byteBound;
};

}  // namespace zyrtpc
