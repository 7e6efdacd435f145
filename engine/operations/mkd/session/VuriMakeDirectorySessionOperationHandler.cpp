#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"

#include <memory>

#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/session/ZyrpSessionHub.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::mkd::session {

using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpRequestMessage;
using Self = VuriMakeDirectorySessionOperationHandler;
using W = VuriMakeDirectoryWire;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr const char* PATHS_OVER_LIMIT =
    "A size of target paths might be over limitation each message. Remaining paths will be sent on other trailing "
    "messages during operation.";
}  // namespace

Self::VuriMakeDirectorySessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                               _zyr::proto::ZyrpSessionHub* sessionHandler,
                                               VuriStringConverter* converter,
                                               const _zyr::node::ZyrnInitiatorMakeDirectoryProperties& nodeProperties,
                                               Output* output)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               nodeProperties),
      _nodeProperties(nodeProperties.createClone()),
      _output(output) {
    _setOptions(sequence, W::OPTION_PARENTS_, nodeProperties.isParents());
}

Self::VuriMakeDirectorySessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                               _zyr::proto::ZyrpSessionHub* sessionHandler,
                                               VuriStringConverter* converter,
                                               const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               responderProperties) {}

Self::~VuriMakeDirectorySessionOperationHandler() = default;

bool Self::isParents() const {
    return _hasOptions(W::OPTION_PARENTS_);
}

void Self::_writeRequest(ZyrpRequestMessage& request) {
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

void Self::_readRequest(const ZyrpRequestMessage& request) {
    bool any = false;
    for (uint16_t i = 0; i < request.getNumberOfDestinationListPaths(); ++i) {
        std::string path = _sconv()->invert(
            _zyr::proto::ZyrpString(request.getDestinationListPathLength(i), request.getDestinationListPathPtr(i)));
        any = any || !path.empty();
        _paths.push_back(std::move(path));
    }
    _pathSupplyFinished = request.hasDestinationListFlags(W::LIST_COMPLETE_);
    _hasInput = any;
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
