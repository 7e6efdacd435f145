#include "engine/protocol/interaction/ZyrpResponseFactory.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventResponse.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventResponse.h"

namespace _zyr::driver::transfer::interaction {

ZyrdtOverwriteConfirmationEventResponse* ZyrdtOverwriteConfirmationEventResponse::createInstance(bool overwrite,
                                                                                                 bool toAll) {
    return proto::interaction::zyrpCreateInstance<ZyrdtOverwriteConfirmationEventResponse>(
        "_zyr::driver::transfer::interaction::ZyrdtOverwriteConfirmationEventResponse", overwrite, toAll);
}

VuriTransferFileFilterEventResponse* VuriTransferFileFilterEventResponse::createInstance(bool pass) {
    return proto::interaction::zyrpCreateInstance<VuriTransferFileFilterEventResponse>(
        "_zyr::driver::transfer::interaction::VuriTransferFileFilterEventResponse", pass);
}

}  // namespace _zyr::driver::transfer::interaction
