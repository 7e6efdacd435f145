#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/_prop/ZyrOperationProperties.h"
#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The options of one rename or move of remote files: type, field, getter, setter, default. None is
// checked; the store keeps every value as set.
#define ZYR_RENAME_OPTIONS(OPT) OPT(bool, noOverwrite, isNoOverwrite, setNoOverwrite, false)
// The switches that exclude each other in the terminal form.
#define ZYR_RENAME_PAIRED_OPTIONS(OPT)         \
    OPT(bool, force, isForce, setForce, false) \
    OPT(bool, interactive, isInteractive, setInteractive, false)

// The store of one rename or move of remote files: the shared operation settings, the options
// above and the sources in the order added.
class ZyrRenameProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrRenameProperties";

    ZyrRenameProperties() = default;
    ZyrRenameProperties(const ZyrRenameProperties&) = default;
    ZyrRenameProperties& operator=(const ZyrRenameProperties&) = default;
    ~ZyrRenameProperties() override = default;

    void addSource(const std::string& path) { _sources.add(path); }
    uint64_t getNumberOfSources() const { return _sources.count(); }
    // SefoIllegalArgumentException at or past the end.
    const std::string& getSource(uint64_t index) const { return _sources.at(index); }
    const std::vector<std::string>& getSources() const { return _sources.all(); }

    const std::string& getDestination() const { return _destination; }
    void setDestination(const std::string& path) { _destination = path; }
    ZYR_RENAME_OPTIONS(ZYR_PROP_ACCESSORS)
    ZYR_RENAME_PAIRED_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    ZyrPathList _sources{CLAZZ_};
    std::string _destination;
    ZYR_RENAME_OPTIONS(ZYR_PROP_FIELD)
    ZYR_RENAME_PAIRED_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
