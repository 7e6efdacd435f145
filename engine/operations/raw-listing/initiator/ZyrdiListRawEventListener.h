#pragma once

#include "engine/operations/raw-listing/VuriListRawEventListener.h"

namespace _zyr::driver::listraw::initiator {

// The accepting side's event and listener interface of a raw listing.
class ZyrdiListRawEvent : public VuriListRawEvent {};

class ZyrdiListRawEventListener : public VuriListRawEventListener {};

// The accepting side's default listener: DEBUG lines.
class ZyrdiListRawEventListenerImpl : public VuriListRawDebugEventListener<ZyrdiListRawEventListener> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::initiator::ZyrdiListRawEventListenerImpl";

    ZyrdiListRawEventListenerImpl() : VuriListRawDebugEventListener(CLAZZ_) {}
};

}  // namespace _zyr::driver::listraw::initiator
