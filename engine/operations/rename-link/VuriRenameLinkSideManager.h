#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/operations/VuriManager.h"
#include "engine/operations/VuriProperties.h"
#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkFile.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/VuriWorkSignal.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::renamelink {

namespace session {
class VuriRenameLinkSessionManager;
class VuriRenameLinkSessionOperationHandler;
}  // namespace session

// What the managers of both sides of a rename or link share: the files in
// flight by sequence (owned here), the outcome counters, the listener, the
// work signal of the side's modules, the end of the operation once both
// FINs have passed, and the end of the modules: once every module that
// counts has finished, the adapter takes no further requests.
class VuriRenameLinkSideManager : public VuriManager {
public:
    static constexpr uint8_t STATE_WAITING_ = 0x00;
    static constexpr uint8_t STATE_CONFIRMING_ = 0x01;
    static constexpr uint8_t STATE_ACCEPTED_ = 0x12;
    static constexpr uint8_t STATE_PERFORMING_ = 0x21;
    static constexpr uint8_t STATE_PERFORMED_ = 0x22;
    static constexpr uint8_t STATE_NOTIFYING_ = 0x31;
    static constexpr uint8_t STATE_COMPLETED_ = 0x7F;
    static constexpr uint8_t STATE_REJECTED_ = 0xFE;
    static constexpr uint8_t STATE_ERROR_ = 0xFF;
    // The owning side holds at most this many files in flight; the
    // requesting side keeps every file the owning side asks about, so that
    // a file the owning side has just let go of never finds it full.
    static constexpr size_t FILES_IN_FLIGHT_ = 10000;
    static constexpr size_t UNBOUNDED_ = SIZE_MAX;

    VuriRenameLinkSideManager(const char* tag, size_t capacity) : _tag(tag), _capacity(capacity) {}
    ~VuriRenameLinkSideManager() override;

    // Once, before setup.
    void bindAdapter(_session::VuriSessionAdapter* adapter) { _bind(adapter); }
    // The modules whose end closes the adapter for further requests.
    void addModule(VuriModuleState& state) { _modules.push_back(&state); }
    void setEventListener(VuriRenameLinkEventListener* listener) { _listener = listener ? listener : &_silent; }
    VuriWorkSignal& signal() { return _signal; }

    void setupSide(session::VuriRenameLinkSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
                   const VuriStringConverter* converter, DOC_ACC_TYPE access);
    session::VuriRenameLinkSessionOperationHandler& handler() const;
    VuriRenameLinkKind kind() const;
    bool hasOption(uint32_t bits) const;
    const VuriProperties& properties() const { return _properties; }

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

    void notifyLoaded() override;
    void notifyFinReceived() override;
    void notifyFinSent() override;
    void notifyBegin() override { _listener->onBegin(); }
    void notifyCompleted() override;
    void notifyFailure(uint16_t reason) override;
    void onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) override;
    uint32_t getInitialHeaderBlockSize() const override;
    uint32_t getMaximumHeaderBlockSize() const override;
    bool isAvailableForInteraction() const override { return _properties.isAvailableForInteraction(); }
    bool isUsingSessionSecurity() const override { return _properties.isUsingSessionSecurity(); }
    bool isUsingPrivilegeSeparation() const override { return _properties.isUsingPrivilegeSeparation(); }

protected:
    // The side's line for a finished file.
    virtual void _writeOutcome(const VuriRenameLinkFile& file, uint8_t state, uint16_t reason) = 0;
    bool _abortRequestReset(uint16_t reason) override;
    void _onAbortCompleted() override;
    void _onAbortSet() override;
    const char* _tag;

private:
    void _endIfBothFins();

    VuriWorkSignal _signal;
    VuriRenameLinkEventListener _silent;
    VuriRenameLinkEventListener* _listener = &_silent;
    session::VuriRenameLinkSessionManager* _sessionManager = nullptr;
    VuriProperties _properties;
    std::vector<VuriModuleState*> _modules;
    std::mutex _filesLock;
    std::map<uint32_t, std::unique_ptr<VuriRenameLinkFile>> _files;
    const size_t _capacity;
    std::atomic<uint64_t> _completed{0};
    std::atomic<uint64_t> _rejected{0};
    std::atomic<uint64_t> _error{0};
};

}  // namespace _zyr::driver::renamelink
