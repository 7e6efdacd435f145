#pragma once

#include "sefo/util/SefoConfirmationEventResponse.h"

namespace _zyr::driver::transfer::interaction {

// The answer to the overwrite question: overwrite or not, and whether the
// answer holds for every following file.
class ZyrdtOverwriteConfirmationEventResponse : public sefo::util::interaction::SefoConfirmationEventResponse {
public:
    // Owned by the caller; SefoStdException when memory runs out.
    static ZyrdtOverwriteConfirmationEventResponse* createInstance(bool overwrite, bool toAll);

    ZyrdtOverwriteConfirmationEventResponse(bool overwrite, bool toAll) : _overwrite(overwrite), _toAll(toAll) {}
    ~ZyrdtOverwriteConfirmationEventResponse() override = default;

    bool getValue() override { return _overwrite; }
    virtual bool getToAll() { return _toAll; }

private:
    bool _overwrite;
    bool _toAll;
};

}  // namespace _zyr::driver::transfer::interaction
