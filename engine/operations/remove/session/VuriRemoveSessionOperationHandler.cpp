#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

#include <memory>

#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/VuriDocumentRoot.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSessionHub.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::remove::session {

using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using Self = VuriRemoveSessionOperationHandler;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr int EXCHANGE_SESSION = 1;
constexpr int EXCHANGE_OPERATION = 2;
constexpr const char* TARGET_BODY_FULL =
    "A size of target paths might be over limitation each message. Remaining paths will be sent on other trailing "
    "messages during operation.";
}  // namespace

Self::VuriRemoveSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                        _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                        const _zyr::node::ZyrnInitiatorRemoveProperties& nodeProperties,
                                        Confirmation* confirmation, Output* output)
    : VuriSessionOperationHandler(false, sequence, VuriRemoveWire::TYPE_, false, properties, sessionHandler, converter,
                                  nodeProperties, nullptr, nullptr),
      _accepting(false),
      _nodeProperties(nodeProperties.createClone()),
      _confirmation(confirmation),
      _output(output) {
    for (const uint32_t bit : {VuriRemoveOptionBits::FORCE_, VuriRemoveOptionBits::RECURSIVE_,
                               VuriRemoveOptionBits::DELETE_EMPTY_DIRECTORY_, VuriRemoveOptionBits::PRINT_RESULTS_,
                               VuriRemoveOptionBits::PROMPT_EVERY_, VuriRemoveOptionBits::PROMPT_ONCE_}) {
        _setOptions(sequence, bit, (nodeProperties.getOptionWord() & bit) != 0);
    }
}

Self::VuriRemoveSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                        _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                        const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionOperationHandler(false, sequence, VuriRemoveWire::TYPE_, true, properties, sessionHandler, converter,
                                  responderProperties),
      _accepting(true) {
    _setDocAccType(VuriDocumentRoot::DOC_ACC_DELETE_);
}

Self::~VuriRemoveSessionOperationHandler() = default;

void Self::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void Self::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void Self::_checkExchange(int exchange, bool kindOneAllowed) {
    if (exchange == EXCHANGE_OPERATION || (kindOneAllowed && exchange == EXCHANGE_SESSION)) return;
    throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
}

bool Self::isNextMessageRequired(int exchange) {
    _checkExchange(exchange, false);
    std::lock_guard<std::mutex> guard(_mutex);
    return _accepting ? (_requestReceived && !_prepared) : !_prepared;
}

void Self::onNextMessage(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, false);
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_accepting) {
        if (dynamic_cast<ZyrpResponseMessage*>(message) == nullptr)
            throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        if (_responseDone) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        // The RESPONSE carries nothing of the remove.
        std::lock_guard<std::mutex> guard(_mutex);
        _prepared = true;
        return;
    }
    auto* request = dynamic_cast<ZyrpRequestMessage*>(message);
    if (request == nullptr) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    if (_requestDone) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _onNextRequest(*request);
}

void Self::_onNextRequest(ZyrpRequestMessage& request) {
    if (!_sessionHandler()->isOperationExchangeAvailable()) return;
    // A session of the operation's own builds this REQUEST while it is
    // still negotiating: the version it negotiates is the one that counts.
    const uint8_t negotiated = _hasProtocolVersion() ? _getProtocolVersion() : 0;
    if (hasSequence()) {
        request.setOperationIndicatorSequence(getSequence());
        request.setOperationIndicatorType(getType());
        if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_, negotiated))
            request.setOperationOptionsFlagOptions(_getOptionsAsInt());
    }
    _paths.clear();
    _nodeProperties->resetPathIterator();
    if (_nodeProperties->getNumberOfPaths() >= 2) {
        if (!ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_LARGE_FINPUT_REMOVE_,
                                                     negotiated))
            throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, VuriRemoveReasons::FEATURE_UNSUPPORTED_);
        while (_nodeProperties->hasNextPath()) {
            const std::string path = _nodeProperties->nextPath();
            if (path.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "An empty target was given.");
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg target %s", path.c_str());
            const std::unique_ptr<_zyr::proto::ZyrpString> converted(_sconv()->convert(path));
            try {
                request.addDestinationListPath(converted->getLength(), converted->getBytesPtr());
            } catch (const _zyr::proto::msg::ZyrpMessageException&) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", TARGET_BODY_FULL);
                _pendingPath = path;
                break;
            }
            _paths.push_back(path);
            _hasInput = true;
        }
        if (_pendingPath.empty()) {
            _pathSupplyFinished = true;
            request.setDestinationListFlags(VuriRemoveWire::LIST_COMPLETE_);
        }
    } else {
        if (!_nodeProperties->hasNextPath()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        const std::string path = _nodeProperties->nextPath();
        const std::unique_ptr<_zyr::proto::ZyrpString> converted(_sconv()->convert(path));
        request.setDestinationPath(converted->getLength(), converted->getBytesPtr());
        _pathSupplyFinished = true;
        _hasInput = !path.empty();
    }
    _setupAbort(&request);
    std::lock_guard<std::mutex> guard(_mutex);
    _prepared = true;
}

