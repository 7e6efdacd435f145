#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriDebugEventListener.h"

namespace _zyr::driver::mkd {

// One directory's outcome as either side reports it.
struct VuriMakeDirectoryDirectoryEvent {
    uint32_t sourceIndex = 0;
    uint32_t sequence = 0;
    std::string path;
    bool created = false;
    bool parentCreated = false;
    uint16_t reason = 0;
};

// What a make-directory tells whoever runs it: its begin and end, and each
// directory's end. Every operation does nothing unless overridden.
class VuriMakeDirectoryEventListener {
public:
    virtual ~VuriMakeDirectoryEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void directoryOnCompleted(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnRejected(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnError(const VuriMakeDirectoryDirectoryEvent&) {}
};

// A side's default listener: a DEBUG line of each event under the tag of
// the side's default, the owning side's being the initiator's.
class VuriMakeDirectoryDebugEventListener : public VuriDebugEventListener<VuriMakeDirectoryEventListener> {
public:
    static constexpr const char* INITIATOR_CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryEventListenerImpl";
    static constexpr const char* RESPONDER_CLAZZ_ = "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryEventListenerImpl";

    explicit VuriMakeDirectoryDebugEventListener(bool owningSide)
        : VuriDebugEventListener(owningSide ? INITIATOR_CLAZZ_ : RESPONDER_CLAZZ_) {}
    void directoryOnCompleted(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.item(__LINE__, "dir_on_completed", event.sequence, event.path);
    }
    void directoryOnRejected(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.itemWithReason(__LINE__, "dir_on_rejected", event.sequence, event.path, event.reason);
    }
    void directoryOnError(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.itemWithReason(__LINE__, "dir_on_error", event.sequence, event.path, event.reason);
    }
};

}  // namespace _zyr::driver::mkd
