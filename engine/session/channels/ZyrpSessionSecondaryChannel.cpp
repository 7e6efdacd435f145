#include "engine/session/channels/ZyrpSessionSecondaryChannel.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <thread>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/channels/ZyrpSessionChannelHandler.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelConnector.h"
#include "engine/session/threads/ZyrpSessionReceiver.h"
#include "engine/session/threads/ZyrpSessionSender.h"
#include "engine/session/filter/ZyrpSessionCompressor.h"
#include "engine/session/filter/ZyrpSessionDecompressor.h"
#include "engine/session/filter/ZyrpSessionDecrypter.h"
#include "engine/session/filter/ZyrpSessionEncrypter.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto {

namespace {

const char* const CLAZZ = "_zyr::proto::ZyrpSessionSecondaryChannel";
constexpr auto POLL_SLICE = std::chrono::milliseconds(16);
constexpr uint32_t UNSET_WAIT_SECONDS = 60;
constexpr uint8_t DEFLATE = msg::_struct::body::ZyrpStructCompressorExtensionBody::FLAG_ALG_DEFLATE_;

// The endpoint's shutdown with the transport closed at once, without logging.
void shutdownTransport(_zyr::transport::ZyrtTxCtrlEndPoint* tep) noexcept {
    try {
        tep->shutdown(true, true, false);
    } catch (...) {
        // Closing a failed connection: nothing more to do.
    }
}

// Runs a step whose failure ends only that step, logging why.
template <class Step>
void logFailure(int line, Step&& step) noexcept {
    try {
        step();
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, line, "%s", e.what());
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Unexpected something as exception was caught.");
    }
}

}  // namespace

ZyrpSessionSecondaryChannel* ZyrpSessionSecondaryChannel::createInstance(
    uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss, bool ws, const std::string& hostname,
    ZyrpSessionHub* handler, uint16_t index, bool server, ZyrpSessionSecondaryChannelCluster* cluster) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrpSessionProperties* properties = handler->getProperties();
    if (properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrpSessionChannelHandler* channelHandler = ZyrpSessionChannel::getChannelHandler(handler);
    try {
        return new ZyrpSessionSecondaryChannel(port, tcp, kelv, kelvPort, wss, ws, hostname, handler, channelHandler,
                                               index, server, !properties->isOutOfOrderHeaderMessaging(), cluster);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionSecondaryChannel::ZyrpSessionSecondaryChannel(uint16_t port, bool tcp, bool kelv, uint16_t kelvPort,
                                                         bool wss, bool ws, const std::string& hostname,
                                                         ZyrpSessionHub* handler,
                                                         ZyrpSessionChannelHandler* channelHandler, uint16_t index,
                                                         bool server, bool canSendHeader,
                                                         ZyrpSessionSecondaryChannelCluster* cluster)
    : ZyrpSessionChannel(handler, channelHandler, index, server, canSendHeader, true),
      _cluster(cluster),
      _port(port),
      _tcp(tcp),
      _kelv(kelv),
      _kelvPort(kelvPort),
      _wss(wss),
      _ws(ws),
      _hostname(hostname) {}

ZyrpSessionSecondaryChannel::~ZyrpSessionSecondaryChannel() {
    _thread.teardown();
    delete _encryptionFilter;
    delete _decryptionFilter;
}

// ------------------------------------------------------ operation in progress

bool ZyrpSessionSecondaryChannel::_acquire(Operation operation) {
    std::unique_lock<std::mutex> guard(_operationLock);
    while (_operation != NONE_) _operationChanged.wait_for(guard, POLL_SLICE);
    if (operation != SHUTTING_DOWN_ && _shutdownRequested) return false;
    _operation = operation;
    return true;
}

void ZyrpSessionSecondaryChannel::_release() {
    {
        std::lock_guard<std::mutex> guard(_operationLock);
        _operation = NONE_;
    }
    _operationChanged.notify_one();
}

// ------------------------------------------------------------- requesting side

void ZyrpSessionSecondaryChannel::start() {
    try {
        _thread.start(this, THREAD_NAME_);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "Starting a session receiver thread was failed. %s", e);
        throw;
    }
}

void ZyrpSessionSecondaryChannel::__stop() {
    _thread.stop();
}

void ZyrpSessionSecondaryChannel::__join() {
    _thread.join();
}

bool ZyrpSessionSecondaryChannel::__isFinished() const {
    return _connectFinished.load();
}

void ZyrpSessionSecondaryChannel::run() {
    logFailure(__LINE__, [this] { ___start(); });
    _setState(_connectFinished, true);
}

void ZyrpSessionSecondaryChannel::___start() {
    if (!_acquire(STARTING_)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "start skipped [cannot_acquired] (CH[%u]).", getIndex());
        return;
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "CH[%u] : start ...", getIndex());
    {
        sefo::_rt::SefoScopeGuard release([this] { _release(); });
        __connect();
        _negotiate();
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "CH[%u] : negotiated.", getIndex());
}

