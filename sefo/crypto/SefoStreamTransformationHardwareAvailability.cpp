/*
 * Takes a snapshot of the processor's features by running the utility's probes once and storing
 * the answers in a new record.
 */
#include "sefo/crypto/SefoStreamTransformationHardwareAvailability.h"

#include <new>

#include "sefo/crypto/SefoStreamTransformationHardwareUtility.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::crypto::_filter {

SefoStreamTransformationHardwareAvailability* SefoStreamTransformationHardwareAvailability::createInstance() {
    using U = SefoStreamTransformationHardwareUtility;
    try {
        // The arguments are eight bools matched by position alone; swapping two still compiles, so
        // keep this order in step with the SefoCipherHardwareAvailability constructor.
        return new SefoStreamTransformationHardwareAvailability(U::isOnIntel(), U::isOnARM(), U::hasIntel_AES_NI(),
                                                                U::hasARM_AES(), U::hasARM_SHA1(), U::hasARM_SHA2(),
                                                                U::hasARM_SHA3(), U::hasARM_SHA512());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::crypto::_filter::SefoStreamTransformationHardwareAvailability",
                                          __LINE__, e);
    }
}

}  // namespace sefo::crypto::_filter
