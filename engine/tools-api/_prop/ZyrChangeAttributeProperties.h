#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/_prop/ZyrOperationProperties.h"
#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The options of one change of remote files' modes, owners and groups: type, field, getter, setter, default. None is
// checked; the store keeps every value as set.
#define ZYR_CHANGE_ATTRIBUTE_OPTIONS(OPT)                                                \
    OPT(bool, noDereference, isNoDereference, setNoDereference, false)                   \
    OPT(bool, ignoreLink, isIgnoreLink, setIgnoreLink, true)                             \
    OPT(bool, recursive, isRecursive, setRecursive, false)                               \
    OPT(bool, followCmdLinkDir, isFollowCmdLinkDir, setFollowCmdLinkDir, false)          \
    OPT(bool, followAll, isFollowAll, setFollowAll, false)                               \
    OPT(bool, noFollow, isNoFollow, setNoFollow, true)                                   \
    OPT(bool, usingModeSubstitute, isUsingModeSubstitute, setUsingModeSubstitute, false) \
    OPT(bool, usingModePlus, isUsingModePlus, setUsingModePlus, false)                   \
    OPT(bool, usingModeMinus, isUsingModeMinus, setUsingModeMinus, false)                \
    OPT(uint32_t, modesSubstitute, getModesSubstitute, setModesSubstitute, 0)            \
    OPT(uint32_t, modesPlus, getModesPlus, setModesPlus, 0)                              \
    OPT(uint32_t, modesMinus, getModesMinus, setModesMinus, 0)                           \
    OPT(std::string, modeModifiers, getModeModifiers, setModeModifiers, "")              \
    OPT(bool, usingOwnerUidNumber, isUsingOwnerUidNumber, setUsingOwnerUidNumber, false) \
    OPT(bool, usingOwnerGidNumber, isUsingOwnerGidNumber, setUsingOwnerGidNumber, false) \
    OPT(bool, usingOwnerUidString, isUsingOwnerUidString, setUsingOwnerUidString, false) \
    OPT(bool, usingOwnerGidString, isUsingOwnerGidString, setUsingOwnerGidString, false) \
    OPT(uint32_t, uidNumber, getUidNumber, setUidNumber, 0)                              \
    OPT(uint32_t, gidNumber, getGidNumber, setGidNumber, 0)                              \
    OPT(std::string, uidString, getUidString, setUidString, "")                          \
    OPT(std::string, gidString, getGidString, setGidString, "")

// The store of one change of remote files' modes, owners and groups: the shared operation settings, the options
// above and the paths in the order added.
class ZyrChangeAttributeProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrChangeAttributeProperties";

    ZyrChangeAttributeProperties() = default;
    ZyrChangeAttributeProperties(const ZyrChangeAttributeProperties&) = default;
    ZyrChangeAttributeProperties& operator=(const ZyrChangeAttributeProperties&) = default;
    ~ZyrChangeAttributeProperties() override = default;

    void addPath(const std::string& path) { _paths.add(path); }
    uint64_t getNumberOfPaths() const { return _paths.count(); }
    // SefoIllegalArgumentException at or past the end.
    const std::string& getPath(uint64_t index) const { return _paths.at(index); }
    const std::vector<std::string>& getPaths() const { return _paths.all(); }

    ZYR_CHANGE_ATTRIBUTE_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    ZyrPathList _paths{CLAZZ_};
    ZYR_CHANGE_ATTRIBUTE_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
