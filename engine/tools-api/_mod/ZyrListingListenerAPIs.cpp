#include "engine/tools-api/_mod/ZyrListingListenerAPIs.h"

namespace zyr::_mod {

using ListRawL = evt::listraw::ZyrListRawEventListener;
void ZyrdrListRawEventListenerAPI::onBegin() {
    _end(&ListRawL::listRawStarted, 0);
}
void ZyrdrListRawEventListenerAPI::onCompleted() {
    _end(&ListRawL::listRawCompleted, 0);
}
void ZyrdrListRawEventListenerAPI::onFailed(uint16_t reason) {
    _end(&ListRawL::listRawFailed, reason);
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
