#include "engine/operations/remove/initiator/ZyrdrInitiator.h"

namespace _zyr::driver::remove::initiator {

using Self = ZyrdrInitiator;

Self::ZyrdrInitiator(std::unique_ptr<session::VuriRemoveSessionDriver> driver, const VuriStringConverter* converter)
    : VuriFileOperationOwningHalf(std::move(driver), converter) {
    _manager.addModule(_finder.getState());
    _manager.addModule(_performer.getState());
    _manager.addModule(_requester.getState());
}

void Self::queryStatistis(VuriFileOperationInitiatorStatistics& statistics) const {
    _queryHalfStatistics(statistics);
    statistics.updateDirectories(_manager.getNumberOfDirectoriesInFilesCompleted());
}

void Self::notifyRequestTarget(const std::string& target) {
    _manager.addTarget(target);
}

void Self::notifyRequestTargetFinished() {
    _manager.finishTargets();
}

}  // namespace _zyr::driver::remove::initiator
