#pragma once

#include <string>

#include "engine/tools-api/_prop/ZyrOperationProperties.h"
#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The options of one printing of the remote working directory: type, field, getter, setter, default.
// None is checked; the store keeps both switches as set, so both can be on.
#define ZYR_PRINT_WORKING_DIRECTORY_OPTIONS(OPT)     \
    OPT(bool, logical, isLogical, setLogical, false) \
    OPT(bool, physical, isPhysical, setPhysical, true)

// The options of one change of a terminal session's working directory. None is checked.
#define ZYR_CHANGE_WORKING_DIRECTORY_OPTIONS(OPT)       \
    OPT(bool, physical, isPhysical, setPhysical, false) \
    OPT(std::string, newWorkingDirectory, getNewWorkingDirectory, setNewWorkingDirectory, std::string())

// The store of one printing of the remote working directory: the shared operation settings and the
// options above.
class ZyrPrintWorkingDirectoryProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrPrintWorkingDirectoryProperties";

    ZyrPrintWorkingDirectoryProperties() = default;
    ZyrPrintWorkingDirectoryProperties(const ZyrPrintWorkingDirectoryProperties&) = default;
    ZyrPrintWorkingDirectoryProperties& operator=(const ZyrPrintWorkingDirectoryProperties&) = default;
    ~ZyrPrintWorkingDirectoryProperties() override = default;

    ZYR_PRINT_WORKING_DIRECTORY_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    ZYR_PRINT_WORKING_DIRECTORY_OPTIONS(ZYR_PROP_FIELD)
};

// The store of one change of a terminal session's working directory.
class ZyrChangeWorkingDirectoryProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrChangeWorkingDirectoryProperties";

    ZyrChangeWorkingDirectoryProperties() = default;
    ZyrChangeWorkingDirectoryProperties(const ZyrChangeWorkingDirectoryProperties&) = default;
    ZyrChangeWorkingDirectoryProperties& operator=(const ZyrChangeWorkingDirectoryProperties&) = default;
    ~ZyrChangeWorkingDirectoryProperties() override = default;

    ZYR_CHANGE_WORKING_DIRECTORY_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    ZYR_CHANGE_WORKING_DIRECTORY_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
