#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/_prop/ZyrOperationProperties.h"
#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The options of one making of remote hard or symbolic links: type, field, getter, setter, default. None is
// checked; the store keeps every value as set.
#define ZYR_LINK_OPTIONS(OPT)                                                                              \
    OPT(bool, noDereference, isNoDereference, setNoDereference, false)                                     \
    OPT(bool, symbolic, isSymbolic, setSymbolic, false)                                                    \
    OPT(bool, symlinkTargetExpandRelativeToAbsolute, getSymlinkTargetExpandRelativeToAbsolute,             \
        setSymlinkTargetExpandRelativeToAbsolute, false)                                                   \
    OPT(bool, symlinkTargetAcceptExpandRelativeToAbsolute, getSymlinkTargetAcceptExpandRelativeToAbsolute, \
        setSymlinkTargetAcceptExpandRelativeToAbsolute, false)
// The switches that exclude each other in the terminal form.
#define ZYR_LINK_PAIRED_OPTIONS(OPT)                             \
    OPT(bool, force, isForce, setForce, false)                   \
    OPT(bool, interactive, isInteractive, setInteractive, false) \
    OPT(bool, logical, isLogical, setLogical, false)             \
    OPT(bool, physical, isPhysical, setPhysical, true)

// The store of one making of remote hard or symbolic links: the shared operation settings, the options
// above and the sources in the order added.
class ZyrLinkProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrLinkProperties";

    ZyrLinkProperties() = default;
    ZyrLinkProperties(const ZyrLinkProperties&) = default;
    ZyrLinkProperties& operator=(const ZyrLinkProperties&) = default;
    ~ZyrLinkProperties() override = default;

    void addSource(const std::string& path) { _sources.add(path); }
    uint64_t getNumberOfSources() const { return _sources.count(); }
    // SefoIllegalArgumentException at or past the end.
    const std::string& getSource(uint64_t index) const { return _sources.at(index); }
    const std::vector<std::string>& getSources() const { return _sources.all(); }

    const std::string& getDestination() const { return _destination; }
    void setDestination(const std::string& path) { _destination = path; }
    ZYR_LINK_OPTIONS(ZYR_PROP_ACCESSORS)
    ZYR_LINK_PAIRED_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    ZyrPathList _sources{CLAZZ_};
    std::string _destination;
    ZYR_LINK_OPTIONS(ZYR_PROP_FIELD)
    ZYR_LINK_PAIRED_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
