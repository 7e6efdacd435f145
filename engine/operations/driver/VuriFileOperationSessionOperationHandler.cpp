#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"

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

using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::VuriFileOperationSessionOperationHandler";
constexpr int EXCHANGE_SESSION = 1;
constexpr int EXCHANGE_OPERATION = 2;
constexpr uint32_t DOC_ACC_WRITE = 2;
}  // namespace

VuriFileOperationSessionOperationHandler::VuriFileOperationSessionOperationHandler(
    uint16_t sequence, uint8_t type, _zyr::proto::ZyrpSessionProperties* properties,
    _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
    const _zyr::node::ZyrnInitiatorProperties& initiatorProperties)
    : VuriSessionOperationHandler(false, sequence, type, false, properties, sessionHandler, converter,
                                  initiatorProperties, nullptr, nullptr),
      _accepting(false) {}

VuriFileOperationSessionOperationHandler::VuriFileOperationSessionOperationHandler(
    uint16_t sequence, uint8_t type, _zyr::proto::ZyrpSessionProperties* properties,
    _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionOperationHandler(false, sequence, type, true, properties, sessionHandler, converter,
                                  responderProperties),
      _accepting(true) {
    _setDocAccType(DOC_ACC_WRITE);
}

void VuriFileOperationSessionOperationHandler::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void VuriFileOperationSessionOperationHandler::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void VuriFileOperationSessionOperationHandler::_checkExchange(int exchange, bool sessionExchangeAllowed) {
    if (exchange == EXCHANGE_OPERATION || (sessionExchangeAllowed && exchange == EXCHANGE_SESSION)) return;
    throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
}

bool VuriFileOperationSessionOperationHandler::isNextMessageRequired(int exchange) {
    _checkExchange(exchange, false);
    std::lock_guard<std::mutex> guard(_mutex);
    return _accepting ? (_requestReceived && !_prepared) : !_prepared;
}

void VuriFileOperationSessionOperationHandler::onNextMessage(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, false);
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_accepting) {
        auto* response = dynamic_cast<ZyrpResponseMessage*>(message);
        if (response == nullptr) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        if (_responseDone) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        _writeResponse(*response);
    } else {
        auto* request = dynamic_cast<ZyrpRequestMessage*>(message);
        if (request == nullptr) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        if (_requestDone) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        if (!_sessionHandler()->isOperationExchangeAvailable()) return;
        _writeOperationIndicator(*request);
        _writeRequest(*request);
    }
    _setupAbort(message);
    std::lock_guard<std::mutex> guard(_mutex);
    _prepared = true;
}

void VuriFileOperationSessionOperationHandler::_writeOperationIndicator(ZyrpRequestMessage& request) const {
    if (!hasSequence()) return;
    request.setOperationIndicatorSequence(getSequence());
    request.setOperationIndicatorType(getType());
    if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                _driverSessionProperties()->getNegotiatedProtocolVersion()))
        request.setOperationOptionsFlagOptions(_getOptionsAsInt());
}

void VuriFileOperationSessionOperationHandler::onCompleted(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, true);
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (exchange == EXCHANGE_SESSION) return;
    const bool request = dynamic_cast<ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<ZyrpResponseMessage*>(message) != nullptr;
    if ((_accepting && !response) || (!_accepting && !request)) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, _accepting ? "on_resp_msg_completed ..." : "on_req_msg_completed ...");
    _onExchanged(request);
}

void VuriFileOperationSessionOperationHandler::onNotified(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, false);
    if (message == nullptr) return;
    if (_accepting) {
        if (auto* request = dynamic_cast<ZyrpRequestMessage*>(message)) {
            {
                std::lock_guard<std::mutex> guard(_mutex);
                if (_requestReceived) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
            }
            if (hasSequence() && request->hasOperationOptions() &&
                ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                        _driverSessionProperties()->getNegotiatedProtocolVersion()))
                _setOptionsAsInt(request->getOperationOptionsFlagOptions());
            _readRequest(*request);
            {
                std::lock_guard<std::mutex> guard(_mutex);
                _requestReceived = true;
            }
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

void VuriFileOperationSessionOperationHandler::_onExchanged(bool request) {
    bool established = false;
    uint16_t reason = 0;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        bool& flag = request ? _requestDone : _responseDone;
        if (flag) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        flag = true;
        if (!_requestDone || !_responseDone) return;
        reason = _getAbortReason();
        established = reason == 0 && _hasValidInput();
    }
    if (reason == 0 && !established) _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", _noInputMessage());
    _onNegotiated(established, reason);
}

void VuriFileOperationSessionOperationHandler::onComplete(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void VuriFileOperationSessionOperationHandler::onFail(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void VuriFileOperationSessionOperationHandler::onFailed(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void VuriFileOperationSessionOperationHandler::onNotify(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, false);
}

}  // namespace _zyr::driver::_session
