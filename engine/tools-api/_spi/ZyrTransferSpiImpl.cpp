#include "engine/tools-api/_spi/ZyrTransferSpiImpl.h"

#include <typeinfo>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"
#include "engine/tools-api/_mod/ZyrTransferOutputListenerAPIs.h"
#include "engine/tools-api/_mod/ZyrTransferQuestionAPIHandlers.h"
#include "engine/tools-api/_mod/ZyrdtiEventListenerAPI.h"
#include "engine/tools-api/_mod/ZyrdtrEventListenerAPI.h"
#include "engine/tools-api/_spi/ZyrCommandSpis.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/interaction/ZyrTransferInteractionHandler.h"
#include "engine/transfer/output/ZyrdtOutputLines.h"
#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTransferFactory.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace zyr::_spi {

ZyrTransferSpiImpl* ZyrTransferSpiImpl::createInstance(
    const terminal::ZyrTerminalTransferOperationProperties& properties,
    const terminal::ZyrTerminalProperties& terminalProperties,
    const terminal::ZyrTerminalConnectProperties& connectProperties, _zyr::node::ZyrnTerminalEndPoint* terminalEndPoint,
    ZyrRecordContextImpl* recordContext) {
    std::unique_ptr<ZyrTransferSpiImpl> spi(
        ZyrSpiUtility::allocate<ZyrTransferSpiImpl>(CLAZZ_, terminalEndPoint, recordContext));
    spi->_setup(properties, terminalProperties, connectProperties);
    if (spi->_properties.isResuming()) spi->_validateResuming();
    return spi.release();
}

ZyrTransferSpiImpl* ZyrTransferSpiImpl::createInstance(const command::ZyrTransferCommandProperties& properties,
                                                       ZyrRecordContext* recordContext) {
    std::unique_ptr<ZyrTransferSpiImpl> spi(
        ZyrSpiUtility::allocate<ZyrTransferSpiImpl>(CLAZZ_, properties, recordContext));
    spi->_setup(properties);
    if (spi->_properties.isResuming()) spi->_validateResuming();
    return spi.release();
}

ZyrTransferSpiImpl::ZyrTransferSpiImpl(const command::ZyrTransferCommandProperties& properties,
                                       ZyrRecordContext* recordContext)
    : ZyrOperationSpiBase(CLAZZ_, properties, recordContext) {}

ZyrTransferSpiImpl::ZyrTransferSpiImpl(_zyr::node::ZyrnTerminalEndPoint* terminalEndPoint,
                                       ZyrRecordContextImpl* recordContext)
    : ZyrOperationSpiBase(CLAZZ_, terminalEndPoint, recordContext) {}

ZyrTransferSpiImpl::~ZyrTransferSpiImpl() {
    _releaseEndPoint();
}

_zyr::node::ZyrnInitiatorProperties& ZyrTransferSpiImpl::_nodeProperties() {
    return _properties;
}

namespace {

// The number of sources, each source and the destination to a public
// output listener, each side by host, port and path.
template <class Listener>
void announceSides(Listener& listener, const _zyr::node::ZyrnInitiatorTransferProperties& n) {
    listener.onNumberOfSourcesDetermined(static_cast<uint32_t>(n.getNumberOfSources()));
    uint32_t index = 0;
    n.resetSourceIterator();
    while (n.hasNextSource()) listener.onSourceDetermined(index++, n.getSrcHost(), n.getSrcPort(), n.nextSource());
    listener.onDestinationDetermined(n.getDstHost(), n.getDstPort(), n.getDestination());
}

}  // namespace

// The transfer's sides go to its output listener (the sending side's when
// both are set) or else as the header lines of the result records: the
// transfer (in a terminal's session), each source and the destination, each side by its path
// description, written and read back by the same functions.
void ZyrTransferSpiImpl::_writeHeader(SEFOLogHandler* output) {
    if (_initiatorOutput) {
        announceSides(*_initiatorOutput->getPublicListener(), _properties);
        return;
    }
    if (_responderOutput) {
        announceSides(*_responderOutput->getPublicListener(), _properties);
        return;
    }
    using Lines = _zyr::driver::transfer::ZyrdtOutputLines;
    const auto& n = _properties;
    const auto write = [output](const std::string& line) {
        _SEFOOLog(output, CLAZZ_, 0, __LINE__, "%s", line.c_str());
    };
    // Only a transfer within a terminal's session names the server: a
    // command's own connection is its record's alone.
    if (_getTerminalEndPoint() != nullptr) write(Lines::transferHeader(n.getHost(), n.getPort()));
    const auto count = static_cast<uint32_t>(n.getNumberOfSources());
    uint32_t index = 0;
    n.resetSourceIterator();
    while (n.hasNextSource()) {
        write(Lines::sourceHeader(count, index++,
                                  ZyrSpiUtility::getPathDescription(n.getSrcHost(), n.getSrcPort(), n.nextSource())));
    }
    write(Lines::destinationHeader(
        ZyrSpiUtility::getPathDescription(n.getDstHost(), n.getDstPort(), n.getDestination())));
}

