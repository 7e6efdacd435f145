#pragma once

#include "engine/tools-api/ZyrTerminalOperationPropertiesOn.h"
#include "engine/tools-api/_prop/ZyrRenameProperties.h"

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
    bool isForce() const { return _store.isForce(); }
    void setForce(bool on) {
        _store.setForce(on);
        if (on) _store.setInteractive(false);
    }
    bool isInteractive() const { return _store.isInteractive(); }
    void setInteractive(bool on) {
        _store.setInteractive(on);
        if (on) _store.setForce(false);
    }

    const std::string& getDestination() const { return _store.getDestination(); }
    void setDestination(const std::string& path) { _store.setDestination(path); }
    ZYR_RENAME_OPTIONS(ZYR_PROP_FORWARD)
};

}  // namespace zyr::terminal
