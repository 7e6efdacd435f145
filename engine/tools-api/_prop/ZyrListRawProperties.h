#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/_prop/ZyrOperationProperties.h"
#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The options of one raw listing of remote paths: type, field, getter, setter, default. None is
// checked; the store keeps every value as set.
#define ZYR_LIST_RAW_OPTIONS(OPT)                          \
    OPT(bool, queryType, isQueryType, setQueryType, false) \
    OPT(std::string, options, getOptions, setOptions, std::string())

// The store of one raw listing of remote paths: the shared operation settings, the options above and
// the paths in the order added.
class ZyrListRawProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrListRawProperties";

    ZyrListRawProperties() = default;
    ZyrListRawProperties(const ZyrListRawProperties&) = default;
    ZyrListRawProperties& operator=(const ZyrListRawProperties&) = default;
    ~ZyrListRawProperties() override = default;

    void addPath(const std::string& path) { _paths.add(path); }
    uint64_t getNumberOfPaths() const { return _paths.count(); }
    // SefoIllegalArgumentException at or past the end.
    const std::string& getPath(uint64_t index) const { return _paths.at(index); }
    const std::vector<std::string>& getPaths() const { return _paths.all(); }

    ZYR_LIST_RAW_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    ZyrPathList _paths{CLAZZ_};
    ZYR_LIST_RAW_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
