#include "engine/tools-api/_mod/ZyrListingListenerAPIs.h"

namespace zyr::_mod {

using ListRawL = evt::listraw::ZyrListRawEventListener;
void ZyrdrListRawEventListenerAPI::onBegin(Event& event) {
    _end(&ListRawL::listRawStarted, event.getReason());
}
void ZyrdrListRawEventListenerAPI::onCompleted(Event& event) {
    _end(&ListRawL::listRawCompleted, event.getReason());
}
void ZyrdrListRawEventListenerAPI::onFailed(Event& event) {
    _end(&ListRawL::listRawFailed, event.getReason());
}

using PwdL = evt::pwd::ZyrPrintWorkingDirectoryEventListener;
void ZyrdrPrintWorkingDirectoryEventListenerAPI::onBegin() {
    _end(&PwdL::printWorkingDirectoryStarted, 0);
}
void ZyrdrPrintWorkingDirectoryEventListenerAPI::onCompleted() {
    _end(&PwdL::printWorkingDirectoryCompleted, 0);
}
void ZyrdrPrintWorkingDirectoryEventListenerAPI::onFailed(uint16_t reason) {
    _end(&PwdL::printWorkingDirectoryFailed, reason);
}

}  // namespace zyr::_mod
