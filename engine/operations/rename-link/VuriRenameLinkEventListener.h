#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriDebugEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::driver::renamelink {

// One file's outcome as either side reports it.
struct VuriRenameLinkFileEvent {
    uint32_t sourceIndex = 0;
    uint32_t sequence = 0;
    std::string path;
    // Renamed, or the link created.
    bool done = false;
    uint16_t reason = 0;
};

// What a rename or link tells whoever runs it: its begin and end, each
// step of a file in flight and its end. The owning side takes a file
// through waiting, confirming, accepted, then renaming and renamed (a
// link: creating and created) and notifying; the requesting side through
// confirming, accepted and notifying. Every operation does nothing unless
// overridden.
class VuriRenameLinkEventListener {
public:
    virtual ~VuriRenameLinkEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void fileOnWaiting(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnConfirming(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnAccepted(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnRenaming(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnRenamed(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnCreating(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnCreated(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnNotifying(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnCompleted(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnRejected(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnError(const VuriRenameLinkFileEvent&) {}
    // Whether the steps are wanted; a side makes no event of a step for a
    // listener that answers false.
    virtual bool followsSteps() const { return true; }
};

// A side's default listener: a DEBUG line of each event under the tag of
// the side's default for the operation's kind, the owning side's being the
// initiator's. The requesting side writes a completed file with whether it
// was renamed (link: whether the link was created).
class VuriRenameLinkDebugEventListener
    : public VuriFileDebugEventListener<VuriRenameLinkEventListener, VuriRenameLinkFileEvent> {
public:
    explicit VuriRenameLinkDebugEventListener(bool owningSide, VuriRenameLinkKind kind = VuriRenameLinkKind::RENAME)
        : VuriFileDebugEventListener(tagOf(owningSide, kind)), _owningSide(owningSide), _kind(kind) {}
    // For a side that learns its operation's kind at its set-up.
    void setKind(VuriRenameLinkKind kind) {
        _kind = kind;
        _log = VuriEventLog(tagOf(_owningSide, kind));
    }
    void fileOnConfirming(const VuriRenameLinkFileEvent& event) override {
        _log.item(__LINE__, "file_on_confirming", event.sequence, event.path);
    }
    void fileOnRenaming(const VuriRenameLinkFileEvent& event) override {
        _log.item(__LINE__, "file_on_renaming", event.sequence, event.path);
    }
    void fileOnRenamed(const VuriRenameLinkFileEvent& event) override {
        _log.itemAfterFlag(__LINE__, "file_on_renamed", event.sequence, event.path, "renamed", event.done);
    }
    void fileOnCreating(const VuriRenameLinkFileEvent& event) override {
        _log.item(__LINE__, "file_on_creating", event.sequence, event.path);
    }
    void fileOnCreated(const VuriRenameLinkFileEvent& event) override {
        _log.itemAfterFlag(__LINE__, "file_on_created", event.sequence, event.path, "created", event.done);
    }
    void fileOnCompleted(const VuriRenameLinkFileEvent& event) override {
        if (_owningSide) return VuriFileDebugEventListener::fileOnCompleted(event);
        _log.itemWithFlag(__LINE__, "file_on_completed", event.sequence, event.path,
                          _kind == VuriRenameLinkKind::RENAME ? "renamed" : "created", event.done);
    }

    static const char* tagOf(bool owningSide, VuriRenameLinkKind kind) {
        if (kind == VuriRenameLinkKind::RENAME)
            return owningSide ? "_zyr::driver::rename::initiator::ZyrdiRenameEventListenerImpl"
                              : "_zyr::driver::rename::responder::ZyrdrRenameEventListenerImpl";
        return owningSide ? "_zyr::driver::link::initiator::ZyrdiLinkEventListenerImpl"
                          : "_zyr::driver::link::responder::ZyrdrLinkEventListenerImpl";
    }

private:
    bool _owningSide;
    VuriRenameLinkKind _kind;
};

}  // namespace _zyr::driver::renamelink