void ZyrpSessionSecondaryChannel::__connect() {
    ZyrpSessionProperties* properties = _handler != nullptr ? _handler->getProperties() : nullptr;
    if (isServer() || _tep != nullptr || properties == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _checkChannelHandler();
    if (_cluster == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const std::string& host = _hostname.empty() ? properties->getConnectionHostname() : _hostname;
    _zyr::transport::ZyrtTxCtrlEndPoint* tep;
    try {
        tep = ZyrpSessionSecondaryChannelConnector::connect(*properties, *_cluster, host, _port, _tcp, _kelv, _kelvPort,
                                                            _wss, _ws);
    } catch (const sefo::_rt::SefoException& e) {
        _channelHandler->onConnectFailed(this, e);
        throw;
    }
    {
        // A shutdown that came while connecting ends the handshake at once.
        std::lock_guard<std::mutex> guard(_operationLock);
        _tep = tep;
        if (_shutdownRequested) shutdownTransport(tep);
    }
    sefo::_rt::SefoScopeGuard drop([this] { _dropTransport(); });
    _channelHandler->onConnected(this, tep->isSocket() ? tep->getSock() : -1, tep->isKelv() ? tep->getKelvSock() : -1,
                                 tep->isWebSocket() ? tep->getWebSock() : -1);
    drop.dismiss();
}

void ZyrpSessionSecondaryChannel::_negotiate() {
    try {
        setTransportTimeout(_cluster->getTransportTimeout(), 0);
        int64_t send = 0, receive = 0;
        bool loadManager = false, disabled = false;
        _zyr::transport::ZyrtBandwidthManagedChannelContext* transmit = nullptr;
        _zyr::transport::ZyrtBandwidthManagedChannelContext* receiveContext = nullptr;
        _cluster->queryBandwidthManagement(send, receive, loadManager, disabled, &transmit, &receiveContext);
        setBandwidthManagement(send, receive, transmit, receiveContext, loadManager, disabled);
        _setupStatisticsRecordingLikePrimary();
        _handshake();
        _negotiated = true;
        _setState(_established, true);
    } catch (const sefo::_rt::SefoException& e) {
        _channelHandler->onNegotiateFailed(this, e);
        _dropTransport();
        throw;
    }
    {
        sefo::_rt::SefoScopeGuard drop([this] { _dropTransport(); });
        _channelHandler->onNegotiated(this);
        drop.dismiss();
    }
    _setupAndStart();
}

void ZyrpSessionSecondaryChannel::_setupStatisticsRecordingLikePrimary() {
    const _zyr::util::ZyruStatisticsRecorderParameters* parameters;
    try {
        parameters = _cluster->getStatisticsRcordingParameters();
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        return;  // the primary channel does not record
    }
    if (parameters != nullptr) setupStatisticsRecording(_cluster->getStatisticsRecordingInterval(), *parameters);
}

void ZyrpSessionSecondaryChannel::_handshake() {
    msg::ZyrpWelcomeMessage* welcome = nullptr;
    _tep->receiveWelcome(&welcome);
    if (welcome == nullptr) {
        throw ZyrpException(CLAZZ, __LINE__,
                            "No welcome message from the server was received. The server might refuse your request "
                            "to connect subject to its admission control or access control list.",
                            ZyrpReasonCodes::REASON_BUSY);
    }
    _tep->welcomeOnNotified(welcome);

    std::unique_ptr<msg::ZyrpHelloMessage> hello(msg::ZyrpHelloMessage::createInstance(false));
    uint8_t sessionId[MAX_SESSION_ID_LENGTH_];
    uint16_t sessionIdLength = sizeof(sessionId);
    _cluster->querySessionIdEncoded(sessionId, &sessionIdLength);
    hello->setSecondaryChannelRequestIdEncoded(sessionIdLength, sessionId);
    uint8_t encrypted[256];
    uint8_t mac[128];
    uint64_t encryptedLength = sizeof(encrypted);
    uint64_t macLength = sizeof(mac);
    _cluster->queryMessageAuthenticationCode(getIndex(), encrypted, &encryptedLength, mac, &macLength);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "send_hello_msg mac (encrypted=%llu[%02x], mac=%llu[%02x]).",
                  static_cast<unsigned long long>(encryptedLength), encryptedLength > 0 ? encrypted[0] : 0,
                  static_cast<unsigned long long>(macLength), macLength > 0 ? mac[0] : 0);
    if (encryptedLength != 0 && macLength != 0) {
        using Request = msg::ZyrpHelloMessage::SecondaryChannelRequest;
        hello->setSecondaryChannelRequestChannelIndex(getIndex());
        hello->setSecondaryChannelRequestEncrypted(static_cast<uint16_t>(encryptedLength), encrypted);
        hello->setSecondaryChannelRequestMac(static_cast<uint16_t>(macLength), mac);
        hello->setSecondaryChannelRequestFlags(Request::FLAGS_ENCRYPTED_ | Request::FLAGS_MAC_);
    }
    hello->_fix2send();
    _tep->sendHello(hello.get());
    hello.reset();

    Held<msg::ZyrpResponseMessage> response;
    for (;;) {
        _zyr::transport::ZyrtReceived received = _tep->receiveNextMessage(_zyr::transport::ZyrtMessageKind::RESPONSE);
        if (received) {
            response = received.take<msg::ZyrpResponseMessage>();
            break;
        }
        if (received.ended) throw _zyr::transport::io::ZyrtIOException(CLAZZ, __LINE__);
        // The read blocks until a message comes, or fails: only an endpoint
        // that answers without one is asked again, after a pause.
        std::this_thread::sleep_for(POLL_SLICE);
    }
    // The accepting side answers a refused channel with an error reason: such
    // a channel is not established.
    const uint16_t refused = response->getErrorReason();
    _tep->responseOnNotified(response.release());
    if (refused != 0) throw ZyrpException(CLAZZ, __LINE__, refused);
}

// ------------------------------------------------------------- accepting side

bool ZyrpSessionSecondaryChannel::bindTransport(_zyr::transport::ZyrtTxCtrlEndPoint* tep, uint16_t index,
                                                const uint8_t* encrypted, uint64_t encryptedLength, const uint8_t* mac,
                                                uint64_t macLength, _zyr::ipc::ZyrInterProcessIOFilter* filter,
                                                bool* alreadyShutdown) {
    if (!_acquire(BINDING_)) {
        if (alreadyShutdown != nullptr) *alreadyShutdown = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "bind_transport skipped [cannot_acquired] (CH[%u]).", getIndex());
        return false;
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "CH[%u] : bind ...", getIndex());
    bool bound;
    {
        sefo::_rt::SefoScopeGuard release([this] { _release(); });
        bound = _bindTransport(tep, index, encrypted, encryptedLength, mac, macLength, filter);
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "CH[%u] : bound : %d.", getIndex(), bound ? 1 : 0);
    return bound;
}

