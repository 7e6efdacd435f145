#include "engine/operations/working-directory/VuriPrintWorkingDirectoryResponder.h"

#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::pwd {

using W = VuriPrintWorkingDirectoryWire;

VuriPrintWorkingDirectoryResponder::VuriPrintWorkingDirectoryResponder(
    std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
    const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter, W::MODULE_RESOLVER_), _receiver(_manager) {
    _addModules({&_receiver});
}

VuriPrintWorkingDirectoryResponder::~VuriPrintWorkingDirectoryResponder() {
    _shutdownModules();
}

void VuriPrintWorkingDirectoryResponder::_shutdownModules() {
    _stopModules();
}

std::unique_ptr<VuriPrintWorkingDirectoryResponder> VuriPrintWorkingDirectoryResponder::load(
    std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
    const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::unique_ptr<VuriPrintWorkingDirectoryResponder> half(
        new VuriPrintWorkingDirectoryResponder(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    half->_manager.notifyLoaded();
    return half;
}

void VuriPrintWorkingDirectoryResponder::start() {
    _startModules();
}

void VuriPrintWorkingDirectoryResponder::queryStatistics(
    VuriPrintWorkingDirectoryResponderStatistics& statistics) const {
    _queryStatistics(statistics);
}

void VuriPrintWorkingDirectoryResponder::notifyText(const VuriPrintWorkingDirectoryText& text) {
    _isReady();
    _manager.queueText(text);
}

}  // namespace _zyr::driver::pwd
