#include "engine/operations/chattr/VuriChangeAttributeInitiator.h"

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::chattr {

using Self = VuriChangeAttributeInitiator;

Self::VuriChangeAttributeInitiator(std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
                                   const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter),
      _finder(_manager),
      _modifier(_manager, _finder.getState()),
      _requester(_manager, _modifier.getState()) {
    _addModules({&_modifier, &_requester, &_finder});
}

Self::~VuriChangeAttributeInitiator() {
    _shutdownModules();
}

void Self::_shutdownModules() {
    _stopModules();
}

std::unique_ptr<Self> Self::load(std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
                                 const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::unique_ptr<Self> half(new Self(std::move(sessionManager), converter));
    half->_loadOwning(properties, converter);
    return half;
}

void Self::start() {
    _startModules();
}

void Self::notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) {
    _checkFileResponse(ack, error);
    if (_manager.isLoaded()) _requester.notifyResponse(sequence, ack ? 0 : reason);
}

void Self::notifyRequest(bool fin) {
    if (fin && _manager.isLoaded()) _manager.targets().finish();
    VuriFileOperationHalf::notifyRequest(fin);
}

}  // namespace _zyr::driver::chattr
