#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/operations/statistics/ZyrnApplicationStatistics.h"
#include "engine/operations/endpoint/ZyrnPoint.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/session/operations/ZyrpSessionEndPoint.h"

namespace _zyr::transport {
class ZyrtTxCtrlEndPoint;
}
namespace _zyr::proto {
class ZyrpSession;
class ZyrpSessionIdentifier;
class ZyrpSessionOperationHandler;
}  // namespace _zyr::proto

namespace _zyr::node {

// The base of every concrete operation endpoint: the point, the record of
// this run, the post-operation hooks in the order the endpoints drive them,
// and the service-registration lock that the session registry takes while
// it finds or removes the endpoint (many shared holders or one exclusive).
class ZyrnEndPoint : public ZyrnPoint,
                     public _zyr::ipc::ZyrInterProcessSharedData,
                     public _zyr::proto::ZyrpSessionEndPoint {
public:
    ZyrnEndPoint() = default;
    explicit ZyrnEndPoint(_zyr::driver::VuriInitiator* initiator) : ZyrnPoint(initiator) {}
    explicit ZyrnEndPoint(_zyr::driver::VuriResponder* responder) : ZyrnPoint(responder) {}
    ~ZyrnEndPoint() override;

    virtual bool isInitiator() const { return _getInitiator() != nullptr; }
    virtual bool isResponder() const { return _getResponder() != nullptr; }
    virtual void notifyKelvCongestionMode(const std::string& mode) = 0;
    virtual void performPrivilegeSeparation() = 0;
    virtual void performSessionNegotiationAfterPrivilegeSeparation() = 0;
    virtual void revertPrivilegeSeparation() = 0;
    virtual void createPerformProcessSeparation(int& result) = 0;
    virtual void onProcessSeparationFinished() = 0;
    virtual void waitForProcessTerminated() = 0;
    virtual void unbindTransport() = 0;
    virtual void closeTransport() = 0;
    virtual bool isTransportClosed() = 0;
    virtual void waitForTransportBoundOnSecondaryChannelCluster() = 0;
    void bindTransportOnSecondaryChannels(_zyr::transport::ZyrtTxCtrlEndPoint* endPoint, uint16_t index,
                                          void* encrypted, size_t encryptedLength, void* mac,
                                          size_t macLength) override = 0;
    void setupBoundTransportOnSecondaryChannels(uint16_t index) override = 0;
    virtual void _generateApplicationStatistics(bool statisticsOnly) = 0;
    virtual void _recordApplicationStatistics() = 0;
    virtual void _callback(const std::string& user, const std::string& home, const std::string& pwd) = 0;
    virtual bool _recordAppStatOnFlushTransportStatistics() const = 0;
    virtual void _onStartCalled() { _startCalled = true; }
    virtual void _onPostOperationPerformed() = 0;
    // Marks the operation performed, fills and records its statistics as
    // the endpoint asks, then runs the callback script.
    virtual void _onPostOperationPerformed(const std::string& user, const std::string& home, const std::string& pwd);
    virtual void _onPostProcessSeparationPerformed() { _processSeparationPerformed = true; }
    virtual void _onPostPrivilegeSeparationPerformed() { _privilegeSeparationPerformed = true; }
    virtual void _onPostPrivilegeSeparationReverted() { _privilegeSeparationReverted = true; }
    virtual void _onPostTransportStatisticsFlushed() { _transportStatisticsFlushed = true; }
    virtual void _onPostApplicationStatisticsRecorded() { _applicationStatisticsRecorded = true; }

    void queryStatistics(ZyrnPointStatistics& statistics) const override { ZyrnPoint::queryStatistics(statistics); }

    // The registration lock. The exclusive try is false while shared holds
    // exist, the shared try while the exclusive hold exists; a second
    // exclusive hold and an unlock without its hold throw
    // SefoIllegalStateException.
    bool servReg_tryLockEx() override;
    void servReg_unlockEx() override;
    bool servReg_tryLockShared() override;
    void servReg_unlockShared() override;

    // After a failed set-up: keeps the reason (0 becomes 0xBFFB, set-up
    // failure) and ends the operation inside a session that outlives it, or
    // else the whole session. A null session, or a null handler inside a
    // session, throws SefoNullPointerException.
    void _abortSessionInSetupFailure(uint16_t reason, bool inSession, _zyr::proto::ZyrpSession* session,
                                     _zyr::proto::ZyrpSessionOperationHandler* handler);

    bool _isStartCalled() const { return _startCalled; }
    bool _isOperationPerformed() const { return _operationPerformed; }
    bool _isProcessSeparationPerformed() const { return _processSeparationPerformed; }
    bool _isPrivilegeSeparationPerformed() const { return _privilegeSeparationPerformed; }
    bool _isPrivilegeSeparationReverted() const { return _privilegeSeparationReverted; }
    bool _isApplicationStatisticsRecorded() const { return _applicationStatisticsRecorded; }
    bool _isTransportStatisticsFlushed() const { return _transportStatisticsFlushed; }
    void _setRecordApplicationStatisticsAfterPSReverted(bool on) { _recordApplicationStatisticsAfterPSReverted = on; }
    bool _isRecordApplicationStatisticsAfterPSReverted() const { return _recordApplicationStatisticsAfterPSReverted; }

protected:
    ZyrnApplicationStatistics& _applicationStatistics() { return _record; }

private:
    ZyrnApplicationStatistics _record;
    bool _startCalled = false;
    bool _operationPerformed = false;
    bool _processSeparationPerformed = false;
    bool _privilegeSeparationPerformed = false;
    bool _privilegeSeparationReverted = false;
    bool _applicationStatisticsRecorded = false;
    bool _transportStatisticsFlushed = false;
    bool _recordApplicationStatisticsAfterPSReverted = false;
    std::mutex _registrationLock;
    bool _exclusiveRegistration = false;
    uint32_t _sharedRegistrations = 0;
};

}  // namespace _zyr::node
