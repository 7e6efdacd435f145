#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/operations/files/VuriFileOperationFileMap.h"
#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/driver/VuriFileStepCalls.h"
#include "engine/operations/driver/VuriFileSteps.h"
#include "engine/operations/remove/VuriRemoveEventListener.h"
#include "engine/operations/remove/VuriRemoveFile.h"
#include "engine/operations/remove/VuriRemoveWire.h"

namespace _zyr::driver::remove {

namespace session {
class VuriRemoveSessionManager;
class VuriRemoveSessionOperationHandler;
}  // namespace session

// What the managers of both sides of a remove share: the entries in flight
// by sequence, the outcome counters (directories counted apart among the
// completed) and the listener.
class VuriRemoveSideManager : public VuriFileOperationManager,
                              public VuriFileStepCalls<VuriRemoveSideManager, VuriRemoveFile> {
public:
    // The owning side holds at most this many entries in flight; the
    // requesting side keeps every entry the owning side asks about.
    static constexpr size_t FILES_IN_FLIGHT_ = 10000;
    static constexpr size_t UNBOUNDED_ = SIZE_MAX;
    using L = VuriRemoveEventListener;
    using Steps = VuriFileSteps<L, VuriRemoveFileEvent>;
    static constexpr Steps OWNING_STEPS_{.waiting = &L::fileOnWaiting,
                                         .confirming = &L::fileOnConfirming,
                                         .accepted = &L::fileOnAccepted,
                                         .performing = &L::fileOnDeleting,
                                         .performed = &L::fileOnDeleted,
                                         .notifying = &L::fileOnNotifying};
    static constexpr Steps REQUESTING_STEPS_{
        .confirming = &L::fileOnConfirming, .accepted = &L::fileOnAccepted, .notifying = &L::fileOnNotifying};

    VuriRemoveSideManager(const char* tag, bool owningSide, size_t capacity)
        : VuriFileOperationManager(tag),
          _default(owningSide),
          _steps(owningSide ? OWNING_STEPS_ : REQUESTING_STEPS_),
          _files(capacity) {}
    ~VuriRemoveSideManager() override;

    // Null selects the default, which writes DEBUG lines.
    void setEventListener(VuriRemoveEventListener* listener) { _listener = listener ? listener : &_default; }
    void setupSide(session::VuriRemoveSessionManager& driver, const _zyr::node::ZyrnProperties& properties,
                   const VuriStringConverter* converter, DOC_ACC_TYPE access);
    session::VuriRemoveSessionOperationHandler& handler() const;
    bool hasOption(uint32_t bits) const;

    bool putFile(VuriRemoveFile* file);
    // As putFile, but an entry of a sequence in flight already stays the
    // caller's (PRESENT), as does one the full map refuses (FULL).
    VuriFileOperationFileMap<VuriRemoveFile>::Put putNewFile(VuriRemoveFile* file);
    // The entry of the sequence in state from, moved to state to under the
    // map's lock; else null, and found tells whether there was one.
    VuriRemoveFile* claimFile(uint32_t sequence, uint8_t from, uint8_t to, bool& found);
    VuriRemoveFile* queryFile(uint32_t sequence) { return _files.query(sequence); }
    size_t filesInFlight() { return _files.size(); }
    // Moves an entry in flight to state and tells the listener of that
    // step.
    void notifyFileState(VuriRemoveFile* file, uint8_t state);
    void notifyFileDeleting(VuriRemoveFile* file) { notifyFileState(file, STATE_PERFORMING_); }
    // Writes the outcome, takes the entry out of the map, counts it, tells
    // the listener and deletes the entry.
    void finishFile(VuriRemoveFile* file, uint8_t state, uint16_t reason);

    uint64_t getNumberOfFilesCompleted() const { return _completed; }
    uint64_t getNumberOfDirectoriesInFilesCompleted() const { return _directories; }
    uint64_t getNumberOfFilesRejected() const { return _rejected; }
    uint64_t getNumberOfFilesError() const { return _error; }

protected:
    // The side's line for a finished entry.
    virtual void _writeOutcome(const VuriRemoveFile& file, uint8_t state, uint16_t reason) = 0;
    void _listenBegin() override { _listener->onBegin(); }
    void _listenCompleted() override { _listener->onCompleted(); }
    void _listenFailed(uint16_t reason) override { _listener->onFailed(reason); }

private:
    VuriRemoveDebugEventListener _default;
    VuriRemoveEventListener* _listener = &_default;
    const Steps& _steps;
    session::VuriRemoveSessionManager* _driver = nullptr;
    VuriFileOperationFileMap<VuriRemoveFile> _files;
    std::atomic<uint64_t> _completed{0};
    std::atomic<uint64_t> _directories{0};
    std::atomic<uint64_t> _rejected{0};
    std::atomic<uint64_t> _error{0};
};

}  // namespace _zyr::driver::remove
