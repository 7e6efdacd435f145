#include "engine/operations/rename-link/responder/ZyrdrRenameLinkManager.h"

#include "engine/operations/rename-link/session/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::renamelink::responder {

using R = VuriRenameLinkReasons;
using B = VuriRenameLinkOptionBits;

ZyrdrRenameLinkManager::ZyrdrRenameLinkManager()
    : VuriRenameLinkSideManager(CLAZZ_, false, UNBOUNDED_), _toConfirm(signal()), _toAcknowledge(signal()) {}

ZyrdrRenameLinkManager::~ZyrdrRenameLinkManager() = default;

void ZyrdrRenameLinkManager::setup(session::VuriRenameLinkSessionManager& sessionManager,
                                   const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
                                   session::VuriRenameLinkResponderSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
    _outputLog = std::make_unique<ZyrdrRenameLinkOutputLog>(kind(), this->properties().getOutputLogHandler());
    if (_output == nullptr) _output = handler().getOutputListener();
    if (_confirmation == nullptr) _confirmation = handler().getConfirmationHandler();
}

session::VuriRenameLinkResponderSessionAdapter& ZyrdrRenameLinkManager::adapter() const {
    return *static_cast<session::VuriRenameLinkResponderSessionAdapter*>(_checkSessAdapter());
}

uint16_t ZyrdrRenameLinkManager::answerFor(VuriRenameLinkFile& file) {
    const auto& facts = file.facts();
    const bool force = hasOption(B::FORCE_);
    const bool interactive = hasOption(B::INTERACTIVE_);
    bool permitted = false;
    if (kind() == VuriRenameLinkKind::RENAME) {
        const bool noOverwrite = hasOption(B::NO_OVERWRITE_);
        if (noOverwrite && facts.targetExists) return R::REASON_FILE_ALREADY_EXISTS;
        permitted = !facts.requireInteractivePermission || force || noOverwrite || !interactive;
    } else {
        if (!force && !interactive && facts.targetExists) return R::REASON_FILE_ALREADY_EXISTS;
        permitted = !facts.requireInteractivePermission || force || !interactive;
    }
    if (!permitted) {
        adapter().requestPause(true);
        permitted = _ask(file);
        adapter().requestPause(false);
    }
    file.notPermitted = !permitted;
    return permitted ? 0 : R::REASON_NOT_PERMITTED;
}

bool ZyrdrRenameLinkManager::_ask(const VuriRenameLinkFile& file) {
    ZyrdrRenameLinkConfirmationEvent event;
    event.kind = kind();
    event.destinationPath = handler().getDestination();
    event.sourcePath = file.getSpecifier();
    event.asDirectory = file.facts().asDirectory;
    event.destinationAsDirectory = file.facts().destinationAsDirectory;
    event.targetExists = file.facts().targetExists;
    ZyrdrRenameLinkConfirmationHandler& handler = _confirmation != nullptr ? *_confirmation : _console;
    const std::optional<bool> answer = handler.confirm(event);
    if (!answer.has_value()) {
        _SEFOLogInfo(_tag, 0, __LINE__, "The response of confirmation about %s a file (%s was not found.",
                     kind() == VuriRenameLinkKind::RENAME ? "renaming" : "linking", file.getSpecifier().c_str());
        return false;
    }
    return *answer;
}

void ZyrdrRenameLinkManager::_writeOutcome(const VuriRenameLinkFile& file, uint8_t state, uint16_t reason) {
    if (reason == R::REASON_FILE_OUT_OF_DOC_ROOT) return;
    const char* status = "OK";
    if (state == STATE_ERROR_ || (state == STATE_REJECTED_ && R::isFailure(reason))) status = "NG";
    ZyrdrRenameLinkOutputListener& output = _output != nullptr ? *_output : *_outputLog;
    output.onFile(file.getSourceIndex(), file.getSequence(), status, reason, file.getSpecifier());
}

}  // namespace _zyr::driver::renamelink::responder
