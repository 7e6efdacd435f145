#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriDebugEventListener.h"

namespace _zyr::driver::remove {

// One entry's outcome as either side reports it.
struct VuriRemoveFileEvent {
    uint32_t targetIndex = 0;
    uint32_t sequence = 0;
    std::string path;
    bool deleted = false;
    bool parentDeleted = false;
    uint16_t reason = 0;
};

// What a remove tells whoever runs it: its begin and end, each step of an
// entry in flight and its end. The owning side takes an entry through
// waiting, confirming, accepted, deleting, deleted and notifying; the
// requesting side through confirming, accepted and notifying. Every
// operation does nothing unless overridden.
class VuriRemoveEventListener {
public:
    virtual ~VuriRemoveEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void fileOnWaiting(const VuriRemoveFileEvent&) {}
    virtual void fileOnConfirming(const VuriRemoveFileEvent&) {}
    virtual void fileOnAccepted(const VuriRemoveFileEvent&) {}
    virtual void fileOnDeleting(const VuriRemoveFileEvent&) {}
    virtual void fileOnDeleted(const VuriRemoveFileEvent&) {}
    virtual void fileOnNotifying(const VuriRemoveFileEvent&) {}
    virtual void fileOnCompleted(const VuriRemoveFileEvent&) {}
    virtual void fileOnRejected(const VuriRemoveFileEvent&) {}
    virtual void fileOnError(const VuriRemoveFileEvent&) {}
    // Whether the steps are wanted; a side makes no event of a step for a
    // listener that answers false.
    virtual bool followsSteps() const { return true; }
};

// A side's default listener: a DEBUG line of each event under the tag of
// the side's default, the owning side's being the initiator's. The
// requesting side writes a failure's reason in decimal and a completed
// entry with whether it was deleted.
class VuriRemoveDebugEventListener : public VuriFileDebugEventListener<VuriRemoveEventListener, VuriRemoveFileEvent> {
public:
    static constexpr const char* INITIATOR_CLAZZ_ = "_zyr::driver::remove::initiator::ZyrdriEventListenerImpl";
    static constexpr const char* RESPONDER_CLAZZ_ = "_zyr::driver::remove::responder::ZyrdrrEventListenerImpl";

    explicit VuriRemoveDebugEventListener(bool owningSide)
        : VuriFileDebugEventListener(owningSide ? INITIATOR_CLAZZ_ : RESPONDER_CLAZZ_), _owningSide(owningSide) {}
    void onFailed(uint16_t reason) override {
        if (_owningSide) return VuriFileDebugEventListener::onFailed(reason);
        _SEFOLogDebug(_log.tag(), 0, __LINE__, "on_failed %u ...", reason);
    }
    void fileOnConfirming(const VuriRemoveFileEvent& event) override {
        _log.item(__LINE__, "file_on_confirming", event.sequence, event.path);
    }
    void fileOnDeleting(const VuriRemoveFileEvent& event) override {
        _log.item(__LINE__, "file_on_deleting", event.sequence, event.path);
    }
    void fileOnDeleted(const VuriRemoveFileEvent& event) override {
        _log.itemAfterFlags(__LINE__, "file_on_deleted", event.sequence, event.path, "deleted", event.deleted,
                            "parentDeleted", event.parentDeleted);
    }
    void fileOnCompleted(const VuriRemoveFileEvent& event) override {
        if (_owningSide) return VuriFileDebugEventListener::fileOnCompleted(event);
        _SEFOLogDebug(_log.tag(), 0, __LINE__, "file_on_completed %u, %s, deleted=%d.", event.sequence,
                      VuriSafeName::escape(event.path).c_str(), event.deleted ? 1 : 0);
    }

private:
    bool _owningSide;
};

}  // namespace _zyr::driver::remove
