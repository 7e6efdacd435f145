#pragma once

#include "engine/tools-api/_prop/ZyrRemoveProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one remove of remote files and directories in a terminal's session. Every accessor is
// its store's.
class ZyrTerminalRemoveOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalRemoveOperationProperties, _prop::ZyrRemoveProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalRemoveOperationProperties";

    void addPath(const std::string& path) { _store.addPath(path); }
    uint64_t getNumberOfPaths() const { return _store.getNumberOfPaths(); }
    const std::string& getPath(uint64_t index) const { return _store.getPath(index); }

    ZYR_REMOVE_OPTIONS(ZYR_PROP_FORWARD)
};

}  // namespace zyr::terminal
