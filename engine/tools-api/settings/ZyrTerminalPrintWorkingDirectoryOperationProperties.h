#pragma once

#include "engine/tools-api/_prop/ZyrWorkingDirectoryProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one printing of the remote working directory in a terminal's session. Every
// accessor is its store's, but the two switches exclude each other here.
class ZyrTerminalPrintWorkingDirectoryOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalPrintWorkingDirectoryOperationProperties,
                                              _prop::ZyrPrintWorkingDirectoryProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties";

    ZYR_PROP_EXCLUSIVE_PAIR(isLogical, setLogical, isPhysical, setPhysical)
};

}  // namespace zyr::terminal
