#include "engine/operations/raw-listing/responder/ZyrdrListRawOutputListener.h"

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::listraw::responder {

void ZyrdrListRawOutputListenerImpl::onStarted() {
    _SEFOOLog(_handler, CLAZZ_, 0, __LINE__, "zyr-ls starts :");
}

void ZyrdrListRawOutputListenerImpl::onLineTextReceived(const std::string& text, bool includeLineBreak) {
    _partial += text;
    if (includeLineBreak || _queryCommand) _writePartial();
}

void ZyrdrListRawOutputListenerImpl::onExitNotified(uint16_t exitCode) {
    if (!_partial.empty()) _writePartial();
    _SEFOOLog(_handler, CLAZZ_, 0, __LINE__, "%s", "");
    _SEFOOLog(_handler, CLAZZ_, 0, __LINE__, "ExitCode : %u", static_cast<unsigned>(exitCode));
}

void ZyrdrListRawOutputListenerImpl::_writePartial() {
    _SEFOOLog(_handler, CLAZZ_, 0, __LINE__, "%s", VuriSafeName::escape(_partial).c_str());
    _partial.clear();
}

}  // namespace _zyr::driver::listraw::responder
