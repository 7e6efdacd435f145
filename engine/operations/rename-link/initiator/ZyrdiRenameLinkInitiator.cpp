#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkInitiator.h"

#include "engine/operations/rename-link/session/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::driver::renamelink::initiator {

ZyrdiRenameLinkInitiator::ZyrdiRenameLinkInitiator(
    std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager, const VuriStringConverter* converter)
    : VuriRenameLinkHalf(CLAZZ_, std::move(sessionManager), converter),
      _finder(_manager),
      _requester(_manager, _finder.getState()),
      _invoker(_manager, _requester) {
    _requester.setPerformerState(_invoker.getState());
    _manager.addModule(_finder.getState());
    _manager.addModule(_requester.getState());
    _manager.addModule(_invoker.getState());
}

ZyrdiRenameLinkInitiator::~ZyrdiRenameLinkInitiator() {
    _shutdownModules();
}

void ZyrdiRenameLinkInitiator::_shutdownModules() {
    _finder.shutdown();
    _requester.shutdown();
    _invoker.shutdown();
}

std::unique_ptr<ZyrdiRenameLinkInitiator> ZyrdiRenameLinkInitiator::load(
    std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager, const _zyr::node::ZyrnProperties& properties,
    const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::unique_ptr<ZyrdiRenameLinkInitiator> half(new ZyrdiRenameLinkInitiator(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    const bool rename = half->_manager.kind() == VuriRenameLinkKind::RENAME;
    half->_setClazz(rename ? "_zyr::driver::rename::VuriRenameInitiator" : "_zyr::driver::link::VuriLinkInitiator");
    half->_finder.setTag(rename ? ZyrdiRenameLinkFinder::RENAME_ : ZyrdiRenameLinkFinder::LINK_);
    half->_requester.setTag(rename ? ZyrdiRenameLinkRequester::RENAME_ : ZyrdiRenameLinkRequester::LINK_);
    half->_invoker.setTag(rename ? ZyrdiRenameLinkInvoker::RENAME_ : ZyrdiRenameLinkInvoker::LINK_);
    half->_manager.notifyLoaded();
    return half;
}

void ZyrdiRenameLinkInitiator::start() {
    _manager.notifyBegin();
    _invoker.start();
    _requester.start();
    _finder.start();
}

void ZyrdiRenameLinkInitiator::notifyRequestPath(const std::string& source) {
    _manager.addSource(source);
}

void ZyrdiRenameLinkInitiator::notifyRequestPathFinished() {
    _manager.finishSources();
}

void ZyrdiRenameLinkInitiator::notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) {
    _checkFileResponse(ack, error);
    if (_manager.isLoaded()) _requester.notifyFileResponse(sequence, ack ? 0 : reason);
}

}  // namespace _zyr::driver::renamelink::initiator
