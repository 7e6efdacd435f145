#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryManager.h"

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::driver::mkd::responder {

using R = _zyr::proto::msg::ZyrpReasonCodes;
using S = VuriMakeDirectoryStates;

ZyrdrMakeDirectoryManager::ZyrdrMakeDirectoryManager()
    : VuriMakeDirectorySideManager(CLAZZ_, false), _toAnswer(signal()) {}

ZyrdrMakeDirectoryManager::~ZyrdrMakeDirectoryManager() = default;

void ZyrdrMakeDirectoryManager::setup(session::VuriMakeDirectorySessionManager& sessionManager,
                                      const _zyr::node::ZyrnProperties& properties,
                                      const VuriStringConverter* converter,
                                      session::VuriMakeDirectoryResponderSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
    _outputLog = std::make_unique<interaction::ZyrdrMakeDirectoryOutputLog>(this->properties().getOutputLogHandler());
    if (_output == nullptr) _output = handler().getOutputListener();
}

session::VuriMakeDirectoryResponderSessionAdapter& ZyrdrMakeDirectoryManager::adapter() const {
    return *static_cast<session::VuriMakeDirectoryResponderSessionAdapter*>(_checkSessAdapter());
}

void ZyrdrMakeDirectoryManager::_writeOutcome(const VuriMakeDirectoryDirectory& directory, uint8_t state,
                                              uint16_t reason) {
    // A path outside the document roots is not named back.
    if (reason == R::REASON_FILE_OUT_OF_DOC_ROOT) return;
    const bool failed = state == S::ERROR_ || (state == S::REJECTED_ && R::isFailure(reason));
    interaction::ZyrdrMakeDirectoryOutputListener& output = _output != nullptr ? *_output : *_outputLog;
    output.onDirectory(directory.getSourceIndex(), directory.getSequence(), failed ? "NG" : "OK", reason,
                       directory.getSpecifier());
}

}  // namespace _zyr::driver::mkd::responder
