#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/_prop/ZyrOperationProperties.h"
#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The options of one make-directory of remote directories: type, field, getter, setter, default. None is
// checked; the store keeps every value as set.
#define ZYR_MAKE_DIRECTORY_OPTIONS(OPT) OPT(bool, parents, isParents, setParents, false)

// The store of one make-directory of remote directories: the shared operation settings, the options
// above and the paths in the order added.
class ZyrMakeDirectoryProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrMakeDirectoryProperties";

    ZyrMakeDirectoryProperties() = default;
    ZyrMakeDirectoryProperties(const ZyrMakeDirectoryProperties&) = default;
    ZyrMakeDirectoryProperties& operator=(const ZyrMakeDirectoryProperties&) = default;
    ~ZyrMakeDirectoryProperties() override = default;

    void addPath(const std::string& path) { _paths.add(path); }
    uint64_t getNumberOfPaths() const { return _paths.count(); }
    // SefoIllegalArgumentException at or past the end.
    const std::string& getPath(uint64_t index) const { return _paths.at(index); }
    const std::vector<std::string>& getPaths() const { return _paths.all(); }

    ZYR_MAKE_DIRECTORY_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    ZyrPathList _paths{CLAZZ_};
    ZYR_MAKE_DIRECTORY_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
