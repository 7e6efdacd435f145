#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriHalfCallbacks.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryText.h"

namespace _zyr::driver::pwd {

// What the accepting side's adapter tells its half besides the shared
// calls: each TEXT BLOCK element that left or failed to leave (neither
// changes anything).
class VuriPrintWorkingDirectoryInitiatorCallbacks : public VuriHalfCallbacks<VuriInitiator> {
public:
    static constexpr bool OWNING_SIDE_ = true;

    using VuriHalfCallbacks::VuriHalfCallbacks;

    virtual void completeText(uint32_t, uint16_t) {}
    virtual void failText(uint32_t, uint16_t) {}
};

// What the requesting side's adapter tells its half besides the shared
// calls: each received text, which the half copies.
class VuriPrintWorkingDirectoryResponderCallbacks : public VuriHalfCallbacks<VuriResponder> {
public:
    using VuriHalfCallbacks::VuriHalfCallbacks;

    virtual void notifyText(const VuriPrintWorkingDirectoryText& text) = 0;
};

}  // namespace _zyr::driver::pwd
