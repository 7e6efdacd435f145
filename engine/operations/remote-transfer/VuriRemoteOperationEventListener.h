#pragma once

#include <cstdint>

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

}  // namespace _zyr::driver::rop
