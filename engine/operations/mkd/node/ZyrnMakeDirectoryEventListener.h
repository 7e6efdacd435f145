#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/mkd/VuriMakeDirectoryEventListener.h"

namespace _zyr::node {

// The make-directory's default listener of a side: DEBUG lines.
class ZyrnMakeDirectoryDebugListener : public _zyr::driver::mkd::VuriMakeDirectoryEventListener {
public:
    using Event = _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent;

    explicit ZyrnMakeDirectoryDebugListener(const char* side) : _side(side) {}
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;
    void directoryOnCompleted(const Event& event) override { _directory("completed", event); }
    void directoryOnRejected(const Event& event) override { _directory("rejected", event); }
    void directoryOnError(const Event& event) override { _directory("error", event); }

private:
    void _directory(const char* what, const Event& event) const;
    const char* _side;
};

// The node-level listener of one side of a make-directory, which keeps the
// most telling reason of its directories.
class ZyrnMakeDirectoryEventListener
    : public ZyrnRelayingEventListener<ZyrnMakeDirectoryEventListener,
                                       _zyr::driver::mkd::VuriMakeDirectoryEventListener,
                                       ZyrnMakeDirectoryDebugListener> {
public:
    using Event = _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent;
    using Listener = _zyr::driver::mkd::VuriMakeDirectoryEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnMakeDirectoryEventListener(bool owningSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(ZyrnMakeDirectoryDebugListener(owningSide ? "initiator" : "responder"), outer,
                                    exclusive) {}

    void directoryOnCompleted(const Event& event) override { _passItem(&Listener::directoryOnCompleted, event); }
    void directoryOnRejected(const Event& event) override { _passItem(&Listener::directoryOnRejected, event); }
    void directoryOnError(const Event& event) override { _passItem(&Listener::directoryOnError, event); }

    uint16_t getReasonDirectory() const { return _keptReason(); }
    // The first reason stays until a failure comes; the first failure then
    // stays, except that an existing directory (0xA002) never displaces a
    // kept reason and gives way to a directory not created (0x2C05).
    static uint16_t moreTelling(uint16_t stored, uint16_t reason);
};

}  // namespace _zyr::node
