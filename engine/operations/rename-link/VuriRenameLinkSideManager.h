#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkFile.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::renamelink {

namespace session {
class VuriRenameLinkSessionManager;
class VuriRenameLinkSessionOperationHandler;
}  // namespace session

// What the managers of both sides of a rename or link share besides the
// framework's: the files in flight by sequence (owned here), the outcome
// counters and the listener.
class VuriRenameLinkSideManager : public VuriFileOperationManager {
public:
    // The owning side holds at most this many files in flight; the
    // requesting side keeps every file the owning side asks about, so that
    // a file the owning side has just let go of never finds it full.
    static constexpr size_t FILES_IN_FLIGHT_ = 10000;
    static constexpr size_t UNBOUNDED_ = SIZE_MAX;

    VuriRenameLinkSideManager(const char* tag, size_t capacity) : VuriFileOperationManager(tag), _capacity(capacity) {}
    ~VuriRenameLinkSideManager() override;

    void setEventListener(VuriRenameLinkEventListener* listener) { _listener = listener ? listener : &_silent; }

    void setupSide(session::VuriRenameLinkSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
                   const VuriStringConverter* converter, DOC_ACC_TYPE access);
    session::VuriRenameLinkSessionOperationHandler& handler() const;
    VuriRenameLinkKind kind() const;
    bool hasOption(uint32_t bits) const;

    // False when the map is full (it holds the capacity the side was made
    // with); the map owns the file from then on.
    bool putFile(VuriRenameLinkFile* file);
    VuriRenameLinkFile* queryFile(uint32_t sequence);
    size_t filesInFlight();
    // Writes the outcome, takes the file out of the map, counts it, tells
    // the listener and deletes the file.
    void finishFile(VuriRenameLinkFile* file, uint8_t state, uint16_t reason);

    uint64_t getNumberOfFilesCompleted() const { return _completed; }
    uint64_t getNumberOfFilesRejected() const { return _rejected; }
    uint64_t getNumberOfFilesError() const { return _error; }

protected:
    // The side's line for a finished file.
    virtual void _writeOutcome(const VuriRenameLinkFile& file, uint8_t state, uint16_t reason) = 0;
    void _listenBegin() override { _listener->onBegin(); }
    void _listenCompleted() override { _listener->onCompleted(); }
    void _listenFailed(uint16_t reason) override { _listener->onFailed(reason); }

private:
    VuriRenameLinkEventListener _silent;
    VuriRenameLinkEventListener* _listener = &_silent;
    session::VuriRenameLinkSessionManager* _sessionManager = nullptr;
    std::mutex _filesLock;
    std::map<uint32_t, std::unique_ptr<VuriRenameLinkFile>> _files;
    const size_t _capacity;
    std::atomic<uint64_t> _completed{0};
    std::atomic<uint64_t> _rejected{0};
    std::atomic<uint64_t> _error{0};
};

}  // namespace _zyr::driver::renamelink
