#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"

#include <memory>

#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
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

namespace _zyr::driver::mkd::session {

using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using Self = VuriMakeDirectorySessionOperationHandler;
using W = VuriMakeDirectoryWire;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr int EXCHANGE_SESSION = 1;
constexpr int EXCHANGE_OPERATION = 2;
constexpr uint32_t DOC_ACC_WRITE = 2;
constexpr const char* PATHS_OVER_LIMIT =
    "A size of target paths might be over limitation each message. Remaining paths will be sent on other trailing "
    "messages during operation.";
}  // namespace

Self::VuriMakeDirectorySessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                               _zyr::proto::ZyrpSessionHub* sessionHandler,
                                               VuriStringConverter* converter,
                                               const _zyr::node::ZyrnInitiatorMakeDirectoryProperties& nodeProperties,
                                               Output* output)
    : VuriSessionOperationHandler(false, sequence, W::TYPE_, false, properties, sessionHandler, converter,
                                  nodeProperties, nullptr, nullptr),
      _accepting(false),
      _nodeProperties(nodeProperties.createClone()),
      _output(output) {
    _setOptions(sequence, W::OPTION_PARENTS_, nodeProperties.isParents());
}

Self::VuriMakeDirectorySessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                               _zyr::proto::ZyrpSessionHub* sessionHandler,
                                               VuriStringConverter* converter,
                                               const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionOperationHandler(false, sequence, W::TYPE_, true, properties, sessionHandler, converter,
                                  responderProperties),
      _accepting(true) {
    _setDocAccType(DOC_ACC_WRITE);
}

Self::~VuriMakeDirectorySessionOperationHandler() = default;

void Self::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void Self::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void Self::_checkExchange(int exchange, bool sessionExchangeAllowed) {
    if (exchange == EXCHANGE_OPERATION || (sessionExchangeAllowed && exchange == EXCHANGE_SESSION)) return;
    throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
}

bool Self::isParents() const {
    return _hasOptions(W::OPTION_PARENTS_);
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
    } else {
        auto* request = dynamic_cast<ZyrpRequestMessage*>(message);
        if (request == nullptr) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        if (_requestDone) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        if (!_sessionHandler()->isOperationExchangeAvailable()) return;
        _onNextRequest(*request);
    }
    _setupAbort(message);
    std::lock_guard<std::mutex> guard(_mutex);
    _prepared = true;
}

void Self::_onNextRequest(ZyrpRequestMessage& request) {
    if (hasSequence()) {
        request.setOperationIndicatorSequence(getSequence());
        request.setOperationIndicatorType(getType());
        if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                    _driverSessionProperties()->getNegotiatedProtocolVersion())) {
            request.setOperationOptionsFlagOptions(_getOptionsAsInt());
        }
    }
    _paths.clear();
    _nodeProperties->resetPathIterator();
    while (_nodeProperties->hasNextPath()) {
        const std::string path = _nodeProperties->nextPath();
        if (path.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "An empty path was given.");
        const std::unique_ptr<_zyr::proto::ZyrpString> converted(_sconv()->convert(path));
        try {
            request.addDestinationListPath(converted->getLength(), converted->getBytesPtr());
        } catch (const _zyr::proto::msg::ZyrpMessageException&) {
            const uint8_t version = _sessionHandler()->getValidatedProtocolVersion();
            if (version == 0 || !ZyrpProtocolVersionUtility::isSupported(
                                    ZyrpProtocolVersionUtility::FEATURE_LARGE_FINPUT_MKD_LISTRAW_, version))
                throw;
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", PATHS_OVER_LIMIT);
            _pendingPath = path;
            _hasPendingPath = true;
            break;
        }
        _paths.push_back(path);
    }
    if (!_hasPendingPath) _pathSupplyFinished = true;
    if (_pathSupplyFinished) request.setDestinationListFlags(W::LIST_COMPLETE_);
    _hasInput = !_paths.empty();
}

void Self::_requestOnNotified(const ZyrpRequestMessage& request) {
    if (hasSequence() && request.hasOperationOptions() &&
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                _driverSessionProperties()->getNegotiatedProtocolVersion())) {
        _setOptionsAsInt(request.getOperationOptionsFlagOptions());
    }
    bool any = false;
    for (uint16_t i = 0; i < request.getNumberOfDestinationListPaths(); ++i) {
        std::string path = _sconv()->invert(
            _zyr::proto::ZyrpString(request.getDestinationListPathLength(i), request.getDestinationListPathPtr(i)));
        any = any || !path.empty();
        _paths.push_back(std::move(path));
    }
    _pathSupplyFinished = request.hasDestinationListFlags(W::LIST_COMPLETE_);
    _hasInput = any;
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
    _checkExchange(exchange, false);
    if (message == nullptr) return;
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
    bool established = false;
    uint16_t reason = 0;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        bool& flag = request ? _requestDone : _responseDone;
        if (flag) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        flag = true;
        if (!_requestDone || !_responseDone) return;
        reason = _getAbortReason();
        established = reason == 0 && _hasInput;
    }
    if (reason == 0 && !established)
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "No available input was set for making directories.");
    _onNegotiated(established, reason);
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

bool Self::hasNextSupplyingPath() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _hasPendingPath || _nodeProperties->hasNextPath();
}

std::string Self::getNextSuppliyingPath() {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (_hasPendingPath) {
        _hasPendingPath = false;
        return std::exchange(_pendingPath, std::string());
    }
    return _nodeProperties->nextPath();
}

}  // namespace _zyr::driver::mkd::session
