/*
 * Splits a protocol version byte into number and revision and decides from those two alone.
 */
#include "engine/transfer/initiator/ZyrdiTransferUtility.h"

#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"

namespace _zyr::driver::transfer::initiator {

bool ZyrdiTransferUtility::requireFileValidationInFinder_9173_9433(uint8_t protocolVersion) {
    const uint8_t number = proto::ZyrpProtocolVersion::getVersionNumber(protocolVersion);
    // Number 0 passes whatever its revision; number 1 passes only at revision 0.
    return number == 0 || (number == 1 && proto::ZyrpProtocolVersion::getVersionRevised(protocolVersion) == 0);
}

}  // namespace _zyr::driver::transfer::initiator
