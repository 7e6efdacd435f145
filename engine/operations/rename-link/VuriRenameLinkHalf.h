#pragma once

#include <memory>

#include "engine/operations/halves/VuriFileOperationHalf.h"
#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"

namespace _zyr::driver::renamelink {

// A half of a rename or link: the framework's half over the operation's
// session manager, and the statistics of its files.
template <class Callbacks, class Manager, class Adapter>
class VuriRenameLinkHalf
    : public VuriFileOperationHalf<Callbacks, Manager, Adapter, session::VuriRenameLinkSessionManager> {
protected:
    using VuriFileOperationHalf<Callbacks, Manager, Adapter,
                                session::VuriRenameLinkSessionManager>::VuriFileOperationHalf;

    // The base's conversions, then the manager's counts of the files.
    template <class Statistics>
    void _queryHalfStatistics(Statistics& statistics) const {
        this->_queryStatistics(statistics);
        statistics.update(this->_manager.getNumberOfFilesCompleted(), this->_manager.getNumberOfFilesRejected(),
                          this->_manager.getNumberOfFilesError());
    }
};

}  // namespace _zyr::driver::renamelink
