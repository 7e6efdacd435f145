// The session's channels as the handler drives them: the primary channel,
// the bandwidth settings and exemptions, and the secondary channels that a
// RESPONSE offers.
#include <string>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventDefaultHandler.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/session/channels/ZyrpChannelsEstablishedRecords.h"
#include "engine/session/channels/ZyrpSessionChannelHandler.h"
#include "engine/session/threads/ZyrpSessionSender.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannel.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto {

namespace {

// Builds the session's primary channel once, then passes bandwidth, pace, lifecycle and statistics
// calls on to it and to the cluster of secondary channels. The cluster does not exist until a
// RESPONSE with channel options is loaded, so a null cluster pointer stands for a session on a
// single connection. Some methods tolerate that null and answer with a neutral value, while those
// that need the cluster throw an illegal-state exception. On the secondary side the order is
// loading, binding, starting, shutting down and joining. When secondary channels are handled
// through IPC, binding them through this handler is refused.
constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;

}  // namespace

// The three _check methods are preconditions: they turn a missing object into an exception that
// carries the line of the check, before a caller dereferences the pointer.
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
    // A handler gets one primary channel for its life, over an endpoint or over a loopback. A
    // second build would overwrite the pointer that the cluster and earlier callers may already
    // hold.
    if (_primaryChannel != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The pause handler is tied to the endpoint before the channel exists. The loopback overload
    // has no endpoint and so leaves out this step.
    _pauseHandler.init(endpoint);
    _primaryChannel = ZyrpSessionPrimaryChannel::createInstance(endpoint, this, _acceptingSide);
    return _primaryChannel;
}

