#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/chattr/VuriChangeAttributeEventListener.h"

namespace _zyr::node {

// The change-attributes' default listener of a side: DEBUG lines.
class ZyrnChangeAttributeDebugListener : public _zyr::driver::chattr::VuriChangeAttributeEventListener {
public:
    using Event = _zyr::driver::chattr::VuriChangeAttributeFileEvent;

    explicit ZyrnChangeAttributeDebugListener(const char* side) : _side(side) {}
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;
    void fileOnCompleted(const Event& event) override { _file("completed", event); }
    void fileOnRejected(const Event& event) override { _file("rejected", event); }
    void fileOnError(const Event& event) override { _file("error", event); }

private:
    void _file(const char* what, const Event& event) const;
    const char* _side;
};

// The node-level listener of one side of a change-attributes, which keeps
// the reason its files leave for the exit code.
class ZyrnChangeAttributeEventListener
    : public ZyrnRelayingEventListener<ZyrnChangeAttributeEventListener,
                                       _zyr::driver::chattr::VuriChangeAttributeEventListener,
                                       ZyrnChangeAttributeDebugListener> {
public:
    using Event = _zyr::driver::chattr::VuriChangeAttributeFileEvent;
    using Listener = _zyr::driver::chattr::VuriChangeAttributeEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnChangeAttributeEventListener(bool owningSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(ZyrnChangeAttributeDebugListener(owningSide ? "initiator" : "responder"), outer,
                                    exclusive) {}

    void fileOnCompleted(const Event& event) override { _passItem(&Listener::fileOnCompleted, event); }
    void fileOnRejected(const Event& event) override { _passItem(&Listener::fileOnRejected, event); }
    void fileOnError(const Event& event) override { _passItem(&Listener::fileOnError, event); }

    uint16_t getReasonFile() const { return _keptReason(); }
    // The first reason stays until a failure comes; each failure then
    // replaces the kept reason, so the last failed file's reason wins.
    static uint16_t moreTelling(uint16_t stored, uint16_t reason) {
        return stored == 0 || (reason & 0x8000) != 0 ? reason : stored;
    }
};

}  // namespace _zyr::node
