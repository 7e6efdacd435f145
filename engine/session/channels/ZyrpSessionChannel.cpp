/*
 * Runs one transport connection of a session: it starts and ends the threads of its sending and
 * receiving chains and passes settings and queries on to the transport endpoint. The optional
 * stages may be null, and so may the endpoint, so most methods test a pointer before using it and
 * fall back to a neutral result. Settings applied to the endpoint on the client side are also
 * reported to the channel handler. The life of the threads is start, then stop or halt, then join,
 * and only after that may the channel be destroyed.
 */
#include "engine/session/channels/ZyrpSessionChannel.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/session/channels/ZyrpSessionChannelHandler.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/threads/ZyrpSessionReceiver.h"
#include "engine/session/threads/ZyrpSessionSender.h"
#include "engine/session/statistics/ZyrpTransportStatistics.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/session/filter/ZyrpSessionCompressor.h"
#include "engine/session/filter/ZyrpSessionDecompressor.h"
#include "engine/session/filter/ZyrpSessionDecrypter.h"
#include "engine/session/filter/ZyrpSessionEncrypter.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionChannel";
// The longest wait handed out between two recording runs, in microseconds: 128000 is 128 ms.
constexpr long MAX_RECORDING_WAIT_US_ = 128000;
}  // namespace

// Only stores what it is given; sender, receiver and stages stay null until _setup builds them.
// The endpoint becomes the channel's own and is deleted with it, while both handlers are merely
// borrowed.
ZyrpSessionChannel::ZyrpSessionChannel(transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler,
                                       ZyrpSessionChannelHandler* channelHandler, uint16_t index, bool server,
                                       bool canSendHeader, bool canSendContent)
    : _index(index),
      _server(server),
      _canSendHeader(canSendHeader),
      _canSendContent(canSendContent),
      _tep(tep),
      _handler(handler),
      _channelHandler(channelHandler) {}

// For a channel without an endpoint: isConnected then answers false, and the transport settings
// below have no effect.
ZyrpSessionChannel::ZyrpSessionChannel(ZyrpSessionHub* handler, ZyrpSessionChannelHandler* channelHandler,
                                       uint16_t index, bool server, bool canSendHeader, bool canSendContent)
    : ZyrpSessionChannel(nullptr, handler, channelHandler, index, server, canSendHeader, canSendContent) {}

ZyrpSessionChannel::~ZyrpSessionChannel() {
    _destruct();
}

void ZyrpSessionChannel::_destruct() {
    // The stages before the chains' ends they hold, the endpoint last: a
    // thread torn down here must not find its transport gone.
    delete _compressor;
    delete _encrypter;
    delete _decompressor;
    delete _decrypter;
    delete _sender;
    delete _receiver;
    delete _tep;
    // Cleared so that no deleted pointer is left behind, and a second pass would delete only
    // nulls, which does nothing.
    _compressor = nullptr;
    _encrypter = nullptr;
    _decompressor = nullptr;
    _decrypter = nullptr;
    _sender = nullptr;
    _receiver = nullptr;
    _tep = nullptr;
    // These three are not deleted above because the channel does not own them; it just lets go of
    // them.
    _channelHandler = nullptr;
    _handler = nullptr;
    _bonding = nullptr;
}

