#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"

#include <memory>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/operations/raw-listing/node/ZyrnInitiatorListRawProperties.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::listraw::session {

using _zyr::proto::msg::ZyrpRequestMessage;
using W = VuriListRawWire;

namespace {
constexpr const char* CLAZZ = VuriListRawSessionOperationHandler::CLAZZ_;
constexpr uint32_t DOC_ACC_READ = 1;
}  // namespace

VuriListRawSessionOperationHandler::VuriListRawSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorListRawProperties& nodeProperties, Output* output)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               nodeProperties),
      _nodeProperties(nodeProperties.createClone()),
      _options(nodeProperties.getOptions()),
      _output(output) {
    _setOptions(sequence, W::OPTION_QUERY_TYPE_, nodeProperties.isQueryType());
}

VuriListRawSessionOperationHandler::VuriListRawSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               responderProperties) {
    _setDocAccType(DOC_ACC_READ);
}

VuriListRawSessionOperationHandler::~VuriListRawSessionOperationHandler() = default;

bool VuriListRawSessionOperationHandler::isQueryType() const {
    return _hasOptions(W::OPTION_QUERY_TYPE_);
}

void VuriListRawSessionOperationHandler::_writeRequest(ZyrpRequestMessage& request) {
    if (!_options.empty()) {
        const std::unique_ptr<_zyr::proto::ZyrpString> converted(_sconv()->convert(_options));
        request.setTextBlockFlags(0);
        request.setTextBlockSequence(0);
        request.setTextBlockText(converted->getLength(), converted->getBytesPtr());
    }
    _paths.write(request, *_nodeProperties, *_sconv(), _sessionHandler(), CLAZZ);
}

void VuriListRawSessionOperationHandler::_readRequest(const ZyrpRequestMessage& request) {
    if (request.hasTextBlock()) {
        _options =
            _sconv()->invert(_zyr::proto::ZyrpString(request.getTextBlockTextLength(), request.getTextBlockTextPtr()));
    }
    _paths.read(request, *_sconv());
}

bool VuriListRawSessionOperationHandler::hasNextSupplyingPath() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _paths.hasNextSupplying(*_nodeProperties);
}

std::string VuriListRawSessionOperationHandler::getNextSuppliyingPath() {
    if (_nodeProperties == nullptr || !hasNextSupplyingPath())
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _paths.nextSupplying(*_nodeProperties);
}

}  // namespace _zyr::driver::listraw::session
