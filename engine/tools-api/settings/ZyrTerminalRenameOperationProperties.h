#pragma once

#include "engine/tools-api/_prop/ZyrRenameProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one rename or move of remote files in a terminal's session. Every accessor is
// its store's, but switches that exclude each other here.
class ZyrTerminalRenameOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalRenameOperationProperties, _prop::ZyrRenameProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalRenameOperationProperties";

    void addSource(const std::string& path) { _store.addSource(path); }
    uint64_t getNumberOfSources() const { return _store.getNumberOfSources(); }
    const std::string& getSource(uint64_t index) const { return _store.getSource(index); }
    // Exclusive of interactive here: switching one on switches the other off.
    ZYR_PROP_EXCLUSIVE_PAIR(isForce, setForce, isInteractive, setInteractive)

    const std::string& getDestination() const { return _store.getDestination(); }
    void setDestination(const std::string& path) { _store.setDestination(path); }
    ZYR_RENAME_OPTIONS(ZYR_PROP_FORWARD)
};

}  // namespace zyr::terminal
