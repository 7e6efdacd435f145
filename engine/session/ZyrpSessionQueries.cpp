// The client session's forwarders to its handler and primary channel, and
// the server-side steps that follow a negotiation: taking over the server
// session and finishing the handshake after the privilege switch.
#include <string>

#include "engine/runtime/process/ZyrSystem.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/statistics/ZyrpTransportStatistics.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace _zyr::proto {

using _zyr::_rt::ZyrSystem;

namespace {
constexpr const char* CLAZZ = ZyrpSession::CLASS_NAME_;
}  // namespace

// ---- operations

void ZyrpSession::loadOperationGeneralHandler(ZyrpSessionOperationGeneralHandler* handler) {
    _checkHandler().loadOperationGeneralHandler(handler);
}

void ZyrpSession::loadSessionDriver(const _ZFMP_SESS_DRIVER* table) {
    _checkHandler().loadSessionDriver(table);
}

void ZyrpSession::validateNegotiatedOperationAfterSessionNegotiationOnServiceProcess(
    ZyrpSessionOperationHandler* operation, bool unload) {
    if (_checkHandler().requiresApplicationIsolationOnSessionNegotiation() && ZyrSystem::usePrivilegeSeparation())
        return;
    validateNegotiatedOperation(operation);
    if (unload) joinOperation(operation);
}

// ---- after the negotiation on the accepting side

void ZyrpSession::setupAfterNegotiationOnServer(ZyrpServerSession* serverSession,
                                                ZyrpSessionNegotiationIntercepter* intercepter) {
    if (serverSession == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (serverSession != _serverSession) delete _serverSession;
    _serverSession = serverSession;
    _intercepter = intercepter;
    _serverSession->setApplicationSessionNegotiationIntercepter(intercepter);
}

void ZyrpSession::negotiateAfterPrivilegeSeparation(ZyrpSessionOperationHandler* operation, bool unload) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "negotiate_after_privilege_separation ...");
    if (!_serverSide || !ZyrSystem::useProcessSeparation() || ZyrSystem::isProcessSeparationInitialized())
        throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
    ZyrpSessionHandler& handler = _checkHandler();
    if (!handler.requiresApplicationIsolationOnSessionNegotiation()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "negotiate_after_privilege_separation skipped [not_required].");
        return;
    }
    if (_serverSession == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _serverSession->negotiateAfterPrivilegeSeparation();
    validateNegotiatedOperation(operation);
    if (unload) joinOperation(operation);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "negotiate_after_privilege_separation auth_finished %d",
                  handler.isAuthenticationFinished() ? 1 : 0);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "negotiate_after_privilege_separation done.");
}

// ---- queries forwarded to the handler

const std::string& ZyrpSession::getUsername() const {
    return _checkHandler().getUsername();
}
const std::string& ZyrpSession::getHomeDirectory() const {
    return _checkHandler().getHomeDirectory();
}
const std::string& ZyrpSession::getWorkingDirectory() const {
    return _checkHandler().getWorkingDirectory();
}
void ZyrpSession::waitForTransportBoundOnSecondaryChannelCluster() {
    _checkHandler().waitForSecondaryChannelClusterBound();
}
bool ZyrpSession::bindTransportOnSecondaryChannels(transport::ZyrtTxCtrlEndPoint* endpoint, uint16_t channelIndex,
                                                   const uint8_t* encrypted, size_t encryptedLength, const uint8_t* mac,
                                                   size_t macLength) {
    return _checkHandler().bindTransportOnSecondaryChannels(endpoint, channelIndex, encrypted, encryptedLength, mac,
                                                            macLength);
}
bool ZyrpSession::setupBoundTransportOnSecondaryChannels(uint16_t channelIndex) {
    return _checkHandler().setupBoundTransportOnSecondaryChannels(channelIndex);
}
uint16_t ZyrpSession::getNumberOfChannelsEstablished() const {
    return _checkHandler().getNumberOfChannelsEstablished();
}
void ZyrpSession::queryChannelsEstablished(ZyrpProtocolChannelsEstablishedInfo& tcp,
                                           ZyrpProtocolChannelsEstablishedInfo& kelv,
                                           ZyrpProtocolChannelsEstablishedInfo& webSocket) const {
    _checkHandler().queryChannelsEstablished(tcp, kelv, webSocket);
}
bool ZyrpSession::queryStartedDateAndTime(struct timeval* startedAt) const {
    return _checkHandler().querySecondaryChannelClusterStartedDateAndTime(startedAt);
}
void ZyrpSession::queryRxStatistics(ZyrpSessionRxStatistics& target) const {
    if (_handler != nullptr) _handler->queryRxStatistics(target);
}
void ZyrpSession::queryTxStatistics(ZyrpSessionTxStatistics& target) const {
    if (_handler != nullptr) _handler->queryTxStatistics(target);
}
void ZyrpSession::queryRxStatisticsMultipleSupported(ZyrpSessionRxStatistics& target) const {
    if (_handler != nullptr) _handler->queryRxStatisticsMultipleSupported(target);
}
void ZyrpSession::queryTxStatisticsMultipleSupported(ZyrpSessionTxStatistics& target) const {
    if (_handler != nullptr) _handler->queryTxStatisticsMultipleSupported(target);
}
void ZyrpSession::queryTransportStatistics(ZyrpTransportStatistics& statistics) {
    _checkPrimaryChannel().queryTransportStatistics(statistics);
    ZyrpSessionHandler& handler = _checkHandler();
    if (handler.hasSecondaryChannelCluster()) handler.querySecondaryChannelClusterTransportStatistics(statistics);
}
void ZyrpSession::updateBandwidthManagement(int64_t a, int64_t b, int64_t c, int64_t d) {
    _checkHandler().updateBandwidthManagement(a, b, c, d);
}

void ZyrpSession::beginBandwidthExemption(uint16_t operationSequence) {
    _checkHandler().beginBandwidthExemption(operationSequence);
}

void ZyrpSession::endBandwidthExemption(uint16_t operationSequence) {
    _checkHandler().endBandwidthExemption(operationSequence);
}

// ---- forwarded to the primary channel

void ZyrpSession::notifyKelvCongestionMode(const std::string& mode) {
    _checkPrimaryChannel().notifyKelvCongestionMode(mode);
}
void ZyrpSession::performPrivilegeSeparation() {
    _checkPrimaryChannel().performPrivilegeSeparation();
}
void ZyrpSession::revertPrivilegeSeparation() {
    _checkPrimaryChannel().revertPrivilegeSeparation();
}
void ZyrpSession::createPerformProcessSeparation(int& out) {
    _checkPrimaryChannel().createPerformProcessSeparation(out);
}
void ZyrpSession::onProcessSeparationFinished() {
    _checkPrimaryChannel().onProcessSeparationFinished();
}
void ZyrpSession::waitForProcessTerminated() {
    _checkPrimaryChannel().waitForProcessTerminated();
}

}  // namespace _zyr::proto
