#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"

#include <memory>
#include <new>

#include "engine/protocol/endpoint/ZyrtMessageReader.h"
#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtTxCtrlEndPointUtil.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/transport/ZyrtWebSocketUtil.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace _zyr::transport {

using namespace _zyr::proto::msg;
using filter::ZyrpMessageIOFilter;

namespace {
constexpr const char* CLAZZ = "_zyr::transport::ZyrtTxCtrlEndPoint";
// How long an abort waits for the message being sent to end.
constexpr std::chrono::seconds ABORT_SEND_WAIT_{2};
using Header = std::unique_ptr<ZyrpMessageHeader>;

// The next header; null when the peer ended the stream before it.
Header readHeader(ZyrpMessageIOFilter* io) {
    Header header(ZyrpMessageHeader::createInstance(false));
    bool ended = false;
    header->s_recv(io, &ended);
    if (ended) return nullptr;
    return header;
}
// The utility first, then the endpoint around it.
template <class Util, class... Args>
ZyrtTxCtrlEndPoint* createOver(Args... args) {
    try {
        std::unique_ptr<Util> util(new Util(args...));
        auto* endpoint = new ZyrtTxCtrlEndPoint(util.get());
        util.release();
        return endpoint;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

}  // namespace

ZyrtTxCtrlEndPoint* ZyrtTxCtrlEndPoint::createWithSocket(int sock) {
    return createOver<ZyrtSocketUtil>(sock);
}

ZyrtTxCtrlEndPoint::ZyrtTxCtrlEndPoint(ZyrtSocketUtil* util) : _io(ZyrpMessageIOFilter::createSocketIOFilter(util)) {
    _util = _io->getTxCtrlEndPointUtil();
}

ZyrtTxCtrlEndPoint* ZyrtTxCtrlEndPoint::createWithWebSocket(int sock, bool secure) {
    return createOver<ZyrtWebSocketUtil>(sock, secure);
}

ZyrtTxCtrlEndPoint::ZyrtTxCtrlEndPoint(ZyrtWebSocketUtil* util)
    : _io(ZyrpMessageIOFilter::createWebSocketIOFilter(util)) {
    _util = _io->getTxCtrlEndPointUtil();
}

ZyrtTxCtrlEndPoint* ZyrtTxCtrlEndPoint::createWithKelv(int sock, long long targetThroughput) {
    return createOver<ZyrtKelvUtil>(sock, targetThroughput);
}

ZyrtTxCtrlEndPoint::ZyrtTxCtrlEndPoint(ZyrtKelvUtil* util) : _io(ZyrpMessageIOFilter::createKelvIOFilter(util)) {
    _util = _io->getTxCtrlEndPointUtil();
}

ZyrtTxCtrlEndPoint::~ZyrtTxCtrlEndPoint() {
    delete _io;
    _io = nullptr;
    _util = nullptr;
}

ZyrtTxCtrlEndPointUtil* ZyrtTxCtrlEndPoint::_guarded(int line) const {
    if (_util == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return _util;
}

void ZyrtTxCtrlEndPoint::setBandwidthManagement(long long sendLimit, long long recvLimit,
                                                ZyrtBandwidthManagedChannelContext* sessionSend,
                                                ZyrtBandwidthManagedChannelContext* sessionRecv, bool loadManager,
                                                bool disable) {
    _guarded(__LINE__)->setBandwidthManagement(sendLimit, recvLimit, sessionSend, sessionRecv, loadManager, disable);
}

void ZyrtTxCtrlEndPoint::queryBandwidthManagement(long long& sendLimit, long long& recvLimit, bool& loadManager,
                                                  bool& disable) const {
    if (_util != nullptr) _util->queryBandwidthManagement(sendLimit, recvLimit, loadManager, disable);
}

void ZyrtTxCtrlEndPoint::setBandwidthExempt(bool exempt) {
    if (_util != nullptr) _util->setBandwidthExempt(exempt);
}

void ZyrtTxCtrlEndPoint::setReceiveBandwidthExempt(bool exempt) {
    if (_util != nullptr) _util->setReceiveBandwidthExempt(exempt);
}

void ZyrtTxCtrlEndPoint::forgiveReceived(int64_t bytes) {
    if (_util != nullptr) _util->forgiveReceived(bytes);
}

void ZyrtTxCtrlEndPoint::setTimeout(unsigned int timeout, unsigned int specified) {
    _guarded(__LINE__)->setTimeout(timeout, specified);
}
unsigned int ZyrtTxCtrlEndPoint::getTimeout() const {
    return _guarded(__LINE__)->getTimeout();
}
void ZyrtTxCtrlEndPoint::setDeadline(std::chrono::steady_clock::time_point deadline) {
    _guarded(__LINE__)->setDeadline(deadline);
}

void ZyrtTxCtrlEndPoint::setNoBlockRecvMessageBoundary() {
    if (_noBlockSet) return;
    _guarded(__LINE__)->setNoBlockRecvMessageBoundary();
    _noBlockSet = true;
}

void ZyrtTxCtrlEndPoint::setKelvCongestionMode(unsigned short flags) {
    _guarded(__LINE__)->setKelvCongestionMode(flags);
}
long long ZyrtTxCtrlEndPoint::applyKelvTargetThroughput() {
    return _guarded(__LINE__)->applyKelvTargetThroughput();
}
void ZyrtTxCtrlEndPoint::setTimeoutMonitorSending(bool on) {
    _guarded(__LINE__)->setTimeoutMonitorSending(on);
}
bool ZyrtTxCtrlEndPoint::isTimeoutMonitorSendingEnabled() const {
    return _guarded(__LINE__)->isTimeoutMonitorSendingEnabled();
}
void ZyrtTxCtrlEndPoint::setSignalHandling(bool on) {
    _guarded(__LINE__)->setSignalHandling(on);
}
bool ZyrtTxCtrlEndPoint::isSignalHandlingEnabled() const {
    return _guarded(__LINE__)->isSignalHandlingEnabled();
}
void ZyrtTxCtrlEndPoint::setCloseOnDestruct(bool on) {
    _guarded(__LINE__)->setCloseOnDestruct(on);
}
bool ZyrtTxCtrlEndPoint::getCloseOnDestruct() const {
    return _guarded(__LINE__)->getCloseOnDestruct();
}
void ZyrtTxCtrlEndPoint::notifyKelvCongestionMode(const std::string& mode) {
    _guarded(__LINE__)->notifyKelvCongestionMode(mode);
}
void ZyrtTxCtrlEndPoint::notifySenderFinished() {
    _guarded(__LINE__)->notifySenderFinished();
}

bool ZyrtTxCtrlEndPoint::isSocket() const {
    return _guarded(__LINE__)->isSocket();
}
bool ZyrtTxCtrlEndPoint::isSocketWithPorts(unsigned short port) const {
    return _guarded(__LINE__)->isSocketWithPorts(port);
}
int ZyrtTxCtrlEndPoint::getSock() const {
    return _guarded(__LINE__)->getSock();
}
bool ZyrtTxCtrlEndPoint::isKelv() const {
    return _guarded(__LINE__)->isKelv();
}
bool ZyrtTxCtrlEndPoint::isKelvWithPorts(unsigned short port, unsigned short udpPort) const {
    return _guarded(__LINE__)->isKelvWithPorts(port, udpPort);
}
int ZyrtTxCtrlEndPoint::getKelvSock() const {
    return _guarded(__LINE__)->getKelvSock();
}
bool ZyrtTxCtrlEndPoint::isWebSocket() const {
    return _guarded(__LINE__)->isWebSocket();
}
bool ZyrtTxCtrlEndPoint::isWebSocketWithPorts(unsigned short port) const {
    return _guarded(__LINE__)->isWebSocketWithPorts(port);
}
int ZyrtTxCtrlEndPoint::getWebSock() const {
    return _guarded(__LINE__)->getWebSock();
}
void ZyrtTxCtrlEndPoint::queryTransportEndPointDescription(std::string& protocol, std::string& local,
                                                           std::string& peer) {
    _guarded(__LINE__)->queryTransportEndPointDescription(protocol, local, peer);
}

void ZyrtTxCtrlEndPoint::onTransportUnavailable() {
    if (_util == nullptr) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "Closing transport which is unavailable could not be performed.");
        return;
    }
    _util->s_close(true, false);
}

ZyrpSignalMessage* ZyrtTxCtrlEndPoint::abort(unsigned short reason) {
    std::unique_ptr<ZyrpSignalMessage> signal(ZyrpSignalMessage::createInstance(reason, true));
    signal->_fix2send();
    // A failing stage aborts from its own thread, while the session's
    // sender may be half-way through a message: the SIGNAL waits for its
    // end, so that the peer reads both whole. A sender that a stalled peer
    // holds longer keeps the stream: the abort then sends nothing, and the
    // close that follows tells the peer.
    std::unique_lock<std::timed_mutex> held(_sending, std::defer_lock);
    if (!held.try_lock_for(ABORT_SEND_WAIT_)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Sending a signal message in aborting at transport was given up: a message "
                     "is still being sent.");
        return nullptr;
    }
    try {
        _write(signal.get());
    } catch (const sefo::_rt::SefoStdException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Sending a signal message in aborting at transport was failed. %s", e.what());
        return nullptr;
    }
    return signal.release();
}

