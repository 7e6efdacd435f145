#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriDebugEventListener.h"

namespace _zyr::driver::chattr {

// One file's outcome as either side reports it.
struct VuriChangeAttributeFileEvent {
    uint32_t sourceIndex = 0;
    uint32_t sequence = 0;
    std::string path;
    bool modified = false;
    uint16_t reason = 0;
};

// What a change-attributes tells whoever runs it: its begin and end, each
// step of a file in flight and its end. The owning side takes a file
// through accepted, modifying, modified and notifying; the requesting side
// through accepted and notifying; neither side tells a waiting one. Every
// operation does nothing unless overridden.
class VuriChangeAttributeEventListener {
public:
    virtual ~VuriChangeAttributeEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void fileOnWaiting(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnAccepted(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnModifying(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnModified(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnNotifying(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnCompleted(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnRejected(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnError(const VuriChangeAttributeFileEvent&) {}
    // Whether the steps are wanted; a side makes no event of a step for a
    // listener that answers false.
    virtual bool followsSteps() const { return true; }
};

// A side's default listener: a DEBUG line of each event under the tag of
// the side's default, the owning side's being the initiator's.
class VuriChangeAttributeDebugEventListener
    : public VuriFileDebugEventListener<VuriChangeAttributeEventListener, VuriChangeAttributeFileEvent> {
public:
    static constexpr const char* INITIATOR_CLAZZ_ =
        "_zyr::driver::chattr::initiator::ZyrdiChangeAttributeEventListenerImpl";
    static constexpr const char* RESPONDER_CLAZZ_ =
        "_zyr::driver::chattr::responder::ZyrdrChangeAttributeEventListenerImpl";

    explicit VuriChangeAttributeDebugEventListener(bool owningSide)
        : VuriFileDebugEventListener(owningSide ? INITIATOR_CLAZZ_ : RESPONDER_CLAZZ_) {}
    void fileOnModifying(const VuriChangeAttributeFileEvent& event) override {
        _log.item(__LINE__, "file_on_modifying", event.sequence, event.path);
    }
    void fileOnModified(const VuriChangeAttributeFileEvent& event) override {
        _log.item(__LINE__, "file_on_modified", event.sequence, event.path);
    }
};

}  // namespace _zyr::driver::chattr
