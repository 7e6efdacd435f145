#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

#include <memory>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::remove::session {

using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpRequestMessage;

namespace {
constexpr const char* CLAZZ = VuriRemoveSessionOperationHandler::CLAZZ_;
constexpr const char* TARGET_BODY_FULL =
    "A size of target paths might be over limitation each message. Remaining paths will be sent on other trailing "
    "messages during operation.";
}  // namespace

VuriRemoveSessionOperationHandler::VuriRemoveSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorRemoveProperties& nodeProperties,
    Confirmation* confirmation, Output* output)
    : VuriFileOperationSessionOperationHandler(sequence, VuriRemoveWire::TYPE_, properties, sessionHandler, converter,
                                               nodeProperties),
      _nodeProperties(nodeProperties.createClone()),
      _confirmation(confirmation),
      _output(output) {
    for (const uint32_t bit : {VuriRemoveOptionBits::FORCE_, VuriRemoveOptionBits::RECURSIVE_,
                               VuriRemoveOptionBits::DELETE_EMPTY_DIRECTORY_, VuriRemoveOptionBits::PRINT_RESULTS_,
                               VuriRemoveOptionBits::PROMPT_EVERY_, VuriRemoveOptionBits::PROMPT_ONCE_}) {
        _setOptions(sequence, bit, (nodeProperties.getOptionWord() & bit) != 0);
    }
}

VuriRemoveSessionOperationHandler::VuriRemoveSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, VuriRemoveWire::TYPE_, properties, sessionHandler, converter,
                                               responderProperties) {
    _setDocAccType(VuriDocumentRoot::DOC_ACC_DELETE_);
}

VuriRemoveSessionOperationHandler::~VuriRemoveSessionOperationHandler() = default;

void VuriRemoveSessionOperationHandler::_writeRequest(ZyrpRequestMessage& request) {
    // A session of the operation's own builds this REQUEST while it is
    // still negotiating: the version it negotiates is the one that counts.
    const uint8_t negotiated = _hasProtocolVersion() ? _getProtocolVersion() : 0;
    _paths.clear();
    _nodeProperties->resetPathIterator();
    if (_nodeProperties->getNumberOfPaths() >= 2) {
        if (!ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_LARGE_FINPUT_REMOVE_,
                                                     negotiated))
            throw _zyr::proto::ZyrpException(CLAZZ, __LINE__,
                                             _zyr::proto::msg::ZyrpReasonCodes::REASON_FEATURE_UNSUPPORTED);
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
}

void VuriRemoveSessionOperationHandler::_readRequest(const ZyrpRequestMessage& request) {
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
}

uint64_t VuriRemoveSessionOperationHandler::getNumberOfGivenPaths() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _nodeProperties->getNumberOfPaths();
}

bool VuriRemoveSessionOperationHandler::hasNextSupplyingPath() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return !_pendingPath.empty() || _nodeProperties->hasNextPath();
}

std::string VuriRemoveSessionOperationHandler::getNextSuppliyingPath() {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (!_pendingPath.empty()) return std::exchange(_pendingPath, std::string());
    return _nodeProperties->nextPath();
}

}  // namespace _zyr::driver::remove::session
