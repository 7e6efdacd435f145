/*
 * Keeps the records of directories in flight and takes each one through its states to a counted
 * outcome. A record enters the map by sequence, moves on through notifyDirectoryState, and leaves
 * through finishDirectory, which also frees it. One mutex guards the map alone, not the records in
 * it, and listeners are told outside that lock.
 */
#include "engine/operations/mkd/VuriMakeDirectorySideManager.h"

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::mkd {

using S = VuriMakeDirectoryStates;

VuriMakeDirectorySideManager::~VuriMakeDirectorySideManager() = default;

void VuriMakeDirectorySideManager::setupSide(session::VuriMakeDirectorySessionManager& sessionManager,
                                             const _zyr::node::ZyrnProperties& properties,
                                             const VuriStringConverter* converter, DOC_ACC_TYPE access) {
    // Only the address is kept, so the session manager has to outlive the use of handler().
    _sessionManager = &sessionManager;
    _setupSettings(sessionManager, properties, converter, access);
}

session::VuriMakeDirectorySessionOperationHandler& VuriMakeDirectorySideManager::handler() const {
    // Calling this before setupSide throws.
    if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    return _sessionManager->getOperationHandler();
}

void VuriMakeDirectorySideManager::putDirectory(VuriMakeDirectoryDirectory* directory) {
    if (directory == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    std::lock_guard<std::mutex> guard(_directoriesLock);
    // Replaces without asking: a second record for sequence 4 deletes the first one, and pointers
    // to it dangle. putNewDirectory refuses instead.
    _directories[directory->getSequence()].reset(directory);
}

bool VuriMakeDirectorySideManager::putNewDirectory(VuriMakeDirectoryDirectory* directory) {
    if (directory == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    // Lookup and insertion share one lock, so of two threads bringing the same sequence only one
    // gets true.
    std::lock_guard<std::mutex> guard(_directoriesLock);
    if (_directories.count(directory->getSequence()) != 0) return false;
    _directories[directory->getSequence()].reset(directory);
    return true;
}

VuriMakeDirectoryDirectory* VuriMakeDirectorySideManager::queryDirectory(uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_directoriesLock);
    const auto found = _directories.find(sequence);
    // The lock covers the lookup, not the use of the result: the pointer is valid only until the
    // record is finished or replaced.
    return found == _directories.end() ? nullptr : found->second.get();
}

size_t VuriMakeDirectorySideManager::directoriesInFlight() {
    std::lock_guard<std::mutex> guard(_directoriesLock);
    return _directories.size();
}

namespace {
constexpr const char* NULL_DIRECTORY_ = "The given input directory to make is null.";

VuriMakeDirectoryDirectoryEvent eventOf(const VuriMakeDirectoryDirectory& directory, uint16_t reason) {
    return {directory.getSourceIndex(), directory.getSequence(), directory.getSpecifier(),
            directory.created,          directory.parentCreated, reason};
}
}  // namespace

void VuriMakeDirectorySideManager::notifyDirectoryState(VuriMakeDirectoryDirectory* directory, uint8_t state) {
    if (directory == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, NULL_DIRECTORY_);
    directory->_updateState(state);
    // The state is updated before the listener is told. The event carries reason 0 here, even if
    // the record holds another.
    _steps.tell(*_listener, state, [&] { return eventOf(*directory, 0); });
}

void VuriMakeDirectorySideManager::notifyDirectoryState(VuriMakeDirectoryDirectory* directory, uint8_t state,
                                                        uint16_t reason) {
    if (directory == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, NULL_DIRECTORY_);
    directory->_updateState(state, reason);
    _steps.tell(*_listener, state, [&] { return eventOf(*directory, reason); });
}

void VuriMakeDirectorySideManager::finishDirectory(VuriMakeDirectoryDirectory* directory, uint8_t state,
                                                   uint16_t reason) {
    if (directory == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, NULL_DIRECTORY_);
    directory->_updateState(state, reason);
    _writeOutcome(*directory, state, reason);
    // Built while the record is certainly alive and in its final state, for use after it has left
    // the map.
    const VuriMakeDirectoryDirectoryEvent event = eventOf(*directory, reason);
    std::unique_ptr<VuriMakeDirectoryDirectory> owned;
    {
        std::lock_guard<std::mutex> guard(_directoriesLock);
        const auto found = _directories.find(directory->getSequence());
        // The pointer is compared as well as the sequence, so a different record under the same
        // number stays in the map.
        if (found != _directories.end() && found->second.get() == directory) {
            owned = std::move(found->second);
            _directories.erase(found);
        }
    }
    // A record not found in the map is taken over too. Either way it is deleted on return, and the
    // caller must not touch it again.
    if (owned == nullptr) owned.reset(directory);
    if (state == S::COMPLETED_) {
        ++_completed;
        _listener->directoryOnCompleted(event);
    } else if (state == S::REJECTED_) {
        ++_rejected;
        _listener->directoryOnRejected(event);
    } else {
        // Every state other than COMPLETED_ (0x7F) and REJECTED_ (0xFE) counts as an error, not
        // just ERROR_.
        ++_error;
        _listener->directoryOnError(event);
    }
    // Comes last, so that whoever reacts to it finds the record gone from the map and already
    // counted.
    signal().ring();
}

}  // namespace _zyr::driver::mkd
