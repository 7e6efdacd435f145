/*
 * Binds the shared one-round owning half to the make-directory types. The parts struct names the
 * types the base template works with, and the class adds construction, loading and the directory
 * counts. A caller gets an instance from load, which hands the new half to the base for its setup
 * before returning it.
 */
#pragma once
// The owning side's half of a make-directory: the finder, the creator and
// the requester.

#include <memory>

#include "engine/operations/halves/VuriOneRoundOwningHalf.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"
#include "engine/operations/mkd/VuriMakeDirectoryStatistics.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryManager.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryWorkers.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::mkd {

// A compile-time table with no data of its own. The template reaches these types by alias name, so
// an alias cannot be renamed here alone; the creator fills the slot called Performer.
struct VuriMakeDirectoryInitiatorParts {
    using Callbacks = VuriMakeDirectoryInitiatorCallbacks;
    using Manager = initiator::ZyrdiMakeDirectoryManager;
    using Adapter = session::VuriMakeDirectoryInitiatorSessionAdapter;
    using SessionManager = session::VuriMakeDirectorySessionManager;
    using Finder = initiator::ZyrdiMakeDirectoryFinder;
    using Performer = initiator::ZyrdiMakeDirectoryCreator;
    using Requester = initiator::ZyrdiMakeDirectoryRequester;
};

class VuriMakeDirectoryInitiator : public VuriOneRoundOwningHalf<VuriMakeDirectoryInitiatorParts> {
public:
    // Static, so the constructor can pass it to the base before this object's own part exists.
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::VuriMakeDirectoryInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<VuriMakeDirectoryInitiator> load(
        std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
        // Written with new because the constructor is private and std::make_unique could not call
        // it.
        return _loadedOwning(std::unique_ptr<VuriMakeDirectoryInitiator>(
                                 new VuriMakeDirectoryInitiator(std::move(sessionManager), converter)),
                             properties, converter);
    }

    void queryStatistis(VuriMakeDirectoryInitiatorStatistics& statistics) const {
        _queryStatistics(statistics);
        // update overwrites the three counts instead of adding to them, so the same statistics
        // object can be filled repeatedly.
        statistics.update(_manager.getNumberOfDirectoriesCompleted(), _manager.getNumberOfDirectoriesRejected(),
                          _manager.getNumberOfDirectoriesError());
    }

private:
    // Private, so that outside code cannot hold a half that has not gone through load.
    VuriMakeDirectoryInitiator(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                               const VuriStringConverter* converter)
        : VuriOneRoundOwningHalf(CLAZZ_, std::move(sessionManager), converter) {}
};

}  // namespace _zyr::driver::mkd
