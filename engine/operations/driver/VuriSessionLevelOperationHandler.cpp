#include "engine/operations/driver/VuriSessionLevelOperationHandler.h"

#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

namespace {
constexpr int EXCHANGE_SESSION = 1;
}  // namespace

VuriSessionLevelOperationHandler::VuriSessionLevelOperationHandler(
    const char* clazz, uint16_t sequence, uint8_t type, _zyr::proto::ZyrpSessionProperties* properties,
    _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
    const _zyr::node::ZyrnInitiatorProperties& initiatorProperties)
    : VuriSessionOperationHandler(false, sequence, type, false, properties, sessionHandler, converter,
                                  initiatorProperties, nullptr, nullptr),
      _clazz(clazz),
      _acceptingSide(false) {
    _setSessionLevel(true);
}

VuriSessionLevelOperationHandler::VuriSessionLevelOperationHandler(
    const char* clazz, uint16_t sequence, uint8_t type, _zyr::proto::ZyrpSessionProperties* properties,
    _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionOperationHandler(false, sequence, type, true, properties, sessionHandler, converter,
                                  responderProperties),
      _clazz(clazz),
      _acceptingSide(true) {
    _setSessionLevel(true);
}

VuriSessionLevelOperationHandler::~VuriSessionLevelOperationHandler() = default;

void VuriSessionLevelOperationHandler::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(_clazz, __LINE__);
}

void VuriSessionLevelOperationHandler::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(_clazz, __LINE__);
}

void VuriSessionLevelOperationHandler::_checkExchange(int exchange, int line) const {
    if (exchange != EXCHANGE_OPERATION_) throw ZyrpException(_clazz, line, uint16_t{0});
}

void VuriSessionLevelOperationHandler::onNextMessage(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, __LINE__);
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    if (!_acceptingSide) {
        auto* request = dynamic_cast<ZyrpRequestMessage*>(message);
        if (request == nullptr) throw ZyrpException(_clazz, __LINE__, uint16_t{0});
        if (_request != nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
        _onNextRequest(request);
        return;
    }
    if (dynamic_cast<ZyrpResponseMessage*>(message) == nullptr) throw ZyrpException(_clazz, __LINE__, uint16_t{0});
    if (_response != nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    _nextMessage = message;
}

void VuriSessionLevelOperationHandler::_onNextRequest(ZyrpRequestMessage* request) {
    // Until the session can carry the operation's data the handler keeps
    // asking for its REQUEST.
    if (!_sessionHandler()->isOperationExchangeAvailable()) return;
    if (hasSequence()) {
        request->setOperationIndicatorSequence(getSequence());
        request->setOperationIndicatorType(getType());
        if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                    _driverSessionProperties()->getNegotiatedProtocolVersion()))
            request->setOperationOptionsFlagOptions(_getOptionsAsInt());
    }
    _nextMessage = request;
}

bool VuriSessionLevelOperationHandler::isNextMessageRequired(int exchange) {
    _checkExchange(exchange, __LINE__);
    if (!_acceptingSide) return _nextMessage == nullptr;
    std::lock_guard<std::mutex> guard(_messageLock);
    return _request != nullptr && _nextMessage == nullptr;
}

void VuriSessionLevelOperationHandler::onNotified(ZyrpMessage* message, int exchange) {
    if (message == nullptr) return;
    _checkExchange(exchange, __LINE__);
    if (auto* request = dynamic_cast<ZyrpRequestMessage*>(message)) {
        if (!_acceptingSide) throw ZyrpException(_clazz, __LINE__, uint16_t{0});
        _requestOnNotified(request);
    } else if (auto* response = dynamic_cast<ZyrpResponseMessage*>(message)) {
        if (_acceptingSide) throw ZyrpException(_clazz, __LINE__, uint16_t{0});
        _responseOnNotified(response);
    }
}

void VuriSessionLevelOperationHandler::_requestOnNotified(ZyrpRequestMessage* request) {
    if (hasSequence() && request->hasOperationOptions() &&
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                _driverSessionProperties()->getNegotiatedProtocolVersion()))
        _setOptionsAsInt(request->getOperationOptionsFlagOptions());
    std::lock_guard<std::mutex> guard(_messageLock);
    if (_request != nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    _request = request;
}

void VuriSessionLevelOperationHandler::_responseOnNotified(ZyrpResponseMessage* response) {
    std::lock_guard<std::mutex> guard(_messageLock);
    if (_response != nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    _response = response;
    _negotiateWhenBothRecorded(false);
}

void VuriSessionLevelOperationHandler::onCompleted(ZyrpMessage* message, int exchange) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    if (exchange == EXCHANGE_SESSION) return;
    _checkExchange(exchange, __LINE__);
    if (_acceptingSide) {
        auto* response = dynamic_cast<ZyrpResponseMessage*>(message);
        if (response == nullptr) throw ZyrpException(_clazz, __LINE__, uint16_t{0});
        _onResponseCompleted(response);
        return;
    }
    auto* request = dynamic_cast<ZyrpRequestMessage*>(message);
    if (request == nullptr) throw ZyrpException(_clazz, __LINE__, uint16_t{0});
    _onRequestCompleted(request);
}

void VuriSessionLevelOperationHandler::_onRequestCompleted(ZyrpRequestMessage* request) {
    _SEFOLogDebug(_clazz, 0, __LINE__, "on_req_msg_completed ...");
    std::lock_guard<std::mutex> guard(_messageLock);
    if (_request != nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    _request = request;
    _negotiateWhenBothRecorded(false);
}

void VuriSessionLevelOperationHandler::_onResponseCompleted(ZyrpResponseMessage* response) {
    _SEFOLogDebug(_clazz, 0, __LINE__, "on_resp_msg_completed ...");
    std::lock_guard<std::mutex> guard(_messageLock);
    if (_response != nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    _response = response;
    _negotiateWhenBothRecorded(true);
}

void VuriSessionLevelOperationHandler::_negotiateWhenBothRecorded(bool answered) {
    if (_request == nullptr || _response == nullptr) return;
    if (answered && _acceptingSide) _onExchanged();
    _onNegotiated(true, 0);
}

void VuriSessionLevelOperationHandler::onComplete(ZyrpMessage* message, int exchange) {
    if (message == nullptr || exchange == EXCHANGE_SESSION || exchange == EXCHANGE_OPERATION_) return;
    throw ZyrpException(_clazz, __LINE__, uint16_t{0});
}

void VuriSessionLevelOperationHandler::onFail(ZyrpMessage* message, int exchange) {
    onComplete(message, exchange);
}

void VuriSessionLevelOperationHandler::onFailed(ZyrpMessage* message, int exchange) {
    onComplete(message, exchange);
}

void VuriSessionLevelOperationHandler::onNotify(ZyrpMessage* message, int exchange) {
    if (message == nullptr || exchange == EXCHANGE_OPERATION_) return;
    throw ZyrpException(_clazz, __LINE__, uint16_t{0});
}

}  // namespace _zyr::driver::_session
