#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"

#include <openssl/crypto.h>

#include <memory>
#include <new>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpAllocating.h"
#include "engine/session/channels/ZyrpSessionChannelHandler.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/threads/ZyrpSessionReceiver.h"
#include "engine/session/threads/ZyrpSessionSender.h"
#include "engine/session/threads/ZyrpTransportFailure.h"
#include "engine/session/statistics/ZyrpTransportStatistics.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/session/filter/ZyrpSessionCompressor.h"
#include "engine/session/filter/ZyrpSessionDecompressor.h"
#include "engine/session/filter/ZyrpSessionDecrypter.h"
#include "engine/session/filter/ZyrpSessionEncrypter.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace _zyr::proto {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionPrimaryChannel";

// Holds the session key while the stages are built and wipes it after.
class KeyBuffer {
public:
    explicit KeyBuffer(size_t length) : _length(length) {
        try {
            _bytes = std::make_unique<uint8_t[]>(length);
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
        }
    }
    ~KeyBuffer() { OPENSSL_cleanse(_bytes.get(), _length); }
    uint8_t* get() { return _bytes.get(); }

private:
    std::unique_ptr<uint8_t[]> _bytes;
    size_t _length;
};
}  // namespace

ZyrpSessionPrimaryChannel* ZyrpSessionPrimaryChannel::createInstance(transport::ZyrtTxCtrlEndPoint* tep,
                                                                     ZyrpSessionHub* handler, bool server) {
    return allocating(CLAZZ, __LINE__, [&] { return new ZyrpSessionPrimaryChannel(tep, handler, server); });
}

ZyrpSessionPrimaryChannel* ZyrpSessionPrimaryChannel::createInstance(transport::ZyrtLocalLoopback* loopback,
                                                                     ZyrpSessionHub* handler, bool server) {
    return allocating(CLAZZ, __LINE__, [&] { return new ZyrpSessionPrimaryChannel(loopback, handler, server); });
}

ZyrpSessionPrimaryChannel::ZyrpSessionPrimaryChannel(transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler,
                                                     bool server)
    : ZyrpSessionChannel(tep, handler, getChannelHandler(handler), 0, server, true, true), _determiningPrimary(server) {
    _initContexts();
}

ZyrpSessionPrimaryChannel::ZyrpSessionPrimaryChannel(transport::ZyrtLocalLoopback* loopback, ZyrpSessionHub* handler,
                                                     bool server)
    : ZyrpSessionChannel(handler, getChannelHandler(handler), 0, server, true, true), _loopback(loopback) {
    _initContexts();
}

ZyrpSessionPrimaryChannel::~ZyrpSessionPrimaryChannel() = default;

void ZyrpSessionPrimaryChannel::_initContexts() {
    _transmitContext.setNoAcquisitionByManager(true);
    _transmitContext.setInbound(false);
    _receiveContext.setNoAcquisitionByManager(true);
    _receiveContext.setInbound(true);
}

bool ZyrpSessionPrimaryChannel::isPrimary() const {
    return !_determiningPrimary && _tep != nullptr;
}

void ZyrpSessionPrimaryChannel::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpSessionPrimaryChannel::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpSessionPrimaryChannel::disableSendContent() {
    _canSendContent.store(false, std::memory_order_release);
    _checkChannelHandler();
    _channelHandler->onCanSendContentDisabled(this);
}

// The handshake goes to the network endpoint or the loop-back, whichever
// the channel has.
#define ZYRP_FORWARD(CALL)           \
    if (_tep != nullptr) _tep->CALL; \
    if (_loopback != nullptr) _loopback->CALL;

