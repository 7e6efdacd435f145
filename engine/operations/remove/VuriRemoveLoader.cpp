#include "engine/operations/remove/VuriRemoveLoader.h"

#include "engine/operations/remove/initiator/ZyrdrInitiator.h"
#include "engine/operations/remove/responder/ZyrdrResponder.h"
#include "engine/operations/remove/session/VuriRemoveSessionManager.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::remove {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::remove::VuriRemoveLoader";
}

VuriRemoveLoadedHalf::VuriRemoveLoadedHalf() = default;
VuriRemoveLoadedHalf::VuriRemoveLoadedHalf(VuriRemoveLoadedHalf&&) noexcept = default;
VuriRemoveLoadedHalf::~VuriRemoveLoadedHalf() = default;

VuriRemoveLoadedHalf VuriRemoveLoader::load(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                                            const _zyr::node::ZyrnProperties& properties,
                                            const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    VuriRemoveLoadedHalf half;
    if (sessionManager->isInitiator()) {
        half.initiator = initiator::ZyrdrInitiator::load(std::move(sessionManager), properties, converter);
        if (half.initiator == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    } else {
        half.responder = responder::ZyrdrResponder::load(std::move(sessionManager), properties, converter);
        if (half.responder == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    return half;
}

}  // namespace _zyr::driver::remove
