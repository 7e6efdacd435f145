/*
 * Keeps the ordered list of a session's secondary channels and carries out each operation by
 * walking that list. Channels are added first, then the list is fixed, and binding is refused
 * until that has happened. The requesting side starts the channels, in the calling thread or on
 * threads of their own; the accepting side offers each incoming connection to the channels until
 * one takes it, then sets up and starts them all. Proofs in both directions go through one shared
 * authentication handler, which needs the session key beforehand. Time-out, bandwidth and
 * statistics settings are read from the primary channel when asked for.
 */
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"

#include "engine/session/threads/ZyrpSessionSender.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <thread>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrInternalError.h"
#include "engine/session/channels/ZyrpChannelsEstablishedRecords.h"
#include "engine/session/channels/ZyrpSecondaryChannelBindException.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/session/channels/ZyrpSessionChannelHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannel.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
const char* const CLAZZ = "_zyr::proto::ZyrpSessionSecondaryChannelCluster";
}  // namespace

ZyrpSessionSecondaryChannelCluster* ZyrpSessionSecondaryChannelCluster::createInstance(
    const uint8_t* sessionId, size_t sessionIdLength, bool server, ZyrpSessionPrimaryChannel* primary,
    bool outOfOrderHeaderMessaging, uint32_t concurrentStartInterval, ConnectionListener* connectionListener,
    ResolutionListener* resolutionListener, ProxyAuthenticationHandler* proxyAuthentication) {
    // The primary is required because the shared settings are read through it later.
    if (primary == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    try {
        return new ZyrpSessionSecondaryChannelCluster(sessionId, sessionIdLength, server, primary,
                                                      outOfOrderHeaderMessaging, concurrentStartInterval,
                                                      connectionListener, resolutionListener, proxyAuthentication);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionSecondaryChannelCluster::ZyrpSessionSecondaryChannelCluster(
    const uint8_t* sessionId, size_t sessionIdLength, bool server, ZyrpSessionPrimaryChannel* primary,
    bool outOfOrderHeaderMessaging, uint32_t concurrentStartInterval, ConnectionListener* connectionListener,
    ResolutionListener* resolutionListener, ProxyAuthenticationHandler* proxyAuthentication)
    : _server(server),
      _outOfOrderHeaderMessaging(outOfOrderHeaderMessaging),
      _concurrentStartInterval(concurrentStartInterval),
      _primary(primary),
      _connectionListener(connectionListener),
      _resolutionListener(resolutionListener),
      _proxyAuthentication(proxyAuthentication) {
    // The identifier is optional. Without one the authentication data has length 0 and
    // querySessionIdEncoded ends in an internal error.
    if (sessionId != nullptr && sessionIdLength > 0) {
        _sessionIdentifier.reset(
            ZyrpSessionIdentifier::createInstance(static_cast<uint16_t>(sessionIdLength), sessionId));
    }
}

// The order matters: the cluster's thread walks the channels in run, so it is torn down before
// they are deleted. The authentication handler's teardown waits for a proof still being made or
// checked. The channels go last, while the members of the cluster they point back to still exist.
ZyrpSessionSecondaryChannelCluster::~ZyrpSessionSecondaryChannelCluster() {
    _thread.teardown();
    _authentication.teardown();
    for (ZyrpSessionSecondaryChannel* channel : _channels) delete channel;
}

void ZyrpSessionSecondaryChannelCluster::addChannel(uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss,
                                                    bool ws, const std::string& hostname, ZyrpSessionHub* handler) {
    // A fixed list must not grow, since binding relies on it being complete.
    if (_fixed || _channels.size() >= MAX_CHANNELS_) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Indexes start at 1 and follow the order of adding, because a channel's setupBoundTransport
    // takes 0 to mean any channel. The third channel added gets index 3 and sits at position 2 of
    // the list.
    const auto index = static_cast<uint16_t>(_channels.size() + 1);
    ZyrpSessionSecondaryChannel* channel = ZyrpSessionSecondaryChannel::createInstance(
        port, tcp, kelv, kelvPort, wss, ws, hostname, handler, index, _server, this);
    // Until push_back succeeds nobody else owns the channel, so it has to be deleted here when the
    // list cannot grow.
    try {
        _channels.push_back(channel);
    } catch (const std::bad_alloc& e) {
        delete channel;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // Announced only once the channel is in the list. If the handler throws, the channel stays
    // listed and the destructor deletes it.
    ZyrpSessionChannel::getChannelHandler(handler)->onSecondaryChannelRegistered(channel, port, tcp, kelv, kelvPort,
                                                                                 wss, ws, hostname);
}

void ZyrpSessionSecondaryChannelCluster::fixChannels() {
    // From here on addChannel throws, while bindTransport and setupBoundTransport stop refusing.
    _fixed = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "fix_sch done.");
}

void ZyrpSessionSecondaryChannelCluster::setupAuthenticationHandler(const uint8_t* sharedKey, size_t length) {
    // Only the length of the encoded identifier is handed over: the handler fills that many bytes
    // with random data of its own. With length 0 the proof covers just the channel index.
    _authentication.setup(sharedKey, length, _sessionIdentifier ? _sessionIdentifier->getEncodedLength() : 0);
}

void ZyrpSessionSecondaryChannelCluster::queryMessageAuthenticationCode(uint16_t channelIndex, void* encrypted,
                                                                        uint64_t* encryptedLength, void* mac,
                                                                        uint64_t* macLength) {
    _authentication.queryMessageAuthenticationCode(channelIndex, encrypted, encryptedLength, mac, macLength);
}

void ZyrpSessionSecondaryChannelCluster::validateMessageAuthenticationCode(uint16_t channelIndex, const void* encrypted,
                                                                           uint64_t encryptedLength, const void* mac,
                                                                           uint64_t macLength) {
    // Turns a proof that does not hold, and one of unfit size, into the bind exception that
    // callers of bindTransport also get when no channel matches. Other exceptions pass unchanged,
    // such as SefoIllegalStateException when the handler has not been set up.
    try {
        _authentication.validateMessageAuthenticationCode(channelIndex, encrypted, encryptedLength, mac, macLength);
    } catch (const ZyrpException& e) {
        throw ZyrpSecondaryChannelBindException(CLAZZ, __LINE__, e.getMessage(), &e, false);
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        throw ZyrpSecondaryChannelBindException(CLAZZ, __LINE__, "The proof has the wrong length.", &e, false);
    }
}

void ZyrpSessionSecondaryChannelCluster::querySessionIdEncoded(uint8_t* buffer, uint16_t* capacity) const {
    // The pointer is tested together with the identifier because the capacity is read through it
    // below.
    if (!_sessionIdentifier || capacity == nullptr)
        _zyr::internalError<sefo::_rt::SefoIllegalStateException>(CLAZZ, __LINE__);
    _sessionIdentifier->queryEncoded(buffer, *capacity);
}

// ------------------------------------------------------------------ starting

size_t ZyrpSessionSecondaryChannelCluster::_countToStart(int32_t maximumDegree) const {
    // The degree counts one connection more than the secondary channels to start. With four
    // channels, degree 3 gives 2, degree 1 gives none, degree 9 gives all 4, and 0 or a negative
    // value also gives all 4.
    if (maximumDegree <= 0) return _channels.size();
    const auto wanted = static_cast<size_t>(maximumDegree - 1);
    return wanted < _channels.size() ? wanted : _channels.size();
}

// The interval the settings ask for between two channels' starts: it waits
// for nothing.
void ZyrpSessionSecondaryChannelCluster::_pauseBetweenStarts() const {
    if (_concurrentStartInterval > 0) std::this_thread::sleep_for(std::chrono::milliseconds(_concurrentStartInterval));
}

void ZyrpSessionSecondaryChannelCluster::startAllChannels(bool inThisThread, int32_t maximumDegree) {
    const size_t count = _countToStart(maximumDegree);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "start_all_sch %d, max=%u, interval=%u msec ...", inThisThread ? 1 : 0,
                  static_cast<unsigned>(count), _concurrentStartInterval);
    size_t position = 0;
    for (; position < count; ++position) {
        // In this thread each ___start connects and shakes hands before the next channel's turn,
        // so no pause is needed. start hands that work to the channel's own thread, and the pause
        // keeps the connects from beginning all at once. An exception from a channel ends the
        // loop, and the channels after it are not started.
        if (inThisThread) {
            _channels[position]->___start();
        } else {
            _channels[position]->start();
            _pauseBetweenStarts();
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "start_all_sch done (%d, start=%u).", inThisThread ? 1 : 0,
                  static_cast<unsigned>(position));
}

// Body of the cluster's own thread. Degree 0 starts the whole list, one channel after another.
// Exceptions end here in the log, as there is no caller on this thread to receive them.
void ZyrpSessionSecondaryChannelCluster::run() {
    try {
        startAllChannels(true, 0);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    // Reached after a failure too, so the flag says that the thread's work is over, not that the
    // channels are started.
    _finished = true;
}

// Runs the same work as startAllChannels(true, 0) but on the cluster's thread, so the caller does
// not wait for the connects. A failure to start the thread is logged and passed on.
void ZyrpSessionSecondaryChannelCluster::start() {
    try {
        _thread.start(this, THREAD_NAME_);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "Starting a session receiver thread was failed. %s", e);
        throw;
    }
}

// Concerns the cluster's own thread only; _stop and _join further down reach the channels' connect
// threads.
void ZyrpSessionSecondaryChannelCluster::stop() {
    _thread.stop();
}

void ZyrpSessionSecondaryChannelCluster::join() {
    _thread.join();
}

// ------------------------------------------------------- binding (accepting)

void ZyrpSessionSecondaryChannelCluster::_checkFixed() const {
    if (!_fixed) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

// Returns true or throws, and never answers false. The channels are asked in list order and the
// first to accept ends the search; an exception from a channel ends it as well, without asking the
// rest.
bool ZyrpSessionSecondaryChannelCluster::bindTransport(_zyr::transport::ZyrtTxCtrlEndPoint* tep, uint16_t channelIndex,
                                                       const uint8_t* encrypted, uint64_t encryptedLength,
                                                       const uint8_t* mac, uint64_t macLength,
                                                       _zyr::ipc::ZyrInterProcessIOFilter* filter) {
    _checkFixed();
    bool anyShutdown = false;
    for (ZyrpSessionSecondaryChannel* channel : _channels) {
        // Fresh for each channel, so that one channel's answer is not taken for the next one's.
        // anyShutdown collects them, and the final exception can then tell a connection that came
        // after a shutdown from one that fits no channel.
        bool alreadyShutdown = false;
        if (channel->bindTransport(tep, channelIndex, encrypted, encryptedLength, mac, macLength, filter,
                                   &alreadyShutdown)) {
            return true;
        }
        anyShutdown = anyShutdown || alreadyShutdown;
    }
    throw ZyrpSecondaryChannelBindException(CLAZZ, __LINE__, anyShutdown);
}

bool ZyrpSessionSecondaryChannelCluster::setupBoundTransport(uint16_t channelIndex,
                                                             _zyr::ipc::ZyrInterProcessIOFilter* filter) {
    _checkFixed();
    for (ZyrpSessionSecondaryChannel* channel : _channels) {
        // A false answer only means that the index belongs to another channel, so the search goes
        // on; running out of channels is the error.
        if (channel->setupBoundTransport(channelIndex, filter)) return true;
    }
    throw ZyrpSecondaryChannelBindException(CLAZZ, __LINE__, false);
}

// Each channel must be bound and established by now, or its setupAndStart throws;
// waitForAllChannelsBound is the way to wait for the binding. If one throws, the earlier channels
// are already started and the later ones untouched.
void ZyrpSessionSecondaryChannelCluster::setupAndStartAllChannels() {
    for (ZyrpSessionSecondaryChannel* channel : _channels) {
        channel->setupAndStart();
        _pauseBetweenStarts();
    }
}

// ------------------------------------------------------------------- waiting

void ZyrpSessionSecondaryChannelCluster::_recordStartTime() {
    // The clock is read before the lock is taken, so a failing gettimeofday leaves an earlier
    // record as it was. A later successful wait overwrites the time.
    struct timeval now {};
    if (gettimeofday(&now, nullptr) != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
    std::lock_guard<std::mutex> guard(_startTimeLock);
    _startTime = now;
    _startTimeRecorded = true;
}

void ZyrpSessionSecondaryChannelCluster::waitForAllChannelsBound() {
    // The waits follow one another and each has its own time-out: three channels with 10 seconds
    // each can take up to 30 seconds in all. The first to fail ends the call, and no start time is
    // recorded.
    for (ZyrpSessionSecondaryChannel* channel : _channels) channel->waitForBound();
    _recordStartTime();
}

void ZyrpSessionSecondaryChannelCluster::waitForAllChannelsStarted(int32_t maximumDegree) {
    // Use the same degree as for startAllChannels. After starting with degree 3, waiting with
    // degree 0 would include channels that nobody started and run into their time-out.
    const size_t count = _countToStart(maximumDegree);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "wait_for_all_sch_started max=%u ...", static_cast<unsigned>(count));
    for (size_t position = 0; position < count; ++position) _channels[position]->waitForStarted();
    _recordStartTime();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "wait_for_all_sch done (wait=%u).", static_cast<unsigned>(count));
}

bool ZyrpSessionSecondaryChannelCluster::queryStartedDateAndTime(struct timeval* when) {
    if (when == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::lock_guard<std::mutex> guard(_startTimeLock);
    // False means that no wait has completed yet; the caller's value is then left unchanged.
    if (!_startTimeRecorded) return false;
    *when = _startTime;
    return true;
}

// ------------------------------------------------------------ shutting down

void ZyrpSessionSecondaryChannelCluster::shutdownAllChannels(bool immediately, bool verbose) {
    // Only passes the request on. Asking all channels first and calling joinAllChannels afterwards
    // lets them wind down side by side instead of one by one.
    for (ZyrpSessionSecondaryChannel* channel : _channels) channel->shutdown(immediately, verbose);
}

// Together with _join this deals with the threads on which the channels connect, not with the
// cluster's thread.
void ZyrpSessionSecondaryChannelCluster::_stop() {
    for (ZyrpSessionSecondaryChannel* channel : _channels) channel->__stop();
}

void ZyrpSessionSecondaryChannelCluster::_join() {
    for (ZyrpSessionSecondaryChannel* channel : _channels) channel->__join();
}

void ZyrpSessionSecondaryChannelCluster::joinAllChannels() {
    for (ZyrpSessionSecondaryChannel* channel : _channels) channel->join();
}

void ZyrpSessionSecondaryChannelCluster::unbindTransportAllChannels() {
    for (ZyrpSessionSecondaryChannel* channel : _channels) channel->unbindTransport();
}

void ZyrpSessionSecondaryChannelCluster::closeTransportAllChannels() {
    for (ZyrpSessionSecondaryChannel* channel : _channels) channel->closeTransport();
}

bool ZyrpSessionSecondaryChannelCluster::isTransportClosedAllChannels() const {
    for (const ZyrpSessionSecondaryChannel* channel : _channels) {
        // One open transport settles the answer. An empty list counts as closed.
        if (!channel->isTransportClosed()) return false;
    }
    return true;
}

// ------------------------------------------- settings shared with the primary

const ZyrpSessionPrimaryChannel& ZyrpSessionSecondaryChannelCluster::_checkPrimary() const {
    if (_primary == nullptr) _zyr::internalError<sefo::_rt::SefoIllegalStateException>(CLAZZ, __LINE__);
    return *_primary;
}

uint32_t ZyrpSessionSecondaryChannelCluster::getTransportTimeout() const {
    return _checkPrimary().getTransportTimeout();
}

void ZyrpSessionSecondaryChannelCluster::queryBandwidthManagement(
    int64_t& send, int64_t& receive, bool& loadManager, bool& disabled,
    _zyr::transport::ZyrtBandwidthManagedChannelContext** transmit,
    _zyr::transport::ZyrtBandwidthManagedChannelContext** receiveContext) const {
    _checkPrimary().queryBandwidthManagement(send, receive, loadManager, disabled, transmit, receiveContext);
}

void ZyrpSessionSecondaryChannelCluster::setReceiveBandwidthExempt(bool exempt) {
    for (ZyrpSessionSecondaryChannel* channel : _channels) {
        // A channel without an end point is passed over, and the value is not kept here for it.
        if (auto* tep = channel->getTxcTep()) tep->setReceiveBandwidthExempt(exempt);
    }
}

void ZyrpSessionSecondaryChannelCluster::exemptWriting(uint16_t operationSequence) {
    for (ZyrpSessionSecondaryChannel* channel : _channels) {
        if (ZyrpSessionSender* sender = channel->getSender()) sender->exemptWriting(operationSequence);
    }
}

void ZyrpSessionSecondaryChannelCluster::restartSendPace() {
    for (ZyrpSessionSecondaryChannel* channel : _channels) {
        if (auto* tep = channel->getTxcTep()) tep->restart_drain_tx();
    }
}

void ZyrpSessionSecondaryChannelCluster::updateBandwidthManagement(int64_t send, int64_t receive) {
    int64_t primarySend = 0, primaryReceive = 0;
    bool loadManager = false, disabled = false;
    _zyr::transport::ZyrtBandwidthManagedChannelContext* transmit = nullptr;
    _zyr::transport::ZyrtBandwidthManagedChannelContext* receiveContext = nullptr;
    // Fetches the primary's two contexts and its flags so that every channel gets the same ones.
    // The primary's own rates come along because the query returns them too, but the channels get
    // the rates passed in.
    queryBandwidthManagement(primarySend, primaryReceive, loadManager, disabled, &transmit, &receiveContext);
    for (ZyrpSessionSecondaryChannel* channel : _channels) {
        channel->setBandwidthManagement(send, receive, transmit, receiveContext, loadManager, disabled);
    }
}

uint32_t ZyrpSessionSecondaryChannelCluster::getStatisticsRecordingInterval() const {
    // The primary's getter is not const, hence the cast; the cluster itself is not changed.
    return const_cast<ZyrpSessionPrimaryChannel&>(_checkPrimary()).getStatisticsRecordingInterval();
}

const _zyr::util::ZyruStatisticsRecorderParameters*
ZyrpSessionSecondaryChannelCluster::getStatisticsRcordingParameters() const {
    return _checkPrimary().getStatisticsRcordingParameters();
}

bool ZyrpSessionSecondaryChannelCluster::runStatisticsRecording(struct timeval* next, bool force) {
    bool any = false;
    // The call stands to the left of the || on purpose. With any in front, the first channel that
    // returns true would keep all later ones from running their recording.
    for (ZyrpSessionSecondaryChannel* channel : _channels) any = channel->runStatisticsRecording(next, force) || any;
    return any;
}

void ZyrpSessionSecondaryChannelCluster::disableSendContentOnPrimaryChannel() {
    // Takes effect only with out-of-order header messaging; otherwise the primary goes on sending
    // content and the call does nothing.
    if (_outOfOrderHeaderMessaging && _primary != nullptr) _primary->disableSendContent();
}

// -------------------------------------------------------------------- status

uint16_t ZyrpSessionSecondaryChannelCluster::countChannelsEstablished() const {
    uint16_t count = 0;
    // Each channel is asked in turn without a common lock, so the count can be out of date once a
    // channel changes its state.
    for (const ZyrpSessionSecondaryChannel* channel : _channels) {
        if (channel->isEstablished()) ++count;
    }
    return count;
}

void ZyrpSessionSecondaryChannelCluster::queryChannelsEstablished(
    ZyrpProtocolChannelsEstablishedInfo& tcp, ZyrpProtocolChannelsEstablishedInfo& kelv,
    ZyrpProtocolChannelsEstablishedInfo& webSocket) const {
    ZyrpChannelsEstablishedRecords records(tcp, kelv, webSocket);
    for (ZyrpSessionSecondaryChannel* channel : _channels) {
        // Channels that are not established add nothing to the three records.
        if (channel->isEstablished()) records.count(*channel, false);
    }
}

void ZyrpSessionSecondaryChannelCluster::queryTransportStatistics(ZyrpTransportStatistics& statistics) {
    for (ZyrpSessionSecondaryChannel* channel : _channels) channel->queryTransportStatistics(statistics);
}

// Takes the position in the list, counted from 0, and not the channel index: the channel with
// index 1 is at position 0.
ZyrpSessionSecondaryChannel* ZyrpSessionSecondaryChannelCluster::getChannel(size_t position) const {
    if (position >= _channels.size() || _channels[position] == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return _channels[position];
}

// Neither direction touches the filter or the channels; both end in refuseHandOver.
void ZyrpSessionSecondaryChannelCluster::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

void ZyrpSessionSecondaryChannelCluster::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto
