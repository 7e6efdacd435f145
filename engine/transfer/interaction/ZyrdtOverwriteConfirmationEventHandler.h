#pragma once

#include "engine/protocol/interaction/ZyrpTypedEventHandler.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEvent.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventResponse.h"

namespace _zyr::driver::transfer::interaction {

// Answers whether an existing destination file may be overwritten: exactly a
// ZyrdtOverwriteConfirmationEvent in, null or exactly a
// ZyrdtOverwriteConfirmationEventResponse out.
class ZyrdtOverwriteConfirmationEventHandler
    : public proto::interaction::handler::ZyrpTypedEventHandler<ZyrdtOverwriteConfirmationEventHandler,
                                                                ZyrdtOverwriteConfirmationEvent,
                                                                ZyrdtOverwriteConfirmationEventResponse> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::interaction::ZyrdtOverwriteConfirmationEventHandler";

    ~ZyrdtOverwriteConfirmationEventHandler() override = default;

protected:
    ZyrdtOverwriteConfirmationEventHandler() = default;
};

}  // namespace _zyr::driver::transfer::interaction
