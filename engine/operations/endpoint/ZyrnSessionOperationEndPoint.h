#pragma once

#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/operations/driver/VuriIdleSessionDriver.h"
#include "engine/operations/endpoint/ZyrnEndPoint.h"

namespace _zyr::proto {
class ZyrpSession;
class ZyrpSessionOperationHandler;
}  // namespace _zyr::proto
namespace _zyr::driver::_session {
class VuriSessionNegotiationIntercepter;
}

namespace _zyr::node {

// What every operation endpoint over a protocol session shares: the session
// and its negotiation intercepter, owned or borrowed (inside a terminal
// session, or a server loop that keeps its session, they are the caller's
// and never started, shut down, joined or deleted here), the side it plays,
// and everything it only passes on to the session: privilege and process
// separation, secondary channels, the transport. The endpoint's operation
// handler is the concrete endpoint's.
class ZyrnSessionOperationEndPoint : public ZyrnEndPoint {
public:
    using ZyrpSession = _zyr::proto::ZyrpSession;
    using Intercepter = _zyr::driver::_session::VuriSessionNegotiationIntercepter;

    ZyrnSessionOperationEndPoint(const char* clazz, ZyrpSession* session, Intercepter* intercepter, bool acceptingSide,
                                 bool inSession);
    // Halts and joins an owned session still running (_haltOwnedSession),
    // then deletes it and its intercepter.
    ~ZyrnSessionOperationEndPoint() override;

    // Fails the operation before it runs, as one whose half could not be
    // set up (reason 0: the set-up failure), for a caller that cannot run it
    // at all (no thread to be had for it, say): the session is told at once
    // and, in a session, only this operation ends, the session going on with
    // its others. joinFailedStart then waits until the session has ended it
    // and takes it out of the session (an owned session ends); the thread
    // that takes a session's operations calls it only once it has taken the
    // next, the session ending none while one waits to be taken.
    void failStart(uint16_t reason);
    void joinFailedStart();

    // Nothing crosses processes: both log "Internal error." and throw.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void notifyKelvCongestionMode(const std::string& mode) override;
    void performPrivilegeSeparation() override;
    void performSessionNegotiationAfterPrivilegeSeparation() override;
    void revertPrivilegeSeparation() override;
    void createPerformProcessSeparation(int& processId) override;
    void onProcessSeparationFinished() override;
    void waitForProcessTerminated() override;
    void unbindTransport() override;
    void closeTransport() override;
    bool isTransportClosed() override;
    const _zyr::proto::ZyrpSessionIdentifier* getSessionIdentifier() const override;
    void waitForTransportBoundOnSecondaryChannelCluster() override;
    void bindTransportOnSecondaryChannels(_zyr::transport::ZyrtTxCtrlEndPoint* endPoint, uint16_t index,
                                          void* encrypted, size_t encryptedLength, void* mac,
                                          size_t macLength) override;
    void setupBoundTransportOnSecondaryChannels(uint16_t index) override;
    // Tells the loaded half to abort, without waiting, and exempts the
    // session from its bandwidth limit until the half has stopped; with none
    // the reason is kept as the endpoint's.
    using ZyrnPoint::onAbort;
    void onAbort(uint16_t reason, const ZyrnAbortOptions& options) override;
    using ZyrnEndPoint::_onPostOperationPerformed;
    // With the session's user, home and working directory.
    void _onPostOperationPerformed() override;

    bool isServer() const { return _acceptingSide; }

protected:
    // The operation as the session knows it; null before it exists.
    virtual _zyr::proto::ZyrpSessionOperationHandler* _sessionOperationHandler() const = 0;
    // Before the session gives its privileges back.
    virtual void _onPrePrivilegeSeparationReverting() {}

    void _checkSess() const;
    void _checkSessNegIntercepter() const;
    // Starts an owned session; _finish, _finishAborted or _haltOwnedSession
    // then joins it.
    void _startOwnedSession();
    // An endpoint let go while its owned session runs (after a failure
    // thrown on its way, or without a shutdown) ends the session at once and
    // joins its threads, which call into the loaded half: a concrete
    // endpoint calls this before its half goes. Nothing waits for the
    // operation to wind down, since the peer may never answer; a session
    // already joined, or borrowed, is left alone.
    void _haltOwnedSession() noexcept;
    // The session's statistics step (flushed only on an owned session);
    // answers the wait before the next poll, at most 128 ms.
    uint32_t _runStatisticsRecording(bool flush);
    void _runStatisticsRecordingWithFlush();
    // Whether the loaded half performs; false with none. Once it does not,
    // the exemption an onAbort began ends.
    bool _isHalfPerforming();
    // Waits at most the microseconds given while the loaded half performs;
    // at once with none.
    void _waitWhileHalfPerforming(uint32_t microseconds) const;
    // Aborts the loaded half, waits for it in steps of 16 ms and unloads
    // it; false when none was loaded, whose reason is then kept.
    bool _stopHalf(uint16_t reason, bool immediately);
    // Local start and end of the run since _initDateAndTime and the
    // microseconds between them; false when a clock could not be read.
    bool _runTimes(const timeval& start, struct tm& startTime, struct tm& endTime, int64_t& elapsedUsec) const;
    // The end of the operation in its session, and of an owned session.
    void _finish();
    // After the halves were aborted (stopped tells whether one had been
    // loaded): the operation waited for and joined, its post steps, and an
    // owned session shut down or, with no half, aborted.
    void _finishAborted(uint16_t reason, bool stopped);
    // Whether _finishAborted ended the operation: a shutdown then has
    // nothing left to end, and the exit code is the half's as it stands.
    bool _isFinishedByAbort() const { return _finishedByAbort; }
    // A half that could not be set up went with its table: an idle one,
    // kept until the endpoint goes, lets the session start the operation
    // and send its abort, which is armed first so that the session never
    // takes the idle table's "nothing more" for the operation's end. Then
    // ends the operation (or the owned session) with the reason (0: the
    // set-up failure), as failStart, and throws ZyrnException with the cause.
    [[noreturn]] void _failHalfSetup(uint16_t reason, const sefo::_rt::SefoException& cause);

    const char* const _clazz;
    const bool _acceptingSide;
    const bool _inSession;
    ZyrpSession* _session;
    Intercepter* _intercepter;

private:
    bool _finishedByAbort = false;
    // Whether an owned session was started and not yet joined.
    bool _ownedSessionRunning = false;

    // Joins an owned session that was shut down or aborted.
    void _joinOwnedSession();

    void _beginAbortExemption();
    void _endAbortExemption() noexcept;
    // The sequence the operation's bandwidth exemption names: its own in a
    // session it shares, 0 (the whole session) in one of its own; false
    // when it has no messages to exempt.
    bool _exemptionSequence(uint16_t& sequence) const;

    // Whether an onAbort holds the operation's bandwidth exemption, and
    // the sequence it named.
    std::atomic<bool> _abortExempt{false};
    uint16_t _abortExemptSequence = 0;
    // Loaded in place of a half that could not be set up; it outlives the
    // operation's join.
    std::unique_ptr<_zyr::driver::_session::VuriIdleSessionDriver> _idleDriver;
};

}  // namespace _zyr::node