void Self::_requestOnNotified(const ZyrpRequestMessage& request) {
    if (hasSequence() && request.hasOperationOptions() &&
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                _driverSessionProperties()->getNegotiatedProtocolVersion())) {
        _setOptionsAsInt(request.getOperationOptionsFlagOptions());
    }
    if (request.hasDestinationList()) {
        for (uint16_t i = 0; i < request.getNumberOfDestinationListPaths(); ++i) {
            std::string path = _sconv()->invert(
                _zyr::proto::ZyrpString(request.getDestinationListPathLength(i), request.getDestinationListPathPtr(i)));
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified target %s", path.c_str());
            _hasInput = _hasInput || !path.empty();
            _paths.push_back(std::move(path));
        }
        _pathSupplyFinished = request.hasDestinationListFlags(VuriRemoveWire::LIST_COMPLETE_);
    } else {
        std::string path = _sconv()->invert(
            _zyr::proto::ZyrpString(request.getDestinationPathLength(), request.getDestinationPathPtr()));
        _hasInput = !path.empty();
        _paths.push_back(std::move(path));
        _pathSupplyFinished = true;
    }
    std::lock_guard<std::mutex> guard(_mutex);
    _requestReceived = true;
}

void Self::onCompleted(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, true);
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (exchange == EXCHANGE_SESSION) return;
    const bool request = dynamic_cast<ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<ZyrpResponseMessage*>(message) != nullptr;
    if ((_accepting && !response) || (!_accepting && !request)) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, _accepting ? "on_resp_msg_completed ..." : "on_req_msg_completed ...");
    _onExchanged(request);
}

void Self::onNotified(ZyrpMessage* message, int exchange) {
    if (message == nullptr) return;
    _checkExchange(exchange, false);
    if (_accepting) {
        if (auto* request = dynamic_cast<ZyrpRequestMessage*>(message)) {
            if (_requestReceived) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
            _requestOnNotified(*request);
            _onExchanged(true);
        } else if (dynamic_cast<ZyrpResponseMessage*>(message) != nullptr) {
            throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        }
    } else if (auto* response = dynamic_cast<ZyrpResponseMessage*>(message)) {
        if (response->hasAbort() && response->getAbortReason() != 0) _loadAbortReason(response->getAbortReason());
        _onExchanged(false);
    } else if (dynamic_cast<ZyrpRequestMessage*>(message) != nullptr) {
        throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    }
}

void Self::_onExchanged(bool request) {
    bool negotiated = false;
    uint16_t reason = 0;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        bool& flag = request ? _requestDone : _responseDone;
        if (flag) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        flag = true;
        if (!_requestDone || !_responseDone) return;
        reason = _getAbortReason();
        negotiated = reason == 0 && _hasInput;
    }
    if (reason == 0 && !negotiated) _SEFOLogInfo(CLAZZ, 0, __LINE__, "No available input was set for remove.");
    _onNegotiated(negotiated, reason);
}

void Self::onComplete(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void Self::onFail(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void Self::onFailed(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void Self::onNotify(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, false);
}

uint64_t Self::getNumberOfGivenPaths() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _nodeProperties->getNumberOfPaths();
}

bool Self::hasNextSupplyingPath() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return !_pendingPath.empty() || _nodeProperties->hasNextPath();
}

std::string Self::getNextSuppliyingPath() {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (!_pendingPath.empty()) return std::exchange(_pendingPath, std::string());
    return _nodeProperties->nextPath();
}

}  // namespace _zyr::driver::remove::session
