#pragma once

#include "engine/tools-api/_prop/ZyrLinkProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one making of remote hard or symbolic links in a terminal's session. Every accessor is
// its store's, but switches that exclude each other here.
class ZyrTerminalLinkOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalLinkOperationProperties, _prop::ZyrLinkProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalLinkOperationProperties";

    // The link's targets and its name (or directory), as the operation
    // names them.
    void addTarget(const std::string& path) { _store.addSource(path); }
    uint64_t getNumberOfTargets() const { return _store.getNumberOfSources(); }
    const std::string& getTarget(uint64_t index) const { return _store.getSource(index); }
    const std::string& getLinkNameOrDirectory() const { return _store.getDestination(); }
    void setLinkNameOrDirectory(const std::string& path) { _store.setDestination(path); }
    // Exclusive of interactive here: switching one on switches the other off.
    ZYR_PROP_EXCLUSIVE_PAIR(isForce, setForce, isInteractive, setInteractive)
    // Exclusive of physical here: switching one on switches the other off.
    ZYR_PROP_EXCLUSIVE_PAIR(isLogical, setLogical, isPhysical, setPhysical)

    ZYR_LINK_OPTIONS(ZYR_PROP_FORWARD)
};

}  // namespace zyr::terminal
