#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"

#include <memory>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::mkd::session {

using _zyr::proto::msg::ZyrpRequestMessage;
using W = VuriMakeDirectoryWire;

namespace {
constexpr const char* CLAZZ = VuriMakeDirectorySessionOperationHandler::CLAZZ_;
}  // namespace

VuriMakeDirectorySessionOperationHandler::VuriMakeDirectorySessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorMakeDirectoryProperties& nodeProperties,
    Output* output)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               nodeProperties),
      _nodeProperties(nodeProperties.createClone()),
      _output(output) {
    _setOptions(sequence, W::OPTION_PARENTS_, nodeProperties.isParents());
}

VuriMakeDirectorySessionOperationHandler::VuriMakeDirectorySessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               responderProperties) {}

VuriMakeDirectorySessionOperationHandler::~VuriMakeDirectorySessionOperationHandler() = default;

bool VuriMakeDirectorySessionOperationHandler::isParents() const {
    return _hasOptions(W::OPTION_PARENTS_);
}

void VuriMakeDirectorySessionOperationHandler::_writeRequest(ZyrpRequestMessage& request) {
    _paths.write(request, *_nodeProperties, *_sconv(), _sessionHandler(), CLAZZ);
}

void VuriMakeDirectorySessionOperationHandler::_readRequest(const ZyrpRequestMessage& request) {
    _paths.read(request, *_sconv());
}

bool VuriMakeDirectorySessionOperationHandler::hasNextSupplyingPath() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _paths.hasNextSupplying(*_nodeProperties);
}

std::string VuriMakeDirectorySessionOperationHandler::getNextSuppliyingPath() {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _paths.nextSupplying(*_nodeProperties);
}

}  // namespace _zyr::driver::mkd::session
