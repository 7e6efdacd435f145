#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::node {

// The node-level listener of one side of a rename or link: the side's
// default listener first, then the caller's; it keeps the most telling
// reason of its files.
class ZyrnRenameLinkEventListener
    : public ZyrnRelayingEventListener<ZyrnRenameLinkEventListener,
                                       _zyr::driver::renamelink::VuriRenameLinkEventListener,
                                       _zyr::driver::renamelink::VuriRenameLinkDebugEventListener> {
public:
    using Event = _zyr::driver::renamelink::VuriRenameLinkFileEvent;
    using Listener = _zyr::driver::renamelink::VuriRenameLinkEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnRenameLinkEventListener(_zyr::driver::renamelink::VuriRenameLinkKind kind, bool owningSide, Listener* outer,
                                bool exclusive);

    void fileOnWaiting(const Event& event) override { _pass(&Listener::fileOnWaiting, event); }
    void fileOnConfirming(const Event& event) override { _pass(&Listener::fileOnConfirming, event); }
    void fileOnAccepted(const Event& event) override { _pass(&Listener::fileOnAccepted, event); }
    void fileOnRenaming(const Event& event) override { _pass(&Listener::fileOnRenaming, event); }
    void fileOnRenamed(const Event& event) override { _pass(&Listener::fileOnRenamed, event); }
    void fileOnCreating(const Event& event) override { _pass(&Listener::fileOnCreating, event); }
    void fileOnCreated(const Event& event) override { _pass(&Listener::fileOnCreated, event); }
    void fileOnNotifying(const Event& event) override { _pass(&Listener::fileOnNotifying, event); }
    void fileOnCompleted(const Event& event) override { _passItem(&Listener::fileOnCompleted, event); }
    void fileOnRejected(const Event& event) override { _passItem(&Listener::fileOnRejected, event); }
    void fileOnError(const Event& event) override { _passItem(&Listener::fileOnError, event); }
    bool followsSteps() const override { return _followsSteps(); }

    uint16_t getReasonFile() const { return _keptReason(); }
    // Keeps the first reason, prefers a failure to anything else, and
    // among failures anything to an existing target.
    static uint16_t moreTelling(uint16_t stored, uint16_t reason);
};

}  // namespace _zyr::node
