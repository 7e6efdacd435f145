#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriHalfCallbacks.h"
#include "engine/operations/raw-listing/VuriListRawText.h"

namespace _zyr::driver::listraw {

// What the accepting side's adapter tells its half: the paths of trailing
// REQUESTs and the end of their list (taken also before the half has
// loaded), and each text block the session sent or could not send.
class VuriListRawInitiatorCallbacks : public VuriHalfCallbacks<VuriInitiator> {
public:
    static constexpr bool OWNING_SIDE_ = true;

    using VuriHalfCallbacks::VuriHalfCallbacks;

    virtual void notifyRequestPath(const std::string& path) = 0;
    virtual void notifyRequestPathFinished() = 0;
    virtual void completeText(uint32_t sequence, uint16_t length, bool lineBreak) = 0;
    virtual void failText(uint32_t sequence, uint16_t length, bool lineBreak) = 0;
};

// What the requesting side's adapter tells its half: the pieces of listing
// text of one TEXT BLOCK message in order (the half may take them over) and
// the accepting side's exit code.
class VuriListRawResponderCallbacks : public VuriHalfCallbacks<VuriResponder> {
public:
    using VuriHalfCallbacks::VuriHalfCallbacks;

    virtual void notifyTexts(std::vector<VuriListRawText>& texts) = 0;
    virtual void notifyExitCode(uint16_t exitCode) = 0;
};

}  // namespace _zyr::driver::listraw
