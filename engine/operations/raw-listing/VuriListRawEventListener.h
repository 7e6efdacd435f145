#pragma once

#include <cstdint>

namespace _zyr::driver::listraw {

// What a raw listing tells whoever runs it of either half: its begin and
// its end. Every operation does nothing unless overridden.
class VuriListRawEventListener {
public:
    virtual ~VuriListRawEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
};

}  // namespace _zyr::driver::listraw
