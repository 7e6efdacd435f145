#include "engine/operations/remove/responder/ZyrdrrManager.h"

#include <strings.h>

#include <cstdio>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSystem.h"

namespace _zyr::driver::remove::responder {

using R = _zyr::proto::msg::ZyrpReasonCodes;
using B = VuriRemoveOptionBits;

ZyrdrrManager::ZyrdrrManager()
    : VuriRemoveSideManager(CLAZZ_, false, UNBOUNDED_), _toConfirm(signal()), _toAcknowledge(signal()) {}

ZyrdrrManager::~ZyrdrrManager() = default;

void ZyrdrrManager::setup(session::VuriRemoveSessionManager& driver, const _zyr::node::ZyrnProperties& properties,
                          const VuriStringConverter* converter, session::VuriRemoveResponderSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(driver, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
    _outputLog = std::make_unique<ZyrdrRemoveOutputListenerImpl>(handler().getNumberOfGivenPaths(),
                                                                 this->properties().getOutputLogHandler());
    if (_output == nullptr) _output = handler().getOutputListener();
    if (_confirmation == nullptr) _confirmation = handler().getConfirmationHandler();
}

session::VuriRemoveResponderSessionAdapter& ZyrdrrManager::adapter() const {
    return *static_cast<session::VuriRemoveResponderSessionAdapter*>(_checkSessAdapter());
}

ZyrdrrManager::DirContext* ZyrdrrManager::_currentContext(const VuriRemoveFile& file) {
    if (_contexts.empty()) return nullptr;
    DirContext& top = _contexts.back();
    if (::strncasecmp(top.specifier.c_str(), file.getSpecifier().c_str(), top.specifier.size()) != 0)
        throw VuriException(
            CLAZZ_, __LINE__,
            "Unexpected path in directory context (ctx = " + top.specifier + ", path = " + file.getSpecifier() + ").",
            uint16_t{0});
    return &top;
}

uint16_t ZyrdrrManager::answerFor(VuriRemoveFile& file) {
    const VuriRemoveFileFacts& facts = file.facts();
    const bool every = hasOption(B::PROMPT_EVERY_);
    const bool tracked = every || facts.requireInteractivePermission;
    DirContext exited;
    const DirContext* context = nullptr;
    if (tracked && facts.directoryEnter) {
        const bool inherited = !_contexts.empty() && _contexts.back().skip;
        _contexts.push_back(DirContext{facts.specifier, inherited});
        context = &_contexts.back();
    } else if (tracked && facts.directoryExit) {
        if (_contexts.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
        if (::strcasecmp(_contexts.back().specifier.c_str(), facts.specifier.c_str()) != 0)
            throw VuriException(CLAZZ_, __LINE__,
                                "Unexpected exiting directory context (ctx = " + _contexts.back().specifier +
                                    ", path = " + facts.specifier + ").",
                                uint16_t{0});
        exited = _contexts.back();
        _contexts.pop_back();
        context = &exited;
    } else {
        context = _currentContext(file);
    }
    const bool permitted = _confirmRemove(file, context);
    file.notPermitted = !permitted;
    if (tracked && facts.directoryEnter && !permitted) _contexts.back().skip = true;
    return permitted ? 0 : R::REASON_NOT_PERMITTED;
}

bool ZyrdrrManager::_confirmRemove(const VuriRemoveFile& file, const DirContext* context) {
    if (hasOption(B::FORCE_)) return true;
    const bool every = hasOption(B::PROMPT_EVERY_);
    const bool once = hasOption(B::PROMPT_ONCE_);
    const bool skipped = context != nullptr && context->skip;
    if (!every && !once && !file.facts().requireInteractivePermission && !skipped) return true;
    if (once && !every && _confirmed > 0) return true;
    if (skipped) return false;
    adapter().requestPause(true);
    const bool yes = _ask(file);
    adapter().requestPause(false);
    if (yes) ++_confirmed;
    return yes;
}

bool ZyrdrrManager::_ask(const VuriRemoveFile& file) {
    interaction::ZyrdrRemoveConfirmationEvent event;
    event.path = file.getSpecifier();
    event.deleteAsDirectory = file.facts().deleteAsDirectory;
    event.dirEnter = file.facts().directoryEnter;
    event.dirExit = file.facts().directoryExit;
    event.writeProtected = file.facts().writeProtected;
    interaction::ZyrdrRemoveConfirmationEventHandler& handler = _confirmation != nullptr ? *_confirmation : _console;
    const std::optional<bool> answer = handler.confirm(event);
    if (!answer.has_value()) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The response of confirmation about removing a file (%s was not found.",
                     file.getSpecifier().c_str());
        return false;
    }
    return *answer;
}

void ZyrdrrManager::_writeOutcome(const VuriRemoveFile& file, uint8_t state, uint16_t reason) {
    if (reason == R::REASON_FILE_OUT_OF_DOC_ROOT) return;
    const char* status = "OK";
    if (state == STATE_ERROR_ || (state == STATE_REJECTED_ && R::isFailure(reason))) status = "NG";
    ZyrdrRemoveOutputListener& output = _output != nullptr ? *_output : *_outputLog;
    output.onFile(file.getTargetIndex(), file.getSequence(), status, reason, file.getSpecifier(),
                  file.facts().directoryEnter, file.facts().directoryExit);
}

void ZyrdrrManager::_listenFailed(uint16_t reason) {
    VuriRemoveSideManager::_listenFailed(reason);
    const char* line = nullptr;
    if (reason == R::REASON_IS_DIR)
        line = "File is directory at the counter site, but no options to remove directories is specified.\n";
    else if (reason == R::REASON_FILE_NOT_FOUND)
        line = "File is not found at the counter site.\n";
    if (line == nullptr) return;
    sefo::_rt::SefoSystem::lockStdout();
    std::fputs(line, stdout);
    std::fflush(stdout);
    sefo::_rt::SefoSystem::unlockStdout();
}

}  // namespace _zyr::driver::remove::responder
