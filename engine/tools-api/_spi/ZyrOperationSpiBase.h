#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/tools-api/_spi/ZyrOperationSpi.h"
#include "engine/tools-api/_spi/ZyrRecordContextImpl.h"
#include "engine/tools-api/_spi/ZyrSessionAdapters.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::node {
class ZyrnException;
class ZyrnInitiatorProperties;
class ZyrnPoint;
class ZyrnTerminalEndPoint;
}  // namespace _zyr::node
namespace zyr::command {
class ZyrCommandProperties;
}

namespace zyr::_spi {

// The life every operation's service object shares, in a terminal's
// session (terminal mode) or with a session of its own (command mode).
// start (or execute) prepares the operation once, under the lock: its own
// output log, the record settings, the header line, then the kind's
// endpoint: in the terminal's session with the next operation sequence, or
// connected, negotiated and logged in by the kind's factory. A
// second start or execute is refused and leaves the running operation
// alone. shutdown (or the end of execute) fetches the endpoint's reason;
// every failure becomes a reason (a reason already held is kept) and an
// exit code, and when the session can take no further operation it is
// thrown as ZyrTerminalIOException or ZyrTerminalException (a command's
// session ends with its one operation anyway). Every end of a
// run writes "EXIT %u REASON %04X" to the operation's output log. Aborts
// take no lock; one that comes before the endpoint exists (while a command
// connects, or while an operation is negotiated in the session) ends a
// command's security questions and reaches the endpoint as soon as it is
// built, and the run ends with the abort's reason. Listener setters are
// refused once the endpoint exists.
class ZyrOperationSpiBase : public virtual ZyrOperationSpi {
public:
    ~ZyrOperationSpiBase() override;

    uint16_t getSequence() const override;
    void execute() override;
    void start() override;
    void shutdown() override;
    bool isWorking() override;
    bool isFinished() const override { return _finished.load(); }
    uint8_t getExitCode() const override { return _exitCode.load(); }
    uint16_t getReason() const override { return _reason.load(); }
    void onAbort(uint16_t reason, const ZyrAbortOptionsSpi& options) override;
    void abort(uint16_t reason, const ZyrAbortOptionsSpi& options) override;
    void setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) override;
    void setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) override;
    void setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) override;
    void setSessionEventListener(evt::session::ZyrSessionEventListener* listener) override;
    void setOperationEventListener(evt::session::ZyrOperationEventListener* listener) override;
    void setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener) override;
    void setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener) override;
    void setWsStatisticsListener(stat::ZyrWsStatisticsListener* listener) override;
    void setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) override;

protected:
    // clazz names the service object in its refusals and log lines. Both
    // the terminal endpoint and the record context are borrowed and must
    // be given (else SefoIllegalStateException).
    ZyrOperationSpiBase(const char* clazz, _zyr::node::ZyrnTerminalEndPoint* terminalEndPoint,
                        ZyrRecordContextImpl* recordContext);
    // Command mode: the record context given, which must be exactly a
    // ZyrRecordContextImpl (else SefoIllegalArgumentException), or else a
    // single run's of the command's statistics and output settings, owned
    // here. The command's security questions are asked.
    ZyrOperationSpiBase(const char* clazz, const command::ZyrCommandProperties& command,
                        ZyrRecordContext* recordContext);

    // Set by the first abort, which may come before the endpoint is there.
    const std::atomic<bool>* _cancelled() const { return &_aborted; }
    // The kind's node settings, into which the record settings go.
    virtual _zyr::node::ZyrnInitiatorProperties& _nodeProperties() = 0;
    // The kind's header line to the output log, after the record settings.
    virtual void _writeHeader(SEFOLogHandler* output) = 0;
    // The kind's endpoint in the terminal's session, or with a session of
    // its own when terminal is null, from the session adapters' listeners
    // and question handlers. In the terminal's session it is made with
    // _cancelled, so that an abort while the peer has yet to take the
    // operation lets its negotiation pass the limit.
    virtual std::unique_ptr<_zyr::node::ZyrnPoint> _createEndPoint(_zyr::node::ZyrnTerminalEndPoint* terminal,
                                                                   const _zyr::node::ZyrnListeners& session,
                                                                   const _zyr::node::ZyrnHandlers& questions) = 0;
    // The reason a run ends with, from the endpoint's (a kind may forgive
    // one), and its exit code and log line.
    virtual uint16_t _toFinalReason(uint16_t reason) const { return reason; }
    virtual uint8_t _toExitCode(uint16_t reason) const;
    virtual void _logReason(uint16_t reason) const;

    // Runs set under the lock while no endpoint exists; once it does,
    // SefoIllegalStateException "Already session is connected. So giving
    // WHAT is ignored.".
    template <class Set>
    void _whilePreparable(const char* what, Set set) {
        std::lock_guard<std::mutex> hold(_lock);
        _refuseWhenPrepared(what);
        set();
    }
    _zyr::node::ZyrnPoint* _getPoint() const { return _point.load(); }
    // Null in command mode.
    _zyr::node::ZyrnTerminalEndPoint* _getTerminalEndPoint() const { return _terminal; }
    // The endpoint goes before the kind's listener and handler sets, which it
    // borrows: each kind's destructor calls this first.
    void _releaseEndPoint();

    const char* const _clazz;

private:
    void _refuseWhenPrepared(const char* what) const;
    void _refuseSecondRun();
    void _prepare();
    void _collect(bool executing);
    void _setResult(uint16_t reason, bool logReason);
    void _handleException(const _zyr::node::ZyrnException& failure);
    void _handleException(const sefo::_rt::SefoException& failure, uint16_t fallback);
    void _afterFailure(const sefo::_rt::SefoException& failure);
    void _onFinished();
    // The reason a failure ends the run with: an abort's, when one came.
    uint16_t _failureReason(uint16_t reason) const;
    // Keeps the first abort's reason and options, then sets the flag.
    void _keepAbort(uint16_t reason, const ZyrAbortOptionsSpi& options, bool on);
    // Hands an abort that came before the endpoint existed on to it.
    void _forwardEarlyAbort();
    void _abortPoint(_zyr::node::ZyrnPoint& point, uint16_t reason, const ZyrAbortOptionsSpi& options, bool on) const;

    std::mutex _lock;
    // The first abort's reason and options; the flag is set after them.
    std::atomic<uint16_t> _abortReason{0};
    std::atomic<bool> _abortImmediately{false};
    std::atomic<bool> _abortIsOn{false};
    std::atomic<bool> _aborted{false};
    ZyrSessionAdapters _adapters;
    ZyrOutputLog _output;
    std::unique_ptr<_zyr::node::ZyrnPoint> _endpoint;
    std::atomic<_zyr::node::ZyrnPoint*> _point{nullptr};
    std::atomic<uint8_t> _exitCode{0};
    std::atomic<uint16_t> _reason{0};
    std::atomic<bool> _finished{false};
    // Claimed by the one start or execute; a second finds it taken.
    std::atomic<bool> _started{false};
    std::unique_ptr<ZyrRecordContextImpl> _ownedContext;
    ZyrRecordContextImpl* _context;
    _zyr::node::ZyrnTerminalEndPoint* _terminal;
};

}  // namespace zyr::_spi