bool ZyrpSessionSecondaryChannel::_fits(_zyr::transport::ZyrtTxCtrlEndPoint* tep, uint16_t index) const {
    bool fits;
    if (_kelv) {
        fits = tep->isKelvWithPorts(_port, _kelvPort);
    } else if (_wss || _ws) {
        fits = tep->isWebSocketWithPorts(_port);
    } else if (_tcp) {
        fits = tep->isSocketWithPorts(_port);
    } else {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return fits && (index == 0 || index == getIndex());
}

bool ZyrpSessionSecondaryChannel::_bindTransport(_zyr::transport::ZyrtTxCtrlEndPoint* tep, uint16_t index,
                                                 const uint8_t* encrypted, uint64_t encryptedLength, const uint8_t* mac,
                                                 uint64_t macLength, _zyr::ipc::ZyrInterProcessIOFilter* filter) {
    if (tep == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // No proof, no channel.
    if (encrypted == nullptr || encryptedLength == 0 || mac == nullptr || macLength == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    if (filter != nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (!isServer()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (_tep != nullptr || !_fits(tep, index)) return false;
    _checkChannelHandler();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "bind_transport validation_mac_for_new_sch (ch=%u) ...", getIndex());
    _cluster->validateMessageAuthenticationCode(getIndex(), encrypted, encryptedLength, mac, macLength);
    _channelHandler->onTransportBindValidated(this);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "bind_transport check_ability_to_bind (ch=%u) ...", getIndex());
    if (!_channelHandler->canBindTransport(this, _port, _tcp, _kelv, _kelvPort, _wss, _ws)) return false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "bind_transport ok (ch=%u).", getIndex());
    _tep = tep;
    sefo::_rt::SefoScopeGuard undo([this] { _tep = nullptr; });
    _channelHandler->onTransportBound(this, _port, _tcp, _kelv, _kelvPort, _wss, _ws);
    undo.dismiss();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "bind_transport sch_bound (ch=%u).", getIndex());
    _setState(_bound, true);
    return true;
}

bool ZyrpSessionSecondaryChannel::setupBoundTransport(uint16_t index, _zyr::ipc::ZyrInterProcessIOFilter* filter) {
    if (index != 0 && index != getIndex()) return false;
    _setupBoundTransport(filter);
    return true;
}

void ZyrpSessionSecondaryChannel::_setupBoundTransport(_zyr::ipc::ZyrInterProcessIOFilter* filter) {
    if (filter != nullptr) _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_bound_transport (ch=%u) ...", getIndex());
    if (!isServer() || !_bound || _tep == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _checkChannelHandler();
    _channelHandler->onTransportTimeoutSet(this, _tep->getTimeout());
    long long send = 0, receive = 0;
    bool loadManager = false, disabled = false;
    _tep->queryBandwidthManagement(send, receive, loadManager, disabled);
    _channelHandler->onBandwidthManagementSet(this, send, receive, loadManager, disabled);
    _setState(_established, true);
    _setupAndStart();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_bound_transport sch_setup (ch=%u).", getIndex());
}

void ZyrpSessionSecondaryChannel::setupAndStart() {
    if (!_bound || !_established) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (!_started) _setupAndStart();
}

// ------------------------------------------------------- set-up and start

void ZyrpSessionSecondaryChannel::_setupAndStart() {
    // On the accepting side the bound set-up and the session's start of all
    // channels both come here, from two threads: the stages are built and
    // started once.
    std::lock_guard<std::mutex> once(_setupLock);
    if (!_established || _started) return;
    {
        // Runs after the failure's report, also when the report throws.
        sefo::_rt::SefoScopeGuard undo([this] {
            _deleteStages();
            _dropTransport();
        });
        try {
            _setup();
            _channelHandler->onSetup(this);
        } catch (const sefo::_rt::SefoException& e) {
            _channelHandler->onSetupFailed(this, e);
            throw;
        }
        undo.dismiss();
    }
    try {
        _start();
    } catch (const sefo::_rt::SefoException& e) {
        _channelHandler->onStartFailed(this, e);
        _stop();
        _join();
        _deleteStages();
        _dropTransport();
        throw;
    }
    _cluster->disableSendContentOnPrimaryChannel();
    _channelHandler->onStarted(this);
    _setState(_started, true);
}

void ZyrpSessionSecondaryChannel::_setup() {
    ZyrpSessionProperties* properties = _handler != nullptr ? _handler->getProperties() : nullptr;
    if (properties == nullptr || _tep == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    filter::ZyrpChannelBondingHub* bonding = _handler->getChannelBondingFilter();
    if (bonding == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _sender = ZyrpSessionSender::createInstance(_tep, _handler, this, bonding);
    _receiver = ZyrpSessionReceiver::createInstance(_tep, _handler, this, bonding);
    if (_tep->isKelv()) _setupKelv(*properties);

    if (_encryptionFilter == nullptr && _decryptionFilter == nullptr) {
        _handler->createSecureMessageIOFilters(&_encryptionFilter, &_decryptionFilter);
    }
    if ((_encryptionFilter == nullptr) != (_decryptionFilter == nullptr)) throw ZyrpException(CLAZZ, __LINE__, 0);
    const bool header = properties->isHeaderMessageSecurity();
    const bool content = properties->isContentMessageSecurity();
    if (_encryptionFilter != nullptr) {
        _encrypter = _sender->createEncryptionFilter(header, content, _encryptionFilter);
        _decrypter = _receiver->createDecryptionFilter(header, content, _decryptionFilter);
    }
    if (properties->getCompressorAlgorithm() == DEFLATE) {
        const bool headerCompression = properties->isHeaderMessageCompression();
        const bool contentCompression = properties->isContentMessageCompression();
        if (headerCompression || contentCompression) {
            // Compressed before it is encrypted, and decompressed after it
            // is decrypted, as on the primary channel.
            const uint16_t level = properties->getCompressorLevel();
            _compressor = _encrypter != nullptr
                              ? _encrypter->createCompressionFilter(headerCompression, contentCompression, level)
                              : _sender->createCompressionFilter(headerCompression, contentCompression, level);
            _decompressor = _decrypter != nullptr
                                ? _decrypter->createDecompressionFilter(headerCompression, contentCompression)
                                : _receiver->createDecompressionFilter(headerCompression, contentCompression);
        } else {
            const char* text =
                "Compression request will be ignored since neither header compression nor content compression are "
                "specified.";
            _ZYR_CLITerminalLog(false, "%s", text);
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", text);
        }
    }
    bonding->registerChannel(this);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup done (ch=%u, %p, %p, %p, %p, %p, %p).", getIndex(),
                  static_cast<void*>(_sender), static_cast<void*>(_receiver), static_cast<void*>(_encrypter),
                  static_cast<void*>(_decrypter), static_cast<void*>(_compressor), static_cast<void*>(_decompressor));
}

void ZyrpSessionSecondaryChannel::_setupKelv(const ZyrpSessionProperties& properties) {
    using Kelv = _zyr::transport::ZyrtKelvUtil;
    const uint16_t requested = properties.getKelvCongestionModeToRequest();
    const uint16_t actual = properties.getKelvCongestionMode();
    if (requested != actual) {
        const std::string r = Kelv::_get_congctrl_as_string(requested);
        const std::string a = Kelv::_get_congctrl_as_string(actual);
        const char* format = "Your requested congestion mode of Kelv will not be used (requested=%s, actual=%s).";
        _ZYR_CLITerminalLog(false, format, r.c_str(), a.c_str());
        _SEFOLogInfo(CLAZZ, 0, __LINE__, format, r.c_str(), a.c_str());
    }
    if ((actual != 0 && actual != requested) || isServer()) {
        _tep->setKelvCongestionMode(actual);
        _channelHandler->onKelvCongCtrlModified(this, Kelv::_get_congctrl_as_string(actual));
    }
}

void ZyrpSessionSecondaryChannel::_deleteStages() {
    delete _decompressor;
    delete _compressor;
    delete _decrypter;
    delete _encrypter;
    delete _receiver;
    delete _sender;
    _decompressor = nullptr;
    _compressor = nullptr;
    _decrypter = nullptr;
    _encrypter = nullptr;
    _receiver = nullptr;
    _sender = nullptr;
}

// --------------------------------------------------------- states and waits

bool ZyrpSessionSecondaryChannel::isBound() const {
    return _bound.load();
}

bool ZyrpSessionSecondaryChannel::isEstablished() const {
    return _established.load();
}

bool ZyrpSessionSecondaryChannel::isStarted() const {
    return _started.load();
}

void ZyrpSessionSecondaryChannel::_waitFor(bool (ZyrpSessionSecondaryChannel::*flag)() const, const char* text) {
    // Without a transport timeout the wait ends after the connection timeout,
    // and without that after a minute.
    uint32_t seconds = _cluster->getTransportTimeout();
    if (seconds == 0) seconds = _handler->getProperties()->getConnectionTimeout();
    const auto limit = std::chrono::seconds(seconds != 0 ? seconds : UNSET_WAIT_SECONDS);
    const auto begin = std::chrono::steady_clock::now();
    while (!(this->*flag)()) {
        // A requesting channel whose connect thread ended short of the state
        // never reaches it: its connection or handshake failed.
        if (!isServer() && __isFinished() && !(this->*flag)()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "wait skipped [connect_finished] (CH[%u]).", getIndex());
            throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_SETUP_FAILURE);
        }
        if (std::chrono::steady_clock::now() - begin >= limit) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, text, getIndex());
            throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_SETUP_FAILURE);
        }
        // Woken by the change; the slice bounds how long a change nobody
        // rang for stays unseen.
        std::unique_lock<std::mutex> held(_stateLock);
        _stateChanged.wait_for(held, POLL_SLICE, [&] { return (this->*flag)() || (!isServer() && __isFinished()); });
    }
}

