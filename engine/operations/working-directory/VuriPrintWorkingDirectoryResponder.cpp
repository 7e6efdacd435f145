#include "engine/operations/working-directory/VuriPrintWorkingDirectoryResponder.h"

#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::pwd {

using Self = VuriPrintWorkingDirectoryResponder;
using W = VuriPrintWorkingDirectoryWire;

Self::VuriPrintWorkingDirectoryResponder(
    std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
    const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter, W::MODULE_RESOLVER_), _receiver(_manager) {
    _addModules({&_receiver});
}

Self::~VuriPrintWorkingDirectoryResponder() {
    _shutdownModules();
}

void Self::_shutdownModules() {
    _stopModules();
}

std::unique_ptr<Self> Self::load(std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
                                 const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::unique_ptr<Self> half(new Self(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    half->_manager.notifyLoaded();
    return half;
}

void Self::start() {
    _startModules();
}

void Self::queryStatistics(VuriPrintWorkingDirectoryResponderStatistics& statistics) const {
    _queryStatistics(statistics);
}

void Self::notifyText(const VuriPrintWorkingDirectoryText& text) {
    _isReady();
    _manager.queueText(text);
}

}  // namespace _zyr::driver::pwd
