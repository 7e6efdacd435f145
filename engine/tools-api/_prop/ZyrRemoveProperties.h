#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/_prop/ZyrOperationProperties.h"
#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The options of one remove of remote files and directories: type, field, getter, setter, default. None is
// checked; the store keeps every value as set.
#define ZYR_REMOVE_OPTIONS(OPT)                                              \
    OPT(bool, force, isForce, setForce, false)                               \
    OPT(bool, recursive, isRecursive, setRecursive, false)                   \
    OPT(bool, removeEmptyDirs, isRemoveEmptyDirs, setRemoveEmptyDirs, false) \
    OPT(bool, promptEvery, isPromptEvery, setPromptEvery, false)             \
    OPT(bool, promptOnce, isPromptOnce, setPromptOnce, false)

// The store of one remove of remote files and directories: the shared operation settings, the options
// above and the paths in the order added.
class ZyrRemoveProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrRemoveProperties";

    ZyrRemoveProperties() = default;
    ZyrRemoveProperties(const ZyrRemoveProperties&) = default;
    ZyrRemoveProperties& operator=(const ZyrRemoveProperties&) = default;
    ~ZyrRemoveProperties() override = default;

    void addPath(const std::string& path) { _paths.add(path); }
    uint64_t getNumberOfPaths() const { return _paths.count(); }
    // SefoIllegalArgumentException at or past the end.
    const std::string& getPath(uint64_t index) const { return _paths.at(index); }
    const std::vector<std::string>& getPaths() const { return _paths.all(); }

    ZYR_REMOVE_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    ZyrPathList _paths{CLAZZ_};
    ZYR_REMOVE_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