ZyrpSessionPrimaryChannel* ZyrpSessionHandler::buildPrimaryChannel(transport::ZyrtLocalLoopback* loopback) {
    if (_primaryChannel != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _primaryChannel = ZyrpSessionPrimaryChannel::createInstance(loopback, this, _acceptingSide);
    return _primaryChannel;
}

// The primary channel counts as one as soon as it is built, and the cluster adds the ones it
// reports as established. With 3 of those the result is 1 + 3 = 4; without a cluster it is 1, and
// before the primary channel is built it is 0.
uint16_t ZyrpSessionHandler::getNumberOfChannelsEstablished() const {
    if (_primaryChannel == nullptr) return 0;
    if (_secondaryChannelCluster == nullptr) return 1;
    return static_cast<uint16_t>(1 + _secondaryChannelCluster->countChannelsEstablished());
}

void ZyrpSessionHandler::queryChannelsEstablished(ZyrpProtocolChannelsEstablishedInfo& tcp,
                                                  ZyrpProtocolChannelsEstablishedInfo& kelv,
                                                  ZyrpProtocolChannelsEstablishedInfo& webSocket) const {
    // Without a primary channel the caller's three records are left as they were, so they should
    // be initialised before the call.
    if (_primaryChannel == nullptr) return;
    ZyrpChannelsEstablishedRecords(tcp, kelv, webSocket).count(*_primaryChannel, true);
    if (_secondaryChannelCluster != nullptr) _secondaryChannelCluster->queryChannelsEstablished(tcp, kelv, webSocket);
}

void ZyrpSessionHandler::updateBandwidthManagement(int64_t a, int64_t b, int64_t c, int64_t d) {
    if (_primaryChannel == nullptr) return;
    // The order of the arguments changes here: the second pair goes first. A call with (1, 2, 3,
    // 4) sets up the primary channel with (3, 4, 1, 2), and the cluster receives only 3 and 4.
    _primaryChannel->setupBandwidthManagement(c, d, a, b);
    if (_secondaryChannelCluster != nullptr) _secondaryChannelCluster->updateBandwidthManagement(c, d);
}

void ZyrpSessionHandler::beginBandwidthExemption(uint16_t operationSequence) {
    // The exemption is recorded before any sender hears of it, so that a sender reacting to
    // exemptWriting already finds it through isBandwidthExempt.
    _exemptions.begin(operationSequence);
    if (_primaryChannel != nullptr) {
        if (ZyrpSessionSender* sender = _primaryChannel->getSender()) sender->exemptWriting(operationSequence);
    }
    if (_secondaryChannelCluster != nullptr) _secondaryChannelCluster->exemptWriting(operationSequence);
}

void ZyrpSessionHandler::endBandwidthExemption(uint16_t operationSequence) {
    // Only the shared record changes here. No channel is called, because isBandwidthExempt reads
    // the record anew for each question.
    _exemptions.end(operationSequence);
}

void ZyrpSessionHandler::_setReceiveBandwidthExempt(bool exempt) {
    if (_primaryChannel != nullptr) {
        // A primary channel can be without this endpoint, hence the test of the returned pointer.
        // The cluster is told in either case.
        if (auto* tep = _primaryChannel->getTxcTep()) tep->setReceiveBandwidthExempt(exempt);
    }
    if (_secondaryChannelCluster != nullptr) _secondaryChannelCluster->setReceiveBandwidthExempt(exempt);
}

bool ZyrpSessionHandler::isBandwidthExempt(uint16_t operationSequence, bool writing) const {
    return _exemptions.isExempt(operationSequence, writing);
}

// Returns -1 while there is no primary channel, which keeps that state apart from a pace of 0.
int64_t ZyrpSessionHandler::getSendPaceInForce() const {
    // The secondary channels' buckets share the session's bucket with the
    // primary channel's.
    return _primaryChannel != nullptr ? _primaryChannel->getSendPaceInForce() : -1;
}

void ZyrpSessionHandler::restartSendPace() {
    if (_primaryChannel != nullptr) {
        if (auto* tep = _primaryChannel->getTxcTep()) tep->restart_drain_tx();
    }
    if (_secondaryChannelCluster != nullptr) _secondaryChannelCluster->restartSendPace();
}

// --- Secondary channels

void ZyrpSessionHandler::_loadSupposedSecondaryChannels(msg::ZyrpResponseMessage* response) {
    // This has to come first, as the log line below already reads from the response.
    if (response == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_sch (%d, %u) ...", response->hasSessionProperties() ? 1 : 0,
                  static_cast<unsigned>(response->getNumberOfSecondaryChannelOptions()));
    // A RESPONSE that offers nothing leaves the cluster null and the session on its primary
    // channel alone. This return precedes the duplicate check, so such a RESPONSE is accepted even
    // when a cluster exists.
    if (!response->hasSessionProperties() || response->getNumberOfSessionSecondaryChannelOptions() == 0) return;
    // A second set of offers is refused, since a new cluster would replace the pointer to one
    // whose channels may be running.
    if (_secondaryChannelCluster != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const ZyrpSessionProperties& properties = _checkProps();
    // The single-connection option leads only to a notice on the terminal and in the log. The
    // offers are still loaded below.
    if (properties.getNoMultipleConnection()) {
        static constexpr const char* SINGLE_CONNECTION_NOTICE =
            "The server responded information to build a bonding function of connections though you requested an "
            "option to use a single connection explicitly. That might make some difference of performance from the "
            "normal way in high throughput on broadband networks.";
        _ZYR_CLITerminalLog(false, "%s", SINGLE_CONNECTION_NOTICE);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", SINGLE_CONNECTION_NOTICE);
    }
    using Option = msg::_struct::body::ZyrpStructSecondaryChannelOption;
    const msg::ZyrpResponseMessage::SessionProperties& offers = *response->getSessionProperties();
    _channelBondingFilter = filter::ZyrpSessionChannelBondingFilter::createInstance(this);
    // The cluster takes the session id from this RESPONSE, which is why getSessionIdentifier has
    // nothing to return earlier. A WebSocket proxy handler that was set explicitly takes
    // precedence over the default one.
    _secondaryChannelCluster = ZyrpSessionSecondaryChannelCluster::createInstance(
        response->getSessionIdEncodedPtr(), response->getSessionIdEncodedLength(), _acceptingSide, _primaryChannel,
        properties.isOutOfOrderHeaderMessaging(), properties.getSecondaryChannelConcurrentStartInterval(),
        _connectionListener, _resolutionListener,
        _webSocketProxyHandler != nullptr ? _webSocketProxyHandler
                                          : static_cast<WebSocketProxyHandler*>(_webSocketProxyDefaultHandler));
    // The channel handler is optional. It learns the session id after the cluster is created but
    // before any channel is added to it.
    if (_channelHandler != nullptr)
        _channelHandler->onSessionIdLoaded(response->getSessionIdEncodedLength(), response->getSessionIdEncodedPtr());
    for (uint16_t i = 0; i < offers.getNumberOfSecondaryChannelOptions(); ++i) {
        // The name stays empty when the option carries none. It is copied with its explicit
        // length, so the bytes in the message need no terminating zero.
        std::string hostname;
        if (offers.hasSecondaryChannelOptionFlags(i, Option::FLAGS_HOSTNAME_)) {
            hostname.assign(reinterpret_cast<const char*>(offers.getSecondaryChannelOptionHostnamePtr(i)),
                            offers.getSecondaryChannelOptionHostnameLength(i));
        }
        // Each option becomes one addChannel call, in the order of the message. The flags state
        // which transports the option offers, and KELV has a port number of its own beside the
        // general one.
        _secondaryChannelCluster->addChannel(
            offers.getSecondaryChannelOptionPortNumber(i), offers.hasSecondaryChannelOptionFlags(i, Option::FLAGS_TCP_),
            offers.hasSecondaryChannelOptionFlags(i, Option::FLAGS_KELV_),
            offers.getSecondaryChannelOptionKelvPortNumber(i),
            offers.hasSecondaryChannelOptionFlags(i, Option::FLAGS_WSS_),
            offers.hasSecondaryChannelOptionFlags(i, Option::FLAGS_WS_), hostname, this);
    }
    // Called once, after the last option has been added.
    _secondaryChannelCluster->fixChannels();
    // The key can be handed over only now, because the called method returns silently while the
    // cluster pointer is null. It does the same when there is no key manager or the key is empty.
    _loadSharedKeyToSecondaryChannelsCluster();
}

uint16_t ZyrpSessionHandler::getNumberOfSecondaryChannels() const {
    return _secondaryChannelCluster != nullptr ? _secondaryChannelCluster->getNumberOfChannels() : 0;
}

const ZyrpSessionIdentifier* ZyrpSessionHandler::getSessionIdentifier() const {
    return _secondaryChannelCluster != nullptr ? _secondaryChannelCluster->getSessionIdentifier() : nullptr;
}

bool ZyrpSessionHandler::_requireIPCForSecondaryChannels() const {
    // Both conditions must hold: the process runs with process separation, and the privilege
    // separation manager asks for IPC on secondary channels.
    return _zyr::_rt::ZyrSystem::useProcessSeparation() && _privilegeSeparationManager.requireIPCForSecondaryChannel();
}

void ZyrpSessionHandler::waitForSecondaryChannelClusterBound() {
    // With IPC the transports are not bound through this handler, as
    // bindTransportOnSecondaryChannels throws in that mode, so there is nothing to wait for here.
    if (_secondaryChannelCluster == nullptr || _requireIPCForSecondaryChannels()) return;
    _secondaryChannelCluster->waitForAllChannelsBound();
}

bool ZyrpSessionHandler::bindTransportOnSecondaryChannels(transport::ZyrtTxCtrlEndPoint* endpoint,
                                                          uint16_t channelIndex, const uint8_t* encrypted,
                                                          size_t encryptedLength, const uint8_t* mac,
                                                          size_t macLength) {
    _checkSecondaryChannelCluster();
    // The cluster check comes first, so a session without secondary channels reports an illegal
    // state, and the inter-process exception is left for a cluster whose channels belong to the
    // IPC path.
    if (_requireIPCForSecondaryChannels()) throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
    return _secondaryChannelCluster->bindTransport(endpoint, channelIndex, encrypted, encryptedLength, mac, macLength,
                                                   nullptr);
}

bool ZyrpSessionHandler::setupBoundTransportOnSecondaryChannels(uint16_t channelIndex) {
    _checkSecondaryChannelCluster();
    if (_requireIPCForSecondaryChannels()) throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
    return _secondaryChannelCluster->setupBoundTransport(channelIndex, nullptr);
}

void ZyrpSessionHandler::startSecondaryChannelCluster() {
    _checkSecondaryChannelCluster();
    const ZyrpSessionProperties& properties = _checkProps();
    const bool ipc = _requireIPCForSecondaryChannels();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "start_sch_cluster (server=%d, wait_for_secondaries=%d, ipc_secondary=%d) ...",
                  _acceptingSide ? 1 : 0, properties.isWaitForSecondaryChannelsStarted() ? 1 : 0, ipc ? 1 : 0);
    // The requesting side starts its channels up to the negotiated maximum degree. The accepting
    // side sets up and starts them itself only without IPC; with IPC this method starts none.
    if (!_acceptingSide) {
        _secondaryChannelCluster->startAllChannels(
            false, static_cast<int32_t>(properties.getMultipleConnectionDegreeMaximum()));
    } else if (!ipc) {
        _secondaryChannelCluster->setupAndStartAllChannels();
    }
    // When the property is set, the caller blocks here until the cluster reports its channels
    // started. This applies to both sides.
    if (properties.isWaitForSecondaryChannelsStarted()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "start_sch_cluster wait_for_sch_started ...");
        _secondaryChannelCluster->waitForAllChannelsStarted();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "start_sch_cluster done.");
}

