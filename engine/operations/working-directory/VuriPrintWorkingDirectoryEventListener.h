#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriDebugEventListener.h"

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

// A side's default listener: a DEBUG line of each event under the tag of
// the side's default.
using VuriPrintWorkingDirectoryDebugEventListener = VuriDebugEventListener<VuriPrintWorkingDirectoryEventListener>;

}  // namespace _zyr::driver::pwd
