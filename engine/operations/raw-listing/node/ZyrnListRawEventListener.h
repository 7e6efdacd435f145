#pragma once

#include <cstdint>

#include "engine/operations/ZyrnRelayingEventListener.h"
#include "engine/operations/raw-listing/VuriListRawEventListener.h"

namespace _zyr::node {

// The raw listing's default listener of a side: DEBUG lines.
class ZyrnListRawDebugListener : public _zyr::driver::listraw::VuriListRawEventListener {
public:
    explicit ZyrnListRawDebugListener(const char* tag) : _tag(tag) {}
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;

private:
    const char* _tag;
};

// The node-level listener of one side of a raw listing: the side's default
// listener first, then the caller's. A listing ends no items of its own,
// so it keeps no reason.
class ZyrnListRawEventListener
    : public ZyrnRelayingEventListener<ZyrnListRawEventListener, _zyr::driver::listraw::VuriListRawEventListener,
                                       ZyrnListRawDebugListener> {
public:
    using Listener = _zyr::driver::listraw::VuriListRawEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnListRawEventListener(bool owningSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(
              ZyrnListRawDebugListener(owningSide ? "_zyr::driver::listraw::initiator::ZyrdiListRawEventListenerImpl"
                                                  : "_zyr::driver::listraw::responder::ZyrdrListRawEventListenerImpl"),
              outer, exclusive) {}

    static uint16_t moreTelling(uint16_t stored, uint16_t) { return stored; }
};

}  // namespace _zyr::node
