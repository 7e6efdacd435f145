// The session's channels as the handler drives them, and its plain services
// to the session, the operations and the stages: user and directories,
// descriptions, the session event, pausing, the string converter and the
// identity switch of the accepting side.
#include <exception>
#include <string>

#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/interaction/ZyrpSessionEvent.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/ZyrpSessionServerCertHandler.h"
#include "engine/runtime/ZyrCLITerminalLogHandler.h"
#include "engine/session/ZyrpProtocolChannelsEstablishedInfo.h"
#include "engine/session/ZyrpSessionHandler.h"
#include "engine/session/ZyrpSessionPrimaryChannel.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace _zyr::proto {

namespace {

constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;

}  // namespace

void ZyrpSessionHandler::_checkPrimaryChannel() const {
    if (_primaryChannel == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrpSessionHandler::_checkSecondaryChannelCluster() const {
    if (_secondaryChannelCluster == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrpSessionHandler::_checkChannelHandler() const {
    if (_channelHandler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

// --- The primary channel

ZyrpSessionPrimaryChannel* ZyrpSessionHandler::buildPrimaryChannel(transport::ZyrtTxCtrlEndPoint* endpoint) {
    if (_primaryChannel != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _pauseHandler.init(endpoint);
    _primaryChannel = ZyrpSessionPrimaryChannel::createInstance(endpoint, this, _acceptingSide);
    return _primaryChannel;
}

ZyrpSessionPrimaryChannel* ZyrpSessionHandler::buildPrimaryChannel(transport::ZyrtLocalLoopback* loopback) {
    if (_primaryChannel != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _primaryChannel = ZyrpSessionPrimaryChannel::createInstance(loopback, this, _acceptingSide);
    return _primaryChannel;
}

uint16_t ZyrpSessionHandler::getNumberOfChannelsEstablished() const {
    return _primaryChannel == nullptr ? 0 : 1;
}

void ZyrpSessionHandler::queryChannelsEstablished(ZyrpProtocolChannelsEstablishedInfo& tcp,
                                                  ZyrpProtocolChannelsEstablishedInfo& kelv,
                                                  ZyrpProtocolChannelsEstablishedInfo& webSocket) const {
    if (_primaryChannel == nullptr) return;
    ZyrpProtocolChannelsEstablishedInfo* records[] = {&tcp, &kelv, &webSocket};
    const bool kinds[] = {_primaryChannel->isSocket(), _primaryChannel->isKelv(), _primaryChannel->isWebSocket()};
    for (size_t i = 0; i < 3; ++i) {
        if (!kinds[i]) continue;
        for (size_t j = 0; j < 3; ++j) records[j]->setPrimary(j == i);
        records[i]->incrementConnection();
        std::string local, foreign;
        _primaryChannel->queryTransportEndPointDescription(records[i]->getProtoDescription(), local, foreign);
        break;
    }
}

void ZyrpSessionHandler::updateBandwidthManagement(int64_t a, int64_t b, int64_t c, int64_t d) {
    if (_primaryChannel == nullptr) return;
    _primaryChannel->setupBandwidthManagement(c, d, a, b);
}

// --- Secondary channels

void ZyrpSessionHandler::_loadSupposedSecondaryChannels(msg::ZyrpResponseMessage* response) {
    if (response == nullptr) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_sch (%d, %u) ...", response->hasSessionProperties() ? 1 : 0,
                  static_cast<unsigned>(response->getNumberOfSecondaryChannelOptions()));
    if (!response->hasSessionProperties() || response->getNumberOfSessionSecondaryChannelOptions() == 0) return;
    if (_secondaryChannelCluster != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // This build's data plane carries a session over its primary channel
    // only: an offer of further connections cannot be taken up.
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Secondary channels are not available in this session.");
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

// --- Queries

const std::string& ZyrpSessionHandler::getUsername() const {
    return _checkProps().getUsername();
}

const std::string& ZyrpSessionHandler::getHomeDirectory() const {
    return _checkProps().getUserHomeDirectory();
}

const std::string& ZyrpSessionHandler::getWorkingDirectory() const {
    return _checkProps().getWorkingDirectory();
}

void ZyrpSessionHandler::queryTransportEndPointDescription(std::string& protocol, std::string& local,
                                                           std::string& foreign) const {
    if (_primaryChannel != nullptr) _primaryChannel->queryTransportEndPointDescription(protocol, local, foreign);
}

void ZyrpSessionHandler::queryLoginUsernameDescription(std::string& text) const {
    _checkProps().queryLoginUsernameDescription(text, false);
}

void ZyrpSessionHandler::querySessionEvent(interaction::ZyrpSessionEvent& event) const {
    event.reset();
    std::string cipher;
    try {
        if (_encryptionFilter != nullptr) {
            cipher = _encryptionFilter->getCipherAlgorithm();
            if (_encryptionFilter->hasMac()) cipher += "/" + _encryptionFilter->getMacAlgorithm();
        }
    } catch (const std::exception&) {
        // The event stays empty when the filter cannot describe itself.
        return;
    }
    event.setEncryptionCipher(cipher);
    if (_sessServerCertHandler != nullptr) _sessServerCertHandler->querySessionEvent(event);
}

// --- Services

void ZyrpSessionHandler::pause() {
    _pauseHandler.pause(true);
    _wakeWaiters();
}

void ZyrpSessionHandler::unpause() {
    _pauseHandler.unpause(true);
    _wakeWaiters();
}

msg::ZyrpNopMessage* ZyrpSessionHandler::transportSleeping(uint32_t idle, ZyrpKeepAliveSender* sender) {
    return _pauseHandler.transportIdling(idle, sender);
}

void ZyrpSessionHandler::setStringConverter(ZyrpSessionStringConverter* converter) {
    _operationManager.setStringConverter(converter);
}

void ZyrpSessionHandler::applyAccessRights() {
    _privilegeSeparationManager.applyAccessRights();
    _operationManager.onPrivilegeSeparationPerformed();
}

void ZyrpSessionHandler::revertAccessRights() {
    _privilegeSeparationManager.revertAccessRights();
    _operationManager.onPrivilegeSeparationReverted();
}

bool ZyrpSessionHandler::isPrivileged() const {
    return _privilegeSeparationManager.isPrivileged();
}

void ZyrpSessionHandler::createPerformProcessSeparation(int& out, int tcp, int kelv, int webSocket, bool isKelv,
                                                        bool isWebSocket) {
    _privilegeSeparationManager.createPerformProcessSeparation(&out, tcp, kelv, webSocket, isKelv, isWebSocket);
}

void ZyrpSessionHandler::onProcessSeparationFinished() {
    _privilegeSeparationManager.onProcessSeparationFinished();
}

void ZyrpSessionHandler::waitForProcessTerminated() {
    _privilegeSeparationManager.waitForProcessTerminated();
}

}  // namespace _zyr::proto
