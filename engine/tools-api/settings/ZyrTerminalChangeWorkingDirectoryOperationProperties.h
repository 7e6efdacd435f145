#pragma once

#include "engine/tools-api/_prop/ZyrWorkingDirectoryProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one change of the working directory of a terminal's session: the new directory,
// absolute or relative to the current one, and whether its symbolic links are resolved. Every
// accessor is its store's.
class ZyrTerminalChangeWorkingDirectoryOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalChangeWorkingDirectoryOperationProperties,
                                              _prop::ZyrChangeWorkingDirectoryProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties";

    ZYR_CHANGE_WORKING_DIRECTORY_OPTIONS(ZYR_PROP_FORWARD)
};

}  // namespace zyr::terminal
