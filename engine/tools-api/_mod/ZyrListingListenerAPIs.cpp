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

}  // namespace zyr::_mod
