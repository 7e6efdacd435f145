#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriDebugEventListener.h"

namespace _zyr::driver::rop {

// What a remote-initiated transfer tells whoever runs it: its begin and its
// end. Every operation does nothing unless overridden.
class VuriRemoteOperationEventListener {
public:
    virtual ~VuriRemoteOperationEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
};

// A side's default listener: a DEBUG line of each event under the tag of
// the side's default.
class VuriRemoteOperationDebugEventListener : public VuriDebugEventListener<VuriRemoteOperationEventListener> {
public:
    static constexpr const char* INITIATOR_CLAZZ_ =
        "_zyr::driver::rop::initiator::ZyrdiRemoteOperationEventListenerImpl";
    static constexpr const char* RESPONDER_CLAZZ_ =
        "_zyr::driver::rop::responder::ZyrdrRemoteOperationEventListenerImpl";

    explicit VuriRemoteOperationDebugEventListener(bool initiatorSide)
        : VuriDebugEventListener(initiatorSide ? INITIATOR_CLAZZ_ : RESPONDER_CLAZZ_) {}
};

}  // namespace _zyr::driver::rop
