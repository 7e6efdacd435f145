#pragma once
// The part of an operation proxy that the handler's registry relies on: the
// operation's identity (terminal id, operation id given by the engine, and
// the indicator, the code byte of the operation-create command that made
// it), its reference count and the hand-over of data notifications.
#include <cstdint>
#include <mutex>
#include <string>

#include "zyrtpipc/head.h"

namespace zyrtpc {

class ZyrTerminalProxyClientHandler;

class ZyrTerminalProxyClientOperation {
public:
    // Indicators the handler routes data notifications by.
    static constexpr uint8_t kTransfer = 1;
    static constexpr uint8_t kListRaw = 3;
    static constexpr uint8_t kPrintWorkingDirectory = 5;

    ZyrTerminalProxyClientOperation(ZyrTerminalProxyClientHandler* handler, uint16_t terminalId);
    virtual ~ZyrTerminalProxyClientOperation();
    ZyrTerminalProxyClientOperation(const ZyrTerminalProxyClientOperation&) = delete;
    ZyrTerminalProxyClientOperation& operator=(const ZyrTerminalProxyClientOperation&) = delete;

    virtual uint16_t getId() const { return _operationId; }
    virtual uint8_t getIndicator() const { return _indicator; }
    uint16_t getTerminalId() const { return _terminalId; }

    // One reference more; a negative count is left alone.
    void refRetain();
    // One reference less; true when it was the last (the caller deletes the
    // proxy). A count below 1 is left alone and gives false.
    bool refRelease();
    int32_t refCount() const;

    // A data notification for this operation, called under the handler's
    // registry lock. 0: taken and released by the proxy; otherwise refused
    // and left to the caller. The kinds that take data override it.
    virtual uint16_t notifyData(__ZYRTPIPC_DATA* data);
    // Ends at once a wait of the operation's caller for the engine's news
    // (a cancel, the engine lost), from any thread; the caller then looks
    // for itself at what changed. The kinds whose callers wait override it.
    virtual void wake() {}

    // The steps of the operation's life, one round trip each
    // (ZyrTerminalProxyClientOperationSteps.cpp). Failures throw
    // fs::KobFileSystemException with the step's text.
    virtual bool start();
    virtual bool isWorking();
    virtual void shutdown(bool quiet);
    virtual void queryResult(uint8_t& exitCode, uint16_t& reason);
    virtual void abort(uint16_t reason, bool immediately);
    virtual void onAbort(uint16_t reason, bool immediately);
    // Ends the proxy: shut down when started, released in the engine and
    // the registry, and the creator's reference dropped. The caller must
    // not touch the proxy afterwards. Quiet: nothing throws.
    virtual void _release(bool quiet);
    // True while the session's threads are healthy; throws the
    // disconnected failure otherwise.
    virtual bool handleErrors();
    bool wasStarted() const { return _started; }

protected:
    // The identity the engine's operation-create answer gave.
    void _setIdentity(uint16_t operationId, uint8_t indicator);

    // The common part of every operation-create request.
    virtual void _setupCreateOperation(__ZYRTPIPC_CMD_REQ* request, bool validate, bool atomicLikeSaving,
                                       bool keepOnAbort, const std::string& partDir, bool noContentTx);
    virtual void _releaseOperation();
    virtual void _onCreated();
    virtual void _onReleased();
    // Sends a filled operation-create request (it becomes the handler's),
    // takes the engine's operation id and registers the proxy.
    void _createOperationRoundTrip(__ZYRTPIPC_CMD_REQ* request);
    // One request of this operation and its response, checked; quiet
    // returns null instead of throwing when the channel fails.
    __ZYRTPIPC_CMD_RESP* _roundTrip(const char* step, __ZYRTPIPC_CMD_REQ* request, bool quiet, bool resultMayFail);
    void _logEntry(const char* step) const;

    bool _started = false;
    bool _shutDown = false;

    ZyrTerminalProxyClientHandler* _handler;

private:
    mutable std::mutex _refLock;
    int32_t _refCount = 1;
    uint16_t _terminalId;
    uint16_t _operationId = 0;
    uint8_t _indicator = 0;
};

}  // namespace zyrtpc