// In a terminal's session, else over a session of its own or, for a local
// copy, over an in-process pair of sessions (which takes the sets over).
std::unique_ptr<_zyr::node::ZyrnPoint> ZyrTransferSpiImpl::_createEndPoint(_zyr::node::ZyrnTerminalEndPoint* terminal,
                                                                           const _zyr::node::ZyrnListeners& l,
                                                                           const _zyr::node::ZyrnHandlers& h) {
    _listeners.reset(_zyr::node::ZyrnTransferListeners::createInstance(
        _mirroring, _initiatorEvents.get(), _responderEvents.get(), _initiatorOutput.get(), _responderOutput.get(),
        l.getAuthenticationEventListener(), l.getConnectionEventListener(), l.getHostnameResolutionEventListener(),
        l.getSessionEventListener(), l.getMessageEventListener(), l.getOperationEventListener(),
        l.getSocketStatisticsListener(), l.getKelvStatisticsListener(), l.getWebSocketStatisticsListener(),
        l.getApplicationStatisticsListener(), false, false));
    const auto overwrite = [](const auto& questions) { return questions ? questions->overwrite() : nullptr; };
    const auto fileFilter = [](const auto& questions) { return questions ? questions->fileFilter() : nullptr; };
    _handlers.reset(_zyr::node::ZyrnTransferHandlers::createInstance(
        overwrite(_initiatorQuestions), overwrite(_responderQuestions), fileFilter(_initiatorQuestions),
        fileFilter(_responderQuestions), _resumeParser.get(), h.getKnownHostsKeyConfirmationEventHandler(),
        h.getPassphraseInputEventHandler(), h.getUsernameInputEventHandler()));
    if (terminal != nullptr)
        return terminal->createOperationEndPoint(_properties, _listeners.get(), _handlers.get(), _cancelled());
    return _zyr::node::ZyrnTransferFactory::build(_properties, _listeners, _handlers);
}

uint16_t ZyrTransferSpiImpl::_toFinalReason(uint16_t reason) const {
    return _mirroring && reason == ZyrpReasonCodes::REASON_SOURCE_DIRECTORY_OMITTED ? 0 : reason;
}

uint8_t ZyrTransferSpiImpl::_toExitCode(uint16_t reason) const {
    return reason == ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT ? 21 : ZyrOperationSpiBase::_toExitCode(reason);
}

void ZyrTransferSpiImpl::addSource(const std::string& path) {
    _zyr::node::ZyrnPoint* point = _getPoint();
    if (point == nullptr || typeid(*point) != typeid(_zyr::node::ZyrnEndPointTransfer)) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    }
    static_cast<_zyr::node::ZyrnEndPointTransfer*>(point)->addSource(path);
}

void ZyrTransferSpiImpl::finishAddingSources() {
    _zyr::node::ZyrnPoint* point = _getPoint();
    if (point == nullptr || typeid(*point) != typeid(_zyr::node::ZyrnEndPointTransfer)) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    }
    static_cast<_zyr::node::ZyrnEndPointTransfer*>(point)->finishAddingSource();
}

void ZyrTransferSpiImpl::setInitiatorEventListener(evt::transfer::ZyrTransferInitiatorEventListener* listener) {
    _whilePreparable("initiator event listener",
                     [&] { _initiatorEvents = std::make_unique<_mod::ZyrdtiEventListenerAPI>(listener); });
}
void ZyrTransferSpiImpl::setResponderEventListener(evt::transfer::ZyrTransferResponderEventListener* listener) {
    _whilePreparable("responder event listener",
                     [&] { _responderEvents = std::make_unique<_mod::ZyrdtrEventListenerAPI>(listener); });
}
void ZyrTransferSpiImpl::setInitiatorOutputListener(output::ZyrTransferInitiatorOutputListener* listener) {
    _whilePreparable("initiator output listener", [&] {
        _initiatorOutput =
            listener == nullptr ? nullptr : std::make_unique<_mod::ZyrdiTransferOutputListenerAPI>(listener);
    });
}
void ZyrTransferSpiImpl::setResponderOutputListener(output::ZyrTransferResponderOutputListener* listener) {
    _whilePreparable("responder output listener", [&] {
        _responderOutput =
            listener == nullptr ? nullptr : std::make_unique<_mod::ZyrdrTransferOutputListenerAPI>(listener);
    });
}
void ZyrTransferSpiImpl::setInitiatorInteractionHandler(interaction::ZyrTransferInitiatorInteractionHandler* handler) {
    _whilePreparable("overwriting confirmation handler", [&] {
        _initiatorQuestions = _mod::ZyrTransferQuestionAPIHandlers::createInstance(
            handler, "zyr::_mod::ZyrdtiOverwriteConfirmationEventAPIHandler",
            "zyr::_mod::ZyrdiTransferFileFilterEventHandlerAPI", std::move(_initiatorQuestions));
    });
}
void ZyrTransferSpiImpl::setResponderInteractionHandler(interaction::ZyrTransferResponderInteractionHandler* handler) {
    _whilePreparable("overwriting confirmation handler", [&] {
        _responderQuestions = _mod::ZyrTransferQuestionAPIHandlers::createInstance(
            handler, "zyr::_mod::ZyrdtrOverwriteConfirmationEventAPIHandler",
            "zyr::_mod::ZyrdrTransferFileFilterEventHandlerAPI", std::move(_responderQuestions));
    });
}

ZyrTransferSpi* createCommandSpi(const command::ZyrTransferCommandProperties& properties,
                                 ZyrRecordContext* recordContext) {
    return ZyrTransferSpiImpl::createInstance(properties, recordContext);
}

}  // namespace zyr::_spi
