#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/raw-listing/initiator/ZyrdiListRawEventListener.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawEventListener.h"

namespace _zyr::node {

// The node-level listener of one side of a raw listing (Listener, the
// side's interface): each event goes to the side's default listener
// Default, which writes DEBUG lines, while it is in use, then to the
// caller's listener, when there is one. A listing ends no items of its
// own, so the reason it keeps stays 0.
template <class Derived, class Listener, class Default>
class ZyrnListRawRelayingEventListener : public Listener {
public:
    using Event = _zyr::driver::listraw::VuriListRawEvent;

    // The caller's listener is borrowed and may be null; alone, when it is
    // given, leaves the default listener out.
    ZyrnListRawRelayingEventListener(Listener* listener, bool alone)
        : _defaultInUse(listener != nullptr && alone ? nullptr : &_default), _listener(listener) {}

    static std::unique_ptr<Derived> createInstance(Listener* listener, bool alone) {
        return std::make_unique<Derived>(listener, alone);
    }

    void onBegin(Event& event) override { _pass(&Listener::onBegin, event); }
    void onCompleted(Event& event) override { _pass(&Listener::onCompleted, event); }
    void onFailed(Event& event) override { _pass(&Listener::onFailed, event); }
    uint16_t getReason() const { return _reason; }

private:
    void _pass(void (Listener::*operation)(Event&), Event& event) {
        if (_defaultInUse != nullptr) (_defaultInUse->*operation)(event);
        if (_listener != nullptr) (_listener->*operation)(event);
    }

    Default _default;
    uint16_t _reason = 0;
    Listener* _defaultInUse;
    Listener* _listener;
};

class ZyrnListRawInitiatorEventListener
    : public ZyrnListRawRelayingEventListener<ZyrnListRawInitiatorEventListener,
                                              _zyr::driver::listraw::initiator::ZyrdiListRawEventListener,
                                              _zyr::driver::listraw::initiator::ZyrdiListRawEventListenerImpl> {
public:
    using ZyrnListRawRelayingEventListener::ZyrnListRawRelayingEventListener;
};

class ZyrnListRawResponderEventListener
    : public ZyrnListRawRelayingEventListener<ZyrnListRawResponderEventListener,
                                              _zyr::driver::listraw::responder::ZyrdrListRawEventListener,
                                              _zyr::driver::listraw::responder::ZyrdrListRawEventListenerImpl> {
public:
    using ZyrnListRawRelayingEventListener::ZyrnListRawRelayingEventListener;
};

}  // namespace _zyr::node
