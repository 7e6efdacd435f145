#pragma once

#include "engine/operations/raw-listing/VuriListRawEventListener.h"

namespace _zyr::driver::listraw::responder {

// The requesting side's event and listener interface of a raw listing.
class ZyrdrListRawEvent : public VuriListRawEvent {};

class ZyrdrListRawEventListener : public VuriListRawEventListener {};

// The requesting side's default listener: DEBUG lines.
class ZyrdrListRawEventListenerImpl : public VuriListRawDebugEventListener<ZyrdrListRawEventListener> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::responder::ZyrdrListRawEventListenerImpl";

    ZyrdrListRawEventListenerImpl() : VuriListRawDebugEventListener(CLAZZ_) {}
};

}  // namespace _zyr::driver::listraw::responder
