#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/operations/endpoint/ZyrnPoint.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace _zyr::proto {
class ZyrpSession;
class ZyrpSessionProperties;
}  // namespace _zyr::proto
namespace _zyr::proto::security {
class ZyrpAccessRights;
}
namespace _zyr::transport {
class ZyrtLocalLoopbackChannel;
}
namespace _zyr::driver {
class VuriDocumentRoots;
class VuriStringConverter;
}  // namespace _zyr::driver
namespace _zyr::driver::transfer {
class ZyrdtInitiator_;
class ZyrdtResponder_;
}  // namespace _zyr::driver::transfer
namespace _zyr::driver::transfer::session {
class VuriTransferSessionOperationHandler;
class ZyrdtSessionDriver;
class ZyrdtSessionNegotiationIntercepter;
}  // namespace _zyr::driver::transfer::session

namespace _zyr::node {

class ZyrnTransferListeners;
class ZyrnTransferHandlers;

// A local copy: both halves of a transfer in one process, the requesting
// half over a client session and the accepting half over a server session,
// joined by an in-process loop-back instead of a connection. Everything
// else runs as over a network. The accepting half sets itself up on a
// thread of its own while the builder negotiates the requesting half; the
// builder returns only after that thread has ended.
class ZyrnInPointTransfer : public ZyrnPoint, public sefo::_rt::SefoRunnable {
public:
    using ZyrpSession = _zyr::proto::ZyrpSession;
    using OperationHandler = _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
    using Intercepter = _zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter;

    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnInPointTransfer";
    static constexpr const char* THREAD_NAME_ = "_zyr::node::ZyrnInPointTransfer_thread";

    // Both sessions negotiated and both halves loaded. The sets may be null;
    // the endpoint takes them over.
    // documentRoots, when given (borrowed, outliving the point), bind both
    // halves: every file the copy reads or writes is checked and opened
    // beneath them. user, when given, is the one both halves act for: their
    // threads take its file-system identity, and what they make is its.
    static std::unique_ptr<ZyrnInPointTransfer> buildAsLocalLoopback(
        const ZyrnInitiatorTransferProperties& properties, std::unique_ptr<ZyrnTransferListeners> listeners,
        std::unique_ptr<ZyrnTransferHandlers> handlers, _zyr::driver::VuriDocumentRoots* documentRoots = nullptr,
        const _zyr::proto::security::ZyrpAccessRights* user = nullptr);

    ZyrnInPointTransfer();
    ~ZyrnInPointTransfer() override;

    // A local copy has no operation sequence: SefoUnsupportedOperationException.
    uint16_t getSequence() const override;
    void execute() override;
    void start() override;
    void shutdown() override;
    bool isWorking() override;
    uint16_t getExitCode() const override;
    using ZyrnPoint::abort;
    void abort(uint16_t reason, const ZyrnAbortOptions& options) override;
    using ZyrnPoint::onAbort;
    void onAbort(uint16_t, const ZyrnAbortOptions&) override {}
    bool _isAvailableForInteraction() override { return true; }
    // Into a ZyrnInPointTransferStatistics: both sessions' and both halves'.
    void queryStatistics(ZyrnPointStatistics& statistics) const override;
    // Every figure on standard output when verbose logging is on.
    void printStatistics() const override;

    // The accepting half's set-up, on the set-up thread.
    void run() override;

    _zyr::driver::transfer::ZyrdtInitiator_* getInitiatorHalf() const { return _initiator; }
    _zyr::driver::transfer::ZyrdtResponder_* getResponderHalf() const { return _responder; }

private:
    void _run();
    // A null session: the accepting half failed, for the reason given
    // (0 when its failure names none).
    void _setServerReady(ZyrpSession* session, uint16_t failure);
    void _waitForServerReady();
    // Once the accepting half is ready or failed: when it failed for a
    // reason, a ZyrnException carrying it, the copy's reason.
    void _throwServerFailure();
    void _loadDriverInSession(ZyrpSession* session, OperationHandler* handler,
                              std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> driver,
                              const _zyr::driver::VuriStringConverter* converter);
    void _startSessionsAndHalves();
    // Returns once neither half performs any more.
    void _waitWhileWorking();
    // Unloads the halves, then shuts the started sessions down (halts them
    // when the copy was abandoned) and joins them; once.
    void _unloadAndCloseSessions(bool abandoned = false);
    void _checkSessServer() const;
    void _checkSessClient() const;
    void _checkInitiator() const;
    void _checkResponder() const;

    std::mutex _mutex;
    std::condition_variable _serverReadyChanged;
    // The loaded halves; the point owns them.
    _zyr::driver::transfer::ZyrdtInitiator_* _initiator = nullptr;
    _zyr::driver::transfer::ZyrdtResponder_* _responder = nullptr;
    ZyrnInitiatorTransferProperties _properties;
    std::unique_ptr<ZyrnTransferListeners> _listeners;
    std::unique_ptr<ZyrnTransferHandlers> _handlers;
    bool _serverReady = false;
    uint16_t _serverFailure = 0;
    _zyr::driver::VuriDocumentRoots* _documentRoots = nullptr;
    // Which sessions were started and not yet joined.
    bool _serverSessionRunning = false;
    bool _clientSessionRunning = false;
    std::unique_ptr<ZyrpSession> _clientSession;
    std::unique_ptr<ZyrpSession> _serverSession;
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> _serverSessionProperties;
    std::unique_ptr<Intercepter> _clientIntercepter;
    std::unique_ptr<Intercepter> _serverIntercepter;
    std::unique_ptr<OperationHandler> _clientOperationHandler;
    std::unique_ptr<OperationHandler> _serverOperationHandler;
    std::unique_ptr<_zyr::transport::ZyrtLocalLoopbackChannel> _loopback;
};

}  // namespace _zyr::node
