#pragma once

#include "engine/operations/raw-listing/VuriListRawProperties.h"

namespace _zyr::driver::listraw::responder {

// The requesting side's settings of a raw listing.
class ZyrdrListRawProperties : public VuriListRawProperties {
public:
    void setup(session::VuriListRawSessionManager* sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter) {
        _setup(sessionManager, properties, converter);
    }
};

}  // namespace _zyr::driver::listraw::responder
