#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/operations/files/VuriFileOperationFileMap.h"
#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/driver/VuriFileStepCalls.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver {

// What the managers of both sides of a one-round file operation share
// besides the framework's: the records in flight by sequence (owned here),
// the outcome counters and the listener. Ops names the operation's File,
// its Listener (with onBegin, onCompleted, onFailed and fileOnCompleted,
// fileOnRejected, fileOnError taking an Event, and followsSteps), the
// side's default listener (Debug, made from whether the side owns the
// files) and its SessionManager (with getOperationHandler), the text of a
// null file's failure (NULL_FILE_), the steps each side tells
// (OWNING_STEPS_, REQUESTING_STEPS_), and makes a file's event
// (eventOf(file, reason)).
template <class Ops>
class VuriFileOperationSideManager : public VuriFileOperationManager,
                                     public VuriFileStepCalls<VuriFileOperationSideManager<Ops>, typename Ops::File> {
public:
    using File = typename Ops::File;
    using Listener = typename Ops::Listener;
    using SessionManager = typename Ops::SessionManager;
    using Debug = typename Ops::Debug;
    using Steps = std::remove_cvref_t<decltype(Ops::OWNING_STEPS_)>;

    VuriFileOperationSideManager(const char* tag, bool owningSide, size_t capacity)
        : VuriFileOperationManager(tag),
          _owningSide(owningSide),
          _default(owningSide),
          _steps(&(owningSide ? Ops::OWNING_STEPS_ : Ops::REQUESTING_STEPS_)),
          _files(capacity) {}

    // Null selects the default, which writes DEBUG lines.
    void setEventListener(Listener* listener) { _listener = listener ? listener : &_default; }
    void setupSide(SessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
                   const VuriStringConverter* converter, DOC_ACC_TYPE access) {
        _sessionManager = &sessionManager;
        _setupSettings(sessionManager, properties, converter, access);
    }
    SessionManager& sessionManager() const {
        if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
        return *_sessionManager;
    }
    auto& handler() const { return sessionManager().getOperationHandler(); }

    // False when full; the map owns the file from then on.
    bool putFile(File* file) {
        if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
        return _files.put(file);
    }
    // As putFile, but a file of a sequence in flight already stays the
    // caller's (PRESENT), as does one the full map refuses (FULL).
    typename VuriFileOperationFileMap<File>::Put putNewFile(File* file) {
        if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
        return _files.putNew(file);
    }
    File* queryFile(uint32_t sequence) { return _files.query(sequence); }
    size_t filesInFlight() { return _files.size(); }
    // Moves a file in flight to state (keeping its reason, or with the
    // given one) and tells the listener of that step.
    void notifyFileState(File* file, uint8_t state) {
        if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, Ops::NULL_FILE_);
        file->_updateState(state);
        _steps->tell(*_listener, state, [&] { return Ops::eventOf(*file, 0); });
    }
    void notifyFileState(File* file, uint8_t state, uint16_t reason) {
        if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, Ops::NULL_FILE_);
        file->_updateState(state, reason);
        _steps->tell(*_listener, state, [&] { return Ops::eventOf(*file, reason); });
    }
    // Writes the outcome, takes the file out of the map, counts it, tells
    // the listener and deletes the file.
    void finishFile(File* file, uint8_t state, uint16_t reason) {
        if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, Ops::NULL_FILE_);
        file->_updateState(state, reason);
        _writeOutcome(*file, state, reason);
        const auto event = Ops::eventOf(*file, reason);
        const std::unique_ptr<File> owned = _files.take(file);
        if (state == STATE_COMPLETED_) {
            ++_completed;
            _listener->fileOnCompleted(event);
        } else if (state == STATE_REJECTED_) {
            ++_rejected;
            _listener->fileOnRejected(event);
        } else {
            ++_error;
            _listener->fileOnError(event);
        }
        signal().ring();
    }

    uint64_t getNumberOfFilesCompleted() const { return _completed; }
    uint64_t getNumberOfFilesRejected() const { return _rejected; }
    uint64_t getNumberOfFilesError() const { return _error; }

protected:
    // The side's line for a finished file.
    virtual void _writeOutcome(const File& file, uint8_t state, uint16_t reason) = 0;
    void _listenBegin() override { _listener->onBegin(); }
    void _listenCompleted() override { _listener->onCompleted(); }
    void _listenFailed(uint16_t reason) override { _listener->onFailed(reason); }
    Debug& _defaultListener() { return _default; }
    // For a side whose steps are told apart by what it learns at its
    // set-up.
    void _setSteps(const Steps& steps) { _steps = &steps; }
    bool _isOwningSide() const { return _owningSide; }

private:
    const bool _owningSide;
    Debug _default;
    Listener* _listener = &_default;
    const Steps* _steps;
    SessionManager* _sessionManager = nullptr;
    VuriFileOperationFileMap<File> _files;
    std::atomic<uint64_t> _completed{0};
    std::atomic<uint64_t> _rejected{0};
    std::atomic<uint64_t> _error{0};
};

}  // namespace _zyr::driver
