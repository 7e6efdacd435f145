#pragma once

#include <cstdint>

namespace _zyr::driver::pwd {

// What a working-directory printing tells whoever runs it on either side:
// its begin (nothing in the operation calls it) and its end. Every
// operation does nothing unless overridden.
class VuriPrintWorkingDirectoryEventListener {
public:
    virtual ~VuriPrintWorkingDirectoryEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
};

}  // namespace _zyr::driver::pwd
