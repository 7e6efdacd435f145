#pragma once

#include "engine/tools-api/_prop/ZyrMakeDirectoryProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one make-directory of remote directories in a terminal's session. Every accessor is
// its store's.
class ZyrTerminalMakeDirectoryOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalMakeDirectoryOperationProperties,
                                              _prop::ZyrMakeDirectoryProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalMakeDirectoryOperationProperties";

    void addPath(const std::string& path) { _store.addPath(path); }
    uint64_t getNumberOfPaths() const { return _store.getNumberOfPaths(); }
    const std::string& getPath(uint64_t index) const { return _store.getPath(index); }

    ZYR_MAKE_DIRECTORY_OPTIONS(ZYR_PROP_FORWARD)
};

}  // namespace zyr::terminal
