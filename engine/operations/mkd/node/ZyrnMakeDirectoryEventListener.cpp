#include "engine/operations/mkd/node/ZyrnMakeDirectoryEventListener.h"

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::node {

using R = _zyr::proto::msg::ZyrpReasonCodes;

uint16_t ZyrnMakeDirectoryEventListener::moreTelling(uint16_t stored, uint16_t reason) {
    if (stored == 0) return reason;
    if (reason == R::REASON_NOT_CREATED && stored == R::REASON_FILE_ALREADY_EXISTS) return reason;
    if (R::isFailure(reason) && reason != R::REASON_FILE_ALREADY_EXISTS && stored != R::REASON_NOT_CREATED &&
        !R::isFailure(stored))
        return reason;
    return stored;
}

}  // namespace _zyr::node