ZyrpSessionChannelHandler* ZyrpSessionChannel::getChannelHandler(ZyrpSessionHub* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrpSessionChannelHandler* channelHandler = handler->getChannelHandler();
    if (channelHandler == nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    return channelHandler;
}

bool ZyrpSessionChannel::isSocket() const {
    return _tep != nullptr && _tep->isSocket();
}
int ZyrpSessionChannel::getSocket() const {
    return _tep != nullptr ? _tep->getSock() : -1;
}
bool ZyrpSessionChannel::isKelv() const {
    return _tep != nullptr && _tep->isKelv();
}
int ZyrpSessionChannel::getKelvSocket() const {
    return _tep != nullptr ? _tep->getKelvSock() : -1;
}
bool ZyrpSessionChannel::isWebSocket() const {
    return _tep != nullptr && _tep->isWebSocket();
}
int ZyrpSessionChannel::getWebSocket() const {
    return _tep != nullptr ? _tep->getWebSock() : -1;
}

// Both threads must exist before the call. The checks come before the first binding, so a channel
// that is not set up throws with neither chain changed.
void ZyrpSessionChannel::bindChannelBondingFilter(filter::ZyrpChannelBondingHub* filter) {
    if (filter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _checkSender();
    _checkReceiver();
    // The filter goes to the one stage farthest from the transport. With encryption but no
    // compression that is the encrypter; with neither it is the sender itself. The receiving side
    // below is chosen the same way.
    if (_compressor != nullptr) {
        _compressor->setChannelBondingFilter(filter);
    } else if (_encrypter != nullptr) {
        _encrypter->setChannelBondingFilter(filter);
    } else {
        _sender->setChannelBondingFilter(filter);
    }
    if (_decompressor != nullptr) {
        _decompressor->setChannelBondingFilter(filter);
    } else if (_decrypter != nullptr) {
        _decrypter->setChannelBondingFilter(filter);
    } else {
        _receiver->setChannelBondingFilter(filter);
    }
    // Kept as well for noTransportWorkAnyMore, which reports a failed transport to this filter.
    _bonding = filter;
}

void ZyrpSessionChannel::queryTransportStatistics(ZyrpTransportStatistics& s) {
    if (_tep == nullptr) return;
    // Tx and rx are added to what the record already holds, whereas elapsed time, means and limits
    // come from this channel only if the record has none yet. For example, a record with 1000 sent
    // and a limit of 5000, met by a channel with 500 sent and a limit of 9000, gives 1500 sent and
    // a limit of 5000.
    s.update(s.getElapsed() < 1 ? _tep->elapsed() : s.getElapsed(), static_cast<uint64_t>(_tep->tx()) + s.getTx(),
             static_cast<uint64_t>(_tep->rx()) + s.getRx(), s.getMeanTx() > 0 ? s.getMeanTx() : _tep->mean_tx(),
             s.getMeanRx() > 0 ? s.getMeanRx() : _tep->mean_rx(),
             s.getLimitTx() < 1 ? _tep->limit_tx() : s.getLimitTx(),
             s.getLimitRx() < 1 ? _tep->limit_rx() : s.getLimitRx());
}

void ZyrpSessionChannel::queryPresentationStatistics(float& send, float& encryption, float& compression) const {
    if (_sender != nullptr) send = _sender->getThroughputOfContent();
    if (_encrypter != nullptr) encryption = _encrypter->getThroughputOfContent();
    if (_compressor != nullptr) compression = _compressor->getThroughputOfContent();
}

int64_t ZyrpSessionChannel::getSendPaceInForce() const {
    if (_tep == nullptr) return -1;
    const long long limit = _tep->limit_tx_in_force();
    const long long drained = _tep->drain_tx();
    // A negative drain rate means it is not known, and one above INT64_MAX / 8 would overflow when
    // multiplied by 8 below. In both cases the limit alone counts, and it may itself be negative.
    if (drained < 0 || drained > INT64_MAX / 8) return limit;
    // The drain rate is in bytes and the limit in bits, hence the factor 8. A limit of 10000000
    // with 1000000 drained gives 8000000; with no limit (negative), 500 drained gives 4000.
    return limit < 0 ? drained * 8 : std::min<long long>(limit, drained * 8);
}

void ZyrpSessionChannel::setBandwidthManagement(int64_t sendBps, int64_t receiveBps,
                                                transport::ZyrtBandwidthManagedChannelContext* transmit,
                                                transport::ZyrtBandwidthManagedChannelContext* receive,
                                                bool loadManager, bool disabled) {
    // Checked on the server side too, although the handler is called only on the client side, so a
    // missing handler shows up before the endpoint is changed.
    _checkChannelHandler();
    // Used for the two log lines only; it has no influence on the settings.
    const int child = _zyr::_rt::ZyrSystem::isProcessSeparationInitialized() ? 0 : 1;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_bwmgt ch=%u, child=%d ...", _index, child);
    if (_tep != nullptr) {
        _tep->setBandwidthManagement(sendBps, receiveBps, transmit, receive, loadManager, disabled);
        if (!_server) _channelHandler->onBandwidthManagementSet(this, sendBps, receiveBps, loadManager, disabled);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_bwmgt ch=%u, child=%d done.", _index, child);
}

void ZyrpSessionChannel::setTransportTimeout(uint32_t timeout, uint32_t second) {
    _checkChannelHandler();
    if (_tep == nullptr) return;
    _tep->setTimeout(timeout, second);
    // The handler learns of the first timeout only; the second value goes no further than the
    // endpoint.
    if (!_server) _channelHandler->onTransportTimeoutSet(this, timeout);
}

void ZyrpSessionChannel::notifyKelvCongestionMode(const std::string& mode) {
    if (_tep != nullptr) _tep->notifyKelvCongestionMode(mode);
}

// Without an endpoint the three strings keep whatever the caller had put in them.
void ZyrpSessionChannel::queryTransportEndPointDescription(std::string& protocol, std::string& local,
                                                           std::string& foreign) {
    if (_tep != nullptr) _tep->queryTransportEndPointDescription(protocol, local, foreign);
}

void ZyrpSessionChannel::setupStatisticsRecording(uint32_t interval,
                                                  const _zyr::util::ZyruStatisticsRecorderParameters& p) {
    _checkChannelHandler();
    if (_tep == nullptr) return;
    // An exact type match: a class derived from the default parameters takes the other branch and
    // is passed on without a channel index.
    if (typeid(p) == typeid(_zyr::util::ZyruStatisticsRecorderDefaultParameters)) {
        // The parameters are const and may serve several channels, so the index is written into a
        // private clone, which is freed once the endpoint has been set up.
        std::unique_ptr<_zyr::util::ZyruStatisticsRecorderParameters> clone(p.createClone());
        static_cast<_zyr::util::ZyruStatisticsRecorderDefaultParameters&>(*clone).setChannelIndex(_index);
        _tep->setupStatisticsRecording(interval, *clone);
    } else {
        _tep->setupStatisticsRecording(interval, p);
    }
    // Comes after the set-up because the destination is read back from the endpoint.
    if (!_server) _channelHandler->onTransportStatisticsRecordingSetup(this, _tep->getStatisticsRecordingDestination());
}

uint32_t ZyrpSessionChannel::getStatisticsRecordingInterval() {
    return _tep != nullptr ? _tep->getStatisticsRecordingInterval() : 0;
}

bool ZyrpSessionChannel::runStatisticsRecording(struct timeval* next, bool force) {
    if (next == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const bool recorded = _tep != nullptr && _tep->runStatisticsRecording(next, force);
    // Whatever the endpoint or the caller left in next, a wait of zero or above the cap becomes
    // 128 ms. So 0 s and 50000 us stays as it is, while 0 s and 0 us, or 2 s and 0 us, both become
    // 0 s and 128000 us. This also happens without an endpoint.
    if (next->tv_sec > 0 || next->tv_usec < 1 || next->tv_usec > MAX_RECORDING_WAIT_US_) {
        next->tv_sec = 0;
        next->tv_usec = MAX_RECORDING_WAIT_US_;
    }
    return recorded;
}

const _zyr::util::ZyruStatisticsRecorderParameters* ZyrpSessionChannel::getStatisticsRcordingParameters() const {
    // Unlike the interval query, which answers 0, this throws SefoIllegalStateException when there
    // is no endpoint.
    _checkTxcTep();
    return _tep->getStatisticsRcordingParameters();
}

void ZyrpSessionChannel::setNoBlockRecvMessageBoundary() {
    if (_sender != nullptr) _sender->setNoBlockRecvMessageBoundary();
}

// Has two separate paths. When another channel failed, this one is shut down here completely and
// marked finished. When its own transport failed, nothing is closed or joined here: the failure is
// logged and handed to the bonding filter, if one is bound.
void ZyrpSessionChannel::noTransportWorkAnyMore(uint16_t reason, bool byAnotherChannel) {
    if (byAnotherChannel) {
        // The order matters: the transport is shut down first, the threads are told to halt, and
        // only then are they joined, since joining threads that were never told to end could wait
        // for ever. The finished mark comes last, so it is set only once the join has returned.
        _closeTransport(true);
        _halt();
        _join();
        _onJoinFinished();
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "no_transport_work_anymore ch_shutdown [by_another_ch_fail] (channel=%u, reason=0x%04X).", _index,
                      reason);
        return;
    }
    _SEFOLogInfo(CLAZZ, 0, __LINE__,
                 "A channel on session is not working by transport failure (channel=%u, reason=0x%04X).", _index,
                 reason);
    if (_bonding != nullptr) _bonding->noTransportWorkAnyMore(this, reason);
}

// Goes to one stage only, the one at the bonding filter's end of the receiving chain, the same
// that bindChannelBondingFilter picks. With no receiving stage at all the exception is dropped
// silently.
void ZyrpSessionChannel::abort(const sefo::_rt::SefoException& e) {
    if (_decompressor != nullptr) {
        _decompressor->abort(e);
    } else if (_decrypter != nullptr) {
        _decrypter->abort(e);
    } else if (_receiver != nullptr) {
        _receiver->abort(e);
    }
}

void ZyrpSessionChannel::closeTransport() {
    if (_tep != nullptr) _tep->closeTransport();
}

// False also when there is no endpoint, so it does not prove that a transport is open; isConnected
// tells the two cases apart.
bool ZyrpSessionChannel::isTransportClosed() const {
    return _tep != nullptr && _tep->isTransportClosed();
}

void ZyrpSessionChannel::_start() {
    // Sender and receiver are required, the other stages optional. Checking both first means that
    // an incomplete channel throws before any thread runs.
    _checkSender();
    _checkReceiver();
    try {
        _sender->start();
        if (_encrypter != nullptr) _encrypter->start();
        if (_compressor != nullptr) _compressor->start();
        if (_decompressor != nullptr) _decompressor->start();
        if (_decrypter != nullptr) _decrypter->start();
        // The receiver starts last because it pushes messages into the decrypter and decompressor,
        // which are running by then.
        _receiver->start();
    } catch (...) {
        // A thread that could not start (no threads, or no room for a stack,
        // left) leaves those before it waiting for a stage that never runs:
        // they are halted, so that the session's join after the failure
        // ends rather than waiting for ever.
        _halt();
        // The original exception goes on to the caller. The halted threads have not been joined
        // here, so that still has to follow before the channel is destroyed.
        throw;
    }
}

// Stop, halt and join walk the threads in one order: compressor, encrypter,
// sender, receiver, decrypter, decompressor.
#define ZYRP_EACH_THREAD(OP)                       \
    if (_compressor != nullptr) _compressor->OP(); \
    if (_encrypter != nullptr) _encrypter->OP();   \
    if (_sender != nullptr) _sender->OP();         \
    if (_receiver != nullptr) _receiver->OP();     \
    if (_decrypter != nullptr) _decrypter->OP();   \
    if (_decompressor != nullptr) _decompressor->OP();

// Stages that were not negotiated are null and are passed over, so the same walk serves a channel
// with or without encryption and compression.
void ZyrpSessionChannel::_stop() {
    ZYRP_EACH_THREAD(stop)
}

// Also called when _start fails halfway, so it reaches threads that were never started as well as
// running ones.
void ZyrpSessionChannel::_halt() {
    ZYRP_EACH_THREAD(halt)
}

// Waits for the threads one after another, so they must have been told to stop or halt before.
void ZyrpSessionChannel::_join() {
    ZYRP_EACH_THREAD(join)
}

#undef ZYRP_EACH_THREAD

// The first argument is true on the client side and false on the server side. The flag is passed
// through unchanged; noTransportWorkAnyMore gives true.
void ZyrpSessionChannel::_closeTransport(bool flag) {
    if (_tep != nullptr) _tep->shutdown(!_server, flag, false);
}

// This and the checks below turn a missing part into an exception before a null pointer is used.
// The line number they report is that of the check itself, not of the method that called it.
void ZyrpSessionChannel::_checkSender() const {
    if (_sender == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}
void ZyrpSessionChannel::_checkReceiver() const {
    if (_receiver == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}
void ZyrpSessionChannel::_checkChannelHandler() const {
    if (_channelHandler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}
void ZyrpSessionChannel::_checkTxcTep() const {
    if (_tep == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}
void ZyrpSessionChannel::_checkHandler() const {
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto
