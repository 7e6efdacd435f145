#include "engine/operations/rename-link/VuriRenameLinkLoader.h"

#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkInitiator.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkResponder.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::renamelink::VuriRenameLinkLoader";
}

VuriRenameLinkLoadedHalf VuriRenameLinkLoader::load(
    std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager, const _zyr::node::ZyrnProperties& properties,
    const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    VuriRenameLinkLoadedHalf half;
    if (sessionManager->isInitiator()) {
        half.initiator = initiator::ZyrdiRenameLinkInitiator::load(std::move(sessionManager), properties, converter);
        if (half.initiator == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    } else {
        half.responder = responder::ZyrdrRenameLinkResponder::load(std::move(sessionManager), properties, converter);
        if (half.responder == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    return half;
}

}  // namespace _zyr::driver::renamelink