void ZyrtTxCtrlEndPoint::shutdown(bool close, bool immediately, bool verbose) {
    if (!close) return;
    _guarded(__LINE__)->s_close(immediately, verbose);
}

void ZyrtTxCtrlEndPoint::closeTransport() {
    if (_util != nullptr) _util->s_just_close();
}
bool ZyrtTxCtrlEndPoint::isTransportClosed() const {
    return _util != nullptr && _util->s_is_closed();
}
void ZyrtTxCtrlEndPoint::shutdownSendingAndDrain(std::chrono::milliseconds limit, size_t most) {
    if (_util != nullptr) _util->s_shutdown_and_drain(limit, most);
}

void ZyrtTxCtrlEndPoint::_closeDesynchronised() {
    if (_util != nullptr) _util->s_close(true, false);
}

template <class M>
void ZyrtTxCtrlEndPoint::_send(M* message) {
    const std::lock_guard<std::timed_mutex> held(_sending);
    _write(message);
}

template <class M>
void ZyrtTxCtrlEndPoint::_write(M* message) {
    message->s_send(_io);
    _guarded(__LINE__)->s_flush();
}

void ZyrtTxCtrlEndPoint::sendWelcome(ZyrpWelcomeMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendHello(ZyrpHelloMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendReq(ZyrpRequestMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendResp(ZyrpResponseMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendFReq(ZyrpFileRequestMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendFResp(ZyrpFileResponseMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendFSReq(ZyrpFileSyncRequestMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendFSResp(ZyrpFileSyncResponseMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendFDChunk(ZyrpDataChunkMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendTBlock(ZyrpTextBlockMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendSignal(ZyrpSignalMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendNop(ZyrpNopMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendCompressed(ZyrpCompressedMessage* message) {
    _send(message);
}
void ZyrtTxCtrlEndPoint::sendSecure(ZyrpSecureMessage* message) {
    _send(message);
}

void ZyrtTxCtrlEndPoint::_flushWritten() {
    _guarded(__LINE__)->s_flush();
}

bool ZyrtTxCtrlEndPoint::lendsRoom() const {
    return _io != nullptr && _io->lendsRoom();
}

template <class M>
void ZyrtTxCtrlEndPoint::_receiveHandshake(M** holder, bool (ZyrpMessageHeader::*is)() const, const char* notText) {
    if (holder == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    try {
        Header header = readHeader(_io);
        if (!header) return;
        if (!((*header).*is)()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, notText);
        *holder = reader::readMessage<M>(header, _io).release();
    } catch (const io::ZyrtIOException&) {
        throw;
    } catch (...) {
        // Not a scope guard: only a failure other than the transport's own
        // leaves the stream out of step, and a guard cannot tell them apart.
        _closeDesynchronised();
        throw;
    }
}

void ZyrtTxCtrlEndPoint::receiveWelcome(ZyrpWelcomeMessage** holder) {
    _receiveHandshake(holder, &ZyrpMessageHeader::isWelcome, "The receive message is not a welcome message.");
}

void ZyrtTxCtrlEndPoint::receiveHello(ZyrpHelloMessage** holder) {
    _receiveHandshake(holder, &ZyrpMessageHeader::isHello, "The receive message is not a hello message.");
}

ZyrtReceived ZyrtTxCtrlEndPoint::receiveNextMessage(ZyrtMessageKinds expected) {
    if (_io == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    try {
        Header header = readHeader(_io);
        if (!header) return ZyrtReceived{ZyrtMessageKind::NONE, nullptr, true};
        ZyrtReceived received = ZyrtMessageReader::read(expected, header, _io, CLAZZ);
        if (!received) throw ZyrpMessageException(CLAZZ, __LINE__, "Unknown message.");
        return received;
    } catch (const io::ZyrtIOException&) {
        // The transport reports its own state; a time-out at a message
        // boundary leaves the stream usable.
        throw;
    } catch (...) {
        // Not a scope guard: as in the handshake's receive, the close is for
        // failures other than the transport's own.
        _closeDesynchronised();
        throw;
    }
}

void ZyrtTxCtrlEndPoint::welcomeOnNotified(ZyrpWelcomeMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::helloOnNotified(ZyrpHelloMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::requestOnNotified(ZyrpRequestMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::responseOnNotified(ZyrpResponseMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::fileRequestOnNotified(ZyrpFileRequestMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::fileResponseOnNotified(ZyrpFileResponseMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::fileSyncRequestOnNotified(ZyrpFileSyncRequestMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::fileSyncResponseOnNotified(ZyrpFileSyncResponseMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::dataChunkOnNotified(ZyrpDataChunkMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::textBlockOnNotified(ZyrpTextBlockMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::signalOnNotified(ZyrpSignalMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtTxCtrlEndPoint::nopOnNotified(ZyrpNopMessage* message) {
    proto::releaseMessage(message);
}

long long ZyrtTxCtrlEndPoint::elapsed() {
    return _util != nullptr ? _util->elapsed() : 0;
}
long long ZyrtTxCtrlEndPoint::tx() {
    return _util != nullptr ? _util->tx() : 0;
}
long long ZyrtTxCtrlEndPoint::rx() {
    return _util != nullptr ? _util->rx() : 0;
}
double ZyrtTxCtrlEndPoint::mean_tx() {
    return _util != nullptr ? _util->mean_tx() : 0.0;
}
double ZyrtTxCtrlEndPoint::mean_rx() {
    return _util != nullptr ? _util->mean_rx() : 0.0;
}
double ZyrtTxCtrlEndPoint::realt_tx(int span, bool* complete) {
    return _util != nullptr ? _util->realt_tx(span, complete) : 0.0;
}
double ZyrtTxCtrlEndPoint::realt_rx(int span, bool* complete) {
    return _util != nullptr ? _util->realt_rx(span, complete) : 0.0;
}
long long ZyrtTxCtrlEndPoint::limit_tx() const {
    return _util != nullptr ? _util->limit_tx() : -1;
}
long long ZyrtTxCtrlEndPoint::limit_rx() const {
    return _util != nullptr ? _util->limit_rx() : -1;
}
long long ZyrtTxCtrlEndPoint::limit_tx_in_force() const {
    return _util != nullptr ? _util->limit_tx_in_force() : -1;
}
long long ZyrtTxCtrlEndPoint::drain_tx() const {
    return _util != nullptr ? _util->drain_tx() : -1;
}

void ZyrtTxCtrlEndPoint::restart_drain_tx() {
    if (_util != nullptr) _util->restart_drain_tx();
}

void ZyrtTxCtrlEndPoint::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}
void ZyrtTxCtrlEndPoint::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrtTxCtrlEndPoint::setupStatisticsRecording(uint32_t interval,
                                                  const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    _guarded(__LINE__)->setupStatisticsRecording(interval, parameters);
}
uint32_t ZyrtTxCtrlEndPoint::getStatisticsRecordingInterval() {
    return _guarded(__LINE__)->getStatisticsRecordingInterval();
}
bool ZyrtTxCtrlEndPoint::runStatisticsRecording(struct timeval* next, bool force) {
    return _guarded(__LINE__)->runStatisticsRecording(next, force);
}
void ZyrtTxCtrlEndPoint::teardownStatisticsRecording() {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}
const std::string& ZyrtTxCtrlEndPoint::getStatisticsRecordingDestination() const {
    return _guarded(__LINE__)->getStatisticsRecordingDestination();
}
const _zyr::util::ZyruStatisticsRecorderParameters* ZyrtTxCtrlEndPoint::getStatisticsRcordingParameters() const {
    return _guarded(__LINE__)->getStatisticsRcordingParameters();
}

}  // namespace _zyr::transport