void ZyrpSessionPrimaryChannel::sendWelcome(msg::ZyrpWelcomeMessage* m) {
    ZYRP_FORWARD(sendWelcome(m))
}
void ZyrpSessionPrimaryChannel::sendHello(msg::ZyrpHelloMessage* m) {
    ZYRP_FORWARD(sendHello(m))
}
void ZyrpSessionPrimaryChannel::sendReq(msg::ZyrpRequestMessage* m) {
    ZYRP_FORWARD(sendReq(m))
}
void ZyrpSessionPrimaryChannel::sendResp(msg::ZyrpResponseMessage* m) {
    ZYRP_FORWARD(sendResp(m))
}
void ZyrpSessionPrimaryChannel::sendSecure(msg::ZyrpSecureMessage* m) {
    if (_tep != nullptr) _tep->sendSecure(m);
}
transport::ZyrtReceived ZyrpSessionPrimaryChannel::receiveNextMessage(transport::ZyrtMessageKinds expected) {
    if (_tep != nullptr) return _tep->receiveNextMessage(expected);
    if (_loopback != nullptr) return _loopback->receiveNextMessage(expected);
    return {};
}
void ZyrpSessionPrimaryChannel::receiveWelcome(msg::ZyrpWelcomeMessage** holder) {
    ZYRP_FORWARD(receiveWelcome(holder))
}
void ZyrpSessionPrimaryChannel::receiveHello(msg::ZyrpHelloMessage** holder) {
    ZYRP_FORWARD(receiveHello(holder))
}
void ZyrpSessionPrimaryChannel::welcomeOnNotified(msg::ZyrpWelcomeMessage* m) {
    ZYRP_FORWARD(welcomeOnNotified(m))
}
void ZyrpSessionPrimaryChannel::helloOnNotified(msg::ZyrpHelloMessage* m) {
    ZYRP_FORWARD(helloOnNotified(m))
}
void ZyrpSessionPrimaryChannel::requestOnNotified(msg::ZyrpRequestMessage* m) {
    ZYRP_FORWARD(requestOnNotified(m))
}
void ZyrpSessionPrimaryChannel::responseOnNotified(msg::ZyrpResponseMessage* m) {
    ZYRP_FORWARD(responseOnNotified(m))
}
void ZyrpSessionPrimaryChannel::secureOnNotified(msg::ZyrpSecureMessage* m) {
    if (_tep != nullptr) _tep->secureOnNotified(m);
}

#undef ZYRP_FORWARD

void ZyrpSessionPrimaryChannel::setup() {
    _checkChannelHandler();
    try {
        _setup();
    } catch (const sefo::_rt::SefoException& e) {
        _channelHandler->onSetupFailed(this, e);
        throw;
    }
    _channelHandler->onSetup(this);
}

void ZyrpSessionPrimaryChannel::start() {
    _checkChannelHandler();
    try {
        _start();
    } catch (const sefo::_rt::SefoException& e) {
        _channelHandler->onStartFailed(this, e);
        throw;
    }
    _channelHandler->onStarted(this);
}

void ZyrpSessionPrimaryChannel::shutdown(bool close, bool immediately, bool verbose) {
    _checkChannelHandler();
    _channelHandler->onShuttingDown(this);
    try {
        if (_tep != nullptr) _tep->shutdown(close, immediately, verbose);
        if (_loopback != nullptr) _loopback->shutdown(false, false, false);
    } catch (const sefo::_rt::SefoException& e) {
        _channelHandler->onShutdownFailed(this, e);
        throw;
    }
    _channelHandler->onShutdown(this);
}

void ZyrpSessionPrimaryChannel::join() {
    _join();
    _onJoinFinished();
    if (_bonding != nullptr) {
        try {
            _bonding->onTransportNormallyFinished(this);
        } catch (...) {
            logCaughtInFlight(CLAZZ, __LINE__);
        }
    }
    if (_channelHandler != nullptr) _channelHandler->onJoined(this);
}

void ZyrpSessionPrimaryChannel::abort(uint16_t reason) {
    abortEndPoints(CLAZZ, _tep, _loopback, _handler, reason);
}

void ZyrpSessionPrimaryChannel::fixAsPrimary() {
    _determiningPrimary = false;
    if (_tep == nullptr || _channelHandler == nullptr) return;
    try {
        _channelHandler->onTransportTimeoutSet(this, _tep->getTimeout());
        long long send = 0, receive = 0;
        bool loadManager = false, disabled = false;
        _tep->queryBandwidthManagement(send, receive, loadManager, disabled);
        _channelHandler->onBandwidthManagementSet(this, send, receive, loadManager, disabled);
        _channelHandler->onTransportStatisticsRecordingSetup(this, _tep->getStatisticsRecordingDestination());
    } catch (...) {
        logCaughtInFlight(CLAZZ, __LINE__);
    }
}

void ZyrpSessionPrimaryChannel::fixAsSecondary() {
    if (_tep != nullptr) _tep->setCloseOnDestruct(true);
    _tep = nullptr;
    _determiningPrimary = false;
}