void ZyrpSessionSecondaryChannel::_setState(std::atomic<bool>& flag, bool value) {
    flag = value;
    // A waiter tests the flags under the lock: once the lock has been taken
    // here it either saw the change or sleeps, and the notify wakes it.
    { std::lock_guard<std::mutex> passed(_stateLock); }
    _stateChanged.notify_all();
}

void ZyrpSessionSecondaryChannel::waitForBound() {
    _waitFor(&ZyrpSessionSecondaryChannel::isBoundAndEstablished,
             "A transport timeout met in waiting for a secondary channel to bind (CH=%u).");
}

void ZyrpSessionSecondaryChannel::waitForStarted() {
    _waitFor(&ZyrpSessionSecondaryChannel::isStarted,
             "A transport timeout met in waiting for a secondary channel to start (CH=%u).");
}

// ------------------------------------------------------------ shutting down

void ZyrpSessionSecondaryChannel::shutdown(bool immediately, bool verbose) {
    _checkChannelHandler();
    {
        // A start waiting for the peer in the handshake ends when its
        // transport does, so the shutdown does not wait for the peer.
        std::lock_guard<std::mutex> guard(_operationLock);
        _shutdownRequested = true;
        if (_operation == STARTING_ && _tep != nullptr) shutdownTransport(_tep);
    }
    _acquire(SHUTTING_DOWN_);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "CH[%u] : shutdown ...", getIndex());
    if (!_established) {
        _release();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "shutdown skipped [not_established] (CH[%u], %p).", getIndex(),
                      static_cast<void*>(this));
        return;
    }
    try {
        _channelHandler->onShuttingDown(this);
        if (_bound) _channelHandler->onTransportUnbound(this, _port, _tcp, _kelv, _kelvPort, _wss, _ws);
        if (_tep != nullptr) _tep->shutdown(true, immediately, verbose);
    } catch (const sefo::_rt::SefoException& e) {
        _channelHandler->onShutdownFailed(this, e);
        _release();
        throw;
    }
    _stop();
    _channelHandler->onShutdown(this);
    _release();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "CH[%u] : shutdown.", getIndex());
}

void ZyrpSessionSecondaryChannel::join() {
    _join();
    _onJoinFinished();
    if (_bonding != nullptr) logFailure(__LINE__, [this] { _bonding->onTransportNormallyFinished(this); });
    if (_channelHandler != nullptr) _channelHandler->onJoined(this);
}

void ZyrpSessionSecondaryChannel::unbindTransport() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "unbind_transport skipped [no_use_process_sep].");
}

void ZyrpSessionSecondaryChannel::_dropTransport() {
    _negotiated = false;
    _established = false;
    _zyr::transport::ZyrtTxCtrlEndPoint* tep;
    {
        std::lock_guard<std::mutex> guard(_operationLock);
        tep = _tep;
        _tep = nullptr;
    }
    if (tep == nullptr) return;
    shutdownTransport(tep);
    delete tep;
}

void ZyrpSessionSecondaryChannel::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

void ZyrpSessionSecondaryChannel::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto
