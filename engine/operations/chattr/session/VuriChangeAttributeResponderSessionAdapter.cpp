#include "engine/operations/chattr/session/VuriChangeAttributeResponderSessionAdapter.h"

#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/halves/VuriHostPath.h"

namespace _zyr::driver::chattr::session {

using W = VuriChangeAttributeWire;

template <class M>
VuriChangeAttributeRequest VuriChangeAttributeResponderSessionAdapter::_read(const M& m, uint16_t abortReason,
                                                                             Half& half) const {
    VuriChangeAttributeRequest r;
    r.sequence = m.getFileSequence();
    r.sourceIndex = m.getSourceIndex();
    r.notify = m.isChangeFileAttributesRequestType(W::REQUEST_NOTIFY_);
    r.modified = m.hasChangeFileAttributesRequestFlags(W::FLAG_MODIFIED_);
    r.reason = abortReason;
    if (const uint8_t* bytes = m.getChangeFileAttributesRequestPathPtr())
        r.path = hostPath(half, m.getChangeFileAttributesRequestPathLength(), bytes,
                          m.getChangeFileAttributesRequestPathSeparator());
    return r;
}

VuriChangeAttributeResponderSessionAdapter::VuriChangeAttributeResponderSessionAdapter(bool noMoreMessageSignal)
    : VuriReadingHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST) {}

VuriChangeAttributeResponderSessionAdapter::~VuriChangeAttributeResponderSessionAdapter() = default;

}  // namespace _zyr::driver::chattr::session
