#pragma once

namespace _zyr::_rt {

// Start-up and clean-up of the libraries the engine needs before its system
// object is set up. Calls must be serialised by the caller.
class ZyrUtility {
public:
    ZyrUtility() = default;
    virtual ~ZyrUtility();

    // True when the libraries are started (or were already started).
    static bool startupLibraries();
    static void cleanupLibraries();
};

}  // namespace _zyr::_rt
