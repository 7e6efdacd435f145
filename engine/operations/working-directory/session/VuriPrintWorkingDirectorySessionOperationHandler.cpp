#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorPrintWorkingDirectoryProperties.h"

namespace _zyr::driver::pwd::session {

using W = VuriPrintWorkingDirectoryWire;

namespace {
// No document access: the operation reads no file.
constexpr uint32_t DOC_ACC_NONE = 0;
}  // namespace

VuriPrintWorkingDirectorySessionOperationHandler::VuriPrintWorkingDirectorySessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties& nodeProperties,
    Output* output)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               nodeProperties),
      _output(output) {
    _setOptions(sequence, W::OPTION_PHYSICAL_, nodeProperties.isPhysical());
    _setOptions(sequence, W::OPTION_LOGICAL_, nodeProperties.isLogical());
}

VuriPrintWorkingDirectorySessionOperationHandler::VuriPrintWorkingDirectorySessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               responderProperties) {
    _setDocAccType(DOC_ACC_NONE);
}

VuriPrintWorkingDirectorySessionOperationHandler::~VuriPrintWorkingDirectorySessionOperationHandler() = default;

bool VuriPrintWorkingDirectorySessionOperationHandler::isPhysical() const {
    return _hasOptions(W::OPTION_PHYSICAL_);
}

bool VuriPrintWorkingDirectorySessionOperationHandler::isLogical() const {
    return _hasOptions(W::OPTION_LOGICAL_);
}

}  // namespace _zyr::driver::pwd::session
