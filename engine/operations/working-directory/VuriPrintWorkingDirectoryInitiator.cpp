#include "engine/operations/working-directory/VuriPrintWorkingDirectoryInitiator.h"

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::pwd {

VuriPrintWorkingDirectoryInitiator::VuriPrintWorkingDirectoryInitiator(
    std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
    const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter), _resolver(_manager) {
    _addModules({&_resolver});
}

VuriPrintWorkingDirectoryInitiator::~VuriPrintWorkingDirectoryInitiator() {
    _shutdownModules();
}

void VuriPrintWorkingDirectoryInitiator::_shutdownModules() {
    _stopModules();
}

std::unique_ptr<VuriPrintWorkingDirectoryInitiator> VuriPrintWorkingDirectoryInitiator::load(
    std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
    const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::unique_ptr<VuriPrintWorkingDirectoryInitiator> half(
        new VuriPrintWorkingDirectoryInitiator(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    half->_manager.notifyLoaded();
    return half;
}

void VuriPrintWorkingDirectoryInitiator::start() {
    _startModules();
}

void VuriPrintWorkingDirectoryInitiator::queryStatistis(
    VuriPrintWorkingDirectoryInitiatorStatistics& statistics) const {
    _queryStatistics(statistics);
}

}  // namespace _zyr::driver::pwd