void ZyrpSessionPrimaryChannel::setSignalHandling(bool on) {
    if (_tep != nullptr) {
        _tep->setSignalHandling(on);
    } else if (_loopback != nullptr) {
        _loopback->setSignalHandling(on);
    } else {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

uint32_t ZyrpSessionPrimaryChannel::getTransportTimeout() const {
    return _tep != nullptr ? _tep->getTimeout() : 0;
}

void ZyrpSessionPrimaryChannel::setTransportTimeout(uint32_t timeout, uint32_t second) {
    ZyrpSessionChannel::setTransportTimeout(timeout, second);
    if (_loopback != nullptr) _loopback->setTimeout(timeout, second);
}

void ZyrpSessionPrimaryChannel::queryTransportStatistics(ZyrpTransportStatistics& s) {
    ZyrpSessionChannel::queryTransportStatistics(s);
    if (_loopback == nullptr) return;
    s.update(_loopback->elapsed(), static_cast<uint64_t>(_loopback->tx()), static_cast<uint64_t>(_loopback->rx()),
             _loopback->mean_tx(), _loopback->mean_rx(), -1, -1);
}

void ZyrpSessionPrimaryChannel::setupBandwidthManagement(int64_t channelSend, int64_t channelReceive,
                                                         int64_t sessionSend, int64_t sessionReceive, bool loadManager,
                                                         bool disable) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_bwmgt sess send=%lld, recv=%lld, load_mgt=%d, disable=%d",
                  static_cast<long long>(sessionSend), static_cast<long long>(sessionReceive), loadManager, disable);
    if (loadManager) {
        _transmitContext.loadManager();
        _receiveContext.loadManager();
    } else {
        _transmitContext.unloadManager();
        _receiveContext.unloadManager();
    }
    _transmitContext.setBandwidthManagement(sessionSend);
    _receiveContext.setBandwidthManagement(sessionReceive);
    setBandwidthManagement(channelSend, channelReceive,
                           _transmitContext.isBandwidthManaged() ? &_transmitContext : nullptr,
                           _receiveContext.isBandwidthManaged() ? &_receiveContext : nullptr, loadManager, disable);
    if (_loopback != nullptr) {
        _loopback->setBandwidthManagement(channelSend, channelReceive, nullptr, nullptr, loadManager, disable);
    }
}

void ZyrpSessionPrimaryChannel::setupBandwidthManagement(int64_t channelSend, int64_t channelReceive,
                                                         int64_t sessionSend, int64_t sessionReceive) {
    long long send = 0, receive = 0;
    bool loadManager = false, disabled = false;
    if (_tep != nullptr) _tep->queryBandwidthManagement(send, receive, loadManager, disabled);
    if (_loopback != nullptr) _loopback->queryBandwidthManagement(send, receive, loadManager, disabled);
    setupBandwidthManagement(channelSend, channelReceive, sessionSend, sessionReceive, loadManager, disabled);
}

void ZyrpSessionPrimaryChannel::queryBandwidthManagement(
    int64_t& send, int64_t& receive, bool& loadManager, bool& disabled,
    transport::ZyrtBandwidthManagedChannelContext** transmit,
    transport::ZyrtBandwidthManagedChannelContext** receiveContext) const {
    long long s = send, r = receive;
    if (_tep != nullptr) {
        if (transmit != nullptr && _transmitContext.isBandwidthManaged()) {
            *transmit = const_cast<transport::ZyrtBandwidthManagedChannelContext*>(&_transmitContext);
        }
        if (receiveContext != nullptr && _receiveContext.isBandwidthManaged()) {
            *receiveContext = const_cast<transport::ZyrtBandwidthManagedChannelContext*>(&_receiveContext);
        }
        _tep->queryBandwidthManagement(s, r, loadManager, disabled);
    } else if (_loopback != nullptr) {
        _loopback->queryBandwidthManagement(s, r, loadManager, disabled);
    }
    send = s;
    receive = r;
}

void ZyrpSessionPrimaryChannel::_setupBandwidthManagement() {
    int64_t send = -1, receive = -1;
    bool loadManager = false, disabled = false;
    transport::ZyrtBandwidthManagedChannelContext* transmit = nullptr;
    transport::ZyrtBandwidthManagedChannelContext* receiveContext = nullptr;
    queryBandwidthManagement(send, receive, loadManager, disabled, &transmit, &receiveContext);
    setBandwidthManagement(send, receive, transmit, receiveContext, loadManager, disabled);
}

void ZyrpSessionPrimaryChannel::_checkServer() const {
    if (!_server) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _checkHandler();
}

void ZyrpSessionPrimaryChannel::performPrivilegeSeparation() {
    _checkServer();
    _setupBandwidthManagement();
    _handler->applyAccessRights();
}

void ZyrpSessionPrimaryChannel::revertPrivilegeSeparation() {
    _checkServer();
    _handler->revertAccessRights();
}

void ZyrpSessionPrimaryChannel::createPerformProcessSeparation(int& out) {
    _checkServer();
    _checkTxcTep();
    _handler->createPerformProcessSeparation(out, _tep->getSock(), _tep->getKelvSock(), _tep->getWebSock(),
                                             _tep->isKelv(), _tep->isWebSocket());
}

