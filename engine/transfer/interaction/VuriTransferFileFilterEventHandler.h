#pragma once

#include "engine/protocol/interaction/ZyrpTypedEventHandler.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEvent.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventResponse.h"

namespace _zyr::driver::transfer::interaction {

// Answers whether a file passes the application's filter: exactly a
// VuriTransferFileFilterEvent in, null or exactly a
// VuriTransferFileFilterEventResponse out.
class VuriTransferFileFilterEventHandler
    : public proto::interaction::handler::ZyrpTypedEventHandler<
          VuriTransferFileFilterEventHandler, VuriTransferFileFilterEvent, VuriTransferFileFilterEventResponse> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::interaction::VuriTransferFileFilterEventHandler";

    ~VuriTransferFileFilterEventHandler() override = default;

protected:
    VuriTransferFileFilterEventHandler() = default;
};

}  // namespace _zyr::driver::transfer::interaction
