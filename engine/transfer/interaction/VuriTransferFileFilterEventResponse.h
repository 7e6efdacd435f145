#pragma once

#include "sefo/util/SefoConfirmationEventResponse.h"

namespace _zyr::driver::transfer::interaction {

// The answer to the file-filter question: true lets the file through, false
// skips it (and, for a directory, everything below it).
class VuriTransferFileFilterEventResponse : public sefo::util::interaction::SefoConfirmationEventResponse {
public:
    // Owned by the caller; SefoStdException when memory runs out.
    static VuriTransferFileFilterEventResponse* createInstance(bool pass);

    explicit VuriTransferFileFilterEventResponse(bool pass) : _pass(pass) {}
    ~VuriTransferFileFilterEventResponse() override = default;

    bool getValue() override { return _pass; }

private:
    bool _pass;
};

}  // namespace _zyr::driver::transfer::interaction