void ZyrpSessionPrimaryChannel::onProcessSeparationFinished() {
    _checkServer();
    _handler->onProcessSeparationFinished();
}

void ZyrpSessionPrimaryChannel::waitForProcessTerminated() {
    _checkServer();
    _handler->waitForProcessTerminated();
}

void ZyrpSessionPrimaryChannel::_setup() {
    if (_loopback != nullptr) {
        _sender = ZyrpSessionSender::createInstance(_loopback, _handler, this);
        _receiver = ZyrpSessionReceiver::createInstance(_loopback, _handler, this);
        return;
    }
    _checkTxcTep();
    _checkHandler();
    filter::ZyrpChannelBondingHub* bonding = _handler->getChannelBondingFilter();
    _sender = ZyrpSessionSender::createInstance(_tep, _handler, this, bonding);
    _receiver = ZyrpSessionReceiver::createInstance(_tep, _handler, this, bonding);
    if (_server && _tep->isKelv()) _tep->applyKelvTargetThroughput();
    _setupKelv();
    _setupSecurity();
    _setupCompression();
    if (bonding != nullptr) bonding->registerChannel(this);
}

void ZyrpSessionPrimaryChannel::_setupKelv() {
    const ZyrpSessionProperties* p = _handler->getProperties();
    if (p == nullptr || !_tep->isKelv()) return;
    const uint16_t requested = p->getKelvCongestionModeToRequest();
    const uint16_t negotiated = p->getKelvCongestionMode();
    const std::string name = transport::ZyrtKelvUtil::_get_congctrl_as_string(negotiated);
    if (requested != negotiated) {
        const std::string wanted = transport::ZyrtKelvUtil::_get_congctrl_as_string(requested);
        _ZYR_CLITerminalLog(false, "Your requested congestion mode of Kelv will not be used (requested=%s, actual=%s).",
                            wanted.c_str(), name.c_str());
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Your requested congestion mode of Kelv will not be used (requested=%s, actual=%s).",
                     wanted.c_str(), name.c_str());
    }
    if (negotiated != 0 && (requested != negotiated || _server)) {
        _tep->setKelvCongestionMode(negotiated);
        _channelHandler->onKelvCongCtrlModified(this, name);
    }
}

void ZyrpSessionPrimaryChannel::_setupSecurity() {
    const ZyrpSessionProperties* p = _handler->getProperties();
    if (p == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const bool header = p->isHeaderMessageSecurity();
    const bool content = p->isContentMessageSecurity();
    if (_handler->isSecureSessionAvailable()) {
        _encrypter = _sender->createEncryptionFilter(header, content, _handler->getEncryptionMessageIOFilter());
        _decrypter = _receiver->createDecryptionFilter(header, content, _handler->getDecryptionMessageIOFilter());
        return;
    }
    const uint8_t transformation = p->getBlockCipherTransformation();
    if (!(header || content) || transformation < 2) return;
    size_t length = 0;
    try {
        _handler->getSharedKeyBytes(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        length = static_cast<size_t>(e.getRequired());
    }
    if (length == 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    }
    KeyBuffer key(length);
    const size_t written = _handler->getSharedKeyBytes(key.get(), length);
    const uint8_t digest = p->getMessageDigestAlgorithm();
    const bool noIntegrity = p->isNoDataIntegrityChecking();
    try {
        _encrypter =
            _sender->createEncryptionFilter(header, content, transformation, key.get(), written, digest, noIntegrity);
        _decrypter =
            _receiver->createDecryptionFilter(header, content, transformation, key.get(), written, digest, noIntegrity);
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        throw ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
}

void ZyrpSessionPrimaryChannel::_setupCompression() {
    const ZyrpSessionProperties* p = _handler->getProperties();
    const bool header = p->isHeaderMessageCompression();
    const bool content = p->isContentMessageCompression();
    const uint16_t level = p->getCompressorLevel();
    if (!filter::ZyrpSessionCompressor::acceptsOffer(p->getCompressorAlgorithm(), level, header || content)) return;
    if (!(header || content)) {
        const char* text =
            "Compression request will be ignored since neither header compression nor content compression are "
            "specified.";
        _ZYR_CLITerminalLog(false, "%s", text);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", text);
        return;
    }
    _compressor = _encrypter != nullptr ? _encrypter->createCompressionFilter(header, content, level)
                                        : _sender->createCompressionFilter(header, content, level);
    _decompressor = _decrypter != nullptr ? _decrypter->createDecompressionFilter(header, content)
                                          : _receiver->createDecompressionFilter(header, content);
}

}  // namespace _zyr::proto
