#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/driver/VuriFileSteps.h"
#include "engine/operations/mkd/VuriMakeDirectoryDirectory.h"
#include "engine/operations/mkd/VuriMakeDirectoryEventListener.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"

namespace _zyr::driver::mkd {

namespace session {
class VuriMakeDirectorySessionManager;
class VuriMakeDirectorySessionOperationHandler;
}  // namespace session

// What the managers of both sides of a make-directory share besides the
// framework's: the directories in flight by sequence (owned here), the
// outcome counters and the listener.
class VuriMakeDirectorySideManager : public VuriFileOperationManager {
public:
    using Steps = VuriFileSteps<VuriMakeDirectoryEventListener, VuriMakeDirectoryDirectoryEvent>;
    // The steps each side tells: the owning side's creator makes the
    // directory between accepted and notifying.
    static constexpr Steps OWNING_STEPS_{.accepted = &VuriMakeDirectoryEventListener::directoryOnAccepted,
                                         .performing = &VuriMakeDirectoryEventListener::directoryOnCreating,
                                         .performed = &VuriMakeDirectoryEventListener::directoryOnCreated,
                                         .notifying = &VuriMakeDirectoryEventListener::directoryOnNotifying};
    static constexpr Steps REQUESTING_STEPS_{.accepted = &VuriMakeDirectoryEventListener::directoryOnAccepted,
                                             .notifying = &VuriMakeDirectoryEventListener::directoryOnNotifying};

    VuriMakeDirectorySideManager(const char* tag, bool owningSide)
        : VuriFileOperationManager(tag), _default(owningSide), _steps(owningSide ? OWNING_STEPS_ : REQUESTING_STEPS_) {}
    ~VuriMakeDirectorySideManager() override;

    // Null selects the default, which writes DEBUG lines.
    void setEventListener(VuriMakeDirectoryEventListener* listener) { _listener = listener ? listener : &_default; }
    void setupSide(session::VuriMakeDirectorySessionManager& sessionManager,
                   const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
                   DOC_ACC_TYPE access);
    session::VuriMakeDirectorySessionOperationHandler& handler() const;

    // The map owns the directory from then on.
    void putDirectory(VuriMakeDirectoryDirectory* directory);
    // As putDirectory, but a directory of a sequence in flight already
    // stays the caller's (false).
    bool putNewDirectory(VuriMakeDirectoryDirectory* directory);
    VuriMakeDirectoryDirectory* queryDirectory(uint32_t sequence);
    size_t directoriesInFlight();
    // Moves a directory in flight to state (keeping its reason, or with
    // the given one) and tells the listener of that step.
    void notifyDirectoryState(VuriMakeDirectoryDirectory* directory, uint8_t state);
    void notifyDirectoryState(VuriMakeDirectoryDirectory* directory, uint8_t state, uint16_t reason);
    void notifyDirectoryAccepted(VuriMakeDirectoryDirectory* directory) {
        notifyDirectoryState(directory, VuriMakeDirectoryStates::ACCEPTED_);
    }
    void notifyDirectoryCreating(VuriMakeDirectoryDirectory* directory) {
        notifyDirectoryState(directory, VuriMakeDirectoryStates::CREATING_);
    }
    void notifyDirectoryNotifying(VuriMakeDirectoryDirectory* directory) {
        notifyDirectoryState(directory, VuriMakeDirectoryStates::NOTIFYING_);
    }
    // Writes the outcome, takes the directory out of the map, counts it,
    // tells the listener and deletes the directory.
    void finishDirectory(VuriMakeDirectoryDirectory* directory, uint8_t state, uint16_t reason);

    uint64_t getNumberOfDirectoriesCompleted() const { return _completed; }
    uint64_t getNumberOfDirectoriesRejected() const { return _rejected; }
    uint64_t getNumberOfDirectoriesError() const { return _error; }

protected:
    // The side's line for a finished directory.
    virtual void _writeOutcome(const VuriMakeDirectoryDirectory& directory, uint8_t state, uint16_t reason) = 0;
    void _listenBegin() override { _listener->onBegin(); }
    void _listenCompleted() override { _listener->onCompleted(); }
    void _listenFailed(uint16_t reason) override { _listener->onFailed(reason); }

private:
    VuriMakeDirectoryDebugEventListener _default;
    VuriMakeDirectoryEventListener* _listener = &_default;
    const Steps& _steps;
    session::VuriMakeDirectorySessionManager* _sessionManager = nullptr;
    std::mutex _directoriesLock;
    std::map<uint32_t, std::unique_ptr<VuriMakeDirectoryDirectory>> _directories;
    std::atomic<uint64_t> _completed{0};
    std::atomic<uint64_t> _rejected{0};
    std::atomic<uint64_t> _error{0};
};

}  // namespace _zyr::driver::mkd
