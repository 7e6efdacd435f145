#pragma once

#include <memory>

#include "engine/tools-api/_prop/ZyrRemoteOperationProperties.h"
#include "engine/tools-api/settings/ZyrCommandProperties.h"

namespace zyr::command {

// The settings of one remote-initiated transfer run as a one-shot command:
// the command set of the transfer the peer is to run, in practice a
// ZyrTransferCommandProperties (the kind is checked when the command's
// service object is made), kept as a private deep copy. The connection,
// session and operation settings come from that set; of this one only the
// host and port, the environment-variable modifiers and the statistics
// and output settings are read.
class ZyrRemoteOperationCommandProperties
    : public ZyrCommandPropertiesOn<ZyrRemoteOperationCommandProperties, _prop::ZyrRemoteOperationProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrRemoteOperationCommandProperties";

    // A clone holds a clone of the held set, when there is one.
    ZyrCommandProperties* createClone() const override;
    // Keeps a clone of properties in place of the set held so far; the
    // caller keeps its own.
    void setCommandProperties(const ZyrCommandProperties& properties);
    // The held set, valid until the next setCommandProperties or the end of
    // this one; SefoIllegalStateException when none is held.
    const ZyrCommandProperties& getCommandProperties() const;

private:
    std::unique_ptr<ZyrCommandProperties> _command;
};

}  // namespace zyr::command
