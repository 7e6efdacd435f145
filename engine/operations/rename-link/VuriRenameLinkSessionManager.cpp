#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::renamelink::session {

namespace {
VuriRenameLinkKind kindOf(const VuriRenameLinkSessionOperationHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoIllegalStateException(VuriRenameLinkSessionManager::CLAZZ_, __LINE__);
    return handler->getKind();
}
}  // namespace

VuriRenameLinkSessionManager::VuriRenameLinkSessionManager(
    _zyr::driver::_session::VuriSessionNegotiationIntercepter* intercepter,
    VuriRenameLinkSessionOperationHandler* handler, _zyr::proto::ZyrpSessionProperties* properties, bool server)
    : VuriFileOperationSessionDriver(CLAZZ_, intercepter, handler, properties, server, kindOf(handler)) {}

}  // namespace _zyr::driver::renamelink::session
