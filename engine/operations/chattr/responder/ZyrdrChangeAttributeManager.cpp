#include "engine/operations/chattr/responder/ZyrdrChangeAttributeManager.h"

#include <cstdint>

#include "engine/operations/chattr/VuriChangeAttributeWire.h"

namespace _zyr::driver::chattr::responder {

using R = VuriChangeAttributeReasons;

// The requesting side keeps every file the owning side reports.
ZyrdrChangeAttributeManager::ZyrdrChangeAttributeManager()
    : VuriChangeAttributeSideManager(CLAZZ_, false, SIZE_MAX), _toAnswer(signal()) {}

ZyrdrChangeAttributeManager::~ZyrdrChangeAttributeManager() = default;

void ZyrdrChangeAttributeManager::setup(session::VuriChangeAttributeSessionManager& sessionManager,
                                        const _zyr::node::ZyrnProperties& properties,
                                        const VuriStringConverter* converter,
                                        session::VuriChangeAttributeResponderSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
    _outputLog = std::make_unique<interaction::ZyrdrChangeAttributeOutputLog>(this->properties().getOutputLogHandler());
    if (_output == nullptr) _output = handler().getOutputListener();
}

session::VuriChangeAttributeResponderSessionAdapter& ZyrdrChangeAttributeManager::adapter() const {
    return *static_cast<session::VuriChangeAttributeResponderSessionAdapter*>(_checkSessAdapter());
}

void ZyrdrChangeAttributeManager::_writeOutcome(const VuriChangeAttributeFile& file, uint8_t state, uint16_t reason) {
    // A path outside the document roots is not named back.
    if (reason == R::REASON_FILE_OUT_OF_DOC_ROOT) return;
    const bool failed = state == STATE_ERROR_ || (state == STATE_REJECTED_ && R::isFailure(reason));
    interaction::ZyrdrChangeAttributeOutputListener& output = _output != nullptr ? *_output : *_outputLog;
    output.onFile(file.getSourceIndex(), file.getSequence(), failed ? "NG" : "OK", reason, file.getSpecifier());
}

}  // namespace _zyr::driver::chattr::responder
