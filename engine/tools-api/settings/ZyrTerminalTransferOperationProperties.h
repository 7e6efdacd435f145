#pragma once

#include "engine/tools-api/_prop/ZyrTransferPublicAccessors.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::output::parser {
class ZyrTransferOutputParser;
}

namespace zyr::terminal {

// The options of a transfer created on a terminal: an upload when the
// sources are local and the destination remote, a download the other way
// round. Every accessor is the store's, which checks the coded values.
class ZyrTerminalTransferOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalTransferOperationProperties, _prop::ZyrTransferProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalTransferOperationProperties";

    static bool isLocal(const std::string& host) { return _prop::ZyrTransferProperties::isLocal(host); }
    // A clone also carries the parser to resume from (not a copy of it).
    ZyrTerminalOperationProperties* createClone() const override;

    ZYR_TRANSFER_PUBLIC_ACCESSORS
    // Resume from the result-record file at infoPath; forgets a parser.
    void setResuming(bool resuming, const std::string& infoPath, bool integrityCheckOnResume) {
        _store.setResuming(resuming, infoPath, integrityCheckOnResume);
        _parser = nullptr;
    }
    // Resume from the records the program's parser supplies (borrowed; it
    // outlives the transfer). Resuming without a parser, or a parser without
    // resuming, is SefoIllegalArgumentException.
    void setResuming(bool resuming, output::parser::ZyrTransferOutputParser* parser, bool integrityCheckOnResume);
    output::parser::ZyrTransferOutputParser* getResumingOutputParser() const { return _parser; }

private:
    output::parser::ZyrTransferOutputParser* _parser = nullptr;
};

}  // namespace zyr::terminal
