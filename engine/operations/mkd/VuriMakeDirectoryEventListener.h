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

// What a make-directory tells whoever runs it: its begin and end, each
// step of a directory in flight and its end. The owning side takes a
// directory through accepted, creating, created (the event with the
// creation's reason) and notifying; the requesting side through accepted
// and notifying; neither side tells a waiting one. Every operation does
// nothing unless overridden.
class VuriMakeDirectoryEventListener {
public:
    virtual ~VuriMakeDirectoryEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void directoryOnWaiting(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnAccepted(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnCreating(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnCreated(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnNotifying(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnCompleted(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnRejected(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnError(const VuriMakeDirectoryDirectoryEvent&) {}
    // Whether the steps are wanted; a side makes no event of a step for a
    // listener that answers false.
    virtual bool followsSteps() const { return true; }
};

// A side's default listener: a DEBUG line of each event under the tag of
// the side's default, the owning side's being the initiator's.
class VuriMakeDirectoryDebugEventListener : public VuriDebugEventListener<VuriMakeDirectoryEventListener> {
public:
    static constexpr const char* INITIATOR_CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryEventListenerImpl";
    static constexpr const char* RESPONDER_CLAZZ_ = "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryEventListenerImpl";

    explicit VuriMakeDirectoryDebugEventListener(bool owningSide)
        : VuriDebugEventListener(owningSide ? INITIATOR_CLAZZ_ : RESPONDER_CLAZZ_) {}
    void directoryOnWaiting(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.item(__LINE__, "dir_on_waiting", event.sequence, event.path);
    }
    void directoryOnAccepted(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.item(__LINE__, "dir_on_accepted", event.sequence, event.path);
    }
    void directoryOnCreating(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.item(__LINE__, "dir_on_creating", event.sequence, event.path);
    }
    void directoryOnCreated(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.itemAfterFlags(__LINE__, "dir_on_created", event.sequence, event.path, "created", event.created,
                            "parentCreated", event.parentCreated);
    }
    void directoryOnNotifying(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.item(__LINE__, "dir_on_notifying", event.sequence, event.path);
    }
    void directoryOnCompleted(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.item(__LINE__, "dir_on_completed", event.sequence, event.path);
    }
    void directoryOnRejected(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.itemWithReason(__LINE__, "dir_on_rejected", event.sequence, event.path, event.reason);
    }
    void directoryOnError(const VuriMakeDirectoryDirectoryEvent& event) override {
        _log.itemWithReason(__LINE__, "dir_on_error", event.sequence, event.path, event.reason);
    }
    bool followsSteps() const override { return SEFOLogWritesDebug(); }
};

}  // namespace _zyr::driver::mkd
