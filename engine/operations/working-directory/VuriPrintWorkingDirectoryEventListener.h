#pragma once

#include <cstdint>

#include "sefo/_std/log.h"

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
class VuriPrintWorkingDirectoryDebugEventListener : public VuriPrintWorkingDirectoryEventListener {
public:
    explicit VuriPrintWorkingDirectoryDebugEventListener(const char* tag) : _tag(tag) {}
    void onBegin() override { _SEFOLogDebug(_tag, 0, __LINE__, "on_begin ..."); }
    void onCompleted() override { _SEFOLogDebug(_tag, 0, __LINE__, "on_completed ..."); }
    void onFailed(uint16_t reason) override { _SEFOLogDebug(_tag, 0, __LINE__, "on_failed %04X ...", reason); }

private:
    const char* _tag;
};

}  // namespace _zyr::driver::pwd
