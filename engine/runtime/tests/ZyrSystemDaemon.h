/*
 * Brings the process-wide ZyrSystem up in daemon mode, so that a test spells out just the login
 * lists, the resolver and the limits it is about.
 */
#pragma once

#include <cstdint>

#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/owners-and-modes/ZyruUnixUserGroupNamePatternList.h"

namespace _zyr::_rt::tests {

using NamePatterns = _zyr::util::ZyruUnixUserGroupNamePatternList;

// Starts the system object in daemon mode with the given login settings.
inline void startDaemon(const NamePatterns& allowUsers, const NamePatterns& allowGroups, const NamePatterns& denyUsers,
                        const NamePatterns& denyGroups, bool restrictions,
                        _zyr::auth::ZyrsaUnixGroupsResolver* resolver, int64_t memoryLimit = -1,
                        uint32_t minimumUID = 1000, bool shared = false) {
    // The mode is switched before the instance is made, and _setup comes last because it runs on
    // the object _getInstance answers. The minimum GID is fixed at 100 here.
    ZyrSystem::__init(true);
    ZyrSystem::setup(0, 0, false);
    ZyrSystem::_getInstance()->_setup(0, 0, false, minimumUID, 100, shared, shared, true, false, "sep-cmd", memoryLimit,
                                      true, allowUsers, allowGroups, denyUsers, denyGroups, restrictions, resolver);
}

}  // namespace _zyr::_rt::tests
