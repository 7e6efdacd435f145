#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::node {

// The rename's or link's default listener of a side: DEBUG lines.
class ZyrnRenameLinkDebugListener : public _zyr::driver::renamelink::VuriRenameLinkEventListener {
public:
    using Event = _zyr::driver::renamelink::VuriRenameLinkFileEvent;

    ZyrnRenameLinkDebugListener(const char* operation, const char* side) : _operation(operation), _side(side) {}
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;
    void fileOnCompleted(const Event& event) override { _file("completed", event); }
    void fileOnRejected(const Event& event) override { _file("rejected", event); }
    void fileOnError(const Event& event) override { _file("error", event); }

private:
    void _file(const char* what, const Event& event) const;
    const char* _operation;
    const char* _side;
};

// The node-level listener of one side of a rename or link, which keeps the
// most telling reason of its files.
class ZyrnRenameLinkEventListener
    : public ZyrnRelayingEventListener<ZyrnRenameLinkEventListener,
                                       _zyr::driver::renamelink::VuriRenameLinkEventListener,
                                       ZyrnRenameLinkDebugListener> {
public:
    using Event = _zyr::driver::renamelink::VuriRenameLinkFileEvent;
    using Listener = _zyr::driver::renamelink::VuriRenameLinkEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnRenameLinkEventListener(_zyr::driver::renamelink::VuriRenameLinkKind kind, bool owningSide, Listener* outer,
                                bool exclusive);

    void fileOnCompleted(const Event& event) override { _passItem(&Listener::fileOnCompleted, event); }
    void fileOnRejected(const Event& event) override { _passItem(&Listener::fileOnRejected, event); }
    void fileOnError(const Event& event) override { _passItem(&Listener::fileOnError, event); }

    uint16_t getReasonFile() const { return _keptReason(); }
    // Keeps the first reason, prefers a failure to anything else, and
    // among failures anything to an existing target.
    static uint16_t moreTelling(uint16_t stored, uint16_t reason);
};

}  // namespace _zyr::node
