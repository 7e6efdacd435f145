#pragma once

#include <memory>

#include "engine/tools-api/_prop/ZyrRemoteOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationPropertiesOn.h"

namespace zyr::terminal {

// The settings of one remote-initiated transfer in a terminal's session:
// the operation set of the transfer the peer is to run, in practice a
// ZyrTerminalTransferOperationProperties (the kind is checked when the
// operation is created), kept as a private deep copy. The settings every
// operation shares are read from that set, not from this one.
class ZyrTerminalRemoteOperationOperationProperties
    : public ZyrTerminalOperationPropertiesOn<ZyrTerminalRemoteOperationOperationProperties,
                                              _prop::ZyrRemoteOperationProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalRemoteOperationOperationProperties";

    // A clone holds a clone of the held set, when there is one.
    ZyrTerminalOperationProperties* createClone() const override;

    // Keeps a clone of properties in place of the set held so far; the
    // caller keeps its own.
    void setOperationProperties(const ZyrTerminalOperationProperties& properties);
    // The held set, valid until the next setOperationProperties or the end
    // of this one; SefoIllegalStateException when none is held.
    const ZyrTerminalOperationProperties& getOperationProperties() const;

private:
    std::unique_ptr<ZyrTerminalOperationProperties> _operation;
};

}  // namespace zyr::terminal
