#pragma once

#include "engine/tools-api/_prop/ZyrChangeAttributeProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one change of remote files' modes, owners and groups in a terminal's session. Every accessor is
// its store's.
class ZyrTerminalChangeAttributeOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalChangeAttributeOperationProperties,
                                              _prop::ZyrChangeAttributeProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalChangeAttributeOperationProperties";

    void addPath(const std::string& path) { _store.addPath(path); }
    uint64_t getNumberOfPaths() const { return _store.getNumberOfPaths(); }
    const std::string& getPath(uint64_t index) const { return _store.getPath(index); }

    ZYR_CHANGE_ATTRIBUTE_OPTIONS(ZYR_PROP_FORWARD)
};

}  // namespace zyr::terminal