void ZyrpSessionHandler::shutdownAllSecondaryChannels(bool immediately, bool verbose) {
    _checkSecondaryChannelCluster();
    // The channels are shut down first and the cluster itself is stopped afterwards.
    // joinAllSecondaryChannels keeps the same order: channels, then cluster.
    _secondaryChannelCluster->shutdownAllChannels(immediately, verbose);
    _secondaryChannelCluster->_stop();
    _secondaryChannelCluster->stop();
}

void ZyrpSessionHandler::joinAllSecondaryChannels() {
    _checkSecondaryChannelCluster();
    _secondaryChannelCluster->joinAllChannels();
    _secondaryChannelCluster->_join();
    _secondaryChannelCluster->join();
}

void ZyrpSessionHandler::unbindTransportAllSecondaryChannels() {
    // Unlike shutting down and joining, unbinding and closing accept a missing cluster, so
    // clean-up code can call them for a single-connection session too.
    if (_secondaryChannelCluster != nullptr) _secondaryChannelCluster->unbindTransportAllChannels();
}

void ZyrpSessionHandler::closeTransportAllSecondaryChannels() {
    if (_secondaryChannelCluster != nullptr) _secondaryChannelCluster->closeTransportAllChannels();
}

bool ZyrpSessionHandler::isTransportClosedAllSecondaryChannels() const {
    // False is also the answer when there is no cluster, so it does not prove that a secondary
    // transport is still open.
    return _secondaryChannelCluster != nullptr && _secondaryChannelCluster->isTransportClosedAllChannels();
}

bool ZyrpSessionHandler::querySecondaryChannelClusterStartedDateAndTime(timeval* startedAt) const {
    // The null argument is rejected even when no cluster exists. Without a cluster the method then
    // returns false and leaves startedAt unwritten.
    if (startedAt == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return _secondaryChannelCluster != nullptr && _secondaryChannelCluster->queryStartedDateAndTime(startedAt);
}

void ZyrpSessionHandler::querySecondaryChannelClusterTransportStatistics(ZyrpTransportStatistics& statistics) const {
    // Here a missing cluster is an error, whereas the start-time query above answers false;
    // callers have to know that secondary channels exist.
    _checkSecondaryChannelCluster();
    _secondaryChannelCluster->queryTransportStatistics(statistics);
}

bool ZyrpSessionHandler::runStatisticsRecording(timeval& next, bool force) {
    _checkSecondaryChannelCluster();
    return _secondaryChannelCluster->runStatisticsRecording(&next, force);
}

}  // namespace _zyr::proto
