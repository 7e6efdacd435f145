#pragma once

#include "engine/tools-api/_prop/ZyrListRawProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one raw listing of remote paths in a terminal's session. Every accessor is its
// store's.
class ZyrTerminalListRawOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalListRawOperationProperties, _prop::ZyrListRawProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalListRawOperationProperties";

    void addPath(const std::string& path) { _store.addPath(path); }
    uint64_t getNumberOfPaths() const { return _store.getNumberOfPaths(); }
    const std::string& getPath(uint64_t index) const { return _store.getPath(index); }
    // Ask the peer for the name of its listing command instead of listing.
    bool isQueryCommandName() const { return _store.isQueryType(); }
    void setQueryCommandName(bool on) { _store.setQueryType(on); }
    // Options of the peer's listing command; a non-empty text travels with the request.
    const std::string& getCommandOptions() const { return _store.getOptions(); }
    void setCommandOptions(const std::string& options) { _store.setOptions(options); }
};

}  // namespace zyr::terminal
